/*
 * Checks the crossover mode window in three layers. The graph model comes first, called as plain
 * functions on numbers in twips. The window is then loaded over simulated devices to show that
 * viewing, switching pages and popups send nothing. Last, edits are made and the frames reaching
 * the unit and its linked unit are compared as journals. The tests share one byte image per
 * device, reached through params() and info(), which configure() must fill before load() builds
 * the window from it. Curves, taps and window flags live in global state objects, so a test can
 * read them beside the widgets.
 */
#include "editor/sat/FrmOutXoverMode.h"

#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatXover.h"
#include "editor/sat/XoverModeCurves.h"
#include "editor/transport/ModAutoUpdate.h"
#include "editor/transport/ModTxRx.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCTextUpDown.h"
#include "platform/ui/Units.h"
#include "tests/sat/SatWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <cmath>

using namespace editor;
namespace XG = editor::XoverGraph;
namespace XC = editor::XoverModeCurves;
namespace FT = editor::FirTaps;

// ---- The graph as numbers ---------------------------------------------------------------------

namespace {
// Both follow from windowFrame(): 13725 less 540 on each side gives 12645, and 7275 less 690 gives
// 6585. The grid test below holds the two together, so a change to the frame sizes must be carried
// over here.
constexpr double kW = 12645, kH = 6585;  // the plot of the window's frame (twips)

// The defaults give a wrapped, logarithmic view. The range index takes effect with the unwrapped
// phase, where 0, 1 and 2 put the top at 100, 1000 and 10000 degrees.
XG::View viewOf(int16_t graphView, int16_t unwrapped = 0, int16_t log = 1, int16_t range = 2) {
    XG::View v;
    v.GraphView = graphView;
    v.PhaseUnwrapped = unwrapped;
    v.ScaleXLog = log;
    v.PhaseRangeIndex = range;
    return v;
}

XG::FrameSizes windowFrame() {
    XG::FrameSizes s;
    s.frameWidth = 13725;
    s.frameHeight = 7275;
    s.ampLabelWidth = 525;
    s.ampLabelHeight = 195;
    s.freqLabelWidth = 705;
    s.freqLabelHeight = 195;
    return s;
}
}  // namespace

TEST(XoverGraphModel, ReadOutCornersAndEdgesOfEachView) {
    struct Case {
        XG::View view;
        double x, y;
        const char* text;
    };
    // Each position is a fraction of the plot. A third of the width is one of the three decades
    // from 20 Hz, so 200 Hz; a sixth of the height is 20 of the 120 dB, so 0 dB. On the linear
    // axis half the width is 20 + 19980 / 2 = 10010 Hz. The last row is a view number with no
    // read-out, which must give an empty text.
    const Case cases[] = {
        {viewOf(0), 0, 0, "20dB; 20Hz"},
        {viewOf(0), kW, kH, "-100dB; 20000Hz"},
        {viewOf(0), -500, 99999, "-100dB; 20Hz"},          // beyond the picture: its edge
        {viewOf(0), kW / 3, kH / 6, "0dB; 200Hz"},
        {viewOf(1), 0, 0, "180Deg; 20Hz"},
        {viewOf(1), kW, kH, "-180Deg; 20000Hz"},
        {viewOf(1), 0, kH / 2, "0Deg; 20Hz"},
        {viewOf(1, 1, 1, 1), 0, 0, "1000Deg; 20Hz"},
        {viewOf(1, 1, 1, 1), 0, kH, "-5000Deg; 20Hz"},
        {viewOf(1, 1, 1, 0), 0, kH / 6, "0Deg; 20Hz"},
        {viewOf(1, 1, 1, 2), 0, 0, "10000Deg; 20Hz"},
        {viewOf(1, 0, 0), kW / 2, 0, "180Deg; 10010Hz"},  // linear axis, not rounded
        {viewOf(1, 0, 0), kW, 0, "180Deg; 20000Hz"},
        {viewOf(2), 0, 0, "10ms; 20Hz"},
        {viewOf(2), kW, kH, "-2ms; 20000Hz"},
        {viewOf(2), kW, kH * 10 / 12, "0ms; 20000Hz"},
        {viewOf(5), 10, 10, ""},
    };
    for (const Case& c : cases) {
        const XG::Mapping m = XG::mapView(c.view, kW, kH);
        EXPECT_EQ(XG::XoverReadoutText(c.view, m, c.x, c.y), QString::fromUtf8(c.text))
            << c.view.GraphView << "/" << c.view.PhaseUnwrapped << " at " << c.x << "," << c.y;
    }
    // A linear-axis frequency between grid steps is shown as it is.
    const XG::View linear = viewOf(1, 0, 0);
    // One twip to the right is 20 + 19980 / 12645 = 21.58007 Hz.
    EXPECT_EQ(XG::XoverReadoutText(linear, XG::mapView(linear, kW, kH), 1, 0), QStringLiteral("180Deg; 21.58007Hz"));
}

TEST(XoverGraphModel, MappingPutsTheRangesOnThePictureEdges) {
    // Magnitude: +20 at the top, 0 dB a sixth down, -100 at the bottom.
    XG::Mapping m = XG::mapView(viewOf(0), kW, kH);
    EXPECT_NEAR(m.yMagnitude(20), 0, 1e-9);
    EXPECT_NEAR(m.yMagnitude(0), kH / 6, 1e-9);
    EXPECT_NEAR(m.yMagnitude(-100), kH, 1e-9);
    // 2000 Hz is two decades above 20 Hz, so it lies at two thirds of the width.
    EXPECT_NEAR(m.x(2000), kW * 2 / 3, 1e-6);
    // Wrapped phase: +180 top, 0 middle, -180 bottom.
    m = XG::mapView(viewOf(1), kW, kH);
    EXPECT_NEAR(m.yPhase(180, 0), 0, 1e-9);
    EXPECT_NEAR(m.yPhase(0, 0), kH / 2, 1e-9);
    EXPECT_NEAR(m.yPhase(-180, 0), kH, 1e-9);
    // Unwrapped "-500 to 100": 0 degrees on the line of label 1.
    m = XG::mapView(viewOf(1, 1, 1, 0), kW, kH);
    // The offset shifts the range so that its middle falls on the middle of the picture: -500 to
    // 100 is centred on -200, hence 200. Zero degrees then counts as 200 of the 300 above the
    // middle, which is a sixth of the height from the top.
    EXPECT_EQ(m.PhaseOffset, 200);
    EXPECT_NEAR(m.yPhase(0, m.PhaseOffset), kH / 6, 1e-9);
    EXPECT_NEAR(m.yPhase(-500, m.PhaseOffset), kH, 1e-9);
    // Linear axis of the phase view only; the magnitude view stays logarithmic even so.
    m = XG::mapView(viewOf(1, 0, 0), kW, kH);
    // The 19980 is the span from 20 Hz to 20000 Hz, so the linear axis starts at 20 Hz and not at
    // zero.
    EXPECT_NEAR(m.x(10000), (10000 - 20) * kW / 19980, 1e-6);
    EXPECT_TRUE(XG::mapView(viewOf(0, 0, 0), kW, kH).logAxis);
    EXPECT_TRUE(XG::mapView(viewOf(2, 0, 0), kW, kH).logAxis);
    // Group delay: +10 top, 0 ms on label 5 (ten twelfths down), -2 bottom.
    m = XG::mapView(viewOf(2), kW, kH);
    EXPECT_NEAR(m.yGroupDelay(10), 0, 1e-9);
    EXPECT_NEAR(m.yGroupDelay(0), kH * 10 / 12, 1e-9);
    EXPECT_NEAR(m.yGroupDelay(-2), kH, 1e-9);
}

