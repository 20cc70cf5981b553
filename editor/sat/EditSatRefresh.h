#pragma once
#include <cstdint>

// Brings a device's SAT edit window into line with its images as a whole: after a load, a
// page change, a recall, a restore or a read-back. The callers hold SuspendSend, so the Send
// procedures the refresh runs show values without sending them. The parameter families add
// their steps to these procedures in the order the window is refreshed.
namespace editor::EditSatRefresh {

// Everything that does not depend on the page shown, ending with every response of the device
// recomputed for the graph.
void RefreshInputSide_SAT(int16_t device);
// The controls that show the channel of the page shown, then the layout by bridge mode and the
// curve buttons.
void RefreshOutputSide_SAT(int16_t device);

// The dispatchers by kind: SAT kinds 0 and 3..8 take the procedures above, others nothing.
void ShowDeviceParams(int16_t device);
void ShowOutputParams(int16_t device);

}  // namespace editor::EditSatRefresh
