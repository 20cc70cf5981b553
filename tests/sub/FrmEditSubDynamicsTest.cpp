// The SUB window's dynamics: typed entries, switches, AUTO switches, displays and the sections'
// frames at the unit and its linked SUBs, with each unit's memory after.
#include "tests/sub/SubWindowFixture.h"

#include "common/DeviceImageLayout.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/ModEditSub.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/Units.h"
#include "tests/support/SwitchLamps.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <functional>

namespace {

using namespace editor;
using namespace subtest;
namespace SubParam = common::SubParam;

using testsupport::lit;

// Tests that edit unit A and check what follows at its linked SUBs B and C, while D and Sat must
// stay untouched. Checks look at the frames each slot received, the unit's own memory (unitParam)
// and the program's image of it (params).
class Dynamics : public SubWindowA {
protected:
    // Clears last, so the traffic of the login and the page change is not counted by later frame
    // checks.
    void goToOutput() {
        logInAdmin(A);
        window->Label_nPage_Click(1);
        clearAll();
    }
    // The last frame each of A, B and C received carries `command`; D and the SAT got none.
    void expectReachedLinked(uint8_t command) {
        for (int16_t slot : {A, B, C}) {
            const Frames got = frames(slot);
            // Must come before back(), which is undefined on an empty list. ASSERT returns from
            // this helper alone, so the calling test carries on after a failure.
            ASSERT_FALSE(got.empty()) << "unit " << slot;
            // Index 3 of a frame is its command byte; the data bytes d0, d1 and so on follow from
            // index 4.
            EXPECT_EQ(got.back()[3], command) << "unit " << slot;
        }
        EXPECT_TRUE(frames(D).empty());
        EXPECT_TRUE(frames(Sat).empty());
    }
};

// A typed value: the page, the field, the text; the parameter byte and the value each of A, B
// and C hold after, and the command that carried it.
struct TypedCase {
    const char* name;
    int16_t page;
    // Finds the field through the window at the moment of use, so the table itself holds no widget
    // pointers.
    std::function<QLineEdit*(FrmEditSub*)> field;
    const char* text;
    // Index into the SUB parameter block, used alike for the unit's memory and for the image.
    int byte;
    // Expected code without a section's OFF bit, which the test masks away before comparing.
    uint8_t value;
    uint8_t command;
};

TEST_F(Dynamics, TypedEntriesReachTheUnitsMemories) {
    // Codes follow each field's scale. Thresholds count 0.2 dB steps up from -40, so -12.35 gives
    // 138.25 and is held as 138, while 0.3 stops at the top code 200. Makeup counts tenths, so 1.5
    // is 15. The hard limiter counts half decibels down from 0, so -8.7 gives 17.4 and is held as
    // 17. A gate release halfway between 30 and 40 takes the lower step, and knee halves go to the
    // even number: 50.5 to 50, 51.5 to 52.
    const TypedCase cases[] = {
        {"gate release between 30 and 40", 0, [](FrmEditSub* w) { return w->NGText[2]; }, "35", SubParam::GateRelease, 0, 9},
        {"gate release 36", 0, [](FrmEditSub* w) { return w->NGText[2]; }, "36", SubParam::GateRelease, 1, 9},
        {"input threshold", 0, [](FrmEditSub* w) { return w->CmpText[0]; }, "-12.35", SubParam::InputCompThreshold, 138, 7},
        {"threshold below -40", 0, [](FrmEditSub* w) { return w->CmpText[0]; }, "-50", SubParam::InputCompThreshold, 0, 7},
        {"ratio 4", 0, [](FrmEditSub* w) { return w->CmpText[1]; }, "4", SubParam::InputCompRatio, 2, 7},
        {"ratio 40 takes 32:1", 0, [](FrmEditSub* w) { return w->CmpText[1]; }, "40", SubParam::InputCompRatio, 30, 7},
        {"knee 50.5", 0, [](FrmEditSub* w) { return w->CmpText[2]; }, "50.5", SubParam::InputCompKnee, 50, 7},
        {"knee 51.5", 0, [](FrmEditSub* w) { return w->CmpText[2]; }, "51.5", SubParam::InputCompKnee, 52, 7},
        {"input makeup", 0, [](FrmEditSub* w) { return w->CmpText[5]; }, "1.5", SubParam::InputCompMakeup, 15, 7},
        {"Lo-Boost", 0, [](FrmEditSub* w) { return w->TextDLF[0]; }, "40", SubParam::Loudness, 40, 16},
        {"output ratio", 1, [](FrmEditSub* w) { return w->CmpText[7]; }, "4", SubParam::OutputCompRatio, 2, 7},
        {"hard limiter -8.7", 1, [](FrmEditSub* w) { return w->HLimText[0]; }, "-8.7", SubParam::HardLimiter, 17, 19},
        {"hard limiter -9", 1, [](FrmEditSub* w) { return w->HLimText[0]; }, "-9", SubParam::HardLimiter, 18, 19},
        {"hard limiter 0", 1, [](FrmEditSub* w) { return w->HLimText[0]; }, "0", SubParam::HardLimiter, 0, 19},
        {"output makeup", 1, [](FrmEditSub* w) { return w->HLimText[1]; }, "12", SubParam::HardLimiterMakeup, 120, 1},
        {"limiter threshold", 1, [](FrmEditSub* w) { return w->LimText[0]; }, "0.3", SubParam::LimiterThreshold, 200, 8},
    };
    logInAdmin(A);
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        window->SetPageTab(A, c.page);
        // Comes after the page change, so the last frame seen for this row is the one its typed
        // entry caused.
        clearAll();
        testsupport::typeInto(c.field(window), QString::fromLatin1(c.text));
        expectReachedLinked(c.command);
        // Where the byte keeps a section's OFF bit, the value is in the other seven.
        const bool offBit = c.byte == SubParam::GateAttack || c.byte == SubParam::Loudness;
        // The full mask matters for the other bytes, since codes such as 138 and 200 use bit 7 as
        // part of the value.
        const int mask = offBit ? 0x7F : 0xFF;
        for (int16_t slot : {A, B, C}) {
            EXPECT_EQ(unitParam(slot, c.byte) & mask, c.value) << "unit " << slot;
            // The image must agree with the unit's memory, for the linked SUBs as well as for A.
            EXPECT_EQ(params(slot)[size_t(c.byte)] & mask, c.value) << "image " << slot;
        }
    }
}

