/*
 * Collects what would look wrong in a window: texts wider than their room, image buttons that show
 * nothing, and controls cut by their panel or by the window. faceFindings joins the lists of the
 * three checks, and an empty list means nothing was found. The text and outside checks skip
 * controls that hiddenUnderAnother reports as unseen; the picture check does not. Measurements use
 * the geometry, style and fonts the widgets have at the call, so the window must be laid out
 * first.
 */
#include "tests/support/WindowFace.h"

#include "platform/ui/CaptionCheck.h"
#include "platform/ui/CaptionFace.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/UCCombo.h"
#include "tests/support/WidgetOverlaps.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QWidget>

#include <cmath>

namespace testsupport {
namespace {

// The window's own controls: those of a window it owns (an edit window of the main window) are
// that window's.
std::vector<QWidget*> shownControls(const QWidget* window) {
    std::vector<QWidget*> shown;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisibleTo(window) && !w->size().isEmpty()) shown.push_back(w);
    return shown;
}

std::string cut(const QWidget* control, const QWidget* window, const QString& text, int needed, int available) {
    return "cut: " + pathOf(control, window) + " \"" + text.toStdString() + "\" needs " + std::to_string(needed) +
           " of " + std::to_string(available);
}

// Rounded up, so that a text 20.2 pixels wide needs 21 and a fraction of a pixel cannot pass as
// fitting.
int advance(const QWidget* w, const QString& text) {
    return int(std::ceil(QFontMetricsF(w->font()).horizontalAdvance(text)));
}

// Where a line edit draws its text: inside the frame and the text margins, 2 pixels in from each
// side; it scrolls the text as soon as the text and 1 pixel more do not fit there.
std::optional<OwnText> lineEditText(const QLineEdit* edit) {
    // In the other echo modes the field does not simply show its text, so the text's width would
    // say nothing.
    if (edit->echoMode() != QLineEdit::Normal) return std::nullopt;
    const QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    if (text.isEmpty()) return std::nullopt;
    // The option is filled by hand because QLineEdit::initStyleOption is protected; the style
    // works out the contents rectangle from these fields.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
    // With contents 100 wide, 96 are left: a text of 95 needs 96 and fits, one of 96 needs 97 and
    // is cut.
    return OwnText{text, advance(edit, text) + 1, contents.width() - 4};
}

std::optional<OwnText> comboText(const QComboBox* combo) {
    if (combo->isEditable() || combo->currentText().isEmpty()) return std::nullopt;  // its line edit is checked
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.frame = combo->hasFrame();
    option.currentText = combo->currentText();
    option.subControls = QStyle::SC_All;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // An icon takes its width plus a gap of 4 from the field, so a 16 pixel icon adds 20 to what
    // the text needs.
    const int icon = combo->itemIcon(combo->currentIndex()).isNull() ? 0 : combo->iconSize().width() + 4;
    return OwnText{combo->currentText(), advance(combo, combo->currentText()) + icon, field.width()};
}

std::optional<OwnText> groupTitle(const QGroupBox* box) {
    if (box->title().isEmpty()) return std::nullopt;
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
    option.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const QRect check = box->isCheckable()
                            ? box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box)
                            : QRect();
    // The title's extent runs from the box's left edge, and any part left of it is added. A title
    // from -5 to 94 needs 95 + 5 = 100; one from 8 to 94 needs 95, its indent included. Without a
    // check box the empty rectangle leaves the union at the label.
    const QRect title = label | check;
    return OwnText{box->title(), title.right() + 1 - std::min(0, title.left()), box->width()};
}

// The caption of a skinned face reaches at most to the face's edge, or to its arrow.
std::optional<OwnText> faceCaption(const platform::CaptionFace* face) {
    const QLabel* caption = nullptr;
    for (QLabel* label : face->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!label->text().isEmpty() && label->isVisibleTo(face)) caption = label;
    // No result, here or for a caption that fits, lets textsCut go on to the caller's own readers.
    if (!caption) return std::nullopt;
    int end = face->width();
    if (const auto* combo = qobject_cast<const platform::UCCombo*>(face); combo && combo->ImageArrow->isVisibleTo(face))
        end = combo->ImageArrow->x();
    const int left = caption->x(), needed = advance(caption, caption->text());
    if (left >= 0 && left + needed <= end) return std::nullopt;
    // For a caption at 10 that needs 50 before an arrow at 55, the room is 45.
    return OwnText{caption->text(), needed, end - std::max(0, left)};
}

