/*
 * Computes the response graph as numbers: a scale, a frame of grid lines and captions, and curves
 * as points in plot units. BuildSatGraphPlot() drives a redraw: it draws the frame from the
 * device's view, zoom and shift, has the channel totals summed, then maps the stored totals
 * through the frame's scale. That order matters, because the curves read both the scale and the
 * fresh totals. Settings and responses are looked up per device on each call; a device without
 * settings gets the frame alone, at a default zoom.
 */
#include "editor/graphs/SatGraphModel.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/GraphFrame.h"
#include "editor/graphs/SatChannelResponse.h"
#include "editor/graphs/SatResponses.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace editor::graphs {
namespace Info = common::Info;

namespace {

constexpr std::array<double, 5> kFreqLabelLeft{280, 3097.2, 7360.2, 11484, 12615};
constexpr std::array<int, 7> kLevelLabelTop{85, 612, 1139, 1683, 2210, 2737, 3264};
constexpr std::array<const char*, 7> kPhaseCaptions{"+180", "+120", "+60", " 0", "-60", "-120", "-180"};
struct Zoom { double span, step; };
// Each span is six steps, so seven captions cover it at every zoom and one shift moves the scale
// by one caption row.
constexpr std::array<Zoom, 4> kZooms{{{30, 5}, {60, 10}, {90, 15}, {120, 20}}};

// Zoom and shift come from the window's buttons; they are held to their ranges all the same.
std::pair<int, int> zoomAndShift(int16_t device) {
    const SatGraphSettings* settings = graphSettings(device);
    if (!settings) return {1, 0};
    return {std::clamp<int>(settings->SatGraphZoom, 0, 3), std::clamp<int>(settings->SatGraphShift, 0, 5)};
}

// In the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double roundEven(double v) { return std::nearbyint(v); }

uint32_t channelRgb(int16_t channel) {
    if (channel < 0 || channel > 2) return 0;
    return RgbOfBgr(editor::ValueTables::SatCurveColours[size_t(channel)]);
}

// First point drawn by the drawers that start at 20 Hz: the last point below it.
int firstJoinedPoint() {
    const auto& f = frequencyGrid().frequency;
    // If point 5 is the first at 20 Hz or above, the result is 4, so the curve enters from the
    // left edge rather than starting inside the plot. Point 0 is never returned.
    int i = 1;
    while (i < kGridPoints && f[size_t(i)] < 20) ++i;
    return std::max(1, i - 1);
}

}  // namespace

