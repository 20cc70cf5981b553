#include "editor/devicemodel/FirTaps.h"

#include <cmath>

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

void reset() {
    allocate(g_state);
    g_ready = true;
}

double TapToValue(int32_t raw) {
    const int32_t pattern = raw & 0xFFFFFF;
    const int32_t signedValue = pattern >= 0x800000 ? pattern - 0x1000000 : pattern;
    return double(signedValue) / double(kTapOne);
}

int32_t ValueToTap(double value) {
    if (std::isnan(value)) return 0;
    const double scaled = std::nearbyint(value * double(kTapOne));
    if (scaled >= double(kTapMaxRaw)) return kTapMaxRaw;
    if (scaled <= -double(0x800000)) return kTapMinRaw;
    const int32_t v = int32_t(scaled);
    return v & 0xFFFFFF;
}

void TapToBytes(int32_t raw, uint8_t* out) {
    out[0] = uint8_t((raw >> 16) & 0xFF);
    out[1] = uint8_t((raw >> 8) & 0xFF);
    out[2] = uint8_t(raw & 0xFF);
}

int32_t TapFromBytes(const uint8_t* in) {
    return (int32_t(in[0]) << 16) | (int32_t(in[1]) << 8) | int32_t(in[2]);
}

}  // namespace editor::FirTaps
