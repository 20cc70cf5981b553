// The EQ-target window: its graph as numbers, the values it shows and hands to the designer, the
// marker drag and read-out, the main window's shape popup relayed to it, and the calculate page
// calculating again once it closes.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/EqTargetGraph.h"
#include "editor/firwizard/EqTargetRecord.h"
#include "editor/firwizard/FrmFIREq.h"
#include "editor/firwizard/FrmWizardFIR.h"
#include "editor/firwizard/WizardObjects.h"
#include "editor/firwizard/WizardState.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/editwindow/ServiceWindows.h"
#include "platform/ui/CaptionCheck.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Locale.h"
#include "platform/ui/UCUpDown.h"
#include "tests/support/FakeWizardObjects.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace editor;
using namespace editor::firwizard;
namespace G = editor::firwizard::EqTargetGraph;
using editor::DeviceImages::FirEqTarget;

namespace {

// The slot shared by the window tests: SetUp makes it the current device and gives it the default
// target, and record() reads the same index.
constexpr int16_t kSlot = 2;

// ---------------------------------------------------------------- the graph as numbers

TEST(EqTargetGraph, ScalesFollowTheirFormulas) {
    struct Case {
        const char* name;
        double got, expected;
    };
    // The slider has 49 positions of 0.5 dB with 1 at the top, so gain is 12 - (position - 1) / 2:
    // position 32 gives -3.5 dB. The way back rounds (12 - gain) x 2 half to even and adds 1; 0.25
    // dB gives 23.5, then 24, position 25. Marker tops lie 2720 / 48 = 56.67 apart, from 620 down.
    // The curves have scales of their own: 285 per decade from 20 Hz, and 273 / 36 per dB down
    // from +18, so +6 dB lies at 12 x 273 / 36 = 91.
    const Case cases[] = {
        {"gain of the top position", G::gainOfPosition(1), 12.0},
        {"gain of the middle position", G::gainOfPosition(25), 0.0},
        {"gain of the bottom position", G::gainOfPosition(49), -12.0},
        {"position of +12 dB", double(G::positionOfGain(12)), 1.0},
        {"position of -3.5 dB", double(G::positionOfGain(-3.5)), 32.0},
        {"position of 0.25 dB: 23.5 halves to even", double(G::positionOfGain(0.25)), 25.0},
        {"position of 0.75 dB: 22.5 halves to even", double(G::positionOfGain(0.75)), 23.0},
        {"position of 15 dB is held at the top", double(G::positionOfGain(15)), 1.0},
        {"marker at +12 dB", double(G::markerTop(1)), 620.0},
        {"marker at 0 dB", double(G::markerTop(25)), 1980.0},
        {"marker at -12 dB", double(G::markerTop(49)), 3340.0},
        {"marker of 20 Hz", double(G::markerLeft(20)), -60.0},
        {"marker of 200 Hz", double(G::markerLeft(200)), std::floor(12830.0 / 3 - 60)},
        {"marker of 20 kHz", double(G::markerLeft(20000)), 12770.0},
        {"curve x of 20 Hz", G::curveX(20), 0.0},
        {"curve x of 2 kHz", G::curveX(2000), 570.0},
        {"curve x of 20 kHz", G::curveX(20000), 855.0},
        {"curve x of 999.6 Hz looks up 1000 Hz", G::curveX(999.6), 285.0 * std::log10(50.0)},
        {"curve y of +18 dB", double(G::curveY(18)), 0.0},
        {"curve y of +6 dB", double(G::curveY(6)), 91.0},
        {"curve y of -18 dB", double(G::curveY(-18)), 273.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole-number results are widened to double so that one loop can check both kinds; the
        // tolerance is for the logarithms.
        EXPECT_NEAR(c.got, c.expected, 1e-9);
    }
}

TEST(EqTargetGraph, GridHasSevenLevelAndTwentyEightFrequencyLines) {
    const std::vector<G::Line> lines = G::gridLines();
    // The checks go by index, so the order of the lines counts: 0 to 6 are the levels from the top
    // down, 7 to 34 the frequencies. Eight lines from 20 to 90 Hz, nine for the hundreds, nine for
    // the thousands, then 10 and 20 kHz make 28, which puts 100 Hz at 7 + 8 = 15.
    ASSERT_EQ(lines.size(), 35u);
    // The graph is 12830 by 4090 with a margin of 20 on each side, so the grid runs from 20 to 20
    // + w across and from 20 to 20 + h down.
    const int w = 12830 - 40, h = 4090 - 40;
    EXPECT_EQ(lines[0].y0, 20);
    EXPECT_EQ(lines[3].y0, 20 + h / 2);
    EXPECT_EQ(lines[6].y0, 20 + h);
    EXPECT_EQ(lines[6].x1, 20 + w);
    EXPECT_EQ(lines[7].x0, 20);  // 20 Hz
    // Places are cut to whole numbers, not rounded: 20 + 0.69897 x 12790 / 3 is 2999.94 and gives
    // 2999.
    EXPECT_EQ(lines[15].x0, int(20 + std::log10(5.0) * w / 3));  // 100 Hz
    EXPECT_EQ(lines[16].x0, int(20 + w / 3.0));                    // 200 Hz, a decade on
    EXPECT_EQ(lines[34].x0, 20 + w);  // 20 kHz
    EXPECT_EQ(lines[34].y1, 20 + h);
}

// The curves: points up to the first one above 20 kHz, a later point at the same hertz wins,
// the dotted part of IR x FIR, and curves whose arrays do not fit the frequencies.
TEST(EqTargetGraph, CurvesTakeThePointsUpToTwentyKilohertz) {
    // Nine points, of which seven count: 20001 Hz ends the list, and 21000 Hz behind it is left
    // out too. 1000.2 and 999.8 Hz both round to 1000, so they compete for the same place in the
    // lookup by whole hertz.
    const std::vector<double> freq{10, 20, 150, 200, 1000.2, 999.8, 20000, 20001, 21000};
    const std::vector<double> target{0, 6, 6, 6, 1, 2, 3, 4, 5};
    const std::vector<double> fir{-6, -6, -6, -6, -6, -6, -6, -6, -6};
    G::Curves curves;
    curves.load(freq, target, fir, std::vector<double>(freq.size(), 0.0));
    EXPECT_EQ(curves.pointCount(), 7u);
    EXPECT_EQ(curves.valueAt(G::Target, 1000), 2.0) << "999.8 Hz came after 1000.2 Hz";
    EXPECT_EQ(curves.valueAt(G::Target, 20000), 3.0);

    const std::vector<G::Segment> t = curves.segments(G::Target);
    // The first point sets the pen down without drawing, so seven points make six segments. The 10
    // Hz point is put at x = -10, not where the scale would have it, at 285 x log10(0.5) = -85.8.
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0].x0, -10) << "the point below 20 Hz only places the pen";
    EXPECT_EQ(t[0].y0, G::curveY(0));
    EXPECT_EQ(t[0].x1, 0);
    EXPECT_EQ(t[0].y1, 91);
    EXPECT_EQ(t.back().x1, 855);
    // Each segment goes by the point it ends at: ir[1] runs from 20 to 150 Hz and is thin, ir[2]
    // runs on to 200 Hz and is not. The FIR curve has no thin part at the same place.
    const std::vector<G::Segment> ir = curves.segments(G::IrFir);
    ASSERT_EQ(ir.size(), 6u);
    EXPECT_TRUE(ir[0].thin);
    EXPECT_TRUE(ir[1].thin) << "150 Hz";
    EXPECT_FALSE(ir[2].thin) << "200 Hz";
    EXPECT_FALSE(curves.segments(G::Fir)[1].thin);

