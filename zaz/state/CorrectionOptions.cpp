/*
 * Turns typed, dragged and clicked correction settings into values within their limits, and
 * prepares the window curve and band rows for display. Most functions work only on their
 * arguments; the device limits are the one shared state, handed out by reference and reset to
 * defaults. Tap count comes before latency, since the longest latency follows from the taps. Each
 * FIR click ends in EnforcePhaseOptions unless it is refused, so the phase choices stay exclusive
 * while phase correction is off.
 */
#include "zaz/state/CorrectionOptions.h"

#include "zaz/state/CorrectionState.h"

#include "platform/base/Rounding.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/roomeq/RoomEqEngine.h"
#include "platform/roomeq/Stages.h"

#include <algorithm>
#include <cmath>

namespace zaz::state {

namespace {

DeviceZazLimits g_limits;

constexpr double kLowestHz = 20, kHighestHz = 20000;

}  // namespace

DeviceZazLimits& deviceZazLimits() { return g_limits; }

void resetCorrectionOptions() { g_limits = {}; }

// ---- IR window ----

void BuildIrWindowCurve(int32_t peakSample, double start, double stop, int taperPercent, std::vector<double>& time,
                        std::vector<double>& value) {
    const double peak = peakSample;
    // Both sides are counted in samples from the peak. With the peak at 4800, a start of 0.095 s
    // gives 4800 - 4560 = 240 and a stop of 0.11 s gives 5280 - 4800 = 480, so the curve has 240 +
    // 480 + 2 = 722 points.
    const double left = platform::roundHalfEven(peak - double(start) * 48000.0);
    const double right = platform::roundHalfEven(double(stop) * 48000.0 - peak);
    // A cut from a damaged file may lie anywhere, or be no number: a side longer than the longest
    // response holds no window to draw.
    constexpr double kMostSide = platform::roomeq::kSizeA;
    // Written as a negated test because a comparison with NaN is false, so NaN also ends here,
    // before the conversion to int.
    if (!(left <= kMostSide && right <= kMostSide)) {
        time.clear();
        value.clear();
        return;
    }
    // A cut edge on the wrong side of the peak gives a negative length, taken as 0.
    const int nl = left > 0 ? int(left) : 0;
    const int nr = right > 0 ? int(right) : 0;
    const size_t points = size_t(nl) + size_t(nr) + 2;
    time.resize(points);
    // The engine's own axis for the same cut, so the curve lies on its samples.
    platform::roomeq::BuildTimeAxis(time, double(start) - 1.0 / 48000.0);
    value.assign(points, 1.0);
    platform::roomeq::stages::TukeyWindow(value, nl, nr, std::clamp(taperPercent, 0, 100));
}

// The start stays at least 2 ms before zero and inside the response, at most 100 ms back. With
// irTimeFirst at -0.05, -80 becomes -50 and -1 becomes -2. The response's edge is applied last, so
// it wins if it lies nearer than 2 ms.
double LimitCutStartMs(double ms, double irTimeFirst) {
    if (ms > -2) ms = -2;
    if (irTimeFirst < -0.1) return std::max(ms, -100.0);
    const double first = platform::roundHalfEvenTo(irTimeFirst * 1000, 3);
    return ms < first ? first : ms;
}

double LimitCutStopMs(double ms, double irTimeLast) {
    if (ms < 2) ms = 2;
    if (irTimeLast > 0.5) return std::min(ms, 500.0);
    const double last = platform::roundHalfEvenTo(irTimeLast * 1000, 3);
    return ms > last ? last : ms;
}

// Works in seconds, unlike the two limits above, and keeps only the 2 ms distance; the response's
// extent is not checked here.
std::pair<float, float> LimitDraggedCut(float start, float stop) {
    return {start > -0.002f ? -0.002f : start, stop < 0.002f ? 0.002f : stop};
}

int TaperOfTyped(int32_t percent) {
    percent = std::clamp(percent, 0, 100);
    // Integer division rounds down to a step of 5: 37 gives 35, and 99 gives 95.
    return percent / 5 * 5;
}

// ---- Correction ranges ----

FrequencyRange TypedRange(double min, double max, bool typedMax) {
    min = std::clamp(min, kLowestHz, kHighestHz);
    max = std::clamp(max, kLowestHz, kHighestHz);
    if (max < min) {
        // The field just typed yields to the other: 100 to 50 becomes 100 to 100 after typing the
        // maximum, 50 to 50 after typing the minimum.
        if (typedMax) max = min;
        else min = max;
    }
    return {min, max};
}

FrequencyRange DraggedRange(double lower, double upper) {
    if (upper < lower) lower = upper;
    return {lower, upper};
}

// ---- FIR options and max boost ----

int32_t TapsOfTyped(double typed, int32_t limit) {
    if (typed > limit) typed = limit;
    // The minimum is applied last, so it wins over a smaller limit. Limiting before the conversion
    // also keeps a huge typed number from overflowing int32_t.
    if (typed < kMinFirTaps) typed = kMinFirTaps;
    return int32_t(platform::roundHalfEven(typed));
}

double LatencyOfTyped(double typed, double maxLatencyMs) {
    if (typed > maxLatencyMs) typed = maxLatencyMs;
    if (typed < 1) typed = 1;
    return platform::roundHalfEvenTo(typed, 2);
}

int BoostOfTyped(double typed) {
    return int(platform::roundHalfEven(std::clamp(typed, 0.0, double(kMaxBoostDb))));
}

// If several choices are on, the first in the order minimum phase, linear phase, auto latency
// survives; if none is on, none is set.
void EnforcePhaseOptions(FirOptionParams& fir, bool phaseCorrectionOn) {
    if (phaseCorrectionOn) return;
    if (fir.minimumPhase) fir.linearPhase = fir.autoLatency = false;
    else if (fir.linearPhase) fir.minimumPhase = fir.autoLatency = false;
    else if (fir.autoLatency) fir.minimumPhase = fir.linearPhase = false;
}

namespace {

// One of the two goals under Auto Latency: never both left off once one is on.
void toggleGoal(bool& own, bool& other) {
    // When own is the only goal on, clicking it hands over to other; when both are on, own simply
    // goes off.
    if (other) own = !own;
    else if (own) own = false, other = true;
    else own = true;
}

}  // namespace

// False means the click was refused and fir is unchanged.
bool ApplyFirClick(FirOptionParams& fir, bool phaseCorrectionOn, FirClick click) {
    switch (click) {
    case FirClick::MinimumPhase:
    case FirClick::LinearPhase: {
        if (phaseCorrectionOn) return false;
        const bool minimum = click == FirClick::MinimumPhase;
        bool& own = minimum ? fir.minimumPhase : fir.linearPhase;
        own = !own;
        // The rivals must be cleared here: with minimum phase still on, EnforcePhaseOptions would
        // keep it and drop a newly clicked linear phase.
        if (own) {
            (minimum ? fir.linearPhase : fir.minimumPhase) = false;
            fir.autoLatency = false;
        }
        break;
    }
    case FirClick::AutoLatency:
        fir.autoLatency = !fir.autoLatency;
        if (!phaseCorrectionOn && fir.autoLatency) fir.linearPhase = fir.minimumPhase = false;
        break;
    case FirClick::MinimizeLatency:
    case FirClick::MinimizeError:
        if (!fir.autoLatency) return false;
        if (click == FirClick::MinimizeLatency) toggleGoal(fir.minimizeLatency, fir.minimizeError);
        else toggleGoal(fir.minimizeError, fir.minimizeLatency);
        break;
    case FirClick::Latency:
        // A latency set by hand ends the automatic one, and without phase correction all three
        // choices end up off.
        fir.autoLatency = false;
        if (!phaseCorrectionOn) fir.minimumPhase = fir.linearPhase = false;
        break;
    }
    EnforcePhaseOptions(fir, phaseCorrectionOn);
    return true;
}

// ---- IIR options and results ----

int32_t FilterCountOfTyped(double typed, int32_t limit) {
    if (typed > limit) typed = limit;
    if (typed < 1) typed = 1;
    // Halves go to the even neighbour: 4.5 gives 4 and 5.5 gives 6.
    return int32_t(platform::roundHalfEven(typed));
}

void limitToChannel(ZazSetupParams& set, int32_t firTaps, int32_t iirBands) {
    // A limit of 0 leaves the stored setting alone instead of forcing it to the minimum. The
    // latency is held afterwards because a reduced tap count can lower its maximum.
    if (firTaps > 0) set.firOptions.taps = TapsOfTyped(set.firOptions.taps, firTaps);
    holdLatencyToTaps(set.firOptions);
    if (iirBands > 0) set.iirOptions.count = FilterCountOfTyped(set.iirOptions.count, iirBands);
}

void holdLatencyToTaps(FirOptionParams& fir) {
    const double most = maxLatencyMs(fir.taps);
    if (fir.latencyMs > most) fir.latencyMs = platform::roundHalfEvenTo(most, 2);
}

std::vector<IirBandRow> ListIirBands(std::span<int32_t> frequency, std::span<int32_t> gainCode,
                                     std::span<int32_t> qCode, size_t maxRows) {
    const auto& qTable = platform::dsp::BellQTable;
    // The shortest array or maxRows decides the row count. The clamps below write through the
    // spans into the caller's arrays, and elements past this count stay untouched.
    const size_t bands = std::min({frequency.size(), gainCode.size(), qCode.size(), maxRows});
    std::vector<IirBandRow> rows;
    rows.reserve(bands);
    for (size_t i = 0; i < bands; ++i) {
        // Codes outside the unit's byte ranges would have no gain or Q; both ends are held.
        gainCode[i] = std::clamp(gainCode[i], 0, 60);
        qCode[i] = std::clamp(qCode[i], 0, int32_t(qTable.size()) - 1);
        frequency[i] = std::clamp(frequency[i], int32_t(kLowestHz), int32_t(kHighestHz));
        // Gain code 40 gives 40 * 0.5 - 15 = 5 dB; the held ends 0 and 60 give -15 and +15 dB.
        rows.push_back({frequency[i], gainCode[i] * 0.5 - 15, qTable[size_t(qCode[i])]});
    }
    return rows;
}

}  // namespace zaz::state
