// The calculate page: its parameters as typed, stepped, chosen and dragged, the blink check, the
// calculation against a recording designer and against the engine's, and the FIR text file.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/AsioEnumerator.h"
#include "editor/firwizard/CalcParams.h"
#include "editor/firwizard/FrmWizardFIR.h"
#include "editor/firwizard/UCWizard.h"
#include "editor/firwizard/WizardObjects.h"
#include "editor/firwizard/WizardPictures.h"
#include "editor/firwizard/WizardState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "platform/audio/SimAudioIo.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Locale.h"
#include "tests/support/EditWindowFixture.h"
#include "tests/support/FakeWizardObjects.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SteppedTicks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace editor;
using namespace editor::firwizard;
using CalcParams::Field;
using CalcParams::Stepper;

namespace {

constexpr int16_t kSlot = 1;
// Colours with red in the low byte: 0x277FFF is red 255, green 127, blue 39, the same orange that
// lit() looks for on the window handle.
constexpr uint32_t kGrey = 0xC0C0C0, kOrange = 0x277FFF;

// One state shared by the page and the tests: a test sets a field here directly, and the page
// works with it at its next call.
WizardState& ws() { return WizardModule::state(); }

// A SAT chosen in its edit window, the scripted objects, the wizard's clock stepped by the test.
class Calculate : public testsupport::EditWindowFixture {
protected:
    void SetUp() override {
        EditWindowFixture::SetUp();
        // The unit has to exist and be current before a page is built. The scripted objects go in
        // last, but still before a test builds its page, so that the page gets them and not the
        // engine's.
        addUnit(kSlot, 0);
        EditState::state().CurrentDevice = kSlot;
        ServiceWindows::hooks().programFolder = [this] { return folder.path(); };
        objects.install();
    }
    // Types text into a parameter box as keys, then Enter.
    static void type(FrmWizardFIR& w, FrmWizardFIR::CalcBox box, QLineEdit* field, const QString& text) {
        field->clear();
        // Each character goes through the page's key handler, which may change the code in place,
        // as from a comma to the locale's separator, or refuse it by returning false. Accepted
        // characters are inserted in the form the handler left them.
        for (QChar c : text) {
            int16_t code = int16_t(c.unicode());
            if (w.CalcBox_KeyPress(box, code)) field->insert(QString(QChar(code)));
        }
        int16_t enter = 13;
        w.CalcBox_KeyPress(box, enter);
    }
    // An IR on hand and the calculate page entered with the designer's arrays scripted.
    void scriptDesign(size_t taps = 1024) {
        using R = FirDesigner::Result;
        // A unit impulse at sample 192, which is 4 ms at 48 kHz, the default latency.
        std::vector<double> fir(taps, 0.0);
        if (taps > 192) fir[192] = 1.0;
        std::vector<double> grid{10, 100, 1000, 10000, 24000};
        // One array for each of the eleven results the page reads. Their lengths have to fit
        // together, 16384 for the time traces and five for the five grid frequencies, because the
        // page drops a calculation whose arrays fall short; one test shortens them on purpose.
        objects.designer.arrays = {{R::CalculatedFir, fir},
                                   {R::FirTimeAxis, std::vector<double>(taps, 0.0)},
                                   {R::IrFirTimeSamples, std::vector<double>(16384, 0.0)},
                                   {R::IrFirTimeAxis, std::vector<double>(16384, 0.0)},
                                   {R::FirMagn, std::vector<double>(5, 0.0)},
                                   {R::IrFirMagn, std::vector<double>(5, 0.0)},
                                   {R::CalcMagnFreq, grid},
                                   {R::FirGDly, std::vector<double>(5, 0.0)},
                                   {R::IrFirGDly, std::vector<double>(5, 0.0)},
                                   {R::CalcGDlyFreq, grid},
                                   {R::CalcTargetMagn, std::vector<double>(5, 0.0)}};
        // An impulse 0.1 s into 1.1 s of samples at 48 kHz. The length 52800 comes back in the
        // expected compute calls.
        ws().WindowedIr.assign(52800, 0.0);
        ws().WindowedIr[4800] = 1.0;
        ws().IrTimeSamples.assign(16384, 0.0);
        ws().IrTimeSamples[4096] = 1.0;
    }
    uint32_t captionColour(const FrmWizardFIR& w) const {
        // 0 stands for neither colour, so an unexpected style fails a comparison with either of
        // them.
        return w.BtnLblCalc->styleSheet() == colourSheet(kOrange) ? kOrange
               : w.BtnLblCalc->styleSheet() == colourSheet(kGrey) ? kGrey
                                                                   : 0;
    }

    QTemporaryDir folder;
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::SteppedTicks ticks;
    testsupport::FakeWizardObjects objects;
};

}  // namespace

