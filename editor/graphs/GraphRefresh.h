#pragma once
#include <cstdint>
#include <functional>

namespace editor::graphs {

// The redraws of the two device kinds that own a response graph. The SUB graph lives elsewhere:
// its window installs its redraw here; the SAT redraw is ours by default.
struct GraphRefreshHooks {
    std::function<void(int16_t device, int16_t selector)> redrawSub = [](int16_t, int16_t) {};
    std::function<void(int16_t device, int16_t selector)> redrawSat;  // RedrawSatGraph when empty
};
GraphRefreshHooks& graphRefreshHooks();
void resetGraphRefreshHooks();

// Redraws the graph of device `index` (0..24) by its kind: 1 SUB; 0 and 3..8 SAT; others nothing.
// An index out of range does nothing.
void RefreshGraph(int16_t index, int16_t selector);

}  // namespace editor::graphs
