#pragma once
#include "common/UnitValues.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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
    // Taps the room-EQ program computes for the section; its FIR payload is padded to them. The
    // input has no FIR, yet its correction is computed at this length too.
    int16_t computedTaps;
};

// The section of a kind; nullptr for a kind outside 0..4.
const Section* section(int16_t kind);

// Byte of `field` of the section's band k (0 .. maxBands - 1) in a SAT parameter image in record
// layout: the input's bands one after the other, an output's interleaved with the other output's.
int bandByte(const Section& s, int k, BandField field);

// ---- The room-EQ program's side of an upload -------------------------------------------------

// Why a correction cannot be packed as it is. Nothing is sent for any of these: a value that
// does not fit its bytes would reach the unit as another value.
enum class Unfit {
    None,
    NonFinite,       // a coefficient is NaN or infinite
    TooManyTaps,     // more coefficients than the section's payload holds
    TooManyBands,    // more bands than the section takes
    StoredTap,       // a stored tap is not a 24-bit pattern
    BandArrays,      // the frequency, gain and Q arrays differ in length
    Frequency,       // a frequency outside 0 .. 65535 Hz
    GainCode,        // a gain code outside 0 .. 127 (bit 7 would read as bypassed)
    QCode,           // a Q code outside 0 .. 255
};

// 4.0 / peak when the largest magnitude is above 4.0 (the most a tap holds), otherwise 1.
double peakScale(std::span<const double> coefficients);
Unfit checkFirUpload(std::span<const double> coefficients, size_t taps);
// The FIR payload of an upload, exactly `taps` taps: the coefficients scaled by peakScale and
// coded as encodeTaps does, then zero taps. The coefficients must pass checkFirUpload.
std::vector<uint8_t> encodeFirUpload(std::span<const double> coefficients, size_t taps);
// Taps kept as unsigned 24-bit patterns back to coefficients; nothing when one is not a pattern.
std::optional<std::vector<double>> storedTapsToValues(std::span<const int32_t> stored);

// A computed band as the upload sends it: a bell at the frequency with the codes as they are.
// Nothing when a value does not fit its byte (Unfit says which when `why` is given).
std::optional<Band> correctionBand(int32_t frequency, int32_t gainCode, int32_t qCode, Unfit* why = nullptr);
// Whether the first `count` bands of the arrays can be sent: each array holds them and each
// value fits its byte.
Unfit checkBands(std::span<const int32_t> freq, std::span<const int32_t> gainCode, std::span<const int32_t> qCode,
                 size_t count);
// The same band with bit 7 of its gain byte set: kept, but not heard.
Band bypassed(Band b);

// A band of a correction with a value no unit holds in the section's slot: the band (from 0), the
// slot's field it lies beyond and the value as the field takes it.
struct BandBeyondUnit {
    size_t band = 0;
    UnitValues::Field field;
    int value = 0;
};
// The first band whose frequency, Q code or gain code a SAT of `unitKind` does not hold in the
// section's slot for it, by the units' own ranges, which the editor applies to the bands it is
// sent. Only the bands the section has slots for and all three arrays hold are judged.
std::optional<BandBeyondUnit> firstBandBeyondUnit(const Section& s, int unitKind, std::span<const int32_t> freq,
                                                  std::span<const int32_t> gainCode, std::span<const int32_t> qCode);

}  // namespace common::ZazPayload
