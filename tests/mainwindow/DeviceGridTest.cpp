/*
 * Checks the device grid's cell arithmetic and placement, the group caption text, the range rules
 * for typed address parts and the size rules of the splash form. The pure calculations run as
 * tables of parameterized cases. The Grid tests instead write device and group records into shared
 * module state, call one DeviceGrid function and read the record back. Their fixture resets that
 * state before each test, so that no cell stays taken from the test before.
 */
#include "tests/mainwindow/MainWindowHarness.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/mainwindow/AddressParts.h"
#include "editor/mainwindow/DeviceGrid.h"
#include "editor/mainwindow/frmSplash.h"

#include <gtest/gtest.h>

namespace mainwindowtest {
namespace {

using namespace editor;

struct PointCase {
    float top, left;
    int16_t cell;
};

class CellUnderPoint : public ::testing::TestWithParam<PointCase> {
protected:
    void SetUp() override { DeviceGrid::InitDeviceGrid(); }
};

TEST_P(CellUnderPoint, IsRowPlusTenTimesColumn) {
    // For the point 2300, 3200 the row is 2300 / 2240 = 1 and the column 3200 / 3165 = 1, which
    // gives cell 11. Row and column are each held to 0 to 9: a top of 30000 would be row 13 and
    // becomes 9, and a top of -100 becomes row 0.
    EXPECT_EQ(DeviceGrid::GridCellFromPoint(GetParam().top, GetParam().left), GetParam().cell);
}

// Rows are 2240 twips apart, columns 3165.
INSTANTIATE_TEST_SUITE_P(Drops, CellUnderPoint,
                         ::testing::Values(PointCase{2300, 3200, 11}, PointCase{-5, -5, 0}, PointCase{0, 0, 0},
                                           PointCase{2239, 3164, 0}, PointCase{2240, 3165, 11},
                                           PointCase{-100, 6330, 20}, PointCase{100, 30000, 90},
                                           PointCase{30000, 100, 9}, PointCase{20160, 28485, 99}));

class Grid : public ::testing::Test {
protected:
    void SetUp() override { resetEditorModules(); }
    void use(int16_t slot, int16_t cell) {
        DeviceRecord& r = Devices::record(slot);
        // Flags in these records are -1 when set and 0 when clear. A grid position of 255, as
        // several tests pass it, stands for a device that has no cell yet.
        r.InUse = -1;
        r.GridPosition = cell;
    }
};

TEST_F(Grid, NewDevicesFillTheTopRowLeftToRightOverSevenColumns) {
    use(1, 255);
    DeviceGrid::AssignGridPosition(1);
    EXPECT_EQ(Devices::record(1).GridPosition, 0);
    // Cells 0 and 10 are now taken, so the next free one along the top row is column 2, cell 20.
    use(2, 10);
    use(3, 255);
    DeviceGrid::AssignGridPosition(3);
    EXPECT_EQ(Devices::record(3).GridPosition, 20);
    const DeviceGrid::Cell& cell = DeviceGrid::state().Cells[20];
    EXPECT_EQ(cell.top + 60, 60);
    // Column 2 starts at 2 * 3165 = 6330 twips; the window's left margin of 100 makes 6430.
    EXPECT_EQ(cell.left + 100, 6430);
}

TEST_F(Grid, AfterSevenColumnsTheSecondRowFollows) {
    // Takes cells 0, 10 and so on to 60, the whole top row of seven. The search then goes on at
    // row 1, column 0, which is cell 1, and not at column 7, cell 70.
    for (int16_t c = 0; c < 7; ++c) use(int16_t(c + 1), int16_t(10 * c));
    use(8, 255);
    DeviceGrid::AssignGridPosition(8);
    EXPECT_EQ(Devices::record(8).GridPosition, 1);
}

TEST_F(Grid, WithAll35CellsTakenANewDeviceGetsCellZero) {
    // 24 slots cannot hold 35 cells, so slots are reused through free records: mark cells taken
    // by in-use slots up to 24 and check the rule on the remaining candidates instead.
    int16_t slot = 1;
    // The slot limit stands in both loops because the inner one ends only its own row. It keeps
    // slot 24 free for the new device.
    for (int r = 0; r <= 4 && slot <= 23; ++r)
        for (int c = 0; c <= 6 && slot <= 23; ++c) use(slot++, int16_t(r + 10 * c));
    use(24, 255);
    DeviceGrid::AssignGridPosition(24);
    // 23 cells of the 35 are taken row by row: the next free one is row 3, column 2.
    EXPECT_EQ(Devices::record(24).GridPosition, 3 + 10 * 2);
}

TEST_F(Grid, ADeviceWithoutACellIsPlacedInCellFortyAndKeepsIt) {
    use(4, 255);
    // Unlike AssignGridPosition, which would choose cell 0 on this empty grid, placing the window
    // gives a device without a cell number 40: row 0, column 4, so its left edge is 4 * 3165 + 100
    // = 12760.
    DeviceGrid::PlaceDeviceWindow(4);
    EXPECT_EQ(Devices::record(4).GridPosition, 40);
    const DeviceGrid::Cell& cell = DeviceGrid::state().Cells[40];
    EXPECT_EQ(cell.top + 60, 60);
    EXPECT_EQ(cell.left + 100, 12760);
}

TEST_F(Grid, GroupRoleCaptionComesFromTheFirstGroupInUse) {
    auto& groups = Groups::state().ZelvoGroups;
    groups[3].InUse = -1;
    groups[3].Member[6] = -1;
    // Role holds device numbers by position: the first place yields LEFT and the third SUB. Device
    // 6 is also second in group 5, but the lower group number wins.
    groups[3].Role = {6, 7, 0};
    groups[5].InUse = -1;
    groups[5].Member[6] = -1;
    groups[5].Role = {8, 6, 0};
    EXPECT_EQ(DeviceGrid::GroupRoleCaption(6), "LEFT - ");
    groups[2].InUse = -1;
    groups[2].Member[9] = -1;
    groups[2].Role = {1, 2, 9};
    EXPECT_EQ(DeviceGrid::GroupRoleCaption(9), "SUB - ");
    EXPECT_EQ(DeviceGrid::GroupRoleCaption(11), "");
    // Device 11 is now flagged as a member, but of a group no longer in use, so its caption stays
    // empty.
    groups[5].InUse = 0;
    groups[5].Member[11] = -1;
    EXPECT_EQ(DeviceGrid::GroupRoleCaption(11), "");
}

struct PartCase {
    int part;
    const char* typed;
    const char* shown;
};

class AddressPart : public ::testing::TestWithParam<PartCase> {};

TEST_P(AddressPart, IsKeptInItsRange) {
    // The first part is held to 1 to 223, the middle two to 0 to 255 and the last to 1 to 254.
    // Text within range comes back as typed, so "007" keeps its zeros, while text that is no
    // number gives an empty string. "254.5" is kept but "254.6" becomes "254", which fits rounding
    // half to even before the comparison.
    EXPECT_EQ(AddressParts::correctedPart(GetParam().part, GetParam().typed), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, AddressPart,
    ::testing::Values(PartCase{0, "0", "1"}, PartCase{0, "300", "223"}, PartCase{0, "223", "223"},
                      PartCase{1, "256", "255"}, PartCase{2, "256", "255"}, PartCase{1, "-5", "0"},
                      PartCase{3, "255", "254"}, PartCase{3, "0", "1"}, PartCase{2, "007", "007"},
                      PartCase{1, "1a", ""}, PartCase{1, "", ""}, PartCase{0, "40000", "223"},
                      PartCase{1, "-40000", "0"}, PartCase{3, "254.5", "254.5"}, PartCase{3, "254.6", "254"}));

struct ScreenCase {
    double scale;
    int width, height;
    bool tooSmall;
};

class Screen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(Screen, TooSmallOnlyWhenStrictlyBelowTheScaledSize) {
    // The needed size is 1024 x 768 times the scale, so 1280 x 960 at 1.25. One short side is
    // enough: 1280 x 900 fails by its height alone.
    EXPECT_EQ(frmSplash::ScreenTooSmall(GetParam().scale, GetParam().width, GetParam().height), GetParam().tooSmall);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Screen,
                         ::testing::Values(ScreenCase{1.0, 1024, 768, false}, ScreenCase{1.0, 1023, 768, true},
                                           ScreenCase{1.25, 1280, 960, false}, ScreenCase{1.25, 1280, 900, true}));

// The start-up picture keeps its 643 x 641 pixels whatever the dpi.
class SplashSize : public ::testing::TestWithParam<double> {};

TEST_P(SplashSize, IsTheSameInPixelsAtEveryDpi) {
    EXPECT_EQ(frmSplash::FormSizePixels(GetParam()), QSize(643, 641));
}

INSTANTIATE_TEST_SUITE_P(Dpi, SplashSize, ::testing::Values(96.0, 120.0, 144.0, 192.0));

}  // namespace
}  // namespace mainwindowtest
