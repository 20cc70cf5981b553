// The measure page of the room-EQ program offscreen, driven as a user drives it: the card and
// channel menu of both pages, the measurement and microphone test dialogs with a scripted
// measuring object on a stepped clock, a measurement on the simulated room's card, and the
// import and export of responses.
#include "platform/audio/AudioIo.h"
#include "platform/audio/SimAudioIo.h"
#include "platform/audio/SweepMeasurement.h"
#include "platform/audio/ZazEngine.h"
#include "platform/roomeq/Sweep.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Locale.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "tests/roomeq/MeasureCompare.h"
#include "tests/support/RawLinkPeer.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SteppedTicks.h"
#include "tests/support/WindowFace.h"
#include "tests/zaz/MeasurePageFixture.h"
#include "zaz/app/FrmMeasure.h"
#include "zaz/app/FrmTestMic.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/MeasureLink.h"
#include "zaz/app/ModZAZAsio.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/AudioMeasurer.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/measure/IrImport.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using zaz::FrmWizZunfeld;
using zaztest::MeasurePage;
using zaztest::ScriptedMeasurer;
using zaztest::text;
namespace CI = zaz::CurrentIr;
namespace Asio = zaz::ModZAZAsio;
using platform::audio::SimAudioIo;

// Combos 0 to 2 belong to the measure page and 3 to 5 to the LISTEN page, both showing the one
// AsioSelection: the card, then its two channels, with -1 for nothing chosen. The test picks on
// one page and reads the captions of the other, so combo n and combo n + 3 must agree.
TEST_F(MeasurePage, TheCardMenuOfBothPagesKeepsOneChoice) {
    FrmWizZunfeld& w = open();
    // The caption a combo bears while nothing is chosen for it, kept for the comparisons below.
    const QString none = w.captions().StrMainBtn_4;
    // Channel combos take no click before a card is chosen.
    QTest::mouseClick(w.UCComboAsio[1], Qt::LeftButton);
    EXPECT_TRUE(w.MenuAsio->isHidden());

    w.SelectPage(3);
    choose(w, 3, 1);  // the LISTEN page's card combo
    // Item 1 is the second of the fixture's two simulated cards. Choosing a card leaves both
    // channels at -1 until each is picked.
    EXPECT_EQ(Asio::state().AsioSelection, (std::array<int16_t, 3>{1, -1, -1}));
    EXPECT_EQ(w.UCComboAsio[0]->MyCaption, QString::fromLatin1(SimAudioIo::kCardName));
    EXPECT_EQ(w.UCComboAsio[1]->MyCaption, none);
    // One channel is picked on each page: combo 5 sets the last entry here, and combo 1 sets the
    // middle one after the page changes. Together they give {1, 0, 0}.
    choose(w, 5, 0);
    w.SelectPage(1);
    choose(w, 1, 0);
    EXPECT_EQ(Asio::state().AsioSelection, (std::array<int16_t, 3>{1, 0, 0}));
    EXPECT_EQ(w.UCComboAsio[4]->MyCaption, w.UCComboAsio[1]->MyCaption);
    EXPECT_EQ(w.UCComboAsio[2]->MyCaption, w.UCComboAsio[5]->MyCaption);
    EXPECT_NE(w.UCComboAsio[2]->MyCaption, none);

    // Opened twice, the menu lists the cards once with the chosen one ticked.
    for (int twice = 0; twice < 2; ++twice) {
        QTest::mouseClick(w.UCComboAsio[0], Qt::LeftButton);
        const QList<QAction*> items = w.MenuAsio->actions();
        // If opening the menu added to the items already there, the second pass would find four.
        // The assertion also guards the two index reads below.
        ASSERT_EQ(items.size(), 2);
        EXPECT_FALSE(items[0]->isChecked());
        EXPECT_TRUE(items[1]->isChecked());
        w.MenuAsio->hide();
    }
    EXPECT_EQ(w.AsioMenuOwner, 0);
    // The same card again changes nothing; another clears both channels.
    choose(w, 0, 1);
    EXPECT_EQ(Asio::state().AsioSelection, (std::array<int16_t, 3>{1, 0, 0}));
    choose(w, 0, 0);
    EXPECT_EQ(Asio::state().AsioSelection, (std::array<int16_t, 3>{0, -1, -1}));
    EXPECT_EQ(w.UCComboAsio[5]->MyCaption, none);
    // Without channels the buttons warn and show no dialog.
    ScriptedMeasurer& m = scripted();
    struct Case {
        int button;
        const char* title;
    };
    // The selection is {0, -1, -1} by now, so a card alone is not enough to start. Both buttons
    // give the same text, and only the title tells measuring from testing.
    for (const Case& c : {Case{0, "StrMsgIRASIO_2"}, Case{1, "StrMsgIRASIO_1"}}) {
        boxes.clear();
        click(w.UCBtnAsio[size_t(c.button)]);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, text("StrMsgIRASIO_0"));
        EXPECT_EQ(boxes.shown()[0].title, text(c.title));
        EXPECT_EQ(w.UCBtnAsio[size_t(c.button)]->myStatus, 0);
    }
    // The counters only grow, so a sum of 0 shows that neither a measurement nor a test reached
    // the measuring object.
    EXPECT_EQ(m.starts + m.tests, 0);
    // The card's own panel opens nothing, and asks for no dialog.
    boxes.clear();
    click(w.UCBtnCtrlPnl[0]);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MeasurePage, ACaptionForEachRole) {
    FrmWizZunfeld& w = open();
    // The measure button and its panel say measure, the test button says test, and no two of the
    // panel titles and buttons of the page share a text.
    EXPECT_EQ(w.UCBtnAsio[0]->MyCaption, text("StrIRTitleFrame_1"));
    EXPECT_EQ(w.UCBtnAsio[1]->MyCaption, text("StrIRBtn_1"));
    const QStringList distinct{text("StrIRTitleFrame_0"), text("StrIRTitleFrame_1"), text("StrIRTitleFrame_2"),
                               text("StrIRTitleFrame_3"), text("StrIRBtn_0"),        text("StrIRBtn_1")};
    // A set drops repeated texts, so the sizes agree only when all six captions differ.
    EXPECT_EQ(QSet<QString>(distinct.begin(), distinct.end()).size(), distinct.size());
    EXPECT_EQ(w.UCBtnAsio[0]->toolTip() == w.UCBtnAsio[1]->toolTip(), false);
    EXPECT_NE(text("StrIRTitleFrame_3"), text("StrMainBtn_1"));  // the LISTEN page, and its VERIFY button
}

