/*
 * Covers the ways a settings window touches the rest of the editor: a unit connected by USB, the
 * window's own timer in a modal loop, and an edit window that is open while its group is reset.
 * The reset reports to the edit window through the port registered for its kind, so one test looks
 * at a real SUB window and another puts counting ports in its place. The last test walks the
 * network pages through their reboot question and gateway check.
 */
#include "tests/settings/SettingsFixture.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/settings/SettingsWindows.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/ModEditSubView.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace editor;
using platform::Answer;
using testsupport::block;
using testsupport::Journal;

namespace {

// A unit on USB: its pages are written as over the network, and it keeps "USB" as its address.
TEST_F(SettingsUnits, UsbUnitTakesItsPagesAndKeepsItsConnection) {
    devicesim::SimDevice& usb = addUsbDevice(1, 0);
    // Fills the editor's image from the unit before the window opens; -1 means that the read
    // succeeded.
    ASSERT_EQ(ModBlockTransfer::ReadInfoBlock(1, DeviceImages::Live), -1);
    // Variant 1 is one of those with a LAN page, which is applied second below.
    Devices::record(1).ModelVariant = 1;
    FrmSettings& w = openSettings(1);
    w.TextAPSSID->setText("OVERUSB");
    tick(w);
    boxes.answerNext(Answer::Yes);
    w.LabelApply_Click(0);
    w.LblSetup_Click(1);
    w.LabelLANMode_Click(0);
    w.TextLANIP[3]->setText("5");
    tick(w);
    boxes.answerNext(Answer::Yes);
    w.LabelApply_Click(1);
    const auto frames = usb.received();
    Journal lines = testsupport::journalOf(frames);
    // Keeps the last three frames, so at least three must have arrived. Page 0 is written as two
    // adjoining blocks, 121 + 41 = 162 being the start of the second, and the LAN page as one.
    lines.erase(lines.begin(), lines.end() - 3);  // the connect's reads come first
    EXPECT_EQ(lines, (Journal{block(121, 41), block(162, 40), block(27, 13)}));
    EXPECT_TRUE(frames.back().serial);
    // The name is stored behind its length: 7 at 134, then the seven letters. In the LAN block the
    // mode comes first, at 27, and the address follows in the next four bytes.
    EXPECT_EQ(usb.read(134, 8), (std::vector<uint8_t>{7, 'O', 'V', 'E', 'R', 'U', 'S', 'B'}));
    EXPECT_EQ(usb.read(27, 5), (std::vector<uint8_t>{0, 192, 168, 0, 5}));
    EXPECT_EQ(Devices::record(1).Address, "USB");
}

// The window as a user has it: shown modally with its own 500 ms timer, which finds the change
// by itself.
TEST_F(SettingsUnits, TheWindowsOwnTimerMarksAChangedPage) {
    addUnit(1, 0);
    bool marked = false;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<FrmSettings*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->Timer1->isActive());
        shown->LabelAPEnable_Click();
        // Waiting this way keeps events running, so the window's timer can fire inside the modal
        // loop. The limit of 3000 ms leaves room for several ticks of 500 ms.
        marked = QTest::qWaitFor([shown] { return shown->PageModified[0] == -1; }, 3000);
        shown->LblSetup_Click(22);
    });
    EXPECT_TRUE(SettingsWindows::ShowSettings(1));
    EXPECT_TRUE(marked);
    // The change was marked but not applied before EXIT, so nothing may have been sent.
    EXPECT_TRUE(journal(1).empty());
}

