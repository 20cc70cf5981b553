// Changes made on a SUB unit itself reach the editor through the meter poll: each changed section
// alone, a recalled program whole, and nothing goes back to any unit.
#include "tests/sub/SubWindowFixture.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SubParamMap.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/editwindow/PeqStrip.h"
#include "editor/settings/FrmSettings.h"
#include "editor/settings/SettingsWindows.h"
#include "editor/sub/EditSubRefresh.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/ModEditSub.h"
#include "editor/transport/ModAutoUpdate.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/ui/ClickableLabel.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

using namespace editor;
using namespace subtest;
namespace SubParam = common::SubParam;
namespace Info = common::Info;
namespace Protocol = common::Protocol;
using Bytes = std::vector<uint8_t>;

class SubUnitChanges : public SubWindowA {
protected:
    static constexpr int kOutputBand = ModEditSub::kFirstOutputPeqBand;
    // Changes made on A's own panel, raising the change bits the next status reply reports.
    void panelParams(int byte, const Bytes& bytes, uint8_t changeBits = 0x02) {
        unit(A).frontPanelWrite(uint32_t(common::kSubParamsAddress + byte), bytes, changeBits);
    }
    void panelInfo(int byte, const Bytes& bytes, uint8_t changeBits = 0x02) {
        unit(A).frontPanelWrite(uint32_t(byte), bytes, changeBits);
    }
    Bytes unitParams(int16_t slot) { return unit(slot).read(common::kSubParamsAddress, common::kSubParamsSize); }
    Bytes storeOnUnit(int p, const char* name, const std::function<void(Bytes&)>& change) {
        return storeProgramOnUnit(A, p, name, change);
    }
    // The units answered status polls and block reads only: nothing was sent to them.
    void expectNothingSent() {
        for (int16_t slot = A; slot <= Sat; ++slot) expectOnlyPollsAndReads(slot);
    }
    void setUserLevel(bool admin) {
        ViewStates::SetUserLevel(A, admin ? 1 : 0);
        EditSubRefresh::ApplyUserLevel_SUB(A);
    }
    bool sectionsEnabled() {
        for (QWidget* section : window->lockedSections())
            if (!section->isEnabled()) return false;
        return true;
    }
    const PeqStrips::PeqStrip& strip(int b) { return window->EqStrip[size_t(b)]; }
};

TEST_F(SubUnitChanges, OneBandChangedOnTheUnitIsShownAloneAndNothingGoesBack) {
    const QString title = window->LabelTitleBar->text();
    // A mark in another band's gain box: a refresh of that band would put its value back.
    strip(1).gain->setText(QStringLiteral("mark"));
    const Bytes linkedB = unitParams(B), linkedC = unitParams(C);
    panelParams(SubParam::InputPeqFreqHigh, {4});
    panelParams(SubParam::InputPeqFreqLow, {210});  // 1234 Hz
    ModVuMeter::PollDevices();
    EXPECT_EQ(params(A)[SubParam::InputPeqFreqHigh], 4);
    EXPECT_EQ(params(A)[SubParam::InputPeqFreqLow], 210);
    EXPECT_EQ(Bytes(params(A).begin(), params(A).end()), unitParams(A));
    EXPECT_EQ(strip(0).frequency->text(), QStringLiteral("1234"));
    EXPECT_EQ(strip(1).gain->text(), QStringLiteral("mark"));
    EXPECT_EQ(window->LabelTitleBar->text(), title);
    // The linked units keep what they held: nothing was echoed to them.
    EXPECT_EQ(unitParams(B), linkedB);
    EXPECT_EQ(unitParams(C), linkedC);
    expectNothingSent();
}

TEST_F(SubUnitChanges, AnOutputBandOrFilterWaitsForTheOutputPage) {
    const QString band = strip(kOutputBand).frequency->text();
    const QString lowPass = window->TextHpLpF[1]->text();
    panelParams(SubParam::OutputPeqFreqHigh, {4});
    panelParams(SubParam::OutputPeqFreqLow, {210});        // 1234 Hz
    panelParams(SubParam::OutputLowPassFreqHigh, {19, 136});  // 5000 Hz
    ModVuMeter::PollDevices();
    EXPECT_EQ(params(A)[SubParam::OutputPeqFreqLow], 210);
    EXPECT_EQ(params(A)[SubParam::OutputLowPassFreqLow], 136);
    EXPECT_EQ(strip(kOutputBand).frequency->text(), band);
    EXPECT_EQ(window->TextHpLpF[1]->text(), lowPass);
    expectNothingSent();
    goToOutput();
    EXPECT_EQ(strip(kOutputBand).frequency->text(), QStringLiteral("1234"));
    EXPECT_EQ(window->TextHpLpF[1]->text(), QStringLiteral("5000"));
}

