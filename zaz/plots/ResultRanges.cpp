/*
 * Turns the extremes of a calculation result into the axis limits kept in the range tables of the
 * calculate and measure plots. Extremes pass through autoRangeBounds, which rounds them outward to
 * whole steps, and setRows then writes the pair into each row of one table. A row has a shown pair
 * and an original pair, and a flag from the caller decides whether the original one is replaced
 * too.
 */
#include "zaz/plots/ResultRanges.h"

#include "zaz/plots/PlotScales.h"

#include <algorithm>
#include <cmath>

namespace zaz::plots {

namespace {

enum Axis { Time = 0, Magnitude = 1, Unwrapped = 2, GroupDelay = 3 };

void setRows(PlotFamily family, int axis, double low, double high, bool resetPair) {
    for (PlotRangeRecord& row : rangeTableOf(family, axis)) {
        row.YMin = low, row.YMax = high;
        if (resetPair) row.YMinOriginal = low, row.YMaxOriginal = high;
    }
}

}  // namespace

// Needs a positive step. With step 180, 200 gives a high of 360, and so does exactly 180, which
// keeps the curve off the edge. A negative smallest is rounded by magnitude: -200 gives -360,
// where the other branch would reach -540.
std::pair<double, double> autoRangeBounds(double largest, double smallest, double step) {
    const double high = (std::floor(largest / step) + 1) * step;
    const double low = smallest < 0 ? -(std::floor(std::abs(smallest) / step) + 1) * step
                                    : (std::floor(smallest / step) - 1) * step;
    return {low, high};
}

void setRangesOfNewResponse(const CalcResultArrays& s) {
    for (PlotFamily family : {PlotFamily::Calculate, PlotFamily::Measure}) {
        const bool measure = family == PlotFamily::Measure;
        for (PlotRangeRecord& row : rangeTableOf(family, Time)) {
            row.XMin = measure ? s.IrTimeFirstMis : s.IrTimeFirst;
            row.XMax = measure ? s.IrTimeLastMis : s.IrTimeLast;
        }
        for (PlotRangeRecord& row : rangeTableOf(family, Magnitude))
            row.YMax = 15, row.YMin = -15, row.XMin = 10, row.XMax = 22000;
    }
    plotRanges().MeasureTimeRangeOriginal = {s.IrTimeFirstMis, s.IrTimeLastMis};
}

// Both curve lists need at least one entry: the extremes are dereferenced directly and entry 0
// sets the measure rows.
void CheckMinMaxPlotUnWrap(const CalcResultArrays& s, bool resetPair) {
    const double largest = std::max(0.0, *std::max_element(s.UnwrapMaxCurve.begin(), s.UnwrapMaxCurve.end()));
    const double smallest = std::min(0.0, *std::min_element(s.UnwrapMinCurve.begin(), s.UnwrapMinCurve.end()));
    const auto [low, high] = autoRangeBounds(largest, smallest, 180);
    setRows(PlotFamily::Calculate, Unwrapped, low, high, resetPair);
    const auto [lowMis, highMis] = autoRangeBounds(s.UnwrapMaxCurve[0], s.UnwrapMinCurve[0], 180);
    setRows(PlotFamily::Measure, Unwrapped, lowMis, highMis, resetPair);
}

void CheckMinMaxPlotGroupDly(const CalcResultArrays& s) {
    const double largest =
        std::max(-30.0, *std::max_element(s.GroupDelayMaxCurve.begin(), s.GroupDelayMaxCurve.end()));
    const double smallest =
        std::min(30.0, *std::min_element(s.GroupDelayMinCurve.begin(), s.GroupDelayMinCurve.end()));
    const auto [low, high] = autoRangeBounds(largest, smallest, 10);
    // Passing false keeps the original pair that InitGroupDelayRange wrote.
    setRows(PlotFamily::Calculate, GroupDelay, low, high, false);
    const auto [lowMis, highMis] = autoRangeBounds(s.GroupDelayMaxCurve[0], s.GroupDelayMinCurve[0], 10);
    setRows(PlotFamily::Measure, GroupDelay, lowMis, highMis, false);
}

void InitUnwrapRange(const CalcResultArrays& s) { CheckMinMaxPlotUnWrap(s, true); }

void InitGroupDelayRange() {
    setRows(PlotFamily::Calculate, GroupDelay, -10, 10, true);
    setRows(PlotFamily::Measure, GroupDelay, -10, 10, true);
}

}  // namespace zaz::plots
