/*
 * Draws the frame of a number box into m_face and copies that picture to the screen on paint.
 * Inizialize and a resize only ask m_redraw for a new face; drawFace then builds it and places the
 * box by the face's size, which leaves paintEvent nothing to work out. Both signals of the box
 * become TextEntered, and it is Text that stores the owner's answer.
 */
#include "zaz/widgets/skin/UCShapeTextCtrl.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/Units.h"
#include "zaz/widgets/skin/NumberTextBox.h"

#include <QPainter>

namespace zaz {

UCShapeTextCtrl::UCShapeTextCtrl(QWidget* parent)
    : QWidget(parent), m_redraw(this, 15, [this](QSize inner) { drawFace(inner); }) {
    platform::setBackColor(this, 0x141414);
    Text1 = new NumberTextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    connect(Text1, &NumberTextBox::entered, this, &UCShapeTextCtrl::TextEntered);
    connect(Text1, &NumberTextBox::refused, this, &UCShapeTextCtrl::TextEntered);
    platform::setTwipsGeometry(this, QRectF(0, 0, 5895, 1905));
}

void UCShapeTextCtrl::Inizialize(int16_t tFontSize, const QString& tText, bool tDecimal, float tHeight, float tWidth) {
    m_fontSize = Text1->setFontSize(tFontSize);
    Text(tText);
    Text1->decimal = tDecimal;
    platform::setTwipsGeometry(this, QRectF(platform::twipsGeometry(this).topLeft(), QSizeF(tWidth, tHeight)));
    // Asked for even if the size is unchanged, since drawFace takes the box's height from
    // m_fontSize.
    m_redraw.request();
}

void UCShapeTextCtrl::Text(const QString& tText) {
    valText = tText;
    Text1->restoreText = tText;
    Text1->setText(tText);
}

void UCShapeTextCtrl::Enabled(bool tEnable) { Text1->setEnabled(tEnable); }

void UCShapeTextCtrl::drawFace(QSize inner) {
    // Has to come first: W() and H() below are those of the new face.
    m_face.reset(skinFaceSize(inner.width(), inner.height()));
    // In pixels: 13 for size 8, 16 for size 10. On a face 21 high the size 8 box starts at 10.5 -
    // 6.5 = 4.
    const int height = m_fontSize == 8 ? 13 : 2 * m_fontSize - 4;
    platform::setTwipsGeometry(Text1, QRectF(platform::toTwips(2), platform::toTwips(m_face.H()) / 2.0 - platform::toTwips(height) / 2.0,
                                             platform::toTwips(m_face.W() - 4), platform::toTwips(height)));
    m_face.frame(skin::kFrame, skin::kInside);
}

void UCShapeTextCtrl::resizeEvent(QResizeEvent*) { m_redraw.request(); }

void UCShapeTextCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_face.draw(painter, QPoint(0, 0));
}

}  // namespace zaz
