/*
 * Checks how LEFT, RIGHT and SUB units are joined into a group, from the device lists and the
 * selection checks up to the whole window over simulated units. Window tests set the mode and
 * target in ModSelGroup::state(), open FrmSelGroup, pick devices through the main window's list
 * and press the first button. They then compare the group record, the editor's device images, the
 * commands each unit received and the bytes it holds. Answers to the question box are queued
 * before the click that raises it, because the box is answered during that click.
 */
#include "tests/groups/GroupFixture.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/groups/FrmEditZelvoGroup.h"
#include "editor/groups/FrmSelGroup.h"
#include "editor/groups/GroupView.h"
#include "editor/groups/ModGroups.h"
#include "editor/groups/ModSelGroup.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "platform/ui/ClickableLabel.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "tests/support/WidgetOverlaps.h"
#include "tests/support/WindowFace.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace editor;
using testsupport::cmd;
using testsupport::Journal;
using testsupport::operator+;
namespace Info = common::Info;

namespace {

// The device list as the pure procedure builds it, without the simulator.
class DeviceCandidates : public ::testing::Test {
protected:
    void SetUp() override {
        // Candidates depend on the devices, the groups and the mode of the window together, so all
        // three shared states start empty.
        Devices::reset();
        Groups::reset();
        ModSelGroup::reset();
    }
    static void list(int16_t d, uint8_t kind, const char* address, int16_t interfaceCode, const char* id = "") {
        DeviceRecord& r = Devices::record(d);
        // Flags here are -1 for yes and 0 for no. The interface code is 0 for USB, 1 for WLAN and
        // 2 for LAN, and the name gets trailing blanks that the captions are expected to lose.
        r.InUse = -1;
        r.Kind = kind;
        r.Address = QString::fromLatin1(address);
        r.Interface = interfaceCode;
        r.UniqueId = QString::fromLatin1(id);
        r.Name = QStringLiteral("UNIT %1   ").arg(d);
    }
    // The position in the list is the device number, which is why the visible positions can be
    // returned as devices. Position 0 is the empty item. Fields 0, 1 and 2 are LEFT, RIGHT and
    // SUB.
    static std::vector<int> shown(int16_t field) {
        std::vector<int> out;
        const auto items = ModSelGroup::deviceListItems(field);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].visible) out.push_back(int(i));
        return out;
    }
};

TEST_F(DeviceCandidates, EachFieldOffersTheFreeDevicesOfItsKind) {
    list(1, 0, "10.0.0.1", 2);        // SAT on LAN
    list(2, 6, "10.0.0.2", 1);        // SAT of another model on WLAN
    list(3, 1, "10.0.0.3", 2);        // SUB
    list(4, 0, "USB", 0);             // SAT on USB: never
    list(5, 2, "10.0.0.5", 2);        // kind 2 names no model
    list(6, 0, "10.0.0.6", 2);        // in group 4 below
    list(7, 0, "10.0.0.6", 2);        // same address as a member of group 4
    list(8, 0, "10.0.0.8", 2, "001A2B3C4D01");  // same unique ID as a member of group 4
    list(9, 3, "10.0.0.9", 2);        // empty unique ID like the member: offered
    list(10, 0, "10.0.0.10", 2, "001A2B3C4D01");
    list(11, 1, "10.0.0.11", 2);      // the SUB of group 4
    Devices::record(12).InUse = 0;    // a free slot
    GroupRecord& g = Groups::state().ZelvoGroups[4];
    g.InUse = -1;
    // Membership is stored twice, as a flag per device and as a device per role, so both are set
    // to make a consistent group.
    g.Member[6] = g.Member[10] = g.Member[11] = -1;
    g.Role = {6, 10, 11};

    // Of the SAT units, 6 and 10 are members of group 4, 7 shares an address and 8 a unique ID
    // with one, and 4 is on USB. That leaves 1, 2 and 9. Unit 9 and member 6 both have no unique
    // ID, which must not count as a match.
    EXPECT_EQ(shown(0), (std::vector<int>{1, 2, 9}));
    EXPECT_EQ(shown(1), (std::vector<int>{1, 2, 9}));
    EXPECT_EQ(shown(2), (std::vector<int>{3}));
    EXPECT_EQ(ModSelGroup::deviceListItems(0)[1].caption, QStringLiteral("10.0.0.1 - LAN - UNIT 1"));
    EXPECT_EQ(ModSelGroup::deviceListItems(0)[2].caption, QStringLiteral("10.0.0.2 - WLAN - UNIT 2"));

    // Changing group 4 itself offers its own members, and the units that only resembled them.
    ModSelGroup::state().SelGroupIsNew = 0;
    ModSelGroup::state().SelGroupTarget = 4;
    EXPECT_EQ(shown(0), (std::vector<int>{1, 2, 6, 7, 8, 9, 10}));
    EXPECT_EQ(shown(2), (std::vector<int>{3, 11}));
    // A free group slot with stale members constrains nothing.
    g.InUse = 0;
    // Back to a new group, so the target gives no exemption any more; the units stay on offer only
    // because slot 4 is not in use, although its member flags are still set.
    ModSelGroup::state().SelGroupIsNew = -1;
    EXPECT_EQ(shown(0), (std::vector<int>{1, 2, 6, 7, 8, 9, 10}));
}

