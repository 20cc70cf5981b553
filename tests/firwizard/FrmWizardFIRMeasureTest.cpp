// The wizard's measurements against a simulated SAT: the microphone test and its level bar, the
// IR measurement and its time-out on a scripted measurer, the whole chain on the simulated-room
// card, IR files, response texts and the IR opener.
#include "common/DeviceImageLayout.h"
#include "common/IrwFile.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/AsioEnumerator.h"
#include "editor/firwizard/CardPanel.h"
#include "editor/firwizard/FrmWizardFIR.h"
#include "editor/firwizard/IrTextFile.h"
#include "editor/firwizard/MeasurementBypass.h"
#include "editor/devicemodel/FirTaps.h"
#include "platform/audio/SweepMeasurement.h"
#include "tests/roomeq/MeasureCompare.h"
#include "tests/support/DeviceFrames.h"
#include "tests/support/FakeAudioIo.h"
#include "tests/support/UnitFirPath.h"
#include "editor/firwizard/WizardObjects.h"
#include "editor/firwizard/WizardState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "platform/audio/SimAudioIo.h"
#include "platform/roomeq/Sweep.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "platform/ui/ClickableLabel.h"
#include "tests/support/PaintCounter.h"
#include "tests/support/EditWindowFixture.h"
#include "tests/support/FakeWizardObjects.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <csignal>
#include <numbers>

namespace ZP = common::ZazPayload;

using namespace editor;
using namespace editor::firwizard;

namespace {

// The index of the unit in DeviceImages' SatParams and in the fixture's unit(). The tests set
// CurrentDevice to the same number, so the wizard and the checks talk about one unit.
constexpr int16_t kSlot = 1;
// Address in the simulated unit's memory of the parameter record it works with. SetUp writes the
// record there and unitParams() reads it back from there.
constexpr uint32_t kLiveParams = 384;

// A SAT unit chosen in its edit window, a card and its channels chosen, the scripted objects.
class Measuring : public testsupport::EditWindowFixture {
protected:
    // Each step leans on an earlier one: the unit must exist before its image is read, and the
    // image must be in the unit before the snapshot in before is taken. Anything that changes the
    // unit's parameters after this must take before again, or expectRestored() compares with a
    // stale state.
    void SetUp() override {
        EditWindowFixture::SetUp();
        addUnit(kSlot, 0);
        EditState::state().CurrentDevice = kSlot;
        ServiceWindows::state().FirInputSet = 0;
        ServiceWindows::hooks().programFolder = [this] { return folder.path(); };
        // One card with one input and one output, so the selection {0, 0, 0} below names entries
        // that exist. A test that needs an incomplete choice puts -1 in one of the places.
        objects.lister.cards = {{"Card", true, {"In 1"}, {"Out 1"}}};
        objects.install();
        WizardModule::globals().WizardAsioSelection = {0, 0, 0};
        WizardModule::globals().WizardCheckFlags = {1, 1, 0};
        WizardModule::globals().WizardGeometryConfirmed = 1;
        // The unit's loudness and its input FIR on, so a measurement has something to switch off.
        common::SatParamBytes image = DeviceImages::state().SatParams[kSlot];
        // Bit 7 of a block's switch byte means off. Clearing it turns the loudness on, which gives
        // the preparation something to change; the FIR enable byte on the next line works the same
        // way, with a set bit meaning bypassed.
        image[30] &= 0x7F;
        image[common::SatParam::InputFirEnable] = 0;
        DeviceImages::state().SatParams[kSlot] = image;
        // The editor's image and the unit keep the record in different byte orders, so it is
        // converted on the way in. Image and unit then agree, which a restore built from the image
        // relies on.
        unit(kSlot).write(kLiveParams, common::satParamsRecordToDevice(image));
        // The frames logged so far belong to the set-up. With them gone, a non-empty log later
        // means that the wizard itself wrote to the unit.
        unit(kSlot).clearReceived();
        before = unitParams();
    }
    std::vector<uint8_t> unitParams() { return unit(kSlot).read(kLiveParams, common::kSatParamsSize); }
    // The unit is back as it was, after frames that switched its dynamics off and on again.
    void expectRestored() {
        // Equality alone would also hold if the wizard had left the unit untouched, so at least
        // one frame must have arrived. A test that measures twice clears the log in between,
        // otherwise the first run's frames satisfy this for the second.
        EXPECT_FALSE(unit(kSlot).received().empty()) << "the unit was prepared and restored";
        EXPECT_EQ(unitParams(), before);
    }
    // Returns the log from the first call that starts with the given text through to the end,
    // later calls of other kinds included. With no match the result is empty, so .at(0) on it
    // throws and the test fails cleanly.
    std::vector<std::string> callsFrom(const char* first) {
        const auto& calls = objects.log.calls;
        // rfind with start position 0 can match at the front alone, which makes it a starts-with
        // test.
        auto at = std::find_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(first, 0) == 0; });
        return {at, calls.end()};
    }
    // Counts the lit segments of the level bar: 0 to 7 are green, 8 to 13 yellow, 14 to 17 red,
    // each colour with a dark picture at [0] and a lit one at [1]. A segment that shows neither
    // picture of its own colour fails the test with its number.
    int litSegments(const FrmWizardFIR& w) {
        int lit = 0;
        for (int n = 0; n < 18; ++n) {
            const auto& pictures = n >= 14 ? w.ImgRedVm : n >= 8 ? w.ImgYellowVm : w.ImgGreenVm;
            // Copies of a QPixmap share their cache key, so equal keys show that the label holds
            // that very picture, without comparing pixels.
            if (w.ImgVuM[size_t(n)]->pixmap().cacheKey() == pictures[1].cacheKey()) ++lit;
            else EXPECT_EQ(w.ImgVuM[size_t(n)]->pixmap().cacheKey(), pictures[0].cacheKey()) << n;
        }
        return lit;
    }

    QTemporaryDir folder;
    testsupport::FakeWizardObjects objects;
    std::vector<uint8_t> before;
};

// A recognisable response: a peak of 0.8 and a smaller negative sample three places later. The
// caller must keep peak + 3 below length, as the index is not checked.
std::vector<double> impulseAt(size_t length, size_t peak) {
    std::vector<double> ir(length, 0.0);
    ir[peak] = 0.8;
    ir[peak + 3] = -0.2;
    return ir;
}

}  // namespace

TEST_F(Measuring, LevelBarLightsBySegmentThresholds) {
    FrmWizardFIR w;
    struct Row { float level; int lit; };
    // The rows sit on both sides of the colour borders. At -17 the eight green segments are full
    // and at -18 one is missing; -7 fills green and yellow (8 + 6 = 14), and -6 adds the first
    // red. Levels above 0 stay at 18, those below -30 light nothing, and -15.5 checks a level
    // between whole numbers.
    const Row rows[] = {{-6, 15}, {-7, 14}, {-17, 8}, {-18, 7}, {0, 18}, {3, 18}, {-30, 1}, {-31, 0}, {-15.5f, 9}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        float level = r.level;
        w.ShowLevelBar(level);
        EXPECT_EQ(litSegments(w), r.lit);
    }
}