    // None above 20 kHz: every point is drawn; the first one starts the pen.
    curves.load({100, 1000, 10000}, {0, 0, 0}, {}, {1, 2});
    EXPECT_EQ(curves.pointCount(), 3u);
    EXPECT_EQ(curves.segments(G::Target).size(), 2u);
    // Loading again replaces the earlier curves: the FIR from the first load is gone because its
    // array is empty this time. A curve that does not fit the frequencies gives no segments, so it
    // cannot be read past its end.
    EXPECT_FALSE(curves.has(G::Fir)) << "no FIR before a calculation";
    EXPECT_FALSE(curves.has(G::IrFir)) << "an array shorter than the frequencies";
    EXPECT_TRUE(curves.segments(G::IrFir).empty());
}

TEST(EqTargetGraph, MarkerDragSnapsToHalfDecibelsAndHoldsItsRange) {
    const int top0 = G::markerTop(25), left0 = G::markerLeft(1000);
    struct Case {
        const char* name;
        int dx, dy;
        int position;
        double gain;
        double freq;  // 0: not checked
    };
    // Whole steps count, without rounding. From 1980, 57 down gives (2037 - 620) / 56.67 = 25.006
    // and position 26; 50 down gives 24.88 and stays at position 25, where rounding would have
    // moved on. Far drags are held to positions 1 to 49 and to 50 Hz to 20 kHz, a range that
    // starts higher than the graph's own 20 Hz.
    const Case cases[] = {
        {"far left gives 50 Hz", -20000, 0, 25, 0.0, 50.0},
        {"far right gives 20 kHz", 20000, 0, 25, 0.0, 20000.0},
        {"top gives +12 dB", 0, -5000, 1, 12.0, 0},
        {"bottom gives -12 dB", 0, 5000, 49, -12.0, 0},
        {"one step down is 0.5 dB", 0, 57, 26, -0.5, 0},
        {"less than a step keeps the gain", 0, 50, 25, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const G::MarkerStep s = G::dragMarker(left0, top0, c.dx, c.dy);
        EXPECT_EQ(s.position, c.position);
        EXPECT_EQ(s.top, G::markerTop(c.position)) << "the top snaps to the slider grid";
        EXPECT_EQ(s.gainDb, c.gain);
        // The vertical rows leave the frequency out: markerLeft(1000) is floored from 7205.93 to
        // 7205, so reading it back need not give exactly 1000 Hz.
        if (c.freq > 0) {
            EXPECT_EQ(s.freqHz, c.freq);
        }
    }
}

TEST(EqTargetGraph, ReadoutReadsTheCornersAndFlipsItsSide) {
    // The picture's corners lie in the margin, 20 outside the grid, and read as the grid's edges
    // instead of values beyond them.
    const G::Readout topLeft = G::readout(0, 0);
    EXPECT_EQ(topLeft.levelDb, 18.0);
    EXPECT_EQ(topLeft.freqHz, 20.0);
    const G::Readout bottomRight = G::readout(12830, 4090);
    EXPECT_EQ(bottomRight.levelDb, -18.0);
    EXPECT_EQ(bottomRight.freqHz, 20000.0);
    // 12790 / 3 is an integer division and falls a third short of the decade, about 0.04 Hz at 200
    // Hz; hence the tolerance on the frequency.
    const G::Readout middle = G::readout(20 + 12790 / 3, 20 + 4050 / 2);
    EXPECT_EQ(middle.levelDb, 0.0);
    EXPECT_NEAR(middle.freqHz, 200.0, 0.1);

    // x for a frequency: 20 + log10(f / 20) x (W - 40) / 3.
    auto xOf = [](double hz) { return int(std::lround(20 + std::log10(hz / 20.0) * 12790 / 3.0)); };
    // placeReadout changes left and top in place and leaves a value alone while the pointer is
    // between its two thresholds. This keeps the label from jumping to and fro near a threshold,
    // and it is why the same two variables go through all the calls below.
    int left = 100, top = 100;
    const int w = 1200, h = 240;
    G::placeReadout(G::readout(xOf(12000), 20), w, h, left, top);
    EXPECT_EQ(left, xOf(12000) - 30 - w) << "above 10 kHz the label goes left of the pointer";
    EXPECT_EQ(top, 20 + 30) << "a high level puts it below the pointer";
    const int held = left;
    G::placeReadout(G::readout(xOf(9000), 20), w, h, left, top);
    EXPECT_EQ(left, held) << "between 8 and 10 kHz it keeps its side";
    // A height of 4000 reads 18 - 3980 x 36 / 4050 = -17.4 dB, low enough for the label to go
    // above: 4000 - 30 - 240 = 3730.
    G::placeReadout(G::readout(xOf(7000), 4000), w, h, left, top);
    EXPECT_EQ(left, xOf(7000) + 30);
    EXPECT_EQ(top, 4000 - 30 - h) << "below -12 dB it goes above the pointer";
    const int heldTop = top;
    G::placeReadout(G::readout(xOf(7000), 20 + int(29 * 4050 / 36.0)), w, h, left, top);
    EXPECT_EQ(top, heldTop) << "-11 dB keeps its place";
}

// ---------------------------------------------------------------- the window

class EqTargetWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The windows work on program-wide records, so what an earlier test left is reset before
        // anything is set up. The default target goes into the slot last; a test then changes
        // record() before it builds its window, because the window takes its values from there.
        resetAll();
        installHooks();
        ASSERT_TRUE(folder.isValid());
        DeviceRecord& r = Devices::record(kSlot);
        r.InUse = -1;
        r.Kind = 0;
        EditState::state().CurrentDevice = kSlot;
        ServiceWindows::hooks().programFolder = [this] { return folder.path(); };
        EqTargets::reset();
        DeviceImages::SetDefaultFirEqTarget(kSlot);
    }
    void TearDown() override {
        // Two tests end with the comma switched on; without this line later tests could show their
        // numbers with a comma.
        platform::Locale::state().DecimalCommaFlag = 0;
        resetAll();
    }
    FirEqTarget& record() { return DeviceImages::state().FirEqTargets[kSlot]; }
    // The working copy that the window changes while it is open, as against record(), the stored
    // target of the device. Many checks turn on which of the two has changed.
    FirEqTarget& edit() { return EqTargets::state().EqTargetEdit; }
    // The designer's calls since the last look, its reads of the curves left out.
    std::vector<std::string> calls() {
        // Each look empties the log, so a bare calls() throws away what came before and the next
        // check sees just the calls made since.
        std::vector<std::string> out;
        for (const std::string& c : log.calls)
            if (c.rfind("read ", 0) != 0) out.push_back(c);
        log.calls.clear();
        return out;
    }
    static int slider(FrmFIREq& w, int b) { return w.Slider2[size_t(b)]->Slider->value(); }
    static void typeKeys(FrmFIREq& w, QLineEdit* box, const QString& text) {
        // Clearing in code sends no key, so the box's key handling begins with the first typed
        // character.
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        (void)w;
    }

    QTemporaryDir folder;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::WizardCallLog log;
    testsupport::DesignerScript script;
    // Declared after log and script because it is built from both: members are built in this order
    // and destroyed in reverse.
    testsupport::FakeFirDesigner designer{log, &script};
};

