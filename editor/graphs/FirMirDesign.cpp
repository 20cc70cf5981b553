/*
 * Designs the crossover FIRs of the two outputs, quantises them into the device image and computes
 * the curves the graphs show for them and for the input FIRs. Taps are turned back from their
 * stored integers before analysis, so a curve includes the rounding. ComputeDelayFreeResponse is
 * the common last step: it takes the filter's delay out of the phase, with the delay taken from
 * the peak tap or from the MIR designer. InitDspCalculators has to build the frequency grid before
 * any response is computed. Output mode 2 takes its own path, in which slot curves are added to
 * the block's response.
 */
#include "editor/graphs/FirMirDesign.h"

#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/SatResponses.h"
#include "platform/dsp/FirCalculator.h"
#include "platform/dsp/MirCalculator.h"
#include "platform/dsp/ResponseCalculator.h"
#include "platform/numeric/PhaseWrap.h"
#include "platform/ui/MessageBoxes.h"

#include <algorithm>
#include <cmath>

namespace editor::graphs {
namespace {

DspCalculatorsState g_calculators;

namespace FT = editor::FirTaps;
namespace SatParam = common::SatParam;
constexpr double kPiDelay = 3.14159265358979;
constexpr double kTwoPiDelay = 6.28318530717958;

// The device number is used as an index without a check, so callers test validDevice first.
uint8_t* satParams(int16_t device) { return editor::DeviceImages::state().SatParams[size_t(device)].data(); }

// Only windows 1, 2 and 10 use the user's byte, raised by 21: a stored 40 gives 61. The others
// have a fixed value, and an unknown window gets 21.
double firAttenuation(int window, uint8_t userValue) {
    switch (window) {
    case 1: case 2: case 10: return userValue + 21.0;
    case 3: return 43;
    case 4: return 53;
    case 5: return 75;
    case 6: return 108;
    case 7: return 72;
    case 8: return 112;
    case 9: return 64;
    default: return 21;
    }
}

// Quantises design taps into the first taps of a block, zeroes the rest of `clearTo`, and returns
// the doubles the device will actually run.
std::vector<double> storeTaps(std::span<int32_t> block, const std::vector<double>& design, size_t clearTo) {
    const size_t n = std::min(design.size(), block.size());
    std::vector<double> used(n);
    for (size_t i = 0; i < n; ++i) {
        block[i] = QuantiseTap(design[i]);
        used[i] = common::ZazPayload::TapToValue(block[i]);
    }
    // Clears what a longer earlier design left behind. Taps from clearTo onwards keep their values
    // unless the design itself reaches them.
    for (size_t i = n; i < std::min(clearTo, block.size()); ++i) block[i] = 0;
    return used;
}

void storeResponse(FT::Response& target, const std::vector<double>& mag, const std::vector<double>& ph) {
    target.magnitude = mag;
    target.phase = ph;
}

// An output's curve in output mode 2: the block's taps, `latency` samples taken off their phase,
// between the output's MIR high and low pass (their slot curves must be current); with the
// output's MirLatencyMs. False, everything left as it was, when the taps cannot be analysed.
bool storeMirModeResponse(int16_t device, int16_t o, std::span<const double> taps, int32_t latency) {
    std::vector<double> mag, ph;
    if (!ComputeDelayFreeResponse(taps, latency, mag, ph)) return false;
    SatDeviceResponses* r = deviceResponses(device);
    // Each output has two neighbouring slots, high pass first: output 1 uses 0 and 1, output 2
    // uses 2 and 3.
    const auto& hp = r->SatXoverResponses[size_t(2 * (o - 1))];
    const auto& lp = r->SatXoverResponses[size_t(2 * (o - 1) + 1)];
    for (int i = 0; i < kGridPoints; ++i) {
        // Filters in series multiply their gains, so their decibels add, and so do their phases.
        // The summed phase is not wrapped again.
        mag[i] = hp.magnitude[i] + mag[i] + lp.magnitude[i];
        ph[i] = float(lp.phase[i] + hp.phase[i] + ph[i]);
    }
    r->MirLatencyMs[size_t(o - 1)] = latency * kMsPerTap;
    storeResponse(FT::state().OutputFirResponse[size_t(device)][size_t(o - 1)], mag, ph);
    return true;
}

}  // namespace

DspCalculatorsState& dspCalculators() {
    // One pointer is tested for all three calculators, because they are made together and dropped
    // together.
    if (!g_calculators.response) {
        g_calculators.mir = std::make_unique<platform::dsp::MirCalculator>();
        g_calculators.response = std::make_unique<platform::dsp::ResponseCalculator>();
        g_calculators.fir = std::make_unique<platform::dsp::FirCalculator>();
    }
    return g_calculators;
}

void resetDspCalculators() { g_calculators = DspCalculatorsState{}; }

void InitDspCalculators() {
    auto& calc = dspCalculators();
    // A single tap of 1.0 is enough here: only the analyser's frequency points are wanted, and
    // they become the graphs' grid. If the analysis fails, no grid is built.
    const double impulse = 1.0;
    if (calc.response->compute(std::span<const double>(&impulse, 1))) BuildFrequencyGrid(calc.response->frequencies());
}

// Finds the tap whose position is taken as the filter's delay. The largest positive tap wins
// unless a negative one is stronger; then the earlier of the two positions is used. {0.2, 1.0,
// -0.3} gives 1, while {0.5, -0.9, 0.1} gives 0. The first of equal taps counts, and an empty or
// all-zero input gives 0.
int32_t FindPeakTap(std::span<const double> x) {
    double maxValue = 0, minValue = 0;
    int32_t maxIndex = 0, minIndex = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i] > maxValue) { maxValue = x[i]; maxIndex = int32_t(i); }
        else if (x[i] < minValue) { minValue = x[i]; minIndex = int32_t(i); }
    }
    return -minValue > maxValue ? std::min(maxIndex, minIndex) : maxIndex;
}

