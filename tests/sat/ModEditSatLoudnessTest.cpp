#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "tests/sat/LinkedSats.h"

#include <gtest/gtest.h>

namespace {

using namespace editor;
namespace MES = editor::ModEditSat;
using namespace sattest;

// The neighbours, device 1 and 2 DANTE, 3 sharing bit 0 only and BLUETOOTH. 6: bit 1 only. 7: bit
// 0, off-line, DANTE (variant 6).
class LoudnessAndSources : public LinkedSats {
protected:
    void SetUp() override {
        LinkedSats::SetUp();
        addNeighbours(0b001);
        Devices::record(3).ModelVariant = 2;
        add(6, 0, 0b010, 0, 1);
        add(7, 0, 0b001, 0, 6);
        Devices::record(7).IsOnline = 0;
        for (int16_t d = 1; d <= 7; ++d) {
            params(d)[17] = uint8_t(0x01 + d);  // each its own source bits
            params(d)[18] = uint8_t(100 + d);
            params(d)[19] = uint8_t(110 + d);
        }
    }
};

TEST_F(LoudnessAndSources, SendsCarryBothBytesAndTheSourceBits) {
    auto& p = params(1);
    p[30] = 40;
    p[29] = 60;
    MES::SendLoudnessFilter_SAT(1);
    p[30] = 40 | 0x80;  // switched OFF: the percentages stay
    MES::SendLoudnessFilter_SAT(1);
    MES::SendSourceGain_SAT(1, 0);
    MES::SendSourceGain_SAT(1, 1);
    MES::SendSourceGain_SAT(1, 2);
    MES::SendSourceGain_SAT(1, -1);
    settle();
    EXPECT_EQ(frames(1), (Frames{frame(1, 16, {0, 40, 60}), frame(1, 16, {0, 168, 60}), frame(1, 11, {0, 0x02, 101, 111}),
                                 frame(1, 11, {0, 0x02, 101, 111})}));
    EXPECT_EQ(p[30], 168);
    EXPECT_EQ(p[29], 60);
}

TEST_F(LoudnessAndSources, LoudnessLinksToEveryLinkedUnitOfTheModelOncePerSharedBit) {
    params(1)[30] = 0x80 | 25;
    params(1)[29] = 75;
    const auto sub = params(4), other = params(5), unshared = params(6);
    MES::LinkLoudnessFilter_SAT(1);
    settle();
    const auto l2 = frame(2, 16, {0, 0x80 | 25, 75});
    EXPECT_EQ(frames(2), (Frames{l2, l2}));
    EXPECT_EQ(frames(3), Frames{frame(3, 16, {0, 0x80 | 25, 75})});  // an input value: any output mode
    EXPECT_EQ(params(7)[30], 0x80 | 25);  // off-line: the image follows, nothing leaves
    EXPECT_TRUE(frames(7).empty());
    EXPECT_TRUE(frames(1).empty());
    for (auto [slot, before] : {std::pair{4, sub}, {5, other}, {6, unshared}}) {
        EXPECT_TRUE(frames(int16_t(slot)).empty()) << slot;
        EXPECT_EQ(params(int16_t(slot)), before) << slot;
    }
}

// Each linked unit sends its own source bits and other gain with the one it takes; the second
// source's gain only goes to units whose second source is DANTE.
TEST_F(LoudnessAndSources, SourceGainLinksKeepTheTargetsOwnSourceBytes) {
    params(1)[18] = 81;
    MES::LinkSourceGain_SAT(1, 0);
    settle();
    const auto s2 = frame(2, 11, {0, 0x03, 81, 112});
    EXPECT_EQ(frames(2), (Frames{s2, s2}));
    EXPECT_EQ(frames(3), Frames{frame(3, 11, {0, 0x04, 81, 113})});
    EXPECT_EQ(params(7)[18], 81);
    EXPECT_EQ(params(6)[18], 106);

    clearAll();
    params(1)[19] = 131;
    MES::LinkSourceGain_SAT(1, 1);
    MES::LinkSourceGain_SAT(1, 2);
    settle();
    const auto t2 = frame(2, 11, {0, 0x03, 81, 131});
    EXPECT_EQ(frames(2), (Frames{t2, t2}));
    EXPECT_TRUE(frames(3).empty());  // BLUETOOTH
    EXPECT_EQ(params(3)[19], 113);
    EXPECT_EQ(params(7)[19], 131);  // variant 6 takes it (off-line: nothing sent)
    EXPECT_EQ(params(7)[17], 0x08);
    EXPECT_TRUE(frames(4).empty());
    EXPECT_TRUE(frames(5).empty());
}

// Without a window to read (the module alone) an open-window target is sent its stored bytes
// through its Send: one frame per shared bit whatever page it shows.
TEST_F(LoudnessAndSources, LinkedTargetsOnEachPageAndClosed) {
    params(1)[30] = 10;
    params(1)[29] = 90;
    params(1)[18] = 60;
    for (int16_t page : {0, 3, 2, -1}) {
        SCOPED_TRACE(page);
        if (page < 0) Devices::record(2).EditWindowOpen = 0;
        else openWindow(2, page);
        clearAll();
        MES::LinkLoudnessFilter_SAT(1);
        MES::LinkSourceGain_SAT(1, 0);
        settle();
        const auto l = frame(2, 16, {0, 10, 90}), s = frame(2, 11, {0, 0x03, 60, 112});
        EXPECT_EQ(frames(2), (Frames{l, l, s, s}));
    }
}

TEST_F(LoudnessAndSources, SyncTakesTheDeviceBytes) {
    // Loudness has no guard of its own: taken on any page; the update holds sending.
    struct Case { const char* name; int16_t page; bool open; bool sourceTaken; };
    const Case cases[] = {{"open on INPUT", 0, true, true}, {"open on HIGH", 2, true, true}, {"closed", 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWindow(1, c.page);
        Devices::record(1).EditWindowOpen = c.open ? -1 : 0;
        params(1)[30] = 40;
        params(1)[29] = 60;
        params(1)[18] = 101;
        readback(1) = params(1);
        readback(1)[30] = 168;
        readback(1)[18] = 0;
        clearAll();
        {
            platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
            MES::SyncLoudnessFilter_SAT(1);
            MES::SyncSourceGain_SAT(1, 0);
        }
        settle();
        EXPECT_EQ(params(1)[30], 168);
        EXPECT_EQ(params(1)[18], c.sourceTaken ? 0 : 101);
        EXPECT_TRUE(frames(1).empty());
    }
    // Equal bytes: nothing is called (it would send here, as sending is not held).
    openWindow(1, 0);
    readback(1) = params(1);
    clearAll();
    MES::SyncLoudnessFilter_SAT(1);
    MES::SyncSourceGain_SAT(1, 0);
    MES::SyncSourceGain_SAT(1, 1);
    settle();
    EXPECT_TRUE(frames(1).empty());
}

TEST(LoudnessAndGainEntries, TypedValuesConvertAndHold) {
    struct Case { int kind; const char* text; bool ok; int16_t index; const char* clamped; };
    // Level codes by hand from the scale: -10 dB is 81, -3 dB 116, 0 dB 131, +12 dB 191, -30 dB 41,
    // -60 dB 11, -63 dB 10; -61.4 lies nearer -61 (code 10 is -63, 11 is -60: nearer 11).
    const Case cases[] = {
        {0, "12", true, 191, nullptr},   {0, "15", true, 191, "12"},   {0, "-95", true, 0, "-90.5"},
        {0, "-90.5", true, 0, nullptr},  {0, "-3", true, 116, nullptr}, {0, "-10.1", true, 81, nullptr},
        {0, "-30", true, 41, nullptr},   {0, "-61.4", true, 11, nullptr}, {0, "abc", false, 0, nullptr},
        {1, "0", true, 131, nullptr},    {1, "3", true, 131, "0"},     {1, "-100", true, 0, "-90.5"},
        {1, "-10", true, 81, nullptr},   {1, "-", false, 0, nullptr},
        {2, "150", true, 100, "100"},    {2, "-5", true, 0, "0"},      {2, "40", true, 40, nullptr},
        {2, "", false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.text);
        const QString text = QString::fromLatin1(c.text);
        const auto e = c.kind == 0 ? MES::InputGainEntry(text) : c.kind == 1 ? MES::SourceGainEntry(text) : MES::LoudnessEntry(text);
        ASSERT_EQ(bool(e), c.ok);
        if (!e) continue;
        EXPECT_EQ(e->index, c.index);
        EXPECT_EQ(e->clampedText, c.clamped ? std::optional<QString>(c.clamped) : std::nullopt);
    }
}

}  // namespace
