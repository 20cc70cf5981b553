#pragma once
#include <QString>
#include <cstdint>
#include <functional>

// The automatic update after a change made on a device itself: the meter poll sees the change
// bits of a status reply, names what to read again, and calls AutoUpdateSat or AutoUpdateSub.
// The update reads (command 22 only), takes what it read into the editor's images and refreshes
// every window that shows the device with SuspendSend(0) held at -1, so that showing a value
// read from the device never sends it back.
namespace editor::ModAutoUpdate {

struct State {
    // Set by the meter poll before the call, cleared by the update.
    int16_t AutoUpdateDevice = 0;
    int16_t ReReadImage = 0;     // 1: info block and parameters are read again
    int16_t ReReadAllNames = 0;  // 1: the names of all 8 programs, else only the running one's
    int16_t ChangedTapMask = 0;  // bit 0, 1 input FIR slots 0, 1; bit 2, 3 output FIRs 1, 2
    int16_t SubRereadBlocks = 0;  // SUB: 1 reads info block and parameters again
    int16_t SubRereadNames = 0;   // SUB: 1 reads all 8 program names
    // Set by the comparison for a connected room-EQ program; cleared at the end of each update.
    int16_t ZazNotifyPending = 0;
    int16_t ZazBypassChanged = 0;
    int16_t ZazModeChanged = 0;
};
State& state();
void reset();  // state and hooks as at start

// What the update needs of the windows above it besides the edit window's port. The defaults do
// nothing (no window open), so the images are still brought up to date.
struct Hooks {
    // The main window's "GUI updating..........." label.
    std::function<void(bool visible)> ShowGuiUpdating = [](bool) {};
    // The output page the SAT window showed last (1 or 2).
    std::function<int16_t(int16_t device)> SatOutputPage = [](int16_t) { return int16_t(1); };
    // The SAT window's layout by output mode (info byte 261).
    std::function<void(int16_t device)> LayoutEditSatByMode = [](int16_t) {};
    // The settings window, while it is shown for the device.
    std::function<bool(int16_t device)> IsSettingsWindowOpen = [](int16_t) { return false; };
    std::function<void(int16_t device)> InitSettings_SAT = [](int16_t) {};
    std::function<void(int16_t device)> InitSettings_SUB = [](int16_t) {};
    // The SAT output FIR crossover designed anew; the output page's mode bar; the crossover-mode
    // window while it is open for the device.
    std::function<void(int16_t device, int16_t output)> DesignFirXover = [](int16_t, int16_t) {};
    std::function<void(int16_t device, int16_t page)> ShowXoverOutMode_SAT = [](int16_t, int16_t) {};
    std::function<bool(int16_t device)> IsXoverModeWindowOpen = [](int16_t) { return false; };
    std::function<void(int16_t device)> initFrmOutXoverMode = [](int16_t) {};

    // Tells a connected room-EQ program that the bypass (value 1) or the output mode (value 2)
    // of its section changed: rewrites its start file, sends link command 35 and removes the
    // start file unless the program took it. True when it did; the default tells nobody.
    std::function<bool(int16_t device, int16_t zazKind, uint8_t value)> NotifyZazProgram =
        [](int16_t, int16_t, uint8_t) { return false; };
};
Hooks& hooks();

// Both run synchronously inside the poll's pass; they block for the reads they make.
void AutoUpdateSat();
void AutoUpdateSub();

// Take the read-back info block, or the read-back parameters, of the device into the live copy
// and refresh what shows them. Called by AutoUpdateSat only after a good read.
void RefreshSatWindows(int16_t device);
void RefreshSatEditPages(int16_t device);
// The same for a SUB, called by AutoUpdateSub: each section the unit changed is taken and shown
// alone.
void RefreshSubWindows(int16_t device);
void RefreshSubEditPages(int16_t device);

// " - P" n ": " and the running program's name.
QString ProgramCaption(int16_t device);

}  // namespace editor::ModAutoUpdate
