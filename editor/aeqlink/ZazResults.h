#pragma once
#include <cstdint>
#include <functional>
#include <span>

// Where the room-EQ program's results enter the unit: its section's EQ and FIR bypass, its PEQ
// bands (5 bytes a band) and its FIR taps (3 bytes a tap, as sent). Each takes the device, the
// section the program corrects (0 INPUT, 1 LOW, 2 HIGH, 3 ROOM EQ, 4 PRE X-OVER) and the
// command's data, puts it into the images, the open edit window and its graph, sends it to the
// unit and repeats it on the units linked with it. Each tells the link whether it applied
// anything; the program is told "not applied" otherwise. Only the unit the program works on,
// in use with its SAT edit window open and on line, takes a result: for a unit off line the
// image, the window and the linked units stay as they were.
namespace editor::ZazResults {

// What of a band or FIR command the unit took.
enum class Taken {
    Nothing,  // refused before anything was sent: the unit, its image and its linked units as they were
    Whole,    // in the unit, its image and window, and repeated on the linked units
    Part,     // the unit was lost (or refused a block) on the way and may hold any part of it; its
              // image and window went back to what they held and no linked unit was served
};

// Command 30: the section's EQ bypass bit set for value 1, cleared for any other value. A unit
// lost while the switch is sent to it leaves its image, its window and its linked units as they
// were, and the switch counts as not applied.
bool SetZazIirBypass(int16_t device, int16_t zazKind, uint8_t value);
// Command 31: the same for the section's FIR; INPUT has none and takes nothing.
bool SetZazFirBypass(int16_t device, int16_t zazKind, uint8_t value);
// Command 33: whole bands only, into the section's first bands up to its limit; further bands
// and bytes past the last whole band are not taken. Every band goes to the unit before any goes
// to a linked unit; then the ZAZ mark is set. Nothing, with nothing taken or sent, when a band
// changes a value to one no unit can hold (a shape beyond the list, a frequency, Q or gain beyond
// its range); a value sent back as the unit holds it is taken. Part when the unit is lost at a
// band: the bands stop there.
Taken ApplyZazPeqBands(int16_t device, int16_t zazKind, std::span<const uint8_t> bands);
// Command 34: the section's FIR (1024 taps for ROOM EQ and PRE X-OVER, 512 for an output; a
// shorter payload is padded with zero taps, a longer one cut), named, loaded and linked; sets
// the ZAZ mark. Nothing for INPUT; Part when the unit did not take the whole FIR.
Taken ApplyZazFirTaps(int16_t device, int16_t zazKind, std::span<const uint8_t> taps);

// The dispatcher calls these; a test of the link alone may put its own in place.
struct Hooks {
    std::function<bool(int16_t device, int16_t zazKind, uint8_t value)> SetZazIirBypass;
    std::function<bool(int16_t device, int16_t zazKind, uint8_t value)> SetZazFirBypass;
    std::function<Taken(int16_t device, int16_t zazKind, std::span<const uint8_t> bands)> ApplyZazPeqBands;
    std::function<Taken(int16_t device, int16_t zazKind, std::span<const uint8_t> taps)> ApplyZazFirTaps;
};
Hooks& hooks();
void resetHooks();  // the appliers above

}  // namespace editor::ZazResults
