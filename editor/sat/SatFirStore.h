#pragma once
#include "editor/devicemodel/FirTaps.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// Storing a FIR into a SAT unit's input FIR slot or output FIR, with its name and tap count, the
// unit's load command and the copy to every unit linked with it. The FIR wizard and both FIR
// import windows store through here.
namespace editor::SatFirStore {

// How the input FIR's name and tap counts reach the unit: the slot's 16 name bytes and then the
// four count bytes, or the whole 36-byte block from 675 (both names, both counts).
enum class NameBlock { NameThenCounts, Whole };

struct InputFir {
    int16_t slot = 0;            // 0 the room-EQ FIR, 1 the pre-crossover FIR
    QString name;                // the first 16 characters are stored, blank-padded
    int tapCount = 0;            // the count the unit is told; all 1024 taps are written
    FirTaps::InputTaps::value_type taps{};  // 24-bit device patterns
    // A peak position the file itself carries, sent for either slot. Without one, slot 0 sends
    // the index of its largest tap and slot 1 sends none (bytes 497..499 left alone).
    std::optional<int> peak;
    bool zazMark = false;        // the FIR came from the room-EQ program: byte 526 set on success
    NameBlock nameBlock = NameBlock::Whole;
};

struct OutputFir {
    int16_t output = 1;          // 1 LOW, 2 HIGH
    QString name;
    FirTaps::OutputTaps::value_type taps{};
    bool zazMark = false;
};

// Writes the FIR into the device's images and then to the unit. True when a unit on line
// acknowledged every command (name, counts, each tap block, the load) and stayed on line; a unit
// off line from the start takes the FIR into its images only and counts as stored. Images keep
// what the steps before a failure wrote. `stepDone` is called after each acknowledged name,
// count and load command, for a progress display. Blocks until the unit answered.
bool StoreInputFir(int16_t device, const InputFir& fir, const std::function<void()>& stepDone = {});
bool StoreOutputFir(int16_t device, const OutputFir& fir);

// Repeats what the source device holds for that FIR on each linked SAT unit of its model (once
// per shared link bit); an output FIR only on units in the source's output mode. With `zazMark`
// each unit that took the input FIR also gets the ZAZ mark (WriteZazMark). A unit that fails
// ends its link group; the next group is still served. Nothing is reported.
void LinkInputFir(int16_t source, int16_t slot, NameBlock nameBlock = NameBlock::Whole, bool zazMark = false);
void LinkOutputFir(int16_t source, int16_t output);

// Byte 526 set to 1 in the images and written to the unit alone (one byte at its device
// address): the unit holds a room-EQ result. True when a unit on line took it; a unit off line
// takes it into its images only and counts as marked.
bool WriteZazMark(int16_t device);

// The index of the first tap with the largest magnitude; 0 for no taps.
int PeakTapIndex(const double* taps, int count);

}  // namespace editor::SatFirStore