// The parameter rules on their own, case by case.
TEST(CalcParams, TypedValuesAreClampedAndPutOnTheirScales) {
    struct Case {
        const char* name;
        Field field;
        double typed;
        double expected;  // the stored value as the box shows it
    };
    // Each case starts from a fresh state, so some limits come from its defaults: 250 Hz as the
    // minimum, 10000 Hz as the maximum, and a 5.0 ms window with its floor at 1000 / 5.0 = 200 Hz.
    // The longest latency, 20.3 ms, is not part of the state but handed in with each call.
    const Case cases[] = {
        {"latency above the longest", Field::Latency, 25, 20.3},
        {"latency below the shortest", Field::Latency, 0.5, 1.0},
        {"latency half-way goes down", Field::Latency, 4.45, 4.4},
        {"boost above 30 dB", Field::MaxBoost, 31, 30},
        {"boost below 1 dB", Field::MaxBoost, 0, 1},
        {"precision above 10", Field::Precision, 12, 10},
        {"threshold above 10", Field::SmoothThr, 11, 10},
        {"max frequency above 20 kHz", Field::MaxFreq, 25000, 20000},
        {"max frequency below the min", Field::MaxFreq, 100, 250},
        {"max frequency halves to even", Field::MaxFreq, 12000.5, 12000},
        {"min frequency above the max", Field::MinFreq, 15000, 10000},
        {"min frequency below the window's floor", Field::MinFreq, 100, 200},
        {"window above 40 ms", Field::WinLen, 45, 40},
        {"window below 2 ms", Field::WinLen, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WizardState s;
        CalcParams::Enter(s, c.field, c.typed, 20.3);
        // Undoes the way each field is stored. Boost is a code in half-decibel steps from 1 dB,
        // and the window length counts steps of 0.1 ms from 2.0 ms, so step 380 reads (20 + 380) /
        // 10 = 40.
        const double stored = c.field == Field::Latency     ? s.LatencyMs
                              : c.field == Field::MaxBoost  ? CalcParams::MaxBoostDb(s.MaxBoostCode)
                              : c.field == Field::Precision ? s.Precision
                              : c.field == Field::SmoothThr ? s.SmoothThr
                              : c.field == Field::MaxFreq   ? s.MaxFreq
                              : c.field == Field::MinFreq   ? s.MinFreq
                                                            : (20 + s.WinLenStep) / 10.0;
        EXPECT_EQ(stored, c.expected);
    }
    WizardState s;
    CalcParams::Enter(s, Field::MaxBoost, 31, 20.3);
    // (30 - 1) x 2 = 58; the lowest boost, 1 dB, is code 0.
    EXPECT_EQ(s.MaxBoostCode, 58);
    CalcParams::Enter(s, Field::MaxBoost, 0, 20.3);
    EXPECT_EQ(s.MaxBoostCode, 0);
}

TEST(CalcParams, SmoothCodeCarriesTheThreeSmoothingValues) {
    WizardState s;
    // The code is type x 256 + width index x 16 + threshold. 24 is 0x18: type 0, width index 1 for
    // 1/5 and threshold 8. A refused width, be it 1/7 or a good one with a blank behind it, leaves
    // the code as it was.
    EXPECT_EQ(s.SmoothCode, 24);
    CalcParams::SetSmoothType(s, 2);
    EXPECT_EQ(s.SmoothCode, 0x218);
    EXPECT_TRUE(CalcParams::EnterSmoothWidth(s, "1/6"));
    EXPECT_EQ(s.SmoothCode, 0x208);
    EXPECT_FALSE(CalcParams::EnterSmoothWidth(s, "1/7"));
    EXPECT_FALSE(CalcParams::EnterSmoothWidth(s, "1/6 "));
    EXPECT_EQ(s.SmoothCode, 0x208);
    // Direction 0 steps up and 1 steps down: the width index goes from 0 to 1 and the threshold
    // from 8 to 7, so 0x208 becomes 0x217.
    CalcParams::Step(s, Stepper::SmoothWidth, 0, 20.3);
    CalcParams::Step(s, Stepper::SmoothThr, 1, 20.3);
    EXPECT_EQ(s.SmoothCode, 0x217);
    s.SmoothCode = 0x213;
    // The other way round, for a code that was set without its parts, as after reading a wizard
    // file: 0x213 splits into 2, 1 and 3.
    CalcParams::DeriveSmoothing(s);
    EXPECT_EQ(s.SmoothType, 2);
    EXPECT_EQ(s.SmoothWidthIndex, 1);
    EXPECT_EQ(s.SmoothThr, 3);
    // Phase Only drops "Magn" smoothing and keeps magnitude and phase ("Enabled").
    for (int16_t type : {1, 2}) {
        SCOPED_TRACE(type);
        CalcParams::SetSmoothType(s, type);
        CalcParams::SetFirMode(s, 1);
        EXPECT_EQ(s.SmoothType, type == 1 ? 0 : 2);
        EXPECT_EQ(s.SmoothCode >> 8, s.SmoothType);
    }
}

TEST(CalcParams, WindowFloorRaisesBothFrequencies) {
    WizardState s;
    s.WinLenStep = 0;  // 2.0 ms resolves 500 Hz
    CalcParams::ApplyWindowFloor(s);
    // The floor is 1000 divided by the window length in milliseconds, the frequency with one full
    // period in the window. Step 30 below is 5.0 ms with a floor of 200 Hz, yet the 500 stays.
    EXPECT_EQ(s.MinFreq, 500);
    s.WinLenStep = 30;
    CalcParams::ApplyWindowFloor(s);
    EXPECT_EQ(s.MinFreq, 500) << "lengthening never lowers it";
    // A typed 300 is kept below a 400 Hz maximum, then raised to the floor; the maximum follows.
    s.WinLenStep = 0;
    s.MaxFreq = 400;
    s.MinFreq = 100;
    CalcParams::Enter(s, Field::MinFreq, 300, 20.3);
    EXPECT_EQ(s.MinFreq, 500);
    EXPECT_EQ(s.MaxFreq, 500);
}

// Keys in the boxes: the refused ones, the separator, the messages, and the display forms.
TEST_F(Calculate, TypedEntryKeepsToItsKeysAndShowsTheStoredValue) {
    FrmWizardFIR w;
    type(w, FrmWizardFIR::CalcBox::Latency, w.TextLatency, "25");
    EXPECT_EQ(ws().LatencyMs, 20.3);
    EXPECT_EQ(w.TextLatency->text(), "20.3");
    type(w, FrmWizardFIR::CalcBox::Latency, w.TextLatency, "4,45");
    EXPECT_EQ(ws().LatencyMs, 4.4) << "a comma becomes the locale's point";
    EXPECT_TRUE(boxes.shown().empty());

    int16_t key = 'x';
    // The handler takes the code by reference, so it needs a variable, not a literal. After the
    // refusal the box shows the stored value, 10.
    EXPECT_FALSE(w.CalcBox_KeyPress(FrmWizardFIR::CalcBox::Precision, key));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "  Incorrect value");
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(w.TextUpdownPrec->text(), "10");
    key = '.';
    EXPECT_FALSE(w.CalcBox_KeyPress(FrmWizardFIR::CalcBox::MaxBoost, key)) << "a boost is typed in whole dB";

    type(w, FrmWizardFIR::CalcBox::SmoothWidth, w.TextSmoothWidth, "1/7");
    EXPECT_EQ(boxes.shown().back().text, "Admited value: 1/6, 1/5, 1/4, 1/3, 1/2");
    EXPECT_EQ(boxes.shown().back().title, "Smoothing Width [Oct]");
    EXPECT_EQ(w.TextSmoothWidth->text(), "1/5");
    type(w, FrmWizardFIR::CalcBox::SmoothWidth, w.TextSmoothWidth, "1/6");
    EXPECT_EQ(ws().SmoothWidthIndex, 0);
    type(w, FrmWizardFIR::CalcBox::MaxBoost, w.TextMaxBoost, "31");
    EXPECT_EQ(w.TextMaxBoost->text(), "30");
    type(w, FrmWizardFIR::CalcBox::Precision, w.TextUpdownPrec, "");
    EXPECT_EQ(boxes.shown().back().text, "  Incorrect value") << "an empty box is no number";

    platform::Locale::state().DecimalCommaFlag = -1;
    // The typed point turns into the comma. 6.55 lies half-way between two steps and goes down to
    // 6.5. Half to even would give 66 tenths, so this value tells the two rules apart, while 4.45
    // would come out as 4.4 under both.
    type(w, FrmWizardFIR::CalcBox::Latency, w.TextLatency, "6.55");
    EXPECT_EQ(ws().LatencyMs, 6.5);
    EXPECT_EQ(w.TextLatency->text(), "6,5");
    platform::Locale::state().DecimalCommaFlag = 0;

    // Typing not confirmed with Enter is dropped when the box loses the focus.
    w.MinFreqText->setText("777");
    w.CalcBox_LostFocus(FrmWizardFIR::CalcBox::MinFreq);
    EXPECT_EQ(w.MinFreqText->text(), "250");
}

