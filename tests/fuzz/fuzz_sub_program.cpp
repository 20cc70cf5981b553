// The SUB program file (*.sub): a refused file gives nothing; an accepted one is one whole
// program (nothing after its view record) and, encoded again, reads back as the same program.
#include "editor/sub/SubProgramFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace PF = editor::SubProgramFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<PF::ProgramImage> read = PF::DecodeProgram(std::span<const uint8_t>(data, size));
    if (!read) return 0;
    FUZZ_CHECK(size >= 2 + read->info.size() + read->params.size());
    const std::vector<uint8_t> written = PF::EncodeProgram(*read);
    const std::optional<PF::ProgramImage> again = PF::DecodeProgram(written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->info == read->info && again->params == read->params);
    FUZZ_CHECK(PF::EncodeProgram(*again) == written);
    return 0;
}
