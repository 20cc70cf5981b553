// What the corrected channel takes and how its correction is switched: the type, mode and
// MAGN/PHASE switches of the running window, the DEVICE panel's limits, and the LISTEN page's
// Enable buttons switching the unit's IIR and FIR correction through the editor.
#include "platform/audio/ZazEngine.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/UCButton.h"
#include "common/DeviceImageLayout.h"
#include "platform/ui/UCComboLabel.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/zaz/EditorPeerProcess.h"
#include "tests/zaz/ProgramWindowFixture.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/ChannelLimits.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using zaz::FrmWizZunfeld;
namespace S = zaz::state;
namespace L = zaz::ZazLink;

// The allowed value 0 means FIR only (type 0), 1 means IIR only (type 1), and 2 means every type,
// FIR+IIR (type 2) included. ATypeTheChannelCannotTakeIsRefused below reads the value the same
// way.
TEST(ZazChannel, AllowedTypesAndLimitsByKind) {
    struct Case {
        int16_t kind;
        uint8_t outputMode;
        int32_t allowed;
        int peq, taps;
    };
    // The output mode matters for some kinds only. Kind 1 has 512 taps in mode 0 and none in mode
    // 1, which drops it from 2 to 1, while kind 3 keeps its 1024 taps in mode 1. Kind 0 has no
    // taps in either mode. Kinds outside 0 to 4, here 5 and -1, answer 0 for the type and for both
    // limits.
    const Case cases[] = {
        {0, 0, 1, 10, 0}, {0, 1, 1, 10, 0},    {1, 0, 2, 8, 512}, {1, 1, 1, 8, 0},     {2, 0, 2, 8, 512},
        {2, 2, 1, 8, 0},  {3, 1, 2, 31, 1024}, {4, 0, 2, 10, 1024}, {5, 0, 0, 0, 0}, {-1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " output mode " << int(c.outputMode));
        EXPECT_EQ(S::allowedCorrType(c.kind, c.outputMode), c.allowed);
        // Device kind 5 is held fixed here so that the numbers depend on the channel alone. The
        // loop below varies the device instead.
        const S::ChannelLimits limits = S::channelLimits(c.kind, 5, c.outputMode);
        EXPECT_EQ(limits.peq, c.peq);
        EXPECT_EQ(limits.taps, c.taps);
    }
    // Units that are no SAT model show nothing, whatever the channel.
    for (uint8_t deviceKind : {uint8_t(1), uint8_t(2), uint8_t(8)})
        for (int16_t kind = 0; kind <= 4; ++kind) {
            const S::ChannelLimits limits = S::channelLimits(kind, deviceKind, 0);
            EXPECT_EQ(limits.peq, 0);
            EXPECT_EQ(limits.taps, 0);
        }
}

class ChannelWindow : public zaz::test::ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        // Kind 5 is a device that has limits. With 1, 2 or 8 the channel would show 0 filters and
        // 0 taps, and the tests below could not tell a narrow channel from a wide one.
        L::state().ZazDeviceRecord.Kind = 5;
    }
    static QString text(const char* key) { return QString::fromStdString(zaz::GetLangString(key)); }
    // A left click's release on a caption, as the window's labels take their clicks.
    static void release(QWidget* label) {
        // Only the release is sent, with no press before it. The left button is the one that
        // changed, and the set of buttons still held is empty, as it is once a real click has let
        // go.
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so a test can check the state on its
        // next line without running the event loop.
        QCoreApplication::sendEvent(label, &event);
    }

    // Each box the window raises lands in shown() with its text and title. The tests call clear()
    // just before the action they check, so boxes from the start are not counted.
    testsupport::ScriptedMessageBoxes boxes;
};