// setText places the colon without any key events, then the Enter handler is called directly. Of
// "4:1" the part "4" is read, which is code 2, the same as typing 4.
TEST_F(Dynamics, ARatioTypedWithItsColonTakesTheTextBeforeIt) {
    window->CmpText[1]->setText("4:1");
    window->CmpText_Enter(1);
    EXPECT_EQ(params(A)[SubParam::InputCompRatio], 2);
    EXPECT_EQ(window->CmpText[1]->text(), "4:1");
    EXPECT_EQ(unitParam(B, SubParam::InputCompRatio), 2);
}

TEST_F(Dynamics, TheGateFrameCarriesReleaseAttackAndThreshold) {
    // Byte 26 is the threshold in 5 dB steps from -90, so 2 shows -80. Byte 27 is the release, and
    // byte 28 the attack, whose bit 7 set means the gate is OFF.
    params(A)[26] = 2; params(A)[27] = 5; params(A)[28] = 0x80 | 3;
    window->InitGUI(A);
    EXPECT_EQ(window->LabelGateEn->text(), "OFF");
    EXPECT_EQ(window->NGText[1]->text(), "4");
    EXPECT_EQ(window->NGText[0]->text(), "-80");
    clearAll();
    window->LabelGateEn_Click();
    // After a leading 0 the frame has release, attack, threshold, which is not the memory order
    // 26, 27, 28. The attack goes out as 3 because the click cleared bit 7 of 0x83.
    EXPECT_EQ(frames(A), (Frames{frame(A, 9, {0, 5, 3, 2})}));
    EXPECT_EQ(window->LabelGateEn->text(), "ON");
    EXPECT_TRUE(lit(window->ShapeGateEn));
    window->LabelGateEn_Click();
    EXPECT_EQ(params(A)[28], 0x80 | 3);  // two clicks restore the byte exactly
    // Nothing here sets C's byte by hand; it arrives with the linked frame, OFF bit included.
    EXPECT_EQ(unitParam(C, 28), 0x80 | 3);
}

