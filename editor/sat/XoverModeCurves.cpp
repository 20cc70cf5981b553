/*
 * Builds the curves of each output's crossover on the shared frequency grid and leaves them in one
 * file-wide state for the window to draw. A curve starts from FIR taps: they are designed where
 * the mode asks for it, read back from the tap store, turned into magnitude and phase by the
 * shared calculator, and then added to the output's IIR curves, in dB and in radians.
 * ComputeXoverResponse follows the view options and fills just what that view needs, while
 * MIR_CalcolaFDT ignores them and fills its whole set. Degrees appear only in the last step, after
 * folding or unwrapping.
 */
#include "editor/sat/XoverModeCurves.h"

#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/graphs/SatResponses.h"
#include "platform/dsp/ResponseCalculator.h"
#include "platform/numeric/PhaseWrap.h"

#include <algorithm>
#include <cmath>

namespace editor::XoverModeCurves {

namespace {
namespace SatParam = common::SatParam;

namespace G = editor::graphs;
constexpr int kPoints = G::kGridPoints;
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
// Keeps the folding in RemoveLatencyFromPhase in single precision; the MIR path folds with the
// double constants instead.
constexpr float kPiSingle = 3.1415927f;
constexpr double kDegreesPerRadian = 57.2957795130823;

State g_state;

void sizeCurves(OutputCurves& c) {
    for (auto* v : {&c.MagnitudeCurves, &c.PhaseCurves, &c.GroupDelayCurves, &c.MirPhaseWrapped,
                    &c.MirPhaseUnwrapped, &c.IirXoverMagnitude, &c.IirXoverPhase})
        v->assign(kPoints, 0.0f);
}

// Device 0 is refused as well as kDevices and above. The helpers below index their tables without
// a check of their own, so each public function that takes a device and an output calls this
// first.
bool validArguments(int16_t device, int16_t output) {
    return device >= 1 && device < G::kDevices && (output == 1 || output == 2);
}

const uint8_t* params(int16_t device) { return editor::DeviceImages::state().SatParams[size_t(device)].data(); }

// The grid values of the last response the shared calculator computed.
struct Response {
    std::vector<double> phase;      // radians
    std::vector<double> magnitude;  // dB
};
// The values are copied out because the calculator is shared and may be used again while the
// caller still works with them. On false, out is untouched.
bool respond(const std::vector<double>& taps, Response& out) {
    auto& calc = *G::dspCalculators().response;
    // kGroupDelayFactor belongs to these two numbers: 48000 / 16384 is 2.9297 Hz between points,
    // and 2 pi times that is its divisor 18.4078. Changing either argument alone would scale the
    // group delay wrongly.
    if (!calc.compute(taps, 16384, 48000.0)) return false;
    if (calc.phase().size() < size_t(kPoints) || calc.magnitudeDb().size() < size_t(kPoints)) return false;
    out.phase.assign(calc.phase().begin(), calc.phase().begin() + kPoints);
    out.magnitude.assign(calc.magnitudeDb().begin(), calc.magnitudeDb().begin() + kPoints);
    return true;
}

// The phase of a response with a delay of `samples` taken out, stepped point by point and folded
// once per step, in the given precision of pi.
template <typename Real>
std::vector<float> delayFreePhase(const std::vector<double>& phase, double samples, Real pi, Real twoPi) {
    const auto& f = G::frequencyGrid().frequency;
    // A delay of n samples at 48 kHz turns the phase by -pi * n * f / 24000. For 48 samples, which
    // is 1 ms, that is -2 pi at 1000 Hz, one full turn; subtracting it below takes the delay out.
    const double slope = -(samples / 24000.0 * kPi);
    std::vector<float> out(kPoints);
    // Point 0 is taken as it comes, neither corrected nor folded, and is the base on which all
    // later points are stepped.
    out[0] = float(phase[0]);
    double previous = phase[0];
    for (int i = 1; i < kPoints; ++i) {
        const double x = phase[size_t(i)] - slope * f[size_t(i)];
        // Adding only the step keeps each point equal to x apart from whole turns. One fold is
        // enough while a step stays within one turn: from 3.0 a step of 0.5 gives 3.5, above pi,
        // which becomes -2.783.
        double v = out[size_t(i - 1)] + (x - previous);
        if (v > pi) v -= twoPi;
        else if (v < -pi) v += twoPi;
        previous = x;
        out[size_t(i)] = float(v);
    }
    return out;
}

// Ms between neighbouring points of an unwrapped phase; the top point repeats the one below it, so
// the curve is defined everywhere.
void groupDelay(const std::vector<float>& unwrapped, std::vector<float>& out) {
    // A falling phase gives a positive delay: a drop of 0.1 rad between two points is 0.1 * 54.32,
    // about 5.43 ms. The output must already hold kPoints values, since it is written by index and
    // not resized here.
    for (int i = 0; i < kPoints - 1; ++i)
        out[size_t(i)] = float((double(unwrapped[size_t(i)]) - double(unwrapped[size_t(i + 1)])) * kGroupDelayFactor);
    out[size_t(kPoints - 1)] = out[size_t(kPoints - 2)];
}

// Reads the stored tap words, so a design has to run before this call for its result to be seen. A
// count above the block size is cut to the block.
std::vector<double> outputTaps(int16_t device, int16_t output, size_t count) {
    const auto& block = editor::FirTaps::state().OutputFirTaps[size_t(device)][size_t(output - 1)];
    std::vector<double> taps(std::min(count, block.size()));
    for (size_t i = 0; i < taps.size(); ++i) taps[i] = common::ZazPayload::TapToValue(block[i]);
    return taps;
}
}  // namespace

// Sizes the curves on first use, so callers may write them by index. An empty first curve is the
// sign that reset has not run yet.
State& state() {
    if (g_state.outputs[0].MagnitudeCurves.empty()) reset();
    return g_state;
}

// Restores the view options and the phase threshold to their defaults too, not only the curves. It
// works on g_state directly, because state() calls it.
void reset() {
    g_state = State{};
    for (auto& c : g_state.outputs) sizeCurves(c);
}

void GetIirXoverCurves(int16_t device, int16_t output) {
    if (!validArguments(device, output)) return;
    OutputCurves& c = state().outputs[size_t(output - 1)];
    // Zeroed first, so a device without responses or a mode without an IIR part leaves flat zero
    // curves and not those of an earlier call.
    c.IirXoverMagnitude.assign(kPoints, 0.0f);
    c.IirXoverPhase.assign(kPoints, 0.0f);
    const G::SatDeviceResponses* r = G::deviceResponses(device);
    if (!r) return;
    const uint8_t* p = params(device);
    // The responses lie in pairs per output, high-pass first: output 1 uses entries 0 and 1,
    // output 2 uses 2 and 3.
    const auto& hp = r->SatXoverResponses[size_t(2 * (output - 1))];
    const auto& lp = r->SatXoverResponses[size_t(2 * (output - 1) + 1)];
    // Filters in series multiply, so their dB values and their phases add. A null curve is left
    // out, and the summed phase is not folded here.
    const auto take = [&](const G::Curve* a, const G::Curve* b) {
        for (int i = 0; i < kPoints; ++i) {
            double m = 0, ph = 0;
            if (a) { m += a->magnitude[size_t(i)]; ph += a->phase[size_t(i)]; }
            if (b) { m += b->magnitude[size_t(i)]; ph += b->phase[size_t(i)]; }
            c.IirXoverMagnitude[size_t(i)] = float(m);
            c.IirXoverPhase[size_t(i)] = float(ph);
        }
    };
    switch (p[SatParam::XoverMode]) {
    case 0:
        // A steep slope on the crossing side is an all-pass pair that already carries the other side.
        if (output == 1 && p[SatParam::OutputLowPassType] >= 15)
            take(&lp, nullptr);
        else if (output == 2 && p[SatParam::OutputHighPassType + 1] >= 15)
            take(&hp, nullptr);
        else take(&hp, &lp);
        break;
    case 1:
        // Only one IIR filter counts in this mode, the high-pass for output 1 and the low-pass for
        // output 2; the designed FIR supplies the crossing side.
        take(output == 1 ? &hp : &lp, nullptr);
        break;
    default:
        break;  // the MIR mode and unknown modes have no IIR part here
    }
}

std::vector<float> RemoveLatencyFromPhase(const std::vector<double>& phase, int32_t peak) {
    std::vector<float> out = delayFreePhase<float>(phase, double(peak), kPiSingle, 2.0f * kPiSingle);
    platform::numeric::UnwrapPhaseAll(out);
    return out;
}

std::vector<float> CopyUnwrappedPhase(const std::vector<double>& phase) {
    std::vector<float> out(kPoints, 0.0f);
    // Starts at 1 so that point 0 stays 0. If the input is shorter than the grid, the points
    // beyond it stay 0 before unwrapping.
    for (int i = 1; i < kPoints && size_t(i) < phase.size(); ++i) out[size_t(i)] = float(phase[size_t(i)]);
    platform::numeric::UnwrapPhaseAll(out);
    return out;
}

bool ComputeXoverResponse(int16_t device, int16_t output) {
    if (!validArguments(device, output)) return false;
    State& s = state();
    const uint8_t mode = params(device)[SatParam::XoverMode];
    const int o = output - 1;
    // Has to come before the taps are read. This and the other refusals return before any curve is
    // written, so the window keeps its former picture.
    if (mode != 0 && !G::DesignFirXover(device, output)) return false;
    const std::vector<double> taps = outputTaps(device, output, editor::FirTaps::kOutputFirTaps);
    Response fir;
    if (!respond(taps, fir)) return false;
    const int32_t peak = G::FindPeakTap(taps);
    // Recorded in every view and also when the FIR is left out of the curves below.
    editor::FirTaps::state().OutputFirLatency[size_t(device)][size_t(o)] = peak * G::kMsPerTap;

    OutputCurves& c = s.outputs[size_t(o)];
    c.MagnitudeCurves.assign(kPoints, 0.0f);
    c.PhaseCurves.assign(kPoints, 0.0f);
    GetIirXoverCurves(device, output);
    // In mode 0 a cleared bit makes the FIR count. With the byte at 2, output 1 (bit 0 clear)
    // includes its FIR and output 2 (bit 1 set) shows the IIR filters alone.
    const bool firCounts = mode == 1 || (mode == 0 && ((params(device)[SatParam::OutputFirEnable] >> o) & 1) == 0);
    for (int i = 0; i < kPoints; ++i)
        c.MagnitudeCurves[size_t(i)] = firCounts ? float(double(c.IirXoverMagnitude[size_t(i)]) + fir.magnitude[size_t(i)])
                                                 : c.IirXoverMagnitude[size_t(i)];

    if (s.view.GraphView == 1) {
        if (firCounts) {
            const std::vector<float> firPhase = s.view.LatencyRemoved == 1 ? RemoveLatencyFromPhase(fir.phase, peak)
                                                                          : CopyUnwrappedPhase(fir.phase);
            for (int i = 0; i < kPoints; ++i) {
                // Tested on the FIR's own magnitude, not on the sum. Below the threshold only the
                // FIR's phase is dropped; the IIR phase is still shown.
                const bool above = fir.magnitude[size_t(i)] >= s.PhaseThreshold;
                c.PhaseCurves[size_t(i)] = above ? float(double(c.IirXoverPhase[size_t(i)]) + firPhase[size_t(i)])
                                                 : c.IirXoverPhase[size_t(i)];
            }
        } else {
            c.PhaseCurves = c.IirXoverPhase;
        }
        if (s.view.PhaseUnwrapped == 0) {
            platform::numeric::WrapPhaseSingle(c.PhaseCurves);
            for (int i = 0; i < kPoints; ++i)
                c.PhaseCurves[size_t(i)] = float(G::FoldPhasePoint(c.PhaseCurves[size_t(i)] * kDegreesPerRadian, i));
        } else {
            // The unwrapped view is there to show the turns the wrapped one hides: no fold.
            for (float& v : c.PhaseCurves) v = float(v * kDegreesPerRadian);
        }
    } else if (s.view.GraphView == 2) {
        // This view shows the FIR alone: its latency stays in the delay, the IIR phase is not
        // added, and the summed magnitude from above is replaced by the FIR's own.
        if (firCounts) {
            groupDelay(CopyUnwrappedPhase(fir.phase), c.GroupDelayCurves);
            for (int i = 0; i < kPoints; ++i) c.MagnitudeCurves[size_t(i)] = float(fir.magnitude[size_t(i)]);
        } else {
            c.GroupDelayCurves.assign(kPoints, 0.0f);
        }
    }
    return true;
}

// The early returns leave the curves as they were, though the design may already have run by then.
// The IIR curves come straight from the device responses, so GetIirXoverCurves is not needed
// first.
void MIR_CalcolaFDT(int16_t device, int16_t output) {
    if (!validArguments(device, output)) return;
    const int o = output - 1;
    const int32_t latency = G::DesignMirXover(device, output);
    const std::vector<double> taps = outputTaps(device, output, 256);
    Response mir;
    if (!respond(taps, mir)) return;
    const G::SatDeviceResponses* r = G::deviceResponses(device);
    if (!r) return;
    const auto& hp = r->SatXoverResponses[size_t(2 * o)];
    const auto& lp = r->SatXoverResponses[size_t(2 * o + 1)];

    OutputCurves& c = state().outputs[size_t(o)];
    c.MagnitudeCurves.assign(kPoints, 0.0f);
    for (int i = 0; i < kPoints; ++i)
        c.MagnitudeCurves[size_t(i)] = float(hp.magnitude[size_t(i)] + mir.magnitude[size_t(i)] + lp.magnitude[size_t(i)]);

    std::vector<float> d = delayFreePhase<double>(mir.phase, double(latency), kPi, kTwoPi);
    platform::numeric::UnwrapPhaseAll(d);
    std::vector<float> u(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        // The delay is removed from the MIR's phase only; the two IIR phases are added as they
        // are.
        u[size_t(i)] = float(lp.phase[size_t(i)] + hp.phase[size_t(i)] + double(d[size_t(i)]));
        c.MirPhaseUnwrapped[size_t(i)] = float(u[size_t(i)] * kDegreesPerRadian);
    }
    // Folds u in place, so the unwrapped degrees have to be stored before this line.
    platform::numeric::WrapPhaseSingle(u);
    for (int i = 0; i < kPoints; ++i) c.MirPhaseWrapped[size_t(i)] = float(u[size_t(i)] * kDegreesPerRadian);

    // The MIR's own group delay, its latency included.
    std::vector<float> rr = delayFreePhase<double>(mir.phase, 0.0, kPi, kTwoPi);
    platform::numeric::UnwrapPhaseAll(rr);
    groupDelay(rr, c.GroupDelayCurves);
}

}  // namespace editor::XoverModeCurves