TEST_F(ChannelWindow, TheDevicePanelShowsTheChannelsLimits) {
    struct Case {
        int16_t kind;
        uint8_t deviceKind, outputMode;
        const char* peq;
        QString taps;
    };
    const QString none = QString::fromStdString(zaz::GetLangString("StrNotAvailable"));
    // An empty taps entry stands for the not-available caption, which the check below fills in.
    // Kind 1 shows no taps because its output mode is 1. Kind 3 drops from 31 filters to 0 on
    // devices 8 and 1.
    const Case cases[] = {
        {3, 5, 0, "Max 31 PEQ", "Max 1024 Taps"}, {0, 5, 0, "Max 10 PEQ", {}},        {1, 5, 1, "Max 8 PEQ", {}},
        {2, 0, 0, "Max 8 PEQ", "Max 512 Taps"},  {4, 7, 0, "Max 10 PEQ", "Max 1024 Taps"},
        {3, 8, 0, "Max 0 PEQ", {}},              {3, 1, 0, "Max 0 PEQ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " device " << int(c.deviceKind));
        // The channel, output mode and device have to be in place before start(), because the
        // captions are checked right after it with no refresh in between.
        zaz::ZazMain::state().ZazKind = c.kind;
        zaz::ZazMain::state().ZazSatParams[S::kOutputModeByte] = c.outputMode;
        L::state().ZazDeviceRecord.Kind = c.deviceKind;
        FrmWizZunfeld& w = start();
        EXPECT_EQ(w.UCComboLabelIIRMax->MyCaption, QString::fromLatin1(c.peq));
        EXPECT_EQ(w.UCComboLabelFIRMax->MyCaption, c.taps.isEmpty() ? text("StrNotAvailable") : c.taps);
        // The window goes before the state it works on is reset. Each pass then builds its own
        // window from the values set at the top of the loop.
        window.reset();
        resetWindowState();
    }
}

// Every kind and output mode against every type: taken, or refused with its box and title.
TEST_F(ChannelWindow, ATypeTheChannelCannotTakeIsRefused) {
    // Both arrays are indexed by the type asked for. Type 2 has its own text but shares the title
    // FIR with type 0.
    const std::array<const char*, 3> keys{"StrMsgBox_8", "StrMsgBox_9", "StrMsgBox_10"};
    const std::array<const char*, 3> titles{"FIR", "IIR", "FIR"};
    for (int16_t kind = 0; kind <= 4; ++kind)
        for (uint8_t mode : {uint8_t(0), uint8_t(1)})
            for (int16_t type = 0; type <= 2; ++type) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " byte 520 " << int(mode) << " type " << type);
                zaz::ZazMain::state().ZazKind = kind;
                zaz::ZazMain::state().ZazSatParams[S::kOutputModeByte] = mode;
                FrmWizZunfeld& w = start();
                // Start from another type than the one asked for, allowed or not.
                S::correctionState().ZazSetup.correctionType = type == 1 ? 0 : 1;
                boxes.clear();
                w.gAudio().gZaz()->clearJournal();
                // The click goes out as the label's signal, so the connection from label to
                // handler is tested along with the handler.
                emit w.LabelSelCorr[size_t(type)]->clicked();
                const int32_t allowed = S::allowedCorrType(kind, mode);
                // A channel with allowed 1 refuses types 0 and 2, one with allowed 0 refuses types
                // 1 and 2, and one with allowed 2 refuses nothing. For example, kind 1 in mode 1
                // gives 1, so FIR and FIR+IIR each raise a box and IIR is taken.
                const bool refused = (type == 0 && allowed == 1) || (type == 1 && allowed == 0) || (type == 2 && allowed != 2);
                if (refused) {
                    ASSERT_EQ(boxes.shown().size(), 1u);
                    EXPECT_EQ(boxes.shown()[0].text, text(keys[size_t(type)]));
                    EXPECT_EQ(boxes.shown()[0].title, QString::fromLatin1(titles[size_t(type)]));
                    // The type set before the click differs from the one asked for, so finding the
                    // asked type here would mean that the refused request was stored all the same.
                    EXPECT_NE(S::correctionState().ZazSetup.correctionType, type);
                    EXPECT_TRUE(handOvers().empty());
                } else {
                    EXPECT_TRUE(boxes.shown().empty());
                    EXPECT_EQ(S::correctionState().ZazSetup.correctionType, type);
                    // The channel's limits first, so the design the type starts keeps to them.
                    EXPECT_EQ(handOvers(),
                              (std::vector<std::string>{"SetFirOptions", "SetIirOptions", "setCorrectionType"}));
                    EXPECT_EQ(w.LabelSelCorr[size_t(type)]->property("FillColor").toUInt(), 0x1CA0FAu);
                }
                window.reset();
                resetWindowState();
            }
}

