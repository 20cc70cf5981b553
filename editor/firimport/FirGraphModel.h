#pragma once
#include "editor/firimport/FirPhaseCurves.h"
#include "editor/graphs/GraphFrame.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/graphs/SatGraphModel.h"
#include "editor/sat/FrmOutXoverModeGraph.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

// The graph of a FIR import window as numbers: the scales, grid lines and scale labels of its view
// and the curve of the shown FIR, in twips of the picture (origin top left, y down). The window's
// painter draws what this holds; the scales, labels and phase folding belong to this graph alone,
// so no other graph drawn meanwhile changes what it shows or reads out.
namespace editor::firimport {

struct FirGraphSelections {
    int16_t ModeView = 0;       // 0 magnitude, 1 phase, 2 group delay
    int16_t ModePhase = 0;      // 0 wrapped, 1 unwrapped
    int16_t ScaleX = 1;         // phase view: 0 linear, 1 logarithmic frequency axis
    int16_t ZoomY = 2;          // unwrapped range 0..2
    int16_t RemoveLatency = 0;  // 1: the curves without the FIR's latency
};

// The arrays the curves are drawn from, one value per frequency-grid point; the group delay may
// be one shorter (its last point draws at 0 ms).
struct FirGraphData {
    std::span<const double> magnitudeDb;
    std::span<const double> groupDelayMs;
    const FirPhaseCurves* phase = nullptr;
};

class FirGraphModel {
public:
    static constexpr double kWidth = 12600, kHeight = 5760;  // the picture as laid out, twips
    static constexpr uint32_t kCurveRgb = 0xFF0000;

    // The output window draws its unwrapped grid on the log lines on both axes, keeps the Left of
    // the first frequency label there, and folds its wrapped curve through the points below 20 Hz.
    explicit FirGraphModel(bool outputWindow);

    // The labels as the window lays them out, in twips of the graph's frame.
    void layLabels();
    // Scales, grid lines and labels of the view for a picture width x height; an unknown view or
    // phase mode draws nothing and leaves everything as it was.
    void DrawResponseGrid(const FirGraphSelections& view, double width = kWidth, double height = kHeight);
    // The curve of the view on the scales of the last grid; a phase or group-delay point is drawn
    // only where the magnitude is at least thresholdDb.
    void drawCurves(const FirGraphSelections& view, const FirGraphData& data, double thresholdDb);
    // Both, as a repaint does.
    void RedrawGraph(const FirGraphSelections& view, const FirGraphData& data, double thresholdDb,
                     double width = kWidth, double height = kHeight);

    // The value and frequency under a point of the picture (twips), held inside it.
    QString GetCursorReadout(const FirGraphSelections& view, double x, double y) const;

    XoverGraph::Mapping scales;   // of the last grid drawn
    double GraphUnitDelay = 0;    // twips per ms, kept from the last group-delay grid
    int32_t PhaseOffset = 0;      // degrees, kept from the last unwrapped grid
    graphs::ScaleLabels labels;
    std::vector<graphs::PlotLine> gridLines;
    std::vector<graphs::PlotCurve> curves;  // runs of joined segments, in drawing order
    graphs::PhaseFoldingState fold;

private:
    void placeLabels(const std::array<const char*, 7>& captions, bool linearAxis, bool writeFirstLeft, double width);
    bool m_output;
};

}  // namespace editor::firimport