// Expected positions are written out from the frame and label sizes, so a wrong offset in either
// shows up here. A caption is centred on its line by taking off half its size: 97.5 for a height
// of 195 and 352.5 for a width of 705.
TEST(XoverGraphModel, GridLinesLabelsAndTheLinearAxis) {
    const XG::FrameSizes s = windowFrame();
    XG::Grid g = XG::DrawXoverGraphGrid(viewOf(0), s);
    EXPECT_EQ(g.plotWidth, kW);
    EXPECT_EQ(g.plotHeight, kH);
    EXPECT_EQ(g.plotLeft, 540);
    EXPECT_EQ(g.plotTop, 300);
    // The frame counts as four lines: 4 + 13 + 26 = 43. With the 28 verticals of the linear axis
    // the same sum gives 45.
    EXPECT_EQ(g.lines.size(), 43u);  // frame, 13 horizontal, 26 vertical
    EXPECT_EQ(g.levelCaptions[0], "+20");
    EXPECT_EQ(g.levelCaptions[6], "-100");
    EXPECT_NEAR(g.levelTop[6], 300 + (kH - 15) - 97.5, 1e-9);
    EXPECT_NEAR(g.rightColumnLeft, 540 + kW + 15, 1e-9);
    // Label 2 stands at 1000 Hz, which is log10(1000 / 20) = log10(50) decades from the left edge,
    // each decade being a third of the width.
    EXPECT_NEAR(g.freqLabelLeft[2], 540 + std::log10(50.0) * kW / 3 - 352.5, 1e-6);

    g = XG::DrawXoverGraphGrid(viewOf(1, 1, 0, 1), s);
    EXPECT_EQ(g.lines.size(), 45u);  // 28 vertical lines on the linear axis
    EXPECT_EQ(g.levelCaptions[0], "+1K");
    EXPECT_EQ(g.levelCaptions[6], "-5K");
    // On the linear axis 100 Hz would fall almost on the left edge, only 80 of 19980 Hz in. Its
    // label is moved out of sight past the frame's 13725 twips instead of being hidden.
    EXPECT_EQ(g.freqLabelLeft[1], 13725 + 540);  // "100Hz" beyond the frame
    EXPECT_NEAR(g.freqLabelLeft[2], 540 + 980 * kW / 19980 - 352.5, 1e-6);
    EXPECT_NEAR(g.freqLabelLeft[3], 540 + 9980 * kW / 19980 - 352.5, 1e-6);
    // The unwrapped view draws the verticals first: the first grid line after the frame is one.
    EXPECT_EQ(g.lines[4].x1, g.lines[4].x2);
    EXPECT_EQ(XG::DrawXoverGraphGrid(viewOf(2), s).levelCaptions[5], "0");
}

TEST(XoverGraphModel, GroupDelayGapsBelowTheThresholdAndComesBackFlat) {
    // The frequency grid is shared by the whole program, so it is put back to its default before
    // indices into it are used.
    graphs::resetFrequencyGrid();
    const auto& f = graphs::frequencyGrid().frequency;
    // Neighbouring points differ on purpose: 1099 holds 0 ms and 1100 holds 1 ms. A flat piece
    // between them can then come only from the drawer carrying the delay of 1100 back to 1099.
    std::vector<float> ms(graphs::kGridPoints), mag(graphs::kGridPoints, 0.0f);
    for (size_t i = 0; i < ms.size(); ++i) ms[i] = float(i % 7);  // a different value at each point
    for (size_t i = 1000; i < 1100; ++i) mag[i] = -90.0f;         // a dip below -80 dBfs
    const XG::Mapping m = XG::mapView(viewOf(2), kW, kH);
    const auto runs = XG::groupDelayTrace(m, ms, &mag, -80.0f);
    ASSERT_EQ(runs.size(), 2u);
    // The first run starts on the point below 20 Hz and ends before the dip.
    size_t first20 = 1;
    while (f[first20] < 20.0) ++first20;
    // The run holds points first20 - 1 up to 999, which makes 1000 - first20 + 1 of them. Its
    // first point lies left of the picture, so the curve enters at the very edge.
    EXPECT_EQ(runs[0].size(), 1000 - first20 + 1);
    EXPECT_LT(runs[0].front()[0], 0.0);
    // After the dip: flat from point 1099 to point 1100 at the delay of 1100.
    EXPECT_EQ(runs[1][0][1], runs[1][1][1]);
    EXPECT_EQ(runs[1][0][1], m.yGroupDelay(ms[1100]));
    // Horizontal positions are rounded to whole twips, so the expected value has to be rounded the
    // same way for an exact comparison.
    EXPECT_EQ(runs[1][0][0], std::nearbyint(graphs::frequencyGrid().axis[1099] * m.GraphScaleX));
    // The MIR drawer has no gate: one run.
    EXPECT_EQ(XG::groupDelayTrace(m, ms, nullptr, 0).size(), 1u);
}

// ---- The window against simulated devices ------------------------------------------------------

namespace {

using namespace sattest;

// Splits a frequency into its high byte and, two places further on, its low byte. The place
// between belongs to the other output, as the bytes of both outputs alternate. 1000 Hz becomes 3
// and 232, since 3 x 256 + 232 = 1000.
void setFrequency(int16_t d, int high, int hz) {
    params(d)[size_t(high)] = uint8_t(hz / 256);
    params(d)[size_t(high + 2)] = uint8_t(hz % 256);
}

// Output mode 0 with a LR-24 crossover at 1 kHz; mode 1 with 1 kHz Kaiser FIRs; mode 2 with
// LR-24 MIRs at 1 kHz. Both outputs of device d.
void configure(int16_t d, uint8_t mode) {
    auto& p = params(d);
    p[520] = mode;
    // A cleared bit means that the output's FIR is on; the window shows "ON" for it, and switching
    // output 2 off sets bit 1.
    p[437] = 0;
    for (int o = 0; o < 2; ++o) {
        p[size_t(344 + o)] = 7;
        p[size_t(350 + o)] = 7;
        // Output 1 passes 100 Hz to 1000 Hz and output 2 passes 1000 Hz to 10000 Hz, so the two
        // high passes and the two low passes each differ and a mix-up of outputs shows in the
        // boxes.
        setFrequency(d, 346 + o, o == 0 ? 100 : 1000);
        setFrequency(d, 352 + o, o == 0 ? 1000 : 10000);
        p[size_t(470 + o)] = 1;
        p[size_t(472 + o)] = 0;
        p[size_t(513 + o)] = 40;
        p[size_t(515 + o)] = 1;
        p[size_t(521 + o)] = 7;
        p[size_t(523 + o)] = 7;
    }
    // 3 and 232 are again 1000 Hz, here for the FIR crossover of output 1 and, two lines on, of
    // output 2.
    p[505] = 3;
    p[507] = 232;
    p[510] = 3;
    p[512] = 232;
    p[525] = 0;
    // Starts both outputs from flat FIR taps. A test that needs other taps writes them after
    // configure() and before load().
    for (int o = 1; o <= 2; ++o) graphs::SetFirFlat(d, int16_t(o), 2);
}

// Gives each test two simulated units and a way to load the window for either. The second unit is
// there to show that what concerns one device leaves the other alone.
class XoverModeWindowTest : public SatWindows {
protected:
    void SetUp() override {
        SatWindows::SetUp();
        graphs::InitDspCalculators();
        addSat(1, 0);
        addSat(2, 0);
    }

