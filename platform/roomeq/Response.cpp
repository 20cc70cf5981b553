/*
 * Turns a measured impulse capture or an imported frequency/level/phase table into a half spectrum
 * of kBinsA bins spanning 0 to 24000 Hz, levelled so that its average between 200 and 2000 Hz sits
 * near 0 dB. Captures are cut around their largest sample and transformed; tables are sorted,
 * unwrapped and resampled onto the bins. Both then share the same gain calculation. Input with
 * nothing usable yields a flat spectrum together with a status telling why. The peak and gain
 * found for one capture can be handed on, so that a second one is cut and scaled identically.
 */
#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/roomeq/Stages.h"

namespace platform::roomeq {
namespace stages {
namespace {

std::vector<Complex> FlatSpectrum() { return std::vector<Complex>(kBinsA, Complex(1.0, 0.0)); }

}  // namespace

// Prefix sums make each octave-wide mean a single subtraction, whatever its width. Stepping evenly
// in log frequency, 80 points here, gives each octave equal weight although higher octaves hold
// more bins. An average of +6 dB returns about 0.5. The gain is real and positive, so applying it
// leaves phase alone.
double NormalisationGain(std::span<const Complex> spectrum) {
    const size_t bins = spectrum.size();
    if (bins < 3) return 1.0;
    std::vector<double> power(bins);
    for (size_t k = 0; k < bins; ++k) power[k] = std::norm(spectrum[k]);
    std::vector<double> cumulative(bins + 1, 0.0);
    for (size_t k = 0; k < bins; ++k) cumulative[k + 1] = cumulative[k] + power[k];
    const double binHz = 24000.0 / static_cast<double>(bins - 1);
    // Mean of the dB level over log-spaced points (1/24 octave) of the octave-smoothed power.
    double sum = 0.0;
    int count = 0;
    for (double f = 200.0; f <= 2000.0 * 1.0001; f *= std::pow(2.0, 1.0 / 24.0)) {
        const double centre = f / binHz;
        size_t lo = static_cast<size_t>(std::floor(centre / std::sqrt(2.0)));
        size_t hi = static_cast<size_t>(std::ceil(centre * std::sqrt(2.0)));
        // Clamping hi first and then lo to hi keeps both indices inside the prefix sums and the
        // bin count at one or more, even for a very short spectrum.
        hi = std::min(hi, bins - 1);
        lo = std::min(lo, hi);
        const double mean = (cumulative[hi + 1] - cumulative[lo]) / static_cast<double>(hi - lo + 1);
        sum += 10.0 * std::log10(std::max(mean, 1e-30));
        ++count;
    }
    const double levelDb = sum / count;
    // An all-zero spectrum hits the 1e-30 floor and averages -300 dB; without this test it would
    // get a gain of 10^15.
    if (!std::isfinite(levelDb) || levelDb < -280.0) return 1.0;
    return std::pow(10.0, -levelDb / 20.0);
}

// Treats the impulse as circular: a peak in the second half counts as lying before time zero. With
// 8 samples, index 3 returns 3, index 4 returns -4 and index 6 returns -2. Equal peaks resolve to
// the earliest.
int PeakOffset(std::span<const double> impulse) {
    if (impulse.empty()) return 0;
    size_t best = 0;
    double bestValue = -1.0;
    for (size_t i = 0; i < impulse.size(); ++i) {
        const double a = std::fabs(impulse[i]);
        if (a > bestValue) {
            bestValue = a;
            best = i;
        }
    }
    const long n = static_cast<long>(impulse.size());
    long offset = static_cast<long>(best);
    if (offset >= n / 2) offset -= n;
    return static_cast<int>(offset);
}

namespace {

// The segment from 100 ms before `peak` over the whole transform, and its spectrum. What lies
// beyond it is faded out over the last tenth of the part after the peak, so the cut leaves no step.
void SegmentSpectrum(const std::vector<double>& x, size_t peak, std::vector<Complex>& spectrum) {
    const long pre = kPreSamples;
    const long post = kSizeA - pre;
    const long available = static_cast<long>(x.size()) - static_cast<long>(peak);
    // The peak goes to index 0 and the samples before it wrap to the end of the buffer, so the
    // peak adds no delay to the phase. Places the capture doesn't reach stay zero.
    std::vector<double> buffer(kSizeA, 0.0);
    // This goes negative when `peak` lies past the end of x, which can happen with an alignment
    // taken from a longer capture; the loop below then copies nothing.
    const long postUsed = std::min(post, available);
    // A capture that fits entirely is left unfaded. Otherwise the raised cosine reaches exactly
    // zero on the last sample copied.
    const long fadeLength = (available > post) ? post / 10 : 0;
    for (long n = 0; n < postUsed; ++n) {
        double v = x[static_cast<size_t>(static_cast<long>(peak) + n)];
        const long intoFade = n - (post - fadeLength);
        if (fadeLength > 0 && intoFade >= 0)
            v *= 0.5 * (1.0 + std::cos(kPi * static_cast<double>(intoFade + 1) / static_cast<double>(fadeLength)));
        buffer[static_cast<size_t>(n)] = v;
    }
    for (long m = 1; m <= pre; ++m) {
        const long source = static_cast<long>(peak) - m;
        if (source < 0) break;
        if (source < static_cast<long>(x.size()))
            buffer[static_cast<size_t>(kSizeA - m)] = x[static_cast<size_t>(source)];
    }
    spectrum.assign(kBinsA, Complex());
    ForwardReal(kSizeA, buffer.data(), spectrum.data());
}

// Replaces non-finite samples by zero, since a single NaN would spread through the transform to
// the whole spectrum. The rest of the capture stays usable, so the status is a warning.
InputStatus FiniteCopy(std::span<const double> samples, std::vector<double>& x) {
    InputStatus status = InputStatus::Ok;
    x.assign(samples.begin(), samples.end());
    for (double& v : x) {
        if (!std::isfinite(v)) {
            v = 0.0;
            status = InputStatus::NonFinite;
        }
    }
    return status;
}

}  // namespace

// `used` is reset first, so on Empty or Silent it holds the default alignment. A NonFinite status
// still comes with a real spectrum.
InputStatus CaptureSpectrum(std::span<const double> samples, std::vector<Complex>& spectrum, CaptureAlignment* used) {
    if (used) *used = CaptureAlignment{};
    if (samples.empty()) {
        spectrum = FlatSpectrum();
        return InputStatus::Empty;
    }
    std::vector<double> x;
    const InputStatus status = FiniteCopy(samples, x);
    size_t peak = 0;
    double peakValue = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        if (std::fabs(x[i]) > peakValue) {
            peakValue = std::fabs(x[i]);
            peak = i;
        }
    }
    // Tested after the non-finite samples were zeroed, so a capture of nothing but NaN reports
    // Silent, not NonFinite.
    if (peakValue == 0.0) {
        spectrum = FlatSpectrum();
        return InputStatus::Silent;
    }
    SegmentSpectrum(x, peak, spectrum);
    const double gain = NormalisationGain(spectrum);
    for (Complex& c : spectrum) c *= gain;
    if (used) *used = CaptureAlignment{peak, gain};
    return status;
}

// Reusing the other capture's peak and gain preserves the time and level differences between the
// two. There is no flat fallback here: silent samples give a zero spectrum.
std::vector<Complex> AlignedCaptureSpectrum(std::span<const double> samples, const CaptureAlignment& alignment) {
    std::vector<double> x;
    FiniteCopy(samples, x);
    std::vector<Complex> spectrum;
    SegmentSpectrum(x, alignment.peak, spectrum);
    for (Complex& c : spectrum) c *= alignment.gain;
    return spectrum;
}

InputStatus ResponseSpectrum(const ResponseInput& input, std::vector<Complex>& spectrum) {
    const size_t count = std::min({input.freq.size(), input.magnDb.size(), input.phaseDeg.size()});
    InputStatus status = InputStatus::Ok;
    struct Point {
        double f, db, rad;
    };
    std::vector<Point> points;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const double f = input.freq[i], db = input.magnDb[i], deg = input.phaseDeg[i];
        if (!std::isfinite(f) || !std::isfinite(db) || !std::isfinite(deg)) {
            status = InputStatus::NonFinite;
            continue;
        }
        if (f < 0.0) continue;
        // The clamp keeps the later conversion from dB to a linear factor finite and above zero.
        points.push_back({f, std::clamp(db, -300.0, 300.0), deg * kPi / 180.0});
    }
    // Imports come in file order: sort, keeping the first of equal frequencies.
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.f < b.f; });
    // Strictly rising frequencies are needed below, where differences between neighbours are
    // divisors.
    points.erase(std::unique(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.f == b.f; }),
                 points.end());
    if (points.size() < 2) {
        spectrum = FlatSpectrum();
        return count == 0 ? InputStatus::Empty : InputStatus::TooShort;
    }
    // Phase continuous along the sorted frequencies.
    for (size_t i = 1; i < points.size(); ++i) {
        // Each point is compared with its already corrected predecessor, so turns accumulate.
        // After 170 degrees, -170 is a step of -340, which rounds to -1 turn and becomes 190.
        const double step = points[i].rad - points[i - 1].rad;
        points[i].rad -= 2.0 * kPi * std::round(step / (2.0 * kPi));
    }
    const double binHz = 24000.0 / static_cast<double>(kBinsA - 1);
    // A table with one point per bin and matching end frequencies is taken over point for point,
    // without interpolation.
    const bool onAxis = points.size() == static_cast<size_t>(kBinsA) && points.front().f == 0.0 &&
                        std::fabs(points.back().f - 24000.0) < 1e-9;
    spectrum.assign(kBinsA, Complex());
    const Point& first = points.front();
    const Point& last = points.back();
    const Point& beforeLast = points[points.size() - 2];
    const double endSlope = (last.rad - beforeLast.rad) / (last.f - beforeLast.f);
    // Bin frequencies rise with k, so j moves forward only and the table is walked once.
    size_t j = 0;
    for (size_t k = 0; k < static_cast<size_t>(kBinsA); ++k) {
        double db, rad;
        if (onAxis) {
            db = points[k].db;
            rad = points[k].rad;
        } else {
            const double f = static_cast<double>(k) * binHz;
            if (f <= first.f) {
                db = first.db;
                // Below the table the level is held and the phase runs linearly to zero at 0 Hz.
                rad = first.f > 0.0 ? first.rad * f / first.f : first.rad;
            } else if (f >= last.f) {
                db = last.db;
                // Above the table the last phase slope continues, which amounts to a constant
                // delay.
                rad = last.rad + endSlope * (f - last.f);
            } else {
                while (j + 1 < points.size() && points[j + 1].f < f) ++j;
                const Point& a = points[j];
                const Point& b = points[j + 1];
                const double u = (f - a.f) / (b.f - a.f);
                // Level in log frequency, phase in linear frequency.
                const double v = a.f > 0.0 ? std::log(f / a.f) / std::log(b.f / a.f) : u;
                db = a.db + (b.db - a.db) * v;
                rad = a.rad + (b.rad - a.rad) * u;
            }
        }
        if (k == 0) rad = 0.0;  // a real response has a real DC value
        spectrum[k] = std::polar(std::pow(10.0, db / 20.0), rad);
    }
    // Nyquist is real as well.
    spectrum.back() = Complex(std::abs(spectrum.back()) * (std::cos(std::arg(spectrum.back())) < 0 ? -1.0 : 1.0), 0.0);
    const double gain = NormalisationGain(spectrum);
    for (Complex& c : spectrum) c *= gain;
    return status;
}

}  // namespace stages

