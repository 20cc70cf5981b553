/*
 * Checks how a device's copy of its group's values is compared with the group, and how differences
 * are sent to it. The Compare tests work on memory alone: SetUp fills group 2 and both info blocks
 * of slot 5 alike, and a test then changes one side. The Sync tests put a simulated device behind
 * a slot, change the group after the device's block was copied from it, answer the question box,
 * and look at the frames received, the editor's info block and the group's Unsynced flags. In
 * both, copyGroupInto makes the agreeing start, so a difference found is one the test made. Flags
 * use -1 for set and 0 for clear.
 */
#include "tests/mainwindow/MainWindowHarness.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/mainwindow/GroupSync.h"

#include <gtest/gtest.h>

namespace mainwindowtest {
namespace {

using namespace editor;
using Params = std::array<uint8_t, 8>;

// Puts the group's values in a device's info block: its SAT or SUB delays as the device is.
void copyGroupInto(const GroupRecord& g, DeviceImages::DeviceInfoBlock& info, bool sat) {
    // The group's values fill bytes 229 to 258 without a gap: gain, three delay bytes, EQ bypass,
    // then five runs of five bytes, one run per band value.
    info[229] = g.GainOffset;
    for (int i = 0; i < 3; ++i) info[size_t(230 + i)] = sat ? g.SatDelayOffset[size_t(i)] : g.SubDelayOffset[size_t(i)];
    info[233] = g.EqBypass;
    for (int b = 0; b < 5; ++b) {
        // Band b takes the b-th byte of each run, so band 3 has its type at 237 and its gain at
        // 257.
        info[size_t(234 + b)] = g.EqType[size_t(b)];
        info[size_t(239 + b)] = g.EqFreqHi[size_t(b)];
        info[size_t(244 + b)] = g.EqFreqLo[size_t(b)];
        info[size_t(249 + b)] = g.EqQ[size_t(b)];
        info[size_t(254 + b)] = g.EqGain[size_t(b)];
    }
}

// A group record and a device info block that agree in every group value.
class Compare : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from clean modules because a test may call SetUp again in its own body to undo a
        // change.
        resetEditorModules();
        GroupRecord& g = Groups::state().ZelvoGroups[2];
        g.InUse = -1;
        g.Member[5] = -1;
        g.GainOffset = 77;
        // The SAT and SUB delays differ on purpose: a comparison that took the wrong one would
        // report a difference.
        g.SatDelayOffset = {0, 10, 20};
        g.SubDelayOffset = {0, 30, 40};
        g.EqBypass = 1;
        for (int b = 0; b < 5; ++b) {
            g.EqType[size_t(b)] = uint8_t(b);
            g.EqFreqHi[size_t(b)] = uint8_t(b + 1);
            g.EqFreqLo[size_t(b)] = uint8_t(100 + b);
            g.EqQ[size_t(b)] = uint8_t(16 + b);
            g.EqGain[size_t(b)] = uint8_t(30 + b);
        }
        // Slot 5 gets both a SAT and a SUB block, so one fixture serves both comparisons.
        copyGroupInto(g, DeviceImages::state().SatInfoBlocks[5], true);
        copyGroupInto(g, DeviceImages::state().SubInfoBlocks[5], false);
    }
    DeviceImages::DeviceInfoBlock& sat() { return DeviceImages::state().SatInfoBlocks[5]; }
    DeviceImages::DeviceInfoBlock& sub() { return DeviceImages::state().SubInfoBlocks[5]; }
    GroupRecord& group() { return Groups::state().ZelvoGroups[2]; }
};

TEST_F(Compare, EqualValuesCompareEqual) {
    EXPECT_EQ(GroupSync::CompareDeviceWithGroup_SAT(2, 5), 0);
    // With EqOnSub set, the SUB's EQ bytes are compared as well, so equality here covers them too.
    group().EqOnSub = -1;
    EXPECT_EQ(GroupSync::CompareDeviceWithGroup_SUB(2, 5), 0);
}

TEST_F(Compare, EachComparedByteCounts) {
    // The gain, each delay byte, the bypass and the first type byte, then the last byte of each of
    // the other four runs, where a loop ending one band early would show.
    for (int offset : {229, 230, 231, 232, 233, 234, 243, 248, 253, 258}) {
        // Restores the agreeing blocks. Without this, the byte flipped in the previous round would
        // still differ and give -1 by itself.
        SetUp();
        sat()[size_t(offset)] ^= 0x01;
        EXPECT_EQ(GroupSync::CompareDeviceWithGroup_SAT(2, 5), -1) << offset;
    }
}

TEST_F(Compare, ABandBypassBitAloneIsADifference) {
    // Byte 256 is 254 + 2, the gain of band 2. It goes from 32 to 160: the low seven bits still
    // agree and just bit 7 differs.
    sat()[256] |= 0x80;
    EXPECT_EQ(GroupSync::CompareDeviceWithGroup_SAT(2, 5), -1);
}

