// One curve of a calculate plot: its pen, the mapping its type needs, its pixels, and on the time
// type the places of the two IR window cursors.
#include "zaz/plots/PlotCalcolateModel.h"

#include <algorithm>
#include <cmath>

namespace zaz::plots {

namespace {

constexpr double kYScaleLimit = 500000;

}  // namespace

void PlotCalcolateModel::DrawCurvePolyline(int16_t trace, const std::vector<double>& yValues,
                                           const std::vector<double>& xValues, uint32_t colour) {
    if (!mappingReady) return;  // the axes could not place this type
    const bool percent = trace == PercentCurveTrace;
    PlotPolyline line;
    line.colour = percent || FrontTraceFlag != 0 ? colour : DimColor(colour);
    line.width = percent || FrontTraceFlag != 0 ? describe(m_family).frontWidth : 1;

    const int16_t type = m_plotType;
    const double height = Mapping.PlotHeight;
    // A range this curve cannot be placed on (equal or non-finite limits) skips the curve alone.
    switch (type) {
    case 0: {
        const PlotRangeRecord& range = rangeRow(RangeAxis::Time);
        const double spanMs = (range.XMax - range.XMin) * 1000;
        if (!usableSpan(spanMs)) return;
        Mapping.XScale = Mapping.PlotWidth / spanMs;
        Mapping.YValueOffset = 0;
        break;
    }
    case 1:
        if (!percent) {
            const std::optional<double> zeroRow = ValueToPixelY(0, m_plotIdx, Pic.height, m_family);
            if (!zeroRow) return;
            Mapping.YZeroRow = *zeroRow;
        }
        break;
    case 2:
        if (!percent) Mapping.YZeroRow = Pic.height / 2;
        break;
    case 3:
        if (!percent) {
            const PlotRangeRecord& range = rangeRow(RangeAxis::PhaseUnwrapped);
            if (!usableSpan(range.YMax - range.YMin)) return;
            Mapping.YScale = height / (range.YMax - range.YMin);
            Mapping.YZeroRow = range.YMax * Mapping.YScale;
            Mapping.YScale = std::clamp(Mapping.YScale, -kYScaleLimit, kYScaleLimit);
        }
        break;
    case 4: {
        const PlotRangeRecord& range = rangeRow(RangeAxis::GroupDelay);
        if (!usableSpan(range.YMax - range.YMin)) return;
        Mapping.YScale = height / (range.YMax - range.YMin);
        Mapping.YZeroRow = range.YMax * Mapping.YScale;
        Mapping.YValueOffset = GroupDelayShift;
        if (!percent) Mapping.YScale = std::clamp(Mapping.YScale, -kYScaleLimit, kYScaleLimit);
        break;
    }
    default: return;
    }
    if (percent) Mapping.YValueOffset = 0;

    CurveMapRequest request;
    request.kind = percent && type >= 2 ? 3 : type;
    request.linLog = LinLogFlags[size_t(type)];
    request.x = xValues;
    request.pictureWidth = int32_t(std::lrint(Pic.width));
    request.y = yValues;
    request.yScale = float(percent ? Pic.height / 2 : Mapping.YScale);
    request.yZeroRow = float(percent ? Pic.height * 9 / 12 : Mapping.YZeroRow);
    std::vector<double> decibels;
    if (type == 0) {
        request.xScale = float(Mapping.XScale * 1000);
        request.xOrigin = rangeRow(RangeAxis::Time).XMin;
        request.xShift = TimeShift * 0.001;
        if (LinLogFlags[0] == 0 && trace == 2 && calculateFamily()) {
            // The window's weight in dB; a window shorter than its axis has no curve to show.
            if (yValues.size() < xValues.size()) return;
            decibels.resize(xValues.size());
            for (size_t i = 0; i < decibels.size(); ++i) decibels[i] = 20 * SafeLog10(std::abs(yValues[i]));
            request.y = decibels;
        }
    } else {
        request.xScale = float(Mapping.XScale);
        // The engine's log-mode axes hold log10 f, so the origin is that of the axis drawn.
        request.frequencyOrigin = LinLogFlags[size_t(type)] == 1 ? FrequencyScale.LinFMin : FrequencyScale.LogFMin;
        request.yOffset = Mapping.YValueOffset;
    }
    line.curve = CurvePointMapper(request);
    if (!line.curve.empty()) picture.curves.push_back(std::move(line));

    if (type == 0 && calculateFamily()) {
        const double origin = rangeRow(RangeAxis::Time).XMin - TimeShift * 0.001;
        const CalcPlotShared& shared = calcPlotShared();
        const double pixelsPerSecond = Mapping.XScale * 1000;
        UCLabelDragWindow[0].left = float((shared.IrCutStart - origin) * pixelsPerSecond - DragWindowCursorHalfWidth);
        UCLabelDragWindow[1].left = float((shared.IrCutStop - origin) * pixelsPerSecond - DragWindowCursorHalfWidth);
    }
}

}  // namespace zaz::plots
