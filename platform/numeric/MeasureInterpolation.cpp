/*
 * Resamples a measured response onto evenly spaced frequency bins, and converts magnitudes to
 * decibels. The points are sorted by frequency and their phases turned into radians and unwrapped,
 * then a single upward walk over the bins interpolates between neighbours. Outside the measured
 * range the end points are held, and input without points or with a length or rate below 2 gives
 * empty arrays.
 */
#include "platform/numeric/MeasureInterpolation.h"

#include "platform/numeric/PhaseWrap.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform::numeric {

namespace {

constexpr double kDegreesPerRadian = 57.2957795130823;

}  // namespace

InterpolatedMeasure fdInterpolateMeasure(std::span<const double> frequency, std::span<const double> magnitudeDb,
                                         std::span<const double> phaseDegrees, int length, int rate) {
    InterpolatedMeasure out;
    const size_t points = std::min({frequency.size(), magnitudeDb.size(), phaseDegrees.size()});
    if (points == 0 || length < 2 || rate < 2) return out;
    std::vector<size_t> order(points);
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorting indices keeps the three arrays paired, and points of equal frequency stay in input
    // order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frequency[a] < frequency[b]; });
    std::vector<double> hz(points), db(points), radians(points);
    for (size_t i = 0; i < points; ++i) {
        hz[i] = frequency[order[i]];
        db[i] = magnitudeDb[order[i]];
        radians[i] = phaseDegrees[order[i]] / kDegreesPerRadian;
    }
    UnwrapPhaseAll(std::span<double>(radians));

    // One bin more than the usual length / 2 + 1: a length of 8 gives 6 bins, 0 to 5.
    const size_t count = size_t(length / 2 + 2);
    out.magnitude.resize(count);
    out.phase.resize(count);
    const double binHz = double(rate) / double(length);
    size_t j = 0;  // the last measured point at or below the bin's frequency
    for (size_t k = 0; k < count; ++k) {
        const double x = double(k) * binHz;
        double level = 0, angle = 0;
        if (x <= hz.front()) {
            level = db.front();
            angle = radians.front();
        } else if (x >= hz.back()) {
            level = db.back();
            angle = radians.back();
        } else {
            while (j + 1 < points && hz[j + 1] <= x) ++j;
            // Here hz[j] <= x < hz[j + 1], so the divisor is above zero even when the input
            // repeats a frequency.
            const double f0 = hz[j], f1 = hz[j + 1];
            const double t = (x - f0) / (f1 - f0);
            // The level follows log frequency; from a point at 0 Hz it can only follow frequency.
            const double tLog = f0 > 0 ? std::log(x / f0) / std::log(f1 / f0) : t;
            // Between points at 100 and 1000 Hz, a bin at 316 Hz has tLog 0.5 but t 0.24.
            level = db[j] + (db[j + 1] - db[j]) * tLog;
            angle = radians[j] + (radians[j + 1] - radians[j]) * t;
        }
        out.magnitude[k] = std::pow(10.0, level / 20.0);
        out.phase[k] = angle;
    }
    return out;
}

std::vector<double> fdMagnToMagndB(std::span<const double> magnitude) {
    std::vector<double> db(magnitude.size());
    // The floor turns a zero magnitude into -200 dB instead of minus infinity.
    for (size_t k = 0; k < db.size(); ++k) db[k] = 20.0 * std::log10(std::max(magnitude[k], 1e-10));
    return db;
}

}  // namespace platform::numeric
