// The measure plots as numbers: the one-curve family of the plot design on the measure tables,
// fed as the window feeds them after a measurement.
#include "CalcPlotFixture.h"
#include "MeasurePlotFixture.h"

#include "platform/base/Rounding.h"
#include "zaz/plots/MeasureRanges.h"
#include "zaz/plots/PlotScales.h"

#include <cmath>

using namespace zaz::plots;
using calcplot::visibleCaptions;

namespace {

using Captions = std::vector<std::string>;
constexpr int32_t kColour = 0x00FF8040;

// Every test starts with the default measurement shown as type 1 and drawing on. The tests write
// table rows and result arrays directly, and that state lives outside the model, so it is reset
// both before and after each test.
class MeasurePlotModel : public ::testing::Test {
protected:
    void SetUp() override {
        calcplot::resetAll();
        // The window's start-up of a measure plot, then the type it is to show.
        model.set_ucPlotIdx(0);
        EXPECT_TRUE(model.InitCurve(0, 0, 0, 0, 0));
        model.set_ucPlotType(3);
        model.InitPlot(0, 0, false);
        model.set_ucPlotType(1);
        // The calculate tables hold something else: the measure plot must not read them.
        for (size_t row = 0; row < 3; ++row) {
            // These extremes differ from what the measure plot should show, 0..5 s here against a
            // start at -0.01 s, and -90..90 against -15..15. Reading the wrong table would
            // therefore change the captions and fail a test.
            plotRanges().PlotRangeTime[row] = {0, 5, 0, 0, 0, 0};
            plotRanges().PlotRangeMagnitude[row] = {10, 22000, 0, 0, -90, 90};
        }
        measureplot::show(measureplot::Measurement{}, std::vector{&model}, kColour);
    }
    void TearDown() override { calcplot::resetAll(); }

    // Returns a reference into the shared table, so an assignment changes the range itself without
    // a redraw or a history entry. Axis 0 holds time in XMin and XMax. Axes 1, 2 and 3 hold
    // magnitude, phase and group delay in YMin and YMax.
    static PlotRangeRecord& row(int axis) { return rangeTableOf(PlotFamily::Measure, axis)[0]; }
    // The explicit redraw brings a range written through row() into the picture even when the type
    // is already the one shown.
    void draw(int16_t type) {
        model.MenuPlotType(type);
        model.RedrawPlot();
    }
    // Picks the grid lines whose two ends share an x and keeps them in drawing order. Callers
    // depend on that order when they index the result or take its last entry.
    std::vector<double> verticalLineXs() const {
        std::vector<double> xs;
        for (const PlotLine& line : model.picture.gridLines)
            if (line.x1 == line.x2) xs.push_back(line.x1);
        return xs;
    }

    PlotCalcolateModel model{PlotFamily::Measure};
};

}  // namespace