TEST_F(DeviceCandidates, NoCandidateOffersOneEmptyItem) {
    list(1, 0, "10.0.0.1", 2);
    const auto items = ModSelGroup::deviceListItems(2);
    // The empty item is shown in place of a list with nothing in it. In the test above, where
    // devices qualify, position 0 stays hidden.
    EXPECT_EQ(shown(2), (std::vector<int>{0}));
    EXPECT_EQ(items[0].caption, QStringLiteral("Empty"));
}

// The checks run LEFT, RIGHT, SUB, then LEFT equal to RIGHT. Devices {1, 1, 0} show the order:
// with a SUB in the layout the missing SUB is reported first, without one the duplicate is.
TEST(SelGroupChecks, TheFirstFailedCheckInOrder) {
    struct Case {
        std::array<int16_t, 3> devices;
        int16_t layout;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {{0, 0, 0}, 1, "Please select a device for the Left"},
        {{0, 2, 3}, 0, "Please select a device for the Left"},
        {{1, 0, 0}, 1, "Please select a device for the Right"},
        {{1, 2, 0}, 1, "Please select a device for the Sub"},
        {{1, 1, 0}, 1, "Please select a device for the Sub"},
        {{1, 1, 3}, 1, "Please use different device for Left and Right"},
        {{1, 1, 0}, 0, "Please use different device for Left and Right"},
        {{1, 2, 0}, 0, nullptr},
        {{1, 2, 3}, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.devices[0] << "," << c.devices[1] << "," << c.devices[2] << " layout " << c.layout);
        // Layout 1 needs a SUB and layout 0 does not, so {1, 2, 0} fails under the first and
        // passes under the second.
        const auto failure = ModSelGroup::failedCheck({c.devices, c.layout, QString()});
        if (c.message) {
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(*failure, QString::fromLatin1(c.message));
        } else {
            EXPECT_FALSE(failure.has_value());
        }
    }
}

