/*
 * Keeps one process-wide set of FIR taps, names and responses, filled with zeros by the first
 * state() call or by reset().
 */
#include "editor/devicemodel/FirTaps.h"

namespace editor::FirTaps {
namespace {
State g_state;
bool g_ready = false;

void allocate(State& s) {
    s.InputFirTaps.assign(kDeviceSlots, InputTaps{});
    s.OutputFirTaps.assign(kDeviceSlots, OutputTaps{});
    s.FirNames.assign(kDeviceSlots, {});
    Response empty{std::vector<double>(kResponsePoints, 0.0), std::vector<double>(kResponsePoints, 0.0)};
    s.InputFirResponse.assign(kDeviceSlots, {empty, empty});
    s.OutputFirResponse.assign(kDeviceSlots, {empty, empty});
    s.OutputFirLatency.assign(kDeviceSlots, {0.0, 0.0});
}
}  // namespace

State& state() {
    if (!g_ready) {
        allocate(g_state);
        g_ready = true;
    }
    return g_state;
}

// The State object stays the same, but references to its vector elements are invalid after this.
void reset() {
    allocate(g_state);
    g_ready = true;
}

}  // namespace editor::FirTaps
