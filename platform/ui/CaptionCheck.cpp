/*
 * Measures label and button texts against the room their controls have, to report or to repair the
 * ones cut off. cutCaptions and fitCaptions share the same two tests, labelFits and buttonFits.
 * Both read the current widths, so the controls need their final geometry first.
 */
#include "platform/ui/CaptionCheck.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>

namespace platform {
namespace {

// Sizes fall by 5 % a step while they stay at or above this share: 20 points goes 19, 18.05 and so
// on to about 14.7, and stops because the next, 13.97, is below 14.
constexpr double kSmallestFace = 0.7;

// isVisibleTo holds for a window not shown yet, so it can be checked beforehand. Rich text is left
// out because labelNeeds would measure its tags as text.
bool seenCaption(const QLabel* label, const QWidget* window) {
    return label->isVisibleTo(window) && !label->text().trimmed().isEmpty() && label->pixmap().isNull() &&
           !(label->textFormat() == Qt::RichText ||
             (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())));
}

int labelRoom(const QLabel* label) { return label->contentsRect().width() - 2 * label->margin(); }

// The widest line, or with word wrap the widest word; and the height the text takes.
std::pair<int, int> labelNeeds(const QLabel* label) {
    const QFontMetrics metrics = label->fontMetrics();
    const QString text = label->text();
    if (!label->wordWrap()) {
        int widest = 0;
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
        return {widest, int(lines.size()) * metrics.lineSpacing()};
    }
    int widest = 0;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    // The height of the rectangle is just a generous bound; the label's present width decides
    // where the lines break.
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, std::max(1, labelRoom(label)), 100000), Qt::TextWordWrap, text);
    return {widest, wrapped.height()};
}

// Height counts only for a wrapping label; otherwise the width alone decides.
bool labelFits(const QLabel* label) {
    const auto [width, height] = labelNeeds(label);
    if (width > labelRoom(label)) return false;
    return !label->wordWrap() || height <= label->contentsRect().height();
}

bool buttonFits(const QAbstractButton* button) { return button->sizeHint().width() <= button->width(); }

QString nameOf(const QObject* o) {
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

template <typename Fits>
void shrinkUntil(QWidget* control, Fits fits) {
    // pointSizeF is not positive for a face set in pixels, so the shrinking keeps to the unit the
    // face came with.
    QFont face = control->font();
    const double start = face.pointSizeF() > 0 ? face.pointSizeF() : double(face.pixelSize());
    const bool points = face.pointSizeF() > 0;
    for (double size = start * 0.95; !fits() && size >= start * kSmallestFace; size *= 0.95) {
        if (points) face.setPointSizeF(size);
        else face.setPixelSize(std::max(1, int(size)));
        control->setFont(face);
    }
}

}  // namespace

std::vector<CutCaption> cutCaptions(const QWidget* window) {
    std::vector<CutCaption> cut;
    if (!window) return cut;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (!seenCaption(label, window) || labelFits(label)) continue;
        cut.push_back({nameOf(label), label, label->text(), labelNeeds(label).first, labelRoom(label)});
    }
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty() || buttonFits(button)) continue;
        cut.push_back({nameOf(button), button, button->text(), button->sizeHint().width(), button->width()});
    }
    return cut;
}

void fitCaptions(QWidget* window) {
    if (!window) return;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // Visibility is not asked here, so captions on a page that is hidden now are fitted too.
        if (label->text().trimmed().isEmpty() || !label->pixmap().isNull() || labelFits(label)) continue;
        if (!label->wordWrap() && label->contentsRect().height() >= 2 * label->fontMetrics().lineSpacing() &&
            !label->text().contains(QLatin1Char('\n'))) {
            // The wrap stays on even when the text still does not fit; the shrinking below then
            // measures the widest word and the wrapped height instead of whole lines.
            label->setWordWrap(true);
            if (labelFits(label)) continue;
        }
        shrinkUntil(label, [label] { return labelFits(label); });
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (!button->text().isEmpty() && !buttonFits(button)) shrinkUntil(button, [button] { return buttonFits(button); });
}

}  // namespace platform
