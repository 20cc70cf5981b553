#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/roomeq/Fft.h"
#include "platform/roomeq/RoomEqEngine.h"

// The engine's stages as plain functions, so each can be tested on its own. Spectra are one-sided
// (n/2 + 1 bins) with the phase referred to t = 0 at sample 0; impulses are circular, negative
// times wrapped to the end.
namespace platform::roomeq::stages {

inline constexpr double kPi = 3.14159265358979323846;

// ---- response --------------------------------------------------------------------------------

// Gain that brings the log-weighted mean of the octave-smoothed level over 200 Hz..2 kHz to 0 dB.
double NormalisationGain(std::span<const Complex> spectrum);

// Where CaptureSpectrum cut a capture (the index of its peak) and how much it scaled it.
struct CaptureAlignment {
    size_t peak = 0;
    double gain = 1.0;
};
// Peak-aligned, normalised spectrum of a capture on axis A; empty or silent input gives the flat
// response. The status says which; `used` receives the alignment (peak 0, gain 1 when flat).
InputStatus CaptureSpectrum(std::span<const double> samples, std::vector<Complex>& spectrum,
                            CaptureAlignment* used = nullptr);
// A signal cut and scaled as another capture was. The cut and the scaling are linear, so this is
// the share one part of a capture (the card's noise in it, say) has in that capture's spectrum.
std::vector<Complex> AlignedCaptureSpectrum(std::span<const double> samples, const CaptureAlignment& alignment);

// A loaded response on any grid, onto axis A, normalised.
InputStatus ResponseSpectrum(const ResponseInput& input, std::vector<Complex>& spectrum);

// Index of max |h| in a circular impulse, as a signed sample offset from t = 0.
int PeakOffset(std::span<const double> impulse);
inline double CircularAt(std::span<const double> h, long index) {
    const long n = static_cast<long>(h.size());
    long i = index % n;
    if (i < 0) i += n;
    return h[static_cast<size_t>(i)];
}

// ---- window ------------------------------------------------------------------------------------

struct AutoWindow {
    double start0, stop0, start1, stop1;
    int taperPercent;
};
AutoWindow AutomaticWindow(std::span<const Complex> spectrumA, std::span<const double> impulseA, int peakOffset);

struct CutWindow {
    double start = -0.02, stop = 0.1;  // s
    int taperPercent = 25;
};
// The window of a mode as the engine cuts: automatic pair when automatic, limits applied.
CutWindow SelectWindow(const IrWindowSettings& settings, int mode, const AutoWindow& automatic);

struct Cut {
    int nl = 0, nr = 0;
    int firstOffset = 0;            // sample offset (from t = 0) of point 0
    std::vector<double> weights;    // nl + nr + 2 points
    std::vector<double> samples;    // impulse x weights
    double startTime = 0.0;         // time of point 0: start - 1/48000
};
// Cuts h (circular, t = 0 at index 0) around `peakOffset` with `shift` extra samples of delay.
Cut CutImpulse(std::span<const double> h, int peakOffset, const CutWindow& window, int shift = 0);
// The cut's spectrum on axis B, t = 0 at offset `reference`; with `size`, on the axis of a
// transform that long (a cut longer than half of axis B is read between its bins there).
std::vector<Complex> CutSpectrum(const Cut& cut, int reference = 0, int size = kSizeB);
// The taper of both sides as the program draws it.
void TukeyWindow(std::span<double> weights, int nl, int nr, int taperPercent);

// ---- smoothing ---------------------------------------------------------------------------------

std::vector<double> WidthPerBin(const SmoothingSettings& settings, size_t bins);
// magnitude: n/2 + 1 bins. With `evenBelow` > 1, the cepstrum's quefrencies below it stay even: the
// broad shape of the magnitude keeps zero phase, only its detail (what rings longer) gets minimum phase.
std::vector<Complex> MinimumPhase(std::span<const double> magnitude, int n, int evenBelow = 0);
// The same in two steps, for one magnitude asked at several `evenBelow`: its real cepstrum (n
// points), then the spectrum of that cepstrum folded from `evenBelow` on.
std::vector<double> RealCepstrum(std::span<const double> magnitude, int n);
std::vector<Complex> MinimumPhaseOfCepstrum(std::vector<double> cepstrum, int evenBelow = 0);
// Magnitude smoothed by `magn`, excess phase complex-smoothed by `phase`; `excess` receives the
// smoothed excess-phase component when given.
std::vector<Complex> SmoothResponse(std::span<const Complex> spectrum, const SmoothingSettings& magn,
                                    const SmoothingSettings& phase, std::vector<Complex>* excess = nullptr);
// The excess-phase (all-pass) component: the response divided by its minimum-phase part.
std::vector<Complex> ExcessComponent(std::span<const Complex> spectrum);
// How far the group delay of the excess component strays: its rms about the weighted mean (s),
// the component complex-smoothed by `widths` (octaves per bin, 0 = none), over the bins where
// `weight` (0..1) is above zero, each octave weighed alike. What a phase correction is for.
double ExcessDelaySpread(std::span<const Complex> response, std::span<const double> widths,
                         std::span<const double> weight);
// Fixed fractional-octave power smoothing of a dB curve.
std::vector<double> SmoothDb(std::span<const double> db, double octaves);
// A change of a response's level per bin (dB) that moves its level smoothed by `widths` (octaves
// per bin, as WidthPerBin gives them) by `wanted` (dB per bin), each bin's change held within
// [low, high], found from `start` (also held there) in `iterations` least-squares steps. `power`:
// the response's power per bin. A smoothed level is the power mean over its window, so a change
// moves it in proportion to the power of the bins it is made at: where the response has detail
// finer than the window (a notch beside a peak, a narrow dip), the change is sought where the
// window's power is, and what the bounds deny at one bin from the bins around it.
std::vector<double> ChangeForSmoothedLevel(std::span<const double> power, std::span<const double> widths,
                                           std::span<const double> wanted, std::vector<double> start,
                                           std::span<const double> low, std::span<const double> high, int iterations);

// ---- curves ------------------------------------------------------------------------------------

void FillCurve(std::span<const Complex> spectrum, std::span<const double> freq, CurveResult& out);
std::vector<double> AxisFrequencies(size_t bins);

// ---- target, ranges, percent curves ---------------------------------------------------------------

// Response of a device bell at each frequency, complex.
void AccumulateBell(std::span<const double> freq, const PeqFilter& filter, std::span<Complex> response);
void AccumulateBells(std::span<const double> freq, const std::vector<PeqFilter>& filters, std::span<Complex> response);
std::vector<double> PeqMagnitudeDb(std::span<const double> freq, const std::vector<PeqFilter>& filters);
std::vector<double> TargetMagnitude(std::span<const double> freq, const TargetSettings& target,
                                    std::span<const double> smoothedMagnDb, double rangeLo, double rangeHi);

struct Range {
    double lo = 300.0, hi = 8000.0;
};
// The range between the -6 dB points of the response's roll-offs re its 200 Hz..2 kHz level, found
// outwards from 1 kHz; `magnDb` the response as smoothed by the user, `mode` 0 room, 1 loudspeaker.
Range AutomaticMagnitudeRange(std::span<const double> freq, std::span<const double> magnDb, int mode);
std::vector<CorrBand> AutomaticBands(std::span<const double> freq, std::span<const double> smoothedMagnDb, Range range);
std::vector<double> PercentCurve(std::span<const double> freq, bool on, Range range, const std::vector<CorrBand>& bands);

// ---- FIR ---------------------------------------------------------------------------------------

// Solves the symmetric Toeplitz system T x = b, T given by its first column r. False when singular.
bool SolveToeplitz(std::span<const double> r, std::span<const double> b, std::span<double> x);

// The Levinson recursion of one symmetric Toeplitz matrix, kept for several right-hand sides: a
// latency search solves one system per modelling delay, all with the same matrix. Keeping the
// predictors halves the work of each further solve; above 2048 unknowns (16 MB) they are not
// kept and each solve runs the whole recursion.
class ToeplitzSystem {
public:
    ToeplitzSystem() = default;
    explicit ToeplitzSystem(std::span<const double> r);
    bool ok() const { return m_ok; }
    size_t size() const { return m_r.size(); }
    double diagonal() const { return m_r.empty() ? 0.0 : m_r[0]; }
    std::span<const double> column() const { return m_r; }
    // False when the matrix is singular or the solution is not finite. `order` > 0 solves the
    // leading order x order system alone (a shorter fit of the same weight): its factors are the
    // first of the whole's.
    bool Solve(std::span<const double> b, std::span<double> x, size_t order = 0) const;
    // The first column of the inverse of the leading order x order matrix reversed (its last
    // column: the backward predictor of that order), as the factoring left it; empty where the
    // factors are not kept (larger systems are solved without keeping them).
    std::span<const double> LastColumnOfInverse(size_t order) const;

private:
    std::vector<double> m_r, m_reversed;  // first column, and reversed for forward dot products
    // Keeps the predictors' array for the next system to fill instead of freeing it.
    struct Shelve {
        size_t capacity;
        void operator()(double* p) const noexcept;
    };
    // Backward predictor of each order, packed: 4 MB at 1024 unknowns, every element written
    // before it is read, so it is not cleared first.
    std::unique_ptr<double[], Shelve> m_backward;
    bool m_ok = false, m_kept = false;
};

// The end of a correction brought down with the least change of what the taps do: of taps c
// solving T c = b it makes c' minimising (c' - c)' T (c' - c) + sum mu_j c'_j^2 over the last
// `count` taps, which is the fit with that penalty added (T c' + mu c' = b). The penalty rises by
// kEndRampDecades over those taps to `strength` times T's diagonal at the last tap. It works on
// the leading `order` x `order` part of T: given the taps from a modelling delay on, it leaves
// the taps ahead of the delay alone (the trailing part of a Toeplitz matrix is its leading part).
// The inverse's last columns come from its first by the Gohberg-Semencul recursion; a strength
// costs one Cholesky factor of count x count.
class TapEndShaper {
public:
    TapEndShaper(const ToeplitzSystem& system, size_t order, size_t count);
    bool ok() const { return m_count > 0; }
    size_t count() const { return m_count; }
    // False (and `out` untouched) when the penalised system is not positive definite or the
    // result not finite.
    bool Shape(std::span<const double> taps, double strength, std::vector<double>& out) const;

private:
    size_t m_order = 0, m_count = 0;
    std::vector<double> m_columns;  // the inverse's last `count` columns, column by column
    std::vector<double> m_profile;  // the penalty per tap of the end, relative to its strength
};
inline constexpr double kEndRampDecades = 4.0;
// The longest modelling delay an automatic latency takes at `taps`: it leaves a quarter of the
// taps, and at least 128, after the main impulse, where the end is brought down.
int LatestAutomaticDelay(int taps);
// The largest |tap| over the last `count` taps re the largest of all (dB; -300 for no taps).
double TapEndLevelDb(std::span<const double> taps, size_t count);

// Forgets the penalties' matrices and blocks the calling thread keeps for the next design: a
// kept block carries the factors its searches made, so designs after it would differ in their
// last bits from the same designs made fresh.
void ForgetKeptPenalties();
// The pre-echo of a room correction as a penalty beside a Toeplitz fit: minimises the fit's
// error plus `weight` times the energy of response * taps from 100 ms to 1 ms ahead of the delay
// (the response on axis C, its peak at t = 0). Only the taps ahead of the delay reach there.
class PreEchoPenalty {
public:
    // `relativeWeight`: the one weight (relative to scale()) the penalty will be solved at, when
    // the caller knows it; without one, a search is expected to try many.
    PreEchoPenalty(const ToeplitzSystem& system, std::span<const Complex> response, int delay,
                   std::optional<double> relativeWeight = std::nullopt);
    ~PreEchoPenalty();
    bool ok() const { return m_block != nullptr; }
    // The weight at which the penalty and the fit weigh alike: weights are given relative to it.
    double scale() const;
    // `plain`: the unpenalised solution T^-1 b. `penalty` receives weight x the pre-echo energy
    // of the result, which the fit's residual leaves out.
    bool Solve(std::span<const double> plain, double weight, std::vector<double>& taps, double* penalty = nullptr) const;

