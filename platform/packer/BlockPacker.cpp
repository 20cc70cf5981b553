#include "platform/packer/BlockPacker.h"

#include "platform/base/ByteStream.h"

#include <zlib.h>

namespace platform {
namespace {

// The packer's state, some 256 kB that zlib clears when it is set up, made once per thread and
// reset for each block: set up per block it cost fifty times the packing of a tap block, and a
// backup packs eighteen of them. A reset state packs exactly as a new one.
class Deflater {
public:
    Deflater() : m_ready(deflateInit(&m_stream, Z_BEST_COMPRESSION) == Z_OK) {}
    ~Deflater() {
        if (m_ready) deflateEnd(&m_stream);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    // The stream ready for one block, or nullptr when zlib could not set one up.
    z_stream* stream() { return m_ready && deflateReset(&m_stream) == Z_OK ? &m_stream : nullptr; }

private:
    z_stream m_stream{};
    bool m_ready;
};

}  // namespace

std::vector<uint8_t> BlockPacker::pack(std::span<const uint8_t> raw) {
    uLongf bound = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(kHeaderBytes + bound);
    const uint32_t n = static_cast<uint32_t>(raw.size());
    for (size_t i = 0; i < kHeaderBytes; ++i) out[i] = static_cast<uint8_t>(n >> (8 * i));
    thread_local Deflater deflater;
    if (z_stream* zs = deflater.stream()) {
        zs->next_in = const_cast<Bytef*>(raw.data());
        zs->avail_in = static_cast<uInt>(raw.size());
        zs->next_out = out.data() + kHeaderBytes;
        zs->avail_out = static_cast<uInt>(bound);
        // Room of compressBound size lets one call finish the stream.
        if (deflate(zs, Z_FINISH) == Z_STREAM_END) {
            out.resize(kHeaderBytes + zs->total_out);
            return out;
        }
    }
    // compress2 cannot fail on a buffer of compressBound size with a valid level.
    compress2(out.data() + kHeaderBytes, &bound, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
    out.resize(kHeaderBytes + bound);
    return out;
}

std::optional<std::vector<uint8_t>> BlockPacker::unpack(std::span<const uint8_t> packed, size_t maxRawBytes) {
    if (packed.size() <= kHeaderBytes) return std::nullopt;
    uint32_t n = 0;
    for (size_t i = 0; i < kHeaderBytes; ++i) n |= uint32_t(packed[i]) << (8 * i);
    if (n > maxRawBytes) return std::nullopt;

    std::vector<uint8_t> raw(n);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return std::nullopt;
    zs.next_in = const_cast<Bytef*>(packed.data() + kHeaderBytes);
    zs.avail_in = static_cast<uInt>(packed.size() - kHeaderBytes);
    // One spare byte of output room tells a stream that runs longer than its header apart from
    // one that fits exactly.
    uint8_t spare = 0;
    zs.next_out = raw.empty() ? &spare : raw.data();
    zs.avail_out = raw.empty() ? 1 : static_cast<uInt>(raw.size());
    int rc = inflate(&zs, Z_FINISH);
    if (rc == Z_BUF_ERROR && zs.avail_out == 0 && !raw.empty()) {
        zs.next_out = &spare;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
    }
    const bool whole = rc == Z_STREAM_END && zs.total_out == n && zs.avail_in == 0;
    inflateEnd(&zs);
    if (!whole) return std::nullopt;
    return raw;
}

bool BlockPacker::writeBlock(ByteWriter& out, std::span<const uint8_t> raw) {
    const std::vector<uint8_t> packed = pack(raw);
    if (packed.size() > 32768 || raw.empty() || raw.size() > 32768) return false;
    out.i16(int16_t(packed.size() - 1));
    out.i16(int16_t(raw.size() - 1));
    out.bytes(packed.data(), packed.size());
    return true;
}

std::optional<std::vector<uint8_t>> BlockPacker::readBlock(ByteReader& in, size_t rawBytes) {
    const int16_t packedBound = in.i16();
    const int16_t rawBound = in.i16();
    if (in.failed() || packedBound < 0 || size_t(rawBound) + 1 != rawBytes || rawBound < 0) return std::nullopt;
    if (size_t(packedBound) + 1 > in.remaining()) return std::nullopt;
    std::vector<uint8_t> packed(size_t(packedBound) + 1);
    in.bytes(packed.data(), packed.size());
    auto raw = unpack(packed, rawBytes);
    if (!raw || raw->size() != rawBytes) return std::nullopt;
    return raw;
}

}  // namespace platform
