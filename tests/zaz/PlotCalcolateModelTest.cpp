// A calculate plot as numbers: layout, set-up, trace tables, redraw and curve drawing.
#include "CalcPlotFixture.h"

#include "platform/roomeq/RoomEqEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <numeric>

using namespace zaz::plots;
using namespace zaz::state;
namespace Tables = zaz::ModZAZPlotCalcolate;

namespace {

using Names = std::vector<std::string>;

// Each test starts on plot 0 with the magnitude type and drawing still off, so a test that needs a
// picture must enable the plot itself. The ranges go into row 0 because the row is the plot index.
// A test that builds its own model on another index reads another row.
class CalcPlot : public ::testing::Test {
protected:
    void SetUp() override {
        // The range tables, hooks, selector list and result arrays are reached through free
        // functions, not through the model. They outlive one test, so the reset has to come before
        // the set-up that fills them.
        calcplot::resetAll();
        calcplot::setUpAsTheWindowDoes(model, 0, 1);
        calcplot::showEveryTrace(model);
        plotRanges().PlotRangeMagnitude[0] = {10, 22000, 0, 0, -15, 15};
        // Time limits are in seconds while the axis and TimeShift count in milliseconds, so this
        // row spans 10 ms.
        plotRanges().PlotRangeTime[0] = {-0.002, 0.008, 0, 0, 0, 0};
        plotRanges().PlotRangePhaseUnwrapped[0] = {0, 0, -360, 360, -360, 360};
        plotRanges().PlotRangeGroupDelay[0] = {0, 0, -10, 10, -10, 10};
    }
    void TearDown() override { calcplot::resetAll(); }

    // The selector's list of the shown type, front first.
    Names selectorOrder() const {
        // positions[i] is the place of trace i, so the loop inverts that table into names by
        // place. The positions must be a permutation of 0 to size - 1, because a larger one would
        // write outside the vector.
        const TraceSelectorList& list = traceSelectorList();
        Names names(list.records.size());
        for (size_t i = 0; i < list.records.size(); ++i) names[size_t(list.positions[i])] = list.records[i].name;
        return names;
    }

    PlotCalcolateModel model;
    // A reference to the shared result arrays. Writing here changes what the model draws at its
    // next redraw, but a trace also has to be handed over with AddCurve before it appears.
    CalcResultArrays& store = calcResults();
};

// An engine-shaped frequency axis: f_k = k * 24000 / (L - 1), its log form log10 f.
void engineAxes(size_t length, std::vector<double>& hz, std::vector<double>& logHz) {
    // Both vectors get their length first, because the axis builder fills them in place and the
    // spacing follows from that length.
    hz.resize(length);
    logHz.resize(length);
    platform::roomeq::BuildFrequencyAxes(hz, logHz);
}

}  // namespace

TEST_F(CalcPlot, PictureAndSideScalesFollowTheControlSize) {
    // The expected sizes fit one rule: take 45 pixels off and drop an odd pixel. 1084 gives 1039
    // and so 1038, 873 gives 828, and 342 high gives 297 and so 296. 822 x 154 and 500 x 100 both
    // end at 776 x 108, the smallest picture here.
    struct Case { double width, height, picWidth, picHeight; };
    const std::vector<Case> cases{{1084, 341, 1038, 296}, {873, 257, 828, 212}, {1084, 342, 1038, 296},
                                  {822, 154, 776, 108},   {500, 100, 776, 108}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        model.setControlSize(c.width, c.height);
        model.ArrangePlot();
        EXPECT_EQ(model.Pic.width, c.picWidth);
        EXPECT_EQ(model.Pic.height, c.picHeight);
        EXPECT_EQ(model.Pic.left, 34);
        EXPECT_EQ(model.Pic.top, 26);
        EXPECT_EQ(model.LabelPlotTypeFix.place.width, c.picWidth);
        // The title starts 86 pixels left of a point at 38 plus half the picture width: for 1038
        // that is 38 + 519 - 86 = 471.
        EXPECT_EQ(model.LabelPlotType.left, 38 + c.picWidth / 2 - 86);
        EXPECT_EQ(model.ImagePlotType.left, model.LabelPlotType.left);
        // 2040 twips are 136 pixels, which leaves two pixels to the picture width: 1038 - 138 =
        // 900.
        EXPECT_EQ(model.UCSelTrace1.left, c.picWidth - 138);  // the selector is 2040 twips wide
        EXPECT_EQ(model.UCLabelDragWindow[1].height, c.picHeight);
        EXPECT_EQ(model.UCLabelCorrPhase[0].height, c.picHeight);
    }
    // At the design size: frames of 296 x 8 / 12 pixels centred, contents in twips (15 a pixel).
    model.setControlSize(1084, 341);
    // The loop ended on the smallest picture, so the design size has to be arranged again before
    // the scales are measured.
    model.ArrangePlot();
    for (const SideScale* scale : {&model.FrameScaleInternal, &model.FrameScaleZAZ}) {
        EXPECT_NEAR(scale->frame.height, 197.3333, 1e-3);
        EXPECT_NEAR(scale->frame.top, 49.3333, 1e-3);
        EXPECT_EQ(scale->frame.left, 2);
        EXPECT_NEAR(scale->shapeHeight, 196.3333 * 15, 0.05);
        // One twelfth of the picture height is 296 / 12 pixels, or 370 twips. The labels are
        // centred at 1, 4 and 7 twelfths, and 97.5 is half a label of 195 twips. The ticks below
        // stand at 2, 3, 5 and 6 twelfths.
        EXPECT_NEAR(scale->labelTop[0], 370 - 97.5, 0.05);
        EXPECT_NEAR(scale->labelTop[1], 1480 - 97.5, 0.05);
        EXPECT_NEAR(scale->labelTop[2], 2590 - 97.5, 0.05);
        EXPECT_NEAR(scale->lineY1, 272.5, 0.05);
        EXPECT_NEAR(scale->lineY2, 2492.5 + 195, 0.05);
        EXPECT_NEAR(scale->tickY[0], 740, 0.05);
        EXPECT_NEAR(scale->tickY[1], 1110, 0.05);
        EXPECT_NEAR(scale->tickY[2], 1850, 0.05);
        EXPECT_NEAR(scale->tickY[3], 2220, 0.05);
    }
    EXPECT_FLOAT_EQ(model.PixelsPerTwipX, 1.0f / 15);
}