// Every caption of the window fits its control in the faces this machine has.
TEST_F(EqTargetWindow, EveryCaptionFitsItsControl) {
    FrmFIREq w(designer);
    // Failures are added without stopping the test, so one run lists each caption that is cut off.
    for (const platform::CutCaption& c : platform::cutCaptions(&w))
        ADD_FAILURE() << c.control.toStdString() << " \"" << c.text.toStdString() << "\" needs " << c.needed << " px of "
                      << c.available;
}

TEST_F(EqTargetWindow, BypassedTargetShowsZeroGainsAndTheKeptOnesWhenSwitchedOff) {
    // Gains from -6 to +3 dB, a different one for each band, so that a mixed-up index shows. The
    // default target is bypassed, which is why the window shows zeros at first.
    for (size_t b = 0; b < 10; ++b) record().BandGain[b] = -6.0 + b;
    FrmFIREq w(designer);
    EXPECT_EQ(w.windowTitle(), "EQ Target");
    EXPECT_TRUE(calls().empty()) << "loading hands nothing to the designer";
    for (int b = 0; b < 10; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(w.TxtEqGain[size_t(b)]->text(), "0");
        EXPECT_EQ(slider(w, b), 25);
        EXPECT_FALSE(w.Slider2[size_t(b)]->isEnabled());
        EXPECT_FALSE(w.Label5[size_t(b)]->isEnabled());
    }
    EXPECT_FALSE(w.FrameEq->isEnabled());
    EXPECT_FALSE(w.ImgFlatEQ->isEnabled());
    EXPECT_EQ(w.LblEQType[0]->text(), "Bell");
    EXPECT_EQ(w.TxtEqFreq[0]->text(), "125");
    EXPECT_EQ(w.TxtEqQ[0]->text(), "1");
    // The Q arrows count steps of 0.05 from 0.1: 0.1 + 18 x 0.05 = 1.
    EXPECT_EQ(w.UDEqQ[0]->UpDownVal, 18);
    EXPECT_EQ(w.EqSmoothTypeCombo->currentText(), "Disabled");
    EXPECT_FALSE(w.markersShown());

    // Switching the bypass hands each band's gain to the designer in order: the kept gain when it
    // goes off, 0 when it comes on. Band 1 at -5 dB stands ten steps below the middle, at position
    // 25 + 10 = 35.
    w.ToggleEqBypass();
    EXPECT_EQ(edit().EqBypass, 0);
    EXPECT_TRUE(w.FrameEq->isEnabled());
    EXPECT_EQ(w.TxtEqGain[1]->text(), "-5");
    EXPECT_EQ(slider(w, 1), 35);
    EXPECT_TRUE(w.Slider2[1]->isEnabled());
    std::vector<std::string> expected;
    for (int b = 0; b < 10; ++b) expected.push_back("gain " + std::to_string(b) + " " + std::to_string(-6 + b));
    EXPECT_EQ(calls(), expected);

    w.ToggleEqBypass();
    EXPECT_EQ(w.TxtEqGain[1]->text(), "0");
    EXPECT_EQ(edit().BandGain[1], -5.0) << "the gains are kept while bypassed";
    EXPECT_EQ(calls()[3], "gain 3 0");
}

