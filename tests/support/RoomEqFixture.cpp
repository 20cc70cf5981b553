/*
 * Makes simulated room captures, runs the correction engine on them and rebuilds its curves from
 * the engine's stages, so that a test can compare the two. A capture comes with the card's noise
 * alone, cut at the same place, and both go through the same gains, windows and shifts. The
 * difference of the two is then the noiseless response, which bounds how far noise can move a
 * curve. Slow measurements are cached for the whole run behind mutexes. The last functions reduce
 * curves and impulse responses to figures a test can set limits on.
 */
#include "tests/support/RoomEqFixture.h"
#include "tests/support/CorrectionFigures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <random>
#include <utility>

#include "platform/dsp/DeviceFilters.h"
#include "platform/numeric/OctaveSmoothing.h"
#include "platform/roomeq/Fft.h"
#include "platform/roomeq/SimulatedRoomDevice.h"
#include "platform/roomeq/Stages.h"
#include "platform/roomeq/Sweep.h"

namespace roomeq_test {

namespace {

rq::SimulatedRoomSettings Card(const std::vector<double>& roomIr, uint64_t seed, double latency, double noiseDbfs) {
    rq::SimulatedRoomSettings device;
    device.roomIr = roomIr;
    device.latencySamples = latency;
    device.noiseDbfs = noiseDbfs;
    device.seed = seed;
    return device;
}

// The impulse response together with the peak position it was cut at, which NoiseAlone needs to
// cut the noise over the same stretch.
struct Captured {
    std::vector<double> ir;
    int deconvolvedPeak = 0;
};

Captured MeasureOnce(const std::vector<double>& roomIr, uint64_t seed, double latency, double noiseDbfs) {
    rq::SimulatedMeasurement m = rq::measureThroughDevice(Card(roomIr, seed, latency, noiseDbfs));
    // A capture the card's check refuses (clipping, silence) leaves no IR, and a verification of
    // none is the flat default: a test judging it would pass whatever was measured.
    if (!m.error.empty()) ADD_FAILURE() << "the simulated measurement failed: " << m.error;
    return {std::move(m.ir), m.deconvolvedPeak};
}

// Measures a room on first use and keeps it for the run. The map's nodes do not move when others
// are added, so the returned references stay valid; the lock is held while measuring, so a second
// thread waits instead of measuring the same room again.
const Captured& SharedMeasurement(rq::RoomKind kind, uint64_t seed) {
    static std::mutex mutex;
    static std::map<std::pair<rq::RoomKind, uint64_t>, Captured> rooms;
    std::lock_guard lock(mutex);
    auto it = rooms.find({kind, seed});
    if (it == rooms.end())
        it = rooms.emplace(std::pair{kind, seed}, MeasureOnce(rq::makeRoom(kind, seed), seed, 1234.0, -80.0)).first;
    return it->second;
}

// The card's noise alone, cut as the measurement `measured` was (its deconvolved peak and length).
// The deconvolved noise is kept for the next call: a table measures each noise seed several times.
std::vector<double> NoiseAlone(uint64_t seed, double latency, double noiseDbfs, const Captured& measured) {
    static std::mutex mutex;
    static rq::SimulatedRoomSettings kept;
    static std::vector<double> deconvolved;
    std::lock_guard lock(mutex);
    // A room response of a single zero lets nothing of the sweep through. Seed, latency and noise
    // level have to equal those of the measurement for the result to stand for its noise.
    const rq::SimulatedRoomSettings silent = Card({0.0}, seed, latency, noiseDbfs);
    // One result is kept, and a change of seed, latency or noise level replaces it. The room is
    // not compared because it is the same zero response on every call.
    if (deconvolved.empty() || kept.seed != seed || kept.latencySamples != latency || kept.noiseDbfs != noiseDbfs) {
        static const std::vector<double> sweep = rq::makeSweep();
        const std::vector<double> capture =
            rq::SimulatedRoomDevice(silent).playAndRecord(sweep, rq::kCaptureExtraSamples);
        rq::SweepDeconvolver deconvolver;
        deconvolved = deconvolver.deconvolve(capture);
        kept = silent;
    }
    // Raising the size to at least kPreSamples before subtracting makes a short or empty response
    // give a length of 0, where the unsigned subtraction would wrap round. The division drops a
    // part millisecond.
    const size_t after = std::max(measured.ir.size(), size_t(rq::sweep::kPreSamples)) - size_t(rq::sweep::kPreSamples);
    const int lengthMs = int(after / size_t(rq::sweep::kRate / 1000));
    return rq::cutImpulseResponseAt(deconvolved, measured.deconvolvedPeak, lengthMs);
}

}  // namespace

std::vector<double> Measure(const std::vector<double>& roomIr, uint64_t seed, double latency, double noiseDbfs) {
    return MeasureOnce(roomIr, seed, latency, noiseDbfs).ir;
}

const std::vector<double>& SharedCapture(rq::RoomKind kind, uint64_t seed) { return SharedMeasurement(kind, seed).ir; }

NoisyMeasurement MeasureWithNoise(const std::vector<double>& roomIr, uint64_t seed, double latency, double noiseDbfs) {
    Captured c = MeasureOnce(roomIr, seed, latency, noiseDbfs);
    std::vector<double> noise = NoiseAlone(seed, latency, noiseDbfs, c);
    // c.ir is moved out only now, since NoiseAlone has to read its length first.
    return {std::move(c.ir), std::move(noise)};
}

NoisyMeasurement MeasuredMixedRoomWithNoise(uint64_t seed) {
    const Captured& c = SharedMeasurement(rq::RoomKind::RoomMixed, seed);
    // A cache per seed on top of NoiseAlone's, which holds a single entry. The latency 1234 and
    // level -80 below must match those in SharedMeasurement, or the noise would belong to a
    // different capture.
    static std::mutex mutex;
    static std::map<uint64_t, std::vector<double>> noises;
    std::lock_guard lock(mutex);
    auto it = noises.find(seed);
    if (it == noises.end()) it = noises.emplace(seed, NoiseAlone(seed, 1234.0, -80.0, c)).first;
    return {c.ir, it->second};
}

// Finds where the simulated speaker's level falls off, from its impulse response, once per run.
// The figures are the frequencies 6 and 12 dB down on the low side and 6 dB down on the high side.
const SpeakerRollOff& SimulatedSpeakerRollOff() {
    static const SpeakerRollOff rollOff = [] {
        const std::vector<double> ir = rq::makeRoom(rq::RoomKind::Speaker, 1);
        std::vector<double> hz, db;
        // Steps of 1/48 octave from 10 Hz, 537 points in all. Each one sums the response against a
        // phasor that `turn` rotates by one sample, which gives the spectrum at frequencies that
        // need not fall on FFT bins.
        for (double f = 10.0; f < 23000.0; f *= std::exp2(1.0 / 48.0)) {
            std::complex<double> sum = 0.0, turn = std::polar(1.0, -2.0 * std::numbers::pi * f / 48000.0), z = 1.0;
            for (size_t n = 0; n < ir.size(); ++n, z *= turn) sum += ir[n] * z;
            hz.push_back(f);
            db.push_back(20.0 * std::log10(std::abs(sum)));
        }
        // The reference level is the mean of the dB values from 200 to 2000 Hz.
        double level = 0.0;
        int count = 0;
        for (size_t k = 0; k < hz.size(); ++k)
            if (hz[k] >= 200.0 && hz[k] <= 2000.0) level += db[k], ++count;
        level /= count;
        const size_t kHz = size_t(std::lower_bound(hz.begin(), hz.end(), 1000.0) - hz.begin());
        // Walks outward from 1 kHz and returns the first frequency more than `fall` dB under the
        // reference. A step of -1 becomes the largest size_t, and adding that wraps round to k -
        // 1. If the curve does not fall that far before the end, the end of the grid is returned.
        auto below = [&](double fall, int step) {
            for (size_t k = kHz; k > 0 && k + 1 < hz.size(); k += size_t(step))
                if (db[k] < level - fall) return hz[k];
            return step < 0 ? hz.front() : hz.back();
        };
        return SpeakerRollOff{below(6.0, -1), below(12.0, -1), below(6.0, 1)};
    }();
    return rollOff;
}

// Adds two low peaks of 8 to 12 dB, the second at 1.6 to 2 times the frequency of the first, a
// shallow dip between 150 and 250 Hz, and a deep one tied to splitTaps. With splitTaps = 4096, 8 *
// 48000 / 4096 is 93.75 Hz, so the deep dip lands between about 79.7 and 89.1 Hz.
std::vector<double> RoomWithModesAndDips(uint64_t seed, int splitTaps) {
    std::vector<double> h = rq::makeRoom(rq::RoomKind::RoomMixed, seed);
    std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 0x5C0Full);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const double first = uniform(40.0, 60.0);
    std::vector<rq::Biquad> sections = {
        rq::designBell(first, uniform(5.0, 8.0), uniform(8.0, 12.0)),
        rq::designBell(first * uniform(1.6, 2.0), uniform(5.0, 8.0), uniform(8.0, 12.0)),
        rq::designBell(uniform(150.0, 250.0), uniform(2.0, 3.0), -uniform(6.0, 8.0)),
        rq::designBell(8.0 * 48000.0 / splitTaps * uniform(0.85, 0.95), uniform(7.0, 9.0), -uniform(14.0, 16.0)),
    };
    rq::applyBiquads(sections, h);
    rq::normalizeRoom(h);
    return h;
}

