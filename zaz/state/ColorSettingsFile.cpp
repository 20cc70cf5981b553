/*
 * Converts the palette to and from its file bytes; writer and reader must keep the same field
 * order.
 */
#include "zaz/state/ColorSettingsFile.h"

#include "platform/base/ByteStream.h"

namespace zaz::state {

std::vector<uint8_t> encodeColorSettings(const ColorPalette& palette) {
    platform::ByteWriter w;
    w.i16(kColorFileMarker);
    for (uint32_t colour : palette) w.u32(colour);
    return std::move(w.data());
}

std::optional<ColorPalette> decodeColorSettings(std::span<const uint8_t> bytes) {
    // The least length is 2 + 11 * 4 = 46 bytes, checked before anything is parsed.
    if (bytes.size() < kColorFileBytes) return std::nullopt;
    platform::ByteReader r(bytes);
    if (r.i16() != kColorFileMarker) return std::nullopt;
    ColorPalette palette{};
    for (uint32_t& colour : palette) colour = r.u32();
    if (r.failed()) return std::nullopt;
    return palette;
}

}  // namespace zaz::state