TEST_F(EqTargetWindow, ShownValuesAreHeldInRangeAndTheHeldOnesCount) {
    FirEqTarget& r = record();
    r.EqBypass = 0;
    r.BandGain[0] = 15.0;
    r.BandQ[1] = 0.05;
    r.BandFreq[2] = 30.0;
    r.BandType[3] = 7;
    r.EqSmoothType = 2;
    FrmFIREq w(designer);
    // Gain is treated unlike the others: 15 dB is shown as 12 but stays 15 in the working copy,
    // while Q and frequency are replaced there by their held values. Those replacements make the
    // working copy differ from the stored target, so it counts as edited before the user has
    // touched anything.
    EXPECT_EQ(w.TxtEqGain[0]->text(), "12");
    EXPECT_EQ(slider(w, 0), 1);
    EXPECT_EQ(edit().BandGain[0], 15.0) << "kept until the band is edited";
    EXPECT_EQ(w.TxtEqQ[1]->text(), "0.1");
    EXPECT_EQ(edit().BandQ[1], 0.1);
    EXPECT_EQ(w.TxtEqFreq[2]->text(), "50");
    EXPECT_EQ(edit().BandFreq[2], 50.0);
    EXPECT_EQ(w.LblEQType[3]->text(), "Bell");
    EXPECT_EQ(w.EqSmoothTypeCombo->currentText(), "Minimize Ripple");
    EXPECT_TRUE(EqTargets::IsEqTargetEdited(kSlot)) << "closing will ask";
}

