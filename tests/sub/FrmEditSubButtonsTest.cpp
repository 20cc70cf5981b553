// The SUB window's button bar, identify, factory recall, locks, meters and delay-unit menu, against
// the simulated units.
#include "tests/sub/SubWindowFixture.h"

#include "common/DeviceImageLayout.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sub/EditSubRefresh.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/transport/ModTxRx.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Units.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

using namespace editor;
using namespace subtest;
using platform::twips;

// Counts frames by their command byte, whatever data they carry.
size_t count(const std::vector<devicesim::Frame>& frames, uint8_t command) {
    return size_t(std::count_if(frames.begin(), frames.end(), [command](const auto& f) { return f.command == command; }));
}

// A recall on one unit spreads to the units linked with it. An on-line unit is sent command 28 and
// its image then follows its memory; an off-line one has just its image set to the factory
// program. D and the SAT unit are not linked and must stay untouched.
TEST_F(SubWindowA, FactoryRecallOnLineReadsBackAndReachesEachLinkedSubOncePerBit) {
    setLinkBits(C, 0x05);  // C shares bits 0 and 2 with A
    Devices::record(B).IsOnline = 0;
    FrmEditSub* partner = open(C);
    ASSERT_NE(partner, nullptr);
    // The recall is to start from A, whatever device opening the window of C left as the current
    // one.
    EditState::state().CurrentDevice = A;
    // The units hold something else than their factory program before the recall.
    const std::vector<uint8_t> other{'M', 'Y', ' ', 'S', 'H', 'O', 'W'};
    for (int16_t slot : {A, C}) unit(slot).write(common::kSubParamsAddress, other);
    // Gives the image of B a value to lose, so that its change to the factory program can be seen.
    params(B)[20] = 7;
    clearAll();
    // Two answers for two questions: the recall itself, then whether the linked devices follow.
    boxes.answerNext(platform::Answer::Yes);
    boxes.answerNext(platform::Answer::Yes);
    window->ImageBtn_Click(14);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].title, "Recall factory program");
    EXPECT_EQ(boxes.shown()[1].text, "Recall factory program also to the linked device(s)?");
    unit(A).waitForFrames(1000, 30);
    EXPECT_EQ(count(unit(A).received(), 28), 1u);
    EXPECT_EQ(count(unit(A).received(), 22), 1u);  // read back
    // One frame per shared link bit: 0x05 has bits 0 and 2 set, so C gets two where A gets one.
    EXPECT_EQ(count(unit(C).received(), 28), 2u);
    EXPECT_TRUE(unit(B).received().empty());       // off-line: the editor's factory program
    EXPECT_TRUE(frames(D).empty());
    EXPECT_TRUE(frames(Sat).empty());
    const auto factoryName = unit(A).read(common::kSubParamsAddress, 7);
    // The memory must differ from what was written before the recall. Without this check, equal
    // bytes in unit and image could also mean that nothing happened.
    EXPECT_NE(factoryName, other);
    EXPECT_TRUE(std::equal(factoryName.begin(), factoryName.end(), params(A).begin()));
    EXPECT_TRUE(std::equal(factoryName.begin(), factoryName.end(), params(C).begin()));
    // B cannot be asked for its program, so the image is compared with itself: setting the factory
    // program again must change nothing, which shows that it was already there.
    const auto offline = params(B);
    DeviceImages::SetSubFactoryProgram(B, 0);
    EXPECT_EQ(params(B), offline);
    // The slider runs opposite to the stored byte: a byte of 7 would put it at 192 - 7 = 185. Both
    // open windows have to show the recalled value.
    EXPECT_EQ(window->Slider1[0]->value(), 192 - params(A)[20]);
    EXPECT_EQ(partner->Slider1[0]->value(), 192 - params(C)[20]);
    // A communication or send flag left up would hold up later traffic, so they are checked after
    // the recall has finished.
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
    EXPECT_EQ(ModTxRx::state().CommBusy[1], 0);
    EXPECT_EQ(ModTxRx::state().SuspendSend[0], 0);
}

// The first click asks one question and stops at No. The second, with A off-line, still asks both,
// which makes three boxes in all. No frame goes out either time: A is off-line by then and the
// linked units were declined.
TEST_F(SubWindowA, FactoryRecallDeclinedChangesNothingAndOffLineAsksForTheLinkedUnits) {
    const auto before = params(A);
    boxes.answerNext(platform::Answer::No);
    window->ImageBtn_Click(14);
    EXPECT_EQ(params(A), before);
    EXPECT_EQ(ModTxRx::state().CommBusy[1], 0);
    Devices::record(A).IsOnline = 0;
    boxes.answerNext(platform::Answer::Yes);
    boxes.answerNext(platform::Answer::No);
    window->ImageBtn_Click(14);
    EXPECT_EQ(boxes.shown().size(), 3u);
    for (int16_t slot = A; slot <= Sat; ++slot) EXPECT_TRUE(frames(slot).empty()) << slot;
}