TEST_F(MeasurePlotModel, AMeasurementSetsTheTablesAndDrawsOneThinCurveOnce) {
    // A copy, in seconds. The last of 4800 samples has index 4799, so the range ends at -0.01 +
    // 4799 / 48000 = 0.08998 s and not at 0.09 s.
    const std::array<double, 2> original = plotRanges().MeasureTimeRangeOriginal;
    EXPECT_DOUBLE_EQ(original[0], -0.01);
    EXPECT_DOUBLE_EQ(original[1], -0.01 + 4799.0 / 48000);
    for (size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(rangeTableOf(PlotFamily::Measure, 0)[r].XMin, original[0]);
        EXPECT_EQ(rangeTableOf(PlotFamily::Measure, 1)[r].YMax, 15);
        // The fit goes outward to multiples of 180 degrees: -700 falls between -720 and -540 and
        // gives -720, while 40 gives 180.
        EXPECT_EQ(rangeTableOf(PlotFamily::Measure, 2)[r].YMinOriginal, -720);  // -700..40 fitted
        EXPECT_EQ(rangeTableOf(PlotFamily::Measure, 2)[r].YMaxOriginal, 180);
        EXPECT_EQ(rangeTableOf(PlotFamily::Measure, 3)[r].YMin, -10);
    }
    EXPECT_EQ(visibleCaptions(model.LabelY), (Captions{"15", "10", "5", "0", "-5", "-10", "-15"}));
    // Curves of five types were added, but the picture holds just the one of the type shown.
    ASSERT_EQ(model.picture.curves.size(), 1u);
    EXPECT_EQ(model.picture.curves[0].colour, uint32_t(kColour));
    EXPECT_EQ(model.picture.curves[0].width, 1);
    EXPECT_FALSE(model.UCSelTrace1.visible);
    // One curve per type: a second slot is refused.
    PlotCalcolateModel other{PlotFamily::Measure};
    EXPECT_FALSE(other.InitCurve(1, 0, 0, 0, 0));
    EXPECT_FALSE(model.SavePlotTraces(0));

    // A curve of a type not shown is stored without a redraw; drawing off draws nothing at all.
    const uint64_t drawn = model.drawCount;
    model.AddCurve(0, 4, kColour);
    EXPECT_EQ(model.drawCount, drawn);
    model.set_ucPlotEnabled(false);
    // A copy of the picture, so the curve count after the refused redraws can be compared with the
    // count from before them.
    const PlotPicture before = model.picture;
    model.ImageLinLog_Click(1);
    model.MenuPlotType(3);
    model.RedrawPlot();
    EXPECT_EQ(model.drawCount, drawn);
    EXPECT_EQ(model.picture.curves.size(), before.curves.size());
    model.set_ucPlotEnabled(true);
    // The axis mode, the type and a redraw were all requested while drawing was off. Switching it
    // on makes up for them with a single draw.
    EXPECT_EQ(model.drawCount, drawn + 1);
    EXPECT_EQ(model.picture.curves.size(), 1u);
}

// Ranges are given in seconds while shifts and captions are in milliseconds. The last case leaves
// its range and shift in place for the checks after the loop.
TEST_F(MeasurePlotModel, TimeAxisCases) {
    struct Case {
        double lo, hi, shiftMs;
        Captions captions;
    };
    // Counts from one end to the other, both included, upward or downward by the sign of the step.
    // The step must not be 0, or the loop would not end.
    const auto count = [](int from, int to, int step) {
        Captions c;
        for (int v = from; step > 0 ? v <= to : v >= to; v += step) c.push_back(std::to_string(v));
        return c;
    };
    // Captions are compared in label order, not from left to right: 0 and the positive lines come
    // first, then the negative ones going outward from 0.
    Captions minus10to90 = count(0, 90, 5);
    minus10to90.insert(minus10to90.end(), {"-5", "-10"});
    // Twelve captions from 0 to 4400 and nine from -400 to -3600 make 21, the same number as in
    // the other cases. The list has no -4000 although the range starts there.
    Captions wide = count(0, 4400, 400);
    const Captions below = count(-400, -3600, -400);
    wide.insert(wide.end(), below.begin(), below.end());
    Captions shifted = count(0, 20, 1);
    // The lines stay where they are and each caption becomes the line's time less the shift, so
    // 0..20 reads -2.5..17.5. The label order is still that of the unshifted lines, which is why
    // negative captions come first here.
    for (std::string& c : shifted) c = platform::decimalText(std::stod(c) - 2.5, 3, '.');
    const std::vector<Case> cases{{0, 0.020, 0, count(0, 20, 1)},
                                  {-0.010, 0.090, 0, minus10to90},
                                  {-4.0, 4.5, 0, wide},
                                  {0, 0.020, 2.5, shifted}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << " .. " << c.hi);
        row(0).XMin = c.lo, row(0).XMax = c.hi;
        model.TimeShift = c.shiftMs;
        draw(0);
        EXPECT_EQ(visibleCaptions(model.LabelX), c.captions);
    }
    EXPECT_EQ(model.LabelX[10].text, "7.5");  // the 10 ms line with a 2.5 ms shift
    EXPECT_EQ(visibleCaptions(model.LabelY), (Captions{"0", "-20", "-40", "-60", "-80", "-100", "-120"}));
    // One dB is 0.0083 of the 296 pixel height, about 2.457 pixels, so the 120 dB between the
    // outer captions take about 295 pixels.
    EXPECT_NEAR(model.Mapping.YScale, 296 * 0.0083, 1e-12);
    model.ImageLinLog_Click(1);
    EXPECT_EQ(visibleCaptions(model.LabelY), (Captions{"1", "0.67", "0.33", "0", "-0.33", "-0.67", "-1"}));
}

