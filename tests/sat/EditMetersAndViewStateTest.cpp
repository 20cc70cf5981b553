/*
 * Checks the level meters and the stored view state of a device. The meter tests first pin the
 * plain conversions from status codes to heights and LED pictures, then send such bytes through
 * the simulator, the poll and an open window. The view-state test runs capture, encode, decode and
 * apply in that order and carries one device's state over to another. View states, FIR taps and
 * transfer state sit in shared storage, so it resets them before filling them.
 */
#include "tests/sat/SatWindowFixture.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/editwindow/Meters.h"
#include "editor/sat/EditSatTables.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/transport/ModBlockTransfer.h"
#include "platform/ui/Units.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace editor;
using platform::twips;

// Level code -> cover height in twips, and gain-reduction code -> bar height, worked by hand
// from the three segments of the scale and the 1930 twips for 30 dB.
TEST(Meters, CoverAndBarHeightsFollowTheScale) {
    // One code is 0.5 dB, with 120 at 0 dB. A dB takes 142 twips down to -10 dB, 57 down to -30 dB
    // and about 31.7 below that, so code 61 gives 1420 + 19.5 * 57 = 2531.5. Halves go to the even
    // number: 2532 here, but 1448 for the 1448.5 of code 99. Codes above 120 stay at 0.
    const std::pair<uint8_t, int> covers[] = {{120, 0},     {127, 0},     {119, 71},    {100, 1420}, {99, 1448},
                                              {61, 2532},   {60, 2560},   {51, 2702},   {1, 3494},   {0, 3510}};
    for (auto [code, height] : covers)
        EXPECT_EQ(Meters::MeterCoverHeight(Meters::MeterCodeToDb(code)), height) << int(code);
    // Code 117 is 1.5 dB of reduction: 1.5 * 1930 / 30 = 96.5, rounded to the even 96. Code 40
    // would be 40 dB and is held at the 30 dB length.
    const std::pair<uint8_t, int> bars[] = {{119, 32}, {117, 96}, {111, 290}, {60, 1930}, {40, 1930}};
    for (auto [code, height] : bars)
        EXPECT_EQ(Meters::GainReductionBarHeight(Meters::MeterCodeToDb(code)), height) << int(code);
}

TEST(Meters, StripLedsTakeRedBeforeYellow) {
    std::array<uint8_t, 18> row{};
    const auto led = [&](int n) { return Meters::StripLedPicture(n, row); };
    // Bit 7 of byte 7 is the clip flag of strip 0 and leaves strip 1 dark. Picture 0 is dark, 3 is
    // red and 4 is yellow.
    row[7] = 0x80;
    EXPECT_EQ(led(0), 3);
    EXPECT_EQ(led(1), 0);
    row = {};
    row[0] = 0x01;  // input group overload
    EXPECT_EQ(led(0), 0);
    EXPECT_EQ(led(1), 3);
    row[2] = 0x80;  // input compressor active, but the overload wins
    EXPECT_EQ(led(2), 3);
    row = {};
    row[2] = 0x80;
    EXPECT_EQ(led(2), 4);
    // Any one of these three flags turns LED 4 yellow, and bit 1 of byte 0 then overrides each of
    // them with red.
    for (auto [index, value] : {std::pair{0, 0x08}, std::pair{3, 0x80}, std::pair{5, 0x80}}) {
        row = {};
        row[size_t(index)] = uint8_t(value);
        EXPECT_EQ(led(4), 4) << index;
        row[0] |= 0x02;
        EXPECT_EQ(led(4), 3) << index;
    }
    row = {};
    row[0] = 0x10;
    EXPECT_EQ(led(6), 4);
}

