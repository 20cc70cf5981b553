#include "editor/devicemodel/FirTaps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace editor::FirTaps;

struct RawCase {
    int32_t raw;
    double value;  // raw read as a 24-bit two's complement number over 2^21, worked by hand
};

TEST(FirTapFormat, PatternsReadAsSignedFixedPoint) {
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

TEST(FirTapFormat, ValuesBecomePatternsAndSaturateAtTheEnds) {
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

TEST(FirTapFormat, BytesAreMostSignificantFirst) {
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

TEST(FirTapStorage, ResetClearsEveryDevice) {
    reset();
    auto& s = state();
    ASSERT_EQ(s.InputFirTaps.size(), 25u);
    s.InputFirTaps[3][1][1023] = 0x200000;
    s.OutputFirTaps[24][1][511] = 7;
    s.OutputFirLatency[2][0] = 1.5;
    s.InputFirResponse[5][1].magnitude[6826] = 3.0;
    reset();
    EXPECT_EQ(state().InputFirTaps[3][1][1023], 0);
    EXPECT_EQ(state().OutputFirTaps[24][1][511], 0);
    EXPECT_EQ(state().OutputFirLatency[2][0], 0.0);
    ASSERT_EQ(state().InputFirResponse[5][1].magnitude.size(), size_t(kResponsePoints));
    EXPECT_EQ(state().InputFirResponse[5][1].magnitude[6826], 0.0);
}

}  // namespace
