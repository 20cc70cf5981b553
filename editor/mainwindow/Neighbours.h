#pragma once
#include <QString>
#include <cstdint>

// The least of the neighbouring windows and modules that the start-up, the connect sequence and
// the exit call, for as long as their own windows are not part of the editor: each does the
// smallest real thing its callers rely on, and says so to the user where it cannot do more.
namespace editor::Neighbours {

// The firmware-update window the meter poll opens for a device whose firmware was refused as
// too old: tells the user the device needs newer firmware (the update itself is not available).
void ShowFirmwareUpdate(int16_t device);

}  // namespace editor::Neighbours
