#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/dsp/DeviceFilters.h"
#include "platform/roomeq/Stages.h"

namespace platform::roomeq::stages {
namespace {

bool Usable(const PeqFilter& filter) {
    return filter.on && filter.type == 0 && std::isfinite(filter.frequency) && std::isfinite(filter.gain) &&
           std::isfinite(filter.q) && filter.frequency > 0.0 && filter.q > 0.0 && filter.gain != 0.0;
}

}  // namespace

void AccumulateBells(std::span<const double> freq, const std::vector<PeqFilter>& filters, std::span<Complex> response) {
    // The device's own bell, so what is fitted or drawn here is what the device plays.
    std::vector<dsp::BiquadCoefficients> sections;
    for (const PeqFilter& filter : filters)
        if (Usable(filter)) sections.push_back(dsp::DesignPeakingBiquad(filter.frequency, filter.q, filter.gain));
    if (sections.empty()) return;
    // One point of the unit circle per frequency for all the sections.
    const double w = 2.0 * kPi / static_cast<double>(kSampleRate);
    for (size_t k = 0; k < freq.size() && k < response.size(); ++k) {
        const Complex z1 = std::polar(1.0, -w * freq[k]);
        const Complex z2 = z1 * z1;
        for (const dsp::BiquadCoefficients& s : sections) {
            // N / D as N conj(D) / |D|^2: a bell's denominator is never near 0 or infinity on the
            // unit circle, so the library's guarded complex division only costs time here.
            const Complex d = 1.0 - s.a1 * z1 - s.a2 * z2;
            response[k] *= (s.b0 + s.b1 * z1 + s.b2 * z2) * std::conj(d) / std::norm(d);
        }
    }
}

void AccumulateBell(std::span<const double> freq, const PeqFilter& filter, std::span<Complex> response) {
    AccumulateBells(freq, {filter}, response);
}

std::vector<double> PeqMagnitudeDb(std::span<const double> freq, const std::vector<PeqFilter>& filters) {
    std::vector<Complex> response(freq.size(), Complex(1.0, 0.0));
    AccumulateBells(freq, filters, response);
    std::vector<double> db(freq.size());
    for (size_t k = 0; k < freq.size(); ++k) db[k] = 20.0 * std::log10(std::max(std::abs(response[k]), 1e-15));
    return db;
}

std::vector<double> TargetMagnitude(std::span<const double> freq, const TargetSettings& target,
                                    std::span<const double> smoothedMagnDb, double rangeLo, double rangeHi) {
    std::vector<double> db(freq.size(), 0.0);
    if (!target.on) return db;
    const double level = std::isfinite(target.level) ? std::clamp(target.level, -50.0, 50.0) : 0.0;
    if (target.kind == 1 && smoothedMagnDb.size() == freq.size() && !freq.empty()) {
        // Automatic: follow the response's own octave trend inside the range, flat outside.
        size_t first = freq.size(), last = 0;
        for (size_t k = 0; k < freq.size(); ++k) {
            if (freq[k] >= rangeLo && freq[k] <= rangeHi) {
                first = std::min(first, k);
                last = std::max(last, k);
            }
        }
        if (first <= last) {
            for (size_t k = 0; k < freq.size(); ++k)
                db[k] = smoothedMagnDb[std::clamp(k, first, last)];
        }
    } else {
        for (const TargetSegment& segment : target.segments) {
            if (!std::isfinite(segment.start) || !std::isfinite(segment.stop) || !std::isfinite(segment.slope) ||
                segment.start < 0.0)
                continue;
            const double a = std::max(std::min(segment.start, segment.stop), 1.0);
            const double b = std::max(std::max(segment.start, segment.stop), 1.0);
            // Ramps lean on 1 kHz: below it a segment lifts the bass, above it tilts the treble.
            const double anchor = b <= 1000.0 ? b : (a >= 1000.0 ? a : 1000.0);
            for (size_t k = 0; k < freq.size(); ++k)
                db[k] += segment.slope * (std::log2(std::clamp(freq[k], a, b)) - std::log2(anchor));
        }
    }
    const std::vector<double> peq = PeqMagnitudeDb(freq, target.filters);
    for (size_t k = 0; k < freq.size(); ++k) db[k] += level + peq[k];
    if (target.curve && target.curve->size() == freq.size()) {
        const std::vector<double>& shape = *target.curve;
        for (size_t k = 0; k < freq.size(); ++k)
            if (std::isfinite(shape[k])) db[k] += shape[k];
    }
    return db;
}

namespace {

// Each bin's level averaged in dB over `octaves` around it, every part of an octave weighed alike:
// a peak and a dip of the same size and width move it alike (a power mean is lifted by peaks and
// would put the bass's roll-off below where it is).
std::vector<double> LogFrequencyMeanDb(std::span<const double> freq, std::span<const double> db, double octaves) {
    const size_t n = freq.size();
    std::vector<double> sum(n + 1, 0.0), weight(n + 1, 0.0), mean(db.begin(), db.end());
    for (size_t k = 0; k < n; ++k) {
        const double w = freq[k] > 0.0 ? 1.0 / freq[k] : 0.0;
        sum[k + 1] = sum[k] + w * db[k];
        weight[k + 1] = weight[k] + w;
    }
    const double binHz = freq[1] - freq[0];
    const double half = std::exp2(octaves / 2.0);
    for (size_t k = 1; k < n; ++k) {
        const size_t lo = std::max<size_t>(1, static_cast<size_t>(std::ceil(freq[k] / half / binHz - 1e-9)));
        const size_t hi = std::min(n - 1, static_cast<size_t>(std::floor(freq[k] * half / binHz + 1e-9)));
        if (hi >= lo && weight[hi + 1] > weight[lo]) mean[k] = (sum[hi + 1] - sum[lo]) / (weight[hi + 1] - weight[lo]);
    }
    return mean;
}

// The -6 dB points of `level` re its 200 Hz..2 kHz mean outwards from 1 kHz: where it falls below
// that and stays below for a frequency ratio of `lasting` or to the end (20 Hz, 20 kHz).
Range RollOffs(std::span<const double> freq, std::span<const double> level, double lasting) {
    Range range{20.0, 20000.0};
    double sum = 0.0, weight = 0.0;
    for (size_t k = 1; k < freq.size(); ++k) {
        if (freq[k] < 200.0 || freq[k] > 2000.0) continue;
        sum += level[k] / freq[k];
        weight += 1.0 / freq[k];
    }
    if (weight == 0.0) return range;
    const double threshold = sum / weight - 6.0;
    const double binHz = freq[1] - freq[0];
    const size_t start = std::clamp<size_t>(static_cast<size_t>(std::nearbyint(1000.0 / binHz)), 1, freq.size() - 2);
    size_t top = 0;  // the first bin of the stretch below the threshold; 0: none
    for (size_t k = start; k >= 1 && freq[k] >= 20.0; --k) {
        if (level[k] >= threshold) {
            top = 0;
            continue;
        }
        if (top == 0) top = k;
        if (freq[top] >= lasting * freq[k] || k == 1 || freq[k - 1] < 20.0) {
            range.lo = freq[top + 1];
            break;
        }
    }
    size_t bottom = 0;
    for (size_t k = start; k < freq.size() && freq[k] <= 20000.0; ++k) {
        if (level[k] >= threshold) {
            bottom = 0;
            continue;
        }
        if (bottom == 0) bottom = k;
        if (freq[k] >= lasting * freq[bottom] || k + 1 == freq.size() || freq[k + 1] > 20000.0) {
            range.hi = freq[bottom - 1];
            break;
        }
    }
    return range;
}

// Points of a room's level below the high-pass fitted to it count this much (of 1) in the fit:
// the dips between modes are deeper and wider than the modes are high, and counted in full they
// drew the corner up into an octave-wide dip (to 53 Hz in a mixed room whose loudspeaker is 6 dB
// down at 42 Hz; at 0.3, 42 Hz).
constexpr double kDipWeight = 0.3;

// The -6 dB point of the high-pass that best explains `level` (re its 200 Hz..2 kHz mean) below
// 300 Hz: Butterworth slopes of 6 to 24 dB an octave, the corner anywhere from 15 to 300 Hz,
// least squares over a log-frequency grid. Modes and the dips between them lie on both sides of
// such a curve and leave its corner near the loudspeaker's; the -6 dB rule alone follows a dip of
// an octave's width. Infinity where there is nothing to fit.
double FittedLowRollOff(std::span<const double> freq, std::span<const double> level) {
    double sum = 0.0, weight = 0.0;
    for (size_t k = 1; k < freq.size(); ++k) {
        if (freq[k] < 200.0 || freq[k] > 2000.0) continue;
        sum += level[k] / freq[k];
        weight += 1.0 / freq[k];
    }
    const double none = std::numeric_limits<double>::infinity();
    if (!(weight > 0.0) || !std::isfinite(sum)) return none;
    const double reference = sum / weight;
    const double binHz = freq[1] - freq[0];
    std::vector<double> f, y;
    for (double hz = 20.0; hz <= 300.0; hz *= std::exp2(1.0 / 24.0)) {
        const double at = hz / binHz;
        const size_t k = std::min(freq.size() - 2, static_cast<size_t>(at));
        const double t = at - static_cast<double>(k);
        const double value = (1.0 - t) * level[k] + t * level[k + 1] - reference;
        if (!std::isfinite(value)) continue;
        f.push_back(hz);
        y.push_back(value);
    }
    if (f.size() < 24) return none;  // less than an octave of level to fit
    double best = std::numeric_limits<double>::infinity(), low6 = none;
    for (int order = 1; order <= 4; ++order) {
        for (double corner = 15.0; corner <= 300.0; corner *= std::exp2(1.0 / 48.0)) {
            double error = 0.0;
            for (size_t i = 0; i < f.size(); ++i) {
                const double square = (corner / f[i]) * (corner / f[i]);
                double power = square;
                for (int n = 1; n < order; ++n) power *= square;
                const double model = -10.0 * std::log10(1.0 + power);
                const double r = y[i] - model;
                error += (r < 0.0 ? kDipWeight : 1.0) * r * r;
            }
            if (error < best) {
                best = error;
                low6 = corner / std::pow(std::pow(10.0, 0.6) - 1.0, 1.0 / (2.0 * order));
            }
        }
    }
    return low6;
}

}  // namespace

Range AutomaticMagnitudeRange(std::span<const double> freq, std::span<const double> magnDb, int mode) {
    Range range{20.0, 20000.0};
    if (freq.size() != magnDb.size() || freq.size() < 3) return range;
    // A loudspeaker measured near by: its roll-offs are the first -6 dB points of its third-octave
    // level. In a room, a fall of that level ends the range only where it lasts an octave (or runs
    // to the end), as a roll-off does and a dip does not. In the bass, modes rise and fall by 10 dB
    // and more within a sixth of an octave: a dip between two of them took the third-octave level
    // below the threshold over a third of an octave and more at 120-240 Hz, so the low end is
    // judged on the level averaged over an octave, against that level's own mean.
    const std::vector<double> third = SmoothDb(magnDb, 1.0 / 3.0);
    if (mode == 1) {
        range = RollOffs(freq, third, 1.0);
    } else {
        range.lo = RollOffs(freq, LogFrequencyMeanDb(freq, magnDb, 1.0), 2.0).lo;
        // Where that rule ends the range more than a quarter of an octave above the roll-off a
        // high-pass fit finds, an octave-wide dip ended it (a mixed room: 64 Hz by the rule, 42
        // by the fit; the bass below the rule's end went uncorrected and stayed at 10.8 dB from
        // flat at its worst). Where the two agree, the rule's end is kept: a mode below the
        // roll-off holds the room's level up there and is the room's to correct.
        const double fitted = FittedLowRollOff(freq, LogFrequencyMeanDb(freq, magnDb, 1.0 / 3.0));
        if (range.lo > fitted * std::exp2(1.0 / 4.0)) range.lo = fitted;
        range.hi = RollOffs(freq, third, 2.0).hi;
    }
    range.lo = std::clamp(range.lo, 20.0, 20000.0);
    range.hi = std::clamp(range.hi, range.lo, 20000.0);
    return range;
}

std::vector<CorrBand> AutomaticBands(std::span<const double> freq, std::span<const double> magnDb, Range range) {
    std::vector<CorrBand> bands;
    if (freq.size() != magnDb.size() || freq.size() < 3) return bands;
    const std::vector<double> envelope = SmoothDb(magnDb, 1.0);
    struct Dip {
        double f, depth, width;
    };
    std::vector<Dip> dips;
    for (size_t k = 1; k + 1 < freq.size(); ++k) {
        if (freq[k] < range.lo || freq[k] > range.hi) continue;
        const double d = magnDb[k] - envelope[k];
        if (d >= -6.0 || d > magnDb[k - 1] - envelope[k - 1] || d > magnDb[k + 1] - envelope[k + 1]) continue;
        // Width where the dip is half as deep.
        size_t lo = k, hi = k;
        while (lo > 1 && magnDb[lo] - envelope[lo] < d / 2) --lo;
        while (hi + 1 < freq.size() && magnDb[hi] - envelope[hi] < d / 2) ++hi;
        const double width = std::log2(freq[hi] / std::max(freq[lo], 1.0));
        if (width < 1.0 / 3.0) dips.push_back({freq[k], d, width});
    }
    // Deep narrow dips move with the listener: leave them alone rather than fill them.
    std::sort(dips.begin(), dips.end(), [](const Dip& a, const Dip& b) { return a.depth < b.depth; });
    static constexpr double kWidths[] = {1.0, 0.5, 0.333, 0.166};
    for (const Dip& dip : dips) {
        if (bands.size() == 10) break;
        bool near = false;
        for (const CorrBand& band : bands) near |= std::fabs(std::log2(band.frequency / dip.f)) < 1.0 / 12.0;
        if (near) continue;
        double best = kWidths[0];
        for (double w : kWidths)
            if (std::fabs(w - 2.0 * dip.width) < std::fabs(best - 2.0 * dip.width)) best = w;
        bands.push_back({std::round(dip.f), 0.0, best});
    }
    std::sort(bands.begin(), bands.end(), [](const CorrBand& a, const CorrBand& b) { return a.frequency < b.frequency; });
    return bands;
}

std::vector<double> PercentCurve(std::span<const double> freq, bool on, Range range, const std::vector<CorrBand>& bands) {
    std::vector<double> curve(freq.size(), 0.0);
    if (!on) return curve;
    for (size_t k = 0; k < freq.size(); ++k) {
        const double f = freq[k];
        if (f <= 0.0) continue;
        double outside = 0.0;
        if (f < range.lo) outside = std::log2(range.lo / f);
        else if (f > range.hi) outside = std::log2(f / range.hi);
        // Half an octave of raised-cosine roll-off keeps the correction from ending in a step.
        double c = outside < 0.5 ? 0.5 * (1.0 + std::cos(kPi * outside / 0.5)) : 0.0;
        for (const CorrBand& band : bands) {
            if (!std::isfinite(band.frequency) || !std::isfinite(band.amount) || !std::isfinite(band.bandwidth) ||
                band.frequency <= 0.0 || band.bandwidth <= 0.0)
                continue;
            const double x = std::log2(f / band.frequency) / (band.bandwidth / 2.0);
            if (std::fabs(x) >= 1.0) continue;
            const double bump = 0.5 * (1.0 + std::cos(kPi * x));
            c *= 1.0 - (1.0 - std::clamp(band.amount, 0.0, 1.0)) * bump;
        }
        curve[k] = c;
    }
    return curve;
}

}  // namespace platform::roomeq::stages
