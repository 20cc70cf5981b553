// The numbers behind the calculate plots' cursors, worked by hand: frequency columns in both axis
// modes, the PEQ gain and percent rows, the segment slope limit and the IR window's limits.
#include "zaz/plots/cursors/CursorGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace zaz::plots;

FrequencyAxisPixels axis(double fmin, double fmax, int16_t linLog, double width) {
    FrequencyAxisPixels a;
    EXPECT_TRUE(SetFrequencyAxisRange(a.scale, fmin, fmax));
    a.linLog = linLog, a.width = width;
    return a;
}

TEST(CursorGeometry, FrequencyColumnsSpanThePictureInBothModes) {
    for (int16_t mode : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(mode);
        const FrequencyAxisPixels a = axis(10, 22000, mode, 1017);
        EXPECT_EQ(FreqToPixelX(a, 10), 0.0f);
        EXPECT_EQ(FreqToPixelX(a, 22000), 1017.0f);
        // Back and forth through the column of 1 kHz.
        const float column = *FreqToPixelX(a, 1000);
        EXPECT_NEAR(*PixelXToFreq(a, column), 1000, mode == 1 ? 11 : 7);
    }
    // log10(1000) - 1 of log10(22000) - 1 on 1017 pixels: 2 / 3.3424 x 1017 = 608.54 -> 609.
    EXPECT_EQ(FreqToPixelX(axis(10, 22000, 0, 1017), 1000), 609.0f);
}

