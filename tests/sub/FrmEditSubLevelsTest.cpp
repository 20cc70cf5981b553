// Gain, mute, polarity and delays of the SUB window: what each control sends to the unit and its
// linked SUBs, and what their memories hold after.
#include "tests/sub/SubWindowFixture.h"

#include "common/DeviceImageLayout.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/ModEditSub.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"
#include "tests/support/SwitchLamps.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

namespace {

using namespace editor;
using namespace subtest;
namespace SubParam = common::SubParam;

using testsupport::lit;
// Pixmap copies share one cache key, so this tests whether the button holds the very picture
// FrmEditSat hands out. A separately drawn picture with equal pixels would count as not muted.
bool mutedPicture(FrmEditSub* w) { return w->ImgMuteG->picture().cacheKey() == FrmEditSat::ImgMuteON().cacheKey(); }

// The frames a change of A reaches: A itself, B through bit 0, C through bit 2; D and the SAT none.
using LevelControls = SubWindowA;

// Typed gains: the text, the code stored and sent, what the field shows after.
struct LevelGainCase {
    const char* typed;
    // Code 131 is 0 dB and 191 is +12 dB, so the steps between are 0.2 dB (60 codes for 12 dB).
    // Code 0 is the bottom and reads "-00".
    uint8_t code;
    const char* shown;
};

TEST_F(LevelControls, TypedGainsReachTheUnitAndItsLinkedSubs) {
    const LevelGainCase cases[] = {
        {"-10.3", 80, "-10.5"},  // 0.2 dB from -10.5, 0.3 dB from -10
        {"12.1", 191, "12"},
        {"-100", 0, "-00"},
        {"0", 131, "0"},
    };
    for (const LevelGainCase& c : cases) {
        SCOPED_TRACE(c.typed);
        testsupport::typeInto(window->TextInGain[0], QString::fromLatin1(c.typed));
        // The payload is the page, a zero and the gain code; page 0 is INPUT. Typed values beyond
        // the ends are held at 191 or 0 before they are sent.
        expectReached(1, {0, 0, c.code});
        for (int16_t slot : {A, B, C}) EXPECT_EQ(unitParam(slot, SubParam::InputGain), c.code);
        EXPECT_EQ(window->TextInGain[0]->text(), c.shown);
        // The slider runs against the code: 191 stands at 1, 80 at 112 and 0 at 192.
        EXPECT_EQ(window->Slider1[0]->value(), 192 - c.code);
        // Without this, the next row would also count the frames of this one.
        clearAll();
    }
}

TEST_F(LevelControls, EachFaderStepAndDragMoveSendsOneFrameToEachUnit) {
    // The stored byte is set directly, so InitGUI has to load it into the fader before the key
    // press; otherwise the step would start from the old position.
    params(A)[20] = 131;
    window->InitGUI(A);
    clearAll();
    window->Slider1[0]->setFocus();
    QTest::keyClick(window->Slider1[0], Qt::Key_Up);
    expectReached(1, {0, 0, 132});
    clearAll();
    // Two mouse moves in one drag give two frames. The second goes far past the top, so the code
    // stops at 191 and the knob at its upper end; the code of the first move is left unchecked,
    // only its frame is counted.
    testsupport::dragVertically(window->ImgSlInGain[0], {-6, -400});
    const Frames got = frames(A);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], frame(A, 1, {0, 0, 191}));
    EXPECT_EQ(window->ImgSlInGain[0]->y(), platform::twips(1060));
    EXPECT_EQ(frames(B).size(), 2u);
    clearAll();
    testsupport::dragVertically(window->ImgSlInGain[0], {400});
    expectReached(1, {0, 0, 0});
    EXPECT_EQ(window->TextInGain[0]->text(), "-00");
    clearAll();
    // A double click brings the fader back to 0 dB, code 131, from wherever it stands, here from
    // the bottom.
    QTest::mouseDClick(window->ImgSlInGain[0], Qt::LeftButton);
    expectReached(1, {0, 0, 131});
}