TEST_F(Compare, ASubIgnoresTheEqWhileTheGroupKeepsItOffTheSub) {
    // Byte 236 is the type of band 2, changed from 2 to 13; byte 233, the EQ bypass, goes from 1
    // to 0.
    sub()[236] ^= 0x0F;
    sub()[233] ^= 0x01;
    group().EqOnSub = 0;
    EXPECT_EQ(GroupSync::CompareDeviceWithGroup_SUB(2, 5), 0);
    // The same two bytes now count, so the change of result comes from the flag alone.
    group().EqOnSub = -1;
    EXPECT_EQ(GroupSync::CompareDeviceWithGroup_SUB(2, 5), -1);
}

TEST_F(Compare, SatAndSubComparedWithTheirOwnDelay) {
    // The SAT copy holds the SAT delay; making the SUB delay equal to it changes nothing for SAT.
    group().SubDelayOffset = {9, 9, 9};
    EXPECT_EQ(GroupSync::CompareDeviceWithGroup_SAT(2, 5), 0);
    // The SUB block still holds 0, 30, 40 against the group's new 9, 9, 9.
    EXPECT_EQ(GroupSync::CompareDeviceWithGroup_SUB(2, 5), -1);
}

// End to end: a member on-line on the simulator, synchronised from its group.
class Sync : public MainWindowSim {
protected:
    // Lists a simulated device as a member of the group and gives its info block the group's
    // current values. Changes to the group must follow this call, or the copy would take them over
    // and no difference would remain. Kind 1 selects the SUB block and SUB delay; other kinds get
    // the SAT ones.
    devicesim::SimDevice& member(int16_t slot, uint8_t kind, const std::string& address, int16_t group) {
        devicesim::SimDevice& sim = addNetworkDevice(slot, kind, address);
        GroupRecord& g = Groups::state().ZelvoGroups[size_t(group)];
        g.InUse = -1;
        g.Member[size_t(slot)] = -1;
        // The device's copy equals the group's defaults, so each test changes only what it means.
        copyGroupInto(g,
                      kind == 1 ? DeviceImages::state().SubInfoBlocks[size_t(slot)]
                                : DeviceImages::state().SatInfoBlocks[size_t(slot)],
                      kind != 1);
        // Drops what arrived while the device was added, so a test sees just the frames its own
        // call caused.
        sim.clearReceived();
        return sim;
    }
    // Reduces each frame to its command and parameters; one comparison then checks number, order
    // and content.
    static std::vector<std::pair<int, Params>> sent(const devicesim::SimDevice& sim) {
        std::vector<std::pair<int, Params>> out;
        for (const auto& f : sim.received()) out.emplace_back(f.command, f.params);
        return out;
    }
};

TEST_F(Sync, ALongSatGroupDelayIsLimitedInTheGroupAndSentToTheMember) {
    devicesim::SimDevice& sim = member(1, 0, "127.0.0.2", 0);
    GroupRecord& g = Groups::state().ZelvoGroups[0];
    g.SatDelayOffset = {1, 80, 5};
    // Answers must be queued before the call that shows the box.
    boxes.answerNext(platform::Answer::Yes);
    GroupSync::CheckandUpdateParameterOftheGroup_SAT(1);
    EXPECT_EQ(g.SatDelayOffset, (std::array<uint8_t, 3>{0, 70, 5}));
    // The frame carries the limited delay 0, 70, 5 in parameters 2 to 4, not the 1, 80, 5 put in
    // the group.
    EXPECT_EQ(sent(sim), (std::vector<std::pair<int, Params>>{{2, {2, 0, 0, 70, 5, 0, 0, 0}}}));
    // A Yes clears the member's flag, and the editor's block takes the same limited bytes.
    EXPECT_EQ(g.Unsynced[1], 0);
    const auto& info = DeviceImages::state().SatInfoBlocks[1];
    EXPECT_EQ(info[230], 0);
    EXPECT_EQ(info[231], 70);
    EXPECT_EQ(info[232], 5);
}

TEST_F(Sync, OnlyTheValuesThatDifferAreSentEachWithItsCommand) {
    devicesim::SimDevice& sim = member(1, 0, "127.0.0.2", 0);
    GroupRecord& g = Groups::state().ZelvoGroups[0];
    g.GainOffset = 90;
    g.EqGain[3] = 0x80 | 30;  // band 3 bypassed
    g.EqBypass = 1;
    boxes.answerNext(platform::Answer::Yes);
    GroupSync::CheckandUpdateParameterOftheGroup_SAT(1);
    // Gain, bypass and band go out in this order. The band is sent whole although just its gain
    // byte differed: number 3, frequency 62, Q 16 and gain 158, which is 0x80 | 30. The four equal
    // bands are not sent.
    EXPECT_EQ(sent(sim), (std::vector<std::pair<int, Params>>{
                             {1, {4, 0, 90, 0, 0, 0, 0, 0}},
                             {6, {2, 0, 1, 0, 0, 0, 0, 0}},
                             {5, {2, 0, 3, 0, 0, 62, 16, 0x80 | 30}}}));
    // One question covers the three differences.
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Do you want to synchronize the device with the Group?");
}

