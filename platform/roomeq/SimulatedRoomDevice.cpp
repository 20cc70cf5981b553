#include "platform/roomeq/SimulatedRoomDevice.h"

#include "platform/roomeq/MeasureFft.h"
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
}  // namespace

SimulatedRoomDevice::SimulatedRoomDevice(SimulatedRoomSettings settings) : m_settings(std::move(settings)) {
    if (m_settings.roomIr.empty()) m_settings.roomIr = {1.0};
    m_settings.latencySamples = std::max(0.0, m_settings.latencySamples);
}

std::vector<double> SimulatedRoomDevice::playAndRecord(const std::vector<double>& output, int extraSamples) const {
    const SimulatedRoomSettings& s = m_settings;
    const size_t recordLength = output.size() + size_t(std::max(0, extraSamples));

    std::vector<double> driven(output.size());
    for (size_t n = 0; n < output.size(); ++n) {
        const double x = output[n];
        driven[n] = x + s.h2 * x * x + s.h3 * x * x * x;
    }

    // Linear convolution with the room and the delay in one transform; a fractional delay's
    // band-limited kernel spreads to both sides, so a guard keeps its start from wrapping.
    const double whole = std::floor(s.latencySamples);
    const double fraction = s.latencySamples - whole;
    const size_t guard = fraction > 0 ? 2048 : 0;
    const int size = transformSizeFor(driven.size() + s.roomIr.size() + 2 * guard);
    MeasureFft fft(size);
    std::vector<std::complex<double>> x = fft.forward(driven);
    const std::vector<std::complex<double>> room = fft.forward(s.roomIr);
    for (size_t k = 0; k < x.size(); ++k) {
        std::complex<double> v = x[k] * room[k];
        if (guard) {
            const double w = 2.0 * kPi * double(k) / size;
            v *= std::polar(1.0, -w * (fraction + double(guard)));  // the inverse keeps Re at Nyquist
        }
        x[k] = v;
    }
    const std::vector<double> wet = fft.inverse(x);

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
