// The calculate plot's tools as numbers: histories, lin/log, the tool row, typed limits, auto and
// original range, the read-out, the zoom box, the drag shift and the zoom steps.
#include "CalcPlotFixture.h"

#include <cmath>
#include <limits>
#include <optional>

using namespace zaz::plots;

namespace {

// A pair of limits in the units of the range tables, so time is in seconds here even though the
// boxes and the read-out show it in milliseconds.
struct Range {
    double min, max;
};

// Gives each test a model on plot 0 showing type 1, the magnitude. The range tables, hooks and
// shared state are reached through free functions and live outside the model, so they are reset
// both before and after a test. Several tests install hooks that capture locals by reference, and
// those must not be called once the test body has returned.
class PlotTools : public ::testing::Test {
protected:
    void SetUp() override {
        calcplot::resetAll();
        // Three rows are filled because the tables hold one row per plot. A second model uses row
        // 1 in the history test, and row 2 shows that the phase auto range reaches plots that have
        // no model.
        for (size_t row = 0; row < 3; ++row) {
            plotRanges().PlotRangeMagnitude[row] = {10, 22000, 0, 0, -15, 15};
            plotRanges().PlotRangeTime[row] = {0, 0.1, 0, 0, 0, 0};
            plotRanges().PlotRangePhaseUnwrapped[row] = {0, 0, -360, 360, -360, 360};
            plotRanges().PlotRangeGroupDelay[row] = {0, 0, -10, 10, -10, 10};
        }
        calcplot::setUpAsTheWindowDoes(model, 0, 1);
        model.set_ucPlotEnabled(true);
        // Must come after the ranges are in place, because each history takes its first entry from
        // them. That entry is where repeated undo steps end.
        model.ReInitUndo();
    }
    void TearDown() override { calcplot::resetAll(); }

    // Pic of the given size, as the tools read it.
    void picture(double width, double height) {
        model.Pic.width = width;
        model.Pic.height = height;
    }
    // Returns a copy, so a range read before an action can't follow later changes to the table.
    // The row is the plot number.
    static Range magnitude(size_t row = 0) {
        return {plotRanges().PlotRangeMagnitude[row].YMin, plotRanges().PlotRangeMagnitude[row].YMax};
    }
    static Range time(size_t row = 0) { return {plotRanges().PlotRangeTime[row].XMin, plotRanges().PlotRangeTime[row].XMax}; }

    // Plays a whole gesture. A move during a drag only notes the position in Pending and returns
    // true; the work is done by ProcessPlotDrag, which the helper calls at once in place of the
    // later tick. The release then ends the gesture.
    void drag(float x0, float y0, float x1, float y1) {
        model.Pic_MouseDown(1, 0, x0, y0);
        if (model.Pic_MouseMove(1, 0, x1, y1)) model.ProcessPlotDrag(1, 0, model.Pending.x, model.Pending.y);
        model.Pic_MouseUp(1, 0, x1, y1);
    }

    PlotCalcolateModel model;
};

// Plot 0's stored limits that the tools of a type change: X of the time table, Y of the others.
std::pair<double&, double&> storedLimits(int16_t type) {
    // The row is bound by reference to the global table, so the pair returned stays valid after
    // the call and writing through it changes the plot's range. Any type other than 0, 1 or 3 ends
    // up at the group delay row, so type 2, which has a fixed range, must not be passed.
    PlotRangeRecord& row = type == 0   ? plotRanges().PlotRangeTime[0]
                           : type == 1 ? plotRanges().PlotRangeMagnitude[0]
                           : type == 3 ? plotRanges().PlotRangePhaseUnwrapped[0]
                                       : plotRanges().PlotRangeGroupDelay[0];
    if (type == 0) return {row.XMin, row.XMax};
    return {row.YMin, row.YMax};
}

// A failure is reported at the lines in here rather than at the caller, which is why loops that
// use this set a SCOPED_TRACE first.
void expectRange(Range actual, Range expected) {
    EXPECT_DOUBLE_EQ(actual.min, expected.min);
    EXPECT_DOUBLE_EQ(actual.max, expected.max);
}

}  // namespace

// ---- Histories ---------------------------------------------------------------------------------

