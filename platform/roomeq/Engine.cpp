#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <type_traits>

#include "platform/base/Rounding.h"
#include "platform/numeric/OctaveSmoothing.h"
#include "platform/roomeq/RoomEqEngine.h"
#include "platform/roomeq/Stages.h"

namespace platform::roomeq {
namespace {

using namespace stages;

// Reweighted refits of a magnitude correction, and how hard each leans on its worst errors.
constexpr int kLeaningRefits = 2;
// The shortest cut a room's bass is judged and its bands fitted on (s): its modes have rung out by then.
constexpr double kBassWindowStop = 0.5;
// The top of the bass a room's modes make (Hz): below it bands do what taps cannot resolve.
constexpr double kModesTopHz = 300.0;
// The bass is judged from here up (Hz), and a set of bands held to what is asked below the range
// from kOutsideFromHz: lower, the loudspeaker has rolled off.
constexpr double kBassFromHz = 40.0, kOutsideFromHz = 30.0;
// Above the bass a listener hears the level of the first this long (s), whatever longer cut the
// room is corrected on.
constexpr double kAboveWindowStop = 0.1;
// The share of a spread's worst point that counts beside its rms when corrections are weighed.
constexpr double kWorstShare = 1.0;
// Heard figures closer than this (dB) are more alike than the prediction tells the true room apart.
constexpr double kHeardAlikeDb = 0.1;
// Beside taps in a room the bands' share fades out from here (Hz), a quarter octave above the
// bass's top, over the half octave above it: the taps have taken over by then.
constexpr double kBandsFadeHz = kModesTopHz * 1.189207115002721;
constexpr double kBandsTopHz = kBandsFadeHz * 1.4142135623730951;
// From this many taps, a room's FIR+IIR is also designed with half of them (StageCorrection).
constexpr int kHalvedTapsFrom = 1024;
// Up to this many bands, those beside taps in a room are also fitted on a second level
// (DesignCorrection): with more, each fit costs so much that the two more put a design of 31 bands
// past its third of a second.
constexpr int kAroundFitsUpTo = 10;
// Designs with the same bands leave the bass alike within this (dB, a Figure): their taps differ
// there only where they roll in below the bass's top.
constexpr double kBassAlikeDb = 0.02;
// How often taps alone that leave a room's bass less flat than it was are held and designed again.
constexpr int kGuardPasses = 2;
// Taps alone in a room ask a boost only in part below this (Hz, at 1024 taps; it moves with the
// square root of their resolution), in full from three times it up (TapsBoostShare).
constexpr double kTapsBoostFromHz = 18.75;
// In a room the correction is designed on the response smoothed at least this wide (octaves),
// whatever the plots show. Unsmoothed, the level between a room's modes and in its reflections'
// comb holds detail that a step of the listener moves and that neither taps nor bands resolve:
// designed on it, the program's start-up settings left the bass of seven mixed rooms at 7.88 /
// 3.30 dB max / rms (a sixth of an octave over a 500 ms cut; uncorrected 8.57 / 3.12), the
// bands then losing to the taps alone in every room.
constexpr double kRoomDesignSmoothing = 0.166;
// In a room the automatic phase range starts where the taps are this many periods long (1500 Hz
// at 1024 taps; at 512 taps above the 2 kHz the room's phase is taken up to).
constexpr double kRoomPhasePeriods = 32.0;
// In a room the automatic phase range ends here (Hz): above it the room's phase changes with
// every step of the listener.
constexpr double kRoomPhaseTopHz = 2000.0;
double RoomPhaseFrom(int taps) { return kRoomPhasePeriods * kSampleRate / taps; }
// Where taps resolve a sixth of an octave (Hz): beside them, bands take the range below it.
double TapsSplitHz(int taps) { return 8.0 * kSampleRate / taps; }
// 0 up to x = 0, 1 from x = 1, and between a raised cosine: the shares that hand one part of a
// design over to another without a step.
double Rise(double x) { return x <= 0.0 ? 0.0 : x >= 1.0 ? 1.0 : 0.5 * (1.0 - std::cos(stages::kPi * x)); }
// 1 - Rise(x), as its own expression so that a share keeps its last bit.
double Fall(double x) { return x <= 0.0 ? 1.0 : x >= 1.0 ? 0.0 : 0.5 * (1.0 + std::cos(stages::kPi * x)); }
// The share of a boost that taps alone in a room ask at `hz`: a boost too low for them to resolve
// spread over the whole bass, and as the speaker's roll-off asks ever more of it further down, a
// start a few Hz lower moved the whole bass (a room at 512 taps asked 21 dB from 24 Hz, 9 from 29).
double TapsBoostShare(double hz, int taps) {
    const double from = kTapsBoostFromHz * std::sqrt(1024.0 / taps);
    const double x = std::log2(std::max(hz, 1.0) / from) / std::log2(3.0);
    return Rise(x);
}
// Linear-phase designs keep their pre-echo (energy 100 ms to 1 ms ahead of the peak, re the
// whole) below this; 2 dB short of -40 dB, as a re-measurement on the true room shows up to 2 dB
// more than the prediction on the cut response.
constexpr double kLinearPhasePreEchoDb = -42.0;
constexpr double kLeaning = 6.0;
// A minimum-phase fit leans more gently: its largest errors sit beside a dip narrower than the
// taps resolve (a room's narrow peak at the dip's flank, a notch at the range's edge), where a
// hard lean only moves the error to the other flank. On the 16 rooms with one deep dip at
// 300-450 Hz, each design at the flattest DRC preset's boost, it made 512 taps flatter in 6 rooms
// (by up to 0.14 dB; less flat in two, by 0.06 and 0.01 dB) and 1024 taps in 6 (by up to 0.10 dB;
// less flat in two, by 0.03 and 0.02 dB). 1024 taps leaning at 3 or less left a mixed room over its one-third-octave bound.
constexpr double kMinimumPhaseLeaning512 = 3.0, kMinimumPhaseLeaning1024 = 4.0;
// Minimum-phase designs of at least these taps make up the first design's error on the smoothed
// level (ChangeForSmoothedLevel, in this many steps); shorter ones bin by bin. The smoothed form
// asks for changes as narrow as the room's detail, which 512 taps (94 Hz) follow less closely than
// a sixth of an octave below about 800 Hz: on the rooms with deep dips, each design at seven
// boost limits, it left 14 of 56 cases at 512 taps less flat (by up to 0.18 dB).
constexpr int kSmoothedRefitTaps = 1024;
constexpr int kSmoothedRefitSteps = 10;
// Shorter ones take the smoothed refit instead where leaning does not pay (below) when its worst
// point is lower by more than this (dB), its rms at most this many times the other's (the bound
// of a leaning refit), and its worst point smoothed twice as wide higher by no more than this (dB).
constexpr double kSmoothedInsteadDb = 0.05, kSmoothedInsteadRms = 1.15, kSmoothedInsteadWiderDb = 0.01;
// Minimum-phase designs of kSmoothedRefitTaps or more are refitted once more where their worst
// point's level, read anywhere between the bins, spreads by more than this (dB): twice the tenth
// of a dB the prediction judges the room to.
constexpr double kSpreadReadingsDb = 0.2;
// How far above the most any bin asks a minimum-phase fit's ceiling sits (below the limit).
constexpr double kCeilingOverAsked = 1.0;
// A phase correction's longer look-ahead is kept only while its magnitude's level-free rms error
// is at most this much above the shorter one's (dB).
constexpr double kLongerLookAheadRmsDb = 0.1;

// The boost limit of a correction, bands and taps together (dB).
double MaxBoostOf(const EngineSettings& s) { return std::isfinite(s.maxBoost) ? std::clamp(s.maxBoost, 0.0, 60.0) : 0.0; }

template <typename T>
std::shared_ptr<const T> Share(T&& value) {
    return std::make_shared<const T>(std::forward<T>(value));
}

// `work` run on a thread of its own, or where none can be had, when its result is asked for.
template <typename Work>
std::future<std::invoke_result_t<Work>> Beside(Work work) {
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, work);
    }
}

bool SameWindowInput(const IrWindowSettings& a, const IrWindowSettings& b) {
    return a.start0 == b.start0 && a.stop0 == b.stop0 && a.start1 == b.start1 && a.stop1 == b.stop1 &&
           a.taperPercent == b.taperPercent && a.automatic == b.automatic;
}

bool SameRangeInput(const CorrRangeSettings& a, const CorrRangeSettings& b) {
    return a.on == b.on && a.userMin == b.userMin && a.userMax == b.userMax && a.autoRange == b.autoRange &&
           a.autoBands == b.autoBands && a.bands == b.bands;
}

Range UserRange(const CorrRangeSettings& s) {
    double lo = std::isfinite(s.userMin) ? std::clamp(s.userMin, 20.0, 20000.0) : 300.0;
    double hi = std::isfinite(s.userMax) ? std::clamp(s.userMax, 20.0, 20000.0) : 8000.0;
    if (lo > hi) std::swap(lo, hi);
    return {lo, hi};
}

std::vector<PeqFilter> BandFilters(const std::vector<IirBand>& bands) {
    std::vector<PeqFilter> filters;
    for (const IirBand& band : bands) filters.push_back(BandFilter(band));
    return filters;
}

std::vector<double> Scaled(std::span<const double> values, double scale) {
    std::vector<double> out(values.begin(), values.end());
    for (double& v : out) v *= scale;
    return out;
}

std::vector<double> LogOf(std::span<const double> values) {
    std::vector<double> out(values.size());
    IrToLogScale(values, out);
    return out;
}

}  // namespace

// The smoothing a correction is designed on: in a room at least kRoomDesignSmoothing wide
// everywhere, wider where the user's rows are; elsewhere the user's.
static SmoothingSettings DesignSmoothing(const SmoothingSettings& user, int mode) {
    if (mode != 0) return user;
    const std::vector<double> widths = WidthPerBin(user, kBinsB);
    if (std::all_of(widths.begin() + 1, widths.end(), [](double w) { return w >= kRoomDesignSmoothing; })) return user;
    SmoothingSettings design;
    design.rows = {SmoothingRow{0.0, 24000.0, kRoomDesignSmoothing}};
    for (SmoothingRow row : user.rows) {
        if (!(row.width >= kRoomDesignSmoothing)) row.width = kRoomDesignSmoothing;
        design.rows.push_back(row);
    }
    return design;
}

// What the taps of a design correct: as the settings ask, or the level alone, free of the shape
// the phase would give them (the latency search, minimum phase where that is flattest, with its
// own refits).
enum class TapsTake { Asked, LevelFree };

struct StagedComputation::Impl {
    bool hasApplied = false;
    EngineSettings applied;
    bool dirtyResponse = true, dirtyWindow = true, dirtySmoothing = true, dirtyRanges = true, dirtyTarget = true,
         dirtyCorrection = true;

    // Intermediates.
    std::vector<Complex> spectrumA;
    std::vector<double> impulseA;
    int peak = 0;
    double peakValue = 1.0;
    AutoWindow automatic{};
    CutWindow window;
    std::vector<Complex> spectrumC, spectrumCs, excess;
    std::vector<double> freqC;
    Range rangeMagn, rangePhase;
    std::vector<double> percentMagn, percentPhase;
    std::vector<double> targetDb, postDb;
    std::vector<double> designMagn;  // the level the correction's range is found on (dB, axis C)
    std::vector<double> heardMagn;   // the level the correction is designed on (dB, axis C): HeardDb's
    std::vector<double> bassShare;   // per bin of axis C, the share of the bass's long cut in HeardDb
    // Per bin of axis C, the bass's long cut's share blended over the third of an octave around
    // kModesTopHz, and the level so heard: a second level the bands beside taps are fitted on.
    std::vector<double> aroundShare;
    std::vector<double> heardAroundMagn;

