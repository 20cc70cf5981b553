/*
 * Drives the dynamics, noise generator and source controls of one unit's window and compares three
 * things: the text and look of the controls, the parameter and info bytes of the image, and the
 * frames that reach the simulated units. The fixture fills the images of a linked pair before it
 * opens the first window, so each test starts from known indexes. A user action should change the
 * image, go out once and reach the linked unit once, whether or not that unit has a window of its
 * own. The last test goes the other way, from a change on the unit through the poll to the window.
 */
#include "tests/sat/SatWindowFixture.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>

namespace {

using namespace editor;
namespace MES = editor::ModEditSat;
using namespace sattest;

// The linked pair; device 1's window open on the INPUT page.
class DynamicsControls : public LinkedSatWindows {
protected:
    // Calls SatWindows::SetUp() directly and then does the pairing and opening itself, because the
    // image bytes have to be in place before the window reads them.
    void SetUp() override {
        SatWindows::SetUp();
        addPair();
        for (int16_t d : {1, 2}) {
            info(d)[222] = 0;
            info(d)[223] = 0;
            // The noise level is shown as the byte minus 50, so 20 stands for -30 dB.
            info(d)[224] = 20;
            auto& p = params(d);
            // Gate bytes: threshold index 2 is -90 + 2 * 5 = -80, index 5 is a release of 80, and
            // 0x03 holds attack index 3, shown as 4, with the off flag in bit 7 clear.
            p[26] = 2; p[27] = 5; p[28] = 0x03;
            // Input compressor: 327 holds the auto flags, 328 the threshold in steps of 0.2 dB
            // from -40 (150 gives -10), then attack, release, ratio (index 2 is 4:1), knee and
            // makeup in tenths.
            p[327] = 0; p[328] = 150; p[329] = 20; p[330] = 10; p[331] = 2; p[332] = 50; p[333] = 13;
            for (int o = 0; o < 2; ++o) {
                // Output values sit in pairs, the first byte for output 0 and the next for output
                // 1, so a page that takes the wrong one of the two is caught by its address.
                p[474 + o] = 100; p[476 + o] = 10; p[478 + o] = 5; p[480 + o] = 4; p[482 + o] = 30; p[484 + o] = 0;
                p[501 + o] = 0; p[486 + o] = 200; p[488 + o] = 36; p[490 + o] = 20;
            }
        }
        // Differs from unit 1 on purpose: the source test uses it to see that a linked change
        // leaves this byte alone.
        params(2)[18] = 90;
        openFirst();
    }
};

TEST_F(DynamicsControls, TheWindowShowsTheImagesWithoutSending) {
    EXPECT_EQ(window->NGText[0]->text(), "-80");
    EXPECT_EQ(window->NGText[1]->text(), "4");
    EXPECT_EQ(window->NGText[2]->text(), "80");
    EXPECT_EQ(window->LabelGateEn->text(), "ON");
    EXPECT_EQ(window->CmpText[0]->text(), "-10");
    EXPECT_EQ(window->CmpText[1]->text(), "4:1");
    EXPECT_EQ(window->CmpText[3]->text(), "700");
    EXPECT_EQ(window->CmpText[5]->text(), "1.3");
    // The slider runs against the byte: 201 - 150 = 51.
    EXPECT_EQ(window->SliderCmp[0]->value(), 51);
    // Positions count from the top starting at 1, so threshold index 2 of 0 to 6 is position 7 - 2
    // = 5.
    EXPECT_EQ(window->NGSl[0]->y(), platform::twips(platform::KnobFader::knobTop(5, 7, 400, 1960)));
    EXPECT_TRUE(frames(1).empty());
}

TEST_F(DynamicsControls, SwitchClicksSendOnceAndLinkOnce) {
    QTest::mouseClick(window->LabelGateEn, Qt::LeftButton);
    // Bit 7 set means off and the attack index below it stays: 0x03 becomes 0x83. The frame
    // carries release, this byte and threshold together.
    EXPECT_EQ(params(1)[28], 0x83);
    EXPECT_EQ(window->LabelGateEn->text(), "OFF");
    EXPECT_EQ(frames(1), (Frames{frame(1, 9, {0, 5, 0x83, 2})}));
    EXPECT_EQ(frames(2), (Frames{frame(2, 9, {0, 5, 0x83, 2})}));
    clear();
    QTest::mouseClick(window->LabelCmpEn[0], Qt::LeftButton);
    QTest::mouseClick(window->LabelCmpEn[0], Qt::LeftButton);
    EXPECT_EQ(params(1)[330], 10);  // twice restores the byte; the release index never moved
    // A compressor frame carries the whole block, not just the byte that changed. The release byte
    // holds the off flag in bit 7, so 10 goes out as 0x8A when the compressor is switched off.
    const auto on = frame7(1, {0, 0, 20, 10, 150, 2, 50, 13, 0});
    const auto off = frame7(1, {0, 0, 20, 0x8A, 150, 2, 50, 13, 0});
    EXPECT_EQ(frames(1), (Frames{off, on}));
    EXPECT_EQ(frames(2).size(), 2u);
}

TEST_F(DynamicsControls, AutoSwitchesShowTheirOptionsAndSendTheWholeCompressor) {
    EXPECT_FALSE(window->LabelAutoCmp[1]->isVisibleTo(window));
    QTest::mouseClick(window->LabelAutoCmp[0], Qt::LeftButton);
    EXPECT_TRUE(window->LabelAutoCmp[1]->isVisibleTo(window));
    QTest::mouseClick(window->LabelAutoCmp[1], Qt::LeftButton);
    EXPECT_FALSE(window->CmpText[2]->isEnabled());
    QTest::mouseClick(window->LabelAutoCmp[2], Qt::LeftButton);
    EXPECT_EQ(window->LabelCmpPar[0]->text(), "Max Makeup [dB]");
    // Each of the three switches owns one bit: 0x01, 0x02 and 0x04 add up to 0x07.
    EXPECT_EQ(params(1)[327], 0x07);
    EXPECT_EQ(frames(1).back(), frame7(1, {0, 0, 20, 10, 150, 2, 50, 13, 0x07}));
    EXPECT_EQ(frames(1).size(), 3u);
    EXPECT_EQ(frames(2).size(), 3u);
    // The knee opens again although its own switch was not clicked, because that option counts
    // only while AUTO CMP is on. The makeup caption does not depend on it and stays.
    QTest::mouseClick(window->LabelAutoCmp[0], Qt::LeftButton);  // AUTO CMP off: knee editable again
    EXPECT_TRUE(window->CmpText[2]->isEnabled());
    EXPECT_FALSE(window->LabelAutoCmp[1]->isVisibleTo(window));
    EXPECT_EQ(window->LabelCmpPar[0]->text(), "Max Makeup [dB]");
}

TEST_F(DynamicsControls, EachKnobMoveSendsOneFrameToEachLinkedUnit) {
    const int step = platform::twips(1960) / 6;  // one gate threshold step
    // Two moves that each change the index give two frames. A move past the end is held at index
    // 6, which is -90 + 6 * 5 = -60, with the knob at the top of its travel.
    testsupport::dragVertically(window->NGSl[0], {-step, -2 * step - 40});
    // Threshold index 2 -> 3 -> held at the top of the travel (index 6, -60 dBfs).
    const Frames one{frame(1, 9, {0, 5, 0x03, 3}), frame(1, 9, {0, 5, 0x03, 6})};
    EXPECT_EQ(frames(1), one);
    EXPECT_EQ(frames(2), (Frames{frame(2, 9, {0, 5, 0x03, 3}), frame(2, 9, {0, 5, 0x03, 6})}));
    EXPECT_EQ(window->NGText[0]->text(), "-60");
    EXPECT_EQ(window->NGSl[0]->y(), platform::twips(400));
    // Releasing the knob has to end the drag state, which is shared by the whole editor.
    EXPECT_EQ(EditState::state().DragActive, 0);
}

TEST_F(DynamicsControls, KeyboardOnAHiddenSliderAppliesOnce) {
    window->SliderCmp[4]->setFocus();
    // The slider holds 49 minus the attack index, so this key takes it from 29 to 30 while the
    // index drops from 20 to 19. One frame shows that the value change is not applied a second
    // time.
    QTest::keyClick(window->SliderCmp[4], Qt::Key_Down);  // the knob goes down: attack index - 1
    EXPECT_EQ(params(1)[329], 19);
    EXPECT_EQ(frames(1), (Frames{frame7(1, {0, 0, 19, 10, 150, 2, 50, 13, 0})}));
    EXPECT_EQ(frames(2).size(), 1u);
    EXPECT_EQ(window->CmpText[4]->text(), "24");
}

// Whichever knob the user takes shows the focused picture until another control takes the focus.
TEST_F(DynamicsControls, TheKnobTakenShowsTheFocusedPictureInEveryFamily) {
    using Look = platform::KnobFader::Look;
    struct Case { const char* family; int16_t page; platform::KnobFader* fader; };
    // The same input gain fader serves both pages, as input gain on page 0 and output gain on page
    // 1, so the page has to be right before it is taken.
    const Case cases[] = {
        {"gate threshold", 0, window->FaderNG[0]},       {"gate release", 0, window->FaderNG[2]},
        {"input compressor", 0, window->FaderCmp[0]},    {"input compressor makeup", 0, window->FaderCmp[5]},
        {"loudness low boost", 0, window->FaderDLF[0]},  {"loudness high boost", 0, window->FaderDLF[1]},
        {"input gain", 0, window->FaderInGain[0]},       {"output compressor", 1, window->FaderCmp[6]},
        {"limiter threshold", 1, window->FaderLim[0]},   {"limiter attack", 1, window->FaderLim[2]},
        {"hard limiter", 1, window->FaderHLim[0]},       {"hard limiter makeup", 1, window->FaderHLim[1]},
        {"output gain", 1, window->FaderInGain[0]},
    };
    // The window the user clicks in is the active one: only there does a control take the focus.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    platform::KnobFader* before = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        if (EditState::editPage(1) != c.page) window->SetPageTab(1, c.page);
        // Has to be Normal first, otherwise the check after the press would prove nothing.
        ASSERT_EQ(c.fader->look(), Look::Normal);
        // An empty list of moves is a press and a release in place.
        testsupport::dragVertically(c.fader->Knob, {});
        EXPECT_EQ(c.fader->look(), Look::Selected);
        // The fader taken before must have given up its picture when the focus moved, also across
        // a page change.
        if (before && before != c.fader) { EXPECT_EQ(before->look(), Look::Normal); }
        before = c.fader;
    }
    window->LimText[0]->setFocus();
    EXPECT_EQ(before->look(), Look::Normal);
    EXPECT_TRUE(frames(1).empty());  // taking a knob without moving it sends nothing
}

