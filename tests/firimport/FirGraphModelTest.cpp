// The FIR import graph as numbers: the scales, lines and labels of each view at the laid-out
// picture size, the curves with their threshold gaps, and the read-out under the pointer.
#include "editor/firimport/FirGraphModel.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/PhaseFolding.h"
#include "platform/ui/Locale.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editor::firimport;
using editor::graphs::LabelWrite;

namespace {

// The laid-out picture in twips. At 15 twips a pixel it is 840 x 384 pixels.
constexpr double W = 12600, H = 5760;
// The index of the last grid point, not the number of points: an array over the whole grid has N +
// 1 values.
constexpr int N = editor::graphs::kGridTop;

// The grid step is 48000 / 16384 Hz. Point 6 lies at 17.58 Hz and point 7 at 20.51 Hz, so the 20
// Hz edge of the picture falls between them.
double hz(int i) { return i * 2.9296875; }
// Three decades, 20 Hz to 20 kHz, share the width, which makes 4200 twips a decade: 1 kHz lies at
// log10(50) x 4200 = 7135.7.
double xLog(double f) { return std::log10(f / 20) * W / 3; }
// 20 Hz is at 0 and 20000 Hz at W; 19980 is the span between them.
double xLin(double f) { return (f - 20) * W / 19980; }

// The defaults are the wrapped phase mode, the logarithmic axis, the widest range of the unwrapped
// phase and the latency left in. Views that do not use a selection can leave it out.
FirGraphSelections sel(int16_t mode, int16_t phase = 0, int16_t scaleX = 1, int16_t zoom = 2, int16_t latency = 0) {
    return {mode, phase, scaleX, zoom, latency};
}

// Lines are told apart by their end points alone and returned in drawing order, which the tests
// rely on: the bottom line comes first and the top one last. A line shrunk to a point would be in
// neither list.
std::vector<double> horizontalYs(const FirGraphModel& g) {
    std::vector<double> ys;
    for (const auto& l : g.gridLines)
        if (l.y1 == l.y2 && l.x1 != l.x2) ys.push_back(l.y1);
    return ys;
}
// Keeps the drawing order as well, so index i matches entry i of the frequency list the grid was
// made from.
std::vector<double> verticalXs(const FirGraphModel& g) {
    std::vector<double> xs;
    for (const auto& l : g.gridLines)
        if (l.x1 == l.x2 && l.y1 != l.y2) xs.push_back(l.x1);
    return xs;
}

// The label must exist, since the found pointer is used directly.
std::string caption(const FirGraphModel& g, const char* array, int i) {
    return g.labels.find(editor::graphs::indexedName(array, i))->caption;
}

}  // namespace

