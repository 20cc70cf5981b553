// The verify plots as numbers: the before / after / equalized family of the plot design on the
// verify tables, fed in the LISTEN page's order.
#include "CalcPlotFixture.h"
#include "ComparisonPlotFixture.h"

#include "zaz/plots/PlotScales.h"

#include <cmath>

using namespace zaz::plots;
using calcplot::visibleCaptions;

namespace {

using Captions = std::vector<std::string>;
namespace Tables = zaz::ModZAZPlotCalcolate;

using comparisonplot::startUp;

// Hands the shared feeding order to AddCurve_Verify, so the trace and type pairs arrive one by
// one, as single calls on the model.
void feed(PlotCalcolateModel& model) {
    comparisonplot::feedModel(model, [](PlotCalcolateModel& m, int16_t trace, int16_t type) { m.AddCurve_Verify(trace, type); });
}

// Each test gets a fresh model for plot 0, but the result arrays and range tables it works on are
// shared by the whole process. That is why both SetUp and TearDown reset them: a range changed in
// one test would otherwise reach the next.
class VerifyPlotModel : public ::testing::Test {
protected:
    void SetUp() override {
        calcplot::resetAll();
        comparisonplot::fill(calcResults().ListenCurves, -10);
        comparisonplot::fill(calcResults().VerifyCurves, -4);
        // The list gives the last trace index for each type, not a count: 2 means three traces for
        // type 0, and 5 means six for the others. The results are filled before this, so that
        // feeding finds full arrays.
        startUp(model, 0, 1, {2, 5, 5, 5, 5});
        feed(model);
    }
    void TearDown() override { calcplot::resetAll(); }

    // Returns a reference into the shared table, so writing to it changes the range the next draw
    // uses. Axis 0 holds time in seconds, while its captions are in milliseconds. Types 1, 3 and 4
    // use axes 1, 2 and 3.
    static PlotRangeRecord& row(int axis, size_t plot = 0) { return rangeTableOf(PlotFamily::Verify, axis)[plot]; }
    // Writing to a row does not go through the model, so the explicit redraw makes the picture
    // follow the new range.
    void draw(int16_t type) {
        model.MenuPlotType(type);
        model.RedrawPlot();
    }
    // Counts lines with equal x ends, including those that lie outside the picture.
    size_t verticalLines() const {
        size_t n = 0;
        for (const PlotLine& line : model.picture.gridLines) n += line.x1 == line.x2;
        return n;
    }
    uint32_t colourOf(int16_t type, int16_t trace) const {
        return uint32_t(model.CurveStores[size_t(type)][size_t(trace)].colour);
    }

    PlotCalcolateModel model{PlotFamily::Verify};
};

}  // namespace

TEST_F(VerifyPlotModel, LayoutStartRangesAndTheSelectorInTheCorner) {
    model.setControlSize(822, 154);
    model.ArrangePlot();
    EXPECT_EQ(model.Pic.width, 774);
    EXPECT_EQ(model.Pic.height, 108);
    for (const Caption& label : model.LabelX) EXPECT_EQ(label.place.width, 68);
    // The selector keeps 2 pixels from the top and ends 2 pixels short of the picture's width of
    // 774.
    EXPECT_EQ(model.UCSelTrace1.top, 2);
    EXPECT_EQ(model.UCSelTrace1.left + model.UCSelTrace1.width + 2, 774);
    // Start values before any verification: -100..100 ms, 10..22000 Hz, -15..15 dB, -180..180.
    const PlotRangeRecord start = rangeTableOf(PlotFamily::Verify, 0)[2];
    EXPECT_EQ(start.XMin, -0.1);
    EXPECT_EQ(start.XMax, 0.1);
    EXPECT_EQ(rangeTableOf(PlotFamily::Verify, 1)[2].YMax, 15);
    EXPECT_EQ(rangeTableOf(PlotFamily::Verify, 3)[2].YMinOriginal, -180);
    // The lin/log choice is per type.
    model.ImageLinLog_Click(1);
    model.MenuPlotType(3);
    EXPECT_EQ(model.LinLogFlags[3], 0);
    model.MenuPlotType(1);
    EXPECT_EQ(model.LinLogFlags[1], 1);
    EXPECT_TRUE(model.logButtonLit == false && model.linButtonLit);
}