// Plays a whole measurement by moving the scripted object through its states, one tick at a time:
// 1 while the sweep runs and the level shows, 2 when the notice changes and the level goes, 3 when
// samples can be fetched. The drive runs inside the dialog's own event loop. It never closes the
// dialog, which must end by itself once the samples are in.
TEST_F(MeasurePage, AMeasurementFromStartToTheSavedResponse) {
    // Put in place before the window opens, so polling moves only when the test advances the
    // clock.
    testsupport::SteppedTicks ticks;
    FrmWizZunfeld& w = open();
    ScriptedMeasurer& m = scripted();
    chooseAll(w);
    const std::vector<double> room = platform::roomeq::makeRoom(platform::roomeq::RoomKind::Speaker, 2);
    ASSERT_TRUE(unitOnLine());
    platform::audio::ZazEngine& engine = *w.gAudio().gZaz();
    // Noted before the run, so that a higher generation afterwards shows the measured response was
    // handed to the engine.
    const uint64_t handed = engine.handedOverGeneration();
    const bool driven = whileModal<zaz::FrmMeasure>(
        [&](zaz::FrmMeasure& d) {
            // An option is on at -1 and off at 0. All three start on, and untickAll then clicks
            // each one that is not 0.
            EXPECT_EQ(d.ProcessOptions, (zaz::MeasureProcesses::Options{-1, -1, -1}));
            EXPECT_TRUE(d.LabelMsg->isHidden());
            untickAll(d);
            click(d.UCBtnStart);
            EXPECT_EQ(m.starts, 1);
            EXPECT_FALSE(d.UCBtnStart->myEnable);
            EXPECT_EQ(d.LabelMsg->text(), text("strMisWin_5"));
            const QString peak = text("strMisWin_3") + " = ";
            EXPECT_EQ(d.LblPeakMis->text(), peak + "--");
            m.state = 1;
            m.peak = 0.0f;  // nothing heard yet: no level, and the poll goes on
            ticks.advance(150);
            EXPECT_EQ(d.LblPeakMis->text(), peak + "--");
            // 8.686 is about 20 / ln 10, the decibels in one neper. The peak is therefore
            // exp(-1.3815), about 0.251, and 20 log10 of that gives the -12 dB expected below.
            m.peak = float(std::exp(-12.0 / 8.686));
            m.progress = 40;
            ticks.advance(150);
            EXPECT_EQ(d.LblPeakMis->text(), peak + "-12 dB");
            EXPECT_EQ(d.ProgressBar2->value(), 40);
            m.state = 2;
            ticks.advance(150);
            EXPECT_TRUE(d.LblPeakMis->isHidden());
            EXPECT_EQ(d.LabelMsg->text(), text("strMisWin_6"));
            m.state = 3;
            // The samples have to be set before the tick that finds state 3, because that same
            // tick fetches them. Without samples the run ends in an error box, as the failure test
            // shows.
            m.samples = room;
            ticks.advance(150);
        },
        [&] { click(w.UCBtnAsio[0]); });
    ASSERT_TRUE(driven);
    EXPECT_TRUE(boxes.shown().empty());
    // Driver, input and output in that order, each 0 because chooseAll picked the first item of
    // every menu.
    EXPECT_EQ(m.channels, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(m.lengthMs, 1000);
    EXPECT_EQ(m.sweep, QDir(dir.path()).filePath("TS/SW.wav"));
    EXPECT_EQ(m.inverse, QDir(dir.path()).filePath("TS/ISW.wav"));
    // -1 stands for done and 0 for not done. The failure tests check for 0 at the same place.
    EXPECT_EQ(CI::state().MeasureDone, -1);
    EXPECT_EQ(CI::state().CurrentIrName, "tmpIRMis");
    // The star marks a response that was measured and not yet named by the user. Imported and
    // exported ones are shown without it.
    EXPECT_EQ(w.LabelImportExportIR->text(), "tmpIRMis *");
    EXPECT_EQ(w.UCBtnAsio[0]->myStatus, 0);
    const std::optional<zaz::IrResponse> saved = CI::readIrFile(CI::irTmpPath(zaz::ZazMain::state().ZazRootPath));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "tmpIRMis");
    zaz::IrResponse expected;
    // The expected curve comes from the same room through the engine's own function, so the stored
    // magnitudes are compared for exact equality. A loss of digits on the way to the file and back
    // would fail here.
    platform::audio::ZazEngine::ComputeIrResponse(room, expected.freq, expected.magnDb, expected.phaseDeg);
    EXPECT_EQ(saved->magnDb, expected.magnDb);
    // The engine computes from the measured response.
    EXPECT_GT(engine.handedOverGeneration(), handed);
    // The ticks are the test's: the window's drawing waits for them, the engine does not.
    EXPECT_TRUE(zaz::test::waitForEngineAtRest(engine, [] { return true; }));
    EXPECT_TRUE(engine.results().ir);
}