// A GUI lock set on the unit locks the window unless an administrator is logged in, whether it
// comes alone or with a program recalled on the unit.
TEST_F(SubUnitChanges, AGuiLockSetOnTheUnitLocksUnlessAnAdministratorIsLoggedIn) {
    struct Case { const char* what; bool recall; bool admin; int program; };
    for (const Case& c : {Case{"lock alone, user", false, false, 0}, Case{"lock alone, administrator", false, true, 0},
                          Case{"with a recall, user", true, false, 3}, Case{"with a recall, administrator", true, true, 5}}) {
        SCOPED_TRACE(c.what);
        // Unlocked in the unit and the window, the user level as the case says.
        unit(A).write(Info::GuiLock, Bytes{0});
        info(A)[Info::GuiLock] = 0;
        setUserLevel(c.admin);
        window->ShowLocks_SUB(A);
        const QString tip = window->ImageBtn[4]->toolTip();
        ASSERT_TRUE(sectionsEnabled());
        strip(1).gain->setText(QStringLiteral("mark"));
        unit(A).clearReceived();
        Bytes stored;
        if (c.recall) {
            const uint8_t gain = uint8_t(params(A)[SubParam::InputPeqGain + 1] == 40 ? 20 : 40);
            stored = storeOnUnit(c.program, "Club", [gain](Bytes& p) { p[SubParam::InputPeqGain + 1] = gain; });
            unit(A).write(Info::GuiLock, Bytes{1});
            unit(A).frontPanelRecall(uint8_t(c.program));
        } else {
            panelInfo(Info::GuiLock, {1});
        }
        ModVuMeter::PollDevices();
        EXPECT_EQ(info(A)[Info::GuiLock], 1);
        EXPECT_EQ(sectionsEnabled(), c.admin);
        EXPECT_EQ(window->ImageBtn[4]->toolTip(), c.admin ? tip : QStringLiteral("Unlock GUI"));
        if (c.recall) {
            // The whole window shows the recalled program, the title its number and name.
            EXPECT_EQ(info(A)[Info::CurrentProgram], c.program);
            EXPECT_EQ(unitParams(A), stored);
            EXPECT_EQ(Bytes(params(A).begin(), params(A).end()), stored);
            EXPECT_NE(strip(1).gain->text(), QStringLiteral("mark"));
            EXPECT_TRUE(window->LabelTitleBar->text().endsWith(QStringLiteral(" - P%1: Club").arg(c.program + 1)))
                << window->LabelTitleBar->text().toStdString();
        } else {
            EXPECT_EQ(strip(1).gain->text(), QStringLiteral("mark"));
        }
        expectNothingSent();
    }
}

// Bit 2 of the change byte reads the names of all eight programs again; without it only the
// running program's name is read.
TEST_F(SubUnitChanges, ProgramNamesAreReadAgainOnBitTwo) {
    const auto nameAt = [](int p) {
        return Protocol::kProgramBase + uint32_t(p) * Protocol::kProgramStride + common::kSubParamsAddress;
    };
    const std::string stage = "Stage           ", hall = "Hall            ";
    auto& names = ModBlockTransfer::state().ProgramNames[A];
    const QString before = names[7];
    unit(A).frontPanelWrite(nameAt(7), Bytes(hall.begin(), hall.end()), 0x02);
    ModVuMeter::PollDevices();
    EXPECT_EQ(names[7], before);
    unit(A).frontPanelWrite(nameAt(6), Bytes(stage.begin(), stage.end()), 0x04);
    ModVuMeter::PollDevices();
    EXPECT_EQ(names[6], QString::fromStdString(stage));
    EXPECT_EQ(names[7], QString::fromStdString(hall));
    expectNothingSent();
}

// The settings window shown for the unit reloads its pages when the unit changes its info block,
// alone or with a program recall.
TEST_F(SubUnitChanges, AnOpenSettingsWindowReloadsOnEitherPath) {
    for (const bool recall : {false, true}) {
        SCOPED_TRACE(recall ? "with a recall" : "alone");
        const std::string ap = recall ? "RECALLAP" : "FRONTAP";
        // The name's length, then the name.
        Bytes ssid(1, uint8_t(ap.size()));
        for (const char ch : ap) ssid.push_back(uint8_t(ch));
        QString shownAfter;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<FrmSettings*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            shown->TextAPSSID->setText(QStringLiteral("PENDING"));
            if (recall) {
                storeOnUnit(2, "Club", [](Bytes&) {});
                unit(A).write(Info::ApSsidLength, ssid);
                unit(A).frontPanelRecall(2);
            } else {
                panelInfo(Info::ApSsidLength, ssid);
            }
            ModVuMeter::PollDevices();
            shownAfter = shown->TextAPSSID->text();
            shown->LblSetup_Click(22);
        });
        EXPECT_TRUE(SettingsWindows::ShowSettings(A));
        EXPECT_EQ(shownAfter, QString::fromStdString(ap));
    }
}

// The shared read-back block may hold another unit's info, the unit's own read-back an earlier
// read: an update takes over only what it read from its unit this time.
TEST_F(SubUnitChanges, AnUpdateTakesOnlyBlocksReadFromItsOwnUnitThisTime) {
    ASSERT_EQ(ModBlockTransfer::ReadSubInfoBlock(B, DeviceImages::Readback), -1);
    readback(A)[SubParam::InputGain] = uint8_t(params(A)[SubParam::InputGain] ^ 0x10);
    const auto infoBefore = info(A);
    const auto paramsBefore = params(A);
    ASSERT_NE(DeviceImages::state().SubInfoReadback, infoBefore);
    auto& s = ModAutoUpdate::state();
    s.AutoUpdateDevice = A;
    ModAutoUpdate::AutoUpdateSub();
    EXPECT_EQ(info(A), infoBefore);
    EXPECT_EQ(params(A), paramsBefore);

    // The parameter read fails (replies that are not frames): the info block read this time is
    // taken, the parameters stay the editor's own.
    ModTxRx::state().SuspendSend[2] = -1;  // the exit's own failure message is not under test
    testsupport::ScriptedMessageBoxes boxes;
    panelInfo(Info::GroupGain, {9});
    panelParams(SubParam::InputGain, {0x66});
    unit(A).injectFaultAtFrame(3, devicesim::Fault::Garbage, -1);  // after the info block's two reads
    s.AutoUpdateDevice = A;
    s.SubRereadBlocks = 1;
    ModAutoUpdate::AutoUpdateSub();
    unit(A).clearFaults();
    EXPECT_EQ(info(A)[Info::GroupGain], 9);
    EXPECT_EQ(params(A), paramsBefore);
}

}  // namespace