std::vector<double> RoomWithNarrowDip(uint64_t seed, double loHz, double hiHz, double* dipHz) {
    std::vector<double> h = rq::makeRoom(rq::RoomKind::RoomMixed, seed);
    std::mt19937_64 rng(seed * 0xBF58476D1CE4E5B9ull + 0xD1Full);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    // Drawn evenly on a logarithmic scale: between 100 and 400 Hz a draw of 0.5 gives 200 Hz. The
    // caller learns the frequency through dipHz, which may be null.
    const double hz = loHz * std::pow(hiHz / loHz, uniform(0.0, 1.0));
    if (dipHz) *dipHz = hz;
    rq::applyBiquads({rq::designBell(hz, 5.0 * std::pow(3.0, uniform(0.0, 1.0)), -uniform(8.0, 14.0))}, h);
    rq::normalizeRoom(h);
    return h;
}

std::vector<double> RoomWithDipBetweenModes(uint64_t seed, double dipHz, double depthDb) {
    std::vector<double> room = rq::makeRoom(rq::RoomKind::RoomMixed, seed);
    // The factor is 2^(1/2), about 1.414, so the two 6 dB peaks sit half an octave either side of
    // the dip: for 100 Hz, at 70.7 and 141.4 Hz. depthDb is passed on as a gain, so a dip needs a
    // negative value.
    const double third = std::exp2(1.0 / 2.0);
    rq::applyBiquads({rq::designBell(dipHz / third, 5.0, 6.0), rq::designBell(dipHz * third, 5.0, 6.0),
                      rq::designBell(dipHz, 2.0, depthDb)},
                     room);
    rq::normalizeRoom(room);
    return room;
}

