// The room-EQ program's trace colour file (Tmp/TraceColor.tmp, a project's .clr): any bytes. A
// refused file leaves the palette as it was; a file taken gives the eleven colours its bytes
// hold, and written again is its first 46 bytes.
#include "tests/fuzz/FuzzSupport.h"
#include "zaz/state/ColorSettingsFile.h"

#include <cstring>

using namespace zaz::state;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const std::optional<ColorPalette> palette = decodeColorSettings(bytes);
    if (!palette) {
        FUZZ_CHECK(size < kColorFileBytes || data[0] != kColorFileMarker || data[1] != 0);
        return 0;
    }
    const std::vector<uint8_t> again = encodeColorSettings(*palette);
    FUZZ_CHECK(again.size() == kColorFileBytes);
    FUZZ_CHECK(std::memcmp(again.data(), data, kColorFileBytes) == 0);
    FUZZ_CHECK(decodeColorSettings(again) == palette);
    return 0;
}
