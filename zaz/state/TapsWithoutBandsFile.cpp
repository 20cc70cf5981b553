/*
 * Writes and reads the list of sections whose taps came without bands, and makes the digest that
 * stands for those taps in a record. The encoder trusts its caller to keep to the header's bounds,
 * while the decoder checks them one by one and gives up the whole list on the first breach, so a
 * partly read list is not returned.
 */
#include "zaz/state/TapsWithoutBandsFile.h"

#include "common/ZazPayload.h"
#include "platform/base/ByteStream.h"

#include <algorithm>

namespace zaz::state {

namespace {

bool hasFir(int16_t zazKind) {
    const common::ZazPayload::Section* s = common::ZazPayload::section(zazKind);
    return s && s->firTaps > 0;
}

bool sameSection(const TapsWithoutBandsRecord& a, const TapsWithoutBandsRecord& b) {
    return a.unitId == b.unitId && a.zazKind == b.zazKind;
}

}  // namespace

uint64_t tapsDigest(std::span<const uint8_t> taps) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : taps) {
        // XOR before multiply is what makes it FNV-1a; the product wraps at 64 bits. Another order
        // would give digests that no longer match the saved ones.
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::vector<uint8_t> encodeTapsWithoutBands(std::span<const TapsWithoutBandsRecord> records) {
    platform::ByteWriter w;
    w.i16(kTapsWithoutBandsMarker);
    w.i16(int16_t(records.size()));
    for (const TapsWithoutBandsRecord& r : records) {
        // A record with a 3-byte ID takes 2 + 3 + 2 + 8 = 15 bytes.
        w.i16(int16_t(r.unitId.size()));
        w.bytes(reinterpret_cast<const uint8_t*>(r.unitId.data()), r.unitId.size());
        w.i16(r.zazKind);
        w.u32(uint32_t(r.tapsDigest));
        w.u32(uint32_t(r.tapsDigest >> 32));
    }
    return std::move(w.data());
}

std::optional<std::vector<TapsWithoutBandsRecord>> decodeTapsWithoutBands(std::span<const uint8_t> bytes) {
    platform::ByteReader r(bytes);
    if (r.i16() != kTapsWithoutBandsMarker) return std::nullopt;
    const int16_t count = r.i16();
    if (r.failed() || count < 0 || size_t(count) > kMostTapsWithoutBandsRecords) return std::nullopt;
    std::vector<TapsWithoutBandsRecord> records;
    for (int16_t i = 0; i < count; ++i) {
        TapsWithoutBandsRecord rec;
        const int16_t idBytes = r.i16();
        if (r.failed() || idBytes < 0 || size_t(idBytes) > r.remaining()) return std::nullopt;
        rec.unitId.assign(size_t(idBytes), '\0');
        r.bytes(reinterpret_cast<uint8_t*>(rec.unitId.data()), size_t(idBytes));
        rec.zazKind = r.i16();
        // Read in its own statement: the operands of | have no fixed order, and the low half comes
        // first in the file.
        const uint64_t low = r.u32();
        rec.tapsDigest = low | uint64_t(r.u32()) << 32;
        if (r.failed() || !hasFir(rec.zazKind)) return std::nullopt;
        if (std::any_of(records.begin(), records.end(), [&](const auto& kept) { return sameSection(kept, rec); }))
            return std::nullopt;
        records.push_back(std::move(rec));
    }
    // Leftover bytes mean that count and content disagree.
    if (r.remaining() != 0) return std::nullopt;
    return records;
}

}  // namespace zaz::state
