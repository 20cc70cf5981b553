/*
 * Fills the axes and derived curves for responses up to 24000 Hz and impulses at 48000 samples a
 * second. Results go into spans the caller has sized; where several spans are given, the shortest
 * sets the count and anything beyond it is left untouched. ComputeGroupDelay needs a phase already
 * free of wraps, such as UnwrapPhase writes, because a leftover jump would show as a false delay.
 */
#include "platform/roomeq/RoomEqEngine.h"

#include <algorithm>
#include <cmath>

namespace platform::roomeq {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void BuildFrequencyAxes(std::span<double> hz, std::span<double> logX) {
    const size_t length = std::min(hz.size(), logX.size());
    if (length == 0) return;
    if (length == 1) {
        hz[0] = 0.0;
        logX[0] = std::log10(24000.0);
        return;
    }
    const double step = 24000.0 / static_cast<double>(length - 1);
    for (size_t k = 0; k < length; ++k) hz[k] = static_cast<double>(k) * step;
    // Set outright, as the multiplied step may miss the end by a rounding error.
    hz[length - 1] = 24000.0;
    // Zero has no logarithm: the first point sits half a step below the second on the log axis.
    logX[0] = std::log10(step / 2.0);
    for (size_t k = 1; k < length; ++k) logX[k] = std::log10(hz[k]);
}

void BuildTimeAxis(std::span<double> out, double t0) {
    // Each time comes from its index, so rounding errors do not add up along the axis.
    for (size_t i = 0; i < out.size(); ++i) out[i] = t0 + static_cast<double>(i) / 48000.0;
}

void IrToLogScale(std::span<const double> linear, std::span<double> out) {
    const size_t n = std::min(linear.size(), out.size());
    for (size_t i = 0; i < n; ++i) {
        const double a = std::fabs(linear[i]);
        // The threshold is itself -200 dB, so the curve meets its floor without a jump; values
        // that are infinite or not a number land there as well.
        out[i] = (a > 1e-10 && std::isfinite(a)) ? 20.0 * std::log10(a) : -200.0;
    }
}

void UnwrapPhase(std::span<const double> wrapped, std::span<double> out) {
    const size_t n = std::min(wrapped.size(), out.size());
    if (n == 0) return;
    double offset = 0.0;
    double previous = wrapped[0];
    out[0] = wrapped[0];
    for (size_t i = 1; i < n; ++i) {
        const double value = wrapped[i];
        const double step = value - previous;
        // A jump of more than half a turn between neighbours is read as a wrap.
        if (std::fabs(step) > kPi) offset -= 2.0 * kPi * std::round(step / (2.0 * kPi));
        previous = value;
        out[i] = value + offset;
    }
}

void ComputeGroupDelay(std::span<const double> freq, std::span<const double> unwrapped, std::span<double> out) {
    const size_t n = std::min({freq.size(), unwrapped.size(), out.size()});
    if (n == 0) return;
    if (n == 1) {
        out[0] = 0.0;
        return;
    }
    // Delay in milliseconds, the negative slope of phase over angular frequency: a fall of 0.628
    // rad across 100 Hz gives 1 ms. Two equal frequencies give 0 instead of a division by zero.
    auto slope = [&](size_t a, size_t b) {
        const double dw = 2.0 * kPi * (freq[b] - freq[a]);
        if (dw == 0.0 || !std::isfinite(dw)) return 0.0;
        return -(unwrapped[b] - unwrapped[a]) / dw * 1000.0;
    };
    out[0] = slope(0, 1);
    // Inner points use the neighbours on both sides; the two ends have only one and take a
    // one-sided slope.
    for (size_t i = 1; i + 1 < n; ++i) out[i] = slope(i - 1, i + 1);
    out[n - 1] = slope(n - 2, n - 1);
}

}  // namespace platform::roomeq
