/*
 * Opens one modal settings window at a time for a device and lets the automatic update reload it
 * while it is up. ShowSettings picks the window class from the device's kind, holds three flags
 * for as long as exec() runs and keeps the window in g_window, which the other functions test.
 * Calls from the update can arrive inside that nested event loop, which is how InitSettingsFor
 * reaches a window whose ShowSettings has not returned yet.
 */
#include "editor/settings/SettingsWindows.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/settings/FrmSettings.h"
#include "editor/transport/ModAutoUpdate.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"

#include <QApplication>
#include <QPointer>

namespace editor::SettingsWindows {

namespace {

State g_state;
// Turns null by itself when the window is deleted, so ShowSettings clears nothing after exec() and
// the next request finds the slot free.
QPointer<FrmSettings> g_window;  // the one shown, of either kind

}  // namespace

State& state() { return g_state; }

void reset() {
    if (g_window) {
        g_window->reject();
        delete g_window.data();
    }
    g_state = State{};
}

bool ShowSettings(int16_t device) {
    if (!EditState::validDevice(device) || g_window) return false;
    const DeviceRecord& r = Devices::record(device);
    if (r.InUse != -1) return false;
    const bool sat = isSatKind(r.Kind);
    if (!sat && !isSubKind(r.Kind)) return false;
    // Bound by reference so that one FlagScope below can raise and restore whichever kind's flag
    // was picked.
    int16_t& open = sat ? ServiceWindows::state().SettingsSatOpen : g_state.SettingsWindowOpen_SUB;
    // Announces wait while the window is up; each flag gets back what it held.
    platform::FlagScope busy(ModTxRx::state().CommBusy[0], -1);
    platform::FlagScope shown(open, -1);
    platform::FlagScope current(EditState::state().CurrentDevice, device);
    // Owned by the device's edit window, which opens it, so that both stay above the main window.
    QWidget* owner = EditState::windowOf(device);
    // A hidden or absent edit window cannot serve as owner. The active window takes its place, and
    // that may be null, which leaves the dialog without a parent.
    if (!owner || !owner->isVisible()) owner = QApplication::activeWindow();
    FrmSettings* window = sat ? static_cast<FrmSettings*>(new FrmSettingsSAT(owner))
                              : static_cast<FrmSettings*>(new FrmSettingsSUB(owner));
    // The delete after exec() is what frees the window; deletion on close as well would free it
    // twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    g_window = window;
    window->exec();
    delete window;
    return true;
}

bool IsSettingsWindowOpen(int16_t device) { return g_window && g_window->SettingsDevice == device; }

void InitSettingsFor(int16_t device) {
    if (IsSettingsWindowOpen(device)) g_window->InitSettings();
}

void installHooks() {
    ServiceWindows::hooks().showSettings = [] { return ShowSettings(EditState::state().CurrentDevice); };
    auto& update = ModAutoUpdate::hooks();
    update.IsSettingsWindowOpen = [](int16_t device) { return IsSettingsWindowOpen(device); };
    // Both kinds share one function, since the shown window is found by its device number and not
    // by its kind.
    update.InitSettings_SAT = [](int16_t device) { InitSettingsFor(device); };
    update.InitSettings_SUB = [](int16_t device) { InitSettingsFor(device); };
}

}  // namespace editor::SettingsWindows