// Walks one microphone test from start to end by calling the poll slot by hand. Each call uses up
// one entry of the scripted progress and running lists, so the third call sees the 0 that ends the
// test, while the single peak entry serves every poll.
TEST_F(Measuring, MicrophoneTestMetersAndRestoresTheUnit) {
    objects.measurer.peaks = {0.5f};  // ln(0.5) x 8.686 = -6.02 -> -6
    objects.measurer.progress = {30, 60};
    objects.measurer.testRunning = {1, 1, 0};
    FrmWizardFIR w;
    // The window has to be shown for the paint count and the visibility check further down: a
    // hidden widget is not painted and reports itself invisible in any case.
    w.show();
    w.StartMicTest();
    EXPECT_EQ(callsFrom("test").at(0),
              "test 0 0 0 48000 " + QDir(folder.path()).filePath("TS/SW.wav").toStdString());
    EXPECT_FALSE(w.isEnabled());
    EXPECT_EQ(w.MeasureStatusLbl->text(), "Testing MIC ...");
    EXPECT_TRUE(w.MicTestProgressTimer->isActive());
    EXPECT_EQ(w.TimerTimeOut->interval(), 50000);
    EXPECT_NE(unitParams(), before) << "the unit's dynamics are off while it is measured";

    w.MicTestProgressTimer_Timer();
    EXPECT_EQ(w.PeakValueLbl->text(), "-6");
    EXPECT_EQ(litSegments(w), 15);
    EXPECT_EQ(w.ProgressBar1->value(), 30);
    // The same level again: nothing of the bar or the read-out is painted again.
    QTest::qWait(20);
    // The wait before this lets the paints of the first poll run out before counting begins, and
    // the wait after the second poll gives a needless repaint time to arrive. Without either one
    // the count of 0 would prove little.
    testsupport::PaintCounter counter;
    for (QLabel* segment : w.ImgVuM) segment->installEventFilter(&counter);
    w.PeakValueLbl->installEventFilter(&counter);
    w.MicTestProgressTimer_Timer();
    QTest::qWait(20);
    EXPECT_EQ(counter.paints, 0);
    // The bar has moved from 30 to 60, so the second poll did its work and the zero paints are not
    // those of a poll that did nothing.
    EXPECT_EQ(w.ProgressBar1->value(), 60);

    w.MicTestProgressTimer_Timer();  // the test has ended
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(w.MicTestProgressTimer->isActive());
    EXPECT_FALSE(w.TimerTimeOut->isActive());
    EXPECT_FALSE(w.ProgressBar1->isVisible());
    EXPECT_TRUE(boxes.shown().empty());
    expectRestored();
}

// While the test holds the window, the bar is drawn as lit as it is: not greyed out.
TEST_F(Measuring, TheLevelBarStaysLiveWhileTheTestRuns) {
    objects.measurer.peaks = {0.5f};
    objects.measurer.testRunning = {1, 1, 1};
    FrmWizardFIR w;
    w.show();
    w.StartMicTest();
    w.MicTestProgressTimer_Timer();
    // A disabled QLabel normally draws its pixmap greyed out, so the colours below say something
    // only while the window is disabled.
    ASSERT_FALSE(w.isEnabled());
    const QImage lit = w.ImgVuM[0]->grab().toImage();
    EXPECT_EQ(lit.pixelColor(lit.width() / 2, lit.height() / 2), QColor(0, 0xC0, 0)) << "the lit green segment";
    const QImage dark = w.ImgVuM[17]->grab().toImage();
    // darker(400) gives a quarter of the brightness: red 0xE0 is 224, so the unlit top segment
    // shows 56. At -6 dB the bar reaches segment 14, which leaves segment 17 dark.
    EXPECT_EQ(dark.pixelColor(dark.width() / 2, dark.height() / 2), QColor(0xE0, 0, 0).darker(400));
}

// Both rows must end alike: one error box, the window enabled again, the read-out empty, the
// measurer stopped and the unit restored. Here the wizard's real timers run, unlike in the tests
// that call the poll slot themselves.
TEST_F(Measuring, APollThatFailsOrNoEndTimesTheTestOut) {
    struct Row { const char* name; std::vector<float> peaks; };
    // A peak of 0 has no logarithm and so no level to show, which makes the poll fail. A peak of
    // 0.5 polls well, but with testRunning held at 1 the test goes on until the time-out.
    const Row rows[] = {{"a peak of 0", {0.0f}}, {"no end within the time-out", {0.5f}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        objects.measurer.peaks = r.peaks;
        // The last entry of a scripted list is repeated, so this single 1 keeps the test running
        // for as long as it is polled.
        objects.measurer.testRunning = {1};
        // A failing poll arms the time-out anew each time: polls come less often than it fires.
        WizardPages::hooks().timings = {.pollMs = 20, .timeOutMs = 60, .errorMs = 10};
        boxes.clear();
        unit(kSlot).clearReceived();
        FrmWizardFIR w;
        w.StartMicTest();
        // The box comes from a timer, so the event loop has to run until it appears. It must be an
        // ASSERT, because the next lines index the first box.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown().empty(); }, 5000));
        EXPECT_EQ(boxes.shown()[0].text, "Can't complete the measurement, please check your ASIO card settings");
        EXPECT_EQ(boxes.shown()[0].title, "Test");
        EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Critical);
        EXPECT_TRUE(w.isEnabled());
        EXPECT_EQ(w.PeakValueLbl->text(), "");
        EXPECT_FALSE(w.MicTestProgressTimer->isActive());
        EXPECT_EQ(objects.log.calls.back(), "stop");
        expectRestored();
    }
}

TEST_F(Measuring, ARefusedStartShowsItsTextAndPutsTheUnitBack) {
    objects.measurer.startError = "The sound card is not available.";
    FrmWizardFIR w;
    // Both starts have the same duty when the measurer refuses: show its text as it is, without a
    // title, and undo the preparation. The unit is prepared before the measurer is asked, which is
    // why frames are expected here although nothing was measured.
    for (auto start : {&FrmWizardFIR::StartMicTest, &FrmWizardFIR::StartIrMeasure}) {
        boxes.clear();
        unit(kSlot).clearReceived();
        (w.*start)();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "The sound card is not available.");
        EXPECT_EQ(boxes.shown()[0].title, "");
        EXPECT_TRUE(w.isEnabled());
        expectRestored();
    }
}

// A selection with -1 in it is caught before anything else happens. The unit gets no frame and the
// measurer no call, so there is nothing to restore; the title of each box tells which of the two
// starts was refused.
TEST_F(Measuring, IncompleteCardChoiceStartsNothing) {
    WizardModule::globals().WizardAsioSelection = {0, -1, 0};
    FrmWizardFIR w;
    unit(kSlot).clearReceived();
    w.StartMicTest();
    w.StartIrMeasure();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "Please set all ASIO parameters");
    EXPECT_EQ(boxes.shown()[0].title, "Test Mic");
    EXPECT_EQ(boxes.shown()[1].title, "Measure IR");
    EXPECT_TRUE(unit(kSlot).received().empty());
    EXPECT_TRUE(callsFrom("test").empty());
    EXPECT_TRUE(callsFrom("measure ").empty());
}

