/*
 * Synthesises an exponential sine sweep with its matching inverse filter, and turns a recording of
 * the sweep into an impulse response by multiplying the two spectra. The default deconvolver
 * shares one standard inverse spectrum, built from the sweep on first use, while a caller's own
 * inverse is validated first. Each deconvolver works in its own buffers, so the result of
 * deconvolve is overwritten by the next call on it. The free functions then find the peak of that
 * result and cut a window around it, or judge a raw recording by its peak level.
 */
#include "platform/roomeq/Sweep.h"

#include "platform/roomeq/Fft.h"
#include "platform/roomeq/MeasureFft.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <complex>
#include <string>

namespace platform::roomeq {

namespace {

// Spectrum of a signal at one frequency, by direct summation (one bin, no transform needed).
std::complex<double> spectrumAt(const std::vector<double>& x, double hz) {
    const double w = 2.0 * std::numbers::pi * hz / sweep::kRate;
    // A rotating phasor drifts over 2^18 steps; re-anchor it every block.
    std::complex<double> sum;
    const size_t block = 4096;
    for (size_t start = 0; start < x.size(); start += block) {
        std::complex<double> phasor = std::polar(1.0, -w * double(start));
        const std::complex<double> step = std::polar(1.0, -w);
        const size_t end = std::min(x.size(), start + block);
        for (size_t n = start; n < end; ++n) {
            sum += x[n] * phasor;
            phasor *= step;
        }
    }
    return sum;
}
}  // namespace

// The time in which the sweep's frequency grows by a factor e: it runs as kStartHz * exp(t / L),
// reaching kStopHz at the end. A range of 1000:1 would last ln 1000, about 6.9 of these.
double sweep::rateTime() {
    return (double(kLength) / kRate) / std::log(kStopHz / kStartHz);
}

std::vector<double> makeSweep() {
    using namespace sweep;
    const double amplitude = std::pow(10.0, kLevelDb / 20.0);
    const double L = rateTime();
    const int fadeIn = int(std::lround(kFadeInSeconds * kRate));
    const int fadeOut = int(std::lround(kFadeOutSeconds * kRate));
    std::vector<double> x(kLength);
    for (int n = 0; n < kLength; ++n) {
        const double t = double(n) / kRate;
        double g = amplitude;
        if (n < fadeIn) g *= 0.5 - 0.5 * std::cos(std::numbers::pi * n / fadeIn);
        // Counts down to 0 at the last sample, so the sweep ends on exactly zero as it begins.
        const int fromEnd = kLength - 1 - n;
        if (fromEnd < fadeOut) g *= 0.5 - 0.5 * std::cos(std::numbers::pi * fromEnd / fadeOut);
        // The phase is the integral of the rising frequency; the -1 makes it start at 0.
        x[n] = g * std::sin(2.0 * std::numbers::pi * kStartHz * L * (std::exp(t / L) - 1.0));
    }
    return x;
}

// The sweep reversed in time, under a decay proportional to its falling frequency. The sweep's
// spectrum drops 3 dB per octave; the decay adds 6 dB per octave to the reversed copy, so the
// product of both is flat.
std::vector<double> makeInverseSweep() {
    using namespace sweep;
    const std::vector<double> x = makeSweep();
    const double L = rateTime();
    std::vector<double> inverse(kLength);
    for (int n = 0; n < kLength; ++n)
        inverse[n] = x[kLength - 1 - n] * std::exp(-(double(n) / kRate) / L);
    // The product of the spectra is the spectrum of their convolution, so dividing by it gives
    // sweep and inverse together unity gain at 1 kHz.
    const double gain = std::abs(spectrumAt(x, 1000.0) * spectrumAt(inverse, 1000.0));
    for (double& v : inverse) v /= gain;
    return inverse;
}

namespace {
// An inverse filter as the deconvolver uses it: at most half the transform, and its spectrum.
struct PreparedInverse {
    std::shared_ptr<const std::vector<std::complex<double>>> spectrum;
    int length = 0;
};

std::string checkInverse(const std::vector<double>& inverse) {
    if (inverse.empty()) return "The inverse sweep holds no samples.";
    double peak = 0.0;
    for (double v : inverse) {
        // Must come before the maximum: std::max(peak, NaN) keeps peak, so a NaN would pass
        // unnoticed.
        if (!std::isfinite(v)) return "The inverse sweep holds invalid samples.";
        peak = std::max(peak, std::abs(v));
    }
    if (peak == 0.0) return "The inverse sweep is silent.";
    if (inverse.size() > size_t(sweep::kDeconvolutionSize / 2))
        return "The inverse sweep is longer than " + std::to_string(sweep::kDeconvolutionSize / 2) + " samples.";
    return {};
}

PreparedInverse prepare(const std::vector<double>& inverse) {
    PreparedInverse p;
    p.length = int(inverse.size());
    MeasureFft fft(sweep::kDeconvolutionSize);
    p.spectrum = std::make_shared<const std::vector<std::complex<double>>>(fft.forward(inverse.data(), size_t(p.length)));
    return p;
}

const PreparedInverse& standardInverse() {
    static const PreparedInverse standard = prepare(makeInverseSweep());
    return standard;
}
}  // namespace

SweepDeconvolver::SweepDeconvolver()
    : m_inverseSpectrum(standardInverse().spectrum), m_inverseLength(standardInverse().length) {}

SweepDeconvolver::SweepDeconvolver(const std::vector<double>& inverse) : m_error(checkInverse(inverse)) {
    // The spectrum stays null here, which deconvolve answers with an empty result.
    if (!m_error.empty()) return;
    PreparedInverse p = prepare(inverse);
    m_inverseSpectrum = std::move(p.spectrum);
    m_inverseLength = p.length;
}

SweepDeconvolver::~SweepDeconvolver() = default;

const std::vector<double>& SweepDeconvolver::deconvolve(const std::vector<double>& capture) {
    // The buffers are kept between calls: fresh pages for 2^20 points cost more than the transforms.
    if (!m_inverseSpectrum) {
        m_buffer.clear();
        return m_buffer;
    }
    const size_t n = size_t(sweep::kDeconvolutionSize);
    // Keeps the linear convolution within the transform, so its tail doesn't wrap onto the start.
    // With n = 16 and an inverse of 5, 12 samples are used and 12 + 5 - 1 = 16; later samples of
    // the capture are ignored.
    const size_t used = std::min(capture.size(), n - size_t(m_inverseLength) + 1);
    m_buffer.resize(n);
    std::copy_n(capture.begin(), used, m_buffer.begin());
    // The buffer still holds the previous result, so the rest has to be cleared.
    std::fill(m_buffer.begin() + long(used), m_buffer.end(), 0.0);
    m_spectrum.resize(n / 2 + 1);
    const std::vector<std::complex<double>>& spectrum = *m_inverseSpectrum;
    ForwardReal(int(n), m_buffer.data(), m_spectrum.data());
    for (size_t k = 0; k < m_spectrum.size(); ++k) m_spectrum[k] *= spectrum[k];
    InverseReal(int(n), m_spectrum.data(), m_buffer.data());
    return m_buffer;
}

std::vector<double> cutImpulseResponse(const std::vector<double>& deconvolved, int lengthMs,
                                       int* peakIndex) {
    int peak = 0;
    double best = -1.0;
    for (size_t i = 0; i < deconvolved.size(); ++i) {
        const double a = std::abs(deconvolved[i]);
        // Strictly greater keeps the earliest of equal peaks; silent or empty input gives index 0.
        if (a > best) { best = a; peak = int(i); }
    }
    if (peakIndex) *peakIndex = peak;
    return cutImpulseResponseAt(deconvolved, peak, lengthMs);
}

// Puts the peak at index kPreSamples whatever its position. Places outside the input stay zero: a
// peak at 10 with 64 samples ahead would leave the first 54 at 0. A negative length counts as 0
// ms.
std::vector<double> cutImpulseResponseAt(const std::vector<double>& deconvolved, int peak, int lengthMs) {
    const long length = long(sweep::kPreSamples) + long(std::max(0, lengthMs)) * (sweep::kRate / 1000);
    std::vector<double> ir(size_t(length), 0.0);
    const long first = long(peak) - sweep::kPreSamples;
    for (long i = 0; i < length; ++i) {
        const long j = first + i;
        if (j >= 0 && j < long(deconvolved.size())) ir[size_t(i)] = deconvolved[size_t(j)];
    }
    return ir;
}

std::string checkCapture(const std::vector<double>& capture) {
    double peak = 0.0;
    for (double v : capture) {
        if (!std::isfinite(v)) return "The recording holds invalid samples.";
        peak = std::max(peak, std::abs(v));
    }
    if (peak < sweep::kSilentPeak) return "No input signal: check the microphone and the input channel.";
    if (peak >= sweep::kClipPeak) return "The input is clipping: lower the output or the input gain.";
    return {};
}

}  // namespace platform::roomeq
