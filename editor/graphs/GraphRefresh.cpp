/*
 * Routes a redraw request to the SUB or SAT graph according to the kind stored for the device. The
 * hooks are looked up at each call, so replacing or resetting them takes effect from the next
 * refresh.
 */
#include "editor/graphs/GraphRefresh.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SubGraphModel.h"

namespace editor::graphs {
namespace {
GraphRefreshHooks g_refreshHooks;
}

GraphRefreshHooks& graphRefreshHooks() { return g_refreshHooks; }
void resetGraphRefreshHooks() { g_refreshHooks = GraphRefreshHooks{}; }

void RefreshGraph(int16_t index, int16_t selector) {
    // The range test must come before the device record is looked up.
    if (index < 0 || index > 24) return;
    const int kind = editor::Devices::record(index).Kind;
    if (kind == 1) {
        if (g_refreshHooks.redrawSub) g_refreshHooks.redrawSub(index, selector);
        else RedrawSubGraph(index, selector);
    } else if (kind == 0 || (kind >= 3 && kind <= 8)) {
        if (g_refreshHooks.redrawSat) g_refreshHooks.redrawSat(index, selector);
        else RedrawSatGraph(index, selector);
    }
}

}  // namespace editor::graphs
