/*
 * Exercises the hard limiter calls of ModEditSat: a step per output (parameters 492 and 493) and a
 * makeup per output (494 with 517, 495 with 518) that is tied to the link flag in 496. A test
 * fills the parameter and info images, calls a Send, Link, Sync or Apply function, lets the listed
 * slots settle, then compares both the frames that arrived and the images. In the info block, the
 * mode, load and power bytes set the lowest step a device of kind 6 may hold.
 */
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/sat/ModEditSat.h"
#include "tests/sat/LinkedSats.h"

#include <gtest/gtest.h>

namespace {

using namespace editor;
namespace MES = editor::ModEditSat;
using namespace sattest;

void setLoads(int16_t d, uint8_t mode, uint8_t lowLoad, uint8_t highLoad, uint8_t power) {
    info(d)[261] = mode; info(d)[262] = lowLoad; info(d)[263] = highLoad; info(d)[264] = power;
}

class HardLimiter : public LinkedSats {
protected:
    void TearDown() override {
        // The hooks outlive a single test, so a firmwareVersion left here would decide in a later
        // test whether steps are raised.
        MES::hooks() = MES::Hooks{};
        LinkedSats::TearDown();
    }
    // The block write of the L/H link flag: address 880 (0x000370), length 1, the flag.
    static std::vector<uint8_t> lhFrame(int16_t slot, uint8_t flag) {
        // Slot 1 gives 0x21 as the device byte. Read as seven-bit groups, 03 70 is 3 * 128 + 112 =
        // 496, the flag's index in the parameter image.
        return {0xF0, 0x78, uint8_t(0x20 + slot), 23, 0x00, 0x03, 0x70, 0x00, 0x01, flag, 0xF7};
    }
};

TEST_F(HardLimiter, StepsAndMakeupGoOutAsTheirCommands) {
    add(1, 0, 0);
    auto& p = params(1);
    p[492] = 3; p[493] = 20;
    p[494] = 23; p[517] = 7; p[496] = 0;
    MES::SendHardLimiter_SAT(1, 1, 0);
    MES::SendHardLimiter_SAT(1, 2, 0);
    MES::SendHardLimiter_SAT(1, 1, 1);  // makeup 2.37 dB
    settle({1});
    // Three calls give four frames because a makeup send is followed by a write of the link flag,
    // even when the flag is 0.
    EXPECT_EQ(frames(1), (Frames{frame(1, 19, {0, 3}), frame(1, 19, {1, 20}), frame(1, 1, {3, 0, 23, 7}),
                                 lhFrame(1, 0)}));
    EXPECT_EQ(sim(1).read(paramAddress(496), 1), std::vector<uint8_t>{0});

    // With the L/H link on, an edit of HIGH is mirrored to LOW after the flag.
    clearAll();
    p[495] = 50; p[518] = 0; p[496] = 1;
    MES::SendHardLimiter_SAT(1, 2, 1);
    settle({1});
    EXPECT_EQ(frames(1), (Frames{frame(1, 1, {3, 1, 50, 0}), lhFrame(1, 1), frame(1, 1, {3, 0, 50, 0})}));
    // The mirror changes the image as well as the device: LOW goes from 23 and 7 to HIGH's 50 and
    // 0.
    EXPECT_EQ(p[494], 50);
    EXPECT_EQ(p[517], 0);

    // Outputs are numbered 1 and 2; 0 and 3 are ignored for the step and the makeup alike.
    clearAll();
    MES::SendHardLimiter_SAT(1, 0, 0);
    MES::SendHardLimiter_SAT(1, 3, 1);
    settle({1});
    EXPECT_TRUE(frames(1).empty());
}

TEST_F(HardLimiter, ModelsWithoutMakeupSendAndChangeNothing) {
    for (uint8_t kind : {6, 7}) {
        SCOPED_TRACE(int(kind));
        add(1, kind, 0b001);
        add(2, kind, 0b001);
        Devices::record(1).EditWindowOpen = -1;
        EditState::state().EditPage[1] = 1;
        // The open window and the differing readback give Sync a value it could take, so unchanged
        // images show that the kind alone stops it.
        params(1)[494] = 40;
        readback(1) = params(1);
        readback(1)[494] = 60;
        const auto before1 = params(1), before2 = params(2);
        MES::SendHardLimiter_SAT(1, 1, 1);
        MES::SyncHardLimiter_SAT(1, 1, 1);
        MES::LinkHardLimiter_SAT(1, 1, 1);
        settle({1, 2});
        EXPECT_TRUE(frames(1).empty());
        EXPECT_TRUE(frames(2).empty());
        EXPECT_EQ(params(1), before1);
        EXPECT_EQ(params(2), before2);
        // The framework sets up the fixture once per test, so the second kind needs a rebuild by
        // hand.
        TearDown();
        SetUp();
    }
}

TEST(HardLimiterTables, LevelsAndTheKindSixFloor) {
    // From step 1 on the text is -(step + 2) / 2, so 6 gives -4 and 22 gives -12; step 0 stands
    // apart as 0.
    const std::pair<int, const char*> texts[] = {{0, "0"}, {1, "-1.5"}, {2, "-2"}, {3, "-2.5"}, {6, "-4"},
                                                 {15, "-8.5"}, {16, "-9"}, {22, "-12"}};
    for (auto [step, text] : texts) EXPECT_EQ(MES::hardLimiterText(step), text) << step;

    Devices::reset();
    Devices::record(1).Kind = 6;
    struct Case { uint8_t mode, lowLoad, highLoad, power; int low, high; };
    // A floor of -1 means none. With mode 0 each output has its own floor, and the power byte
    // matters in the rows where both loads are 1: 6 and 15 with it, 9 and 9 without. Mode 1 yields
    // a low floor only.
    const Case cases[] = {
        {0, 1, 1, 1, 6, 15}, {0, 1, 1, 0, 9, 9}, {0, 1, 2, 0, 6, 9}, {0, 1, 2, 1, 6, 9},
        {0, 2, 1, 1, 1, 15}, {0, 2, 2, 1, -1, -1}, {0, 0, 0, 0, -1, -1}, {1, 2, 1, 0, 16, -1},
        {1, 1, 2, 0, 10, -1}, {1, 0, 0, 0, 10, -1}, {2, 1, 1, 1, -1, -1},
    };
    for (const Case& c : cases) {
        setLoads(1, c.mode, c.lowLoad, c.highLoad, c.power);
        const auto floor = MES::hardLimiterFloor(1);
        EXPECT_EQ(floor.low, c.low) << int(c.mode) << int(c.lowLoad) << int(c.highLoad) << int(c.power);
        EXPECT_EQ(floor.high, c.high) << int(c.mode) << int(c.lowLoad) << int(c.highLoad) << int(c.power);
    }
    Devices::record(1).Kind = 0;
    setLoads(1, 0, 1, 1, 1);
    EXPECT_EQ(MES::hardLimiterFloor(1).low, -1);
}

// Only a step below its floor is raised and sent: LOW goes from 3 to 6, while HIGH at 20 already
// clears 15 and causes no frame. Version 35 is still raised, 36 is left alone.
TEST_F(HardLimiter, OlderFirmwareIsRaisedToTheFloorOnce) {
    add(1, 6, 0);
    setLoads(1, 0, 1, 1, 1);
    params(1)[492] = 3; params(1)[493] = 20;
    MES::hooks().firmwareVersion = [](int16_t) { return 35; };
    MES::ApplyHardLimiterMinimum_SAT(1);
    settle({1});
    EXPECT_EQ(frames(1), Frames{frame(1, 19, {0, 6})});
    EXPECT_EQ(params(1)[492], 6);
    EXPECT_EQ(params(1)[493], 20);

    clearAll();
    params(1)[492] = 3;
    MES::hooks().firmwareVersion = [](int16_t) { return 36; };
    MES::ApplyHardLimiterMinimum_SAT(1);
    settle({1});
    EXPECT_TRUE(frames(1).empty());
    EXPECT_EQ(params(1)[492], 3);

    // Bridge mode floors the OUT step alone.
    clearAll();
    MES::hooks() = MES::Hooks{};  // no firmware known: treated as older
    setLoads(1, 1, 2, 1, 0);
    params(1)[493] = 0;
    MES::ApplyHardLimiterMinimum_SAT(1);
    settle({1});
    EXPECT_EQ(frames(1), Frames{frame(1, 19, {0, 16})});
    EXPECT_EQ(params(1)[493], 0);
}

// Device 1 edits; 2 shares bits 0 and 2; 3 is bridged; 4 is a SUB; 5 is off-line. All kind 6 but
// the SUB. Device 1 drives 8 Ohm loads (no floor), device 2 4 Ohm loads (LOW floor 6, HIGH 15).
TEST_F(HardLimiter, LinkedStepsHoldEachTargetsOwnFloor) {
    add(1, 6, 0b101);
    add(2, 6, 0b101);
    add(3, 6, 0b001, 1);
    add(4, 1, 0b111);
    add(5, 6, 0b001);
    Devices::record(5).IsOnline = 0;
    setLoads(1, 0, 2, 2, 1);
    setLoads(2, 0, 1, 1, 1);
    setLoads(5, 0, 2, 2, 1);
    // Device 2 raises the 0 to its LOW floor of 6, but takes 18 unchanged as it lies above 15. Two
    // shared bits double each frame.
    params(1)[492] = 0;
    params(1)[493] = 18;
    const auto bridged = params(3), sub = params(4);
    MES::LinkHardLimiter_SAT(1, 1, 0);
    MES::LinkHardLimiter_SAT(1, 2, 0);
    settle({1, 2, 3, 4, 5});
    const auto low = frame(2, 19, {0, 6}), high = frame(2, 19, {1, 18});
    EXPECT_EQ(frames(2), (Frames{low, low, high, high}));
    EXPECT_EQ(params(2)[492], 6);
    EXPECT_EQ(params(2)[493], 18);
    EXPECT_EQ(params(5)[492], 0);  // off-line, no floor for its loads: the source's step, not sent
    EXPECT_EQ(params(5)[493], 18);
    EXPECT_TRUE(frames(5).empty());
    EXPECT_EQ(params(3), bridged);
    EXPECT_EQ(params(4), sub);
    EXPECT_TRUE(frames(3).empty());
    EXPECT_TRUE(frames(4).empty());
    EXPECT_TRUE(frames(1).empty());

    // The same through a window open on the page: the floored step is what is sent.
    clearAll();
    Devices::record(2).EditWindowOpen = -1;
    EditState::state().EditPage[2] = 1;
    params(1)[492] = 2;
    MES::LinkHardLimiter_SAT(1, 1, 0);
    settle({2});
    EXPECT_EQ(frames(2), (Frames{low, low}));
}

// Device 2 has no open window and gets the flag before the makeup. As the flag is already on by
// then, the HIGH values are mirrored to its LOW at once.
TEST_F(HardLimiter, LinkedMakeupWritesTheFlagFirstAndFollowsIt) {
    add(1, 0, 0b001);
    add(2, 0, 0b001);
    add(3, 0, 0b001);
    params(1)[495] = 12; params(1)[518] = 5; params(1)[496] = 1;
    Devices::record(3).EditWindowOpen = -1;
    EditState::state().EditPage[3] = 2;
    MES::LinkHardLimiter_SAT(1, 2, 1);
    settle({2, 3});
    EXPECT_EQ(frames(2), (Frames{lhFrame(2, 1), frame(2, 1, {3, 1, 12, 5}), frame(2, 1, {3, 0, 12, 5})}));
    EXPECT_EQ(params(2)[494], 12);
    EXPECT_EQ(params(2)[517], 5);
    // The window path sends the makeup first, then the flag, then the mirror.
    EXPECT_EQ(frames(3), (Frames{frame(3, 1, {3, 1, 12, 5}), lhFrame(3, 1), frame(3, 1, {3, 0, 12, 5})}));
}

TEST_F(HardLimiter, SyncTakesTheStepAndShowsItOnlyOnItsPage) {
    add(1, 0, 0);
    Devices::record(1).EditWindowOpen = -1;
    for (int16_t page : {2, 1}) {
        SCOPED_TRACE(page);
        EditState::state().EditPage[1] = page;
        params(1)[493] = 4;
        // Copying the image first leaves byte 493 as the only difference for Sync to find.
        readback(1) = params(1);
        readback(1)[493] = 9;
        clearAll();
        MES::SyncHardLimiter_SAT(1, 2, 0);
        settle({1});
        EXPECT_EQ(params(1)[493], 9);
        EXPECT_EQ(frames(1).size(), page == 2 ? 1u : 0u);  // sending is not suspended here
    }
    // With the window closed Sync takes nothing, so the 9 from the last pass stays despite the 11
    // read back.
    Devices::record(1).EditWindowOpen = 0;
    readback(1)[493] = 11;
    MES::SyncHardLimiter_SAT(1, 2, 0);
    EXPECT_EQ(params(1)[493], 9);
}

}  // namespace