int32_t QuantiseTap(double value) { return common::ZazPayload::ValueToTap(value); }

bool ComputeDelayFreeResponse(std::span<const double> taps, double latency, std::vector<double>& magnitude,
                              std::vector<double>& phase) {
    auto& calc = *dspCalculators().response;
    // The outputs are assigned only at the end, so returning here leaves the caller's curves as
    // they were.
    if (!calc.compute(taps, 16384, 48000.0, kGridPoints)) return false;
    const auto& p = calc.phase();
    const auto& m = calc.magnitudeDb();
    const auto& f = frequencyGrid().frequency;
    thread_local std::vector<float> q;  // kept between calls: responses follow every drag
    q.resize(kGridPoints);
    q[0] = float(p[0]);
    double previous = q[0];
    for (int i = 1; i < kGridPoints; ++i) {
        // Adds back the phase that a delay of latency samples takes away at 48 kHz. With 48
        // samples at 1000 Hz the term is 2 pi: one millisecond is one full turn there.
        const double h = p[i] + (latency / 24000.0) * kPiDelay * f[i];
        // Works from the difference to the previous point and takes off or adds one turn, which
        // keeps the running value near plus or minus pi until the unwrap below joins the points
        // into a continuous curve.
        double v = q[i - 1] + (h - previous);
        if (v > kPiDelay) v -= kTwoPiDelay;
        else if (v < -kPiDelay) v += kTwoPiDelay;
        q[i] = float(v);
        previous = h;
    }
    platform::numeric::UnwrapPhaseSingle(q);
    magnitude.assign(m.begin(), m.begin() + kGridPoints);
    phase.assign(q.begin(), q.end());
    return true;
}

// Kind 0 or 1 selects an input FIR's table, kind 2 the table of the given output; other
// combinations store no curve. For an output in mode 2 the taps passed in are not used: both
// outputs are designed anew from their parameters. In higher modes an output is left alone.
void ComputeFirResponse(int16_t device, int16_t output, int16_t kind, std::span<const int32_t> taps) {
    if (!validDevice(device)) return;
    const uint8_t mode = satParams(device)[SatParam::XoverMode];
    if (output == 1 || output == 2) {
        if (mode > 1) {
            if (mode == 2) {
                DesignMirXover(device, 1);
                DesignMirXover(device, 2);
            }
            return;
        }
    }
    std::vector<double> values(taps.size());
    for (size_t i = 0; i < taps.size(); ++i) values[i] = common::ZazPayload::TapToValue(taps[i]);
    // The peak serves twice: as the delay taken out of the phase and, for an output, as the
    // latency reported in ms.
    const int32_t peak = FindPeakTap(values);
    auto& ft = FT::state();
    if (kind == 2 && (output == 1 || output == 2) && mode < 2)
        ft.OutputFirLatency[size_t(device)][size_t(output - 1)] = peak * kMsPerTap;
    // The response is written straight into its table: ComputeDelayFreeResponse leaves it as it
    // was when the taps cannot be analysed.
    if (kind == 0 || kind == 1) {
        auto& target = ft.InputFirResponse[size_t(device)][size_t(kind)];
        ComputeDelayFreeResponse(values, peak, target.magnitude, target.phase);
    } else if (kind == 2 && (output == 1 || output == 2)) {
        auto& target = ft.OutputFirResponse[size_t(device)][size_t(output - 1)];
        ComputeDelayFreeResponse(values, peak, target.magnitude, target.phase);
    }
}

