// The FIR wizard's files: the wizard configuration, the EQ-target file and the impulse-response
// file (*.irw). A refused file gives nothing; an accepted one holds no more samples than the
// format allows (no count from the file drives an allocation beyond the bytes it came with) and,
// written again with the project's writer, gives back the bytes it was read from.
#include "common/IrwFile.h"
#include "editor/devicemodel/FirEqTargetCodec.h"
#include "editor/firwizard/WizardFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cmath>

namespace W = editor::firwizard::WizardFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    const std::vector<uint8_t> bytes(data, data + size);

    if (const std::optional<W::Contents> read = W::decode(file)) {
        FUZZ_CHECK(!read->ir.empty() && read->ir.size() < size_t(common::kIrwMaxSamples));
        FUZZ_CHECK(int64_t(size) <= W::largestFileBytes());
        FUZZ_CHECK(std::all_of(read->ir.begin(), read->ir.end(), [](double v) { return std::isfinite(v); }));
        FUZZ_CHECK(W::encode(*read) == bytes);
    }

    if (const std::optional<editor::DeviceImages::FirEqTarget> target = editor::DeviceImages::DecodeFirEqTargetFile(file)) {
        FUZZ_CHECK(size == editor::DeviceImages::kFirEqTargetBytes);
        FUZZ_CHECK(editor::DeviceImages::EncodeFirEqTarget(*target) == bytes);
    }

    if (const std::optional<std::vector<double>> ir = common::decodeIrw(file)) {
        FUZZ_CHECK(!ir->empty() && ir->size() <= size_t(common::kIrwMaxSamples));
        const std::vector<uint8_t> again = common::encodeIrw(*ir);
        // Bytes after the samples are not the file's: they are dropped.
        FUZZ_CHECK(again.size() == 4 + 8 * ir->size() && again.size() <= size);
        FUZZ_CHECK(std::equal(again.begin(), again.end(), bytes.begin()));
    }
    return 0;
}
