#pragma once
#include <QString>
#include <array>
#include <cstdint>

// The per-device tables of the SAT edit windows: they outlive the windows (closing one keeps
// them) and each load of a window sets the values it starts from. Indexed by device 1..24. The
// windows themselves, the page shown and the device being opened are EditState's.
namespace editor {

class FrmEditSat;

namespace EditSatTables {

constexpr int kDeviceSlots = 25;

struct State {
    // Captions of output 1 and 2: "LOW"/"HIGH", "OUT-1"/"OUT-2" on kind 7.
    std::array<std::array<QString, 2>, kDeviceSlots> SatOutputNames{};
    std::array<float, kDeviceSlots> SatGraphShiftValue{};
};
State& state();
void reset();

// The device's SAT edit window, nullptr when it has none (or the index is out of range).
FrmEditSat* windowOf(int16_t device);

}  // namespace EditSatTables
}  // namespace editor
