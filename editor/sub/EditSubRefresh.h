#pragma once
#include "editor/graphs/SubResponses.h"

#include <array>
#include <cstdint>
#include <functional>

// The SUB edit window brought in line with its device's images, its per-device view state and
// the user level it shows. The callers of the refreshes hold SuspendSend: what is shown is not
// sent. Every procedure does nothing for a device without a SUB window.
namespace editor::EditSubRefresh {

constexpr int kDeviceSlots = 25;

// The graph view of each device's window; the graph code reads it.
using State = graphs::SubGraphViewState;
State& state();
void reset();
void ResetSubView(int16_t device);

// The filters, PEQ, EQ bypass and graph of the window belong to their own procedures; they hook
// in here. By default the window has none of them and these do nothing.
struct Hooks {
    // Filter, PEQ and EQ-bypass sections from the images, and the responses they draw.
    std::function<void(int16_t device)> refreshFilterSections = [](int16_t) {};
    // The cursor switch and group-plot button of the page shown.
    std::function<void(int16_t device, int16_t page)> refreshGraphView = [](int16_t, int16_t) {};
    // The band handles fitted to the page shown.
    std::function<void(int16_t device)> adaptCursor = [](int16_t) {};
    // Taking what the unit changed itself in its filter sections: 0 input side, 1 output side.
    std::function<void(int16_t device, int16_t side)> syncFilterSections = [](int16_t, int16_t) {};
    // The program files of the bar's Load and Save buttons.
    std::function<void(int16_t device)> loadProgramFromPC = [](int16_t) {};
    std::function<void(int16_t device)> saveProgramToPC = [](int16_t) {};
};
Hooks& hooks();

// Every section of the window except the gain fader and what depends on the page.
void RefreshEditWindow_SUB(int16_t device);
// The gain fader of the page shown, the group gain offset and the page's graph view controls.
void RefreshGroupInfo_SUB(int16_t device);
// Page tabs for an administrator only; with the GUI lock and no administrator, every section and
// the service buttons disabled.
void ApplyUserLevel_SUB(int16_t device);

}  // namespace editor::EditSubRefresh