TEST_F(Calculate, HeldArrowsRepeatAfterHalfASecondThenEvery150Ms) {
    FrmWizardFIR w;
    ws().LatencyMs = 19.5;
    w.UpDown_MouseDown(int(Stepper::Latency), 0);
    EXPECT_EQ(ws().LatencyMs, 19.6) << "one step at once";
    ticks.advance(499);
    EXPECT_EQ(ws().LatencyMs, 19.6);
    ticks.advance(1);
    EXPECT_EQ(ws().LatencyMs, 19.7);
    ticks.advance(150);
    EXPECT_EQ(ws().LatencyMs, 19.8);
    // Nine more repeats fit into 1350 ms and would reach 19.8 + 0.9 = 20.7 ms, so it is the limit
    // that holds the value at 20.3.
    ticks.advance(1350);  // two seconds held: it stops at the longest latency
    EXPECT_EQ(ws().LatencyMs, 20.3);
    EXPECT_EQ(w.TextLatency->text(), "20.3");
    w.UpDown_MouseUp();
    ticks.advance(1000);
    EXPECT_EQ(ws().LatencyMs, 20.3);
    // Direction 1 steps down. The release comes before the half second is up, so the press counts
    // once: from the default code 38, or 20 dB, to 37.
    w.UpDown_MouseDown(int(Stepper::MaxBoost), 1);
    w.UpDown_MouseUp();
    EXPECT_EQ(ws().MaxBoostCode, 37);
}

TEST_F(Calculate, WindowHandleDragsToFortyMsAndTheArrowsReachFive) {
    FrmWizardFIR w;
    w.ImageWinLenght_MouseDown(0);
    w.ImageWinLenght_MouseMove(5000);  // far past the track's end
    w.ImageWinLenght_MouseUp();
    EXPECT_EQ(ws().WinLenStep, 380);
    EXPECT_EQ(w.TextWinLen->text(), "40");
    // The limit for the upward key refuses the step but does not pull a longer window back to 5.0
    // ms. Downward the key works from wherever the window stands, here from 40 to 39.9 ms.
    w.TextForFocus_KeyDown(Qt::Key_Up);
    EXPECT_EQ(ws().WinLenStep, 380) << "the arrows stop at 5.0 ms upward";
    w.TextForFocus_KeyDown(Qt::Key_Down);
    EXPECT_EQ(ws().WinLenStep, 379);
    EXPECT_EQ(w.TextWinLen->text(), "39.9");
    // Shortening to 2.0 ms raises the minimum frequency.
    type(w, FrmWizardFIR::CalcBox::WinLen, w.TextWinLen, "2");
    EXPECT_EQ(ws().MinFreq, 500);
    EXPECT_EQ(w.MinFreqText->text(), "500");
}

