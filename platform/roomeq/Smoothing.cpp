/*
 * Turns smoothing settings into a width per frequency bin and applies them to complex responses,
 * and supplies the curves and level fits built on such spectra. A response is split into a
 * minimum-phase part, derived from its magnitude through the cepstrum, and an excess part that is
 * the quotient of the two; each is smoothed by its own widths, then they are joined again. Spectra
 * hold bins 0 to n/2 of an even transform length n, so n is recovered as 2 * (bins - 1). No state
 * is kept between calls.
 */
#include <algorithm>
#include <cmath>

#include "platform/numeric/OctaveSmoothing.h"
#include "platform/roomeq/Stages.h"

namespace platform::roomeq::stages {

std::vector<double> WidthPerBin(const SmoothingSettings& settings, size_t bins) {
    std::vector<double> widths(bins, 0.0);
    if (bins < 2) return widths;
    const double binHz = 24000.0 / static_cast<double>(bins - 1);
    for (const SmoothingRow& row : settings.rows) {
        if (!std::isfinite(row.start) || !std::isfinite(row.stop)) continue;
        const double lo = std::min(row.start, row.stop), hi = std::max(row.start, row.stop);
        // Widths beyond two octaves smear the whole band into one level: they are held there.
        const double width = (std::isfinite(row.width) && row.width > 0.0) ? std::min(row.width, 2.0) : 0.0;
        // Only bins inside the range are set. With 16385 bins, binHz is about 1.465, so 100 to 200
        // Hz covers bins 69 to 136; a range lying between two bins gives first > last and sets
        // none.
        const double first = std::ceil(std::max(lo, 0.0) / binHz);
        const double last = std::floor(std::min(hi, 24000.0) / binHz);
        // Zero is written too, so a later unsmoothed row clears what an earlier one set here.
        for (double k = first; k <= last; k += 1.0) widths[static_cast<size_t>(k)] = width;
    }
    return widths;
}

// Inverse transform of the log magnitude; since that spectrum is real, the cepstrum is even, which
// the folding relies on. The floor of 1e-12 (-240 dB) keeps the logarithm finite at a zero bin,
// and bins beyond the given magnitude count as magnitude 1.
std::vector<double> RealCepstrum(std::span<const double> magnitude, int n) {
    const size_t bins = static_cast<size_t>(n / 2 + 1);
    std::vector<Complex> logMagnitude(bins);
    for (size_t k = 0; k < bins && k < magnitude.size(); ++k)
        logMagnitude[k] = Complex(std::log(std::max(magnitude[k], 1e-12)), 0.0);
    return InverseReal(logMagnitude, n);
}

// Takes its argument by value because it folds in place. Quefrencies below evenBelow stay
// two-sided, so they shape the magnitude but add no phase; 1 folds everything. The size must be
// even and at least 2.
std::vector<Complex> MinimumPhaseOfCepstrum(std::vector<double> cepstrum, int evenBelow) {
    const int n = static_cast<int>(cepstrum.size());
    // Fold the cepstrum onto positive quefrencies: the causal part of log H.
    const int from = std::clamp(evenBelow, 1, n / 2);
    // Entries 0 and n/2 are their own mirrors and stay as they are. For n = 8 and evenBelow = 1,
    // entries 1 to 3 are doubled and 7 to 5 cleared; the even part, and with it the magnitude, is
    // unchanged.
    for (int i = from; i < n / 2; ++i) {
        cepstrum[static_cast<size_t>(i)] *= 2.0;
        cepstrum[static_cast<size_t>(n - i)] = 0.0;
    }
    std::vector<Complex> result = ForwardReal(cepstrum);
    for (Complex& c : result) c = std::polar(std::exp(c.real()), c.imag());
    return result;
}

std::vector<Complex> MinimumPhase(std::span<const double> magnitude, int n, int evenBelow) {
    return MinimumPhaseOfCepstrum(RealCepstrum(magnitude, n), evenBelow);
}

// Under three bins the input comes back as it is and excess is not written.
std::vector<Complex> SmoothResponse(std::span<const Complex> spectrum, const SmoothingSettings& magn,
                                    const SmoothingSettings& phase, std::vector<Complex>* excess) {
    const size_t bins = spectrum.size();
    if (bins < 3) return std::vector<Complex>(spectrum.begin(), spectrum.end());
    const int n = static_cast<int>(2 * (bins - 1));
    const std::vector<double> magnWidths = WidthPerBin(magn, bins);
    const std::vector<double> phaseWidths = WidthPerBin(phase, bins);
    const bool smoothMagn = std::any_of(magnWidths.begin(), magnWidths.end(), [](double w) { return w > 0; });
    const bool smoothPhase = std::any_of(phaseWidths.begin(), phaseWidths.end(), [](double w) { return w > 0; });
    std::vector<double> magnitude(bins);
    for (size_t k = 0; k < bins; ++k) magnitude[k] = std::abs(spectrum[k]);
    if (!smoothMagn && !smoothPhase && !excess) return std::vector<Complex>(spectrum.begin(), spectrum.end());

    // Excess phase: what is left of the response once its minimum-phase part is divided out.
    const std::vector<Complex> minimum = MinimumPhase(magnitude, n);
    std::vector<Complex> allPass(bins);
    for (size_t k = 0; k < bins; ++k)
        allPass[k] = std::abs(minimum[k]) > 0.0 ? spectrum[k] / minimum[k] : Complex(1.0, 0.0);
    // The complex values are smoothed, not their angles, so wrapping does no harm: +179 and -179
    // degrees average to 180, not 0.
    const std::vector<Complex> allPassSmoothed = smoothPhase ? numeric::SmoothComplex(allPass, phaseWidths) : allPass;
    if (excess) *excess = allPassSmoothed;
    // Only the excess was wanted: the input is returned exactly instead of being rebuilt from its
    // parts.
    if (!smoothMagn && !smoothPhase) return std::vector<Complex>(spectrum.begin(), spectrum.end());

    std::vector<double> smoothedMagnitude = magnitude;
    std::vector<Complex> minimumSmoothed;
    if (smoothMagn) {
        std::vector<double> power(bins);
        for (size_t k = 0; k < bins; ++k) power[k] = magnitude[k] * magnitude[k];
        power = numeric::SmoothPower(power, magnWidths);
        for (size_t k = 0; k < bins; ++k) smoothedMagnitude[k] = std::sqrt(power[k]);
        // The minimum phase is derived anew so that it belongs to the smoothed magnitude.
        minimumSmoothed = MinimumPhase(smoothedMagnitude, n);
    } else {
        minimumSmoothed = minimum;
    }
    std::vector<Complex> result(bins);
    for (size_t k = 0; k < bins; ++k) {
        // Averaging shortens the all-pass vectors, so only their direction is used; a vector
        // cancelled to zero adds no phase.
        const double a = std::abs(allPassSmoothed[k]);
        const Complex unit = a > 0.0 ? allPassSmoothed[k] / a : Complex(1.0, 0.0);
        // Keep the smoothed magnitude exactly; the phase is that of the smoothed min-phase part
        // plus the smoothed excess phase.
        result[k] = std::polar(smoothedMagnitude[k], std::arg(minimumSmoothed[k] * unit));
    }
    return result;
}

std::vector<Complex> ExcessComponent(std::span<const Complex> spectrum) {
    const size_t bins = spectrum.size();
    std::vector<Complex> allPass(bins, Complex(1.0, 0.0));
    if (bins < 3) return allPass;
    const int n = static_cast<int>(2 * (bins - 1));
    std::vector<double> magnitude(bins);
    for (size_t k = 0; k < bins; ++k) magnitude[k] = std::abs(spectrum[k]);
    const std::vector<Complex> minimum = MinimumPhase(magnitude, n);
    for (size_t k = 0; k < bins; ++k)
        if (std::abs(minimum[k]) > 0.0) allPass[k] = spectrum[k] / minimum[k];
    return allPass;
}

// Averages power, not decibels: 0 dB and -20 dB at equal weight give about -3 dB, not -10.
std::vector<double> SmoothDb(std::span<const double> db, double octaves) {
    std::vector<double> power(db.size());
    for (size_t k = 0; k < db.size(); ++k) power[k] = std::pow(10.0, db[k] / 10.0);
    const std::vector<double> widths(db.size(), octaves);
    power = numeric::SmoothPower(power, widths);
    for (size_t k = 0; k < db.size(); ++k) power[k] = 10.0 * std::log10(std::max(power[k], 1e-30));
    return power;
}

std::vector<double> AxisFrequencies(size_t bins) {
    std::vector<double> hz(bins), logX(bins);
    BuildFrequencyAxes(hz, logX);
    return hz;
}

void FillCurve(std::span<const Complex> spectrum, std::span<const double> freq, CurveResult& out) {
    const size_t n = spectrum.size();
    out.magn.resize(n);
    out.phase.resize(n);
    out.phaseUnwrap.resize(n);
    out.groupDelay.resize(n);
    for (size_t k = 0; k < n; ++k) {
        out.magn[k] = 20.0 * std::log10(std::max(std::abs(spectrum[k]), 1e-15));
        // For a negative real value whose imaginary part is -0.0, arg gives -pi.
        double phase = std::arg(spectrum[k]);
        if (phase <= -kPi) phase = kPi;  // (-pi, pi]
        out.phase[k] = phase;
    }
    UnwrapPhase(out.phase, out.phaseUnwrap);
    ComputeGroupDelay(freq, out.phaseUnwrap, out.groupDelay);
}

// Finds the per-bin change, held within low and high, whose smoothed effect comes closest to
// wanted. Mismatched lengths return start untouched; where low exceeds high, low wins.
std::vector<double> ChangeForSmoothedLevel(std::span<const double> power, std::span<const double> widths,
                                           std::span<const double> wanted, std::vector<double> start,
                                           std::span<const double> low, std::span<const double> high, int iterations) {
    const size_t bins = power.size();
    std::vector<double>& change = start;
    if (widths.size() != bins || wanted.size() != bins || change.size() != bins || low.size() != bins ||
        high.size() != bins)
        return change;
    for (size_t k = 0; k < bins; ++k) change[k] = std::clamp(change[k], low[k], std::max(low[k], high[k]));
    // Linearised, the smoothed level at k moves by the mean of the change over k's window weighed
    // by the power there: y = A x, A's rows summing to one. Projected Landweber steps on
    // |A x - wanted|^2, with the step 1 / (the largest column sum of A) that keeps them stable.
    std::vector<size_t> lo(bins), hi(bins);
    // Prefix sums make each window's power one subtraction: power 1, 3, 4 gives 0, 1, 4, 8, so
    // bins 1 to 2 hold 8 - 1 = 7.
    std::vector<double> cumulative(bins + 1, 0.0), total(bins);
    for (size_t k = 0; k < bins; ++k) cumulative[k + 1] = cumulative[k] + std::max(power[k], 0.0);
    for (size_t k = 0; k < bins; ++k) {
        const numeric::SmoothingSpan s = widths[k] > 0.0 ? numeric::SmoothingSpanOf(k, widths[k], bins) : numeric::SmoothingSpan{k, k};
        lo[k] = s.lo;
        hi[k] = s.hi;
        total[k] = cumulative[s.hi + 1] - cumulative[s.lo];
    }
    std::vector<double> running(bins + 1), spread(bins + 1), moved(bins), step(bins);
    auto apply = [&](const std::vector<double>& x) {  // moved = A x
        running[0] = 0.0;
        for (size_t k = 0; k < bins; ++k) running[k + 1] = running[k] + std::max(power[k], 0.0) * x[k];
        for (size_t k = 0; k < bins; ++k)
            moved[k] = total[k] > 0.0 ? (running[hi[k] + 1] - running[lo[k]]) / total[k] : x[k];
    };
    auto adjoint = [&](const std::vector<double>& y) {  // step = A' y
        std::fill(spread.begin(), spread.end(), 0.0);
        std::fill(step.begin(), step.end(), 0.0);
        for (size_t k = 0; k < bins; ++k) {
            if (total[k] > 0.0) {
                // Each window is marked only at its two ends; the running sum below then gives
                // every bin the total of the windows covering it. hi + 1 can equal bins, hence the
                // extra element.
                spread[lo[k]] += y[k] / total[k];
                spread[hi[k] + 1] -= y[k] / total[k];
            } else {
                step[k] += y[k];  // a window without power: the bin moves its own level
            }
        }
        double sum = 0.0;
        for (size_t j = 0; j < bins; ++j) {
            sum += spread[j];
            step[j] += std::max(power[j], 0.0) * sum;
        }
    };
    // The adjoint of all ones yields the column sums of A.
    adjoint(std::vector<double>(bins, 1.0));
    const double largest = step.empty() ? 0.0 : *std::max_element(step.begin(), step.end());
    if (!(largest > 0.0)) return change;
    std::vector<double> residual(bins);
    for (int i = 0; i < iterations; ++i) {
        apply(change);
        for (size_t k = 0; k < bins; ++k) residual[k] = wanted[k] - moved[k];
        adjoint(residual);
        // Clamping after every step keeps each iterate within the limits, so any iteration count
        // returns a permitted change.
        for (size_t k = 0; k < bins; ++k)
            change[k] = std::clamp(change[k] + step[k] / largest, low[k], std::max(low[k], high[k]));
    }
    return change;
}

}  // namespace platform::roomeq::stages