// The keys of the three boxes, typed into them.
TEST_F(EqTargetWindow, BoxesRefuseKeysTheirWayAndApplyOnEnter) {
    record().EqBypass = 0;
    FrmFIREq w(designer);
    calls();

    typeKeys(w, w.TxtEqFreq[4], "1.");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "  Incorrect value");
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(w.TxtEqFreq[4]->text(), "50") << "the point was dropped, 1 held to 50 Hz on Enter";
    EXPECT_EQ(edit().BandFreq[4], 50.0);
    EXPECT_EQ(calls(), std::vector<std::string>{"freq 4 50"});

    boxes.clear();
    // A refused letter leaves a question mark in this box instead of vanishing. Enter then finds
    // no number, brings a second message and another mark, and hands nothing to the designer.
    typeKeys(w, w.TxtEqGain[4], "x");
    ASSERT_EQ(boxes.shown().size(), 2u) << "the letter, then Enter on \"?\"";
    EXPECT_EQ(w.TxtEqGain[4]->text(), "??");
    EXPECT_TRUE(calls().empty());

    // -3.3 dB gives (12 + 3.3) x 2 = 30.6, rounded 31, position 32, which is -3.5 dB. Text,
    // slider, marker and working copy all have to agree on that position, not on what was typed.
    typeKeys(w, w.TxtEqGain[4], "-3,3");
    EXPECT_EQ(w.TxtEqGain[4]->text(), "-3.5") << "the comma typed as the point, 0.5 dB steps";
    EXPECT_EQ(edit().BandGain[4], -3.5);
    EXPECT_EQ(slider(w, 4), 32);
    EXPECT_EQ(w.markerPlace(4).y(), G::markerTop(32));
    typeKeys(w, w.TxtEqGain[5], "20");
    EXPECT_EQ(w.TxtEqGain[5]->text(), "12");
    EXPECT_EQ(calls(), (std::vector<std::string>{"gain 4 -3.5", "gain 5 12"}));

    boxes.clear();
    typeKeys(w, w.TxtEqQ[6], "a");
    ASSERT_EQ(boxes.shown().size(), 2u) << "the letter, then Enter on the blank put in its place";
    EXPECT_EQ(boxes.shown()[0].text, "  Incorrect Q value");
    EXPECT_EQ(w.TxtEqQ[6]->text(), "  ");
    EXPECT_TRUE(calls().empty());

    // 1.234 reads as 1.23 with a point and whole with a comma; both give the step 1.25.
    for (const bool comma : {false, true}) {
        SCOPED_TRACE(comma ? "comma" : "point");
        platform::Locale::state().DecimalCommaFlag = comma ? -1 : 0;
        // Counted in steps of 0.05 from 0.1, 1.23 is 22.6 and 1.234 is 22.68; both round to step
        // 23, and 0.1 + 23 x 0.05 = 1.25.
        typeKeys(w, w.TxtEqQ[6], "1.234");
        EXPECT_EQ(w.TxtEqQ[6]->text(), comma ? "1,25" : "1.25");
        EXPECT_EQ(edit().BandQ[6], 1.25);
        EXPECT_EQ(w.UDEqQ[6]->UpDownVal, 23);
        EXPECT_EQ(calls(), std::vector<std::string>{"q 6 1.25"});
    }
}