// Returns true once the output's curve and latency are both renewed. Output 1 is designed as the
// low pass and output 2 as the high pass, each from its own parameter bytes.
bool DesignFirXover(int16_t device, int16_t o) {
    if (!validDevice(device) || (o != 1 && o != 2)) return false;
    uint8_t* p = satParams(device);
    auto& ft = FT::state();
    auto& block = ft.OutputFirTaps[size_t(device)][size_t(o - 1)];
    std::vector<double> used;
    // In mode 0 nothing is designed: the taps already in the block are analysed as they stand.
    if (p[SatParam::XoverMode] != 0) {
        // The frequency is a high and a low byte: 3 and 232 give 1000. Outputs lie side by side,
        // hence the + 1 for output 2.
        double frequency = o == 1 ? p[SatParam::FirLowPassFreqHigh] * 256.0 + p[SatParam::FirLowPassFreqLow]
                                  : p[SatParam::FirHighPassFreqHigh + 1] * 256.0 + p[SatParam::FirHighPassFreqLow + 1];
        if (frequency < kFirXoverFrequencyMinHz) frequency = kFirXoverFrequencyMinHz;
        const int32_t pass = o - 1;
        // An output's set holds 512 taps: a count the design cannot take becomes 512, in the image
        // too, so the unit and every file are given what was designed.
        int32_t count = p[SatParam::OutputFirTapsHigh + o - 1] * 256 + p[SatParam::OutputFirTapsLow + o - 1];
        if (count < kFirXoverTapsMin || count > kFirXoverTapsMax) {
            count = kFirXoverTapsMax;
            p[SatParam::OutputFirTapsHigh + o - 1] = uint8_t(kFirXoverTapsMax / 256);
            p[SatParam::OutputFirTapsLow + o - 1] = uint8_t(kFirXoverTapsMax % 256);
        }
        const int window = p[SatParam::FirWindowType + o - 1];
        const double attenuation = firAttenuation(window, p[SatParam::FirWindowAttenuation + o - 1]);
        auto& fir = *dspCalculators().fir;
        // A non-zero result is a refusal. The block still holds its former taps then, but a tap
        // count corrected above stays in the image.
        if (fir.design(count, pass, frequency, 20000.0, window, attenuation) != 0) {
            platform::showMessage(QString::fromUtf8(editor::tr2("Wrong XOver paramaters", "错误的分频参数")), QString());
            return false;
        }
        // The whole block is cleared behind the new taps, so a shorter design does not run with
        // the tail of a longer one.
        used = storeTaps(block, fir.taps(), block.size());
    } else {
        used.resize(block.size());
        for (size_t i = 0; i < block.size(); ++i) used[i] = common::ZazPayload::TapToValue(block[i]);
    }
    const int32_t peak = FindPeakTap(used);
    auto& target = ft.OutputFirResponse[size_t(device)][size_t(o - 1)];
    if (!ComputeDelayFreeResponse(used, peak, target.magnitude, target.phase)) return false;
    // Set only after the analysis succeeded, so the shown latency and the curve belong to the same
    // taps.
    ft.OutputFirLatency[size_t(device)][size_t(o - 1)] = peak * kMsPerTap;
    return true;
}