    EngineResults results;
    ResultFlags pending;

    Impl() {
        freqC = AxisFrequencies(kBinsB);
        bassShare.resize(freqC.size());
        aroundShare.resize(freqC.size());
        for (size_t k = 0; k < freqC.size(); ++k) {
            const double octaves = std::log2(std::max(freqC[k], 1.0) / kModesTopHz);
            // Over the sixth of an octave below kModesTopHz: from there up a listener hears the
            // first kAboveWindowStop alone, and a dip just above it weighed on the long cut too was left.
            bassShare[k] = Fall(octaves * 6.0 + 1.0);
            aroundShare[k] = Fall(octaves * 3.0 + 0.5);
        }
    }

    void MarkChanges(const EngineSettings& s) {
        if (!hasApplied) {
            dirtyResponse = dirtyWindow = dirtySmoothing = dirtyRanges = dirtyTarget = dirtyCorrection = true;
            return;
        }
        const EngineSettings& a = applied;
        if (s.response != a.response) dirtyResponse = true;
        if (!SameWindowInput(s.irWindow, a.irWindow) || s.mode != a.mode) dirtyWindow = true;
        if (!(s.smoothMagn == a.smoothMagn) || !(s.smoothPhase == a.smoothPhase)) dirtySmoothing = true;
        if (!SameRangeInput(s.corrMagn, a.corrMagn) || !SameRangeInput(s.corrPhase, a.corrPhase) ||
            s.correctionType != a.correctionType || s.mode != a.mode || s.fir.taps != a.fir.taps)
            dirtyRanges = true;
        if (!(s.target == a.target) || !(s.postEq == a.postEq)) dirtyTarget = true;
        if (!(s.fir == a.fir) || !(s.iir == a.iir) || s.maxBoost != a.maxBoost || s.correctionType != a.correctionType)
            dirtyCorrection = true;
    }

    void StageResponse(const EngineSettings& s) {
        keptFits.clear();  // fits of another response: a load asks them all anew
        if (s.response) ResponseSpectrum(*s.response, spectrumA);
        else spectrumA.assign(kBinsA, Complex(1.0, 0.0));
        impulseA = InverseReal(spectrumA, kSizeA);
        peak = PeakOffset(impulseA);
        peakValue = std::max(std::fabs(CircularAt(impulseA, peak)), 1e-30);
        automatic = AutomaticWindow(spectrumA, impulseA, peak);

        IrResult ir;
        ir.time.resize(kSizeA);
        BuildTimeAxis(ir.time, -0.1);
        ir.timeLin.resize(kSizeA);
        for (long i = 0; i < kSizeA; ++i) ir.timeLin[static_cast<size_t>(i)] = CircularAt(impulseA, i - kPreSamples) / peakValue;
        ir.timeLog = LogOf(ir.timeLin);
        ir.freq.resize(kBinsA);
        ir.freqLog.resize(kBinsA);
        BuildFrequencyAxes(ir.freq, ir.freqLog);
        CurveResult curve;
        FillCurve(spectrumA, ir.freq, curve);
        ir.magn = std::move(curve.magn);
        ir.phase = std::move(curve.phase);
        ir.phaseUnwrap = std::move(curve.phaseUnwrap);
        ir.groupDelay = std::move(curve.groupDelay);
        ir.peakIndex = peak;
        results.ir = Share(std::move(ir));
        pending.ir = true;
    }

    void StageWindow(const EngineSettings& s) {
        window = SelectWindow(s.irWindow, s.mode, automatic);
        const Cut cut = CutImpulse(impulseA, peak, window);
        spectrumC = CutSpectrum(cut);
        IrCResult c;
        c.time.resize(cut.samples.size());
        BuildTimeAxis(c.time, cut.startTime);
        c.timeLin = Scaled(cut.samples, 1.0 / peakValue);
        c.timeLog = LogOf(c.timeLin);
        c.freq.resize(kBinsB);
        c.freqLog.resize(kBinsB);
        BuildFrequencyAxes(c.freq, c.freqLog);
        c.zazFreq = c.freq;
        c.zazFreqLog = c.freqLog;
        CurveResult curve;
        FillCurve(spectrumC, c.freq, curve);
        c.magn = std::move(curve.magn);
        c.phase = std::move(curve.phase);
        c.phaseUnwrap = std::move(curve.phaseUnwrap);
        c.groupDelay = std::move(curve.groupDelay);
        results.irC = Share(std::move(c));
        results.window = s.irWindow;
        results.window.autoStart0 = automatic.start0;
        results.window.autoStop0 = automatic.stop0;
        results.window.autoStart1 = automatic.start1;
        results.window.autoStop1 = automatic.stop1;
        results.window.autoTaperPercent = automatic.taperPercent;
        pending.irC = true;
    }

    void StageSmoothing(const EngineSettings& s) {
        spectrumCs = SmoothResponse(spectrumC, s.smoothMagn, s.smoothPhase, &excess);
        CurveResult cs;
        FillCurve(spectrumCs, freqC, cs);
        results.irCs = Share(std::move(cs));
        pending.irCs = true;
        const SmoothingSettings design = DesignSmoothing(s.smoothMagn, s.mode);
        if (design == s.smoothMagn) {
            designMagn = results.irCs->magn;
        } else {
            std::vector<double> power(spectrumC.size());
            for (size_t k = 0; k < power.size(); ++k) power[k] = std::norm(spectrumC[k]);
            power = numeric::SmoothPower(power, WidthPerBin(design, power.size()));
            designMagn.resize(power.size());
            for (size_t k = 0; k < power.size(); ++k) designMagn[k] = 10.0 * std::log10(std::max(power[k], 1e-30));
        }
    }

    void StageRanges(const EngineSettings& s) {
        const std::vector<double>& magn = results.irCs->magn;
        // On the level the correction is designed on: the range a room is corrected over does not
        // move with the smoothing of its plots.
        // In whole Hz, as the program shows it and a user types it back: the automatic range and
        // the same range typed in are the same range to the design.
        Range automaticMagn = AutomaticMagnitudeRange(freqC, designMagn, s.mode);
        automaticMagn.lo = platform::roundHalfEven(automaticMagn.lo);
        automaticMagn.hi = std::max(platform::roundHalfEven(automaticMagn.hi), automaticMagn.lo);
        rangeMagn = s.corrMagn.autoRange ? automaticMagn : UserRange(s.corrMagn);
        // Room phase above a few kHz changes with every step of the listener: leave it alone.
        // In a room the taps take the room's phase only where they are kRoomPhasePeriods
        // periods long: lower, what they undid of it cost the level. On seven mixed rooms, the
        // bass (40-300 Hz) beside bands at 1024 taps: from 100 Hz 7.9 / 3.3 dB max / rms, from
        // 750 Hz 3.9 / 1.4, from 1500 Hz 3.8 / 1.3; at 512 taps the bands were dropped in three
        // rooms of seven from 1500 Hz, in none with the phase left alone; 512 taps alone from
        // 100 Hz left one room's bass at 15.3 dB at the worst (9.3 uncorrected).
        const double phaseFrom = s.mode == 0 ? RoomPhaseFrom(std::clamp(s.fir.taps, 16, 8192)) : 100.0;
        const Range automaticPhase{std::max(rangeMagn.lo, phaseFrom), std::min(rangeMagn.hi, s.mode == 1 ? 8000.0 : kRoomPhaseTopHz)};
        rangePhase = s.corrPhase.autoRange ? automaticPhase : UserRange(s.corrPhase);
        const std::vector<CorrBand> autoBands = AutomaticBands(freqC, magn, rangeMagn);
        percentMagn = PercentCurve(freqC, s.corrMagn.on, rangeMagn, s.corrMagn.autoBands ? autoBands : s.corrMagn.bands);
        const bool phaseUsed = s.corrPhase.on && s.correctionType != CorrectionType::Iir && rangePhase.lo < rangePhase.hi;
        percentPhase = PercentCurve(freqC, phaseUsed, rangePhase, s.corrPhase.bands);

        results.rangeMagn = s.corrMagn;
        results.rangeMagn.autoMin = automaticMagn.lo;
        results.rangeMagn.autoMax = automaticMagn.hi;
        results.rangeMagn.bands = autoBands;
        results.rangePhase = s.corrPhase;
        results.rangePhase.autoMin = std::min(automaticPhase.lo, automaticPhase.hi);
        results.rangePhase.autoMax = automaticPhase.hi;
        results.rangePhase.bands.clear();
        // The cut the bass is heard on follows the range (BassCut).
        const SmoothingSettings design = DesignSmoothing(s.smoothMagn, s.mode);
        if (s.mode == 0) {
            const std::vector<double> bass = CutLevelDb(BassCut(), design), above = CutLevelDb(AboveCut(), design);
            heardMagn = Blended(bass, above);
            heardAroundMagn = Blended(bass, above, &aroundShare);
        } else {
            heardMagn = heardAroundMagn = designMagn;
        }
        results.corrCurveMagn = Share(std::vector<double>(percentMagn));
        results.corrCurvePhase = Share(std::vector<double>(percentPhase));
        pending.corrCurveMagn = pending.corrCurvePhase = true;
    }

    void StageTarget(const EngineSettings& s) {
        const std::vector<double> smoothed = s.target.kind == 1 ? SmoothDb(results.irCs->magn, 1.0) : std::vector<double>();
        targetDb = TargetMagnitude(freqC, s.target, smoothed, rangeMagn.lo, rangeMagn.hi);
        postDb = PeqMagnitudeDb(freqC, s.postEq.filters);
        std::vector<double> both(targetDb.size());
        for (size_t k = 0; k < both.size(); ++k) both[k] = targetDb[k] + postDb[k];
        results.targetMagn = Share(std::vector<double>(targetDb));
        results.postEqMagn = Share(std::vector<double>(postDb));
        results.targetPostEqMagn = Share(std::move(both));
        pending.target = pending.postEq = pending.targetPostEq = true;
    }