// The window on the handle's track: Line1 from the track's start to the window's end, at
// step / 380 x 2900 + 230 twips, Line2 from there to the track's end; the handle lit while the
// arrow keys move it, and not once the keys go elsewhere.
TEST_F(Calculate, TrackLinesMarkTheWindowAndTheHandleIsLitWhileItHasTheKeys) {
    FrmWizardFIR w;
    ws().CurrentPage = 3;
    ws().IrAvailable = -1;
    w.ShowWizardPage(3);
    w.show();
    // The second half of the test depends on keyboard focus, which a widget gets in an active
    // window, so the page is really shown and the test waits until it is active.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Fifteen twips make a pixel, and the fraction is cut twice, first to whole twips and then to
    // whole pixels. The expected places must be cut in the same way or they could be a pixel off.
    const auto pixels = [](double twips) { return int(twips) / 15; };
    const int trackStart = pixels(100), trackEnd = pixels(2900 + 100 + 130);
    struct Case { const char* typed; int16_t step; };
    for (const Case& c : {Case{"2", 0}, Case{"5", 30}, Case{"21", 190}, Case{"39.9", 379}, Case{"40", 380}}) {
        SCOPED_TRACE(c.typed);
        type(w, FrmWizardFIR::CalcBox::WinLen, w.TextWinLen, QString::fromLatin1(c.typed));
        ASSERT_EQ(ws().WinLenStep, c.step);
        // For 5.0 ms, step 30, this is 30 / 380 x 2900 + 230 = 458.9 twips, cut to 458 and then to
        // pixel 30.
        const int windowEnd = pixels(c.step / 380.0 * 2900 + 230);
        EXPECT_TRUE(w.Line1->isVisibleTo(&w));
        EXPECT_EQ(w.Line1->x(), trackStart);
        EXPECT_EQ(w.Line1->x() + w.Line1->width(), windowEnd);
        // Decided in pixels and not by the step: a 39.9 ms window ends at 3122 twips, which is
        // pixel 208 just like the track's end at 3130, so the second line is hidden for it as well
        // as for 40 ms.
        if (windowEnd < trackEnd) {
            EXPECT_TRUE(w.Line2->isVisibleTo(&w));
            EXPECT_EQ(w.Line2->x(), windowEnd);
            EXPECT_EQ(w.Line2->x() + w.Line2->width(), trackEnd);
        } else {
            EXPECT_FALSE(w.Line2->isVisibleTo(&w)) << "no rest of the track past a 40 ms window";
        }
        // Both run through the handle's middle, which stands at the window's end.
        const QRect handle = w.ImageWinLenght->geometry();
        EXPECT_TRUE(w.Line1->geometry().contains(QPoint(w.Line1->x(), handle.center().y())));
        // QRect::right() is the last column inside the rectangle, so 1 is added to get its edge.
        EXPECT_LE(std::abs(handle.right() + 1 - windowEnd), 1);
    }

    // A single pixel of the orange counts as lit, which leaves the rest of the handle's drawing
    // open.
    const auto lit = [&w] {
        const QImage face = w.ImageWinLenght->grab().toImage();
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                if (face.pixelColor(x, y) == QColor(255, 127, 39)) return true;
        return false;
    };
    EXPECT_FALSE(lit());
    // Sent as mouse events to the handle itself, because its click is what has to pass the
    // keyboard to TextForFocus.
    QTest::mousePress(w.ImageWinLenght, Qt::LeftButton, {}, QPoint(2, 5));
    QTest::mouseRelease(w.ImageWinLenght, Qt::LeftButton, {}, QPoint(2, 5));
    EXPECT_TRUE(w.TextForFocus->hasFocus());
    EXPECT_TRUE(lit()) << "lit while the arrow keys move it";
    QTest::keyClick(w.TextForFocus, Qt::Key_Down);
    EXPECT_EQ(ws().WinLenStep, 379);
    EXPECT_TRUE(lit());
    w.Text1->setFocus();
    EXPECT_FALSE(lit()) << "unlit once the keys go elsewhere";
}

