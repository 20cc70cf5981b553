/*
 * Checks the path from a unit's level bytes to the meters of a group window. A test sets a row of
 * meter bytes on a simulated unit, calls PollDevices for one tick, and reads LEDs, bar widths and
 * cover heights from the window's widgets. Strips are numbered 3 x member place + strip, so LEFT
 * has 0 to 2 and the SUB starts at 6. The scale functions are tested apart, without a window.
 */
#include "tests/groups/GroupFixture.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/groups/FrmEditZelvoGroup.h"
#include "editor/groups/GroupMeters.h"
#include "editor/groups/GroupView.h"
#include "editor/groups/ModGroups.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/editwindow/Meters.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Units.h"
#include "tests/support/PaintCounter.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace editor;

namespace {

// A bar grows with the level, while a cover shrinks and uncovers the column behind it. Code 0
// gives the shortest bar, 5, and the full cover, 1530.
TEST(GroupMeterScales, TheLevelCodesOfTheTable) {
    struct Case {
        int code, width, cover;
    };
    const Case cases[] = {{0, 5, 1530},    {1, 7, 1524},    {2, 8, 1517},  {60, 110, 1150}, {62, 116, 1124}, {100, 240, 620},
                          {102, 262, 558}, {118, 442, 62},  {119, 454, 31}, {120, 465, 0},  {127, 465, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Codes are half decibels from -60 dB: code 60 is -30 dB and 120 is 0 dB. Code 127 would
        // be +3.5 dB but gives the same 465 and 0 as 120, so the scale ends at 0 dB.
        const float db = float(c.code) / 2.0f - 60.0f;
        EXPECT_EQ(GroupMeters::GroupMeterBarWidth(db), c.width);
        EXPECT_EQ(GroupMeters::GroupMeterCoverHeight(db), c.cover);
    }
}

// Group 0 (LEFT 1, RIGHT 2, SUB 3) with its window open; levels set on the units, one meter tick.
class GroupMetersOnTick : public GroupUnits {
protected:
    void SetUp() override {
        GroupUnits::SetUp();
        formGroup(0, kLeft, kRight, kSub, "HALL");
        ModGroups::ShowGroupWindow(0);
        w = ModGroups::View::windowOf(0);
        ASSERT_TRUE(w);
    }
    // Meter byte k of the unit's next status reply.
    void levels(int16_t slot, std::initializer_list<std::pair<int, uint8_t>> bytes) {
        // The row starts from zeros, so a call replaces all 17 bytes: a byte that is not named
        // falls silent and does not keep its earlier level.
        std::array<uint8_t, 17> row{};
        for (auto [k, v] : bytes) row[size_t(k)] = v;
        unit(slot).setLevels(row);
    }
    // A label whose picture was not set has no such property and counts as 0, the same as an LED
    // that is off.
    static int led(QLabel* label) { return label->property("ledPicture").isValid() ? label->property("ledPicture").toInt() : 0; }
    FrmEditZelvoGroup* w = nullptr;
};

TEST_F(GroupMetersOnTick, LedsFollowLevelsClipsAndFlags) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, uint8_t>> bytes;
        int element;  // 3 x slot + strip of LEFT's strips
        int bottom, top;
    };
    // Bit 0x80 of a meter byte is a flag beside the seven-bit level, so 0x80 alone lights the red
    // picture 3 at level 0. Byte 0 carries overload and limiter bits for several strips. Picture 4
    // marks a compressor or limiter at work, and where both apply the red 3 wins.
    const std::vector<Case> cases{
        {"silence", {}, 0, 0, 0},
        {"input signal", {{7, 40}}, 0, 2, 0},
        {"input clip at code 0", {{7, 0x80}}, 0, 3, 0},
        {"input overload alone", {{0, 0x01}}, 0, 0, 3},
        {"compressor and level-2 clip: red wins", {{2, 0x80}, {8, 0x80}}, 0, 0, 3},
        {"input compressor", {{2, 0x80}}, 0, 0, 4},
        {"first output overload", {{0, 0x02}, {10, 50}}, 1, 3, 3},
        {"first output peak limiter", {{5, 0x80}, {10, 50}}, 1, 2, 4},
        {"second output hard limiter", {{0, 0x10}}, 2, 0, 4},
        {"second output level-2 clip", {{13, 0x85}}, 2, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh row for every case keeps the flags of the case before from leaking in.
        std::array<uint8_t, 17> row{};
        for (auto [k, v] : c.bytes) row[size_t(k)] = v;
        unit(kLeft).setLevels(row);
        ModVuMeter::PollDevices();
        const size_t e = size_t(c.element);
        // The LEDs exist twice, as plain labels and as those ending in 1, and one tick must bring
        // both sets to the same picture.
        EXPECT_EQ(led(w->ImageLedDown[e]), c.bottom);
        EXPECT_EQ(led(w->ImageLedDown1[e]), c.bottom);
        EXPECT_EQ(led(w->ImageLedUp[e]), c.top);
        EXPECT_EQ(led(w->ImageLedUp1[e]), c.top);
    }
}

TEST_F(GroupMetersOnTick, BarsAndCoversInTheLayoutShownAndTwoStripsForTheSub) {
    // Bytes 9, 12 and 13 feed the input, first output and second output strips. Code 62 gives a
    // bar of 116 and code 119 one of 454; the second output at code 0 shows no bar.
    levels(kLeft, {{9, 62}, {12, 119}, {13, 0}});
    levels(kSub, {{9, 120}, {10, 0x80}, {11, 0x80}, {12, 100}, {13, 100}, {0, 0x04}});
    ModVuMeter::PollDevices();
    // Compact: bars.
    EXPECT_TRUE(w->ImageVuMeter[0]->isVisibleTo(w));
    EXPECT_EQ(w->ImageVuMeter[0]->width(), platform::twips(116));
    EXPECT_EQ(w->ImageVuMeter[1]->width(), platform::twips(454));
    EXPECT_FALSE(w->ImageVuMeter[2]->isVisibleTo(w));
    // The SUB is the third member, so its strips are 3 x 2 = 6 for the input and 7 for the output.
    // Code 120 fills the bar to 465.
    EXPECT_EQ(w->ImageVuMeter[6]->width(), platform::twips(465));
    EXPECT_EQ(w->ImageVuMeter[7]->width(), platform::twips(240));
    // The SUB's second-output flags have no strip; its first output is red from its clip bit.
    EXPECT_EQ(led(w->ImageLedDown1[7]), 3);

    // This button switches to the full layout, where the same levels appear as covers: 62 leaves
    // 1124 covered, 119 leaves 31 and 0 the whole 1530.
    QTest::mouseClick(w->ImgWinBtn[1], Qt::LeftButton);
    ModVuMeter::PollDevices();
    EXPECT_EQ(w->LabelMeter[0]->height(), platform::twips(1124));
    EXPECT_TRUE(w->LabelMeter[1]->isVisibleTo(w));
    EXPECT_EQ(w->LabelMeter[1]->height(), platform::twips(31));
    EXPECT_TRUE(w->LabelMeter[2]->isVisibleTo(w));
    EXPECT_EQ(w->LabelMeter[2]->height(), platform::twips(1530));
    EXPECT_FALSE(w->LabelMeter[6]->isVisibleTo(w));  // 0 dB: the whole column shows

    // An off-line member falls to the idle row: covered, LEDs off.
    Devices::record(kLeft).IsOnline = 0;
    ModVuMeter::PollDevices();
    EXPECT_EQ(w->LabelMeter[1]->height(), platform::twips(1530));
    EXPECT_EQ(led(w->ImageLedDown[0]), 0);
}

TEST_F(GroupMetersOnTick, AUnitInTwoGroupsIsDrawnInTheLowerOnly) {
    // Group 0 holds LEFT as well and would be the lowest group, so it is closed first. Group 5 is
    // then formed before group 2, which shows that the number decides and not the order of
    // forming.
    ModGroups::CloseZelvoGroup(0);
    addSecondSet();
    formGroup(5, kLeft, 5, 6, "OTHER");
    formGroup(2, 4, kLeft, 0, "FIRST");
    ModGroups::ShowGroupWindow(2);
    ModGroups::ShowGroupWindow(5);
    levels(kLeft, {{7, 40}});
    ModVuMeter::PollDevices();
    // In group 2 the unit is the RIGHT member (slot 1).
    EXPECT_EQ(led(ModGroups::View::windowOf(2)->ImageLedDown[3]), 2);
    EXPECT_EQ(led(ModGroups::View::windowOf(5)->ImageLedDown[0]), 0);
}

TEST_F(GroupMetersOnTick, SteadyLevelsRepaintNothingOverTenTicks) {
    levels(kLeft, {{7, 40}, {9, 62}, {10, 80}, {12, 90}, {13, 100}});
    levels(kSub, {{9, 100}, {12, 110}});
    w->show();
    ModVuMeter::PollDevices();
    // The first paints are worked off before the counter is installed, or they would count as
    // repaints. The filter goes on the window and on its children one by one, because an event
    // filter sees just the events of the object it is installed on.
    QCoreApplication::processEvents();
    testsupport::PaintCounter counter;
    for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(&counter);
    w->installEventFilter(&counter);
    for (int tick = 0; tick < 10; ++tick) {
        ModVuMeter::PollDevices();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(counter.paints, 0);
    // A changed level does repaint: the counter sees it.
    levels(kLeft, {{9, 100}});
    ModVuMeter::PollDevices();
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
}

// The bridged layout hides LEFT's second-output strip; back in stereo the strip shows what its
// level says, although the level did not change meanwhile.
TEST_F(GroupMetersOnTick, LeavingBridgeModeRedrawsTheHiddenStripFromTheLevels) {
    levels(kLeft, {{12, 100}, {13, 100}});  // -10 dB on both outputs: bars 240 twips wide
    const uint8_t bridged[] = {1}, stereo[] = {0};
    unit(kLeft).frontPanelWrite(common::Info::OutputMode, bridged, 0x02);
    // The layout is read after two ticks here and again after the return to stereo. Bridged, the
    // first output's bar moves from 135 down to 225 and the second strip disappears.
    ModVuMeter::PollDevices();
    ModVuMeter::PollDevices();
    ASSERT_FALSE(w->ImageVuMeter[2]->isVisibleTo(w));
    ASSERT_FALSE(w->ImageLedUp1[2]->isVisibleTo(w));
    EXPECT_EQ(w->ImageVuMeter[1]->y(), platform::twips(225));

    unit(kLeft).frontPanelWrite(common::Info::OutputMode, stereo, 0x02);
    for (int tick = 1; tick <= 2; ++tick) ModVuMeter::PollDevices();
    EXPECT_TRUE(w->ImageLedUp1[2]->isVisibleTo(w));
    EXPECT_TRUE(w->ImageVuMeter[2]->isVisibleTo(w));
    // The level stayed at code 100 throughout, so a redraw triggered by changed levels alone would
    // leave this strip out.
    EXPECT_EQ(w->ImageVuMeter[2]->width(), platform::twips(240));
    EXPECT_EQ(w->ImageVuMeter[1]->y(), platform::twips(135));

    // A level that changes while bridged draws the hidden strip too, which stays hidden.
    unit(kLeft).frontPanelWrite(common::Info::OutputMode, bridged, 0x02);
    ModVuMeter::PollDevices();
    levels(kLeft, {{12, 100}, {13, 110}});
    ModVuMeter::PollDevices();
    // Drawing the new level 110 must not make the strip visible while the layout hides it.
    EXPECT_FALSE(w->ImageVuMeter[2]->isVisibleTo(w));
    EXPECT_EQ(w->ImageVuMeter[1]->y(), platform::twips(225));
}

// Both layouts of a group with a SUB grabbed for a look by eye, into the build folder.
TEST_F(GroupMetersOnTick, BothLayoutsAreGrabbedToPictures) {
    levels(kLeft, {{7, 90}, {9, 100}, {10, 80}, {12, 110}, {13, 104}});
    levels(kRight, {{7, 90}, {9, 96}, {10, 80}, {12, 112}, {13, 100}});
    levels(kSub, {{9, 106}, {12, 108}});
    w->show();
    ModVuMeter::PollDevices();
    const QString folder = QDir(QStringLiteral(NAXO_BUILD_DIR)).filePath(QStringLiteral("screenshots"));
    // Saving a picture does not create folders, so the path is made first.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString compact = QDir(folder).filePath(QStringLiteral("group-window-compact.png"));
    ASSERT_TRUE(w->grab().save(compact));
    QTest::mouseClick(w->ImgWinBtn[1], Qt::LeftButton);
    ModVuMeter::PollDevices();
    const QString full = QDir(folder).filePath(QStringLiteral("group-window-full.png"));
    ASSERT_TRUE(w->grab().save(full));
    // The sizes are read back from the files, which proves that both pictures were written and
    // that the button really changed the layout between them.
    EXPECT_EQ(QImage(compact).size(), QSize(platform::twips(6135), platform::twips(1770)));
    EXPECT_EQ(QImage(full).size(), QSize(platform::twips(7770), platform::twips(8565)));
}

}  // namespace