    struct Block;

private:
    bool SolveReduced(std::vector<double>& b, double weight) const;
    bool SolveWhole(std::span<const double> plain, double weight, std::vector<double>& taps, double* penalty) const;

    const ToeplitzSystem* m_system = nullptr;
    std::shared_ptr<const Block> m_block;  // shared with later penalties of the same system
    // A search solves one `plain` at many weights: its leading taps, and their reduced forms.
    // Solve is therefore not to be called from two threads at once on one penalty.
    mutable std::vector<double> m_lead, m_reduced, m_rotated;
};

struct FirRequest {
    int taps = 512;
    std::vector<double> desiredDb;       // correction magnitude wanted, axis C (before limiting)
    std::vector<double> magnPercent;     // 0..1, axis C
    std::vector<double> postDb;          // post EQ, axis C
    std::vector<double> otherDb;         // bands played with the taps, axis C: the limit covers both
    std::vector<double> excessPhase;     // unwrapped phase of the smoothed excess component (phase on)
    std::vector<double> phasePercent;    // 0..1, axis C; empty = no phase correction
    double maxBoost = 20.0;
    bool minimumPhase = false, linearPhase = false, autoLatency = false;
    bool minimizeLatency = true, minimizeError = true;
    int latencySamples = 240;            // manual latency
    double highFrequency = 18000.0;
    // The response being corrected (axis C, t = 0 at its peak; phase on, or a linear-phase design)
    // and the most pre-echo the corrected response may show, energy from 100 ms to 1 ms before
    // its peak re the whole.
    std::vector<Complex> response;
    double preEchoLimitDb = -43.0;
    // A zero-phase correction (phase off) with a response given: the quefrency from which its
    // phase is minimum (MinimumPhase's `evenBelow`; 0: linear phase). A refit starts from the
    // design's own; the first design searches it when its pre-echo passes the limit.
    int evenBelow = 0;
    int lead = 0;  // and the taps ahead of the delay that may differ from 0 (0: all)
    double phaseShare = 1.0;  // the most of the excess phase to undo (a refit starts from the last)
    double preEchoWeight = -99.0;  // log10 of the pre-echo penalty's relative weight a refit starts from (-99: none)
    // How fast the pre-echo fell with that log weight where the design's search met the limit (dB
    // a decade, < 0; 0: not known): a refit's search steps by it until it has two trials of its own.
    double preEchoSlope = 0.0;
    bool guardBoost = true;   // false for a trial design that a guarded refit replaces
    // Multiplies the fit's weight per bin (axis C; empty = 1): a refit leans on where the last
    // design strayed most.
    std::vector<double> weightScale;
    // Below the range (where the percent curve is 0 up to its first bin asked anything): weight
    // per octave added per bin (re the range's 1; empty = none) to hold the fit at unity there.
    // DesignFir sets it where a design strays there by more than kBelowRangeStrayDb.
    std::vector<double> holdAtUnity;
    // Per bin (axis C; empty = none), 0..1: where the fit holds the taps at unity inside the range,
    // with the range's own weight (the percent curve is 0 there).
    std::vector<double> heldInside;
    // Per bin (axis C; empty = none): the correction holds the whole limit here. A smoothed
    // response shows the full boost at a dip only where the filter gives it over the whole
    // smoothing window, so the caller marks the window around every bin whose wanted correction
    // reaches the limit.
    std::vector<char> holdLimit;
    // Below `resolutionBelowHz` the wanted magnitude is held to its average over `resolutionHz`
    // (evenly in frequency, as power) before it is fitted: a boost finer than the taps resolve is
    // not asked there, a cut is (0: not averaged). DesignFir sets both from the taps where they
    // are long enough for the region to stay below the correction range (FirDesign.cpp,
    // kResolvedMultiple).
    double resolutionHz = 0.0, resolutionBelowHz = 0.0;
};
struct FirDesign {
    std::vector<double> taps;
    int latency = 0;          // modelling delay used
    bool minimumPhase = false;
    double residualDb = 0.0;  // weighted LS error re the desired energy
    bool gainReduced = false;
    double phaseShare = 0.0;  // part of the excess phase undone (0..1)
    double preEchoWeight = -99.0;  // log10 of the pre-echo penalty's relative weight used (-99: none)
    double preEchoSlope = 0.0;     // dB a decade the pre-echo fell by about that weight (0: not measured)
    int evenBelow = 0;             // zero-phase correction: where its minimum-phase detail begins (0: none)
    int lead = 0;                  // zero-phase correction: taps ahead of the delay that may differ from 0 (0: all)
    bool preEchoOver = false;      // a response was given and its pre-echo passes the limit all the same
};
inline constexpr double kBelowRangeStrayDb = 1.0;
FirDesign DesignFir(const FirRequest& request);
// The magnitude a design asks the taps for (dB, axis C), limited so it never asks for more than
// `ceiling` of boost anywhere, less `lowered` (dB per bin, may be empty) where the boost guard
// found the taps overshooting. Where the wanted correction reaches the limit it is clipped there,
// never bent below it: every tenth of a dB a knee takes is missing at the deepest dips, which are
// what remains after a correction. The boost guard holds the filter's ripple.
// Only enough smoothing follows (a twenty-fourth of an octave, power averaged) to take the
// bin-to-bin roughness out: the response was smoothed already, and more would fill the dips the
// taps can still reach only half way.
// The guard lowers the limit over a few narrow spans at a time and asks for the curve again: the
// running sums of the smoothing restart every block of bins, so a lowering remakes only the
// blocks it touches and the bins whose window reaches them, and keeps the rest. The request's
// low-frequency average (resolutionHz) follows on every call, over its few hundred bins.
struct LimitedCurve {
    std::vector<double> limit;    // per bin
    std::vector<double> power;    // of the clipped curve, before smoothing
    std::vector<double> running;  // sums of power from the start of each block
    std::vector<double> db;       // the result
    std::vector<double> magnitude;
};
// `from`: the same request's curve at another lowering, to remake where the limit moved (null:
// made whole); its arrays are taken over, and it is left empty. Either way the curve comes out
// the same to the bit.
void MakeLimited(const FirRequest& request, double ceiling, std::span<const double> lowered, LimitedCurve& curve,
                 LimitedCurve* from);
// The bins where a correction should hold its limit (FirRequest::holdLimit): around every bin of
// the full-weight range whose wanted correction (dB, percent curve applied) reaches `limit`, over
// the magnitude smoothing's half window (`widths`, octaves per bin), in full once the bin asks
// kHoldRampDb more than the limit and in proportion below that. Bins that ask for a cut are left.
inline constexpr double kHoldRampDb = 1.0;
std::vector<char> HeldAtLimit(std::span<const double> wanted, std::span<const double> limit,
                              std::span<const double> percent, std::span<const double> widths);
// The least cell j of 1..cells whose trial passes, where trials fail below some cell and pass
// from it on (cell 0 is taken to fail and not tried): what halving [0, cells] gives, with fewer
// trials. `trial(j)` returns by how much cell j misses (> 0: fails, else passes; an infinite
// miss fails without a value). The misses fall smoothly with j, so each next cell is placed where
// a line through the trials nearest the change crosses 0 (from `guess`, with `slope` misses per
// cell while only one trial has a value), and halving takes over when that does not narrow the
// bracket fast enough. cells + 1: no cell passes (the last cell is then tried).
int LeastPassingCell(int cells, double guess, double slope, const std::function<double(int)>& trial);
// Magnitude of taps on axis C in dB.
std::vector<double> FirMagnitudeDb(std::span<const double> taps);
// FirMagnitudeDb(taps) + `otherDb` (played with the taps) where that may pass `floorDb`, and
// -infinity in `gain` where it cannot; returns its peak over 20 Hz - 20 kHz, as the whole curve
// gives it.
double FirGainNearLimit(std::span<const double> taps, std::span<const double> otherDb, double floorDb,
                        std::vector<double>& gain);
// Energy of response x taps from 100 ms to 1 ms before its peak, re its whole energy (dB).
double PreEchoDb(std::span<const Complex> response, std::span<const double> taps);
// The same of one corrected response given as `count` samples standing at circular positions
// first, first + 1, ... of axis C (every other sample zero).
double PreEchoOfSpan(const double* y, long count, long first);
// The impulse of a response on axis C (kSizeB samples, t = 0 at index 0), kept per thread for
// the last response asked: the pre-echo meter and the penalty's matrix of a design both start
// from it. Valid until the thread asks for another response's.
const std::vector<double>& ResponseImpulse(std::span<const Complex> response);
// Whether `response` is the one `kept` holds, compared by their bytes, which is what anything made
// from it was made from (an element by element comparison of a response's 16 385 bins took a
// sixth of a pre-echo penalty's set-up).
bool SameResponse(const std::vector<Complex>& kept, std::span<const Complex> response);
// PreEchoDb of many taps against one response (which must outlive the meter), on a transform
// only as long as the response's cut and the taps together need. Not shared between threads.
class PreEchoMeter {
public:
    explicit PreEchoMeter(std::span<const Complex> response);
    double operator()(std::span<const double> taps) const;

private:
    const AlignedVector<Complex>& SpectrumOfCut(int size, long samples) const;
    const std::vector<double>& AutocorrelationOfCut(int size) const;
    // The measurement from the corrected response's head alone, when that settles it (NaN if not).
    double FromHead(std::span<const double> taps, int size) const;

