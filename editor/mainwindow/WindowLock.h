#pragma once
#include <cstdint>

namespace editor {

// Enables (lock 0) or disables (lock -1) every window the user could act through: the tile of
// each device in use, its open edit window, and the main toolbar. Used while a room-EQ program
// drives a device.
void LockAllWindows(int16_t lock);

}  // namespace editor