TEST_F(Sync, AnsweringNoSendsNothingAndMarksTheMember) {
    devicesim::SimDevice& sim = member(1, 0, "127.0.0.2", 0);
    GroupRecord& g = Groups::state().ZelvoGroups[0];
    g.GainOffset = 90;
    // Both flags start opposite to what is expected, so the test proves that answering No writes
    // them.
    g.Unsynced[1] = 0;
    Groups::state().GroupSyncDeclined[0] = -1;
    boxes.answerNext(platform::Answer::No);
    GroupSync::CheckandUpdateParameterOftheGroup_SAT(1);
    EXPECT_TRUE(sim.received().empty());
    EXPECT_EQ(g.Unsynced[1], -1);
    EXPECT_EQ(Groups::state().GroupSyncDeclined[0], 0);
    EXPECT_NE(DeviceImages::state().SatInfoBlocks[1][229], 90);
}

TEST_F(Sync, AMemberOfTwoDifferingGroupsIsAskedOncePerGroupInOrder) {
    member(1, 0, "127.0.0.2", 1);
    GroupRecord& second = Groups::state().ZelvoGroups[4];
    // Copies the whole record, membership included, so slot 1 belongs to groups 1 and 4. The copy
    // has to come before the two gains are set apart.
    second = Groups::state().ZelvoGroups[1];
    Groups::state().ZelvoGroups[1].GainOffset = 11;
    second.GainOffset = 12;
    // The answers are used up in order: No goes to group 1 and Yes to group 4, which is why gain
    // 12 arrives and 11 does not.
    boxes.answerNext(platform::Answer::No);
    boxes.answerNext(platform::Answer::Yes);
    GroupSync::CheckandUpdateParameterOftheGroup_SAT(1);
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(Groups::state().ZelvoGroups[1].Unsynced[1], -1);
    EXPECT_EQ(second.Unsynced[1], 0);
    EXPECT_EQ(DeviceImages::state().SatInfoBlocks[1][229], 12);
}

TEST_F(Sync, AMuteDifferenceAloneIsNotAskedButTheStoreSendsIt) {
    devicesim::SimDevice& sim = member(1, 0, "127.0.0.2", 0);
    // Mute is not among the info block bytes 229 to 258; the editor holds the device's mute in
    // byte 21 of its SAT parameters.
    Groups::state().ZelvoGroups[0].Mute = 1;
    GroupSync::CheckandUpdateParameterOftheGroup_SAT(1);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(sim.received().empty());
    // The store sends without a question, and again just the value that differs.
    GroupSync::StoreParameterOfTheGroup_SAT(1);
    EXPECT_EQ(sent(sim), (std::vector<std::pair<int, Params>>{{3, {0, 0, 1, 0, 0, 0, 0, 0}}}));
    EXPECT_EQ(DeviceImages::state().SatParams[1][21], 1);
}

TEST_F(Sync, ASubOutsideTheGroupEqGetsDelayGainAndMuteOnly) {
    devicesim::SimDevice& sim = member(2, 1, "127.0.0.3", 0);
    GroupRecord& g = Groups::state().ZelvoGroups[0];
    // Keeps the bypass and type changes below from reaching the SUB. Gain and mute still agree
    // with the device, so the delay is the one frame left.
    g.EqOnSub = 0;
    g.SubDelayOffset = {0, 3, 4};
    g.EqBypass = 1;
    g.EqType[0] = 5;
    GroupSync::StoreParameterOfTheGroup_SUB(2);
    EXPECT_EQ(sent(sim), (std::vector<std::pair<int, Params>>{{2, {2, 0, 0, 3, 4, 0, 0, 0}}}));
}

TEST_F(Sync, TheStoreLeavesAnOffLineMemberAlone) {
    devicesim::SimDevice& sim = member(1, 0, "127.0.0.2", 0);
    Groups::state().ZelvoGroups[0].GainOffset = 5;
    // The device is marked off line in its record; the store must then leave both the unit and the
    // editor's copy untouched.
    Devices::record(1).IsOnline = 0;
    GroupSync::StoreParameterOfTheGroup_SAT(1);
    EXPECT_TRUE(sim.received().empty());
    EXPECT_NE(DeviceImages::state().SatInfoBlocks[1][229], 5);
}

}  // namespace
}  // namespace mainwindowtest
