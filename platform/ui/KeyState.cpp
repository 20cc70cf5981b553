/*
 * Answers from one replaceable source whether Alt is held.
 */
#include "platform/ui/KeyState.h"

#include <QGuiApplication>

namespace platform {
namespace {

class QtKeyState final : public KeyState {
public:
    bool altDown() override {
        // Without an application object there is no keyboard to ask.
        if (!QGuiApplication::instance()) return false;
        // queryKeyboardModifiers asks the window system; keyboardModifiers would only repeat what
        // the last processed event said.
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    }
};

KeyState* g_installedKeyState = nullptr;

}  // namespace

KeyState& keyState() {
    static QtKeyState qt;  // stateless
    return g_installedKeyState ? *g_installedKeyState : qt;
}
void installKeyState(KeyState* state) { g_installedKeyState = state; }

}  // namespace platform
