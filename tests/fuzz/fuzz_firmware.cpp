// The firmware file (*.sfu): a refused file says why; an accepted one fits the format's bounds
// (payload and block size), its header is the 64 bytes it came with, and wrapped again by the
// project's writer its payload gives the same file but for the reserved bytes, which the reader
// does not look at.
#include "platform/firmware/FirmwareFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString why;
    const std::optional<platform::FirmwareFile> read = platform::parseFirmwareFile(bytes, &why);
    if (!read) {
        FUZZ_CHECK(!why.isEmpty());
        return 0;
    }
    using F = platform::FirmwareFile;
    FUZZ_CHECK(read->payload.size() >= 1 && read->payload.size() <= qsizetype(F::kMaxPayload));
    FUZZ_CHECK(read->blockSize >= F::kMinBlock && read->blockSize <= F::kMaxBlock);
    FUZZ_CHECK(read->kinds != 0);
    FUZZ_CHECK(read->header == bytes.left(F::kHeaderSize));
    FUZZ_CHECK(read->header.size() + read->payload.size() == bytes.size());
    FUZZ_CHECK(read->blockCount() >= 1 && qsizetype(read->blockCount()) * read->blockSize >= read->payload.size());
    const QByteArray again = platform::makeFirmwareFile(read->payload, read->kinds, read->version, read->blockSize);
    FUZZ_CHECK(again.size() == bytes.size() && again.mid(F::kHeaderSize) == read->payload);
    for (int at = 0; at < F::kHeaderSize; ++at) {
        const bool reserved = at == 11 || at == 18 || at == 19 || at >= 52;
        if (!reserved) FUZZ_CHECK(again[at] == bytes[at]);
    }
    return 0;
}
