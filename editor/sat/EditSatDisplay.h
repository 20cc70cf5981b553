#pragma once
#include <cstdint>

// What the SAT edit window shows without sending: the CURSOR switch and the band handles, the
// curve buttons, the pages and locks by user level, the output layout by bridge mode and the
// external-IR switch. Each works on the device's open window and does nothing when it has none.
// Visibility and places are written only when they change, so refreshes do not repaint.
class QLabel;
class QWidget;

namespace editor::EditSatDisplay {

// Flips the CURSOR word of the page shown (word `channel` on an output page, word `page` on an
// input-side page) and shows it.
void ToggleCursor_SAT(int16_t device, int16_t channel, int16_t page);
void ShowCursorButton_SAT(int16_t device, int16_t channel, int16_t page, int16_t flag);
// Shows the handles of the page when its CURSOR is on and its EQ is not bypassed; hides all
// others; then places them by gain.
void UpdateCursorView_SAT(int16_t device, int16_t channel, int16_t page);

void ShowHidePlots_SAT(int16_t device, int16_t channel);
void ResetInputViewButton_SAT(int16_t device, int16_t channel);
void ShowGroupPlotButton_SAT(int16_t device, int16_t channel);

// Tabs, PRE X-OVER curve button and locked frames by the user level and the GUI lock; may
// change the window to the INPUT page.
void ApplyUserLevel_SAT(int16_t device);
// Tabs, meters, curve buttons and L/H link by the bridge mode (info byte 261); may change the
// window to the INPUT page.
void LayoutEditSatByMode(int16_t device);
// The external-IR switch and name of the page's slot (the painter behind ModEditSat's
// ShowExtIrState_SAT).
void ShowExtIrSwitch(int16_t device, int16_t slot);

// The button bar's lock and login labels from the info block and the user level.
void ShowPanelLock_SAT(int16_t device);
void ShowGuiLock_SAT(int16_t device);
void ShowLogin_SAT(int16_t device);


}  // namespace editor::EditSatDisplay