    void StageCorrection(const EngineSettings& user) {
        // The design's own settings: the user's, with the room's smoothing floor.
        EngineSettings s = user;
        s.smoothMagn = DesignSmoothing(user.smoothMagn, user.mode);
        ZazResult zaz;
        std::vector<Complex> correction;
        if (s.correctionType == CorrectionType::Fir) {
            correction = TapsAlone(s, zaz);
        } else if (s.correctionType == CorrectionType::FirIir && s.iir.count > 0) {
            // Bands beside taps are there to do what the taps cannot: they are played unless the
            // taps alone, designed beside them, leave the bass flatter, at its worst or on rms, or
            // sound flatter where the two act (Hearing::Score).
            ZazResult aloneZaz;
            std::future<std::vector<Complex>> tapsAlone = Beside([&] { return TapsAlone(s, aloneZaz); });
            // Twice the taps need not end flatter: the fit and its leaning refits leave their
            // largest errors elsewhere, and 1024 taps beside the bands left 300-8000 Hz less flat
            // than 512 in some rooms. In a room the design with half the taps, beside the same
            // bands, is made beside it and played (the longer filter ending in zeros) where it is
            // heard flatter above the bass and no less flat in it. Weighed on both stretches at
            // once, the bass's share let it in where it was less flat above (a test room from
            // 2 Hz below its automatic start: 1.75 against 1.45 dB at the worst).
            const bool halving = s.mode == 0 && s.fir.taps >= kHalvedTapsFrom;
            EngineSettings halved = s;
            halved.fir.taps = s.fir.taps / 2;
            ZazResult halvedZaz;
            std::future<std::vector<Complex>> fewer;
            if (halving) fewer = Beside([&] { return FlatterTake(halved, CorrectionType::FirIir, halvedZaz); });
            correction = FlatterTake(s, CorrectionType::FirIir, zaz);
            if (halving) {
                std::vector<Complex> half = fewer.get();
                const Hearing full = Heard(correction, s), fewerHeard = Heard(half, s);
                const bool flatterAbove = full.above && fewerHeard.above && Figure(*fewerHeard.above) < Figure(*full.above);
                const bool bassAlike = !full.bass || !fewerHeard.bass || Figure(*fewerHeard.bass) <= Figure(*full.bass) + kBassAlikeDb;
                if (!halvedZaz.iirFreq.empty() && flatterAbove && bassAlike) {
                    halvedZaz.firTaps.resize(zaz.firTaps.size(), 0.0);
                    correction = std::move(half);
                    zaz = std::move(halvedZaz);
                }
            }
            std::vector<Complex> taps = tapsAlone.get();
            const Hearing alone = Heard(taps, s), both = Heard(correction, s);
            const bool bassFlatterAlone =
                alone.bass && both.bass && (alone.bass->rms < both.bass->rms || alone.bass->worst < both.bass->worst);
            if (zaz.iirFreq.empty() || bassFlatterAlone || alone.Score() < both.Score()) {
                correction = std::move(taps);
                zaz = std::move(aloneZaz);
            }
        } else {
            correction = FlatterTake(s, s.correctionType, zaz);
        }

        // The correction's own curves.
        const std::vector<double> impulse = InverseReal(correction, kSizeB);
        const size_t shown = std::max<size_t>(std::max<size_t>(zaz.firTaps.size(), 4096), 0);
        zaz.time.resize(shown);
        BuildTimeAxis(zaz.time, -zaz.latencySamples / 48000.0);
        zaz.timeLin.assign(impulse.begin(), impulse.begin() + static_cast<long>(shown));
        zaz.timeLog = LogOf(zaz.timeLin);
        FillCurve(correction, freqC, zaz.correction);

        // What a measurement of the corrected system will show, smoothed as the plots are.
        const Equalized eq = Equalize(correction, user, true);
        zaz.eqTime.resize(eq.cut.samples.size());
        BuildTimeAxis(zaz.eqTime, eq.cut.startTime);
        zaz.eqTimeLin = Scaled(eq.cut.samples, 1.0 / peakValue);
        zaz.eqTimeLog = LogOf(zaz.eqTimeLin);
        FillCurve(eq.spectrum, freqC, zaz.irCEq);
        FillCurve(eq.smoothed, freqC, zaz.irCsEq);
        results.zaz = Share(std::move(zaz));
        pending.zaz = true;
    }

    // The spread of a level about its mean, at its worst point and on rms (dB).
    struct Spread {
        double worst = 0.0, rms = 0.0;
        double worstHz = 0.0;  // where the worst point lies, and whether below the mean
        bool worstBelow = false;
    };
    // One figure of a spread: its rms and a share of its worst point.
    static double Figure(const Spread& spread) { return spread.rms + kWorstShare * spread.worst; }

    // What a listener hears of a correction where it acts (Heard): the bass within the range, and
    // the range above it, each where the range holds enough of it.
    struct Hearing {
        std::optional<Spread> bass, above;
        double bassOctaves = 0.0, aboveOctaves = 0.0;
        // The figure corrections are weighed by: each stretch's Figure, each octave alike.
        double Score() const {
            const double octaves = (bass ? bassOctaves : 0.0) + (above ? aboveOctaves : 0.0);
            if (!(octaves > 0.0)) return 0.0;
            return ((bass ? bassOctaves * Figure(*bass) : 0.0) + (above ? aboveOctaves * Figure(*above) : 0.0)) / octaves;
        }
    };
    Hearing Heard(const std::vector<Complex>& correction, const EngineSettings& s) const {
        Hearing h;
        h.bass = SpreadIn(correction, s, true, &h.bassOctaves);
        h.above = SpreadIn(correction, s, false, &h.aboveOctaves);
        return h;
    }

    // The level-free spread a correction leaves, a sixth of an octave, each octave alike, in the
    // bass (`bass`: 40-300 Hz within the range, as its modes ring, on the cut at least
    // kBassWindowStop long) or above it (300-8000 Hz within the range, on the first
    // kAboveWindowStop, as a listener hears it there whatever longer cut the room is corrected
    // on); none where the range holds too little of it. `octaves` receives the stretch's width.
    // The bass's long cut is read on a transform twice as long as axis C: on axis C a sixth of an
    // octave at 45 Hz holds three or four bins, and the level of a mode's flank between them went
    // unseen (taps alone in a room of modes at 512 taps, predicted 5.7 dB at the worst, measured
    // on the true room 8.1; read so, 8.1).
    std::optional<Spread> SpreadIn(const std::vector<Complex>& correction, const EngineSettings& s, bool bass,
                                   double* octaves = nullptr) const {
        // Below the range nothing acts: the level a design leaves there is the room's whatever it
        // does, and weighing it against the range's mean turned the choice on a few Hz of start.
        const double lo = bass ? std::max(kBassFromHz, rangeMagn.lo) : std::max(kModesTopHz, rangeMagn.lo);
        const double hi = bass ? std::min(kModesTopHz, rangeMagn.hi) : std::min(8000.0, rangeMagn.hi);
        if (!(hi > lo * 1.1)) return std::nullopt;
        if (octaves) *octaves = std::log2(hi / lo);
        EngineSettings sixth = s;
        sixth.smoothMagn.rows = {SmoothingRow{0.0, 24000.0, 0.166}};
        CutWindow cut = window;
        cut.stop = bass ? std::max(window.stop, kBassWindowStop) : std::min(window.stop, kAboveWindowStop);
        const std::vector<double> grid = LogGrid(lo, hi, 48);
        const std::vector<double> onGrid =
            InterpolateAxisC(PredictedDb(correction, sixth, nullptr, nullptr, &cut, bass ? kSizeA : kSizeB), grid);
        double mean = 0.0;
        for (double l : onGrid) mean += l;
        mean /= static_cast<double>(onGrid.size());
        Spread out;
        for (size_t i = 0; i < onGrid.size(); ++i) {
            const double l = onGrid[i];
            if (std::fabs(l - mean) > out.worst) out.worst = std::fabs(l - mean), out.worstHz = grid[i], out.worstBelow = l < mean;
            out.rms += (l - mean) * (l - mean);
        }
        out.rms = std::sqrt(out.rms / static_cast<double>(onGrid.size()));
        return out;
    }

    // Taps alone as the settings ask (FlatterTake), held where they would leave the bass less
    // flat than the room was (GuardTheBass).
    std::vector<Complex> TapsAlone(const EngineSettings& s, ZazResult& zaz) {
        TapsTake take = TapsTake::Asked;
        std::vector<Complex> correction = FlatterTake(s, CorrectionType::Fir, zaz, &take);
        GuardTheBass(s, correction, zaz, take);
        return correction;
    }

    // Taps too short for a room's modes can leave its bass less flat than it was, at its worst or
    // on rms: a broad change that lowers one mode deepens the dips beside it. Where they would, by
    // more than the prediction tells apart (kHeardAlikeDb; closer, the design is kept and nothing
    // designed again), the boosts they were not asked below their resolution (TapsBoostShare) are
    // asked again first, as far as needed; the same where the bass's worst point is a dip so left,
    // until the design is heard no less flat than with those boosts in full: once the rest of the
    // bass is flattened, such a dip stands out further than it did. Where the bass is still less
    // flat than the room, their share of the bass (below kModesTopHz, rolling in over the half
    // octave below it) is cut back to the largest that leaves it no less flat, and the rest held at
    // unity with the range's own weight: just as far as needed, so the guard sets in without a
    // step, and the range above the bass stays corrected. The boosts' share is taken from the
    // secant's and a second guess designed side by side, the bass's by the secant, kGuardPasses
    // designs at most; each beside the design at the share's far end.
    void GuardTheBass(const EngineSettings& s, std::vector<Complex>& correction, ZazResult& zaz, TapsTake take) {
        if (s.mode != 0) return;
        const std::optional<Spread> room = SpreadIn(std::vector<Complex>(freqC.size(), Complex(1.0, 0.0)), s, true);
        if (!room) return;
        // How much less flat than the room a correction leaves the bass (dB, > 0: less flat).
        auto lessFlatBy = [&](const std::optional<Spread>& bass) {
            return bass ? std::max(bass->rms - room->rms, bass->worst - room->worst) : 0.0;
        };
        auto lessFlat = [&](const std::vector<Complex>& c) { return lessFlatBy(SpreadIn(c, s, true)); };
        // The share of the held boosts asked again (0: none, 1: all).
        double boost = 0.0;
        const std::optional<Spread> asIs = SpreadIn(correction, s, true);
        std::optional<Spread> keptBass = asIs;  // the bass of the design kept so far
        const bool dipLeft = asIs && asIs->worstBelow && TapsBoostShare(asIs->worstHz, std::clamp(s.fir.taps, 16, 8192)) < 1.0;
        if (dipLeft || lessFlatBy(asIs) > kHeardAlikeDb) {
            ZazResult fullZaz;
            std::vector<Complex> full = DesignCorrection(s, CorrectionType::Fir, fullZaz, take, {}, 1.0);
            auto figureOf = [](const std::optional<Spread>& bass) { return bass ? Figure(*bass) : 0.0; };
            const std::optional<Spread> fullBass = SpreadIn(full, s, true);
            const double fullFigure = figureOf(fullBass);
            // How far a design's bass misses (dB, > 0): less flat than the room, or, where a dip was
            // left, heard less flat than with the boosts in full.
            auto excess = [&](const std::optional<Spread>& bass) {
                const double vsRoom = lessFlatBy(bass);
                return dipLeft ? std::max(vsRoom, figureOf(bass) - fullFigure - kHeardAlikeDb) : vsRoom;
            };
            const double atLow = excess(asIs), atHigh = excess(fullBass);
            if (atLow > 0.0 && atHigh < atLow) {
                std::vector<Complex> kept = std::move(full);
                ZazResult keptZaz = std::move(fullZaz);
                keptBass = fullBass;
                boost = 1.0;
                if (atHigh <= 0.0) {
                    // The secant's share and the one halfway from it to the whole, designed side by
                    // side: the smaller that leaves the bass as it must is kept.
                    const double shares[2] = {atLow / (atLow - atHigh), 0.5 * (1.0 + atLow / (atLow - atHigh))};
                    ZazResult z[2];
                    std::future<std::vector<Complex>> second =
                        Beside([&] { return DesignCorrection(s, CorrectionType::Fir, z[1], take, {}, shares[1]); });
                    std::vector<Complex> c[2] = {DesignCorrection(s, CorrectionType::Fir, z[0], take, {}, shares[0]), second.get()};
                    for (int i = 0; i < 2; ++i) {
                        const std::optional<Spread> bass = SpreadIn(c[i], s, true);
                        if (excess(bass) > 0.0) continue;
                        kept = std::move(c[i]), keptZaz = std::move(z[i]), keptBass = bass, boost = shares[i];
                        break;
                    }
                }
                correction = std::move(kept);
                zaz = std::move(keptZaz);
            }
        }
        const double all = lessFlatBy(keptBass);
        if (!(all > kHeardAlikeDb)) return;
        auto withShare = [&](double share, ZazResult& z) {
            std::vector<double> held(freqC.size(), 0.0);
            for (size_t k = 0; k < held.size(); ++k) {
                const double x = std::log2(std::max(freqC[k], 1.0) / kModesTopHz) * 2.0 + 1.0;
                held[k] = (1.0 - share) * (1.0 - Rise(x));
            }
            return DesignCorrection(s, CorrectionType::Fir, z, take, held, boost);
        };
        ZazResult noneZaz;
        std::vector<Complex> none = withShare(0.0, noneZaz);
        // Held, the taps still ripple in the bass: the room as that design leaves it is the mark.
        const double held = lessFlat(none);
        const double mark = std::max(0.0, held);
        if (!(all > mark)) return;
        double low = 0.0, high = 1.0, atLow = held - mark, atHigh = all - mark;
        std::vector<Complex> kept = std::move(none);
        ZazResult keptZaz = std::move(noneZaz);
        for (int pass = 0; pass < kGuardPasses; ++pass) {
            // The secant's root, or halfway where the held design lies on the mark.
            const double share = atLow < 0.0 ? low + (high - low) * -atLow / (atHigh - atLow) : 0.5 * (low + high);
            ZazResult z;
            std::vector<Complex> c = withShare(share, z);
            const double at = lessFlat(c) - mark;
            if (at <= 0.0) {
                low = share, atLow = at;
                kept = std::move(c), keptZaz = std::move(z);
            } else {
                high = share, atHigh = at;
            }
        }
        correction = std::move(kept);
        zaz = std::move(keptZaz);
    }