// The time lines are counted from 0 up to the maximum, then down to the minimum: a range away
// from 0 has its lines and labels outside the picture.
TEST_F(VerifyPlotModel, AxisCases) {
    struct TimeCase {
        double lo, hi;
        Captions captions;
        size_t linesOnThePicture;
    };
    // The captions follow the label order, which is the counting order: 0 to 9 first, then -1 to
    // -9, not sorted by value.
    Captions nineteen{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int v = -1; v >= -9; --v) nineteen.push_back(std::to_string(v));
    Captions twenty;
    for (int v = 0; v <= 20; ++v) twenty.push_back(std::to_string(v));
    // A span of 20 ms still gets a line per millisecond, while 20.1 ms switches to steps of 5.
    // Counting also stops after 21 lines: 5 to 25 ms ends at 20, so only 5 to 20, 16 lines, fall
    // on the picture.
    const std::vector<TimeCase> timeCases{
        {-0.0095, 0.0095, nineteen, 19},
        {0, 0.020, twenty, 21},
        {0, 0.0201, {"0", "5", "10", "15", "20"}, 5},
        {0.100, 0.110, twenty, 0},   // 0 to 20 ms, all left of the picture
        {0.005, 0.025, twenty, 16},  // 0 to 4 ms left of it, and none past 20 ms
    };
    // Both edges count as on the picture. Without that, 0 to 20 ms would lose its first and last
    // line and give 19 instead of 21.
    const auto linesOnThePicture = [this] {
        size_t n = 0;
        for (const PlotLine& line : model.picture.gridLines)
            n += line.x1 == line.x2 && line.x1 >= 0 && line.x1 <= model.Pic.width;
        return n;
    };
    for (const TimeCase& c : timeCases) {
        SCOPED_TRACE(testing::Message() << c.lo << " .. " << c.hi);
        row(0).XMin = c.lo, row(0).XMax = c.hi;
        draw(0);
        EXPECT_EQ(visibleCaptions(model.LabelX), c.captions);
        EXPECT_EQ(verticalLines(), c.captions.size());
        EXPECT_EQ(linesOnThePicture(), c.linesOnThePicture);
    }
    // 100 to 110 ms shows no time label over the picture.
    row(0).XMin = 0.100, row(0).XMax = 0.110;
    draw(0);
    for (const Caption& label : model.LabelX) {
        // These labels keep their visible flag, so only their position shows that none stands over
        // the picture.
        if (label.place.visible) {
            EXPECT_LT(label.place.left + label.place.width, model.Pic.left);
        }
    }
    row(0).XMin = 0, row(0).XMax = 0.02;
    // The shift is taken off the caption: label 10 stands for 10 ms and reads 10 - 2.5 = 7.5.
    model.TimeShift = 2.5;
    draw(0);
    EXPECT_EQ(model.LabelX[10].text, "7.5");
    EXPECT_EQ(visibleCaptions(model.LabelY), (Captions{"0", "-33", "-67", "-100", "-133", "-167", "-200"}));
    // The logarithmic scale spans 200 dB, from 0 to -200, so one dB takes 1/200 = 0.005 of the 296
    // pixels.
    EXPECT_NEAR(model.Mapping.YScale, 296 * 0.005, 1e-12);
    model.ImageLinLog_Click(1);
    EXPECT_EQ(visibleCaptions(model.LabelY), (Captions{"1", "0.67", "0.33", "0", "-0.33", "-0.67", "-1"}));

    struct ValueCase {
        int16_t type;
        double lo, hi;
        Captions captions;
    };
    // Type 1 divides the range into six equal parts: 19.98 / 6 = 3.33 gives 14.98, 11.65 and so
    // on, and a span of 20 drops to one decimal. Type 3 steps by 45 up to 360 degrees; at 361 it
    // steps by 60 down from the maximum, so the last label is 181 - 360 = -179. Type 4 counts from
    // 0, up first and then down, like the time lines.
    const std::vector<ValueCase> valueCases{
        {1, -5, 14.98, {"14.98", "11.65", "8.32", "4.99", "1.66", "-1.67", "-5"}},
        {1, -10, 10, {"10", "6.7", "3.3", "0", "-3.3", "-6.7", "-10"}},
        {3, -180, 180, {"180", "135", "90", "45", "0", "-45", "-90", "-135", "-180"}},
        {3, -180, 181, {"181", "121", "61", "1", "-59", "-119", "-179"}},
        {4, 0, 9.99, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {4, -5, 20, {"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "-2", "-4"}},
        {4, 5, 25, {"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "22", "24"}},
    };
    for (const ValueCase& c : valueCases) {
        SCOPED_TRACE(testing::Message() << c.type << ": " << c.lo << " .. " << c.hi);
        PlotRangeRecord& r = row(c.type == 1 ? 1 : c.type == 3 ? 2 : 3);
        r.YMin = c.lo, r.YMax = c.hi;
        draw(c.type);
        EXPECT_EQ(visibleCaptions(model.LabelY), c.captions);
    }
    // 5 to 25 ms: the lines of 0, 2 and 4 ms fall below the picture and their labels under it.
    for (size_t k = 0; k < 3; ++k) EXPECT_GT(model.LabelY[k].place.top, model.Pic.top + model.Pic.height) << k;
    // Label 3 stands for 6 ms, the first value inside the range of 5 to 25. Pixel rows grow
    // downwards, so a smaller top is higher up.
    EXPECT_LT(model.LabelY[3].place.top, model.Pic.top + model.Pic.height);
    draw(1);
    // Type 1 starts on the logarithmic frequency axis with 28 lines; the click below makes it
    // linear with 21.
    EXPECT_EQ(verticalLines(), 28u);
    model.ImageLinLog_Click(1);
    EXPECT_EQ(verticalLines(), 21u);
}

TEST_F(VerifyPlotModel, TracesReorderHideAndKeepTheirOrderPerTypeAndPlot) {
    // Defaults: trace i at position i, all shown, the names of the verify lists.
    EXPECT_EQ(model.DisplayPositions[1], (std::vector<int16_t>{0, 1, 2, 3, 4, 5}));
    std::vector<std::string> names;
    for (const SelTraceRow& r : model.SelTrace.rows)
        if (r.visible) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"IR-C Before", "IR-C After", "IR-CS Before", "IR-CS After",
                                               "IR-C Equalized", "IR-CS Equalized"}));
    EXPECT_EQ(model.SelTrace.rows[3].tip, "IR Cut Smooth After");
    // Heights are in twips: 320 plus 220 for each row, so six rows give 1640 and the three rows of
    // the time type give 980. Folded, 210 twips are 14 pixels at 15 twips each.
    EXPECT_EQ(model.SelTrace.height, 1640);
    model.UCSelTrace1_Fold();
    EXPECT_EQ(model.SelTrace.height, 210);
    EXPECT_EQ(model.UCSelTrace1.height, 14);
    // Unfolds the selector again; the height of 980 checked at the end of this test needs it open.
    model.UCSelTrace1_Fold();

    // A click on "IR-CS After": 1, 2, 3, 0, 4, 5, trace 3 drawn last, wide in its own colour.
    model.UCSelTrace1_LabelTraceClick(3);
    EXPECT_EQ(model.DisplayPositions[1], (std::vector<int16_t>{1, 2, 3, 0, 4, 5}));
    EXPECT_EQ(model.TraceAtPosition(0), 3);
    ASSERT_EQ(model.picture.curves.size(), 6u);
    EXPECT_EQ(model.picture.curves.back().colour, colourOf(1, 3));
    EXPECT_EQ(model.picture.curves.back().width, 2);
    for (size_t i = 0; i + 1 < model.picture.curves.size(); ++i) EXPECT_EQ(model.picture.curves[i].width, 1);
    // Curves are painted from the highest position down, so the front trace comes last and lies on
    // top. The first one painted is trace 5, in its dimmed colour.
    EXPECT_EQ(model.picture.curves.front().colour, DimColor(colourOf(1, 5)));
    model.MenuPlotType(2);
    EXPECT_EQ(model.DisplayPositions[2], (std::vector<int16_t>{0, 1, 2, 3, 4, 5}));  // its own order
    model.MenuPlotType(1);
    EXPECT_EQ(model.SelTrace.selected, 3);
    EXPECT_EQ(model.DisplayPositions[1], (std::vector<int16_t>{1, 2, 3, 0, 4, 5}));

    // The check of trace 4: hidden, still present; the front trace hidden: nothing wide.
    model.UCSelTrace1_ImgSingleViewClick(4);
    EXPECT_EQ(model.TraceTables[1][4].visible, 0);
    EXPECT_EQ(model.CurveStores[1][4].present, -1);
    EXPECT_EQ(model.picture.curves.size(), 5u);
    // Hiding the front trace does not promote the next one, so no remaining curve becomes wide.
    model.UCSelTrace1_ImgSingleViewClick(3);
    for (const PlotPolyline& curve : model.picture.curves) EXPECT_EQ(curve.width, 1);

    // Another plot keeps its own order.
    PlotCalcolateModel other{PlotFamily::Verify};
    startUp(other, 1, 1, {2, 5, 5, 5, 5});
    EXPECT_EQ(other.DisplayPositions[1], (std::vector<int16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(other.TraceTables[1][4].visible, -1);

    // A curve of a type not shown is stored without a redraw; an unknown type changes nothing.
    const uint64_t drawn = model.drawCount;
    // Cleared first, so that the -1 read afterwards can only come from this call and not from the
    // feeding in SetUp.
    model.CurveStores[4][2].present = 0;
    model.AddCurve_Verify(2, 4);
    EXPECT_EQ(model.CurveStores[4][2].present, -1);
    EXPECT_EQ(model.drawCount, drawn);
    model.AddCurve_Verify(0, 5);
    EXPECT_EQ(model.drawCount, drawn);
    // The largest index for type 1 is 5, so asking for 6 is refused with false.
    EXPECT_FALSE(other.InitCurve(2, 6, 5, 5, 5));  // beyond the lists

    // The time type lists three rows at 225, 445 and 665 twips, 980 high.
    model.MenuPlotType(0);
    EXPECT_EQ(model.SelTrace.height, 980);
    EXPECT_EQ(model.SelTrace.rows[0].top, 225);
    EXPECT_EQ(model.SelTrace.rows[1].top, 445);
    EXPECT_EQ(model.SelTrace.rows[2].top, 665);
    EXPECT_FALSE(model.SelTrace.rows[3].visible);
}

TEST_F(VerifyPlotModel, DrawingTheTimeTypeOneElementArraysAndDrawingOff) {
    row(0).XMin = -0.01, row(0).XMax = 0.01;
    draw(0);
    ASSERT_EQ(model.picture.curves.size(), 3u);
    // Finds the highest point of a curve, which is its smallest y. The start value lies far above
    // any pixel row, so a curve without points fails the comparison with 0.
    const auto topRow = [this](const PlotPolyline& curve) {
        int top = 1 << 30;
        for (CurvePoint p : curve.curve.points) top = std::min(top, int(p.y));
        return top;
    };
    EXPECT_EQ(topRow(model.picture.curves.back()), 0);  // 0 dB on the top row
    model.ImageLinLog_Click(1);
    EXPECT_EQ(topRow(model.picture.curves.back()), 0);  // amplitude 1 on the top row

    // Drawing off: nothing drawn, the selector hidden.
    model.set_ucPlotEnabled(false);
    EXPECT_FALSE(model.UCSelTrace1.visible);
    const uint64_t drawn = model.drawCount;
    // With drawing off, neither a type change nor a trace click may raise the draw count.
    model.MenuPlotType(1);
    model.UCSelTrace1_LabelTraceClick(2);
    EXPECT_EQ(model.drawCount, drawn);
    model.set_ucPlotEnabled(true);
    EXPECT_TRUE(model.UCSelTrace1.visible);

    // One-element arrays: the grid alone.
    resetCalcResults();
    model.RedrawPlot();
    EXPECT_TRUE(model.picture.curves.empty());
    EXPECT_FALSE(model.picture.gridLines.empty());
}

TEST_F(VerifyPlotModel, HistoriesTypedLimitsAutoAndOriginalRanges) {
    // A, B, C undone and redone; a range comes back at single precision.
    model.MenuPlotType(0);
    // The arguments are the box, the typed value and the value of the other box, in milliseconds;
    // box 0 is the minimum and box 1 the maximum. B gives -0.1 to 0.05 and C gives 0.01 to 0.05,
    // so two undos lead back to A.
    ASSERT_TRUE(model.Text1_Apply(1, 100, -100));  // A: -0.1 .. 0.1
    ASSERT_TRUE(model.Text1_Apply(1, 50, -100));   // B
    ASSERT_TRUE(model.Text1_Apply(0, 10, 50));     // C
    model.UndoTime(), model.UndoTime();
    EXPECT_EQ(row(0).XMax, double(float(0.1)));
    EXPECT_NEAR(row(0).XMax, 0.100000001490116, 1e-15);
    model.RedoTime(), model.RedoTime();
    EXPECT_EQ(row(0).XMin, double(float(0.01)));

    struct Typed {
        int16_t type;
        int box;
        double typed, other, stored;
        std::string text;
    };
    // A minimum of 2500 against a maximum of 100 first moves to 2 ms below it, giving 98. For type
    // 1 the limits are -500 and 500, and a minimum equal to the maximum of 10 drops to 9. Type 3
    // turns 50 into 90, and type 4 rounds 3.27 to 3.3.
    const Typed typed[] = {
        {0, 0, 2500, 100, 0.098, "98"},  // the adjustment comes before the limits
        {0, 1, 12.34, 0, 0.01234, "12.34"},
        {1, 1, 700, -15, 500, "500"},
        {1, 0, -700, 15, -500, "-500"},
        {1, 0, 10, 10, 9, "9"},
        {3, 1, 50, 60, 90, "90"},
        {4, 1, 3.27, 0, 3.3, "3.3"},
    };
    for (const Typed& c : typed) {
        SCOPED_TRACE(testing::Message() << c.type << " box " << c.box << ": " << c.typed);
        model.MenuPlotType(c.type);
        // Every case starts from the same wide ranges, so no result depends on the case before it.
        row(0).XMin = -1, row(0).XMax = 2.5;
        for (int axis : {1, 2, 3}) row(axis).YMin = -20000, row(axis).YMax = 20000;
        ASSERT_TRUE(model.Text1_Apply(int16_t(c.box), c.typed, c.other));
        const PlotRangeRecord& r = row(c.type == 0 ? 0 : c.type == 1 ? 1 : c.type == 3 ? 2 : 3);
        const double stored = c.type == 0 ? (c.box == 0 ? r.XMin : r.XMax) : (c.box == 0 ? r.YMin : r.YMax);
        EXPECT_NEAR(stored, c.stored, 1e-12);
        EXPECT_EQ(model.Text1Text[size_t(c.box)], c.text);
    }
    // An empty or reversed range is refused, nothing changed.
    model.MenuPlotType(1);
    row(1).YMin = 0, row(1).YMax = 5;
    // The typed pair is in order, so it is not moved apart like 10 and 10 above. It is refused
    // instead, and the minimum stays at 0.
    EXPECT_FALSE(model.Text1_Apply(0, 4.999, 5));
    EXPECT_EQ(row(1).YMin, 0);

    struct Auto {
        int16_t type;
        double low, high, min, max;
    };
    // Type 1 takes in zero and leaves room at both ends: 3 to 8 becomes -1 to 9, and -12.3 to 4.2
    // becomes -13 to 5. Type 3 widens to multiples of 180, so -400 to 250 becomes -540 to 360.
    const Auto automatic[] = {
        {1, 3, 8, -1, 9},         {1, -12.3, 4.2, -13, 5},   {3, 0, 0, -180, 180},     {3, -400, 250, -540, 360},
        {4, 0.5, 12, -10, 20},    {4, -3, 4, -10, 10},       {4, 40, 50, 20, 60},      {4, -50, -40, -60, -20},
    };
    for (const Auto& c : automatic) {
        SCOPED_TRACE(testing::Message() << c.type << ": " << c.low << " .. " << c.high);
        // Both result sets get the same spread, since values left over in one of them could widen
        // the range.
        comparisonplot::spread(calcResults().ListenCurves, c.type, c.low, c.high);
        comparisonplot::spread(calcResults().VerifyCurves, c.type, c.low, c.high);
        model.MenuPlotType(c.type);
        model.ImageAdapt_MouseDown();
        const PlotRangeRecord& r = row(c.type == 1 ? 1 : c.type == 3 ? 2 : 3);
        EXPECT_EQ(r.YMin, c.min);
        EXPECT_EQ(r.YMax, c.max);
        EXPECT_EQ(rangeTableOf(PlotFamily::Verify, c.type == 1 ? 1 : c.type == 3 ? 2 : 3)[1].YMax,
                  c.type == 1 ? 15 : 180);  // the other plots keep their rows
    }
    // A hidden trace counts too.
    calcResults().VerifyCurves.IrcsMod.assign(calcResults().VerifyCurves.IrcsMod.size(), -80);
    model.MenuPlotType(1);
    model.UCSelTrace1_ImgSingleViewClick(3);
    model.ImageAdapt_MouseDown();
    // The hidden trace at -80 still sets the minimum, one dB lower at -81.
    EXPECT_EQ(row(1).YMin, -81);
    model.ImageToOriginal_Click();
    EXPECT_EQ(row(1).YMin, -15);
    EXPECT_EQ(row(1).YMax, 15);
    model.MenuPlotType(0);
    row(0).XMin = 0.02;
    model.ImageToOriginal_Click();
    EXPECT_EQ(row(0).XMin, -0.1);
    // Going back to the original range leaves a single entry in the time history.
    EXPECT_EQ(model.RangeHistoryTime.entries.size(), 1u);
}

TEST_F(VerifyPlotModel, BandsStepsAndShift) {
    model.MenuPlotType(0);
    row(0).XMin = 0, row(0).XMax = 0.1;
    const double perMs = model.Pic.width / 100.0;
    model.ImageZoom_Click();
    // The same band is dragged to the right and then to the left. Both must give a span of 0.2 ms,
    // so the order of the ends does not matter.
    for (auto [from, to] : {std::pair{100.0f, float(100 + 0.2 * perMs)}, std::pair{float(100 + 0.2 * perMs), 100.0f}}) {
        row(0).XMin = 0, row(0).XMax = 0.1;
        model.Pic_MouseDown(1, 0, from, 50);
        model.Pic_MouseMove(1, 0, to, 50);
        model.ProcessPlotDrag(1, 0, to, 50);
        model.Pic_MouseUp(1, 0, to, 50);
        EXPECT_NEAR(row(0).XMax - row(0).XMin, 0.0002, 1e-6);
    }
    row(0).XMin = 0, row(0).XMax = 0.1;
    // A band of 0.05 ms is too narrow to zoom into, so the range stays as it was.
    model.ApplyZoomBoxTime(100, 100 + 0.05 * perMs);
    EXPECT_EQ(row(0).XMax, 0.1);

    struct Step {
        double lo, hi;
        int16_t in;
        double newLo, newHi;
    };
    // An argument of -1 halves both ends and 0 doubles them, measured from zero: -0.01 to 0.5
    // becomes -0.02 to 1, and an end at 0 stays there.
    for (const Step& c : {Step{0, 0.5, -1, 0, 0.25}, Step{0, 0.5, 0, 0, 1}, Step{-0.01, 0.5, 0, -0.02, 1},
                          Step{0, 6, 0, 0, 12}}) {
        row(0).XMin = c.lo, row(0).XMax = c.hi;
        model.ZoomStep(c.in);
        EXPECT_EQ(row(0).XMin, c.newLo);
        EXPECT_EQ(row(0).XMax, c.newHi);
    }
    model.MenuPlotType(1);
    row(1).YMin = -450, row(1).YMax = 450;
    // Doubling 450 would give 900, beyond the limit of 500. The step is dropped as a whole, not
    // cut back to 500.
    model.ZoomStep(0);
    EXPECT_EQ(row(1).YMax, 450);

    // 10 pixels up at 60 dB over 200 pixels: 3 dB.
    model.setControlSize(1084, 245);
    model.ArrangePlot();
    ASSERT_EQ(model.Pic.height, 200);
    row(1).YMin = -50, row(1).YMax = 10;
    model.ImageShift_Click();
    model.Pic_MouseDown(1, 0, 300, 100);
    model.Pic_MouseMove(1, 0, 300, 90);
    model.ProcessPlotDrag(1, 0, 300, 90);
    model.Pic_MouseUp(1, 0, 300, 90);
    // The drag goes into the shift alone; the range itself keeps its maximum of 10.
    EXPECT_DOUBLE_EQ(model.MagnitudeShift, 3);
    EXPECT_EQ(row(1).YMax, 10);

    // The listen plot of the same index keeps its own ranges.
    EXPECT_EQ(rangeTableOf(PlotFamily::Listen, 1)[0].YMax, 15);
    EXPECT_EQ(rangeTableOf(PlotFamily::Listen, 0)[0].XMax, 0.1);
}
