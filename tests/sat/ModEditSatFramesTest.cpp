/*
 * Checks the exact frames the SAT send functions build, and the texts and fader positions that
 * belong to the same indexes. The fixture fills device 1's parameter and info bytes once; each
 * send then reads them and its frame is compared whole with the simulator's journal. Further tests
 * cover channels that must be refused, suspended sending and bytes beyond a fader's range. The
 * text and fader tests at the end need no device.
 */
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/KnobFader.h"
#include "tests/sat/LinkedSats.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace editor;
namespace MES = editor::ModEditSat;
using namespace sattest;

// Each family's Send, on a device with no window, sends the one frame its command gives from the
// device's bytes and leaves those bytes as they were.
class FamilyFrames : public LinkedSats {
protected:
    void SetUp() override {
        LinkedSats::SetUp();
        add(1, 0, 0);
        auto& p = params(1);
        // The bytes are set directly in the images, so nothing is sent during set-up and the
        // journal is still empty when a test starts.
        p[17] = 0x19; p[18] = 131; p[19] = 120;
        p[26] = 4; p[27] = 11; p[28] = 0x85;
        p[327] = 0x05; p[328] = 150; p[329] = 20; p[330] = 0x8C; p[331] = 2; p[332] = 50; p[333] = 13;
        // The two outputs interleave: HIGH uses the odd positions 475 to 485 and LOW the even ones
        // just below, with their last bytes at 502 and 501.
        p[475] = 190; p[477] = 48; p[479] = 29; p[481] = 30; p[483] = 100; p[485] = 120; p[502] = 0x03;
        p[474] = 1; p[476] = 2; p[478] = 3; p[480] = 4; p[482] = 5; p[484] = 6; p[501] = 0x01;
        p[486] = 200; p[487] = 0; p[488] = 36; p[489] = 7; p[490] = 20; p[491] = 0x85;
        info(1)[222] = 1; info(1)[223] = 1; info(1)[224] = 30;
    }
};

