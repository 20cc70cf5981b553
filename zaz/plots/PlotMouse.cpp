// The mouse on a calculate plot's picture: the read-out under the pointer, the zoom box, the drag
// shift, and the zoom step buttons. Every mouse button acts alike.
#include "zaz/plots/PlotCalcolateModel.h"

#include "platform/base/Rounding.h"

#include <cmath>

namespace zaz::plots {

namespace {

// The unit of a value axis in the box label and the shift label.
const char* valueUnit(int16_t type) {
    // Both callers handle the time plot before they ask for a unit, so the default serves the
    // group delay here.
    switch (type) {
    case 1: return "dB";
    case 3: return "Deg";
    default: return "ms";
    }
}

}  // namespace

// ---- Read-out ------------------------------------------------------------------------------------

std::optional<PlotCalcolateModel::PointValue> PlotCalcolateModel::valueAtPixel(double x, double y) const {
    // Both sizes end up as divisors below, so a picture that has no area yet gives no value. The
    // negated tests turn away a NaN as well.
    const double width = Pic.width, height = Pic.height;
    if (!(width > 0) || !(height > 0)) return std::nullopt;
    if (m_plotType == 0) {
        const PlotRangeRecord& row = rangeRow(RangeAxis::Time);
        const double span = row.XMax - row.XMin;
        if (!(span > 0)) return std::nullopt;
        // The row holds seconds and the result is in ms. With -0.1..0.1 s on 400 pixels, x = 300
        // gives -100 + 150 = 50 ms, and a TimeShift of 20 makes that 30 ms.
        const double t = row.XMin * 1000 - TimeShift + x * span * 1000 / width;
        // On the linear axis 0 lies on the middle row and 1 on the top row, so a quarter of the
        // way down reads 0.5. On the dB axis the top row is 0 dB and values fall going down.
        const double a = LinLogFlags[0] == 1 ? (height / 2 - y) / (height / 2)
                                             : -y / (describe(m_family).timeLevelScale * height);
        return PointValue{t, a};
    }
    // Must come before the lookups below: the type indexes LinLogFlags, and its range axis is
    // dereferenced without a test.
    if (m_plotType < 1 || m_plotType > 4) return std::nullopt;
    const FrequencyAxisScale& f = FrequencyScale;
    // A log axis is even in log10 f: with LogFMin 1 and LogSpan 3 the middle column is 10^2.5,
    // about 316 Hz. The linear axis interpolates in Hz directly.
    const double hz = LinLogFlags[size_t(m_plotType)] == 1 ? f.LinFMin + x * f.LinSpan / width
                                                            : std::pow(10.0, f.LogFMin + x * f.LogSpan / width);
    // The wrapped phase has no range row. Its picture spans a fixed 360 degrees, from 180 on row 0
    // to -180 at the bottom.
    if (m_plotType == 2) return PointValue{hz, 180 - y * 360 / height};
    const RangeAxis axis = *rangeAxisOf(m_plotType);
    const PlotRangeRecord& row = rangeRow(axis);
    const double span = row.YMax - row.YMin;
    // Only the magnitude plot refuses an empty or reversed range. On the other two a zero span
    // reads the same value on every row.
    if (axis == RangeAxis::Magnitude && !(span > 0)) return std::nullopt;
    // With -15..15 dB on 300 pixels, row 100 gives 15 - 10 = 5 dB, and a shift of 2 makes it 3 dB.
    return PointValue{hz, row.YMax - y * span / height - axisShift(axis)};
}

std::optional<std::string> PlotCalcolateModel::readOutText(double x, double y) const {
    const std::optional<PointValue> value = valueAtPixel(x, y);
    if (!value) return std::nullopt;
    switch (m_plotType) {
    case 0: {
        const std::string unit = LinLogFlags[0] == 1 ? "" : "dB";
        return "y:" + text(value->y, 2) + unit + "; x:" + text(value->x, 3) + "ms";
    }
    case 1: return "y:" + text(value->y, 2) + "dB; x:" + text(value->x, 0) + "Hz";
    case 2:
    case 3: return "y:" + text(value->y, 1) + "'; x:" + text(value->x, 0) + "Hz";
    default: return "y:" + text(value->y, 1) + "ms; x:" + text(value->x, 0) + "Hz";
    }
}

// The read-out, the zoom box and the drag shift share this one label, so the last caller's text is
// what shows.
void PlotCalcolateModel::showAxisLabel(std::string caption) {
    LabelShowAxisText = std::move(caption);
    LabelShowAxis.visible = true;
}

// A caption exists only where valueAtPixel found a value, so the second lookup can be
// dereferenced. Without one, the label and ReadOutY keep what they had.
void PlotCalcolateModel::showReadOut(double x, double y) {
    const std::optional<std::string> caption = readOutText(x, y);
    if (!caption) return;
    ReadOutY = float(valueAtPixel(x, y)->y);
    showAxisLabel(*caption);
}

void PlotCalcolateModel::hideLabelShowAxis() {
    if (LabelShowAxis.visible) LabelShowAxis.visible = false;
}

// ---- Press, move, release ------------------------------------------------------------------------

void PlotCalcolateModel::Pic_MouseDown(int16_t /*button*/, int16_t /*shift*/, float x, float y) {
    // A type without a range axis has nothing to zoom or shift, and the helpers below dereference
    // that axis.
    if (!rangeAxisOf(m_plotType)) return;
    if (ZoomMode) {
        // Dragging is not set here: beginZoomBox sets it itself, and only when the range has a
        // usable scale.
        beginZoomBox(x, y);
    } else if (ShiftMode) {
        // Holds the pointer coordinate along the axis being shifted, which each shift step
        // measures from and then moves on.
        ShiftReference = m_plotType == 0 ? x : y;
        Dragging = true;
    }
}

// During a drag the move is only noted in Pending, where a later move replaces an earlier one; the
// work itself is done in ProcessPlotDrag. The result tells the caller whether a move was noted.
// Outside a drag the read-out is updated at once.
bool PlotCalcolateModel::Pic_MouseMove(int16_t button, int16_t shift, float x, float y) {
    if (!Dragging) {
        showReadOut(x, y);
        return false;
    }
    Pending = {0, button, shift, x, y, kPlotDragKind};
    return true;
}

void PlotCalcolateModel::ProcessPlotDrag(int16_t /*button*/, int16_t /*shift*/, float x, float y) {
    if (!Dragging) return;  // a tick after the release
    if (ZoomMode) zoomBoxStep(x, y);
    else if (ShiftMode) shiftStep(x, y);
}

void PlotCalcolateModel::Pic_MouseUp(int16_t /*button*/, int16_t /*shift*/, float /*x*/, float /*y*/) {
    // Has to be worked out before Dragging is cleared on the next line.
    const bool boxDrawn = Dragging && ZoomMode && LineAreaSelectVisible[0];
    Dragging = false;
    if (boxDrawn) {
        const bool time = m_plotType == 0;
        // The new range is taken from the pixel places of the two lines, not from ZoomBoxA and
        // ZoomBoxB, which are rounded for the label.
        const double p0 = time ? LineAreaSelectLine[0].x1 : LineAreaSelectLine[0].y1;
        const double p1 = time ? LineAreaSelectLine[1].x1 : LineAreaSelectLine[1].y1;
        switch (m_plotType) {
        case 0: ApplyZoomBoxTime(p0, p1); break;
        case 1: ApplyZoomBoxMagnitude(p0, p1); break;
        case 3: ApplyZoomBoxPhase(p0, p1); break;
        case 4: ApplyZoomBoxGroupDelay(p0, p1); break;
        default: break;
        }
        // The lines go away whether or not the box was accepted as a range.
        LineAreaSelectVisible = {false, false};
    }
    LabelShowAxis.visible = false;
}

// ---- Zoom box ------------------------------------------------------------------------------------

double PlotCalcolateModel::zoomBoxValue(double position) const {
    // ZoomTimeScale is in pixels per ms, hence the factor 1000 to reach seconds. With 2 pixels per
    // ms and XMin -0.1, position 100 gives 0.05 - 0.1 = -0.05 s. TimeShift is not part of it.
    if (m_plotType == 0)
        return platform::roundHalfEvenTo(position / (ZoomTimeScale * 1000) + rangeRow(RangeAxis::Time).XMin, 5);
    const RangeAxis axis = *rangeAxisOf(m_plotType);
    const double shift = axisShift(axis);
    // Equals YMax - position / scale - shift. With YMax 15, 10 pixels per dB and a shift of 2, row
    // 50 gives (150 - 50 - 20) / 10 = 8 dB. beginZoomBox must have set the scale and origin first.
    return platform::roundHalfEvenTo((ZoomYOrigin - position - shift * ZoomYScale) / ZoomYScale, 1);
}

void PlotCalcolateModel::beginZoomBox(float x, float y) {
    const double width = Pic.width, height = Pic.height;
    const RangeAxis axis = *rangeAxisOf(m_plotType);
    const PlotRangeRecord& row = rangeRow(axis);
    // A range of no span has no scale: the press starts nothing.
    if (axis == RangeAxis::Time) {
        const double span = row.XMax - row.XMin;
        if (span == 0 || !std::isfinite(span) || !(width > 0)) return;
        // The scale is fixed at the press and serves zoomBoxValue for the whole drag.
        ZoomTimeScale = width / (span * 1000);
        ZoomStartX = x;
        LineAreaSelectLine.fill({x, 0, x, height});
    } else {
        const double span = row.YMax - row.YMin;
        if (span == 0 || !std::isfinite(span) || !(height > 0)) return;
        ZoomYScale = height / span;
        ZoomYOrigin = row.YMax * ZoomYScale;
        ZoomStartY = y;
        LineAreaSelectLine.fill({0, y, width, y});
    }
    // Set only after the range checks, so a refused press leaves neither lines nor a drag behind.
    LineAreaSelectVisible = {true, true};
    Dragging = true;
    ZoomBoxA = ZoomBoxB = zoomBoxValue(axis == RangeAxis::Time ? x : y);
    // Shows the label at the press itself, without waiting for the first move.
    zoomBoxStep(x, y);
}

void PlotCalcolateModel::zoomBoxStep(float x, float y) {
    const bool time = m_plotType == 0;
    const double p = time ? x : y, s = time ? ZoomStartX : ZoomStartY;
    const double first = p - s >= 0 ? s : p, second = p - s >= 0 ? p : s;
    if (time) {
        LineAreaSelectLine[0].x1 = LineAreaSelectLine[0].x2 = first;
        LineAreaSelectLine[1].x1 = LineAreaSelectLine[1].x2 = second;
    } else {
        LineAreaSelectLine[0].y1 = LineAreaSelectLine[0].y2 = first;
        LineAreaSelectLine[1].y1 = LineAreaSelectLine[1].y2 = second;
    }
    ZoomBoxA = zoomBoxValue(first);
    ZoomBoxB = zoomBoxValue(second);
    if (time) showAxisLabel("x0=" + text(ZoomBoxA, 5) + "s; x1=" + text(ZoomBoxB, 5) + "s");
    else {
        const std::string unit = valueUnit(m_plotType);
        showAxisLabel("y0=" + text(ZoomBoxA, 1) + unit + "; y1=" + text(ZoomBoxB, 1) + unit);
    }
}

void PlotCalcolateModel::ApplyZoomBoxTime(double p0, double p1) {
    const double width = Pic.width;
    if (!(width > 0)) return;
    PlotRangeRecord& row = rangeRow(RangeAxis::Time);
    // Both ends are computed before either is stored, since each needs the old limits. With
    // -0.1..0.1 s on 400 pixels, edges 100 and 300 give -0.05..0.05 s.
    const double t0 = row.XMin + p0 * (row.XMax - row.XMin) / width;
    const double t1 = row.XMin + p1 * (row.XMax - row.XMin) / width;
    // A box under 0.1 ms, such as a plain click, changes nothing; the negated test also refuses a
    // NaN.
    if (!(t1 - t0 >= 0.0001)) return;
    row.XMin = t0;
    row.XMax = t1;
    // pushUndo records what the row holds, so the new limits must be stored first.
    pushUndo(RangeAxis::Time);
    RedrawPlot();
}

void PlotCalcolateModel::applyZoomBoxValues(RangeAxis axis, double p0, double p1) {
    const double height = Pic.height;
    if (!(height > 0)) return;
    PlotRangeRecord& row = rangeRow(axis);
    double& shift = axisShift(axis);
    // With -15..15 dB on 300 pixels and a shift of 2, edges 50 and 200 give 15 - 5 - 2 = 8 and 15
    // - 20 - 2 = -7 dB.
    const double top = row.YMax - p0 * (row.YMax - row.YMin) / height - shift;
    const double bottom = row.YMax - p1 * (row.YMax - row.YMin) / height - shift;
    // The offset is taken into the new limits, so it goes whatever the box: a click, which sets
    // no range, clears it too, and the next redraw shows the axis without it.
    shift = 0;
    if (top == bottom || !std::isfinite(top) || !std::isfinite(bottom)) return;
    row.YMin = bottom;
    row.YMax = top;
    pushUndo(axis);
    RedrawPlot();
}

// ---- Drag shift ----------------------------------------------------------------------------------

void PlotCalcolateModel::shiftStep(float x, float y) {
    const RangeAxis axis = *rangeAxisOf(m_plotType);
    const PlotRangeRecord& row = rangeRow(axis);
    if (axis == RangeAxis::Time) {
        const double width = Pic.width;
        if (!(width > 0)) return;
        // A drag of 40 pixels out of 400 over a 0.2 s range is a step of 20 ms.
        const double step = platform::roundHalfEvenTo((x - ShiftReference) / width * (row.XMax - row.XMin) * 1000, 2);
        // TimeShift is a running sum, so one NaN added to it would stay there.
        if (!std::isfinite(step)) return;
        TimeShift += step;
        LastShiftStep = step;
        // The time label shows the total shift so far, while the other axes show the latest step.
        showAxisLabel(text(TimeShift, 3) + "ms");
        RedrawPlot();
        ShiftReference = x;
        RefreshRangeTexts();
        return;
    }
    const double height = Pic.height, span = row.YMax - row.YMin;
    if (span == 0 || !std::isfinite(span) || !(height > 0)) return;
    const double yScale = height / span;
    const int decimals = axis == RangeAxis::Magnitude ? 2 : 1;
    // Rows grow downwards, hence the minus sign: moving up 30 pixels at 10 pixels per dB gives a
    // step of +3 dB.
    const double step = platform::roundHalfEvenTo(-(y - ShiftReference) / yScale, decimals);
    axisShift(axis) += step;
    LastShiftStep = step;
    showAxisLabel(text(step, decimals) + valueUnit(m_plotType));
    RedrawPlot();
    RefreshRangeTexts();
    // The next step measures from here, so movement already added to the shift is not counted
    // twice.
    ShiftReference = y;
}

// ---- Zoom steps ----------------------------------------------------------------------------------

void PlotCalcolateModel::ImageZoomX_MouseDown(int16_t index) {
    if ((index != 0 && index != 1) || !ImageZoomXTool[size_t(index)].enabled) return;
    ImageZoomXTool[size_t(index)].picture = 1;
    // Button 0 zooms out and button 1 zooms in; ZoomStep turns the 0 into a factor of 2.0 and any
    // other value into 0.5.
    ZoomStep(index == 0 ? 0 : -1);
}

void PlotCalcolateModel::ImageZoomX_MouseUp(int16_t index) {
    if ((index != 0 && index != 1) || !ImageZoomXTool[size_t(index)].enabled) return;
    ImageZoomXTool[size_t(index)].picture = 0;
}

void PlotCalcolateModel::ZoomStep(int16_t zoomIn) {
    const std::optional<RangeAxis> axis = rangeAxisOf(m_plotType);
    if (!axis) return;
    PlotRangeRecord& row = rangeRow(*axis);
    const bool time = *axis == RangeAxis::Time;
    // References into the shared row, so the assignments below store the new limits. They stay
    // untouched, with no history entry and no redraw, when zoomStepRange gives nothing.
    double& min = time ? row.XMin : row.YMin;
    double& max = time ? row.XMax : row.YMax;
    const auto range = zoomStepRange(m_plotType, min, max, zoomIn != 0 ? 0.5 : 2.0, describe(m_family).timeZoomOutLimited);
    if (!range) return;
    min = range->first;
    max = range->second;
    pushUndo(*axis);
    RedrawPlot();
}

}  // namespace zaz::plots
