/*
 * Tests how a device's graph is scaled, labelled and painted, and which curves it shows. The frame
 * and scale tests call the drawing functions with a plain width and height and check the returned
 * numbers. The fixture tests go the whole way: they set parameter bytes, response slots and view
 * settings, call the redraw, then grab the widget and look for line colours at the pixels the
 * scale predicts. The redraw finds its widget through a hook, so the hook must be set before a
 * redraw and cleared before the widget goes away. Settings are kept per device outside the widget
 * and last until they are reset.
 */
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SatResponses.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace editor::graphs;

namespace {

constexpr int16_t kDevice = 4;

// span is the number of dB over the full plot height and step the dB between neighbouring
// captions. Seven captions enclose six steps, so span is always 6 * step.
struct Zoom { double span, step; };
const Zoom kZooms[] = {{30, 5}, {60, 10}, {90, 15}, {120, 20}};

// Owns one graph widget for kDevice and brings the shared images, filters, responses and hooks to
// a known state, so that with no further setup the curves are flat at 0 dB.
class SatGraphFixture : public ::testing::Test {
protected:
    void SetUp() override {
        editor::DeviceImages::reset();
        editor::FirTaps::reset();
        resetSatResponses();
        resetPhaseFolding();
        resetFrequencyGrid();
        resetSatGraphHooks();
        // Any other device gets a null widget. The lambda holds the fixture's address, so it must
        // not outlive the fixture.
        satGraphHooks().graphFor = [this](int16_t device) { return device == kDevice ? &graph : nullptr; };
        uint8_t* p = params();
        p[334] = 131;  // output gains 0 dB
        p[335] = 131;
        p[20] = 131;
        p[356] = 3;    // output EQ off
        // Qt reports a child label as visible only while its parents are shown, so the isVisible
        // checks on the delay note depend on this call.
        graph.show();
    }
    // Drops the hook that points into this fixture before the graph member is destroyed.
    void TearDown() override { resetSatGraphHooks(); }
    uint8_t* params() { return editor::DeviceImages::state().SatParams[kDevice].data(); }
    SatGraphSettings& settings() { return *graphSettings(kDevice); }

    QImage render() { return graph.grab().toImage(); }
    // Plot-area pixel, searched within one pixel because lines land on whole pixels.
    bool hasColour(const QImage& img, double x, double y, QColor colour) {
        // Callers pass positions relative to the plot area; the grabbed image covers the whole
        // widget, so the plot's origin is added.
        const QPoint o = graph.plotOrigin();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = o.x() + int(std::lround(x)) + dx, py = o.y() + int(std::lround(y)) + dy;
                if (px < 0 || py < 0 || px >= img.width() || py >= img.height()) continue;
                // The colour must match exactly. A pixel blended with its neighbour does not count
                // as a hit.
                if (img.pixelColor(px, py) == colour) return true;
            }
        return false;
    }
    double plotW() { return graph.Picture1->width(); }
    double plotH() { return graph.Picture1->height(); }
    // The axis covers three decades from 20 Hz to 20 kHz, so 200 Hz lies at one third of the width
    // and 2 kHz at two thirds.
    double xOf(double hz) { return plotW() / 3 * std::log10(hz / 20); }

    SatGraph graph;
    // Output 1 (LOW) is drawn in blue, output 2 (HIGH) in magenta, the input curve in red and an
    // external measurement in the lighter grey.
    const QColor blue{0, 0, 255}, magenta{255, 0, 255}, red{255, 0, 0}, frameGrey{80, 80, 80}, extGrey{160, 160, 160};
};

}  // namespace

