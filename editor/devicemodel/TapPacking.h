#pragma once
#include <cstdint>
#include <vector>

#include "editor/devicemodel/FirTaps.h"

// The one byte block in which program, project and backup files carry a SAT device's four tap
// sets before the packer compresses it: 3 bytes a tap, most significant first, in the order input
// FIR slot 0, slot 1 (1024 taps each), output 1, output 2 (512 each), then one zero byte.
namespace editor::TapPacking {

constexpr int kRegionSlot0 = 0;
constexpr int kRegionSlot1 = 3072;
constexpr int kRegionOutput1 = 6144;
constexpr int kRegionOutput2 = 7680;
constexpr int kContentBytes = 9216;
constexpr int kBufferBytes = 9217;  // the files store its upper bound, 9216, beside the packed bytes

struct State {
    std::vector<uint8_t> PackedTapBuffer = std::vector<uint8_t>(kBufferBytes, 0);
};
State& state();
void reset();

// Value forms: the buffer of any tap sets, and its decoding. Taps keep their raw 24-bit words;
// nothing is scaled. A word outside 0..0xFFFFFF keeps only its low 24 bits.
std::vector<uint8_t> PackTapSets(const FirTaps::InputTaps& input, const FirTaps::OutputTaps& output);
// False, with both sets untouched, when the buffer is shorter than the four regions.
bool UnpackTapSets(const std::vector<uint8_t>& buffer, FirTaps::InputTaps& input, FirTaps::OutputTaps& output);

// PackedTapBuffer from the taps of device 1..24: all zero unless the device is a SAT kind.
void PackFirTaps(int16_t device);
// The device's taps from PackedTapBuffer. A device that is not a SAT kind is left alone (true);
// a buffer too short for the four regions changes nothing and returns false.
bool UnpackFirTaps(int16_t device);

}  // namespace editor::TapPacking