TEST_F(EqTargetWindow, SlidersHandlesAndArrowsApplyTheirBand) {
    record().EqBypass = 0;
    FrmFIREq w(designer);
    calls();
    // Position 9 is 12 - 8 x 0.5 = 8 dB. The double click further down moves the slider back in
    // code, and the exact list of calls at the end shows that this does not hand the gain over
    // twice.
    w.Slider2[7]->Slider->setValue(9);  // as the arrow keys move it
    EXPECT_EQ(w.TxtEqGain[7]->text(), "8");
    EXPECT_EQ(edit().BandGain[7], 8.0);
    w.ImgEQGain_DblClick(7);
    EXPECT_EQ(w.TxtEqGain[7]->text(), "0");
    EXPECT_EQ(slider(w, 7), 25);
    // Step 40 is a Q of 0.1 + 40 x 0.05 = 2.1. The test sets the arrows' value and then calls the
    // change handler itself.
    w.UDEqQ[8]->SetValues(40);
    w.UDEqQ_Change(8);
    EXPECT_EQ(w.TxtEqQ[8]->text(), "2.1");
    EXPECT_EQ(edit().BandQ[8], 2.1);
    // The recorder writes numbers with 17 digits, where 2.1 has a tail that 1.25 does not have, so
    // the expected text is made in the same way.
    EXPECT_EQ(calls(), (std::vector<std::string>{"gain 7 8", "gain 7 0", "q 8 " + QString::number(2.1, 'g', 17).toStdString()}));
}

TEST_F(EqTargetWindow, TypePickSmoothingAndFlatGoToTheDesigner) {
    FirEqTarget& r = record();
    r.EqBypass = 0;
    for (size_t b = 0; b < 10; ++b) {
        r.BandGain[b] = 1.0 + b;
        r.BandQ[b] = 2.0;
    }
    FrmFIREq w(designer);
    calls();
    // The click marks band 5 as the one the next pick applies to; the pick itself carries just the
    // type.
    w.LblEQType_Click(5);
    w.ShapeEqFilter1Menu(0);
    EXPECT_TRUE(calls().empty()) << "the band's type already";
    w.ShapeEqFilter1Menu(2);
    EXPECT_EQ(w.LblEQType[5]->text(), "Lo Shv");
    EXPECT_EQ(edit().BandType[5], 2);
    EXPECT_EQ(calls(), std::vector<std::string>{"type 5 2"});

    w.EqSmoothTypeCombo->setCurrentIndex(1);
    w.EqSmoothTypeCombo_Click();
    EXPECT_EQ(edit().EqSmoothType, 1);
    EXPECT_EQ(calls(), std::vector<std::string>{"smooth 1"});

    // Answers are queued before the call because the question is asked and answered inside
    // FlatEqTarget. After No, band 3 still has its 1 + 3 = 4 dB.
    boxes.answerNext(platform::Answer::No);
    w.FlatEqTarget();
    EXPECT_EQ(boxes.shown().back().title, "EQ Flat");
    EXPECT_EQ(boxes.shown().back().text, "               Are you sure ? ");
    EXPECT_EQ(edit().BandGain[3], 4.0);
    EXPECT_TRUE(calls().empty());
    boxes.answerNext(platform::Answer::Yes);
    w.FlatEqTarget();
    std::vector<std::string> expected;
    for (size_t b = 0; b < 10; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(edit().BandGain[b], 0.0);
        EXPECT_EQ(w.TxtEqGain[b]->text(), "0");
        EXPECT_EQ(edit().BandQ[b], 2.0);
        EXPECT_EQ(edit().BandFreq[b], r.BandFreq[b]);
        // Flat hands over whole bands, as type, gain, frequency and Q, not single gains. Band 5
        // carries the type 2 picked above, so flattening leaves the types alone as it does Q and
        // frequency.
        expected.push_back("edit band " + std::to_string(b) + (b == 5 ? " 2 0 " : " 0 0 ") +
                           QString::number(r.BandFreq[b]).toStdString() + " 2");
    }
    EXPECT_EQ(calls(), expected);
}