TEST_F(DynamicsControls, TypedEntriesConvertClampAndRefuse) {
    // A case gives the text typed, the text shown after rounding or clamping, and the image byte
    // with the index it must then hold.
    struct Case { QLineEdit* box; const char* typed; const char* shown; int byte; int value; };
    // "-12.25" is (40 - 12.25) / 0.2 = 138.75, so index 139, shown as -12.2. Where the scale is a
    // list, the nearest entry wins: 38 becomes 40 at index 24. Values beyond an end stop at that
    // end, as -45 does at -40.
    const Case cases[] = {
        {window->CmpText[0], "-45", "-40", 328, 0},
        {window->CmpText[0], "-12.25", "-12.2", 328, 139},
        {window->CmpText[1], "32.5", "32:1", 331, 30},
        {window->CmpText[1], "40", "32:1", 331, 30},  // past the fader: its last ratio
        {window->CmpText[2], "150", "100", 332, 100},
        {window->CmpText[4], "38", "40", 329, 24},
        {window->CmpText[5], "1.27", "1.3", 333, 13},
        {window->NGText[0], "-72", "-70", 26, 4},
        {window->NGText[0], "-72.5", "-90", 26, 0},  // the point is dropped: -725
        {window->NGText[1], "7", "5", 28, 4},
        {window->NGText[2], "5000", "1000", 27, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        clear();
        testsupport::typeInto(c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.box->text(), c.shown);
        EXPECT_EQ(params(1)[size_t(c.byte)], c.value);
        // One frame goes out even when the byte ends up unchanged, as with "40" typed after
        // "32.5", both index 30.
        EXPECT_EQ(frames(1).size(), 1u);
        EXPECT_EQ(frames(2).size(), 1u);
    }
    EXPECT_TRUE(boxes.shown().empty());

    clear();
    const uint8_t before = params(1)[26];
    // A lone minus sign is not a number. The box must return to the value it had, here the -90
    // left by the cases above, with a warning and nothing sent.
    testsupport::typeInto(window->NGText[0], "-");
    testsupport::typeInto(window->CmpText[3], "-");
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "Wrong value");
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Warning);
    EXPECT_EQ(window->NGText[0]->text(), "-90");
    EXPECT_EQ(window->CmpText[3]->text(), "700");
    EXPECT_EQ(params(1)[26], before);
    EXPECT_TRUE(frames(1).empty());

    // The flag switches the message texts to Chinese. It is global and would carry over into later
    // tests, so it is put back at the end.
    globals().LanguageFlag = 1;
    testsupport::typeInto(window->TextNoiseLev, "-");
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[2].text, QStringLiteral("  不正确的值"));
    EXPECT_EQ(boxes.shown()[2].title, QStringLiteral("警告"));
    globals().LanguageFlag = 0;
}