    // The edit window of device d on output page `page`, then the crossover window loaded for it
    // as the EDIT button loads it (without running its modal loop).
    FrmOutXoverMode& load(int16_t d, int16_t page) {
        // The page decides which output the crossover window starts on: page 1 gives output 1 and
        // page 2 gives output 2, except on a bridged device.
        FrmEditSat* edit = open(d);
        EXPECT_NE(edit, nullptr);
        edit->SetPageTab(d, page);
        EditState::state().CurrentDevice = d;
        // Cleared after the edit window has opened but before the crossover window exists. Traffic
        // from the first is dropped, while anything the second sends during its own loading is
        // still caught by expectNothingSent().
        sim(1).clearReceived();
        sim(2).clearReceived();
        m_window = new FrmOutXoverMode(edit);
        m_window->Form_Load();
        return *m_window;
    }
    void expectNothingSent() {
        // Sending may go through the event loop, so it gets 50 ms to run before the silence is
        // judged.
        QTest::qWait(50);
        for (int16_t s : {1, 2}) EXPECT_TRUE(sim(s).received().empty()) << "device " << s;
    }
    // Finds an output's curve by its colour, written as blue-green-red: 0xFF0000 is blue for
    // output 1 and 0xFF00FF magenta for output 2. Returns null when that output is not drawn. The
    // pointer leads into the picture's own list, so fetch it again after a redraw.
    static const XG::XoverGraphPicture::Trace* traceOf(FrmOutXoverMode& w, int16_t output) {
        const uint32_t colour = output == 1 ? 0xFF0000u : 0xFF00FFu;
        for (const auto& t : w.Picture1->traces())
            if (t.bgr == colour) return &t;
        return nullptr;
    }
    // Adds up the points of all runs of a curve. A null trace counts as zero, so an output that is
    // not drawn fails the comparison instead of crashing the test.
    static size_t points(const XG::XoverGraphPicture::Trace* t) {
        size_t n = 0;
        if (t)
            for (const auto& run : t->runs) n += run.size();
        return n;
    }
    // Widgets sit on whole pixels of 15 twips, so the positions compared with this are multiples
    // of 15, for example 1965 = 131 x 15.
    static int topTwips(QWidget* w) { return platform::toTwips(w->y()); }

    // Replaced by each load(), so a test that loads twice deletes the first window beforehand.
    FrmOutXoverMode* m_window = nullptr;
};

}  // namespace

TEST_F(XoverModeWindowTest, OpeningSendsNothingAndAllViewsDrawForEachMode) {
    for (uint8_t mode : {0, 1, 2}) {
        SCOPED_TRACE(int(mode));
        configure(1, mode);
        FrmOutXoverMode& w = load(1, 1);
        // Flags here use -1 for true and 0 for false, as the modal test below shows for the open
        // and the closed window.
        EXPECT_EQ(XoverModeWindow::state().XoverWindowOpen, -1);
        EXPECT_TRUE(XoverModeWindow::isOpenFor(1));
        EXPECT_FALSE(XoverModeWindow::isOpenFor(2));
        EXPECT_EQ(ModTxRx::state().SuspendSend[0], 0);
        for (int16_t graphView : {0, 1, 2}) {
            w.OptionGraph_Click(graphView);
            for (int16_t unwrapped : {0, 1}) {
                if (graphView == 1) {
                    // Several combos share one popup menu, and this code tells the handler which
                    // of them the choice belongs to: 32 for the phase mode, 31 for the vertical
                    // range, 33 for the frequency axis. Called without a click on the combo, the
                    // handler needs it set by hand.
                    w.PopupOwnerCode = 32;
                    w.FIRParMenuItemSelected(unwrapped);
                } else if (unwrapped == 1) {
                    // Wrapping concerns the phase view alone, so the other views need one pass.
                    continue;
                }
                // Both outputs draw a curve over the whole grid from 20 Hz up.
                // A FIR crossover's group delay leaves out where its magnitude lies below -80 dBfs.
                const size_t least = graphView == 2 && mode == 1 ? 100u : 6800u;
                EXPECT_GT(points(traceOf(w, 1)), least) << graphView << unwrapped;
                EXPECT_GT(points(traceOf(w, 2)), least) << graphView << unwrapped;
            }
        }
        expectNothingSent();
        delete m_window;
    }
}

TEST_F(XoverModeWindowTest, AFlatOutputDrawsZeroDecibelsWithTheSecondOutputOnTop) {
    configure(1, 0);
    for (int o = 0; o < 2; ++o) params(1)[size_t(344 + o)] = params(1)[size_t(350 + o)] = 0;  // Bypass
    FrmOutXoverMode& w = load(1, 1);
    QImage image(w.Picture1->size(), QImage::Format_RGB32);
    w.Picture1->render(&image);
    const auto& m = w.grid.mapping;
    // Turns 1000 Hz at 0 dB into a pixel through the window's own mapping, which is why this comes
    // after load().
    const QPoint at(platform::twips(int(m.x(1000))), platform::twips(int(m.yMagnitude(0))));
    // Both curves run through this pixel, so its colour tells which was painted last.
    EXPECT_EQ(image.pixelColor(at), QColor(255, 0, 255));
    // With output 2 switched off the same place shows output 1.
    w.UCBtnView_ButtonClick(1);
    image.fill(Qt::black);
    w.Picture1->render(&image);
    EXPECT_EQ(image.pixelColor(at), QColor(0, 0, 255));
    // Both off: the grid only.
    w.UCBtnView_ButtonClick(0);
    EXPECT_TRUE(w.Picture1->traces().empty());
    EXPECT_EQ(w.Picture1->gridLines().size(), 43u);
}

