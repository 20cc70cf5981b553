#pragma once
#include "zaz/plots/CurveSource.h"

#include <utility>

// The ranges the engine's results set on the calculate and measure plots: the time and magnitude
// rows when a new response arrives, and the automatic unwrapped-phase and group-delay rows from
// the store's per-curve extremes. Every row of a table takes the same values. No Qt.
namespace zaz::plots {

// (minimum, maximum) of an automatic range from the largest value M and the smallest m: the next
// multiple of `step` above M, and the next one below m (one step further down when m lies at or
// above 0), so the range reaches beyond the values by up to a whole step.
std::pair<double, double> autoRangeBounds(double largest, double smallest, double step);

// A new response: the time rows of both families span IrTimeFirst..IrTimeLast (also the measure
// plots' time to return to), the magnitude rows 10..22000 Hz and -15..+15 dB. Y of time rows is
// left as it is.
void setRangesOfNewResponse(const CalcResultArrays& store);

// Unwrapped phase in steps of 180 degrees: the calculate rows from every curve's extremes (and
// 0), the measure rows from the response's alone; the shown pair, and with `resetPair` also the
// pair back to original returns to.
void CheckMinMaxPlotUnWrap(const CalcResultArrays& store, bool resetPair = false);
// Group delay in steps of 10 ms, the calculate rows no narrower than -30..+30 before rounding.
void CheckMinMaxPlotGroupDly(const CalcResultArrays& store);
// The ranges a new response starts with: unwrapped phase as above into both pairs, group delay
// -10..+10 ms into both pairs.
void InitUnwrapRange(const CalcResultArrays& store);
void InitGroupDelayRange();

}  // namespace zaz::plots
