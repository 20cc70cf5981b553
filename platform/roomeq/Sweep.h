#pragma once
#include <complex>
#include <memory>
#include <string>
#include <vector>

namespace platform::roomeq {

// The measuring signal both programs play: an exponential sweep and its inverse filter.
namespace sweep {
constexpr int kRate = 48000;
constexpr int kLength = 1 << 18;                  // 5.46 s
constexpr double kStartHz = 10.0;
constexpr double kStopHz = 24000.0;
constexpr double kLevelDb = -6.0;                 // peak level, dBFS
constexpr double kFadeInSeconds = 0.1;            // half-cosine
constexpr double kFadeOutSeconds = 0.005;
constexpr int kDeconvolutionSize = 1 << 20;
constexpr int kPreSamples = 4800;                 // the returned IR starts 100 ms before its peak
// Captures below this peak hold no usable signal; at or above the clip level they are clipped.
constexpr double kSilentPeak = 3.1622776601683795e-5;  // -90 dBFS
constexpr double kClipPeak = 0.999;

// Time constant of the exponential frequency rise: f(t) = kStartHz * exp(t / rateTime()).
double rateTime();
}  // namespace sweep

// The sweep, kLength samples at kLevelDb with its fades.
std::vector<double> makeSweep();
// The time-reversed sweep with the +6 dB/octave envelope, scaled so that the sweep convolved with
// it has exactly 0 dB at 1 kHz.
std::vector<double> makeInverseSweep();

// Convolves captures with the inverse sweep on kDeconvolutionSize points. The inverse's spectrum
// is computed once; one object serves one thread at a time.
class SweepDeconvolver {
public:
    // On makeInverseSweep(), whose spectrum is computed once per process and shared by every
    // object: each measurement makes its own deconvolver, and that spectrum is 2^20 points.
    SweepDeconvolver();
    // On the inverse a measurement was handed: the measuring signals ship as files, which need
    // not be the ones built in. One that cannot serve (empty, non-finite, silent, or longer than
    // half the transform, where the convolution would wrap round) is refused: error() says why,
    // inverseLength() is 0 and deconvolve() returns an empty signal.
    explicit SweepDeconvolver(const std::vector<double>& inverse);
    ~SweepDeconvolver();
    SweepDeconvolver(const SweepDeconvolver&) = delete;
    SweepDeconvolver& operator=(const SweepDeconvolver&) = delete;

    // Linear convolution of the capture with the inverse, kDeconvolutionSize samples (none when
    // the inverse was refused). A capture longer than kDeconvolutionSize - inverse length + 1 is
    // cut there, so nothing wraps round.
    // For a sweep played through a system with delay d, the system's IR starts at
    // inverseLength() - 1 + d; harmonic IRs come earlier. The result stays valid until the next
    // call on this object.
    const std::vector<double>& deconvolve(const std::vector<double>& capture);
    int inverseLength() const { return m_inverseLength; }
    // Empty unless the inverse was refused; the reason, as shown to the user.
    const std::string& error() const { return m_error; }

private:
    std::shared_ptr<const std::vector<std::complex<double>>> m_inverseSpectrum;
    std::vector<std::complex<double>> m_spectrum;
    std::vector<double> m_buffer;
    int m_inverseLength = 0;
    std::string m_error;
};

// The IR a measurement returns: from its peak (largest magnitude) - 100 ms, kPreSamples +
// lengthMs * 48 samples, zeros where the deconvolved signal ends. peakIndex receives the peak's
// index in `deconvolved` when given.
std::vector<double> cutImpulseResponse(const std::vector<double>& deconvolved, int lengthMs,
                                       int* peakIndex = nullptr);
// The same cut around a given peak: another signal (the card's noise, say) cut where a
// measurement was.
std::vector<double> cutImpulseResponseAt(const std::vector<double>& deconvolved, int peak, int lengthMs);

// Empty when the capture can be deconvolved; otherwise the reason, as shown to the user.
std::string checkCapture(const std::vector<double>& capture);

}  // namespace platform::roomeq