TEST_F(Measuring, IrMeasurementStatesCaptionsAndTheWindowLength) {
    struct Row { int16_t step; int32_t windowUs; double freqStep; };
    // Both rows fit a window of 2000 + 100 x step microseconds: step 30 gives 5000 and step 6
    // gives 2600. The frequency step is the whole part of 1000000 divided by the window: 1000000 /
    // 5000 = 200, and 1000000 / 2600 = 384.6 gives 384.
    const Row rows[] = {{30, 5000, 200}, {6, 2600, 384}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        // One state for each poll below: 1 while the sweep is measured, twice, then 2 while the IR
        // is computed, then 3 when it is ready. The progress entries belong to the first three
        // polls.
        objects.measurer.states = {1, 1, 2, 3};
        objects.measurer.peaks = {0.5f};
        objects.measurer.progress = {40, 100, 77};
        objects.measurer.ir = impulseAt(52800, 4800);
        objects.log.calls.clear();
        unit(kSlot).clearReceived();
        FrmWizardFIR w;
        WizardState& s = WizardModule::state();
        s.WinLenStep = r.step;
        // These flags use 0 for no and -1 for yes. Starting from 0 shows that the -1 checked at
        // the end comes from this measurement and not from the row before, as the wizard's state
        // outlives each window.
        s.CalcAllowed = 0;
        w.StartIrMeasure();
        EXPECT_EQ(callsFrom("measure ").at(0), "measure 0 0 0 48000 1000 " +
                                                  QDir(folder.path()).filePath("TS/SW.wav").toStdString() + " " +
                                                  QDir(folder.path()).filePath("TS/ISW.wav").toStdString());
        EXPECT_EQ(w.BtnLblMeasure->text(), "Measuring IR....");
        EXPECT_EQ(w.LblPeakMis->text(), "Peak Level = --");
        EXPECT_EQ(s.RunningMeasurement, 1);
        EXPECT_FALSE(w.isEnabled());

        w.MeasureProgressTimer_Timer();
        EXPECT_EQ(w.LblPeakMis->text(), "Peak Level = -6 dB");
        EXPECT_EQ(w.ProgressBar2->value(), 40);
        w.MeasureProgressTimer_Timer();
        // The progress of 100 arrives while the state is still 1, so the bar keeps the 40 of the
        // poll before. The next poll reports state 2 and its 77 is shown again.
        EXPECT_EQ(w.ProgressBar2->value(), 40) << "100 % while still measuring leaves the bar";
        w.MeasureProgressTimer_Timer();
        EXPECT_EQ(w.BtnLblMeasure->text(), "Computing IR ...");
        EXPECT_FALSE(w.LblPeakMis->isVisibleTo(&w));
        EXPECT_EQ(w.ProgressBar2->value(), 77);
        w.MeasureProgressTimer_Timer();
        EXPECT_EQ(w.BtnLblMeasure->text(), "Measure IR");
        EXPECT_TRUE(w.isEnabled());
        EXPECT_FALSE(w.MeasureProgressTimer->isActive());
        EXPECT_FALSE(w.TimerTimeOut->isActive());
        EXPECT_EQ(s.MeasuredIr, objects.measurer.ir);
        // The index of the last sample, not the count: 52800 samples end at 52799.
        EXPECT_EQ(s.MeasuredIrLast, 52799);
        EXPECT_EQ(s.WindowedIr, objects.measurer.ir) << "the scripted window keeps the IR";
        EXPECT_EQ(s.CalcAllowed, -1);
        EXPECT_EQ(s.IrTaken, -1);
        EXPECT_EQ(s.IrAvailable, -1);
        EXPECT_DOUBLE_EQ(s.FreqStep, r.freqStep);
        // Bins 0 to 6826 of a 16384-point transform at 48000 Hz. One bin is 48000 / 16384 = 2.93
        // Hz, so the last lies at 19998 Hz and the next would pass 20 kHz.
        EXPECT_EQ(s.IrPhaseDeg.size(), size_t(6827));
        // The order matters: the measurer is given the IR, windows it with the length of this row,
        // and is then given an IR of the same length again. Later calls may follow, so just the
        // first three are pinned.
        const std::vector<std::string> ir = callsFrom("set");
        ASSERT_GE(ir.size(), 3u);
        EXPECT_EQ(ir[0], "set 52800 48000");
        EXPECT_EQ(ir[1], "window 1 " + std::to_string(r.windowUs) + " 48000");
        EXPECT_EQ(ir[2], "set 52800 48000");
        EXPECT_FALSE(w.ImgSaveIR->isHidden());
        EXPECT_TRUE(w.navigationEnabled(2));
        expectRestored();
    }
}

// The first poll already reports state 3, so neither measuring nor computing was ever seen. The
// wizard must take the IR without relying on the captions and steps of those two states.
TEST_F(Measuring, AnIrReadyAtTheFirstTickIsTakenAtOnce) {
    objects.measurer.states = {3};
    objects.measurer.ir = impulseAt(1000, 100);
    FrmWizardFIR w;
    w.StartIrMeasure();
    w.MeasureProgressTimer_Timer();
    EXPECT_EQ(WizardModule::state().MeasuredIr, objects.measurer.ir);
    EXPECT_TRUE(w.isEnabled());
    expectRestored();
}

// The frames around one IR measurement, each written out from the image: the input FIR, the
// loudness, the compressor and limiter 0 switched off before the sweep and on again after it, the
// FIR last; blocks already off are left alone. The unit holds what it held before.
TEST_F(Measuring, AnIrMeasurementSendsExactlyThePrepareAndRestoreFrames) {
    using testsupport::cmd;
    common::SatParamBytes p = DeviceImages::state().SatParams[kSlot];
    const std::pair<int, uint8_t> on[] = {{26, 0x11}, {27, 0x22}, {28, 0x33},     // compressor
                                          {29, 0x25}, {30, 0x13},                 // loudness
                                          {486, 0x05}, {488, 0x06}, {490, 0x07}};  // limiter 0
    // Each block gets values that differ from one another, so a frame with two bytes swapped
    // cannot pass. The bytes at 28, 30 and 490 are the switches and have bit 7 clear, which means
    // on.
    for (const auto& [offset, value] : on) p[size_t(offset)] = value;
    // The switch bytes of other blocks, set to off beforehand. No frame for them may turn up in
    // either journal below, since switching them back on afterwards would change the user's
    // settings.
    for (int o : {330, 478, 479, 491}) p[size_t(o)] |= 0x80;
    p[common::SatParam::InputFirEnable] = 0;
    DeviceImages::state().SatParams[kSlot] = p;
    unit(kSlot).write(kLiveParams, common::satParamsRecordToDevice(p));
    unit(kSlot).clearReceived();
    // SetUp took its snapshot before these values were written, so it is taken again for the final
    // comparison.
    before = unitParams();
    objects.measurer.states = {3};
    objects.measurer.ir = impulseAt(1000, 100);
    FrmWizardFIR w;
    w.StartIrMeasure();
    // A switched-off block is sent whole, with bit 7 set in its switch byte and the rest
    // unchanged. Loudness 0x13 becomes 0x93 beside 0x25, compressor 0x33 becomes 0xB3 between 0x22
    // and 0x11, and limiter 0x07 becomes 0x87 between 0x06 and 0x05. The FIR frame goes first, its
    // final 1 meaning bypassed.
    EXPECT_EQ(testsupport::journalOf(unit(kSlot).received()),
              (testsupport::Journal{cmd(13, {0, 0, 1}), cmd(16, {0, 0x93, 0x25}), cmd(9, {0, 0x22, 0xB3, 0x11}),
                                    cmd(8, {0, 0x06, 0x87, 0x05})}));
    const std::vector<uint8_t> prepared = unitParams();
    for (int o : {28, 30, 490}) {
        // The offsets are those of the editor's image, while unitParams() returns the unit's own
        // order, so the position is translated before the two are compared.
        SCOPED_TRACE(o);
        EXPECT_EQ(prepared[size_t(common::satParamDevicePosition(o))], p[size_t(o)] | 0x80) << "off while measuring";
    }
    unit(kSlot).clearReceived();
    w.MeasureProgressTimer_Timer();
    ASSERT_TRUE(w.isEnabled());
    // The same frames with bit 7 clear again. The FIR, bypassed first, is the last to come back,
    // so the other blocks already have their settings when it does.
    EXPECT_EQ(testsupport::journalOf(unit(kSlot).received()),
              (testsupport::Journal{cmd(16, {0, 0x13, 0x25}), cmd(9, {0, 0x22, 0x33, 0x11}), cmd(8, {0, 0x06, 0x07, 0x05}),
                                    cmd(13, {0, 0, 0})}));
    EXPECT_EQ(unitParams(), before);
    // The off state goes to the unit and not into the image. The image therefore still holds the
    // values to restore, and an editor that reads it during a measurement sees the user's
    // settings.
    EXPECT_EQ(DeviceImages::state().SatParams[kSlot], p) << "the editor's image never changes";
}