// Writes its findings to `out` itself, since a bar has several captions and an OwnText holds one.
void tabCaptions(const QTabBar* bar, const QWidget* window, std::vector<std::string>& out) {
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i)) continue;
        QString text = bar->tabText(i);
        // Drops the mnemonic marks, which are not drawn: "&File" becomes "File", and "A && B"
        // becomes "A & B" because only the second of a pair goes.
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        if (text.isEmpty()) continue;
        const int icon = bar->tabIcon(i).isNull() ? 0 : bar->iconSize().width() + 4;
        // The style's horizontal tab padding is part of tabRect, so it has to be part of the need
        // too.
        const int needed = advance(bar, text) + icon + bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        const int available = bar->tabRect(i).width();
        if (needed > available)
            out.push_back(cut(bar, window, text, needed, available) + " (tab " + std::to_string(i) + ")");
    }
}

// True for an empty image as well, so a button that grabs to nothing counts as having no picture.
bool uniform(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    return true;
}

bool isCaptionOfFace(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) && qobject_cast<const platform::CaptionFace*>(w->parentWidget());
}

// What lies in a scrolling container may reach past its edge, as the user can bring it into view.
// An empty `scroller` adds no containers to the viewports of scroll areas.
bool scrolls(const QWidget* container, const ControlKind& scroller) {
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(container->parentWidget()); area && area->viewport() == container)
        return true;
    return scroller && scroller(container);
}

QRect inWindow(const QWidget* w, const QWidget* window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

// Only such a widget is taken to hide what lies beneath it; others may let it show through.
bool paintsItsGround(const QWidget* w) {
    return w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent);
}

}  // namespace

// True when nothing of the control is left after clipping, or when a single sibling above it, or
// above one of its parents, covers all that is left. Two siblings that cover one half each do not
// count, so the control is still checked.
bool hiddenUnderAnother(const QWidget* control, const QWidget* window) {
    // What the window shows of the control: inside its parents and the window.
    QRect seen = inWindow(control, window) & window->rect();
    for (const QWidget* p = control->parentWidget(); p && p != window; p = p->parentWidget()) seen &= inWindow(p, window);
    if (seen.isEmpty()) return true;
    // A sibling stacked above the control or above one of its parents, covering all of it.
    for (const QWidget* level = control; level && level != window; level = level->parentWidget()) {
        // Climbing the parents matters because a panel stacked over the control's own panel hides
        // it just as a direct sibling does.
        const QWidget* parent = level->parentWidget();
        if (!parent) break;
        const QObjectList& siblings = parent->children();
        // Qt keeps child widgets in stacking order, so only those after `level` can lie over it.
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(level)) + 1; i < siblings.size(); ++i) {
            const auto* over = qobject_cast<const QWidget*>(siblings[i]);
            if (over && !over->isWindow() && over->isVisibleTo(window) && paintsItsGround(over) &&
                inWindow(over, window).contains(seen))
                return true;
        }
    }
    return false;
}

ControlKind controlsNamed(const QStringList& names) {
    return [names](const QWidget* w) {
        const QString name = w->objectName();
        // The name is matched up to its first bracket, so "LabelCmpPar" takes in "LabelCmpPar(3)"
        // and the other members of a control array.
        const qsizetype bracket = name.indexOf(QLatin1Char('('));
        return names.contains(bracket < 0 ? name : name.left(bracket));
    };
}

// inherits() follows base classes: "QAbstractButton" matches a QCheckBox too.
ControlKind controlsOfClass(const QStringList& classNames) {
    return [classNames](const QWidget* w) {
        for (const QString& name : classNames)
            if (w->inherits(name.toLatin1().constData())) return true;
        return false;
    };
}

// Joins the captions that platform::cutCaptions reports with texts measured here, by control class
// or by the caller's readers.
std::vector<std::string> textsCut(const QWidget* window, const std::vector<OwnTextReader>& ownTexts) {
    std::vector<std::string> out;
    for (const platform::CutCaption& c : platform::cutCaptions(window)) {
        // A control of a window this one owns is that window's; one drawn over is not seen.
        if (c.widget->window() != window || hiddenUnderAnother(c.widget, window)) continue;
        const std::string where = pathOf(c.widget, window);
        out.push_back("cut: " + where + " \"" + c.text.toStdString() + "\" needs " + std::to_string(c.needed) +
                      " of " + std::to_string(c.available));
    }
    for (const QWidget* w : shownControls(window)) {
        if (hiddenUnderAnother(w, window)) continue;
        std::optional<OwnText> text;
        if (const auto* edit = qobject_cast<const QLineEdit*>(w)) text = lineEditText(edit);
        else if (const auto* combo = qobject_cast<const QComboBox*>(w)) text = comboText(combo);
        else if (const auto* box = qobject_cast<const QGroupBox*>(w)) text = groupTitle(box);
        else if (const auto* face = qobject_cast<const platform::CaptionFace*>(w)) text = faceCaption(face);
        else if (const auto* bar = qobject_cast<const QTabBar*>(w)) tabCaptions(bar, window, out);
        // The readers are asked in order until one gives a text, and only when the class branch
        // gave none. A tab bar reaches them too, as its findings went straight to `out`.
        for (const OwnTextReader& read : ownTexts) {
            if (text) break;
            text = read(w);
        }
        if (text && text->needed > text->available) out.push_back(cut(w, window, text->text, text->needed, text->available));
    }
    return out;
}