TEST_F(LevelControls, TheOutputPageEditsTheOutputGainAndAnOpenPartnerOnInputGetsTheCommandOnly) {
    FrmEditSub* partner = open(B);
    ASSERT_NE(partner, nullptr);
    const int partnerFader = partner->Slider1[0]->value();
    // Opening B's window made B the current device, so A has to be made current again before its
    // window is used.
    EditState::state().CurrentDevice = A;
    goToOutput();
    testsupport::typeInto(window->TextInGain[0], "-10.3");
    expectReached(1, {1, 0, 80});
    for (int16_t slot : {A, B, C}) EXPECT_EQ(unitParam(slot, SubParam::OutputGain), 80);
    // Both pages share one fader. The partner still shows INPUT, so its fader must not jump to the
    // output gain, although B's image byte 66 has taken it.
    EXPECT_EQ(partner->Slider1[0]->value(), partnerFader);
    EXPECT_EQ(params(B)[66], 80);
}

TEST_F(LevelControls, AGainStoredByTheGroupCodeIsShownAndSent) {
    params(A)[20] = 100;
    // This path sends what the image already holds, to the named unit alone: the linked B gets no
    // frame. The fader follows to 192 - 100 = 92.
    ModEditSub::SendStoredGain_SUB(A, 0);
    EXPECT_EQ(window->Slider1[0]->value(), 92);
    EXPECT_EQ(frames(A), (Frames{frame(A, 1, {0, 0, 100})}));
    EXPECT_EQ(unitParam(A, SubParam::InputGain), 100);
    EXPECT_TRUE(frames(B).empty());
    // The output's gain while the INPUT page shows: sent, the fader keeps the input's.
    params(A)[66] = 90;
    ModEditSub::SendStoredGain_SUB(A, 1);
    EXPECT_EQ(window->Slider1[0]->value(), 92);
    EXPECT_EQ(unitParam(A, SubParam::OutputGain), 90);
}

TEST_F(LevelControls, AUnitSharingTwoBitsGetsTheChangeOncePerBit) {
    // Bits 0 and 2 are both shared with A. The links are served bit by bit with no check for units
    // already reached, so C gets the same frame twice, while B, sharing only bit 0, gets it once.
    setLinkBits(C, 0x05);
    clearAll();
    testsupport::typeInto(window->TextInGain[0], "-10.3");
    EXPECT_EQ(frames(C), (Frames{frame(C, 1, {0, 0, 80}), frame(C, 1, {0, 0, 80})}));
    EXPECT_EQ(frames(B), (Frames{frame(B, 1, {0, 0, 80})}));
}

TEST_F(LevelControls, AnOffLinePartnerTakesTheImageOnly) {
    Devices::record(B).IsOnline = 0;
    const uint8_t before = unitParam(B, SubParam::InputMute);
    window->ImgMuteG_Click();
    EXPECT_TRUE(frames(B).empty());
    // The editor's image of B follows the change, while the unit's own memory, read below, keeps
    // its old byte because nothing was sent.
    EXPECT_EQ(params(B)[SubParam::InputMute], params(A)[SubParam::InputMute]);
    EXPECT_EQ(unitParam(B, SubParam::InputMute), before);
    EXPECT_EQ(frames(C).size(), 1u);
}

TEST_F(LevelControls, MuteActsOnBothPages) {
    params(A)[21] = 0;
    window->ImgMuteG_Click();
    expectReached(3, {0, 0, 1});
    expectHeld(SubParam::InputMute, 1);
    EXPECT_TRUE(mutedPicture(window));
    goToOutput();
    window->ImgMuteG_Click();
    // The first byte stays 0 on the OUTPUT page too: there is one mute for both pages, so this
    // second click undoes the first.
    expectReached(3, {0, 0, 0});
    EXPECT_FALSE(mutedPicture(window));
}