TEST_F(PlotTools, UndoAndRedoWalkTheRangesAndStopAtTheEnds) {
    // Each history holds just its starting entry at this point, so undo and redo have nowhere to
    // go. All four axes are stepped under every type, which also covers stepping an axis that is
    // not the one shown.
    for (int16_t type : {0, 1, 3, 4}) {
        SCOPED_TRACE(type);
        model.set_ucPlotType(type);
        const auto before = plotRanges();
        model.UndoTime(), model.UndoMagn(), model.UndoPhaseUnWr(), model.UndoGroupDly();
        model.RedoTime(), model.RedoMagn(), model.RedoPhaseUnWr(), model.RedoGroupDly();
        EXPECT_EQ(plotRanges().PlotRangeMagnitude[0].YMin, before.PlotRangeMagnitude[0].YMin);
        EXPECT_EQ(plotRanges().PlotRangeTime[0].XMax, before.PlotRangeTime[0].XMax);
    }
    // R0 -15..15, then two zoom steps in: R1 -7.5..7.5, R2 -3.75..3.75.
    model.set_ucPlotType(1);
    // An argument of -1 zooms in by halving both limits, and 0 zooms out by doubling them. The two
    // steps leave three entries in the magnitude history, with the position on the last.
    model.ZoomStep(-1), model.ZoomStep(-1);
    // Two undo steps lead from R2 to R0 and a third stays there; two redo steps lead back to R2
    // and a third stays there. The text of the maximum box must follow at each step, not just the
    // table.
    const struct Step { bool redo; Range shown; const char* maxText; } walk[] = {
        {false, {-7.5, 7.5}, "7.5"}, {false, {-15, 15}, "15"},      {false, {-15, 15}, "15"},
        {true, {-7.5, 7.5}, "7.5"},  {true, {-3.75, 3.75}, "3.75"}, {true, {-3.75, 3.75}, "3.75"}};
    for (const Step& step : walk) {
        SCOPED_TRACE(step.shown.max);
        // Button 0 is undo and button 1 is redo. The picture is 1 only while the mouse button is
        // held.
        model.ImageUndoRedo_MouseDown(step.redo ? 1 : 0);
        EXPECT_EQ(model.ImageUndoRedoTool[step.redo ? 1 : 0].picture, 1);
        model.ImageUndoRedo_MouseUp();
        EXPECT_EQ(model.ImageUndoRedoTool[step.redo ? 1 : 0].picture, 0);
        expectRange(magnitude(), step.shown);
        EXPECT_EQ(model.Text1Text[1], step.maxText);
    }
}

// The two models share the range tables but keep their own histories, so an undo in one must not
// touch the other's row. Within one model each axis also has a history of its own.
TEST_F(PlotTools, HistoriesAreKeptPerAxisAndPerPlotInSinglePrecision) {
    PlotCalcolateModel other;
    calcplot::setUpAsTheWindowDoes(other, 1, 1);
    other.set_ucPlotEnabled(true);
    other.ReInitUndo();
    model.ZoomStep(0);   // plot 0 magnitude -30..30
    other.ZoomStep(-1);  // plot 1 magnitude -7.5..7.5
    model.set_ucPlotType(3);
    model.ZoomStep(-1);  // plot 0 unwrapped phase -180..180
    model.set_ucPlotType(1);
    // Takes back only the magnitude zoom of plot 0. The phase zoom was made later in the same
    // model, yet it stays at 180 because it sits in another history.
    model.UndoMagn();
    expectRange(magnitude(0), {-15, 15});
    expectRange(magnitude(1), {-7.5, 7.5});
    EXPECT_DOUBLE_EQ(plotRanges().PlotRangePhaseUnwrapped[0].YMax, 180);

    model.set_ucPlotType(0);
    // Needs more digits than a float can hold. The table keeps it as a double, but the history
    // entry rounds it, so the undo below brings back the nearest float widened to double,
    // 0.012345679104328156. The comparison is exact to show this.
    plotRanges().PlotRangeTime[0].XMax = 0.0123456789;
    model.PushUndoTime();
    plotRanges().PlotRangeTime[0].XMax = 0.05;
    model.PushUndoTime();
    model.UndoTime();
    EXPECT_EQ(plotRanges().PlotRangeTime[0].XMax, 0.012345679104328156);
}

// Works on RangeHistory alone, without a model. Top is the index of the last entry and Position
// that of the current one; the two differ only after an undo.
TEST_F(PlotTools, APushAfterUndoStartsANewBranchAndAFullHistoryDropsItsOldest) {
    RangeHistory history;
    history.push({0, 0, 1, 2});  // a push on an empty history starts it
    EXPECT_EQ(history.entries.size(), 1u);
    EXPECT_EQ(history.Top, 0);
    EXPECT_EQ(history.Position, 0);
    history.push({0, 0, 2, 3});
    history.push({0, 0, 3, 4});
    ASSERT_TRUE(history.undo());
    ASSERT_TRUE(history.undo());
    // Position is 0 after the two undo steps, so this push goes to index 1 and drops both entries
    // that could still have been redone. Two entries remain and redo finds nothing.
    history.push({0, 0, 9, 9});
    EXPECT_EQ(history.entries, (std::vector<RangeEntry>{{0, 0, 1, 2}, {0, 0, 9, 9}}));
    EXPECT_EQ(history.Top, 1);
    EXPECT_EQ(history.Position, 1);
    EXPECT_FALSE(history.redo());
    // An undo hands back the entry it lands on, for the caller to put into the table. When there
    // is no step to take, the result tests false, as with the redo above.
    EXPECT_EQ(history.undo(), (RangeEntry{0, 0, 1, 2}));

    RangeHistory full;
    full.reset({0, 0, 0, 0});
    // The reset entry plus 32766 pushes make 32767 entries, which is the most a history holds. The
    // next push removes the entry with 0 from the front, so 1 becomes the oldest while Top and
    // Position stay at 32766.
    for (int i = 1; i < 32767; ++i) full.push({0, 0, float(i), float(i)});
    ASSERT_EQ(full.Top, 32766);
    full.push({0, 0, -1, -1});
    EXPECT_EQ(full.Top, 32766);
    EXPECT_EQ(full.Position, 32766);
    EXPECT_EQ(full.entries.front().YMin, 1.0f);
    EXPECT_EQ(full.entries.back().YMin, -1.0f);
}