// A marker dragged on the graph: the designer follows each move, the working copy the release.
TEST_F(EqTargetWindow, MarkerDragFollowsThePointerInHalfDecibelSteps) {
    record().EqBypass = 1;
    FrmFIREq w(designer);
    w.ImgShowCursor_Click();
    EXPECT_TRUE(w.markersShown());
    EXPECT_TRUE(w.Label5[3]->isVisibleTo(&w));
    w.Label5_MouseDown(3, 80, 80);
    EXPECT_FALSE(w.dragging()) << "no drag while bypassed";
    w.ToggleEqBypass();
    calls();

    const QPoint start = w.markerPlace(3);  // 1000 Hz at 0 dB
    EXPECT_EQ(start, QPoint(G::markerLeft(1000), G::markerTop(25)));
    w.Label5_MouseDown(3, 80, 80);
    ASSERT_TRUE(w.dragging());
    // 170 up is three steps of 56.67: position 25 - 3 = 22, or 1.5 dB. The coordinates are
    // relative to the marker, which moves along with the pointer. In the next moves x = 80
    // therefore means no sideways motion, and the frequency stays at 50 Hz instead of going back
    // to 1000.
    w.Label5_MouseMove(3, 80 - 20000, 80 - 170);  // up three steps, far left
    EXPECT_EQ(w.TxtEqGain[3]->text(), "1.5");
    EXPECT_EQ(w.TxtEqFreq[3]->text(), "50");
    EXPECT_EQ(slider(w, 3), 22);
    EXPECT_EQ(w.markerPlace(3).y(), G::markerTop(22));
    EXPECT_EQ(edit().BandGain[3], 0.0) << "the working copy waits for the release";
    w.Label5_MouseMove(3, 80, 80 - 5000);
    EXPECT_EQ(w.TxtEqGain[3]->text(), "12");
    w.Label5_MouseMove(3, 80, 80 + 9000);
    EXPECT_EQ(w.TxtEqGain[3]->text(), "-12");
    EXPECT_EQ(calls(), (std::vector<std::string>{"edit band 3 0 1.5 50 1", "edit band 3 0 12 50 1",
                                                 "edit band 3 0 -12 50 1"}));
    // The release writes gain and frequency into the working copy. It makes no further call to the
    // designer, which got the same values with the last move.
    w.Label5_MouseUp(3);
    EXPECT_FALSE(w.dragging());
    EXPECT_EQ(edit().BandGain[3], -12.0);
    EXPECT_EQ(edit().BandFreq[3], 50.0);
    EXPECT_EQ(w.markerPlace(3), QPoint(G::markerLeft(50), G::markerTop(49)));
    w.Label5_MouseMove(3, 0, 0);
    EXPECT_TRUE(calls().empty()) << "moves after the release do nothing";
}

TEST_F(EqTargetWindow, ReadoutShowsWhileTheButtonIsHeld) {
    FrmFIREq w(designer);
    // The window is not shown in this test, so isVisible would be false throughout; isHidden tells
    // whether the label itself was hidden.
    EXPECT_TRUE(w.LblFreqGain->isHidden());
    w.Picture1_MouseDown(0, 0);
    EXPECT_FALSE(w.LblFreqGain->isHidden());
    EXPECT_EQ(w.LblFreqGain->text(), "18dB; 20Hz");
    w.Picture1_MouseMove(12830, 4090);
    EXPECT_EQ(w.LblFreqGain->text(), "-18dB; 20000Hz");
    // The graph counts 15 units to a pixel while the label's x is in pixels, hence the division.
    EXPECT_LT(w.LblFreqGain->x(), 12830 / 15) << "at the right edge it reads to the left";
    platform::Locale::state().DecimalCommaFlag = -1;
    // A height of 1606 reads 18 - 1586 x 36 / 4050 = 3.902 dB, shown with one decimal and the
    // comma.
    w.Picture1_MouseMove(20, 1606);
    EXPECT_EQ(w.LblFreqGain->text(), "3,9dB; 20Hz");
    w.Picture1_MouseUp();
    EXPECT_TRUE(w.LblFreqGain->isHidden());
    w.Picture1_MouseMove(500, 500);
    EXPECT_TRUE(w.LblFreqGain->isHidden());
}

// The graph drawn from the engine's designer before any calculation: the target alone, its bell
// peak where the scale puts +6 dB; view choices hide curves down to the bare grid.
TEST_F(EqTargetWindow, GraphDrawsTheEnginesTargetOnly) {
    FirEqTarget& r = record();
    r.EqBypass = 0;
    std::unique_ptr<FirDesigner> engine = WizardObjects::makeFirDesigner();
    FrmFIREq w(*engine);
    w.TxtEqGain[3]->setText("6");
    w.ApplyBandGain(3);
    ASSERT_TRUE(w.curves().has(G::Target));
    EXPECT_FALSE(w.curves().has(G::Fir));
    EXPECT_FALSE(w.curves().has(G::IrFir));
    const std::vector<G::Segment> target = w.curves().segments(G::Target);
    // y grows downward, so the smallest y is the highest point of the curve.
    int top = 1000;
    for (const G::Segment& s : target) top = std::min(top, s.y1);
    EXPECT_EQ(top, 91) << "+6 dB";
    // The bell's top spans a few points of the grid; their middle is 1 kHz.
    int first = -1, last = -1;
    for (const G::Segment& s : target) {
        if (s.y1 != top) continue;
        if (first < 0) first = s.x1;
        last = s.x1;
    }
    EXPECT_NEAR((first + last) / 2.0, 285 * std::log10(1000 / 20.0), 2) << "at 1 kHz";

    // Counts the pixels of exactly one colour in the drawn picture. A curve or grid line across
    // the full width covers at least one pixel in each column, which is where the bound of 855,
    // the width of three decades, comes from.
    auto colourCount = [&](QRgb colour) {
        const QImage image = w.Picture1->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
        return n;
    };
    const QRgb blue = qRgb(128, 128, 255);
    EXPECT_GT(colourCount(blue), 855);
    for (int16_t i = 0; i < 3; ++i) w.ImgViewGraph_Click(i);
    EXPECT_FALSE(w.viewShown(0));
    EXPECT_EQ(colourCount(blue), 0);
    EXPECT_GT(colourCount(qRgb(80, 80, 80)), 855) << "the grid stays";
}