// The blink check after a calculation: a changed parameter blinks the caption, setting it back
// stops the blinking at the next tick; FreqStep follows the window.
TEST_F(Calculate, CaptionBlinksWhileParametersDifferFromTheCalculation) {
    scriptDesign();
    FrmWizardFIR w;
    WizardState& s = ws();
    // Entering page 4 with a calculation allowed runs one without a click, and its parameters are
    // what the blink check compares with afterwards. With the default 5.0 ms window FreqStep is
    // 1000 / 5.0 = 200.
    s.CalcAllowed = -1;
    s.CurrentPage = 4;
    w.ShowWizardPage(4);
    ASSERT_EQ(s.FirCalculated, -1);
    EXPECT_EQ(s.FreqStep, 200);
    EXPECT_EQ(captionColour(w), kGrey);
    type(w, FrmWizardFIR::CalcBox::SmoothWidth, w.TextSmoothWidth, "1/6");
    ticks.advance(1000);
    EXPECT_EQ(s.ParamsChanged, -1);
    EXPECT_EQ(captionColour(w), kOrange);
    // Grey here is the other half of the blink and not the end of it: the width still differs from
    // the one calculated with until it is set back below.
    ticks.advance(1000);
    EXPECT_EQ(captionColour(w), kGrey);
    type(w, FrmWizardFIR::CalcBox::SmoothWidth, w.TextSmoothWidth, "1/5");
    ticks.advance(1000);
    EXPECT_EQ(s.ParamsChanged, 0);
    EXPECT_EQ(captionColour(w), kGrey);
    // The window length is not compared, and a new calculation stops the check at once.
    for (auto [step, freqStep] : {std::pair{int16_t(0), 500.0}, std::pair{int16_t(380), 25.0}}) {
        s.WinLenStep = step;
        // The latency is raised as well because a new window length alone would not start the
        // blinking. After CalculateFir no tick is let through, so the caption has to be grey by
        // that call itself. FreqStep is 1000 / 2.0 = 500 and then 1000 / 40 = 25.
        s.LatencyMs += 1.0;
        w.StartBlinkCheck();
        ticks.advance(1000);
        EXPECT_EQ(s.ParamsChanged, -1);
        w.CalculateFir();
        EXPECT_EQ(s.ParamsChanged, 0);
        EXPECT_EQ(captionColour(w), kGrey);
        EXPECT_EQ(s.FreqStep, freqStep);
        EXPECT_EQ(s.LastCalcWinLenStep, step);
    }
}

// The designer's calls of one calculation, in order, and the first calculation's check boxes.
TEST_F(Calculate, CallsTheDesignerInOrderAndTicksTracesOnlyOnce) {
    scriptDesign();
    // With the target bypassed the designer gets 0 dB for each band although the record holds -3
    // to +6 dB. Types, frequencies and Q are handed over as they are.
    DeviceImages::state().FirEqTargets[kSlot].EqBypass = 1;
    DeviceImages::state().FirEqTargets[kSlot].EqSmoothType = 2;
    for (int i = 0; i < 10; ++i) {
        DeviceImages::state().FirEqTargets[kSlot].BandType[size_t(i)] = 0;
        DeviceImages::state().FirEqTargets[kSlot].BandGain[size_t(i)] = -3.0 + i;
        DeviceImages::state().FirEqTargets[kSlot].BandFreq[size_t(i)] = 100.0 * (i + 1);
        DeviceImages::state().FirEqTargets[kSlot].BandQ[size_t(i)] = 2.0;
    }
    FrmWizardFIR w;
    WizardState& s = ws();
    s.MaxBoostCode = 0;
    objects.log.calls.clear();
    w.CalculateFir();
    std::vector<std::string> expected{"designer init 1 10 1024", "mode 0"};
    for (int i = 0; i < 10; ++i)
        expected.push_back("band " + std::to_string(i) + " 0 0 " + std::to_string(100 * (i + 1)) + " 2");
    // The length and rate of the IR, precision 10, the range 250 to 10000 Hz, latency 4 ms, then
    // smoothing type 0, width index 1 and threshold 8. The 1 behind them is the boost in dB, from
    // code 0; the second calculation has 30 in that place.
    const std::string compute = "compute 52800 48000 10 250 10000 4 0 1 8 1 0";
    expected.push_back(compute);
    expected.push_back("smooth 2");
    // The same compute runs before and after the target smoothing is set. The results are read
    // once, after the second pass.
    expected.push_back(compute);
    for (int i = 0; i < 11; ++i) expected.push_back("read " + std::to_string(i));
    EXPECT_EQ(objects.log.calls, expected);
    EXPECT_EQ(s.CalculatedFir.size(), 1024u);
    EXPECT_EQ(s.FirCalculated, -1);
    EXPECT_TRUE(w.ImgSaveFIR->isEnabled());
    // 16384 samples at 48 kHz put the frequencies 2.93 Hz apart; 6827 of them, 0 to 6826, end at
    // 19998 Hz, the last one below 20 kHz.
    EXPECT_EQ(s.IrFirPhaseDeg.size(), 6827u);

    // Ticked by the first calculation; what the user unticks stays unticked.
    const UCWizardModel& time = w.UC_GraphIRFIRTimeCalc->model();
    const UCWizardModel& freq = w.UC_GraphIRFIRFreqCalc->model();
    for (size_t k = 0; k < 3; ++k) EXPECT_TRUE(time.shown.TCheckOn[k] && time.shown.TCheckVisible[k]) << k;
    for (size_t k = 0; k < 4; ++k) EXPECT_TRUE(freq.shown.FCheckOn[k] && freq.shown.FCheckVisible[k]) << k;
    w.UC_GraphIRFIRTimeCalc->SetCheckBox(1, 0);
    w.UC_GraphIRFIRFreqCalc->SetCheckBox(1, 0);
    s.MaxBoostCode = 58;
    w.CalculateFir();
    // The log still holds the first calculation, so the new call is searched for instead of
    // comparing the whole list. Code 58 is 1 + 58 / 2 = 30 dB.
    EXPECT_NE(std::find(objects.log.calls.begin(), objects.log.calls.end(), "compute 52800 48000 10 250 10000 4 0 1 8 30 0"),
              objects.log.calls.end());
    EXPECT_FALSE(time.shown.TCheckOn[1]);
    EXPECT_FALSE(freq.shown.FCheckOn[1]);
    EXPECT_TRUE(time.shown.TCheckOn[0]);
    EXPECT_TRUE(boxes.shown().empty());
}