// The reset reaches an open SUB window through its own port: the group delay it showed goes away,
// and the unit and the window agree afterwards.
TEST_F(SettingsUnits, GroupResetClearsTheOpenSubWindowsGroupDelay) {
    addUnit(2, 1);
    const uint8_t offsets[] = {0, 1, 5};  // 1 ms + 5/48
    unit(2).write(230, offsets);
    // The image gets the same delay as the unit, and before the edit window opens, so that the
    // window has a delay to show.
    std::copy(std::begin(offsets), std::end(offsets), DeviceImages::state().SubInfoBlocks[2].begin() + 230);
    ASSERT_NE(openWindow(2), nullptr);
    FrmEditSub* sub = ModEditSub::View::windowOf(2);
    ASSERT_NE(sub, nullptr);
    // Makes sure that a delay is on show first; otherwise the empty label at the end would prove
    // nothing.
    ASSERT_TRUE(sub->LabelDelayGroup->text().startsWith('+')) << sub->LabelDelayGroup->text().toStdString();
    FrmSettings& w = openSettings(2);
    w.LblSetup_Click(10);
    boxes.answerNext(Answer::Yes);
    w.LabelReset_Click(0);
    EXPECT_EQ(memory(2, 230, 3), std::vector<uint8_t>(3, 0));
    EXPECT_TRUE(sub->LabelDelayGroup->text().isEmpty()) << sub->LabelDelayGroup->text().toStdString();
}

// Counts the graph redraws a group reset asks of the edit window.
class CountingPort final : public EditWindowPort {
public:
    int redraws = 0;
    // Counts calls for channel 0 and ignores those for other channels.
    void RefreshGraph(int16_t, int16_t channel) override { redraws += channel == 0 ? 1 : 0; }
};

// A SAT window redraws on pages 0, 3 and 4 but not on 1 and 2, a SUB window on page 0 but not on
// 1.
TEST_F(SettingsUnits, GroupResetRedrawsOnlyAPageShowingTheGroupEq) {
    addUnit(1, 0);
    addUnit(2, 1);
    CountingPort sat, sub;
    registerEditWindowPort(EditKind::Sat, &sat);
    registerEditWindowPort(EditKind::Sub, &sub);
    struct Case {
        int16_t slot;
        int16_t page;
        int redraws;
    } cases[] = {{1, 0, 1}, {1, 1, 0}, {1, 2, 0}, {1, 3, 1}, {1, 4, 1}, {2, 0, 1}, {2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + " page " + std::to_string(c.page));
        // Marks the edit window as open although none was created; the registered port stands in
        // for it.
        Devices::record(c.slot).EditWindowOpen = -1;
        EditState::state().EditPage[size_t(c.slot)] = c.page;
        CountingPort& port = c.slot == 1 ? sat : sub;
        port.redraws = 0;
        FrmSettings& w = openSettings(c.slot);
        boxes.answerNext(Answer::Yes);
        w.LabelReset_Click(0);
        EXPECT_EQ(port.redraws, c.redraws);
    }
    // The ports are locals of this test, so they are taken out before they go out of scope.
    registerEditWindowPort(EditKind::Sat, nullptr);
    registerEditWindowPort(EditKind::Sub, nullptr);
}

// APPLY first asks whether to go on, since the settings take effect after a restart, and checks
// the fields after a Yes. That makes two boxes per page, the second with the page's own message.
// One emptied part of the gateway is enough to stop the write.
TEST_F(SettingsUnits, CheckMessagesOfEachPageInChinese) {
    addUnit(1, 0);
    Devices::record(1).ModelVariant = 1;
    globals().LanguageFlag = 1;
    struct Case {
        int16_t page;
        const char* message;
    } cases[] = {{0, "请输入正确的网关"}, {1, "请输入正确的网关"}, {2, "请输入正确的网关地址"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        FrmSettings& w = openSettings(1);
        w.LblSetup_Click(c.page);
        QLineEdit* gateway = c.page == 0 ? w.TextAPGateway[1] : c.page == 1 ? w.TextLANGateway[1] : w.TextWLANGateway[1];
        gateway->clear();
        tick(w);
        boxes.clear();
        boxes.answerNext(Answer::Yes);
        w.LabelApply_Click(c.page);
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("设置改动将在设备重启后才会被应用,\r\n您想继续吗?"));
        EXPECT_EQ(boxes.shown()[1].text, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.shown()[1].title, QString::fromUtf8("应用"));
    }
    EXPECT_TRUE(journal(1).empty());
}

}  // namespace
