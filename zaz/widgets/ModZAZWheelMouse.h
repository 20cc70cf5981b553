#pragma once
#include <QtCore/qnamespace.h>
#include <cstdint>
#include <functional>

class QWidget;

namespace zaz::ModZAZWheelMouse {

// Receives every wheel turn over the hooked window, before the control under the pointer gets
// it: the key and button flags (as on the mouse message), the signed delta (120 a notch, positive
// away from the user) and the pointer's screen position.
using MouseWheelHook = std::function<void(int32_t keys, int32_t delta, int32_t x, int32_t y)>;

// The window hooks itself when it becomes active and unhooks when it stops being active or
// is about to close; hooking again replaces the hook, so two activations route each turn once.
void HookMouseWheel(QWidget* form, MouseWheelHook mouseWheel);
void UnhookMouseWheel();  // harmless when nothing is hooked

// The key flags of a wheel message: 0x0001 left, 0x0002 right, 0x0004 Shift, 0x0008 Control,
// 0x0010 middle button, 0x0020 and 0x0040 the two extra buttons.
int32_t wheelKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

}  // namespace zaz::ModZAZWheelMouse
