#pragma once
#include <cstdint>

// The settings windows as the edit windows and the automatic update reach them: one window of
// each kind at a time, shown modally for one device.
namespace editor::SettingsWindows {

struct State {
    int16_t SettingsWindowOpen_SUB = 0;  // -1 while the SUB window is shown; the SAT one's flag
                                         // is the SAT button bar's SettingsSatOpen
};
State& state();
void reset();  // closes a window still open

// Shows the settings window of the device's kind (SAT or SUB) modally for it and returns once it
// is closed; announces wait meanwhile. False when the device has no settings window (a slot not
// in use, a kind without one) or one is already shown.
bool ShowSettings(int16_t device);

// True while a settings window is shown for this very device.
bool IsSettingsWindowOpen(int16_t device);
// Reloads every page of the window shown for the device from its info block; a window shown for
// another device keeps its pending edits.
void InitSettingsFor(int16_t device);

// The SAT button bar's settings button and the automatic update's calls.
void installHooks();

}  // namespace editor::SettingsWindows