// The window over three simulated units, fields filled through the main window's device list.
class FormGroup : public GroupUnits {
protected:
    void SetUp() override {
        // The base class comes first because it sets up the units whose images are changed below.
        // The writes go to the editor's images alone, so no command reaches a unit.
        GroupUnits::SetUp();
        auto& left = DeviceImages::state().SatInfoBlocks[kLeft];
        left[Info::GroupGain] = 140;
        left[Info::GroupDelay] = 1;  // 1 x 256 + 80 ms + 5/48 ms: beyond the group range
        left[Info::GroupDelay + 1] = 80;
        left[Info::GroupDelay + 2] = 5;
        left[Info::GroupEqBypass] = 1;
        // Each column gets its own range of values, so swapped bytes would be noticed. Band 4
        // holds type 4, frequency 4 x 256 + 14 = 1038 Hz, Q code 24 and gain code 44.
        for (int b = 0; b < 5; ++b) {
            left[size_t(Info::GroupEqType + b)] = uint8_t(b);
            left[size_t(Info::GroupEqFreqHigh + b)] = uint8_t(b);
            left[size_t(Info::GroupEqFreqLow + b)] = uint8_t(10 + b);
            left[size_t(Info::GroupEqQ + b)] = uint8_t(20 + b);
            left[size_t(Info::GroupEqGain + b)] = uint8_t(40 + b);
        }
        DeviceImages::state().SatParams[kLeft][common::SatParam::InputMute] = 1;
        DeviceImages::state().SatParams[kLeft][common::SatParam::InputGain] = 200;  // above the faders' +12 dB
    }
    void TearDown() override {
        // The window goes before the base class takes down the main window and the units it works
        // with.
        dialog.reset();
        GroupUnits::TearDown();
    }
    void openDialog(int16_t isNew, int16_t target = 0) {
        // Mode and target are set before the window is built, as it opens with its fields already
        // filled from them.
        ModSelGroup::state().SelGroupIsNew = isNew;
        ModSelGroup::state().SelGroupTarget = target;
        // When a window is already open, the new one is built before the old one is destroyed, so
        // both exist for a moment.
        dialog = std::make_unique<FrmSelGroup>();
        dialog->show();
    }
    // Clicks the field, checks the list the main window then shows, and picks `device`.
    std::vector<int> pick(int field, int device) {
        // The click makes this field the current one and filters the main window's list for it.
        // The item triggered afterwards therefore goes into this field, so the two steps cannot be
        // swapped.
        QTest::mouseClick(dialog->LabelDeviceSel[size_t(field)], Qt::LeftButton);
        std::vector<int> offered;
        for (size_t i = 0; i < main->DeviceListMenuItem.size(); ++i)
            if (main->DeviceListMenuItem[i]->isVisible()) offered.push_back(int(i));
        // The list is closed by hand because triggering the item from code does not go through the
        // open menu. Picking device 0 chooses the empty item and clears the field.
        main->DeviceListMenu->hide();
        main->DeviceListMenuItem[size_t(device)]->trigger();
        return offered;
    }
    void add(platform::Answer answer) {
        // Must be queued first: the click does not return until the question has been answered.
        boxes.answerNext(answer);
        QTest::mouseClick(dialog->LabelButton[0], Qt::LeftButton);
    }
    // The member's own input gain, as its group window's load sends it.
    static std::string inputGain(int16_t d) {
        // SAT and SUB units have separate images, both with the input gain at byte 20. The value
        // is read when the helper is called, so it reflects the image after the group was formed.
        const auto& images = DeviceImages::state();
        return cmd(1, {0, 0, d == kSub ? images.SubParams[size_t(d)][20] : images.SatParams[size_t(d)][20]});
    }
    std::unique_ptr<FrmSelGroup> dialog;
};