// A single tap at position 48 is a pure delay, whose group delay and phase are known exactly. That
// makes it possible to check the curves as well as the caption.
TEST_F(XoverModeWindowTest, APureDelayShowsOneMillisecondAndItsLatency) {
    configure(1, 0);
    for (int o = 0; o < 2; ++o) params(1)[size_t(344 + o)] = params(1)[size_t(350 + o)] = 0;
    auto& block = FT::state().OutputFirTaps[1][0];
    block.fill(0);
    block[48] = common::ZazPayload::kTapOne;
    FrmOutXoverMode& w = load(1, 1);
    EXPECT_EQ(w.Label1[17]->text(), QStringLiteral("Latency = 1 ms"));  // 48 x 0.0208 = 0.9984
    EXPECT_DOUBLE_EQ(FT::state().OutputFirLatency[1][0], 0.9984);

    w.OptionGraph_Click(2);
    const auto* t = traceOf(w, 1);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->runs.size(), 1u);
    const double y1ms = w.grid.mapping.yGroupDelay(1.0);
    // The tolerance is 0.002 ms turned into twips by the vertical scale.
    for (const auto& p : t->runs[0]) ASSERT_NEAR(p[1], y1ms, w.grid.mapping.GroupDelayScaleY * 2e-3);

    // Unwrapped phase with the latency removed: about 0 degrees everywhere.
    w.OptionGraph_Click(1);
    w.PopupOwnerCode = 32;
    w.FIRParMenuItemSelected(1);
    w.CheckModeLatency->click();
    EXPECT_EQ(w.LatencyRemoved, 1);
    // This asks for more than the latency of the caption. Removing 0.9984 ms from a delay of 1 ms
    // would leave 0.0016 ms, which at 20 kHz is 0.0016 x 360 x 20 = 11.5 degrees.
    for (float v : XC::state().outputs[0].PhaseCurves) ASSERT_NEAR(v, 0.0, 0.05);
    // Kept: the delay's straight line, -360 degrees per kHz, unfolded.
    w.CheckModeLatency->click();
    const auto& f = graphs::frequencyGrid().frequency;
    EXPECT_NEAR(XC::state().outputs[0].PhaseCurves[3413], -360.0 * f[3413] / 1000.0, 0.5);
    expectNothingSent();
}

TEST_F(XoverModeWindowTest, AMirOfTwoBypassesIsFlatWithoutLatency) {
    configure(1, 2);
    // Both MIR slopes of output 1 are set to Bypass after configure(), which would otherwise put
    // LR-24 back. Output 2 keeps its filters, as only output 1 is looked at.
    params(1)[521] = params(1)[523] = 0;
    FrmOutXoverMode& w = load(1, 1);
    EXPECT_EQ(w.Label1[19]->text(), QStringLiteral("Latency = 0 ms"));
    EXPECT_EQ(w.UCComboXoverMode->MyCaption, QStringLiteral("XOVER MIR"));
    EXPECT_EQ(w.Label13[7]->text(), QStringLiteral("MIR - HIGH PASS"));
    EXPECT_EQ(w.UCComboHpLp[0]->MyCaption, QStringLiteral("Bypass"));
    EXPECT_EQ(w.CheckModeLatency->text(), QStringLiteral("Remove MIR latency"));
    w.OptionGraph_Click(2);
    // Compares the computed curve itself, in milliseconds, so drawing and rounding play no part.
    for (float v : XC::state().outputs[0].GroupDelayCurves) ASSERT_NEAR(v, 0.0, 1e-3);
    // The MIR phase view hides the threshold and the latency check; group delay shows the threshold.
    w.OptionGraph_Click(1);
    EXPECT_TRUE(w.TextThrPhase->isHidden());
    EXPECT_TRUE(w.CheckModeLatency->isHidden());
    EXPECT_FALSE(w.UCComboScaleX->isHidden());
    w.OptionGraph_Click(2);
    EXPECT_FALSE(w.TextThrPhase->isHidden());
    EXPECT_TRUE(w.UCComboScaleX->isHidden());
    expectNothingSent();
}

// Follows which frames each mode and output shows and where they stand. In mode 1 the high pass
// stands above the low pass, whichever of the two is the FIR: on HIGH the FIR is on top at 450, on
// LOW it moves below the IIR high pass to 1530.
TEST_F(XoverModeWindowTest, PagesOfTheModesAndOutputs) {
    // Mode 1 on the HIGH page.
    configure(1, 1);
    FrmOutXoverMode& w = load(1, 2);
    EXPECT_EQ(w.CurrentOut, 2);
    EXPECT_EQ(w.UCComboXoverMode->MyCaption, QStringLiteral("XOVER FIR + LP"));
    EXPECT_FALSE(w.FrameHpLp[1]->isHidden());
    EXPECT_EQ(topTwips(w.FrameHpLp[1]), 1965);
    EXPECT_FALSE(w.FrameHpLp[3]->isHidden());
    EXPECT_EQ(topTwips(w.FrameHpLp[3]), 450);
    EXPECT_EQ(w.Label13[12]->text(), QStringLiteral("FIR - HIGH PASS"));
    EXPECT_TRUE(w.FrameHpLp[0]->isHidden());
    EXPECT_TRUE(w.FrameParam[0]->isHidden());
    EXPECT_TRUE(w.FrameParam[10]->isHidden());
    // The tap count is stored in two bytes, 1 and 0, read as 1 x 256 + 0.
    EXPECT_EQ(w.UCComboNtaps->MyCaption, QStringLiteral("256"));
    EXPECT_EQ(w.UCComboWinType->MyCaption, QStringLiteral("Kaiser"));
    EXPECT_EQ(w.TextFirFreq->text(), QStringLiteral("1000"));
    // The stored attenuation is 21 less than the figure shown: 40 gives -61. The editing test
    // meets the same rule with 99 for -120 and 9 for -30.
    EXPECT_EQ(w.UCWinAtt->MyText, QStringLiteral("-61"));
    // Switching to LOW: the FIR frame goes below the IIR high pass.
    w.UCBtnWay_ButtonClick(0);
    EXPECT_EQ(w.CurrentOut, 1);
    EXPECT_EQ(w.UCComboXoverMode->MyCaption, QStringLiteral("XOVER FIR + HP"));
    EXPECT_EQ(topTwips(w.FrameHpLp[0]), 450);
    EXPECT_EQ(topTwips(w.FrameHpLp[3]), 1530);
    EXPECT_EQ(w.Label13[12]->text(), QStringLiteral("FIR - LOW PASS"));
    expectNothingSent();
    delete m_window;

    // Mode 0 on LOW with an NXF low pass: the cover frame stands in for the high pass.
    configure(1, 0);
    params(1)[350] = 15;
    FrmOutXoverMode& w0 = load(1, 1);
    // The high pass of this output is still stored as LR-24; it is the NXF low pass that takes its
    // frame away.
    EXPECT_TRUE(w0.FrameHpLp[0]->isHidden());
    EXPECT_FALSE(w0.FrameHpLp[5]->isHidden());
    EXPECT_EQ(topTwips(w0.FrameHpLp[5]), 900);
    EXPECT_EQ(w0.UCComboHpLp[1]->MyCaption, QStringLiteral("-40dB NXF"));
    EXPECT_EQ(w0.TextHpLpF[1]->text(), QStringLiteral("1000"));
    EXPECT_FALSE(w0.FrameParam[0]->isHidden());
    EXPECT_EQ(w0.UCBtnFirEn[2]->MyCaption, QStringLiteral("ON"));
    EXPECT_EQ(w0.UCComboXoverMode->MyCaption, QStringLiteral("FIR + XOVER IIR"));
    expectNothingSent();
}

