#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The FIR coefficient file *.saf: one tap set of a SAT unit, 24-bit taps packed with the block
// packer behind a marker that says where the FIR came from ('A' the room-EQ program, 'S' the
// editor). Layout: raw upper bound R = 3 x taps (16-bit), packed upper bound P (16-bit), P + 1
// packed bytes of the raw array (marker, then 3 bytes a tap, most significant first).
namespace editor::SafFile {

enum class SaveResult { Saved, Cancelled, WrongTapCount, WrongCoefficients, FileFailed };

struct Contents {
    char marker = 'S';
    std::vector<int32_t> taps;  // raw 24-bit words, 0..0xFFFFFF
};

constexpr int kMaxTaps = 1024;  // the largest set a unit holds

// The whole file for a tap set; WrongCoefficients when the set has fewer than `taps.size()` taps
// to give or the array would not fit the 16-bit bounds.
std::optional<std::vector<uint8_t>> BuildSafBytes(char marker, std::span<const int32_t> taps);
// Nothing for a file that is short, longer than its bounds say, packed by another packer, of a
// length that is no whole number of taps, with more taps than a unit holds, or with another marker.
std::optional<Contents> ReadSafBytes(std::span<const uint8_t> file);

// The same for a FIR of at most maxTaps taps (at most kMaxTaps), telling a file whose header
// announces more taps from a damaged one. Never unpacks more than 3 x maxTaps + 1 bytes.
struct SafRead {
    std::optional<Contents> contents;
    bool tooManyTaps = false;
};
SafRead ReadSafFile(std::span<const uint8_t> file, int maxTaps);

// Asks for a file name and writes one FIR of the device: channel 0 the input set `inputSet`
// (0, 1), channel 1 or 2 that output's set. The tap count comes from the device's parameter
// bytes. The user is told of every failure but a cancel; a failed save leaves no file behind and
// an existing file whole.
SaveResult SaveFIRToPC_SAT(int16_t device, int16_t channel, int16_t inputSet);

}  // namespace editor::SafFile
