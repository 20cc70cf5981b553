/*
 * Exercises the periodic check that compares a group's record with the settings its members hold,
 * and offers to synchronize them when they differ. Each test spoils a record or a member image
 * directly, calls tick() to run the main window's group timer, then reads the scripted question
 * boxes and the journal of frames that reached each unit. A No is kept per group in
 * GroupSyncDeclined and outlasts the tick, so a test that wants a second question has to reset it
 * first.
 */
#include "tests/groups/GroupFixture.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/groups/ModGroups.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "platform/ui/MessageBoxes.h"

#include <functional>

#include <gtest/gtest.h>

using namespace editor;
using testsupport::cmd;
using testsupport::Journal;
using testsupport::operator+;
namespace Info = common::Info;

namespace {

// Group 0 "HALL" of LEFT 1, RIGHT 2 and SUB 3 whose members hold its values; no window (the
// check needs none). Each test makes a member drift and lets the group timer tick.
class SyncCheck : public GroupUnits {
protected:
    // The record must be complete before copyInto() runs, since the members take their values from
    // it.
    void SetUp() override {
        GroupUnits::SetUp();
        GroupRecord& g = formGroup(0, kLeft, kRight, kSub, "HALL");
        g.GainOffset = 120;
        g.SatDelayOffset = {0, 5, 1};
        g.SubDelayOffset = {0, 9, 2};
        g.EqBypass = 0;
        for (int16_t d : {kLeft, kRight, kSub}) copyInto(d);
    }
    static DeviceImages::DeviceInfoBlock& info(int16_t d) {
        auto& images = DeviceImages::state();
        return d == kSub ? images.SubInfoBlocks[size_t(d)] : images.SatInfoBlocks[size_t(d)];
    }
    // Writes the images directly, so no frame reaches a journal. The mute is left out, as are
    // EqOnSub and Layout, which belong to the group's record alone.
    static void copyInto(int16_t d) {
        const GroupRecord& g = Groups::state().ZelvoGroups[0];
        auto& i = info(d);
        i[Info::GroupGain] = g.GainOffset;
        const auto& delay = d == kSub ? g.SubDelayOffset : g.SatDelayOffset;
        for (int k = 0; k < 3; ++k) i[size_t(Info::GroupDelay + k)] = delay[size_t(k)];
        i[Info::GroupEqBypass] = g.EqBypass;
        for (int b = 0; b < 5; ++b) {
            i[size_t(Info::GroupEqType + b)] = g.EqType[size_t(b)];
            i[size_t(Info::GroupEqFreqHigh + b)] = g.EqFreqHi[size_t(b)];
            i[size_t(Info::GroupEqFreqLow + b)] = g.EqFreqLo[size_t(b)];
            i[size_t(Info::GroupEqQ + b)] = g.EqQ[size_t(b)];
            i[size_t(Info::GroupEqGain + b)] = g.EqGain[size_t(b)];
        }
    }
    void tick() { main->TimerCheckEQGrp_Timer(); }
};

TEST_F(SyncCheck, ADriftAsksOnceAndNoSilencesItUntilCleared) {
    tick();
    EXPECT_TRUE(boxes.shown().empty());
    // One step away from the group's 120 is enough to count as a drift.
    info(kRight)[Info::GroupGain] = 119;
    boxes.answerNext(platform::Answer::No);
    tick();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Device(s) on the Group HALLnot synchronized.\r\n\r\nDo you want synchronize?"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Synchronize Group"));
    EXPECT_EQ(Groups::state().GroupSyncDeclined[0], -1);
    // Another member and another field: the No covers the whole group, not just the difference
    // that was asked about.
    info(kLeft)[Info::GroupDelay + 1] = 6;  // drifting further asks nothing either
    tick();
    tick();
    EXPECT_EQ(boxes.shown().size(), 1u);
    for (int16_t d : {kLeft, kRight, kSub}) EXPECT_TRUE(journal(d).empty()) << d;
    // Cleared (as forming the group again does), the next tick asks again.
    Groups::state().GroupSyncDeclined[0] = 0;
    boxes.answerNext(platform::Answer::No);
    tick();
    EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(SyncCheck, WhatCountsAsADrift) {
    // An offset of -1 picks the mute, which lies in the parameter image instead of the info block.
    // Layout 1 is a group with a SUB, 0 one without.
    struct Case {
        const char* what;
        int16_t device;
        int offset;
        int16_t eqOnSub;
        int16_t layout;
        bool asks;
    };
    const Case cases[] = {
        {"the mute alone", kLeft, -1, 0, 1, false},
        {"a SUB band while the EQ stays off the SUB", kSub, Info::GroupEqFreqLow + 2, 0, 1, false},
        {"a SUB band while the SUB takes the EQ", kSub, Info::GroupEqFreqLow + 2, -1, 1, true},
        {"the SUB's delay", kSub, Info::GroupDelay + 2, 0, 1, true},
        {"the SUB's delay in a group without SUB", kSub, Info::GroupDelay + 2, 0, 0, false},
        {"a LEFT band's Q", kLeft, Info::GroupEqQ + 4, 0, 1, true},
        {"RIGHT's EQ bypass", kRight, Info::GroupEqBypass, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GroupRecord& g = Groups::state().ZelvoGroups[0];
        g.EqOnSub = c.eqOnSub;
        g.Layout = c.layout;
        g.Member[kSub] = c.layout == 1 ? -1 : 0;
        // Undoes the previous row's change. The mute flipped by the first row stays, which is
        // harmless because a differing mute raises no question.
        for (int16_t d : {kLeft, kRight, kSub}) copyInto(d);
        // Flipping the lowest bit gives a different value whatever was there before.
        if (c.offset < 0) DeviceImages::state().SatParams[size_t(c.device)][common::SatParam::InputMute] ^= 1;
        else info(c.device)[size_t(c.offset)] ^= 0x01;
        // Rows that ask are answered No, which would silence all the rows after them.
        Groups::state().GroupSyncDeclined[0] = 0;
        boxes.clear();
        if (c.asks) boxes.answerNext(platform::Answer::No);
        tick();
        EXPECT_EQ(boxes.shown().size(), c.asks ? 1u : 0u);
    }
}

TEST_F(SyncCheck, YesSendsTheWholeGroupInOrderAndAnOffLineMemberTakesTheImagesOnly) {
    GroupRecord& g = Groups::state().ZelvoGroups[0];
    // A differing mute raises no question by itself; the moved band does. Once Yes is given, the
    // mute is sent along with the rest.
    g.Mute = 1;
    g.EqFreqLo[3] = 70;  // the group's band 3 moved; the members still hold 62 Hz
    Devices::record(kRight).IsOnline = 0;
    boxes.answerNext(platform::Answer::Yes);
    tick();
    // Mute, gain, delay and EQ bypass come first, then the five bands: nine frames, including
    // values the member already held.
    Journal sat{cmd(3, {0, 0, 1}), cmd(1, {4, 0, 120}), cmd(2, {2, 0, 0, 5, 1}), cmd(6, {2, 0, 0})};
    for (int b = 0; b < 5; ++b)
        sat.push_back(cmd(5, {2, 0, b, g.EqType[size_t(b)], g.EqFreqHi[size_t(b)], g.EqFreqLo[size_t(b)],
                              g.EqQ[size_t(b)], g.EqGain[size_t(b)]}));
    EXPECT_EQ(journal(kLeft), sat);
    EXPECT_TRUE(journal(kRight).empty());
    // With the EQ kept off the SUB it gets three frames, and the delay is its own 9 and 2, not the
    // 5 and 1 of LEFT and RIGHT.
    EXPECT_EQ(journal(kSub), (Journal{cmd(3, {0, 0, 1}), cmd(1, {4, 0, 120}), cmd(2, {2, 0, 0, 9, 2})}));
    EXPECT_EQ(infoByte(kLeft, Info::GroupEqFreqLow + 3), 70);
    EXPECT_EQ(DeviceImages::state().SatInfoBlocks[kRight][Info::GroupEqFreqLow + 3], 70);
    EXPECT_EQ(DeviceImages::state().SatParams[kRight][common::SatParam::InputMute], 1);
    EXPECT_EQ(Groups::state().GroupSyncDeclined[0], 0);
    tick();  // in step now: no question (an unscripted one would fail the test)
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(SyncCheck, TheSubTakesTheEqWhenTheGroupAppliesItThere) {
    GroupRecord& g = Groups::state().ZelvoGroups[0];
    g.EqOnSub = -1;
    // The members still hold bypass 0, and this difference brings up the question.
    g.EqBypass = 1;
    boxes.answerNext(platform::Answer::Yes);
    tick();
    EXPECT_EQ(journal(kSub).size(), 9u);
    EXPECT_EQ(journal(kSub)[3], cmd(6, {2, 0, 1}));
    EXPECT_EQ(journal(kLeft).size(), 9u);
}

TEST_F(SyncCheck, NothingWhileTheCheckIsPaused) {
    info(kLeft)[Info::GroupGain] = 1;
    globals().GroupCheckPaused = -1;
    tick();
    EXPECT_TRUE(boxes.shown().empty());
    // The paused tick left no refusal behind, so the drift is still reported once the pause ends.
    globals().GroupCheckPaused = 0;
    boxes.answerNext(platform::Answer::No);
    tick();
    EXPECT_EQ(boxes.shown().size(), 1u);
}

}  // namespace

// A question box that lets the group timer tick again while it is open, runs `whileOpen`, and is
// answered Yes.
class ReenteringBoxes final : public platform::MessageBoxes {
public:
    std::function<void()> whileOpen;
    int questions = 0;
    platform::Answer show(const platform::Message&) override {
        ++questions;
        // Runs before the answer is returned, so the caller is still waiting inside its question.
        if (whileOpen) whileOpen();
        return platform::Answer::Yes;
    }
};

TEST_F(SyncCheck, WhileTheQuestionIsOpenNoSecondOneComesAndADissolvedGroupIsNotPushed) {
    info(kRight)[Info::GroupGain] = 119;
    ReenteringBoxes reentering;
    bool reentered = false;
    reentering.whileOpen = [&] {
        // Should the nested tick ask again, show() would call this once more; the guard ends that
        // recursion and the count of questions then reveals it.
        if (reentered) return;
        reentered = true;
        tick();  // the timer fires inside the question's own loop
        // The group is gone before Yes comes back, so the answer must not be acted on without
        // looking at the group again.
        ModGroups::CloseZelvoGroup(0);
    };
    platform::installMessageBoxes(&reentering);
    clearAll();
    tick();
    // `reentering` is a local object, so the fixture's boxes go back in before it is destroyed.
    platform::installMessageBoxes(&boxes);
    EXPECT_EQ(reentering.questions, 1);
    for (int16_t d : {kLeft, kRight, kSub}) EXPECT_TRUE(journal(d).empty()) << d;
    // A push would have written the group's 120 here.
    EXPECT_EQ(info(kRight)[Info::GroupGain], 119);
}
