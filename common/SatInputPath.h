#pragma once
#include "common/DeviceImageLayout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What a SAT's input stage does to the signal it carries, as the unit runs it from what it holds:
// the input PEQ's three sections (input, room EQ, pre-crossover, each switched by its bypass bit),
// the room-EQ stage mixed with the dry signal by the room-correction share, and the two input FIRs
// where they are switched on. A simulated loudspeaker measured through a unit plays through this,
// so a correction the unit holds is heard the way the unit would apply it.
namespace common::SatInputPath {

constexpr int kMaxInputFirTaps = 1024;
// Room left behind the filters for the recursive sections to ring out; what falls below the
// peak by more than 180 dB is cut off again.
constexpr int kSectionTailSamples = 65536;

// The impulse response at 48 kHz (1.0 unity) of the input stage of a parameter image in record
// layout; taps[k] are the values of input FIR slot k (only those of a switched-on slot are used).
// {1.0} when nothing is switched on; just the FIR taps in series when no PEQ band acts.
std::vector<double> InputPathIr(const SatParamBytes& record, const std::array<std::vector<double>, 2>& taps);

// Reads `length` bytes of the unit's memory at `address` as the unit holds them (taps not
// scrambled); an empty vector when the read failed.
using ReadMemory = std::function<std::vector<uint8_t>(uint32_t address, uint32_t length)>;

// What the input stage runs from, as read from the unit: its live parameters in record layout,
// and the taps of each switched-on input FIR (1 to kMaxInputFirTaps, as many as its count says;
// none for a slot switched off).
struct InputPathBytes {
    SatParamBytes record{};
    std::array<std::vector<double>, 2> taps;
};

// Reads the parameters, then the taps of each switched-on input FIR. Empty when a read failed or
// came back short.
std::optional<InputPathBytes> ReadInputPath(const ReadMemory& read);

// The same from the unit itself: InputPathIr of what ReadInputPath reads.
std::optional<std::vector<double>> ReadInputPathIr(const ReadMemory& read);

}  // namespace common::SatInputPath
