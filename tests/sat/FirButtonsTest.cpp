// The FIR on/off buttons and the FIR menu of the SAT edit window.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/transport/ModTxRx.h"
#include "platform/ui/UCButton.h"
#include "tests/sat/SatWindowFixture.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace editor;

namespace {

// Keeps the FIR switch frames in the order they arrived. The first byte is 1 for an output and 0
// for an input set, the second is the index, and the third is 1 for off and 0 for on. It reads
// three parameters without a length check, so a command 13 frame must carry at least that many.
std::vector<std::array<uint8_t, 3>> firFrames(devicesim::SimDevice& device) {
    std::vector<std::array<uint8_t, 3>> out;
    for (const auto& f : device.received())
        if (f.command == 13) out.push_back({f.params[0], f.params[1], f.params[2]});
    return out;
}

}  // namespace

TEST_F(SatWindows, FirEnableButtonsToggleTheirOwnBitOnTheUnitAndItsLinkedUnits) {
    auto& images = DeviceImages::state();
    addSat(1, 0);
    addSat(2, 0);
    addSat(3, 0);
    // The same bit in byte 260 of all three units links them.
    for (int16_t d : {1, 2, 3}) images.SatInfoBlocks[size_t(d)][260] = 0x01;
    images.SatInfoBlocks[3][261] = 1;  // bridged: output values do not reach it
    for (int16_t d : {1, 2, 3}) {
        images.SatParams[size_t(d)][290] = 0x00;
        // A set bit means off, with LOW in bit 0 and HIGH in bit 1.
        images.SatParams[size_t(d)][437] = 0x01;  // LOW off, HIGH on
    }
    FrmEditSat* window = open(1);
    ASSERT_NE(window, nullptr);
    window->SetPageTab(1, 2);  // HIGH
    // Drops what opening the window and changing the page may have sent, so the lists below start
    // with the click.
    for (int16_t d : {1, 2, 3}) sim(d).clearReceived();

    // Flips bit 1 alone: 0x01 becomes 0x03, and the second click brings back 0x01. Unit 2 follows
    // in its image and on the wire.
    QTest::mouseClick(window->UCBtnFirEn[2], Qt::LeftButton);
    EXPECT_EQ(images.SatParams[1][437], 0x03);  // HIGH off, LOW as it was
    EXPECT_EQ(window->UCBtnFirEn[2]->MyCaption, "OFF");
    EXPECT_EQ(window->UCBtnFirEn[2]->myStatus, 0);
    EXPECT_EQ(images.SatParams[2][437], 0x03);
    EXPECT_EQ(images.SatParams[3][437], 0x01);
    QTest::mouseClick(window->UCBtnFirEn[2], Qt::LeftButton);
    EXPECT_EQ(images.SatParams[1][437], 0x01);
    EXPECT_EQ(window->UCBtnFirEn[2]->MyCaption, "ON");
    using Frames = std::vector<std::array<uint8_t, 3>>;
    EXPECT_EQ(firFrames(sim(1)), (Frames{{1, 1, 1}, {1, 1, 0}}));
    EXPECT_EQ(firFrames(sim(2)), (Frames{{1, 1, 1}, {1, 1, 0}}));
    // Looks at every command, not just 13, so the bridged unit must get nothing at all.
    EXPECT_TRUE(sim(3).received().empty());

    // An input set on the PRE X-OVER page: bit 1 of 290, for every linked unit.
    window->SetPageTab(1, 4);
    for (int16_t d : {1, 2, 3}) sim(d).clearReceived();
    // Byte 290 goes from 0x00 to 0x02. Being bridged holds back output values only, so unit 3 gets
    // this frame too.
    QTest::mouseClick(window->UCBtnFirEn[1], Qt::LeftButton);
    EXPECT_EQ(images.SatParams[1][290], 0x02);
    EXPECT_EQ(window->UCBtnFirEn[1]->MyCaption, "OFF");
    EXPECT_EQ(firFrames(sim(1)), (Frames{{0, 1, 1}}));
    EXPECT_EQ(firFrames(sim(2)), (Frames{{0, 1, 1}}));
    EXPECT_EQ(firFrames(sim(3)), (Frames{{0, 1, 1}}));
}

