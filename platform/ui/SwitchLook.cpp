/*
 * Switches a shape between the on and off colours, writing just what differs, because each colour
 * setter of Shape requests a repaint.
 */
#include "platform/ui/SwitchLook.h"

#include "platform/ui/Shape.h"

namespace platform {

void showSwitchLook(Shape* shape, bool on) {
    if (!shape) return;
    const uint32_t fill = on ? kSwitchOnColor : kSwitchOffFill;
    const uint32_t border = on ? kSwitchOnColor : kSwitchOffBorder;
    if (!shape->filled() || shape->fillColor() != fill) shape->setFillColor(fill);
    if (shape->borderColor() != border) shape->setBorderColor(border);
}

}  // namespace platform