// Runs each failure through the same window and the same scripted object, then checks what all of
// them share: nothing marked as done, the dialog gone, at most one warning, and the response file
// as it was. Cases build on each other, so their order matters.
TEST_F(MeasurePage, EveryWayAMeasurementFailsPutsTheUnitBackAndStopsTheRun) {
    testsupport::SteppedTicks ticks;
    FrmWizZunfeld& w = open();
    ScriptedMeasurer& m = scripted();
    chooseAll(w);
    // The time-out case below steps to 2900 ms, where the dialog must still be up, and then the
    // last 100 ms to the limit.
    zaz::MeasureLink::settings().timeOutMs = 3000;
    ASSERT_TRUE(unitOnLine());
    const QString title = text("StrIRTitleFrame_1");
    struct Case {
        const char* what;
        std::function<void(zaz::FrmMeasure&)> drive;
        QString box;
        // Running totals over all cases so far, since the object is not replaced between them. A
        // refused start still counts as a start but calls for no stop, which is why stops stays
        // one behind starts from the time-out case on. A case added in the middle shifts the
        // totals of all that follow.
        int starts, stops;
    };
    const Case cases[] = {
        {"the unit off line",
         [&](zaz::FrmMeasure& d) {
             // The options are left ticked here: the unit is asked for before the measuring object
             // is, so starts stays at 0.
             ASSERT_TRUE(setUnitOnLine(false));
             click(d.UCBtnStart);
             // The later cases need the unit back, or they would end at this same question instead
             // of reaching their own failure.
             ASSERT_TRUE(setUnitOnLine(true));
         },
         text("StrMsgBox_0"), 0, 0},
        {"the card refuses",
         [&](zaz::FrmMeasure& d) {
             m.refusal = "card busy";
             untickAll(d);
             click(d.UCBtnStart);
             // Cleared at once, as the next cases need a card that accepts the start.
             m.refusal.clear();
         },
         "card busy", 1, 0},
        {"no end within the time-out",
         [&](zaz::FrmMeasure& d) {
             untickAll(d);
             click(d.UCBtnStart);
             m.state = 1;
             ticks.advance(2900);
             EXPECT_TRUE(d.isVisible());
             ticks.advance(100);
         },
         "timeout", 2, 1},
        // The tick names the step it reached: 3, the unit's processing back on, no samples yet.
        {"no sample array",
         [&](zaz::FrmMeasure& d) {
             untickAll(d);
             click(d.UCBtnStart);
             m.state = 3;
             m.samples.reset();
             m.error = "the recording holds no sweep";
             ticks.advance(150);
         },
         "timeout, error:3", 3, 2},
        {"an empty sample array",
         [&](zaz::FrmMeasure& d) {
             untickAll(d);
             click(d.UCBtnStart);
             m.state = 3;
             // An empty array is still a value, unlike the missing one in the case before. Both
             // must be turned down the same way.
             m.samples = std::vector<double>{};
             ticks.advance(150);
         },
         "timeout, error:3", 4, 3},
        {"closed by its title bar",
         [&](zaz::FrmMeasure& d) {
             untickAll(d);
             click(d.UCBtnStart);
             m.state = 1;
             ticks.advance(150);
             d.close();
             // Closing ends the run before close() returns. It counts as one more stop and shows
             // no box, since the user asked for it.
             EXPECT_FALSE(d.running());
         },
         QString(), 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // An earlier case may have left state 3 behind, which the next run would take for a
        // finished sweep at its first tick.
        m.state = 0;
        // Comes back only after the dialog has closed, and is false when no dialog of this type
        // came up. The checks below therefore see the state after the run.
        ASSERT_TRUE(whileModal<zaz::FrmMeasure>(c.drive, [&] { click(w.UCBtnAsio[0]); }));
        EXPECT_EQ(CI::state().MeasureDone, 0);
        EXPECT_EQ(m.starts, c.starts);
        EXPECT_EQ(m.stops, c.stops);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(boxes.shown().empty());
        } else {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, c.box);
            EXPECT_EQ(boxes.shown()[0].title, title);
            EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Warning);
        }
        // The dialog is gone.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // A closed dialog may still be listed among the top-level widgets, so only a visible one
        // counts as a failure.
        for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<zaz::FrmMeasure*>(top) && top->isVisible());
        // The response kept is still the one of the start.
        const std::optional<zaz::IrResponse> kept = CI::readIrFile(CI::irTmpPath(zaz::ZazMain::state().ZazRootPath));
        ASSERT_TRUE(kept);
        // The start of the window leaves a response of this name in the file. A failed run that
        // wrote its own would have put tmpIRMis here.
        EXPECT_EQ(kept->name, "Default");
    }
}