// The gain message comes with result 1; a calculation whose arrays fall short keeps what was.
TEST_F(Calculate, GainMessageAndShortResultsCommitNothing) {
    scriptDesign();
    objects.designer.computeResult = 1;
    FrmWizardFIR w;
    WizardState& s = ws();
    w.CalculateFir();
    // One message for the whole calculation, although both design passes return 1.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Filter gain has been reduced to avoid clipping");
    EXPECT_EQ(boxes.shown()[0].title, "");
    ASSERT_EQ(s.FirCalculated, -1);
    // A copy, because a wrong commit would overwrite the state's own array.
    const std::vector<double> kept = s.CalculatedFir;

    objects.designer.computeResult = 0;
    using R = FirDesigner::Result;
    for (R which : {R::CalculatedFir, R::IrFirTimeAxis, R::CalcTargetMagn}) {
        SCOPED_TRACE(int(which));
        // Makes all arrays whole again, so that just the one under test is a value short. The
        // group delay is whole but changed to 1.0: it would show in the state if results were
        // taken over one by one. The last calculated latency likewise has to stay at 4.0 although
        // 6.0 was asked for.
        scriptDesign();
        objects.designer.arrays[which].pop_back();
        objects.designer.arrays[R::FirGDly].assign(5, 1.0);
        s.LatencyMs = 6.0;
        w.CalculateFir();
        EXPECT_EQ(s.CalculatedFir, kept);
        EXPECT_EQ(s.FirGDly, std::vector<double>(5, 0.0));
        EXPECT_EQ(s.LastCalcLatencyMs, 4.0);
    }
}

// The FIR text: one line per coefficient, CR LF, 15 digits, the user's separator; refused while
// the parameters changed; a failed write said.
TEST_F(Calculate, SavesTheFirAsText) {
    scriptDesign();
    using R = FirDesigner::Result;
    std::vector<double>& fir = objects.designer.arrays[R::CalculatedFir];
    // Values that show the number format: sixteen digits that must be rounded to fifteen, so
    // ...3456 ends as ...346, a small value that needs an exponent, and a fraction without end.
    fir[0] = 0.1234567890123456;
    fir[1] = -2.5e-9;
    fir[2] = 1.0 / 3.0;
    FrmWizardFIR w;
    w.CalculateFir();
    const QString path = QDir(folder.path()).filePath("fir.txt");
    for (int comma : {0, -1}) {
        SCOPED_TRACE(comma);
        platform::Locale::state().DecimalCommaFlag = comma;
        dialogs.chooseNext(path);
        w.ImgSaveFIR_Click();
        QFile file(path);
        // Opened without text translation, so the CR before each LF can be seen in the bytes.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QList<QByteArray> lines = bytes.split('\n');
        // 1024 coefficients give 1024 line ends, and splitting at them leaves an empty piece
        // behind the last.
        ASSERT_EQ(lines.size(), 1025);  // the last line ends too
        EXPECT_TRUE(lines.back().isEmpty());
        for (int i = 0; i < 1024; ++i) ASSERT_TRUE(lines[i].endsWith('\r')) << i;
        const char* point = comma ? "0,123456789012346\r" : "0.123456789012346\r";
        EXPECT_EQ(lines[0], point);
        EXPECT_EQ(lines[1], comma ? "-2,5E-09\r" : "-2.5E-09\r");
        EXPECT_EQ(lines[2], comma ? "0,333333333333333\r" : "0.333333333333333\r");
        EXPECT_EQ(lines[192], "1\r");
        EXPECT_EQ(lines[3], "0\r");
    }
    platform::Locale::state().DecimalCommaFlag = 0;
    const platform::FileRequest& asked = dialogs.shown().back();
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.filter, "FIR (*.Txt)|*.txt");
    // The folder offered is still FIR under the program folder although the first file was saved
    // elsewhere; what carries over from the last choice is the name.
    EXPECT_EQ(asked.folder, QDir(folder.path()).filePath("FIR"));
    EXPECT_EQ(asked.fileName, "fir.txt") << "the name chosen last";

    ws().ParamsChanged = -1;
    // The refusal has to come before the file dialog, so the number of dialogs shown must not
    // grow.
    const int dialogsBefore = int(dialogs.shown().size());
    w.ImgSaveFIR_Click();
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown().back().text, "Can't save, please recalculate the FIR first");
    EXPECT_EQ(boxes.shown().back().title, "Save FIR");
    EXPECT_EQ(int(dialogs.shown().size()), dialogsBefore);

    ws().ParamsChanged = 0;
    // With the flag cleared the dialog opens again, and this time it is the writing that fails,
    // because the folder does not exist.
    dialogs.chooseNext(QDir(folder.path()).filePath("no/such/folder/fir.txt"));
    w.ImgSaveFIR_Click();
    EXPECT_EQ(boxes.shown().back().text, "The file could not be written.");
}