TEST_F(MeasurePlotModel, ValueAxisCases) {
    struct Case {
        int16_t type;
        double lo, hi, shift;
        Captions captions;
    };
    // Magnitude has seven captions at sixths of the range: -5..14.98 spans 19.98, so each step is
    // 3.33. A shift of 3 is subtracted from the captions, turning 15 into 12. Phase has nine
    // captions at eighths, 45 degrees apart for 360. The group delay counts outward from 0 like
    // the time axis.
    const std::vector<Case> cases{
        {1, -5, 14.98, 0, {"14.98", "11.65", "8.32", "4.99", "1.66", "-1.67", "-5"}},
        {1, -10, 10, 0, {"10", "6.7", "3.3", "0", "-3.3", "-6.7", "-10"}},
        {1, -65, -5, 0, {"-5", "-15", "-25", "-35", "-45", "-55", "-65"}},
        {1, -15, 15, 3, {"12", "7", "2", "-3", "-8", "-13", "-18"}},
        {3, -180, 180, 0, {"180", "135", "90", "45", "0", "-45", "-90", "-135", "-180"}},
        {4, -10, 10, 0, {"0", "2", "4", "6", "8", "10", "-2", "-4", "-6", "-8", "-10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << ": " << c.lo << " .. " << c.hi);
        // Plot types and table axes are numbered differently: type 1 uses axis 1, type 3 uses axis
        // 2 and type 4 uses axis 3.
        PlotRangeRecord& r = row(c.type == 1 ? 1 : c.type == 3 ? 2 : 3);
        r.YMin = c.lo, r.YMax = c.hi;
        model.MagnitudeShift = c.shift;
        draw(c.type);
        EXPECT_EQ(visibleCaptions(model.LabelY), c.captions);
    }
    // The frequency marks: 28 lines and five labels on the log axis, the 20 kHz line a pixel in.
    draw(1);
    // The lines are 20 to 90 Hz in tens (8), 100 to 900 in hundreds (9), 1 to 9 kHz (9), then 10
    // and 20 kHz.
    EXPECT_EQ(verticalLineXs().size(), 28u);
    // The axis runs from 10 Hz to 22000 Hz over 1038 pixels, so its log span is log10(2200). The
    // 20 kHz line falls at 1025.1, is rounded to 1025 and drawn at 1024.
    EXPECT_EQ(verticalLineXs().back(), std::round((std::log10(20000.0) - 1) * 1038 / std::log10(2200.0)) - 1);
    EXPECT_EQ(visibleCaptions(model.LabelX), (Captions{"20", "100", "1K", "10K", "20K"}));
    model.ImageLinLog_Click(1);
    EXPECT_EQ(verticalLineXs().size(), 21u);  // no 30..90 Hz
    // The 100 Hz line is still among the 21 but has no caption: on the linear axis it lies less
    // than 4 pixels from the 20 Hz line.
    EXPECT_EQ(visibleCaptions(model.LabelX), (Captions{"20", "1K", "10K", "20K"}));
    EXPECT_EQ(verticalLineXs().back(), std::round(19990.0 * 1038 / 21990) - 1);
}

TEST_F(MeasurePlotModel, CurvesLieOnTheGridTheLabelsDraw) {
    CalcResultArrays& s = calcResults();
    // The replaced arrays must stay equal in length, and the log frequencies have to be rebuilt
    // from the new ones, because the curve on the log axis is drawn from matching points.
    s.IrFreq = {10, 100, 1000, 10000, 20000};
    s.IrFreqLog.clear();
    for (double f : s.IrFreq) s.IrFreqLog.push_back(std::log10(f));
    s.IrMagn.assign(5, 0.0);
    row(1).YMin = -20, row(1).YMax = 10;
    draw(1);
    const std::vector<double> xs = verticalLineXs();
    ASSERT_EQ(model.picture.curves.size(), 1u);
    const std::vector<CurvePoint>& points = model.picture.curves[0].curve.points;
    // One pixel of tolerance allows for the rounding of the grid lines.
    const auto atColumn = [&points](double x) {
        return std::any_of(points.begin(), points.end(), [x](CurvePoint p) { return std::abs(p.x - x) <= 1; });
    };
    // Index 17 follows from the drawing order: eight lines from 20 to 90 Hz, nine from 100 to 900
    // Hz, then 1 kHz.
    EXPECT_TRUE(atColumn(xs[17]));  // the "1K" line
    const double zeroRow = *ValueToPixelY(0, 0, 296, PlotFamily::Measure);
    // With -20..10 shown, 0 dB lies 10 of 30 dB below the top, a third of the height or 98.67
    // pixels.
    EXPECT_NEAR(zeroRow, 296 * 10.0 / 30, 1e-9);
    for (CurvePoint p : points) EXPECT_NEAR(p.y, zeroRow, 1);

    // Time: a single step at 0 s lies on the 0 ms line, and moves with its label under a shift.
    s.IrTime = {-0.002, 0, 0.002}, s.IrTimeLog = {-120, 0, -120};
    row(0).XMin = -0.01, row(0).XMax = 0.01;
    for (double shiftMs : {0.0, 2.0}) {
        SCOPED_TRACE(shiftMs);
        model.TimeShift = shiftMs;
        draw(0);
        // Finds the line at 0 ms by its shifted caption, which is "0" without a shift and "-2"
        // with a shift of 2 ms.
        const auto zeroLabel = std::find_if(model.LabelX.begin(), model.LabelX.end(), [&](const Caption& c) {
            return c.place.visible && c.text == platform::decimalText(-shiftMs, 3, '.');
        });
        // Stops the test before the iterator is dereferenced when no such caption is visible.
        ASSERT_NE(zeroLabel, model.LabelX.end());
        const double lineX = zeroLabel->place.left + 27 - 34;
        const std::vector<CurvePoint>& p = model.picture.curves.at(0).curve.points;
        // Pixel rows grow downward, so the peak of the curve is the point with the smallest y.
        const auto top = std::min_element(p.begin(), p.end(), [](CurvePoint a, CurvePoint b) { return a.y < b.y; });
        // The 20 ms range gives 51.9 pixels per ms. A 2 ms shift moves the peak 103.8 pixels right
        // of the line now captioned "-2", onto the one captioned "0".
        EXPECT_NEAR(top->x, lineX + shiftMs * 1038 / 20, 1);
        EXPECT_EQ(top->y, 0);
    }
}

TEST_F(MeasurePlotModel, HistoriesStepBackAndForthAndANewRangeDropsTheRedoBranch) {
    // Each accepted limit is a history entry of its own, so one typed range takes two undo or two
    // redo steps. The third argument is the content of the other box, against which the typed
    // limit is checked.
    const auto typed = [this](double min, double max) {
        EXPECT_TRUE(model.Text1_Apply(1, max, min));
        EXPECT_TRUE(model.Text1_Apply(0, min, max));
    };
    model.MenuPlotType(1);
    typed(-30, 20);  // R1 (two pushes: max, then min)
    typed(-6, 6);    // R2
    const auto shown = [] { return std::pair{row(1).YMin, row(1).YMax}; };
    model.UndoMagn(), model.UndoMagn();
    EXPECT_EQ(shown(), (std::pair{-30.0, 20.0}));
    model.UndoMagn(), model.UndoMagn();
    EXPECT_EQ(shown(), (std::pair{-15.0, 15.0}));
    model.UndoMagn();  // at the first entry: nothing
    EXPECT_EQ(shown(), (std::pair{-15.0, 15.0}));
    model.RedoMagn(), model.RedoMagn();
    EXPECT_EQ(shown(), (std::pair{-30.0, 20.0}));
    // A new range after undo: the entries beyond are gone, redo does nothing.
    model.ZoomStep(-1);
    // The zoom step halves both limits, -30..20 to -15..10. It is stored right after R1, in place
    // of the two entries of R2.
    EXPECT_EQ(shown(), (std::pair{-15.0, 10.0}));
    model.RedoMagn();
    EXPECT_EQ(shown(), (std::pair{-15.0, 10.0}));
    // Another type keeps its own history and mode; the magnitude history survives the switch.
    model.ImageZoom_Click();
    model.MenuPlotType(4);
    model.ZoomStep(0);
    // Step 0 doubles the group delay's -10..10. This adds the second entry to its history, which
    // is counted at the end of the test.
    EXPECT_EQ(row(3).YMax, 20);
    model.MenuPlotType(1);
    EXPECT_TRUE(model.ZoomMode);
    // The entry before the zoom step is R1, so one undo is enough here.
    model.UndoMagn();
    EXPECT_EQ(shown(), (std::pair{-30.0, 20.0}));
    // Auto range and back to original restart the shown type only.
    model.ImageToOriginal_Click();
    EXPECT_EQ(shown(), (std::pair{-15.0, 15.0}));
    EXPECT_EQ(model.RangeHistoryMagn.entries.size(), 1u);
    EXPECT_EQ(model.RangeHistoryGroupDly.entries.size(), 2u);
}

// The tips are checked right after the type is set, so the language has to be installed first for
// setting the type to pick up its texts.
TEST_F(MeasurePlotModel, ToolbarByTypeAndLanguage) {
    struct Case {
        int16_t type, language;
        const char *original, *zoomAll, *minimum, *maximum;
    };
    const Case cases[] = {
        {0, 0, "X to original", "X Zoom All", "X Min [ms]", "X Max [ms]"},
        {1, 0, "Y to original", "Y Zoom All", "Y Min [dB]", "Y Max [dB]"},
        {3, 0, "Y to original", "Y Zoom All", "Y Min [dB]", "Y Max [dB]"},
        {4, 0, "Y to original", "Y Zoom All", "Y Min [dB]", "Y Max [dB]"},
        {0, 1, "X 到原始", "缩放 X 全部", "最小 X [ms]", "最大 X [ms]"},
        {3, 1, "Y 到原始", "缩放 Y 全部", "最小 Y [dB]", "最大 Y [dB]"},
        {4, 1, "Y 到原始", "缩放 Y 全部", "最小 Y [dB]", "最大 Y [dB]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " in language " << c.language);
        zaz::installLanguageTable({}, c.language);
        model.set_ucPlotType(c.type);
        EXPECT_EQ(model.ImageToOriginalTool.tip, c.original);
        EXPECT_EQ(model.ImageAdaptTool.tip, c.zoomAll);
        EXPECT_EQ(model.Text1Tip[0], c.minimum);
        EXPECT_EQ(model.Text1Tip[1], c.maximum);
        EXPECT_EQ(model.ImageLinLogTool[0].tip, "Y Log");
        EXPECT_EQ(model.ImageLinLogTool[1].tip, "Y Lin");
        EXPECT_TRUE(model.Text1Visible);
    }
    model.set_ucPlotType(2);
    // Type 2 has no limits to fit or type: the fit tool is off and the boxes are hidden, while the
    // linear switch stays available.
    EXPECT_FALSE(model.ImageAdaptTool.enabled);
    EXPECT_FALSE(model.Text1Visible);
    EXPECT_EQ(model.Image1Tool[0].picture, 3);
    EXPECT_EQ(model.ImageLinLogTool[0].tip, "Y Log");
    EXPECT_TRUE(model.ImageLinLogTool[1].enabled);
}

// A typed time limit is stored in hundredths of a second, and the box then shows what is stored.
TEST_F(MeasurePlotModel, TypedLimitsAreBoundedRoundedAndStored) {
    // `typed` and `other` are in the unit of the box, milliseconds for time, whereas `stored` is
    // in the unit of the table, seconds for time. `box` is 0 for the minimum and 1 for the
    // maximum.
    struct Case {
        int16_t type;
        int box;
        double typed, other;
        double stored;
        std::string text;
    };
    // A limit is first checked against the other box and its bounds, then rounded. For 5 ms typed
    // over a minimum of 10, the maximum becomes 12 ms, which is stored as 0.01 s and shown as
    // "10". A magnitude maximum in the same position goes to minimum + 1, and a phase maximum to
    // minimum + 30.
    const Case cases[] = {
        {0, 1, 123.456, 0, 0.12, "120"},
        {0, 1, 3000, 0, 2.0, "2000"},
        {0, 1, 5, 10, 0.01, "10"},            // not above the minimum: minimum + 2, 12 ms
        {0, 0, 104, 100, 0.1, "100"},         // minimum - 2, 98 ms
        {0, 0, -14.99, 100, -0.01, "-10"},
        {1, 1, 5, 10, 11, "11"},
        {1, 0, -700, 10, -500, "-500"},
        {3, 1, -100, 0, 30, "30"},
        {4, 0, 7.25, 20, 7.2, "7.2"},
        {4, 0, 25, 20, 8, "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " box " << c.box << ": " << c.typed);
        model.set_ucPlotType(c.type);
        // The stored rows are made wide so that each case depends on its two arguments alone and
        // is not refused for emptying the stored range.
        row(0).XMin = -1, row(0).XMax = 2.5;
        for (int axis : {1, 2, 3}) row(axis).YMin = -20000, row(axis).YMax = 20000;
        model.ReInitUndo();
        model.TimeShift = 3;
        ASSERT_TRUE(model.Text1_Apply(int16_t(c.box), c.typed, c.other));
        const PlotRangeRecord& r = row(c.type == 0 ? 0 : c.type == 1 ? 1 : c.type == 3 ? 2 : 3);
        const double stored = c.type == 0 ? (c.box == 0 ? r.XMin : r.XMax) : (c.box == 0 ? r.YMin : r.YMax);
        EXPECT_NEAR(stored, c.stored, 1e-12);
        if (c.type == 0) {
            EXPECT_EQ(model.TimeShift, 0);
        }
        // The restart leaves one entry in each of the four histories, and the typed limit adds one
        // to that of the shown type.
        EXPECT_EQ(model.RangeHistoryTime.entries.size() + model.RangeHistoryMagn.entries.size() +
                      model.RangeHistoryPhaseUnWr.entries.size() + model.RangeHistoryGroupDly.entries.size(),
                  5u);
        EXPECT_EQ(model.Text1Text[size_t(c.box)], c.text);
    }
    // Two time limits less than 10 ms apart would be one: refused, the range kept.
    model.set_ucPlotType(0);
    ASSERT_TRUE(model.Text1_Apply(0, 100, 900));
    // 104.5 is above 100, so it is not moved to minimum + 2. It rounds to 0.10 s, equal to the
    // stored minimum, and would leave an empty range.
    EXPECT_FALSE(model.Text1_Apply(1, 104.5, 100));
    EXPECT_NEAR(row(0).XMin, 0.1, 1e-12);
    EXPECT_NEAR(row(0).XMax, 2.5, 1e-12);
    // A typed limit that would leave the stored range empty is refused, nothing changed.
    row(1).YMin = -3, row(1).YMax = 5;
    model.set_ucPlotType(1);
    EXPECT_FALSE(model.Text1_Apply(0, 4.999, 5));  // 5 once rounded
    EXPECT_EQ(row(1).YMin, -3);
    // An empty optional, a box without a number, is refused as well.
    EXPECT_FALSE(model.Text1_Apply(1, std::nullopt, -5));
    // The key filter lets the program's own filling through untouched.
    int16_t key = 'a';
    EXPECT_EQ(model.Text1_KeyPress(0, key), LimitKey::Refuse);
    calcPlotShared().SuppressControlEvents = -1;
    // The key is passed by reference and the refused call may have changed it, so it is set again
    // before the next check.
    key = 'a';
    EXPECT_EQ(model.Text1_KeyPress(0, key), LimitKey::Pass);
    EXPECT_EQ(key, 'a');
}

TEST_F(MeasurePlotModel, AutoRangeFitsTheCurves) {
    struct Case {
        int16_t type;
        double low, high;
        bool otherBelowZero;
        double min, max;
    };
    const Case cases[] = {
        {1, -35.2, 8.6, false, -36, 10}, {1, -3, 2, false, -4, 3},       {1, -60, -25, false, -61, -19},
        {3, -1250, 95, false, -1260, 180}, {4, -3.1, 23.4, false, -10, 30}, {4, 2, 8, false, -10, 10},
        {4, 2, 8, true, -10, 10},        {4, 12, 38, false, 0, 40},         {4, 12, 38, true, -20, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << ": " << c.low << " .. " << c.high);
        measureplot::Measurement m;
        // The three curves get the same extremes, so a case works for whichever type it names.
        m.magnitudeLow = m.unwrappedLow = m.delayLow = c.low;
        m.magnitudeHigh = m.unwrappedHigh = m.delayHigh = c.high;
        // Fills the results without setting the ranges, so a changed range can come only from the
        // fit under test.
        measureplot::fill(m);
        // The sign of this other group delay matters for a measured 12..38, where the minimum goes
        // from 0 to -20. For 2..8 the fit is -10..10 either way.
        calcResults().IrCGroupDelay = {c.otherBelowZero ? -0.5 : 0.5};
        calcResults().IrCFreq = {100};
        calcResults().IrCMagn = calcResults().IrCsMagn = {NAN};  // no magnitude on that axis
        model.set_ucPlotType(c.type);
        // A shift that is not zero shows that fitting the magnitude clears it, while fitting the
        // phase or the delay leaves it alone.
        model.MagnitudeShift = 1;
        model.ImageAdapt_MouseDown();
        model.ImageAdapt_MouseUp();
        const int axis = c.type == 1 ? 1 : c.type == 3 ? 2 : 3;
        // The magnitude fits its own row; the phase and the delay all three.
        for (size_t r = 0; r < 3; ++r) {
            if (r > 0 && axis == 1) continue;
            EXPECT_EQ(rangeTableOf(PlotFamily::Measure, axis)[r].YMin, c.min) << r;
            EXPECT_EQ(rangeTableOf(PlotFamily::Measure, axis)[r].YMax, c.max) << r;
        }
        EXPECT_EQ(model.MagnitudeShift, c.type == 1 ? 0 : 1);
        EXPECT_EQ(model.ImageAdaptTool.picture, 0);
    }
    EXPECT_EQ(rangeTableOf(PlotFamily::Measure, 1)[1].YMin, -15);
    // A group delay with no point to fit keeps the range shown.
    calcResults().IrGroupDelay.assign(calcResults().IrFreq.size(), NAN);
    model.ImageAdapt_MouseDown();
    // -20..40 is what the last case of the loop left behind.
    EXPECT_EQ(row(3).YMin, -20);
    EXPECT_EQ(row(3).YMax, 40);
    // The time plot's auto range and its original are the measured response.
    model.set_ucPlotType(0);
    row(0).XMin = 0.01, row(0).XMax = 0.02;
    model.ImageAdapt_MouseDown();
    EXPECT_EQ(row(0).XMin, plotRanges().MeasureTimeRangeOriginal[0]);
    row(0).XMin = 0.01;
    model.ImageToOriginal_Click();
    EXPECT_EQ(row(0).XMin, plotRanges().MeasureTimeRangeOriginal[0]);
}

TEST_F(MeasurePlotModel, MouseReadOutBoxesShiftAndSteps) {
    const double w = 1038, h = 296;
    // Read-out captions per type.
    row(0).XMin = 0, row(0).XMax = 0.1;
    model.set_ucPlotType(0);
    // The offset of 10 dB below the top in the time plot, about 24.57 pixels, as a float like the
    // mouse positions.
    const float tenDb = float(0.0083 * h * 10);
    EXPECT_EQ(*model.readOutText(519, tenDb), "y:-10dB; x:50ms");
    model.set_ucPlotType(1);
    EXPECT_EQ(*model.readOutText(0, h / 2), "y:0dB; x:10Hz");
    // Half way along a log axis is the geometric mean, sqrt(10 * 22000) = 469 Hz. On the linear
    // axis below it is the arithmetic mean, 11005 Hz.
    EXPECT_EQ(*model.readOutText(w / 2, 0), "y:15dB; x:469Hz");
    model.ImageLinLog_Click(1);
    EXPECT_EQ(*model.readOutText(w / 2, 0), "y:15dB; x:11005Hz");
    model.set_ucPlotType(2);
    EXPECT_EQ(*model.readOutText(0, 0), "y:180'; x:10Hz");
    model.set_ucPlotType(4);
    EXPECT_EQ(*model.readOutText(0, h), "y:-10ms; x:10Hz");

    // Zoom boxes either way round; a box that does not apply changes nothing.
    model.set_ucPlotType(1);
    model.ImageZoom_Click();
    // 74 and 222 are a quarter and three quarters of the 296 pixel height, so in -15..15 they
    // stand for 7.5 and -7.5.
    for (auto [from, to] : {std::pair{74.0f, 222.0f}, std::pair{222.0f, 74.0f}}) {
        model.ReInitUndo();
        // The first pass leaves -7.5..7.5, so the range is set back for the second direction to
        // start from the same one.
        row(1).YMin = -15, row(1).YMax = 15;
        model.Pic_MouseDown(1, 0, 10, from);
        model.Pic_MouseMove(1, 0, 10, to);
        model.ProcessPlotDrag(1, 0, 10, to);
        model.Pic_MouseUp(1, 0, 10, to);
        EXPECT_EQ(row(1).YMin, -7.5);
        EXPECT_EQ(row(1).YMax, 7.5);
    }
    model.MagnitudeShift = 0;
    // A box without height would give an empty range.
    model.ApplyZoomBoxMagnitude(100, 100);
    EXPECT_EQ(row(1).YMax, 7.5);
    model.set_ucPlotType(0);
    const size_t entries = model.RangeHistoryTime.entries.size();
    model.ApplyZoomBoxTime(100, 101);  // 0.0963 ms: below 0.0001 s
    EXPECT_EQ(row(0).XMax, 0.1);
    EXPECT_EQ(model.RangeHistoryTime.entries.size(), entries);

    // A shift of +2 ms moves the read-out and the boxes, not the table.
    model.ImageShift_Click();
    const std::string before = *model.readOutText(519, tenDb);
    model.Pic_MouseDown(1, 0, 100, 50);
    // 100 ms over 1038 pixels is 10.38 pixels per ms, so 20.76 pixels are 2 ms. A float cannot
    // hold 120.76 exactly, so the match with 2 depends on the shift being rounded.
    model.Pic_MouseMove(1, 0, 120.76f, 50);
    model.ProcessPlotDrag(1, 0, 120.76f, 50);
    model.Pic_MouseUp(1, 0, 120.76f, 50);
    EXPECT_DOUBLE_EQ(model.TimeShift, 2);
    EXPECT_EQ(before, "y:-10dB; x:50ms");
    EXPECT_EQ(*model.readOutText(519, tenDb), "y:-10dB; x:48ms");
    // The boxes show the range less the shift, 0 - 2 and 100 - 2, while the table keeps 0..0.1 s.
    EXPECT_EQ(model.Text1Text, (std::array<std::string, 2>{"-2", "98"}));
    EXPECT_EQ(row(0).XMax, 0.1);

    // Zoom steps: a time span beyond 10 s is refused, dB halves and doubles, 360 degrees halves once.
    row(0).XMin = 0, row(0).XMax = 6;
    model.ZoomStep(0);
    // Doubling 6 s would give 12 s, above the limit, so the range stays as it was.
    EXPECT_EQ(row(0).XMax, 6);
    model.set_ucPlotType(1);
    row(1).YMin = -15, row(1).YMax = 15;
    model.ZoomStep(-1);
    EXPECT_EQ(row(1).YMax, 7.5);
    model.ZoomStep(0), model.ZoomStep(0);
    EXPECT_EQ(row(1).YMax, 30);
    model.set_ucPlotType(3);
    row(2).YMin = -180, row(2).YMax = 180;
    model.ZoomStep(-1), model.ZoomStep(-1);
    // The first step halves 180 to 90 and the second is refused, otherwise this would be 45.
    EXPECT_EQ(row(2).YMax, 90);
}
