/*
 * Finds sibling controls that cover one another, comparing what is seen of them rather than their
 * boxes. overlappingSiblings takes the window and its descendants as parents in turn, asks
 * seenRect for the visible part of their children and intersects these pairwise in the parent's
 * coordinates. Findings name both controls through pathOf, the lower one first.
 */
#include "tests/support/WidgetOverlaps.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Units.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>

namespace testsupport {
namespace {

// A style sheet counts as soon as its text holds one of the words, whatever value it sets.
bool paintsGround(const QWidget* w) {
    return w->autoFillBackground() || w->styleSheet().contains(QLatin1String("background")) ||
           w->styleSheet().contains(QLatin1String("border"));
}

// Null for a label with a picture, frame or ground: such a label is seen as its whole box, not
// just its text.
const QLabel* textLabel(const QWidget* w) {
    const auto* label = qobject_cast<const QLabel*>(w);
    return label && label->pixmap().isNull() && label->frameShape() == QFrame::NoFrame && !paintsGround(label)
               ? label
               : nullptr;
}

// A container that draws nothing of its own: what is seen of it are the controls it holds.
bool bareFrame(const QWidget* w) {
    // The cast also accepts classes derived from QFrame, QLabel among them, which may draw content
    // of their own; comparing the meta object leaves only QFrame itself.
    const auto* frame = qobject_cast<const QFrame*>(w);
    return frame && frame->metaObject() == &QFrame::staticMetaObject && frame->frameShape() == QFrame::NoFrame &&
           !frame->property("framed").toBool() && !paintsGround(frame);
}

}  // namespace

QRect seenRect(const QWidget* w) {
    if (const QLabel* label = textLabel(w)) {
        if (label->text().trimmed().isEmpty()) return {};
        const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        // The text's bounds may exceed the label when the text does not fit, hence the cut to the
        // label's geometry below.
        const QRect text = label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text());
        return text.translated(label->pos()) & label->geometry();
    }
    if (const auto* fader = qobject_cast<const platform::KnobFader*>(w)) {
        // The groove and the knob's travel; the rest of the fader's rectangle is bare.
        const int top = platform::twips(fader->travelTop());
        // The travel is that of the knob's top edge, so the knob's height is added to reach the
        // lowest pixel it can cover.
        const int bottom = platform::twips(fader->travelTop() + fader->travelSpan()) + fader->Knob->height();
        return QRect(0, top, fader->width(), bottom - top).translated(fader->pos());
    }
    if (bareFrame(w)) {
        QRect held;
        for (const QObject* child : w->children()) {
            const auto* c = qobject_cast<const QWidget*>(child);
            // The recursion looks through nested bare frames; a child's rectangle is in this
            // frame's coordinates until the shift by pos() below.
            if (c && !c->isWindow() && !c->isHidden()) held |= seenRect(c);
        }
        return held.translated(w->pos()) & w->geometry();
    }
    return w->geometry();
}

std::string pathOf(const QWidget* widget, const QWidget* window) {
    QString path;
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget()) {
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                        : w->objectName();
        path = path.isEmpty() ? name : name + "/" + path;
    }
    return path.toStdString();
}

std::string rectText(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

std::vector<std::string> overlappingSiblings(const QWidget* window) {
    std::vector<std::string> out;
    std::vector<const QWidget*> parents{window};
    for (const QWidget* w : window->findChildren<QWidget*>()) parents.push_back(w);
    for (const QWidget* parent : parents) {
        if (parent != window && (parent->isWindow() || !parent->isVisibleTo(window))) continue;
        // Children in stacking order: each later one is drawn over the earlier ones.
        std::vector<const QWidget*> shown;
        for (const QObject* child : parent->children()) {
            const auto* w = qobject_cast<const QWidget*>(child);
            if (w && !w->isWindow() && w->isVisibleTo(window) && !seenRect(w).isEmpty()) shown.push_back(w);
        }
        for (size_t upper = 1; upper < shown.size(); ++upper) {
            const QWidget* above = shown[upper];
            const QRect top = seenRect(above);
            for (size_t lower = 0; lower < upper; ++lower) {
                const QWidget* below = shown[lower];
                // Cut to the parent's rectangle, because an overlap beyond it is not seen.
                const QRect shared = top & seenRect(below) & parent->rect();
                if (shared.isEmpty()) continue;
                // Drawn on its ground (a caption on its shape, a lamp on its picture), as long as
                // it leaves the controls of that ground uncovered.
                if (!textLabel(below) && below->geometry().contains(top)) {
                    for (const QObject* child : below->children()) {
                        const auto* c = qobject_cast<const QWidget*>(child);
                        if (!c || c->isWindow() || !c->isVisibleTo(window)) continue;
                        // The shift brings the child from its ground's coordinates into the
                        // parent's. With the ground at 10,10, a child at 5,5 sized 20x10 lies at
                        // 15,15; a lamp at 30,20 sized 10x10 covers 5x5 of it.
                        const QRect covered = seenRect(c).translated(below->pos()) & top;
                        if (!covered.isEmpty())
                            out.push_back(pathOf(c, window) + " / " + pathOf(above, window) + " at " + rectText(covered));
                    }
                    continue;
                }
                out.push_back(pathOf(below, window) + " / " + pathOf(above, window) + " at " + rectText(shared));
            }
        }
    }
    return out;
}

}  // namespace testsupport
