#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

// The numbers that place values of the calculate plots: the shared range tables, the frequency
// axis of each plot and the mapping of its last redraw. No Qt.
namespace zaz::plots {

constexpr int kPlotCount = 3;  // the plots of one family, indexes 0..2

// The four kinds of plot of the room-EQ program, numbered as the plot-type pop-up's owner names
// them: each has its own range tables and its own way of filling its curves.
enum class PlotFamily : int16_t { Calculate = 0, Measure = 1, Listen = 2, Verify = 3 };

// base-10 logarithm; 0 and below give -10 (log10 of 1e-10).
double SafeLog10(double x);
// base-2 logarithm; 0 gives -33 and below 0 log2(1e-10), about -33.219.
double SafeLog2(double x);
// A span a plot can divide by: neither zero nor infinite or NaN.
inline bool usableSpan(double span) { return span != 0.0 && std::isfinite(span); }

// A plot's frequency extent, as SetFrequencyAxisRange last stored it: log10 values for a
// logarithmic axis, Hz for a linear one.
struct FrequencyAxisScale {
    double LogFMin = 0, LogSpan = 0, InvLogSpan = 0;
    double LinFMin = 0, LinSpan = 0, InvLinSpan = 0;
};
// Stores the extent fmin..fmax (Hz). Frequencies that are equal, or not finite, or whose
// logarithms are equal leave `scale` as it was and answer false.
bool SetFrequencyAxisRange(FrequencyAxisScale& scale, double fmin, double fmax);

// One row of a range table: X limits (seconds for time, Hz for magnitude), the Y limits the
// back-to-original tool restores, and the shown Y limits (dB, degrees, ms).
struct PlotRangeRecord {
    double XMin = 0, XMax = 0, YMinOriginal = 0, YMaxOriginal = 0, YMin = 0, YMax = 0;
};

using PlotRangeTable = std::array<PlotRangeRecord, kPlotCount>;

// The four tables of each family, shared by its three plots, row n for the plot whose ucPlotIdx
// is n. The calculate and measure tables are zero until the first result sets them; the listen
// and verify tables start at -0.1..0.1 s, 10..22000 Hz and -15..15 dB, and -180..180 for the
// unwrapped phase and the group delay, shown and original alike.
struct PlotRanges {
    PlotRangeTable PlotRangeTime{}, PlotRangeMagnitude{}, PlotRangePhaseUnwrapped{}, PlotRangeGroupDelay{};
    PlotRangeTable MeasurePlotRangeTime{}, MeasurePlotRangeMagnitude{}, MeasurePlotRangePhaseUnwrapped{},
        MeasurePlotRangeGroupDelay{};
    PlotRangeTable ListenPlotRangeTime{}, ListenPlotRangeMagnitude{}, ListenPlotRangePhaseUnwrapped{},
        ListenPlotRangeGroupDelay{};
    PlotRangeTable VerifyPlotRangeTime{}, VerifyPlotRangeMagnitude{}, VerifyPlotRangePhaseUnwrapped{},
        VerifyPlotRangeGroupDelay{};
    // The time ranges, s, that back to original and the time auto range restore: the measured
    // response's first and last sample, and the listen plots' fixed start range.
    std::array<double, 2> MeasureTimeRangeOriginal{}, ListenTimeRangeOriginal{-0.1, 0.1};
    // The verification's time extent, which its loading sets; the start range before it.
    std::array<double, 2> VerifyTimeRangeOriginal{-0.1, 0.1};
};
PlotRanges& plotRanges();
void resetPlotRanges();
// The listen and verify tables as every start leaves them (the other families' are untouched).
void SetListenVerifyStartRanges(PlotRanges& ranges);

// The table of a family for axis 0 time, 1 magnitude, 2 unwrapped phase, 3 group delay.
PlotRangeTable& rangeTableOf(PlotRanges& ranges, PlotFamily family, int axis);
PlotRangeTable& rangeTableOf(PlotFamily family, int axis);  // of plotRanges()

// Row of `db` on a picture `picHeight` pixels high under the magnitude range of plot `plotIdx`
// of a family: (1 - (db - YMin) / (YMax - YMin)) x height. Nothing for equal or non-finite
// limits or an index outside 0..2.
std::optional<double> ValueToPixelY(double db, int16_t plotIdx, double picHeight,
                                    PlotFamily family = PlotFamily::Calculate);

// How values of the shown plot type become pixels of the picture (row 0 at the top), as the
// last redraw left it; read by the curves, cursors, read-out, zoom and drag.
struct PlotMapping {
    float PlotWidth = 0, PlotHeight = 0;
    double XScale = 0;        // pixels per ms (time) or per log10 unit / Hz (frequency types)
    double YScale = 0;        // pixels per Y unit
    double YZeroRow = 0;      // row of Y value 0; a value v lies at YZeroRow - v x YScale
    double YValueOffset = 0;  // subtracted from a grid value to give its label
    double PeqGainZeroRow = 0;
    double PeqGainUnit = 0;   // a PEQ gain g lies at PeqGainZeroRow - 10 x g x PeqGainUnit
};

}  // namespace zaz::plots