TEST_F(ChannelWindow, TheSameTypeOrModeHandsNothingOver) {
    FrmWizZunfeld& w = start();
    // The journal is emptied after start(), whose own hand-overs would otherwise hide the result.
    // Both calls then ask for values already in force, type 0 and mode 0.
    w.gAudio().gZaz()->clearJournal();
    w.LabelSelCorr_Click(0);  // FIR, as at start
    w.ZAZModeItemSelected(0);
    EXPECT_TRUE(handOvers().empty());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ChannelWindow, TheModePopupActsOnlyForTheModeCombo) {
    FrmWizZunfeld& w = start();
    w.gAudio().gZaz()->clearJournal();
    emit w.UCComboZAZMode->Click();
    // The pop-up is shared. Opening it from the mode combo stores 14 as its owner, and the items
    // check that owner when they are triggered.
    EXPECT_EQ(zaz::plots::plotMenuOwner().family, 14);
    const QList<QAction*> items = w.GenericMenu->actions();
    EXPECT_TRUE(items[0]->isVisible() && items[1]->isVisible());
    // The menu holds more items than there are modes, so the ones left over must be hidden when
    // the mode combo opens it.
    EXPECT_FALSE(items[2]->isVisible());
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_EQ(items[1]->text(), text("strCorrectionMode_1"));
    w.GenericMenu->hide();
    items[1]->trigger();
    EXPECT_EQ(S::correctionState().ZazSetup.mode, 1);
    EXPECT_EQ(w.UCComboZAZMode->MyCaption, text("strCorrectionMode_1"));
    EXPECT_EQ(handOvers(), std::vector<std::string>{"setZazMode"});
    EXPECT_EQ(w.gAudio().gZaz()->ZazMode(), 1);

    // Another owner of the pop-up: the same item does nothing here.
    zaz::plots::plotMenuOwner().family = 0;
    items[0]->trigger();
    // The item triggered was mode 0 and the mode in force is 1, so a handler that ignored the
    // owner would show up here as a 0.
    EXPECT_EQ(S::correctionState().ZazSetup.mode, 1);
}

TEST_F(ChannelWindow, IirTurnsThePhaseViewOffAndKeepsThePhaseFlag) {
    FrmWizZunfeld& w = start();
    auto& view = zaz::plots::calcPlotShared().CorrCurveView;
    // In these view flags -1 is on and 0 is off, with the magnitude curve at index 0 and the phase
    // curve at 1. Both start on, so the test shows that IIR clears the phase entry and leaves the
    // other alone.
    view = {-1, -1};
    // The plots are disabled first, so that finding them enabled below can only come from the type
    // selection.
    for (auto* plot : w.UCPlot1) plot->set_ucPlotEnabled(false);
    w.LabelSelCorr_Click(1);
    EXPECT_EQ(view[1], 0);
    EXPECT_EQ(view[0], -1);
    for (auto* plot : w.UCPlot1) EXPECT_TRUE(plot->ucPlotEnabled());
    EXPECT_TRUE(S::correctionState().ZazSetup.corrRangePhase.on) << "the phase flag is kept";
    EXPECT_FALSE(w.ImgOptionCorr[1]->isEnabled());
    // An option caption has three colours: 0x808080 when it cannot be used, 0xA0A0A0 when it is
    // usable but off, and 0x1CA0FA when it is on.
    EXPECT_EQ(w.LabelOptionCorr[1]->property("ForeColor").toUInt(), 0x808080u);
    // Back to FIR: PHASE shows ticked again.
    w.LabelSelCorr_Click(0);
    EXPECT_TRUE(w.ImgOptionCorr[1]->isEnabled());
    EXPECT_EQ(w.LabelOptionCorr[1]->property("ForeColor").toUInt(), 0x1CA0FAu);
}

