/*
 * Gives a flat button its black face and tooltip, and draws its border and caption in one colour
 * chosen by the status.
 */
#include "zaz/widgets/skin/UCButtonPage.h"

#include "platform/ui/Shape.h"
#include "platform/ui/Units.h"

#include <QLabel>

namespace zaz {

UCButtonPage::UCButtonPage(QWidget* parent) : platform::UCButton(parent) {
    Shape1->setFillColor(0x000000);
    setToolTip(QStringLiteral("Polarity"));
    eStatus(myStatus, MyCaption);
}

void UCButtonPage::showStatusLook(bool on) {
    // Both constants are 0x00BBGGRR: 0x1CA0FA is red 250, green 160, blue 28.
    const uint32_t colour = on ? kOnColor : kOffColor;
    Shape1->setBorderColor(colour);
    QPalette text = Label1Fix->palette();
    text.setColor(QPalette::WindowText, platform::bgrColor(colour));
    Label1Fix->setPalette(text);
}

}  // namespace zaz
