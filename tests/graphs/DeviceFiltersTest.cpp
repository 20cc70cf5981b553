#include "platform/dsp/DeviceFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform::dsp;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

// A fitted band must come back from its codes as what the device will run.
TEST(PeqCodes, GainCodesRoundTripAndLimit) {
    struct Case { double db; uint8_t code; };
    for (const Case& c : {Case{-15, 0}, Case{0, 30}, Case{15, 60}, Case{-3.5, 23}, Case{6, 42},
                          Case{0.25, 30}, Case{0.75, 32}, Case{-0.25, 30}, Case{7.74, 45},
                          Case{-40, 0}, Case{99, 60}, Case{kNaN, 30}, Case{kInf, 60}, Case{-kInf, 0}}) {
        EXPECT_EQ(PeqGainCodeFromDb(c.db), c.code) << c.db;
    }
    for (int code = 0; code <= 60; ++code) {
        const double db = PeqGainDbFromCode(uint8_t(code));
        EXPECT_EQ(db, code / 2.0 - 15) << code;
        EXPECT_EQ(PeqGainCodeFromDb(db), code);
        // Bit 7 is the bypass flag and leaves the gain alone.
        EXPECT_EQ(PeqGainDbFromCode(uint8_t(code | kPeqBypassBit)), db);
        EXPECT_TRUE(PeqBandBypassed(uint8_t(code | kPeqBypassBit)));
        EXPECT_FALSE(PeqBandBypassed(uint8_t(code)));
    }
}

TEST(PeqCodes, FrequencyWholeHertzWithinTheDeviceRange) {
    struct Case { double hz; int expected; };
    for (const Case& c : {Case{1000.4, 1000}, Case{1000.5, 1000}, Case{1001.5, 1002}, Case{19.2, 20},
                          Case{-5, 20}, Case{24000, 20000}, Case{kNaN, 20}, Case{kInf, 20000}}) {
        EXPECT_EQ(PeqFrequencyHz(c.hz), c.expected) << c.hz;
    }
    EXPECT_EQ(PeqFrequencyFromBytes(78, 32), 20000);
    EXPECT_EQ(PeqFrequencyBytes(20000), (std::array<uint8_t, 2>{78, 32}));
    EXPECT_EQ(PeqFrequencyBytes(31), (std::array<uint8_t, 2>{0, 31}));
    EXPECT_EQ(PeqFrequencyBytes(70000), (std::array<uint8_t, 2>{78, 32}));
    for (int hz : {20, 255, 256, 1000, 4000, 19999})
        EXPECT_EQ(PeqFrequencyFromBytes(PeqFrequencyBytes(hz)[0], PeqFrequencyBytes(hz)[1]), hz);
}

TEST(PeqCodes, QByTypeAndNearestBellCode) {
    EXPECT_EQ(PeqQFromCode(0, 16), 1.0);
    EXPECT_EQ(PeqQFromCode(0, 100), 128.0);
    EXPECT_EQ(PeqQFromCode(0, 250), 128.0);  // past the table end
    EXPECT_EQ(PeqQFromCode(13, 19), 23.0);
    EXPECT_EQ(PeqQFromCode(16, 19), 0.89);
    EXPECT_DOUBLE_EQ(PeqQFromCode(3, 19), 1.05);
    for (uint8_t c = 0; c <= kPeqQCodeMax; ++c) EXPECT_EQ(BellQCodeNearest(BellQTable[c]), c);
    // Nearest on a log scale: between 1.0 (16) and 1.06 (17) the split is at sqrt(1.06).
    EXPECT_EQ(BellQCodeNearest(std::sqrt(1.06) - 1e-9), 16);
    EXPECT_EQ(BellQCodeNearest(std::sqrt(1.06) + 1e-9), 17);
    struct Case { double q; uint8_t code; };
    for (const Case& c : {Case{0.1, 0}, Case{0, 0}, Case{-1, 0}, Case{kNaN, 0}, Case{500, 100}, Case{kInf, 100}})
        EXPECT_EQ(BellQCodeNearest(c.q), c.code) << c.q;
}
