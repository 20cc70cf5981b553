/*
 * Checks room correction and the EQ bypass switches, from image to unit, from unit to linked
 * units, and back from a read-back. Each test sets bytes in the source's image, calls Send, Link
 * or Sync, and compares the frames, the neighbours' images and the recorded graph redraws.
 * Off-line device 6 separates the two effects of a link, since its image follows while no frame is
 * sent.
 */
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/sat/ModEditSat.h"
#include "tests/sat/LinkedSats.h"

#include <gtest/gtest.h>

namespace {

using namespace editor;
namespace MES = editor::ModEditSat;
using namespace sattest;

// The neighbours, device 3 sharing bit 0 only; 6 shares bit 0 and is off-line.
class RoomEq : public LinkedSats {
protected:
    void SetUp() override {
        LinkedSats::SetUp();
        addNeighbours(0b001);
        add(6, 0, 0b001, 0);
        Devices::record(6).IsOnline = 0;
        recordRedraws();
    }
};

TEST_F(RoomEq, RoomCorrectionSendsAndLinksTheSourcesValueToOpenAndClosedWindows) {
    params(1)[500] = 15;
    MES::SendRoomCorrection_SAT(1);
    settle();
    EXPECT_EQ(frames(1), Frames{frame(1, 29, {15})});
    EXPECT_EQ(params(1)[500], 15);

    // A value the device itself set off the five-percent grid reaches every linked device as it
    // is, whether the linked window is open or closed.
    params(1)[500] = 42;
    Devices::record(3).EditWindowOpen = -1;
    EditState::state().EditPage[3] = 1;
    clearAll();
    MES::LinkRoomCorrection_SAT(1);
    settle();
    const auto r2 = frame(2, 29, {42});
    EXPECT_EQ(frames(2), (Frames{r2, r2}));
    EXPECT_EQ(frames(3), Frames{frame(3, 29, {42})});  // no output-mode test: the input side
    EXPECT_EQ(params(3)[500], 42);
    EXPECT_EQ(params(6)[500], 42);
    EXPECT_TRUE(frames(6).empty());
    EXPECT_TRUE(frames(4).empty());
    EXPECT_TRUE(frames(5).empty());
    EXPECT_EQ(params(4)[500], 0);
    // Device 3 shows LOW, yet the input graph (channel 0) is the one redrawn, once for its one
    // shared bit. Device 2 has no open window and so adds no redraw.
    EXPECT_EQ(redraws, (std::vector<std::pair<int16_t, int16_t>>{{3, 0}}));
}

TEST_F(RoomEq, RoomCorrectionSyncKeepsTheDeviceByteAndSendsNothing) {
    Devices::record(1).EditWindowOpen = -1;
    params(1)[500] = 100;
    readback(1) = params(1);
    readback(1)[500] = 42;
    MES::SyncRoomCorrection_SAT(1);
    settle();
    EXPECT_EQ(params(1)[500], 42);
    EXPECT_TRUE(frames(1).empty());
    // With the window closed this sync leaves the image alone: 50 is read back but 42 stays.
    Devices::record(1).EditWindowOpen = 0;
    readback(1)[500] = 50;
    MES::SyncRoomCorrection_SAT(1);
    EXPECT_EQ(params(1)[500], 42);
}

TEST(RoomCorrectionEntries, TypedPercentages) {
    // upDown is the number of whole five-percent steps, cut and not rounded: 42 / 5 gives 8 and 4
    // / 5 gives 0. clamped is null when the typed text may stand.
    struct Case { const char* text; bool ok; int16_t upDown; const char* clamped; };
    const Case cases[] = {{"42", true, 8, nullptr}, {" 101 ", true, 20, "100"}, {"-5", true, 0, "0"},
                          {"100", true, 20, nullptr}, {"0", true, 0, nullptr}, {"4", true, 0, nullptr},
                          {"abc", false, 0, nullptr}, {"", false, 0, nullptr}};
    for (const Case& c : cases) {
        const auto e = MES::RoomCorrectionEntry(QString::fromLatin1(c.text));
        ASSERT_EQ(bool(e), c.ok) << c.text;
        if (!e) continue;
        EXPECT_EQ(e->index, c.upDown) << c.text;
        EXPECT_EQ(e->clampedText, c.clamped ? std::optional<QString>(c.clamped) : std::nullopt) << c.text;
    }
}

TEST_F(RoomEq, EqBypassCarriesTheSectionAndKeepsTheOtherBits) {
    params(1)[34] = 0x02;  // ROOM EQ bypassed
    params(1)[356] = 0x02; // HIGH output PEQ bypassed
    // Sections 0 to 2 are the input side, channel 0, with their bypass in the same-numbered bit of
    // byte 34. Section 3 is an output's PEQ, in bit channel - 1 of byte 356. The payload is side,
    // section or output index, bypass, so HIGH bypassed gives {1, 1, 1}.
    struct Case { int16_t section, channel; std::vector<uint8_t> expected; };
    const Case cases[] = {{0, 0, frame(1, 6, {0, 0, 0})}, {1, 0, frame(1, 6, {0, 1, 1})},
                          {2, 0, frame(1, 6, {0, 2, 0})}, {3, 1, frame(1, 6, {1, 0, 0})},
                          {3, 2, frame(1, 6, {1, 1, 1})}};
    for (const Case& c : cases) {
        clearAll();
        MES::SendEqBypass_SAT(1, c.section, c.channel);
        settle();
        EXPECT_EQ(frames(1), Frames{c.expected}) << c.section << " " << c.channel;
    }
    clearAll();
    // Section 3 needs an output, the input sections need channel 0, and there is no section 4.
    MES::SendEqBypass_SAT(1, 3, 0);
    MES::SendEqBypass_SAT(1, 1, 2);
    MES::SendEqBypass_SAT(1, 4, 0);
    MES::LinkEqBypass_SAT(1, 3, 0);
    settle();
    EXPECT_TRUE(frames(1).empty());
    EXPECT_TRUE(frames(2).empty());

    // Link: the input side goes regardless of the output mode, an output only to the same mode.
    params(2)[34] = 0x05;
    params(2)[356] = 0x01;
    clearAll();
    MES::LinkEqBypass_SAT(1, 1, 0);
    MES::LinkEqBypass_SAT(1, 3, 2);
    settle();
    const auto i2 = frame(2, 6, {0, 1, 1}), o2 = frame(2, 6, {1, 1, 1});
    EXPECT_EQ(frames(2), (Frames{i2, i2, o2, o2}));
    // One bit is merged in and the others stay: 0x05 with bit 1 set is 0x07.
    EXPECT_EQ(params(2)[34], 0x07);
    EXPECT_EQ(params(2)[356], 0x03);
    EXPECT_EQ(frames(3), Frames{frame(3, 6, {0, 1, 1})});
    EXPECT_EQ(params(3)[356], 0);
    EXPECT_EQ(params(6)[34], 0x02);
    EXPECT_TRUE(frames(6).empty());
    EXPECT_TRUE(frames(4).empty());
    EXPECT_TRUE(frames(5).empty());
}

TEST_F(RoomEq, EqBypassLinkedToAWindowOnAnotherOutputGoesDirectAndRedraws) {
    Devices::record(2).EditWindowOpen = -1;
    EditState::state().EditPage[2] = 1;
    params(1)[356] = 0x02;
    MES::LinkEqBypass_SAT(1, 3, 2);
    settle();
    const auto o2 = frame(2, 6, {1, 1, 1});
    EXPECT_EQ(frames(2), (Frames{o2, o2}));
    // The page shows LOW, but HIGH's graph is still redrawn, once per shared link bit.
    EXPECT_EQ(redraws, (std::vector<std::pair<int16_t, int16_t>>{{2, 2}, {2, 2}}));
}

TEST_F(RoomEq, EqBypassSyncTakesOneBitAndSendsNothing) {
    Devices::record(1).EditWindowOpen = -1;
    params(1)[34] = 0x01;
    readback(1) = params(1);
    readback(1)[34] = 0x06;  // bits 1 and 2 differ, bit 0 too
    // Section 2 owns bit 2, so 0x01 becomes 0x05 although bits 0 and 1 differ as well; the full
    // sync then takes those.
    MES::SyncEqBypass_SAT(1, 2, 0);
    EXPECT_EQ(params(1)[34], 0x05);
    MES::SyncSatParams(1);
    settle();
    EXPECT_EQ(params(1)[34], 0x06);
    EXPECT_TRUE(frames(1).empty());
}

}  // namespace