// Returns the latency in samples that was used for the curve; 0 also stands for a bad device or
// output and for the plain impulse.
int32_t DesignMirXover(int16_t device, int16_t o) {
    if (!validDevice(device) || (o != 1 && o != 2)) return 0;
    const uint8_t* p = satParams(device);
    const auto& factors = editor::ValueTables::FirStopbandFactors;
    const int hpType = p[SatParam::MirHighPassType + o - 1], lpType = p[SatParam::MirLowPassType + o - 1];
    double hpFrequency =
        p[SatParam::OutputHighPassFreqHigh + o - 1] * 256.0 + p[SatParam::OutputHighPassFreqLow + o - 1];
    double lpFrequency = p[SatParam::OutputLowPassFreqHigh + o - 1] * 256.0 + p[SatParam::OutputLowPassFreqLow + o - 1];
    // Codes above the slope list have no factor; they reach the designer as unknown types.
    double hpFactor = hpType >= 15 && hpType <= 22 ? factors[size_t(hpType - 15)] : 1.0;
    double lpFactor = lpType >= 15 && lpType <= 22 ? factors[size_t(lpType - 15)] : 1.0;
    // storeMirModeResponse adds these two slot curves, so both must be renewed from the current
    // parameters first.
    ComputeSatXoverResponse(device, 0, o);
    ComputeSatXoverResponse(device, 1, o);
    const int16_t minimize = editor::ParamBytes::TestBit(int16_t(o - 1), 0, 0, 0, p[SatParam::MirMinLatency]);
    // Codes 15 to 22 share one designer type and differ only by their factor: code 18 goes in as
    // 15 with the fourth factor. Lower codes pass unchanged with factor 1.
    auto passed = [](int type) { return type <= 22 ? std::min(type, 15) : type; };
    auto& mir = *dspCalculators().mir;
    int32_t g = mir.design(256, passed(hpType), hpFrequency, hpFactor, passed(lpType), lpFrequency, lpFactor,
                                 minimize, 48000.0);
    auto& ft = FT::state();
    auto& block = ft.OutputFirTaps[size_t(device)][size_t(o - 1)];
    std::vector<double> used;
    // With both filters off, or when the designer reports 0, the output gets a unit impulse that
    // passes the signal unchanged. Either way only the first 256 taps of the block are written.
    if (g != 0 && (hpType != 0 || lpType != 0)) {
        used = storeTaps(block, mir.taps(), 256);
    } else {
        std::fill(block.begin(), block.begin() + 256, 0);
        block[0] = common::ZazPayload::kTapOne;
        used.assign(256, 0.0);
        used[0] = 1.0;
        // The impulse has its peak at tap 0: a latency reported for a design that was not used
        // would shift the phase and show a delay the unit does not have.
        g = 0;
    }
    storeMirModeResponse(device, o, used, g);
    return g;
}

// Redraws an output from the taps it holds, without designing. In mode 2 it avoids
// ComputeFirResponse, which would overwrite those taps with a new design.
void ComputeStoredOutputFirResponse(int16_t device, int16_t o) {
    if (!validDevice(device) || (o != 1 && o != 2)) return;
    const auto& block = FT::state().OutputFirTaps[size_t(device)][size_t(o - 1)];
    if (satParams(device)[SatParam::XoverMode] != 2) {
        ComputeFirResponse(device, o, 2, block);
        return;
    }
    std::vector<double> runs(FT::kMirModeTaps);
    for (size_t i = 0; i < runs.size(); ++i) runs[i] = common::ZazPayload::TapToValue(block[i]);
    ComputeSatXoverResponse(device, 0, o);
    ComputeSatXoverResponse(device, 1, o);
    // No designer has run to report a latency, so the peak of the stored taps stands in for it.
    storeMirModeResponse(device, o, runs, FindPeakTap(runs));
}

// Output 0 means the inputs, and fir then picks which of the two. For outputs 1 and 2, fir is
// passed on as the response kind, so it must be 2 for the output's own curve to be renewed.
void SetFirFlat(int16_t device, int16_t output, int16_t fir) {
    if (!validDevice(device)) return;
    auto& ft = FT::state();
    if (output == 0) {
        if (fir != 0 && fir != 1) return;
        auto& taps = ft.InputFirTaps[size_t(device)][size_t(fir)];
        taps.fill(0);
        // A single one at tap 0 passes the signal unchanged and without delay; the curve is then
        // renewed from it.
        taps[0] = common::ZazPayload::kTapOne;
        ComputeFirResponse(device, 0, fir, taps);
    } else if (output == 1 || output == 2) {
        auto& taps = ft.OutputFirTaps[size_t(device)][size_t(output - 1)];
        taps.fill(0);
        taps[0] = common::ZazPayload::kTapOne;
        ComputeFirResponse(device, output, fir, taps);
    }
}

}  // namespace editor::graphs
