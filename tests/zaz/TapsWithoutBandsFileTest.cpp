// The file that keeps, per unit and section, the taps a correction brought without bands:
// its bytes worked by hand from the layout, what its reader refuses, and the digest of the taps.
#include "zaz/state/TapsWithoutBandsFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zaz::state;
using Bytes = std::vector<uint8_t>;

// Marker 15, one record: unit "AB", section 3, digest 0x0123456789ABCDEF.
const Bytes kOneRecord{0x0F, 0x00, 0x01, 0x00, 0x02, 0x00, 'A', 'B', 0x03, 0x00,
                       0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};

TEST(TapsWithoutBandsFile, RecordsAreWrittenFieldByFieldAndReadBack) {
    const std::vector<TapsWithoutBandsRecord> one{{"AB", 3, 0x0123456789ABCDEFull}};
    EXPECT_EQ(encodeTapsWithoutBands(one), kOneRecord);
    EXPECT_EQ(decodeTapsWithoutBands(kOneRecord), one);

    // Covers the ends of what a record may hold: an empty ID and one of the greatest length,
    // digests of all zeros and all ones, sections 1 to 4. One unit appears twice, which is allowed
    // because its sections differ.
    const std::vector<TapsWithoutBandsRecord> several{
        {"0A1B2C3D4E5F", 1, 0}, {"", 2, ~0ull}, {"0A1B2C3D4E5F", 4, 42}, {std::string(kMostUnitIdBytes, 'x'), 3, 7}};
    EXPECT_EQ(decodeTapsWithoutBands(encodeTapsWithoutBands(several)), several);
    std::vector<TapsWithoutBandsRecord> most;
    // The index serves as unit ID because a unit and section may not occur twice; equal IDs would
    // get the full list refused.
    for (size_t i = 0; i < kMostTapsWithoutBandsRecords; ++i) most.push_back({std::to_string(i), 3, i});
    const Bytes mostBytes = encodeTapsWithoutBands(most);
    EXPECT_LE(mostBytes.size(), kMostTapsWithoutBandsBytes);
    EXPECT_EQ(decodeTapsWithoutBands(mostBytes), most);
    // An empty list must come back as a present, empty vector. That differs from a refused file,
    // which gives no value at all.
    EXPECT_EQ(decodeTapsWithoutBands(encodeTapsWithoutBands({})), std::vector<TapsWithoutBandsRecord>{});
}

TEST(TapsWithoutBandsFile, WhatItsWriterCannotWriteIsRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Overwrites bytes of a copy and keeps its length, so each case has a single fault. Offsets:
    // marker 0, count 2, ID length 4, ID 6, section 8, digest 10. Nothing checks that the values
    // fit within the 18 bytes.
    const auto with = [](size_t at, std::initializer_list<uint8_t> values) {
        Bytes b = kOneRecord;
        std::copy(values.begin(), values.end(), b.begin() + long(at));
        return b;
    };
    // Raises the count to 2 and appends the record again from offset 4, past marker and count, so
    // that the repeated unit and section is all that is wrong.
    Bytes twice = kOneRecord;
    twice[2] = 2;
    twice.insert(twice.end(), kOneRecord.begin() + 4, kOneRecord.end());
    Bytes trailing = kOneRecord;
    trailing.push_back(0);
    std::vector<TapsWithoutBandsRecord> tooMany;
    for (size_t i = 0; i <= kMostTapsWithoutBandsRecords; ++i) tooMany.push_back({std::to_string(i), 3, i});
    // Numbers are stored low byte first, so a single byte is enough for small values: 0x40 at
    // offset 4 makes the ID length 64, while only 12 bytes follow it.
    const Case cases[] = {
        {"no bytes", {}},
        {"another marker", with(0, {0x0E})},
        {"a negative count", with(2, {0xFF, 0xFF})},
        {"more records than kept", encodeTapsWithoutBands(tooMany)},
        {"a record counted but missing", with(2, {0x02})},
        {"a negative ID length", with(4, {0xFF, 0xFF})},
        {"an ID longer than the file", with(4, {0x40})},
        {"the input, which has no FIR", with(8, {0x00})},
        {"no section", with(8, {0x05})},
        {"a digest cut short", Bytes(kOneRecord.begin(), kOneRecord.end() - 1)},
        {"a unit and section twice", twice},
        {"bytes after the last record", trailing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(decodeTapsWithoutBands(c.bytes).has_value());
    }
}

TEST(TapsWithoutBandsFile, TheDigestIsFnv1aOf64Bits) {
    // The published test vectors of the 64-bit FNV-1a hash.
    EXPECT_EQ(tapsDigest({}), 0xcbf29ce484222325ull);
    // One byte already tells FNV-1a, which XORs before it multiplies, from FNV-1, which does the
    // reverse; for empty input both give the same starting value.
    const Bytes a{'a'};
    EXPECT_EQ(tapsDigest(a), 0xaf63dc4c8601ec8cull);
    const Bytes foobar{'f', 'o', 'o', 'b', 'a', 'r'};
    EXPECT_EQ(tapsDigest(foobar), 0x85944171f73967e8ull);
}

}  // namespace