TEST_F(SatWindows, FirMenuChoosesTheFirAndOpensItsWindows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::ScriptedFileDialogs dialogs;
    auto& images = DeviceImages::state();
    addSat(1, 0);
    FrmEditSat* window = open(1);
    ASSERT_NE(window, nullptr);
    auto& s = ServiceWindows::state();
    auto& hooks = ServiceWindows::hooks();
    std::vector<std::string> seen;
    // The hooks stand in for the real menu and windows and write to one list, so the final
    // comparison checks the order of the calls as well as their arguments.
    hooks.popupFirMenu = [&](QPoint, bool wizard) { seen.push_back(wizard ? "menu with wizard" : "menu"); };
    hooks.showFirWizard = [&] {
        // Reads the busy flag while the wizard is open: it must be -1 here and back at 0 at the
        // end of the menu steps.
        seen.push_back("wizard set " + std::to_string(s.FirInputSet) + " busy " +
                       std::to_string(ModTxRx::state().CommBusy[0]));
        return true;
    };
    hooks.showFirImportInput = [&] { seen.push_back("import input " + std::to_string(s.FirInputSet)); return true; };
    hooks.showFirImportOutput = [&] { seen.push_back("import output " + std::to_string(s.FirOutputChannel)); return true; };

    window->SetPageTab(1, 4);  // PRE X-OVER: input set 1
    QTest::mouseClick(window->UCBtnFirMenu[1], Qt::LeftButton);
    EXPECT_EQ(s.FirMenuSelector, 1);
    EXPECT_EQ(s.FirOutputChannel, 0);
    // Choosing the wizard only marks it pending and starts a 50 ms timer; the wizard hook runs
    // when the timer fires.
    window->FirMenuItemSelected(0);
    EXPECT_EQ(s.FirWizardPending, 1);
    EXPECT_TRUE(window->TimerMenuFir->isActive());
    EXPECT_EQ(window->TimerMenuFir->interval(), 50);
    // Runs the event loop until the timer has done its work. Without this wait the import below
    // would enter the list before the wizard.
    QTRY_COMPARE_WITH_TIMEOUT(s.FirWizardPending, int16_t(0), 2000);
    window->FirMenuItemSelected(1);

    window->SetPageTab(1, 2);  // HIGH: the output's own set, whatever the input set was
    QTest::mouseClick(window->UCBtnFirMenu[2], Qt::LeftButton);
    EXPECT_EQ(s.FirInputSet, 1);
    // Item 1 opened the input import above. Now the output channel is 2, so the same item opens
    // the output import, although the input set is still 1.
    window->FirMenuItemSelected(1);
    const std::vector<std::string> expected{"menu with wizard", "wizard set 1 busy -1", "import input 1", "menu",
                                            "import output 2"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);

    // "Save" from the HIGH page writes that output's taps (count from bytes 471 and 473).
    auto& p = images.SatParams[1];
    // Counts are split with the high byte first: 0x01 and 0x20 make 288. The three counts differ
    // so that a save from the wrong place shows up in the file.
    p[470] = 0x04; p[472] = 0x00;  // LOW 1024: more than an output holds
    p[471] = 0x01; p[473] = 0x20;  // HIGH 288
    p[324] = 0x01; p[326] = 0x00;  // input set 1: 256
    // The file name has to be queued before the menu item asks for it.
    dialogs.chooseNext(dir.filePath("high.saf"));
    window->FirMenuItemSelected(2);
    QFile file(dir.filePath("high.saf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(2);
    // The file starts with the length, low byte first, at three bytes per tap: 3 * 288 = 864. The
    // input set would give 768 and LOW 3072.
    EXPECT_EQ(uint8_t(head[0]) | (uint8_t(head[1]) << 8), 3 * 288);
    EXPECT_TRUE(boxes.shown().empty());
}