// Follows a new group from the empty window to the bytes in the units. LEFT is the source of the
// group's values, RIGHT takes all of them, and the SUB takes only mute and gain.
TEST_F(FormGroup, YesFormsTheGroupFromTheLeftUnitAndSendsItsValues) {
    openDialog(-1);
    EXPECT_EQ(dialog->TextGroupName->text(), QStringLiteral("DEFAULT"));
    QTest::mouseClick(dialog->OptionDev[1], Qt::LeftButton);
    EXPECT_EQ(pick(0, kLeft), (std::vector<int>{kLeft, kRight}));
    EXPECT_EQ(dialog->LabelDeviceSelFix[0]->text(), QStringLiteral("127.0.0.2 - LAN - ") + Devices::record(kLeft).Name.trimmed());
    // LEFT is still on offer for RIGHT although it was just picked. The list does not look at the
    // other fields; the check on the button catches a device used twice.
    EXPECT_EQ(pick(1, kRight), (std::vector<int>{kLeft, kRight}));
    EXPECT_EQ(pick(2, kSub), (std::vector<int>{kSub}));
    dialog->TextGroupName->setText(QStringLiteral("HALL"));
    add(platform::Answer::Yes);

    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("All devices will be synchronized with the parameters of the Group\r\nDo you want to continue?"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Add"));
    EXPECT_FALSE(dialog->isVisible());

    // No group exists yet, so the new one goes into the first slot, 0.
    const GroupRecord& g = Groups::state().ZelvoGroups[0];
    EXPECT_EQ(g.InUse, -1);
    EXPECT_EQ(g.Name, QStringLiteral("HALL"));
    EXPECT_EQ(g.Layout, 1);
    EXPECT_EQ(g.EqOnSub, 0);
    EXPECT_EQ(g.Role, (std::array<int16_t, 3>{kLeft, kRight, kSub}));
    // Runs over all device numbers, so a flag set for a unit outside the group would be caught as
    // well.
    for (int16_t d = 0; d <= 24; ++d)
        EXPECT_EQ(g.Member[size_t(d)], (d == kLeft || d == kRight || d == kSub) ? -1 : 0) << d;
    // The mute comes from LEFT's input parameters, the gain, delay and EQ from its info block.
    EXPECT_EQ(g.Mute, 1);
    EXPECT_EQ(g.GainOffset, 140);
    // LEFT's 336 ms is beyond the range, so the whole milliseconds become 70, which fits in the
    // low byte, while the 5/48 ms part is kept.
    EXPECT_EQ(g.SatDelayOffset, (std::array<uint8_t, 3>{0, 70, 5}));
    EXPECT_EQ(g.EqBypass, 1);
    EXPECT_EQ(g.EqFreqLo[3], 13);

    Journal bands;
    // The payload after the first two bytes is band, type, frequency high, frequency low, Q and
    // gain. Band, type and high byte are all b because SetUp filled them that way.
    for (int b = 0; b < 5; ++b) bands.push_back(cmd(5, {2, 0, b, b, b, 10 + b, 20 + b, 40 + b}));
    // LEFT only takes its delay brought into the group range; its other values are the group's.
    // Then the group's window opens and sends each member its own input gain, LEFT's 200 as it is.
    EXPECT_EQ(journal(kLeft), (Journal{cmd(2, {2, 0, 0, 70, 5}), cmd(1, {0, 0, 200})}));
    // The order matters to the comparison: mute, gain, delay, EQ bypass and the five bands, then
    // the input gain sent when the group's window opens.
    EXPECT_EQ(journal(kRight), (Journal{cmd(3, {0, 0, 1}), cmd(1, {4, 0, 140}), cmd(2, {2, 0, 0, 70, 5}),
                                        cmd(6, {2, 0, 1})} +
                                bands + inputGain(kRight)));
    // No delay and no EQ for the SUB, since a new group starts with EqOnSub at 0.
    EXPECT_EQ(journal(kSub), (Journal{cmd(3, {0, 0, 1}), cmd(1, {4, 0, 140}), inputGain(kSub)}));
    // The group's window shows faders up to +12 dB, yet opening it must not pull the stored gain
    // down to that limit.
    EXPECT_EQ(DeviceImages::state().SatParams[kLeft][common::SatParam::InputGain], 200);
    ASSERT_TRUE(ModGroups::View::windowOf(0));
    EXPECT_EQ(ModGroups::View::windowOf(0)->LabelTitleBar->text(), QStringLiteral("HALL"));

    // The units hold what they were sent.
    for (int16_t d : {kLeft, kRight}) {
        // The journals show what was sent; these bytes show that the units stored it, including
        // LEFT's corrected delay.
        SCOPED_TRACE(d);
        EXPECT_EQ(infoByte(d, Info::GroupDelay), 0);
        EXPECT_EQ(infoByte(d, Info::GroupDelay + 1), 70);
        EXPECT_EQ(infoByte(d, Info::GroupDelay + 2), 5);
    }
    EXPECT_EQ(infoByte(kRight, Info::GroupGain), 140);
    // Band 4 was given gain code 40 + 4 = 44 in SetUp.
    EXPECT_EQ(infoByte(kRight, Info::GroupEqGain + 4), 44);
    EXPECT_EQ(infoByte(kSub, Info::GroupGain), 140);
    EXPECT_EQ(paramByte(kSub, common::SatParam::InputMute), 1);
    EXPECT_EQ(paramByte(kRight, common::SatParam::InputMute), 1);
}

TEST_F(FormGroup, NoChangesNothingAndKeepsTheWindowOpen) {
    openDialog(-1);
    // Option 0 is LEFT / RIGHT, so two devices are enough to pass the checks and reach the
    // question.
    QTest::mouseClick(dialog->OptionDev[0], Qt::LeftButton);
    pick(0, kLeft);
    pick(1, kRight);
    add(platform::Answer::No);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Groups::state().ZelvoGroups[0].InUse, 0);
    // LEFT's delay is brought into range only after a Yes. Still reading 80 shows that asking the
    // question has changed nothing.
    EXPECT_EQ(DeviceImages::state().SatInfoBlocks[kLeft][Info::GroupDelay + 1], 80);
    for (int16_t d : {kLeft, kRight, kSub}) EXPECT_TRUE(journal(d).empty()) << d;
}

