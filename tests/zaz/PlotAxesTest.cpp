// The axes of a calculate plot: scales, grid lines and the labels of the five plot types.
#include "CalcPlotFixture.h"

#include "zaz/plots/PlotScales.h"

#include <cmath>

using namespace zaz::plots;
using calcplot::visibleCaptions;

namespace {

using Captions = std::vector<std::string>;

class PlotAxes : public ::testing::Test {
protected:
    void SetUp() override {
        calcplot::resetAll();
        calcplot::setUpAsTheWindowDoes(model, 0, 1);
    }
    void TearDown() override { calcplot::resetAll(); }

    // The picture of a control of the design size: 1038 x 296 pixels.
    void draw(int16_t type) {
        model.set_ucPlotType(type);
        model.set_ucPlotEnabled(true);
    }
    size_t verticalLines() const {
        size_t n = 0;
        for (const PlotLine& line : model.picture.gridLines) n += line.x1 == line.x2;
        return n;
    }
    size_t horizontalLines() const { return model.picture.gridLines.size() - verticalLines(); }
    std::vector<double> verticalLineXs() const {
        std::vector<double> xs;
        for (const PlotLine& line : model.picture.gridLines)
            if (line.x1 == line.x2) xs.push_back(line.x1);
        return xs;
    }

    PlotCalcolateModel model;
    PlotRanges& ranges = plotRanges();
};

}  // namespace

TEST(PlotScalesTest, SafeLogarithmAndFrequencyExtent) {
    EXPECT_EQ(SafeLog10(0), -10.0);
    EXPECT_EQ(SafeLog10(-5), -10.0);
    EXPECT_NEAR(SafeLog10(1000), 3.0, 1e-14);
    FrequencyAxisScale scale;
    ASSERT_TRUE(SetFrequencyAxisRange(scale, 10, 22000));
    EXPECT_NEAR(scale.LogFMin, 1.0, 1e-14);
    EXPECT_NEAR(scale.LogSpan, std::log10(2200.0), 1e-12);
    EXPECT_NEAR(scale.InvLogSpan, 1 / std::log10(2200.0), 1e-12);
    EXPECT_EQ(scale.LinFMin, 10.0);
    EXPECT_EQ(scale.LinSpan, 21990.0);
    // Equal or non-finite limits are refused and the extent stays as it was.
    const FrequencyAxisScale before = scale;
    for (const auto& [lo, hi] : std::vector<std::pair<double, double>>{{50, 50}, {NAN, 100}, {10, INFINITY}}) {
        EXPECT_FALSE(SetFrequencyAxisRange(scale, lo, hi));
        EXPECT_EQ(scale.LogSpan, before.LogSpan);
        EXPECT_EQ(scale.LinFMin, before.LinFMin);
    }
    resetPlotRanges();
    plotRanges().PlotRangeMagnitude[1].YMin = -15, plotRanges().PlotRangeMagnitude[1].YMax = 15;
    EXPECT_DOUBLE_EQ(*ValueToPixelY(0, 1, 296), 148.0);
    EXPECT_DOUBLE_EQ(*ValueToPixelY(15, 1, 296), 0.0);
    EXPECT_FALSE(ValueToPixelY(0, 0, 296).has_value());  // row 0 still 0 .. 0
    EXPECT_FALSE(ValueToPixelY(0, 3, 296).has_value());
    resetPlotRanges();
}

