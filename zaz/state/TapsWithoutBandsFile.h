#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The sections of units whose FIR holds taps a correction brought without bands of its own
// (Tmp/TapsWithoutBands.tmp), kept across runs because the unit keeps them: the marker 15 and the
// record count as 16-bit words, then per record the unit's unique ID (a 16-bit byte count, 0 to
// 32767, and its bytes), the section (16-bit, one with a FIR) and the 64-bit digest of the taps
// as the section holds them; little-endian, nothing after the last record. No Qt.
namespace zaz::state {

struct TapsWithoutBandsRecord {
    std::string unitId;
    int16_t zazKind = 0;
    uint64_t tapsDigest = 0;
    bool operator==(const TapsWithoutBandsRecord&) const = default;
};

inline constexpr int16_t kTapsWithoutBandsMarker = 15;
// Four sections with a FIR on each of 24 units; the oldest record gives way beyond.
inline constexpr size_t kMostTapsWithoutBandsRecords = 96;
inline constexpr size_t kMostUnitIdBytes = 0x7FFF;  // what the start file carries of a text
inline constexpr size_t kMostTapsWithoutBandsBytes =
    4 + kMostTapsWithoutBandsRecords * (2 + kMostUnitIdBytes + 2 + 8);

// The digest of a section's taps, 3 bytes a tap as the unit holds them (FNV-1a, 64 bits).
uint64_t tapsDigest(std::span<const uint8_t> taps);

// The records must lie within the bounds the reader takes: at most kMostTapsWithoutBandsRecords,
// IDs of at most kMostUnitIdBytes, sections with a FIR, no unit and section twice.
std::vector<uint8_t> encodeTapsWithoutBands(std::span<const TapsWithoutBandsRecord> records);
// Nothing for a file its writer could not have written: another marker, a count beyond the
// bound, a record cut short or beyond its bounds, a unit and section twice, bytes after the last.
std::optional<std::vector<TapsWithoutBandsRecord>> decodeTapsWithoutBands(std::span<const uint8_t> bytes);

}  // namespace zaz::state
