// A program recalled on a SAT unit's own panel brings the unit's whole info block: the window
// shows its locks and an open settings window reloads, as for a lock changed alone.
#include "tests/sat/SatWindowFixture.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sat/EditSatDisplay.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatGraph.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/FrmOutXoverMode.h"
#include "editor/settings/FrmSettings.h"
#include "editor/settings/SettingsWindows.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace {

using namespace editor;
namespace Info = common::Info;
using Bytes = std::vector<uint8_t>;

class SatProgramRecall : public SatWindows {
protected:
    void SetUp() override {
        SatWindows::SetUp();
        addSat(1, 0);
    }
    DeviceImages::DeviceInfoBlock& info() { return DeviceImages::state().SatInfoBlocks[1]; }
    void storeOnUnit(int p, const char* name) { storeProgramOnUnit(1, p, name); }
    // The unit recalls program p with both locks set in its info block.
    void recallLockedOnUnit(int p) {
        storeOnUnit(p, "Club");
        sim(1).write(Info::GuiLock, Bytes{1});
        sim(1).write(Info::PanelLock, Bytes{1});
        sim(1).frontPanelRecall(uint8_t(p));
    }
};

// The GUI lock binds a user, never an administrator; the panel lock shows for both.
TEST_F(SatProgramRecall, TheRecalledLocksShowAndTheGuiLockBindsOnlyAUser) {
    FrmEditSat* w = open(1);
    ASSERT_NE(w, nullptr);
    struct Case { const char* what; bool admin; int program; };
    for (const Case& c : {Case{"user", false, 3}, Case{"administrator", true, 5}}) {
        SCOPED_TRACE(c.what);
        sim(1).write(Info::GuiLock, Bytes{0});
        sim(1).write(Info::PanelLock, Bytes{0});
        info()[Info::GuiLock] = 0;
        info()[Info::PanelLock] = 0;
        ViewStates::SetUserLevel(1, c.admin ? 1 : 0);
        EditSatDisplay::ShowGuiLock_SAT(1);
        EditSatDisplay::ShowPanelLock_SAT(1);
        EditSatDisplay::ApplyUserLevel_SAT(1);
        ASSERT_TRUE(w->FrameInp->isEnabled());
        ASSERT_EQ(w->ImageBtn[15]->toolTip(), QStringLiteral("Lock Panel"));
        sim(1).clearReceived();

        recallLockedOnUnit(c.program);
        ModVuMeter::PollDevices();

        EXPECT_EQ(info()[Info::CurrentProgram] & 0x7F, c.program);
        EXPECT_EQ(info()[Info::GuiLock], 1);
        EXPECT_EQ(w->FrameInp->isEnabled(), c.admin);
        // An administrator's bar keeps its caption: the lock does not bind him.
        EXPECT_EQ(w->ImageBtn[4]->toolTip(), c.admin ? QStringLiteral("Lock GUI") : QStringLiteral("Unlock GUI"));
        EXPECT_EQ(w->ImageBtn[15]->toolTip(), QStringLiteral("Unlock Panel"));
        EXPECT_EQ(ViewStates::UserLevel(1), c.admin ? 1 : 0);
        EXPECT_TRUE(w->LabelTitleBar->text().endsWith(QStringLiteral(" - P%1: Club").arg(c.program + 1)))
            << w->LabelTitleBar->text().toStdString();
        expectOnlyPollsAndReads(1);
    }
}

// The settings window reloads from the recalled block, with the edit window open or closed.
TEST_F(SatProgramRecall, AnOpenSettingsWindowReloadsWithOrWithoutTheEditWindow) {
    for (const bool editWindow : {true, false}) {
        SCOPED_TRACE(editWindow ? "edit window open" : "edit window closed");
        FrmEditSat* w = editWindow ? open(1) : nullptr;
        const std::string ap = editWindow ? "RECALLAP" : "CLOSEDAP";
        Bytes ssid(1, uint8_t(ap.size()));
        for (const char ch : ap) ssid.push_back(uint8_t(ch));
        QString shownAfter;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<FrmSettings*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            shown->TextAPSSID->setText(QStringLiteral("PENDING"));
            storeOnUnit(2, "Club");
            sim(1).write(Info::ApSsidLength, ssid);
            sim(1).frontPanelRecall(2);
            ModVuMeter::PollDevices();
            shownAfter = shown->TextAPSSID->text();
            shown->LblSetup_Click(22);
        });
        EXPECT_TRUE(SettingsWindows::ShowSettings(1));
        EXPECT_EQ(shownAfter, QString::fromStdString(ap));
        if (w) w->ImgWinClose_Click();
    }
}

