/*
 * Drives the group window as a user would and follows each action to the group's record, the
 * member images, the widgets and the frames in each unit's journal. Loading the window already
 * sends frames, so tests that count what a later action sends call clearAll() first. LinkedGroups
 * adds a second group with its own window to show how actions repeat across a link, while the
 * placement, key and entry rules are checked as plain functions with tables of cases. Modal
 * dialogs block their caller, so they are answered from a timer queued beforehand.
 */
#include "tests/groups/GroupFixture.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/groups/FrmEditZelvoGroup.h"
#include "editor/groups/GroupEntries.h"
#include "platform/ui/KeyFilter.h"
#include "editor/groups/GroupPictures.h"
#include "editor/groups/GroupView.h"
#include "editor/groups/ModGroups.h"
#include "editor/mainwindow/FrmAddDevice.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/WindowLock.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sat/FrmEditSat.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FrmMaxWinOpen.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"
#include "tests/support/Gestures.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/WidgetOverlaps.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace editor;
using testsupport::cmd;
using testsupport::Journal;
using testsupport::operator+;
namespace Info = common::Info;

namespace {

// Group 0 of LEFT 1, RIGHT 2 and SUB 3 with its window open; the members agree with the group
// unless a test changes them first (openWindow() then sends what differs).
class GroupWindow : public GroupUnits {
protected:
    // No window is opened here: a test can still alter the record or the images before the load
    // compares them.
    void SetUp() override {
        GroupUnits::SetUp();
        GroupRecord& g = formGroup(0, kLeft, kRight, kSub, "HALL");
        // Gain code 131 is 0 dB. Around it a step is 0.2 dB, so the top code 191 gives 60 x 0.2 =
        // 12 dB.
        g.GainOffset = 131;
        g.SatDelayOffset = {0, 12, 3};
        g.SubDelayOffset = {0, 40, 0};
        for (int16_t d : {kLeft, kRight, kSub}) agree(0, d);
    }
    // Device d holds group g's gain, delay and mute.
    static void agree(int16_t group, int16_t d) {
        const GroupRecord& g = Groups::state().ZelvoGroups[size_t(group)];
        // Devices 3 and 6 are the SUBs of the two sets used here; a SUB keeps its values in image
        // arrays of its own and follows the group's SUB delay.
        const bool sub = d == kSub || d == 6;
        auto& images = DeviceImages::state();
        auto& info = sub ? images.SubInfoBlocks[size_t(d)] : images.SatInfoBlocks[size_t(d)];
        info[Info::GroupGain] = g.GainOffset;
        const auto& delay = sub ? g.SubDelayOffset : g.SatDelayOffset;
        for (int i = 0; i < 3; ++i) info[size_t(Info::GroupDelay + i)] = delay[size_t(i)];
        (sub ? images.SubParams[size_t(d)][common::SubParam::InputMute]
             : images.SatParams[size_t(d)][common::SatParam::InputMute]) = g.Mute;
    }
    // Hides the base fixture's openWindow(), which takes a device and opens that member's edit
    // window; tests that need that one have to qualify the call. Calling this for a group whose
    // window is already open fills it again.
    FrmEditZelvoGroup* openWindow(int16_t group = 0) {
        ModGroups::ShowGroupWindow(group);
        return ModGroups::View::windowOf(group);
    }
    // At 15 twips to the pixel the full layout of 7770 x 8565 is 518 x 571 and the compact one of
    // 6135 x 1770 is 409 x 118, the sizes the placement tests use.
    static QSize sizeTwips(int w, int h) { return {platform::twips(w), platform::twips(h)}; }
    static uint8_t satGain(int16_t d) { return DeviceImages::state().SatParams[size_t(d)][common::SatParam::InputGain]; }
    static uint8_t subGain(int16_t d) { return DeviceImages::state().SubParams[size_t(d)][common::SubParam::InputGain]; }
    static int leftOf(QWidget* w) { return w->x(); }
};

// The window's load brings the members in line through the group's own controls: the mute to a
// member that differs, each member its own input gain (one above the faders' top kept), the offset
// and the delays to the members that differ. Only a move or an entry changes a member's gain.
TEST_F(GroupWindow, OpeningBringsTheMembersInLineAndKeepsAGainAboveTheFaders) {
    auto& images = DeviceImages::state();
    images.SatParams[kRight][common::SatParam::InputMute] = 1;  // RIGHT muted alone
    images.SatInfoBlocks[kLeft][Info::GroupGain] = 100;         // LEFT's offset drifted
    images.SubInfoBlocks[kSub][Info::GroupDelay + 1] = 41;      // the SUB's delay drifted
    images.SatParams[kLeft][common::SatParam::InputGain] = 200; // above the faders' top (+12 dB, 191)
    FrmEditZelvoGroup* w = openWindow();
    ASSERT_TRUE(w);
    // The member's own input gain is sent in any case, the group offset because it had drifted.
    // LEFT's mute and delay agree with the group, so neither is sent.
    EXPECT_EQ(journal(kLeft), (Journal{cmd(1, {0, 0, 200}), cmd(1, {4, 0, 131})}));
    EXPECT_EQ(journal(kRight), (Journal{cmd(3, {0, 0, 0}), cmd(1, {0, 0, satGain(kRight)})}));
    EXPECT_EQ(journal(kSub), (Journal{cmd(1, {0, 0, subGain(kSub)}), cmd(2, {2, 0, 0, 40, 0})}));
    EXPECT_EQ(paramByte(kRight, common::SatParam::InputMute), 0);
    EXPECT_EQ(infoByte(kLeft, Info::GroupGain), 131);
    EXPECT_EQ(infoByte(kSub, Info::GroupDelay + 1), 40);
    EXPECT_EQ(paramByte(kLeft, common::SatParam::InputGain), 200);
    EXPECT_EQ(satGain(kLeft), 200);
    // A fader stands at 192 minus the code, within 1 to 192. Code 200 would need -8, so the fader
    // rests at 1 and the entry reads 12 while the image keeps 200.
    EXPECT_EQ(w->Slider1[0]->value(), 1) << "the LEFT fader at its top";
    EXPECT_EQ(w->TextInGain[0]->text(), QStringLiteral("12"));
    EXPECT_EQ(w->LabelTitleBar->text(), QStringLiteral("HALL"));
    EXPECT_EQ(w->TextInGain[3]->text(), QStringLiteral("0"));
    EXPECT_EQ(w->TextDly[0]->text(), QStringLiteral("12.062"));  // 12 + 3/48 ms, cut to 1 us
    EXPECT_EQ(Groups::state().ZelvoGroups[0].Window, w->handle());

    // Filled again (the settings' confirm): the members in step get their own input gain alone.
    clearAll();
    ModGroups::ShowGroupWindow(0);
    EXPECT_EQ(journal(kLeft), (Journal{cmd(1, {0, 0, 200})}));
    EXPECT_EQ(journal(kRight), (Journal{cmd(1, {0, 0, satGain(kRight)})}));
    EXPECT_EQ(journal(kSub), (Journal{cmd(1, {0, 0, subGain(kSub)})}));

    // A key that leaves the fader at its top keeps 200; a typed 12 replaces it; a move is the user's.
    clearAll();
    // The fader needs the focus for the key to count as its own. It is at its end already, so the
    // key sends the kept 200 once more, the first frame in the list below.
    w->Slider1[0]->setFocus();
    QTest::keyClick(w->Slider1[0], Qt::Key_Up);
    EXPECT_EQ(w->Slider1[0]->value(), 1);
    EXPECT_EQ(satGain(kLeft), 200);
    // The entry already read 12, yet typing it is a deliberate choice and gives 12 dB its real
    // code, 191.
    testsupport::typeInto(w->TextInGain[0], QStringLiteral("12"));
    EXPECT_EQ(paramByte(kLeft, common::SatParam::InputGain), 191);
    w->Slider1[0]->setValue(2);
    // The scroll handler is called directly, standing in for a drag; fader 2 gives 192 - 2 = 190.
    w->Slider1_Scroll(0);
    EXPECT_EQ(journal(kLeft), (Journal{cmd(1, {0, 0, 200}), cmd(1, {0, 0, 191}), cmd(1, {0, 0, 190})}));
    EXPECT_EQ(satGain(kLeft), 190);
}

TEST_F(GroupWindow, AStoredLeftRightDelayBeyondTheRangeIsLimitedAndSent) {
    GroupRecord& g = Groups::state().ZelvoGroups[0];
    // The three bytes are a leading one that comes out as 0, whole milliseconds and 48ths. L/R
    // stops at 70 ms, so 90 becomes 70 while the 7 stays: 70 + 7/48 = 70.1458, cut to 70.145.
    g.SatDelayOffset = {1, 90, 7};
    FrmEditZelvoGroup* w = openWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(g.SatDelayOffset, (std::array<uint8_t, 3>{0, 70, 7}));
    EXPECT_EQ(w->TextDly[0]->text(), QStringLiteral("70.145"));
    for (int16_t d : {kLeft, kRight}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(journal(d).back(), cmd(2, {2, 0, 0, 70, 7}));
        EXPECT_EQ(infoByte(d, Info::GroupDelay + 1), 70);
    }
    // A frame's text starts with its command number and a colon, and rfind() at position 0 matches
    // at the start only, so this rules out any delay command.
    for (const std::string& frame : journal(kSub)) EXPECT_NE(frame.rfind("2:", 0), 0u) << "the SUB takes no L/R delay";
}

TEST_F(GroupWindow, LayoutsSwitchByButtonAndTitleDoubleClick) {
    FrmEditZelvoGroup* w = openWindow();
    EXPECT_EQ(w->size(), sizeTwips(6135, 1770));
    EXPECT_TRUE(w->FrameMobileGroup[2]->isVisibleTo(w));
    // The window opens compact, and this button switches between the two layouts.
    QTest::mouseClick(w->ImgWinBtn[1], Qt::LeftButton);
    EXPECT_EQ(w->size(), sizeTwips(7770, 8565));
    EXPECT_FALSE(w->ImgWinMute->isVisibleTo(w));
    EXPECT_EQ(w->ImgWinBtn[0]->x(), platform::twips(7380));
    EXPECT_EQ(w->ImageGroupLink[2]->x(), platform::twips(6660));
    // Beyond the full layout's width of 7770, hence out of sight.
    EXPECT_EQ(w->FrameFixGroup->x(), platform::twips(10060));
    QTest::mouseDClick(w->LabelMoveFrm, Qt::LeftButton);
    EXPECT_EQ(w->size(), sizeTwips(6135, 1770));
    EXPECT_EQ(w->ImgWinBtn[0]->x(), platform::twips(5760));
    EXPECT_TRUE(w->ImgWinMute->isVisibleTo(w));

    // Without a SUB: the short window, no SUB row, the delay selector covered and on L/R.
    ModGroups::CloseZelvoGroup(0);
    formGroup(1, kLeft, kRight, 0, "DUO");
    FrmEditZelvoGroup* duo = openWindow(1);
    // The 315 twips less than with a SUB, 21 pixels, are the height of the missing row.
    EXPECT_EQ(duo->size(), sizeTwips(6135, 1455));
    EXPECT_FALSE(duo->FrameMobileGroup[2]->isVisibleTo(duo));
    EXPECT_TRUE(duo->FrameCoverDelay->isVisibleTo(duo));
    EXPECT_FALSE(duo->LabelSelDelay[1]->isVisibleTo(duo));
    EXPECT_EQ(Groups::state().ZelvoGroups[1].EqOnSub, 0);
    EXPECT_FALSE(duo->FrameEqSub->isVisibleTo(duo));
}

// Worked by hand: x = owner's right + 1 - 518 - 32 - index x 32, y = owner's top + 64 + index x 32,
// then held inside the work area; below the tiles, 16 under the lowest one and 32 from the left.
TEST(GroupWindowPlace, AtTheOwnersRightClearOfTheTilesAndTheFullLayoutInsideTheWorkArea) {
    // An empty owner stands for no owner shown; the work area then takes its place. For the first
    // case x = 100 + 800 - 518 - 32 = 350 and y = 50 + 64 = 114, and two windows already open
    // shift that by 64 each way to 286, 178.
    struct Case {
        const char* name;
        QRect area, owner;
        int index;
        std::vector<QRect> tiles;
        QPoint want;
    };
    const QSize full(518, 571), compact(409, 118);
    const QRect screen(0, 0, 1920, 1040);
    // Pulled back in, the limits are 1920 - 518 = 1402 and 1040 - 571 = 469. Where the area is
    // smaller than the window, its top left corner wins. Under the tile at 1400,60 the place is 60
    // + 134 + 16 = 210. In the last case it would be 916, where the compact window still ends at
    // 1034 but the full layout would end at 1487, past 1040, so the right-hand place stays.
    const Case cases[] = {
        {"at the owner's right, below its bars", screen, {100, 50, 800, 600}, 0, {}, {350, 114}},
        {"two open already", screen, {100, 50, 800, 600}, 2, {}, {286, 178}},
        {"no owner shown", {0, 30, 1920, 1010}, {}, 0, {}, {1370, 94}},
        {"owner low and right: pulled back in", screen, {1700, 900, 800, 600}, 0, {}, {1402, 469}},
        {"a work area smaller than the window", {10, 20, 400, 300}, {}, 1, {}, {10, 20}},
        {"the first tiles are left alone", screen, screen, 0, {{6, 56, 198, 134}, {217, 56, 198, 134}}, {1370, 64}},
        {"a tile under the right-hand place: below the tiles", screen, screen, 0, {{1400, 60, 198, 134}}, {32, 210}},
        {"no room below: the right-hand place", screen, screen, 0, {{1400, 60, 198, 134}, {0, 200, 1920, 700}},
         {1370, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModGroups::groupWindowPlace(c.area, c.owner, full, compact, 32, c.index, c.tiles), c.want);
    }
}

// Worked by hand with the seventh tile of the first row at 1272,56 198x134 (its right 1469, its
// bottom 189) under a compact window at 1370,64: down to 189 + 1 + 16 = 206, right to 1486.
TEST(GroupWindowClearOf, TheShorterMoveDownOrRightPastTheTilesTheOtherWindowsAndTheFullLayoutFirst) {
    // Tiles are what the window must get clear of; the others are group windows, which it avoids
    // as long as there is room.
    struct Case {
        const char* name;
        QRect area;
        std::vector<QRect> tiles, others;
        QPoint want;
    };
    const QSize full(518, 571);
    const QRect window(1370, 64, 409, 118);
    const QRect seventh(1272, 56, 198, 134);
    const QRect screen(0, 0, 1920, 1040);
    // Down from 64 to 206 is a move of 142, right from 1370 to 1486 one of 116. In the second case
    // the longer move wins, because the full layout ends at 206 + 571 = 777 within 1040 but at
    // 1486 + 518 = 2004 beyond 1920. With a height of 700 neither fits, so the shorter move
    // decides. The other window in the third case ends at 317, giving 317 + 1 + 16 = 334.
    const Case cases[] = {
        {"over no tile: stays", screen, {{6, 56, 198, 134}, {1061, 56, 198, 134}}, {}, {1370, 64}},
        {"down, where the full layout fits; right it would not", screen, {seventh}, {}, {1370, 206}},
        {"down past another group window too", screen, {seventh}, {{1300, 200, 409, 118}}, {1370, 334}},
        {"neither fits the full layout: the shorter move, right", {0, 0, 1920, 700}, {seventh}, {}, {1486, 64}},
        {"other windows everywhere: clear of the tiles alone", {0, 0, 1920, 400}, {seventh},
         {{0, 190, 1920, 210}, {1480, 0, 440, 190}}, {1486, 64}},
        {"no room below or right: stays", {0, 0, 1500, 300}, {seventh}, {}, {1370, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangle passed as the window is the compact one, while the full size says where
        // the larger layout would still fit. The 16 is the gap kept to whatever is passed.
        const QPoint at = ModGroups::groupWindowClearOf(c.area, window, full, 16, c.tiles, c.others);
        EXPECT_EQ(at, c.want);
    }
}

// As the program opens it: owned by the main window, inside the work area, and the compact
// layout's cut-off entries never hold the keys.
TEST_F(GroupWindow, OwnedByTheMainWindowInsideTheWorkAreaAndKeysOnlyInSeenEntries) {
    main->show();
    FrmEditZelvoGroup* w = openWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->parentWidget(), main.get());
    // A child of the main window and yet a top-level window of its own: owned, but not embedded in
    // it.
    EXPECT_TRUE(w->isWindow());
    const QRect area = w->screen()->availableGeometry();
    const QRect full(w->pos(), QSize(platform::twips(7770), platform::twips(8565)));
    EXPECT_TRUE(area.contains(full)) << "the full layout fits where the window opened";
    // The top left corner is the fallback for a work area that is too small, so landing there
    // would prove nothing about the placement.
    EXPECT_NE(w->pos(), area.topLeft());

    w->activateWindow();
    // The application reports a focus widget only for the active window, so the focus checks below
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QLineEdit* left = w->TextInGain[0];
    const QString before = left->text();
    left->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), left) << "cut off by the compact layout";
    // The keys go to whatever holds the focus, or to the window itself if nothing does, and in
    // neither case may they end up in the cut-off entry.
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : w, "55");
    EXPECT_EQ(left->text(), before);

