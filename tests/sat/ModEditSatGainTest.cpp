#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "tests/sat/LinkedSats.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace editor;
namespace MES = editor::ModEditSat;
using namespace sattest;

// The neighbours, device 3 sharing bits 0 and 1; 6: same model and bit 1 only (none shared); 7:
// same model, bit 0, off-line.
class GainFamilies : public LinkedSats {
protected:
    void SetUp() override {
        LinkedSats::SetUp();
        addNeighbours(0b011);
        add(6, 0, 0b010, 0);
        add(7, 0, 0b001, 0);
        Devices::record(7).IsOnline = 0;
        recordRedraws();
    }
};

TEST_F(GainFamilies, EachSendCarriesTheChannelAndItsValue) {
    auto& p = params(1);
    p[20] = 191; p[334] = 0; p[335] = 131;
    p[21] = 1; p[336] = 0b10;
    p[22] = 0; p[337] = 0b01;
    struct Case {
        const char* name;
        std::function<void()> send;
        std::vector<uint8_t> expected;
    };
    const std::vector<Case> cases = {
        {"input gain", [] { MES::SendGain_SAT(1, 0); }, frame(1, 1, {0, 0, 191})},
        {"LOW gain", [] { MES::SendGain_SAT(1, 1); }, frame(1, 1, {1, 0, 0})},
        {"HIGH gain", [] { MES::SendGain_SAT(1, 2); }, frame(1, 1, {1, 1, 131})},
        {"input mute", [] { MES::SendMute_SAT(1, 0); }, frame(1, 3, {0, 0, 1})},
        {"LOW mute", [] { MES::SendMute_SAT(1, 1); }, frame(1, 3, {1, 0, 0})},
        {"HIGH mute", [] { MES::SendMute_SAT(1, 2); }, frame(1, 3, {1, 1, 1})},
        {"input polarity", [] { MES::SendPolarity_SAT(1, 0); }, frame(1, 4, {0, 0, 0})},
        {"LOW polarity", [] { MES::SendPolarity_SAT(1, 1); }, frame(1, 4, {1, 0, 1})},
        {"HIGH polarity", [] { MES::SendPolarity_SAT(1, 2); }, frame(1, 4, {1, 1, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = params(1);
        clearAll();
        c.send();
        ASSERT_TRUE(sim(1).waitForFrames(1, 1000));
        EXPECT_EQ(frames(1), Frames{c.expected});
        EXPECT_EQ(params(1), before);
    }
    clearAll();
    MES::SendGain_SAT(1, 3);
    MES::SendMute_SAT(1, -1);
    MES::SendPolarity_SAT(1, 3);
    MES::LinkGain_SAT(1, 3);
    settle();
    EXPECT_TRUE(frames(1).empty());
    EXPECT_TRUE(frames(2).empty());
}

TEST(GainTexts, LevelCodesAndTheGroupOffsetLabel) {
    // Codes from each segment of the scale, computed by hand from its formulas.
    const std::pair<int, const char*> codes[] = {{0, "-00"}, {1, "-90"}, {10, "-63"}, {11, "-60"}, {40, "-31"},
                                                 {41, "-30"}, {42, "-29.5"}, {80, "-10.5"}, {81, "-10"},
                                                 {116, "-3"}, {131, "0"}, {132, "0.2"}, {191, "12"}};
    for (auto [code, text] : codes) EXPECT_EQ(MES::gainText(code), text) << code;

    editor::Devices::reset();
    MES::reset();
    const std::pair<uint8_t, const char*> offsets[] = {{136, "+1dB"}, {121, "-2dB"}, {191, "+12dB"},
                                                       {116, "-3dB"}, {0, "-00dB"}};
    for (int16_t page : {0, 3, 4}) {
        EditState::state().EditPage[1] = page;
        for (auto [code, caption] : offsets) {
            DeviceImages::state().SatInfoBlocks[1][229] = code;
            EXPECT_EQ(MES::groupGainOffsetCaption(1), std::optional<QString>(caption)) << int(code);
        }
        DeviceImages::state().SatInfoBlocks[1][229] = 131;
        EXPECT_FALSE(MES::groupGainOffsetCaption(1));
    }
    DeviceImages::state().SatInfoBlocks[1][229] = 136;
    for (int16_t page : {1, 2}) {
        EditState::state().EditPage[1] = page;
        EXPECT_FALSE(MES::groupGainOffsetCaption(1));
    }
}

TEST_F(GainFamilies, LinksRepeatPerSharedBitAndKeepOutputsToTheirMode) {
    params(1)[20] = 150;
    const auto sub = params(4), other = params(5), unshared = params(6);
    MES::LinkGain_SAT(1, 0);
    settle();
    const auto g2 = frame(2, 1, {0, 0, 150});
    EXPECT_EQ(frames(2), (Frames{g2, g2}));
    EXPECT_EQ(frames(3), Frames{frame(3, 1, {0, 0, 150})});  // the input ignores the output mode
    EXPECT_EQ(params(7)[20], 150);  // off-line: the image follows, nothing leaves
    EXPECT_TRUE(frames(7).empty());
    EXPECT_TRUE(frames(1).empty());
    for (auto [slot, before] : {std::pair{4, sub}, {5, other}, {6, unshared}}) {
        EXPECT_TRUE(frames(int16_t(slot)).empty()) << slot;
        EXPECT_EQ(params(int16_t(slot)), before) << slot;
    }

    // Output flags carry the one bit and leave the target's other output as it was.
    clearAll();
    params(1)[336] = 0b10;
    params(2)[336] = 0b01;
    params(1)[337] = 0b01;
    const auto bridged = params(3);
    MES::LinkMute_SAT(1, 2);
    MES::LinkPolarity_SAT(1, 1);
    params(1)[334] = 77;
    MES::LinkGain_SAT(1, 1);
    settle();
    const auto m2 = frame(2, 3, {1, 1, 1}), p2 = frame(2, 4, {1, 0, 1}), l2 = frame(2, 1, {1, 0, 77});
    EXPECT_EQ(frames(2), (Frames{m2, m2, p2, p2, l2, l2}));
    EXPECT_EQ(params(2)[336], 0b11);
    EXPECT_EQ(params(2)[337], 0b01);
    EXPECT_TRUE(frames(3).empty());
    EXPECT_EQ(params(3), bridged);
    EXPECT_EQ(params(7)[336] & 0b10, 0b10);
    EXPECT_TRUE(redraws.empty());  // no linked window is open
}

// A linked device whose window is open takes the window path on its own page and is sent its
// bytes directly otherwise: one frame per shared bit either way; the graph follows on output pages.
TEST_F(GainFamilies, LinkedWindowsOnEachPage) {
    params(1)[335] = 90;
    struct Case { int16_t page; size_t redrawsPerLink; };
    for (Case c : {Case{2, 2}, Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.page);
        openWindow(2, c.page);
        clearAll();
        redraws.clear();
        MES::LinkGain_SAT(1, 2);
        settle();
        const auto g = frame(2, 1, {1, 1, 90});
        EXPECT_EQ(frames(2), (Frames{g, g}));
        EXPECT_EQ(redraws.size(), 2 * c.redrawsPerLink);
        for (auto [d, ch] : redraws) EXPECT_TRUE(d == 2 && ch == 2);
    }
    // A linked input polarity goes through any open window and redraws it on an input page.
    params(1)[22] = 1;
    for (int16_t page : {3, 1}) {
        openWindow(2, page);
        clearAll();
        redraws.clear();
        MES::LinkPolarity_SAT(1, 0);
        settle();
        EXPECT_EQ(frames(2).size(), 2u);
        EXPECT_EQ(redraws.size(), page == 3 ? 2u : 0u);
    }
}

// The automatic update holds sending suspended; here it is not, so a Sync that calls its Send
// shows itself by the frame that Send sends.
TEST_F(GainFamilies, SyncTakesTheDeviceValueAndShowsItOnlyWhereTheWindowShowsIt) {
    struct Case { const char* name; int16_t page; bool open; size_t sends; bool taken; };
    const Case cases[] = {{"open on HIGH", 2, true, 1, true},
                          {"open on INPUT", 0, true, 0, true},
                          {"closed", 2, false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWindow(1, c.page);
        Devices::record(1).EditWindowOpen = c.open ? -1 : 0;
        params(1)[335] = 100;
        readback(1) = params(1);
        readback(1)[335] = 120;
        clearAll();
        MES::SyncGain_SAT(1, 2, 0);
        settle();
        EXPECT_EQ(params(1)[335], c.taken ? 120 : 100);
        EXPECT_EQ(frames(1).size(), c.sends);
        if (c.sends) { EXPECT_EQ(frames(1).front(), frame(1, 1, {1, 1, 120})); }
    }

    // Mute never sends from a Sync; an output's bit is taken alone.
    openWindow(1, 1);
    params(1)[336] = 0b10;
    readback(1) = params(1);
    readback(1)[336] = 0b01;
    clearAll();
    MES::SyncMute_SAT(1, 1);
    settle();
    EXPECT_EQ(params(1)[336], 0b11);
    EXPECT_TRUE(frames(1).empty());

    // Input polarity: sent (and the graph redrawn) on ROOM EQ; only the image on LOW.
    for (int16_t page : {3, 1}) {
        SCOPED_TRACE(page);
        openWindow(1, page);
        params(1)[22] = 0;
        readback(1) = params(1);
        readback(1)[22] = 1;
        clearAll();
        redraws.clear();
        MES::SyncPolarity_SAT(1, 0);
        settle();
        EXPECT_EQ(params(1)[22], 1);
        EXPECT_EQ(frames(1).size(), 1u);
        EXPECT_EQ(redraws.size(), page == 3 ? 1u : 0u);
    }

    // Nothing read back differs: nothing happens.
    openWindow(1, 2);
    readback(1) = params(1);
    clearAll();
    redraws.clear();
    MES::SyncSatParams(1);
    settle();
    EXPECT_TRUE(frames(1).empty());
    EXPECT_TRUE(redraws.empty());
}

TEST_F(GainFamilies, SuspendedSendingStillLinksTheImages) {
    platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
    params(1)[21] = 1;
    MES::SendMute_SAT(1, 0);
    MES::LinkMute_SAT(1, 0);
    settle();
    EXPECT_EQ(params(2)[21], 1);
    EXPECT_EQ(params(3)[21], 1);
    for (int16_t s = 1; s <= 7; ++s) EXPECT_TRUE(frames(s).empty()) << s;
}

}  // namespace
