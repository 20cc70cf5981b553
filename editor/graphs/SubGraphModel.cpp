#include "editor/graphs/SubGraphModel.h"

#include "editor/devicemodel/ValueTables.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/graphs/SubResponses.h"
#include "platform/ui/Units.h"

#include <utility>

namespace editor::graphs {
namespace {

SubGraphHooks g_hooks;

// The plot area a SUB graph without a window computes on, twips.
constexpr int kPlotWidthTwips = 12345, kPlotHeightTwips = 3210;

}  // namespace

SubGraphHooks& subGraphHooks() { return g_hooks; }
void resetSubGraphHooks() { g_hooks = SubGraphHooks{}; }

SatGraphFrame DrawSubGraphGrid(int16_t view, int16_t device, double width, double height) {
    const SubGraphViewState& v = subGraphView();
    const bool known = device >= 0 && device < kDevices;
    return DrawResponseGraphGrid(view, known ? v.SubZoomIndex[size_t(device)] : 1,
                                 known ? v.SubShiftSteps[size_t(device)] : 0, width, height);
}

SatGraphPlot BuildSubGraphPlot(int16_t device, int16_t page, double width, double height) {
    SatGraphPlot plot;
    if (device < 0 || device >= kDevices) return plot;
    const int16_t view = subGraphView().SubGraphView[size_t(device)];
    plot.frame = DrawSubGraphGrid(view, device, width, height);
    if (page != 0 && page != 1) return plot;
    ComputeSubChannelResponse(device, page);
    Curve& total = subResponses(device)->SubChannelResponses[size_t(page)];
    const bool phase = view != 0;
    if (phase)
        for (int i = 0; i < kGridPoints; ++i) total.phase[size_t(i)] = FoldPhasePoint(total.phase[size_t(i)], i);
    plot.curves.push_back(DrawResponseCurve(plot.frame.scale, phase ? total.phase : total.magnitude,
                                            RgbOfBgr(ValueTables::SubCurveColours[size_t(page)]), phase));
    return plot;
}

void RedrawSubGraph(int16_t device, int16_t page) {
    SatGraph* graph = g_hooks.graphFor(device);
    const double w = graph ? graph->Picture1->width() : platform::twips(kPlotWidthTwips);
    const double h = graph ? graph->Picture1->height() : platform::twips(kPlotHeightTwips);
    SatGraphPlot plot = BuildSubGraphPlot(device, page, w, h);
    if (graph) graph->setPlot(std::move(plot));
}

}  // namespace editor::graphs