rq::EngineSettings Loaded(const std::vector<double>& capture) {
    auto input = std::make_shared<rq::ResponseInput>();
    rq::ComputeIrResponse(capture, 48000, input->freq, input->magnDb, input->phaseDeg);
    rq::EngineSettings settings;
    settings.response = input;
    return settings;
}

// Switches the automatic window and correction range off, so that the limits are the fixed ones
// given here and do not move with the capture.
rq::EngineSettings RoomSettings(const std::vector<double>& capture) {
    rq::EngineSettings s = Loaded(capture);
    s.mode = 0;
    s.irWindow.automatic = false;
    s.irWindow.start0 = -0.02;
    s.irWindow.stop0 = 0.1;
    s.smoothMagn = Octaves(1.0 / 6);
    s.smoothPhase = Octaves(1.0 / 3);
    s.corrMagn.autoRange = false;
    s.corrMagn.userMin = 300;
    s.corrMagn.userMax = 8000;
    s.maxBoost = 6;
    return s;
}

// Builds on RoomSettings, so the window, the smoothing and the upper limit of 8000 stay as set
// there; the lower limit and the boost limit are replaced. Phase correction is off and the filter
// is minimum phase.
rq::EngineSettings ComparisonSettings(const std::vector<double>& capture, rq::CorrectionType type, int taps, double lo) {
    rq::EngineSettings s = RoomSettings(capture);
    s.correctionType = type;
    s.corrMagn.userMin = lo;
    s.maxBoost = 20.0;
    s.corrPhase.on = false;
    s.fir.taps = taps;
    s.fir.minimumPhase = true;
    s.fir.autoLatency = false;
    return s;
}