// A measurement that never ends times out quietly; one that ends without an IR says so.
TEST_F(Measuring, AFailedMeasurementForbidsTheCalculationAndSaysWhyWhenItEnded) {
    struct Row { const char* name; std::vector<int32_t> states; std::vector<double> ir; const char* message; };
    // In the first row the state stays at 1 until the 100 ms time-out, which ends the measurement
    // without a box. In the second the measurer reports ready with an empty IR, which must be
    // treated as a failure and explained.
    const Row rows[] = {{"never ready", {1}, {}, nullptr},
                        {"ready without an IR", {3}, {}, "The measurement gave no impulse response."}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        objects.measurer.states = r.states;
        objects.measurer.ir = r.ir;
        WizardPages::hooks().timings = {.pollMs = 20, .timeOutMs = 100, .errorMs = 10};
        unit(kSlot).clearReceived();
        boxes.clear();
        FrmWizardFIR w;
        WizardState& s = WizardModule::state();
        s.CalcAllowed = -1;  // an IR of an earlier measurement is held
        w.StartIrMeasure();
        // Waits for the time-out timer as well as for the window, so that the checks look at the
        // finished state and not at one with a time-out still to come.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.isEnabled() && !w.TimerTimeOut->isActive(); }, 5000));
        EXPECT_FALSE(w.MeasureProgressTimer->isActive());
        EXPECT_EQ(s.CalcAllowed, 0);
        EXPECT_EQ(w.BtnLblMeasure->text(), "Measure IR");
        if (r.message) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, QString::fromLatin1(r.message));
            EXPECT_EQ(boxes.shown()[0].title, "Measure IR");
        } else {
            EXPECT_TRUE(boxes.shown().empty());
        }
        EXPECT_EQ(objects.log.calls.back(), "stop");
        expectRestored();
    }
}

// The scripted state stays at 1, so the measurement is still running when the inner scope destroys
// the wizard. Its destruction has to stop the measurer and restore the unit; otherwise the unit
// would be left with its dynamics off.
TEST_F(Measuring, ClosingTheWizardEndsARunningMeasurement) {
    objects.measurer.states = {1};
    {
        FrmWizardFIR w;
        w.StartIrMeasure();
        EXPECT_NE(unitParams(), before);
    }
    EXPECT_EQ(objects.log.calls.back(), "stop");
    expectRestored();
}

// The wizard's own measurer on the simulated-room card, with the shipped sweep of the build.
class SimulatedRoom : public Measuring {
protected:
    // Builds a simulated card around the given room and latency and points the wizard's hooks at
    // it. Call it before the wizard is created, and not while one still lives: a second call
    // replaces card and lister, and the old lister, handed out as a raw pointer, is gone.
    void useRoom(platform::roomeq::RoomKind kind, uint64_t seed, double latency) {
        platform::audio::SimAudioSettings room;
        room.room.roomIr = platform::roomeq::makeRoom(kind, seed);
        room.room.latencySamples = latency;
        card = std::make_shared<platform::audio::SimAudioIo>(room);
        lister = std::make_unique<AsioEnumerator>(card);
        // Takes away the scripted measurer that SetUp installed, so the wizard makes its own on
        // the card from the audio hook.
        WizardObjects::hooks().makeIrMeasurer = nullptr;
        WizardObjects::hooks().audio = [this] { return card; };
        WizardObjects::hooks().cardLister = [this]() -> CardLister* { return lister.get(); };
        WizardPages::hooks().timings = {.pollMs = 5, .timeOutMs = 50000, .errorMs = 10};
        // The sweep files are read from the TS folder two levels above the test program, where the
        // temporary folder of the other tests has none.
        ServiceWindows::hooks().programFolder = [] {
            return QDir(QCoreApplication::applicationDirPath() + "/../..").absolutePath();
        };
    }
    std::shared_ptr<platform::audio::SimAudioIo> card;
    std::unique_ptr<AsioEnumerator> lister;
};

// The card's control-panel button opens our panel of the chosen card, in front of the wizard:
// the card, its channels, and the rate and block the measurements run it at.
TEST_F(SimulatedRoom, TheControlPanelButtonShowsWhatTheMeasurementsUseOfTheCard) {
    useRoom(platform::roomeq::RoomKind::Speaker, 2, 700);
    FrmWizardFIR w;
    w.setWindowModality(Qt::ApplicationModal);  // as the program shows it
    w.show();
    w.DevListAsio->setCurrentRow(0);
    w.DevListAsio_Click();
    ASSERT_TRUE(w.BtnASIOControlPanelLbl->isEnabled());
    // The panel's texts are copied out while it is open, because the checks run after it has been
    // closed.
    struct Seen {
        bool shown = false;
        QWidget* owner = nullptr;
        QString device, channels, rate, buffer;
    } seen;
    // Queued before the click, because the click returns after the modal panel has closed. The
    // panel's own event loop runs this, reads the labels and presses Close. If another window or
    // none is active it does nothing, and seen.shown stays false.
    QTimer::singleShot(0, [&] {
        auto* panel = dynamic_cast<CardPanel*>(QApplication::activeModalWidget());
        if (!panel) return;
        seen = {true, panel->parentWidget(), panel->LabelDevice->text(), panel->LabelChannels->text(),
                panel->LabelRate->text(), panel->LabelBuffer->text()};
        QTest::mouseClick(panel->BtnClose, Qt::LeftButton);
    });
    QTest::mouseClick(w.BtnASIOControlPanelLbl, Qt::LeftButton);
    ASSERT_TRUE(seen.shown) << "a panel opened";
    EXPECT_EQ(seen.owner, &w);
    EXPECT_EQ(seen.device, QString::fromLatin1(platform::audio::SimAudioIo::kCardName));
    EXPECT_EQ(seen.channels, "1 in, 1 out");
    EXPECT_EQ(seen.rate, "48000 Hz");
    // 256 samples at 48000 Hz last 256 / 48000 = 5.33 ms.
    EXPECT_EQ(seen.buffer, "256 samples (5.3 ms)");
    EXPECT_EQ(QApplication::activeModalWidget(), &w) << "Close closed it";
}