    // The correction of `type` with taps as the settings ask, or, in a room whose phase range is
    // the program's own, with taps on the level alone free of the phase's shape where that is
    // heard flatter (Hearing::Score) by more than the prediction tells apart. A room's taps take
    // its phase only over a narrow range (at 1024 taps 1.5-2 kHz), and that design, like the
    // level shaped as it (the phase range switched off beside bands), keeps its pre-echo in a
    // budget instead of leaning on its worst errors. A phase range the user set is undone as set.
    // The two designs run side by side.
    // `take`, when given, is set to what the taps of the kept design correct.
    std::vector<Complex> FlatterTake(const EngineSettings& s, CorrectionType type, ZazResult& zaz, TapsTake* take = nullptr) {
        const bool weigh = s.mode == 0 && type != CorrectionType::Iir && (PhaseAsked() ? s.corrPhase.autoRange : ShapedAsPhase(s, type));
        ZazResult level;
        std::future<std::vector<Complex>> designed;
        if (weigh) designed = Beside([&] { return DesignCorrection(s, type, level, TapsTake::LevelFree); });
        std::vector<Complex> correction = DesignCorrection(s, type, zaz, TapsTake::Asked);
        if (take) *take = TapsTake::Asked;
        if (weigh) {
            std::vector<Complex> onLevel = designed.get();
            // The design the settings name is kept unless the other is heard flatter by more than
            // the prediction tells apart: the phase design where the phase is asked, else the
            // latency search's.
            const double asked = Heard(correction, s).Score(), free = Heard(onLevel, s).Score();
            const bool levelFlatter = PhaseAsked() ? free < asked - kHeardAlikeDb : !(asked < free - kHeardAlikeDb);
            if ((type != CorrectionType::FirIir || !level.iirFreq.empty()) && levelFlatter) {
                correction = std::move(onLevel);
                zaz = std::move(level);
                if (take) *take = TapsTake::LevelFree;
            }
        }
        return correction;
    }

    // Whether taps on the level alone take the shape the phase would give them (FlatterTake
    // weighs them against taps free of it): beside bands in a room, with taps long enough to take
    // the room's phase, their latency left to the program. Left to the latency search alone, the
    // taps there went minimum phase and in some rooms ended less flat than with the phase (one
    // mixed room's worst point over 300-8000 Hz at 2.5 dB against 1.7, another's bass at 2.9
    // against 2.0).
    bool ShapedAsPhase(const EngineSettings& s, CorrectionType type) const {
        return type == CorrectionType::FirIir && s.mode == 0 && s.fir.autoLatency && !s.fir.minimumPhase &&
               !s.fir.linearPhase && RoomPhaseFrom(std::clamp(s.fir.taps, 16, 8192)) < kRoomPhaseTopHz;
    }

    // Whether the phase is to be undone anywhere.
    bool PhaseAsked() const {
        return std::any_of(percentPhase.begin(), percentPhase.end(), [](double c) { return c > 0; });
    }

