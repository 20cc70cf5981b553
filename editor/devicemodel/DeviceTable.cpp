#include "editor/devicemodel/DeviceTable.h"

namespace editor::Devices {
namespace {
State g_state;
}

State& state() { return g_state; }

void reset() {
    g_state = State{};
    for (int16_t i = 0; i < kDeviceSlots; ++i) ClearDeviceRecord(i);
}

void ClearDeviceRecord(int16_t index) {
    DeviceRecord& r = record(index);
    r = DeviceRecord{};
    r.SlotIndex = index;
}

}  // namespace editor::Devices
