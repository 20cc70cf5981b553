#include "editor/sat/EditSatTables.h"

#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"

namespace editor::EditSatTables {
namespace {
State g_state;
Hooks g_hooks;
int32_t g_nextHandle = 5000;

bool inRange(int16_t device) { return device >= 1 && device < kDeviceSlots; }
}  // namespace

State& state() { return g_state; }

void reset() {
    for (auto& window : g_state.EditSatWindows) {
        if (window) {
            window->hide();
            delete window.data();
        }
    }
    g_state = State{};
}

Hooks& hooks() { return g_hooks; }
void resetHooks() { g_hooks = Hooks{}; }

FrmEditSat* windowOf(int16_t device) {
    return inRange(device) ? g_state.EditSatWindows[size_t(device)].data() : nullptr;
}

int16_t editPage(int16_t device) { return inRange(device) ? ModEditSat::state().EditPage[size_t(device)] : 0; }
int16_t editChannel(int16_t device) {
    return inRange(device) ? ModEditSat::state().EditChannel[size_t(device)] : 0;
}

int32_t nextWindowHandle() {
    return g_hooks.newWindowHandle ? g_hooks.newWindowHandle() : g_nextHandle++;
}

}  // namespace editor::EditSatTables