TEST(SatGraphFrame, ScalesAndLabelsForEveryZoomAndShift) {
    resetSatResponses();
    const double w = 900, h = 360;
    for (int zoom = 0; zoom < 4; ++zoom) {
        for (int shift = 0; shift < 6; ++shift) {
            graphSettings(kDevice)->SatGraphZoom = int16_t(zoom);
            graphSettings(kDevice)->SatGraphShift = int16_t(shift);
            const SatGraphFrame f = DrawSatGraphGrid(0, kDevice, w, h);
            const GraphScale& s = f.scale;
            EXPECT_DOUBLE_EQ(s.XPerDecade, w / 3);
            EXPECT_DOUBLE_EQ(s.HandleXPerDecade, w / 3);
            EXPECT_FLOAT_EQ(s.YPerDb, float(h / kZooms[zoom].span));
            // Each shift step moves the 0 dB line up by a sixth of the height, one caption step.
            // At h = 360 and shift 3 it reaches y = 0, the top edge.
            EXPECT_NEAR(s.YZero, h / 2 - shift * h / 6, 1e-4);
            EXPECT_EQ(s.PlotWidth, w);
            EXPECT_EQ(s.PlotHeight, h);
            EXPECT_EQ(s.HalfHeight, h / 2);
            EXPECT_FALSE(f.delayNoteVisible);
            // Caption k is the dB value of the grid line at k/6 of the height.
            for (int k = 0; k < 7; ++k) {
                // With zoom 1 and shift 2 the top caption is (3 - 0 - 2) * 10 = +10 and the middle
                // one is -20.
                const double v = (3 - k - shift) * kZooms[zoom].step;
                const std::string number = std::to_string(int(std::fabs(v)));
                std::string expected = (v > 0 ? "+" : v < 0 ? "-" : "") + number;
                // Short captions get one leading space: "0" becomes " 0" and "+5" becomes " +5",
                // while "+10" is long enough already.
                if (expected.size() < 3) expected = " " + expected;
                EXPECT_EQ(f.levelCaptions[size_t(k)], expected) << zoom << "/" << shift << "/" << k;
                EXPECT_NEAR(s.yMagnitude(v), k * h / 6, 1e-3);
            }
        }
    }
}

TEST(SatGraphFrame, WorkedLabelSets) {
    struct Case { int16_t zoom, shift; std::vector<std::string> captions; };
    for (const Case& c : {Case{1, 0, {"+30", "+20", "+10", " 0", "-10", "-20", "-30"}},
                          Case{0, 5, {"-10", "-15", "-20", "-25", "-30", "-35", "-40"}},
                          Case{3, 5, {"-40", "-60", "-80", "-100", "-120", "-140", "-160"}}}) {
        graphSettings(kDevice)->SatGraphZoom = c.zoom;
        graphSettings(kDevice)->SatGraphShift = c.shift;
        const SatGraphFrame f = DrawSatGraphGrid(0, kDevice, 823, 214);
        EXPECT_EQ(std::vector<std::string>(f.levelCaptions.begin(), f.levelCaptions.end()), c.captions);
        if (c.zoom == 0 && c.shift == 5) {
            // Shift 5 puts 0 dB at h/2 - 5h/6 = -h/3, above the plot. The scale must keep such a
            // value and not clamp it, since the other levels are measured from it.
            EXPECT_LT(f.scale.YZero, 0);
        }
    }
    // Zoom 3 and shift 5 are still set from the last case, so this also shows that the phase frame
    // takes neither into account: 0 degrees stays at 214 / 2 = 107.
    const SatGraphFrame phase = DrawSatGraphGrid(1, kDevice, 823, 214);
    EXPECT_EQ(std::vector<std::string>(phase.levelCaptions.begin(), phase.levelCaptions.end()),
              (std::vector<std::string>{"+180", "+120", "+60", " 0", "-60", "-120", "-180"}));
    EXPECT_TRUE(phase.delayNoteVisible);
    EXPECT_FALSE(phase.firNoteVisible);
    EXPECT_FLOAT_EQ(phase.scale.YPerDegree, float(214.0 / 360));
    EXPECT_NEAR(phase.scale.YZero, 107, 1e-4);
}

TEST(GraphScaleMapping, ValuesToPixelsAndBack) {
    // A 900 x 360 plot at zoom "x3", shift 0: 300 units a decade, 6 a dB, 0 dB at y = 180.
    resetSatResponses();
    graphSettings(kDevice)->SatGraphZoom = 1;
    graphSettings(kDevice)->SatGraphShift = 0;
    const GraphScale s = SatGraphScale(0, kDevice, 900, 360);
    struct Case { double hz, x; };
    for (const Case& c : {Case{20, 0}, Case{200, 300}, Case{2000, 600}, Case{20000, 900}}) {
        SCOPED_TRACE(c.hz);
        EXPECT_NEAR(s.x(c.hz), c.x, 1e-9);
        EXPECT_NEAR(s.hzAt(c.x), c.hz, 1e-9);
    }
    // 10 dB above the zero line is 180 - 10 * 6 = 120, and the bottom edge at 360 reads (180 -
    // 360) / 6 = -30 dB.
    EXPECT_DOUBLE_EQ(s.yMagnitude(10), 120);
    EXPECT_DOUBLE_EQ(s.dbAt(120), 10);
    EXPECT_DOUBLE_EQ(s.dbAt(360), -30);
    // A handle's label is centred on its point.
    EXPECT_NEAR(s.handleLeft(200), 300 - kHandleOffsetPixels, 1e-9);
    EXPECT_DOUBLE_EQ(s.handleTop(-5), 210 - kHandleOffsetPixels);

    const GraphScale phase = SatGraphScale(1, kDevice, 900, 360);
    // 360 degrees over 360 pixels is one pixel a degree, with 0 degrees at y = 180 and positive
    // phase upwards.
    EXPECT_DOUBLE_EQ(phase.yPhase(90), 90);
    EXPECT_DOUBLE_EQ(phase.degreesAt(270), -90);
}