    // The correction of `type` under the settings: bands and taps, written into `zaz` (taps,
    // bands, latency), and their response on axis C.
    // `take` says what the taps correct (TapsTake).
    // `held` (per bin of axis C, 0..1, may be empty): where taps alone are held at unity
    // (GuardTheBass), with the range's own weight. `boostAsked` (0..1): the share of the boosts
    // that taps alone in a room are not asked below their resolution (TapsBoostShare) asked again.
    std::vector<Complex> DesignCorrection(const EngineSettings& s, CorrectionType type, ZazResult& zaz,
                                          TapsTake take = TapsTake::Asked, const std::vector<double>& held = {},
                                          double boostAsked = 0.0) {
        // A design's own copy: designs run side by side, and the taps' share below changes it.
        std::vector<double> percentMagn = this->percentMagn;
        for (size_t k = 0; k < held.size() && k < percentMagn.size(); ++k) percentMagn[k] *= 1.0 - held[k];
        std::vector<double> heldHere = held;
        if (type == CorrectionType::Fir && s.mode == 0) {
            // What the taps alone do not ask of a boost too low for them (TapsBoostShare) is held
            // at unity with the weight the range gave it, as the bass guard holds; cuts are asked
            // in full.
            const int taps = std::clamp(s.fir.taps, 16, 8192);
            heldHere.resize(freqC.size(), 0.0);
            for (size_t k = 0; k < freqC.size() && k < percentMagn.size(); ++k) {
                const double share = boostAsked + (1.0 - boostAsked) * TapsBoostShare(freqC[k], taps);
                if (!(share < 1.0 && targetDb[k] - heardMagn[k] > 0.0)) continue;
                heldHere[k] += percentMagn[k] * (1.0 - share);
                percentMagn[k] *= share;
            }
        }
        // Bands and taps are designed on what a listener hears (HeardDb), bands alone on the cut set.
        const bool heard = type != CorrectionType::Iir;
        const std::vector<double>& measured = heard ? heardMagn : designMagn;
        const size_t bins = freqC.size();
        const double maxBoost = MaxBoostOf(s);
        std::vector<Complex> correction(bins, Complex(1.0, 0.0));
        std::vector<double> iirDb(bins, 0.0);

        const bool useIir = type != CorrectionType::Fir;
        const bool useFir = type != CorrectionType::Iir;
        const int taps = std::clamp(s.fir.taps, 16, 8192);
        // With the FIR beside it, the bands take the low end the taps cannot resolve; in a room the
        // bass, where the modes ring far longer than taps can follow, their share fading out
        // where the taps have taken over (kBandsFadeHz, kBandsTopHz): the shares meet without a step.
        const double tapsSplit = TapsSplitHz(taps);
        const bool bassByBands = useIir && useFir && s.mode == 0 && rangeMagn.lo < kBandsTopHz;
        const double split = !useFir ? 20000.0 : bassByBands ? kBandsTopHz : tapsSplit;
        const std::vector<double>& bandsLevel = measured;
        std::vector<double> bandsShare(bins, 1.0);
        if (bassByBands)
            for (size_t k = 0; k < bins; ++k) {
                const double x = std::log2(std::max(freqC[k], 1.0) / kBandsFadeHz) / std::log2(kBandsTopHz / kBandsFadeHz);
                bandsShare[k] = Fall(x);
            }
        if (useIir) {
            const double hi = std::min(rangeMagn.hi, split);
            IirRequest shared;
            const double gainHi = std::min(std::isfinite(s.iir.maxGain) ? s.iir.maxGain : 15.0, maxBoost);
            shared.maxGain = gainHi;
            shared.minGain = std::isfinite(s.iir.minGain) ? s.iir.minGain : -15.0;
            shared.count = std::clamp(s.iir.count, 0, 50);
            shared.boostCeiling = maxBoost;
            // The bands' share of the range: a set of them is judged on what it leaves there (over
            // the whole range, the taps' share would outweigh theirs by octaves and the choice
            // would follow the level the bands leave up there).
            std::vector<double> bandsPercent = percentMagn;
            for (size_t k = 0; k < bins; ++k)
                if (freqC[k] < rangeMagn.lo || freqC[k] > hi) bandsPercent[k] = 0.0;
            // The level-free rms a set's prediction leaves over their share of `level`, heard as
            // HeardDb blends it by `share` (bassShare when null); `error` receives what is left,
            // `setDb`, when given, the set's own gain (dB).
            auto leaves = [&](const std::vector<IirBand>& set, const std::vector<double>& level, const std::vector<double>* share,
                              std::vector<double>& error, std::vector<double>* setDb = nullptr) {
                std::vector<Complex> trial(bins, Complex(1.0, 0.0));
                AccumulateBells(freqC, BandFilters(set), trial);
                if (setDb) {
                    setDb->resize(bins);
                    for (size_t k = 0; k < bins; ++k) (*setDb)[k] = 20.0 * std::log10(std::max(std::abs(trial[k]), 1e-15));
                }
                const std::vector<double> got = heard ? HeardDb(trial, s, nullptr, nullptr, share) : PredictedDb(trial, s);
                error.resize(bins);
                for (size_t k = 0; k < bins; ++k)
                    error[k] = level[k] + bandsShare[k] * (targetDb[k] + (useFir ? 0.0 : postDb[k]) - level[k]) - got[k];
                return LevelFreeRms(error, bandsPercent);
            };
            // Bands fitted on `level` (heard by `share`) on the grid from `from` up, then refitted
            // on their prediction; returns the best set, `score` the level-free rms its prediction
            // leaves over their share. Each fit has its own request, so they may run side by side.
            auto fitFrom = [&](double from, double& score, const std::vector<double>& level, const std::vector<double>* share) {
                IirRequest request = shared;
                std::vector<double> desired(bins);
                for (size_t k = 0; k < bins; ++k)
                    desired[k] = (targetDb[k] - level[k]) * percentMagn[k] * bandsShare[k] + (useFir ? 0.0 : postDb[k]);
                // Below the range's roll-off, where the choice judges what a set does to the level
                // (from kOutsideFromHz), the grid holds the bands to what is asked there (none of
                // the room's correction), a quarter of the points an octave: a band at the range's
                // start is fitted with what its skirt does below it. Fitted from the start up only,
                // the bands of a mixed room at 1024 taps from 50 Hz cut the level below the range
                // by 5 dB, and the set was dropped for it.
                const double edge = std::min(from, rangeMagn.lo * std::exp2(-0.5));
                const std::vector<double> inRange = LogGrid(from, hi, 96);
                request.gridHz = !inRange.empty() && edge > kOutsideFromHz * std::exp2(1.0 / 24.0)
                                     ? LogGrid(kOutsideFromHz, edge, 24)
                                     : std::vector<double>();
                const size_t outside = request.gridHz.size();
                request.gridHz.insert(request.gridHz.end(), inRange.begin(), inRange.end());
                request.desiredDb = InterpolateAxisC(desired, request.gridHz);
                request.lowestHz = from;
                std::vector<IirBand> bands = KeptFit(request, nullptr);
                // As for the taps: measure what the bands leave in the cut, smoothed prediction (a
                // narrow mode is wider and shallower there than it is) and fit again on that. The
                // refits need not settle (a band that fills a dip in the cut also moves its
                // neighbours there), so each is judged on that prediction and the best is kept;
                // the refits go on while one of the last two paid.
                const int refits = useFir && !bassByBands ? 0 : 3;
                std::vector<IirBand> kept = bands;
                score = std::numeric_limits<double>::infinity();
                int failed = 0;
                for (int pass = 0; pass <= refits && !bands.empty(); ++pass) {
                    std::vector<double> error, bandsDb;
                    const double rms = leaves(bands, level, share, error, &bandsDb);
                    if (rms < score) {
                        score = rms;
                        kept = bands;
                        failed = 0;
                    } else if (++failed == 2) {
                        break;
                    }
                    if (pass == refits) break;
                    std::vector<double> left(bins);
                    for (size_t k = 0; k < bins; ++k) left[k] = std::clamp(error[k], -12.0, 12.0) * (percentMagn[k] > 0.0 ? 1.0 : 0.0);
                    const std::vector<double> leftOnGrid = InterpolateAxisC(left, request.gridHz);
                    const std::vector<double> bandsOnGrid = InterpolateAxisC(bandsDb, request.gridHz);
                    // Below the roll-off the bands stay held to what was asked there.
                    for (size_t i = outside; i < request.desiredDb.size(); ++i) request.desiredDb[i] = bandsOnGrid[i] + leftOnGrid[i];
                    bands = KeptFit(request, &bands);
                }
                return kept;
            };
            // The smoothed level at the range's start is a mean reaching half the smoothing width
            // below it, so a mode just below the start shows there at nearly its full height
            // (a room with its first mode at 37 Hz kept 8 dB of it at a 40 Hz start). A grid from
            // there lets a band sit on such a mode, but spends the bands' work on the roll-off
            // below the range as well: the set whose prediction is flatter over the range is kept.
            // Beside taps in a room, the bands are also fitted on the level blended over the third
            // of an octave around kModesTopHz, from both starts: the bass's long cut reaching past
            // it, the fit settles elsewhere, and in some rooms leaves the bass flatter. Those sets
            // are judged on the design's own level, as the others are.
            // The fits are independent and the costliest part of a design: all but one run on
            // threads of their own.
            const std::vector<double> smoothing = WidthPerBin(s.smoothMagn, bins);
            const size_t startBin = static_cast<size_t>(
                std::clamp(std::lround(rangeMagn.lo / (24000.0 / static_cast<double>(bins - 1))), 0L, static_cast<long>(bins - 1)));
            const double below = std::max(20.0, rangeMagn.lo * std::exp2(-smoothing[startBin] / 2.0));
            const bool fromBelow = below < rangeMagn.lo * 0.999;
            const bool around = bassByBands && heard && shared.count <= kAroundFitsUpTo;
            // Each fit's own score (the others are judged again on the design's level below).
            double score = 0.0, scores[3] = {0.0, 0.0, 0.0};
            std::vector<std::future<std::vector<IirBand>>> others;
            if (fromBelow) others.push_back(Beside([&] { return fitFrom(below, scores[0], bandsLevel, nullptr); }));
            if (around) {
                others.push_back(Beside([&] { return fitFrom(rangeMagn.lo, scores[1], heardAroundMagn, &aroundShare); }));
                if (fromBelow) others.push_back(Beside([&] { return fitFrom(below, scores[2], heardAroundMagn, &aroundShare); }));
            }
            std::vector<IirBand> kept = fitFrom(rangeMagn.lo, score, bandsLevel, nullptr);
            for (std::future<std::vector<IirBand>>& other : others) {
                std::vector<IirBand> set = other.get();
                if (set.empty()) continue;
                std::vector<double> error;
                const double leftBy = leaves(set, bandsLevel, nullptr, error);
                if (leftBy < score) kept = std::move(set), score = leftBy;
            }
            const std::vector<IirBand> bands = std::move(kept);
            for (const IirBand& band : bands) {
                zaz.iirFreq.push_back(band.freq);
                zaz.iirGainCode.push_back(band.gainCode);
                zaz.iirQCode.push_back(band.qCode);
            }
            AccumulateBells(freqC, BandFilters(bands), correction);
            for (size_t k = 0; k < bins; ++k) iirDb[k] = 20.0 * std::log10(std::max(std::abs(correction[k]), 1e-15));
        }
        int latency = 0;
        // Beside bands in a room the taps roll in over the quarter octave below the bass's top and
        // then correct whatever the bands leave, so the hand-over is never left to bands alone;
        // their percent curve stands in for the range's.
        if (bassByBands)
            for (size_t k = 0; k < bins; ++k) {
                const double x = std::log2(std::max(freqC[k], 1.0) / kModesTopHz) * 4.0 + 1.0;
                percentMagn[k] = std::min(percentMagn[k], Rise(x));
            }
        if (useFir) {
            // The room as the taps find it; in a room beside bands, as a listener hears it with
            // them: a band heard through the first kAboveWindowStop may fill a narrow dip only in
            // part, and taken at its full gain it left the taps nothing to do there.
            std::vector<double> withBands(bins);
            if (useIir && heard && s.mode == 0) {
                withBands = HeardDb(correction, s);
            } else {
                for (size_t k = 0; k < bins; ++k) withBands[k] = measured[k] + iirDb[k];
            }
            FirRequest request;
            request.taps = taps;
            request.desiredDb.resize(bins);
            for (size_t k = 0; k < bins; ++k) request.desiredDb[k] = targetDb[k] - withBands[k];
            request.magnPercent = percentMagn;
            if (useIir) {
                // Below their share the taps beside bands are held at unity with the weight of
                // the range itself: held lightly, 1024 taps rang there into the bands' bass (on
                // the comparison's 27 mixed rooms at the start-up settings, the bass at the worst
                // 1.82 dB on average with them, 1.74 held; the bands alone in room 116 1.59, with
                // the taps 2.05).
                request.holdAtUnity.assign(bins, 0.0);
                for (size_t k = 0; k < bins; ++k)
                    if (freqC[k] >= kOutsideFromHz) request.holdAtUnity[k] = 1.0;
            }
            request.heldInside = heldHere;
            request.postDb = postDb;
            if (useIir) request.otherDb = iirDb;
            if (take == TapsTake::Asked && PhaseAsked()) {
                request.phasePercent = percentPhase;
                request.excessPhase.resize(bins);
                std::vector<double> wrapped(bins);
                for (size_t k = 0; k < bins; ++k) wrapped[k] = std::arg(excess[k]);
                UnwrapPhase(wrapped, request.excessPhase);
                // In a room the phase beyond the direct sound changes with every step of the
                // listener, so what is undone here is heard as pre-echo elsewhere: it gets a
                // budget. A loudspeaker's own phase (near field) is undone in full.
                if (s.mode == 0) request.response = spectrumC;
            } else if (take != TapsTake::LevelFree && bassByBands && ShapedAsPhase(s, type)) {
                // The design the phase would have, with no phase to undo (its look-ahead, its
                // pre-echo budget).
                request.phasePercent = percentMagn;
                request.excessPhase.assign(bins, 0.0);
                request.response = spectrumC;
            } else if (s.fir.linearPhase && !s.fir.minimumPhase) {
                // A linear-phase correction rings ahead of the sound as long as after it: that
                // pre-echo gets a budget.
                request.response = spectrumC;
                request.preEchoLimitDb = kLinearPhasePreEchoDb;
            }
            // The boost limit covers bands and taps together.
            double iirPeak = 0.0;
            for (size_t k = 0; k < bins; ++k)
                if (freqC[k] >= 20.0 && freqC[k] <= 20000.0) iirPeak = std::max(iirPeak, iirDb[k]);
            // The limit is absolute: no gain above maxBoost dB (over 0 dB, not over the
            // correction's own level) anywhere, bands and taps together.
            // The most any bin asks (bands and taps together).
            double asks = -std::numeric_limits<double>::infinity();
            for (size_t k = 0; k < bins; ++k)
                if (freqC[k] >= 20.0 && freqC[k] <= 20000.0)
                    asks = std::max(asks, (targetDb[k] - withBands[k]) * percentMagn[k] + postDb[k] + iirDb[k]);
            // A minimum-phase fit holds the bins outside the range with a light weight only, and
            // where a limit leaves more room than anything asks, it spends that room there: dip
            // room 4 with 512 taps at a 15 dB limit (11.7 dB asked) boosted about 13 dB near 150 Hz,
            // where nothing is asked, rang into the range and ended 0.8 dB less flat than at 9 dB.
            // Its ceiling is the most asked plus a dB for the fit's ripple at that point; the
            // limit stays the bound above it.
            const double firCeiling = s.fir.minimumPhase ? std::min(maxBoost, asks + kCeilingOverAsked) : maxBoost;
            request.maxBoost = firCeiling;
            // Where a dip asks for more than the limit, the correction holds the limit over the
            // smoothing window around it: a measurement smoothed as the response was shows the
            // whole boost at the dip only then.
            // The wanted correction and the limit it may use per bin, under a ceiling of maxBoost
            // or, where the taps leave it unused, lower (below).
            auto wantedUnder = [&](double ceiling, std::vector<double>& wanted, std::vector<double>& limit) {
                wanted.assign(bins, 0.0);
                limit.assign(bins, 0.0);
                for (size_t k = 0; k < bins; ++k) {
                    wanted[k] = (targetDb[k] - withBands[k]) * percentMagn[k] + postDb[k];
                    limit[k] = ceiling - iirDb[k];
                }
            };
            const std::vector<double> widths = WidthPerBin(s.smoothMagn, bins);
            auto holdFor = [&](double ceiling) {
                std::vector<double> wanted, limit;
                wantedUnder(ceiling, wanted, limit);
                return HeldAtLimit(wanted, limit, percentMagn, widths);
            };
            request.holdLimit = holdFor(firCeiling);
            request.minimumPhase = s.fir.minimumPhase;
            request.linearPhase = s.fir.linearPhase;
            request.autoLatency = s.fir.autoLatency;
            request.minimizeLatency = s.fir.minimizeLatency;
            request.minimizeError = s.fir.minimizeError;
            request.latencySamples =
                std::isfinite(s.fir.latencyMs) ? static_cast<int>(std::nearbyint(s.fir.latencyMs * 48.0)) : 240;
            request.highFrequency = std::isfinite(s.fir.highFrequency) ? s.fir.highFrequency : 18000.0;
            // The first design is only a trial for the refit below, which guards the boost.
            request.guardBoost = false;
            FirDesign design = DesignFir(request);
            // Cutting and smoothing after the correction is not the same as correcting the cut,
            // smoothed response: measure the prediction and design again on what is left.
            // Least squares leaves its largest errors in few places (a dip at the band's edge, a
            // structure narrower than the taps resolve), and those set the flatness: a few refits
            // then lean the weight towards where the prediction still deviates most (Lawson's
            // road to the smallest largest error), and the design whose prediction is flattest
            // at its worst is kept. A phase correction has its own pre-echo search per design
            // and keeps the single refit.
            const bool phased = !request.phasePercent.empty() && !s.fir.minimumPhase;
            const int reweighted = phased ? 0 : kLeaningRefits;
            // The error of a design's prediction against what the percent curve asks: its share
            // of the way from the room to the target. Against the whole way, a refit would make up
            // the share left out as well, and a band at half strength would correct three quarters.
            // With `widerError`, also the error of the level smoothed twice as wide.
            auto errorOf = [&](const FirDesign& d, std::vector<double>& got, numeric::PowerBounds* between = nullptr,
                               std::vector<double>* widerError = nullptr) {
                got = HeardDb(WithTaps(correction, d.taps), s, between, widerError);
                std::vector<double> error(bins);
                for (size_t k = 0; k < bins; ++k) {
                    const double room = withBands[k];
                    const double wanted = room + (targetDb[k] - room) * percentMagn[k] + postDb[k];
                    error[k] = wanted - got[k];
                    if (widerError) (*widerError)[k] = wanted - (*widerError)[k];
                }
                return error;
            };
            const FirRequest trialRequest = request;
            // The refit of a trial design is asked the wanted correction times the percent curve:
            // a shortfall of the share is made up by the wanted correction divided by it.
            // With `smoothed`, a minimum-phase refit makes up the error on the smoothed level however
            // many taps it has (below).
            auto onWhatIsLeft = [&](FirRequest& r, const FirDesign& trial, const std::vector<double>& error,
                                    const std::vector<double>& got, double ceiling, bool smoothed = false) {
                std::vector<double> change = error;
                if (trial.minimumPhase && (taps >= kSmoothedRefitTaps || smoothed)) {
                    // The prediction is smoothed: its level at a bin is the power mean over the
                    // bin's window, carried by the bins where the corrected room has its power.
                    // Where the room's detail is finer than the window (a notch beside a peak, a
                    // narrow dip), making the error up bin by bin asks the change where it moves
                    // the smoothed level least, and at a dip whose share passes the limit the clip
                    // takes it away: the change is sought that moves the smoothed level by the
                    // error, within what the limit leaves each bin. A smoothed level rises no
                    // further than the room's plus the limit: a shortfall beyond that is not
                    // sought from the neighbours, which would only rise above their own.
                    std::vector<double> wanted, limit;
                    wantedUnder(ceiling, wanted, limit);
                    // A refit of a refit starts from what the first asked: the limit leaves each
                    // bin what that does not use yet.
                    for (size_t k = 0; k < bins; ++k) {
                        const double asked = r.desiredDb[k] - trialRequest.desiredDb[k];
                        if (std::isfinite(asked)) wanted[k] += asked * percentMagn[k];
                    }
                    const std::vector<double> firDb = FirMagnitudeDb(trial.taps);
                    std::vector<double> power(bins), low(bins), high(bins);
                    for (size_t k = 0; k < bins; ++k) {
                        power[k] = std::norm(spectrumC[k]) * std::pow(10.0, firDb[k] / 10.0);
                        low[k] = -12.0 * percentMagn[k];
                        high[k] = std::min(12.0 * percentMagn[k], std::max(0.0, limit[k] - wanted[k]));
                        if (change[k] > 0.0) change[k] = std::min(change[k], std::max(0.0, measured[k] + limit[k] - got[k]));
                        // Where the range rolls off, only a share is asked, and a neighbour's
                        // shortfall made up there lifts the range's edge: those bins keep their
                        // own change.
                        if (percentMagn[k] < 0.999) low[k] = high[k] = std::clamp(change[k], low[k], std::max(low[k], high[k]));
                    }
                    change = ChangeForSmoothedLevel(power, widths, change, change, low, high, kSmoothedRefitSteps);
                }
                for (size_t k = 0; k < bins; ++k)
                    if (percentMagn[k] > 0.0) r.desiredDb[k] += std::clamp(change[k] / percentMagn[k], -12.0, 12.0);
                r.autoLatency = false;
                r.minimumPhase = trial.minimumPhase;
                r.linearPhase = false;
                r.latencySamples = trial.latency;
                r.phaseShare = trial.phaseShare;
                r.preEchoWeight = trial.preEchoWeight;
                r.preEchoSlope = trial.preEchoSlope;
                r.evenBelow = trial.evenBelow;
                r.lead = trial.lead;
                r.guardBoost = true;
            };
            // The refit and the leaning refits of a trial design `d` asked by `r` under the limit
            // `ceiling`; `r` is left as the last refit asked. A design that was only a trial, or
            // a phase design's single refit, is left in `last`.
            // With `readBetween`, also the pass flattest at its worst reading between the bins
            // (level-free), under the same bounds on rms and pre-echo as the kept one.
            struct Refits {
                FirDesign kept, last, flattest;
                double keptRms = 0.0;
                // The first refit, what it was asked and its prediction's error and level.
                FirDesign refit;
                FirRequest refitRequest;
                std::vector<double> refitError, refitGot;
                double flattestWorst = std::numeric_limits<double>::infinity(), flattestRms = 0.0;
                // With `untilLeaningFails`: the trial's error and level, whether the first leaning
                // refit was not kept (and the leaning stopped there), and the first refit's worst
                // point (level-free) at the smoothing's width and at twice that.
                std::vector<double> trialError, trialGot;
                bool leaningFailed = false;
                double refitWorst = 0.0, refitWorstWider = 0.0;
            };
            // In a room corrected from its bass, the worst points below and above kModesTopHz are
            // weighed apart (their sum): a mode's error alone would take all the lean from the rest.
            const bool apart = s.mode == 0 && rangeMagn.lo < kModesTopHz;
            auto refitsOf = [&](FirRequest& r, FirDesign d, double ceiling, bool readBetween, bool untilLeaningFails) {
                Refits out;
                std::vector<double> emphasis;
                double keptWorst = std::numeric_limits<double>::infinity(), firstRms = 0.0;
                for (int pass = 0;; ++pass) {
                    const bool last = pass == reweighted + 1;
                    if (phased && last) break;  // the refit's prediction is not needed
                    std::vector<double> got;
                    numeric::PowerBounds readings;
                    std::vector<double> wider;
                    const std::vector<double> error =
                        errorOf(d, got, readBetween ? &readings : nullptr, untilLeaningFails && pass == 1 ? &wider : nullptr);
                    if (untilLeaningFails && pass == 0) out.trialError = error, out.trialGot = got;
                    if (untilLeaningFails && pass == 1) {
                        out.refitWorst = LevelFreeWorst(error, percentMagn);
                        out.refitWorstWider = LevelFreeWorst(wider, percentMagn);
                    }
                    if (pass > 0) {
                        const Spread spread = SpreadInRange(error, percentMagn);
                        if (pass == 1) firstRms = spread.rms;
                        // Kept for the second refit below, which only minimum-phase designs of
                        // kSmoothedRefitTaps or more get.
                        if (pass == 1 && d.minimumPhase && taps >= kSmoothedRefitTaps) {
                            out.refit = d;
                            out.refitRequest = r;
                            out.refitError = error;
                            out.refitGot = got;
                        }
                        // Leaning may trade a little rms for the worst point, not more.
                        // A refit that leans into more pre-echo than the limit allows is not kept.
                        const bool bounded = spread.rms <= 1.15 * firstRms && !d.preEchoOver;
                        double judged = spread.worst;
                        if (apart) {
                            double lowW = 0.0, highW = 0.0;
                            for (size_t k = 1; k < bins; ++k) {
                                if (percentMagn[k] < 0.999) continue;
                                double& side = freqC[k] < kModesTopHz ? lowW : highW;
                                side = std::max(side, std::fabs(error[k]));
                            }
                            judged = lowW + highW;
                        }
                        const bool keep = judged < keptWorst && bounded;
                        if (keep) {
                            keptWorst = judged;
                            out.keptRms = spread.rms;
                            out.kept = d;
                        }
                        if (untilLeaningFails && pass == 2 && !keep) {
                            out.leaningFailed = true;
                            break;
                        }
                        const double worstBetween =
                            readBetween ? LevelFreeWorst(error, percentMagn, &got, &readings) : 0.0;
                        if (readBetween && bounded && worstBetween < out.flattestWorst) {
                            out.flattestWorst = worstBetween;
                            out.flattestRms = spread.rms;
                            out.flattest = d;
                        }
                        if (last) break;
                        if (emphasis.empty()) emphasis.assign(bins, 1.0);
                        // Only the part of a shortfall the boost limit lets the taps make up counts:
                        // weight where the limit holds them back only pulls the rest out of shape.
                        const std::vector<double> firDb = FirMagnitudeDb(d.taps);
                        std::vector<double> reach(bins, 0.0);
                        double most = 0.0;
                        for (size_t k = 0; k < bins; ++k) {
                            double e = error[k];
                            // Where the correction holds the limit, what it can still make up is the
                            // way to the room plus the limit; elsewhere what the taps may still add.
                            const bool held = k < r.holdLimit.size() && r.holdLimit[k];
                            if (held) e = std::min(e, measured[k] + ceiling - got[k]);
                            else if (e > 0.0) e = std::min(e, std::max(0.0, ceiling - 0.25 - firDb[k] - iirDb[k]));
                            reach[k] = std::fabs(e) * std::min(percentMagn[k], 1.0);
                            most = std::max(most, reach[k]);
                        }
                        if (!(most > 0.0)) break;
                        double mostLow = 0.0, mostHigh = 0.0;
                        for (size_t k = 0; k < bins; ++k) {
                            double& side = freqC[k] < kModesTopHz ? mostLow : mostHigh;
                            side = std::max(side, reach[k]);
                        }
                        const double lean = !d.minimumPhase ? kLeaning
                                            : taps < 1024     ? kMinimumPhaseLeaning512
                                                              : kMinimumPhaseLeaning1024;
                        for (size_t k = 0; k < bins; ++k) {
                            const double regionMost = apart ? (freqC[k] < kModesTopHz ? mostLow : mostHigh) : most;
                            const double share = regionMost > 0.0 ? reach[k] / regionMost : 0.0;
                            emphasis[k] *= 1.0 + lean * share * share;
                        }
                        // Outside the range only a light weight holds the taps; leaning on the range
                        // alone would loosen it further and let a deep notch open just beyond the
                        // range's edge. It leans as much as the most the range does.
                        double top = 1.0;
                        for (size_t k = 0; k < bins; ++k)
                            if (percentMagn[k] >= 0.5) top = std::max(top, emphasis[k]);
                        for (size_t k = 0; k < bins; ++k)
                            if (percentMagn[k] < 0.5) emphasis[k] = top;
                        r.weightScale = emphasis;
                        // The pre-echo's weight search starts where the last refit's ended: each
                        // leaning refit asks a little more of the same taps than the one before.
                        if (d.preEchoWeight > -20.0) r.preEchoWeight = d.preEchoWeight, r.preEchoSlope = d.preEchoSlope;
                    } else {
                        onWhatIsLeft(r, d, error, got, ceiling);
                    }
                    d = DesignFir(r);
                }
                out.last = std::move(d);
                return out;
            };
            // A minimum-phase fit of fewer taps than kSmoothedRefitTaps makes its first refit up
            // bin by bin. Where leaning on its worst errors does not pay, the worst point is room
            // detail narrower than the taps resolve (a narrow peak on a dip's flank, a notch at the
            // range's edge), and a further lean only moves it to the other flank: there the
            // smoothed refit of the trial is tried instead of the second lean, and kept when it is
            // the flatter at its worst point without giving up flatness smoothed twice as wide (on
            // mixed rooms 7, 37 and 44 it was flatter at a sixth of an octave and up to 0.1 dB less
            // flat at a third). On the rooms with one deep dip at 300-450 Hz it takes room 104 at the
            // flattest DRC preset's boost from 1.59 to 1.54 dB and leaves the other fifteen as they were.
            const bool smoothedInstead = !phased && s.fir.minimumPhase && taps < kSmoothedRefitTaps;
            const FirDesign trialDesign = smoothedInstead ? design : FirDesign{};
            Refits refits = refitsOf(request, std::move(design), firCeiling, false, smoothedInstead);
            FirDesign kept = std::move(refits.kept);
            design = std::move(refits.last);
            if (refits.leaningFailed && kept.minimumPhase && !refits.trialError.empty()) {
                FirRequest smoothed = trialRequest;
                onWhatIsLeft(smoothed, trialDesign, refits.trialError, refits.trialGot, firCeiling, true);
                FirDesign other = DesignFir(smoothed);
                std::vector<double> got, wider;
                const std::vector<double> error = errorOf(other, got, nullptr, &wider);
                const Spread spread = SpreadInRange(error, percentMagn);
                if (!other.preEchoOver && LevelFreeWorst(error, percentMagn) < refits.refitWorst - kSmoothedInsteadDb &&
                    spread.rms <= kSmoothedInsteadRms * refits.keptRms &&
                    LevelFreeWorst(wider, percentMagn) <= refits.refitWorstWider + kSmoothedInsteadWiderDb) {
                    kept = std::move(other);
                    refits.keptRms = spread.rms;
                }
            }
            if (!phased && kept.minimumPhase && taps >= kSmoothedRefitTaps && !refits.refit.taps.empty()) {
                // Where the kept design's worst point sits on room detail narrower than the
                // smoothing window (a notch beside a narrow dip), the level a measurement reads
                // there moves by tenths of a dB with where between the bins it is read, and the
                // taps realise only part of the change the smoothed refit asked for it: one refit
                // leaves that point short at some reading. There the refit is made again on what
                // the first left, and kept when its worst reading is better by more than the tenth
                // of a dB the prediction judges the room to, and its rms no worse.
                std::vector<double> got;
                numeric::PowerBounds readings;
                const std::vector<double> error = errorOf(kept, got, &readings);
                const double read = LevelFreeWorst(error, percentMagn, &got, &readings);
                // Where a window spans less than half what the taps resolve (the modal region of a
                // wide range), the taps' gain over it is one rise that the first refit has set: a
                // level spreading between the bins there is the room's modes, and refitting again
                // only moves the neighbours with it.
                std::vector<char> resolved(bins, 0);
                for (size_t k = 0; k < bins; ++k) {
                    const double windowHz = freqC[k] * (std::exp2(widths[k] / 2.0) - std::exp2(-widths[k] / 2.0));
                    resolved[k] = windowHz >= 0.5 * kSampleRate / taps;
                }
                if (LevelFreeWorst(error, percentMagn, &got, &readings, &resolved) - LevelFreeWorst(error, percentMagn) >
                    kSpreadReadingsDb) {
                    FirRequest again = refits.refitRequest;
                    onWhatIsLeft(again, refits.refit, refits.refitError, refits.refitGot, firCeiling);
                    FirDesign second = DesignFir(again);
                    const std::vector<double> secondError = errorOf(second, got, &readings);
                    const Spread spread = SpreadInRange(secondError, percentMagn);
                    if (LevelFreeWorst(secondError, percentMagn, &got, &readings) < read - 0.1 &&
                        spread.rms <= refits.keptRms) {
                        kept = std::move(second);
                        refits.keptRms = spread.rms;
                    }
                }
            }
            if (!phased && kept.minimumPhase && !kept.taps.empty()) {
                // A boost narrower than the taps resolve is not realised however hard it is asked
                // for, and asking harder only makes the fit ring beside it: with more boost
                // allowed, a design would end less flat than with less. Where the taps leave the
                // limit (or what is asked below it) unused, the correction is designed again, with
                // its refits and leaning refits, with its limit at what they realised, and a dB
                // lower at a time while that pays; of those refits the one whose prediction is
                // flattest at its worst, and no worse over the whole, is kept. Beside a dip
                // narrower than the taps resolve, the smoothed level moves by tenths of a dB with
                // where between the bins a measurement reads it (a window there can hold a bin
                // fewer than at either bin), so each design is judged at its worst reading; the
                // prediction then judges the true room to a tenth of a dB, and less does not count.
                auto peakOf = [&](const FirDesign& d) {
                    const std::vector<double> firDb = FirMagnitudeDb(d.taps);
                    double peak = -std::numeric_limits<double>::infinity();
                    for (size_t k = 0; k < bins; ++k)
                        if (freqC[k] >= 20.0 && freqC[k] <= 20000.0) peak = std::max(peak, firDb[k] + iirDb[k]);
                    return peak;
                };
                const double realised = peakOf(kept);
                if (realised < std::min(maxBoost, asks) - 0.5) {
                    std::vector<double> got;
                    numeric::PowerBounds readings;
                    const std::vector<double> error = errorOf(kept, got, &readings);
                    const double keptRms = refits.keptRms;
                    double best = LevelFreeWorst(error, percentMagn, &got, &readings), previous = best;
                    for (int step = 0; step < 4; ++step) {
                        FirRequest lower = trialRequest;
                        lower.maxBoost = realised - step;
                        lower.holdLimit = holdFor(lower.maxBoost);
                        lower.guardBoost = false;
                        Refits again = refitsOf(lower, DesignFir(lower), lower.maxBoost, true, false);
                        if (again.flattest.taps.empty()) break;
                        const double worst = again.flattestWorst;
                        if (worst < best - 0.1 && again.flattestRms <= keptRms) {
                            best = worst;
                            kept = std::move(again.flattest);
                        }
                        // A dB lower again only while the last step paid.
                        if (step > 0 && worst > previous) break;
                        previous = worst;
                    }
                }
            }
            if (!kept.taps.empty()) design = std::move(kept);
            if (phased && s.mode == 0 && s.fir.autoLatency && !design.minimumPhase && !request.response.empty()) {
                // A room's phase correction is there to straighten its excess delay, and it must
                // never leave more than the room had. The magnitude correction moves that delay
                // too (the cut of the corrected room ends on a changed tail), and what the look-ahead
                // lets the phase undo may not make up for it: then a longer look-ahead, a quarter
                // more, gives the fit more taps ahead of the delay, and the design that leaves
                // less is kept. Both judged on the prediction, as a verification will measure. A
                // latency the user set is kept as it is.
                const std::vector<double> widths = WidthPerBin(s.smoothPhase, bins);
                auto left = [&](const FirDesign& d) {
                    return ExcessDelaySpread(Equalize(WithTaps(correction, d.taps), s, false).spectrum, widths, percentPhase);
                };
                const double had = ExcessDelaySpread(spectrumC, widths, percentPhase);
                const double leaves = left(design);
                if (leaves > had) {
                    request.autoLatency = false;
                    request.minimumPhase = false;
                    request.latencySamples = std::min(design.latency + design.latency / 4, LatestAutomaticDelay(taps));
                    // The penalty's weight search starts next to the weight this design needed.
                    request.phaseShare = design.phaseShare;
                    request.preEchoWeight = design.preEchoWeight;
                    request.weightScale.clear();
                    FirDesign longer = DesignFir(request);
                    // Not at the cost of the magnitude: a longer look-ahead leaves fewer taps
                    // behind the delay for what the magnitude correction rings.
                    if (!longer.minimumPhase && longer.latency > design.latency && left(longer) < leaves) {
                        std::vector<double> got;
                        const double was = LevelFreeRms(errorOf(design, got), percentMagn);
                        if (LevelFreeRms(errorOf(longer, got), percentMagn) <= was + kLongerLookAheadRmsDb)
                            design = std::move(longer);
                    }
                }
            }
            if (useIir) GuardCombined(design, correction, maxBoost);
            correction = WithTaps(correction, design.taps);
            latency = design.latency;
            zaz.gainReduced = design.gainReduced;
            zaz.firTaps = std::move(design.taps);
            (void)iirPeak;
        }
        zaz.latencySamples = latency;
        zaz.latencyMs = latency / 48.0;
        return correction;
    }