// Press and release each do half of the work: the press lights the button and marks the tile, the
// release takes both back. The unit still gets a single frame with command 44 for the pair.
TEST_F(SubWindowA, IdentifySendsOncePerPress) {
    std::vector<std::pair<int16_t, bool>> marks;
    ServiceWindows::hooks().showTileIdentify = [&](int16_t d, bool on) { marks.emplace_back(d, on); };
    QTest::mousePress(window->ImageButtonIdentify, Qt::LeftButton);
    const QImage held = window->ImageButtonIdentify->picture().toImage();
    // A pixel near the left edge at half height, read from the button's own picture and so
    // independent of the window around it.
    EXPECT_EQ(held.pixelColor(3, held.height() / 2), QColor(250, 160, 28)) << "lit while held";
    QTest::mouseRelease(window->ImageButtonIdentify, Qt::LeftButton);
    const QImage released = window->ImageButtonIdentify->picture().toImage();
    EXPECT_NE(released.pixelColor(3, released.height() / 2), QColor(250, 160, 28));
    EXPECT_EQ(frames(A), (Frames{frame(A, 44, {})}));
    EXPECT_EQ(marks, (std::vector<std::pair<int16_t, bool>>{{A, true}, {A, false}}));
    EXPECT_TRUE(frames(B).empty());
}

// Being locked and being logged in are separate states. The lock freezes the window for a user, an
// administrator may work in spite of it, and logging out freezes it again because the lock byte is
// still 1.
TEST_F(SubWindowA, LocksAndLoginFollowThePasswordBox) {
    auto& services = ServiceWindows::state();
    std::vector<int16_t> modes;
    // Stands in for the password box and acts as if the right password had been typed. PwdMode is
    // set before the hook is called and tells what was asked for: 0 sets the lock byte, 1 raises
    // the user level of A.
    ServiceWindows::hooks().showPwd = [&] {
        modes.push_back(services.PwdMode);
        if (services.PwdMode == 0) info(A)[common::Info::GuiLock] = 1;
        if (services.PwdMode == 1) ViewStates::SetUserLevel(A, 1);
        return true;
    };
    window->ImageBtn_Click(4);  // GUI lock, no administrator: the window freezes
    EXPECT_FALSE(window->FrameInp->isEnabled());
    EXPECT_FALSE(window->ImageBtn[14]->isEnabled());
    // The login button has to stay usable in a frozen window, or the administrator could not get
    // in.
    EXPECT_TRUE(window->ImageBtn[5]->isEnabled());
    EXPECT_EQ(window->ImageBtn[4]->toolTip(), "Unlock GUI");
    window->ImageBtn_Click(5);  // login: everything back, the tabs shown
    EXPECT_EQ(window->LblBtn[5]->text(), "Logout");
    EXPECT_TRUE(window->FrameInp->isEnabled());
    EXPECT_TRUE(window->Label_nPage[1]->isVisibleTo(window));
    window->ImageBtn_Click(5);  // logout asks nothing
    // Two entries after three clicks show that the logout went past the password box.
    EXPECT_EQ(modes, (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(window->LblBtn[5]->text(), "Login");
    EXPECT_FALSE(window->FrameInp->isEnabled());
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
    EXPECT_EQ(ModTxRx::state().CommBusy[1], 0);
}

TEST_F(SubWindowA, TheSettingsButtonShowsTheSubSettingsWindowForTheWindowsDevice) {
    QString shown;
    // Runs inside the modal loop that the click below starts. The name is copied before the window
    // closes, and closing it lets the click return.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = modal->objectName();
            modal->close();
        }
    });
    // A different device is made current on purpose: the button must serve the device of its own
    // window and leave that one current.
    EditState::state().CurrentDevice = B;
    window->ImageBtn_Click(13);
    EXPECT_EQ(shown, "FrmSettingsSUB");
    EXPECT_EQ(EditState::state().CurrentDevice, A);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
}