TEST_F(PlotAxes, TimeTicksFollowTheSpanAndCountFromZero) {
    struct Case {
        double lo, hi, shiftMs;
        Captions captions;
        size_t inside;  // of the lines, those inside the picture
    };
    const std::vector<Case> cases{
        {0, 0.0055, 0, {"0", "1", "2", "3", "4", "5"}, 6},
        {-0.0035, 0.0105, 0, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "-1", "-2", "-3"}, 14},
        {0, 0.020, 0, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
                       "17", "18", "19", "20"}, 21},
        {0, 0.0201, 0, {"0", "5", "10", "15", "20"}, 5},
        {0, 4.0, 0, {"0", "200", "400", "600", "800", "1000", "1200", "1400", "1600", "1800", "2000", "2200",
                     "2400", "2600", "2800", "3000", "3200", "3400", "3600", "3800", "4000"}, 21},
        {0, 4.001, 0, {"0", "400", "800", "1200", "1600", "2000", "2400", "2800", "3200", "3600", "4000"}, 11},
        {0, 0.0055, 0.5, {"-0.5", "0.5", "1.5", "2.5", "3.5", "4.5"}, 6},
        // Away from 0 the ticks still count from 0: at 100 to 110 ms the 21 labels go to 0..20 ms,
        // all left of the picture, and none lies inside it.
        {0.1, 0.11, 0, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15",
                        "16", "17", "18", "19", "20"}, 0},
        {-0.05, -0.0405, 0, {"-1", "-2", "-3", "-4", "-5", "-6", "-7", "-8", "-9", "-10", "-11", "-12", "-13",
                             "-14", "-15", "-16", "-17", "-18", "-19", "-20", "-21"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << " .. " << c.hi);
        ranges.PlotRangeTime[0] = {c.lo, c.hi, 0, 0, 0, 0};
        model.TimeShift = c.shiftMs;
        draw(0);
        EXPECT_EQ(visibleCaptions(model.LabelX), c.captions);
        EXPECT_EQ(verticalLines(), c.captions.size());
        EXPECT_EQ(horizontalLines(), 13u);
        size_t inside = 0;
        for (double x : verticalLineXs())
            if (x >= -0.01 && x <= 1038.01) ++inside;
        EXPECT_EQ(inside, c.inside);
    }
    // Places: a tick at t lies at (t - lo) ms x 1038 / span, its label centred on it below the picture.
    ranges.PlotRangeTime[0] = {0, 0.0055, 0, 0, 0, 0};
    model.TimeShift = 0;
    draw(0);
    const double x1 = float(1038 / 5.5);
    EXPECT_NEAR(model.LabelX[1].place.left, 34 + x1 - 27, 1e-4);
    EXPECT_EQ(model.LabelX[1].place.top, 26 + 296 + 3);
    EXPECT_NEAR(model.Mapping.XScale, 1038 / 5.5, 1e-9);
}

TEST_F(PlotAxes, TimeScaleInDecibelsAndLinear) {
    ranges.PlotRangeTime[0] = {0, 0.01, 0, 0, 0, 0};
    draw(0);
    EXPECT_EQ(visibleCaptions(model.LabelY), (Captions{"0", "-20", "-40", "-60", "-80", "-100", "-120"}));
    EXPECT_NEAR(model.Mapping.YScale, 296 * 0.0083, 1e-12);
    EXPECT_EQ(model.Mapping.YZeroRow, 0.0);
    // The twelfth grid divides the height less one pixel; the labels divide the full height.
    for (int k = 0; k <= 12; ++k) EXPECT_NEAR(model.picture.gridLines[size_t(k)].y1, k / 12.0 * 295, 1e-4);
    EXPECT_NEAR(model.LabelY[6].place.top, 26 + 6 * 0.166666666666666 * 296 - 6.5, 1e-9);

    model.LinLogFlags[0] = 1;
    draw(0);
    EXPECT_EQ(visibleCaptions(model.LabelY), (Captions{"1", "0.67", "0.33", "0", "-0.33", "-0.67", "-1"}));
    EXPECT_NEAR(model.Mapping.YZeroRow, 148.0, 1e-9);
}

