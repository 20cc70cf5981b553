// The backup file of a unit's whole memory, for each kind of unit: a refused file gives nothing;
// an accepted one has every part at its exact size (no count taken from the file drives an
// allocation) and, encoded again where the format is still written, reads back the same.
#include "editor/devicemodel/TapPacking.h"
#include "editor/services/BackupFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace B = editor::BackupFile;

namespace {

bool sizesFit(const B::Backup& b) {
    const bool sub = b.header == B::kSubHeader;
    const size_t image = sub ? B::kSubImageBytes : B::kSatImageBytes;
    if (b.image.size() != image) return false;
    if (!sub && b.taps.size() != size_t(editor::TapPacking::kBufferBytes)) return false;
    for (const B::Program& p : b.programs) {
        if (p.image.size() != image) return false;
        if (!sub && p.taps.size() != size_t(editor::TapPacking::kBufferBytes)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The kind of unit the file is restored into, then the file.
    const int kind = data[0] % 10;
    const std::span<const uint8_t> file(data + 1, size - 1);
    const std::optional<B::Backup> read = B::decode(file, kind);
    if (!read) return 0;
    FUZZ_CHECK(B::fitsKind(read->header, kind));
    FUZZ_CHECK(sizesFit(*read));
    // A restore of nothing writes nothing, so nothing of the file is judged.
    B::Trailer nothing;
    nothing.systemData = nothing.actualProgram = 0;
    FUZZ_CHECK(!B::firstRestoredFault(*read, nothing, kind).has_value());
    B::Trailer everything;
    everything.selected.fill(1);
    if (const auto fault = B::firstRestoredFault(*read, everything, kind)) FUZZ_CHECK(!fault->field.empty());
    const std::optional<std::vector<uint8_t>> written = B::encode(*read);
    if (read->header == B::kPlainSatHeader) {
        FUZZ_CHECK(!written.has_value());  // read, never written
        return 0;
    }
    FUZZ_CHECK(written.has_value());
    const std::optional<B::Backup> again = B::decode(*written, kind);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(B::encode(*again) == written);
    return 0;
}