rq::EngineResults Design(const rq::EngineSettings& settings) {
    rq::StagedComputation computation;
    computation.Run(settings);
    return computation.TakeResults();
}

namespace {

// Multiplies zero-padded spectra. n is a power of two no smaller than both lengths together, so
// the circular product cannot wrap its tail onto the start: lengths 3 and 2 give n = 8, and the
// result is cut to the 4 samples of a linear convolution.
std::vector<double> Convolve(const std::vector<double>& a, const std::vector<double>& b) {
    size_t n = 1;
    while (n < a.size() + b.size()) n <<= 1;
    std::vector<double> pa(n, 0.0), pb(n, 0.0);
    std::copy(a.begin(), a.end(), pa.begin());
    std::copy(b.begin(), b.end(), pb.begin());
    auto fa = rq::ForwardReal(pa), fb = rq::ForwardReal(pb);
    for (size_t k = 0; k < fa.size(); ++k) fa[k] *= fb[k];
    auto y = rq::InverseReal(fa, int(n));
    y.resize(a.size() + b.size() - 1);
    return y;
}

}  // namespace

// Filters the room as the device would, working from the band codes and device taps of the result.
// Type Fir skips the bands, Iir skips the taps, and other types go through both in turn.
std::vector<double> Corrected(const std::vector<double>& roomIr, const rq::ZazResult& zaz, rq::CorrectionType type) {
    std::vector<double> out = roomIr;
    if (type != rq::CorrectionType::Fir) {
        // One second of zeros at 48 kHz gives the bands' ringing room to die away past the end of
        // the room response.
        out.resize(out.size() + 48000, 0.0);
        for (size_t b = 0; b < zaz.iirFreq.size(); ++b) {
            const double gain = platform::dsp::PeqGainDbFromCode(uint8_t(zaz.iirGainCode[b]));
            const double q = platform::dsp::PeqQFromCode(0, uint8_t(zaz.iirQCode[b]));
            const platform::dsp::BiquadCoefficients band[] = {platform::dsp::DesignPeakingBiquad(zaz.iirFreq[b], q, gain)};
            platform::dsp::RunSections(band, out);
        }
    }
    if (type != rq::CorrectionType::Iir) out = Convolve(out, correctionfigures::DeviceTaps(zaz.firTaps));
    return out;
}

std::vector<double> DeviceGainDb(const rq::ZazResult& zaz, rq::CorrectionType type) {
    // A single unit sample stands in for the room, so what comes out is the correction's own
    // impulse response. It is cut to kSizeB before the transform when the added second makes it
    // longer.
    std::vector<double> response = Corrected({1.0}, zaz, type);
    response.resize(std::min<size_t>(response.size(), rq::kSizeB));
    return rq::stages::FirMagnitudeDb(response);
}

rq::VerifyResult Verify(const std::vector<double>& capture, const rq::EngineSettings& settings) {
    rq::VerifyResult result;
    rq::ComputeVerifyResult(capture, settings.mode, settings.irWindow, settings.smoothMagn, settings.smoothPhase, 48000,
                            result);
    return result;
}

rq::SmoothingSettings Octaves(double width) {
    rq::SmoothingSettings s;
    // One row covers 0 to 24000 Hz, so the same width holds over the whole band.
    s.rows = {{0.0, 24000.0, width}};
    return s;
}

