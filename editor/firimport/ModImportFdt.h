#pragma once
#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The import of an outside analyser's measurement into a SAT unit's external-IR slots: the file
// read, the fractional-octave smoothing, the walk onto the frequency grid and the store into the
// slot of the page the External IR window serves.
namespace editor::firimport {

class FrmImportFdt;

namespace ModImportFdt {

// One measurement as read: P points of frequency (Hz), magnitude (dB) and phase (degrees); the
// fourth column of a response text is kept but not used.
struct Measurement {
    std::vector<double> MeasuredFrequency, MeasuredMagnitude, MeasuredPhase, MeasuredExtra;
};

struct State {
    int16_t SmoothingIndex = 0;  // 0..5 into SmoothingFractions; outlives the window
    int16_t ExtIrSlot = 0;       // 0 INPUT, 1 LOW, 2 HIGH, 3 ROOM EQ, 4 PRE X-OVER
    int16_t ExtIrLoaded = 0;     // -1 once a file was read in the open window
    int16_t ExtIrPending = 0;    // -1 from a good read until the window loads again
    QString ExtIrCurrentName;    // the slot's name at load, the file's name after a read
    Measurement measurement;     // kept: a new smoothing starts from it
    // On the linear axis: the smoothed level and the phase folded into one turn, in degrees.
    std::vector<double> SmoothedMagnitudeDb, SmoothedPhaseDegrees;
    // On the frequency grid: what CONFIRM stores (dB; radians, not folded).
    std::vector<double> ImportMagnitudeDb, ImportPhase;
    QPointer<FrmImportFdt> Window;  // the open External IR window, if any
};
State& state();
void reset();

// What the import needs of the main window; the defaults stand alone.
struct Hooks {
    // Pops the main window's smoothing menu up at a global position with item `checked` checked;
    // the pick comes back through the window's SmoothingMenuItemSelected.
    std::function<void(int16_t checked, QPoint globalPos)> popupSmoothingMenu = [](int16_t, QPoint) {};
};
Hooks& hooks();
void resetHooks();

// Asks for a measurement file, reads, smooths and shows it: -1 on success; 0 for a cancelled
// dialog or a file that cannot be opened (silently) and for a refused file ("Wrong File" shown).
// A refusal keeps the last good read, its smoothing and the window as they were.
int16_t ImportExternalIr();
// Reads an impulse text into the measurement: -1 on success, 0 (the measurement kept) on failure.
int16_t ReadImpulseTextFile(const QString& path);
// Smooths the kept measurement by `fraction` of an octave, shows it in the window's graphs and
// fills the grid arrays; nothing before a file was read in the open window.
void SmoothExternalIr(double fraction);
// Stores the grid arrays and the current name into the device's slot.
void SetExternalIrCursor(int16_t device, int16_t slot);

}  // namespace ModImportFdt
}  // namespace editor::firimport
