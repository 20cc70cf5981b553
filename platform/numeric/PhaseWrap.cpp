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

namespace {

template <typename T>
void foldIntoOneTurn(std::span<T> phase) {
    const double r = 1.0 / kTwoPi;
    for (T& p : phase) {
        const double v = (static_cast<double>(p) + kPi) * r;
        const double k = FloorValue(v);
        p = static_cast<T>(static_cast<double>(p) - k * kTwoPi);
    }
}

}  // namespace

void WrapPhaseSingle(std::span<float> phase) { foldIntoOneTurn(phase); }
void WrapPhase(std::span<double> phase) { foldIntoOneTurn(phase); }

void UnwrapPhaseSingle(std::span<float> phase) {
    if (phase.size() < 3) return;
    const size_t n = phase.size() - 1;  // last index
    // The steps are those of the values as given: `previous` keeps the given value of the point
    // before, which the pass has already moved. Steps below pi in size add nothing.
    double sum = 0.0;
    double previous = static_cast<double>(phase[0]);
    for (size_t i = 1; i <= n - 1; ++i) {
        const double given = static_cast<double>(phase[i]);
        const double d = given - previous;
        if (!(std::fabs(d) < kPi)) {
            double w = d - kTwoPi * FloorValue((d + kPi) / kTwoPi);
            if (w == -kPi && d > 0) w = kPi;
            sum += w - d;
        }
        phase[i] = static_cast<float>(given + sum);
        previous = given;
    }
    phase[n] = phase[n - 1];
}

namespace {

// Single-precision curves store each element back as float; double ones keep every bit.
template <typename T>
void unwrapEveryStep(std::span<T> phase) {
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
        phase[i] = static_cast<T>(original + sum);
    }
}

}  // namespace

void UnwrapPhaseAll(std::span<float> phase) { unwrapEveryStep(phase); }
void UnwrapPhaseAll(std::span<double> phase) { unwrapEveryStep(phase); }

}  // namespace platform::numeric
