/*
 * Builds the SUB graph's drawing data from the stored responses and the device's view settings. A
 * plot starts with the frame, whose scale then places the curve; the page's channel total is
 * recomputed just before it is drawn.
 */
#include "editor/graphs/SubGraphModel.h"

#include "editor/devicemodel/ValueTables.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/graphs/SubResponses.h"

namespace editor::graphs {
SatGraphFrame DrawSubGraphGrid(int16_t view, int16_t device, double width, double height) {
    const SubGraphViewState& v = subGraphView();
    const bool known = device >= 0 && device < kDevices;
    // A device out of range still gets a frame, at zoom index 1 without shift.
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
    // Not null here, since the device range was checked above.
    Curve& total = subResponses(device)->SubChannelResponses[size_t(page)];
    const bool phase = view != 0;
    // Folding overwrites the stored total. The recomputation above starts each drawing from
    // unfolded sums again.
    if (phase)
        for (int i = 0; i < kGridPoints; ++i) total.phase[size_t(i)] = FoldPhasePoint(total.phase[size_t(i)], i);
    plot.curves.push_back(DrawResponseCurve(plot.frame.scale, phase ? total.phase : total.magnitude,
                                            RgbOfBgr(ValueTables::SubCurveColours[size_t(page)]), phase));
    return plot;
}

void RedrawSubGraph(int16_t device, int16_t page) {
    // Captures by value, leaving the size to be supplied when the plot is built.
    RedrawResponseGraph(satGraphHooks().subGraphFor(device),
                        [device, page](double w, double h) { return BuildSubGraphPlot(device, page, w, h); });
}

}  // namespace editor::graphs
