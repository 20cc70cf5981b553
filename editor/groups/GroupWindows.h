#pragma once
#include <cstdint>
#include <functional>

// Opening the group code's windows: a failure is reported with what failed, and the window that
// could not open leaves nothing behind.
namespace editor::GroupWindows {

// Runs `open` (which creates and shows a window); a failure inside it tells the user what failed.
// False when it failed.
bool showModalSafely(const std::function<void()>& open);

}  // namespace editor::GroupWindows