TEST(PlotLogarithms, SafeLogsAndTheFrequencyScale) {
    struct Case { double x, log10, log2; };
    // Zero and negative input give finite values instead of minus infinity or NaN. For log2 the
    // two differ: zero gives exactly -33, while a negative number gives the logarithm of 1e-10,
    // about -33.219. For log10 both give -10.
    const Case cases[] = {{0, -10, -33}, {-5, -10, -33.219280948873546}, {-1, -10, -33.219280948873546},
                          {1000, 3, 9.965784284662087}, {8, 0.903089986991944, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(SafeLog10(c.x), c.log10, 1e-13);
        EXPECT_NEAR(SafeLog2(c.x), c.log2, 1e-13);
    }
    EXPECT_EQ(SafeLog10(0), -10.0);
    EXPECT_EQ(SafeLog2(0), -33.0);
    EXPECT_NE(SafeLog2(8), 3.0);  // the factor as written, not the exact 1 / ln 2
    FrequencyAxisScale scale;
    // The scale keeps the start and the span of the axis in both forms. For 10 to 22000 Hz the
    // logarithmic start is log10(10) = 1 and the span is log10(2200), about 3.342; the linear span
    // is 22000 - 10 = 21990.
    ASSERT_TRUE(SetFrequencyAxisRange(scale, 10, 22000));
    EXPECT_NEAR(scale.LogFMin, 1, 1e-14);
    EXPECT_NEAR(scale.LogSpan, 3.3424226808222066, 1e-12);
    EXPECT_EQ(scale.LinFMin, 10);
    EXPECT_EQ(scale.LinSpan, 21990);
}

// ---- Lin/log and the tool row -------------------------------------------------------------------

TEST_F(PlotTools, LinLogSwitchesTheShownTypeAndPlacesTheCorrectionLimitsAgain) {
    struct Call { int16_t kind; double fMin, fMax; };
    std::vector<Call> calls;
    int shownMagnitude = 0, shownPhase = 0;
    // The check inside the hook fixes the order of the work: the mapping must already use the
    // scale of the new flag when the limits are placed, or the cursors would land at positions of
    // the old axis. A flag of 1 means linear.
    calcPlotHooks().SetCursorCorr = [&](PlotCalcolateModel& m, int16_t kind, double fMin, double fMax) {
        EXPECT_EQ(m.Mapping.XScale, m.Mapping.PlotWidth * (m.LinLogFlags[size_t(m.ucPlotType())] == 1
                                                               ? m.FrequencyScale.InvLinSpan
                                                               : m.FrequencyScale.InvLogSpan));
        calls.push_back({kind, fMin, fMax});
    };
    calcPlotHooks().ShowCursorZazCorrCur = [&](PlotCalcolateModel&) { ++shownMagnitude; };
    calcPlotHooks().ShowCursorZazCorrCurPhase = [&](PlotCalcolateModel&) { ++shownPhase; };
    // The first two numbers are the magnitude correction's limits and the last two the phase
    // correction's, as the fMin and fMax passed to the hook show.
    calcPlotShared().TextFreqMinMax = {20, 500, 30, 800};
    calcPlotShared().CorrCurveView = {-1, -1};

    // Button 1 selects linear and button 0 logarithmic, and the one in force has picture 1. The
    // hooks are expected to run once per click, so a second redraw of the cursors would also fail
    // here.
    model.ImageLinLog_Click(1);
    EXPECT_EQ(model.LinLogFlags[1], 1);
    EXPECT_EQ(model.ImageLinLogTool[0].picture, 0);
    EXPECT_EQ(model.ImageLinLogTool[1].picture, 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 0);
    EXPECT_EQ(calls[0].fMin, 20);
    EXPECT_EQ(calls[0].fMax, 500);
    EXPECT_EQ(shownMagnitude, 1);

    model.set_ucPlotType(3);  // the phase correction on the phase plots
    EXPECT_EQ(model.ImageLinLogTool[0].picture, 1);  // its own flag, still log
    model.ImageLinLog_Click(1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].kind, 1);
    EXPECT_EQ(calls[1].fMax, 800);
    EXPECT_EQ(shownPhase, 1);

    model.set_ucPlotType(0);  // the amplitude axis has no correction limits
    model.ImageLinLog_Click(1);
    EXPECT_EQ(calls.size(), 2u);
    // There is one flag per plot type, and only the three types that were clicked have changed.
    // For type 0 the flag concerns the Y axis, so no frequency limits have to move.
    EXPECT_EQ(model.LinLogFlags, (std::array<int16_t, 6>{1, 1, 0, 1, 0, 0}));
}