TEST(GraphScaleMapping, DraggedHandleStepsAndStops) {
    resetSatResponses();
    graphSettings(kDevice)->SatGraphZoom = 1;
    graphSettings(kDevice)->SatGraphShift = 0;
    const GraphScale s = SatGraphScale(0, kDevice, 900, 360);
    // The handle of a band at 200 Hz, 0 dB, its point at (300, 180), pressed on that point; each
    // case moves the pointer to a plot position and gives where the point then lies.
    const double off = kHandleOffsetPixels;
    // The handle is placed by its top left corner, while the cases speak of its centre point; off
    // converts between the two.
    const double left = 300 - off, top = 180 - off;
    struct Case { const char* what; double toX, toY; bool withGain; double pointX, pointY, hz, db; };
    for (const Case& c : {Case{"a decade right, 10 dB up", 600, 120, true, 600, 120, 2000, 10},
                          Case{"far above: held at +15 dB", 300, -720, true, 300, 90, 200, 15},
                          Case{"far below: held at -15 dB", 300, 1080, true, 300, 270, 200, -15},
                          Case{"far left: 20 Hz", -600, 180, true, 0, 180, 20, 0},
                          Case{"far right: the right edge", 2300, 180, true, 900, 180, 20000, 0},
                          Case{"no gain: the height stays", 600, 120, false, 600, 180, 2000, 0}}) {
        SCOPED_TRACE(c.what);
        // The pointer is passed relative to the handle's corner, as a widget receives it. A
        // pointer still on the pressed point would therefore be (off, off), not (0, 0).
        const HandleStep step = dragBandHandle(s, left, top, c.toX - left, c.toY - top, c.withGain);
        EXPECT_NEAR(step.left, c.pointX - off, 1e-9);
        EXPECT_NEAR(step.top, c.pointY - off, 1e-9);
        EXPECT_EQ(step.hz, c.hz);
        // Without gain only the position and the frequency are part of the expected result; the
        // returned dB is left unchecked.
        if (c.withGain) {
            EXPECT_NEAR(step.db, c.db, 1e-9);
        }
    }
}

TEST(SatGraphFrame, GridLinesStayPutAndMatchTheAxes) {
    const double w = 600, h = 300;
    graphSettings(kDevice)->SatGraphZoom = 2;
    graphSettings(kDevice)->SatGraphShift = 3;
    const SatGraphFrame mag = DrawSatGraphGrid(0, kDevice, w, h);
    graphSettings(kDevice)->SatGraphZoom = 0;
    graphSettings(kDevice)->SatGraphShift = 0;
    const SatGraphFrame mag2 = DrawSatGraphGrid(0, kDevice, w, h);
    const SatGraphFrame ph = DrawSatGraphGrid(1, kDevice, w, h);
    // Entries 0 to 12 are the horizontal lines, from the bottom up to y = 0, and entries 13 to 40
    // the vertical ones, from 20 Hz to just below 20 kHz. The checks below rely on this order.
    ASSERT_EQ(mag.gridLines.size(), 41u);
    ASSERT_EQ(ph.gridLines.size(), 41u);
    for (size_t i = 0; i < 41; ++i) {
        EXPECT_DOUBLE_EQ(mag.gridLines[i].y1, mag2.gridLines[i].y1);
        if (i > 0) {
            EXPECT_NEAR(mag.gridLines[i].y1, ph.gridLines[i].y1, 1e-3) << i;
        }
    }
    EXPECT_NEAR(mag.gridLines[0].y1, h - h / 300, 1e-9);
    EXPECT_NEAR(ph.gridLines[0].y1, h - h / 360, 1e-3);
    EXPECT_NEAR(mag.gridLines[12].y1, 0, 1e-9);
    EXPECT_EQ(mag.gridLines[13].x1, 0);                          // 20 Hz on the left edge
    EXPECT_NEAR(mag.gridLines[21].x1, w / 3 * std::log10(5.0), 1e-9);  // 100 Hz
    EXPECT_LT(mag.gridLines[40].x1, w);
    EXPECT_GT(mag.gridLines[40].x1, w - 1);                      // 19880 Hz just inside
}