    // The last fits and what they were asked. The fit is the costly part of a correction with
    // bands, and many hand-overs leave its input as it was (a FIR option beside the bands, the
    // phase range or the post EQ of a correction by bands alone): those take the kept bands.
    struct KeptIirFit {
        IirRequest request;
        bool started = false;
        std::vector<IirBand> start;
        std::shared_future<std::vector<IirBand>> bands;
    };
    std::deque<KeptIirFit> keptFits;
    // A design fits two sets side by side, and designs of the same bands with other taps run side
    // by side: a fit asked while the same is under way waits for it.
    std::mutex keptFitsMutex;

    std::vector<IirBand> KeptFit(const IirRequest& request, const std::vector<IirBand>* start) {
        std::promise<std::vector<IirBand>> promise;
        std::shared_future<std::vector<IirBand>> fit;
        bool fitsHere = false;
        {
            const std::lock_guard<std::mutex> lock(keptFitsMutex);
            for (const KeptIirFit& kept : keptFits)
                if (kept.started == (start != nullptr) && (!start || kept.start == *start) && kept.request == request)
                    fit = kept.bands;
            if (!fit.valid()) {
                fitsHere = true;
                fit = promise.get_future().share();
                keptFits.push_back({request, start != nullptr, start ? *start : std::vector<IirBand>(), fit});
                // The fits of two computations: per set of bands a fit and up to three refits,
                // from the range's start and from below it, and a second set where the first lost
                // (bands up to 300 Hz): up to 16 each. Six kept the refits of one set only, and a
                // FIR option handed over beside 31 bands fitted them all again.
                if (keptFits.size() > 32) keptFits.pop_front();
            }
        }
        if (fitsHere) {
            try {
                promise.set_value(FitIir(request, start));
            } catch (...) {
                promise.set_exception(std::current_exception());
            }
        }
        return fit.get();  // where the same fit is under way elsewhere, waits for it (not holding the lock)
    }