TEST_F(SubWindowA, AServiceWindowThatCannotOpenSaysWhich) {
    int16_t asked = 0;
    // Replaces the settings window by a failure. The hook still sees the window's device as
    // current and the busy flag up, and the flag must be down again after the message although
    // nothing was opened.
    ServiceWindows::hooks().showSettings = [&] {
        asked = EditState::state().CurrentDevice;
        EXPECT_EQ(ModTxRx::state().CommBusy[1], -1);
        return false;
    };
    window->ImageBtn_Click(13);
    EXPECT_EQ(asked, A);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The settings window could not be opened.");
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
}

// Levels count in half decibels with 120 as 0 dB, and the top bit is a separate flag. So 111 is
// (111 - 120) / 2 = -4.5 dB, 117 is -1.5 dB and 60 is -30 dB; 0x80 | 111 adds the active flag to
// the first.
TEST_F(SubWindowA, MetersFollowTheUnitsLevelsOnBothPagesAndIdleOffLine) {
    std::array<uint8_t, 17> levels{};
    levels[0] = 0x08;        // the output's hard limiter active
    levels[2] = 0x80 | 111;  // input compressor active, -4.5 dB
    levels[3] = 117;         // output compressor -1.5 dB
    levels[5] = 60;          // peak limiter -30 dB
    levels[7] = 120;
    levels[8] = 100;
    levels[9] = 51;
    levels[10] = 0x80 | 119;  // clip on the first output meter
    levels[12] = 61;
    unit(A).setLevels(levels);
    ModVuMeter::PollDevices();
    // LabelMeter is larger the lower the level is. At 120 nothing of it is left, at 100 it is 20
    // steps of 71 twips = 1420, and at 119 a single step of 71.
    EXPECT_FALSE(window->LabelMeter[0]->isVisibleTo(window));
    EXPECT_EQ(window->LabelMeter[1]->height(), twips(1420));
    EXPECT_EQ(window->LabelMeter[2]->height(), twips(2702));
    EXPECT_EQ(window->LabelMeter[3]->height(), twips(71));
    EXPECT_EQ(window->LabelMeter[4]->height(), twips(2532));
    EXPECT_EQ(window->ImageLedUp[3]->property("ledPicture").toInt(), 3);
    EXPECT_EQ(window->ImageLedUp[4]->property("ledPicture").toInt(), 4);
    EXPECT_EQ(window->LabelActivity[0]->text(), "-4.5");
    // The compressor and limiter bars grow with the reduction instead: 60 steps give 1930 twips, 9
    // steps about 290 and 3 steps about 96.
    EXPECT_EQ(window->LabelCmpMeter[0]->height(), twips(290));
    // The second page is opened as administrator, and another poll is needed to fill the meters
    // there.
    logInAdmin(A);
    window->Label_nPage_Click(1);
    ModVuMeter::PollDevices();
    EXPECT_EQ(window->LabelCmpMeter[1]->height(), twips(96));
    EXPECT_EQ(window->LabelActivity[2]->text(), "-30");
    EXPECT_EQ(window->LabelCmpMeter[2]->height(), twips(1930));
    EXPECT_EQ(window->ImageLedLim[3]->property("ledPicture").toInt(), 4);

    // The simulated unit keeps its levels, so the idle picture has to come from the record being
    // off-line: meters at their full 3510 twips, readings at 0 and the limiter lamp out.
    Devices::record(A).IsOnline = 0;
    ModVuMeter::PollDevices();
    for (size_t n = 0; n < 5; ++n) EXPECT_EQ(window->LabelMeter[n]->height(), twips(3510)) << n;
    EXPECT_EQ(window->LabelActivity[1]->text(), "0");
    EXPECT_EQ(window->ImageLedLim[3]->property("ledPicture").toInt(), 0);
    EXPECT_EQ(window->LabelStatusEdit->text(), "Off-line");
}

TEST_F(SubWindowA, TheMainWindowsDelayMenuReachesTheSubWindow) {
    // The delay is 10 ms and 24/48 of a millisecond, so 10.5 ms. At 0.34 m per millisecond that is
    // the 3.57 expected below.
    params(A)[23] = 0; params(A)[24] = 10; params(A)[25] = 24;
    window->InitGUI(A);
    // Goes through the port registered for the device's window, not through the window object, and
    // passes the menu item as the new unit. The window then has to change both the value and its
    // caption.
    editWindowPort(A).DelayItemSelected(A, 1);
    EXPECT_EQ(ViewStates::record(A)->ViewWords[ViewStates::kDelayUnitWord], 1);
    EXPECT_EQ(window->TextDly[0]->text(), "3.57");
    EXPECT_EQ(window->LabelUnitDelay[0]->text(), "DELAY [m]");
}

}  // namespace