TEST_F(DynamicsControls, NoiseGeneratorSwitchesTypesAndLevels) {
    // Written straight into the image, so the first click has to read 7 as on and turn it off.
    // Switching on again writes 1 and does not bring back the 7.
    info(1)[222] = 7;  // any non-zero byte is on
    QTest::mouseClick(window->LabelNoiseGenEnable, Qt::LeftButton);
    EXPECT_EQ(info(1)[222], 0);
    QTest::mouseClick(window->LabelNoiseGenEnable, Qt::LeftButton);
    EXPECT_EQ(info(1)[222], 1);
    // While the generator runs, the input sources are locked and the noise types are open.
    EXPECT_FALSE(window->LabelInpSource[0]->isEnabled());
    EXPECT_TRUE(window->LabelOptionNoiseGenType[1]->isEnabled());
    QTest::mouseClick(window->LabelOptionNoiseGenType[0], Qt::LeftButton);  // WHITE already: nothing
    QTest::mouseClick(window->LabelOptionNoiseGenType[1], Qt::LeftButton);
    // -5 is above the top of the range and becomes -10, stored as 40. One click on the down button
    // then gives 39, shown as -11.
    testsupport::typeInto(window->TextNoiseLev, "-5");
    EXPECT_EQ(window->TextNoiseLev->text(), "-10");
    EXPECT_EQ(window->UpDownNoiseLev->UpDownVal, 40);
    window->UpDownNoiseLev->Label1_MouseDown(0);
    window->UpDownNoiseLev->Label1_MouseUp(0);
    EXPECT_EQ(window->TextNoiseLev->text(), "-11");
    // Frames hold on/off, type and level. There are five for six actions, because the click on the
    // type already chosen sends nothing.
    EXPECT_EQ(frames(1), (Frames{frame(1, 12, {0, 0, 20}), frame(1, 12, {1, 0, 20}), frame(1, 12, {1, 1, 20}),
                                 frame(1, 12, {1, 1, 40}), frame(1, 12, {1, 1, 39})}));
    EXPECT_EQ(frames(2).size(), 5u);
    EXPECT_EQ(info(2)[224], 39);
}