TEST_F(FormGroup, AFailedCheckSaysWhyAndFormsNothing) {
    openDialog(-1);
    QTest::mouseClick(dialog->OptionDev[1], Qt::LeftButton);
    pick(0, kLeft);
    pick(1, kRight);
    // Clicked directly and not through add(), because the failed check ends the attempt before the
    // question and a queued answer would be left over.
    QTest::mouseClick(dialog->LabelButton[0], Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Please select a device for the Sub"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Can't Add"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Groups::state().ZelvoGroups[0].InUse, 0);
    // Switching to LEFT / RIGHT hides the SUB field and forms the group without it.
    QTest::mouseClick(dialog->OptionDev[0], Qt::LeftButton);
    EXPECT_FALSE(dialog->FrameDeviceSel[2]->isVisible());
    add(platform::Answer::Yes);
    EXPECT_EQ(Groups::state().ZelvoGroups[0].Layout, 0);
    // The SUB's flag stays 0 and its journal empty: the two-unit layout leaves it out completely.
    EXPECT_EQ(Groups::state().ZelvoGroups[0].Member[kSub], 0);
    EXPECT_TRUE(journal(kSub).empty());
}

// The list is built anew at every click, so a group formed while the window is open changes what
// the next click offers.
TEST_F(FormGroup, ADeviceOfAnotherGroupIsNotOfferedAndTheEmptyItemClearsTheField) {
    addSecondSet();
    formGroup(2, 4, 5, 6, "STAGE");
    openDialog(-1);
    EXPECT_EQ(pick(2, kSub), (std::vector<int>{kSub}));
    EXPECT_EQ(pick(0, kLeft), (std::vector<int>{kLeft, kRight}));
    // Puts all three units into group 3 behind the window's back. The SUB field still holds its
    // earlier pick, but its list now has the empty item alone.
    formGroup(3, kRight, kLeft, kSub, "OTHER");
    EXPECT_EQ(pick(2, 0), (std::vector<int>{0}));
    EXPECT_EQ(dialog->LabelDeviceSelFix[2]->text(), QStringLiteral("SELECT DEVICE"));
    // Choosing the empty item stores device 0, which the checks treat as nothing selected.
    EXPECT_EQ(dialog->SelDevices[2], 0);
}

TEST_F(FormGroup, AChangeOffersTheGroupsOwnMembersAndPushesToAllOfThem) {
    // Refers to the slot in the group table, so the expectations at the end read the record as the
    // window left it.
    GroupRecord& g = formGroup(1, kLeft, kRight, kSub, "HALL");
    // Neither of these can be edited in the window, so they are set to values that a rebuilt
    // record would lose.
    g.EqOnSub = -1;
    g.Link = {-1, 0, -1};
    openDialog(0, 1);
    EXPECT_TRUE(dialog->OptionDev[1]->isChecked());
    EXPECT_EQ(dialog->TextGroupName->text(), QStringLiteral("HALL"));
    // The fields are filled from the roles stored in the group, before any pick.
    EXPECT_EQ(dialog->SelDevices, (std::array<int16_t, 3>{kLeft, kRight, kSub}));
    // Both SAT members are offered even though they are in a group, since it is the one being
    // changed.
    EXPECT_EQ(pick(1, kRight), (std::vector<int>{kLeft, kRight}));
    add(platform::Answer::Yes);

    Journal eq{cmd(6, {2, 0, 1})};
    for (int b = 0; b < 5; ++b) eq.push_back(cmd(5, {2, 0, b, b, b, 10 + b, 20 + b, 40 + b}));
    // Unlike a new group, a change sends the full set to LEFT too, so all three members begin with
    // the same mute and gain.
    const Journal head{cmd(3, {0, 0, 1}), cmd(1, {4, 0, 140}), cmd(2, {2, 0, 0, 70, 5})};
    EXPECT_EQ(journal(kLeft), head + eq + inputGain(kLeft));
    EXPECT_EQ(journal(kRight), head + eq + inputGain(kRight));
    // The SUB takes its own delay and, with the group's EQ applied on it, the EQ.
    const auto& subInfo = DeviceImages::state().SubInfoBlocks[kSub];
    // The delay is read from the SUB's image and not from the group, because the group's delay
    // applies to the SAT units.
    EXPECT_EQ(journal(kSub), (Journal{cmd(3, {0, 0, 1}), cmd(1, {4, 0, 140}),
                                      cmd(2, {2, 0, subInfo[Info::GroupDelay], subInfo[Info::GroupDelay + 1],
                                              subInfo[Info::GroupDelay + 2]})} +
                              eq + inputGain(kSub)));
    EXPECT_EQ(g.EqOnSub, -1);
    EXPECT_EQ(g.Link, (std::array<int16_t, 3>{-1, 0, -1}));
}

