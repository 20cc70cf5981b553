/*
 * Averages each bin over a window that widens in proportion to its frequency, taking the window's
 * sum as the difference of two running sums. SpanAt alone decides which bins a window holds, so
 * the smoothed values and the bounds around them agree on its edges. fdSmoothing turns a frequency
 * range into one width per bin, then smooths the squared magnitude and, on request, the complex
 * values for the phase. Windows are always read from the unsmoothed input, so the order of the
 * bins has no effect.
 */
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
    // cumulative[k] is the sum of the values before bin k, hence the extra element: bins lo to hi
    // add up to cumulative[hi + 1] - cumulative[lo].
    std::vector<T> cumulative(bins + 1, T{});
    for (size_t k = 0; k < bins; ++k) cumulative[k + 1] = cumulative[k] + values[k];
    for (size_t k = 0; k < bins; ++k) {
        if (widths[k] <= 0.0) continue;
        const SmoothingSpan s = SmoothingSpanOf(k, widths[k], bins);
        out[k] = (cumulative[s.hi + 1] - cumulative[s.lo]) / static_cast<double>(s.hi - s.lo + 1);
    }
    return out;
}

// Rounds the window outwards to whole bins and clips it to the axis; `bins` must be at least 1 and
// `kd` not negative. Position 10 with a factor of 1.414 (one octave) spans 7.07 to 14.14, so bins
// 7 to 15, or 7 to 11 when there are only 12 bins. Position 0 gives bin 0 alone at any width.
SmoothingSpan SpanAt(double kd, double factor, size_t bins) {
    size_t lo = static_cast<size_t>(std::floor(kd / factor));
    size_t hi = static_cast<size_t>(std::ceil(kd * factor));
    hi = std::min(hi, bins - 1);
    lo = std::min(lo, hi);
    return {lo, hi};
}

}  // namespace

// Half the width goes to either side, so before rounding the two ends lie `width` octaves apart.
SmoothingSpan SmoothingSpanOf(size_t k, double width, size_t bins) {
    return SpanAt(static_cast<double>(k), std::exp2(width / 2.0), bins);
}

// The window changes only at certain positions between k - 1/2 and k + 1/2, so one mean per
// stretch between them covers every position without sampling.
PowerBounds SmoothPowerBounds(std::span<const double> power, std::span<const double> widths) {
    const size_t bins = power.size();
    PowerBounds out{{power.begin(), power.end()}, {power.begin(), power.end()}};
    if (bins == 0 || widths.size() != bins) return out;
    std::vector<double> cumulative(bins + 1, 0.0);
    for (size_t k = 0; k < bins; ++k) cumulative[k + 1] = cumulative[k] + power[k];
    std::vector<double> cuts;
    for (size_t k = 0; k < bins; ++k) {
        if (widths[k] <= 0.0) continue;
        const double factor = std::exp2(widths[k] / 2.0);
        // Bin 0 has only its upper half. Any position above 0 rounds its high end up to bin 1 at
        // least, so the bounds of bin 0 can differ from its own value.
        const double from = std::max(0.0, static_cast<double>(k) - 0.5), to = static_cast<double>(k) + 0.5;
        // The positions in (from, to) where the low end (floor of x / factor) or the high end
        // (ceil of x * factor) steps; between two of them the window is one.
        cuts.assign({from, to});
        // For bin 10 at one octave, from 9.5 to 10.5, the low end steps at 7 * 1.414 = 9.90 and
        // the high end at 14 / 1.414 = 9.90: the window is 6 to 14 before that point and 7 to 15
        // after it.
        for (double m = std::floor(from / factor) + 1.0; m * factor < to; m += 1.0) cuts.push_back(m * factor);
        for (double m = std::floor(from * factor) + 1.0; m / factor < to; m += 1.0) cuts.push_back(m / factor);
        std::sort(cuts.begin(), cuts.end());
        double low = power[k], high = power[k];
        bool first = true;
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            // Both ends can step at the same position; the empty stretch between equal cuts has no
            // window to measure.
            if (!(cuts[i + 1] > cuts[i])) continue;
            const SmoothingSpan s = SpanAt(0.5 * (cuts[i] + cuts[i + 1]), factor, bins);
            const double mean = (cumulative[s.hi + 1] - cumulative[s.lo]) / static_cast<double>(s.hi - s.lo + 1);
            // The first mean replaces the starting values, since the bin's unsmoothed power must
            // not count as a bound.
            low = first ? mean : std::min(low, mean);
            high = first ? mean : std::max(high, mean);
            first = false;
        }
        // The bin's own window always counts, as SmoothPower reads it.
        const SmoothingSpan own = SpanAt(static_cast<double>(k), factor, bins);
        const double mean = (cumulative[own.hi + 1] - cumulative[own.lo]) / static_cast<double>(own.hi - own.lo + 1);
        out.low[k] = std::min(first ? mean : low, mean);
        out.high[k] = std::max(first ? mean : high, mean);
    }
    return out;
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
    // Written as a negation so that a fraction that is not a number also returns the copies.
    if (phase.size() != bins || !(fraction > 0.0) || rate <= 0 || length <= 0) return out;
    const double binHz = double(rate) / double(length);
    std::vector<double> widths(bins, 0.0);
    bool any = false;
    for (size_t k = 0; k < bins; ++k) {
        const double hz = double(k) * binHz;
        // The range selects which bins are smoothed, not which are read: a window near fLo or fHi
        // still takes in neighbours beyond it. At 48000 Hz and a length of 4096 a bin is 11.72 Hz
        // wide, so an fLo of 100 starts at bin 9.
        if (hz >= fLo && hz <= fHi) {
            widths[k] = fraction;
            any = true;
        }
    }
    if (!any) return out;
    std::vector<double> power(bins);
    // Averaging squares weights the louder bins: magnitudes 1 and 3 give the root of 5, about
    // 2.24, not 2.
    for (size_t k = 0; k < bins; ++k) power[k] = magnitude[k] * magnitude[k];
    power = SmoothPower(power, widths);
    for (size_t k = 0; k < bins; ++k) out.magnitude[k] = std::sqrt(power[k]);
    if (mode != -1) return out;
    // Built from the magnitude as given, not the smoothed one, so the phase is not smoothed twice
    // over.
    std::vector<std::complex<double>> values(bins);
    for (size_t k = 0; k < bins; ++k)
        values[k] = {magnitude[k] * std::cos(phase[k]), magnitude[k] * std::sin(phase[k])};
    values = SmoothComplex(values, widths);
    for (size_t k = 0; k < bins; ++k) {
        // A bin whose neighbours cancel has no phase of its own: it keeps the one it had.
        if (widths[k] <= 0.0 || std::abs(values[k]) == 0.0) continue;
        // The argument lies within one turn, while the given phase may have run on for many.
        // Adding only the remainder picks the nearest equivalent: a phase of 7.0 with an argument
        // of 0.5 becomes 6.78, which is 0.5 plus a full turn.
        out.phase[k] = phase[k] + std::remainder(std::arg(values[k]) - phase[k], 2.0 * std::numbers::pi);
    }
    return out;
}

}  // namespace platform::numeric