TEST_F(ChannelWindow, TheSwitchesTurnACorrectionOffAndHandItOver) {
    FrmWizZunfeld& w = start();
    w.gAudio().gZaz()->clearJournal();
    zaz::plots::calcPlotShared().CorrCurveView = {-1, 0};
    release(w.LabelOptionCorr[0]);
    EXPECT_FALSE(S::correctionState().ZazSetup.corrRangeMagn.on);
    EXPECT_EQ(zaz::plots::calcPlotShared().CorrCurveView[0], 0);
    EXPECT_EQ(w.LabelOptionCorr[0]->property("ForeColor").toUInt(), 0xA0A0A0u);
    // MAGN was switched through its caption and PHASE goes through its image, so both ways of
    // clicking are covered.
    emit w.ImgOptionCorr[1]->clicked();
    EXPECT_FALSE(S::correctionState().ZazSetup.corrRangePhase.on);
    const auto& journal = w.gAudio().gZaz()->journal();
    // The entries are read by index below, so the size is asserted first. The order follows the
    // clicks, with MAGN before PHASE.
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].member, "SetCorrRangeMagn");
    EXPECT_FALSE(std::get<platform::audio::CorrRangeParams>(journal[0].argument).on);
    EXPECT_EQ(journal[1].member, "SetCorrRangePhase");
    // On again: the view stays off.
    w.ToggleCorrOption(0);
    EXPECT_TRUE(S::correctionState().ZazSetup.corrRangeMagn.on);
    // Switching off cleared the view flag, but switching on does not set it again, so the two
    // directions are not mirror images.
    EXPECT_EQ(zaz::plots::calcPlotShared().CorrCurveView[0], 0);
}

TEST_F(ChannelWindow, LoadInfoDeviceKeepsTheTypeWithinTheChannel) {
    struct Case {
        int16_t kind;
        uint8_t outputMode;
        int32_t before, after;
    };
    // A channel with allowed 1 turns types 0 and 2 into 1, and kind 5 with allowed 0 turns 1 and 2
    // into 0. A type the channel takes is left as it is, such as 2 on kind 1 in mode 0.
    const Case cases[] = {{0, 0, 0, 1}, {0, 0, 2, 1}, {1, 1, 2, 1}, {1, 0, 2, 2}, {3, 0, 1, 1}, {5, 0, 1, 0}, {5, 0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " type " << c.before);
        zaz::ZazMain::state().ZazKind = c.kind;
        zaz::ZazMain::state().ZazSatParams[S::kOutputModeByte] = c.outputMode;
        FrmWizZunfeld& w = start();
        // The type is stored after start(), so it is the page selection that has to correct it.
        // Unlike a click on a type, this happens without a box.
        S::correctionState().ZazSetup.correctionType = c.before;
        w.UCBtnSelPage_ButtonClick(2);
        EXPECT_EQ(S::correctionState().ZazSetup.correctionType, c.after);
        EXPECT_TRUE(boxes.shown().empty());
        window.reset();
        resetWindowState();
    }
}

// Without the editor the unit cannot be switched: the bit and the button go back, and the user
// is told in the run's language what the correction is left as.
TEST_F(ChannelWindow, ABypassTheEditorDidNotTakeIsPutBack) {
    struct Case {
        int16_t language;
        uint8_t bits;  // the IIR bypass bit is 0x02
        int16_t status;
        const char* said;
    };
    // In the first case the byte holds 0x02, so the IIR is bypassed and the button shows 0. The
    // click asks for 0x00, no editor takes it, and both return to 0x02 and 0. The second case runs
    // the other way, and the last two repeat them in Chinese.
    const Case cases[] = {
        {0, 0x02, 0, "The unit did not take the change: its IIR correction is left off"},
        {0, 0x00, 1, "The unit did not take the change: its IIR correction is left on"},
        {1, 0x02, 0, "设备未接收此更改：其 IIR 校正仍为关闭"},
        {1, 0x00, 1, "设备未接收此更改：其 IIR 校正仍为打开"},
    };
    // No editor answers in this test, so each click has to wait for the connection to give up. The
    // short timeout limits that wait for each of the four cases.
    L::settings().connectTimeoutMs = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        auto& params = zaz::ZazMain::state().ZazSatParams;
        params[S::kIirBypassByte] = c.bits;
        zaz::ZazMain::state().LanguageFlag = c.language;
        FrmWizZunfeld& w = start();
        // The button takes its state from the parameter image, so it is brought in line with the
        // byte set above before the click.
        w.UpdateBypassButtons();
        EXPECT_EQ(w.UCBtnByp[0]->myStatus, c.status);  // 0 bypassed
        boxes.clear();
        emit w.UCBtnByp[0]->Click();
        EXPECT_EQ(params[S::kIirBypassByte], c.bits);
        EXPECT_EQ(w.UCBtnByp[0]->myStatus, c.status);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(c.said));
        EXPECT_EQ(boxes.shown()[0].title, text("StrZAZ"));
        window.reset();
        resetWindowState();
    }
}