TEST_F(DynamicsControls, SourceClicksFollowThePairRule) {
    // The two units start with different source bytes, so the result shows what the pair shares.
    params(1)[17] = 0x01;
    params(2)[17] = 0x11;
    Devices::record(1).ModelVariant = 1;
    Devices::record(2).ModelVariant = 1;
    QTest::mouseClick(window->LabelInpSource[0], Qt::LeftButton);  // the only source: nothing
    EXPECT_TRUE(frames(1).empty());
    QTest::mouseClick(window->LabelInpSource[1], Qt::LeftButton);
    // Adds 0x08 to 0x01. Unit 2 gets the same 0x09, which drops its own 0x10, but it keeps its own
    // bytes 18 and 19, such as the 90 from the fixture.
    EXPECT_EQ(params(1)[17], 0x09);
    EXPECT_TRUE(window->LabelDanteLR[0]->isEnabled());
    EXPECT_EQ(frames(1), (Frames{frame(1, 11, {0, 0x09, params(1)[18], params(1)[19]})}));
    EXPECT_EQ(frames(2), (Frames{frame(2, 11, {0, 0x09, 90, params(2)[19]})}));

    Devices::record(1).ModelVariant = 2;
    // The source labels follow the model variant only when the window is set up again.
    window->InitGUI(1);
    EXPECT_EQ(window->LabelInpSourceFix[1]->text(), "BLUETOOTH");
    Devices::record(1).ModelVariant = 0;  // no second source: ANALOG alone
    window->InitGUI(1);
    EXPECT_FALSE(window->LabelInpSource[1]->isVisibleTo(window));
    EXPECT_FALSE(window->LabelDanteLR[0]->isVisibleTo(window));
    EXPECT_TRUE(window->LabelInpSource[0]->isVisibleTo(window));
}