TEST_F(SatGraphFixture, BothOutputsDrawnInTheirColoursAtTheMappedPixels) {
    // A +10 dB bell at 1 kHz on output 1 only.
    const int k = 0;  // band 51, output 1
    params()[357 + k] = 0; params()[373 + k] = 1000 >> 8; params()[389 + k] = 1000 & 255;
    // Gain byte 50 is (50 - 30) / 2 = +10 dB, and Q byte 16 is a Q of 1.
    params()[405 + k] = 16; params()[421 + k] = 50;
    params()[356] = 2;  // output-1 EQ on
    // Fills the band's slot, which the redraw adds to the output curve. Without this call the slot
    // would still be flat from the reset and no bell would appear.
    ComputeSatPeqBandResponse(kDevice, 51, 1);
    settings().SatGraphZoom = 1;
    RedrawSatGraph(kDevice, 1);
    const QImage img = render();
    const double h = plotH();
    const double y0 = h / 2;
    const double y10 = h / 2 - 10 * h / 60;
    // The curve has values only at grid points. The one nearest to 1 kHz is number 341, at 341 *
    // 2.9296875 = 999.0234375 Hz.
    EXPECT_TRUE(hasColour(img, xOf(999.0234375), y10, blue));
    EXPECT_TRUE(hasColour(img, xOf(5000), y0, magenta));
    EXPECT_TRUE(hasColour(img, xOf(50), y0, magenta));  // the HIGH curve lies over the LOW one
    // Both outputs are at 0 dB here and HIGH is painted last, so no blue pixel may show through.
    EXPECT_FALSE(hasColour(img, xOf(5000), y0, blue));
    // The 100 Hz grid line, away from the curves.
    EXPECT_TRUE(hasColour(img, xOf(100), h * 0.9, frameGrey));
    EXPECT_EQ(graph.LblAmpGraph[0]->text(), QString("+30"));
    // Captions 0 to 6 form one column and 10 to 16 the other, with the same text, so 13 is the
    // middle of the second column.
    EXPECT_EQ(graph.LblAmpGraph[13]->text(), QString(" 0"));
    EXPECT_FALSE(graph.LabelMsgDly->isVisible());
}

TEST_F(SatGraphFixture, CurveFollowsEveryZoomAndShift) {
    for (int zoom = 0; zoom < 4; ++zoom) {
        for (int shift = 0; shift < 6; ++shift) {
            settings().SatGraphZoom = int16_t(zoom);
            settings().SatGraphShift = int16_t(shift);
            settings().SatOutputCurveFlags = {1, 1, 0};
            RedrawSatGraph(kDevice, 1);
            const QImage img = render();
            const double h = plotH();
            // Zoom 1 with shift 2 gives h / 60 * (30 - 20) = h / 6.
            const double y = h / kZooms[zoom].span * (kZooms[zoom].span / 2 - kZooms[zoom].step * shift);
            if (y >= 1 && y < h - 1) {
                EXPECT_TRUE(hasColour(img, xOf(1000), y, blue)) << zoom << "/" << shift;
            } else {
                // From shift 3 on, the flat curve lies on the top edge or above it. The search
                // around row 2 covers rows 1 to 3, so a line on row 0 is not counted against the
                // test.
                EXPECT_FALSE(hasColour(img, xOf(1000), 2, blue)) << zoom << "/" << shift;
            }
        }
    }
}