TEST_F(LevelControls, PolarityActsOnTheInputPageOnly) {
    params(A)[22] = 0;
    QTest::mouseClick(window->LabelCheckPhase[0], Qt::LeftButton);
    expectReached(4, {0, 0, 1});
    for (int16_t slot : {A, B, C}) EXPECT_EQ(unitParam(slot, SubParam::InputPolarity), 1);
    EXPECT_TRUE(lit(window->ShapeCheckPhase[0]));
    goToOutput();
    // Calling the handler directly passes by any hidden or disabled state of the label, so the
    // handler itself has to ignore the click on this page.
    window->LabelCheckPhase_Click(0);
    for (int16_t slot = A; slot <= Sat; ++slot) EXPECT_TRUE(frames(slot).empty());
    EXPECT_EQ(params(A)[22], 1);
}

// Typed delays: the page, the unit (0 ms, 1 m), the text; the bytes stored and sent; the text shown.
struct DelayCase {
    int16_t page;
    int16_t unit;
    const char* typed;
    // In the rows below b stays 0, c is whole milliseconds and d counts 1/48 ms, from 0 to 47. So
    // 12.5 ms is 12 and 24, since 24/48 is 0.5.
    uint8_t b, c, d;
    const char* shown;
};

// Metres are converted at 0.34 m per ms. Typing 20 m asks for about 58.8 ms; the output page stops
// at 40 ms and 47 steps, 40.979 ms, which shows as 13.932 m. The input page stops at 200 ms and 47
// steps.
TEST_F(LevelControls, TypedDelaysReachTheUnitAndItsLinkedSubs) {
    logInAdmin(A);
    const DelayCase cases[] = {
        {0, 0, "12.5", 0, 12, 24, "12.5"},
        {0, 1, "1", 0, 2, 45, "0.998"},       // 2.941 ms
        {0, 0, "0.999", 0, 0, 47, "0.979"},   // 48 steps held at 47
        {0, 0, "250", 0, 200, 47, "200.979"},
        {1, 0, "50", 0, 40, 47, "40.979"},
        {1, 1, "20", 0, 40, 47, "13.932"},
        // A key the field does not take becomes a blank, and the number ends there.
        {0, 0, "12x5", 0, 12, 0, "12"},
        {0, 0, "7-5", 0, 7, 0, "7"},
        {0, 0, "3,5", 0, 3, 24, "3.5"},
    };
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " page " << c.page << " unit " << c.unit);
        window->SetPageTab(A, c.page);
        window->DelayItemSelected(c.unit);
        // Page and unit are chosen first and the frames cleared after, so that only the typed
        // delay is counted.
        clearAll();
        // A value out of range is corrected silently: the count of message boxes must not grow.
        const size_t messagesBefore = boxes.shown().size();
        testsupport::typeInto(window->TextDly[size_t(c.page)], QString::fromLatin1(c.typed));
        expectReached(2, {uint8_t(c.page), 0, c.b, c.c, c.d});
        const int first = c.page == 0 ? SubParam::InputDelay : SubParam::OutputDelay;
        for (int16_t slot : {A, B, C}) {
            EXPECT_EQ(unitParam(slot, first), c.b);
            EXPECT_EQ(unitParam(slot, first + 1), c.c);
            EXPECT_EQ(unitParam(slot, first + 2), c.d);
        }
        EXPECT_EQ(window->TextDly[size_t(c.page)]->text(), c.shown);
        EXPECT_EQ(window->UpDownDlyA[size_t(c.page)]->UpDownVal, c.c);
        EXPECT_EQ(window->UpDownDlyF[size_t(c.page)]->UpDownVal, c.d);
        EXPECT_EQ(boxes.shown().size(), messagesBefore);
    }
}

