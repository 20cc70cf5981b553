/*
 * Measures how unevenly a response delays its frequencies. The excess component is smoothed if
 * asked, its phase unwrapped, and each weighted bin's delay taken from the phase slope. The result
 * is the weighted standard deviation of those delays in seconds; unusable input also gives 0.
 */
#include <algorithm>
#include <cmath>

#include "platform/numeric/OctaveSmoothing.h"
#include "platform/roomeq/Stages.h"

namespace platform::roomeq::stages {

double ExcessDelaySpread(std::span<const Complex> response, std::span<const double> widths,
                         std::span<const double> weight) {
    const size_t bins = response.size();
    if (bins < 3 || widths.size() != bins || weight.size() != bins) return 0.0;
    size_t last = 0;
    for (size_t k = 1; k < bins; ++k)
        if (weight[k] > 0.0) last = k;
    if (last == 0) return 0.0;
    std::vector<Complex> excess = ExcessComponent(response);
    if (std::any_of(widths.begin(), widths.end(), [](double w) { return w > 0.0; })) excess = numeric::SmoothComplex(excess, widths);
    // The delay at a bin is the slope of the unwrapped phase across its two neighbours.
    const size_t count = std::min(last + 2, bins);
    // One bin past the last weighted one, for its right-hand neighbour: last = 10 gives 12 angles,
    // and the loops below end at k = 10.
    std::vector<double> angle(count);
    for (size_t k = 0; k < count; ++k) {
        angle[k] = std::arg(excess[k]);
        // Takes the step nearest zero: from 3.0 to -3.0 rad the raw -6.0 becomes about +0.283,
        // giving 3.283.
        if (k > 0) angle[k] = angle[k - 1] + std::remainder(angle[k] - angle[k - 1], 2.0 * kPi);
    }
    const double binHz = 24000.0 / static_cast<double>(bins - 1);
    const double step = 2.0 * 2.0 * kPi * binHz;
    std::vector<double> delay(count, 0.0), w(count, 0.0);
    double total = 0.0, mean = 0.0;
    for (size_t k = 1; k + 1 < count; ++k) {
        if (!(weight[k] > 0.0)) continue;
        delay[k] = -(angle[k + 1] - angle[k - 1]) / step;
        // Equal weight per octave: the delay is read on a log-frequency axis.
        w[k] = std::min(weight[k], 1.0) / (static_cast<double>(k) * binHz);
        total += w[k];
        mean += w[k] * delay[k];
    }
    // Still reachable when the only weighted bin is the top one, which has no right-hand
    // neighbour.
    if (!(total > 0.0)) return 0.0;
    mean /= total;
    double spread = 0.0;
    for (size_t k = 1; k + 1 < count; ++k) spread += w[k] * (delay[k] - mean) * (delay[k] - mean);
    return std::sqrt(spread / total);
}

}  // namespace platform::roomeq::stages
