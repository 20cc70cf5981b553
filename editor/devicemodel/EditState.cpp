/*
 * Keeps the edit windows' shared state and answers lookups by device number. The accessors check
 * the number first and fall back to 0, 1, false or nullptr, so callers may pass a device out of
 * range. Whether a window is open, and which handle it has, is read from the device table instead.
 */
#include "editor/devicemodel/EditState.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/SmallHelpers.h"

#include <QWidget>

namespace editor::EditState {
namespace {
State g_state;
Hooks g_hooks;
}  // namespace

State& state() { return g_state; }

void reset() {
    for (auto& window : g_state.EditWindows) {
        if (window) {
            // The windows must go before the state is replaced, since the QPointers there are the
            // references used to delete them.
            window->hide();
            delete window.data();
        }
    }
    g_state = State{};
    g_hooks = Hooks{};
}

Hooks& hooks() { return g_hooks; }

bool validDevice(int16_t device) { return device >= 1 && device <= kMaxDevices; }

int16_t satOutputPage(int16_t device) {
    const int16_t page = validDevice(device) ? g_state.SatOutputPage[size_t(device)] : int16_t(0);
    // Any stored value other than 2 counts as page 1, including the initial 0.
    return page == 2 ? int16_t(2) : int16_t(1);
}

int16_t editPage(int16_t device) { return validDevice(device) ? g_state.EditPage[size_t(device)] : int16_t(0); }

int16_t editChannel(int16_t device) {
    return validDevice(device) ? g_state.EditChannel[size_t(device)] : int16_t(0);
}

QWidget* windowOf(int16_t device) { return validDevice(device) ? g_state.EditWindows[size_t(device)].data() : nullptr; }

bool windowOpen(int16_t device) { return validDevice(device) && Devices::record(device).EditWindowOpen == -1; }

int32_t newWindowHandle() {
    // 255 marks "no window" in the records, so the counter steps over it.
    if (g_state.NextWindowHandle == kNoWindow) ++g_state.NextWindowHandle;
    return g_state.NextWindowHandle++;
}

int16_t deviceOfWindow(int32_t handle) {
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        const DeviceRecord& r = Devices::record(d);
        if (r.InUse == -1 && r.EditWindow == handle) return d;
    }
    return 0;
}

bool mayOpenAnotherWindow() { return SmallHelpers::CountOpenEditWindows() < kMaxOpenEditWindows; }

}  // namespace editor::EditState
