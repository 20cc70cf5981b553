/*
 * Computes what the import windows plot from a set of taps: magnitude and phase, four phase curves
 * and the group delay. ComputeTapResponse() comes first, and its phase in degrees feeds the other
 * two, which go through radians for unwrapping. The latency found from the peak tap is what
 * separates the curves with and without latency. Apart from the shared response calculator, the
 * functions keep no state between calls.
 */
#include "editor/firimport/FirPhaseCurves.h"

#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/FrequencyGrid.h"
#include "platform/dsp/ResponseCalculator.h"
#include "editor/sat/SatFirStore.h"
#include "platform/numeric/PhaseWrap.h"

#include <memory>

namespace editor::firimport {

namespace {

constexpr double kDegreesPerRadian = 57.2957795130823;
// 48000 Hz / 16384 points, the spacing of the transform in ComputeTapResponse().
constexpr double kGridStepHz = 2.9296875;
// 2 pi x one grid step: radians per grid step of one ms of delay, x 1000.
constexpr double kGroupDelayDivisor = 18.407769454627676;

// Takes off or adds one turn at most: 190 becomes -170, but 550 becomes 190. Exactly 180 and -180
// stay as they are.
double fold(double v) { return v > 180 ? v - 360 : v < -180 ? v + 360 : v; }

// Outside the table the frequency goes on as a straight multiple of the grid step.
double gridFrequency(int i) {
    const auto& f = graphs::frequencyGrid().frequency;
    return i >= 0 && size_t(i) < f.size() ? f[size_t(i)] : i * kGridStepHz;
}

// Each step from 0, folded once: the first step starts from 0, not from the curve's first value.
std::vector<double> wrappedSteps(const std::vector<double>& values) {
    std::vector<double> out(values.size(), 0.0);
    double previous = 0;
    // Values 100, 170, 200 give 0, 170, -160: the first is skipped, the second counts from 0, the
    // third reaches 200 and is folded.
    for (size_t i = 1; i < values.size(); ++i) {
        out[i] = fold(out[i - 1] + values[i] - previous);
        previous = values[i];
    }
    return out;
}

std::vector<double> unwrappedDegrees(const std::vector<double>& degrees) {
    std::vector<double> radians(degrees.size());
    for (size_t i = 0; i < degrees.size(); ++i) radians[i] = degrees[i] / kDegreesPerRadian;
    platform::numeric::UnwrapPhaseAll(std::span<double>(radians));
    for (double& r : radians) r *= kDegreesPerRadian;
    return radians;
}

}  // namespace

// The calculator is created on first use and shared, so its results are copied out into the
// response. Its phase is in radians and is converted here.
FirResponse ComputeTapResponse(std::span<const double> taps) {
    FirResponse response;
    auto& calculators = graphs::dspCalculators();
    if (!calculators.response) calculators.response = std::make_unique<platform::dsp::ResponseCalculator>();
    auto& calc = *calculators.response;
    if (taps.empty() || !calc.compute(taps, 16384, 48000.0, graphs::kGridPoints)) return response;
    response.magnitudeDb.assign(calc.magnitudeDb().begin(), calc.magnitudeDb().begin() + graphs::kGridPoints);
    response.phaseDeg.resize(size_t(graphs::kGridPoints));
    for (int i = 0; i < graphs::kGridPoints; ++i) response.phaseDeg[size_t(i)] = calc.phase()[size_t(i)] * kDegreesPerRadian;
    return response;
}

// A peak at index 512 gives 512 x 0.0208 = 10.6496 ms.
double GetTapLatency(std::span<const double> taps) {
    return SatFirStore::PeakTapIndex(taps.data(), int(taps.size())) * kMsPerTap;
}

double GetLatencyPhase(double latencyMs, int i) {
    // Undoes kMsPerTap: 10.6496 ms is 512 samples again. At 24000 Hz each sample of delay turns
    // the phase by -180 degrees, at lower frequencies in proportion.
    const double samples = latencyMs / 20.8 * 1000;
    return -(gridFrequency(i) * 3.14159265358979 * samples / 24000) * kDegreesPerRadian;
}

FirPhaseCurves PrepareSamplesFIRPhase(std::span<const double> phaseDeg, double latencyMs) {
    const std::vector<double> withLatency(phaseDeg.begin(), phaseDeg.end());
    std::vector<double> withoutLatency(withLatency.size());
    // The phase of a delay is negative, so subtracting it raises the curve and leaves the phase
    // the FIR has around its peak.
    for (size_t i = 0; i < withLatency.size(); ++i) withoutLatency[i] = withLatency[i] - GetLatencyPhase(latencyMs, int(i));
    FirPhaseCurves curves;
    curves.wrapped = wrappedSteps(withLatency);
    curves.wrappedNoLatency = wrappedSteps(withoutLatency);
    curves.unwrapped = unwrappedDegrees(withLatency);
    curves.unwrappedNoLatency = unwrappedDegrees(withoutLatency);
    return curves;
}

// Delay is the fall of the phase per grid step: 1 ms makes 0.0184 radians. Unwrapping must come
// first, or a whole-turn jump would show as a spike of about 341 ms.
FirGroupDelay ComputeGroupDelay(std::span<const double> phaseDeg) {
    std::vector<double> radians(phaseDeg.size());
    for (size_t i = 0; i < phaseDeg.size(); ++i) radians[i] = phaseDeg[i] / kDegreesPerRadian;
    platform::numeric::UnwrapPhaseAll(std::span<double>(radians));
    FirGroupDelay delay;
    // Written as i + 1 < size() because size() - 1 would wrap round for an empty phase.
    for (size_t i = 0; i + 1 < radians.size(); ++i) {
        delay.delayMs.push_back((radians[i] - radians[i + 1]) * 1000 / kGroupDelayDivisor);
        delay.frequency.push_back(double(i + 1) * kGridStepHz);
    }
    return delay;
}

CurvePiece ThresholdPiece(double previousMagnitudeDb, double magnitudeDb, double thresholdDb) {
    // The negated test also drops a magnitude that is not a number. With a threshold of -80, going
    // from -90 to -70 is a step in, from -75 to -70 a segment.
    if (!(magnitudeDb >= thresholdDb)) return CurvePiece::None;
    return previousMagnitudeDb >= thresholdDb ? CurvePiece::Segment : CurvePiece::StepIn;
}

}  // namespace editor::firimport
