#pragma once
#include <complex>
#include <cstdint>
#include <vector>

#include "platform/roomeq/RoomEqEngine.h"
#include "platform/roomeq/SyntheticRooms.h"

// Measures rooms through the simulated sound card, designs through the engine as the program
// does, applies the correction as the device would and measures again.
namespace roomeq_test {

namespace rq = platform::roomeq;

// The IR a sweep measurement through the simulated card returns.
std::vector<double> Measure(const std::vector<double>& roomIr, uint64_t seed, double latency = 1234.0,
                            double noiseDbfs = -80.0);

// The seeds of the mixed rooms the acceptance tables run on: the first eight rooms, and eight
// more (three of them the rooms earlier tables ran on).
inline constexpr uint64_t kRoomSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 23, 37, 44, 58, 71};
// makeRoom(kind, seed) measured as Measure does with noise seed = room seed, once per process:
// the tables that run on one room share its capture.
const std::vector<double>& SharedCapture(rq::RoomKind kind, uint64_t seed);
inline const std::vector<double>& MeasuredMixedRoom(uint64_t seed) {
    return SharedCapture(rq::RoomKind::RoomMixed, seed);
}
// The rooms with deep narrow dips (rq::roomDips) the engine was not shaped around.
inline constexpr uint64_t kDipRoomSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};
// Rooms with one deep dip at 300-450 Hz (rq::lowRoomDip): the engine was tuned on seeds 1..8 of
// these, and is held to figures on rooms drawn apart from those.
inline constexpr uint64_t kLowDipHeldOutSeeds[] = {101, 102, 103, 104, 105, 106, 107, 108};

// A measurement with the card's noise in it on its own: `ir` is what Measure returns, `noise` what
// the same card adds with the same seed when the room is silent, deconvolved and cut where `ir`
// was cut. The card adds its noise after the room, so ir is the noiseless IR plus `noise`.
struct NoisyMeasurement {
    std::vector<double> ir, noise;
};
NoisyMeasurement MeasureWithNoise(const std::vector<double>& roomIr, uint64_t seed, double latency = 1234.0,
                                  double noiseDbfs = -80.0);
// MeasuredMixedRoom(seed) with its noise.
NoisyMeasurement MeasuredMixedRoomWithNoise(uint64_t seed);

// A windowed response as the engine computes it (axis B, complex), and the card's noise's share in
// it: the noise cut, scaled and windowed exactly as the measurement was. Cutting, scaling and
// windowing are linear, so whole - noise is what a noiseless measurement would have given.
struct WindowedParts {
    std::vector<std::complex<double>> whole, noise;
};
// As ComputeVerifyResult windows the capture (its magn curve).
WindowedParts VerifiedParts(const NoisyMeasurement& m, const rq::EngineSettings& settings);
// As the engine cuts the response loaded from m.ir (IR-C); `settings` from Loaded(m.ir).
WindowedParts StoredParts(const NoisyMeasurement& m, const rq::EngineSettings& settings);
// As the engine predicts the corrected room from that response and the correction of `zaz` (IR-C
// Equalized).
WindowedParts PredictedParts(const NoisyMeasurement& m, const rq::EngineSettings& settings, const rq::ZazResult& zaz);
// Largest |db - 20 log10 |whole|| over the bins in lo..hi: how far the parts are from the curve
// the engine gave, which they must reproduce for the noise to be the noise of that curve.
double PartsMismatchDb(const std::vector<double>& db, const WindowedParts& parts, double lo, double hi);

// |a - b| (dB curves of axis C) at every bin in lo..hi against `base` plus what the noise of the
// two can move them. With a = H1 + N1 and b = H2 + N2 (noiseless response plus windowed noise),
// |20 log10 |a/b|| <= |20 log10 |H1/H2|| + e1 + e2, ei = -20 log10(1 - |Ni|/|Hi|): the noiseless
// curves must agree within `base`, and each capture's noise may add no more than it can.
struct NoiseBoundCheck {
    double worstExcess = -1e9;     // largest |a - b| - base - allowance (<= 0: the bound holds)
    double worstHz = 0.0;          // where
    int bins = 0;                  // bins compared
    int binsOverBase = 0;          // bins where |a - b| exceeds base
    double largestOverBase = 0.0;  // largest |a - b| - base, dB (0 if none)
    double allowanceThere = 0.0, hzThere = 0.0, depthThere = 0.0;  // there: allowance, Hz, dB below a's median
};
NoiseBoundCheck DeviationWithinNoise(const std::vector<double>& a, const WindowedParts& aParts,
                                     const std::vector<double>& b, const WindowedParts& bParts, double lo, double hi,
                                     double base);