// The whole page on the machine's own objects: the IR measured through the simulated-room card
// by the real measurer, the calculation by the engine's designer.
TEST_F(Calculate, EngineDesignFollowsTheTargetOnAMeasuredLoudspeaker) {
    platform::audio::SimAudioSettings room;
    room.room.roomIr = platform::roomeq::makeRoom(platform::roomeq::RoomKind::Lr4Speaker, 3);
    room.room.latencySamples = 500;
    auto card = std::make_shared<platform::audio::SimAudioIo>(room);
    // Takes out the scripted factories that SetUp installed, so the page gets the real measurer
    // and designer. The audio hook and the card lister both lead to the same simulated card.
    WizardObjects::hooks().makeIrMeasurer = nullptr;
    WizardObjects::hooks().makeFirDesigner = nullptr;
    WizardObjects::hooks().audio = [card] { return card; };
    AsioEnumerator lister(card);
    WizardObjects::hooks().cardLister = [&lister]() -> CardLister* { return &lister; };
    ServiceWindows::state().FirInputSet = 0;
    WizardModule::globals().WizardAsioSelection = {0, 0, 0};
    WizardModule::globals().WizardCheckFlags = {1, 1, 0};
    WizardModule::globals().WizardGeometryConfirmed = 1;
    // Short polling keeps the test quick, while the page's own time-out of 50 s lies above the 30
    // s that the test waits.
    WizardPages::hooks().timings = {.pollMs = 5, .timeOutMs = 50000, .errorMs = 10};
    ServiceWindows::hooks().programFolder = [] {
        return QDir(QCoreApplication::applicationDirPath() + "/../..").absolutePath();
    };
    DeviceImages::SetDefaultFirEqTarget(kSlot);
    DeviceImages::FirEqTarget& target = DeviceImages::state().FirEqTargets[kSlot];
    target.EqBypass = 0;
    target.BandType[3] = 0;
    target.BandGain[3] = -3.0;
    target.BandFreq[3] = 2000.0;
    target.BandQ[3] = 1.0;
    FrmWizardFIR w;
    w.StartIrMeasure();
    // The page is disabled while it measures and enabled again at the end, which is the sign
    // waited for here. qWaitFor keeps events running meanwhile; a plain sleep would stall the
    // polling.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isEnabled(); }, 30000));
    WizardState& s = ws();
    ASSERT_EQ(s.CalcAllowed, -1);
    s.CurrentPage = 4;
    w.ShowWizardPage(4);
    ASSERT_EQ(s.FirCalculated, -1);
    ASSERT_EQ(s.CalculatedFir.size(), 1024u);
    // Equal lengths come first, since the loop below uses one index for all three arrays.
    ASSERT_EQ(s.IrFirMagn.size(), s.CalcMagnFreq.size());
    ASSERT_EQ(s.CalcTargetMagn.size(), s.CalcMagnFreq.size());
    // The corrected response lies on the drawn target inside the correction range.
    double worst = 0;
    for (size_t k = 0; k < s.CalcMagnFreq.size(); ++k)
        if (s.CalcMagnFreq[k] >= 300 && s.CalcMagnFreq[k] <= 8000)
            worst = std::max(worst, std::fabs(s.IrFirMagn[k] - s.CalcTargetMagn[k]));
    EXPECT_LT(worst, 1.5);
    // ... with the -3 dB bell at 2 kHz in it.
    const auto at = [&](double hz) {
        // Finds the first grid frequency at or above hz, which needs the grid in ascending order.
        const size_t k = size_t(std::lower_bound(s.CalcMagnFreq.begin(), s.CalcMagnFreq.end(), hz) - s.CalcMagnFreq.begin());
        return s.CalcTargetMagn[k];
    };
    // A difference of two levels of the target, so its overall level drops out and the bell is
    // left.
    EXPECT_NEAR(at(2000) - at(500), -3.0, 0.3);
    const auto peak = std::max_element(s.CalculatedFir.begin(), s.CalculatedFir.end(),
                                       [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    // 4 ms at 48 kHz are 192 samples, and the FIR's largest coefficient, whatever its sign, has to
    // lie within two samples of that.
    EXPECT_LE(std::abs(int(peak - s.CalculatedFir.begin()) - 192), 2);
    EXPECT_TRUE(boxes.shown().empty());
}

// The wizard file: written whole and read back exactly, the parameters brought into their ranges.
TEST_F(Calculate, WizardFileRoundTrip) {
    FrmWizardFIR w;
    WizardState& s = ws();
    s.MeasuredIr.assign(4096, 0.0);  // N = 4095
    // A decaying sine gives the samples varied values, so a shifted or shortened read would be
    // noticed. The comparison after reading is exact.
    for (size_t i = 0; i < s.MeasuredIr.size(); ++i) s.MeasuredIr[i] = std::sin(0.01 * double(i)) / (1.0 + double(i));
    s.MeasuredIrLast = 4095;
    DeviceImages::FirEqTarget& target = DeviceImages::state().FirEqTargets[kSlot];
    target.EqSmoothType = 1;
    target.EqBypass = 1;
    for (size_t i = 0; i < 10; ++i) {
        target.BandType[i] = int16_t(i % 3);
        target.BandFreq[i] = 100.0 * double(i + 1);
        target.BandQ[i] = 0.5 + 0.1 * double(i);
        target.BandGain[i] = -4.5 + double(i);
    }
    // A copy, because target refers to the record itself, which is wiped before the file is read.
    const DeviceImages::FirEqTarget saved = target;
    s.Precision = 7;
    s.MaxFreq = 12000;
    // Just the packed code is set here, not its three parts; after reading they have to come out
    // of it as 2, 1 and 3.
    s.SmoothCode = 0x213;
    // Out of range on purpose, like the taps choice of 0 below: after the round trip they are 20.3
    // and 1.
    s.LatencyMs = 25.0;
    s.FirMode = 1;
    s.TapsChoice = 0;
    s.MinFreq = 300;
    s.WinLenStep = 45;
    s.MaxBoostCode = 20;
    s.ZeroAdjustDb = -3.25;
    const std::vector<double> ir = s.MeasuredIr;
    const QString path = QDir(folder.path()).filePath("setup.wzn");
    dialogs.chooseNext(path);
    w.SaveWizardFile();
    // A 4-byte count, 4096 samples of 8 bytes and 296 bytes of parameters: 4 + 32768 + 296 =
    // 33068. With N as the index of the last sample this is 8N + 308.
    EXPECT_EQ(QFileInfo(path).size(), 33068);
    EXPECT_EQ(dialogs.shown().back().filter, "file program (*.Wzn)|*.wzn");

    // Everything changed, then read back.
    s.Precision = 10;
    s.SmoothCode = 24;
    s.MeasuredIr.assign(10, 0.0);
    target = DeviceImages::FirEqTarget{};
    objects.log.calls.clear();
    dialogs.chooseNext(path);
    ASSERT_TRUE(w.OpenWizardFile());
    EXPECT_EQ(dialogs.shown().back().filter, "file program (*.Wzn)|*.wzn|file program (*.Wiz)|*.wiz");
    EXPECT_EQ(s.MeasuredIr, ir);
    EXPECT_EQ(s.MeasuredIrLast, 4095);
    EXPECT_EQ(s.Precision, 7);
    EXPECT_EQ(s.MaxFreq, 12000);
    EXPECT_EQ(s.MinFreq, 300);
    EXPECT_EQ(s.SmoothType, 2);
    EXPECT_EQ(s.SmoothWidthIndex, 1);
    EXPECT_EQ(s.SmoothThr, 3);
    EXPECT_EQ(s.LatencyMs, 20.3);
    EXPECT_EQ(s.FirMode, 1);
    EXPECT_EQ(s.TapsChoice, 1);
    EXPECT_EQ(s.WinLenStep, 45);
    EXPECT_EQ(s.MaxBoostCode, 20);
    EXPECT_EQ(s.ZeroAdjustDb, -3.25);
    EXPECT_EQ(s.CalcAllowed, -1);
    EXPECT_EQ(target.BandGain, saved.BandGain) << "the stored gains stay in the record";
    EXPECT_EQ(target.BandQ, saved.BandQ);
    EXPECT_EQ(target.EqBypass, 1);
    // The designer is made again with the file's mode and the bypassed target at 0 dB.
    ASSERT_GE(objects.log.calls.size(), 12u);
    EXPECT_EQ(objects.log.calls[0], "designer init 1 10 1024");
    EXPECT_EQ(objects.log.calls[1], "mode 1");
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(objects.log.calls[2 + i], QStringLiteral("band %1 %2 0 %3 %4")
                                                .arg(i)
                                                .arg(i % 3)
                                                .arg(QString::number(saved.BandFreq[i], 'g', 17),
                                                     QString::number(saved.BandQ[i], 'g', 17))
                                                .toStdString());
    EXPECT_TRUE(boxes.shown().empty());
}

// A file that is short, long, damaged or holds what no number is gives "Wrong File", changes
// nothing and is never removed.
TEST_F(Calculate, WizardFileRefusesWhatIsNotWhole) {
    FrmWizardFIR w;
    WizardState& s = ws();
    s.MeasuredIr.assign(100, 0.0);
    s.MeasuredIr[10] = 1.0;
    const QString good = QDir(folder.path()).filePath("good.wzn");
    dialogs.chooseNext(good);
    w.SaveWizardFile();
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    // 8N + 308 with N = 99 is 1100 bytes. The cases below are cut from or built on this one good
    // file, so each has a single thing wrong with it.
    ASSERT_EQ(whole.size(), 8 * 99 + 308);
    QByteArray notFinite = whole;
    const double nan = std::nan("");
    // The samples start behind the 4-byte count, so this overwrites the sixth one. data() detaches
    // the copy first, and whole stays as it was.
    std::memcpy(notFinite.data() + 4 + 8 * 5, &nan, 8);
    QByteArray negative = whole;
    // The highest byte of the count, which is stored low byte first; 0x80 there sets its sign bit.
    negative[3] = char(0x80);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {{"empty", QByteArray()},         {"nine bytes", whole.left(9)},
                          {"one byte short", whole.chopped(1)}, {"one byte more", whole + 'x'},
                          {"a sample not a number", notFinite}, {"a negative count", negative}};
    // Unlike the precision in the good file, which was saved with the default 10, so a refused
    // file that had been applied in part would show.
    s.Precision = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(folder.path()).filePath(QString::fromLatin1(c.name) + ".wiz");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        // Closed before the page opens it, so that the bytes are in the file and no longer in a
        // buffer.
        out.close();
        boxes.clear();
        dialogs.chooseNext(path);
        EXPECT_FALSE(w.OpenWizardFile());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Wrong File");
        EXPECT_EQ(s.Precision, 4);
        EXPECT_EQ(s.MeasuredIr.size(), 100u);
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    // Saving reports a folder that does not exist with a message of its own, not with the one for
    // a bad file.
    dialogs.chooseNext(QDir(folder.path()).filePath("no/such/folder/x.wzn"));
    boxes.clear();
    w.SaveWizardFile();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The file could not be written.");
}