TEST_F(ChannelWindow, ACommand35RefreshesOnTheZazAndListenPagesOnly) {
    struct Case {
        int16_t page;
        std::array<int16_t, 2> flags;
        size_t boxes;
        bool refreshed;
    };
    // On pages 2 and 3 the refresh is silent when the first flag is -1 and raises one box when it
    // is 0. On pages 0 and 1 neither the box nor the refresh happens, whichever flag is set.
    const Case cases[] = {{3, {-1, 0}, 0, true}, {3, {0, -1}, 1, true}, {2, {0, 0}, 1, true},
                          {0, {0, -1}, 0, false}, {1, {-1, 0}, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page);
        FrmWizZunfeld& w = start();
        // The page is selected while the channel is still the wide one. Selecting page 2 applies
        // the channel's limits by itself, so doing it after the change would hide whether
        // RefreshDeviceInfo did the work.
        w.UCBtnSelPage_ButtonClick(c.page);
        boxes.clear();
        // The editor changed the output's crossover: the channel now takes IIR only.
        zaz::ZazMain::state().ZazKind = 1;
        zaz::ZazMain::state().ZazSatParams[S::kOutputModeByte] = 1;
        L::state().EditorRefreshFlags = c.flags;
        w.RefreshDeviceInfo();
        EXPECT_EQ(boxes.shown().size(), c.boxes);
        EXPECT_EQ(w.UCComboLabelIIRMax->MyCaption == QStringLiteral("Max 8 PEQ"), c.refreshed);
        if (c.boxes) {
            EXPECT_EQ(boxes.shown()[0].title, text("StrZAZ"));
        }
        window.reset();
        resetWindowState();
        // The next start() has to see the wide channel again. Otherwise its caption would read Max
        // 8 PEQ before any refresh, and the cases that expect none would fail.
        zaz::ZazMain::state().ZazKind = 3;
        zaz::ZazMain::state().ZazSatParams[S::kOutputModeByte] = 0;
    }
}

#ifdef NAXO_ZAZ_EDITOR_PEER

using Bytes = std::vector<uint8_t>;

using EditorPeer = zaz::test::EditorProcess;