TEST_F(PlotTools, ToolRowFollowsTheTypeAndTheLanguage) {
    struct Case { int16_t type; int16_t language; const char* toOriginal; const char* zoomIn; const char* minimum; const char* linLog; };
    const Case cases[] = {
        {0, 0, "X to original", "X Zoom In", "X Min [ms]", "Y Log"},
        {1, 0, "Y to original", "Y Zoom In", "Y Min [dB]", "X Log"},
        {3, 0, "Y to original", "Y Zoom In", "Y Min [Deg]", "X Log"},
        {4, 0, "Y to original", "Y Zoom In", "Y Min [ms]", "X Log"},
        {0, 1, "X 到原始", "缩放 X +", "最小 X [ms]", "Y Log"},
        {1, 1, "T 到原始", "缩放 Y +", "最小 Y [dB]", "X Log"},
        {4, 1, "T 到原始", "缩放 Y +", "最小 Y [ms]", "X Log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " language " << c.language);
        // The language must be installed before the type is set, because setting the type is what
        // writes the tips in this test. Each case also uses a different type from the one before
        // it.
        zaz::installLanguageTable({}, c.language);
        model.set_ucPlotType(c.type);
        EXPECT_EQ(model.ImageToOriginalTool.tip, c.toOriginal);
        EXPECT_EQ(model.ImageZoomXTool[1].tip, c.zoomIn);
        EXPECT_EQ(model.Text1Tip[0], c.minimum);
        EXPECT_EQ(model.ImageLinLogTool[0].tip, c.linLog);
        EXPECT_EQ(model.ImageUndoRedoTool[0].tip, c.language ? "撤消" : "Undo");
        EXPECT_TRUE(model.Text1Visible);
        EXPECT_TRUE(model.ImageAdaptTool.enabled);
    }
    zaz::installLanguageTable({}, 0);
    // Type 2 has a fixed range, so every tool that would change it is disabled. Lin/log stays
    // enabled because it concerns the frequency axis, and the boxes are hidden but still filled
    // with -180 and 180.
    model.set_ucPlotType(2);
    for (const ToolButton* tool : {&model.ImageToOriginalTool, &model.ImageZoomTool, &model.ImageShiftTool,
                                   &model.ImageZoomXTool[0], &model.ImageZoomXTool[1], &model.ImageAdaptTool,
                                   &model.ImageUndoRedoTool[0], &model.ImageUndoRedoTool[1], &model.Image1Tool[0]})
        EXPECT_FALSE(tool->enabled);
    EXPECT_EQ(model.ImageShiftTool.picture, 4);
    EXPECT_EQ(model.Image1Tool[0].picture, 3);
    EXPECT_EQ(model.Image1Tool[1].picture, 4);
    EXPECT_TRUE(model.ImageLinLogTool[0].enabled && model.ImageLinLogTool[1].enabled);
    EXPECT_FALSE(model.Text1Visible);
    EXPECT_EQ(model.Text1Text, (std::array<std::string, 2>{"-180", "180"}));
}

// The shift tool's picture carries both the axis and the state: 0 is Y unlit, 1 is Y lit and 3 is
// X lit. It therefore has to be worked out again whenever the type or the mode changes.
TEST_F(PlotTools, ModesExcludeEachOtherAndSurviveTypeChanges) {
    model.ImageZoom_Click();
    EXPECT_TRUE(model.ZoomMode);
    EXPECT_EQ(model.ImageZoomTool.picture, 1);
    model.ImageShift_Click();
    EXPECT_TRUE(model.ShiftMode);
    EXPECT_FALSE(model.ZoomMode);
    EXPECT_EQ(model.ImageShiftTool.picture, 1);  // Y axis, lit
    model.set_ucPlotType(0);
    EXPECT_EQ(model.ImageShiftTool.picture, 3);  // X axis, lit
    // Type 2 disables the tool but must not clear the mode, so that the next type with a movable
    // range finds shifting still on.
    model.set_ucPlotType(2);
    EXPECT_TRUE(model.ShiftMode);
    model.set_ucPlotType(1);
    EXPECT_EQ(model.ImageShiftTool.picture, 1);
    model.ImageShift_Click();
    EXPECT_FALSE(model.ShiftMode || model.ZoomMode);
    EXPECT_EQ(model.ImageShiftTool.picture, 0);
    EXPECT_EQ(model.ImageZoomTool.picture, 0);
}

// ---- Typed limits, auto range, back to original --------------------------------------------------

TEST_F(PlotTools, TypedLimitsKeepTheStepClampAndRound) {
    struct Case {
        int16_t type;
        Range stored;
        int16_t box;
        double typed;
        double expected;  // stored units: s for time
    };
    // The edited limit keeps a least distance from the other: 5 ms typed as the maximum above a
    // minimum of 10 ms becomes 12 ms, 499.5 dB below 500 becomes 499, and 400 degrees below 360
    // becomes 330. Time is held within 2 s either side of zero and magnitude is capped at 500.
    // Group delay is rounded to one decimal with halves going to the even digit, so 1.25 gives
    // 1.2, and magnitude to two.
    const Case cases[] = {
        {0, {0.010, 0.1}, 1, 5, 0.012},       {0, {0, 0.1}, 1, 3000, 2},      {0, {-0.1, 0.1}, 0, -2500, -2},
        {1, {-15, 500}, 0, 499.5, 499},       {1, {-15, 15}, 1, 600, 500},    {4, {-10, 10}, 1, 1.26, 1.3},
        {4, {-10, 10}, 0, 1.25, 1.2},         {3, {-360, 360}, 0, 400, 330},  {1, {-15, 15}, 0, -3.456, -3.46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " box " << c.box << " typed " << c.typed);
        model.set_ucPlotType(c.type);
        // The names are bound to the references in the pair, so the assignments below write to the
        // plot's table and the checks afterwards read what Text1_Apply stored there.
        auto [min, max] = storedLimits(c.type);
        min = c.stored.min, max = c.stored.max;
        // Restarts the history at the case's own range, so that a Top of 1 means exactly one push.
        model.ReInitUndo();
        const double scale = c.type == 0 ? 1000 : 1;
        // The other limit is passed as its box shows it, which for time means milliseconds.
        const double other = (c.box == 0 ? max : min) * scale;
        ASSERT_TRUE(model.Text1_Apply(c.box, c.typed, other));
        EXPECT_NEAR(c.box == 0 ? min : max, c.expected, 1e-12);
        EXPECT_EQ(model.historyOf(*rangeAxisOf(c.type)).Top, 1);
    }
}

TEST_F(PlotTools, TypedLimitsClearTheOffsetAndRefuseWhatTheyCannotStore) {
    model.set_ucPlotType(0);
    // The boxes show the stored limits less the offset: 0 - 5 = -5 and 100 - 5 = 95.
    model.TimeShift = 5;
    model.RefreshRangeTexts();
    EXPECT_EQ(model.Text1Text, (std::array<std::string, 2>{"-5", "95"}));
    // Only the edited limit is stored. The maximum keeps its 100 ms in the table, and since the
    // offset is now zero its box changes from 95 to 100.
    ASSERT_TRUE(model.Text1_Apply(0, 0, 95));
    EXPECT_EQ(model.TimeShift, 0);
    EXPECT_EQ(model.Text1Text, (std::array<std::string, 2>{"0", "100"}));

    struct Refused { int16_t type; Range stored; double shift; int16_t box; std::optional<double> typed, other; };
    // In the third row 800 is first capped to 500, which lies under the minimum of 600. In the
    // last row the offset of -10 makes 0 to 100 ms show as 10 to 110, so 105 looks valid next to
    // 110 but is above the stored maximum of 100.
    const Refused refused[] = {
        {0, {0, 0.1}, 0, 0, std::nullopt, 100},   // no number
        {0, {0, 0.1}, 0, 1, 50, std::nullopt},    // the other box holds none
        {1, {600, 700}, 0, 1, 800, 600},          // clamped to 500, below the minimum
        {0, {0, 0.1}, -10, 0, 105, 110},          // kept apart as shown, past the stored maximum
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " box " << c.box);
        model.set_ucPlotType(c.type);
        PlotRangeRecord& row = c.type == 0 ? plotRanges().PlotRangeTime[0] : plotRanges().PlotRangeMagnitude[0];
        (c.type == 0 ? row.XMin : row.YMin) = c.stored.min;
        (c.type == 0 ? row.XMax : row.YMax) = c.stored.max;
        (c.type == 0 ? model.TimeShift : model.MagnitudeShift) = c.shift;
        model.ReInitUndo();
        // A copy, since row refers to the live table. A refusal must leave the limits, the offset
        // and the history all as they were; clearing the offset before the check would move the
        // plot without a new range.
        const PlotRangeRecord before = row;
        EXPECT_FALSE(model.Text1_Apply(c.box, c.typed, c.other));
        EXPECT_EQ(row.XMin, before.XMin);
        EXPECT_EQ(row.XMax, before.XMax);
        EXPECT_EQ(row.YMin, before.YMin);
        EXPECT_EQ(row.YMax, before.YMax);
        EXPECT_EQ(c.type == 0 ? model.TimeShift : model.MagnitudeShift, c.shift);
        EXPECT_EQ(model.historyOf(*rangeAxisOf(c.type)).Top, 0);
    }
    model.set_ucPlotType(2);
    EXPECT_TRUE(model.Text1_Apply(0, 12, 13));  // only the boxes are written again
    EXPECT_EQ(model.Text1Text[0], "-180");
}

