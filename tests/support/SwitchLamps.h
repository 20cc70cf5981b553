#pragma once
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"

namespace testsupport {

// A switch's lamp shows "on": it has the fill the programs give a switched-on lamp.
inline bool lit(const platform::Shape* shape) { return shape->fillColor() == platform::kSwitchOnColor; }

}  // namespace testsupport
