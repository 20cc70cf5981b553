#include "platform/dsp/FirCalculator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::dsp {
namespace {

double besselI0(double x) {
    double sum = 1.0, term = 1.0;
    const double q = x * x / 4.0;
    for (int k = 1; k < 200; ++k) {
        term *= q / (double(k) * double(k));
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

// A Kaiser design ripples as much in its pass band as in its stop band: below about 25 dB that
// is more than 0.5 dB, so a lower attenuation is designed as 28 dB, with some margin (the stop
// band then goes deeper than asked, never shallower).
double kaiserDesignAtt(double att) { return std::max(att, 28.0); }

// Kaiser's rule for the shape parameter that reaches a stop-band attenuation.
double kaiserBeta(double att) {
    if (att > 50) return 0.1102 * (att - 8.7);
    if (att >= 21) return 0.5842 * std::pow(att - 21, 0.4) + 0.07886 * (att - 21);
    return 0.0;
}

// Exponents of the powered Sine and Sinc windows: a windowed sinc with sin^p reaches about
// 26 + 8.5 p dB, with sinc^p about 22 + 17 p dB; a little margin on both.
double sinePower(double att) { return std::clamp((att - 24.0) / 8.2, 1.0, 16.0); }
double sincPower(double att) { return std::clamp((att - 20.0) / 16.5, 1.0, 16.0); }

double cosineSum(const double* a, int terms, double x) {
    double w = 0.0, sign = 1.0;
    for (int k = 0; k < terms; ++k, sign = -sign) w += sign * a[k] * std::cos(2.0 * std::numbers::pi * k * x);
    return w;
}

double sinc(double x) { return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

}  // namespace

std::vector<double> FirCalculator::window(int32_t type, double att, int32_t count) {
    static constexpr double kHann[] = {0.5, 0.5};
    static constexpr double kHamming[] = {0.54, 0.46};
    static constexpr double kBlackman[] = {0.42, 0.5, 0.08};
    // Seven-term Blackman-Harris: the four-term form stops near 92 dB, short of what is asked.
    static constexpr double kBlackmanHarris[] = {0.27105140069342, 0.43329793923448, 0.21812299954311,
                                                 0.06592544638803, 0.01081174209837, 0.00077658482522,
                                                 0.00001388721735};
    static constexpr double kBlackmanNuttall[] = {0.3635819, 0.4891775, 0.1365995, 0.0106411};
    static constexpr double kNuttall[] = {0.355768, 0.487396, 0.144232, 0.012604};
    std::vector<double> w;
    if (count <= 0 || type < 0 || type > 10) return w;
    w.resize(static_cast<size_t>(count));
    const double span = count > 1 ? count - 1 : 1;
    for (int32_t n = 0; n < count; ++n) {
        const double x = count > 1 ? n / span : 0.5;  // 0 .. 1
        double v = 1.0;
        switch (type) {
        case 0: v = 1.0; break;
        case 1: case 9: {
            // Both Kaiser windows are shaped by the attenuation the caller passes.
            const double beta = kaiserBeta(kaiserDesignAtt(att));
            const double r = 2.0 * x - 1.0;
            v = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / besselI0(beta);
            break;
        }
        case 2: v = std::pow(std::fabs(sinc(2.0 * x - 1.0)), sincPower(att)); break;
        case 3: v = cosineSum(kHann, 2, x); break;
        case 4: v = cosineSum(kHamming, 2, x); break;
        case 5: v = cosineSum(kBlackman, 3, x); break;
        case 6: v = cosineSum(kBlackmanHarris, 7, x); break;
        case 7: v = cosineSum(kBlackmanNuttall, 4, x); break;
        case 8: v = cosineSum(kNuttall, 4, x); break;
        case 10: v = std::pow(std::sin(std::numbers::pi * x), sinePower(att)); break;
        }
        w[static_cast<size_t>(n)] = std::max(0.0, v);
    }
    return w;
}

double FirCalculator::transitionWidthHz(int32_t type, double att, int32_t tapCount, double rate) {
    // Main-lobe half width of each window in bins of rate / taps.
    double bins = 4.0;
    switch (type) {
    // The rectangle's stop band starts within a bin, but its pass-band ripple only settles below
    // 0.5 dB two and a half bins from the edge: the transition band is the wider of the two.
    case 0: bins = 2.5; break;
    case 1: case 9: bins = std::max(1.0, (kaiserDesignAtt(att) - 7.95) / 14.36 / 2.0 + 0.5); break;
    case 2: bins = 0.6 + 0.9 * sincPower(att); break;
    case 3: bins = 2.0; break;
    case 4: bins = 2.0; break;
    case 5: bins = 3.0; break;
    case 6: bins = 7.0; break;
    case 7: bins = 4.0; break;
    case 8: bins = 4.0; break;
    case 10: bins = 1.0 + 0.5 * sinePower(att); break;
    }
    return tapCount > 0 ? bins * rate / tapCount : 0.0;
}

int32_t FirCalculator::design(int32_t tapCount, int32_t pass, double frequency, double upperFrequency,
                              int32_t windowType, double att, double rate) {
    if (tapCount < 8 || tapCount > 16384) return 1;
    if (!(rate > 0) || !std::isfinite(rate)) return 1;
    if (pass != LowPass && pass != BandPass) return 1;
    if (windowType < 0 || windowType > 10 || !std::isfinite(att)) return 1;
    const double nyquist = rate / 2.0;
    if (!(frequency > 0 && frequency < nyquist)) return 1;
    if (pass == BandPass && !(upperFrequency > frequency && upperFrequency < nyquist)) return 1;

    const std::vector<double> w = window(windowType, att, tapCount);
    const double centre = (tapCount - 1) / 2.0;
    // Low-pass: an ideal low-pass of cut-off fc sampled around the centre and windowed.
    // Band-pass: an ideal low-pass of half the band width shifted up to the band's centre, so the
    // window's stop band holds below the lower edge just as it does above a low-pass.
    const double cutoff = pass == LowPass ? frequency : (upperFrequency - frequency) / 2.0;
    const double shift = pass == LowPass ? 0.0 : (upperFrequency + frequency) / 2.0;
    const double k = 2.0 * cutoff / rate;
    std::vector<double> taps(static_cast<size_t>(tapCount));
    for (int32_t n = 0; n < (tapCount + 1) / 2; ++n) {
        const double t = n - centre;
        const double v =
            k * sinc(k * t) * w[n] * (pass == LowPass ? 1.0 : 2.0 * std::cos(2.0 * std::numbers::pi * shift / rate * t));
        taps[n] = v;
        taps[tapCount - 1 - n] = v;  // exactly symmetric: exactly linear phase
    }
    // Unit gain at 0 Hz for the low-pass, at the band's centre for the band-pass.
    double re = 0.0, im = 0.0;
    const double w0 = 2.0 * std::numbers::pi * shift / rate;
    for (int32_t n = 0; n < tapCount; ++n) {
        re += taps[n] * std::cos(w0 * (n - centre));
        im += taps[n] * std::sin(w0 * (n - centre));
    }
    const double gain = std::hypot(re, im);
    if (gain > 0)
        for (double& v : taps) v /= gain;
    m_taps = std::move(taps);
    return 0;
}

}  // namespace platform::dsp
