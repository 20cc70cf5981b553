#pragma once
#include "platform/audio/ZazSetupParams.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/GridTables.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The rules of the calculate page's option panels: how the IR window is cut and drawn, how typed
// frequency bounds, tap counts, latencies, boosts and filter counts are held inside their limits,
// which FIR options a click leaves on, and how the engine's IIR bands are listed. The panels
// call these and hand the result to the engine; the rules themselves hold no state. No Qt.
namespace zaz::state {

using platform::audio::FirOptionParams;
using platform::audio::ZazSetupParams;

// The limits of the channel being corrected, as the option panels last applied them.
struct DeviceZazLimits {
    int32_t firTaps = 0;
    int32_t iirBands = 0;
};
DeviceZazLimits& deviceZazLimits();

void resetCorrectionOptions();

// ---- IR window ----

// The window curve of a cut from `start` to `stop` (s, on the response's time axis) around the
// peak at `peakSample`: one point per sample from start - 1/48000, the taper of both sides as
// the engine cuts. Sides that would hold fewer than no samples are taken as empty; a side of more
// samples than the longest response, or of no number, leaves both arrays empty.
void BuildIrWindowCurve(int32_t peakSample, double start, double stop, int taperPercent, std::vector<double>& time,
                        std::vector<double>& value);

// A typed cut start or stop (ms, already rounded to 3 decimals) held inside its limits: the
// start from max(-100 ms, the first sample) to -2 ms, the stop from 2 ms to min(500 ms, the last
// sample); `irTimeFirst`, `irTimeLast` in s.
double LimitCutStartMs(double ms, double irTimeFirst);
double LimitCutStopMs(double ms, double irTimeLast);
// A dragged cut (s): a start later than -2 ms or a stop earlier than 2 ms is moved there.
std::pair<float, float> LimitDraggedCut(float start, float stop);
// A typed taper: 0..100 %, down to a multiple of 5.
int TaperOfTyped(int32_t percent);

// ---- Correction ranges ----

struct FrequencyRange {
    double min = 20, max = 20000;
};
// A typed bound of a range: both held to 20..20000 Hz, then the other bound follows the typed
// one where they would cross (a typed minimum above the maximum is lowered to it, a typed
// maximum below the minimum raised to it).
FrequencyRange TypedRange(double min, double max, bool typedMax);
// The range a drag of the range lines reports: the lower line never above the upper.
FrequencyRange DraggedRange(double lower, double upper);

// ---- FIR options and max boost ----

inline constexpr int32_t kMinFirTaps = 256;
inline constexpr int kMaxBoostDb = 30;

int32_t TapsOfTyped(double typed, int32_t limit);
// A typed latency: at most `maxLatencyMs`, at least 1 ms, to two decimals.
double LatencyOfTyped(double typed, double maxLatencyMs);
// A typed max boost: a whole number of dB in 0..30.
int BoostOfTyped(double typed);

// Minimum Phase, Linear Phase and Auto Latency exclude each other while phase correction is off,
// the first of them that is on winning. Phase correction on leaves them all as they are.
void EnforcePhaseOptions(FirOptionParams& fir, bool phaseCorrectionOn);

enum class FirClick { MinimumPhase, LinearPhase, AutoLatency, MinimizeLatency, MinimizeError, Latency };
// A click on an option (or a typed latency) applied to `fir`, the rules kept; false when the
// click does nothing and nothing is to be handed over.
bool ApplyFirClick(FirOptionParams& fir, bool phaseCorrectionOn, FirClick click);

// ---- IIR options and results ----

// A typed filter count: at most the channel's limit, at least 1.
int32_t FilterCountOfTyped(double typed, int32_t limit);

// The FIR taps and the IIR filter count of `set` held to a channel's limits as typed values are
// (a limit of 0, a kind with no limits, leaves its value as it is), and the latency to the taps.
void limitToChannel(ZazSetupParams& set, int32_t firTaps, int32_t iirBands);
// A latency above what the taps allow (maxLatencyMs) is lowered to it, automatic latency on or
// off: the box shows it once automatic latency goes off, and the state files keep it.
void holdLatencyToTaps(FirOptionParams& fir);

struct IirBandRow {
    int32_t frequency = 0;  // Hz
    double gainDb = 0;
    double q = 0;
};
// The engine's bands listed as the IIR grid shows them, their codes clamped in place first
// (frequency 20..20000 Hz, gain code 0..60, Q code 0..100) so that what is uploaded and stored is
// what is listed; at most `maxRows` bands.
std::vector<IirBandRow> ListIirBands(std::span<int32_t> frequency, std::span<int32_t> gainCode,
                                     std::span<int32_t> qCode, size_t maxRows);

}  // namespace zaz::state
