#include "platform/numeric/OctaveSmoothing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::numeric {
namespace {

// Running sums make every bin's mean two look-ups, whatever its width.
template <typename T>
std::vector<T> SmoothMean(std::span<const T> values, std::span<const double> widths) {
    const size_t bins = values.size();
    std::vector<T> out(values.begin(), values.end());
    if (bins == 0 || widths.size() != bins) return out;
    std::vector<T> cumulative(bins + 1, T{});
    for (size_t k = 0; k < bins; ++k) cumulative[k + 1] = cumulative[k] + values[k];
    for (size_t k = 0; k < bins; ++k) {
        if (widths[k] <= 0.0) continue;
        const SmoothingSpan s = SmoothingSpanOf(k, widths[k], bins);
        out[k] = (cumulative[s.hi + 1] - cumulative[s.lo]) / static_cast<double>(s.hi - s.lo + 1);
    }
    return out;
}

}  // namespace

SmoothingSpan SmoothingSpanOf(size_t k, double width, size_t bins) {
    const double kd = static_cast<double>(k);
    const double factor = std::exp2(width / 2.0);
    size_t lo = static_cast<size_t>(std::floor(kd / factor));
    size_t hi = static_cast<size_t>(std::ceil(kd * factor));
    hi = std::min(hi, bins - 1);
    lo = std::min(lo, hi);
    return {lo, hi};
}

std::vector<double> SmoothPower(std::span<const double> power, std::span<const double> widths) {
    return SmoothMean(power, widths);
}

std::vector<std::complex<double>> SmoothComplex(std::span<const std::complex<double>> values,
                                                std::span<const double> widths) {
    return SmoothMean(values, widths);
}

SmoothedResponse fdSmoothing(std::span<const double> magnitude, std::span<const double> phase, double fraction,
                             int mode, double fLo, double fHi, int rate, int length) {
    SmoothedResponse out{{magnitude.begin(), magnitude.end()}, {phase.begin(), phase.end()}};
    const size_t bins = magnitude.size();
    if (phase.size() != bins || !(fraction > 0.0) || rate <= 0 || length <= 0) return out;
    const double binHz = double(rate) / double(length);
    std::vector<double> widths(bins, 0.0);
    bool any = false;
    for (size_t k = 0; k < bins; ++k) {
        const double hz = double(k) * binHz;
        if (hz >= fLo && hz <= fHi) {
            widths[k] = fraction;
            any = true;
        }
    }
    if (!any) return out;
    std::vector<double> power(bins);
    for (size_t k = 0; k < bins; ++k) power[k] = magnitude[k] * magnitude[k];
    power = SmoothPower(power, widths);
    for (size_t k = 0; k < bins; ++k) out.magnitude[k] = std::sqrt(power[k]);
    if (mode != -1) return out;
    std::vector<std::complex<double>> values(bins);
    for (size_t k = 0; k < bins; ++k)
        values[k] = {magnitude[k] * std::cos(phase[k]), magnitude[k] * std::sin(phase[k])};
    values = SmoothComplex(values, widths);
    for (size_t k = 0; k < bins; ++k) {
        // A bin whose neighbours cancel has no phase of its own: it keeps the one it had.
        if (widths[k] <= 0.0 || std::abs(values[k]) == 0.0) continue;
        out.phase[k] = phase[k] + std::remainder(std::arg(values[k]) - phase[k], 2.0 * std::numbers::pi);
    }
    return out;
}

}  // namespace platform::numeric