    static std::vector<Complex> WithTaps(const std::vector<Complex>& base, const std::vector<double>& taps) {
        std::vector<double> buffer(kSizeB, 0.0);
        std::copy(taps.begin(), taps.begin() + static_cast<long>(std::min(taps.size(), buffer.size())), buffer.begin());
        std::vector<Complex> spectrum(kBinsB);
        ForwardReal(kSizeB, buffer.data(), spectrum.data());
        for (size_t k = 0; k < spectrum.size() && k < base.size(); ++k) spectrum[k] *= base[k];
        return spectrum;
    }

    // The whole response convolved with the correction, on grid A.
    std::vector<Complex> Convolved(const std::vector<Complex>& correction) const {
        const std::vector<double> impulse = InverseReal(correction, kSizeB);
        std::vector<double> padded(kSizeA, 0.0);
        std::copy(impulse.begin(), impulse.end(), padded.begin());
        std::vector<Complex> spectrum(kBinsA);
        ForwardReal(kSizeA, padded.data(), spectrum.data());
        for (size_t k = 0; k < spectrum.size(); ++k) spectrum[k] *= spectrumA[k];
        return spectrum;
    }

    struct Equalized {
        Cut cut;
        std::vector<Complex> spectrum, smoothed;
    };
    // The whole response convolved with the correction, then cut and smoothed as a measurement
    // is (never the cut response times the correction: cutting and convolving do not commute).
    Equalized Equalize(const std::vector<Complex>& correction, const EngineSettings& s, bool normalise) const {
        std::vector<Complex> spectrum = Convolved(correction);
        if (normalise) {
            // A measurement is normalised the same way, so prediction and verification agree.
            const double gain = NormalisationGain(spectrum);
            for (Complex& c : spectrum) c *= gain;
        }
        const std::vector<double> y = InverseReal(spectrum, kSizeA);
        const int shift = PeakOffset(y) - peak;
        Equalized eq;
        eq.cut = CutImpulse(y, peak, window, shift);
        eq.spectrum = CutSpectrum(eq.cut, shift);
        eq.smoothed = SmoothResponse(eq.spectrum, s.smoothMagn, s.smoothPhase);
        return eq;
    }

    // The smoothed magnitude (dB) a measurement of the corrected system will show: Equalize's
    // level without its phase, which the refits do not need.
    // With `between`, also the lowest and highest level a measurement read between the bins
    // shows (SmoothPowerBounds), in dB; with `wider`, the level smoothed twice as wide, in dB.
    // With `cutBy`, cut by that window instead of the settings'; with `size`, on the axis of a
    // transform that long instead of axis C.
    std::vector<double> PredictedDb(const std::vector<Complex>& correction, const EngineSettings& s,
                                    numeric::PowerBounds* between = nullptr, std::vector<double>* wider = nullptr,
                                    const CutWindow* cutBy = nullptr, int size = kSizeB) const {
        return LevelDb(Play(correction), s, between, wider, cutBy, size);
    }

    // The whole response convolved with the correction (grid A), and how far its peak moved.
    struct Played {
        std::vector<double> y;
        int shift = 0;
    };
    Played Play(const std::vector<Complex>& correction) const {
        Played p;
        p.y = InverseReal(Convolved(correction), kSizeA);
        p.shift = PeakOffset(p.y) - peak;
        return p;
    }

