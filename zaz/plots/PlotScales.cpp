#include "zaz/plots/PlotScales.h"

#include <cmath>

namespace zaz::plots {

namespace {
PlotRanges g_ranges;
}

double SafeLog10(double x) {
    if (x == 0.0 || !(x > 0.0)) return -10.0;  // also a NaN, which no logarithm takes
    return std::log(x) * 0.434294481903252;
}

double SafeLog2(double x) {
    if (x == 0.0) return -33.0;
    if (!(x > 0.0)) return std::log(1e-10) * 1.44269504088896;
    return std::log(x) * 1.44269504088896;
}

bool SetFrequencyAxisRange(FrequencyAxisScale& scale, double fmin, double fmax) {
    if (!std::isfinite(fmin) || !std::isfinite(fmax)) return false;
    const double logSpan = SafeLog10(fmax) - SafeLog10(fmin);
    const double linSpan = fmax - fmin;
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
void resetPlotRanges() { g_ranges = PlotRanges{}; }

std::optional<double> ValueToPixelY(double db, int16_t plotIdx, double picHeight) {
    if (plotIdx < 0 || plotIdx >= kPlotCount) return std::nullopt;
    const PlotRangeRecord& range = g_ranges.PlotRangeMagnitude[size_t(plotIdx)];
    const double span = range.YMax - range.YMin;
    if (span == 0.0 || !std::isfinite(span)) return std::nullopt;
    return (1.0 - (db - range.YMin) / span) * picHeight;
}

}  // namespace zaz::plots
