#pragma once
#include "common/DeviceImageLayout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What a SAT does to the signal one of its channels carries, as the unit runs it from what it
// holds. The input stage: the input PEQ's three sections (input, room EQ, pre-crossover, each
// switched by its bypass bit), the room-EQ stage mixed with the dry signal by the
// room-correction share, and the two input FIRs where they are switched on. An output adds its
// own stage after the input's: its filter buffer where switched on, and its PEQ bands where its
// EQ is. A simulated loudspeaker measured through a unit plays through this, so a correction the
// unit holds is heard the way the unit would apply it.
namespace common::SatChannelPath {

constexpr int kMaxInputFirTaps = 1024;
constexpr int kMaxOutputFirTaps = 512;
// Room left behind the filters for the recursive sections to ring out; what falls below the
// peak by more than 180 dB is cut off again.
constexpr int kSectionTailSamples = 65536;

// Channel 0 is the input stage alone (what the input, ROOM EQ and PRE X-OVER sections correct);
// 1 and 2 are the input stage followed by that output's stage (the `output` of a room-EQ
// section, ZazPayload::Section).
constexpr int kChannels = 3;

// The impulse response at 48 kHz (1.0 unity) of the input stage of a parameter image in record
// layout; taps[k] are the values of input FIR slot k (only those of a switched-on slot are used).
// {1.0} when nothing is switched on; just the FIR taps in series when no PEQ band acts.
std::vector<double> InputPathIr(const SatParamBytes& record, const std::array<std::vector<double>, 2>& taps);

// Reads `length` bytes of the unit's memory at `address` as the unit holds them (taps not
// scrambled); an empty vector when the read failed.
using ReadMemory = std::function<std::vector<uint8_t>(uint32_t address, uint32_t length)>;

// What a channel runs from, as read from the unit: its live parameters in record layout, the
// taps of each switched-on input FIR (1 to kMaxInputFirTaps, as many as its count says; none for
// a slot switched off), and for an output the taps of its filter buffer when switched on (as many
// as the unit runs in the output's crossover mode).
struct PathBytes {
    SatParamBytes record{};
    std::array<std::vector<double>, 2> taps;
    std::vector<double> outputTaps;
};

// The taps an output's filter buffer runs in a crossover mode (record byte XoverMode).
int OutputFirTaps(uint8_t xoverMode);

// The impulse response of `channel` (0..2) from what it runs; {1.0} when nothing acts on it.
std::vector<double> ChannelPathIr(const PathBytes& bytes, int channel);

// Reads the parameters, then the taps of each switched-on input FIR, then those of the
// channel's output filter buffer where it is switched on. Empty when a read failed or came back
// short, or for a channel outside 0..2.
std::optional<PathBytes> ReadChannelPath(const ReadMemory& read, int channel);

// The same from the unit itself: ChannelPathIr of what ReadChannelPath reads.
std::optional<std::vector<double>> ReadChannelPathIr(const ReadMemory& read, int channel);

}  // namespace common::SatChannelPath
