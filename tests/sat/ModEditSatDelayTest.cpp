/*
 * Checks SAT delays from typed text to frames on the wire. The plain tests cover parsing and
 * formatting, where a delay is whole milliseconds plus a fine part in 1/48 ms. The fixture tests
 * put delay bytes into the images of simulated devices, then check what sending, linking and
 * syncing put in the journals and in the images.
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

// Expected values worked by hand: steps = (v - whole) * 48 rounded, metres / 0.34 first.
TEST(DelayEntries, TypedDelaysAreLimitedAndQuantised) {
    struct Case { const char* text; int16_t channel, unit; int16_t whole, fine; };
    // For "12.345" the remainder 0.345 * 48 = 16.56 rounds to 17. The ceiling depends on the
    // channel: input 0 stops at 300 ms and output 1 at 40 ms, both plus 47 steps. A fine part of
    // 48 never results, since it carries into the whole part.
    const Case cases[] = {
        {"12.345", 1, 0, 12, 17},
        {"50", 1, 0, 40, 47},       // above the output limit: 40.979
        {"50", 0, 0, 50, 0},
        {"400", 0, 0, 300, 47},
        {"1", 0, 1, 2, 45},         // 2.941 ms
        {"20", 1, 1, 40, 47},       // 13.932 m
        {"1.9999", 0, 0, 2, 0},     // the steps round to 48: the next millisecond
        {"0", 0, 0, 0, 0},
        {"-0.5", 0, 0, 0, 0},       // no negative delay, nor its fraction
        {" 3,5 ms", 0, 0, 3, 24},   // the text up to its first blank, either separator
        {"0.0104", 0, 0, 0, 0},     // 0.4992 steps
        {"0.0105", 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const auto e = MES::DelayEntry(QString::fromUtf8(c.text), c.channel, c.unit);
        ASSERT_TRUE(e) << c.text;
        EXPECT_EQ(*e, (MES::DelaySteps{c.whole, c.fine})) << c.text;
    }
    EXPECT_EQ(*MES::DelayEntry("1.99", 2, 0), (MES::DelaySteps{2, 0}));     // 47.52 steps round to 48
    EXPECT_EQ(*MES::DelayEntry("1.985", 2, 0), (MES::DelaySteps{1, 47}));   // 47.28 steps
    for (const char* bad : {"", "abc", "1..2", "--1"}) EXPECT_FALSE(MES::DelayEntry(bad, 0, 0)) << bad;
    EXPECT_FALSE(MES::DelayEntry("1", 3, 0));
}

// 2 ms and 45 steps are 2.9375 ms, or 0.99875 m at 0.34 m per ms, and show as 0.998; rounding
// would give 0.999.
TEST(DelayEntries, TextsAreCutNotRounded) {
    struct Case { int16_t whole, fine, unit; const char* text; };
    const Case cases[] = {{12, 17, 0, "12.354"}, {2, 45, 1, "0.998"}, {40, 47, 0, "40.979"}, {0, 0, 0, "0"},
                          {2, 0, 0, "2"},       {1, 24, 0, "1.5"},    {300, 47, 1, "102.332"}};
    for (const Case& c : cases) EXPECT_EQ(MES::delayText({c.whole, c.fine}, c.unit), c.text) << c.whole << " " << c.fine;
}

class Delays : public LinkedSats {
protected:
    void TearDown() override {
        // The hooks outlive a single test, so a delayUnit left installed would make later tests
        // format in metres.
        MES::hooks() = MES::Hooks{};
        LinkedSats::TearDown();
    }
};

TEST_F(Delays, GroupOffsetTextFollowsTheUnit) {
    add(1, 0, 0);
    EXPECT_EQ(MES::FormatGroupDelayOffset_SAT(1, 0), "");
    info(1)[231] = 1;
    EXPECT_EQ(MES::FormatGroupDelayOffset_SAT(1, 0), "+1");
    EXPECT_EQ(MES::FormatGroupDelayOffset_SAT(1, 1), "");
    EXPECT_EQ(MES::FormatGroupDelayOffset_SAT(1, 2), "");
    MES::hooks().delayUnit = [](int16_t) { return int16_t(1); };
    EXPECT_EQ(MES::FormatGroupDelayOffset_SAT(1, 0), "+0.34");
}

TEST_F(Delays, SendsSyncsAndLinksEachChannel) {
    add(1, 0, 0b011, 0);
    add(2, 0, 0b011, 0);
    add(3, 0, 0b001, 1);
    add(4, 1, 0b111, 0);
    add(5, 0, 0b010, 0);
    Devices::record(5).IsOnline = 0;
    auto& p = params(1);
    // The high byte comes first: 1 * 256 + 44 = 300. Each output interleaves with the other,
    // output 1 using 338, 340 and 342 and output 2 the odd positions beside them.
    p[23] = 1; p[24] = 44; p[25] = 47;    // 300 ms + 47 steps
    p[338] = 0; p[340] = 12; p[342] = 17;
    p[339] = 0; p[341] = 40; p[343] = 3;
    MES::SendDelay_SAT(1, 0);
    MES::SendDelay_SAT(1, 1);
    MES::SendDelay_SAT(1, 2);
    // Channel 3 does not exist, so the journal below holds three frames for four calls.
    MES::SendDelay_SAT(1, 3);
    settle({1});
    EXPECT_EQ(frames(1), (Frames{frame(1, 2, {0, 0, 1, 44, 47}), frame(1, 2, {1, 0, 0, 12, 17}),
                                 frame(1, 2, {1, 1, 0, 40, 3})}));

    MES::LinkDelay_SAT(1, 0);
    MES::LinkDelay_SAT(1, 2);
    settle({2, 3, 4, 5});
    const auto i2 = frame(2, 2, {0, 0, 1, 44, 47}), h2 = frame(2, 2, {1, 1, 0, 40, 3});
    // One frame is expected per shared link bit: device 2 shares bits 0 and 1 and gets each delay
    // twice, device 3 shares only bit 0 and gets the input delay once.
    EXPECT_EQ(frames(2), (Frames{i2, i2, h2, h2}));
    EXPECT_EQ(frames(3), Frames{frame(3, 2, {0, 0, 1, 44, 47})});
    // Device 3 is in output mode 1, so output 2's delay must not reach its image.
    EXPECT_EQ(params(3)[341], 0);
    EXPECT_TRUE(frames(4).empty());
    EXPECT_EQ(params(4)[24], 0);
    EXPECT_TRUE(frames(5).empty());
    // Device 5 is off-line: its image follows the link although nothing is sent.
    EXPECT_EQ(params(5)[24], 44);
    EXPECT_EQ(params(5)[343], 3);

    // A read-back output delay goes through the window only on that output's page; the controls
    // hold a device value past their range at its end, and the image keeps what the unit holds.
    Devices::record(1).EditWindowOpen = -1;
    for (int16_t page : {2, 1}) {
        SCOPED_TRACE(page);
        EditState::state().EditPage[1] = page;
        p[339] = 0; p[341] = 40; p[343] = 3;
        // Copying the whole record first leaves the two bytes changed below as the only
        // differences. The image is reset on each pass because the sync before has overwritten it.
        readback(1) = p;
        readback(1)[341] = 45;
        readback(1)[343] = 50;
        clearAll();
        MES::SyncDelay_SAT(1, 2);
        settle({1});
        if (page == 2) {
            EXPECT_EQ(frames(1), Frames{frame(1, 2, {1, 1, 0, 45, 50})});
            EXPECT_EQ(p[341], 45);
            EXPECT_EQ(p[343], 50);
        } else {
            EXPECT_TRUE(frames(1).empty());
            EXPECT_EQ(p[341], 45);
            EXPECT_EQ(p[343], 50);
        }
    }
}

}  // namespace
