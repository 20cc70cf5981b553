#pragma once
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SatGraphModel.h"

#include <cstdint>

// The SUB response graph: the shared frame in the device's view, zoom and shift, and on it the
// total of the page's channel (red input, blue output). The SUB window's graph widget paints it.
namespace editor::graphs {

// The frame of the device's view; the scale it sets is the one handles and the cursor use.
SatGraphFrame DrawSubGraphGrid(int16_t view, int16_t device, double width, double height);
// The page's total, recomputed first; in the phase view folded in place into -180..180 point by
// point. Page 0 input, 1 output; any other page: the frame alone.
SatGraphPlot BuildSubGraphPlot(int16_t device, int16_t page, double width, double height);

// Recomputes the page's total and redraws the device's SUB graph (satGraphHooks().subGraphFor);
// without a graph only the total is computed.
void RedrawSubGraph(int16_t device, int16_t page);

}  // namespace editor::graphs