// Scales and lines of every view, computed here from the picture size.
TEST(FirGraphGrid, ScalesAndLinesOfEachView) {
    struct Case {
        const char* name;
        FirGraphSelections view;
        // Levels are counted from the middle of the picture, not in the view's own values: -59.8
        // in the magnitude view is 59.8 dB below the middle line of -40 dB.
        double unit, bottomLevel, step;  // twips per unit; level of the bottom line; of line 1 above -half
        double half;                     // half the shown range in scale units
        std::vector<double> frequencies; // of the vertical lines
        bool linear;
        bool output;
    };
    // The upper ends differ: the magnitude and group-delay grids are built up to 19900 Hz, the
    // logarithmic phase grids up to 19980 Hz.
    std::vector<double> log19900, log19980, lin;
    for (double f : editor::graphs::LogGridFrequencies(19900)) log19900.push_back(f);
    for (double f : editor::graphs::LogGridFrequencies(19980)) log19980.push_back(f);
    for (double f : editor::graphs::LinGridFrequencies()) lin.push_back(f);
    // Each unit is the picture height divided by the full range: 5760 / 120 dB = 48, 5760 / 12 ms
    // = 480, 5760 / 360 degrees = 16, and 5760 / 600 or 60000 degrees gives 9.6 or 0.096. In the
    // output window the unwrapped linear view draws the frequencies of the logarithmic list,
    // placed on the linear axis.
    const Case cases[] = {
        {"magnitude", sel(0), 48, -59.8, 10, 60, log19900, false, false},
        {"group delay", sel(2), 480, -5.98, 1, 6, log19900, false, false},
        {"wrapped log", sel(1, 0, 1), 16, -179, 30, 180, log19980, false, false},
        {"wrapped linear", sel(1, 0, 0), 16, -179, 30, 180, lin, true, false},
        {"unwrapped 0", sel(1, 1, 1, 0), 9.6, -299, 50, 300, log19980, false, false},
        {"unwrapped 2", sel(1, 1, 1, 2), 0.096, -29900, 5000, 30000, log19980, false, false},
        {"unwrapped 2 linear", sel(1, 1, 0, 2), 0.096, -29900, 5000, 30000, lin, true, false},
        {"output unwrapped linear", sel(1, 1, 0, 0), 9.6, -299, 50, 300, log19980, true, true},
        {"output wrapped linear", sel(1, 0, 0), 16, -179, 30, 180, lin, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case, so no scale or offset of an earlier view can help it pass.
        FirGraphModel g(c.output);
        g.DrawResponseGrid(c.view);
        EXPECT_EQ(g.scales.GraphOriginY, 2880);
        EXPECT_NEAR(g.scales.GraphScaleX, c.linear ? W / 19980 : 4200, 1e-9);
        // Each view keeps its vertical unit in a member of its own, so the one that this view sets
        // has to be picked.
        const double unit = c.view.ModeView == 0 ? g.scales.GraphScaleYMagn
                            : c.view.ModeView == 2 ? g.GraphUnitDelay : g.scales.GraphScaleYPhase;
        EXPECT_NEAR(unit, c.unit, 1e-12);
        const auto ys = horizontalYs(g);
        ASSERT_EQ(ys.size(), 13u);
        // For the magnitude view this is 2880 + 59.8 x 48 = 5750.4. The next check reaches the
        // same place from the bottom edge: 0.2 dB x 48 = 9.6 twips above 5760.
        EXPECT_NEAR(ys[0], 2880 - c.bottomLevel * c.unit, 1e-6);
        EXPECT_NEAR(ys[0], H - c.unit * (c.bottomLevel + c.half), 1e-6) << "just above the bottom edge";
        for (int i = 1; i <= 12; ++i) EXPECT_NEAR(ys[size_t(i)], 2880 - (-c.half + i * c.step) * c.unit, 1e-6) << i;
        EXPECT_NEAR(ys[12], 0, 1e-6) << "the last line on the top edge";
        const auto xs = verticalXs(g);
        ASSERT_EQ(xs.size(), c.frequencies.size());
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], c.linear ? xLin(c.frequencies[i]) : xLog(c.frequencies[i]), 1e-6) << c.frequencies[i];
        // Nothing but the 13 horizontal and the vertical lines may be drawn; a line that is
        // neither would show up only here.
        EXPECT_EQ(g.gridLines.size(), 13 + c.frequencies.size());
        // The last line is a vertical one, as the horizontal lines are drawn first.
        EXPECT_NEAR(g.gridLines.back().y1, H, 1e-9) << "vertical lines from the bottom edge";
        EXPECT_NEAR(g.gridLines.back().y2, 0, 1e-9) << "to the top edge";
    }
}