TEST_F(XoverModeWindowTest, OutputSelectorBridgedOutputsAndKindSevenCaptions) {
    configure(1, 0);
    FrmOutXoverMode& w = load(1, 1);
    EXPECT_EQ(w.UCBtnWay[0]->MyCaption, QStringLiteral("LOW"));
    EXPECT_EQ(w.UCBtnWay[0]->myStatus, 1);
    w.UCBtnWay_ButtonClick(1);
    EXPECT_EQ(w.CurrentOut, 2);
    EXPECT_EQ(w.UCBtnWay[1]->myStatus, 1);
    EXPECT_EQ(w.UCBtnWay[0]->myStatus, 0);
    delete m_window;

    // Bridged: output 1 only, even from the HIGH page; no switches.
    info(1)[261] = 1;
    FrmOutXoverMode& b = load(1, 2);
    // The edit window stands on page 2, yet a bridged device has one output to edit, so the page
    // is overruled.
    EXPECT_EQ(b.CurrentOut, 1);
    EXPECT_EQ(b.UCBtnWay[0]->MyCaption, QStringLiteral("OUTPUT"));
    EXPECT_TRUE(b.UCBtnWay[1]->isHidden());
    EXPECT_TRUE(b.UCBtnView[0]->isHidden());
    EXPECT_TRUE(b.UCBtnView[1]->isHidden());
    EXPECT_NE(traceOf(b, 1), nullptr);
    EXPECT_EQ(traceOf(b, 2), nullptr);
    delete m_window;
    info(1)[261] = 0;

    // The kind must be in the record before load(), as the captions checked below are those set
    // while loading.
    Devices::record(2).Kind = 7;
    configure(2, 0);
    FrmOutXoverMode& k7 = load(2, 1);
    EXPECT_EQ(k7.UCBtnWay[0]->MyCaption, QStringLiteral("OUT-1"));
    EXPECT_EQ(k7.UCBtnWay[1]->MyCaption, QStringLiteral("OUT-2"));
    EXPECT_EQ(k7.UCBtnView[1]->MyCaption, QStringLiteral("VIEW OUT-2"));
    expectNothingSent();
}

// An update rewrites the device image behind the open window, so the window has to take its values
// afresh without throwing the user back to another output.
TEST_F(XoverModeWindowTest, TheUpdateReinitialisesOnlyForItsDeviceAndKeepsTheChosenOutput) {
    configure(1, 0);
    configure(2, 0);
    FrmOutXoverMode& w = load(1, 1);
    w.UCBtnWay_ButtonClick(1);
    EXPECT_EQ(w.TextHpLpF[1]->text(), QStringLiteral("10000"));
    // Written straight into the image and not through the box. The window goes on showing 10000
    // until it is set up again.
    params(1)[353] = 0;
    params(1)[355] = 250;  // HIGH's low pass, as an update would have read it
    // Another device's update leaves the window as it is.
    ModAutoUpdate::hooks().initFrmOutXoverMode(2);
    EXPECT_FALSE(ModAutoUpdate::hooks().IsXoverModeWindowOpen(2));
    EXPECT_EQ(w.TextHpLpF[1]->text(), QStringLiteral("10000"));
    // Its own device's update sets it up again on the output the user chose.
    ASSERT_TRUE(ModAutoUpdate::hooks().IsXoverModeWindowOpen(1));
    ModAutoUpdate::hooks().initFrmOutXoverMode(1);
    // The edit window is still on page 1, so falling back to its page would give output 1 here.
    EXPECT_EQ(w.CurrentOut, 2);
    EXPECT_EQ(w.TextHpLpF[1]->text(), QStringLiteral("250"));
    expectNothingSent();
}

// Each popup is opened, closed again and its entry then triggered as an action, so the choice runs
// through the same connection as a real pick without a mouse on the menu.
TEST_F(XoverModeWindowTest, ViewPopupsCheckTheCurrentEntryAndIgnoreItsRepetition) {
    configure(1, 0);
    FrmOutXoverMode& w = load(1, 1);
    w.OptionGraph_Click(1);
    EXPECT_TRUE(w.UCComboZoomY->isHidden());
    w.UCComboModePhase_Click();
    EXPECT_EQ(w.PopupOwnerCode, 32);
    EXPECT_TRUE(w.FIRParMenuItem[0]->isChecked());
    EXPECT_TRUE(w.FIRParMenuItem[1]->isVisible());
    EXPECT_FALSE(w.FIRParMenuItem[2]->isVisible());
    EXPECT_EQ(w.FIRParMenuItem[1]->text(), QStringLiteral("Unwrapped"));
    w.FIRParMenu->hide();
    // Only the unwrapped phase has a choice of range, so the range combo appears with this pick.
    w.FIRParMenuItem[1]->trigger();
    EXPECT_EQ(w.view.PhaseUnwrapped, 1);
    EXPECT_FALSE(w.UCComboZoomY->isHidden());
    EXPECT_EQ(w.UCComboModePhase->MyCaption, QStringLiteral("Unwrapped"));

    w.UCComboZoomY_Click();
    EXPECT_EQ(w.PopupOwnerCode, 31);
    EXPECT_TRUE(w.FIRParMenuItem[2]->isChecked());
    EXPECT_EQ(w.FIRParMenuItem[1]->text(), QStringLiteral("-5K  to  1K"));
    w.FIRParMenu->hide();
    // The entry already checked: no redraw (the curves keep a mark put in them).
    XC::state().outputs[0].PhaseCurves[100] = 12345.0f;
    w.FIRParMenuItem[2]->trigger();
    EXPECT_EQ(XC::state().outputs[0].PhaseCurves[100], 12345.0f);
    // A different entry computes the curves again, and that overwrites the mark.
    w.FIRParMenuItem[1]->trigger();
    EXPECT_NE(XC::state().outputs[0].PhaseCurves[100], 12345.0f);
    EXPECT_EQ(w.grid.levelCaptions[0], QStringLiteral("+1K"));

    w.UCComboScaleX_Click();
    EXPECT_EQ(w.PopupOwnerCode, 33);
    w.FIRParMenu->hide();
    w.FIRParMenuItem[0]->trigger();
    EXPECT_FALSE(w.grid.mapping.logAxis);
    // The "100Hz" label is now past the right end of the frame, where the linear axis puts it.
    EXPECT_EQ(w.LblFreqGraph[1]->x(), platform::twips(13725 + 540));
    w.OptionGraph_Click(0);  // the magnitude stays logarithmic
    EXPECT_TRUE(w.grid.mapping.logAxis);
    EXPECT_LT(w.LblFreqGraph[1]->x(), w.LblFreqGraph[2]->x());
    expectNothingSent();
}