TEST_F(LevelControls, DelayArrowsSendWholeAndFineSteps) {
    params(A)[23] = 0; params(A)[24] = 10; params(A)[25] = 24;
    window->InitGUI(A);
    clearAll();
    // Argument 1 steps up and 0 steps down. The fine arrow moves d from 24 to 25; the whole arrow
    // then moves c from 10 to 9 and leaves d at 25. Both send all three bytes.
    window->UpDownDlyF[0]->Label1_MouseDown(1);
    window->UpDownDlyF[0]->Label1_MouseUp(1);
    expectReached(2, {0, 0, 0, 10, 25});
    clearAll();
    window->UpDownDlyA[0]->Label1_MouseDown(0);
    window->UpDownDlyA[0]->Label1_MouseUp(0);
    expectReached(2, {0, 0, 0, 9, 25});
}

TEST_F(LevelControls, TheUnitMenuChangesOnlyTheShownNumbers) {
    params(A)[23] = 0; params(A)[24] = 10; params(A)[25] = 24;
    // The group delay has the same three-byte form, here 10 ms. In metres it shows as 10 x 0.34 =
    // 3.4, and the unit's own 10.5 ms as 3.57.
    info(A)[230] = 0; info(A)[231] = 10; info(A)[232] = 0;
    window->InitGUI(A);
    clearAll();
    EXPECT_EQ(window->TextDly[0]->text(), "10.5");
    EXPECT_EQ(window->LabelDelayGroup->text(), "+10");
    EXPECT_EQ(window->LabelUnitDelay[1]->text(), "DELAY [ms]");
    window->DelayItemSelected(1);
    EXPECT_EQ(window->TextDly[0]->text(), "3.57");
    EXPECT_EQ(window->LabelDelayGroup->text(), "+3.4");
    EXPECT_EQ(window->LabelUnitDelay[0]->text(), "DELAY [m]");
    EXPECT_EQ(window->LabelUnitDelay[1]->text(), "DELAY [m]");
    // Going back gives exactly 10.5 because the stored bytes were never converted, only the text.
    window->DelayItemSelected(0);
    EXPECT_EQ(window->TextDly[0]->text(), "10.5");
    for (int16_t slot = A; slot <= Sat; ++slot) EXPECT_TRUE(frames(slot).empty());
    EXPECT_EQ(params(A)[24], 10);
}

TEST_F(LevelControls, ALinkedDelayReachesAnOpenPartnerOnTheOtherPage) {
    FrmEditSub* partner = open(B);
    ASSERT_NE(partner, nullptr);
    EditState::state().CurrentDevice = A;
    goToOutput();
    testsupport::typeInto(window->TextDly[1], "30");
    // Unlike the shared gain fader, the delay has its own fields for each page, so the partner's
    // output fields can be updated while it shows INPUT.
    EXPECT_EQ(partner->UpDownDlyA[1]->UpDownVal, 30);
    EXPECT_EQ(partner->TextDly[1]->text(), "30");
    EXPECT_EQ(frames(B), (Frames{frame(B, 2, {1, 0, 0, 30, 0})}));
}

TEST_F(LevelControls, TheGroupGainOffsetShowsOnTheInputPageOnly) {
    struct Case { uint8_t code; bool visible; const char* caption; };
    // Ten codes of 0.2 dB on either side of 131 give +2dB and -2dB; at 131 there is no offset and
    // the label is hidden.
    const Case cases[] = {{131, false, ""}, {141, true, "+2dB"}, {121, true, "-2dB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        info(A)[common::Info::GroupGain] = c.code;
        ModEditSub::ShowGroupGainOffset_SUB(A);
        EXPECT_EQ(window->LabelGainGroup[0]->isVisibleTo(window), c.visible);
        if (c.visible) {
            EXPECT_EQ(window->LabelGainGroup[0]->text(), c.caption);
        }
    }
    goToOutput();
    // This code would show +2dB on the INPUT page, so the hidden label here is due to the page and
    // not to a zero offset.
    info(A)[common::Info::GroupGain] = 141;
    ModEditSub::ShowGroupGainOffset_SUB(A);
    EXPECT_FALSE(window->LabelGainGroup[0]->isVisibleTo(window));
}

}  // namespace