TEST_F(SatGraphFixture, PhaseViewIgnoresZoomAndShift) {
    // The phase view keeps its scale, labels and 0-degree line whatever the zoom and shift say:
    // an input phase of -90 degrees is drawn at three quarters of the height every time.
    settings().SatGraphPhase = 1;
    // The slot is filled by hand and no crossover is computed afterwards; the redraw only sums
    // what the slots hold. Slot 4 belongs to the input high-pass, which feeds the red curve.
    Curve& highPass = deviceResponses(kDevice)->SatXoverResponses[4];
    std::fill(highPass.phase.begin(), highPass.phase.end(), -M_PI / 2);
    for (int zoom = 0; zoom < 4; ++zoom) {
        for (int shift = 0; shift < 6; ++shift) {
            settings().SatGraphZoom = int16_t(zoom);
            settings().SatGraphShift = int16_t(shift);
            RedrawSatGraph(kDevice, 0);
            const QImage img = render();
            const double h = plotH();
            // The scale per degree goes through single precision, so the expected value is rounded
            // the same way. Otherwise the 1e-9 comparison below could fail on rounding alone.
            const double perDegree = double(float(h / 360));
            EXPECT_NEAR(graph.scale().YZero, 180 * perDegree, 1e-9);
            EXPECT_TRUE(hasColour(img, xOf(1000), 180 * perDegree + 90 * perDegree, red)) << zoom << "/" << shift;
            EXPECT_FALSE(hasColour(img, xOf(1000), h / 2, red)) << zoom << "/" << shift;
            EXPECT_EQ(graph.LblAmpGraph[3]->text(), QString(" 0"));
            EXPECT_EQ(graph.LblAmpGraph[16]->text(), QString("-180"));
        }
    }
}

TEST_F(SatGraphFixture, EachGraphKeepsItsOwnScale) {
    // A second device's graph at another zoom, drawn after this one, leaves this one's mapping.
    constexpr int16_t kOther = 5;
    SatGraph other;
    // Replaces the fixture's hook, which would return null for device 5, so that both redraws find
    // a widget.
    satGraphHooks().graphFor = [&](int16_t device) -> SatGraph* {
        return device == kDevice ? &graph : device == kOther ? &other : nullptr;
    };
    settings().SatGraphZoom = 0;  // 30 dB over the height
    graphSettings(kOther)->SatGraphZoom = 3;  // 120 dB
    RedrawSatGraph(kDevice, 0);
    RedrawSatGraph(kOther, 0);
    EXPECT_FLOAT_EQ(graph.scale().YPerDb, float(plotH() / 30));
    EXPECT_FLOAT_EQ(other.scale().YPerDb, float(other.Picture1->height() / 120.0));
    EXPECT_DOUBLE_EQ(graph.scale().XPerDecade, plotW() / 3);
}

TEST_F(SatGraphFixture, PhaseViewAndExternalMeasurement) {
    settings().SatGraphPhase = 1;
    settings().EditPage = 0;
    SatDeviceResponses& r = *deviceResponses(kDevice);
    ExternalIrSlot& ext = r.ExternalIrSlots[0];
    ext.On = 1;
    // Only the copy in degrees is filled, which is what the grey curve shows. The slot's phase in
    // radians stays untouched, so the red input curve remains at 0 degrees.
    std::fill(ext.phaseDegrees.begin(), ext.phaseDegrees.end(), 90.0f);
    RedrawSatGraph(kDevice, 0);
    QImage img = render();
    const double h = plotH();
    EXPECT_TRUE(hasColour(img, xOf(1000), h / 2, red));            // input curve at 0 degrees
    EXPECT_TRUE(hasColour(img, xOf(1000), h / 2 - 90 * h / 360, extGrey));
    EXPECT_TRUE(graph.LabelMsgDly->isVisible());
    EXPECT_EQ(graph.LblAmpGraph[0]->text(), QString("+180"));

    // Magnitude view on the ROOM EQ page: that page's slot is drawn. At 0 % room correction
    // it does not move the input curve, so the grey curve shows on its own.
    settings().SatGraphPhase = 0;
    // The page number selects the measurement slot to draw, here slot 3 instead of slot 0.
    settings().EditPage = 3;
    ext.On = 0;
    ExternalIrSlot& room = r.ExternalIrSlots[3];
    room.On = 1;
    std::fill(room.magnitude.begin(), room.magnitude.end(), -20.0f);
    RedrawSatGraph(kDevice, 0);
    img = render();
    EXPECT_TRUE(hasColour(img, xOf(1000), h / 2 + 20 * h / 60, extGrey));
    EXPECT_TRUE(hasColour(img, xOf(1000), h / 2, red));
    EXPECT_FALSE(graph.LabelMsgDly->isVisible());
}