    // The full layout shows the entry: it takes the focus and the keys.
    QTest::mouseClick(w->ImgWinBtn[1], Qt::LeftButton);
    left->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), left);
    // Back to compact with the focus in it: the focus leaves.
    QTest::mouseClick(w->ImgWinBtn[1], Qt::LeftButton);
    EXPECT_NE(QApplication::focusWidget(), left);
}

// While a room-EQ program holds the units, the group windows are locked with the rest: a click
// on the group mute reaches no unit, and a group window opened meanwhile opens locked.
TEST_F(GroupWindow, LockedWindowsIncludeTheGroupWindows) {
    FrmEditZelvoGroup* w = openWindow();
    clearAll();
    // -1 locks and 0 unlocks. A disabled window passes no mouse click on to its controls, so the
    // mute below does nothing.
    LockAllWindows(-1);
    EXPECT_FALSE(w->isEnabled());
    QTest::mouseClick(w->ImgMute, Qt::LeftButton);
    EXPECT_TRUE(journal(kLeft).empty());
    EXPECT_TRUE(journal(kSub).empty());

    addSecondSet();
    formGroup(1, 4, 5, 6, "BAR");
    // Its load happens while the lock is on, so the new window has to pick up the lock by itself;
    // nothing locks it afterwards.
    FrmEditZelvoGroup* second = openWindow(1);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isEnabled()) << "opened while locked";
    LockAllWindows(0);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(second->isEnabled());
    QTest::mouseClick(w->ImgMute, Qt::LeftButton);
    EXPECT_FALSE(journal(kLeft).empty()) << "unlocked, the mute reaches the members";
}