namespace {

// Goes back to time, cuts around the peak and returns to a spectrum. The whole response and its
// noise must be cut with the same peak, window and shift, or their difference would no longer be
// the noiseless response.
std::vector<rq::Complex> Cut(const std::vector<rq::Complex>& spectrumA, int peak, const rq::stages::CutWindow& window,
                             int shift = 0) {
    const std::vector<double> impulse = rq::InverseReal(spectrumA, rq::kSizeA);
    return rq::stages::CutSpectrum(rq::stages::CutImpulse(impulse, peak, window, shift), shift);
}

// The loaded response on axis A as the engine holds it, and the noise's share in it: ComputeIrResponse
// and LoadIrResponse pass the capture's spectrum on and normalise it once more.
struct LoadedParts {
    std::vector<rq::Complex> whole, noise;
    int peak = 0;
    rq::stages::CutWindow window;
};
LoadedParts LoadedResponse(const NoisyMeasurement& m, const rq::EngineSettings& s) {
    namespace st = rq::stages;
    LoadedParts p;
    st::CaptureAlignment alignment;
    std::vector<rq::Complex> capture;
    st::CaptureSpectrum(m.ir, capture, &alignment);
    // The loaded response has been normalised twice, so the second gain is multiplied into the
    // alignment before the noise is scaled with it. Without this the noise would be out of
    // proportion to the response.
    alignment.gain *= st::NormalisationGain(capture);
    p.noise = st::AlignedCaptureSpectrum(m.noise, alignment);
    st::ResponseSpectrum(*s.response, p.whole);
    const std::vector<double> impulse = rq::InverseReal(p.whole, rq::kSizeA);
    p.peak = st::PeakOffset(impulse);
    p.window = st::SelectWindow(s.irWindow, s.mode, st::AutomaticWindow(p.whole, impulse, p.peak));
    return p;
}

}  // namespace

// Works from the capture itself, as a verification does, and not from the response stored in the
// settings. Peak and window are found on the whole capture and then applied to the noise, which
// has no meaningful peak of its own.
WindowedParts VerifiedParts(const NoisyMeasurement& m, const rq::EngineSettings& s) {
    namespace st = rq::stages;
    st::CaptureAlignment alignment;
    std::vector<rq::Complex> spectrum;
    st::CaptureSpectrum(m.ir, spectrum, &alignment);
    const std::vector<double> h = rq::InverseReal(spectrum, rq::kSizeA);
    const int peak = st::PeakOffset(h);
    const st::AutoWindow automatic =
        s.irWindow.automatic ? st::AutomaticWindow(spectrum, h, peak) : st::AutoWindow{-0.02, 0.1, -0.005, 0.005, 25};
    const st::CutWindow window = st::SelectWindow(s.irWindow, s.mode, automatic);
    return {Cut(spectrum, peak, window), Cut(st::AlignedCaptureSpectrum(m.noise, alignment), peak, window)};
}

// The loaded response before any correction, with the window and peak that PredictedParts also
// uses.
WindowedParts StoredParts(const NoisyMeasurement& m, const rq::EngineSettings& s) {
    const LoadedParts p = LoadedResponse(m, s);
    return {Cut(p.whole, p.peak, p.window), Cut(p.noise, p.peak, p.window)};
}