// A card whose input hears nothing: the microphone test says so, and the measurement ends with
// the measurer's reason on screen and the calculation still forbidden.
TEST_F(SimulatedRoom, AMeasurementOnASilentCardSaysWhatHappened) {
    useRoom(platform::roomeq::RoomKind::Speaker, 2, 700);
    // The settings are fetched, changed and set as a whole, so the room and latency from useRoom()
    // stay as they were and the input alone falls silent.
    platform::audio::SimAudioSettings silent = card->settings();
    silent.silentInput = true;
    card->setSettings(silent);
    FrmWizardFIR w;
    w.StartMicTest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isEnabled(); }, 30000));
    ASSERT_EQ(boxes.shown().size(), 1u) << "the test's floor reading is explained";
    EXPECT_EQ(boxes.shown()[0].text, "No input signal: check the microphone and the input channel.");
    EXPECT_EQ(boxes.shown()[0].title, "Test");
    expectRestored();

    boxes.clear();
    WizardState& s = WizardModule::state();
    w.StartIrMeasure();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isEnabled() && !w.TimerTimeOut->isActive(); }, 30000));
    ASSERT_EQ(boxes.shown().size(), 1u);
    // Just the start is compared: the wizard's own sentence, followed by the reason that the
    // measurer gave. The scripted measurer of the earlier test gave no reason, so there the
    // sentence ended with a full stop.
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("The measurement gave no impulse response: No input signal"))
        << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(s.CalcAllowed, 0);
    expectRestored();
}

// The whole chain on the simulated-room card: the card list, the microphone test and the
// measurement through the real measurer, the unit put back after each.
TEST_F(SimulatedRoom, TestAndMeasureThroughTheSimulatedRoomCard) {
    useRoom(platform::roomeq::RoomKind::Speaker, 2, 700);
    FrmWizardFIR w;
    EXPECT_EQ(w.DevCombo->item(0)->text(), "Simulated room");
    w.StartMicTest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isEnabled(); }, 30000));
    EXPECT_TRUE(boxes.shown().empty());
    expectRestored();

    unit(kSlot).clearReceived();
    w.StartIrMeasure();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isEnabled(); }, 30000));
    EXPECT_TRUE(boxes.shown().empty());
    const WizardState& s = WizardModule::state();
    // 1.1 s at 48000 Hz: 4800 samples (0.1 s) before the peak and 48000 (1 s) from the peak on.
    // The peak lands on 4800 although the card adds 700 samples of latency.
    ASSERT_EQ(s.MeasuredIr.size(), size_t(52800));
    const auto peak = std::max_element(s.MeasuredIr.begin(), s.MeasuredIr.end(),
                                       [](double a, double b) { return std::abs(a) < std::abs(b); });
    EXPECT_EQ(peak - s.MeasuredIr.begin(), 4800);
    EXPECT_EQ(s.CalcAllowed, -1);
    // The 5 ms window keeps the peak and nothing 5 ms after it.
    EXPECT_EQ(s.WindowedIr[4800], s.MeasuredIr[4800]);
    // 5 ms are 240 samples at 48000 Hz, so 241 is the first whole sample past the window.
    EXPECT_EQ(s.WindowedIr[4800 + 241], 0.0);
    expectRestored();
}

namespace {
// Bin k of a 16384-point transform of the time plot (from 4096 samples before the IR's largest
// sample), summed term by term: a reading of the graph's phase of its own.
std::complex<double> plotBin(const std::vector<double>& ir, int bin) {
    const auto peak = std::max_element(ir.begin(), ir.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
    const long first = long(peak - ir.begin()) - 4096;
    std::complex<double> sum = 0.0;
    for (long n = 0; n < 16384; ++n) {
        const long j = first + n;
        // The plot may reach past either end of the IR, and such places count as zero. With the
        // peak at 4800 it starts at sample 704; a peak below 4096 would make the start negative.
        if (j < 0 || j >= long(ir.size())) continue;
        // The angle repeats every 16384 steps, so the product is reduced in whole numbers first,
        // which keeps the cosine and sine exact for large n. For bin 100 and n = 200 that is 20000
        // % 16384 = 3616.
        sum += ir[size_t(j)] * std::polar(1.0, -2.0 * std::numbers::pi * double((bin * n) % 16384) / 16384.0);
    }
    return sum;
}
// Measures the distance around the circle: 179 and -179 differ by 358, the remainder to 360 is -2,
// and the result is 2. A plain difference would report a wrap at 180 degrees as a large error.
double degreesApart(double a, double b) { return std::abs(std::remainder(a - b, 360.0)); }
double degrees(std::complex<double> bin) { return std::arg(bin) * 180.0 / std::numbers::pi; }
}  // namespace

// The phase the frequency graph shows is that of the windowed IR, whichever way the IR came: a
// measurement, a new window length or an opened file. The speaker's tail and the room's
// reflections fall outside the windows, so the unwindowed IR's phase is told apart.
TEST_F(SimulatedRoom, ThePhaseIsThatOfTheWindowedIrEveryWay) {
    useRoom(platform::roomeq::RoomKind::RoomMinPhase, 3, 500);
    FrmWizardFIR w;
    WizardState& s = WizardModule::state();
    // Checks the displayed phase against plotBin() of the windowed IR, and also how far the
    // unwindowed IR would have been off. It reads the shared state when called, so each call
    // judges what the step just before it left there.
    auto expectWindowedPhase = [&s](const char* way) {
        SCOPED_TRACE(way);
        ASSERT_EQ(s.IrPhaseDeg.size(), size_t(6827));
        ASSERT_EQ(s.WindowedIr.size(), s.MeasuredIr.size());
        double widest = 0.0;
        // Bins spread over the plotted range: 34 is about 100 Hz, 341 about 1 kHz, 3413 about 10
        // kHz, and 6826 is the last one held.
        for (int k : {34, 100, 341, 1000, 2000, 3413, 5000, 6826}) {
            SCOPED_TRACE(k);
            const std::complex<double> windowed = plotBin(s.WindowedIr, k);
            // A bin with almost no magnitude has a phase made of rounding noise, so the comparison
            // would mean nothing there.
            ASSERT_GT(std::abs(windowed), 1e-6);
            EXPECT_LT(degreesApart(s.IrPhaseDeg[size_t(k)], degrees(windowed)), 0.01);
            widest = std::max(widest, degreesApart(degrees(plotBin(s.MeasuredIr, k)), degrees(windowed)));
        }
        // If the window hardly changed the phase, the checks above would pass even for the phase
        // of the wrong IR. At least one of the bins must differ by more than a degree.
        EXPECT_GT(widest, 1.0) << "the window changes the phase";
    };
    w.StartIrMeasure();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isEnabled(); }, 30000));
    ASSERT_TRUE(boxes.shown().empty());
    expectWindowedPhase("measured");
    s.WinLenStep = 6;
    // Applies the new length to the IR already held, without a measurement. By the rule the
    // measurement test shows, step 6 is a window of 2.6 ms.
    w.ApplyIrWindow();
    expectWindowedPhase("a new window length");
    s.WinLenStep = 20;
    const std::vector<double> opened = s.MeasuredIr;
    // Emptied so that the comparison after opening shows that ShowOpenedIr() stored the samples;
    // they were copied to opened first.
    s.MeasuredIr.clear();
    ASSERT_TRUE(w.ShowOpenedIr(opened));
    EXPECT_EQ(s.MeasuredIr, opened);
    expectWindowedPhase("an opened IR");
}

