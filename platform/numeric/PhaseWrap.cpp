#include "platform/numeric/PhaseWrap.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace platform::numeric {

double FloorValue(double x) {
    if (std::isnan(x)) return 0.0;
    if (x >= 0) return std::trunc(x);
    if (x < -2147483648.0) return std::floor(x);
    const double truncated = static_cast<double>(static_cast<int32_t>(x));
    return truncated != x ? truncated - 1.0 : truncated;
}

void WrapPhaseSingle(std::span<float> phase) {
    const double r = 1.0 / kTwoPi;
    for (float& p : phase) {
        const double v = (static_cast<double>(p) + kPi) * r;
        const double k = FloorValue(v);
        p = static_cast<float>(static_cast<double>(p) - k * kTwoPi);
    }
}

void UnwrapPhaseSingle(std::span<float> phase) {
    if (phase.size() < 3) return;
    const size_t n = phase.size() - 1;  // last index
    const size_t m = n - 1;             // number of steps examined: 0 .. n - 2
    std::vector<double> d(m), c(m);
    for (size_t i = 0; i < m; ++i) d[i] = static_cast<double>(phase[i + 1]) - static_cast<double>(phase[i]);
    for (size_t i = 0; i < m; ++i) {
        double w = d[i] - kTwoPi * FloorValue((d[i] + kPi) / kTwoPi);
        if (w == -kPi && d[i] > 0) w = kPi;
        c[i] = std::fabs(d[i]) < kPi ? 0.0 : w - d[i];
    }
    double sum = 0.0;
    for (size_t i = 1; i <= n - 1; ++i) {
        sum += c[i - 1];
        phase[i] = static_cast<float>(static_cast<double>(phase[i]) + sum);
    }
    phase[n] = phase[n - 1];
}

void UnwrapPhaseAll(std::span<float> phase) {
    double sum = 0.0;
    double previous = phase.empty() ? 0.0 : static_cast<double>(phase[0]);
    for (size_t i = 1; i < phase.size(); ++i) {
        const double original = static_cast<double>(phase[i]);
        const double d = original - previous;
        if (std::fabs(d) >= kPi) {
            double w = d - kTwoPi * FloorValue((d + kPi) / kTwoPi);
            if (w == -kPi && d > 0) w = kPi;
            sum += w - d;
        }
        previous = original;
        phase[i] = static_cast<float>(original + sum);
    }
}

}  // namespace platform::numeric