TEST_F(PlotTools, TheKeyFilterPassesNumbersAndRefusesTheRest) {
    // The verdict says what to do with the key, and after is what the key has become. The filter
    // takes the key by reference: it turns either separator into the one in use and sets a refused
    // key to 0.
    struct Case { int16_t key; bool comma; LimitKey verdict; int16_t after; };
    const Case cases[] = {
        {'7', false, LimitKey::Pass, '7'}, {'-', false, LimitKey::Pass, '-'}, {8, false, LimitKey::Pass, 8},
        {'.', true, LimitKey::Pass, ','},  {',', false, LimitKey::Pass, '.'}, {13, false, LimitKey::Apply, 13},
        {'a', false, LimitKey::Refuse, 0}, {22, false, LimitKey::Refuse, 0},  {'+', false, LimitKey::Refuse, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        int16_t key = c.key;
        EXPECT_EQ(limitBoxKey(key, c.comma), c.verdict);
        EXPECT_EQ(key, c.after);
    }
    // The model passes its own separator to the filter, so a typed point becomes a comma here.
    model.decimalSeparator = ',';
    int16_t key = '.';
    EXPECT_EQ(model.Text1_KeyPress(0, key), LimitKey::Pass);
    EXPECT_EQ(key, ',');
    calcPlotShared().SuppressControlEvents = -1;  // the program fills the box: no filter
    key = 'a';
    EXPECT_EQ(model.Text1_KeyPress(0, key), LimitKey::Pass);
    EXPECT_EQ(key, 'a');
}

TEST_F(PlotTools, AutoRangeAndBackToOriginalResetTheHistory) {
    // The hook reads this by reference, so giving it a new value in the loop changes what the next
    // auto range sees. The larger gain comes first.
    std::pair<double, double> gains;
    calcPlotHooks().GetPeqGainRange = [&] { return gains; };
    // Limits go outward to whole numbers: 3.2 and -5.5 give 4 and -6. Gains that are already whole
    // move one further, so -20 and -40 give -19 and -41 and the curve never lies on the edge.
    const struct Case { std::pair<double, double> gains; Range expected; } cases[] = {
        {{3.2, -5.5}, {-6, 4}}, {{-20, -40}, {-41, -19}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.min);
        gains = c.gains;
        // Leaves a second history entry, and the next line an offset, so that the checks below can
        // tell a reset from a state that was clean to begin with.
        model.ZoomStep(0);
        model.MagnitudeShift = 2;
        model.ImageAdapt_MouseDown();
        EXPECT_EQ(model.ImageAdaptTool.picture, 1);
        model.ImageAdapt_MouseUp();
        EXPECT_EQ(model.ImageAdaptTool.picture, 0);
        expectRange(magnitude(), c.expected);
        EXPECT_EQ(model.MagnitudeShift, 0);
        EXPECT_EQ(model.RangeHistoryMagn.entries.size(), 1u);
    }

    model.ZoomStep(0);
    model.ImageToOriginal_Click();
    expectRange(magnitude(), {-15, 15});
    // Has no effect, because going back to the original range starts the history again; the zoom
    // before it can't be recovered.
    model.UndoMagn();
    expectRange(magnitude(), {-15, 15});
    EXPECT_EQ(model.RangeHistoryMagn.Top, 0);

    calcPlotHooks().IrTimeFirst = [] { return -0.002; };
    calcPlotHooks().IrTimeLast = [] { return 0.5; };
    int unwrapChecks = 0;
    // This hook writes the phase limits into the table itself, for all rows. The model has to call
    // it once and then refresh its boxes from the table.
    calcPlotHooks().CheckMinMaxPlotUnWrap = [&] {
        ++unwrapChecks;
        for (auto& row : plotRanges().PlotRangePhaseUnwrapped) row.YMin = -900, row.YMax = 180;
    };
    model.set_ucPlotType(0);
    model.ImageAdapt_MouseDown();
    expectRange(time(), {-0.002, 0.5});
    model.set_ucPlotType(3);
    model.ImageAdapt_MouseDown();
    EXPECT_EQ(unwrapChecks, 1);
    EXPECT_EQ(plotRanges().PlotRangePhaseUnwrapped[2].YMin, -900);  // every row
    EXPECT_EQ(model.Text1Text, (std::array<std::string, 2>{"-900", "180"}));
    model.ImageToOriginal_Click();
    EXPECT_EQ(plotRanges().PlotRangePhaseUnwrapped[0].YMin, -360);
    EXPECT_EQ(plotRanges().PlotRangePhaseUnwrapped[0].YMax, 360);
}

// ---- Read-out ------------------------------------------------------------------------------------

TEST_F(PlotTools, ReadOutShowsTheValuesUnderThePointer) {
    picture(1000, 200);
    struct Case { int16_t type; int16_t linLog; double shift; double x, y; const char* text; };
    // With 1000 by 200 pixels, x = 250 on a 100 ms axis is 25 ms, and y = 50 on -15 to 15 dB is 15
    // - 7.5 = 7.5 dB, or 4.5 with an offset of 3. The middle of the logarithmic frequency axis is
    // the geometric mean, sqrt(10 * 22000), about 469 Hz; on the linear axis it is 11005 Hz.
    const Case cases[] = {
        {0, 1, 0, 250, 50, "y:0.5; x:25ms"},
        {0, 0, 0, 250, 83, "y:-50dB; x:25ms"},
        {0, 0, 1.5, 0, 0, "y:0dB; x:-1.5ms"},
        {1, 0, 0, 0, 50, "y:7.5dB; x:10Hz"},
        {1, 0, 3, 500, 50, "y:4.5dB; x:469Hz"},
        {1, 1, 0, 500, 0, "y:15dB; x:11005Hz"},
        {2, 0, 0, 1000, 100, "y:0'; x:22000Hz"},
        {3, 0, 0, 0, 50, "y:180'; x:10Hz"},
        {4, 0, -1, 0, 150, "y:-4ms; x:10Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        model.set_ucPlotType(c.type);
        picture(1000, 200);
        model.LinLogFlags[size_t(c.type)] = c.linLog;
        // Offsets that don't belong to the case's type are set to zero, so none is left over from
        // the case before.
        model.TimeShift = c.type == 0 ? c.shift : 0;
        model.MagnitudeShift = c.type == 1 ? c.shift : 0;
        model.GroupDelayShift = c.type == 4 ? c.shift : 0;
        // With no button down the move returns false: nothing is left for a tick to process, and
        // the label is written at once.
        EXPECT_TRUE(model.Pic_MouseMove(0, 0, float(c.x), float(c.y)) == false);
        EXPECT_TRUE(model.LabelShowAxis.visible);
        EXPECT_EQ(model.LabelShowAxisText, c.text);
        model.hideLabelShowAxis();
        EXPECT_FALSE(model.LabelShowAxis.visible);
    }
    model.decimalSeparator = ',';
    model.set_ucPlotType(1);
    picture(1000, 200);
    // One pixel below the top is 15 - 30 / 200 = 14.85 dB, written with the comma as separator.
    EXPECT_EQ(model.readOutText(0, 1), "y:14,85dB; x:10Hz");
    plotRanges().PlotRangeMagnitude[0].YMax = -15;  // empty and reversed ranges show nothing
    EXPECT_FALSE(model.readOutText(0, 1));
    model.set_ucPlotType(0);
    picture(1000, 200);
    plotRanges().PlotRangeTime[0].XMax = 0;
    EXPECT_FALSE(model.readOutText(0, 1));
}

// ---- Zoom box ------------------------------------------------------------------------------------

TEST_F(PlotTools, AValueBoxTakesTheOffsetIntoTheNewRange) {
    picture(1000, 300);
    plotRanges().PlotRangeMagnitude[0].YMin = -30, plotRanges().PlotRangeMagnitude[0].YMax = 30;
    model.MagnitudeShift = 3;  // rows show 27 - row / 5 dB
    model.ImageZoom_Click();
    model.Pic_MouseDown(2, 0, 10, 235);  // the right button as the left
    EXPECT_TRUE(model.Dragging);
    // Both edges lie on the pressed row until the first move: 27 - 235 / 5 = -20.
    EXPECT_EQ(model.LabelShowAxisText, "y0=-20dB; y1=-20dB");
    ASSERT_TRUE(model.Pic_MouseMove(2, 0, 12, 135));
    model.ProcessPlotDrag(model.Pending.button, model.Pending.shift, model.Pending.x, model.Pending.y);
    EXPECT_EQ(model.LabelShowAxisText, "y0=0dB; y1=-20dB");  // the upper edge first
    EXPECT_EQ(model.LineAreaSelectLine[0].y1, 135);
    EXPECT_EQ(model.LineAreaSelectLine[1].y1, 235);
    EXPECT_EQ(model.LineAreaSelectLine[0].x2, 1000);
    model.Pic_MouseUp(2, 0, 12, 135);
    // The new range takes the values as shown, offset included, so the offset has to be cleared
    // with it. If it stayed at 3, the plot would be moved by the same amount twice.
    expectRange(magnitude(), {-20, 0});
    EXPECT_EQ(model.MagnitudeShift, 0);
    EXPECT_EQ(model.RangeHistoryMagn.Top, 1);
    EXPECT_FALSE(model.Dragging || model.LineAreaSelectVisible[0] || model.LabelShowAxis.visible);
    // Dragging is already false, so a late tick must neither bring the box back nor change the
    // range.
    model.ProcessPlotDrag(1, 0, 5, 5);  // a tick after the release
    expectRange(magnitude(), {-20, 0});
}

// A click sets no range; on a value axis it still clears that axis' offset, which the next
// redraw shows.
TEST_F(PlotTools, AClickIsNoBoxButClearsTheValueAxisOffset) {
    picture(1000, 300);
    model.ImageZoom_Click();
    for (int16_t type : {0, 1, 3, 4}) {
        SCOPED_TRACE(type);
        model.set_ucPlotType(type);
        picture(1000, 300);
        model.TimeShift = model.MagnitudeShift = model.PhaseShift = model.GroupDelayShift = 3;
        const PlotRanges before = plotRanges();
        // The count of redraws shows that the click itself draws nothing, even where it clears an
        // offset.
        const uint64_t drawn = model.drawCount;
        drag(400, 100, 400, 100);
        EXPECT_EQ(model.drawCount, drawn);
        EXPECT_EQ(plotRanges().PlotRangeMagnitude[0].YMin, before.PlotRangeMagnitude[0].YMin);
        EXPECT_EQ(plotRanges().PlotRangeTime[0].XMin, before.PlotRangeTime[0].XMin);
        // Time is the exception: its box works without the offset, so neither a click nor a real
        // box clears it.
        EXPECT_EQ(model.TimeShift, 3);
        EXPECT_EQ(model.MagnitudeShift, type == 1 ? 0 : 3);
        EXPECT_EQ(model.PhaseShift, type == 3 ? 0 : 3);
        EXPECT_EQ(model.GroupDelayShift, type == 4 ? 0 : 3);
        EXPECT_EQ(model.historyOf(*rangeAxisOf(type)).Top, 0);
        EXPECT_FALSE(model.LineAreaSelectVisible[1] || model.LabelShowAxis.visible);
    }
}

TEST_F(PlotTools, ATimeBoxListsTheEarlierEdgeFirstWithoutTheShift) {
    picture(1000, 300);  // 0..100 ms: 10 pixels a millisecond
    model.set_ucPlotType(0);
    picture(1000, 300);
    model.TimeShift = 7;
    model.ImageZoom_Click();
    model.Pic_MouseDown(1, 0, 600, 10);
    ASSERT_TRUE(model.Pic_MouseMove(1, 0, 250, 10));
    ASSERT_TRUE(model.Pic_MouseMove(1, 0, 300, 10));  // only the latest counts
    model.ProcessPlotDrag(1, 0, model.Pending.x, model.Pending.y);
    // The label gives seconds, not the milliseconds of the boxes: column 300 is 30 ms and column
    // 600 is 60 ms. The drag ran from right to left, so the edges had to be put in order.
    EXPECT_EQ(model.LabelShowAxisText, "x0=0.03s; x1=0.06s");
    EXPECT_EQ(model.LineAreaSelectLine[0].x1, 300);
    EXPECT_EQ(model.LineAreaSelectLine[1].y2, 300);
    model.Pic_MouseUp(1, 0, 300, 10);
    EXPECT_NEAR(time().min, 0.03, 1e-15);
    EXPECT_NEAR(time().max, 0.06, 1e-15);
    EXPECT_EQ(model.TimeShift, 7);

    model.set_ucPlotType(2);  // a fixed range: the press does nothing
    model.Pic_MouseDown(1, 0, 10, 10);
    EXPECT_FALSE(model.Dragging);
    model.Pic_MouseMove(0, 0, 10, 10);
    EXPECT_TRUE(model.LabelShowAxis.visible);
    model.Pic_MouseUp(1, 0, 10, 10);
    EXPECT_FALSE(model.LabelShowAxis.visible);
}

// ---- Drag shift and zoom steps -------------------------------------------------------------------

TEST_F(PlotTools, AShiftStepMovesTheOffsetAndLeavesTheRanges) {
    model.ImageShift_Click();
    model.set_ucPlotType(0);
    // 300 ms over 600 pixels is 0.5 ms a pixel, so a drag of 20 pixels to the right adds 10 ms to
    // the offset. The 30 rows of vertical movement count for nothing on a time plot.
    plotRanges().PlotRangeTime[0] = {0, 0.3, 0, 0, 0, 0};
    picture(600, 200);
    drag(100, 50, 120, 80);
    EXPECT_DOUBLE_EQ(model.TimeShift, 10);
    EXPECT_EQ(model.Text1Text, (std::array<std::string, 2>{"-10", "290"}));
    expectRange(time(), {0, 0.3});
    // An offset is not part of a range entry, so a shift can't be undone through the history.
    EXPECT_EQ(model.RangeHistoryTime.Top, 0);

    model.set_ucPlotType(1);
    // 60 dB over 200 pixels is 0.3 dB a pixel. Rows count downward, so moving down by 10 lowers
    // the offset by 3 dB.
    plotRanges().PlotRangeMagnitude[0].YMin = -50, plotRanges().PlotRangeMagnitude[0].YMax = 10;
    picture(600, 200);
    model.Pic_MouseDown(1, 0, 100, 100);
    ASSERT_TRUE(model.Pic_MouseMove(1, 0, 100, 110));
    model.ProcessPlotDrag(1, 0, 100, 110);
    EXPECT_DOUBLE_EQ(model.MagnitudeShift, -3);
    EXPECT_EQ(model.LabelShowAxisText, "-3dB");
    model.ProcessPlotDrag(1, 0, 100, 100);  // from the last step, not the press
    EXPECT_DOUBLE_EQ(model.MagnitudeShift, 0);
    // The label shows the size of the last step, while MagnitudeShift holds the sum, which is back
    // at 0.
    EXPECT_EQ(model.LabelShowAxisText, "3dB");
    model.Pic_MouseUp(1, 0, 100, 100);
    EXPECT_FALSE(model.LabelShowAxis.visible);

    plotRanges().PlotRangeMagnitude[0].YMax = -50;  // no span: no step
    model.Pic_MouseDown(1, 0, 100, 100);
    model.ProcessPlotDrag(1, 0, 100, 150);
    EXPECT_DOUBLE_EQ(model.MagnitudeShift, 0);
}

TEST_F(PlotTools, ZoomStepsScaleAboutZeroWithinTheAllowedSpan) {
    struct Case { int16_t type; Range stored; int16_t index; std::optional<Range> expected; };
    // Index 1 zooms in and 0 zooms out. Both limits are multiplied, so -40 to -10 becomes -20 to
    // -5 and not a range about its own middle. A step whose result would be too narrow or too wide
    // is dropped whole instead of being cut to fit: 0.2 ms may be halved to 0.1 ms but not again,
    // and -300 to 300 dB may not be doubled.
    const Case cases[] = {
        {1, {-40, -10}, 1, Range{-20, -5}},     {0, {0, 0.0002}, 1, Range{0, 0.0001}},
        {0, {0, 0.0001}, 1, std::nullopt},      {1, {-300, 300}, 0, std::nullopt},
        {4, {0, 2500}, 0, Range{0, 5000}},      {3, {-90, 90}, 1, std::nullopt},
        {3, {-180, 180}, 0, Range{-360, 360}},  {0, {2, 8}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.stored.min << ".." << c.stored.max);
        model.set_ucPlotType(c.type);
        auto [min, max] = storedLimits(c.type);
        min = c.stored.min, max = c.stored.max;
        model.ReInitUndo();
        const uint64_t drawn = model.drawCount;
        model.ImageZoomX_MouseDown(c.index);
        EXPECT_EQ(model.ImageZoomXTool[size_t(c.index)].picture, 1);
        model.ImageZoomX_MouseUp(c.index);
        const Range expected = c.expected.value_or(c.stored);
        EXPECT_DOUBLE_EQ(min, expected.min);
        EXPECT_DOUBLE_EQ(max, expected.max);
        EXPECT_EQ(model.historyOf(*rangeAxisOf(c.type)).Top, c.expected ? 1 : 0);
        // A refused step must not redraw, and a step that is carried out must.
        EXPECT_EQ(model.drawCount > drawn, c.expected.has_value());
    }
    model.set_ucPlotType(1);
    plotRanges().PlotRangeMagnitude[0].YMin = -40, plotRanges().PlotRangeMagnitude[0].YMax = -10;
    model.MagnitudeShift = 2;
    // Unlike a typed limit or a zoom box, a zoom step keeps the offset. The stored limits become
    // -20 and -5, and the boxes show them less 2.
    model.ZoomStep(-1);
    EXPECT_EQ(model.MagnitudeShift, 2);
    EXPECT_EQ(model.Text1Text, (std::array<std::string, 2>{"-22", "-7"}));
    model.set_ucPlotType(2);
    const PlotRanges before = plotRanges();
    model.ZoomStep(-1);
    EXPECT_EQ(plotRanges().PlotRangeMagnitude[0].YMin, before.PlotRangeMagnitude[0].YMin);
}
