/*
 * Stacks a click label over a lamp shape and keeps both as large as the widget.
 */
#include "platform/ui/LampSwitch.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"

namespace platform {

LampSwitch::LampSwitch(QWidget* parent) : QWidget(parent) {
    Lamp = new Shape(this);
    // Created after the lamp, so it lies above it and gets the clicks.
    Label = new ClickableLabel(this);
    Label->setTransparent(true);
    Label->setHandCursor(true);
    Label->setAlignment(Qt::AlignCenter);
    Lamp->addCaption(Label);
    // Matches the initial m_on, so look and state agree from the start.
    showSwitchLook(Lamp, false);
}

void LampSwitch::setCaption(const QString& caption) {
    if (Label->text() != caption) Label->setText(caption);
}

void LampSwitch::setOn(bool on) {
    m_on = on;
    showSwitchLook(Lamp, on);
}

void LampSwitch::resizeEvent(QResizeEvent*) {
    Lamp->setGeometry(rect());
    Label->setGeometry(rect());
}

}  // namespace platform