WindowedParts PredictedParts(const NoisyMeasurement& m, const rq::EngineSettings& s, const rq::ZazResult& zaz) {
    namespace st = rq::stages;
    LoadedParts p = LoadedResponse(m, s);
    // The correction on axis A, as the engine convolves the whole response with it.
    std::vector<rq::Complex> correction(zaz.correction.magn.size());
    for (size_t k = 0; k < correction.size(); ++k)
        correction[k] = std::polar(std::pow(10.0, zaz.correction.magn[k] / 20.0), zaz.correction.phase[k]);
    std::vector<double> impulse = rq::InverseReal(correction, rq::kSizeB);
    // Zeros appended in time leave the correction's response unchanged and sample it on the finer
    // axis A, where it can be multiplied bin by bin with the room's spectrum.
    impulse.resize(rq::kSizeA, 0.0);
    const std::vector<rq::Complex> onA = rq::ForwardReal(impulse);
    for (size_t k = 0; k < p.whole.size(); ++k) {
        p.whole[k] *= onA[k];
        p.noise[k] *= onA[k];
    }
    // The gain is taken from the whole response and applied to the noise as well, which keeps the
    // ratio between them.
    const double gain = st::NormalisationGain(p.whole);
    for (size_t k = 0; k < p.whole.size(); ++k) {
        p.whole[k] *= gain;
        p.noise[k] *= gain;
    }
    // The correction delays the response, so the window has to follow: if the peak moves from
    // sample 0 to 480, the cut moves by 480 too.
    const int shift = st::PeakOffset(rq::InverseReal(p.whole, rq::kSizeA)) - p.peak;
    return {Cut(p.whole, p.peak, p.window, shift), Cut(p.noise, p.peak, p.window, shift)};
}

namespace {
// Bins run evenly from 0 Hz to 24000 Hz at the last one, kBinsB - 1.
double BinHz(size_t k) { return double(k) * 24000.0 / double(rq::kBinsB - 1); }
}  // namespace

// Tells how closely the rebuilt parts reproduce a curve of the engine: the largest difference in
// dB within lo to hi. A noise bound taken from the parts applies to that curve only as far as this
// is small. A band without bins gives 0.
double PartsMismatchDb(const std::vector<double>& db, const WindowedParts& parts, double lo, double hi) {
    double worst = 0.0;
    for (size_t k = 0; k < db.size() && k < parts.whole.size(); ++k)
        if (BinHz(k) >= lo && BinHz(k) <= hi)
            worst = std::max(worst, std::fabs(db[k] - 20.0 * std::log10(std::abs(parts.whole[k]))));
    return worst;
}

NoiseBoundCheck DeviationWithinNoise(const std::vector<double>& a, const WindowedParts& aParts,
                                     const std::vector<double>& b, const WindowedParts& bParts, double lo, double hi,
                                     double base) {
    // Each capture's noise moves its curve by at most -20 log10(1 - |N|/|H|); where the noise
    // reaches the noiseless response it may move it anywhere.
    std::vector<double> allowance(a.size(), 0.0);
    for (const WindowedParts* parts : {&aParts, &bParts})
        for (size_t k = 0; k < allowance.size(); ++k) {
            // `whole` contains the noise, so subtracting it leaves the noiseless response. A ratio
            // of 0.1 allows 0.92 dB and 0.5 allows 6.02 dB; at 0.999 the formula reaches 60 dB,
            // which is where the fixed value takes over. The allowances of the two captures add
            // up.
            const double u = std::abs(parts->noise[k]) / std::abs(parts->whole[k] - parts->noise[k]);
            allowance[k] += u < 0.999 ? -20.0 * std::log10(1.0 - u) : 60.0;
        }
    std::vector<size_t> bins;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k)
        if (BinHz(k) >= lo && BinHz(k) <= hi) bins.push_back(k);
    std::vector<double> level;
    for (size_t k : bins) level.push_back(a[k]);
    // nth_element reorders its input, so it works on a copy of the band's levels. With an even
    // count this takes the upper of the two middle values.
    std::nth_element(level.begin(), level.begin() + long(level.size() / 2), level.end());
    const double median = level.empty() ? 0.0 : level[level.size() / 2];
    NoiseBoundCheck c;
    c.bins = int(bins.size());
    for (size_t k : bins) {
        // With a difference of 3 dB, a base of 1 and an allowance of 1.5, the excess is 0.5 dB,
        // and the bin also counts as 2 dB over the base. The first figure is what noise cannot
        // explain; the second shows how much was put down to noise.
        const double d = std::fabs(a[k] - b[k]);
        if (d - base - allowance[k] > c.worstExcess) {
            c.worstExcess = d - base - allowance[k];
            c.worstHz = BinHz(k);
        }
        if (d <= base) continue;
        ++c.binsOverBase;
        if (d - base > c.largestOverBase) {
            c.largestOverBase = d - base;
            c.allowanceThere = allowance[k];
            c.hzThere = BinHz(k);
            // Positive when the bin lies below the band's median, so a large value means the
            // difference sits in a dip.
            c.depthThere = median - a[k];
        }
    }
    return c;
}