TEST_F(GroupWindow, OffLineAndBridgeModeShowWithinOneMeterTick) {
    FrmEditZelvoGroup* w = openWindow();
    EXPECT_EQ(w->LabelConnect1[1]->text(), QStringLiteral("ON-LINE"));
    EXPECT_EQ(w->LabelIPGrp[1]->text(), QStringLiteral("127.0.0.3"));
    EXPECT_EQ(w->LabelInterfaceGrp[1]->text(), QStringLiteral("LAN"));
    Devices::record(kRight).IsOnline = 0;
    const uint8_t bridged[] = {1};
    // Changes the setting at the unit, as its front panel would, without touching the editor's
    // images. The window can learn of it only through the next poll.
    unit(kLeft).frontPanelWrite(Info::OutputMode, bridged, 0x02);
    ModVuMeter::PollDevices();
    // The window shows each member's connection twice, at its row and three further on: 1 and 4
    // are both RIGHT.
    for (int i : {1, 4}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w->LabelConnect1[size_t(i)]->text(), QStringLiteral("OFF-LINE"));
        EXPECT_TRUE(w->LabelConnect1[size_t(i)]->styleSheet().contains(QStringLiteral("#c0c0c0")));
    }
    EXPECT_EQ(w->LabelConnect1[0]->text(), QStringLiteral("ON-LINE"));
    // In bridge mode LEFT loses its third meter and the second moves from 670 to 780 twips. Each
    // member owns three meters in a row, so RIGHT's begin at index 3.
    EXPECT_FALSE(w->ImageLedUp[2]->isVisibleTo(w));
    EXPECT_FALSE(w->LabelMeter[2]->isVisibleTo(w));
    EXPECT_EQ(w->ImageLedUp[1]->x(), platform::twips(780));
    EXPECT_EQ(w->LabelMeter[1]->x(), platform::twips(810));
    EXPECT_EQ(w->ImageVuMeter[1]->y(), platform::twips(225));
    EXPECT_EQ(w->ImageLedUp1[1]->y(), platform::twips(210));
    // Copies of one pixmap share a cache key, so equal keys mean the same picture without
    // comparing pixels.
    EXPECT_EQ(w->ImageFader[0]->pixmap().cacheKey(), GroupPictures::ImageFader(1).cacheKey());
    // RIGHT keeps its three meters.
    EXPECT_TRUE(w->ImageLedUp[5]->isVisibleTo(w));

    // Switching back must restore the positions and the fader picture as well, not only show the
    // hidden meter again.
    const uint8_t stereo[] = {0};
    unit(kLeft).frontPanelWrite(Info::OutputMode, stereo, 0x02);
    ModVuMeter::PollDevices();
    EXPECT_EQ(w->ImageLedUp[1]->x(), platform::twips(670));
    EXPECT_EQ(w->LabelMeter[1]->x(), platform::twips(700));
    EXPECT_TRUE(w->ImageLedUp[2]->isVisibleTo(w));
    EXPECT_EQ(w->ImageFader[0]->pixmap().cacheKey(), GroupPictures::ImageFader(0).cacheKey());
}