TEST_F(PlotAxes, MagnitudeLabelsAndTheLogarithmicFrequencyMarks) {
    struct Case {
        double lo, hi, shift;
        Captions captions;
    };
    const std::vector<Case> cases{
        {-15, 15, 0, {"15", "10", "5", "0", "-5", "-10", "-15"}},
        {-15, 15, 3, {"12", "7", "2", "-3", "-8", "-13", "-18"}},
        {-5, 5, 0, {"5", "3.33", "1.67", "0", "-1.67", "-3.33", "-5"}},
        {-40, 20, 0, {"20", "10", "0", "-10", "-20", "-30", "-40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << " .. " << c.hi << " shift " << c.shift);
        ranges.PlotRangeMagnitude[0] = {10, 22000, 0, 0, c.lo, c.hi};
        model.MagnitudeShift = c.shift;
        draw(1);
        EXPECT_EQ(visibleCaptions(model.LabelY), c.captions);
        EXPECT_NEAR(model.Mapping.YZeroRow, c.hi * 296 / (c.hi - c.lo), 1e-9);
        EXPECT_EQ(model.Mapping.YValueOffset, c.shift);
    }
    EXPECT_EQ(model.Mapping.PeqGainZeroRow, 148.0);
    EXPECT_NEAR(model.Mapping.PeqGainUnit, 296 / 600.0, 1e-12);
    EXPECT_EQ(visibleCaptions(model.LabelX), (Captions{"20", "100", "1K", "10K", "20K"}));
    EXPECT_EQ(verticalLines(), 28u);
    const double pixelsPerDecade = 1038 / std::log10(2200.0);
    const auto markX = [&](double hz) { return std::nearbyint((std::log10(hz) - 1) * pixelsPerDecade); };
    const std::vector<double> xs = verticalLineXs();
    EXPECT_EQ(xs[8], markX(100));
    EXPECT_EQ(xs[17], markX(1000));
    EXPECT_EQ(xs[27], markX(20000) - 1);  // 20 kHz one pixel left
    EXPECT_EQ(model.LabelX[4].place.left, 34 + markX(20000) - 1 - 27);
    EXPECT_EQ(model.LabelX[2].place.left, 34 + markX(1000) - 27);
}

TEST_F(PlotAxes, LinearFrequencyAxisDropsTheLowMarksAndThe100HzLabel) {
    ranges.PlotRangeMagnitude[0] = {10, 22000, 0, 0, -15, 15};
    model.LinLogFlags[1] = 1;
    draw(1);
    EXPECT_EQ(verticalLines(), 21u);
    EXPECT_EQ(visibleCaptions(model.LabelX), (Captions{"20", "1K", "10K", "20K"}));
    const std::vector<double> xs = verticalLineXs();
    EXPECT_EQ(xs[1], std::nearbyint(90 * 1038 / 21990.0));  // the 100 Hz line stays
    EXPECT_EQ(xs.back(), std::nearbyint(19990 * 1038 / 21990.0) - 1);
}

TEST_F(PlotAxes, PhaseTypesLabelTheirOwnSteps) {
    draw(2);
    EXPECT_EQ(visibleCaptions(model.LabelY), (Captions{"+180", "+120", "+60", "0", "-60", "-120", "-180"}));
    EXPECT_EQ(model.Mapping.YZeroRow, 148.0);
    EXPECT_EQ(verticalLines(), 28u);  // the frequency extent of the set-up: 10 .. 22000 Hz

    struct Case {
        double lo, hi;
        Captions captions;
    };
    const std::vector<Case> unwrapped{
        {-180, 180, {"180", "135", "90", "45", "0", "-45", "-90", "-135", "-180"}},
        {-180, 181, {"181", "121", "61", "1", "-59", "-119", "-179"}},
        {-720, 0, {"0", "-60", "-120", "-180", "-240", "-300", "-360", "-420", "-480", "-540", "-600", "-660",
                   "-720"}},
    };
    for (const Case& c : unwrapped) {
        SCOPED_TRACE(testing::Message() << "unwrapped " << c.lo << " .. " << c.hi);
        ranges.PlotRangePhaseUnwrapped[0] = {0, 0, c.lo, c.hi, c.lo, c.hi};
        draw(3);
        EXPECT_EQ(visibleCaptions(model.LabelY), c.captions);
        EXPECT_EQ(horizontalLines(), c.captions.size());  // the labelled lines only
    }
    EXPECT_NEAR(model.LabelY[2].place.top, 26 + (0 + 120 * 296 / 720.0) - 6.5, 1e-9);

    struct DelayCase {
        double lo, hi;
        Captions captions;
        size_t inside;  // of the lines, those inside the picture
    };
    const std::vector<DelayCase> groupDelay{
        {-2, 10, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "-1", "-2"}, 13},
        {0, 5, {"0", "1", "2", "3", "4", "5"}, 6},
        // Away from 0 the values still count from 0: at 20 to 40 ms the step is 2 and the 16
        // labels read 0..30, those below 20 placed below the picture.
        {20, 40, {"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "22", "24", "26", "28", "30"}, 6},
        {-40, -20, {"-2", "-4", "-6", "-8", "-10", "-12", "-14", "-16", "-18", "-20", "-22", "-24", "-26", "-28",
                    "-30", "-32"}, 7},
    };
    for (const DelayCase& c : groupDelay) {
        SCOPED_TRACE(testing::Message() << "group delay " << c.lo << " .. " << c.hi);
        ranges.PlotRangeGroupDelay[0] = {0, 0, c.lo, c.hi, c.lo, c.hi};
        draw(4);
        EXPECT_EQ(visibleCaptions(model.LabelY), c.captions);
        size_t inside = 0;
        for (const PlotLine& line : model.picture.gridLines)
            if (line.y1 == line.y2 && line.y1 >= -1e-9 && line.y1 <= 296 + 1e-9) ++inside;
        EXPECT_EQ(inside, c.inside);
    }
    model.GroupDelayShift = 0.25;  // labels subtract it to one decimal, halves to even: 0.2
    ranges.PlotRangeGroupDelay[0] = {0, 0, 0, 5, 0, 5};
    draw(4);
    EXPECT_EQ(visibleCaptions(model.LabelY), (Captions{"-0.2", "0.8", "1.8", "2.8", "3.8", "4.8"}));
}

TEST_F(PlotAxes, EqualLimitsStopTheAxesWhereTheyDivideAndTheRedrawCompletes) {
    ranges.PlotRangeTime[0] = {0.01, 0.01, 0, 0, 0, 0};
    const uint64_t presented = model.presentCount;
    draw(0);
    EXPECT_EQ(horizontalLines(), 13u);  // grid and Y labels first
    EXPECT_EQ(verticalLines(), 0u);     // no tick
    EXPECT_EQ(visibleCaptions(model.LabelY).size(), 7u);
    EXPECT_GT(model.presentCount, presented);
    EXPECT_TRUE(model.UCSelTrace1.visible);

    for (int16_t type : {1, 3, 4}) {
        SCOPED_TRACE(type);
        ranges.PlotRangeMagnitude[0] = {10, 22000, 0, 0, 6, 6};
        ranges.PlotRangePhaseUnwrapped[0] = {0, 0, 0, 0, 90, 90};
        ranges.PlotRangeGroupDelay[0] = {0, 0, 0, 0, NAN, 3};
        draw(type);
        EXPECT_TRUE(model.picture.gridLines.empty());
    }
    // A magnitude extent that is no range stops before any line as well.
    ranges.PlotRangeMagnitude[0] = {10, 10, 0, 0, -15, 15};
    draw(1);
    EXPECT_TRUE(model.picture.gridLines.empty());
}

TEST_F(PlotAxes, ATypeOutsideTheFiveLeavesAClearedPicture) {
    ranges.PlotRangeMagnitude[0] = {10, 22000, 0, 0, -15, 15};
    draw(1);
    const std::string oldCaption = model.LabelY[0].text;
    draw(7);
    EXPECT_TRUE(model.picture.gridLines.empty());
    EXPECT_TRUE(model.picture.curves.empty());
    EXPECT_EQ(visibleCaptions(model.LabelY).size(), 7u);
    EXPECT_EQ(model.LabelY[0].text, oldCaption);
    EXPECT_EQ(visibleCaptions(model.LabelX).size(), 5u);
}

TEST_F(PlotAxes, LabelTextsTakeTheUsersDecimalSeparator) {
    ranges.PlotRangeMagnitude[0] = {10, 22000, 0, 0, -5, 5};
    model.decimalSeparator = ',';
    draw(1);
    EXPECT_EQ(visibleCaptions(model.LabelY), (Captions{"5", "3,33", "1,67", "0", "-1,67", "-3,33", "-5"}));
}

// Before the first result every row of the range tables is 0: a plot whose drawing is still off
// shows the axes of its type on the range a first result gives, and nothing counts as a redraw.
TEST(PlotAxesEmpty, APlotNeverDrawnShowsTheAxesOfItsTypeOnTheFirstResultsRange) {
    struct Case {
        int16_t type;
        std::string firstX, lastX, firstY, lastY;
    };
    const Case cases[] = {
        {0, "0", "100", "0", "-120"},    // ms; dB of the time plot
        {1, "20", "20K", "15", "-15"},
        {3, "20", "20K", "180", "-180"},
        {4, "20", "20K", "0", "-10"},    // from 0 upwards, then below 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        calcplot::resetAll();
        PlotCalcolateModel model;
        calcplot::setUpAsTheWindowDoes(model, 1, c.type);
        EXPECT_EQ(model.drawCount, 0u);
        EXPECT_EQ(model.presentCount, 0u);
        EXPECT_GT(model.emptyAxesCount, 0u);
        EXPECT_FALSE(model.picture.gridLines.empty());
        EXPECT_TRUE(model.picture.curves.empty());
        EXPECT_FALSE(model.mappingReady);
        const Captions x = visibleCaptions(model.LabelX), y = visibleCaptions(model.LabelY);
        ASSERT_GE(x.size(), 5u);
        ASSERT_GE(y.size(), 5u);
        EXPECT_EQ(x.front(), c.firstX);
        EXPECT_EQ(x.back(), c.lastX);
        EXPECT_EQ(y.front(), c.firstY);
        EXPECT_EQ(y.back(), c.lastY);
        // The labels stand apart, left to right along the axis.
        for (size_t i = 1; i < model.LabelX.size() && model.LabelX[i].place.visible; ++i)
            EXPECT_GT(model.LabelX[i].place.left, model.LabelX[i - 1].place.left);
        // The tables are the results' to write.
        EXPECT_EQ(plotRanges().PlotRangeMagnitude[1].YMax, 0.0);
        EXPECT_EQ(plotRanges().PlotRangeTime[1].XMax, 0.0);
    }
    calcplot::resetAll();
}

TEST_F(PlotAxes, OnceDrawnASwitchedOffPlotKeepsItsPictureAndAWrittenRowIsDrawnAsItIs) {
    ranges.PlotRangeMagnitude[0] = {10, 22000, 0, 0, -40, 20};
    draw(1);
    EXPECT_EQ(visibleCaptions(model.LabelY).front(), "20");
    const uint64_t empty = model.emptyAxesCount;
    const PlotPicture before = model.picture;
    model.set_ucPlotEnabled(false);
    model.setControlSize(900, 300);
    model.ArrangePlot();
    EXPECT_EQ(model.emptyAxesCount, empty);
    EXPECT_EQ(model.picture.gridLines.size(), before.gridLines.size());
    EXPECT_EQ(visibleCaptions(model.LabelY).front(), "20");
}

// Every plot family counts its time and group-delay lines the same way, from 0: the calculate,
// measure, listen and verify plots on one range give one set of captions.
TEST(PlotAxesFamilies, EveryFamilyCountsTimeAndGroupDelayLinesFromZero) {
    calcplot::resetAll();
    Captions time, delay;
    for (int v = 0; v <= 20; ++v) time.push_back(std::to_string(v));    // 100..110 ms: 0..20 ms
    for (int v = 0; v <= 30; v += 2) delay.push_back(std::to_string(v));  // 20..40 ms: 0..30 ms
    for (PlotFamily family : {PlotFamily::Calculate, PlotFamily::Measure, PlotFamily::Listen, PlotFamily::Verify}) {
        SCOPED_TRACE(int(family));
        PlotCalcolateModel model(family);  // the axes only: no curves
        model.set_ucPlotIdx(0);
        model.InitPlot(0, 0, false);
        rangeTableOf(family, 0)[0] = {0.1, 0.11, 0, 0, 0, 0};
        rangeTableOf(family, 3)[0] = {0, 0, 20, 40, 20, 40};
        model.set_ucPlotType(0);
        model.set_ucPlotEnabled(true);
        EXPECT_EQ(visibleCaptions(model.LabelX), time);
        model.set_ucPlotType(4);
        EXPECT_EQ(visibleCaptions(model.LabelY), delay);
    }
    calcplot::resetAll();
}