    // In a room, what a listener hears of it corrected, as the design weighs it: the bass as its
    // modes ring (BassCut), the rest as its first kAboveWindowStop (AboveCut), blended over the
    // sixth of an octave below kModesTopHz (bassShare). Elsewhere PredictedDb on the settings' cut.
    // `share`, when given, stands in for bassShare.
    std::vector<double> HeardDb(const std::vector<Complex>& correction, const EngineSettings& s,
                                numeric::PowerBounds* between = nullptr, std::vector<double>* wider = nullptr,
                                const std::vector<double>* share = nullptr) const {
        if (s.mode != 0) return PredictedDb(correction, s, between, wider);
        const Played played = Play(correction);
        const CutWindow bassCut = BassCut(), aboveCut = AboveCut();
        numeric::PowerBounds lowBetween, highBetween;
        std::vector<double> lowWider, highWider;
        const std::vector<double> low = LevelDb(played, s, between ? &lowBetween : nullptr, wider ? &lowWider : nullptr, &bassCut);
        const std::vector<double> high = LevelDb(played, s, between ? &highBetween : nullptr, wider ? &highWider : nullptr, &aboveCut);
        if (between) {
            between->low = Blended(lowBetween.low, highBetween.low, share);
            between->high = Blended(lowBetween.high, highBetween.high, share);
        }
        if (wider) *wider = Blended(lowWider, highWider, share);
        return Blended(low, high, share);
    }
    // The cut the bass is heard on, where the range reaches into it (else the settings' own).
    CutWindow BassCut() const {
        CutWindow cut = window;
        if (rangeMagn.lo < kModesTopHz) cut.stop = std::max(window.stop, kBassWindowStop);
        return cut;
    }
    CutWindow AboveCut() const {
        CutWindow cut = window;
        cut.stop = std::min(window.stop, kAboveWindowStop);
        return cut;
    }
    // `low` in the bass, `high` above it (axis C), by bassShare or the `share` given.
    std::vector<double> Blended(const std::vector<double>& low, const std::vector<double>& high,
                                const std::vector<double>* share = nullptr) const {
        const std::vector<double>& lowShare = share ? *share : bassShare;
        std::vector<double> out(low.size());
        for (size_t k = 0; k < out.size(); ++k) out[k] = lowShare[k] * low[k] + (1.0 - lowShare[k]) * high[k];
        return out;
    }

    // The smoothed level (dB) of `played` cut by `cutBy` (the settings' window when null), as PredictedDb.
    std::vector<double> LevelDb(const Played& played, const EngineSettings& s, numeric::PowerBounds* between = nullptr,
                                std::vector<double>* wider = nullptr, const CutWindow* cutBy = nullptr, int size = kSizeB) const {
        const std::vector<double>& y = played.y;
        const int shift = played.shift;
        const std::vector<Complex> cut = CutSpectrum(CutImpulse(y, peak, cutBy ? *cutBy : window, shift), shift, size);
        std::vector<double> power(cut.size());
        for (size_t k = 0; k < cut.size(); ++k) power[k] = std::norm(cut[k]);
        const std::vector<double> widths = WidthPerBin(s.smoothMagn, cut.size());
        auto toDb = [](std::vector<double>& values) {
            for (double& v : values) v = 10.0 * std::log10(std::max(v, 1e-30));
        };
        if (between) {
            *between = numeric::SmoothPowerBounds(power, widths);
            toDb(between->low);
            toDb(between->high);
        }
        if (wider) {
            std::vector<double> twice = widths;
            for (double& w : twice) w *= 2.0;
            *wider = numeric::SmoothPower(power, twice);
            toDb(*wider);
        }
        if (std::any_of(widths.begin(), widths.end(), [](double w) { return w > 0.0; })) power = numeric::SmoothPower(power, widths);
        toDb(power);
        return power;
    }

    // The level of the loaded response cut by `cutBy` and smoothed by `smoothing` (dB, axis C).
    std::vector<double> CutLevelDb(const CutWindow& cutBy, const SmoothingSettings& smoothing) const {
        const std::vector<Complex> cut = CutSpectrum(CutImpulse(impulseA, peak, cutBy));
        std::vector<double> power(cut.size());
        for (size_t k = 0; k < cut.size(); ++k) power[k] = std::norm(cut[k]);
        const std::vector<double> widths = WidthPerBin(smoothing, cut.size());
        if (std::any_of(widths.begin(), widths.end(), [](double w) { return w > 0.0; })) power = numeric::SmoothPower(power, widths);
        for (double& v : power) v = 10.0 * std::log10(std::max(v, 1e-30));
        return power;
    }

    // The spread of `error` about its mean over the full-weight part of the correction range,
    // each octave counted alike: a measurement is normalised on its own level, so an offset of
    // the whole curve is no error.
    double LevelFreeRms(const std::vector<double>& error, const std::vector<double>& percent) const {
        double sum = 0.0, square = 0.0, weight = 0.0;
        for (size_t k = 1; k < error.size(); ++k) {
            if (percent[k] < 0.999) continue;
            sum += error[k] / freqC[k];
            square += error[k] * error[k] / freqC[k];
            weight += 1.0 / freqC[k];
        }
        if (!(weight > 0.0)) return 0.0;
        const double mean = sum / weight;
        return std::sqrt(std::max(square / weight - mean * mean, 0.0));
    }

    // The largest deviation of `error` from its mean, weighed as LevelFreeRms weighs it. With
    // `between`, the lowest and highest readings between the bins of the level `got` the error
    // was taken from, each bin's error ranges over what those readings make of it.
    // With `counted`, the readings between the bins count only at the bins it marks.
    double LevelFreeWorst(const std::vector<double>& error, const std::vector<double>& percent,
                          const std::vector<double>* got = nullptr, const numeric::PowerBounds* between = nullptr,
                          const std::vector<char>* counted = nullptr) const {
        double sum = 0.0, weight = 0.0;
        for (size_t k = 1; k < error.size(); ++k) {
            if (percent[k] < 0.999) continue;
            sum += error[k] / freqC[k];
            weight += 1.0 / freqC[k];
        }
        const double mean = weight > 0.0 ? sum / weight : 0.0;
        double worst = 0.0;
        for (size_t k = 1; k < error.size(); ++k) {
            if (percent[k] < 0.999) continue;
            worst = std::max(worst, std::fabs(error[k] - mean));
            // A reading halfway to a bin outside the range is no reading in it.
            if (got && between && k + 1 < error.size() && percent[k - 1] >= 0.999 && percent[k + 1] >= 0.999 &&
                (!counted || (*counted)[k])) {
                const double deeper = error[k] + (*got)[k] - between->low[k];
                const double higher = error[k] + (*got)[k] - between->high[k];
                worst = std::max({worst, std::fabs(deeper - mean), std::fabs(higher - mean)});
            }
        }
        return worst;
    }

    // An error over the full-weight part of the correction range, each octave counted alike (the
    // axis is linear in frequency).
    Spread SpreadInRange(const std::vector<double>& error, const std::vector<double>& percent) const {
        Spread spread;
        double square = 0.0, weight = 0.0;
        for (size_t k = 1; k < error.size(); ++k) {
            if (percent[k] < 0.999) continue;
            spread.worst = std::max(spread.worst, std::fabs(error[k]));
            square += error[k] * error[k] / freqC[k];
            weight += 1.0 / freqC[k];
        }
        if (weight > 0.0) spread.rms = std::sqrt(square / weight);
        return spread;
    }

    // Bands and taps together may still exceed the limit where a band's skirt meets a tap boost.
    static void GuardCombined(FirDesign& design, const std::vector<Complex>& iir, double maxBoost) {
        std::vector<double> fir = FirMagnitudeDb(design.taps);
        const std::vector<double> freq = AxisFrequencies(kBinsB);
        double over = -1e9;
        for (size_t k = 0; k < fir.size(); ++k)
            if (freq[k] >= 20.0 && freq[k] <= 20000.0)
                over = std::max(over, fir[k] + 20.0 * std::log10(std::max(std::abs(iir[k]), 1e-15)) - maxBoost);
        if (over > 0.01) {
            const double scale = std::pow(10.0, -(over + 0.005) / 20.0);
            for (double& c : design.taps) c *= scale;
            design.gainReduced = true;
        }
    }
};

StagedComputation::StagedComputation() : m_impl(std::make_unique<Impl>()) {}
StagedComputation::~StagedComputation() = default;

bool StagedComputation::Run(const EngineSettings& settings, const CancelCheck& cancelled) {
    Impl& d = *m_impl;
    d.MarkChanges(settings);
    d.applied = settings;
    d.hasApplied = true;
    auto stop = [&] { return cancelled && cancelled(); };
    // Each stage leaves its own flag set until it has finished, and marks the next dirty first,
    // so a cancelled run leaves exactly the work still to do.
    if (d.dirtyResponse) {
        d.dirtyWindow = true;
        d.StageResponse(settings);
        d.dirtyResponse = false;
        if (stop()) return false;
    }
    if (d.dirtyWindow) {
        d.dirtySmoothing = true;
        d.StageWindow(settings);
        d.dirtyWindow = false;
        if (stop()) return false;
    }
    if (d.dirtySmoothing) {
        d.dirtyRanges = true;
        d.StageSmoothing(settings);
        d.dirtySmoothing = false;
        if (stop()) return false;
    }
    if (d.dirtyRanges) {
        d.dirtyCorrection = true;
        // An automatic target follows the range and the smoothed response.
        if (settings.target.kind == 1) d.dirtyTarget = true;
        d.StageRanges(settings);
        d.dirtyRanges = false;
        if (stop()) return false;
    }
    if (d.dirtyTarget) {
        d.dirtyCorrection = true;
        d.StageTarget(settings);
        d.dirtyTarget = false;
        if (stop()) return false;
    }
    if (d.dirtyCorrection) {
        // A correction is the same however the computations before it went.
        ForgetKeptPenalties();
        d.StageCorrection(settings);
        d.dirtyCorrection = false;
    }
    return true;
}

EngineResults StagedComputation::TakeResults() {
    EngineResults out = m_impl->results;
    out.changed = m_impl->pending;
    m_impl->pending = ResultFlags{};
    return out;
}

InputStatus ComputeVerifyResult(std::span<const double> capture, int mode, const IrWindowSettings& window,
                                const SmoothingSettings& smoothMagn, const SmoothingSettings& smoothPhase,
                                int sampleRate, VerifyResult& out) {
    out = VerifyResult{};
    if (sampleRate != kSampleRate) return InputStatus::BadRate;
    std::vector<Complex> spectrum;
    const InputStatus status = CaptureSpectrum(capture, spectrum);
    const std::vector<double> h = InverseReal(spectrum, kSizeA);
    const int peak = PeakOffset(h);
    const double peakValue = std::max(std::fabs(CircularAt(h, peak)), 1e-30);
    const AutoWindow automatic = window.automatic ? AutomaticWindow(spectrum, h, peak) : AutoWindow{-0.02, 0.1, -0.005, 0.005, 25};
    const Cut cut = CutImpulse(h, peak, SelectWindow(window, mode, automatic));
    const std::vector<Complex> cutSpectrum = CutSpectrum(cut);
    out.timeLin = Scaled(cut.samples, 1.0 / peakValue);
    out.timeLog = LogOf(out.timeLin);
    out.freq.resize(kBinsB);
    out.freqLog.resize(kBinsB);
    BuildFrequencyAxes(out.freq, out.freqLog);
    CurveResult c;
    FillCurve(cutSpectrum, out.freq, c);
    out.magn = std::move(c.magn);
    out.phase = std::move(c.phase);
    out.phaseUnwrap = std::move(c.phaseUnwrap);
    out.groupDelay = std::move(c.groupDelay);
    CurveResult cs;
    FillCurve(SmoothResponse(cutSpectrum, smoothMagn, smoothPhase), out.freq, cs);
    out.smoothMagn = std::move(cs.magn);
    out.smoothPhase = std::move(cs.phase);
    out.smoothPhaseUnwrap = std::move(cs.phaseUnwrap);
    out.smoothGroupDelay = std::move(cs.groupDelay);
    return status;
}

}  // namespace platform::roomeq
