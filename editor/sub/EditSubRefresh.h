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


// Every section of the window except the gain fader and what depends on the page.
void RefreshEditWindow_SUB(int16_t device);
// The gain fader of the page shown, the group gain offset and the page's graph view controls.
void RefreshGroupInfo_SUB(int16_t device);
// Every section and the graph from the images, nothing sent: the window, its page's group values
// and graph, as after a recall or a program load.
void ShowImages_SUB(int16_t device);
// Page tabs for an administrator only; with the GUI lock and no administrator, every section and
// the service buttons disabled.
void ApplyUserLevel_SUB(int16_t device);

}  // namespace editor::EditSubRefresh
