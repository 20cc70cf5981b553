#pragma once
#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// The room-EQ engine: from one impulse response and the correction settings it computes every
// curve the correction program plots and the correction itself (FIR taps, IIR band codes).
//
// How the engine object drives it:
//  - Keep one StagedComputation per engine object, owned by its worker thread. Each hand-over
//    updates a copy of EngineSettings on the window thread; the worker takes the latest copy and
//    calls Run() with it. Run() compares the copy with the settings it last ran on and recomputes
//    only the stages downstream of what changed.
//  - Run() calls `cancelled` between stages; when it answers true Run() returns false at once and
//    publishes nothing. The stages not yet redone stay pending, so the next Run() (with newer
//    settings) finishes them: nothing is lost by cancelling.
//  - After a Run() that returned true, TakeResults() gives the snapshot: the groups are immutable
//    and shared, so a copy of EngineResults is cheap and may be handed to the window thread. Its
//    `changed` flags tell which groups changed since the previous TakeResults().
//  - No globals hold state. FFT plans come from one process-wide cache whose creation is guarded
//    by a mutex (the FFT planner is not thread-safe; executing a plan is), so StagedComputation
//    and the free functions may run on any thread, several at once on separate objects.
//  - The free functions below are synchronous and touch no engine state.
namespace platform::roomeq {

inline constexpr int kSampleRate = 48000;
inline constexpr int kSizeA = 65536;       // transform of the current response
inline constexpr int kBinsA = kSizeA / 2 + 1;
inline constexpr int kSizeB = 32768;       // transform of the cut response and of the correction
inline constexpr int kBinsB = kSizeB / 2 + 1;
inline constexpr int kPreSamples = 4800;   // the response starts 100 ms before its peak

// ---- Settings: what the hand-overs carry ---------------------------------------------------------

struct PeqFilter {
    bool on = false;
    int type = 0;              // only bells (0) are defined
    double frequency = 1000.0; // Hz
    double gain = 0.0;         // dB
    double q = 0.5;
    bool operator==(const PeqFilter&) const = default;
};

struct IrWindowSettings {
    double start0 = -0.02, stop0 = 0.1;     // s, mode 0 (room)
    double start1 = -0.005, stop1 = 0.005;  // s, mode 1 (loudspeaker)
    int taperPercent = 25;
    // Results of the engine: the automatic pairs and taper. Ignored on input.
    double autoStart0 = -0.02, autoStop0 = 0.1, autoStart1 = -0.005, autoStop1 = 0.005;
    int autoTaperPercent = 25;
    bool automatic = true;
    bool operator==(const IrWindowSettings&) const = default;
};

struct SmoothingRow {
    double start = 0.0, stop = 24000.0;  // Hz
    double width = 0.0;                  // octaves; 0 leaves the range unsmoothed
    bool operator==(const SmoothingRow&) const = default;
};
struct SmoothingSettings {
    std::vector<SmoothingRow> rows{SmoothingRow{}};  // a later row overrides an earlier one
    bool operator==(const SmoothingSettings&) const = default;
};

struct TargetSegment {
    double start = -1.0, stop = 0.0;  // Hz; a negative start marks the empty target
    double slope = 0.0;               // dB per octave
    bool operator==(const TargetSegment&) const = default;
};
struct TargetSettings {
    bool on = true;
    double level = 0.0;  // dB
    int kind = 0;        // 0 flat, 1 automatic, other: a preset file's kind (drawn as flat + segments)
    std::vector<TargetSegment> segments{TargetSegment{}};
    std::vector<PeqFilter> filters;
    // A shape of the caller's own (dB on axis C, kBinsB points) added to the above: targets made
    // of more than bells. Shared and immutable, so a new shape is a new object; other lengths are
    // ignored.
    std::shared_ptr<const std::vector<double>> curve;
    bool operator==(const TargetSettings&) const = default;
};
struct PostEqSettings {
    std::vector<PeqFilter> filters;
    bool operator==(const PostEqSettings&) const = default;
};

struct CorrBand {
    double frequency = 1000.0;  // Hz
    double amount = 1.0;        // 0 leaves the band uncorrected, 1 corrects it fully
    double bandwidth = 0.333;   // octaves: 1, 0.5, 0.333 or 0.166
    bool operator==(const CorrBand&) const = default;
};
struct CorrRangeSettings {
    bool on = true;
    double userMin = 300.0, userMax = 8000.0;  // Hz
    double autoMin = 300.0, autoMax = 8000.0;  // results of the engine; ignored on input
    bool autoRange = true;
    bool autoBands = false;
    std::vector<CorrBand> bands;  // with autoBands on, the engine's own bands are used instead
    bool operator==(const CorrRangeSettings&) const = default;
};

struct FirOptions {
    int taps = 512;
    double latencyMs = 5.0;
    bool autoLatency = true;
    bool minimizeLatency = true;
    bool minimizeError = true;
    bool minimumPhase = false;
    bool linearPhase = false;
    double highFrequency = 18000.0;  // Hz: above it the fit is weighted down
    bool operator==(const FirOptions&) const = default;
};

struct IirOptions {
    double sampleRate = 48000.0;
    int count = 10;        // bands at most
    double maxGain = 15.0; // dB
    double minGain = -15.0;
    bool operator==(const IirOptions&) const = default;
};

// A response as loaded: any grid, any order; magnitude dB, phase degrees.
struct ResponseInput {
    std::vector<double> freq, magnDb, phaseDeg;
};

enum class CorrectionType { Fir = 0, Iir = 1, FirIir = 2 };

struct EngineSettings {
    int mode = 0;  // 0 room (listening position), 1 loudspeaker (near field)
    CorrectionType correctionType = CorrectionType::Fir;
    // dB: the most gain the correction may have anywhere in 20 Hz..20 kHz, bands, taps and post EQ
    // together. Measured against 0 dB, not against the correction's own level (it protects the
    // speaker): a correction whose level in its range sits above 0 dB boosts its dips by less than
    // this over that level.
    double maxBoost = 20.0;
    // Shared and immutable: a new load is a new object, so copies of the settings stay cheap.
    std::shared_ptr<const ResponseInput> response;
    IrWindowSettings irWindow;
    SmoothingSettings smoothMagn, smoothPhase;
    TargetSettings target;
    PostEqSettings postEq;
    CorrRangeSettings corrMagn, corrPhase;
    FirOptions fir;
    IirOptions iir;
};

// ---- Results: every array the getters return ---------------------------------------------------
// Phases in radians wrapped to (-pi, pi], unwrapped radians, group delays in ms, magnitudes in dB,
// times in s, frequencies in Hz; the ...Log arrays of a frequency axis are log10(f).

struct IrResult {
    std::vector<double> time, timeLin, timeLog;                  // kSizeA points from -0.1 s
    std::vector<double> freq, freqLog;                           // axis A, kBinsA points
    std::vector<double> magn, phase, phaseUnwrap, groupDelay;
    int32_t peakIndex = 0;  // sample of the peak on the time axis, counted from t = 0
};

struct IrCResult {
    std::vector<double> time, timeLin, timeLog;  // the window axis: nl + nr + 2 points
    std::vector<double> freq, freqLog;           // axis B
    std::vector<double> zazFreq, zazFreqLog;     // axis C (equal to B)
    std::vector<double> magn, phase, phaseUnwrap, groupDelay;
};

struct CurveResult {  // magnitude and phase of one response on axis B/C
    std::vector<double> magn, phase, phaseUnwrap, groupDelay;
};

struct ZazResult {
    std::vector<double> firTaps;  // 1.0 = unity
    std::vector<int32_t> iirFreq, iirGainCode, iirQCode;  // sorted by frequency
    int32_t latencySamples = 0;
    double latencyMs = 0.0;
    bool gainReduced = false;     // the boost guard had to scale the taps down
    std::vector<double> time, timeLin, timeLog;     // the correction's impulse, from -latency
    CurveResult correction;                          // axis C
    std::vector<double> eqTime, eqTimeLin, eqTimeLog;  // IR-C Equalized
    CurveResult irCEq;
    CurveResult irCsEq;
};

struct ResultFlags {
    bool ir = false, irC = false, irCs = false, target = false, postEq = false,
         targetPostEq = false, zaz = false, corrCurveMagn = false, corrCurvePhase = false;
    bool any() const {
        return ir || irC || irCs || target || postEq || targetPostEq || zaz || corrCurveMagn ||
               corrCurvePhase;
    }
};

struct EngineResults {
    std::shared_ptr<const IrResult> ir;
    std::shared_ptr<const IrCResult> irC;
    std::shared_ptr<const CurveResult> irCs;
    std::shared_ptr<const std::vector<double>> targetMagn, postEqMagn, targetPostEqMagn;
    std::shared_ptr<const ZazResult> zaz;
    std::shared_ptr<const std::vector<double>> corrCurveMagn, corrCurvePhase;  // 0..1 on axis C
    IrWindowSettings window;                // manual pairs echoed, automatic pairs computed
    CorrRangeSettings rangeMagn, rangePhase;  // autoMin/autoMax and the automatic bands
    ResultFlags changed;
};

using CancelCheck = std::function<bool()>;

class StagedComputation {
public:
    StagedComputation();
    ~StagedComputation();
    StagedComputation(const StagedComputation&) = delete;
    StagedComputation& operator=(const StagedComputation&) = delete;