// Where the simulated rooms' loudspeaker (rq::RoomKind::Speaker: a second-order high-pass at
// 55 Hz) rolls off, from its own response (a plain DFT of its IR on a 1/48-octave grid): the
// frequencies below and above 1 kHz where it first falls 6 dB (and, below, 12 dB) under its
// 200 Hz..2 kHz level (the mean of its dB over log frequency).
struct SpeakerRollOff {
    double low6 = 0.0, low12 = 0.0, high6 = 0.0;
};
const SpeakerRollOff& SimulatedSpeakerRollOff();

// A mixed room with two strong modes at 40-120 Hz, a broad dip of 6-8 dB at 150-250 Hz and a deep
// narrow dip (14-16 dB, Q 7-9) at 0.85-0.95 of 8 x 48000 / splitTaps, all drawn from the seed.
std::vector<double> RoomWithModesAndDips(uint64_t seed, int splitTaps);

// A mixed room (rq::RoomKind::RoomMixed, `seed`) with one narrow dip between `loHz` and `hiHz`,
// 8-14 dB deep, Q 5-15 (a tenth to a third of an octave wide at half depth), drawn from the seed;
// `dipHz`, when given, receives where.
std::vector<double> RoomWithNarrowDip(uint64_t seed, double loHz, double hiHz, double* dipHz = nullptr);

// A mixed room (rq::RoomKind::RoomMixed, `seed`) with a dip of `depthDb` between two modes at
// `dipHz`: two +6 dB modes (Q 5) a third of an octave either side and the dip (Q 3) between them.
std::vector<double> RoomWithDipBetweenModes(uint64_t seed, double dipHz, double depthDb);

// Settings with the response of `capture` loaded, as ComputeIrResponse + LoadIrResponse give it.
rq::EngineSettings Loaded(const std::vector<double>& capture);

// A room measured at the listening position, as the acceptance numbers were agreed on: `capture`
// loaded, room window -20/+100 ms, 1/6-octave magnitude and 1/3-octave phase smoothing, the
// magnitude corrected over 300..8000 Hz, 6 dB boost at most. Phase and FIR options are the caller's.
rq::EngineSettings RoomSettings(const std::vector<double>& capture);

// The comparison's settings (bench/compare_drc.sh): RoomSettings corrected from `lo` (40 Hz, where
// the program's correction starts, unless told) to 8 kHz with the program's 20 dB limit, the
// room's phase left alone, `taps` minimum-phase taps without automatic latency.
rq::EngineSettings ComparisonSettings(const std::vector<double>& capture, rq::CorrectionType type, int taps,
                                      double lo = 40.0);

rq::EngineResults Design(const rq::EngineSettings& settings);

// The room with the correction applied as the device plays it: taps in 24 bits, bands through
// the device's own bell.
std::vector<double> Corrected(const std::vector<double>& roomIr, const rq::ZazResult& zaz, rq::CorrectionType type);

// The gain (dB) of the correction as the device plays it, on the engine's axis C
// (rq::stages::AxisFrequencies of its size): Corrected on a unit impulse, cut to kSizeB samples.
std::vector<double> DeviceGainDb(const rq::ZazResult& zaz, rq::CorrectionType type);

rq::VerifyResult Verify(const std::vector<double>& capture, const rq::EngineSettings& settings);
rq::SmoothingSettings Octaves(double width);

struct Stats {
    double max = 0, rms = 0, p95 = 0;
};
// |a - b| over lo..hi Hz, sampled on a 1/96-octave grid of the axis-C curves. Level-free takes
// the mean difference out first: a measurement is normalised on its own 200 Hz..2 kHz level, so a
// correction that changes that level shifts the whole re-measured curve.
Stats Deviation(const std::vector<double>& a, const std::vector<double>& b, double lo, double hi,
                bool levelFree = false);
// Energy of `ir` from 100 ms to 1 ms before its peak, re its total, dB.
double PreRingingDb(const std::vector<double>& ir);
// The excess group delay (ms, mean removed) over lo..hi Hz: the delay of the response's
// all-pass part, 1/3-octave complex-smoothed, as a phase correction sees it.
Stats ExcessDelay(const rq::VerifyResult& v, double lo, double hi);

}  // namespace roomeq_test
