#include "platform/ui/KeyState.h"

#include <QGuiApplication>

namespace platform {
namespace {

class QtKeyState final : public KeyState {
public:
    bool altDown() override {
        if (!QGuiApplication::instance()) return false;
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    }
};

KeyState* g_installed = nullptr;

}  // namespace

KeyState& keyState() {
    static QtKeyState qt;  // stateless
    return g_installed ? *g_installed : qt;
}
void installKeyState(KeyState* state) { g_installed = state; }

}  // namespace platform