    // Recomputes what `settings` changed since the last call; false when cancelled.
    bool Run(const EngineSettings& settings, const CancelCheck& cancelled = {});
    // The results of the last completed Run(); clears the change flags.
    EngineResults TakeResults();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// ---- Synchronous operations ----------------------------------------------------------------------

enum class InputStatus {
    Ok,
    BadRate,     // refused: only 48000 Hz; outputs emptied
    Empty,       // no samples or points: flat response returned
    Silent,      // all samples zero: flat response returned
    NonFinite,   // non-finite values were replaced; the rest was used
    TooShort,    // fewer points than a response needs: flat response returned
};

// Response of a capture, peak-aligned and normalised: freq Hz (axis A), magnitude dB, phase degrees.
InputStatus ComputeIrResponse(std::span<const double> samples, int sampleRate, std::vector<double>& freq,
                              std::vector<double>& magnDb, std::vector<double>& phaseDeg);

// The twelve arrays of a verification capture, computed as the engine computes IR-C and IR-CS.
struct VerifyResult {
    std::vector<double> timeLin, timeLog;  // on the window axis (same length as IrCResult::time)
    std::vector<double> freq, freqLog;     // axis B
    std::vector<double> magn, phase, phaseUnwrap, groupDelay;
    std::vector<double> smoothMagn, smoothPhase, smoothPhaseUnwrap, smoothGroupDelay;
};
InputStatus ComputeVerifyResult(std::span<const double> capture, int mode, const IrWindowSettings& window,
                                const SmoothingSettings& smoothMagn, const SmoothingSettings& smoothPhase,
                                int sampleRate, VerifyResult& out);

// ---- The helpers the result store rebuilds stored curves with (the engine's own functions) -----

// f_k = k * 24000 / (L - 1) and log10(f_k), f_0 read as f_1 / 2; L = the output length.
void BuildFrequencyAxes(std::span<double> hz, std::span<double> logX);
// t_i = t0 + i / 48000.
void BuildTimeAxis(std::span<double> out, double t0);
// 20 log10 |x| with a floor of -200 dB.
void IrToLogScale(std::span<const double> linear, std::span<double> out);
// Removes whole-turn jumps (radians); out may alias in.
void UnwrapPhase(std::span<const double> wrapped, std::span<double> out);
// -d(phase)/d(omega) in ms: central differences inside, one-sided at the ends.
void ComputeGroupDelay(std::span<const double> freq, std::span<const double> unwrapped, std::span<double> out);

}  // namespace platform::roomeq