// The wizard's own measurer over a table of rooms and card latencies: the IR is the room within
// -60 dB, its peak where the time plot expects it; a -6 dBFS sweep through a 0 dB loop meters as
// half of full scale.
TEST_F(SimulatedRoom, TheMeasuredIrIsTheRoomOverSeeds) {
    using platform::roomeq::RoomKind;
    struct Row { RoomKind kind; uint64_t seed; double latency; };
    // Latencies from 64 samples to 23000, nearly half a second at 48000 Hz. The peak must come out
    // at 4800 for each of them, so the latency has to be found and taken out by the measurement
    // itself.
    const Row rows[] = {{RoomKind::RoomMinPhase, 1, 1234}, {RoomKind::RoomMixed, 2, 64},
                        {RoomKind::RoomMinPhase, 5, 2890}, {RoomKind::RoomMixed, 8, 23000}};
    WizardState& s = WizardModule::state();
    double worst = -1e9;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "room " << int(r.kind) << " seed " << r.seed << " latency " << r.latency);
        useRoom(r.kind, r.seed, r.latency);
        FrmWizardFIR w;
        w.StartIrMeasure();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.isEnabled(); }, 60000));
        ASSERT_TRUE(boxes.shown().empty());
        ASSERT_EQ(s.MeasuredIr.size(), size_t(52800));
        EXPECT_EQ(roomeqtest::peakOf(s.MeasuredIr), size_t(4800));
        // Where an exact measurement puts the room: its peak 4800 samples into the IR.
        const std::vector<double> room = card->settings().room.roomIr;
        platform::roomeq::SimulatedMeasurement exact;
        exact.ir = s.MeasuredIr;
        // Convolving a sweep of kLength samples with its equally long inverse puts an undelayed
        // peak at kLength - 1. The card's latency and the place of the room's own largest sample
        // shift it further.
        exact.deconvolvedPeak =
            platform::roomeq::sweep::kLength - 1 + int(r.latency) + int(roomeqtest::peakOf(room));
        // The true room is shifted to the measured position and limited in band before the two are
        // compared, so what remains is the measurement's error and not a difference in position or
        // bandwidth.
        const std::vector<double> truth =
            roomeqtest::bandLimited(roomeqtest::alignedTruth(room, exact, int(r.latency)), s.MeasuredIr.size());
        const double error = roomeqtest::bandLimitedErrorDb(s.MeasuredIr, truth);
        // -60 dB is a thousandth of the amplitude.
        EXPECT_LE(error, -60.0);
        worst = std::max(worst, error);
    }
    RecordProperty("worst_error_db", std::to_string(worst));

    useRoom(RoomKind::Speaker, 1, 0);
    platform::audio::SimAudioSettings loop = card->settings();
    // A single sample of 1.0 is a wire: the input hears the output at the same level, so the meter
    // should read the level of the sweep itself.
    loop.room.roomIr = {1.0};
    loop.paced = true;  // at the card's rate, so the polls see the level while the sweep plays
    card->setSettings(loop);
    FrmWizardFIR w;
    w.StartIrMeasure();
    float loudest = 0.0f;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The peak is sampled on each pass of the wait, before the end is tested, so the largest
        // reading during the sweep is kept. -6 dBFS is 10^(-6/20) = 0.501 of full scale.
        loudest = std::max(loudest, s.Measurer->peak());
        return w.isEnabled();
    }, 60000));
    EXPECT_NEAR(loudest, 0.50, 0.01);
}

