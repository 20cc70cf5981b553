#pragma once
#include <Qt>

class QWidget;

// Windows of their own that belong to another window (the editor's edit and group windows belong
// to its main window): the window manager keeps such a window above its owner, minimises it with
// the owner and brings it back with it.
namespace platform {

// The window type of an owned window without the system's frame. Only dialog-type windows tell
// the window manager their owner (X11's WM_TRANSIENT_FOR); a plain window with a parent does not,
// and a click on the owner would cover it.
inline constexpr Qt::WindowFlags kOwnedFramelessWindow = Qt::Dialog | Qt::FramelessWindowHint;

// Shows the window in front of the others and gives it the focus; a minimised one is restored.
void bringToFront(QWidget* window);

}  // namespace platform