// The unit drops off line after the editor said it was there: the switching of its processing
// fails, what reached it goes back, nothing is measured, and the box says so in the run's
// language.
TEST_F(MeasurePage, AUnitGoneOffLineBeforeTheSwitchIsToldInTheRunsLanguage) {
    for (const int16_t language : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(language == 1 ? "Chinese" : "English");
        // Set before open(), so that the window and its dialogs are built with the texts of this
        // language.
        zaz::ZazMain::state().LanguageFlag = language;
        testsupport::RawLinkServer editor(17);
        // On line to the question; every tunnelled command then finds the unit gone.
        editor.setResponder([](const testsupport::RawMessage& m) -> std::optional<std::vector<uint8_t>> {
            // The third byte is the command, and 13 is a tunnelled one. Anything else gets its
            // first three bytes back followed by 0, 0, 1. The length is tested first, so bytes 6
            // and 7 are there when the reply's size is taken from them, high byte first: 0x01 and
            // 0x02 would give 258 bytes.
            if (m.body.size() < 8 || m.body[2] != 13) return std::vector<uint8_t>{m.body[0], m.body[1], m.body[2], 0, 0, 1};
            std::vector<uint8_t> reply(size_t(m.body[6]) << 8 | m.body[7], 0x55);
            std::copy_n(m.body.begin(), 8, reply.begin());
            // The sixth byte carries the unit's presence: 1 in the short answer above, 0 here. So
            // the first question succeeds and the switching that follows fails.
            reply[5] = 0;
            return reply;
        });
        FrmWizZunfeld& w = open();
        ScriptedMeasurer& m = scripted();
        chooseAll(w);
        zaz::ZazLink::state().LinkToken = std::vector<uint8_t>(16, 0x5A);
        // The program is linked to this test's own peer, and unitOnLine is not called: the editor
        // it starts has a unit that stays on line and would let the switching succeed.
        ASSERT_TRUE(zaz::ZazLink::ConnectToServer(editor.port()));
        ASSERT_TRUE(editor.waitForClient(2000));
        boxes.clear();
        ASSERT_TRUE(whileModal<zaz::FrmMeasure>(
            [&](zaz::FrmMeasure& d) {
                // Unlike the other tests, this one leaves the options ticked. With nothing to
                // switch, no tunnelled command would go out and the measurement would simply
                // start.
                ASSERT_TRUE(std::any_of(d.ProcessOptions.begin(), d.ProcessOptions.end(), [](int16_t o) { return o != 0; }))
                    << "something of the unit is switched";
                click(d.UCBtnStart);
            },
            [&] { click(w.UCBtnAsio[0]); }));
        EXPECT_EQ(m.starts, 0);
        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(boxes.shown()[0].text, text("StrMsgMeasureSwitchFailed"));
        EXPECT_EQ(boxes.shown()[0].title, text("StrIRTitleFrame_1"));
        // The check above looks the text up the same way the program does, so it would pass in the
        // wrong language too. These two words each occur in one language only and settle which
        // text was shown.
        EXPECT_EQ(boxes.shown()[0].text.contains(QString::fromUtf8("设备")), language == 1);
        EXPECT_EQ(boxes.shown()[0].text.contains(QStringLiteral("unit")), language == 0);
        bool tunnelled = false;
        // At least one tunnelled command must have been answered. Otherwise the box could have
        // come from the first question, without the switching ever being tried.
        for (const testsupport::RawMessage& asked : editor.answered()) tunnelled = tunnelled || asked.body[2] == 13;
        EXPECT_TRUE(tunnelled);
        EXPECT_EQ(CI::state().MeasureDone, 0);
        // The microphone test meets the same unit: its box bears the test's name.
        boxes.clear();
        ASSERT_TRUE(whileModal<zaz::FrmTestMic>([&](zaz::FrmTestMic& d) { click(d.UCBtn[1]); },
                                                [&] { click(w.UCBtnAsio[1]); }));
        EXPECT_EQ(m.tests, 0);
        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(boxes.shown()[0].text, text("StrMsgMeasureSwitchFailed"));
        EXPECT_EQ(boxes.shown()[0].title, text("StrIRBtn_1"));
        // The window goes first and the link after it, as in TearDown. Both must be gone before
        // the next pass, which brings a new peer while this one ends with the loop body.
        window.reset();
        zaz::ZazLink::reset();
    }
}

