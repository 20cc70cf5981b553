// A measured response resampled onto the linear axis of a 65536-point transform at 48 kHz.
#include "platform/numeric/MeasureInterpolation.h"
#include "platform/numeric/PhaseWrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace platform::numeric;

namespace {

constexpr int kLength = 65536, kRate = 48000;
constexpr double kBinHz = double(kRate) / kLength;

}  // namespace

// Given out of order: 2 kHz at -170 degrees, 100 Hz at 0 dB, 1 kHz at 20 dB and +170 degrees.
// In order the level rises 20 dB a decade from 100 Hz to 1 kHz and the phase steps 20 degrees
// across -180 between 1 and 2 kHz.
TEST(MeasureInterpolation, LevelOverLogFrequencyPhaseUnwrappedOverFrequency) {
    const std::vector<double> hz{2000, 100, 1000}, db{20, 0, 20}, degrees{-170, 10, 170};
    const InterpolatedMeasure out = fdInterpolateMeasure(hz, db, degrees, kLength, kRate);
    ASSERT_EQ(out.magnitude.size(), 32770u);
    ASSERT_EQ(out.phase.size(), 32770u);
    struct Case {
        double hz, db, degrees;
    };
    const Case cases[] = {
        {0, 0, 10},                            // below the range: the first point holds
        {200 * kBinHz, 20 * std::log10(200 * kBinHz / 100), 10 + 160 * (200 * kBinHz - 100) / 900},
        {1400 * kBinHz, 20, 170 + 20 * (1400 * kBinHz - 1000) / 1000},
        {2048 * kBinHz, 20, 180},              // 1500 Hz, half way from 170 to 190 degrees
        {24000.732421875, 20, 190},            // above the range: the last point holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        const size_t k = size_t(std::lround(c.hz / kBinHz));
        EXPECT_NEAR(20 * std::log10(out.magnitude[k]), c.db, 1e-9);
        EXPECT_NEAR(out.phase[k] * 180 / std::numbers::pi, c.degrees, 1e-6);
    }
}

TEST(MeasureInterpolation, NothingToInterpolate) {
    const std::vector<double> none;
    EXPECT_TRUE(fdInterpolateMeasure(none, none, none, kLength, kRate).magnitude.empty());
    const std::vector<double> one{1000};
    EXPECT_TRUE(fdInterpolateMeasure(one, one, one, 0, kRate).phase.empty());
    // A single point holds everywhere.
    const InterpolatedMeasure flat = fdInterpolateMeasure(one, std::vector<double>{-6}, std::vector<double>{0}, 16, kRate);
    ASSERT_EQ(flat.magnitude.size(), 10u);
    for (double m : flat.magnitude) EXPECT_NEAR(20 * std::log10(m), -6, 1e-12);
}

TEST(MeasureInterpolation, LevelsInDbAndPhaseFolding) {
    const std::vector<double> db = fdMagnToMagndB(std::vector<double>{1.0, 10.0, 0.5, 0.0, -1.0});
    const std::vector<double> expected{0.0, 20.0, 20 * std::log10(0.5), -200.0, -200.0};
    ASSERT_EQ(db.size(), expected.size());
    for (size_t i = 0; i < db.size(); ++i) EXPECT_NEAR(db[i], expected[i], 1e-12) << i;

    std::vector<double> phase{7.0, -7.0, 1.0, -kPi};
    WrapPhase(phase);
    const std::vector<double> folded{7.0 - kTwoPi, -7.0 + kTwoPi, 1.0, -kPi};
    for (size_t i = 0; i < phase.size(); ++i) EXPECT_NEAR(phase[i], folded[i], 1e-12) << i;
}
