#include "platform/dsp/MirCalculator.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::dsp {
namespace {

using cd = std::complex<double>;

struct Section { int order; double q; };

// The cascades of the slope codes, section by section (order, Q).
bool cascade(int32_t type, std::vector<Section>& out) {
    switch (type) {
    case 1: out = {{1, 1.0}}; return true;
    case 2: out = {{2, 0.707}}; return true;
    case 3: out = {{1, 1.0}, {1, 1.0}}; return true;
    case 4: out = {{2, 0.48}}; return true;
    case 5: out = {{1, 1.0}, {2, 1.0}}; return true;
    case 6: out = {{2, 0.54}, {2, 1.3}}; return true;
    case 7: out = {{2, 0.707}, {2, 0.707}}; return true;
    case 8: out = {{2, 0.54}, {2, 0.806}}; return true;
    case 9: out = {{2, 0.518}, {2, 0.7}, {2, 1.932}}; return true;
    case 10: out = {{2, 0.54}, {2, 0.707}, {2, 1.3}}; return true;
    case 11: out = {{2, 0.51}, {2, 0.6}, {2, 0.9}, {2, 2.583}}; return true;
    case 12: out = {{2, 0.54}, {2, 0.54}, {2, 1.3}, {2, 1.3}}; return true;
    default: out.clear(); return false;
    }
}

// Bilinear first-order and biquad low/high-pass sections evaluated at z = e^{jw}.
cd sectionResponse(const Section& s, bool lowPass, double fc, double rate, cd zInv) {
    if (s.order == 1) {
        const double k = std::tan(std::numbers::pi * fc / rate);
        const double c = (k - 1) / (k + 1);
        const cd num = lowPass ? (1 + c) / 2 * (1.0 + zInv) : (1 - c) / 2 * (1.0 - zInv);
        return num / (1.0 + c * zInv);
    }
    const double w0 = 2 * std::numbers::pi * fc / rate;
    const double alpha = std::sin(w0) / (2 * s.q), cw = std::cos(w0);
    const double b0 = lowPass ? (1 - cw) / 2 : (1 + cw) / 2;
    const double b1 = lowPass ? (1 - cw) : -(1 + cw);
    const cd num = b0 + b1 * zInv + b0 * zInv * zInv;
    const cd den = (1 + alpha) - 2 * cw * zInv + (1 - alpha) * zInv * zInv;
    return num / den;
}

}  // namespace

cd MirCalculator::crossoverResponse(int32_t type, bool lowPass, double fc, double factor, double f, double rate) {
    if (type == 0 || f <= 0) return 1.0;
    const double w = 2 * std::numbers::pi * f / rate;
    const cd zInv = std::polar(1.0, -w);
    if (type == 15) {
        // Sum and difference of a first- and a second-order all-pass, squared; the phase shown is
        // that of whichever of the two outputs dominates at f.
        const double k = std::tan(std::numbers::pi * fc / rate);
        const double c = (k - 1) / (k + 1);
        const cd h1 = (c + zInv) / (1.0 + c * zInv);
        const double w0 = 2 * std::numbers::pi * fc / rate, alpha = std::sin(w0) / (2 * factor), cw = std::cos(w0);
        const cd h2 = ((1 - alpha) - 2 * cw * zInv + (1 + alpha) * zInv * zInv) /
                      ((1 + alpha) - 2 * cw * zInv + (1 - alpha) * zInv * zInv);
        const cd sum = (h1 + h2) * (h1 + h2) / 4.0;
        const cd diff = -(h1 - h2) * (h1 - h2) / 4.0;
        const double mag = std::abs(lowPass ? sum : diff);
        const cd dominant = std::abs(diff) >= std::abs(sum) ? diff : sum;
        return std::polar(mag, std::arg(dominant));
    }
    std::vector<Section> sections;
    if (!cascade(type, sections)) return 1.0;
    cd h = 1.0;
    for (const Section& s : sections) h *= sectionResponse(s, lowPass, fc, rate, zInv);
    return h;
}

struct MirCalculator::Transform {
    int size = 0;
    fftw_complex* spectrum = nullptr;
    double* impulse = nullptr;
    fftw_plan plan = nullptr;
    ~Transform() { release(); }
    void release() {
        if (plan) fftw_destroy_plan(plan);
        if (spectrum) fftw_free(spectrum);
        if (impulse) fftw_free(impulse);
        plan = nullptr; spectrum = nullptr; impulse = nullptr; size = 0;
    }
    bool prepare(int n) {
        if (n == size && plan) return true;
        release();
        spectrum = fftw_alloc_complex(static_cast<size_t>(n / 2 + 1));
        impulse = fftw_alloc_real(static_cast<size_t>(n));
        if (!spectrum || !impulse) { release(); return false; }
        plan = fftw_plan_dft_c2r_1d(n, spectrum, impulse, FFTW_ESTIMATE);
        if (!plan) { release(); return false; }
        size = n;
        return true;
    }
};

