// Rounding both programs share: halves to the even neighbour, and number texts without trailing
// zeros.
#include "platform/base/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

// Infinity compares equal to itself and so can be checked with EXPECT_EQ, while NaN needs isnan.
// For -0.5 the comparison accepts 0 and -0 alike, so the sign of a zero result is not pinned here.
TEST(RoundingTest, RoundHalfEvenAgreesWithTheEvenRule) {
    const std::pair<double, double> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2},
                                               {-2.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3}, {7, 7}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(platform::roundHalfEven(value), expected) << value;
    EXPECT_TRUE(std::isnan(platform::roundHalfEven(NAN)));
    EXPECT_EQ(platform::roundHalfEven(INFINITY), INFINITY);
}

TEST(RoundingTest, DecimalsAndTheirText) {
    struct Case { double value; int decimals; char separator; const char* text; };
    // Halves go to the even digit at the last decimal kept: 0.25 gives 0.2, and 100.0005 at three
    // decimals gives 100.000, shown as 100. Zeros are dropped after the separator only, so -120
    // keeps its own, and -0.004 loses its minus sign along with its digits.
    const Case cases[] = {
        {0.25, 1, '.', "0.2"},  {0.35, 1, '.', "0.4"},   {-0.25, 1, '.', "-0.2"}, {3.3333, 2, '.', "3.33"},
        {-1.6666, 2, ',', "-1,67"}, {12, 3, '.', "12"},  {0.5, 0, '.', "0"},      {1.5, 0, '.', "2"},
        {-0.004, 2, '.', "0"},  {100.0005, 3, '.', "100"}, {-120, 0, '.', "-120"}, {0.125, 2, ',', "0,12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(platform::decimalText(c.value, c.decimals, c.separator), c.text);
    }
    EXPECT_EQ(platform::decimalText(NAN, 2, '.'), "NaN");
}