// The model is first put into a state that differs from the start values, so that each checked
// reset shows as a change and not as a default that was there anyway.
TEST_F(CalcPlot, InitPlotLeavesTheStateTheWindowStartsFrom) {
    PlotCalcolateModel fresh;
    fresh.GroupDelayShift = 4, fresh.TimeShift = 3, fresh.MagnitudeShift = 2, fresh.PhaseShift = 1;
    fresh.ZoomMode = true, fresh.LinLogFlags = {1, 1, 1, 1, 1, 0};
    fresh.set_ucPlotIdx(2);
    // The counts are last indexes, not sizes: 4 for the time type means five traces, 0 to 4.
    ASSERT_TRUE(fresh.InitCurve(4, 9, 6, 6, 6));
    const uint64_t drawn = fresh.drawCount;
    fresh.InitPlot(2, 0, false);
    EXPECT_EQ(fresh.drawCount, drawn);  // arranged, nothing drawn
    EXPECT_EQ(fresh.ucPlotIdx(), 2);
    EXPECT_EQ(fresh.ucPlotType(), 0);
    EXPECT_FALSE(fresh.ucPlotEnabled());
    EXPECT_EQ(fresh.LinLogFlags, (std::array<int16_t, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(fresh.ZoomMode || fresh.ShiftMode || fresh.Dragging);
    // The shifts went in as 3, 2 and 1, so a single one left standing would already make the sum
    // differ from 0.
    EXPECT_EQ(fresh.TimeShift + fresh.MagnitudeShift + fresh.PhaseShift, 0.0);
    EXPECT_EQ(fresh.GroupDelayShift, 4.0);  // kept
    EXPECT_FALSE(fresh.FrameScaleZAZ.frame.visible);
    EXPECT_EQ(fresh.labelXCount, 21);
    EXPECT_EQ(fresh.PicBackColour, 0u);
    EXPECT_EQ(fresh.LabelPlotTypeFix.text, "IR TIME");
    EXPECT_FALSE(fresh.LabelShowAxis.visible);
    EXPECT_FALSE(fresh.UCSelTrace1.visible);
    EXPECT_EQ(fresh.SmoothCursorHalfWidth, 8.0f);
    EXPECT_EQ(fresh.CorrCursorHalfWidth, 8.0f);
    EXPECT_EQ(fresh.DragWindowCursorHalfWidth, 8.0f);
    EXPECT_EQ(fresh.PeqCursorHalfWidth, 4.0f);
    EXPECT_EQ(fresh.PointCursorHalfSize, 4.0f);
    // A generic lambda, because the cursor arrays are separate members and need not share one
    // array type.
    const auto anyShown = [](const auto& places) {
        return std::any_of(places.begin(), places.end(), [](const Place& p) { return p.visible; });
    };
    EXPECT_FALSE(anyShown(fresh.LabelTarget) || anyShown(fresh.LabelTargetPost) || anyShown(fresh.LabelSeg) ||
                 anyShown(fresh.UCLabelSmooth) || anyShown(fresh.UCLabelSmoothPhase) ||
                 anyShown(fresh.UCLabelCorrMagn) || anyShown(fresh.UCLabelCorrPhase) ||
                 anyShown(fresh.UCLabelCorrCur) || anyShown(fresh.UCLabelCorrCurPhase));
    EXPECT_EQ(fresh.UCLabelSmooth[0].top, 1);
    // The set-up extent runs from 10 to 22000 Hz although row 2 of the range tables was never
    // written by this test.
    EXPECT_NEAR(fresh.FrequencyScale.LinSpan, 21990, 1e-9);
}

TEST_F(CalcPlot, PropertyLetsActOnTheCursorsAndOnlyEnablingRedraws) {
    std::vector<std::string> calls;
    // The recorded type is read from the model inside the hook, so the expected texts also prove
    // that the new type is already stored when the cursors are told about it.
    calcPlotHooks().ShowCursor = [&](PlotCalcolateModel& m, bool show) {
        calls.push_back("target " + std::to_string(m.ucPlotType()) + (show ? " on" : " off"));
    };
    calcPlotHooks().ShowCursorPost = [&](PlotCalcolateModel& m, bool show) {
        calls.push_back("post " + std::to_string(m.ucPlotType()) + (show ? " on" : " off"));
    };
    calcPlotHooks().ShowCursorSmooth = [&](PlotCalcolateModel&, bool show, int16_t kind) {
        calls.push_back("smooth " + std::to_string(kind) + (show ? " on" : " off"));
    };
    model.set_ucShowCursor(true);
    model.set_ucShowCursorPost(true);
    EXPECT_EQ(calls, (Names{"target 1 on", "post 1 on"}));
    calls.clear();
    // The walk ends on type 1 to show that the wish to see the cursors is remembered: they go off
    // on the four other types and come back without another let.
    for (int16_t type : {0, 2, 3, 4, 1}) model.set_ucPlotType(type);
    EXPECT_EQ(calls, (Names{"target 0 off", "post 0 off", "target 2 off", "post 2 off", "target 3 off",
                            "post 3 off", "target 4 off", "post 4 off", "target 1 on", "post 1 on"}));
    calls.clear();
    model.set_ucPlotType(0);
    // The type change itself calls the cursor hooks, so its entries are dropped before the
    // smoothing let is observed alone.
    calls.clear();
    model.set_ucShowCursorSmooth(true);
    EXPECT_EQ(calls, (Names{"smooth 255 on"}));

    // Only the enabling let draws; the index alone neither redraws nor reloads.
    const uint64_t drawn = model.drawCount;
    const TraceSelectorList before = traceSelectorList();
    model.set_ucPlotIdx(1);
    EXPECT_EQ(model.drawCount, drawn);
    EXPECT_EQ(traceSelectorList().records, before.records);
    model.set_ucPlotType(1);
    // No redraw follows because drawing is still off. On an enabled plot the type let does rebuild
    // the picture, as the time and phase tests rely on.
    EXPECT_EQ(model.drawCount, drawn);
    model.set_ucPlotEnabled(true);
    EXPECT_EQ(model.drawCount, drawn + 1);
    EXPECT_TRUE(model.UCSelTrace1.visible);
    EXPECT_EQ(model.LabelPlotTypeFix.text, "MAGNITUDE");
}

TEST_F(CalcPlot, TraceTablesStartFromTheDefaultOrderOrThePositionFile) {
    EXPECT_EQ(selectorOrder(), (Names{"IR-CS Equalized", "IR-CS", "IR-C Equalized", "IR-C", "IR", "ZAZ", "Target",
                                      "PostEQ", "Target + PostEQ", "IR-S"}));
    // The selection is a trace index, not a place: trace 9 is "IR-CS Equalized", which stands at
    // place 0.
    EXPECT_EQ(traceSelectorList().selected, 9);
    EXPECT_EQ(model.TraceTables[1][2].visible, 0);
    // Colours are kept in the trace tables as decimal text, so &H0000FF00 is compared as "65280".
    EXPECT_EQ(model.TraceTables[1][4].colour, "65280");  // "Target", P8 &H0000FF00
    model.set_ucPlotType(0);
    EXPECT_EQ(selectorOrder(), (Names{"IR-C Win", "IR-C Equalized", "IR-C", "IR", "ZAZ"}));
    EXPECT_EQ(model.TraceTables[0].size(), 5u);  // the sixth time name has no colour

    // A position file of plot 1 replaces the positions of every type; the visible flags stay the
    // defaults.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The hook holds the local directory by reference, so it may be called only while this test
    // body runs.
    calcPlotHooks().ZazRootPath = [&root] { return root.path().toStdString(); };
    const std::vector<int16_t> phase{0, 1, 6, 2, 3, 4, 5};
    // The file is a plain run of positions, type after type: 5 for time, 10 for magnitude and 7
    // for each of the three phase-like types. That makes 36 values, with no header or count in
    // front.
    std::vector<int16_t> file{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int t = 2; t <= 4; ++t) file.insert(file.end(), phase.begin(), phase.end());
    QByteArray bytes;
    // Each value is written as 16 bits, low byte first, independent of the byte order of the
    // machine that runs the test.
    for (int16_t v : file) bytes.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    ASSERT_TRUE(QDir(root.path()).mkpath("Tmp"));
    // The 1 in the name is the plot index, which is why the model below is set up as plot 1 and
    // not as the fixture's plot 0.
    QFile out(QDir(root.path()).filePath("Tmp/PlotPosTraces1.tmp"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    // Closing flushes the buffered bytes. The model set up next would otherwise find a short or
    // empty file.
    out.close();
    PlotCalcolateModel saved;
    calcplot::setUpAsTheWindowDoes(saved, 1, 3);
    EXPECT_EQ(saved.DisplayPositions[3], phase);
    EXPECT_EQ(traceSelectorList().positions, phase);
    // phase[3] is 2, so place 2 belongs to trace 3. TraceAtPosition looks the table up in the
    // opposite direction to how it is stored.
    EXPECT_EQ(saved.TraceAtPosition(2), 3);  // "IR-CS"
    EXPECT_EQ(saved.TraceTables[3][2].visible, 0);
    EXPECT_EQ(saved.DisplayPositions[0], (std::vector<int16_t>{0, 1, 2, 3, 4}));
}

TEST_F(CalcPlot, CountsBeyondTheListsAreRefused) {
    const auto tables = model.TraceTables;
    // Each set breaks the limits in one place only, once in the first, second, third and fifth
    // count and once with a negative number. The other counts are valid, so unchanged tables prove
    // that nothing is applied before the whole set has been accepted.
    for (const std::array<int16_t, 5>& counts :
         {std::array<int16_t, 5>{5, 9, 6, 6, 6}, {4, 10, 6, 6, 6}, {4, 9, 7, 6, 6}, {4, 9, 6, 6, 40},
          {-1, 9, 6, 6, 6}}) {
        EXPECT_FALSE(model.InitCurve(counts[0], counts[1], counts[2], counts[3], counts[4]));
        EXPECT_EQ(model.TraceCounts, (std::array<int16_t, 5>{4, 9, 6, 6, 6}));
        EXPECT_EQ(model.TraceTables, tables);
    }
    // Smaller counts are accepted and shorten the tables to count + 1 entries: 2 gives three time
    // traces and 3 gives four for the last type.
    EXPECT_TRUE(model.InitCurve(2, 9, 6, 6, 3));
    EXPECT_EQ(model.TraceTables[0].size(), 3u);
    EXPECT_EQ(model.TraceTables[4].size(), 4u);
}

TEST_F(CalcPlot, CurvesArePresentOnlyOnceHandedOverAndDrawnBackToFront) {
    // The axis is in log10 of hertz, so 1 to 4 stands for 10 Hz to 10 kHz, inside the fixture's
    // magnitude range.
    store.IrCFreqLog = {1.0, 2.0, 3.0, 4.0};
    store.ZazFreqLog = store.IrCFreqLog;
    store.IrCMagn = store.IrCsMagn = store.ZazMagn = {0, 0, 0, 0};
    model.set_ucPlotEnabled(true);
    const uint64_t drawn = model.drawCount;
    model.AddCurve(1, 3, 0x000000FF);  // a type not shown: present, no redraw
    model.AddCurve(3, 9, 0x000000FF);  // beyond the type: nothing
    model.AddCurve(1, 5, 0x000000FF);  // no such type: nothing
    EXPECT_EQ(model.drawCount, drawn);
    EXPECT_EQ(model.CurveStores[3][1].present, -1);
    EXPECT_TRUE(model.picture.curves.empty());

    // Front to back: IR-CS (position 1), IR-C (3), ZAZ (5); drawn from the back.
    model.AddCurve(5, 1, 0x000000FF);
    model.AddCurve(1, 1, 0x00FF00FF);
    model.AddCurve(3, 1, 0x0080FFFF);
    ASSERT_EQ(model.picture.curves.size(), 3u);
    // Place 5 is drawn first and the front last, so a later entry of the list covers an earlier
    // one. No curve stands at place 0 yet, hence all three are dimmed and thin.
    EXPECT_EQ(model.picture.curves[0].colour, DimColor(0x000000FF));
    EXPECT_EQ(model.picture.curves[1].colour, DimColor(0x00FF00FF));
    EXPECT_EQ(model.picture.curves[2].colour, DimColor(0x0080FFFF));
    for (const PlotPolyline& curve : model.picture.curves) EXPECT_EQ(curve.width, 1);

    // IR-CS Equalized at the front draws full and wide; IR-S, present and visible, never draws.
    store.IrCsEqMagn = {0, 0, 0, 0};
    model.TraceTables[1][2].visible = -1;
    model.AddCurve(2, 1, 0x0000FFFF);
    model.AddCurve(9, 1, 0x00E0C1E0);
    // Four and not five: trace 9 is added to the three before it, while trace 2 contributes
    // nothing although it was handed over and is visible.
    ASSERT_EQ(model.picture.curves.size(), 4u);
    EXPECT_EQ(model.picture.curves[3].colour, 0x00E0C1E0u);
    EXPECT_EQ(model.picture.curves[3].width, 2);

    // The front trace hidden: every curve is dimmed.
    model.TraceTables[1][9].visible = 0;
    model.RedrawPlot();
    // The trace behind a hidden front is not promoted: full colour and width 2 belong to place 0
    // itself, not to the foremost curve that happens to be drawn.
    ASSERT_EQ(model.picture.curves.size(), 3u);
    for (const PlotPolyline& curve : model.picture.curves) EXPECT_EQ(curve.width, 1);

    // A position no trace holds draws trace 0 there as well: IR twice.
    store.IrFreqLog = store.IrCFreqLog;
    store.IrMagn = {0, 0, 0, 0};
    model.AddCurve(0, 1, 0x00FF8080);
    const size_t withIrOnce = model.picture.curves.size();
    // Place 12 lies beyond the ten traces, so the walk over the places never meets trace 3 and
    // finds place 1 without an owner. The lookup answers 0 there. The total stays at four: one
    // curve lost, one IR gained.
    model.DisplayPositions[1][3] = 12;  // IR-CS leaves position 1 empty
    model.RedrawPlot();
    EXPECT_EQ(model.TraceAtPosition(1), 0);
    EXPECT_EQ(model.picture.curves.size(), withIrOnce);  // IR-CS gone, IR drawn a second time
    size_t irDrawn = 0;
    // The comparison yields 0 or 1, so the sum counts the curves in the dimmed IR colour.
    for (const PlotPolyline& curve : model.picture.curves) irDrawn += curve.colour == DimColor(0x00FF8080);
    EXPECT_EQ(irDrawn, 2u);
}

TEST_F(CalcPlot, SelectorChangesComeBackThroughUpdateTraceOrder) {
    model.set_ucPlotEnabled(true);
    TraceSelectorList& list = traceSelectorList();
    // The selector moved IR (trace 0) to the front and hid IR-C.
    list.positions = {0, 4, 9, 2, 6, 5, 3, 7, 8, 1};
    list.records[1].visible = 0;
    const uint64_t drawn = model.drawCount;
    // The selector edits only the shared list. This call copies positions and visible flags from
    // it into the model's tables for the shown type and then redraws once.
    model.UpdateTraceList(0, 0);
    EXPECT_EQ(model.DisplayPositions[1], list.positions);
    EXPECT_EQ(model.TraceTables[1][1].visible, 0);
    EXPECT_EQ(model.TraceAtPosition(0), 0);
    EXPECT_EQ(model.drawCount, drawn + 1);
    // Another type only redraws.
    const auto tables = model.TraceTables;
    model.UpdateTraceOrder(9, 0);
    EXPECT_EQ(model.TraceTables, tables);
    EXPECT_EQ(model.drawCount, drawn + 2);
}

TEST_F(CalcPlot, PaletteChangeRecoloursTracesAndThePeqGainScale) {
    model.set_ucPlotEnabled(true);
    model.AddCurve(5, 1, int32_t(Tables::traceLists(Tables::Family::Calculate).colours[1][5]));
    // A hidden trace is put in place so that the refresh can be seen to change colours without
    // restoring the visible flags.
    model.TraceTables[1][0].visible = 0;
    // One palette entry colours traces in several types under different indexes: entry 3 reaches
    // trace 5 of type 1, trace 4 of type 4 and trace 3 of type 0. Entry 8 colours the PEQ gain
    // scale and the target shapes.
    Tables::state().CurvePalette[3] = 0x00123456;
    Tables::state().CurvePalette[8] = 0x00654321;
    Tables::ApplyCurveColors();  // no plot installed a hook: the lists alone change
    // The model keeps its own copies of the colours, so the changed lists reach the curves, the
    // table texts and the side scale only through this call.
    model.RefreshColorCurve();
    EXPECT_EQ(model.CurveStores[1][5].colour, 0x00123456);
    EXPECT_EQ(model.CurveStores[4][4].colour, 0x00123456);
    EXPECT_EQ(model.TraceTables[0][3].colour, std::to_string(0x00123456));
    EXPECT_EQ(model.CurveStores[1][5].present, -1);
    EXPECT_EQ(model.CurveStores[1][6].present, 0);  // still not handed over
    EXPECT_EQ(model.TraceTables[1][0].visible, 0);
    EXPECT_EQ(model.FrameScaleInternal.lineColour, 0x00654321u);
    EXPECT_EQ(model.FrameScaleInternal.textColour, 0x00654321u);
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(model.ShapeTarget[i].border, 0x00654321u);
    // The same colour again leaves the shapes as the cursor code filled them.
    model.ShapeTarget[3].fill = 0x00654321;
    model.ColorSideScale(0);
    EXPECT_EQ(model.ShapeTarget[3].fill, 0x00654321u);
    // Argument 1 switches the same scale to the post colour and recolours the other set of shapes,
    // while 0 above used the target colour.
    model.ColorSideScale(1);
    EXPECT_EQ(model.FrameScaleInternal.lineColour, 0x00FF0000u);
    EXPECT_EQ(model.ShapeTargetPost[9].border, 0x00FF0000u);
}

TEST(DimColorTest, EightyPercentOfEachPart) {
    EXPECT_EQ(DimColor(0x00FFFFFF), 0x00CCCCCCu);
    // Each byte is scaled by itself: 28, 160 and 250 become 22.4, 128 and 200, stored as 16, 80
    // and C8 in hex. The fractions in these cases lie below one half, so they do not tell rounding
    // from truncation.
    EXPECT_EQ(DimColor(0x001CA0FA), 0x001680C8u);
    EXPECT_EQ(DimColor(0x00030303), 0x00020202u);
    EXPECT_EQ(DimColor(0), 0u);
}

TEST_F(CalcPlot, MagnitudeCurvesMeetTheGridLinesLogAndLinear) {
    // On the engine's axis: 0 dB below 100 Hz, 10 dB up to 1 kHz, 20 dB above, so each step
    // rises where its grid line stands.
    std::vector<double> hz, logHz;
    // 32769 points put the samples 24000 / 32768 = 0.732 Hz apart. The first one at or above 100
    // Hz is number 137 at 100.34 Hz, less than half a pixel past its grid line on the logarithmic
    // axis.
    engineAxes(32769, hz, logHz);
    store.IrFreq = hz, store.IrFreqLog = logHz;
    store.IrMagn.resize(hz.size());
    for (size_t k = 0; k < hz.size(); ++k) store.IrMagn[k] = hz[k] < 100 ? 0 : (hz[k] < 1000 ? 10 : 20);
    plotRanges().PlotRangeMagnitude[0] = {10, 22000, 0, 0, -30, 30};
    model.set_ucPlotEnabled(true);
    model.AddCurve(0, 1, 0x00FF8080);
    const double yScale = 296 / 60.0;
    // 60 dB over 296 pixels gives 4.933 pixels per dB, so 10 dB lies at 98.67, row 99, and 20 dB
    // at 49.33, row 49.
    const int32_t row0 = 148, row10 = int32_t(std::lrint(148 - 10 * yScale));
    const int32_t row20 = int32_t(std::lrint(148 - 20 * yScale));
    for (int16_t flag : {0, 1}) {
        SCOPED_TRACE(flag);
        model.LinLogFlags[1] = flag;
        model.RedrawPlot();
        ASSERT_EQ(model.picture.curves.size(), 1u);
        EXPECT_EQ(model.Mapping.YZeroRow, 148.0);
        const MappedCurve& curve = model.picture.curves[0].curve;
        // The bound allows about four points for a pixel column, far fewer than the 32769 samples
        // that went in.
        EXPECT_LE(curve.points.size(), 4u * 1040);  // thinned to the picture's columns
        std::vector<double> lines;
        for (const PlotLine& line : model.picture.gridLines)
            if (line.x1 == line.x2) lines.push_back(line.x1);
        // The logarithmic axis has 28 lines: 20 to 90 Hz take indexes 0 to 7, so 100 Hz is 8 and 1
        // kHz is 17. The linear axis drops the seven lines from 30 to 90 Hz, which moves them to 1
        // and 10.
        const double x100 = lines[flag == 0 ? 8 : 1], x1k = lines[flag == 0 ? 17 : 10];
        const auto firstColumnAt = [&](int32_t row) {
            for (const CurvePoint& p : curve.points)
                if (p.y == row) return double(p.x);
            // A row the curve never reaches gives a value far outside the picture, so the
            // comparison fails instead of passing by chance.
            return -1e9;
        };
        EXPECT_NEAR(firstColumnAt(row10), x100, 1.0);
        EXPECT_NEAR(firstColumnAt(row20), x1k, 1.0);
        // Thinning may drop points but must not average them, as a mean of two levels would show
        // up here as a fourth row.
        for (const CurvePoint& p : curve.points) EXPECT_TRUE(p.y == row0 || p.y == row10 || p.y == row20) << p.y;
    }
}

TEST_F(CalcPlot, TimeTypeDrawsTheWindowInDecibelsAndPlacesItsCursors) {
    model.set_ucPlotType(0);
    model.set_ucPlotEnabled(true);
    // A window from 0 to 4 ms, weight 1 inside and 0 on its first and last sample.
    store.IrCWinTime.clear(), store.IrCWinShape.clear();
    // 193 samples at 48 kHz: the last one is at 192 / 48000 = 0.004 s, which matches the cut stop
    // set below.
    for (int i = 0; i <= 192; ++i) {
        store.IrCWinTime.push_back(i / 48000.0);
        store.IrCWinShape.push_back(i == 0 || i == 192 ? 0.0 : 1.0);
    }
    calcPlotShared().IrCutStart = 0.0, calcPlotShared().IrCutStop = 0.004;
    model.TimeShift = 1;  // ms
    model.AddCurve(2, 0, 0x000080FF);
    ASSERT_EQ(model.picture.curves.size(), 1u);
    const double xScale = 1038 / 10.0;  // pixels per ms over -2 .. 8 ms
    EXPECT_NEAR(model.Mapping.XScale, xScale, 1e-9);
    // The cut times are moved by the range start of 2 ms and the shift of 1 ms, then centred by
    // the half width of 8. The start lies at 3 x 103.8 - 8 = 303.4 and the stop at 7 x 103.8 - 8 =
    // 718.6.
    EXPECT_NEAR(model.UCLabelDragWindow[0].left, (0 + 0.002 + 0.001) * 1000 * xScale - 8, 1e-3);
    EXPECT_NEAR(model.UCLabelDragWindow[1].left, (0.004 + 0.002 + 0.001) * 1000 * xScale - 8, 1e-3);
    EXPECT_TRUE(model.UCLabelDragWindow[0].visible && model.UCLabelDragWindow[1].visible);
    // Weight 1 is 0 dB on the top edge; weight 0 is -200 dB, far below the picture.
    const MappedCurve& curve = model.picture.curves[0].curve;
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (const CurvePoint& p : curve.points) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    EXPECT_EQ(top, 0);
    // The points are not clipped to the picture: -200 dB at 2.4568 pixels per dB gives row 491,
    // below the height of 296.
    EXPECT_EQ(bottom, int32_t(std::lrint(200 * 296 * 0.0083)));
    EXPECT_EQ(curve.points.front().x, int32_t(std::lrint(3 * xScale)));
    // Linear: the weights themselves, 1 on the top edge where the label reads 1, 0 in the middle.
    model.LinLogFlags[0] = 1;
    model.RedrawPlot();
    int32_t linearTop = INT32_MAX, linearBottom = INT32_MIN;
    for (const CurvePoint& p : model.picture.curves[0].curve.points)
        linearTop = std::min(linearTop, p.y), linearBottom = std::max(linearBottom, p.y);
    // The linear scale runs from 1 to -1, so weight 0 lies on the middle row, 148, and no longer
    // far below the picture.
    EXPECT_EQ(linearTop, 0);
    EXPECT_EQ(linearBottom, 148);

    // "IR-C Win" hidden: both cursors hide with the next time redraw, and on another type.
    model.TraceTables[0][2].visible = 0;
    model.RedrawPlot();
    EXPECT_FALSE(model.UCLabelDragWindow[0].visible || model.UCLabelDragWindow[1].visible);
    model.TraceTables[0][2].visible = -1;
    model.RedrawPlot();
    EXPECT_TRUE(model.UCLabelDragWindow[0].visible);
    model.set_ucPlotType(1);
    EXPECT_FALSE(model.UCLabelDragWindow[0].visible || model.UCLabelDragWindow[1].visible);

    // A window shape shorter than its axis has no curve; the redraw still completes.
    model.set_ucPlotType(0);
    model.LinLogFlags[0] = 0;
    store.IrCWinShape.resize(10);
    const uint64_t presented = model.presentCount;
    // With 193 times and only 10 weights the curve is left out as a whole, not drawn for the part
    // that matches. The present count then shows that the steps after the curves still ran.
    model.RedrawPlot();
    EXPECT_TRUE(model.picture.curves.empty());
    EXPECT_EQ(model.presentCount, presented + 1);
    EXPECT_TRUE(model.UCSelTrace1.visible);
}

TEST_F(CalcPlot, NarrowPhaseRangesHoldTheScaleAndEqualLimitsSkipTheCurve) {
    store.IrCFreqLog = {1.0, 2.0, 3.0, 4.0};
    store.IrCPhaseUnwrap = {0, 0, 0, 0};
    store.IrCGroupDelay = {0, 0, 0, 0};
    model.set_ucPlotType(3);
    model.set_ucPlotEnabled(true);
    // The curve has to be handed over first. Without it the empty picture checked for equal limits
    // would prove nothing.
    model.AddCurve(1, 3, 0x00FF00FF);
    plotRanges().PlotRangePhaseUnwrapped[0] = {0, 0, 0, 0, 10, 10 + 1e-6};
    model.RedrawPlot();
    // A span of 1e-6 would give 296 / 1e-6 = 2.96e8 pixels per degree, so the scale is held at
    // 500000. The zero row checked next still comes from the unheld quotient.
    EXPECT_EQ(model.Mapping.YScale, 500000.0);
    EXPECT_NEAR(model.Mapping.YZeroRow, (10 + 1e-6) * 296 / 1e-6, 1e-3 * 296 / 1e-6);
    plotRanges().PlotRangePhaseUnwrapped[0] = {0, 0, 0, 0, 10 + 1e-6, 10};
    model.RedrawPlot();
    // Reversed limits keep their sign, so the hold works on both sides of zero.
    EXPECT_EQ(model.Mapping.YScale, -500000.0);
    plotRanges().PlotRangePhaseUnwrapped[0] = {0, 0, 0, 0, 10, 10};
    model.RedrawPlot();
    EXPECT_TRUE(model.picture.curves.empty());
    EXPECT_TRUE(model.UCSelTrace1.visible);

    model.set_ucPlotType(4);
    model.AddCurve(1, 4, 0x00FF00FF);
    model.GroupDelayShift = 0.25;
    model.RedrawPlot();
    ASSERT_EQ(model.picture.curves.size(), 1u);
    // The axis labels round the same shift to one decimal, 0.2, so label and curve may differ by
    // less than a tenth.
    EXPECT_EQ(model.Mapping.YValueOffset, 0.25);  // the curve takes the shift unrounded
    // An empty result has no points and is skipped.
    store.IrCGroupDelay.clear();
    model.RedrawPlot();
    EXPECT_TRUE(model.picture.curves.empty());
}

TEST_F(CalcPlot, SideScalesAndPercentCurvesFollowTheirConditions) {
    store.ZazFreqLog = {1.0, 2.0, 3.0, 4.0, 4.3};
    store.ZazFreq = {10, 100, 1000, 10000, 20000};
    store.ZazCorrCurveMagn = {0, 0.5, 1, 1, 0};
    store.ZazCorrCurvePhase = {1, 1, 0, 0, 0};
    PeqTableState target, post;
    // The hook reads the two locals by reference, so assigning them inside the loop is enough to
    // change what the next redraw sees. Mode 0 is the target table and any other mode the post
    // table.
    calcPlotHooks().peqTable = [&](int mode) { return mode == 0 ? target : post; };
    model.set_ucPlotEnabled(true);

    struct Case {
        PeqTableState target, post;
        bool targetShown, postShown;
        bool internal;
        uint32_t colour;
    };
    // The fields are last row, row 0 enabled and any row selected. Each of the three failing
    // states breaks one condition alone; a last row of -1 is an empty table.
    const PeqTableState on{0, true, true}, rowZeroOff{3, false, true}, noneSelected{2, true, false},
        empty{-1, true, true};
    // A table counts when its three conditions hold and its own trace is visible. The target is
    // asked first and gives green, then the post table gives 0x00FF0000. If neither counts, the
    // scale is hidden.
    const std::vector<Case> cases{
        {on, on, true, true, true, 0x0000FF00},         {rowZeroOff, on, true, true, true, 0x00FF0000},
        {rowZeroOff, noneSelected, true, true, false, 0}, {on, on, false, true, true, 0x00FF0000},
        {on, on, false, false, false, 0},               {empty, empty, true, true, false, 0},
        {noneSelected, rowZeroOff, true, true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.lastRow << c.target.row0Enabled << c.target.anySelected << " "
                                        << c.post.lastRow << c.post.row0Enabled << c.post.anySelected << " "
                                        << c.targetShown << c.postShown);
        target = c.target, post = c.post;
        model.TraceTables[1][4].visible = c.targetShown ? -1 : 0;
        model.TraceTables[1][7].visible = c.postShown ? -1 : 0;
        calcPlotShared().CorrCurveView = {0, 0};
        // The colour is cleared so that one left by the previous case cannot satisfy the check
        // below.
        model.FrameScaleInternal.lineColour = 0;
        model.RedrawPlot();
        EXPECT_EQ(model.FrameScaleInternal.frame.visible, c.internal);
        if (c.internal) {
            EXPECT_EQ(model.FrameScaleInternal.lineColour, c.colour);
        }
        EXPECT_FALSE(model.FrameScaleZAZ.frame.visible);
        EXPECT_FALSE(model.UCLabelCorrMagn[0].visible);

        calcPlotShared().CorrCurveView = {-1, 0};
        model.MagnitudeShift = 3;
        model.RedrawPlot();
        EXPECT_TRUE(model.FrameScaleZAZ.frame.visible);
        // The second scale stands at 2 when it is alone and moves 30 pixels right when the PEQ
        // gain scale takes that place.
        EXPECT_EQ(model.FrameScaleZAZ.frame.left, c.internal ? 32.0 : 2.0);
        EXPECT_TRUE(model.UCLabelCorrMagn[0].visible && model.UCLabelCorrMagn[1].visible);
        EXPECT_EQ(model.Mapping.YValueOffset, 0.0);  // the percent curve's, until the next axes
        // The percent curve is drawn after the traces, so it is the last entry and lies on top.
        ASSERT_FALSE(model.picture.curves.empty());
        const PlotPolyline& percent = model.picture.curves.back();
        EXPECT_EQ(percent.colour, kAccentColour);
        EXPECT_EQ(percent.width, 2);
        // 0 at three quarters of the height, 1 at one quarter.
        EXPECT_EQ(percent.curve.points.front().y, 222);
        int32_t top = INT32_MAX;
        for (const CurvePoint& p : percent.curve.points) top = std::min(top, p.y);
        EXPECT_EQ(top, 74);
    }

    // Phase-like types: the phase percent curve and its scale, never the PEQ-gain scale.
    calcPlotShared().CorrCurveView = {0, -1};
    // The target table meets its conditions on purpose, so that the type alone keeps the PEQ gain
    // scale hidden in this loop.
    target = on;
    for (int16_t type : {2, 3, 4}) {
        SCOPED_TRACE(type);
        model.set_ucPlotType(type);
        ASSERT_EQ(model.picture.curves.size(), 1u);
        EXPECT_EQ(model.picture.curves[0].colour, kAccentColour);
        // The phase percent data starts at 1, unlike the magnitude data, so its first point lies
        // on row 74. This tells the two curves apart.
        EXPECT_EQ(model.picture.curves[0].curve.points.front().y, 74);
        EXPECT_FALSE(model.FrameScaleInternal.frame.visible);
        EXPECT_TRUE(model.FrameScaleZAZ.frame.visible);
        EXPECT_TRUE(model.UCLabelCorrPhase[1].visible);
        EXPECT_FALSE(model.UCLabelCorrMagn[1].visible);
    }
    calcPlotShared().CorrCurveView = {0, 0};
    model.RedrawPlot();
    EXPECT_FALSE(model.FrameScaleZAZ.frame.visible);
    EXPECT_FALSE(model.UCLabelCorrPhase[0].visible);
    model.set_ucPlotType(0);
    EXPECT_FALSE(model.FrameScaleInternal.frame.visible || model.FrameScaleZAZ.frame.visible);
}

TEST_F(CalcPlot, TargetCursorsFollowTheTargetTraceOnTheMagnitudeType) {
    std::vector<std::pair<bool, bool>> calls;  // (post, show)
    calcPlotHooks().ShowCursor = [&](PlotCalcolateModel&, bool show) { calls.emplace_back(false, show); };
    calcPlotHooks().ShowCursorPost = [&](PlotCalcolateModel&, bool show) { calls.emplace_back(true, show); };
    model.set_ucShowCursor(true);
    model.set_ucShowCursorPost(true);
    model.set_ucPlotEnabled(true);
    // Both lets and the first redraw have called the hooks already, and only the calls of the next
    // redraw are of interest.
    calls.clear();
    model.TraceTables[1][4].visible = 0;  // Target hidden, PostEQ shown
    model.RedrawPlot();
    // Each cursor set follows its own trace: hiding trace 4 turns off the target cursors, while
    // the post cursors stay with trace 7.
    EXPECT_EQ(calls, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}}));
    calls.clear();
    model.set_ucPlotType(2);
    // The hooks are called twice: one pair comes from the type let, as on a plot with drawing off,
    // and one from the redraw that the let starts on an enabled plot.
    EXPECT_EQ(calls,
              (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, false}, {true, false}}));
}