MirCalculator::MirCalculator() : m_transform(std::make_unique<Transform>()) {}
MirCalculator::~MirCalculator() = default;

int32_t MirCalculator::design(int32_t tapCount, int32_t hpType, double hpFrequency, double hpFactor,
                              int32_t lpType, double lpFrequency, double lpFactor, int32_t minimizeLatency,
                              double rate) {
    if (tapCount < 16 || tapCount > 4096 || !(rate > 0) || !std::isfinite(rate)) return 0;
    if (!knownType(hpType) || !knownType(lpType)) return 0;
    if (hpType == 0 && lpType == 0) return 0;
    const double nyquist = rate / 2;
    auto usable = [&](int32_t type, double f, double factor) {
        if (type == 0) return true;
        if (!(f > 0 && f < nyquist)) return false;
        return type != 15 || (factor > 0 && std::isfinite(factor));
    };
    if (!usable(hpType, hpFrequency, hpFactor) || !usable(lpType, lpFrequency, lpFactor)) return 0;

    // The inverse phase on a fine grid, to the impulse with no delay (its energy lies mostly at
    // negative times, wrapped to the end of the buffer).
    const int n = 16384;
    if (!m_transform->prepare(n)) return 0;
    fftw_complex* spectrum = m_transform->spectrum;
    for (int k = 0; k <= n / 2; ++k) {
        const double f = (k == 0 ? 0.5 : k) * rate / n;  // 0 Hz takes the phase just above it
        const cd h = crossoverResponse(hpType, false, hpFrequency, hpFactor, f, rate) *
                     crossoverResponse(lpType, true, lpFrequency, lpFactor, f, rate);
        cd d = std::polar(1.0, -std::arg(h));
        if (k == 0 || k == n / 2) d = cd(d.real() >= 0 ? 1.0 : -1.0, 0.0);
        spectrum[k][0] = d.real() / n;
        spectrum[k][1] = d.imag() / n;
    }
    fftw_execute(m_transform->plan);
    const double* ideal = m_transform->impulse;
    auto at = [&](int t) { return ideal[((t % n) + n) % n]; };

    // The delay that keeps the most of the ideal impulse inside the taps.
    // The peak and a few samples after it must stay inside the taps: the right-hand part of the
    // ideal impulse is short (the inverse of a causal filter rings backwards in time).
    const int fade = std::max(2, tapCount / 32);
    const int maxDelay = minimizeLatency ? std::max(1, tapCount / 4) : tapCount - 4 * fade;
    // The main peak must lie past the fade-in: a filter whose sections add whole samples of delay
    // (a zero at half the rate is half a sample each) has its peak before t = 0, and a delay of a
    // sample or two would put that peak under the fade and cut the level by up to 6 dB.
    int peakTime = 0;
    for (int t = -n / 2; t < n / 2; ++t)
        if (std::fabs(at(t)) > std::fabs(at(peakTime))) peakTime = t;
    const int minDelay = std::clamp(fade - peakTime, 1, maxDelay);
    int best = minDelay;
    double bestEnergy = -1;
    for (int g = minDelay; g <= maxDelay; ++g) {
        double e = 0;
        for (int i = 0; i < tapCount; ++i) { const double v = at(i - g); e += v * v; }
        if (e > bestEnergy * (1 + 1e-12)) { bestEnergy = e; best = g; }
    }

    // Short raised-cosine fades at both ends keep truncation ripple out of the pass band.
    std::vector<double> taps(static_cast<size_t>(tapCount));
    for (int i = 0; i < tapCount; ++i) {
        double w = 1.0;
        if (i < fade && i < best) w = 0.5 - 0.5 * std::cos(std::numbers::pi * (i + 0.5) / std::min(fade, best));
        const int fromEnd = tapCount - 1 - i;
        if (fromEnd < fade) w *= 0.5 - 0.5 * std::cos(std::numbers::pi * (fromEnd + 0.5) / fade);
        taps[static_cast<size_t>(i)] = at(i - best) * w;
    }
    m_taps = std::move(taps);
    return best;
}

}  // namespace platform::dsp
