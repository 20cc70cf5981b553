#include <algorithm>
#include <cmath>

#include "platform/roomeq/Stages.h"

namespace platform::roomeq::stages {
namespace {

constexpr double kSampleTime = 1.0 / 48000.0;

std::vector<double> Envelope(std::span<const Complex> spectrumA, std::span<const double> impulseA) {
    // Hilbert transform from the one-sided spectrum: -j on the positive frequencies.
    std::vector<Complex> quadrature(spectrumA.size());
    for (size_t k = 1; k + 1 < spectrumA.size(); ++k) quadrature[k] = Complex(0.0, -1.0) * spectrumA[k];
    const std::vector<double> hilbert = InverseReal(quadrature, kSizeA);
    std::vector<double> envelope(impulseA.size());
    for (size_t i = 0; i < impulseA.size(); ++i) envelope[i] = std::hypot(impulseA[i], hilbert[i]);
    return envelope;
}

double Finite(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

AutoWindow AutomaticWindow(std::span<const Complex> spectrumA, std::span<const double> h, int peak) {
    AutoWindow result{-0.02, 0.1, -0.005, 0.005, 25};
    if (h.size() != static_cast<size_t>(kSizeA) || spectrumA.size() != static_cast<size_t>(kBinsA)) return result;
    const std::vector<double> envelope = Envelope(spectrumA, h);
    const double peakEnvelope = CircularAt(envelope, peak);
    if (!(peakEnvelope > 0.0)) return result;

    // Loudspeaker: stop just before the first reflection, seen as the envelope rising again by
    // 6 dB above its lowest value since 1 ms while above -20 dB re the peak.
    {
        double lowest = peakEnvelope;
        double stop = 0.010;
        for (int n = peak + 48; n <= peak + 480; ++n) {
            const double e = CircularAt(envelope, n);
            lowest = std::min(lowest, e);
            if (e > 0.1 * peakEnvelope && e > 2.0 * lowest) {
                stop = n * kSampleTime - 0.0005;
                break;
            }
        }
        result.stop1 = std::clamp(stop, 0.002, 0.010);
        int first = peak;
        for (int n = peak - 480; n < peak; ++n) {
            if (CircularAt(envelope, n) > 0.01 * peakEnvelope) {
                first = n;
                break;
            }
        }
        result.start1 = std::clamp(first * kSampleTime - 0.0005, -0.005, -0.002);
    }

    // Room: stop where the 10 ms energy average meets the noise floor (+3 dB). The floor is
    // taken from the measured part after the peak: a one-second measurement fills little more
    // than two thirds of the transform and the rest is zeros (or, loaded from a file, rounding
    // left-overs), which would put the floor at the -100 dB limit below and the stop at 500 ms
    // whatever the noise. Samples below -120 dB count as that padding: a real tail so low could
    // not lift the floor above its limit either. The last tenth of the measured part is left
    // out too, since a longer capture is faded out there.
    {
        const long n = kSizeA;
        long dataEnd = n - kPreSamples;
        const double silent = 1e-6 * std::fabs(CircularAt(h, peak));
        while (dataEnd > peak + 480 && std::fabs(CircularAt(h, dataEnd - 1)) <= silent) --dataEnd;
        const long span = dataEnd - peak;
        const long tailEnd = dataEnd - span / 10;
        const long tailStart = tailEnd - span / 10;
        double noise = 0.0;
        for (long i = tailStart; i < tailEnd; ++i) noise += CircularAt(h, i) * CircularAt(h, i);
        noise /= static_cast<double>(std::max(1L, tailEnd - tailStart));
        const double peakValue = CircularAt(h, peak);
        const double floor = std::max(2.0 * noise, peakValue * peakValue * 1e-10);
        const int half = 240;
        double sum = 0.0;
        for (int i = peak + 480 - half; i < peak + 480 + half; ++i) sum += CircularAt(h, i) * CircularAt(h, i);
        double stop = 0.5;
        for (int t = peak + 480; t < peak + 24000; ++t) {
            if (sum / (2 * half) <= floor) {
                stop = t * kSampleTime;
                break;
            }
            const double in = CircularAt(h, t + half), out = CircularAt(h, t - half);
            sum += in * in - out * out;
        }
        result.stop0 = std::clamp(stop, 0.05, 0.5);
        bool earlyEnergy = false;
        for (int i = peak - kPreSamples + 1; i < peak - 960; ++i)
            if (std::fabs(CircularAt(h, i)) > 0.01 * std::fabs(peakValue)) earlyEnergy = true;
        result.start0 = earlyEnergy ? -0.1 + kSampleTime : -0.02;
    }
    return result;
}

CutWindow SelectWindow(const IrWindowSettings& settings, int mode, const AutoWindow& automatic) {
    CutWindow window;
    if (settings.automatic) {
        window.start = mode == 1 ? automatic.start1 : automatic.start0;
        window.stop = mode == 1 ? automatic.stop1 : automatic.stop0;
        window.taperPercent = automatic.taperPercent;
    } else {
        window.start = mode == 1 ? settings.start1 : settings.start0;
        window.stop = mode == 1 ? settings.stop1 : settings.stop0;
        window.taperPercent = settings.taperPercent;
    }
    // The response holds 100 ms before its peak; a cut must hold the peak and fit the transform.
    window.start = std::clamp(Finite(window.start, -0.02), -0.1 + kSampleTime, -kSampleTime);
    window.stop = std::clamp(Finite(window.stop, 0.1), kSampleTime, 0.5);
    window.taperPercent = std::clamp(window.taperPercent, 0, 100);
    return window;
}

void TukeyWindow(std::span<double> weights, int nl, int nr, int taperPercent) {
    constexpr double pi = 3.14159265358979;  // the literal the program draws its window with
    const size_t last = static_cast<size_t>(nl + nr + 1);
    if (weights.size() < last + 1) return;
    std::fill(weights.begin(), weights.begin() + static_cast<long>(last + 1), 1.0);
    weights[0] = 0.0;
    weights[last] = 0.0;
    const double t = taperPercent * 0.01;
    if (t == 0.0) return;
    const double lr = t * nl, lf = t * nr;
    for (int i = 1; i <= static_cast<int>(lr); ++i) weights[static_cast<size_t>(i)] = 0.5 * (1.0 + std::cos(pi * i / lr - pi));
    for (int j = 1; j <= static_cast<int>(lf); ++j)
        weights[last - static_cast<size_t>(j)] = 0.5 * (1.0 + std::cos(pi * j / lf - pi));
}

Cut CutImpulse(std::span<const double> h, int peakOffset, const CutWindow& window, int shift) {
    Cut cut;
    cut.nl = std::max(0, static_cast<int>(std::nearbyint(peakOffset - window.start * 48000.0)));
    cut.nr = std::max(0, static_cast<int>(std::nearbyint(window.stop * 48000.0 - peakOffset)));
    const size_t points = static_cast<size_t>(cut.nl + cut.nr + 2);
    cut.firstOffset = peakOffset - cut.nl - 1 + shift;
    cut.startTime = window.start - kSampleTime + shift * kSampleTime;
    cut.weights.assign(points, 1.0);
    TukeyWindow(cut.weights, cut.nl, cut.nr, window.taperPercent);
    cut.samples.resize(points);
    for (size_t i = 0; i < points; ++i)
        cut.samples[i] = h.empty() ? 0.0 : CircularAt(h, cut.firstOffset + static_cast<long>(i)) * cut.weights[i];
    return cut;
}

std::vector<Complex> CutSpectrum(const Cut& cut, int reference, int size) {
    std::vector<double> buffer(static_cast<size_t>(size), 0.0);
    for (size_t i = 0; i < cut.samples.size(); ++i) {
        long position = (cut.firstOffset + static_cast<long>(i) - reference) % size;
        if (position < 0) position += size;
        buffer[static_cast<size_t>(position)] += cut.samples[i];
    }
    std::vector<Complex> spectrum(static_cast<size_t>(size / 2 + 1));
    ForwardReal(size, buffer.data(), spectrum.data());
    return spectrum;
}

}  // namespace platform::roomeq::stages
