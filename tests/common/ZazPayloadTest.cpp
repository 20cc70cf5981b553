// The room-EQ correction's payloads: the units' 24-bit taps, the 5-byte bands and the sections a
// correction lands in, against values worked by hand from the format.
#include "common/ZazPayload.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
using namespace common::ZazPayload;
using Bytes = std::vector<uint8_t>;

struct RawCase {
    int32_t raw;
    double value;  // raw read as a 24-bit two's complement number over 2^21, worked by hand
};

TEST(TapFormat, PatternsReadAsSignedFixedPoint) {
    const RawCase cases[] = {
        {0x200000, 1.0},
        {0x000000, 0.0},
        {0x800000, -4.0},
        {0x7FFFFF, 8388607.0 / 2097152.0},
        {0xFFFFFF, -1.0 / 2097152.0},
        {0xE00000, -1.0},
        {0x100000, 0.5},
        {0x000001, 1.0 / 2097152.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(TapToValue(c.raw), c.value) << std::hex << c.raw;
}

struct ValueCase {
    double value;
    int32_t raw;
};

TEST(TapFormat, ValuesBecomePatternsAndSaturateAtTheEnds) {
    const double lsb = 1.0 / 2097152.0;
    const ValueCase cases[] = {
        {1.0, 0x200000},
        {-1.0, 0xE00000},
        {0.0, 0},
        {-4.0, 0x800000},
        {4.0, 0x7FFFFF},        // the top of the range must not wrap to -4.0
        {5.5, 0x7FFFFF},
        {1e9, 0x7FFFFF},
        {-4.5, 0x800000},
        {-1e9, 0x800000},
        {0.5 * lsb, 0},          // half a step rounds to the even neighbour
        {1.5 * lsb, 2},
        {2.5 * lsb, 2},
        {-0.5 * lsb, 0},
        {-1.5 * lsb, 0xFFFFFE},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueToTap(c.value), c.raw) << c.value;
}

TEST(TapFormat, BytesAreMostSignificantFirst) {
    uint8_t b[3] = {};
    TapToBytes(0x123456, b);
    EXPECT_EQ(b[0], 0x12);
    EXPECT_EQ(b[1], 0x34);
    EXPECT_EQ(b[2], 0x56);
    TapToBytes(int32_t(0xFF800000u), b);  // only the low 24 bits travel
    EXPECT_EQ(b[0], 0x80);
    EXPECT_EQ(b[1], 0x00);
    EXPECT_EQ(b[2], 0x00);
    const uint8_t in[3] = {0xFF, 0xFF, 0xFE};
    EXPECT_EQ(TapFromBytes(in), 0xFFFFFE);
}

TEST(TapPayload, ExtremesDecodeAndComeBackAsTheSameBytes) {
    const Bytes payload{0x80, 0x00, 0x00, 0x7F, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF};
    const std::vector<double> taps = decodeTaps(payload, 4);
    ASSERT_EQ(taps.size(), 4u);
    EXPECT_EQ(taps[0], -4.0);
    EXPECT_EQ(taps[1], 8388607.0 / 2097152.0);
    EXPECT_EQ(taps[2], 1.0 / 2097152.0);
    EXPECT_EQ(taps[3], -1.0 / 2097152.0);
    EXPECT_EQ(encodeTaps(taps), payload);
}

TEST(TapPayload, IsCutOrPaddedToTheTapCount) {
    struct Case {
        size_t payloadTaps, count;
    };
    for (const Case c : {Case{300, 1024}, Case{1024, 512}, Case{0, 512}, Case{512, 512}}) {
        SCOPED_TRACE(testing::Message() << c.payloadTaps << " taps into " << c.count);
        Bytes payload(3 * c.payloadTaps);
        for (size_t j = 0; j < c.payloadTaps; ++j) payload[3 * j + 1] = uint8_t(1 + j % 200);  // (j % 200 + 1) x 256
        const std::vector<double> taps = decodeTaps(payload, c.count);
        ASSERT_EQ(taps.size(), c.count);
        for (size_t j = 0; j < c.count; ++j) {
            const double expected = j < c.payloadTaps ? double((j % 200 + 1) * 256) / 2097152.0 : 0.0;
            ASSERT_EQ(taps[j], expected) << "tap " << j;
        }
    }
}

TEST(TapPayload, ATapCutShortReadsItsMissingBytesAsZero) {
    const std::vector<double> taps = decodeTaps(Bytes{0x00, 0x00, 0x02, 0x10}, 3);
    EXPECT_EQ(taps[0], 2.0 / 2097152.0);
    EXPECT_EQ(taps[1], 0.5);  // 10 00 00
    EXPECT_EQ(taps[2], 0.0);
}

TEST(BandPayload, OnlyWholeBandsCount) {
    struct Case {
        size_t bytes, bands;
    };
    // 59 bytes would make 12 bands if the count were rounded; the 12th is not all there.
    for (const Case c : {Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{9, 1}, Case{59, 11}, Case{60, 12}, Case{155, 31}}) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(bandCount(Bytes(c.bytes)), c.bands);
    }
}

TEST(BandPayload, BandsTravelInImageOrder) {
    const std::vector<Band> bands{{0, 3, 232, 19, 42}, {5, 0x4E, 0x20, 100, 0x80 | 30}};
    const Bytes payload = encodeBands(bands);
    EXPECT_EQ(payload, (Bytes{0, 3, 232, 19, 42, 5, 0x4E, 0x20, 100, 0x9E}));
    EXPECT_EQ(band(payload, 1), bands[1]);
}

TEST(Sections, SwitchesAndLimitsOfEachKind) {
    struct Case {
        int16_t kind;
        int eqByte, eqBit, firByte, firBit, output, maxBands, firChannel, firTaps;
    };
    const Case cases[] = {
        {Input, 34, 0, -1, 0, 0, 10, -1, 0},        {Low, 356, 0, 437, 0, 1, 8, -1, 512},
        {High, 356, 1, 437, 1, 2, 8, -1, 512},      {RoomEq, 34, 1, 290, 0, 0, 31, 0, 1024},
        {PreXover, 34, 2, 290, 1, 0, 10, 1, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Section* s = section(c.kind);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->eqBypassByte, c.eqByte);
        EXPECT_EQ(s->eqBypassBit, c.eqBit);
        EXPECT_EQ(s->firBypassByte, c.firByte);
        if (c.firByte >= 0) {
            EXPECT_EQ(s->firBypassBit, c.firBit);
        }
        EXPECT_EQ(s->output, c.output);
        EXPECT_EQ(s->maxBands, c.maxBands);
        EXPECT_EQ(s->firChannel, c.firChannel);
        EXPECT_EQ(s->firTaps, c.firTaps);
    }
    EXPECT_EQ(section(-1), nullptr);
    EXPECT_EQ(section(5), nullptr);
}

}  // namespace
