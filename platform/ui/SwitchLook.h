#pragma once
#include <cstdint>

namespace platform {

class Shape;

// The two looks every switch, tab and zoom frame of the edit windows shows (colours &H00BBGGRR).
constexpr uint32_t kSwitchOnColor = 0x1CA0FA;     // fill and border when on, active or selected
constexpr uint32_t kSwitchOffFill = 0x646464;
constexpr uint32_t kSwitchOffBorder = 0x836352;

// Gives the shape the on or the off look; a shape that already shows it is not repainted.
void showSwitchLook(Shape* shape, bool on);

}  // namespace platform
