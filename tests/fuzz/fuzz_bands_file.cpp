// The bands file of the room-EQ comparison (bench/compare_drc.sh): a refused text leaves the
// bands as they were; an accepted one holds only values a unit takes, and written again reads back
// as the same bands.
#include <string>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/BandsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<bandsfile::Band> untouched{{1234, 56, 78}};
    std::vector<bandsfile::Band> bands = untouched;
    if (!bandsfile::Parse(text, bands)) {
        FUZZ_CHECK(bands == untouched);
        return 0;
    }
    for (const bandsfile::Band& b : bands) {
        FUZZ_CHECK(b[0] >= 20 && b[0] <= 20000);
        FUZZ_CHECK(b[1] >= 0 && b[1] <= 60);
        FUZZ_CHECK(b[2] >= 0 && b[2] <= 100);
    }
    std::vector<bandsfile::Band> again = untouched;
    FUZZ_CHECK(bandsfile::Parse(bandsfile::Format(bands), again));
    FUZZ_CHECK(again == bands);
    return 0;
}
