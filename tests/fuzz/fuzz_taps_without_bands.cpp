// The room-EQ program's record of the units' sections that hold taps stored without bands
// (Tmp/TapsWithoutBands.tmp): any bytes. A file taken is exactly what its records write again,
// and they read back the same; a refused one gives nothing.
#include "tests/fuzz/FuzzSupport.h"
#include "zaz/state/TapsWithoutBandsFile.h"

#include <cstring>

using namespace zaz::state;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const auto records = decodeTapsWithoutBands(bytes);
    if (!records) return 0;
    FUZZ_CHECK(records->size() <= kMostTapsWithoutBandsRecords);
    const std::vector<uint8_t> again = encodeTapsWithoutBands(*records);
    FUZZ_CHECK(again.size() == size);
    FUZZ_CHECK(size == 0 || std::memcmp(again.data(), data, size) == 0);
    FUZZ_CHECK(decodeTapsWithoutBands(again) == records);
    return 0;
}