// A member that stops answering while its edit window is open: the message about it holds the
// window thread, and while it is up the member's row already reads off-line, as its tile does.
class LostMember : public GroupWindow {
protected:
    // Set in the constructor because that runs before SetUp(), so the short limit is in place when
    // the base fixtures do their work.
    LostMember() { timings.readTimeoutMs = 40; }  // a silent unit is given up in a fraction of a second
};

TEST_F(LostMember, ItsRowTurnsOffLineWhileTheMessageIsUp) {
    FrmEditZelvoGroup* w = openWindow();
    // Device numbers start at 1 and rows at 0. Subtracting one finds the row only because this
    // group's members are devices 1, 2 and 3 in row order.
    QTest::mouseDClick(w->LabelDev[kRight - 1], Qt::LeftButton);
    ASSERT_EQ(Devices::record(kRight).EditWindowOpen, -1);
    boxes.clear();
    QStringList rows;
    // The rows are read while the message is up; looking after PollDevices() returns could not
    // tell whether they had changed in time.
    boxes.whileShown = [&](const platform::Message&) {
        for (size_t i : {0, 1, 3, 4}) rows << w->LabelConnect1[i]->text();
    };
    unit(kRight).injectFault(devicesim::Fault::Silence, -1);
    ModVuMeter::PollDevices();
    ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Communication problem"));
    EXPECT_EQ(rows, (QStringList{"ON-LINE", "OFF-LINE", "ON-LINE", "OFF-LINE"}));
    EXPECT_EQ(Devices::record(kRight).IsOnline, 0);
    EXPECT_EQ(Devices::record(kLeft).IsOnline, -1);
}

TEST_F(GroupWindow, DoubleClickOpensOrRaisesTheMembersWindowAndRefusesASixth) {
    FrmEditZelvoGroup* w = openWindow();
    QTest::mouseDClick(w->LabelDev[kRight - 1], Qt::LeftButton);
    QWidget* right = EditState::windowOf(kRight);
    ASSERT_TRUE(right);
    EXPECT_EQ(Devices::record(kRight).EditWindowOpen, -1);
    QTest::mouseDClick(w->LabelDev[kRight - 1], Qt::LeftButton);
    EXPECT_EQ(EditState::windowOf(kRight), right);
    // Opening the member's window must leave polling running.
    EXPECT_EQ(globals().PollPaused, 0);

    addSecondSet();
    // With RIGHT's window these four make five, the most that may be open.
    for (int16_t d : {kSub, int16_t(4), int16_t(5), int16_t(6)}) EditWindowFixture::openWindow(d);
    ASSERT_FALSE(EditState::mayOpenAnotherWindow());
    bool noticed = false;
    // The notice is modal and would hold up the double click below until it is closed. The timer
    // fires inside its event loop, records that it came up and dismisses it.
    QTimer::singleShot(0, [&] {
        auto* notice = qobject_cast<platform::FrmMaxWinOpen*>(QApplication::activeModalWidget());
        noticed = notice != nullptr;
        if (notice) notice->LabelButton1_Click(0);
    });
    // A label other than the device name opens the member's window too, so it has to respect the
    // same limit.
    QTest::mouseDClick(w->LabelInChn[0], Qt::LeftButton);
    EXPECT_TRUE(noticed);
    EXPECT_EQ(Devices::record(kLeft).EditWindowOpen, 0);
}

