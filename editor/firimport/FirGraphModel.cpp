/*
 * Computes the picture of a FIR's magnitude, phase or group delay for an import window.
 * DrawResponseGrid maps the view to scales, then derives grid lines and labels from them;
 * drawCurves places the curve on those stored scales, so the grid must be drawn first, as
 * RedrawGraph does. The cursor readout uses the same scales. Grid, labels, curves and folding
 * state are members that stay until the next drawing replaces them.
 */
#include "editor/firimport/FirGraphModel.h"

#include "editor/devicemodel/ParamBytes.h"
#include "editor/graphs/FrequencyGrid.h"

#include <algorithm>
#include <cmath>

namespace editor::firimport {

namespace {

using graphs::indexedName;

constexpr std::array<const char*, 7> kMagnitudeCaptions{"+20", "  0", "-20", "-40", "-60", "-80", "-100"};
constexpr std::array<const char*, 7> kGroupDelayCaptions{"+10", "+8", "+6", "+4", "+2", " 0", "-2"};
constexpr std::array<const char*, 7> kWrappedCaptions{"+180", "+120", "+60", " 0", "-60", "-120", "-180"};
constexpr std::array<float, 5> kLogFreqLabelLeft{240, 3160, 7300, 11500, 12700};
// The 100Hz label is put at 20000 on the linear axis, beyond the picture's right edge at 360 +
// 12600 = 12960.
constexpr std::array<float, 5> kLinFreqLabelLeft{240, 20000, 800, 6400, 12700};
constexpr std::array<float, 7> kValueLabelTop{160, 1110, 2060, 3010, 3960, 4910, 5860};
constexpr std::array<const char*, 5> kFreqCaptions{"20Hz", "100Hz", "1 kHz", "10 kHz", "20 kHz"};
// Where the window lays the labels out in the graph's frame: the picture lies at (360, 240).
constexpr float kFreqLabelTop = 6060;
constexpr float kRightColumnLeft = 12975;
// The first line of the unwrapped grid lies one step above the bottom edge.
constexpr std::array<double, 3> kUnwrappedBottomStep{1, 10, 100};

XoverGraph::View xoverView(const FirGraphSelections& v) {
    // The zoom is clamped as in DrawResponseGrid, so the scales, the captions and the readout
    // agree on one range.
    return {v.ModeView, v.ModePhase, v.ScaleX, int16_t(std::clamp<int>(v.ZoomY, 0, 2))};
}

// Consecutive segments that meet are kept as one run, so the painter draws one polyline where
// the curve is unbroken; the pieces drawn are exactly the segments given.
class Runs {
public:
    explicit Runs(std::vector<graphs::PlotCurve>& out) : m_out(out) {}
    // From the point at i to the point at i - 1.
    void line(double x1, double y1, double x2, double y2) {
        const std::array<double, 2> from{x2, y2}, to{x1, y1};
        // The join is an exact comparison, so a shared point must be computed the same way as the
        // end of one segment and the start of the next. Segments 1-2 and 2-3 then become one run
        // of three points, while a skipped piece starts a new run.
        if (!m_out.empty() && m_out.back().points.back() == from) {
            m_out.back().points.push_back(to);
            return;
        }
        m_out.push_back({{from, to}, FirGraphModel::kCurveRgb, 1});
    }

private:
    std::vector<graphs::PlotCurve>& m_out;
};

}  // namespace

FirGraphModel::FirGraphModel(bool outputWindow) : m_output(outputWindow) { layLabels(); }

void FirGraphModel::layLabels() {
    for (int i = 0; i < 5; ++i)
        labels.lay(indexedName("LblFreqGraph", i), kFreqCaptions[size_t(i)], kLogFreqLabelLeft[size_t(i)], kFreqLabelTop);
    for (int i = 0; i < 7; ++i) {
        labels.lay(indexedName("LblAmpGraph", i), "", 0, kValueLabelTop[size_t(i)]);
        labels.lay(indexedName("LblAmpGraph", i + 10), "", kRightColumnLeft, kValueLabelTop[size_t(i)]);
    }
    labels.takeWrites();
}

void FirGraphModel::DrawResponseGrid(const FirGraphSelections& view, double W, double H) {
    // These checks come before any member is written, which is what keeps the previous grid whole
    // for an unknown view.
    if (view.ModeView < 0 || view.ModeView > 2) return;
    const bool phase = view.ModeView == 1;
    if (phase && view.ModePhase != 0 && view.ModePhase != 1) return;
    const bool unwrapped = phase && view.ModePhase == 1;
    const int zoom = std::clamp<int>(view.ZoomY, 0, 2);

    scales = XoverGraph::mapView(xoverView(view), W, H);
    const XoverGraph::Mapping& m = scales;
    double unit = 0, low = 0, high = 0;
    std::array<double, 13> levels{};
    std::array<const char*, 7> captions{};
    switch (view.ModeView) {
    case 0:
        unit = m.GraphScaleYMagn;
        // Levels count from the middle of the picture, not from 0 dB: +60 belongs to the caption
        // +20 and -60 to -100, so a level is the dB value plus 40.
        low = -60, high = 60;
        levels = graphs::GridLevels(-59.8, low, high);
        captions = kMagnitudeCaptions;
        break;
    case 2:
        unit = GraphUnitDelay = m.GroupDelayScaleY;
        // Counted from the middle again, here 4 ms: +6 belongs to the caption +10 and -6 to -2.
        low = -6, high = 6;
        levels = graphs::GridLevels(-5.98, low, high);
        captions = kGroupDelayCaptions;
        break;
    default:
        unit = m.GraphScaleYPhase;
        if (unwrapped) {
            // Stored for drawCurves, which shifts the unwrapped curve by the same offset as this
            // grid.
            PhaseOffset = m.PhaseOffset;
            high = XoverGraph::PhaseRangeHalfSpans[size_t(zoom)];
            low = -high;
            levels = graphs::GridLevels(kUnwrappedBottomStep[size_t(zoom)] - high, low, high);
            // The range labels lie in one array, seven for each zoom; zoom 2 reads entries 14 to
            // 20.
            for (int k = 0; k < 7; ++k) captions[size_t(k)] = XoverGraph::PhaseRangeLabels[size_t(7 * zoom + k)];
        } else {
            low = -180, high = 180;
            levels = graphs::GridLevels(-179, low, high);
            captions = kWrappedCaptions;
        }
        break;
    }
    const auto y = [&](double s) { return m.GraphOriginY - s * unit; };

    gridLines.clear();
    std::array<double, 13> ys{};
    for (size_t i = 0; i < levels.size(); ++i) ys[i] = y(levels[i]);
    graphs::addLevelLines(gridLines, W, ys);

    const bool linear = phase && view.ScaleX == 0;
    std::vector<double> xs;
    // In the output window's unwrapped view only the choice of frequencies changes: m.x still
    // places them, and the labels below still take the linear positions.
    if (linear && !(m_output && unwrapped)) {
        for (double f : graphs::LinGridFrequencies()) xs.push_back(m.x(f));
    } else {
        for (double f : graphs::LogGridFrequencies(phase ? 19980 : 19900)) xs.push_back(m.x(f));
    }
    graphs::addFrequencyLines(gridLines, xs, y(low), y(high));

    // The output window's unwrapped grid writes the first frequency label only when it moved.
    placeLabels(captions, linear, !(m_output && unwrapped), W);
}

void FirGraphModel::placeLabels(const std::array<const char*, 7>& captions, bool linearAxis, bool writeFirstLeft,
                                double width) {
    for (int column : {0, 10})
        for (int k = 0; k < 7; ++k) labels.setCaption(indexedName("LblAmpGraph", column + k), captions[size_t(k)]);
    // One factor, taken from the width, scales the lefts and the tops. At 6300 twips it is 0.5,
    // which moves the logarithmic 10 kHz label from 11500 to 5750; the first label's left is not
    // scaled.
    const float scale = float(width / kWidth);
    const auto& lefts = linearAxis ? kLinFreqLabelLeft : kLogFreqLabelLeft;
    labels.setLeft(indexedName("LblFreqGraph", 0), lefts[0], writeFirstLeft);
    for (int i = 1; i < 5; ++i) labels.setLeft(indexedName("LblFreqGraph", i), lefts[size_t(i)] * scale);
    for (int k = 0; k < 7; ++k) {
        const float top = kValueLabelTop[size_t(k)] * scale;
        labels.setTop(indexedName("LblAmpGraph", k), top);
        labels.setTop(indexedName("LblAmpGraph", k + 10), top);
    }
}

void FirGraphModel::drawCurves(const FirGraphSelections& view, const FirGraphData& data, double thresholdDb) {
    curves.clear();
    // Each repaint folds its wrapped curve from a fresh state, so an unchanged repaint draws the
    // same curve.
    fold = {};
    const std::vector<double>& f = graphs::frequencyGrid().frequency;
    const size_t points = f.size();
    const std::span<const double> magnitude = data.magnitudeDb;
    // The magnitude is required in every view because the phase and group-delay views test it
    // against the threshold. The curves are already cleared, so data that is too short shows an
    // empty graph.
    if (points < 2 || magnitude.size() < points) return;
    const XoverGraph::Mapping& m = scales;
    // Every x goes through this one rounding, so neighbouring segments get identical ends and Runs
    // can join them.
    const auto x = [&](size_t i) { return double(float(std::nearbyint(m.x(f[i])))); };
    const auto visibleFrom = [](double hz) { return hz > 0 && hz >= 20; };
    Runs runs(curves);

    if (view.ModeView == 0) {
        for (size_t i = 1; i < points; ++i) {
            // Points below 20 Hz would be zero-length pieces left of the picture: nothing shows.
            if (!visibleFrom(f[i])) continue;
            // Only the right-hand point has to reach 20 Hz; the first segment drawn may begin at a
            // grid point below it, left of the picture.
            runs.line(x(i), float(m.yMagnitude(magnitude[i])), x(i - 1), float(m.yMagnitude(magnitude[i - 1])));
        }
        return;
    }

    if (view.ModeView == 2) {
        const auto delay = [&](size_t i) { return i < data.groupDelayMs.size() ? data.groupDelayMs[i] : 0.0; };
        for (size_t i = 1; i < points; ++i) {
            if (!visibleFrom(f[i])) continue;
            const double yi = float(m.yGroupDelay(delay(i)));
            switch (ThresholdPiece(magnitude[i - 1], magnitude[i], thresholdDb)) {
            case CurvePiece::Segment: runs.line(x(i), yi, x(i - 1), float(m.yGroupDelay(delay(i - 1)))); break;
            // Draws a level piece at this point's own delay, leaving the previous point's value
            // out.
            case CurvePiece::StepIn: runs.line(x(i), yi, x(i - 1), yi); break;
            case CurvePiece::None: break;
            }
        }
        return;
    }

    if (view.ModeView != 1 || !data.phase) return;
    const bool wrapped = view.ModePhase == 0;
    const bool withoutLatency = view.RemoveLatency == 1;
    const std::vector<double>& curve = wrapped ? (withoutLatency ? data.phase->wrappedNoLatency : data.phase->wrapped)
                                               : (withoutLatency ? data.phase->unwrappedNoLatency : data.phase->unwrapped);
    // Checked once here, since the loop reads the curve at every grid point without further tests.
    if (curve.size() < points) return;
    // Wrapped values are folded instead of shifted. For unwrapped ones the offset comes from the
    // last unwrapped grid, so that grid must precede this call.
    const int32_t offset = wrapped ? 0 : PhaseOffset;
    const auto yPhase = [&](double degrees) { return double(float(m.yPhase(degrees, offset))); };
    for (size_t i = 1; i < points; ++i) {
        if (!visibleFrom(f[i])) {
            // The output window runs its fold through the low points it does not draw.
            if (wrapped && m_output) graphs::FoldPhasePoint(fold, curve[i], int32_t(i));
            continue;
        }
        const CurvePiece piece = ThresholdPiece(magnitude[i - 1], magnitude[i], thresholdDb);
        // A piece left out does not advance the fold, so folding goes on from the last point that
        // was passed to it.
        if (piece == CurvePiece::None) continue;
        if (piece == CurvePiece::StepIn) {
            // The fold sees only this point; the one before it is not drawn and must not influence
            // the state here.
            const double yi = yPhase(wrapped ? graphs::FoldPhasePoint(fold, curve[i], int32_t(i)) : curve[i]);
            runs.line(x(i), yi, x(i - 1), yi);
            continue;
        }
        // The fold takes the point before first, then this one, as the pieces are drawn.
        const double previous = wrapped ? graphs::FoldPhasePoint(fold, curve[i - 1], int32_t(i - 1)) : curve[i - 1];
        // Folding changes the state, so the two calls stand as separate statements; as arguments
        // of one call their order would be unspecified. In a row of full segments each inner point
        // is folded twice, first as the current point and then as the previous one.
        const double value = wrapped ? graphs::FoldPhasePoint(fold, curve[i], int32_t(i)) : curve[i];
        runs.line(x(i), yPhase(value), x(i - 1), yPhase(previous));
    }
}

void FirGraphModel::RedrawGraph(const FirGraphSelections& view, const FirGraphData& data, double thresholdDb,
                                double width, double height) {
    // Must run first, because the curves read scales and PhaseOffset. With an unknown ModeView the
    // old grid stays, but drawCurves still clears the curves.
    DrawResponseGrid(view, width, height);
    drawCurves(view, data, thresholdDb);
}

QString FirGraphModel::GetCursorReadout(const FirGraphSelections& view, double x, double y) const {
    // Reads the scales of the last grid, so the view passed in should be the one that was drawn.
    return XoverGraph::XoverReadoutText(xoverView(view), scales, x, y);
}

}  // namespace editor::firimport
