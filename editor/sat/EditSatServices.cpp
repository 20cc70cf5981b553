/*
 * Keeps the state shared with the service windows and opens those windows for the button bar
 * through hooks. Values a window needs, such as StoreMode or FwUpdateDevice, are set before its
 * hook is called.
 */
#include "editor/sat/EditSatServices.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"

#include <QCoreApplication>

namespace editor::EditSatServices {
namespace {
State g_state;
Hooks g_hooks;
}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }
Hooks& hooks() { return g_hooks; }
void resetHooks() { g_hooks = Hooks{}; }

QString programFolder() {
    if (g_hooks.programFolder) return g_hooks.programFolder();
    return QCoreApplication::applicationDirPath();
}

// True means the index belongs to one of these services, even if its window failed to open; false
// leaves the button to the caller. The show hooks are called without a check, so they must be
// installed first.
bool OpenSharedBarService(int16_t index, int16_t device,
                          const std::function<void(const char* english, const char* chinese)>& failed) {
    auto& comm = ModTxRx::state().CommBusy;
    const Hooks& windows = hooks();
    switch (index) {
    case 2:
    case 3:
        g_state.StoreMode = index == 2 ? 1 : 0;
        comm[0] = -1;
        if (!windows.showStore()) failed("store", "存储");
        return true;
    case 6:
        comm[0] = -1;
        if (!windows.showVersion()) failed("About", "关于");
        return true;
    case 12: {
        comm[0] = -1;
        g_state.FwUpdateDevice = device;
        bool shown;
        {
            // Cleared on every way out, also when the window could not be opened: while it is
            // set, a failed exchange no longer tells the user.
            platform::FlagScope active(ModTxRx::state().FwUpdateActive, -1);
            shown = windows.showFwUpdate();
        }
        // The inner scope has ended, so FwUpdateActive no longer applies while the failure is
        // reported.
        if (!shown) failed("firmware update", "固件升级");
        return true;
    }
    case 17:
    case 18: {
        // Polling stays paused until this case returns, including during a failure message,
        // whereas the busy mark is released before it.
        platform::FlagScope poll(globals().PollPaused, -1);
        comm[0] = -1;
        const bool shown = index == 17 ? windows.showRestore() : windows.showBackup();
        comm[0] = 0;
        if (!shown) failed(index == 17 ? "restore" : "backup", index == 17 ? "恢复" : "备份");
        return true;
    }
    default:
        return false;
    }
}

}  // namespace editor::EditSatServices