TEST_F(FormGroup, AChangeDropsAStoredDeviceThatAnotherGroupTookMeanwhile) {
    addSecondSet();
    // Device 0 as the SUB gives a LEFT / RIGHT group, so the role set next is a leftover with no
    // member flag behind it.
    GroupRecord& g = formGroup(1, kLeft, kRight, 0, "HALL");
    g.Role[RoleSub] = 6;  // the SUB of a group once in this slot, now in group 5
    formGroup(5, 4, 5, 6, "STAGE");
    openDialog(0, 1);
    // Stored roles {LEFT, RIGHT, 6} open as {LEFT, RIGHT, 0}. Without this, adding a SUB to the
    // layout would bring in a unit that belongs to group 5.
    EXPECT_EQ(dialog->SelDevices, (std::array<int16_t, 3>{kLeft, kRight, 0}));
    QTest::mouseClick(dialog->OptionDev[1], Qt::LeftButton);
    EXPECT_EQ(dialog->LabelDeviceSelFix[2]->text(), QStringLiteral("SELECT DEVICE"));
}

// The window in its three layouts (a new LEFT / RIGHT group, a new LEFT / RIGHT + SUB group, and a
// group with a SUB changed, its fields holding long unit captions), in both languages: every text
// whole, over no other control and under none, and a click at the middle of each field reaches it.
TEST_F(FormGroup, EveryFieldIsReadAndClickedWhereItIsSeenInEachLayout) {
    // The group in slot 1 serves the changed layout. The new layouts use the same units, so their
    // fields stay empty and nothing is free to pick.
    GroupRecord& g = formGroup(1, kLeft, kRight, kSub, "MAIN HALL WEST 1");
    for (int16_t d : {kLeft, kRight, kSub}) {
        Devices::record(d).Address = QStringLiteral("192.168.100.%1").arg(200 + d);
        Devices::record(d).Interface = 1;  // WLAN, the longest interface name
    }
    // Sixteen of the widest letters, so a caption that fits here leaves room for ordinary names.
    Devices::record(kLeft).Name = QStringLiteral("MMMMMMMMMMMMMMMM");
    Devices::record(kRight).Name = QStringLiteral("STAGE RIGHT WIDE");
    Devices::record(kSub).Name = QStringLiteral("WWWWWWWWWWWWWWWW");
    struct Layout {
        const char* name;
        const char* picture;
        int16_t isNew, option;
    };
    const Layout layouts[] = {{"new, LEFT / RIGHT", "lr", -1, 0},
                              {"new, LEFT / RIGHT + SUB", "lrsub", -1, 1},
                              {"changed, with SUB", "changed", 0, 1}};
    // The control a click at the middle of `w` lands on, and the point there in its coordinates.
    const auto under = [this](QWidget* w) {
        const QPoint middle = w->mapTo(dialog.get(), w->rect().center());
        // childAt gives the innermost visible control at the point, which is what a user's click
        // would reach.
        QWidget* hit = dialog->childAt(middle);
        return std::make_pair(hit, hit ? hit->mapFrom(dialog.get(), middle) : QPoint());
    };
    // Clicks whatever lies at the point instead of the control asked for. If something covers it,
    // the click goes there and the expectation that follows fails; if nothing is there, no click
    // happens and it fails as well.
    const auto clickMiddle = [&](QWidget* w) {
        const auto [hit, at] = under(w);
        if (!hit) return;
        QTest::mouseClick(hit, Qt::LeftButton, {}, at);
    };
    for (int16_t language : {int16_t(0), int16_t(1)}) {
        // Set before the window is built so that its texts come up in this language, and put back
        // to 0 after the loops because the flag is global.
        globals().LanguageFlag = language;
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(std::string(layout.name) + (language ? ", Chinese" : ", English"));
            // A window opens in the layout last stored here, so each round sets its own instead of
            // inheriting the one before.
            ModSelGroup::state().SelGroupLayout = layout.option;
            openDialog(layout.isNew, 1);
            dialog->activateWindow();
            // Keyboard focus is checked further down, and Qt reports a focus widget only for an
            // active window.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            const bool sub = layout.option == 1;
            EXPECT_EQ(dialog->FrameDeviceSel[2]->isVisible(), sub);
            if (layout.isNew == 0) {
                EXPECT_EQ(dialog->LabelDeviceSelFix[0]->text(),
                          QStringLiteral("192.168.100.201 - WLAN - MMMMMMMMMMMMMMMM"));
                EXPECT_EQ(dialog->LabelDeviceSelFix[2]->text(),
                          QStringLiteral("192.168.100.203 - WLAN - WWWWWWWWWWWWWWWW"));
            }
            const QString picture = QStringLiteral(NAXO_BUILD_DIR "/screenshots/add-group-%1-%2.png")
                                        .arg(QLatin1String(layout.picture), QLatin1String(language ? "cn" : "en"));
            QDir().mkpath(QFileInfo(picture).path());
            EXPECT_TRUE(dialog->grab().save(picture));

            // Read: whole, and nothing lies over a text or under it.
            EXPECT_EQ(testsupport::textsCut(dialog.get()), std::vector<std::string>{});
            EXPECT_EQ(testsupport::overlappingSiblings(dialog.get()), std::vector<std::string>{});
            // Starts with the controls that are not plain labels or must be present in any case;
            // the loop adds each visible label with text, at any depth.
            std::vector<QWidget*> texts{dialog->OptionDev[0], dialog->OptionDev[1], dialog->TextGroupName,
                                        dialog->LabelButton[0], dialog->LabelButton[1]};
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->isVisible() && !label->text().isEmpty()) texts.push_back(label);
            for (QWidget* w : texts) {
                SCOPED_TRACE(w->objectName().toStdString());
                EXPECT_FALSE(testsupport::hiddenUnderAnother(w, dialog.get()));
                // At the middle of a text the pointer finds the text, or the click area of its field.
                QWidget* hit = under(w).first;
                const bool itself = hit == w || w->isAncestorOf(hit);
                // A click area lies over the caption in each device field. It is accepted only
                // inside the same frame, so the area of a neighbouring field still counts as an
                // obstruction.
                const bool fieldArea = hit && hit->objectName().startsWith(QLatin1String("LabelDeviceSel(")) &&
                                       hit->parentWidget() == w->parentWidget();
                EXPECT_TRUE(itself || fieldArea) << (hit ? hit->objectName().toStdString() : "nothing");
            }

            // Clicked: each device field opens the main window's list for that field.
            for (int field = 0; field < (sub ? 3 : 2); ++field) {
                SCOPED_TRACE(field);
                // Cleared before each click, otherwise the slot left by an earlier click could
                // pass for the result of this one.
                ModSelGroup::state().SelGroupSlot = -1;
                clickMiddle(dialog->FrameDeviceSel[size_t(field)]);
                EXPECT_EQ(ModSelGroup::state().SelGroupSlot, field);
                EXPECT_TRUE(main->DeviceListMenu->isVisible());
                // An open popup takes the next mouse click, so it is closed before the next field
                // is tried.
                main->DeviceListMenu->hide();
            }
            // Switches to the other layout and back. Each option has to react, and the window ends
            // in the layout the remaining steps expect.
            clickMiddle(dialog->OptionDev[size_t(1 - layout.option)]);
            EXPECT_EQ(ModSelGroup::state().SelGroupLayout, 1 - layout.option);
            clickMiddle(dialog->OptionDev[size_t(layout.option)]);
            EXPECT_TRUE(dialog->OptionDev[size_t(layout.option)]->isChecked());
            EXPECT_EQ(ModSelGroup::state().SelGroupLayout, layout.option);
            dialog->activateWindow();  // the list took the keyboard while it was up
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            clickMiddle(dialog->TextGroupName);
            EXPECT_EQ(QApplication::focusWidget(), dialog->TextGroupName);
            // In the changed layout the stored devices pass the checks, so the question comes up
            // and No keeps the window open. The new layouts have no device picked and stop at the
            // first check, so no answer is queued for them.
            if (layout.isNew == 0) boxes.answerNext(platform::Answer::No);
            clickMiddle(dialog->LabelButton[0]);
            ASSERT_FALSE(boxes.shown().empty());
            EXPECT_EQ(boxes.shown().back().text,
                      layout.isNew   ? QStringLiteral("Please select a device for the Left")
                      : language == 0 ? QStringLiteral("All devices will be synchronized with the parameters of the Group\r\n"
                                                       "Do you want to continue?")
                                      : QStringLiteral("所有设备都会同步编组的参数\r\n您想继续吗?"));
            EXPECT_TRUE(dialog->isVisible());
            // The second button closes the window without forming or changing a group.
            clickMiddle(dialog->LabelButton[1]);
            EXPECT_FALSE(dialog->isVisible());
            // Each round looks at the last box shown, so boxes of this round are removed to keep
            // them from answering for the next.
            boxes.clear();
        }
    }
    globals().LanguageFlag = 0;
    // After six rounds the group still has its name and no unit has received a command: opening,
    // switching and cancelling leave no trace.
    EXPECT_EQ(g.Name, QStringLiteral("MAIN HALL WEST 1"));
    for (int16_t d : {kLeft, kRight, kSub}) EXPECT_TRUE(journal(d).empty()) << d;
}