uint32_t RgbOfBgr(int32_t colour) {
    // Pure red, 255, becomes 0xFF0000; bits above the low 24 are dropped.
    const uint32_t bgr = uint32_t(colour);
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// 200 Hz is one decade above 20 Hz and so lies at XPerDecade; zero and negative input, which has
// no logarithm, goes 10 units left of the plot.
double GraphScale::x(double hz) const { return hz > 0 ? XPerDecade * std::log10(hz / 20.0) : -10.0; }

double GraphScale::hzAt(double x) const { return 20.0 * std::pow(10.0, x / XPerDecade); }

double GraphScale::handleLeft(double hz) const {
    return ParamBytes::Log10OrFloor(hz / 20.0) * HandleXPerDecade - HandleOffset;
}

HandleStep dragBandHandle(const GraphScale& s, double left, double top, double dx, double dy, bool withGain) {
    const double off = s.HandleOffset;
    HandleStep step;
    // left + dx is the dragged point in plot units; less the offset it is the label's corner. With
    // an offset of 9, left 100 and dx 12 give a corner at 103 and the point at 112.
    step.left = std::clamp(left + dx - off, -off, s.PlotWidth - off);
    step.top = top;
    if (withGain) {
        const double held = std::clamp(top + dy - off, -off, s.PlotHeight - off);
        // The label is placed from the limited level, so it can stop short of the pointer: at zoom
        // 1, shift 0 the top edge reads 30 dB, which becomes 15. A phase scale will not do here,
        // since it leaves YPerDb at 0 and dbAt() divides by it.
        step.db = std::clamp(s.dbAt(held + off), -15.0, 15.0);
        step.top = s.handleTop(step.db);
    }
    // A hair over the cut, so that a point lying on a whole hertz is not taken for the one below.
    step.hz = std::floor(s.hzAt(step.left + off) + 1e-9);
    return step;
}

GraphScale ResponseGraphScale(int16_t view, int zoom, int shift, double w, double h) {
    zoom = std::clamp(zoom, 0, 3);
    shift = std::clamp(shift, 0, 5);
    GraphScale s;
    const bool phase = view != 0;
    s.XPerDecade = w / (std::log10(20000.0) - std::log10(20.0));
    s.HandleXPerDecade = s.XPerDecade;
    s.HandleOffset = kHandleOffsetPixels;
    s.HalfHeight = h / 2;
    s.PlotWidth = w;
    s.PlotHeight = h;
    if (phase) {
        s.YPerDegree = float(h / 360);
        // Built from the already rounded float, so that +180 degrees lands exactly on y = 0.
        s.YZero = 180 * double(s.YPerDegree);
    } else {
        s.YPerDb = float(h / kZooms[size_t(zoom)].span);
        // Each shift lowers the level at the top edge by one step. Zoom 1 with shift 2 gives 30 -
        // 20 = 10, so the plot runs from +10 to -50 dB. At shift 5 the factor is -20 and 0 dB lies
        // above the plot.
        s.YZero = double(s.YPerDb) * (kZooms[size_t(zoom)].span / 2 - kZooms[size_t(zoom)].step * float(shift));
    }
    return s;
}

GraphScale SatGraphScale(int16_t view, int16_t device, double w, double h) {
    const auto [zoom, shift] = zoomAndShift(device);
    return ResponseGraphScale(view, zoom, shift, w, h);
}

SatGraphFrame DrawResponseGraphGrid(int16_t view, int zoom, int shift, double w, double h) {
    zoom = std::clamp(zoom, 0, 3);
    shift = std::clamp(shift, 0, 5);
    SatGraphFrame frame;
    const bool phase = view != 0;
    frame.delayNoteVisible = phase;
    frame.firNoteVisible = false;
    frame.scale = ResponseGraphScale(view, zoom, shift, w, h);
    const GraphScale& s = frame.scale;

    std::array<double, 13> ys = phase ? GridLevels(-179, -180, 180) : GridLevels(-29.8, -30, 30);
    // Magnitude lines are placed on a fixed height of 60 dB, so zoom and shift leave them where
    // they are; 30 lands on 0 and -30 on h.
    for (double& y : ys) y = phase ? s.YZero - y * double(s.YPerDegree) : h / 2 - y * h / 60;
    addLevelLines(frame.gridLines, w, ys);
    std::array<double, 28> xs = LogGridFrequencies(19880);
    for (double& x : xs) x = s.XPerDecade * std::log10(x / 20);
    addFrequencyLines(frame.gridLines, xs, h, 0);
    frame.freqLabelLeft = kFreqLabelLeft;
    frame.levelLabelTop = kLevelLabelTop;
    // The dB table is read as 6 shifts of 7 captions for each zoom, hence 42: zoom 1, shift 2
    // starts at 42 + 14 = 56.
    for (int k = 0; k < 7; ++k)
        frame.levelCaptions[size_t(k)] =
            phase ? kPhaseCaptions[size_t(k)] : editor::ValueTables::GraphDbLabels[size_t(zoom * 42 + shift * 7 + k)];
    return frame;
}

SatGraphFrame DrawSatGraphGrid(int16_t view, int16_t device, double w, double h) {
    const auto [zoom, shift] = zoomAndShift(device);
    return DrawResponseGraphGrid(view, zoom, shift, w, h);
}

PlotCurve DrawResponseCurve(const GraphScale& scale, std::span<const double> values, uint32_t rgb, bool phase) {
    PlotCurve c;
    c.width = 2;
    c.rgb = rgb;
    const auto& axis = frequencyGrid().axis;
    // Values are matched to the grid by index, up to the shorter of the two; an empty span leaves
    // end at 0 and the curve without points.
    const int end = int(std::min<size_t>(values.size(), size_t(kGridPoints)));
    const int first = firstJoinedPoint();
    c.points.reserve(size_t(std::max(end - first, 0)));
    for (int i = first; i < end; ++i) {
        const double v = values[size_t(i)];
        c.points.push_back({roundEven(scale.XPerDecade * axis[size_t(i)]),
                            phase ? scale.yPhase(v) : roundEven(scale.yMagnitude(v))});
    }
    return c;
}

namespace {
// One channel total as a 2-pixel curve; `phase` picks the phase view's values and mapping.
PlotCurve satChannelCurve(const GraphScale& scale, int16_t channel, int16_t device, bool phase) {
    const SatDeviceResponses* r = deviceResponses(device);
    if (!r || channel < 0 || channel > 2) {
        PlotCurve none;
        none.width = 2;
        none.rgb = channelRgb(channel);
        return none;
    }
    const auto& total = r->SatChannel[size_t(channel)];
    return DrawResponseCurve(scale, phase ? total.phase : total.magnitude, channelRgb(channel), phase);
}
}  // namespace

PlotCurve DrawSatChannelMagnitude(const GraphScale& scale, int16_t channel, int16_t device) {
    return satChannelCurve(scale, channel, device, false);
}

PlotCurve DrawSatChannelPhase(const GraphScale& scale, int16_t channel, int16_t device) {
    return satChannelCurve(scale, channel, device, true);
}

PlotCurve DrawExtIrMagnitude(const GraphScale& scale, int16_t device, int16_t slot) {
    PlotCurve c;
    c.rgb = kExtIrRgb;
    const SatDeviceResponses* r = deviceResponses(device);
    if (!r || slot < 0 || slot >= kExtIrSlots) return c;
    const auto& grid = frequencyGrid();
    const auto& mag = r->ExternalIrSlots[size_t(slot)].magnitude;
    for (int i = 0; i < kGridPoints && size_t(i) < mag.size(); ++i) {
        // This curve starts at point 0, so a grid frequency of 0 needs its own x, just left of the
        // plot.
        const double x = grid.frequency[size_t(i)] == 0 ? -10 : scale.XPerDecade * grid.axis[size_t(i)];
        c.points.push_back({roundEven(x), roundEven(scale.yMagnitude(mag[size_t(i)]))});
    }
    return c;
}

PlotCurve DrawExtIrPhase(const GraphScale& scale, int16_t device, int16_t slot) {
    PlotCurve c;
    c.rgb = kExtIrRgb;
    const SatDeviceResponses* r = deviceResponses(device);
    if (!r || slot < 0 || slot >= kExtIrSlots) return c;
    const auto& axis = frequencyGrid().axis;
    const auto& ph = r->ExternalIrSlots[size_t(slot)].phaseDegrees;
    for (int i = firstJoinedPoint(); i < kGridPoints && size_t(i) < ph.size(); ++i)
        c.points.push_back({roundEven(scale.XPerDecade * axis[size_t(i)]), scale.yPhase(ph[size_t(i)])});
    return c;
}

std::vector<PlotCurve> DrawSatGraphCurves(const GraphScale& scale, int16_t device, int16_t channel) {
    std::vector<PlotCurve> curves;
    const SatGraphSettings* s = graphSettings(device);
    const SatDeviceResponses* r = deviceResponses(device);
    if (!s || !r) return curves;
    const bool phase = s->SatGraphPhase != 0;
    const int page = s->EditPage;
    // The edit page number doubles as the slot index. The external IR goes first so that the
    // channel total is painted over it.
    if (page >= 0 && page < kExtIrSlots && r->ExternalIrSlots[size_t(page)].On == 1)
        curves.push_back(phase ? DrawExtIrPhase(scale, device, int16_t(page))
                               : DrawExtIrMagnitude(scale, device, int16_t(page)));
    curves.push_back(phase ? DrawSatChannelPhase(scale, channel, device) : DrawSatChannelMagnitude(scale, channel, device));
    return curves;
}

SatGraphPlot BuildSatGraphPlot(int16_t device, int16_t channel, double width, double height) {
    SatGraphPlot plot;
    const SatGraphSettings* s = graphSettings(device);
    plot.frame = DrawSatGraphGrid(s ? s->SatGraphPhase : 0, device, width, height);
    if (!s) return plot;
    auto append = [&](int16_t c) {
        for (PlotCurve& curve : DrawSatGraphCurves(plot.frame.scale, device, c)) plot.curves.push_back(std::move(curve));
    };
    if (channel == 1 || channel == 2) {
        const uint8_t bridged = editor::DeviceImages::state().SatInfoBlocks[size_t(device)][Info::OutputMode];
        // When bridged, only channel 1 is summed, and its curve is drawn whatever the flags say;
        // otherwise both totals are summed, even for an output whose curve is switched off.
        ComputeSatChannelResponse(device, 1);
        if (bridged == 0) ComputeSatChannelResponse(device, 2);
        if (bridged != 0) {
            append(1);
        } else {
            if (s->SatOutputCurveFlags[1] == 1) append(1);
            if (s->SatOutputCurveFlags[2] == 1) append(2);
        }
    } else if (channel == 0) {
        ComputeSatChannelResponse(device, 0);
        append(0);
    }
    return plot;
}

}  // namespace editor::graphs
