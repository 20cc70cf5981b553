// The frame pieces the response graphs share: frequency lists, level lines and the scale labels'
// writes.
#include "editor/graphs/GraphFrame.h"

#include <gtest/gtest.h>

using namespace editor::graphs;

// The logarithmic list steps by 10, 100 and 1000 Hz through the decades and ends with the value
// passed in. The linear list has 20 Hz, then hundreds up to 1000 at index 10, then thousands up to
// 19000 at index 28, then 19980.
TEST(GraphFrame, FrequencyListsAndLevels) {
    const auto log = LogGridFrequencies(19900);
    const std::array<double, 28> expectedLog{20,   30,   40,   50,   60,   70,   80,   90,   100,  200,
                                             300,  400,  500,  600,  700,  800,  900,  1000, 2000, 3000,
                                             4000, 5000, 6000, 7000, 8000, 9000, 10000, 19900};
    EXPECT_EQ(log, expectedLog);
    const auto lin = LinGridFrequencies();
    EXPECT_EQ(lin.front(), 20);
    EXPECT_EQ(lin[1], 100);
    EXPECT_EQ(lin[10], 1000);
    EXPECT_EQ(lin[11], 2000);
    EXPECT_EQ(lin[28], 19000);
    EXPECT_EQ(lin.back(), 19980);
    for (size_t i = 1; i < lin.size(); ++i) EXPECT_LT(lin[i - 1], lin[i]);

    // The first argument replaces the lowest line, and the other twelve divide the range evenly:
    // 360 / 12 = 30, so level 12 lands on 180.
    const auto levels = GridLevels(-179, -180, 180);
    EXPECT_EQ(levels[0], -179);
    for (int i = 1; i <= 12; ++i) EXPECT_NEAR(levels[size_t(i)], -180 + 30 * i, 1e-9) << i;

    std::vector<PlotLine> lines;
    const std::array<double, 2> ys{5, 7};
    addLevelLines(lines, 100, ys);
    const std::array<double, 1> xs{30};
    // Lines are appended, so the frequency line follows the two level lines as entry 2.
    addFrequencyLines(lines, xs, 50, 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].x1, 100);
    EXPECT_EQ(lines[0].x2, 0);
    EXPECT_EQ(lines[1].y1, 7);
    EXPECT_EQ(lines[2].x1, 30);
    EXPECT_EQ(lines[2].y1, 50);
    EXPECT_EQ(lines[2].y2, 0);
}

// A setter returns true when it records a write, normally only for a changed value. The extra true
// argument forces a write of an equal one.
TEST(GraphFrame, LabelsAreWrittenOnlyWhenTheyChange) {
    ScaleLabels labels;
    labels.lay("A(0)", "+20", 240, 100);
    EXPECT_TRUE(labels.writes().empty()) << "laying out writes nothing";
    EXPECT_FALSE(labels.setCaption("A(0)", "+20"));
    EXPECT_FALSE(labels.setLeft("A(0)", 240));
    EXPECT_FALSE(labels.setTop("A(0)", 100));
    EXPECT_TRUE(labels.setLeft("A(0)", 240, true)) << "a property written every time";
    EXPECT_TRUE(labels.setCaption("A(0)", "  0"));
    EXPECT_TRUE(labels.setTop("A(0)", 100.5f));
    EXPECT_TRUE(labels.setCaption("B(1)", "x")) << "a label not laid out";
    // Writes are kept in call order, and taking them empties the list.
    const std::vector<LabelWrite> expected{{"A(0)", LabelWrite::Left}, {"A(0)", LabelWrite::Caption},
                                           {"A(0)", LabelWrite::Top}, {"B(1)", LabelWrite::Caption}};
    EXPECT_EQ(labels.takeWrites(), expected);
    EXPECT_TRUE(labels.writes().empty());
    EXPECT_EQ(labels.find("A(0)")->caption, "  0");
    EXPECT_EQ(labels.find("A(0)")->top, 100.5f);
    EXPECT_EQ(labels.find("C(0)"), nullptr);
    EXPECT_EQ(indexedName("LblAmpGraph", 13), "LblAmpGraph(13)");
}