TEST_F(GroupWindow, CloseAsksAndNoKeepsTheGroupYesDissolvesItWithoutAFrame) {
    FrmEditZelvoGroup* w = openWindow();
    clearAll();
    boxes.answerNext(platform::Answer::No);
    QTest::mouseClick(w->ImgWinBtn[0], Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Remove Group: HALL\r\nAre you sure ? "));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Remove Group"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Groups::state().ZelvoGroups[0].InUse, -1);

    boxes.answerNext(platform::Answer::Yes);
    QTest::mouseClick(w->ImgWinBtn[0], Qt::LeftButton);
    // A deferred deletion otherwise waits for the event loop; delivering it here finishes the
    // window's removal before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(ModGroups::View::windowOf(0), nullptr);
    EXPECT_EQ(Groups::state().ZelvoGroups[0].InUse, 0);
    // 255 marks a group without a window.
    EXPECT_EQ(Groups::state().ZelvoGroups[0].Window, 255);
    // Dissolving a group only drops it in the editor; the members keep their settings and are sent
    // nothing.
    for (int16_t d : {kLeft, kRight, kSub}) EXPECT_TRUE(journal(d).empty()) << d;
}

TEST_F(GroupWindow, AWindowWhoseGroupIsGoneDoesNothing) {
    FrmEditZelvoGroup* w = openWindow();
    clearAll();
    Groups::state().ZelvoGroups[0].InUse = 0;  // as a project load leaves a stale window
    QTest::mouseClick(w->ImgMute, Qt::LeftButton);
    QTest::mouseClick(w->ImageGroupLink[0], Qt::LeftButton);
    // Index 3 is the group's master fader, after the three members. Neither it nor the mute or
    // link clicks may alter the record or reach a unit once the group is not in use.
    w->Slider1[3]->setValue(1);
    w->Slider1_Scroll(3);
    for (int16_t d : {kLeft, kRight, kSub}) EXPECT_TRUE(journal(d).empty()) << d;
    EXPECT_EQ(Groups::state().ZelvoGroups[0].Link[0], 0);
    EXPECT_EQ(Groups::state().ZelvoGroups[0].Mute, 0);
}

// ---- Mute ------------------------------------------------------------------------------------

class LinkedGroups : public GroupWindow {
protected:
    // Both groups start in step with their members and without a link. Opening the windows sends
    // the frames of their load, so the journals are cleared last.
    void SetUp() override {
        GroupWindow::SetUp();
        addSecondSet();
        GroupRecord& other = formGroup(1, 4, 5, 6, "STAGE");
        other.GainOffset = 131;
        for (int16_t d : {4, 5, 6}) agree(1, d);
        first = openWindow(0);
        second = openWindow(1);
        clearAll();
    }
    // Two groups are linked when both carry the flag of the same index, so each window gets a
    // click. A click toggles the flag, and calling this twice with one index would undo the link.
    void link(int index) {
        QTest::mouseClick(first->ImageGroupLink[size_t(index)], Qt::LeftButton);
        QTest::mouseClick(second->ImageGroupLink[size_t(index)], Qt::LeftButton);
    }
    FrmEditZelvoGroup* first = nullptr;
    FrmEditZelvoGroup* second = nullptr;
};

TEST_F(LinkedGroups, MuteGoesToEveryMemberAndOncePerSharedFlagToTheLinkedGroup) {
    link(0);
    link(2);
    EXPECT_EQ(first->ImageGroupLink[0]->picture().cacheKey(), GroupPictures::ImageMuteGroupOn(0).cacheKey());
    QTest::mouseClick(first->ImgMute, Qt::LeftButton);
    for (int16_t d : {kLeft, kRight, kSub}) EXPECT_EQ(journal(d), (Journal{cmd(3, {0, 0, 1})})) << d;
    // The groups share flags 0 and 2, and the mute is repeated once for each, so the linked
    // members get it twice while the group's own members get it once.
    for (int16_t d : {4, 5, 6}) EXPECT_EQ(journal(d), (Journal{cmd(3, {0, 0, 1}), cmd(3, {0, 0, 1})})) << d;
    EXPECT_EQ(paramByte(5, common::SatParam::InputMute), 1);
    EXPECT_EQ(Groups::state().ZelvoGroups[1].Mute, 1);
    EXPECT_EQ(second->ImgMute->picture().cacheKey(), GroupPictures::ImgMuteGrp(1).cacheKey());
    EXPECT_EQ(first->ImgWinMute->picture().cacheKey(), GroupPictures::ImgMuteGrp(1).cacheKey());

    // Clicking LINK 2 of one group clears only its own flag.
    QTest::mouseClick(second->ImageGroupLink[2], Qt::LeftButton);
    EXPECT_EQ(Groups::state().ZelvoGroups[1].Link[2], 0);
    EXPECT_EQ(Groups::state().ZelvoGroups[0].Link[2], -1);
    EXPECT_EQ(first->ImageGroupLink[2]->picture().cacheKey(), GroupPictures::ImageMuteGroupOn(2).cacheKey());
}

TEST_F(LinkedGroups, ALinkedSubTakesTheGroupMuteOfAGroupWithoutSub) {
    ModGroups::CloseZelvoGroup(0);
    formGroup(0, kLeft, kRight, 0, "DUO");
    // The old window went with the closed group, so `first` has to point to the new one before
    // link() clicks in it.
    first = openWindow(0);
    link(1);
    clearAll();
    QTest::mouseClick(first->ImgWinMute, Qt::LeftButton);
    // The muted group has no SUB of its own, yet the linked group's SUB must follow.
    EXPECT_EQ(journal(6), (Journal{cmd(3, {0, 0, 1})}));
    EXPECT_EQ(DeviceImages::state().SubParams[6][common::SubParam::InputMute], 1);
    EXPECT_EQ(second->ImgMute->picture().cacheKey(), GroupPictures::ImgMuteGrp(1).cacheKey());
}