// Mid-sweep on a card that plays at its real pace, the dialog closed by its title bar or by
// Escape: the card stops at once, the measuring object is idle, and the response kept is still
// the one of the start, however long the sweep would have run.
TEST_F(MeasurePage, ClosedMidSweepTheMeasurementStopsAtOnceAndKeepsNothing) {
    platform::audio::SimAudioSettings settings;
    settings.room.roomIr = platform::roomeq::makeRoom(platform::roomeq::RoomKind::Speaker, 2);
    // The card keeps real time, so this test uses neither the stepped clock nor the scripted
    // object. The sweep must still be under way when the dialog is closed.
    settings.paced = true;
    auto card = std::make_shared<SimAudioIo>(settings);
    // The fixture's start hook reads cards when the window is built, so the replacement has to
    // come before open().
    cards = std::make_shared<platform::audio::AudioIoSet>(std::vector<std::shared_ptr<platform::audio::AudioIo>>{card});
    FrmWizZunfeld& w = open();
    chooseAll(w);
    ASSERT_TRUE(unitOnLine());
    const QString irTmp = CI::irTmpPath(zaz::ZazMain::state().ZazRootPath);
    QFile kept(irTmp);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The file's raw bytes are kept, so the later comparison would catch a rewrite that only looks
    // the same when decoded.
    const QByteArray start = kept.readAll();
    kept.close();
    const std::function<void(zaz::FrmMeasure&)> closes[] = {
        [](zaz::FrmMeasure& d) { d.close(); },
        [](zaz::FrmMeasure& d) { QTest::keyClick(&d, Qt::Key_Escape); },
    };
    for (const auto& closeIt : closes) {
        // Lives outside the drive because it is compared again after the dialog has gone.
        long frames = 0;
        ASSERT_TRUE(whileModal<zaz::FrmMeasure>(
            [&](zaz::FrmMeasure& d) {
                untickAll(d);
                click(d.UCBtnStart);
                // Half a second into the sweep.
                ASSERT_TRUE(QTest::qWaitFor([&] { return card->framesProcessed() > 24000; }, 10000));
                closeIt(d);
                // No events are handled between the close and this check, so the card must have
                // stopped within the close itself.
                EXPECT_FALSE(card->running());
                frames = card->framesProcessed();
            },
            [&] { click(w.UCBtnAsio[0]); }));
        EXPECT_EQ(CI::state().MeasureDone, 0);
        EXPECT_EQ(zaz::audioMeasurer()->State(), 0) << "idle, no IR to keep";
        // At 48 kHz a card still playing would get through some 14400 more frames in this time,
        // which the count below would show.
        QTest::qWait(300);
        EXPECT_EQ(card->framesProcessed(), frames) << "nothing plays on";
        QFile after(irTmp);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), start);
        EXPECT_EQ(w.UCBtnAsio[0]->myStatus, 0);
    }
}

// Runs the microphone test twice in one dialog, with the same six levels each time. The reading
// must hold the highest level within a round and fall back to the bottom at the start of the next.
TEST_F(MeasurePage, TheMicrophoneTestShowsTheLevelAndRepeats) {
    testsupport::SteppedTicks ticks;
    FrmWizZunfeld& w = open();
    ScriptedMeasurer& m = scripted();
    chooseAll(w);
    ASSERT_TRUE(unitOnLine());
    // Set to 1 so that the 0 found inside the dialog can only come from the dialog's opening.
    CI::state().MeasureMode = 1;
    const bool driven = whileModal<zaz::FrmTestMic>(
        [&](zaz::FrmTestMic& d) {
            EXPECT_EQ(CI::state().MeasureMode, 0);
            EXPECT_TRUE(d.ImageMeter->isHidden());
            untickAll(d);
            struct Level {
                float peak;
                QString text;
                double barTwips;  // 0: hidden
            };
            // The reading holds the highest level of the test: the quiet after the sweep, or
            // a softer moment, leaves it; each test starts from the bottom again.
            const Level levels[] = {{0.0f, "<-40 dBfs", 0},
                                    {0.5f, "-6 dBfs", 5100},
                                    {0.005f, "-6 dBfs", 5100},
                                    {0.0f, "-6 dBfs", 5100},
                                    {2.0f, "6 dBfs", 6900},
                                    {0.25f, "6 dBfs", 6900}};
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(round);
                click(d.UCBtn[1]);
                // Each click on the start button begins exactly one new test, in the second round
                // as in the first.
                EXPECT_EQ(m.tests, round + 1);
                EXPECT_FALSE(d.UCBtn[0]->myEnable);
                EXPECT_FALSE(d.UCBtn[1]->myEnable);
                EXPECT_FALSE(d.MeasureStatusLbl->isHidden());
                for (const Level& l : levels) {
                    m.peak = l.peak;
                    ticks.advance(150);
                    EXPECT_EQ(d.PeakValueLbl->text(), l.text) << l.peak;
                    EXPECT_EQ(d.ImageMeter->isHidden(), l.barTwips == 0) << l.peak;
                    if (l.barTwips > 0) {
                        // The bar grows by 150 twips, or 10 pixels, for each whole dB above -40. A
                        // peak of 0.5 reads -6 dB, so (-6 + 40) x 150 = 5100. A peak of 2.0 reads
                        // 6 dB, so (6 + 40) x 150 = 6900.
                        EXPECT_EQ(platform::twipsGeometry(d.ImageMeter).width(), l.barTwips);
                    }
                }
                // The scripted object sets this to 1 when a test is accepted and never clears it
                // by itself, so the end of the test is given here.
                m.testRunning = 0;
                ticks.advance(150);
                EXPECT_TRUE(d.UCBtn[0]->myEnable);
                EXPECT_TRUE(d.UCBtn[1]->myEnable);
                EXPECT_EQ(d.UCBtn[1]->MyCaption, text("strMicWin_3"));
                // The level the test ended on stays to be read, the notice and progress go.
                EXPECT_FALSE(d.PeakValueLbl->isHidden());
                EXPECT_EQ(d.PeakValueLbl->text(), "6 dBfs");
                EXPECT_FALSE(d.ImageMeter->isHidden());
                EXPECT_TRUE(d.MeasureStatusLbl->isHidden());
                EXPECT_TRUE(d.ProgressBar1->isHidden());
                EXPECT_EQ(CI::state().MeasureDone, -1);
            }
            // The dialog stays open after a test so that it can be repeated. This button closes it
            // and lets the modal call return.
            click(d.UCBtn[0]);
        },
        [&] { click(w.UCBtnAsio[1]); });
    ASSERT_TRUE(driven);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(m.sweep, QDir(dir.path()).filePath("TS/SW.wav"));
    EXPECT_EQ(w.UCBtnAsio[1]->myStatus, 0);
}