    std::span<const Complex> m_response;
    std::vector<double> m_cut;  // the response's impulse where it is not negligible
    long m_first = 0;           // its first sample's index on axis C
    long m_length = 0;
    long m_peak = 0;            // the cut's largest sample
    // Working arrays, and the spectra of the cut's leading samples per transform length used
    // (size, samples, spectrum) and of its autocorrelation per transform length.
    struct CutSpectrum {
        int size;
        long samples;
        AlignedVector<Complex> spectrum;
    };
    mutable std::vector<CutSpectrum> m_spectra;
    mutable std::vector<std::pair<int, std::vector<double>>> m_autocorrelations;
    mutable AlignedVector<double> m_samples, m_lags;
    mutable AlignedVector<Complex> m_taps, m_product;
};

// ---- IIR ---------------------------------------------------------------------------------------

struct IirBand {
    int freq = 1000;      // Hz, 20..20000
    int gainCode = 30;    // dB = code * 0.5 - 15
    int qCode = 16;       // index into the device's bell Q table
    bool operator==(const IirBand&) const = default;
};
struct IirRequest {
    std::vector<double> gridHz;     // fit points (log-spaced)
    std::vector<double> desiredDb;  // correction wanted at each point
    int count = 10;
    double minGain = -15.0, maxGain = 15.0;  // dB, already limited by the max boost
    // The bands' summed gain never exceeds this anywhere in 20 Hz..20 kHz: neighbouring boosts
    // add up beyond what each band may give alone.
    double boostCeiling = std::numeric_limits<double>::infinity();
    // The lowest centre a band may take (Hz; 0: the grid's first point). The grid may reach lower,
    // so the fit weighs what the bands' skirts do below where they may sit.
    double lowestHz = 0.0;
    bool operator==(const IirRequest&) const = default;
};
// `start` given: no greedy placement, the bands are polished from there (a refit after a small
// change of the wanted curve).
std::vector<IirBand> FitIir(const IirRequest& request, const std::vector<IirBand>* start = nullptr);
PeqFilter BandFilter(const IirBand& band);
// Two neighbouring bands (indices, the first lower; centres at most kCancelNeighbourOctaves
// apart), a cut and a boost, that together stay within kCancelWithinDb of 0 dB over 20 Hz..20 kHz:
// they cancel. FitIir never returns such a pair.
inline constexpr double kCancelWithinDb = 1.0, kCancelNeighbourOctaves = 1.0 / 3.0;
std::optional<std::pair<size_t, size_t>> CancellingPair(const std::vector<IirBand>& bands);
// Log-spaced grid, `perOctave` points per octave, from lo to hi inclusive.
std::vector<double> LogGrid(double lo, double hi, int perOctave);
// Linear interpolation of an axis-C curve at arbitrary frequencies.
std::vector<double> InterpolateAxisC(std::span<const double> curve, std::span<const double> hz);

}  // namespace platform::roomeq::stages
