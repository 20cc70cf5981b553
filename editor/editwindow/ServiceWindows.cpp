/*
 * Opens the service and FIR windows for code that does not link to them. The owner of a window
 * installs a function in the hooks, a caller first writes the window's task into the shared state,
 * and show then runs the function and passes on its result. The bar services add the busy and
 * pause flags the transport reads around that call.
 */
#include "editor/editwindow/ServiceWindows.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <array>

namespace editor::ServiceWindows {
namespace {
State g_state;
Hooks g_hooks;
}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }
Hooks& hooks() { return g_hooks; }
// Brings back the defaults of the struct; the window entries have none, so show fails for each
// window until they are installed again.
void resetHooks() { g_hooks = Hooks{}; }

QString programFolder() {
    if (g_hooks.programFolder) return g_hooks.programFolder();
    return QCoreApplication::applicationDirPath();
}

bool show(Window window) {
    struct Entry {
        std::function<bool()> Hooks::*hook;
        const char* name;
    };
    // Indexed by the value of Window, so the rows must stay in the order of that enum; a row out
    // of place opens another window.
    static constexpr std::array<Entry, 10> entries{{
        {&Hooks::showStore, "store"},
        {&Hooks::showPwd, "password"},
        {&Hooks::showVersion, "About"},
        {&Hooks::showFwUpdate, "firmware update"},
        {&Hooks::showSettings, "settings"},
        {&Hooks::showRestore, "restore"},
        {&Hooks::showBackup, "backup"},
        {&Hooks::showFirWizard, "FIR wizard"},
        {&Hooks::showFirImportInput, "input FIR import"},
        {&Hooks::showFirImportOutput, "output FIR import"},
    }};
    const Entry& entry = entries[size_t(window)];
    const std::function<bool()>& open = g_hooks.*entry.hook;
    if (!open) {
        qWarning("The %s window is not installed; it cannot be opened.", entry.name);
        return false;
    }
    return open();
}

// True means the index belongs to this function, even when its window failed to open. An empty
// failed would throw when called.
bool OpenSharedBarService(int16_t index, int16_t device,
                          const std::function<void(const char* english, const char* chinese)>& failed) {
    auto& comm = ModTxRx::state().CommBusy;
    switch (index) {
    case 2:
    case 3:
        // Both buttons open the same window, so the task must be set before show.
        g_state.StoreMode = index == 2 ? 1 : 0;
        comm[0] = -1;
        if (!show(Window::Store)) failed("store", "存储");
        return true;
    case 6:
        comm[0] = -1;
        if (!show(Window::Version)) failed("About", "关于");
        return true;
    case 12: {
        comm[0] = -1;
        g_state.FwUpdateDevice = device;
        bool shown;
        {
            // Cleared on every way out, also when the window could not be opened: while it is
            // set, a failed exchange no longer tells the user.
            platform::FlagScope active(ModTxRx::state().FwUpdateActive, -1);
            shown = show(Window::FwUpdate);
        }
        // Called after the inner scope has ended, so FwUpdateActive no longer silences messages.
        if (!shown) failed("firmware update", "固件升级");
        return true;
    }
    case 17:
    case 18: {
        // Polling stays paused until the case returns, thus also while CommBusy(0) is released and
        // failed runs.
        platform::FlagScope poll(globals().PollPaused, -1);
        comm[0] = -1;
        const bool shown = index == 17 ? show(Window::Restore) : show(Window::Backup);
        comm[0] = 0;
        if (!shown) failed(index == 17 ? "restore" : "backup", index == 17 ? "恢复" : "备份");
        return true;
    }
    default:
        return false;
    }
}

}  // namespace editor::ServiceWindows