// The graph redrawn after a recall on the unit is that of the output page the window shows.
TEST_F(SatProgramRecall, TheRecallRedrawsTheOutputPageShown) {
    FrmEditSat* w = open(1);
    ASSERT_NE(w, nullptr);
    ViewStates::SetUserLevel(1, 1);  // the output pages are an administrator's
    EditSatDisplay::ApplyUserLevel_SAT(1);
    std::vector<int16_t> redrawn;
    graphs::graphRefreshHooks().redrawSat = [&](int16_t device, int16_t channel) {
        if (device == 1) redrawn.push_back(channel);
        graphs::RedrawSatGraph(device, channel);
    };
    for (int16_t page : {int16_t(2), int16_t(1)}) {
        SCOPED_TRACE(page);
        w->Label_nPage_Click(page);
        ASSERT_EQ(EditState::editPage(1), page);
        redrawn.clear();
        storeOnUnit(page + 2, "Stage");
        sim(1).frontPanelRecall(uint8_t(page + 2));
        ModVuMeter::PollDevices();
        EXPECT_EQ(info()[Info::CurrentProgram] & 0x7F, page + 2);
        ASSERT_FALSE(redrawn.empty());
        for (int16_t channel : redrawn) EXPECT_EQ(channel, page);
    }
    graphs::resetGraphRefreshHooks();
}

// Output 2's FIR crossover changed on the unit's panel while the crossover-mode window is open:
// the window shows the new design when it is open for HIGH, and is left as the user has it when
// open for LOW. Output 2 takes its frequency from its own high-pass pair.
TEST_F(SatProgramRecall, AnOutputTwoFirDesignChangedOnTheUnitRefreshesTheCrossoverWindowForHigh) {
    namespace SatParam = common::SatParam;
    const auto paramAt = [](int byte) { return uint32_t(common::kSatParamsAddress + byte); };
    // FIR crossovers on both outputs, in the editor's image and the unit alike.
    auto& p = DeviceImages::state().SatParams[1];
    const std::vector<std::pair<int, uint8_t>> firMode{{SatParam::XoverMode, 1},
                                                       {SatParam::FirHighPassFreqHigh + 1, 3},
                                                       {SatParam::FirHighPassFreqLow + 1, 232},
                                                       {SatParam::FirWindowType + 1, 1}};
    for (const auto& [byte, value] : firMode) {
        p[size_t(byte)] = value;
        sim(1).write(paramAt(byte), Bytes{value});
    }
    FrmEditSat* w = open(1);
    ASSERT_NE(w, nullptr);
    ViewStates::SetUserLevel(1, 1);  // the output pages are an administrator's
    EditSatDisplay::ApplyUserLevel_SAT(1);

    struct Case { int16_t page; uint16_t hz; uint8_t window; bool refreshed; };
    // The frequency alone, the window alone, then both while the window is open for LOW.
    for (const Case& c : {Case{2, 2500, 1, true}, Case{2, 2500, 3, true}, Case{1, 4000, 4, false}}) {
        SCOPED_TRACE(std::to_string(c.page) + " " + std::to_string(c.hz) + " Hz, window " + std::to_string(c.window));
        w->Label_nPage_Click(c.page);
        ASSERT_EQ(EditState::editPage(1), c.page);
        sim(1).clearReceived();
        QString frequencyShown, windowShown;
        QTimer::singleShot(0, [&] {
            auto* x = qobject_cast<FrmOutXoverMode*>(QApplication::activeModalWidget());
            ASSERT_NE(x, nullptr);
            // Typed by the user, not yet entered: only setting the window up again replaces it.
            x->TextFirFreq->setText(QStringLiteral("777"));
            sim(1).frontPanelWrite(paramAt(SatParam::FirHighPassFreqHigh + 1), Bytes{uint8_t(c.hz / 256)}, 0);
            sim(1).frontPanelWrite(paramAt(SatParam::FirHighPassFreqLow + 1), Bytes{uint8_t(c.hz % 256)}, 0);
            sim(1).frontPanelWrite(paramAt(SatParam::FirWindowType + 1), Bytes{c.window}, 0x02);
            ModVuMeter::PollDevices();
            frequencyShown = x->TextFirFreq->text();
            windowShown = x->UCComboWinType->MyCaption;
            x->close();
        });
        QTest::mouseClick(w->UCBtnEditMode, Qt::LeftButton);

        EXPECT_EQ(p[SatParam::FirHighPassFreqHigh + 1] * 256 + p[SatParam::FirHighPassFreqLow + 1], c.hz);
        EXPECT_EQ(p[SatParam::FirWindowType + 1], c.window);
        if (c.refreshed) {
            EXPECT_EQ(frequencyShown, QString::number(c.hz));
            EXPECT_EQ(windowShown, QString::fromLatin1(ValueTables::FirWindowNames[c.window]));
        } else {
            EXPECT_EQ(frequencyShown, QStringLiteral("777"));
        }
        expectOnlyPollsAndReads(1);
    }
}

}  // namespace
