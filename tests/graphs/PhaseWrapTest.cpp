/*
 * Checks rounding down, wrapping of phases into one turn around zero, and the two ways of
 * unwrapping them again. The phase functions work in place on single-precision radians.
 * UnwrapPhaseSingle does not examine its last step and overwrites the last element with its
 * neighbour, while UnwrapPhaseAll handles every point.
 */
#include "platform/numeric/PhaseWrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace platform::numeric;

namespace {
constexpr double kPi15 = 3.14159265358979;
constexpr double kTwoPi15 = 6.28318530717958;
}

// Cutting off the fraction would give -2 for -2.5, and always subtracting one from negatives would
// give -4 for -3.0; both are ruled out here.
TEST(FloorValue, RoundsDownIncludingNegativeWholeNumbers) {
    struct Case { double x, expected; };
    for (const Case& c : {Case{-2.5, -3}, Case{-3.0, -3}, Case{2.7, 2}, Case{0.0, 0}, Case{-0.25, -1},
                          Case{5.0, 5}, Case{-1e12, -1e12}}) {
        EXPECT_EQ(FloorValue(c.x), c.expected) << c.x;
    }
}

TEST(WrapPhaseSingle, FoldsIntoOneTurnAroundZero) {
    std::vector<float> p{7.0f, -7.0f, 1.0f, -3.0f, 0.0f};
    WrapPhaseSingle(p);
    EXPECT_FLOAT_EQ(p[0], float(7.0 - kTwoPi15));
    EXPECT_FLOAT_EQ(p[1], float(-7.0 + kTwoPi15));
    EXPECT_FLOAT_EQ(p[2], 1.0f);
    EXPECT_FLOAT_EQ(p[3], -3.0f);
    EXPECT_EQ(p[4], 0.0f);
}

TEST(WrapPhaseSingle, SinglePrecisionPiEndsJustInsideTheOtherEnd) {
    std::vector<float> p{float(M_PI), float(-M_PI)};
    WrapPhaseSingle(p);
    // float(pi) lies above the fifteen-digit constant, so it crosses over to just above -pi.
    EXPECT_GT(p[0], -kPi15);
    EXPECT_LT(p[0], -kPi15 + 1e-6);
    EXPECT_LT(p[1], kPi15);
    EXPECT_GT(p[1], kPi15 - 1e-6);
}

// The last element becomes a copy of the one before it, so 2.9 turns into 2.5 even though the
// curve has no jump.
TEST(UnwrapPhaseSingle, SmoothPhaseStaysExceptTheLastElement) {
    std::vector<float> p{0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 2.9f};
    std::vector<float> expected = p;
    expected[6] = expected[5];
    UnwrapPhaseSingle(p);
    EXPECT_EQ(p, expected);
}

// A step beyond pi shifts that point and all later ones by a full turn. 3.14159 lies just below
// the constant and is left alone. The copied last element does no harm here, since elements 8 and
// 9 are equal.
TEST(UnwrapPhaseSingle, WholeTurnStepsAreRemovedFromThatPointOn) {
    struct Case { double step; double correction; };
    for (const Case& c : {Case{1.5 * kPi15, -kTwoPi15}, Case{-1.5 * kPi15, kTwoPi15},
                          Case{3.14159, 0.0}, Case{-3.14159, 0.0}}) {
        std::vector<float> p(10, 0.25f);
        for (size_t i = 5; i < p.size(); ++i) p[i] = float(0.25 + c.step);
        std::vector<float> in = p;
        UnwrapPhaseSingle(p);
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(p[i], in[i]) << "step " << c.step << " i " << i;
        for (size_t i = 5; i < p.size(); ++i)
            EXPECT_NEAR(p[i], in[i] + c.correction, 1e-5) << "step " << c.step << " i " << i;
    }
}

// The step to 5.0 is corrected to about -1.283, and the final -9.0 is then replaced by that value.
// With two elements even the copy is skipped, so the 6.0 stays.
TEST(UnwrapPhaseSingle, LastStepIsNotExaminedAndShortArraysAreSafe) {
    std::vector<float> three{0.0f, 5.0f, -9.0f};
    UnwrapPhaseSingle(three);
    EXPECT_NEAR(three[1], 5.0 - kTwoPi15, 1e-6);
    EXPECT_EQ(three[2], three[1]);

    std::vector<float> tail{0.0f, 0.1f, 0.2f, 6.0f};
    UnwrapPhaseSingle(tail);
    EXPECT_FLOAT_EQ(tail[2], 0.2f);
    EXPECT_FLOAT_EQ(tail[3], 0.2f);

    std::vector<float> two{0.0f, 6.0f};
    UnwrapPhaseSingle(two);
    EXPECT_EQ(two, (std::vector<float>{0.0f, 6.0f}));
    std::vector<float> none;
    UnwrapPhaseSingle(none);
    EXPECT_TRUE(none.empty());
}

// Steps of 0.7 rad are well below pi, so the unwrapped line is unambiguous. It starts at 0 and
// must reach -139.3 at index 199.
TEST(UnwrapPhaseAll, RestoresALinearPhaseToItsLastPoint) {
    // A delay's phase, wrapped: the unwrap must give back the line at every point, the last too.
    std::vector<float> line(200), p(200);
    for (size_t i = 0; i < p.size(); ++i) {
        line[i] = float(-0.7 * double(i));
        p[i] = float(std::remainder(double(line[i]), 2 * kPi15));
    }
    UnwrapPhaseAll(p);
    for (size_t i = 0; i < p.size(); ++i) ASSERT_NEAR(p[i], line[i], 1e-3) << i;
    std::vector<float> single = {1.0f};
    UnwrapPhaseAll(single);
    EXPECT_EQ(single[0], 1.0f);
    std::vector<float> empty;
    UnwrapPhaseAll(empty);
}
