// What the smoothing and band rows hand to the engine, by hand-worked cases.
#include "zaz/state/GridHandOver.h"

#include <gtest/gtest.h>

namespace {

namespace S = zaz::state;

// Fractions are cut, not rounded, to three decimals: 1/6 gives 0.166 and 1/24 gives 0.041. The
// second argument is the caption that stands for no smoothing in the user's language; plain "OFF"
// still gives 0.0 beside it. A zero denominator, a word or an empty text gives no value at all.
TEST(GridHandOver, OctaveFractionsAsTheGridsShowThem) {
    const struct {
        const char* text;
        std::optional<double> octaves;
    } cases[] = {{"1", 1.0}, {"1/2", 0.5}, {"1/3", 0.333}, {"1/6", 0.166}, {"1/24", 0.041},
                 {"OFF", 0.0}, {"关", 0.0}, {"1/0", std::nullopt}, {"third", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(S::octaveFractionOf(c.text, "关"), c.octaves);
    }
}

TEST(GridHandOver, SmoothingTakesTheEnabledRowsInOrder) {
    // Row 0 starts above row 1, so the result also proves that rows keep their table order and are
    // not sorted by frequency.
    S::ZazGridTable table = S::makeGridTable(30);
    table.Rows[0] = {"2000", "20000", "1/3", -1, -1, 0};
    table.Rows[1] = {"20", "2000", "1/6", -1, -1, -1};
    table.Rows[2] = {"100", "200", "1/3", -1, 0, 0};   // not enabled
    // The zeros are capital letters O, so this enabled row is dropped for its text alone.
    table.Rows[3] = {"1OO", "200", "1/3", -1, -1, 0};  // not a number
    const auto settings = S::smoothingFromRows(table, "OFF");
    ASSERT_EQ(settings.rows.size(), 2u);
    EXPECT_EQ(settings.rows[0], (platform::roomeq::SmoothingRow{2000, 20000, 0.333}));
    EXPECT_EQ(settings.rows[1], (platform::roomeq::SmoothingRow{20, 2000, 0.166}));
    // Nothing usable: the default range, unsmoothed.
    EXPECT_EQ(S::smoothingFromRows(S::makeGridTable(30), "OFF").rows,
              std::vector<platform::roomeq::SmoothingRow>{platform::roomeq::SmoothingRow{}});
}

TEST(GridHandOver, ABandOfARow) {
    // The percentage becomes a factor, 50 to 0.5.
    const platform::roomeq::CorrBand band = S::bandOfRow({"1000", "1/3", "50", -1, -1, 0});
    EXPECT_EQ(band.frequency, 1000);
    EXPECT_EQ(band.bandwidth, 0.333);
    EXPECT_EQ(band.amount, 0.5);
    // A blank row that is not enabled gives the default band.
    EXPECT_EQ(S::bandOfRow({"", "", "", -1, 0, 0}), platform::roomeq::CorrBand{});
}

}  // namespace