// The measuring dialogs as the user sees them, in both languages, before a run and after one: no
// text cut by its control or by the dialog's edge, the options' boxes and the set-up picture shown.
TEST_F(MeasurePage, TheMeasuringDialogsShowEveryTextWholeAndTheirPictures) {
    testsupport::SteppedTicks ticks;
    testsupport::FaceRules rules;
    rules.imageButton = testsupport::controlsNamed({"Image1", "ImgOptions"});
    const auto look = [&rules](const QWidget& d, const char* when) {
        SCOPED_TRACE(when);
        // Each finding is added as a failure of its own, so one run lists every text that is cut
        // instead of ending at the first.
        for (const std::string& finding : testsupport::faceFindings(&d, rules)) ADD_FAILURE() << finding;
    };
    for (int16_t language : {0, 1}) {
        SCOPED_TRACE(language);
        // The language has to be set before the window is built, or its controls would take the
        // texts of the pass before.
        zaz::ZazMain::state().LanguageFlag = language;
        FrmWizZunfeld& w = open();
        ScriptedMeasurer& m = scripted();
        chooseAll(w);
        ASSERT_TRUE(unitOnLine());
        ASSERT_TRUE(whileModal<zaz::FrmMeasure>(
            [&](zaz::FrmMeasure& d) {
                look(d, "measure");
                d.close();
            },
            [&] { click(w.UCBtnAsio[0]); }));
        m.testRunning = -1;
        ASSERT_TRUE(whileModal<zaz::FrmTestMic>(
            [&](zaz::FrmTestMic& d) {
                look(d, "before");
                untickAll(d);
                click(d.UCBtn[1]);
                ticks.advance(150);
                // The tick before this one puts the level and its bar on show. Ending the test
                // then brings up the state with the result, which is looked at second.
                m.testRunning = 0;
                ticks.advance(150);
                look(d, "after");
                click(d.UCBtn[0]);
            },
            [&] { click(w.UCBtnAsio[1]); }));
        // open() builds the new window before it lets go of the old one, so without this reset two
        // windows would exist for a moment in the second pass.
        window.reset();
    }
}

TEST_F(MeasurePage, TheMicrophoneTestTimesOutAndStops) {
    testsupport::SteppedTicks ticks;
    FrmWizZunfeld& w = open();
    ScriptedMeasurer& m = scripted();
    chooseAll(w);
    ASSERT_TRUE(unitOnLine());
    // The dialog is up when the whole limit is stepped over in one go. The scripted test never
    // reports its end, so only the limit can finish it.
    zaz::MeasureLink::settings().timeOutMs = 1000;
    ASSERT_TRUE(whileModal<zaz::FrmTestMic>(
        [&](zaz::FrmTestMic& d) {
            untickAll(d);
            click(d.UCBtn[1]);
            ticks.advance(1000);
        },
        [&] { click(w.UCBtnAsio[1]); }));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "timeout");
    EXPECT_EQ(boxes.shown()[0].title, text("StrIRBtn_1"));
    // A test that runs out of time must also be stopped on the measuring object, as nothing else
    // ends it there.
    EXPECT_EQ(m.stops, 1);
    EXPECT_EQ(CI::state().MeasureDone, 0);
}