TEST_F(DynamicsControls, OutputPagesEditTheirOwnCompressorAndLimiter) {
    window->SetPageTab(1, 2);
    clear();
    // Page 2 is output 1, so its bytes are the second of each pair: 487, 489, 491 and 502.
    EXPECT_EQ(window->LimText[0]->text(), MES::limText(0, params(1)[487]));
    QTest::mouseClick(window->LabelLimEn, Qt::LeftButton);
    EXPECT_EQ(params(1)[491] & 0x80, 0x80);
    EXPECT_EQ(frames(1), (Frames{frame(1, 8, {1, params(1)[489], params(1)[491], params(1)[487]})}));
    clear();
    // 13 is not on the attack scale and snaps to 12, index 10.
    testsupport::typeInto(window->LimText[2], "13");
    EXPECT_EQ(params(1)[489], 10);
    EXPECT_EQ(window->LimText[2]->text(), "12");
    QTest::mouseClick(window->LabelAutoCmpOut[0], Qt::LeftButton);
    EXPECT_EQ(params(1)[502], 0x01);
    EXPECT_EQ(params(1)[501], 0x00);
    const Frames got = frames(1);
    ASSERT_EQ(got.size(), 2u);
    // Parameters start at byte 4 of a frame. The first two are both 1 for this output, where the
    // input compressor sends 0 and 0, and byte 12 is the ninth, the auto flags.
    EXPECT_EQ(got[1][4], 1);
    EXPECT_EQ(got[1][5], 1);
    EXPECT_EQ(got[1][12], 0x01);
}

// A linked unit whose window is open takes the change through its window: its controls show
// it and it gets one frame per shared bit, not one more from a control that code moved.
TEST_F(DynamicsControls, LinkedOpenWindowsShowTheChangeAndSendOnce) {
    FrmEditSat* other = open(2);
    ASSERT_NE(other, nullptr);
    clear();
    testsupport::typeInto(window->CmpText[4], "38");
    EXPECT_EQ(other->CmpText[4]->text(), "40");
    // Attack index 24 puts the slider at 49 - 24 = 25. Code moves it here, and that must not send
    // a second frame.
    EXPECT_EQ(other->SliderCmp[4]->value(), 49 - 24);
    EXPECT_EQ(frames(2), (Frames{frame7(2, {0, 0, 24, 10, 150, 2, 50, 13, 0})}));
    clear();
    testsupport::typeInto(window->TextNoiseLev, "-20");
    EXPECT_EQ(other->TextNoiseLev->text(), "-20");
    EXPECT_EQ(other->UpDownNoiseLev->UpDownVal, 30);
    EXPECT_EQ(frames(2).size(), 1u);
}

// A change made on the unit itself shows in its open window through the poll and the automatic
// update, and nothing goes back.
TEST_F(DynamicsControls, FrontPanelChangesShowWithoutAnEcho) {
    const auto address = [](int position) {
        return uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(position));
    };
    // One write covers the three gate bytes: threshold index 6 is -60, release index 16 is 1000,
    // and bit 7 of 0x99 turns the gate off.
    sim(1).frontPanelWrite(address(26), std::vector<uint8_t>{6, 16, 0x99}, 0x02);
    sim(1).frontPanelWrite(address(331), std::vector<uint8_t>{30}, 0x02);
    // 224 is an info address and needs no conversion; 12 - 50 gives the -38 checked below.
    sim(1).frontPanelWrite(224, std::vector<uint8_t>{12}, 0x02);
    ModVuMeter::PollDevices();
    EXPECT_EQ(window->NGText[0]->text(), "-60");
    EXPECT_EQ(window->NGText[1]->text(), "1000");
    EXPECT_EQ(window->LabelGateEn->text(), "OFF");
    EXPECT_EQ(window->CmpText[1]->text(), "32:1");
    EXPECT_EQ(window->TextNoiseLev->text(), "-38");
    // Unit 2 did not change and sees only the poll, command 24. Unit 1 may also see 22, the read
    // that fetches the changed bytes; any other command would be an echo of its own values.
    for (const auto& f : sim(1).received()) EXPECT_TRUE(f.command == 24 || f.command == 22) << int(f.command);
    for (const auto& f : sim(2).received()) EXPECT_EQ(f.command, 24);
}

}  // namespace
