#pragma once
#include "zaz/plots/CurveSource.h"

#include <optional>
#include <utility>
#include <vector>

// The measure plots' ranges as the measurement side keeps them: set when a measurement arrives,
// and fitted to the curves by the plots' auto range. No Qt.
namespace zaz::plots {

// The largest and smallest value of a curve over the points whose frequency (Hz, `hz`) lies
// within 10..22000 Hz, starting from `largestStart` and `smallestStart`; nothing when no point
// lies there. Points beyond the shorter of the two arrays are not read.
struct CurveExtremes {
    double largest = 0, smallest = 0;
};
std::optional<CurveExtremes> curveExtremes(const std::vector<double>& y, const std::vector<double>& hz,
                                           double largestStart, double smallestStart);

// A new measurement: the time rows of all three plots and MeasureTimeRangeOriginal from the first
// and last IrTime value.
void setMeasureTimeRanges(const CalcResultArrays& store);
// Then the frequency rows: magnitude 10..22000 Hz and -15..15 dB, the unwrapped phase fitted to
// the measured curve, group delay -10..10 ms; shown and original alike.
void setMeasureFrequencyRanges(const CalcResultArrays& store);

// (largest, smallest) dB of the measured magnitude and the magnitude results, as
// GetPeqGainRange forms it: largest never below -20, smallest never above +20.
std::pair<double, double> measureMagnitudeExtremes(const CalcResultArrays& store);
// The auto ranges of the unwrapped phase and the group delay, written into all three rows. The
// group delay keeps the rows as they are when the measured curve has no point to fit.
void CheckMinMaxMeasurePlotUnWrap(const CalcResultArrays& store);
void CheckMinMaxMeasurePlotGroupDly(const CalcResultArrays& store);

}  // namespace zaz::plots