TEST_F(GroupWindow, AMuteChangedInAMembersWindowShowsOnTheGroupPictures) {
    FrmEditZelvoGroup* w = openWindow();
    auto* left = qobject_cast<FrmEditSat*>(EditWindowFixture::openWindow(kLeft));
    ASSERT_TRUE(left);
    QTest::mouseClick(left->findChild<QWidget*>("ImgMuteG"), Qt::LeftButton);
    // Picture 2 stands for members that differ, 0 and 1 for a group that agrees. A member's own
    // mute changes the picture but not the group's stored value.
    EXPECT_EQ(w->ImgMute->picture().cacheKey(), GroupPictures::ImgMuteGrp(2).cacheKey());
    EXPECT_EQ(Groups::state().ZelvoGroups[0].Mute, 0);
    clearAll();
    // A click toggles from the group's own value and brings every member to it.
    QTest::mouseClick(w->ImgMute, Qt::LeftButton);
    // The group goes from 0 to 1, which LEFT already holds, so only the two others are sent the
    // mute.
    EXPECT_EQ(journal(kLeft), Journal{});
    EXPECT_EQ(journal(kRight), (Journal{cmd(3, {0, 0, 1})}));
    EXPECT_EQ(journal(kSub), (Journal{cmd(3, {0, 0, 1})}));
    EXPECT_EQ(w->ImgMute->picture().cacheKey(), GroupPictures::ImgMuteGrp(1).cacheKey());
}

// ---- Gain ------------------------------------------------------------------------------------

TEST(GroupGainKeys, LettersWarnAndBecomeAQuestionMark) {
    struct Case {
        int16_t key;
        int16_t typed;
        bool warn;
    };
    // 8 and 13 are backspace and Enter and must pass as they are. A comma or a point becomes the
    // given decimal sign, so either key works in any locale.
    const Case cases[] = {{'5', '5', false}, {'-', '-', false}, {'+', '+', false}, {8, 8, false}, {13, 13, false},
                          {',', '.', false}, {'.', '.', false}, {'a', '?', true},  {' ', '?', true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        bool warn = false;
        EXPECT_EQ(GroupEntries::gainKey(c.key, QChar('.'), warn), c.typed);
        EXPECT_EQ(warn, c.warn);
    }
    bool warn = false;
    EXPECT_EQ(GroupEntries::gainKey('.', QChar(','), warn), ',');
}

TEST_F(GroupWindow, TypedGainsGiveTheNearestCodeWithinTheFadersRange) {
    FrmEditZelvoGroup* w = openWindow();
    struct Case {
        const char* typed;
        int code;
        const char* shown;
    };
    // Each code differs from the one before, so every member takes it.
    const Case cases[] = {{"15", 191, "12"},  {"-90.3", 0, "-00"},  {"-90.2", 1, "-90"},
                          {"-100", 0, "-00"}, {"0.25", 132, "0.2"}, {"-10.3", 80, "-10.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        clearAll();
        testsupport::typeInto(w->TextInGain[3], QString::fromLatin1(c.typed));
        EXPECT_EQ(Groups::state().ZelvoGroups[0].GainOffset, c.code);
        EXPECT_EQ(w->Slider1[3]->value(), 192 - c.code);
        EXPECT_EQ(w->TextInGain[3]->text(), QString::fromLatin1(c.shown));
        for (int16_t d : {kLeft, kRight, kSub}) EXPECT_EQ(journal(d), (Journal{cmd(1, {4, 0, c.code})})) << d;
        EXPECT_EQ(infoByte(kRight, Info::GroupGain), c.code);
    }
    // The same code again: every member is in step, nothing is sent.
    clearAll();
    testsupport::typeInto(w->TextInGain[3], QStringLiteral("-10.3"));
    for (int16_t d : {kLeft, kRight, kSub}) EXPECT_TRUE(journal(d).empty()) << d;

    clearAll();
    w->TextInGain[0]->setFocus();
    // The warning comes with the key itself. The question mark stays in the entry, so Enter finds
    // no number, warns again and sends nothing.
    QTest::keyClick(w->TextInGain[0], Qt::Key_A);
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("  Incorrect value"));
    EXPECT_TRUE(w->TextInGain[0]->text().endsWith('?'));
    QTest::keyClick(w->TextInGain[0], Qt::Key_Return);
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("  Incorrect value"));
    EXPECT_TRUE(journal(kLeft).empty());
}

TEST_F(GroupWindow, MemberFaderLimitsDoubleClickAndAnOutputPageWindow) {
    FrmEditZelvoGroup* w = openWindow();
    QTest::mouseClick(w, Qt::LeftButton);  // nothing: the window only
    clearAll();
    // 400 pixels is more than the fader's travel, so the drag ends at the limit: fader 1 and code
    // 191 upwards, fader 192 and code 0 downwards.
    testsupport::dragVertically(w->ImgSlInGain[0], {-400});
    EXPECT_EQ(w->Slider1[0]->value(), 1);
    EXPECT_EQ(satGain(kLeft), 191);
    EXPECT_EQ(w->TextInGain[0]->text(), QStringLiteral("12"));
    testsupport::dragVertically(w->ImgSlInGain[0], {400});
    EXPECT_EQ(w->Slider1[0]->value(), 192);
    EXPECT_EQ(w->TextInGain[0]->text(), QStringLiteral("-00"));
    EXPECT_EQ(journal(kLeft).back(), cmd(1, {0, 0, 0}));
    // A double click returns the fader to 0 dB: 192 - 131 = 61.
    QTest::mouseDClick(w->ImgSlInGain[1], Qt::LeftButton);
    EXPECT_EQ(w->Slider1[1]->value(), 61);
    EXPECT_EQ(satGain(kRight), 131);
    EXPECT_EQ(journal(kRight).back(), cmd(1, {0, 0, 131}));

    // RIGHT's own window on an output page: the unit gets command 1, the window's fader stays.
    auto* right = qobject_cast<FrmEditSat*>(EditWindowFixture::openWindow(kRight));
    ASSERT_TRUE(right);
    // On an output page the window's first fader no longer shows the input gain, so a gain set in
    // the group window must leave it alone while still reaching the unit and its image.
    right->SetPageTab(kRight, 1);
    const int windowFader = right->Slider1[0]->value();
    clearAll();
    testsupport::typeInto(w->TextInGain[1], QStringLiteral("-6"));
    EXPECT_EQ(journal(kRight), (Journal{cmd(1, {0, 0, 101})}));
    EXPECT_EQ(right->Slider1[0]->value(), windowFader);
    EXPECT_EQ(paramByte(kRight, common::SatParam::InputGain), 101);
}

