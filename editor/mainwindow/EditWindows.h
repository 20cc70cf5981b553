#pragma once
#include <cstdint>


namespace editor {

namespace EditWindows {

// The tile's edit button: raise an open window, refuse a sixth, or create and show it. A window
// that cannot be created is reported with what failed; the device's window stays closed.
void OpenEditWindow(int16_t device);
// Rebuilds the open edit window of the device (after a connect); kind 2 has none.
void InitGUI(int16_t device);
// The titles of the open edit windows by their devices' group roles.
void UpdateGroupCaptions();

}  // namespace EditWindows
}  // namespace editor
