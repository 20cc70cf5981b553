#include "editor/devicemodel/EditWindowPort.h"

#include "editor/devicemodel/DeviceTable.h"

#include <array>

namespace editor {
namespace {

// A kind whose devices have no edit window, such as the amplifier: nothing is shown.
EditWindowPort g_noWindow;
std::array<EditWindowPort*, 2> g_ports{};

}  // namespace

void registerEditWindowPort(EditKind kind, EditWindowPort* port) { g_ports[size_t(kind)] = port; }

EditWindowPort& editWindowPort(int16_t device) {
    if (device < 1 || device > kMaxDevices) return g_noWindow;
    const uint8_t kind = Devices::record(device).Kind;
    EditWindowPort* port = isSatKind(kind) ? g_ports[size_t(EditKind::Sat)]
                           : isSubKind(kind) ? g_ports[size_t(EditKind::Sub)]
                                             : nullptr;
    return port ? *port : g_noWindow;
}

void resetEditWindowPorts() { g_ports = {}; }

}  // namespace editor