TEST_F(SatGraphFixture, WhichOutputCurvesAreShown) {
    struct Case { uint8_t bridged; std::array<int16_t, 3> flags; bool low, high; };
    // Flag 1 asks for the LOW curve and flag 2 for the HIGH one. In the first case the HIGH flag
    // is set, yet the bridged byte makes the graph show LOW only.
    for (const Case& c : {Case{1, {1, 0, 1}, true, false}, Case{0, {1, 0, 0}, false, false},
                          Case{0, {1, 1, 0}, true, false}, Case{0, {1, 0, 1}, false, true}}) {
        editor::DeviceImages::state().SatInfoBlocks[kDevice][261] = c.bridged;
        settings().SatOutputCurveFlags = c.flags;
        RedrawSatGraph(kDevice, 2);
        const auto& curves = graph.plot().curves;
        bool low = false, high = false;
        for (const PlotCurve& curve : curves) {
            low |= curve.rgb == 0x0000FF;
            high |= curve.rgb == 0xFF00FF;
        }
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
        const QImage img = render();
        EXPECT_EQ(hasColour(img, xOf(1000), plotH() / 2, blue), c.low && !c.high);
    }
    // No curve flag, no page curve either: the frame alone.
    EXPECT_TRUE(graph.plot().curves.size() == 1u);
    RedrawSatGraph(kDevice, 7);
    EXPECT_TRUE(graph.plot().curves.empty());
    EXPECT_EQ(graph.plot().frame.gridLines.size(), 41u);
}

TEST(RefreshGraph, PicksTheRedrawByDeviceKind) {
    resetGraphRefreshHooks();
    editor::Devices::reset();
    int sat = 0, sub = 0;
    // The hooks are replaced by counters, so no graph is drawn. They refer to local variables,
    // which is why the hooks are reset at the end of the test.
    graphRefreshHooks().redrawSat = [&](int16_t, int16_t) { ++sat; };
    graphRefreshHooks().redrawSub = [&](int16_t, int16_t) { ++sub; };
    struct Case { uint8_t kind; int sat, sub; };
    // Kinds 0, 3 and 8 go to the sat redraw, kind 1 to the sub redraw, and kinds 2 and 9 to
    // neither.
    for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{2, 0, 0}, Case{3, 1, 0}, Case{8, 1, 0}, Case{9, 0, 0}}) {
        sat = sub = 0;
        editor::Devices::record(5).Kind = c.kind;
        RefreshGraph(5, 1);
        EXPECT_EQ(sat, c.sat) << int(c.kind);
        EXPECT_EQ(sub, c.sub) << int(c.kind);
    }
    sat = 0;
    // Device numbers 25 and -1 must be turned away before any record is used to choose a redraw.
    RefreshGraph(25, 0);
    RefreshGraph(-1, 0);
    EXPECT_EQ(sat, 0);
    resetGraphRefreshHooks();
}

TEST_F(SatGraphFixture, LabelsSitAtTheirPlacesWithTheShiftedCaptions) {
    settings().SatGraphShift = 2;
    RedrawSatGraph(kDevice, 1);
    // The second redraw shows that placing the labels again does not move them or apply the shift
    // twice.
    RedrawSatGraph(kDevice, 1);
    EXPECT_EQ(graph.LblAmpGraph[3]->text(), QString("-20"));
    EXPECT_EQ(graph.LblAmpGraph[13]->text(), QString("-20"));
    EXPECT_EQ(graph.LblAmpGraph[0]->text(), QString("+10"));
    // Label k sits at its twips top beside the line at k/6 of the height.
    for (int k = 0; k < 7; ++k) {
        // Positions are in twips, 15 to a pixel, and the division cuts off the fraction: 612 / 15
        // gives 40, not 41.
        const int tops[] = {85, 612, 1139, 1683, 2210, 2737, 3264};
        EXPECT_EQ(graph.LblAmpGraph[size_t(k)]->y(), tops[k] / 15);
        EXPECT_EQ(graph.LblAmpGraph[size_t(10 + k)]->y(), tops[k] / 15);
    }
    const double lefts[] = {280, 3097.2, 7360.2, 11484, 12615};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(graph.LblFreqGraph[size_t(i)]->x(), int(lefts[i]) / 15);
}