TEST(IrTextFile, ColumnsFillFromTheLineAbove) {
    struct Row {
        const char* name;
        QByteArray text;
        std::optional<std::vector<double>> field1, field2, field3;
    };
    using V = std::vector<double>;
    // Two header lines are skipped and the first three fields of each line kept. In the worked
    // example -3,5 is read with a decimal comma, and the x below it takes over -3.5. In the second
    // row the line with just 2 gets 2 and 3 from the line above. The other rows are refused, since
    // a first data line has nothing above it to borrow from.
    const Row rows[] = {
        {"the worked example", "head\nhead\n100\t-3,5\t12.0\t1\n200\tx\t13\t1\n", V{100, 200}, V{-3.5, -3.5}, V{12, 13}},
        {"missing fields and a CR", "a\r\nb\r\n1\t2\t3\t4\t5\r\n2\r\n", V{1, 2}, V{2, 2}, V{3, 3}},
        {"one header line and one data line", "head\n100\t1\t2\t3\n", std::nullopt, std::nullopt, std::nullopt},
        {"first data line not numbers", "a\nb\n100\tx\t2\t3\n", std::nullopt, std::nullopt, std::nullopt},
        {"a value that is not finite", "a\nb\n100\t1\t2\t3\n200\tinf\t2\t3\n", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::optional<IrTextColumns> c = ReadIrTextFile(r.text);
        ASSERT_EQ(c.has_value(), r.field1.has_value());
        if (!c) continue;
        EXPECT_EQ(c->field1, *r.field1);
        EXPECT_EQ(c->field2, *r.field2);
        EXPECT_EQ(c->field3, *r.field3);
    }
    QByteArray many = "a\nb\n";
    // Counting up to and including kIrTextMaxLines writes one data line more than the limit, with
    // the two header lines on top.
    for (int i = 0; i <= kIrTextMaxLines; ++i) many += "1\t2\t3\t4\n";
    EXPECT_FALSE(ReadIrTextFile(many).has_value()) << "more lines than a response has";
}

TEST(FindPeakLatency, TheLargestFirstSampleInMilliseconds) {
    std::vector<double> samples(100, 0.01);
    // The largest sample is judged by magnitude, so a negative peak counts as well.
    samples[48] = -0.9;
    samples[70] = 0.9;  // a tie keeps the earlier index
    // 0.0208 is the length of one sample in milliseconds at 48 kHz, rounded, so index 48 gives
    // 0.9984 and not exactly 1.
    EXPECT_DOUBLE_EQ(FrmWizardFIR::FindPeakLatency(samples.data(), 100), 48 * 0.0208);
    EXPECT_DOUBLE_EQ(FrmWizardFIR::FindPeakLatency(samples.data(), 1), 0.0);
    // The first 40 samples are all 0.01, so the tie leaves index 0 and the peak at 48 must not be
    // seen: the count limits the search.
    EXPECT_DOUBLE_EQ(FrmWizardFIR::FindPeakLatency(samples.data(), 40), 0.0);
}

// Saving and opening IR files and response texts through the wizard's file dialog.
class IrFiles : public Measuring {
protected:
    // Puts a file into the test's temporary folder and returns its path. The QFile closes when it
    // goes out of scope, so the bytes are on disk before the wizard opens the path.
    QString write(const char* name, const QByteArray& bytes) {
        const QString path = QDir(folder.path()).filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    testsupport::ScriptedFileDialogs dialogs;
};

TEST_F(IrFiles, SaveWritesTheIrAndOpeningShowsItAgain) {
    FrmWizardFIR w;
    WizardState& s = WizardModule::state();
    s.MeasuredIr = impulseAt(3000, 500);
    const QString path = QDir(folder.path()).filePath("speaker.irw");
    dialogs.chooseNext(path);
    w.SaveIrFile();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].save);
    EXPECT_EQ(dialogs.shown()[0].filter, "file program (*.Irw)|*.irw");
    EXPECT_EQ(dialogs.shown()[0].folder, QDir(folder.path()).filePath("IR"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The format is a 4-byte head followed by 8 bytes for each sample, here 24004 bytes. The file
    // sizes in the tests below follow from the same sum.
    EXPECT_EQ(file.size(), 4 + 8 * 3000);
    file.close();

    const std::vector<double> saved = s.MeasuredIr;
    s.MeasuredIr.clear();
    // The same file under an upper-case name and extension must open too. The path is queued
    // before the copy is made, which works because the file is needed only when OpenIrFile() runs.
    dialogs.chooseNext(QDir(folder.path()).filePath("SPEAKER.IRW"));
    QFile::copy(path, QDir(folder.path()).filePath("SPEAKER.IRW"));
    ASSERT_TRUE(w.OpenIrFile());
    EXPECT_EQ(dialogs.shown()[1].fileName, "speaker.irw") << "the dialog offers the name last chosen";
    EXPECT_EQ(dialogs.shown()[1].filter, "IR (*.Irw)|*.irw|IR (*.Txt)|*.txt");
    EXPECT_EQ(s.MeasuredIr, saved);
    EXPECT_EQ(s.MeasuredIrLast, 2999);
    EXPECT_EQ(s.CalcAllowed, -1);
    EXPECT_DOUBLE_EQ(s.FreqStep, 200);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(IrFiles, AFailedSaveSaysSoAndKeepsTheOldFile) {
    FrmWizardFIR w;
    WizardModule::state().MeasuredIr = impulseAt(100, 10);
    // The folder does not exist, so the file cannot even be opened. The failure of the write
    // itself has a test of its own below.
    dialogs.chooseNext(QDir(folder.path()).filePath("no such folder/speaker.irw"));
    w.SaveIrFile();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The file could not be written.");
    dialogs.cancelNext();
    w.SaveIrFile();
    EXPECT_EQ(boxes.shown().size(), 1u) << "a cancelled save says nothing";
}

// Folder rights do not stop root, so a file size limit fails the write itself, after the target
// has been opened: the IR saved before over the same name must still be there, byte for byte.
TEST_F(IrFiles, AFailedSaveOverAnExistingFileKeepsItWhole) {
    // Three samples make 4 + 3 x 8 = 28 bytes. QByteArray copies them here, before the temporary
    // vector from encodeIrw() is destroyed at the end of the statement.
    const QByteArray old(reinterpret_cast<const char*>(common::encodeIrw({0.1, 0.9, -0.2}).data()), 28);
    const QString path = write("speaker.irw", old);
    FrmWizardFIR w;
    WizardModule::state().MeasuredIr = impulseAt(3000, 500);  // 24004 bytes, beyond the limit
    dialogs.chooseNext(path);
    {
        // Limits the size of files this process may write for as long as the object lives. The
        // surrounding block ends before the checks, so neither they nor later tests run under the
        // limit, whichever way the block is left.
        struct SizeLimit {
            rlimit saved{};
            void (*handler)(int) = nullptr;
            SizeLimit() {
                getrlimit(RLIMIT_FSIZE, &saved);
                handler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the test
                rlimit small = saved;
                // Just the soft limit is lowered. The hard limit stays, so an ordinary user can
                // raise the soft one back. 4096 bytes let part of the 24004 through, which makes
                // the write fail midway.
                small.rlim_cur = 4096;
                EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            }
            ~SizeLimit() {
                // The limit goes first and the signal handler after it, so SIGXFSZ stays ignored
                // for as long as the small limit holds.
                setrlimit(RLIMIT_FSIZE, &saved);
                std::signal(SIGXFSZ, handler);
            }
        } limit;
        w.SaveIrFile();
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The file could not be written.");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"speaker.irw"}) << "no part-written file left";
}

TEST_F(IrFiles, OpeningRefusesWhatItCannotRead) {
    objects.measurer.responseIr = impulseAt(16384, 48);
    struct Row {
        const char* name;
        QByteArray bytes;
        bool opened;
        const char* message;   // the one box shown, if any
        const char* response;  // what the measurer was handed, if anything
    };
    std::vector<uint8_t> good = common::encodeIrw({0.1, 0.9, -0.2});
    const QByteArray irw(reinterpret_cast<const char*>(good.data()), qsizetype(good.size()));
    const char* wrong = "Wrong File";
    // The extension picks the reader, in either case of letters, and a.txt2 matches none. Nine
    // bytes do not hold the head and one sample (12), so the file counts as wrong; 20 bytes hold
    // two of the three samples, so it counts as damaged. The text files one.txt and tiny.txt lack
    // two header lines with data below.
    const Row rows[] = {
        {"a.irw", irw, true, nullptr, nullptr},
        {"a.txt2", irw, false, wrong, nullptr},
        {"short.irw", irw.left(9), false, wrong, nullptr},
        {"cut.irw", irw.left(20), false, "The IR file is damaged and could not be read.", nullptr},
        {"r.TXT", "h\nh\n100\t-3,5\t12.0\t1\n200\tx\t13\t1\n", true, nullptr, "response | 100 200 | -3.5 -3.5 | 12 13"},
        {"one.txt", "head\n100\t1\t2\t3\n", false, wrong, nullptr},
        {"tiny.txt", "1", false, wrong, nullptr},
    };
    FrmWizardFIR w;
    WizardState& s = WizardModule::state();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A marker value: after a refused file it must still be there, which shows that the file
        // is judged in full before the held IR is replaced.
        s.MeasuredIr = {0.5};
        s.MeasuredIrLast = 0;
        boxes.clear();
        objects.log.calls.clear();
        dialogs.chooseNext(write(r.name, r.bytes));
        EXPECT_EQ(w.OpenIrFile(), r.opened);
        if (r.message) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, QString::fromLatin1(r.message));
            // Compares pointers, not texts. That works because the rows concerned hold the pointer
            // wrong itself; a row with its own literal of the same words would not be sure to
            // match.
            const char* title = r.message == wrong ? " Error" : "Open existing IR";
            EXPECT_EQ(boxes.shown()[0].title, QString::fromLatin1(title));
        } else {
            EXPECT_TRUE(boxes.shown().empty());
        }
        if (!r.opened) {
            EXPECT_EQ(s.MeasuredIr, std::vector<double>{0.5}) << "a failed open changes nothing";
            EXPECT_EQ(s.MeasuredIrLast, 0);
        }
        if (r.response) {
            EXPECT_EQ(callsFrom("response").at(0), r.response);
        }
    }
    dialogs.cancelNext();
    boxes.clear();
    EXPECT_FALSE(w.OpenIrFile());
    EXPECT_TRUE(boxes.shown().empty());
}

// The microphone test through the real measurer on a scripted card: the meter reads what the
// input records, the sweep is what the card plays, and the card stops when the test ends.
TEST_F(Measuring, MicrophoneTestThroughTheMeasurerOnAScriptedCard) {
    auto card = std::make_shared<testsupport::FakeAudioIo>();
    card->cardList = {{"Box", {"In 1"}, {"Out 1"}}};
    card->inputLevel = 0.25f;  // ln(0.25) x 8.686 = -12.04 -> -12
    // Declared before the wizard, so it is destroyed after it. The hook below hands out its
    // address, which has to stay valid for the wizard's whole life.
    AsioEnumerator lister(card);
    WizardObjects::hooks().makeIrMeasurer = nullptr;
    WizardObjects::hooks().audio = [card] { return card; };
    WizardObjects::hooks().cardLister = [&lister]() -> CardLister* { return &lister; };
    ServiceWindows::hooks().programFolder = [] {
        return QDir(QCoreApplication::applicationDirPath() + "/../..").absolutePath();
    };
    FrmWizardFIR w;
    w.StartMicTest();
    // Whatever ran before is stopped first.
    ASSERT_EQ(card->calls(), (std::vector<std::string>{"stop", "open 0 0 0 48000 256", "start"}));
    // Plays and records 9600 samples, 0.2 s at 48000 Hz. The scripted card moves on when it is
    // pumped, so the poll that follows has a fixed amount of input to meter.
    ASSERT_TRUE(card->pump(9600));
    w.MicTestProgressTimer_Timer();
    EXPECT_EQ(w.PeakValueLbl->text(), "-12");
    EXPECT_EQ(litSegments(w), 11);
    EXPECT_FALSE(w.isEnabled());
    // The rest of the sweep and its tail: the test ends and the card is stopped.
    while (card->pump(4800)) {
    }
    // The end is polled for by hand, since the measurer may need a moment after the last block
    // before it reports that the test is over.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        w.MicTestProgressTimer_Timer();
        return w.isEnabled();
    }, 5000));
    EXPECT_EQ(card->calls().back(), "stop");
    const std::vector<float> played = card->played();
    // 262144 samples are about 5.5 s at 48000 Hz. The largest of them is expected at 10^(-6/20) =
    // 0.501.
    ASSERT_GE(played.size(), size_t(262144));
    const float loudest = *std::max_element(played.begin(), played.end());
    EXPECT_NEAR(loudest, 0.501f, 0.002f) << "the -6 dBFS sweep";
    EXPECT_TRUE(boxes.shown().empty());
    expectRestored();
}