std::vector<std::string> imageButtonsWithoutPicture(const QWidget* window, const ControlKind& imageButton) {
    std::vector<std::string> out;
    // An empty function means the caller names no image buttons; calling it would throw
    // std::bad_function_call.
    if (!imageButton) return out;
    for (QWidget* w : shownControls(window)) {
        if (!imageButton(w)) continue;
        // Stays true for a control of none of the classes below, which is then judged by its drawn
        // pixels alone.
        bool picture = true;
        if (const auto* image = qobject_cast<const platform::ClickableImage*>(w)) picture = !image->picture().isNull();
        else if (const auto* label = qobject_cast<const QLabel*>(w)) picture = !label->pixmap().isNull();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) picture = !button->icon().isNull();
        // Blank to the eye is no picture either: a transparent one, or one of the ground's colour.
        if (picture) picture = !uniform(w->grab().toImage());
        if (!picture) out.push_back("no picture: " + pathOf(w, window) + " at " + rectText(w->geometry()));
    }
    return out;
}

std::vector<std::string> controlsOutside(const QWidget* window, const ControlKind& scroller, const ControlKind& ground) {
    std::vector<std::string> out;
    const QRect whole = window->rect();
    // Partly in and partly out: the user sees it cut. Wholly out is not seen at all, which is how
    // a closed panel hides what it holds.
    const auto cutBy = [](const QRect& area, const QRect& control) {
        // For an area of 100x100 at 0,0, a control at 90,10 sized 20x20 is cut; the same one at
        // 120,10 is wholly out and gives no finding.
        return area.intersects(control) && !area.contains(control);
    };
    const auto isGround = [&ground](const QWidget* w) { return ground && ground(w); };
    for (const QWidget* w : shownControls(window)) {
        const QWidget* parent = w->parentWidget();
        // A caption is a text, which textsCut judges; a ground may run under the window's border.
        if (isCaptionOfFace(w) || scrolls(parent, scroller) || isGround(w)) continue;
        if (hiddenUnderAnother(w, window)) continue;
        // Given in the parent's coordinates, so it compares directly with parent->rect() and needs
        // the shift below before it is held against the window.
        const QRect seen = seenRect(w);
        if (seen.isEmpty()) continue;
        if (parent != window) {
            if (!parent->rect().contains(seen)) {
                if (cutBy(parent->rect(), seen))
                    out.push_back("outside its panel: " + pathOf(w, window) + " at " + rectText(seen) + " in " +
                                  rectText(parent->rect()));
                // A control that leaves its panel is not also held against the window, so it gives
                // at most one finding.
                continue;
            }
            // A ground gets no finding of its own, so the controls on it are still judged one by
            // one.
            if (!isGround(parent) && !whole.contains(inWindow(parent, window))) continue;  // its panel's finding says it
        }
        const QRect inside = seen.translated(parent->mapTo(window, QPoint(0, 0)));
        if (cutBy(whole, inside))
            out.push_back("outside the window: " + pathOf(w, window) + " at " + rectText(inside) + " in " +
                          rectText(whole));
    }
    return out;
}

// The order is fixed: cut texts, missing pictures, then controls outside. An unset `scroller` or
// `ground` exempts nothing extra, and an unset `imageButton` skips the picture check.
std::vector<std::string> faceFindings(const QWidget* window, const FaceRules& rules) {
    std::vector<std::string> out = textsCut(window, rules.ownTexts);
    for (std::string& f : imageButtonsWithoutPicture(window, rules.imageButton)) out.push_back(std::move(f));
    for (std::string& f : controlsOutside(window, rules.scroller, rules.ground)) out.push_back(std::move(f));
    return out;
}

}  // namespace testsupport