// Compressor release, limiter release and Lo-Boost each share their byte with the section's OFF
// bit, so rewriting the value, or sending the section for another field, must carry bit 7 along.
TEST_F(Dynamics, TheOffBitSurvivesAChangeOfAnotherField) {
    params(A)[SubParam::InputCompRelease] = 0x80 | 5;
    params(A)[SubParam::LimiterRelease] = 0x80 | 20;
    params(A)[SubParam::Loudness] = 0x80 | 50;
    window->InitGUI(A);
    EXPECT_EQ(window->LabelCmpEn[0]->text(), "OFF");
    EXPECT_EQ(window->TextDLF[0]->text(), "50");
    // The slider's position is one above the code, so 50 sits at 51.
    EXPECT_EQ(window->SliderDLF[0]->value(), 51);
    clearAll();
    testsupport::typeInto(window->CmpText[0], "-20");
    EXPECT_EQ(params(A)[SubParam::InputCompRelease], 0x80 | 5);
    testsupport::typeInto(window->TextDLF[0], "60");
    EXPECT_EQ(params(A)[SubParam::Loudness], 0x80 | 60);
    EXPECT_EQ(unitParam(B, SubParam::Loudness), 0x80 | 60);
    goToOutput();
    EXPECT_EQ(window->LabelLimEn->text(), "OFF");
    EXPECT_EQ(window->LimText[1]->text(), "5000");
    testsupport::typeInto(window->LimText[0], "-10");
    EXPECT_EQ(params(A)[SubParam::LimiterRelease], 0x80 | 20);
    // The whole limiter section goes out although one field changed: the release keeps bit 7, and
    // -10 dB is 30 dB above -40, which in 0.2 dB steps is 150.
    EXPECT_EQ(frames(A), (Frames{frame(A, 8, {0, params(A)[124], 0x80 | 20, 150})}));
}

