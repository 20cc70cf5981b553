// The FIR coefficient file (*.saf) and the block unpacker beneath it: a refused file gives
// nothing; an accepted one holds 24-bit taps, no more than a unit holds, and written again with
// its marker it reads back as the same taps.
#include "editor/sat/SafFile.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<SafFile::Contents> read = SafFile::ReadSafBytes(std::span<const uint8_t>(data, size));
    if (!read) return 0;
    FUZZ_CHECK(read->marker == 'A' || read->marker == 'S');
    FUZZ_CHECK(read->taps.size() <= size_t(SafFile::kMaxTaps));
    for (int32_t t : read->taps) FUZZ_CHECK(t >= 0 && t <= 0xFFFFFF);
    const std::optional<std::vector<uint8_t>> written = SafFile::BuildSafBytes(read->marker, read->taps);
    FUZZ_CHECK(written.has_value());
    const std::optional<SafFile::Contents> again = SafFile::ReadSafBytes(*written);
    FUZZ_CHECK(again && again->marker == read->marker && again->taps == read->taps);
    return 0;
}