TEST_F(XoverModeWindowTest, ThresholdByKeyboardAndDrag) {
    configure(1, 0);
    FrmOutXoverMode& w = load(1, 1);
    w.OptionGraph_Click(2);
    EXPECT_EQ(w.TextThrPhase->text(), QStringLiteral("-80"));
    EXPECT_EQ(w.PhaseThreshold, -80);
    // Setting the text directly passes by the check on single keys, so what is tested here is the
    // handling of Return alone.
    const auto enter = [&](const char* text) {
        w.TextThrPhase->setText(QString::fromLatin1(text));
        QTest::keyClick(w.TextThrPhase, Qt::Key_Return);
    };
    // Values outside -80 to -40 are pulled to the nearer end without a message: -100 becomes -80
    // and, further down, -10 becomes -40.
    enter("-100");
    EXPECT_EQ(w.TextThrPhase->text(), QStringLiteral("-80"));
    EXPECT_EQ(w.PhaseThreshold, -80);
    enter("-60");
    EXPECT_EQ(w.PhaseThreshold, -60);
    // The slider counts upwards from the lower end, so -60 stands 20 above -80.
    EXPECT_EQ(w.SliderThrPhase->value(), 20);
    EXPECT_EQ(XC::state().PhaseThreshold, -60);
    enter("-60.5");
    // Halves go downwards: cutting off the fraction or rounding to the even number would both give
    // -60.
    EXPECT_EQ(w.PhaseThreshold, -61);
    enter("-10");
    EXPECT_EQ(w.PhaseThreshold, -40);
    EXPECT_TRUE(boxes.shown().empty());

    // A refused key: the message, and the box as it was.
    w.TextThrPhase->setText(QStringLiteral("-5"));
    w.TextThrPhase->setCursorPosition(2);
    // The "x" is refused with a message while the "0" after it is still taken, so one wrong key
    // does not end the typing.
    QTest::keyClicks(w.TextThrPhase, "x0");
    EXPECT_EQ(w.TextThrPhase->text(), QStringLiteral("-50"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("  Incorrect value"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::None);
    QTest::keyClick(w.TextThrPhase, Qt::Key_Return);
    EXPECT_EQ(w.PhaseThreshold, -50);
    // Text that is not a number on Enter: the message, nothing changes.
    globals().LanguageFlag = 1;
    enter("abc");
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("警告"));
    EXPECT_EQ(w.PhaseThreshold, -50);

    // Drag: each move one step; up at -40 and down at -80 change nothing.
    enter("-40");
    w.TextThrPhase_MouseDown(100);
    w.TextThrPhase_MouseMove(90);
    EXPECT_EQ(w.PhaseThreshold, -40);
    // A move is judged against the previous position, not the one where the button went down. The
    // move to 90 changed nothing but still became the reference, so 95 counts as down and gives
    // -41. The long way to 140 is again a single step, to -42.
    w.TextThrPhase_MouseMove(95);
    w.TextThrPhase_MouseMove(140);
    EXPECT_EQ(w.PhaseThreshold, -42);
    w.TextThrPhase_MouseUp();
    // With the button up, moves no longer count.
    w.TextThrPhase_MouseMove(200);
    EXPECT_EQ(w.PhaseThreshold, -42);
    enter("-80");
    w.TextThrPhase_MouseDown(100);
    w.TextThrPhase_MouseMove(120);
    EXPECT_EQ(w.PhaseThreshold, -80);
    w.TextThrPhase_MouseUp();
}

TEST_F(XoverModeWindowTest, ReadOutFollowsTheMouseWhileHeld) {
    configure(1, 0);
    FrmOutXoverMode& w = load(1, 1);
    // One pixel in: 20 - 120 x 15 / 6585 dB at 20 x 10^(3 x 15 / 12645) Hz.
    QTest::mousePress(w.Picture1, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_FALSE(w.LblFreqGain->isHidden());
    EXPECT_EQ(w.LblFreqGain->text(), QStringLiteral("19.7dB; 20.2Hz"));
    EXPECT_EQ(w.GraphMouseDown, -1);
    // Holding the button and leaving the picture keeps the read-out at the corner instead of
    // running past the ranges.
    w.Picture1_MouseMove(100000, 100000);
    EXPECT_EQ(w.LblFreqGain->text(), QStringLiteral("-100dB; 20000Hz"));
    QTest::mouseRelease(w.Picture1, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(w.LblFreqGain->isHidden());
    EXPECT_EQ(w.GraphMouseDown, 0);
}

TEST_F(XoverModeWindowTest, TheEditButtonShowsTheWindowModallyAndSendsNothing) {
    configure(1, 1);
    FrmEditSat* edit = open(1);
    ASSERT_NE(edit, nullptr);
    edit->SetPageTab(1, 2);
    EditState::state().CurrentDevice = 1;
    sim(1).clearReceived();
    // They start at 0, which differs from each value expected inside, so the checks below fail if
    // the callback does not get as far as filling them.
    int16_t busyInside = 0, openInside = 0, outInside = 0;
    // Must be queued before the click. The click does not return until the modal window closes, so
    // this callback, run by the modal loop, is what reads the state and closes the window.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<FrmOutXoverMode*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        busyInside = ModTxRx::state().CommBusy[0];
        openInside = XoverModeWindow::state().XoverWindowOpen;
        outInside = w->CurrentOut;
        w->close();
    });
    QTest::mouseClick(edit->UCBtnEditMode, Qt::LeftButton);
    // Communication is held as busy for as long as the window is open and released when it closes,
    // which the checks below confirm.
    EXPECT_EQ(busyInside, -1);
    EXPECT_EQ(openInside, -1);
    EXPECT_EQ(outInside, 2);
    EXPECT_EQ(XoverModeWindow::state().XoverWindowOpen, 0);
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
    EXPECT_EQ(ModTxRx::state().SuspendSend[0], 0);
    EXPECT_FALSE(XoverModeWindow::isOpenFor(1));
    QTest::qWait(50);
    EXPECT_TRUE(sim(1).received().empty());
}

// ---- Editing in the window: the frames the unit and a linked unit receive ----------------------

namespace {

// Devices 1 and 2 share link bit 0 and run the same output mode; device 1's windows are open.
class XoverModeEditing : public XoverModeWindowTest {
protected:
    // Prepares both units alike before the window is loaded, then waits and clears, so that the
    // journals begin with the first edit. Device 2 gets the same link bit, which is what makes it
    // follow device 1.
    FrmOutXoverMode& start(uint8_t mode, int16_t page = 1) {
        for (int16_t d : {1, 2}) {
            info(d)[260] = 0x01;
            configure(d, mode);
        }
        FrmOutXoverMode& w = load(1, page);
        QTest::qWait(30);
        sim(1).clearReceived();
        sim(2).clearReceived();
        return w;
    }
    // Gives the frames time to arrive before reading them. Tests call clearReceived() ahead of a
    // further step, so that a journal holds the frames of that step alone.
    Journal journal(int16_t slot) {
        sim(slot).waitForFrames(1000, 20);
        QTest::qWait(20);
        return journalOf(sim(slot).received());
    }
    void enter(QLineEdit* box, const char* text) {
        box->setText(QString::fromLatin1(text));
        QTest::keyClick(box, Qt::Key_Return);
    }
};

}  // namespace

TEST_F(XoverModeEditing, AModePickSwitchesTheUnitAndItsLinkedUnitThenShowsTheNewPage) {
    FrmOutXoverMode& w = start(0);
    // The mode already set, and NO to the question: nothing anywhere.
    w.XoverOutModeMenuItemSelected(0);
    // The question opens its own modal loop, so the answer must be queued first. Closing the box
    // counts as NO.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    w.XoverOutModeMenuItemSelected(1);
    EXPECT_EQ(params(1)[520], 0);
    EXPECT_TRUE(journal(1).empty());

    // Turns the question off, so the pick below goes through without a modal box waiting for an
    // answer.
    ModEditSat::state().InfoModalDontAsk = -1;
    w.UCComboXoverMode_Click();
    EXPECT_TRUE(w.XoverOutModeMenuItem[0]->isChecked());
    EXPECT_EQ(w.XoverOutModeMenuItem[1]->text(), QStringLiteral("XOVER FIR + HP"));
    w.XoverOutModeMenu->hide();
    w.XoverOutModeMenuItem[1]->trigger();
    EXPECT_EQ(params(1)[520], 1);
    // The order matters: taps and block of output 1, the same for output 2, and command 31 with
    // the new mode as the last frame, once both outputs have been loaded.
    EXPECT_EQ(journal(1), (taps(1, 512) + Journal{block(822, 16)} + taps(2, 512) + Journal{block(838, 16), cmd(31, {0, 1})}));
    // The linked unit first gets parameter blocks that device 1 does not receive, then the same
    // frames in the same order.
    EXPECT_EQ(journal(2), (Journal{block(728, 12), block(854, 4), block(887, 14), block(854, 4), block(887, 14)} +
                              taps(1, 512) + Journal{block(822, 16)} + taps(2, 512) +
                              Journal{block(838, 16), cmd(31, {0, 1})}));
    EXPECT_EQ(w.UCComboXoverMode->MyCaption, QStringLiteral("XOVER FIR + HP"));
    EXPECT_FALSE(w.FrameHpLp[3]->isHidden());
    EXPECT_EQ(w.Label1[17]->text(), ModEditSat::latencyCaption(ModEditSat::firLatencyMs(1, 1)));
    // The line above compares two results of the same calculation; this one makes sure that they
    // are not both zero.
    EXPECT_NE(w.Label1[17]->text(), QStringLiteral("Latency = 0 ms"));

    // Back to mode 0: both outputs flat and named "FLAT" before command 31.
    sim(1).clearReceived();
    w.XoverOutModeMenuItemSelected(0);
    EXPECT_EQ(journal(1), (taps(1, 512) + Journal{block(822, 16)} + taps(2, 512) + Journal{block(838, 16), cmd(31, {0, 0})}));
    EXPECT_EQ(FT::state().FirNames[1][2], QStringLiteral("FLAT"));
    EXPECT_EQ(w.UCBtnFirEn[2]->MyCaption, QStringLiteral("ON"));
}

TEST_F(XoverModeEditing, FrequencyEntriesAreHeldToTheirRangeAndSentWithTheirLinks) {
    FrmOutXoverMode& w = start(0);
    enter(w.TextHpLpF[0], "5");
    EXPECT_EQ(w.TextHpLpF[0]->text(), QStringLiteral("20"));
    EXPECT_EQ(params(1)[346] * 256 + params(1)[348], 20);
    // The fourth and fifth bytes are the frequency, high byte first, and the last is the slope.
    // The third tells the high pass (0) from the low pass (1). 20000 Hz further down travels as 78
    // and 32, since 78 x 256 + 32 = 20000.
    EXPECT_EQ(journal(1), (Journal{cmd(10, {1, 0, 0, 0, 20, 7})}));
    EXPECT_EQ(journal(2), (Journal{cmd(10, {1, 0, 0, 0, 20, 7})}));
    EXPECT_EQ(params(2)[348], 20);

    sim(1).clearReceived();
    enter(w.TextHpLpF[1], "25000");
    EXPECT_EQ(params(1)[352] * 256 + params(1)[354], 20000);
    EXPECT_EQ(journal(1), (Journal{cmd(10, {1, 0, 1, 78, 32, 7})}));

    // Not a number: the message, the stored value back, nothing sent.
    sim(1).clearReceived();
    enter(w.TextHpLpF[1], "");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Wrong value"));
    EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Warning);
    EXPECT_EQ(w.TextHpLpF[1]->text(), QStringLiteral("20000"));
    // A letter never reaches the box.
    QTest::keyClicks(w.TextHpLpF[1], "k");
    EXPECT_EQ(w.TextHpLpF[1]->text(), QStringLiteral("20000"));
    EXPECT_TRUE(journal(1).empty());

    // A slope picked while the box holds an unconfirmed "15": 20 Hz goes with it.
    w.TextHpLpF[0]->setText(QStringLiteral("15"));
    // The pick has to take up the text waiting in the box, since slope and frequency travel in one
    // command. The unconfirmed 15 is held to the range first and goes out as 20.
    w.UCComboHpLp_Click(0);
    EXPECT_EQ(w.PopupOwnerCode, 10);
    EXPECT_FALSE(w.XoverHpLpMenuItem[9]->isVisible());
    EXPECT_TRUE(w.XoverHpLpMenuItem[7]->isChecked());
    w.XoverHpLpMenu->hide();
    w.XoverHpLpMenuItem[3]->trigger();
    EXPECT_EQ(params(1)[344], 3);
    EXPECT_EQ(journal(1), (Journal{cmd(10, {1, 0, 0, 0, 20, 3})}));

    // FIR switch of the second output: bit 1 of 437 only, and its command 13.
    w.UCBtnWay_ButtonClick(1);
    sim(1).clearReceived();
    sim(2).clearReceived();
    w.UCBtnFirEn_ButtonClick(2);
    EXPECT_EQ(params(1)[437], 0x02);
    EXPECT_EQ(w.UCBtnFirEn[2]->MyCaption, QStringLiteral("OFF"));
    EXPECT_EQ(journal(1), (Journal{cmd(13, {1, 1, 1})}));
    EXPECT_EQ(params(2)[437], 0x02);
}