// The main window's popup: the window asks for it with the band's type ticked, and the pick
// comes back to that window for a SAT only.
TEST_F(EqTargetWindow, ShapePopupPickReachesTheWindowOfASat) {
    record().EqBypass = 0;
    MDIFrmMain main;
    FrmFIREq w(designer);
    // Set after the window was built, so the popup has to tick the type the working copy holds
    // now, not the one that was loaded.
    edit().BandType[6] = 1;
    w.LblEQType_Click(6);
    EXPECT_EQ(w.typeBand(), 6);
    ASSERT_EQ(main.ShapeEqFilter1.size(), 3u);
    EXPECT_TRUE(main.ShapeEqFilter1[1]->isChecked());
    EXPECT_FALSE(main.ShapeEqFilter1[0]->isChecked());
    EXPECT_EQ(main.ShapeEqFilter1[0]->text(), "Bell");
    calls();
    // trigger() acts as the pick but does not close the menu, so the menu is hidden by hand.
    main.ShapeEqFilter1[2]->trigger();
    main.ShapeEq1->hide();
    EXPECT_EQ(edit().BandType[6], 2);
    EXPECT_EQ(w.LblEQType[6]->text(), "Lo Shv");
    EXPECT_EQ(calls(), std::vector<std::string>{"type 6 2"});

    for (uint8_t kind : {uint8_t(1), uint8_t(2)}) {
        SCOPED_TRACE(int(kind));
        // Band 6 holds type 2 by now, so a pick of type 0 that got through would show. Kinds 0 and
        // 4 let the pick pass, kinds 1 and 2 do not.
        Devices::record(kSlot).Kind = kind;
        main.ShapeEqFilter1_Click(0);
        EXPECT_EQ(edit().BandType[6], 2) << "not for a SUB nor a unit of no model";
    }
    Devices::record(kSlot).Kind = 4;
    main.ShapeEqFilter1_Click(0);
    EXPECT_EQ(edit().BandType[6], 0);
}

// The calculate page opens the window modally and calculates again once it has closed; the
// close asks whether to apply the edit.
TEST_F(EqTargetWindow, CalculatePageCalculatesAgainAfterTheWindowCloses) {
    testsupport::FakeWizardObjects objects;
    FrmWizardFIR wizard;
    // These objects keep a log of their own, apart from the fixture's. It is cleared once the page
    // is built, so that the computes counted below come from the window's closing.
    objects.log.calls.clear();
    bool seen = false;
    // The click that opens the window does not return until the window has closed, so the steps
    // inside are queued first and run in the modal window's own event loop. The answer is queued
    // before close() because closing asks at once.
    QTimer::singleShot(0, [&] {
        auto* eq = qobject_cast<FrmFIREq*>(QApplication::activeModalWidget());
        if (!eq) return;
        seen = true;
        eq->ImgEqByp->clicked();
        boxes.answerNext(platform::Answer::Yes);
        eq->close();
    });
    wizard.ImgEqTarget->clicked();
    ASSERT_TRUE(seen);
    // The default target is bypassed. The click on ImgEqByp cleared that in the working copy, and
    // Yes carried it into the stored target and into the default target file, here in the
    // temporary program folder.
    EXPECT_EQ(record().EqBypass, 0) << "applied";
    EXPECT_EQ(boxes.shown().back().title, "EQ Target");
    const auto& c = objects.log.calls;
    const auto computes = std::count_if(c.begin(), c.end(), [](const std::string& s) { return s.rfind("compute", 0) == 0; });
    EXPECT_EQ(computes, 2) << "the calculation's two design passes";
    EXPECT_TRUE(QFile::exists(EqTargets::defaultTargetPath(folder.path())));
}

}  // namespace