TEST_F(LinkedGroups, AMemberFaderAndTheMasterRepeatOnTheLinkedGroup) {
    link(1);
    testsupport::typeInto(first->TextInGain[0], QStringLiteral("-6"));
    EXPECT_EQ(journal(kLeft), (Journal{cmd(1, {0, 0, 101})}));
    // A member's fader repeats on the member in the same role, here LEFT to LEFT; RIGHT of the
    // linked group, device 5, is sent nothing.
    EXPECT_EQ(journal(4), (Journal{cmd(1, {0, 0, 101})}));
    EXPECT_EQ(second->Slider1[0]->value(), 192 - 101);
    EXPECT_EQ(second->TextInGain[0]->text(), QStringLiteral("-6"));
    EXPECT_TRUE(journal(5).empty());
    clearAll();
    // The master goes to all members of the linked group, and its record and text follow. At 0.2
    // dB a step, -1 dB is 131 - 5 = 126.
    testsupport::typeInto(first->TextInGain[3], QStringLiteral("-1"));
    for (int16_t d : {4, 5, 6}) EXPECT_EQ(journal(d), (Journal{cmd(1, {4, 0, 126})})) << d;
    EXPECT_EQ(Groups::state().ZelvoGroups[1].GainOffset, 126);
    EXPECT_EQ(second->TextInGain[3]->text(), QStringLiteral("-1"));
    EXPECT_EQ(infoByte(6, Info::GroupGain), 126);
}

// ---- Delay -----------------------------------------------------------------------------------

TEST(GroupDelayEntries, TypedDelaysInMillisecondsAndMetres) {
    // Tab 0 is L/R, up to 70 ms and 47/48; tab 1 is the SUB, up to 249 ms and 47/48. Unit 0 is
    // milliseconds, 1 metres at 0.34 m to the millisecond.
    struct Case {
        const char* typed;
        int16_t tab, unit, coarse, fine;
    };
    // The fraction is cut to whole 48ths: 0.5 x 48 = 24, and 0.99 x 48 = 47.52 gives 47. 90 m is
    // about 264 ms and stops at the limit of either tab. Leading blanks are skipped, and a blank
    // after the digits ends the number.
    const Case cases[] = {
        {"10.5", 0, 0, 10, 24}, {"100", 0, 0, 70, 47}, {"100", 1, 0, 100, 0}, {"300", 1, 0, 249, 47},
        {"0.34", 0, 1, 1, 0},   {"90", 1, 1, 249, 47}, {"90", 0, 1, 70, 47},  {"1.99", 0, 0, 1, 47},
        {"1 2", 0, 0, 1, 0},    {"  7 ", 1, 0, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " tab " << c.tab << " unit " << c.unit);
        const auto steps = GroupEntries::GroupDelayEntry(QString::fromLatin1(c.typed), c.tab, c.unit);
        ASSERT_TRUE(steps.has_value());
        EXPECT_EQ(steps->whole, c.coarse);
        EXPECT_EQ(steps->fine, c.fine);
    }
    // No number at all, or a letter in it, gives an empty result and not a delay of zero.
    for (const char* bad : {"", "  ", "abc", "1a"}) EXPECT_FALSE(GroupEntries::GroupDelayEntry(QString::fromLatin1(bad), 0, 0)) << bad;
    EXPECT_EQ(platform::delayEntryKey('x', QChar('.')), ' ');
    EXPECT_EQ(platform::delayEntryKey(',', QChar('.')), '.');
}

TEST_F(GroupWindow, TypedDelaysReachTheirMembersAndTheUnitChangesOnlyTheText) {
    FrmEditZelvoGroup* w = openWindow();
    clearAll();
    testsupport::typeInto(w->TextDly[0], QStringLiteral("10.5"));
    EXPECT_EQ(w->TextDly[0]->text(), QStringLiteral("10.5"));
    EXPECT_EQ(Groups::state().ZelvoGroups[0].SatDelayOffset, (std::array<uint8_t, 3>{0, 10, 24}));
    for (int16_t d : {kLeft, kRight}) EXPECT_EQ(journal(d), (Journal{cmd(2, {2, 0, 0, 10, 24})})) << d;
    EXPECT_TRUE(journal(kSub).empty());
    EXPECT_EQ(infoByte(kRight, Info::GroupDelay + 2), 24);

    clearAll();
    // Moves the selector to the SUB, whose entry is the second one; LEFT and RIGHT must not
    // receive its delay.
    QTest::mouseClick(w->LabelSelDelay[1], Qt::LeftButton);
    testsupport::typeInto(w->TextDly[1], QStringLiteral("100"));
    EXPECT_EQ(journal(kSub), (Journal{cmd(2, {2, 0, 0, 100, 0})}));
    EXPECT_TRUE(journal(kLeft).empty());

    // Keys: a letter becomes a blank; Enter takes the part before it.
    clearAll();
    w->TextDly[0]->clear();
    w->TextDly[0]->setFocus();
    QTest::keyClicks(w->TextDly[0], QStringLiteral("1x2"));
    EXPECT_EQ(w->TextDly[0]->text(), QStringLiteral("1 2"));
    // "1 2" counts as 1 ms, so the part behind the blank is dropped without a warning.
    QTest::keyClick(w->TextDly[0], Qt::Key_Return);
    EXPECT_EQ(journal(kLeft), (Journal{cmd(2, {2, 0, 0, 1, 0})}));

    clearAll();
    // Switching to metres rewrites both texts from the stored steps, 1 ms as 0.34 and the SUB's
    // 100 ms as 34, and sends nothing.
    w->DelayItemSelected(1);
    EXPECT_EQ(w->LabelUnitDelay->text(), QStringLiteral("DELAY [m]"));
    EXPECT_EQ(w->TextDly[0]->text(), QStringLiteral("0.34"));
    EXPECT_EQ(w->TextDly[1]->text(), QStringLiteral("34"));
    for (int16_t d : {kLeft, kRight, kSub}) EXPECT_TRUE(journal(d).empty()) << d;

    w->TextDly[0]->clear();
    QTest::keyClick(w->TextDly[0], Qt::Key_Return);
    EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Wrong value"));
}