// A rate other than kSampleRate empties all three outputs, as the bin frequencies hold for that
// rate alone. Otherwise they are filled whatever the status; Empty and Silent give a flat 0 dB
// curve with zero phase.
InputStatus ComputeIrResponse(std::span<const double> samples, int sampleRate, std::vector<double>& freq,
                              std::vector<double>& magnDb, std::vector<double>& phaseDeg) {
    if (sampleRate != kSampleRate) {
        freq.clear();
        magnDb.clear();
        phaseDeg.clear();
        return InputStatus::BadRate;
    }
    std::vector<Complex> spectrum;
    const InputStatus status = stages::CaptureSpectrum(samples, spectrum);
    freq.assign(kBinsA, 0.0);
    std::vector<double> logX(kBinsA);
    BuildFrequencyAxes(freq, logX);
    magnDb.resize(kBinsA);
    phaseDeg.resize(kBinsA);
    for (size_t k = 0; k < spectrum.size(); ++k) {
        // The floor limits the level to -300 dB, so a zero bin doesn't produce minus infinity. The
        // phase comes out wrapped to within 180 degrees either way.
        magnDb[k] = 20.0 * std::log10(std::max(std::abs(spectrum[k]), 1e-15));
        phaseDeg[k] = std::arg(spectrum[k]) * 180.0 / stages::kPi;
    }
    return status;
}

}  // namespace platform::roomeq