TEST_F(XoverModeEditing, ASlopePickKeepsAFrequencyTheUnitHoldsBeyondTheBox) {
    // Output 1's high pass at 10 Hz and its low pass at 25000 Hz, as a unit may hold them.
    for (int16_t d : {1, 2}) {
        // Done by hand instead of through start(), because the unusual frequencies must be in the
        // image before the window is loaded.
        info(d)[260] = 0x01;
        configure(d, 0);
    }
    setFrequency(1, 346, 10);
    setFrequency(1, 352, 25000);
    FrmOutXoverMode& w = load(1, 1);
    // Showing a limited value must not write it back; otherwise merely opening the window would
    // change the unit.
    expectNothingSent();
    // Shown at the boxes' ends, as the edit window shows them; the image keeps both.
    EXPECT_EQ(w.TextHpLpF[0]->text(), QStringLiteral("20"));
    EXPECT_EQ(w.TextHpLpF[1]->text(), QStringLiteral("20000"));
    EXPECT_EQ(params(1)[346] * 256 + params(1)[348], 10);
    EXPECT_EQ(params(1)[352] * 256 + params(1)[354], 25000);

    // A slope picked on each side sends the frequency the unit holds with it.
    for (int16_t filter : {0, 1}) {
        // The boxes show 20 and 20000, but nobody typed them. The pick must therefore send the
        // stored 10 Hz and 25000 Hz, unlike the unconfirmed entry in the test before, where the
        // box wins. 25000 travels as 97 and 168.
        w.UCComboHpLp_Click(filter);
        w.XoverHpLpMenu->hide();
        w.XoverHpLpMenuItem[3]->trigger();
    }
    EXPECT_EQ(params(1)[344], 3);
    EXPECT_EQ(params(1)[350], 3);
    EXPECT_EQ(params(1)[346] * 256 + params(1)[348], 10);
    EXPECT_EQ(params(1)[352] * 256 + params(1)[354], 25000);
    EXPECT_EQ(journal(1), (Journal{cmd(10, {1, 0, 0, 0, 10, 3}), cmd(10, {1, 0, 1, 97, 168, 3})}));

    // Typing the box's end replaces it.
    sim(1).clearReceived();
    // The text equals what the box already shows, yet Return makes it an entry of the user and it
    // replaces the stored 10 Hz.
    enter(w.TextHpLpF[0], "20");
    EXPECT_EQ(params(1)[346] * 256 + params(1)[348], 20);
    EXPECT_EQ(journal(1), (Journal{cmd(10, {1, 0, 0, 0, 20, 3})}));
}