TEST_F(CalcPlot, DisabledDrawingFreezesThePicture) {
    store.IrFreqLog = {1.0, 2.0, 3.0};
    store.IrMagn = {0, 1, 2};
    model.set_ucPlotEnabled(true);
    model.AddCurve(0, 1, 0x00FF8080);
    const PlotPicture before = model.picture;
    const uint64_t drawn = model.drawCount, presented = model.presentCount;
    // The correction cursor serves as a witness: the view flags set below would change it in the
    // next redraw, so an unchanged value shows that none took place.
    const bool cursorShown = model.UCLabelCorrMagn[0].visible;
    model.set_ucPlotEnabled(false);
    EXPECT_FALSE(model.UCSelTrace1.visible);
    calcPlotShared().CorrCurveView = {-1, -1};
    // From here to ArrangePlot come the calls that redraw or rearrange an enabled plot. With
    // drawing off they may change the stored state, but the draw and present counts and the curves
    // must stay as they are.
    model.AddCurve(3, 1, 0x000000FF);
    model.RefreshColorCurve();
    model.set_ucPlotType(0);
    model.UpdateTraceOrder(0, 0);
    model.setControlSize(900, 300);
    model.ArrangePlot();
    EXPECT_EQ(model.drawCount, drawn);
    EXPECT_EQ(model.presentCount, presented);
    EXPECT_EQ(model.picture.curves.size(), before.curves.size());
    EXPECT_EQ(model.UCLabelCorrMagn[0].visible, cursorShown);
    EXPECT_FALSE(model.UCSelTrace1.visible);
}