// The meters of an open window follow the simulator's status levels through the poll, and an
// off-line device shows empty meters, dark LEDs and no reduction.
TEST_F(SatWindows, MetersFollowTheDevicesLevelsAndIdleOffLine) {
    devicesim::SimDevice& device = addSat(1, 0);
    FrmEditSat* w = open(1);
    ASSERT_NE(w, nullptr);
    std::array<uint8_t, 17> levels{};
    levels[0] = 0x01;        // input overload
    levels[2] = 0x80 | 111;  // input compressor active, -4.5 dB
    levels[7] = 120;         // 0 dB
    levels[8] = 100;         // -10 dB
    levels[9] = 51;          // -34.5 dB
    levels[10] = 119;
    levels[11] = 0;
    levels[12] = 61;
    // The low seven bits still carry the level beside the clip flag, so LED 6 is red while its
    // cover has the 2560 twips of code 60.
    levels[13] = 0x80 | 60;  // clip on meter 6
    device.setLevels(levels);
    ModVuMeter::PollDevices();
    EXPECT_FALSE(w->LabelMeter[0]->isVisibleTo(w));
    EXPECT_EQ(w->LabelMeter[1]->height(), twips(1420));
    EXPECT_EQ(w->LabelMeter[2]->height(), twips(2702));
    EXPECT_EQ(w->LabelMeter[3]->height(), twips(71));
    EXPECT_EQ(w->LabelMeter[4]->height(), twips(2532));
    EXPECT_EQ(w->LabelMeter[5]->height(), twips(3510));
    EXPECT_EQ(w->LabelMeter[6]->height(), twips(2560));
    EXPECT_EQ(w->ImageLedUp[0]->property("ledPicture").toInt(), 0);
    EXPECT_EQ(w->ImageLedUp[1]->property("ledPicture").toInt(), 3);
    EXPECT_EQ(w->ImageLedUp[6]->property("ledPicture").toInt(), 3);
    EXPECT_EQ(w->LabelActivity[0]->text(), "-4.5");
    EXPECT_EQ(w->LabelCmpMeter[0]->height(), twips(290));
    EXPECT_TRUE(w->LabelCmpMeter[0]->isVisibleTo(w->LabelCmpMeter[0]->parentWidget()));
    EXPECT_EQ(w->ImageLedLim[0]->property("ledPicture").toInt(), 4);

    // The levels in the simulator are not changed here, so the idle display has to come from the
    // online flag.
    Devices::record(1).IsOnline = 0;
    ModVuMeter::PollDevices();
    for (int n = 0; n < 7; ++n) {
        EXPECT_TRUE(w->LabelMeter[size_t(n)]->isVisibleTo(w)) << n;
        EXPECT_EQ(w->LabelMeter[size_t(n)]->height(), twips(3510)) << n;
        EXPECT_EQ(w->ImageLedUp[size_t(n)]->property("ledPicture").toInt(), 0) << n;
    }
    EXPECT_EQ(w->LabelActivity[0]->text(), "0");
    EXPECT_FALSE(w->LabelCmpMeter[0]->isVisibleTo(w->LabelCmpMeter[0]->parentWidget()));
    EXPECT_EQ(w->LabelStatusEdit->text(), "Off-line");
}

TEST(EditViewStates, StoredFormRoundTripsButNeverLogsIn) {
    ViewStates::reset();
    FirTaps::reset();
    ModBlockTransfer::reset();
    ViewStates::record(3)->ViewWords = {};
    ViewStates::record(3)->ViewWords[0] = 1;
    ViewStates::record(3)->ViewWords[6] = 1;
    ViewStates::record(3)->ViewWords[38] = 1;
    ModBlockTransfer::state().ProgramNames[3][2] = "Stage left";
    ModBlockTransfer::state().ProgramBridgeFlags[2][3] = 1;
    FirTaps::state().FirNames[3] = {"roomA", "pre", "lowfir", ""};
    FirTaps::state().InputFirTaps[3][1][5] = 0x123456;
    FirTaps::state().OutputFirTaps[3][0][511] = 0xFEDCBA;
    // Sets the output view words that capture copies, so it has to run first.
    ViewStates::ResetOutputViewWords();
    const ViewStates::StoredViewState stored = ViewStates::capture(3, true);
    const QByteArray bytes = ViewStates::encode(stored);
    EXPECT_EQ(bytes.size(), 12422 + QByteArray("Stage leftroomAprelowfir").size());
    // Output view words: 10000, 250, 59, 1 per output, interleaved, little-endian after the names.
    EXPECT_EQ(stored.OutputViewWords, (std::array<int16_t, 8>{10000, 10000, 250, 250, 59, 59, 1, 1}));
    // Taps are interleaved by channel: tap 5 of channel 1 lands at 2 * 5 + 1 = 11.
    EXPECT_EQ(stored.InputTaps[2 * 5 + 1], 0x123456);
    EXPECT_EQ(stored.OutputTaps[2 * 511 + 0], 0xFEDCBA);
    EXPECT_EQ(uint8_t(bytes[0]), 1);
    EXPECT_EQ(uint8_t(bytes[12]), 1);  // word 6 is stored as it is

    qsizetype offset = 0;
    const auto back = ViewStates::decode(bytes, offset);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(offset, bytes.size());
    // Cleared between decode and apply, so what device 4 shows afterwards can only come from the
    // decoded state.
    ViewStates::reset();
    FirTaps::reset();
    ViewStates::apply(4, *back, true);
    EXPECT_EQ(ViewStates::UserLevel(4), 0);
    EXPECT_EQ(ViewStates::record(4)->ViewWords[38], 1);
    EXPECT_EQ(ModBlockTransfer::state().ProgramNames[4][2], "Stage left");
    EXPECT_EQ(FirTaps::state().FirNames[4][0], "roomA");
    EXPECT_EQ(FirTaps::state().InputFirTaps[4][1][5], 0x123456);

    // A file that ends early or claims a text beyond its end is refused whole.
    for (qsizetype cut : {qsizetype(0), qsizetype(77), qsizetype(100), bytes.size() - 1}) {
        // Word 38 fills bytes 76 and 77, so a cut at 77 loses its second half. A refused decode
        // must leave the offset where it was.
        qsizetype at = 0;
        EXPECT_FALSE(ViewStates::decode(bytes.left(cut), at).has_value()) << cut;
        EXPECT_EQ(at, 0);
    }
    QByteArray hostile = bytes;
    // Bytes 78 and 79 follow the view words and give the length of the first text; 0xFFFF is
    // 65535, far beyond the 12446 bytes present.
    hostile[78] = char(0xFF);
    hostile[79] = char(0xFF);
    qsizetype at = 0;
    EXPECT_FALSE(ViewStates::decode(hostile, at).has_value());
}
