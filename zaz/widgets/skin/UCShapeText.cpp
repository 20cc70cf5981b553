/*
 * Puts a NumberTextBox inside a rounded outline and keeps both fitted to the widget's own size.
 * Text set by the owner is held in valText and in the box's restoreText, while what the box
 * reports, on Enter or on a refused key, leaves through one signal, TextEntered. Construction,
 * Inizialize and a resize all end in layOut.
 */
#include "zaz/widgets/skin/UCShapeText.h"

#include "platform/ui/BackColor.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "zaz/widgets/skin/NumberTextBox.h"

#include <algorithm>

namespace zaz {

UCShapeText::UCShapeText(QWidget* parent) : QWidget(parent) {
    platform::setBackColor(this, 0x141414);
    Shape1 = new platform::Shape(this, platform::Shape::Kind::RoundedRectangle);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setBorderColor(0x808080);
    Shape1->setFillColor(0x000000);
    Text1 = new NumberTextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    connect(Text1, &NumberTextBox::entered, this, &UCShapeText::TextEntered);
    connect(Text1, &NumberTextBox::refused, this, &UCShapeText::TextEntered);
    platform::setTwipsGeometry(this, QRectF(0, 0, 1155, 315));
    layOut();
}

void UCShapeText::Inizialize(int16_t tFontSize, const QString& tText, bool tDecimal, float tHeight, float tWidth) {
    m_fontSize = Text1->setFontSize(tFontSize);
    Text(tText);
    Text1->decimal = tDecimal;
    platform::setTwipsGeometry(this, QRectF(platform::twipsGeometry(this).topLeft(), QSizeF(tWidth, tHeight)));
    // Called outright because a hidden widget gets its resize event only when shown, and a new
    // font size needs a layout even if the size stays the same.
    layOut();
}

void UCShapeText::Text(const QString& tText) {
    valText = tText;
    Text1->restoreText = tText;
    Text1->setText(tText);
}

void UCShapeText::Enabled(bool tEnable) {
    Text1->setTextColor(tEnable ? kEnabledText : kDisabledText);
    setEnabled(tEnable);
}

void UCShapeText::layOut() {
    QRectF own = platform::twipsGeometry(this);
    // The floor leaves the box at least 90 twips wide after its margins of 30 on either side.
    if (own.width() < 150 || own.height() < 150) {
        own.setSize(QSizeF(std::max(own.width(), 150.0), std::max(own.height(), 150.0)));
        platform::setTwipsGeometry(this, own);
    }
    // Size 8 has a height of its own, 195 twips; 9 gives 210 and 10 gives 240.
    const double height = m_fontSize == 8 ? 195 : 30.0 * m_fontSize - 60;
    platform::setTwipsGeometry(Shape1, QRectF(0, 0, own.width(), own.height()));
    platform::setTwipsGeometry(Text1, QRectF(30, own.height() / 2 - height / 2, own.width() - 60, height));
}

void UCShapeText::resizeEvent(QResizeEvent*) { layOut(); }

}  // namespace zaz
