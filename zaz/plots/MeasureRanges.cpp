/*
 * Works out the axis limits of the measure plots from the stored curves and writes them into the
 * range tables of the measure family, which every caller shares. The set functions fill the rows
 * when new data comes in, and the CheckMinMax functions later replace only the shown Y pair, so
 * the original pair survives an auto range. Scans over frequency go through curveExtremes, which
 * ignores points outside the band and tells an empty result apart from its start values.
 */
#include "zaz/plots/MeasureRanges.h"

#include "zaz/plots/PlotScales.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zaz::plots {

namespace {

constexpr double kLowestHz = 10, kHighestHz = 22000;

// The axis number picks the table: 0 time, 1 magnitude, 2 unwrapped phase, 3 group delay.
PlotRangeTable& table(int axis) { return rangeTableOf(PlotFamily::Measure, axis); }

// The unwrapped phase's range: multiples of 180 strictly beyond the data, 0 always inside.
std::pair<double, double> unwrappedRange(const CalcResultArrays& s) {
    // Starting both extremes at 0 keeps 0 inside the range. A largest value of 200 gives 360, a
    // smallest of exactly -180 gives -360, and a curve without points gives -180..180.
    const std::optional<CurveExtremes> e = curveExtremes(s.IrPhaseUnwrap, s.IrFreq, 0, 0);
    const double largest = e ? e->largest : 0, smallest = e ? e->smallest : 0;
    return {-(std::floor(std::abs(smallest) / 180) + 1) * 180, (std::floor(largest / 180) + 1) * 180};
}

}  // namespace

std::optional<CurveExtremes> curveExtremes(const std::vector<double>& y, const std::vector<double>& hz,
                                           double largestStart, double smallestStart) {
    CurveExtremes e{largestStart, smallestStart};
    bool any = false;
    const size_t n = std::min(y.size(), hz.size());
    for (size_t i = 0; i < n; ++i) {
        // Written as a negated test so that a NaN frequency is skipped too, since it fails both
        // comparisons.
        if (!(hz[i] >= kLowestHz && hz[i] <= kHighestHz) || !std::isfinite(y[i])) continue;
        any = true;
        e.largest = std::max(e.largest, y[i]);
        e.smallest = std::min(e.smallest, y[i]);
    }
    if (!any) return std::nullopt;
    return e;
}

void setMeasureTimeRanges(const CalcResultArrays& s) {
    // front() and back() need an element; without one the previous rows stay.
    if (s.IrTime.empty()) return;
    const double first = s.IrTime.front(), last = s.IrTime.back();
    plotRanges().MeasureTimeRangeOriginal = {first, last};
    for (PlotRangeRecord& row : table(0)) row.XMin = first, row.XMax = last;
}

void setMeasureFrequencyRanges(const CalcResultArrays& s) {
    const auto [unwrappedMin, unwrappedMax] = unwrappedRange(s);
    for (size_t row = 0; row < size_t(kPlotCount); ++row) {
        // Fields run XMin, XMax, original Y pair, shown Y pair. The phase and delay rows keep X at
        // 0 because the frequency scale is set from the magnitude row.
        table(1)[row] = {kLowestHz, kHighestHz, -15, 15, -15, 15};
        table(2)[row] = {0, 0, unwrappedMin, unwrappedMax, unwrappedMin, unwrappedMax};
        table(3)[row] = {0, 0, -10, 10, -10, 10};
    }
}

std::pair<double, double> measureMagnitudeExtremes(const CalcResultArrays& s) {
    // By the calculate plots' magnitude curve numbers; "IR-S" (2) has no data.
    static const std::vector<double> none;
    const std::pair<const std::vector<double>*, const std::vector<double>*> curves[10] = {
        {&s.IrMagn, &s.IrFreq},        {&s.IrCMagn, &s.IrCFreq},    {&none, &none},
        {&s.IrCsMagn, &s.IrCFreq},     {&s.TargetMagn, &s.ZazFreq}, {&s.ZazMagn, &s.ZazFreq},
        {&s.IrCEqMagn, &s.ZazFreq},    {&s.PostEqMagn, &s.ZazFreq}, {&s.TargetPostEqMagn, &s.ZazFreq},
        {&s.IrCsEqMagn, &s.ZazFreq}};
    // A curve without points gets -20 and 20 below; left at 0 it would pass for a real level of 0
    // dB.
    std::array<double, 10> maxima{}, minima{};
    for (size_t i = 0; i < 10; ++i) {
        const std::optional<CurveExtremes> e = curveExtremes(*curves[i].first, *curves[i].second, -20, 20);
        maxima[i] = e ? e->largest : -20;
        minima[i] = e ? e->smallest : 20;
    }
    return ModZAZPlotCalcolate::GetPeqGainRange(maxima, minima);
}

void CheckMinMaxMeasurePlotUnWrap(const CalcResultArrays& s) {
    const auto [low, high] = unwrappedRange(s);
    for (PlotRangeRecord& row : table(2)) row.YMin = low, row.YMax = high;
}

void CheckMinMaxMeasurePlotGroupDly(const CalcResultArrays& s) {
    const std::optional<CurveExtremes> measured = curveExtremes(s.IrGroupDelay, s.IrFreq, -30, 30);
    // Nothing to fit: the start values alone would give a range upside down.
    if (!measured) return;
    bool belowZero = measured->smallest < 0;
    const std::pair<const std::vector<double>*, const std::vector<double>*> others[] = {
        {&s.IrGroupDelay, &s.IrFreq},    {&s.IrCGroupDelay, &s.IrCFreq},   {&s.IrCsGroupDelay, &s.IrCFreq},
        {&s.ZazGroupDelay, &s.ZazFreq},  {&s.IrCEqGroupDelay, &s.ZazFreq}, {&s.IrCsEqGroupDelay, &s.ZazFreq}};
    for (const auto& [y, hz] : others)
        if (const std::optional<CurveExtremes> e = curveExtremes(*y, *hz, 0, 0); e && e->smallest < 0) belowZero = true;
    // Rounds outwards to tens: 12 gives a top of 20, -3 a bottom of -10. With no curve below zero,
    // a smallest value of 25 gives 10, one full step of room.
    const double high = (std::floor(measured->largest / 10) + 1) * 10;
    const double low = belowZero ? -(std::floor(std::abs(measured->smallest) / 10) + 1) * 10
                                 : (std::floor(measured->smallest / 10) - 1) * 10;
    if (!(low < high)) return;
    for (PlotRangeRecord& row : table(3)) row.YMin = low, row.YMax = high;
}

}  // namespace zaz::plots
