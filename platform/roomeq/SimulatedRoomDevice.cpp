#include "platform/roomeq/SimulatedRoomDevice.h"

#include "platform/roomeq/Fft.h"
#include "platform/roomeq/Sweep.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <utility>

namespace platform::roomeq {

namespace {
constexpr double kPi = 3.14159265358979323846;

int transformSizeFor(size_t length) {
    int n = 2;
    while (size_t(n) < length) n *= 2;
    return n;
}

// One thread's working arrays: tables of rooms measure hundreds of times, and fresh arrays of
// 2^19 points fault in their pages every time. The played signal's spectrum is kept as well,
// since the same sweep is played again and again.
struct Workspace {
    int size = 0;
    double h2 = 0.0, h3 = 0.0;
    std::vector<double> played;  // the output `drivenSpectrum` was made from
    std::vector<Complex> drivenSpectrum;
    AlignedVector<double> real;
    std::vector<Complex> spectrum;
};

Workspace& threadWorkspace() {
    thread_local Workspace workspace;
    return workspace;
}
}  // namespace

SimulatedRoomDevice::SimulatedRoomDevice(SimulatedRoomSettings settings) : m_settings(std::move(settings)) {
    if (m_settings.roomIr.empty()) m_settings.roomIr = {1.0};
    m_settings.latencySamples = std::max(0.0, m_settings.latencySamples);
}

std::vector<double> SimulatedRoomDevice::playAndRecord(const std::vector<double>& output, int extraSamples) const {
    const SimulatedRoomSettings& s = m_settings;
    const size_t recordLength = output.size() + size_t(std::max(0, extraSamples));

    // Linear convolution with the room and the delay in one transform; a fractional delay's
    // band-limited kernel spreads to both sides, so a guard keeps its start from wrapping.
    const double whole = std::floor(s.latencySamples);
    const double fraction = s.latencySamples - whole;
    const size_t guard = fraction > 0 ? 2048 : 0;
    const int size = transformSizeFor(output.size() + s.roomIr.size() + 2 * guard);
    const size_t bins = size_t(size / 2 + 1);
    Workspace& w = threadWorkspace();
    if (w.size != size || w.h2 != s.h2 || w.h3 != s.h3 || w.played != output) {
        w.real.assign(size_t(size), 0.0);
        for (size_t n = 0; n < output.size(); ++n) {
            const double x = output[n];
            w.real[n] = x + s.h2 * x * x + s.h3 * x * x * x;
        }
        w.drivenSpectrum.resize(bins);
        ForwardReal(size, w.real.data(), w.drivenSpectrum.data());
        w.size = size;
        w.h2 = s.h2;
        w.h3 = s.h3;
        w.played = output;
    }
    w.real.assign(size_t(size), 0.0);
    std::copy(s.roomIr.begin(), s.roomIr.end(), w.real.begin());
    w.spectrum.resize(bins);
    ForwardReal(size, w.real.data(), w.spectrum.data());
    for (size_t k = 0; k < bins; ++k) {
        std::complex<double> v = w.drivenSpectrum[k] * w.spectrum[k];
        if (guard) {
            const double omega = 2.0 * kPi * double(k) / size;
            v *= std::polar(1.0, -omega * (fraction + double(guard)));  // the inverse keeps Re at Nyquist
        }
        w.spectrum[k] = v;
    }
    InverseReal(size, w.spectrum.data(), w.real.data());
    const AlignedVector<double>& wet = w.real;

    std::vector<double> capture(recordLength, 0.0);
    const long shift = long(whole) - long(guard);
    for (size_t n = 0; n < recordLength; ++n) {
        const long j = long(n) - shift;
        if (j >= 0 && j < long(wet.size())) capture[n] = wet[size_t(j)];
    }

    if (s.noiseDbfs > -300.0) {
        std::mt19937_64 rng(s.seed * 0x2545F4914F6CDD1Dull + 0x0153ull);
        std::normal_distribution<double> gauss(0.0, std::pow(10.0, s.noiseDbfs / 20.0));
        for (double& v : capture) v += gauss(rng);
    }
    for (double& v : capture) v = std::clamp(v * s.inputGain, -1.0, 1.0);
    return capture;
}

std::vector<double> SimulatedRoomDevice::pathIr(int length) const {
    // The impulse goes through playAndRecord's own convolution and band-limited delay, scaled
    // below the converter's limit (the path is linear up to there) and scaled back.
    SimulatedRoomSettings linear = m_settings;
    linear.noiseDbfs = -400.0;
    linear.h2 = linear.h3 = 0.0;
    linear.inputGain = 1.0;
    double largest = 0.0;
    for (double v : linear.roomIr) largest = std::max(largest, std::abs(v));
    if (largest == 0.0) return std::vector<double>(size_t(std::max(0, length)), 0.0);
    const double scale = 0.25 / largest;
    std::vector<double> ir = SimulatedRoomDevice(linear).playAndRecord({scale}, std::max(0, length - 1));
    for (double& v : ir) v /= scale;
    return ir;
}

SimulatedRoomStream::SimulatedRoomStream(const SimulatedRoomSettings& settings, int blockFrames)
    : m_settings(settings),
      m_block(std::max(1, blockFrames)),
      m_rng(settings.seed * 0x2545F4914F6CDD1Dull + 0x0153ull),
      m_noise(0.0, std::pow(10.0, settings.noiseDbfs / 20.0)) {
    const SimulatedRoomDevice device(settings);
    // A fractional delay's kernel rings on after its centre: 64 samples more keep that tail.
    const int length = int(std::ceil(device.settings().latencySamples)) + int(device.settings().roomIr.size()) + 64;
    const std::vector<double> path = device.pathIr(length);
    const int size = 2 * m_block;
    const size_t bins = size_t(m_block + 1);
    m_partitions = (length + m_block - 1) / m_block;
    m_pathSpectra.assign(size_t(m_partitions), AlignedVector<Complex>(bins));
    AlignedVector<double> chunk(static_cast<size_t>(size));
    for (int p = 0; p < m_partitions; ++p) {
        std::fill(chunk.begin(), chunk.end(), 0.0);
        for (int i = 0; i < m_block; ++i) {
            const size_t j = size_t(p) * size_t(m_block) + size_t(i);
            if (j < path.size()) chunk[size_t(i)] = path[j];
        }
        ForwardReal(size, chunk.data(), m_pathSpectra[size_t(p)].data());
    }
    m_inputSpectra.assign(size_t(m_partitions), AlignedVector<Complex>(bins, Complex{}));
    m_window.assign(size_t(size), 0.0);
    m_sum.assign(bins, Complex{});
    m_wet.assign(size_t(size), 0.0);
}

void SimulatedRoomStream::process(const float* out, float* in) {
    // Overlap-save: the transform holds the previous and the current block; the second half of
    // its product with each partition is the linear part of what arrives now.
    const SimulatedRoomSettings& s = m_settings;
    const size_t block = size_t(m_block);
    std::copy(m_window.begin() + long(block), m_window.end(), m_window.begin());
    for (size_t n = 0; n < block; ++n) {
        const double x = out[n];
        m_window[block + n] = x + s.h2 * x * x + s.h3 * x * x * x;
    }
    m_newest = (m_newest + 1) % m_partitions;
    ForwardReal(int(2 * block), m_window.data(), m_inputSpectra[size_t(m_newest)].data());
    std::fill(m_sum.begin(), m_sum.end(), Complex{});
    for (int p = 0; p < m_partitions; ++p) {
        const auto& x = m_inputSpectra[size_t((m_newest - p + m_partitions) % m_partitions)];
        const auto& h = m_pathSpectra[size_t(p)];
        for (size_t k = 0; k < m_sum.size(); ++k) m_sum[k] += x[k] * h[k];
    }
    InverseReal(int(2 * block), m_sum.data(), m_wet.data());
    const bool noisy = s.noiseDbfs > -300.0;
    for (size_t n = 0; n < block; ++n) {
        double v = m_wet[block + n];
        if (noisy) v += m_noise(m_rng);
        in[n] = float(std::clamp(v * s.inputGain, -1.0, 1.0));
    }
}

std::vector<double> convolveSignals(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.empty() || b.empty()) return {};
    const size_t length = a.size() + b.size() - 1;
    // Long filters in series (a unit's corrections before a room) go through the transform: a
    // product of lengths like these would take seconds sample by sample.
    if (double(a.size()) * double(b.size()) > 4.0e6) {
        const int n = transformSizeFor(length);
        std::vector<double> padA(size_t(n), 0.0), padB(size_t(n), 0.0);
        std::copy(a.begin(), a.end(), padA.begin());
        std::copy(b.begin(), b.end(), padB.begin());
        std::vector<Complex> spectrumA = ForwardReal(padA);
        const std::vector<Complex> spectrumB = ForwardReal(padB);
        for (size_t k = 0; k < spectrumA.size(); ++k) spectrumA[k] *= spectrumB[k];
        std::vector<double> out = InverseReal(spectrumA, n);
        out.resize(length);
        return out;
    }
    std::vector<double> out(length, 0.0);
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0.0) continue;
        for (size_t j = 0; j < b.size(); ++j) out[i + j] += a[i] * b[j];
    }
    return out;
}