TEST(FirGraphGrid, WorkedNumbersOfTheLaidOutPicture) {
    FirGraphModel g(false);
    g.DrawResponseGrid(sel(0));
    const auto xs = verticalXs(g);
    EXPECT_EQ(xs[0], 0) << "20 Hz on the left edge";
    EXPECT_NEAR(xs[17], 7135.7, 0.05) << "1 kHz";
    EXPECT_NEAR(xs[27], 12590.9, 0.05) << "19900 Hz";
    EXPECT_NEAR(horizontalYs(g)[0], 5750.4, 1e-9);
    EXPECT_NEAR(g.scales.yMagnitude(-40), 2880, 1e-9);
    EXPECT_NEAR(g.scales.yMagnitude(20), 0, 1e-9);
    g.DrawResponseGrid(sel(2));
    // The same height as in the magnitude view, from other numbers: 2880 + 5.98 ms x 480 = 5750.4.
    EXPECT_NEAR(horizontalYs(g)[0], 5750.4, 1e-9);
    EXPECT_NEAR(g.scales.yGroupDelay(4), 2880, 1e-9);
    EXPECT_NEAR(g.scales.yGroupDelay(10), 0, 1e-9);
    // No unwrapped view has been drawn on this model yet, so the offset still has its starting
    // value.
    EXPECT_EQ(g.PhaseOffset, 0);
    g.DrawResponseGrid(sel(1, 1, 1, 0));
    // The offset lowers the middle of the scale to -200 degrees, which makes the 600 degrees shown
    // run from +100 to -500.
    EXPECT_EQ(g.PhaseOffset, 200);
    g.DrawResponseGrid(sel(1, 1, 1, 2));
    EXPECT_EQ(g.PhaseOffset, 20000);
    g.DrawResponseGrid(sel(1, 0, 1));
    EXPECT_EQ(g.PhaseOffset, 20000) << "the wrapped mode keeps it";
    // A copy is needed, because the next calls work on the same model.
    const auto before = g.gridLines;
    // Neither 3 as a view nor 2 as a phase mode is known. The lines of the wrapped view stay as
    // they are; the grid is not emptied first.
    g.DrawResponseGrid(sel(3));
    g.DrawResponseGrid(sel(1, 2));
    EXPECT_EQ(g.gridLines.size(), before.size()) << "an unknown view or mode draws nothing";
}

// The magnitude and group-delay views are the same in both windows.
TEST(FirGraphGrid, InputAndOutputWindowsShareTheMagnitudeAndDelayViews) {
    for (int16_t mode : {0, 2}) {
        SCOPED_TRACE(mode);
        FirGraphModel in(false), out(true);
        // Both windows first draw the view in which their grids differ, so whatever it leaves in
        // scales, lines or labels has to be replaced by the next grid for the comparison to hold.
        in.DrawResponseGrid(sel(1, 1, 0, 0));
        out.DrawResponseGrid(sel(1, 1, 0, 0));
        in.DrawResponseGrid(sel(mode));
        out.DrawResponseGrid(sel(mode));
        ASSERT_EQ(in.gridLines.size(), out.gridLines.size());
        for (size_t i = 0; i < in.gridLines.size(); ++i) {
            EXPECT_EQ(in.gridLines[i].x1, out.gridLines[i].x1);
            EXPECT_EQ(in.gridLines[i].y1, out.gridLines[i].y1);
        }
        for (const auto& label : in.labels.labels()) {
            SCOPED_TRACE(label.name);
            const auto* other = out.labels.find(label.name);
            // Stops here when the label is missing, since the checks below read through the
            // pointer.
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(label.caption, other->caption);
            EXPECT_EQ(label.left, other->left);
            EXPECT_EQ(label.top, other->top);
        }
    }
}

TEST(FirGraphGrid, CaptionsOfEachView) {
    struct Case { FirGraphSelections view; std::array<const char*, 7> captions; };
    // The seven captions cover the whole height from top to bottom, one for every second line: 20
    // dB apart in the magnitude view and 60 degrees in the wrapped one. Their leading blanks are
    // part of the text.
    const Case cases[] = {
        {sel(0), {"+20", "  0", "-20", "-40", "-60", "-80", "-100"}},
        {sel(2), {"+10", "+8", "+6", "+4", "+2", " 0", "-2"}},
        {sel(1, 0), {"+180", "+120", "+60", " 0", "-60", "-120", "-180"}},
        {sel(1, 1, 1, 0), {"+100", "0", "-100", "-200", "-300", "-400", "-500"}},
        {sel(1, 1, 1, 1), {"+1K", "0", "-1K", "-2K", "-3K", "-4K", "-5K"}},
        {sel(1, 1, 1, 2), {"+10K", "0", "-10K", "-20K", "-30K", "-40K", "-50K"}},
    };
    FirGraphModel g(false);
    for (const Case& c : cases) {
        g.DrawResponseGrid(c.view);
        for (int k = 0; k < 7; ++k) {
            SCOPED_TRACE(testing::Message() << c.view.ModeView << "/" << c.view.ModePhase << "/" << c.view.ZoomY << " row " << k);
            EXPECT_EQ(caption(g, "LblAmpGraph", k), c.captions[size_t(k)]);
            // Labels 10 to 16 are a second column with the same seven captions.
            EXPECT_EQ(caption(g, "LblAmpGraph", k + 10), c.captions[size_t(k)]);
            // The tops are 950 twips apart whatever the view: row 6 stands at 160 + 5700 = 5860.
            EXPECT_EQ(g.labels.find(editor::graphs::indexedName("LblAmpGraph", k))->top, 160 + 950 * k);
        }
    }
}

