#pragma once
#include <cstdint>
#include <functional>

namespace editor::graphs {

// The redraws of the two device kinds that own a response graph; a test may put its own in place.
struct GraphRefreshHooks {
    std::function<void(int16_t device, int16_t selector)> redrawSub;  // RedrawSubGraph when empty
    std::function<void(int16_t device, int16_t selector)> redrawSat;  // RedrawSatGraph when empty
};
GraphRefreshHooks& graphRefreshHooks();
void resetGraphRefreshHooks();

// Redraws the graph of device `index` (0..24) by its kind: 1 SUB; 0 and 3..8 SAT; others nothing.
// An index out of range does nothing.
void RefreshGraph(int16_t index, int16_t selector);

}  // namespace editor::graphs