// The Enable buttons against the unit: which bits of its image each click changes.
TEST_F(ChannelWindow, TheEnableButtonsSwitchTheUnitsCorrection) {
    struct Case {
        const char* what;
        int16_t kind;
        uint8_t xover;
        bool linked;
        int16_t button;
        std::vector<std::pair<size_t, int>> changed;  // byte, bit
        bool firShown;
    };
    // With Link on, one click on the room EQ's IIR button changes the IIR bit in byte 34 and the
    // FIR bit in byte 290. The last two channels have no FIR, so Link has nothing to pair, a
    // single bit changes and the FIR button is hidden.
    const Case cases[] = {
        {"room EQ, Link on, IIR", 3, 0, true, 0, {{34, 1}, {290, 0}}, true},
        {"pre-crossover, Link off, FIR", 4, 0, false, 1, {{290, 1}}, true},
        {"output whose FIR the crossover uses, Link on, IIR", 1, 1, true, 0, {{356, 0}}, false},
        {"input EQ, Link on, IIR", 0, 0, true, 0, {{34, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        EditorPeer editor;
        ASSERT_TRUE(editor.startForProgram(c.kind, c.xover, folder.path()));
        zaz::ZazMain::state().ProgramFolder = dir.path();
        FrmWizZunfeld& w = start();
        ASSERT_TRUE(L::ConnectToServer(L::state().ZazPort));
        const Bytes before = editor.params();
        ASSERT_EQ(before.size(), size_t(common::kSatParamsSize));
        w.UCBtnSelPage_ButtonClick(3);
        EXPECT_EQ(w.UCBtnByp[1]->isVisible(), c.firShown);
        // Link is off after the start, so one click turns it on for the cases that need it.
        if (c.linked) w.ImageBypBtnLink_Click();
        emit w.UCBtnByp[size_t(c.button)]->Click();
        const Bytes after = editor.params();
        ASSERT_EQ(after.size(), before.size());
        Bytes expected = before;
        // The first listed bit, that of the clicked button, decides the direction. If it was
        // clear, the click bypasses and every listed bit is set. If it was set, every listed bit
        // is cleared. The partner follows this value and is not flipped on its own, so a partner
        // bit already at the new value stays.
        const bool bypass = !((before[c.changed[0].first] >> c.changed[0].second) & 1);
        for (const auto& [byte, bit] : c.changed)
            expected[byte] = uint8_t(bypass ? expected[byte] | (1u << bit) : expected[byte] & ~(1u << bit));
        // The four bytes are compared in every case, also those the case does not list, so a click
        // that switched another channel's bit would fail here.
        for (size_t byte : {size_t(34), size_t(290), size_t(356), size_t(437)})
            EXPECT_EQ(after[byte], expected[byte]) << "byte " << byte;
        for (size_t byte : {size_t(34), size_t(290), size_t(356), size_t(437)})
            EXPECT_EQ(zaz::ZazMain::state().ZazSatParams[byte], expected[byte]) << "the window's image, byte " << byte;
        EXPECT_EQ(w.UCBtnByp[size_t(c.button)]->myStatus, bypass ? 0 : 1);
        EXPECT_TRUE(boxes.shown().empty());
        window.reset();
        resetWindowState();
        L::reset();
    }
}

// Switching the room EQ's IIR off on the unit's own panel: the editor tells the program, which
// shows the unit's state on its next tick without a message.
TEST_F(ChannelWindow, APanelChangeOnTheUnitReachesTheEnableButtons) {
    QTemporaryDir folder;
    EditorPeer editor;
    ASSERT_TRUE(editor.startForProgram(3, 0, folder.path()));
    zaz::ZazMain::state().ProgramFolder = dir.path();
    FrmWizZunfeld& w = start();
    ASSERT_TRUE(L::ConnectToServer(L::state().ZazPort));
    // Page 3 is opened first because a refresh from the editor is applied on pages 2 and 3 only.
    w.UCBtnSelPage_ButtonClick(3);
    const Bytes before = editor.params();
    ASSERT_EQ(before.size(), size_t(common::kSatParamsSize));
    const bool bypassedBefore = (before[S::kIirBypassByte] & 0x02) != 0;
    EXPECT_EQ(w.UCBtnByp[0]->myStatus, bypassedBefore ? 0 : 1);

    // The exclusive or flips the IIR bit from whichever state the editor started in, so the
    // expectations below are written relative to bypassedBefore.
    ASSERT_TRUE(editor.frontPanel(S::kIirBypassByte, uint8_t(before[S::kIirBypassByte] ^ 0x02), 0x02));
    // The editor's message only marks the refresh as pending with -1. The first flag at -1 is what
    // keeps the later refresh silent.
    EXPECT_EQ(L::state().DeviceRefreshPending, -1);
    EXPECT_EQ(L::state().EditorRefreshFlags, (std::array<int16_t, 2>{-1, 0}));
    // The tick is called by hand. It applies the pending refresh and sets the mark back to 0,
    // after which the image and the button show the flipped bit.
    w.TimerMouseDisplay_Timer();
    EXPECT_EQ(L::state().DeviceRefreshPending, 0);
    EXPECT_EQ(zaz::ZazMain::state().ZazSatParams[S::kIirBypassByte] & 0x02, bypassedBefore ? 0 : 0x02);
    EXPECT_EQ(w.UCBtnByp[0]->myStatus, bypassedBefore ? 1 : 0);
    EXPECT_TRUE(boxes.shown().empty());
}

#endif

}  // namespace
