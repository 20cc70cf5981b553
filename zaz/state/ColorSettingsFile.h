#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The trace colour file of the room-EQ program (Tmp/TraceColor.tmp, a project's .clr): the marker
// 13 as a 16-bit word, then the eleven palette colours as 32-bit values (red in the lowest byte,
// then green and blue), little-endian. No Qt.
namespace zaz::state {

using ColorPalette = std::array<uint32_t, 11>;

inline constexpr int16_t kColorFileMarker = 13;
inline constexpr size_t kColorFileBytes = 2 + 11 * 4;

std::vector<uint8_t> encodeColorSettings(const ColorPalette& palette);
// Nothing for another marker or fewer bytes than the eleven colours take; bytes after them are
// not read.
std::optional<ColorPalette> decodeColorSettings(std::span<const uint8_t> bytes);

}  // namespace zaz::state
