/*
 * Checks the crossover side of a two-way unit: output mode changes, FIR and MIR loads, IIR
 * filters, FIR switches, names and the mode question. Send acts on device 1, Link and the Load
 * calls repeat its state on linked units, and Sync takes what a unit reports. What each simulated
 * unit received is condensed into a Journal, so order and repetition are compared as well as
 * content. The fixture gives device 1 a full crossover and its neighbours none, which makes copied
 * bytes easy to tell from untouched ones.
 */
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/sat/FrmInfoModal.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatXover.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/Locale.h"
#include "tests/sat/LinkedSats.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace editor;
namespace MES = editor::ModEditSat;
using namespace sattest;

// Outputs count from 1 (LOW) and 2 (HIGH) while this array counts from 0, so output 0 must not be
// passed.
auto& outputTaps(int16_t d, int16_t output) { return FirTaps::state().OutputFirTaps[size_t(d)][size_t(output - 1)]; }
QString& firName(int16_t d, int16_t output) { return FirTaps::state().FirNames[size_t(d)][size_t(1 + output)]; }

// The neighbours, device 3 sharing bit 0 only; 6 shares bit 0 and is off-line.
class Xover : public LinkedSats {
protected:
    void SetUp() override {
        LinkedSats::SetUp();
        addNeighbours(0b001);
        add(6, 0, 0b001, 0);
        Devices::record(6).IsOnline = 0;
        recordRedraws();
        // A working crossover on the source: IIR pairs, FIR crossovers, MIR types.
        auto& p = params(1);
        // Output bytes interleave, LOW then HIGH. For the high pass that means types at 344 and
        // 345, high frequency bytes at 346 and 347, low bytes at 348 and 349; the low pass repeats
        // this from 350.
        p[344] = 7; setFrequency(1, 346, 348, 100);
        p[350] = 7; setFrequency(1, 352, 354, 2000);
        p[345] = 7; setFrequency(1, 347, 349, 2000);
        p[351] = 7; setFrequency(1, 353, 355, 20000);
        p[470] = 2; p[472] = 0;      // 512 taps on LOW
        p[471] = 1; p[473] = 32;     // 288 on HIGH
        setFrequency(1, 505, 507, 1000);
        setFrequency(1, 510, 512, 2000);
        p[515] = 4; p[516] = 1; p[514] = 39;
        p[521] = 7; p[523] = 7; p[522] = 7; p[524] = 7;
        // One off bit per output, so HIGH's FIR is switched off and LOW's is on.
        p[437] = 0b10;
        firName(1, 1) = "LOW XO";
        firName(1, 2) = "HIGH XO";
    }
    // Waits for the frames to arrive before reading them. The journal covers what was received so
    // far, so tests call clearAll between phases.
    Journal journal(int16_t slot) {
        sim(slot).waitForFrames(1000, 20);
        return journalOf(sim(slot).received());
    }
    std::string memoryText(int16_t slot, uint32_t address, size_t length) {
        const auto bytes = sim(slot).read(address, length);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(Xover, FirModeDesignsBothOutputsAndRepeatsTheWholeCrossoverOnLinkedUnits) {
    MES::SendXoverOutMode_SAT(1, 1, 1);
    MES::LinkXoverOutMode_SAT(1, 1, 1);

    // Send starts with the output it was called for. Each output gets its taps and then its
    // 16-byte name, at 822 for LOW and 838 for HIGH, and the mode command comes last. HIGH goes
    // out with 512 taps although the fixture stored a count of 288.
    EXPECT_EQ(journal(1), taps(1, 512) + block(822, 16) + taps(2, 512) + block(838, 16) + cmd(31, {0, 1}));
    EXPECT_EQ(params(1)[520], 1);
    EXPECT_NE(outputTaps(1, 1)[0], common::ZazPayload::kTapOne);  // a designed low pass, not the impulse
    EXPECT_GT(MES::firLatencyMs(1, 1), 0.0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();  // both designs taken

    // Shares two link bits: the whole sequence twice.
    const Journal once = Journal{block(728, 12), block(854, 4), block(887, 14), block(854, 4), block(887, 14)} +
                         taps(1, 512) + block(822, 16) + taps(2, 512) + block(838, 16) + cmd(31, {0, 1});
    EXPECT_EQ(journal(2), once + once);
    EXPECT_EQ(params(2)[520], 1);
    EXPECT_EQ(outputTaps(2, 1), outputTaps(1, 1));
    EXPECT_EQ(outputTaps(2, 2), outputTaps(1, 2));
    EXPECT_EQ(firName(2, 2), "HIGH XO");
    // The unit holds the source's taps and names where the device keeps them.
    const auto written = sim(2).read(0x3000, 3);
    // A tap takes three bytes on the unit, so this reads back LOW's first one.
    EXPECT_EQ(common::ZazPayload::TapFromBytes(written.data()), outputTaps(1, 1)[0]);
    EXPECT_EQ(memoryText(2, 838, 16), "HIGH XO         ");
    // Mode 1 carries the HP of LOW and the LP of HIGH, not the filters the FIR replaces.
    EXPECT_EQ(params(2)[344], 7);
    EXPECT_EQ(params(2)[350], 0);
    EXPECT_EQ(params(2)[351], 7);
    EXPECT_EQ(params(2)[505], params(1)[505]);

    // Bridged, another model, a SUB: untouched. Off-line: the image follows, nothing is sent.
    EXPECT_TRUE(journal(3).empty());
    EXPECT_EQ(params(3)[520], 0);
    EXPECT_TRUE(journal(4).empty());
    EXPECT_TRUE(journal(5).empty());
    EXPECT_TRUE(journal(6).empty());
    EXPECT_EQ(params(6)[520], 1);
}

TEST_F(Xover, MirModeWritesTheMirBlocksAndHalfTheTaps) {
    MES::SendXoverOutMode_SAT(1, 2, 2);
    MES::LinkXoverOutMode_SAT(1, 2, 2);
    // HIGH goes first because Send was called for output 2, whereas Link below keeps LOW before
    // HIGH whichever output it is given. MIR sends 256 taps per output and no names.
    EXPECT_EQ(journal(1), taps(2, 256) + taps(1, 256) + cmd(31, {0, 2}));
    const Journal once =
        Journal{block(730, 10), block(905, 5)} + taps(1, 256) + taps(2, 256) + cmd(31, {0, 2});
    EXPECT_EQ(journal(2), once + once);
    EXPECT_EQ(params(2)[521], 7);
    EXPECT_EQ(params(2)[353], params(1)[353]);
    // The unit got the source's MIR bytes at 905.
    const auto mir = sim(2).read(905, 5);
    // Image positions 521 to 525 sit at unit addresses 905 to 909, a distance of 384. The other
    // blocks follow the same rule: 728 is position 344, 821 is 437 and 854 is 470.
    EXPECT_EQ(std::vector<uint8_t>(params(1).begin() + 521, params(1).begin() + 526), mir);
    EXPECT_TRUE(journal(3).empty());
}

TEST_F(Xover, IirModeMakesBothFirsFlatEverywhereAndRefreshesAnOpenLinkedWindowQuietly) {
    // The modes must start away from 0, since choosing the mode already set does nothing.
    params(1)[520] = 1;
    params(2)[520] = 1;
    params(6)[520] = 1;
    firName(2, 1) = "OLD";
    Devices::record(2).EditWindowOpen = -1;
    EditState::state().EditPage[2] = 2;
    MES::SendXoverOutMode_SAT(1, 2, 0);
    MES::LinkXoverOutMode_SAT(1, 2, 0);

    EXPECT_EQ(journal(1), taps(2, 512) + block(838, 16) + taps(1, 512) + block(822, 16) + cmd(31, {0, 0}));
    for (int16_t out : {1, 2}) {
        EXPECT_EQ(outputTaps(1, out)[0], common::ZazPayload::kTapOne);
        // A flat FIR is an impulse: the first tap is one and the remaining 511 are zero.
        EXPECT_EQ(std::count(outputTaps(1, out).begin(), outputTaps(1, out).end(), 0), 511);
        EXPECT_EQ(firName(1, out), "FLAT");
    }
    // Linking to IIR mode also carries the one byte at 821, position 437 with the FIR off bits,
    // which the FIR and MIR sequences leave out.
    const Journal once = Journal{block(728, 12)} + taps(1, 512) + block(822, 16) + taps(2, 512) + block(838, 16) +
                         block(821, 1) + cmd(31, {0, 0});
    EXPECT_EQ(journal(2), once + once);  // the quiet window refresh between them sends nothing
    EXPECT_EQ(memoryText(2, 822, 16), "FLAT            ");
    EXPECT_EQ(firName(2, 1), "FLAT");
    EXPECT_EQ(params(2)[437], 0b10);
    EXPECT_EQ(params(2)[350], 7);
    EXPECT_EQ(ModTxRx::state().SuspendSend[0], 0);
    EXPECT_EQ(params(6)[520], 0);
    // The source's graph, then the linked window's output page each time it was brought along.
    EXPECT_EQ(redraws, (Redraws{{1, 2}, {2, 2}, {2, 2}}));
}

// The fixture leaves every device in mode 0, so the first call asks for what is already set. The
// other two name outputs 3 and 0, which do not exist.
TEST_F(Xover, TheModeAlreadySetOrAnOutputOfNeitherWaySendsNothing) {
    MES::SendXoverOutMode_SAT(1, 1, 0);
    MES::LinkXoverOutMode_SAT(1, 3, 1);
    MES::SendXoverOutMode_SAT(1, 0, 1);
    for (int16_t s : {1, 2, 3}) EXPECT_TRUE(journal(s).empty()) << s;
    EXPECT_EQ(params(1)[520], 0);
    EXPECT_EQ(params(2)[520], 0);
}

TEST_F(Xover, FirAndMirLoadsRepeatOnLinkedUnitsOfTheSameModeOnBothOutputs) {
    for (int16_t d : {1, 2, 3, 6}) params(d)[520] = 1;
    MES::LoadFirToDevice_SAT(1, 1);
    // A load sends tap counts, design bytes and taps, and ends with command 17 carrying the output
    // index, here 1 - 1 = 0. The mode command is not repeated.
    const Journal low = Journal{block(854, 4), block(887, 14)} + taps(1, 512) + cmd(17, {1, 0});
    EXPECT_EQ(journal(2), low + low);
    EXPECT_EQ(journal(3), low);  // bridged units keep output 1
    EXPECT_EQ(params(2)[515], 4);
    EXPECT_EQ(params(2)[507], params(1)[507]);
    EXPECT_EQ(params(2)[508], 0);  // the other output's design bytes stay
    EXPECT_TRUE(journal(1).empty());

    // The HIGH crossover follows the LOW one, except on a bridged unit, which has no HIGH way.
    clearAll();
    MES::LoadFirToDevice_SAT(1, 2);
    const Journal high = Journal{block(854, 4), block(887, 14)} + taps(2, 512) + cmd(17, {1, 1});
    EXPECT_EQ(journal(2), high + high);
    EXPECT_TRUE(journal(3).empty());
    EXPECT_EQ(params(2)[516], 1);
    EXPECT_EQ(params(2)[514], 39);
    EXPECT_EQ(params(6)[516], 1);

    // Other modes are passed over.
    clearAll();
    // The source is in FIR mode here, so a MIR load has nothing to repeat.
    MES::LoadMirToDevice_SAT(1, 1);
    params(2)[520] = 2;
    MES::LoadFirToDevice_SAT(1, 1);
    EXPECT_TRUE(journal(2).empty());

    for (int16_t d : {1, 2, 3}) params(d)[520] = 2;
    // Each output has its own bit in byte 525. Loading output 2 copies bit 1 alone, so 0b01 on
    // device 2 becomes 0b11.
    params(1)[525] = 0b10;
    params(2)[525] = 0b01;
    Devices::record(2).EditWindowOpen = -1;
    EditState::state().EditPage[2] = 2;
    clearAll();
    redraws.clear();
    MES::LoadMirToDevice_SAT(1, 2);
    const Journal mir = Journal{block(730, 10), block(905, 5)} + taps(2, 256) + cmd(17, {1, 1});
    EXPECT_EQ(journal(2), mir + mir);  // its window refreshed in between without sending
    EXPECT_TRUE(journal(3).empty());
    EXPECT_EQ(params(2)[525], 0b11);
    EXPECT_EQ(redraws, (Redraws{{2, 2}, {2, 2}}));
    EXPECT_EQ(ModTxRx::state().SuspendSend[0], 0);
}

// A frequency a unit holds past the box's range is kept: only a typed one replaces it.
TEST_F(Xover, IirFilterFrequencyAUnitHoldsIsKeptAndLinkedByTheMatrix) {
    // Filter 0 is an output's high pass, 1 its low pass and 2 the input filter, which goes with
    // channel 0. hi and lo are the image positions of the frequency bytes: 25000 is 97 x 256 +
    // 168.
    struct Case { int16_t filter, channel; int stored, type, hi, lo; std::string expected; };
    const Case cases[] = {
        {0, 1, 25000, 7, 346, 348, cmd(10, {1, 0, 0, 97, 168, 7})},
        {1, 2, 5, 3, 353, 355, cmd(10, {1, 1, 1, 0, 5, 3})},
        {2, 0, 1234, 2, 32, 33, cmd(10, {0, 0, 0, 4, 210, 2})},
        {2, 0, 0, 1, 32, 33, cmd(10, {0, 0, 0, 0, 0, 1})},
    };
    for (const Case& c : cases) {
        clearAll();
        setFrequency(1, c.hi, c.lo, c.stored);
        // The input filter has one type byte at 31. The output types start at 344 or 350 and add
        // channel - 1, so the low pass of HIGH is 351.
        params(1)[size_t(c.filter == 2 ? 31 : (c.filter == 0 ? 344 : 350) + c.channel - 1)] = uint8_t(c.type);
        MES::SendXoverHpLp_SAT(1, c.filter, c.channel);
        EXPECT_EQ(journal(1), Journal{c.expected}) << c.filter << " " << c.channel;
    }
    EXPECT_EQ(params(1)[346] * 256 + params(1)[348], 25000);
    EXPECT_EQ(params(1)[353] * 256 + params(1)[355], 5);
    clearAll();
    MES::SendXoverHpLp_SAT(1, 3, 1);
    MES::SendXoverHpLp_SAT(1, 0, 3);
    EXPECT_TRUE(journal(1).empty());

    // An output filter goes only to units of the same output and bridge mode; the input filter
    // to every linked unit.
    params(6)[520] = 1;
    clearAll();
    MES::LinkXoverHpLp_SAT(1, 0, 1);
    MES::LinkXoverHpLp_SAT(1, 2, 0);
    // The expected bytes are what the loop left in the source: 25000 Hz on LOW's high pass, and 0
    // Hz with type 1 from the last input case.
    const auto out = cmd(10, {1, 0, 0, 97, 168, 7}), in = cmd(10, {0, 0, 0, 0, 0, 1});
    EXPECT_EQ(journal(2), (Journal{out, out, in, in}));
    EXPECT_EQ(journal(3), Journal{in});
    EXPECT_EQ(params(3)[344], 0);
    EXPECT_EQ(params(6)[344], 0);  // another output mode
    EXPECT_EQ(params(6)[31], 1);
    for (int16_t s : {4, 5, 6}) EXPECT_TRUE(journal(s).empty()) << s;
}

TEST_F(Xover, IirFilterLinkedToAnOpenWindowOnItsPageGoesThroughTheWindowAndRedraws) {
    Devices::record(2).EditWindowOpen = -1;
    EditState::state().EditPage[2] = 2;
    params(1)[345] = 9;
    MES::LinkXoverHpLp_SAT(1, 0, 2);
    const auto f = cmd(10, {1, 1, 0, 7, 208, 9});
    EXPECT_EQ(journal(2), (Journal{f, f}));
    EXPECT_EQ(params(2)[345], 9);
    // Two redraws for each of the two shared link bits.
    EXPECT_EQ(redraws, (Redraws{{2, 2}, {2, 2}, {2, 2}, {2, 2}}));
}

TEST_F(Xover, IirFilterSyncTakesTheUnitsBytesAndSendsNothing) {
    Devices::record(1).EditWindowOpen = -1;
    EditState::state().EditPage[1] = 1;
    readback(1) = params(1);
    readback(1)[345] = 12;
    readback(1)[347] = 3000 >> 8;
    readback(1)[349] = 3000 & 0xFF;
    MES::SyncXoverHpLp_SAT(1, 0, 2);  // HIGH while the window shows LOW: taken, not shown
    EXPECT_EQ(params(1)[345], 12);
    EXPECT_EQ(params(1)[347] * 256 + params(1)[349], 3000);
    // The page shown is refreshed through its Send, which the update's SuspendSend keeps quiet.
    readback(1)[344] = 3;
    readback(1)[31] = 5;
    {
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        MES::SyncSatParams(1);
    }
    EXPECT_EQ(params(1)[344], 3);
    EXPECT_EQ(params(1)[31], 5);
    EXPECT_TRUE(journal(1).empty());
}

TEST_F(Xover, FirSwitchesShowAndSendTheirOffBitAndLink) {
    // Byte 290 holds the off bits of the two input FIRs, as 437 does for the outputs. The payload
    // is side, FIR or output index, off bit, so the second input FIR gives {0, 1, 1}.
    params(1)[290] = 0b10;
    struct Case { int16_t channel, fir; std::string expected; };
    const Case cases[] = {{0, 0, cmd(13, {0, 0, 0})}, {0, 1, cmd(13, {0, 1, 1})}, {1, 0, cmd(13, {1, 0, 0})},
                          {2, 0, cmd(13, {1, 1, 1})}};
    for (const Case& c : cases) {
        clearAll();
        MES::SendFirEnable_SAT(1, c.channel, c.fir);
        EXPECT_EQ(journal(1), Journal{c.expected}) << c.channel << " " << c.fir;
    }
    clearAll();
    MES::SendFirEnable_SAT(1, 3, 0);
    MES::SendFirEnable_SAT(1, 0, 2);
    EXPECT_TRUE(journal(1).empty());

    // Device 2 starts with the opposite bits set, so a link that copied the whole byte would leave
    // 0b10 in place of 0b11.
    params(2)[437] = 0b01;
    params(2)[290] = 0b01;
    params(6)[520] = 2;
    clearAll();
    MES::LinkFirEnable_SAT(1, 2, 0);
    MES::LinkFirEnable_SAT(1, 0, 1);
    const auto o = cmd(13, {1, 1, 1}), i = cmd(13, {0, 1, 1});
    EXPECT_EQ(journal(2), (Journal{o, o, i, i}));
    EXPECT_EQ(params(2)[437], 0b11);  // the other output's bit stays
    EXPECT_EQ(params(2)[290], 0b11);
    EXPECT_EQ(journal(3), Journal{i});
    EXPECT_EQ(params(6)[437], 0);
    EXPECT_EQ(params(6)[290], 0b10);

    // Sync: the unit's bit is taken, the other bits kept, nothing sent.
    Devices::record(1).EditWindowOpen = -1;
    readback(1) = params(1);
    readback(1)[437] = 0b00;
    clearAll();
    MES::SyncFirEnable_SAT(1, 2, 0);
    EXPECT_EQ(params(1)[437], 0b00);
    EXPECT_TRUE(journal(1).empty());
}

TEST_F(Xover, NamesTapCountsAndParameterBlocks) {
    struct Taps { uint8_t hi, lo; int16_t index; };
    // The tap count is hi x 256 + lo, and the index counts steps of 32 above 256: 288 gives 1 and
    // 512 gives 8. Counts that fit no entry, 289 and 0 here, also give 8.
    for (const Taps& t : {Taps{1, 32, 1}, Taps{1, 33, 8}, Taps{1, 0, 0}, Taps{2, 0, 8}, Taps{0, 0, 8}}) {
        params(1)[471] = t.hi;
        params(1)[473] = t.lo;
        EXPECT_EQ(MES::GetFirTapsIndex_SAT(1, 2), t.index) << int(t.hi) << " " << int(t.lo);
    }

    // Only a correction FIR (output mode 0) is made flat.
    params(1)[520] = 1;
    // A marker that a reset would clear, to tell whether the call touched the taps.
    outputTaps(1, 2)[5] = 77;
    MES::ResetFirToFlat_SAT(1, 2);
    EXPECT_EQ(outputTaps(1, 2)[5], 77);
    params(1)[520] = 0;
    MES::ResetFirToFlat_SAT(1, 2);
    EXPECT_EQ(outputTaps(1, 2)[0], common::ZazPayload::kTapOne);
    EXPECT_EQ(outputTaps(1, 2)[5], 0);
    EXPECT_EQ(firName(1, 2), "FLAT");
    EXPECT_EQ(std::string(1, char(params(1)[439])) + char(params(1)[441]) + char(params(1)[443]) + char(params(1)[445]),
              "FLAT");
    // HIGH's name takes the odd positions from 439. FLAT fills four of them, and the twelve from
    // 447 to 469 are padded with spaces.
    for (int i = 447; i <= 469; i += 2) EXPECT_EQ(params(1)[size_t(i)], ' ') << i;
    EXPECT_TRUE(journal(1).empty());

    // A name longer than the unit holds is cut to 16 characters in the editor and on the unit.
    MES::SendFirName_SAT(1, 2, "A VERY LONG FIR NAME");
    MES::SendFirName_SAT(1, 1, "");
    EXPECT_EQ(journal(1), (Journal{block(838, 16), block(822, 16)}));
    EXPECT_EQ(firName(1, 2), "A VERY LONG FIR ");
    EXPECT_EQ(memoryText(1, 838, 16), "A VERY LONG FIR ");
    // An empty name stays empty in the editor, while the unit receives 16 spaces that erase the
    // old one.
    EXPECT_EQ(firName(1, 1), "");
    EXPECT_EQ(memoryText(1, 822, 16), std::string(16, ' '));

    clearAll();
    MES::SendFirParams_SAT(1, 1);
    MES::SendMirParams_SAT(1, 2);
    EXPECT_EQ(journal(1), (Journal{block(854, 4), block(887, 14), block(730, 10), block(905, 5)}));
    const auto raw = frames(1);
    // The block header holds address and length, high byte first: 3 x 256 + 86 = 854 with length
    // 4. The last frame has 3 x 256 + 137 = 905 with length 5.
    EXPECT_EQ(std::vector<uint8_t>(raw[0].begin() + 4, raw[0].begin() + 9), (std::vector<uint8_t>{0, 3, 86, 0, 4}));
    EXPECT_EQ(std::vector<uint8_t>(raw[3].begin() + 4, raw[3].begin() + 9), (std::vector<uint8_t>{0, 3, 137, 0, 5}));
    EXPECT_EQ(sim(1).read(887 + 12, 2), (std::vector<uint8_t>{4, 1}));  // window types of both outputs
}

TEST_F(Xover, ModeQuestionIsAskedOnlyWhereItMustBeAndRemembersDontAsk) {
    int shown = 0;
    auto answer = [&shown](bool yes, bool dontAsk) {
        // The question blocks its caller, so the reply is queued beforehand and runs inside the
        // dialog's event loop. yes and dontAsk are captured by value because answer() has returned
        // by then. Queue one reply for each dialog expected: an unanswered dialog would hang the
        // test.
        QTimer::singleShot(0, [&shown, yes, dontAsk] {
            auto* dialog = qobject_cast<FrmInfoModal*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ++shown;
            EXPECT_EQ(dialog->windowTitle(), "FIR/MIR/IIR MODE");
            dialog->Check1->setChecked(dontAsk);
            if (yes) dialog->Command1_Click();
            else dialog->Command2_Click();
        });
    };
    EXPECT_FALSE(MES::ConfirmXoverOutModeChange(1, 0));  // already set: no question
    answer(false, true);
    EXPECT_FALSE(MES::ConfirmXoverOutModeChange(1, 1));
    EXPECT_EQ(MES::state().InfoModalDontAsk, 0);  // NO never stores the box
    answer(true, false);
    EXPECT_TRUE(MES::ConfirmXoverOutModeChange(1, 2));
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(MES::ConfirmXoverOutModeChange(3, 1));  // bridged
    Devices::record(2).Kind = 7;
    EXPECT_TRUE(MES::ConfirmXoverOutModeChange(2, 1));
    EXPECT_EQ(shown, 2);
    answer(true, true);
    EXPECT_TRUE(MES::ConfirmXoverOutModeChange(1, 1));
    EXPECT_EQ(MES::state().InfoModalDontAsk, -1);
    // No reply is queued, because the stored answer must now let the change through without a
    // dialog.
    EXPECT_TRUE(MES::ConfirmXoverOutModeChange(1, 2));
    EXPECT_EQ(shown, 3);
}

TEST(XoverCaptions, ModeNamesAndLatencies) {
    EXPECT_EQ(MES::outputModeCaption(0, 2), "FIR + XOVER IIR");
    EXPECT_EQ(MES::outputModeCaption(1, 1), "XOVER FIR + HP");
    EXPECT_EQ(MES::outputModeCaption(1, 2), "XOVER FIR + LP");
    EXPECT_EQ(MES::outputModeCaption(2, 2), "XOVER MIR");
    EXPECT_EQ(MES::outputModeCaption(3, 1), "");
    EXPECT_EQ(MES::latencyCaption(5.333), "Latency = 5.33 ms");
    EXPECT_EQ(MES::latencyCaption(0), "Latency = 0 ms");
    // 48 x 0.0208 is 0.9984, which rounds to 1.00 and is shown without its trailing zeros.
    EXPECT_EQ(MES::latencyCaption(48 * 0.0208), "Latency = 1 ms");
    EXPECT_EQ(MES::latencyCaption(5.3), "Latency = 5.3 ms");
}

// A tie goes to the even last digit: 5.125 becomes 5.12 and 5.375 becomes 5.38. The decimal comma
// changes the separator and not the rounding.
TEST(XoverCaptions, LatencyRoundsHalfToEvenInTheUsersNumberFormat) {
    struct Case {
        double ms;
        int32_t decimalComma;
        const char* caption;
    };
    // 5.125 and 5.375 are exact in binary, so they are true ties.
    for (const Case& c : {Case{5.125, 0, "Latency = 5.12 ms"}, Case{5.375, 0, "Latency = 5.38 ms"},
                          Case{5.125, -1, "Latency = 5,12 ms"}, Case{2.5, -1, "Latency = 2,5 ms"}}) {
        SCOPED_TRACE(c.caption);
        platform::Locale::state().DecimalCommaFlag = c.decimalComma;
        EXPECT_EQ(MES::latencyCaption(c.ms), c.caption);
    }
    // The locale is shared by the whole process, so a decimal comma left set would change the
    // captions in later tests.
    platform::Locale::reset();
}

}  // namespace