TEST_F(FormGroup, TheToolbarOpensTheWindowModallyUntilAllGroupsAreInUse) {
    bool sawWindow = false;
    // ImageButton_Click does not return while the modal window is open, so the closing click is
    // scheduled beforehand and runs inside the window's own event loop.
    QTimer::singleShot(0, [&] {
        auto* open = qobject_cast<FrmSelGroup*>(QApplication::activeModalWidget());
        sawWindow = open != nullptr && FrmSelGroup::openInstance() == open;
        // Closes the window through its second button. Without this click the toolbar call would
        // not come back and the test would hang.
        if (open) QTest::mouseClick(open->LabelButton[1], Qt::LeftButton);
    });
    main->ImageButton_Click(2);
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(boxes.shown().empty());

    // Fills all eight slots by their flag alone. No timer is set for the second toolbar click,
    // since it is expected to show a message and open no window.
    for (int16_t g = 0; g < 8; ++g) Groups::state().ZelvoGroups[size_t(g)].InUse = -1;
    main->ImageButton_Click(2);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Can't add new group, max Group number reached"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Add Group"));
}

}  // namespace

namespace {

// The role in front of a window title comes with the group and goes with it. LEFT is checked on an
// open window's title, the SUB on the prefix stored in the device table.
TEST_F(FormGroup, MembersWindowsTakeTheirRoleAndLoseItWhenTheGroupIsDissolvedWithoutAFrame) {
    // The device windows are opened before the group exists, so the titles have to change on
    // windows already on screen.
    auto* leftWindow = openWindow(kLeft);
    auto* subWindow = openWindow(kSub);
    ASSERT_TRUE(leftWindow && subWindow);
    auto* leftTitle = leftWindow->findChild<QLabel*>("LabelTitleBar");
    ASSERT_TRUE(leftTitle);
    openDialog(-1);
    QTest::mouseClick(dialog->OptionDev[1], Qt::LeftButton);
    pick(0, kLeft);
    pick(1, kRight);
    pick(2, kSub);
    add(platform::Answer::Yes);
    EXPECT_TRUE(leftTitle->text().startsWith(QStringLiteral("LEFT - "))) << leftTitle->text().toStdString();
    EXPECT_EQ(Devices::state().EditCaptionPrefix[kSub], QStringLiteral("SUB - "));
    // A copy of the neighbouring slot, taken before the group is closed, to show that only slot 0
    // is touched.
    const GroupRecord other = Groups::state().ZelvoGroups[1];
    // Forming the group sent commands to all three units. The journals are emptied here so that
    // the check at the end sees only what dissolving it sends.
    clearAll();

    ModGroups::CloseZelvoGroup(0);
    const GroupRecord& g = Groups::state().ZelvoGroups[0];
    EXPECT_FALSE(leftTitle->text().startsWith(QStringLiteral("LEFT")));
    EXPECT_TRUE(Devices::state().EditCaptionPrefix[kSub].isEmpty());
    // The slot is free again: the flag, the name and all member flags are cleared, while the
    // values such as GainOffset stay in the record.
    EXPECT_EQ(g.InUse, 0);
    EXPECT_TRUE(g.Name.isEmpty());
    for (int16_t d = 0; d <= 24; ++d) EXPECT_EQ(g.Member[size_t(d)], 0);
    EXPECT_EQ(g.Window, 255);
    // The former members keep the group values, in the editor and in the units.
    EXPECT_EQ(g.GainOffset, 140);
    EXPECT_EQ(DeviceImages::state().SatInfoBlocks[kRight][Info::GroupGain], 140);
    EXPECT_EQ(infoByte(kRight, Info::GroupGain), 140);
    // Dissolving is purely a matter of the editor's tables, so none of the former members may
    // receive a command.
    for (int16_t d : {kLeft, kRight, kSub}) EXPECT_TRUE(journal(d).empty()) << d;
    EXPECT_EQ(Groups::state().ZelvoGroups[1].Name, other.Name);
    EXPECT_EQ(Groups::state().ZelvoGroups[1].InUse, other.InUse);
}

}  // namespace