// The microphone test's own failures are titled with its name, as its time-out is; the card's
// refusal is titled with the start button's caption. Either way the dialog closes untested.
TEST_F(MeasurePage, TheMicrophoneTestsBoxesAreTitledByWhatFailed) {
    FrmWizZunfeld& w = open();
    ScriptedMeasurer& m = scripted();
    chooseAll(w);
    ASSERT_TRUE(unitOnLine());
    // If the two captions were the same, the title checks below could not tell one kind of failure
    // from the other.
    ASSERT_NE(text("StrIRBtn_1"), text("strMicWin_3"));
    struct Case {
        const char* what;
        std::function<void(zaz::FrmTestMic&)> drive;
        QString text, title;
        // A running total, as the object is shared by both cases. The refused test counts, because
        // the measuring object was asked before it said no.
        int tests;
    };
    const Case cases[] = {
        {"the unit off line",
         [&](zaz::FrmTestMic& d) {
             ASSERT_TRUE(setUnitOnLine(false));
             click(d.UCBtn[1]);
             ASSERT_TRUE(setUnitOnLine(true));
         },
         text("StrMsgBox_0"), text("StrIRBtn_1"), 0},
        {"the card refuses",
         [&](zaz::FrmTestMic& d) {
             m.refusal = "card busy";
             untickAll(d);
             click(d.UCBtn[1]);
             m.refusal.clear();
         },
         QStringLiteral("card busy"), text("strMicWin_3"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        bool closed = false;
        ASSERT_TRUE(whileModal<zaz::FrmTestMic>(
            [&](zaz::FrmTestMic& d) {
                c.drive(d);
                // Read inside the drive, while the dialog object is sure to exist. It must have
                // closed itself by the time the click returns.
                closed = !d.isVisible();
            },
            [&] { click(w.UCBtnAsio[1]); }));
        EXPECT_TRUE(closed);
        EXPECT_EQ(m.tests, c.tests);
        ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(boxes.shown()[0].text, c.text);
        EXPECT_EQ(boxes.shown()[0].title, c.title);
    }
}

// The whole measurement on the simulated room's card as the program lists it on this machine:
// the room comes back as the engine's acceptance asks.
TEST_F(MeasurePage, MeasuresTheSimulatedRoomThroughTheProgramsCards) {
    // Takes the place of the fixture's hook, so the cards come from the program's own list with
    // the simulated room added. It must be set before open(), which runs the hook.
    zaz::windowHooks().CreateAsioDriverHost = [](FrmWizZunfeld&) {
        Asio::settings().simulatedRoomCard = true;
        Asio::createEnumerator();
    };
    // Polling runs in real time here, so this is also about how long the end of the sweep can go
    // unnoticed.
    zaz::MeasureLink::settings().pollMs = 20;
    FrmWizZunfeld& w = open();
    const QStringList cards = Asio::state().AsioDriverNames;
    // The machine may list cards of its own, so the simulated one is looked up by name. An absent
    // name gives -1, which the assertion below stops before it is used as a menu item.
    const int simulated = int(cards.lastIndexOf(QString::fromLatin1(SimAudioIo::kCardName)));
    ASSERT_GE(simulated, 0);
    choose(w, 0, simulated);
    choose(w, 1, 0);
    choose(w, 2, 0);
    // Nothing steps this run along: the dialog polls the real measuring object and closes itself,
    // and the call returns after that.
    ASSERT_TRUE(measureWithNothingSwitched(w.UCBtnAsio[0]));
    EXPECT_TRUE(boxes.shown().empty()) << (boxes.shown().empty() ? "" : boxes.shown()[0].text.toStdString());
    EXPECT_EQ(CI::state().MeasureDone, -1);
    EXPECT_EQ(w.LabelImportExportIR->text(), "tmpIRMis *");
    const std::optional<std::vector<double>> ir = zaz::audioMeasurer()->Samples();
    ASSERT_TRUE(ir);
    // The peak must lie at this very sample. The comparison after it moves the room to wherever
    // the peak was found, so a wrong delay would not show there and has to be caught here.
    EXPECT_EQ(roomeqtest::peakOf(*ir), size_t(platform::roomeq::sweep::kPreSamples));  // 100 ms
    // The room the program's simulated card holds.
    EXPECT_LE(zaztest::errorAgainstRoomDb(*ir, platform::roomeq::makeRoom(platform::roomeq::RoomKind::Speaker, 1)), -60.0);
    const std::optional<zaz::IrResponse> saved = CI::readIrFile(CI::irTmpPath(zaz::ZazMain::state().ZazRootPath));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "tmpIRMis");
}

// Feeds one file of each kind through the import button, under both decimal settings. Imports that
// succeed must change the name, label, kind and stored response together, and those that fail must
// leave all of them alone.
TEST_F(MeasurePage, ImportsEachKindAndKeepsEverythingOnARefusal) {
    FrmWizZunfeld& w = open();
    testsupport::ScriptedFileDialogs dialogs;
    const QDir root(dir.path());
    // The file is closed when the lambda returns, so its bytes are on disk before the path is
    // handed to the import.
    const auto file = [&](const QString& name, const QByteArray& bytes) {
        QFile f(root.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return root.filePath(name);
    };
    QByteArray impulse = "Frequency,Values\r\n";
    // Rows step by 1/48 and hold 0 except for one 1 at index 5, written as 0.104166667,1. The
    // point and the comma keep these roles in both locales, so the comma must be read as the
    // separator even where it is the decimal sign.
    for (int i = 0; i < 200; ++i) impulse += QByteArray::number(i / 48.0, 'f', 9) + (i == 5 ? ",1\r\n" : ",0\r\n");
    zaz::IrResponse air;
    air.freq = {0, 100, 200};
    air.magnDb = {1, 2, 3};
    air.phaseDeg = {4, 5, 6};
    // Differs from the file's title on purpose of the check: after the import the name must be
    // saved, taken from saved.air, and not this one.
    air.name = "stored";
    QByteArray airBytes;
    const std::vector<uint8_t> airFile = zaz::encodeIrFile(air).value();
    for (uint8_t b : airFile) airBytes.append(char(b));
    QByteArray irw;
    for (uint8_t b : {0, 0, 0, 0}) irw.append(char(b));
    for (uint8_t b : {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}) irw.append(char(b));  // one sample, 1.0
    const QString irPath = CI::irTmpPath(zaz::ZazMain::state().ZazRootPath);
    struct Case {
        const char* what;
        QString path;
        bool imported;
        // The kind and name expected after the case, whether it succeeds or not. A refused file
        // keeps those of the case before it, so bad.txt still shows 1 and Hall. Moving a case
        // means changing its refused neighbours.
        int16_t filterIndex;
        QString name;
    };
    for (int comma = 0; comma < 2; ++comma) {
        SCOPED_TRACE(comma ? "comma locale" : "point locale");
        platform::Locale::state().DecimalCommaFlag = comma;
        // The response text mixes -3,5 and -3.5, and both must be read in either locale. Its last
        // row has an empty third field and is accepted, while the row with only three fields is
        // refused. The two text kinds share an extension, so the contents decide between kind 1
        // and kind 2.
        const Case cases[] = {
            {"impulse text", file("Room1.txt", impulse), true, 2, "Room1"},
            {"response text", file("Hall.TXT", "h\r\nh\r\n20\t-3,5\t12\t0\r\n40\t-3.5\t\t0\r\n"), true, 1, "Hall"},
            {"three fields", file("bad.txt", "h\r\nh\r\n20\t-3.5\t12\r\n"), false, 1, "Hall"},
            {"wizard IR", file("wiz.irw", irw), true, 3, "wiz"},
            {"response file", file("saved.air", airBytes), true, 4, "saved"},
            {"another kind", file("sound.wav", "RIFF"), false, 4, "saved"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            boxes.clear();
            QFile before(irPath);
            // Taken before each import, so that a refusal can be checked to leave the file the
            // same byte for byte. A file that cannot be opened counts as empty.
            const QByteArray kept = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
            // The answer is lined up first, because the dialog opens and is answered inside the
            // click.
            dialogs.chooseNext(c.path);
            click(w.ImageBtnIr[0]);
            ASSERT_FALSE(dialogs.shown().empty());
            EXPECT_EQ(dialogs.shown().back().folder, root.filePath("IR"));
            EXPECT_EQ(dialogs.shown().back().filter,
                      "SMAART IR (*.Txt)|*.txt|RiTA IR (*.Txt)|*.txt|Wiz IR (*.Irw)|*.irw|Zaz IR (*.Air)|*.air");
            EXPECT_EQ(CI::state().IrFilterIndex, c.filterIndex);
            EXPECT_EQ(CI::state().CurrentIrName, c.name);
            if (!c.imported) {
                ASSERT_EQ(boxes.shown().size(), 1u);
                EXPECT_EQ(boxes.shown()[0].text, text("StrWrongFile"));
                EXPECT_EQ(boxes.shown()[0].title, text("StrERROR"));
                QFile after(irPath);
                ASSERT_TRUE(after.open(QIODevice::ReadOnly));
                EXPECT_EQ(after.readAll(), kept);
                continue;
            }
            EXPECT_TRUE(boxes.shown().empty());
            EXPECT_EQ(w.LabelImportExportIR->text(), c.name);
            const std::optional<zaz::IrResponse> saved = CI::readIrFile(irPath);
            ASSERT_TRUE(saved);
            EXPECT_EQ(CI::nameText(saved->name), c.name);
            EXPECT_EQ(saved->freq.size(), saved->phaseDeg.size());
        }
        // The response file's arrays come over as stored, under the file's title.
        dialogs.chooseNext(root.filePath("saved.air"));
        click(w.ImageBtnIr[0]);
        // Three different magnitudes were stored, so swapped or recomputed arrays would not
        // compare equal.
        EXPECT_EQ(CI::readIrFile(irPath)->magnDb, air.magnDb);
        // A cancelled dialog changes nothing and says nothing.
        boxes.clear();
        dialogs.cancelNext();
        EXPECT_FALSE(w.ImportIrFile());
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(CI::state().CurrentIrName, "saved");
    }
    // The next dialog opens on the kind read last.
    dialogs.cancelNext();
    click(w.ImageBtnIr[0]);
    // The program counts kinds from 1 and the dialog from 0. The last file read was of kind 4, so
    // the dialog must open at 3.
    EXPECT_EQ(dialogs.shown().back().filterIndex, 3);
}

TEST_F(MeasurePage, ExportKeepsTheTypedName) {
    FrmWizZunfeld& w = open();
    testsupport::ScriptedFileDialogs dialogs;
    const QDir root(dir.path());
    zaz::IrResponse current;
    current.freq = {0, 1};
    current.magnDb = {0, 0};
    current.phaseDeg = {0, 0};
    current.name = "old";
    // Gives the current response a name that none of the exports uses, so any change to this file
    // would be seen.
    ASSERT_TRUE(CI::writeIrFile(CI::irTmpPath(zaz::ZazMain::state().ZazRootPath), current));
    struct Case {
        const char* typed;
        const char* file;
        const char* name;
    };
    // An extension the user typed is kept as it is, capitals included, and is left out of the
    // name. Without one, .air is added: room12 is written to room12.air, and the response inside
    // is named room12.
    for (const Case& c : {Case{"room1.air", "room1.air", "room1"}, Case{"room12", "room12.air", "room12"},
                          Case{"Hall.AIR", "Hall.AIR", "Hall"}}) {
        SCOPED_TRACE(c.typed);
        dialogs.chooseNext(root.filePath(c.typed));
        click(w.ImageBtnIr[1]);
        const std::optional<zaz::IrResponse> written = CI::readIrFile(root.filePath(c.file));
        ASSERT_TRUE(written);
        EXPECT_EQ(written->name, c.name);
        EXPECT_EQ(CI::state().CurrentIrName, c.name);
        EXPECT_EQ(w.LabelImportExportIR->text(), c.name);
        // Only the exported copy bears the new name. The working file keeps the old one, although
        // the label and the current name have moved on.
        EXPECT_EQ(CI::readIrFile(CI::irTmpPath(zaz::ZazMain::state().ZazRootPath))->name, "old");
    }
    dialogs.cancelNext();
    EXPECT_FALSE(w.ExportIrFile());
    // The cancelled export leaves the name of the last one that was written.
    EXPECT_EQ(CI::state().CurrentIrName, "Hall");
}

}  // namespace