TEST_F(FamilyFrames, EachSendCarriesItsCommandFromTheDeviceBytes) {
    struct Case {
        const char* name;
        std::function<void()> send;
        std::vector<uint8_t> expected;
    };
    // Frame order is not record order. The gate sends bytes 27, 28 and 26, giving 11, 0x85, 4; the
    // input compressor sends 329, 330, 328, then 331 to 333, and 327 last. The AUTO sends must
    // produce the same frame as the plain compressor send for that channel.
    const std::vector<Case> cases = {
        {"input source", [] { MES::SendInputSource_SAT(1); }, frame(1, 11, {0, 0x19, 131, 120})},
        {"noise generator", [] { MES::SendNoiseGenerator_SAT(1); }, frame(1, 12, {1, 1, 30})},
        {"noise level", [] { MES::SendNoiseLevel_SAT(1); }, frame(1, 12, {1, 1, 30})},
        {"gate", [] { MES::SendNoiseGate_SAT(1, 0); }, frame(1, 9, {0, 11, 0x85, 4})},
        {"input compressor", [] { MES::SendCompressor_SAT(1, 0); },
         frame7(1, {0, 0, 20, 0x8C, 150, 2, 50, 13, 0x05})},
        {"LOW compressor", [] { MES::SendCompressor_SAT(1, 1); }, frame7(1, {1, 0, 2, 3, 1, 4, 5, 6, 0x01})},
        {"HIGH compressor", [] { MES::SendCompressor_SAT(1, 2); },
         frame7(1, {1, 1, 48, 29, 190, 30, 100, 120, 0x03})},
        {"input AUTO KNEE", [] { MES::SendAutoCompressor_SAT(1, 1); },
         frame7(1, {0, 0, 20, 0x8C, 150, 2, 50, 13, 0x05})},
        {"HIGH AUTO CMP", [] { MES::SendAutoCompressorOut_SAT(1, 0, 2); },
         frame7(1, {1, 1, 48, 29, 190, 30, 100, 120, 0x03})},
        {"LOW limiter", [] { MES::SendPeakLimiter_SAT(1, 1); }, frame(1, 8, {0, 36, 20, 200})},
        {"HIGH limiter", [] { MES::SendPeakLimiter_SAT(1, 2); }, frame(1, 8, {1, 7, 0x85, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Plain `auto` makes a copy; a reference would compare the image with itself and never
        // fail.
        const auto before = params(1);
        const auto infoBefore = info(1);
        clearAll();
        c.send();
        ASSERT_TRUE(sim(1).waitForFrames(1, 1000));
        // The whole journal is compared, so a second frame would fail the case as surely as a
        // wrong byte.
        EXPECT_EQ(frames(1), std::vector<std::vector<uint8_t>>{c.expected});
        EXPECT_EQ(params(1), before);
        EXPECT_EQ(info(1), infoBefore);
    }
}

TEST_F(FamilyFrames, ChannelsOutsideTheFamilySendNothingAndChangeNothing) {
    const auto before = params(1);
    MES::SendCompressor_SAT(1, 3);
    MES::SendCompressor_SAT(1, -1);
    MES::LinkCompressor_SAT(1, 3);
    // Limiters exist only on outputs 1 and 2, so channel 0, valid for the compressor, is refused
    // here. The AUTO output send below refuses channel 0 too.
    MES::SendPeakLimiter_SAT(1, 0);
    MES::SendPeakLimiter_SAT(1, 3);
    MES::SendAutoCompressorOut_SAT(1, 0, 0);
    MES::SendNoiseGate_SAT(1, 3);
    // Device numbers 0 and 25 are refused as well, before anything is sent.
    MES::SendNoiseGate_SAT(0, 0);
    MES::SendInputSource_SAT(25);
    EXPECT_TRUE(frames(1).empty());
    EXPECT_EQ(params(1), before);
}

TEST_F(FamilyFrames, SuspendedSendingKeepsTheImageAndSendsNothing) {
    // The scope object needs a name: an unnamed temporary would be destroyed at the end of this
    // line, before the sends run.
    platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
    MES::SendNoiseGate_SAT(1, 0);
    MES::SendCompressor_SAT(1, 2);
    MES::SendPeakLimiter_SAT(1, 1);
    EXPECT_TRUE(frames(1).empty());
    EXPECT_EQ(params(1)[28], 0x85);
}

// Bytes out of the faders' ranges, as a device or file may hold them, are shown and sent as the
// nearest end of the fader; no table is read past its end.
// Bytes a unit holds past the faders' ends show there and go out as they are until a fader moves.
TEST_F(FamilyFrames, OutOfRangeBytesAreKeptUntilTheirFaderMoves) {
    params(1)[26] = 9;      // threshold index past the 7 entries
    params(1)[28] = 0xFF;   // OFF with attack index 127
    params(1)[27] = 200;
    MES::SendNoiseGate_SAT(1, 0);
    ASSERT_TRUE(sim(1).waitForFrames(1, 1000));
    // The send does not clamp: 200, 0xFF and 9 go out exactly as stored.
    EXPECT_EQ(frames(1).front(), frame(1, 9, {0, 200, 0xFF, 9}));
    // The texts, unlike the frame, hold an index at the nearest end of its table: threshold 9
    // shows the last of the 7 entries, and release -1 the first.
    EXPECT_EQ(MES::gateText(0, 9), "-60");
    EXPECT_EQ(MES::gateText(1, 127), "1000");
    EXPECT_EQ(MES::gateText(2, -1), "30");
    EXPECT_EQ(MES::compText(3, 0x7F), "15000");
    EXPECT_EQ(MES::compText(4, 200), "2000");
    EXPECT_EQ(MES::limText(1, 99), "5000");
    EXPECT_EQ(MES::limText(2, 60), "1000");
}

TEST(SatTexts, IndexesShowAsTheFieldsWriteThem) {
    struct Case { int field; int index; const char* text; };
    // Threshold index 139 is -40 + 139 * 0.2 = -12.2, and makeup counts tenths, so 13 is 1.3.
    // Whole values drop the decimal: 120 shows as 12.
    const Case comp[] = {{0, 0, "-40"}, {0, 200, "0"}, {0, 139, "-12.2"}, {1, 0, "2:1"}, {1, 30, "32:1"},
                         {2, 37, "37"}, {3, 29, "15000"}, {4, 0, "0.1"}, {4, 48, "2000"}, {5, 120, "12"},
                         {5, 13, "1.3"}};
    for (const Case& c : comp) EXPECT_EQ(MES::compText(c.field, c.index), c.text) << c.field << " " << c.index;
    const Case lim[] = {{0, 0, "-40"}, {1, 0, "100"}, {1, 20, "5000"}, {2, 0, "1"}, {2, 36, "1000"}};
    for (const Case& c : lim) EXPECT_EQ(MES::limText(c.field, c.index), c.text) << c.field << " " << c.index;
    EXPECT_EQ(MES::gateText(0, 0), "-90");
    EXPECT_EQ(MES::gateText(0, 6), "-60");
    EXPECT_EQ(MES::gateText(2, 11), "500");
}

TEST(SatFaders, KnobTopsAndPositionsFollowTheTravel) {
    EXPECT_DOUBLE_EQ(platform::KnobFader::knobTop(1, 7, 400, 1960), 400);
    EXPECT_DOUBLE_EQ(platform::KnobFader::knobTop(7, 7, 400, 1960), 2360);
    // Position 1 sits at the track's start and position 7 at its end, so position 4 is 400 + 3/6 *
    // 1960 = 1380.
    EXPECT_DOUBLE_EQ(platform::KnobFader::knobTop(4, 7, 400, 1960), 1380);
    EXPECT_EQ(platform::KnobFader::positionFromKnobTop(100, 7, 400, 1960), 1);     // above the track: held at the top
    EXPECT_EQ(platform::KnobFader::positionFromKnobTop(5000, 7, 400, 1960), 7);
    EXPECT_EQ(platform::KnobFader::positionFromKnobTop(1380, 7, 400, 1960), 4);
    // Positions are cut, not rounded: 979 / 1960 * 6 is just under 3, so one unit short of 1380
    // still counts as position 3.
    EXPECT_EQ(platform::KnobFader::positionFromKnobTop(1379, 7, 400, 1960), 3);
    // Positions run against the index, since position 1 is the top: position = 201 - index. Index
    // 200 gives 1, and 250 is held there instead of going negative.
    EXPECT_EQ(MES::positionOfIndex(0, 201), 201);
    EXPECT_EQ(MES::positionOfIndex(200, 201), 1);
    EXPECT_EQ(MES::positionOfIndex(250, 201), 1);
}

}  // namespace