TEST(CursorGeometry, FrequencyColumnsRoundHalvesToEven) {
    const FrequencyAxisPixels a = axis(0, 1000, 1, 1000);
    const struct {
        double hz;
        float column;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {999.5, 1000}, {0.49, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        EXPECT_EQ(FreqToPixelX(a, c.hz), c.column);
    }
}

TEST(CursorGeometry, NoColumnWithoutAPositiveSpanOrAFiniteValue) {
    FrequencyAxisPixels reversed = axis(22000, 10, 0, 1000);
    EXPECT_FALSE(FreqToPixelX(reversed, 1000));
    EXPECT_FALSE(PixelXToFreq(reversed, 10));
    FrequencyAxisPixels unset;  // never given a range
    unset.width = 1000;
    EXPECT_FALSE(FreqToPixelX(unset, 1000));
    const FrequencyAxisPixels narrow = axis(10, 22000, 1, 0);
    EXPECT_FALSE(FreqToPixelX(narrow, 1000));
    const FrequencyAxisPixels a = axis(10, 22000, 1, 1000);
    EXPECT_FALSE(FreqToPixelX(a, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(FreqToPixelX(a, std::numeric_limits<double>::infinity()));
    // Far off the picture is clipped before it becomes a single.
    EXPECT_EQ(FreqToPixelX(a, 1e300), float(kCursorPixelClip));
    // A frequency of 0 on a logarithmic axis lies far to the left, at log10 of 1e-10.
    EXPECT_LT(*FreqToPixelX(axis(10, 22000, 0, 1000), 0), -3000.0f);
}

TEST(CursorGeometry, GainAndPercentRows) {
    // 60 dB over the height, 0 dB in the middle.
    EXPECT_DOUBLE_EQ(GainToPixelY(600, 0), 300);
    EXPECT_DOUBLE_EQ(GainToPixelY(600, 15), 150);
    EXPECT_DOUBLE_EQ(GainToPixelY(600, -15), 450);
    EXPECT_DOUBLE_EQ(GainToPixelY(600, 30), 0);
    EXPECT_DOUBLE_EQ(GainToPixelY(600, -30), 600);
    EXPECT_NEAR(*PixelYToGain(286, GainToPixelY(286, -3.5)), -3.5, 1e-12);
    EXPECT_FALSE(PixelYToGain(0, 10));
    // 0 % three quarters down, 100 % a quarter down.
    EXPECT_DOUBLE_EQ(PercentToPixelY(400, 0), 300);
    EXPECT_DOUBLE_EQ(PercentToPixelY(400, 100), 100);
    EXPECT_NEAR(*PixelYToPercent(286, PercentToPixelY(286, 50)), 50, 1e-4);
    EXPECT_FALSE(PixelYToPercent(0, 100));
}

TEST(CursorGeometry, SegmentSlopeIsLimitedToAHundredDbPerOctave) {
    EXPECT_EQ(SegmentSlope(1000, 1000, 0, 10), 0);
    EXPECT_EQ(SegmentSlope(125, 2000, 0, -6), -1.5);
    EXPECT_FALSE(LimitSegmentSlope(true, 1000, 2000, 0, 100));  // exactly 100: kept
    const struct {
        bool stop;
        double level2;
        double slope, frequency, rise;
    } cases[] = {
        // 30 dB over 1000..1100 Hz is 218 dB/oct: 0.3 octave at 100 dB/oct.
        {true, 30, 100, 1231, 29},    // floor(1000 x 2^0.3) = 1231; trunc(100 x log2 1.231) = 29
        {true, -30, -100, 1231, -29},
        {false, 30, 100, 893, 0},     // floor(1100 / 2^0.3) = 893
        {false, -30, -100, 893, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stop << " " << c.level2);
        const auto limited = LimitSegmentSlope(c.stop, 1000, 1100, 0, c.level2);
        ASSERT_TRUE(limited);
        EXPECT_EQ(limited->slope, c.slope);
        EXPECT_EQ(limited->frequency, c.frequency);
        EXPECT_EQ(limited->rise, c.rise);
    }
}

TEST(CursorGeometry, SegmentValuesOfMarkerPlaces) {
    const FrequencyAxisPixels lin = axis(0, 1000, 1, 1000);
    EXPECT_EQ(SegmentFreqOfColumn(lin, 0), 0.1f);  // a range from 0 Hz reads 0.1 at its edge
    EXPECT_EQ(SegmentFreqOfColumn(lin, 125.4), 125.0f);
    // 10 pixels per dB, 0 dB on row 143, the plot shifted by 2 dB.
    EXPECT_EQ(SegmentLevelOfRow(143, 10, 2, 143 - 35), 1.5f);
    EXPECT_EQ(SegmentLevelOfRow(143, 0, 2, 100), -2.0f);
}

TEST(CursorGeometry, IrWindowLimitsAndTimes) {
    EXPECT_FALSE(irDragFrame(0.1, 0.1, 0, 1000));
    EXPECT_FALSE(irDragFrame(0.1, 0.0, 0, 1000));
    // -0.1..0.5 s on 1200 pixels: 2000 pixels a second.
    const IrDragFrame frame = *irDragFrame(-0.1, 0.5, 0, 1200);
    EXPECT_DOUBLE_EQ(frame.t0, -0.1);
    EXPECT_DOUBLE_EQ(frame.pixelsPerSecond, 2000);
    const struct {
        int16_t line;
        double timeStart, timeEnd, p;
        float inner, outer;
        double time;
    } cases[] = {
        {0, -0.2, 0.4, 600, 196, 0, -0.002},     // right: 2 ms before the reference
        {0, -0.2, 0.4, -50, 196, 0, -0.1},       // left: never before -0.1 s
        {0, -0.05, 0.4, -50, 196, 100, -0.05},   // left: the first sample
        {0, -0.05, 0.4, 150.0004, 196, 100, -0.025},  // whole microseconds
        {1, -0.2, 0.4, 0, 204, 1000, 0.002},     // left: 2 ms after the reference
        {1, -0.2, 0.7, 5000, 204, 1200, 0.5},    // right: never after 0.5 s
        {1, -0.2, 0.4, 5000, 204, 1000, 0.4},    // right: the last sample
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " p " << c.p);
        const IrDragLimits limits = irDragLimits(c.line, frame, 0.0, c.timeStart, c.timeEnd);
        EXPECT_FLOAT_EQ(limits.inner, c.inner);
        EXPECT_FLOAT_EQ(limits.outer, c.outer);
        EXPECT_NEAR(irDraggedTime(c.line, frame, limits, c.p, 0.5, 0), c.time, 1e-12);
    }
    // Shifted by 10 ms: the same time stays at the same place; past the right edge it stops there.
    const IrDragFrame shifted = *irDragFrame(-0.1, 0.5, 10, 1200);
    EXPECT_DOUBLE_EQ(shifted.t0, -0.11);
    const IrDragLimits limits = irDragLimits(1, shifted, 0.0, -0.2, 0.7);
    EXPECT_FLOAT_EQ(limits.inner, float(0.112 * 2000));
    EXPECT_NEAR(irDraggedTime(1, shifted, limits, 5000, 0.5, 10), 0.49, 1e-12);
}

TEST(CursorGeometry, ReadOutTexts) {
    EXPECT_EQ(IrWindowReadOut(-0.0025, 0.12, '.'), "x0=-2.5ms; x1=120ms; Lenght=122.5ms");
    EXPECT_EQ(IrWindowReadOut(-0.0025, 0.12, ','), "x0=-2,5ms; x1=120ms; Lenght=122,5ms");
    EXPECT_EQ(singleShortText(-1.5f, '.'), "-1.5");
    EXPECT_EQ(singleShortText(0.1f, '.'), "0.1");
    EXPECT_EQ(doubleShortText(20000, '.'), "20000");
}

}  // namespace