// Compares two curves on a logarithmic grid, so that the many bins of the high octaves do not
// outweigh the low ones. With levelFree the mean difference is taken out first, and a constant
// offset then counts as no deviation.
Stats Deviation(const std::vector<double>& a, const std::vector<double>& b, double lo, double hi, bool levelFree) {
    const std::vector<double> grid = rq::stages::LogGrid(lo, hi, 96);
    const auto ia = rq::stages::InterpolateAxisC(a, grid), ib = rq::stages::InterpolateAxisC(b, grid);
    std::vector<double> d(grid.size());
    Stats s;
    double mean = 0;
    if (levelFree && !grid.empty()) {
        for (size_t i = 0; i < grid.size(); ++i) mean += ia[i] - ib[i];
        mean /= double(grid.size());
    }
    for (size_t i = 0; i < grid.size(); ++i) {
        d[i] = std::fabs(ia[i] - ib[i] - mean);
        s.max = std::max(s.max, d[i]);
        s.rms += d[i] * d[i];
    }
    if (d.empty()) return s;
    s.rms = std::sqrt(s.rms / double(d.size()));
    // Sorted only after the maximum and the sum of squares are done. The index is rounded down: of
    // 200 values, 0.95 * 199 = 189.05 picks d[189].
    std::sort(d.begin(), d.end());
    s.p95 = d[size_t(0.95 * double(d.size() - 1))];
    return s;
}

// Gives the energy ahead of the main peak relative to the total, in dB. The stretch runs from 4800
// to 48 samples before the peak, 100 ms to 1 ms at 48 kHz.
double PreRingingDb(const std::vector<double>& ir) {
    size_t peak = 0;
    for (size_t i = 0; i < ir.size(); ++i)
        if (std::fabs(ir[i]) > std::fabs(ir[peak])) peak = i;
    double pre = 0, total = 0;
    for (size_t i = 0; i < ir.size(); ++i) {
        total += ir[i] * ir[i];
        // Written as sums because i - peak would wrap in unsigned arithmetic. With the peak at
        // 5000, samples 200 to 4952 count.
        if (i + 48 <= peak && i + 4800 >= peak) pre += ir[i] * ir[i];
    }
    // The floor of 1e-300 keeps the logarithm finite when nothing precedes the peak.
    return 10 * std::log10(std::max(pre, 1e-300) / total);
}

// Measures how unevenly the response delays different frequencies once its minimum-phase part is
// removed. The excess is smoothed over a third of an octave as complex values, before the phase is
// taken, so that wraps in the phase do not disturb the averaging.
Stats ExcessDelay(const rq::VerifyResult& v, double lo, double hi) {
    std::vector<rq::Complex> spectrum(v.magn.size());
    for (size_t k = 0; k < spectrum.size(); ++k) spectrum[k] = std::polar(std::pow(10.0, v.magn[k] / 20.0), v.phase[k]);
    std::vector<rq::Complex> excess = rq::stages::ExcessComponent(spectrum);
    excess = platform::numeric::SmoothComplex(excess, std::vector<double>(excess.size(), 1.0 / 3.0));
    std::vector<double> wrapped(excess.size()), unwrapped(excess.size()), delay(excess.size());
    for (size_t k = 0; k < excess.size(); ++k) wrapped[k] = std::arg(excess[k]);
    rq::UnwrapPhase(wrapped, unwrapped);
    rq::ComputeGroupDelay(v.freq, unwrapped, delay);
    // Compared with a zero curve and with the mean removed, so a delay equal at all frequencies
    // adds nothing.
    return Deviation(delay, std::vector<double>(delay.size(), 0.0), lo, hi, true);
}

}  // namespace roomeq_test
