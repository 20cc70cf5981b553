/*
 * Keeps the one set of axis ranges that the plots share and turns values into places on an axis.
 * The tables live in a single object, reached whole through plotRanges or one table at a time
 * through rangeTableOf, and both hand out references, so a caller's change is seen by every other
 * user. ValueToPixelY reads the magnitude rows of that object, while SetFrequencyAxisRange works
 * only on the scale it is given. Both refuse a span that cannot be divided by.
 */
#include "zaz/plots/PlotScales.h"

#include <cmath>

namespace zaz::plots {

namespace {

// Serves the first construction and the reset alike, so both leave the same state: zeros, then the
// listen and verify values.
PlotRanges startRanges() {
    PlotRanges ranges;
    SetListenVerifyStartRanges(ranges);
    return ranges;
}

// Filled while the program's static objects are built, so initialisers in other source files must
// not rely on it being ready.
PlotRanges g_ranges = startRanges();

}  // namespace

PlotRangeTable& rangeTableOf(PlotRanges& r, PlotFamily family, int axis) {
    // The explicit return type matters: without it the lambda would return a copy of the table,
    // not the table itself.
    const auto pick = [axis](PlotRangeTable& time, PlotRangeTable& magnitude, PlotRangeTable& unwrapped,
                             PlotRangeTable& groupDelay) -> PlotRangeTable& {
        switch (axis) {
        case 0: return time;
        case 1: return magnitude;
        case 2: return unwrapped;
        // Any axis number outside 0..2 ends here, not just 3.
        default: return groupDelay;
        }
    };
    switch (family) {
    case PlotFamily::Measure:
        return pick(r.MeasurePlotRangeTime, r.MeasurePlotRangeMagnitude, r.MeasurePlotRangePhaseUnwrapped,
                    r.MeasurePlotRangeGroupDelay);
    case PlotFamily::Listen:
        return pick(r.ListenPlotRangeTime, r.ListenPlotRangeMagnitude, r.ListenPlotRangePhaseUnwrapped,
                    r.ListenPlotRangeGroupDelay);
    case PlotFamily::Verify:
        return pick(r.VerifyPlotRangeTime, r.VerifyPlotRangeMagnitude, r.VerifyPlotRangePhaseUnwrapped,
                    r.VerifyPlotRangeGroupDelay);
    case PlotFamily::Calculate: break;
    }
    return pick(r.PlotRangeTime, r.PlotRangeMagnitude, r.PlotRangePhaseUnwrapped, r.PlotRangeGroupDelay);
}

PlotRangeTable& rangeTableOf(PlotFamily family, int axis) { return rangeTableOf(g_ranges, family, axis); }

double SafeLog10(double x) {
    if (x == 0.0 || !(x > 0.0)) return -10.0;  // also a NaN, which no logarithm takes
    // Scales the natural logarithm to base 10: for 1000 it is 6.9078 x 0.43429 = 3.
    return std::log(x) * 0.434294481903252;
}

double SafeLog2(double x) {
    if (x == 0.0) return -33.0;
    // A NaN takes this branch too.
    if (!(x > 0.0)) return std::log(1e-10) * 1.44269504088896;
    return std::log(x) * 1.44269504088896;
}

bool SetFrequencyAxisRange(FrequencyAxisScale& scale, double fmin, double fmax) {
    if (!std::isfinite(fmin) || !std::isfinite(fmax)) return false;
    const double logSpan = SafeLog10(fmax) - SafeLog10(fmin);
    const double linSpan = fmax - fmin;
    // Both spans are tested before the first store, so a refusal never leaves a half-changed
    // scale. Two limits at or below zero are refused as well, since both logarithms are then -10.
    // A reversed pair passes and gives negative spans.
    if (logSpan == 0.0 || linSpan == 0.0) return false;
    scale.LogSpan = logSpan;
    scale.InvLogSpan = 1.0 / logSpan;
    scale.LogFMin = SafeLog10(fmin);
    scale.LinFMin = fmin;
    scale.LinSpan = linSpan;
    scale.InvLinSpan = 1.0 / linSpan;
    return true;
}

PlotRanges& plotRanges() { return g_ranges; }
// Assigns into the same object, so references handed out earlier stay valid and see the start
// values.
void resetPlotRanges() { g_ranges = startRanges(); }

void SetListenVerifyStartRanges(PlotRanges& ranges) {
    for (PlotFamily family : {PlotFamily::Listen, PlotFamily::Verify}) {
        for (size_t row = 0; row < size_t(kPlotCount); ++row) {
            rangeTableOf(ranges, family, 0)[row] = {-0.1, 0.1, 0, 0, 0, 0};
            // The original Y limits stay 0 here; back to original sets the magnitude to a fixed
            // -15..15 instead of reading them.
            rangeTableOf(ranges, family, 1)[row] = {10, 22000, 0, 0, -15, 15};
            rangeTableOf(ranges, family, 2)[row] = {0, 0, -180, 180, -180, 180};
            rangeTableOf(ranges, family, 3)[row] = {0, 0, -180, 180, -180, 180};
        }
    }
    ranges.ListenTimeRangeOriginal = ranges.VerifyTimeRangeOriginal = {-0.1, 0.1};
}

std::optional<double> ValueToPixelY(double db, int16_t plotIdx, double picHeight, PlotFamily family) {
    if (plotIdx < 0 || plotIdx >= kPlotCount) return std::nullopt;
    const PlotRangeRecord& range = rangeTableOf(family, 1)[size_t(plotIdx)];
    const double span = range.YMax - range.YMin;
    if (span == 0.0 || !std::isfinite(span)) return std::nullopt;
    // With -15..15 dB on 300 pixels, 0 dB lies on row 150 and 15 dB on row 0. Values outside the
    // limits give rows outside the picture, as nothing is clamped.
    return (1.0 - (db - range.YMin) / span) * picHeight;
}

}  // namespace zaz::plots
