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
