#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A room-EQ correction as it travels from the room-EQ program to the editor and on into a SAT
// unit: FIR taps in the units' 24-bit format (3 bytes a tap, most significant first, 21
// fractional bits), PEQ bands of 5 bytes in the order the parameter image keeps them, and the
// section of the unit each correction lands in. Both programs code and decode with these.
namespace common::ZazPayload {

// ---- Taps ----------------------------------------------------------------------------------

constexpr int32_t kTapOne = 0x200000;     // 1.0 (2^21)
constexpr int32_t kTapMaxRaw = 0x7FFFFF;  // just below +4.0
constexpr int32_t kTapMinRaw = 0x800000;  // -4.0 as a 24-bit pattern
constexpr size_t kTapBytes = 3;

// 24-bit pattern -> value: raw / 2^21, two's complement over 24 bits (0x800000 is -4.0).
double TapToValue(int32_t raw);
// Value -> 24-bit pattern, rounded half to even. Values outside the range saturate (+4.0 and
// above give 0x7FFFFF, below -4.0 give 0x800000) instead of wrapping round; NaN gives 0.
int32_t ValueToTap(double value);
// Three bytes, most significant first; only the low 24 bits of raw are used.
void TapToBytes(int32_t raw, uint8_t* out);
int32_t TapFromBytes(const uint8_t* in);

// Exactly `count` taps from a tap payload: a longer payload is cut, a shorter one (also one
// ending inside a tap) padded with zero taps.
std::vector<double> decodeTaps(std::span<const uint8_t> payload, size_t count);
// The payload of taps, each rounded and saturated as ValueToTap does.
std::vector<uint8_t> encodeTaps(std::span<const double> taps);

// ---- PEQ bands ------------------------------------------------------------------------------

constexpr size_t kBandBytes = 5;
// Shape, frequency high byte, frequency low byte (Hz = high x 256 + low), Q code, gain code
// (bit 7: the band is bypassed).
using Band = std::array<uint8_t, kBandBytes>;
enum BandField : int { Shape = 0, FreqHigh = 1, FreqLow = 2, QCode = 3, GainCode = 4 };

// Whole bands the payload holds: bytes past the last whole band are not a band.
size_t bandCount(std::span<const uint8_t> payload);
// Band k of the payload; k must be below bandCount.
Band band(std::span<const uint8_t> payload, size_t k);
std::vector<uint8_t> encodeBands(std::span<const Band> bands);

// ---- Sections -------------------------------------------------------------------------------

// The section of a SAT unit the program corrects, as the edit window's page names it.
enum Kind : int16_t { Input = 0, Low = 1, High = 2, RoomEq = 3, PreXover = 4 };
constexpr int16_t kKinds = 5;

struct Section {
    int eqBypassByte;   // parameter image byte holding the section's EQ bypass bit
    int eqBypassBit;
    int firBypassByte;  // -1: the section has no FIR
    int firBypassBit;
    int16_t output;     // 0 the input's bands, 1 or 2 the bands of that output
    int16_t firstBand;  // input band 0..50, or band 0 of the output
    int16_t maxBands;   // bands a correction may fill; more are not taken
    int16_t firChannel; // input FIR channel 0 or 1; -1 for an output or none
    int16_t firTaps;    // taps the section's FIR holds; 0 none
};

// The section of a kind; nullptr for a kind outside 0..4.
const Section* section(int16_t kind);

}  // namespace common::ZazPayload