SimulatedMeasurement measureThroughDevice(const SimulatedRoomSettings& settings, int lengthMs) {
    SimulatedMeasurement m;
    static const std::vector<double> sweepSignal = makeSweep();
    m.capture = SimulatedRoomDevice(settings).playAndRecord(sweepSignal, kCaptureExtraSamples);
    m.error = checkCapture(m.capture);
    if (!m.error.empty()) return m;
    // One per thread: tables of rooms measure many times, and its 2^20-point buffers would be
    // faulted in afresh for each.
    thread_local SweepDeconvolver deconvolver;
    const std::vector<double>& full = deconvolver.deconvolve(m.capture);
    m.ir = cutImpulseResponse(full, lengthMs, &m.deconvolvedPeak);
    m.measuredDelay = m.deconvolvedPeak - (deconvolver.inverseLength() - 1);
    return m;
}

SimulatedResponse measureResponseThroughDevice(const SimulatedRoomSettings& settings, int lengthMs) {
    SimulatedResponse r;
    r.measurement = measureThroughDevice(settings, lengthMs);
    if (!r.measurement.error.empty()) return r;
    r.status = ComputeIrResponse(r.measurement.ir, kSampleRate, r.response.freq, r.response.magnDb,
                                 r.response.phaseDeg);
    return r;
}

}  // namespace platform::roomeq
