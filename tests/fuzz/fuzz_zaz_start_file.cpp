// The room-EQ program's start file (bin.ini): a refused file gives nothing; an accepted one names
// a device slot and a section within their tables, a token no longer than the file, and encoded
// again it reads back as the same values.
#include "common/ZazStartFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace S = common::ZazStartFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<S::Contents> read = S::decode(std::span<const uint8_t>(data, size));
    if (!read) return 0;
    FUZZ_CHECK(read->Device >= S::kFirstDevice && read->Device <= S::kLastDevice);
    FUZZ_CHECK(read->ZazKind >= 0 && read->ZazKind <= S::kLastZazKind);
    FUZZ_CHECK(read->Token.size() <= size && read->Record.Address.size() <= size && read->Record.Name.size() <= size);
    const std::vector<uint8_t> written = S::encode(*read);
    const std::optional<S::Contents> again = S::decode(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->Device == read->Device && again->ZazKind == read->ZazKind && again->Marker == read->Marker);
    FUZZ_CHECK(again->Port == read->Port && again->WindowHandle == read->WindowHandle);
    FUZZ_CHECK(again->LanguageFlag == read->LanguageFlag && again->Record == read->Record);
    FUZZ_CHECK(again->Image.Bytes == read->Image.Bytes && again->Token == read->Token);
    return 0;
}