// A repaint with nothing changed writes no label but the first frequency label's Left, which the
// output window's unwrapped grid leaves alone too.
TEST(FirGraphLabels, AnUnchangedRepaintWritesOnlyTheFirstFrequencyLeft) {
    // Its Left is written even when the value is the one already there, unlike the other label
    // fields.
    const std::vector<LabelWrite> leftOnly{{"LblFreqGraph(0)", LabelWrite::Left}};
    struct Case { const char* name; FirGraphSelections view; bool output; std::vector<LabelWrite> expected; };
    const Case cases[] = {
        {"magnitude", sel(0), false, leftOnly},           {"group delay", sel(2), false, leftOnly},
        {"wrapped log", sel(1, 0, 1), false, leftOnly},   {"wrapped linear", sel(1, 0, 0), false, leftOnly},
        {"unwrapped", sel(1, 1, 0, 1), false, leftOnly},  {"output magnitude", sel(0), true, leftOnly},
        {"output wrapped", sel(1, 0, 0), true, leftOnly}, {"output unwrapped", sel(1, 1, 0, 1), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirGraphModel g(c.output);
        g.DrawResponseGrid(c.view);
        // Empties the record of the first drawing, which fills in the labels, so that only the
        // writes of the second are compared.
        g.labels.takeWrites();
        g.DrawResponseGrid(c.view);
        EXPECT_EQ(g.labels.takeWrites(), c.expected);
    }
}

TEST(FirGraphLabels, ViewChangesRewriteWhatDiffers) {
    FirGraphModel g(false);
    g.DrawResponseGrid(sel(0));
    g.labels.takeWrites();
    g.DrawResponseGrid(sel(2));
    auto writes = g.labels.takeWrites();
    // Seven rows in two columns: all 14 captions differ between decibels and milliseconds.
    EXPECT_EQ(std::count_if(writes.begin(), writes.end(), [](const LabelWrite& w) { return w.field == LabelWrite::Caption; }), 14);
    EXPECT_EQ(writes.size(), 15u) << "no position but the first frequency label's Left";
    g.DrawResponseGrid(sel(0));
    EXPECT_EQ(caption(g, "LblAmpGraph", 1), "  0");
    EXPECT_EQ(caption(g, "LblAmpGraph", 11), "  0");

    // The linear axis sends "100Hz" beyond the frame's edge; the log axis brings it back.
    g.DrawResponseGrid(sel(1, 1, 0, 2));
    const std::array<float, 5> linear{240, 20000, 800, 6400, 12700};
    // A linear axis needs other places for the same captions. 20000 is well past the 12600 twips
    // of the picture, which takes that label out of sight.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.labels.find(editor::graphs::indexedName("LblFreqGraph", i))->left, linear[size_t(i)]) << i;
    g.labels.takeWrites();
    g.DrawResponseGrid(sel(1, 1, 1, 2));
    writes = g.labels.takeWrites();
    EXPECT_NE(std::find(writes.begin(), writes.end(), LabelWrite{"LblFreqGraph(1)", LabelWrite::Left}), writes.end());
    EXPECT_EQ(g.labels.find("LblFreqGraph(1)")->left, 3160);
    // The phase mode and range stay the same, so no level caption is written again; only the
    // changed frequency positions count.
    EXPECT_EQ(writes.size(), 4u) << "three frequency Lefts (\"20 kHz\" stays) and the first one's";

    // A wider picture scales Left and Top alike, except the first frequency label's 240.
    g.DrawResponseGrid(sel(0), 2 * W, H);
    EXPECT_EQ(g.labels.find("LblFreqGraph(0)")->left, 240);
    // Twice the laid-out width doubles 7300 to 14600.
    EXPECT_EQ(g.labels.find("LblFreqGraph(2)")->left, 14600);
    // The factor 2 comes from the width alone, as the height passed is unchanged: 2 x (160 + 950 x
    // 6) = 11720.
    EXPECT_EQ(g.labels.find("LblAmpGraph(16)")->top, 11720);
}

namespace {

// A FIR's arrays on the frequency grid: flat at -20 dB with a dip below -80 dB over points
// 1000..1099 (point 1100 exactly at -80), a falling phase, a group delay rising with the index.
struct Arrays {
    std::vector<double> magnitude = std::vector<double>(size_t(N + 1), -20.0);
    // One value fewer than the other arrays, since the group delay has none at the last point.
    std::vector<double> delay = std::vector<double>(size_t(N), 0.0);
    FirPhaseCurves phase;
    Arrays() {
        for (int i = 1000; i < 1100; ++i) magnitude[size_t(i)] = -100;
        // Exactly on the threshold most tests use, which shows that only values below it are left
        // out.
        magnitude[1100] = -80;
        for (int i = 0; i < N; ++i) delay[size_t(i)] = i * 0.001;
        // The four phase arrays get different contents, so a curve drawn from the wrong one is
        // noticed: the unwrapped ones differ in slope and the wrapped ones in sign.
        for (auto* c : {&phase.wrapped, &phase.wrappedNoLatency, &phase.unwrapped, &phase.unwrappedNoLatency})
            c->assign(size_t(N + 1), 0.0);
        for (int i = 0; i <= N; ++i) {
            phase.unwrapped[size_t(i)] = -0.01 * i;
            phase.unwrappedNoLatency[size_t(i)] = -0.02 * i;
            phase.wrapped[size_t(i)] = 100;
            phase.wrappedNoLatency[size_t(i)] = -100;
        }
    }
    // The result points to this object's phase curves, so the object must outlive it.
    FirGraphData data() const { return {magnitude, delay, &phase}; }
};

// The model gives the x of its points in whole twips; expected positions are rounded the same way
// before they are compared exactly.
double rounded(double v) { return std::nearbyint(v); }

}  // namespace

TEST(FirGraphCurves, MagnitudeRunsFromBelowTwentyHertzToTheLastPoint) {
    // The frequency grid is shared by all graphs, so each curve test starts by resetting it.
    editor::graphs::resetFrequencyGrid();
    Arrays a;
    FirGraphModel g(false);
    g.RedrawGraph(sel(0), a.data(), -80);
    ASSERT_EQ(g.curves.size(), 1u) << "no threshold in the magnitude view";
    const auto& points = g.curves[0].points;
    ASSERT_EQ(points.size(), size_t(N - 6 + 1)) << "from point 6, the last below 20 Hz";
    // Point 6 at 17.58 Hz gives log10(0.879) x 4200, rounded to -235. Starting there lets the
    // curve enter through the left edge instead of beginning inside the picture.
    EXPECT_EQ(points.front()[0], rounded(xLog(hz(6))));
    EXPECT_LT(points.front()[0], 0) << "left of the picture";
    EXPECT_EQ(points[1][0], rounded(xLog(hz(7))));
    EXPECT_EQ(points.back()[0], rounded(xLog(hz(N))));
    // -20 dB is 40 dB below the top of +20: 40 x 48 = 1920. The -40 x 48 in the sum moves -40 dB
    // to the middle.
    EXPECT_EQ(points[500][1], 2880 + 20 * 48 - 40 * 48);
    // The curve starts at grid point 6, so grid point 1000 is entry 994. -100 dB gives 5760, the
    // bottom edge itself.
    EXPECT_EQ(points[1000 - 6][1], 2880 + 100 * 48 - 40 * 48) << "the dip is drawn";
    EXPECT_EQ(g.curves[0].rgb, 0xFF0000u);
}

// Below the threshold the phase and group-delay curves break off; they come back with a flat piece
// from the point before at the height of the first point drawn again.
TEST(FirGraphCurves, ThresholdGapAndStepIn) {
    editor::graphs::resetFrequencyGrid();
    Arrays a;
    struct Case { const char* name; FirGraphSelections view; std::function<double(int)> y; };
    // The heights are written out from the grid point. In the first case the offset takes off
    // 20000 x 0.096 = 1920, so y = 960 + 0.00096 x i.
    const Case cases[] = {
        {"unwrapped", sel(1, 1, 1, 2), [](int i) { return 2880 - 0.096 * (-0.01 * i) - 20000 * 0.096; }},
        {"unwrapped without latency", sel(1, 1, 1, 0, 1), [](int i) { return 2880 - 9.6 * (-0.02 * i) - 200 * 9.6; }},
        {"group delay", sel(2), [](int i) { return 2880 + 4 * 480 - i * 0.001 * 480; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirGraphModel g(false);
        g.RedrawGraph(c.view, a.data(), -80);
        ASSERT_EQ(g.curves.size(), 2u);
        const auto& first = g.curves[0].points;
        // The first piece holds points 6 to 999; point 1000 is the first one below the threshold.
        ASSERT_EQ(first.size(), size_t(999 - 6 + 1));
        EXPECT_EQ(first.back()[0], rounded(xLog(hz(999))));
        EXPECT_FLOAT_EQ(float(first.back()[1]), float(c.y(999)));
        const auto& second = g.curves[1].points;
        // The second piece starts at 1099, which is still below the threshold and lends only its
        // x. Its height comes from point 1100, so no slanted line leads out of the gap.
        ASSERT_EQ(second.size(), size_t(N - 1099 + 1));
        EXPECT_EQ(second[0][0], rounded(xLog(hz(1099))));
        EXPECT_FLOAT_EQ(float(second[0][1]), float(c.y(1100))) << "flat at the height of point 1100";
        EXPECT_EQ(second[1][0], rounded(xLog(hz(1100))));
        EXPECT_FLOAT_EQ(float(second[1][1]), float(c.y(1100)));
        EXPECT_FLOAT_EQ(float(second[2][1]), float(c.y(1101)));
    }
    // The group delay has no value at the last point: the curve ends at 0 ms there.
    FirGraphModel g(false);
    g.RedrawGraph(sel(2), a.data(), -80);
    EXPECT_EQ(g.curves[1].points.back()[0], rounded(xLog(hz(N))));
    // The middle of this view is 4 ms, so 0 ms lies 4 x 480 below it: 2880 + 1920 = 4800.
    EXPECT_EQ(g.curves[1].points.back()[1], 4800);
    // A threshold below the dip draws the curves whole.
    g.RedrawGraph(sel(2), a.data(), -100);
    EXPECT_EQ(g.curves.size(), 1u);
}

TEST(FirGraphCurves, LinearAxisStartsLeftOfTwentyHertz) {
    editor::graphs::resetFrequencyGrid();
    Arrays a;
    FirGraphModel g(false);
    g.RedrawGraph(sel(1, 1, 0, 2), a.data(), -100);
    ASSERT_EQ(g.curves.size(), 1u);
    // Point 6 is 2.42 Hz left of the edge, which at 0.63 twips a hertz rounds to -2; point 7
    // rounds to 0.
    EXPECT_EQ(g.curves[0].points[0][0], rounded(xLin(hz(6))));
    EXPECT_EQ(g.curves[0].points[1][0], rounded(xLin(hz(7))));
}

// The wrapped curve folds on the graph's own state: what another graph folded last changes
// nothing, and a repaint draws the same curve.
TEST(FirGraphCurves, WrappedCurveKeepsItsOwnFoldState) {
    editor::graphs::resetFrequencyGrid();
    Arrays a;
    for (bool output : {false, true}) {
        SCOPED_TRACE(output ? "output" : "input");
        FirGraphModel g(output);
        // These three calls must come before the redraw, as they leave the shared fold state in
        // the condition the test needs.
        editor::graphs::FoldPhasePoint(0, 0);
        editor::graphs::FoldPhasePoint(1000, 1);
        editor::graphs::FoldPhasePoint(2000, 2);  // the shared state is now 720 degrees off
        g.RedrawGraph(sel(1, 0, 1), a.data(), -100);
        ASSERT_EQ(g.curves.size(), 1u);
        // All wrapped values are 100 degrees, so each point must be at 2880 - 1600 = 1280. One
        // fold taken over from the shared state would move them by 360 x 16 twips.
        for (const auto& p : g.curves[0].points) ASSERT_EQ(p[1], 2880 - 100 * 16);
        const auto first = g.curves;
        g.RedrawGraph(sel(1, 0, 1), a.data(), -100);
        EXPECT_EQ(g.curves[0].points, first[0].points);
        // The last selection takes the latency out. That array holds -100 degrees, which lands at
        // 2880 + 1600 = 4480.
        g.RedrawGraph(sel(1, 0, 1, 2, 1), a.data(), -100);
        EXPECT_EQ(g.curves[0].points[100][1], 2880 + 100 * 16) << "the curve without latency";
    }
}

// Each graph keeps its own scales: another graph drawn meanwhile changes none of them.
TEST(FirGraphCurves, EachGraphKeepsItsOwnScales) {
    FirGraphModel a(false), b(true);
    a.DrawResponseGrid(sel(1, 1, 0, 0));
    const QString before = a.GetCursorReadout(sel(1, 1, 0, 0), 6300, 0);
    // A different view at twice the size would change both the vertical unit and the width if the
    // two models shared their scales.
    b.DrawResponseGrid(sel(0), 2 * W, 2 * H);
    EXPECT_EQ(a.GetCursorReadout(sel(1, 1, 0, 0), 6300, 0), before);
    EXPECT_EQ(a.scales.GraphScaleYPhase, 9.6);
}

TEST(FirGraphReadout, ValueAndFrequencyUnderThePointer) {
    platform::Locale::reset();
    struct Case { FirGraphSelections view; double x, y; const char* text; };
    // The pointer is given in twips. x = 6300 is half the width, the middle of three decades: 20 x
    // 10^1.5 = 632.5 Hz. In the fourth case both coordinates lie outside and are brought to the
    // edges before they are converted.
    const Case cases[] = {
        {sel(0), 0, 0, "20dB; 20Hz"},
        {sel(0), 6300, 2880, "-40dB; 632.5Hz"},
        {sel(0), W, H, "-100dB; 20000Hz"},
        {sel(0), -500, 9000, "-100dB; 20Hz"},  // held at the nearest edge
        {sel(2), 6300, 2880, "4ms; 632.5Hz"},
        {sel(2), 6300, 0, "10ms; 632.5Hz"},
        {sel(2), 6300, H, "-2ms; 632.5Hz"},
        {sel(1, 0, 1), 0, 0, "180Deg; 20Hz"},
        {sel(1, 0, 1), 0, H, "-180Deg; 20Hz"},
        {sel(1, 1, 1, 0), 0, 0, "100Deg; 20Hz"},
        {sel(1, 1, 1, 0), 0, H, "-500Deg; 20Hz"},
        {sel(1, 0, 0), W, 2880, "0Deg; 20000Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FirGraphModel g(false);
        g.DrawResponseGrid(c.view);
        EXPECT_EQ(g.GetCursorReadout(c.view, c.x, c.y).toStdString(), c.text);
    }
    // -1 is the "on" value. The comma then appears in the number shown, while the scales remain
    // the same.
    platform::Locale::state().DecimalCommaFlag = -1;
    FirGraphModel g(false);
    g.DrawResponseGrid(sel(0));
    EXPECT_EQ(g.GetCursorReadout(sel(0), 6300, 2880).toStdString(), "-40dB; 632,5Hz");
    // The locale is shared by the whole program, so it is put back for the tests that follow.
    platform::Locale::reset();
}