TEST_F(XoverModeEditing, FirCrossoverParametersDesignSendAndLoadOnBothUnits) {
    FrmOutXoverMode& w = start(1);
    // One sequence serves each change of a FIR parameter: the parameter blocks, the newly designed
    // taps, then command 17. All 512 taps are sent even while the design uses 256.
    const Journal fir = Journal{block(854, 4), block(887, 14)} + taps(1, 512) + Journal{cmd(17, {1, 0})};
    w.UCComboWinType_Click();
    EXPECT_EQ(w.PopupOwnerCode, 10);
    EXPECT_TRUE(w.FIRParMenuItem[1]->isChecked());
    EXPECT_EQ(w.FIRParMenuItem[3]->text(), QStringLiteral("Hanning"));
    w.FIRParMenu->hide();
    w.FIRParMenuItem[3]->trigger();
    EXPECT_EQ(params(1)[515], 3);
    // Hanning has a fixed attenuation, so the box shows -43 and is switched off.
    EXPECT_EQ(w.UCWinAtt->MyText, QStringLiteral("-43"));
    EXPECT_EQ(w.UCWinAtt->eEnable, 0);
    EXPECT_EQ(journal(1), fir);
    EXPECT_EQ(params(2)[515], 3);
    EXPECT_EQ(journal(2), fir);
    // The same entry again: nothing.
    sim(1).clearReceived();
    w.FIRParMenuItem[3]->trigger();
    EXPECT_TRUE(journal(1).empty());

    w.UCComboNtaps_Click();
    EXPECT_EQ(w.PopupOwnerCode, 11);
    EXPECT_FALSE(w.FIRParMenuItem[9]->isVisible());
    EXPECT_TRUE(w.FIRParMenuItem[0]->isChecked());
    w.FIRParMenu->hide();
    // The entries go up in steps of 32 taps from 256: entry 8 is 256 + 8 x 32 = 512, and entry 1,
    // used below, is 288.
    w.FIRParMenuItem[8]->trigger();
    EXPECT_EQ(params(1)[470], 2);
    EXPECT_EQ(params(1)[472], 0);
    EXPECT_EQ(w.UCComboNtaps->MyCaption, QStringLiteral("512"));
    EXPECT_EQ(journal(1), fir);

    sim(1).clearReceived();
    enter(w.TextFirFreq, "100");
    // 100 Hz is below what the box takes here, and 250 is stored in its place.
    EXPECT_EQ(params(1)[505] * 256 + params(1)[507], 250);
    EXPECT_EQ(journal(1), fir);

    // Attenuation by the arrows of an adjustable window.
    sim(1).clearReceived();
    w.FIRParMenuItem[1]->trigger();  // still the tap list: 288 taps
    // Puts the adjustable Kaiser window back directly in the image, as Hanning from the first step
    // would leave the attenuation fixed.
    params(1)[515] = 1;
    sim(1).clearReceived();
    w.UCWinAtt_KeyUpDown(0);
    EXPECT_EQ(params(1)[513], 99);
    EXPECT_EQ(w.UCWinAtt->MyText, QStringLiteral("-120"));
    EXPECT_EQ(journal(1), (Journal{block(854, 4), block(887, 14)} + taps(1, 512) + Journal{cmd(17, {1, 0})}));
    w.UCWinAtt_KeyPress(QStringLiteral("-30"));
    EXPECT_EQ(params(1)[513], 9);
    w.UCWinAtt_KeyPressError();
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Wong Value"));
}

TEST_F(XoverModeEditing, MirSlopesKeepOneFamilyAndMinimumLatencyReloads) {
    FrmOutXoverMode& w = start(2);
    // The same pattern as for the FIR, with the MIR's own blocks and 256 taps. Slopes and the
    // latency switch both lead to this full reload.
    const Journal mir = Journal{block(730, 10), block(905, 5)} + taps(1, 256) + Journal{cmd(17, {1, 0})};
    w.UCComboHpLp_Click(0);
    EXPECT_TRUE(w.XoverHpLpMenuItem[15]->isVisible());
    EXPECT_FALSE(w.XoverHpLpMenuItem[1]->isVisible());
    EXPECT_FALSE(w.XoverHpLpMenuItem[5]->isVisible());
    w.XoverHpLpMenu->hide();
    // The two sides of a MIR must belong to one family. Picking NXF for the high pass therefore
    // takes the LR-24 low pass along to 15, in the image, on the screen and on the linked unit.
    w.XoverHpLpMenuItem[15]->trigger();  // "-40dB NXF" beside an LR-24 low pass
    EXPECT_EQ(params(1)[521], 15);
    EXPECT_EQ(params(1)[523], 15);
    EXPECT_EQ(w.UCComboHpLp[1]->MyCaption, QStringLiteral("-40dB NXF"));
    EXPECT_EQ(journal(1), mir);
    EXPECT_EQ(journal(2), mir);
    EXPECT_EQ(params(2)[523], 15);

    // Bypass stands alone.
    sim(1).clearReceived();
    w.UCComboHpLp_Click(0);
    w.XoverHpLpMenu->hide();
    w.XoverHpLpMenuItem[0]->trigger();
    EXPECT_EQ(params(1)[521], 0);
    // Bypass fits beside either family, so the low pass keeps its NXF slope.
    EXPECT_EQ(params(1)[523], 15);
    EXPECT_EQ(journal(1), mir);

    sim(1).clearReceived();
    w.UCBtnMirMinLatency_ButtonClick();
    // Bit 0 belongs to output 1, the one being edited.
    EXPECT_EQ(params(1)[525], 0x01);
    EXPECT_EQ(w.UCBtnMirMinLatency->MyCaption, QStringLiteral("ON"));
    EXPECT_EQ(journal(1), mir);
    // The caption is compared with a fresh calculation, so it must have been renewed after the
    // switch and not left from the earlier design.
    EXPECT_EQ(w.Label1[19]->text(), ModEditSat::latencyCaption(ModEditSat::mirLatencyMs(1, 1)));
}