// The simulated card hears the unit's input FIR as the unit holds it when a measurement starts:
// switched on, the IR is the FIR's taps; switched off by the wizard's preparation, the plain wire.
TEST_F(Measuring, TheSimulatedCardHearsTheUnitsInputFir) {
    namespace SP = common::SatParam;
    common::SatParamBytes image = DeviceImages::state().SatParams[kSlot];
    image[SP::InputFirEnable] = 0x02;  // slot 0 on, slot 1 bypassed
    image[size_t(SP::InputFirTapsHigh)] = 0;
    image[size_t(SP::InputFirTapsLow)] = 11;
    unit(kSlot).write(kLiveParams, common::satParamsRecordToDevice(image));
    // Eleven taps of three bytes each, matching the tap count of 11 set above. Byte 0 starts tap 0
    // and byte 30 starts tap 10, so the expected path has 0.5 at sample 0 and 0.25 at sample 10.
    std::vector<uint8_t> taps(33, 0);
    ZP::TapToBytes(ZP::ValueToTap(0.5), &taps[0]);
    ZP::TapToBytes(ZP::ValueToTap(0.25), &taps[30]);
    unit(kSlot).write(common::Protocol::kInputFirAddress[0], taps);
    std::vector<double> expected(11, 0.0);
    expected[0] = 0.5;
    expected[10] = 0.25;
    EXPECT_EQ(testsupport::unitInputPath(unit(kSlot)), expected);

    platform::audio::SimAudioSettings settings;
    // Far below anything the samples can resolve, so the IR shows the unit's path without noise.
    settings.room.noiseDbfs = -400.0;
    // Ties the card's path to the unit through the settings, so it has to come before the card is
    // built from them.
    testsupport::measureThroughUnit(settings, unit(kSlot));
    auto card = std::make_shared<platform::audio::SimAudioIo>(settings);
    const std::string sweep = QDir(QCoreApplication::applicationDirPath() + "/../../TS").filePath("SW.wav").toStdString();
    const std::string inverse = QDir(QCoreApplication::applicationDirPath() + "/../../TS").filePath("ISW.wav").toStdString();
    // Runs one measurement with a fresh measurer on the same card. The card and its settings stay
    // the same between the two calls, so a difference in the result comes from the unit.
    auto measure = [&] {
        platform::audio::SweepMeasurement m(card);
        int32_t rate = 0;
        EXPECT_EQ(m.startMeasurement(0, 0, 0, rate, 100, sweep, inverse), "");
        EXPECT_TRUE(QTest::qWaitFor([&] { return m.state() == platform::audio::SweepMeasurement::Finished; }, 30000));
        return m.impulseResponse();
    };
    const std::vector<double> withFir = measure();
    ASSERT_GT(withFir.size(), 4810u);
    // The direct path lies at 4800 like any measured peak, and the second tap follows ten samples
    // later.
    EXPECT_NEAR(withFir[4800], 0.5, 0.01);
    EXPECT_NEAR(withFir[4810], 0.25, 0.01);

    // The wizard's own preparation, used here without a wizard. It has to stay in scope until the
    // second measurement is done, so that the unit remains prepared during it.
    MeasurementPreparation preparation(kSlot, 0, BypassKind::Measure);
    ASSERT_TRUE(preparation.prepare());
    const std::vector<double> without = measure();
    ASSERT_GT(without.size(), 4810u);
    // With the FIR bypassed the path is a plain wire: full level at the peak and nothing where the
    // second tap was.
    EXPECT_NEAR(without[4800], 1.0, 0.01);
    EXPECT_NEAR(without[4810], 0.0, 0.01);
}

TEST_F(IrFiles, VerificationIrOpensWholeOrNotAtAll) {
    int processed = 0;
    // Replaces the processing of a verification IR with a counter, so the test can tell whether an
    // open got as far as processing.
    WizardPages::hooks().ProcessVerifyIr = [&](FrmWizardFIR&) { ++processed; };
    FrmWizardFIR w;
    WizardState& s = WizardModule::state();
    s.VerifyIr = impulseAt(200, 20);
    dialogs.chooseNext(QDir(folder.path()).filePath("verify.irw"));
    w.SaveVerifyIrFile();
    const std::vector<double> saved = s.VerifyIr;
    s.VerifyIr.clear();
    dialogs.chooseNext(QDir(folder.path()).filePath("verify.irw"));
    ASSERT_TRUE(w.OpenVerifyIrFile());
    EXPECT_EQ(s.VerifyIr, saved);
    EXPECT_EQ(s.VerifyWindowedIr, saved);
    EXPECT_EQ(s.VerifyIrLast, 199);
    EXPECT_EQ(processed, 1);

    const QString missing = QDir(folder.path()).filePath("typed.irw");
    // One file is too short to hold a sample, the other was named in the dialog but does not
    // exist. Both must leave the IR opened before in place and must not start the processing, so
    // the count stays at 1.
    for (const QString& path : {write("nine.irw", QByteArray(9, '\0')), missing}) {
        SCOPED_TRACE(path.toStdString());
        dialogs.chooseNext(path);
        EXPECT_FALSE(w.OpenVerifyIrFile());
        EXPECT_EQ(s.VerifyIr, saved);
        EXPECT_EQ(processed, 1);
    }
    EXPECT_FALSE(QFile::exists(missing)) << "opening creates nothing";
}
