/*
 * Routes calls meant for a device's edit window to the port registered for the device's kind.
 * Callers get a reference and need no null check: an invalid device number, a kind without edit
 * windows or a kind with no port registered all lead to an object that ignores the call. The
 * registered ports are shared by all devices of a kind, so the device number travels with each
 * call.
 */
#include "editor/editwindow/EditWindowPort.h"

#include "editor/devicemodel/DeviceTable.h"

#include <array>

namespace editor {
namespace {

// A kind whose devices have no edit window, such as the amplifier: nothing is shown.
class NoEditWindow final : public EditWindowPort {
public:
    void ShowDeviceParams(int16_t) override {}
    void ShowOutputParams(int16_t) override {}
    void RefreshGraph(int16_t, int16_t) override {}
    void InitGUI(int16_t) override {}
    void SyncNoiseGenerator(int16_t) override {}
    void SyncParams(int16_t) override {}
    void ShowInputSource(int16_t) override {}
    void ComputeGroupEqBandResponse(int16_t, int16_t) override {}
    void SumGroupEqResponse(int16_t) override {}
    void ShowTitle(int16_t, const QString&) override {}
    // With no window there is no login, so callers are told that no administrator is present.
    bool AdministratorLoggedIn(int16_t) override { return false; }
    void ShowGuiLock(int16_t) override {}
    void ShowPanelLock(int16_t) override {}
    void ShowGroupGainOffset(int16_t) override {}
    void ShowGroupDelayOffset(int16_t) override {}
    void ShowEditStatus(int16_t, const EditStatus&) override {}
    void DrawMeters2(int16_t, std::span<const uint8_t>) override {}
    void DrawInputGainReduction(int16_t, std::span<const uint8_t>) override {}
    void DrawOutputGainReduction(int16_t, int16_t, std::span<const uint8_t>) override {}
    void DelayItemSelected(int16_t, int16_t) override {}
    void PeqTypeSelectedItem(int16_t, int16_t) override {}
    void FirMenuItemSelected(int16_t, int16_t) override {}
    void XoverOutModeMenuItemSelected(int16_t, int16_t) override {}
    void XoverHpLpMenuItemSelected(int16_t, int16_t) override {}
    void FIRParMenuItemSelected(int16_t, int16_t) override {}
};

NoEditWindow g_noWindow;
// Indexed by EditKind; null until that kind registers.
std::array<EditWindowPort*, 2> g_ports{};

}  // namespace

// The pointer is kept but not owned. A later registration for the same kind replaces the earlier
// one, and null withdraws it.
void registerEditWindowPort(EditKind kind, EditWindowPort* port) { g_ports[size_t(kind)] = port; }

EditWindowPort& editWindowPort(int16_t device) {
    // Checked before the record is touched, as device 0 has none.
    if (device < 1 || device > kMaxDevices) return g_noWindow;
    const uint8_t kind = Devices::record(device).Kind;
    EditWindowPort* port = isSatKind(kind) ? g_ports[size_t(EditKind::Sat)]
                           : isSubKind(kind) ? g_ports[size_t(EditKind::Sub)]
                                             : nullptr;
    return port ? *port : g_noWindow;
}

// Drops the pointers without deleting the ports; later lookups get the object that does nothing.
void resetEditWindowPorts() { g_ports = {}; }

}  // namespace editor