// Compressor codes at their ends: field, code, the text shown.
TEST_F(Dynamics, CompressorExtremesShowTheirTableEnds) {
    struct Case { int field; uint8_t code; const char* text; };
    const Case cases[] = {{0, 0, "-40"}, {0, 200, "0"},    {1, 0, "2:1"},     {1, 30, "32:1"},
                          {5, 0, "0"},   {5, 120, "12"},   {4, 0, "0.1"},     {4, 48, "2000"},
                          {3, 0, "100"}, {3, 29, "15000"}, {3, 0x80 | 29, "15000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " code " << int(c.code));
        // compByte turns the field number into the parameter byte, here with 0 for the input
        // compressor. The last row shows that field 3 reads 0x80 | 29 as plain 29.
        params(A)[size_t(ModEditSub::compByte(0, c.field))] = c.code;
        window->InitGUI(A);
        EXPECT_EQ(window->CmpText[size_t(c.field)]->text(), c.text);
    }
    params(A)[SubParam::InputCompThreshold] = 200;
    window->InitGUI(A);
    // The y coordinate grows downwards, so the highest code has the smaller y: 200 sits at 400
    // twips and 0 at 2360.
    EXPECT_EQ(window->CmpSl[0]->y(), platform::twips(400));
    params(A)[SubParam::InputCompThreshold] = 0;
    window->InitGUI(A);
    EXPECT_EQ(window->CmpSl[0]->y(), platform::twips(2360));
    // A code past the fader's range shows the nearest end.
    params(A)[SubParam::InputCompThreshold] = 250;
    window->InitGUI(A);
    EXPECT_EQ(window->CmpText[0]->text(), "0");
    // InitGUI is display only, so none of the redraws above may have sent a frame to any slot.
    for (int16_t slot = A; slot <= Sat; ++slot) EXPECT_TRUE(frames(slot).empty());
}

TEST_F(Dynamics, HardLimiterAndMakeupShowTheirSteps) {
    struct Case { int field; uint8_t code; const char* text; };
    // The hard limiter's code counts half decibels downwards, so 9 is -4.5; makeup counts tenths
    // upwards, so 15 is 1.5.
    const Case cases[] = {{0, 0, "0"}, {0, 18, "-9"}, {0, 9, "-4.5"}, {1, 120, "12"}, {1, 15, "1.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " code " << int(c.code));
        params(A)[size_t(c.field == 0 ? SubParam::HardLimiter : SubParam::HardLimiterMakeup)] = c.code;
        window->InitGUI(A);
        EXPECT_EQ(window->HLimText[size_t(c.field)]->text(), c.text);
    }
    params(A)[SubParam::HardLimiter] = 0;
    window->InitGUI(A);
    // Code 0 means 0 dB here and so sits at the top, where the compressor threshold has its code
    // 200.
    EXPECT_EQ(window->HLimSl[0]->y(), platform::twips(400));
}

// AUTO byte: sub-switches shown, knee enabled, makeup caption.
TEST_F(Dynamics, TheAutoSwitchTable) {
    // Bit 0 is AUTO CMP, bit 1 AUTO KNEE and bit 2 selects the "Max Makeup" caption. The knee
    // field is locked when bits 0 and 1 are both set, so 0x03 locks it and 0x06 does not.
    struct Case { uint8_t byte; bool shown; bool knee; const char* caption; };
    const Case cases[] = {
        {0x01, true, true, "  Makeup [dB]"}, {0x03, true, false, "  Makeup [dB]"},
        {0x05, true, true, "Max Makeup [dB]"}, {0x07, true, false, "Max Makeup [dB]"},
        // AUTO CMP off: the other two hidden, the knee enabled, the caption kept.
        {0x06, false, true, "Max Makeup [dB]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte));
        params(A)[SubParam::InputAutoCompressor] = c.byte;
        window->InitGUI(A);
        // isVisibleTo asks whether the label would show if the window did, so the result does not
        // depend on the window being on screen.
        EXPECT_EQ(window->LabelAutoCmp[1]->isVisibleTo(window), c.shown);
        EXPECT_EQ(window->ShapeAutoCmp[2]->isVisibleTo(window), c.shown);
        EXPECT_EQ(window->CmpText[2]->isEnabled(), c.knee);
        EXPECT_EQ(window->LabelCmpPar[0]->text(), c.caption);
        EXPECT_EQ(lit(window->ShapeAutoCmp[0]), (c.byte & 1) != 0);
    }
}

TEST_F(Dynamics, AnAutoClickSendsTheInputBlockAndAnOpenPartnerGetsItThreeTimes) {
    FrmEditSub* partner = open(B);
    ASSERT_NE(partner, nullptr);
    // With two SUB windows open, A has to be the current device when its switch is clicked.
    EditState::state().CurrentDevice = A;
    params(A)[SubParam::InputAutoCompressor] = 0;
    clearAll();
    window->LabelAutoCmp_Click(0);
    const auto& p = params(A);
    // The block holds bytes 60 to 65 with 60 placed after 61 and 62, and ends with the AUTO byte,
    // which the click turned from 0 into 1.
    EXPECT_EQ(frames(A), (Frames{frame7(A, {0, 0, p[61], p[62], p[60], p[63], p[64], p[65], 1})}));
    EXPECT_EQ(frames(B).size(), 3u);
    // C is linked too but has no window opened here, so it gets the block once.
    EXPECT_EQ(frames(C).size(), 1u);
    EXPECT_EQ(unitParam(C, SubParam::InputAutoCompressor), 1);
    EXPECT_TRUE(partner->LabelAutoCmp[1]->isVisibleTo(partner));
}

TEST_F(Dynamics, ALinkedInputCompressorKeepsEachTargetsAutoByte) {
    params(B)[SubParam::InputAutoCompressor] = 0x04;
    // Image and unit memory start with the same AUTO byte, so the checks below hold whichever of
    // them the sender reads.
    unit(B).write(common::kSubParamsAddress + SubParam::InputAutoCompressor, std::vector<uint8_t>{0x04});
    testsupport::typeInto(window->CmpText[4], "10");
    const Frames got = frames(B);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][3 + 9], 0x04);  // d8, the target's own AUTO byte
    EXPECT_EQ(unitParam(B, SubParam::InputAutoCompressor), 0x04);
}

TEST_F(Dynamics, AnOutputCompressorLinkedToAPartnerOnItsInputPageIsSentOnly) {
    FrmEditSub* partner = open(B);
    ASSERT_NE(partner, nullptr);
    // Taken before the edit, to show afterwards that the partner's slider did not follow.
    const int before = partner->SliderCmp[6]->value();
    EditState::state().CurrentDevice = A;
    goToOutput();
    testsupport::typeInto(window->CmpText[6], "-10");
    EXPECT_EQ(frames(B).size(), 1u);
    // The partner's image takes the new code, (-10 + 40) / 0.2 = 150, even though its window is
    // not redrawn.
    EXPECT_EQ(params(B)[SubParam::OutputCompThreshold], 150);
    EXPECT_EQ(partner->SliderCmp[6]->value(), before);
}

TEST_F(Dynamics, KnobDragsSendOnEveryMove) {
    // The drag overshoots the knob's travel and stops at the end, code 6, which is -90 + 6 * 5 =
    // -60 dB.
    testsupport::dragVertically(window->NGSl[0], {-400});
    EXPECT_EQ(params(A)[SubParam::GateThreshold], 6);
    EXPECT_EQ(window->NGText[0]->text(), "-60");
    EXPECT_EQ(frames(A).size(), 1u);
    clearAll();
    // Two moves must give two frames, for A and for the linked B; the second runs past the lower
    // end and leaves code 0.
    testsupport::dragVertically(window->CmpSl[0], {5, 400});
    EXPECT_EQ(frames(A).size(), 2u);
    EXPECT_EQ(frames(B).size(), 2u);
    EXPECT_EQ(params(A)[SubParam::InputCompThreshold], 0);
}

// Adds a read-back buffer that starts equal to A's image, so a test changes just the bytes it
// wants the sync to bring in.
class DynamicsSync : public Dynamics {
protected:
    void SetUp() override {
        // Runs first, because the lines below copy from A's image and info as the base set-up
        // leaves them.
        Dynamics::SetUp();
        readback(A) = params(A);
        DeviceImages::state().SubInfoReadback = info(A);
    }
};

TEST_F(DynamicsSync, ReadBackSectionsAreShownAndNothingIsSent) {
    // Stays in scope for the whole test, so both sync calls run with sending suspended.
    platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
    readback(A)[26] = 0; readback(A)[27] = 16; readback(A)[28] = 0x80 | 25;
    readback(A)[SubParam::InputCompKnee] = 77;
    readback(A)[SubParam::OutputCompKnee] = 66;
    readback(A)[SubParam::LimiterThreshold] = 100;
    readback(A)[SubParam::HardLimiter] = 9;
    readback(A)[SubParam::Loudness] = 0x80 | 50;
    readback(A)[SubParam::InputAutoCompressor] = 0x03;
    readback(A)[SubParam::SourceGain] = 101;
    readback(A)[SubParam::InputSource] = 0x0B;
    DeviceImages::state().SubInfoReadback[common::Info::NoiseLevel] = 15;
    DeviceImages::state().SubInfoReadback[common::Info::NoiseOn] = 1;
    ModEditSub::SyncSubInfo(A);
    ModEditSub::SyncSubParams(A);
    EXPECT_EQ(window->NGText[0]->text(), "-90");
    EXPECT_EQ(window->NGText[2]->text(), "1000");
    EXPECT_EQ(window->LabelGateEn->text(), "OFF");
    EXPECT_EQ(window->CmpText[2]->text(), "77");
    // The read-back AUTO byte 0x03 has bits 0 and 1 set, which locks the knee field while it still
    // shows the new 77.
    EXPECT_FALSE(window->CmpText[2]->isEnabled());  // AUTO KNEE
    EXPECT_EQ(window->HLimText[0]->text(), "-4.5");  // no page test
    EXPECT_EQ(window->TextDLF[0]->text(), "50");
    EXPECT_EQ(window->TextGainSrc[0]->text(), "-6");
    EXPECT_EQ(window->TextNoiseLev->text(), "-35");
    EXPECT_EQ(window->LabelNoiseGenEnable->text(), "ON");
    // The output's compressor and the limiter wait for the OUTPUT page; their bytes are taken.
    EXPECT_NE(window->CmpText[8]->text(), "66");
    EXPECT_EQ(params(A)[SubParam::OutputCompKnee], 66);
    EXPECT_EQ(params(A)[SubParam::LimiterThreshold], 100);
    // Compares the complete block, so bytes without a display check above, such as InputSource,
    // are covered as well.
    EXPECT_EQ(params(A), readback(A));
    for (int16_t slot = A; slot <= Sat; ++slot) EXPECT_TRUE(frames(slot).empty());
}

}  // namespace
