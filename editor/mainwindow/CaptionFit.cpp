/*
 * Narrows a widget's font step by step until a measuring function says the caption fits.
 */
#include "editor/mainwindow/CaptionFit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>

namespace editor::CaptionFit {
namespace {

// Narrower than this the synthesised face is hard to read; the caption is then left cut.
constexpr int kNarrowestStretch = 70;
constexpr int kStretchStep = 2;

template <typename Fits>
void narrowUntil(QWidget* widget, Fits fits) {
    QFont font = widget->font();
    // Starting from full width lets a shorter caption widen again after an earlier narrowing.
    font.setStretch(QFont::Unstretched);
    widget->setFont(font);
    // Tries 98, 96 and so on down to 70, measuring before each step, so a fitting caption keeps
    // 100.
    for (int stretch = QFont::Unstretched - kStretchStep; !fits() && stretch >= kNarrowestStretch;
         stretch -= kStretchStep) {
        font.setStretch(stretch);
        widget->setFont(font);
    }
}

}  // namespace

void fitLabel(QLabel* label) {
    if (!label) return;
    narrowUntil(label, [label] {
        return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
    });
}

void fitButton(QAbstractButton* button) {
    if (!button) return;
    narrowUntil(button, [button] { return button->sizeHint().width() <= button->width(); });
}

}  // namespace editor::CaptionFit