TEST_F(LinkedGroups, ADelayRepeatsOnTheLinkedGroupWhoseMembersAlwaysReceiveIt) {
    link(0);
    // The linked group's members already hold the value: they receive it all the same.
    GroupRecord& other = Groups::state().ZelvoGroups[1];
    other.SatDelayOffset = {0, 20, 0};
    // The linked members hold 20 ms before anything is typed, so a send that skipped members in
    // step would leave their journals empty.
    for (int16_t d : {4, 5}) agree(1, d);
    testsupport::typeInto(first->TextDly[0], QStringLiteral("20"));
    for (int16_t d : {4, 5}) EXPECT_EQ(journal(d), (Journal{cmd(2, {2, 0, 0, 20, 0})})) << d;
    EXPECT_EQ(second->TextDly[0]->text(), QStringLiteral("20"));
    EXPECT_TRUE(journal(6).empty());
    // The up-downs step it as well.
    clearAll();
    // The change handler is called directly after the value is set. One fine step is 1/48 ms, so
    // the whole part stays at 20.
    first->UpDownDlyF[0]->SetValues(1);
    first->UpDownDly_Change(0);
    EXPECT_EQ(journal(kLeft), (Journal{cmd(2, {2, 0, 0, 20, 1})}));
    EXPECT_EQ(journal(5), (Journal{cmd(2, {2, 0, 0, 20, 1})}));
}

TEST_F(GroupWindow, TheMainWindowsDelayUnitMenuReachesTheGroupWhilePoppedUpFromIt) {
    FrmEditZelvoGroup* w = openWindow();
    // These two values are how the main window's menu knows that it was popped up from a group
    // window and from which one; without them the choice would not be meant for group 0.
    ModGroups::windowState().GroupPopupActive = -1;
    ModGroups::state().CurrentGroup = 0;
    main->DelayUnitItem_Click(1);
    EXPECT_EQ(w->LabelUnitDelay->text(), QStringLiteral("DELAY [m]"));
    EXPECT_EQ(ModGroups::windowState().GroupDelayUnit[0], 1);
}

// A double click on a member's row opens that member's own edit window, of its kind, titled with
// its address; the other members get none.
TEST_F(GroupWindow, ADoubleClickOnAMemberOpensThatMembersEditWindow) {
    FrmEditZelvoGroup* w = openWindow();
    ASSERT_NE(w, nullptr);
    struct Case { GroupRole row; int16_t device; const char* window; };
    // One SUB and one satellite, as each kind has an edit window class of its own. The simulated
    // units' addresses end in the device number plus one, so the SUB, device 3, shows 4.
    for (const Case& c : {Case{RoleSub, kSub, "FrmEditSub"}, Case{RoleRight, kRight, "FrmEditSat"}}) {
        SCOPED_TRACE(c.window);
        QTest::mouseDClick(w->LabelDev[size_t(c.row)], Qt::LeftButton);
        QWidget* opened = EditState::windowOf(c.device);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->objectName(), c.window);
        EXPECT_EQ(Devices::record(c.device).EditWindowOpen, -1);
        EXPECT_TRUE(opened->windowTitle().contains(QStringLiteral("IP:127.0.0.%1 - ").arg(c.device + 1)))
            << opened->windowTitle().toStdString();
    }
    EXPECT_EQ(EditState::windowOf(kLeft), nullptr);
    EXPECT_EQ(Devices::record(kLeft).EditWindowOpen, 0);
}

// Units added one by one through "Add Device" after a group window was placed: no tile's status
// text or pencil ever lies under the window, which stays whole on the screen.
class TilesAfterAGroupWindow : public testsupport::ProgramFixture {};

TEST_F(TilesAfterAGroupWindow, NoTileAddedLaterLiesUnderIt) {
    // Slot 3 is added with the other device kind; the group is then formed from slots 1 and 2.
    for (int16_t slot : {1, 2, 3}) addUnitWithTile(slot, slot == 3 ? 1 : 0);
    QWidget* group = addGroupFromToolbar(1, 2);
    ASSERT_TRUE(group && group->isVisible());
    const QRect area = group->screen()->availableGeometry();
    const QPoint placed = group->pos();

    // Lists each visible tile's status text or pencil that the window covers. The frame counts as
    // part of the window, and only the part of a widget that can be seen is compared, in screen
    // coordinates.
    const auto hidden = [&] {
        std::vector<std::string> found;
        const QRect over = group->frameGeometry();
        for (int16_t d = 1; d <= kMaxDevices; ++d) {
            FrmDevice* t = MainWindowState::state().DeviceTiles[size_t(d)];
            if (!t || !t->isVisible()) continue;
            for (const QWidget* w : std::initializer_list<const QWidget*>{t->LabelStatus, t->ImageEditDev}) {
                const QRect seen = testsupport::seenRect(w);
                const QRect onScreen(w->parentWidget()->mapToGlobal(seen.topLeft()), seen.size());
                if (onScreen.intersects(over))
                    found.push_back("tile " + std::to_string(d) + " " + w->objectName().toStdString());
            }
        }
        return found;
    };
    ASSERT_TRUE(hidden().empty());
    for (int16_t slot = 4; slot <= 16; ++slot) {
        SCOPED_TRACE(slot);
        // ImageAdd_Click() waits in a modal dialog, so the entries are filled in from a timer that
        // fires inside that wait. The slot is part of the address, which gives every unit a
        // different one.
        QTimer::singleShot(0, [slot] {
            auto* dialog = qobject_cast<FrmAddDevice*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (int i = 0; i < 4; ++i)
                dialog->TextSeveralIP[size_t(i)]->setText(QString::number(i == 3 ? 100 + slot : 10));
            dialog->LabelButton_Click(0);
        });
        main->ImageAdd_Click();
        ASSERT_EQ(Devices::record(slot).InUse, -1);
        EXPECT_EQ(hidden(), std::vector<std::string>{});
        EXPECT_TRUE(area.contains(group->frameGeometry()));
    }
    // Some tile must have pushed the window from its first place, or the loop would have passed
    // without testing the move.
    EXPECT_NE(group->pos(), placed) << "no tile came under the window: the test shows nothing";
    // The screen as the user sees it, for a look by eye.
    const QString picture = QStringLiteral(NAXO_BUILD_DIR "/screenshots/group-window-and-tiles.png");
    // Saving a picture does not create missing folders, so they are made first.
    QDir().mkpath(QFileInfo(picture).path());
    EXPECT_TRUE(group->screen()->grabWindow(0).save(picture));
}

}  // namespace
