#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

class ByteReader;
class ByteWriter;

// Lossless packing of the byte blocks that program, project and backup files carry. The packed
// form is ours: the raw length (4 bytes, little-endian) followed by a zlib stream. Files packed by
// any other packer are refused by unpack, never misread.
class BlockPacker {
public:
    static std::vector<uint8_t> pack(std::span<const uint8_t> raw);

    // The raw bytes, or nothing when the block is damaged, not ours, or would unpack to more than
    // maxRawBytes (a file cannot make us allocate what it likes). The whole packed block must be
    // one complete stream whose length matches its header.
    static std::optional<std::vector<uint8_t>> unpack(std::span<const uint8_t> packed,
                                                      size_t maxRawBytes = kDefaultMaxRawBytes);

    // A packed block as the program and backup files store it: the upper bound of the packed
    // bytes (16 bits), the upper bound of the raw bytes (16 bits), the packed bytes. The writer is
    // false (and writes nothing) when the packed bytes pass the 16-bit bound; the reader gives
    // nothing unless the raw bound is rawBytes - 1 and the block unpacks to exactly rawBytes.
    static bool writeBlock(ByteWriter& out, std::span<const uint8_t> raw);
    static std::optional<std::vector<uint8_t>> readBlock(ByteReader& in, size_t rawBytes);

    static constexpr size_t kHeaderBytes = 4;
    static constexpr size_t kDefaultMaxRawBytes = 1u << 20;
};

}  // namespace platform
