#pragma once
#include <array>
#include <cstdint>
#include <vector>

// The curves of the crossover-mode window: for each output the response its crossover gives in
// the device's output mode (IIR pair with the loaded FIR, designed FIR crossover with one IIR
// filter, or IIR pair with its MIR), on the frequency grid. The window draws what these leave.
namespace editor::XoverModeCurves {

// Per output (index output - 1); every array has one value per grid point.
struct OutputCurves {
    std::vector<float> MagnitudeCurves;    // dB
    std::vector<float> PhaseCurves;        // degrees; -180..180 in the wrapped view
    std::vector<float> GroupDelayCurves;   // ms
    std::vector<float> MirPhaseWrapped;    // degrees, -180 to below 180
    std::vector<float> MirPhaseUnwrapped;  // degrees
    std::vector<float> IirXoverMagnitude;  // dB
    std::vector<float> IirXoverPhase;      // radians
};

struct ViewOptions {
    int16_t GraphView = 0;       // 0 magnitude, 1 phase, 2 group delay
    int16_t LatencyRemoved = 0;  // 1: the FIR's peak delay is taken out of the phase
    int16_t PhaseUnwrapped = 0;  // 0 wrapped, 1 unwrapped
};

struct State {
    std::array<OutputCurves, 2> outputs;
    ViewOptions view;
    double PhaseThreshold = -80;  // dBFS: below it phase-related values are left out
};
State& state();
void reset();  // curves sized to the grid and zero, the window's start view

// Ms of group delay per radian of phase step between neighbouring grid points.
inline constexpr double kGroupDelayFactor = 1000.0 / 18.407769454627676;

// The IIR part of the output's curve in output mode byte 520 (zeros for an unknown mode).
void GetIirXoverCurves(int16_t device, int16_t output);
// Phase (radians, grid points) with the pure delay of `peak` samples taken out, unwrapped.
std::vector<float> RemoveLatencyFromPhase(const std::vector<double>& phase, int32_t peak);
// Point 0 set to 0, the rest copied, unwrapped.
std::vector<float> CopyUnwrappedPhase(const std::vector<double>& phase);

// Output modes 0 and 1: the FIR of the output (the loaded taps in mode 0, the designed crossover in
// mode 1) with its IIR filters, for the view in state().view. False, with the curves as they were,
// when the FIR design is refused (the user has been told) or the arguments name no output.
bool ComputeXoverResponse(int16_t device, int16_t output);
// Output mode 2: designs the output's MIR and fills magnitude, both MIR phases and group delay.
void MIR_CalcolaFDT(int16_t device, int16_t output);

}  // namespace editor::XoverModeCurves
