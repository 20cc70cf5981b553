/*
 * Drives the gain, mute, polarity, loudness, source gain and room correction controls of the SAT
 * edit window on two linked units. Each change is checked in up to three places: the texts, lamps
 * and sliders of the window, the units' byte images (params and info), and the frames sent to
 * units 1 and 2. The fixture fills both images before it opens unit 1's window, because the window
 * takes its values from them; a test that alters an image by hand calls InitGUI or SetPageTab to
 * bring the change onto the screen. Sent frames pile up until clear(), so tests clear just before
 * the step they measure. The later tests also go the other way, from a change on the simulated
 * unit through PollDevices into the window, and from the controls out to the group window hooks.
 */
#include "tests/sat/SatWindowFixture.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"
#include "tests/support/SwitchLamps.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>

#include <functional>
#include <string_view>
#include <tuple>

namespace {

using namespace editor;
namespace MES = editor::ModEditSat;
using namespace sattest;

using testsupport::lit;
// Compares picture identity, not pixels: cache keys match while both pictures share the same data,
// so this holds only if the window shows the very picture ImgMuteON() hands out, not a repainted
// look-alike.
bool mutedPicture(FrmEditSat* w) { return w->ImgMuteG->picture().cacheKey() == FrmEditSat::ImgMuteON().cacheKey(); }

// The linked pair, both with a DANTE second source; device 1's window open on the INPUT page.
class GainControls : public LinkedSatWindows {
protected:
    // The order matters: the pair must exist before its images are filled, and the images must be
    // filled before openFirst(), as the first test reads the window without a further InitGUI.
    void SetUp() override {
        SatWindows::SetUp();
        addPair();
        for (int16_t d : {1, 2}) {
            Devices::record(d).ModelVariant = 1;
            // Gain bytes from 81 up are in steps of 0.2 dB with 131 as 0 dB: (131 - 131) / 5 = 0,
            // so the group offset is zero here and its label stays hidden.
            info(d)[229] = 131;
            info(d)[222] = 0;  // noise generator off: the source fields are enabled
            auto& p = params(d);
            p[17] = 0x01;
            // The two source gains: 101 is (101 - 131) / 5 = -6 dB and 111 is -4 dB.
            p[18] = 101; p[19] = 111;
            // Input gain at 0 dB, then the input's mute and polarity, both off.
            p[20] = 131; p[21] = 0; p[22] = 0;
            // Output side: one gain byte per channel, 121 (-2 dB) for page 1 and 100 (-6.2 dB) for
            // HIGH on page 2. Mute and polarity are one byte each for both channels, with bit
            // value 1 for page 1 and 2 for HIGH.
            p[334] = 121; p[335] = 100; p[336] = 0; p[337] = 0;
            // The loudness pair sits in the reverse order of its fields: position 30 feeds
            // TextDLF[0] and its ON/OFF switch, position 29 feeds TextDLF[1].
            p[29] = 60; p[30] = 40;
            p[500] = 50;
        }
        // Unit 2 gets source bits that differ from unit 1's, so a frame to unit 2 shows whether it
        // was built from that unit's own image or copied from unit 1.
        params(2)[17] = 0x09;
        openFirst();
    }
};

TEST_F(GainControls, TheWindowShowsTheImagesWithoutSending) {
    EXPECT_EQ(window->TextInGain[0]->text(), "0");
    // The slider runs against the code, as 192 - code: 192 - 131 = 61. The top of the fader is
    // value 1 (code 191), the bottom 192 (code 0).
    EXPECT_EQ(window->Slider1[0]->value(), 61);
    // (61 - 1) / 191 x 2460 + 1060 twips, cut to whole twips.
    EXPECT_EQ(window->ImgSlInGain[0]->y(), platform::twips(1832));
    EXPECT_FALSE(window->LabelGainGroup[0]->isVisibleTo(window));
    EXPECT_EQ(window->TextDLF[0]->text(), "40");
    EXPECT_EQ(window->TextDLF[1]->text(), "60");
    // The loudness sliders also run downwards, as 101 - percentage: 101 - 40 = 61.
    EXPECT_EQ(window->SliderDLF[0]->value(), 61);
    EXPECT_EQ(window->LabelDLFEn->text(), "ON");
    EXPECT_TRUE(lit(window->ShapeDLFEn));
    EXPECT_EQ(window->TextGainSrc[0]->text(), "-6");
    EXPECT_EQ(window->TextGainSrc[1]->text(), "-4");
    EXPECT_TRUE(window->TextGainSrc[0]->isEnabled());
    EXPECT_FALSE(window->UpDownGainSrc[1]->isEnabled());  // the second source is not selected
    EXPECT_EQ(window->TextRoomCorrection->text(), "50");
    // The arrows count in steps of 5 %, so 50 % is step 10.
    EXPECT_EQ(window->UpDownRoomCorrection->UpDownVal, 10);
    EXPECT_FALSE(mutedPicture(window));
    EXPECT_FALSE(lit(window->ShapeCheckPhase[0]));
    EXPECT_TRUE(frames(1).empty());

    // The group gain offset shows on the input pages only.
    info(1)[229] = 136;
    // Writing the info image does not touch the window, so it is refreshed here. Byte 136 gives
    // (136 - 131) / 5 = +1 dB, and a nonzero offset makes the label appear.
    window->InitGUI(1);
    EXPECT_TRUE(window->LabelGainGroup[0]->isVisibleTo(window));
    EXPECT_EQ(window->LabelGainGroup[0]->text(), "+1dB");
    // Page 3 belongs to the input side, so the label stays; page 2 is an output channel and hides
    // it.
    window->SetPageTab(1, 3);
    EXPECT_TRUE(window->LabelGainGroup[0]->isVisibleTo(window));
    window->SetPageTab(1, 2);
    EXPECT_FALSE(window->LabelGainGroup[0]->isVisibleTo(window));
    EXPECT_EQ(window->TextInGain[0]->text(), "-6.2");  // HIGH's code 100
    // Bit 7 of this byte marks loudness as off and the low seven bits keep the percentage, so the
    // stored value survives switching off: 0x80 | 40 = 168 still places the slider at 101 - 40 =
    // 61.
    params(1)[30] = 0x80 | 40;  // OFF: the slider stands where the percentage puts it
    window->InitGUI(1);
    EXPECT_EQ(window->LabelDLFEn->text(), "OFF");
    EXPECT_EQ(window->SliderDLF[0]->value(), 61);
    EXPECT_TRUE(frames(1).empty());
}

TEST_F(GainControls, EachFaderStepSendsOneFrameToEachUnit) {
    window->Slider1[0]->setFocus();
    QTest::keyClick(window->Slider1[0], Qt::Key_Up);
    QTest::keyClick(window->Slider1[0], Qt::Key_Up);
    // Command 1 carries the side (0 input, 1 output), the channel index within that side, and the
    // gain code. Two key presses take 131 to 132 and 133, and (133 - 131) / 5 is the 0.4 dB shown.
    EXPECT_EQ(frames(1), (Frames{frame(1, 1, {0, 0, 132}), frame(1, 1, {0, 0, 133})}));
    EXPECT_EQ(frames(2), (Frames{frame(2, 1, {0, 0, 132}), frame(2, 1, {0, 0, 133})}));
    EXPECT_EQ(window->TextInGain[0]->text(), "0.4");
    EXPECT_EQ(params(2)[20], 133);

    // A drag sends on every move; past the ends it holds the fader's limits.
    clear();
    testsupport::dragVertically(window->ImgSlInGain[0], {-6, -400});
    Frames got = frames(1);
    ASSERT_EQ(got.size(), 2u);
    // Index 6 of a frame is the third payload byte, here the gain code. The small first move is
    // checked as a range between the old code and the limit, so the test does not hang on an exact
    // pixel-to-code ratio.
    EXPECT_GT(got[0][6], 133);
    EXPECT_LT(got[0][6], 191);
    EXPECT_EQ(got[1], frame(1, 1, {0, 0, 191}));
    EXPECT_EQ(window->TextInGain[0]->text(), "12");
    // The top of the travel: code 191 is slider value 1, and (1 - 1) / 191 x 2460 + 1060 leaves
    // 1060 twips.
    EXPECT_EQ(window->ImgSlInGain[0]->y(), platform::twips(1060));
    EXPECT_EQ(frames(2).size(), 2u);
    clear();
    testsupport::dragVertically(window->ImgSlInGain[0], {400});
    EXPECT_EQ(frames(1), (Frames{frame(1, 1, {0, 0, 0})}));
    // Code 0 is shown as the text "-00" and not as a number.
    EXPECT_EQ(window->TextInGain[0]->text(), "-00");
    // The release at the end of the drag must clear the shared drag state.
    EXPECT_EQ(EditState::state().DragActive, 0);

    // The loudness knobs: the top is 100 %, the bottom 0 %.
    clear();
    testsupport::dragVertically(window->DLFSl[0], {-300});
    testsupport::dragVertically(window->DLFSl[1], {300});
    // Command 16 carries both loudness bytes each time, position 30 before position 29. The first
    // drag sends 100 with the untouched 60; the second sends 0 and repeats the 100 set by the
    // first.
    EXPECT_EQ(frames(1), (Frames{frame(1, 16, {0, 100, 60}), frame(1, 16, {0, 100, 0})}));
    EXPECT_EQ(window->SliderDLF[0]->value(), 1);
    EXPECT_EQ(window->SliderDLF[1]->value(), 101);
    EXPECT_EQ(window->TextDLF[0]->text(), "100");
    EXPECT_EQ(frames(2).size(), 2u);
}

TEST_F(GainControls, DoubleClickOnTheKnobSetsZeroDbOnThePageShown) {
    window->SetPageTab(1, 2);
    clear();
    QTest::mouseDClick(window->ImgSlInGain[0], Qt::LeftButton);
    // Page 2 addresses side 1, channel index 1, which is position 335. Position 334, page 1's
    // gain, must keep its 121.
    EXPECT_EQ(frames(1), (Frames{frame(1, 1, {1, 1, 131})}));
    EXPECT_EQ(frames(2), (Frames{frame(2, 1, {1, 1, 131})}));
    EXPECT_EQ(params(1)[335], 131);
    EXPECT_EQ(params(1)[334], 121);
    EXPECT_EQ(window->TextInGain[0]->text(), "0");

    clear();
    // The double click above left 131 here. It is moved to 100 so that a handler ignoring the
    // suppress flag would be caught writing 131 again.
    params(1)[335] = 100;
    // The flag is global, so it goes back to 0 right after the call. The handler is called
    // directly to test its own check of the flag.
    globals().SuppressControlEvents = -1;
    window->ImgSlInGain_DblClick();
    globals().SuppressControlEvents = 0;
    EXPECT_TRUE(frames(1).empty());
    EXPECT_EQ(params(1)[335], 100);
}

TEST_F(GainControls, TypedGainsConvertAndHoldTheirLimits) {
    struct Case { const char* typed; const char* shown; uint8_t code; };
    // -3 dB is 131 - 15 = 116 and 12 dB is 131 + 60 = 191, the upper limit that "15" is held to.
    // "-10.1" lands on code 81 and reads back as "-10".
    const Case cases[] = {{"12", "12", 191}, {"15", "12", 191}, {"-95", "-00", 0}, {"-3", "-3", 116}, {"-10.1", "-10", 81}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        clear();
        testsupport::typeInto(window->TextInGain[0], QString::fromLatin1(c.typed));
        EXPECT_EQ(window->TextInGain[0]->text(), c.shown);
        EXPECT_EQ(window->Slider1[0]->value(), 192 - c.code);
        // An unchanged code is still sent: "15" is held to the 191 that "12" has already set, and
        // one frame is expected for it all the same.
        EXPECT_EQ(frames(1), (Frames{frame(1, 1, {0, 0, c.code})}));
        EXPECT_EQ(frames(2), (Frames{frame(2, 1, {0, 0, c.code})}));
    }
    clear();
    // A lone minus sign is no number: the message box comes up, the field returns to the last
    // accepted value, "-10" from the final case above, and no frame goes out.
    testsupport::typeInto(window->TextInGain[0], "-");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Wrong value");
    EXPECT_EQ(window->TextInGain[0]->text(), "-10");
    EXPECT_TRUE(frames(1).empty());
}

TEST_F(GainControls, TypingOverASelectedGainReplacesItSignIncluded) {
    // -7 dB is code 96 on the level scale: (96 - 81) / 5 - 10.
    for (const char* typed : {"-7", "-100"}) {
        SCOPED_TRACE(typed);
        clear();
        QLineEdit* box = window->TextInGain[0];
        box->setFocus();
        box->selectAll();
        // The keys arrive one by one, so the first, the minus sign, has to replace the selected
        // text. The single frame expected below also shows that the half-typed values send nothing
        // before Return.
        QTest::keyClicks(box, QString::fromLatin1(typed));
        QTest::keyClick(box, Qt::Key_Return);
        // string_view compares the characters; == on two const char* would compare addresses.
        const uint8_t code = std::string_view(typed) == "-7" ? 96 : 0;
        EXPECT_EQ(box->text(), code == 0 ? "-00" : typed);
        EXPECT_EQ(frames(1), (Frames{frame(1, 1, {0, 0, code})}));
        // Reads the byte back from the simulated unit, to show that it took the frame: 20 is the
        // input gain's position in the parameter image, added to the base 384.
        EXPECT_EQ(sim(1).read(384 + 20, 1), std::vector<uint8_t>{code});
    }
}

TEST_F(GainControls, ASourceGainThatTakesNoValueLooksAndActsDisabled) {
    QLineEdit* idle = window->TextGainSrc[1];  // unit 1 has only its first source on
    ASSERT_FALSE(idle->isEnabled());
    // The same field is grabbed in both states, so the pictures can differ only through the
    // enabled look. The field is disabled again before the click test.
    const QImage disabled = idle->grab().toImage();
    idle->setEnabled(true);
    const QImage enabled = idle->grab().toImage();
    idle->setEnabled(false);
    EXPECT_NE(disabled, enabled);

    // Focus follows the active window, so without this wait focusWidget() below may not report the
    // field that was given the focus.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->TextHpLpF[2]->setFocus();
    // Puts the cursor at the end with nothing selected, so stray digits would be appended to the
    // text and show up in the comparison.
    window->TextHpLpF[2]->end(false);
    const QString before = window->TextHpLpF[2]->text();
    QTest::mouseClick(idle, Qt::LeftButton);
    // The keys go wherever the click left the focus, or to the window if nothing has it. Digits
    // meant for the disabled field must not end up in the filter field that had the focus before.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClicks(target ? target : window, "55");
    EXPECT_EQ(window->TextHpLpF[2]->text(), before);
    EXPECT_EQ(idle->text(), "-4");
    EXPECT_TRUE(frames(1).empty());
}

TEST_F(GainControls, MuteAndInvToggleTheChannelOfThePage) {
    QTest::mouseClick(window->ImgMuteG, Qt::LeftButton);
    EXPECT_EQ(params(1)[21], 1);
    EXPECT_TRUE(mutedPicture(window));
    window->SetPageTab(1, 3);  // ROOM EQ: still the input's mute
    EXPECT_TRUE(mutedPicture(window));
    QTest::mouseClick(window->ImgMuteG, Qt::LeftButton);
    EXPECT_EQ(params(1)[21], 0);
    // Both clicks are compared together because nothing was cleared in between. That also shows
    // that the change to page 3 sent no frame.
    EXPECT_EQ(frames(1), (Frames{frame(1, 3, {0, 0, 1}), frame(1, 3, {0, 0, 0})}));
    EXPECT_EQ(frames(2), (Frames{frame(2, 3, {0, 0, 1}), frame(2, 3, {0, 0, 0})}));

    params(1)[336] = 2;  // HIGH muted
    params(1)[337] = 2;  // HIGH inverted
    // Page 1 looks at bit value 1, which is clear, so HIGH's bits must not show here.
    window->SetPageTab(1, 1);
    EXPECT_FALSE(mutedPicture(window));
    clear();
    QTest::mouseClick(window->ImgMuteG, Qt::LeftButton);
    QTest::mouseClick(window->LabelCheckPhase[1], Qt::LeftButton);
    // The click sets page 1's bit and keeps HIGH's: 2 | 1 = 3. The frame carries just the one
    // channel's new state, not the whole byte.
    EXPECT_EQ(params(1)[336], 3);
    EXPECT_EQ(params(1)[337], 3);
    EXPECT_TRUE(mutedPicture(window));
    EXPECT_TRUE(lit(window->ShapeCheckPhase[1]));
    EXPECT_EQ(frames(1), (Frames{frame(1, 3, {1, 0, 1}), frame(1, 4, {1, 0, 1})}));
    EXPECT_EQ(frames(2), (Frames{frame(2, 3, {1, 0, 1}), frame(2, 4, {1, 0, 1})}));
    EXPECT_EQ(params(2)[336], 1);  // the target's HIGH keeps its own bit

    window->SetPageTab(1, 0);
    clear();
    // LabelCheckPhase[0] and its lamp serve the input page, index 1 the output pages.
    QTest::mouseClick(window->LabelCheckPhase[0], Qt::LeftButton);
    EXPECT_EQ(params(1)[22], 1);
    EXPECT_TRUE(lit(window->ShapeCheckPhase[0]));
    EXPECT_EQ(frames(1), (Frames{frame(1, 4, {0, 0, 1})}));
}

TEST_F(GainControls, LoudnessSwitchSlidersAndFields) {
    QTest::mouseClick(window->LabelDLFEn, Qt::LeftButton);
    // Switching off sets bit 7 and keeps the percentage: 128 + 40 = 168.
    EXPECT_EQ(params(1)[30], 168);
    EXPECT_EQ(window->LabelDLFEn->text(), "OFF");
    EXPECT_EQ(window->TextDLF[0]->text(), "40");
    testsupport::typeInto(window->TextDLF[1], "150");
    EXPECT_EQ(window->TextDLF[1]->text(), "100");
    window->SliderDLF[0]->setFocus();
    QTest::keyClick(window->SliderDLF[0], Qt::Key_Up);
    EXPECT_EQ(window->TextDLF[0]->text(), "41");
    // The later changes keep bit 7, so loudness stays off: typing 150 is held to 100 in the second
    // value, and one slider step up takes 168 to 169, shown as 41 %.
    EXPECT_EQ(frames(1), (Frames{frame(1, 16, {0, 168, 60}), frame(1, 16, {0, 168, 100}), frame(1, 16, {0, 169, 100})}));
    EXPECT_EQ(frames(2), (Frames{frame(2, 16, {0, 168, 60}), frame(2, 16, {0, 168, 100}), frame(2, 16, {0, 169, 100})}));
    clear();
    testsupport::typeInto(window->TextDLF[0], "-");
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(window->TextDLF[0]->text(), "41");
    EXPECT_TRUE(frames(1).empty());
}

TEST_F(GainControls, SourceGainFieldsAndArrows) {
    testsupport::typeInto(window->TextGainSrc[0], "-10");
    // One press and release of arrow 1 moves the gain up one code, from 81 to 82, which is -9.8
    // dB. Arrow 0, used for the room correction, steps down.
    window->UpDownGainSrc[0]->Label1_MouseDown(1);
    window->UpDownGainSrc[0]->Label1_MouseUp(1);
    EXPECT_EQ(window->TextGainSrc[0]->text(), "-9.8");
    // Source gains stop at 0 dB, code 131, where the input gain goes on to 12 dB.
    testsupport::typeInto(window->TextGainSrc[0], "3");
    EXPECT_EQ(window->TextGainSrc[0]->text(), "0");
    testsupport::typeInto(window->TextGainSrc[0], "-100");
    EXPECT_EQ(window->TextGainSrc[0]->text(), "-00");
    EXPECT_EQ(frames(1), (Frames{frame(1, 11, {0, 0x01, 81, 111}), frame(1, 11, {0, 0x01, 82, 111}),
                                 frame(1, 11, {0, 0x01, 131, 111}), frame(1, 11, {0, 0x01, 0, 111})}));
    // The linked unit sends its own source bits and second gain.
    EXPECT_EQ(frames(2), (Frames{frame(2, 11, {0, 0x09, 81, 111}), frame(2, 11, {0, 0x09, 82, 111}),
                                 frame(2, 11, {0, 0x09, 131, 111}), frame(2, 11, {0, 0x09, 0, 111})}));
    clear();
    testsupport::typeInto(window->TextGainSrc[0], "-");
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(window->TextGainSrc[0]->text(), "-00");
    EXPECT_TRUE(frames(1).empty());
}

TEST_F(GainControls, RoomCorrectionStepsOfFive) {
    window->SetPageTab(1, 3);
    clear();
    struct Case { const char* typed; int16_t upDown; uint8_t sent; };
    // Typed percentages land on steps of 5: 42 / 5 = 8.4 becomes step 8, so 40 is sent. Values
    // beyond the ends are held to 0 and 100.
    const Case cases[] = {{"42", 8, 40}, {"101", 20, 100}, {"-5", 0, 0}, {"100", 20, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        clear();
        testsupport::typeInto(window->TextRoomCorrection, QString::fromLatin1(c.typed));
        EXPECT_EQ(window->UpDownRoomCorrection->UpDownVal, c.upDown);
        EXPECT_EQ(window->TextRoomCorrection->text(), QString::number(c.sent));
        EXPECT_EQ(frames(1), (Frames{frame(1, 29, {c.sent})}));
        EXPECT_EQ(frames(2), (Frames{frame(2, 29, {c.sent})}));
    }
    clear();
    // One step down from step 20 is 19, and 19 x 5 = 95.
    window->UpDownRoomCorrection->Label1_MouseDown(0);
    window->UpDownRoomCorrection->Label1_MouseUp(0);
    EXPECT_EQ(frames(1), (Frames{frame(1, 29, {95})}));
    EXPECT_EQ(window->TextRoomCorrection->text(), "95");
    clear();
    // These keys leave unaccepted text in the field, so the "95" expected after the failed entry
    // has to come from the stored value, not from what the field last held.
    QTest::keyClicks(window->TextRoomCorrection, "3");  // typed without Enter: nothing
    EXPECT_TRUE(frames(1).empty());
    testsupport::typeInto(window->TextRoomCorrection, "-");
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(window->TextRoomCorrection->text(), "95");
    EXPECT_TRUE(frames(1).empty());
}

// The device's own off-grid value reaches a linked unit as it is, window open or closed; the
// open window shows the nearest step, and a refresh of it leaves the byte alone.
TEST_F(GainControls, RoomCorrectionLinksTheSourcesByteToOpenWindows) {
    params(1)[500] = 42;
    // Called directly, so the raw byte goes through linking without passing the field, which would
    // round 42 to 40.
    MES::LinkRoomCorrection_SAT(1);
    EXPECT_EQ(frames(2), (Frames{frame(2, 29, {42})}));
    FrmEditSat* other = open(2);
    ASSERT_NE(other, nullptr);
    other->SetPageTab(2, 1);
    clear();
    params(1)[500] = 37;
    MES::LinkRoomCorrection_SAT(1);
    EXPECT_EQ(frames(2), (Frames{frame(2, 29, {37})}));
    EXPECT_EQ(params(2)[500], 37);
    // 37 / 5 = 7.4 shows as step 7, or 35 %, while the image keeps 37.
    EXPECT_EQ(other->UpDownRoomCorrection->UpDownVal, 7);
    EXPECT_EQ(other->TextRoomCorrection->text(), "35");
    other->InitGUI(2);
    EXPECT_EQ(params(2)[500], 37);
    EXPECT_EQ(other->TextRoomCorrection->text(), "35");
    // Still the one frame from the linking: setting the arrows during the refresh must not send
    // the rounded 35 or store it.
    EXPECT_TRUE(frames(2).size() == 1);
}

// Every family, every channel, the linked unit's window closed, open on the channel's page and
// open on another page: exactly one frame with the unit's own bytes, and its window shows the
// value where it shows that channel.
TEST_F(GainControls, LinkedUnitsGetOneFramePerChange) {
    struct Family {
        const char* name;
        bool perChannel;
        // act works on unit 1's window, expected gives the frame due at unit 2, and shown tells
        // whether unit 2's window displays the new value.
        std::function<void(int16_t channel)> act;
        std::function<std::vector<uint8_t>(int16_t channel)> expected;
        std::function<bool(FrmEditSat*)> shown;
    };
    // Channel 0 is the input, side 0 index 0. Channels 1 and 2 are the outputs, side 1 index 0 and
    // 1; out gives the side and o the index.
    const auto out = [](int16_t c) { return uint8_t(c == 0 ? 0 : 1); };
    const auto o = [](int16_t c) { return uint8_t(c == 0 ? 0 : c - 1); };
    const std::vector<Family> families = {
        {"gain", true, [this](int16_t) { testsupport::typeInto(window->TextInGain[0], "-6"); },
         [&](int16_t c) { return frame(2, 1, {out(c), o(c), 101}); },
         [](FrmEditSat* w) { return w->TextInGain[0]->text() == "-6"; }},
        {"mute", true, [this](int16_t) { QTest::mouseClick(window->ImgMuteG, Qt::LeftButton); },
         [&](int16_t c) { return frame(2, 3, {out(c), o(c), 1}); }, [](FrmEditSat* w) { return mutedPicture(w); }},
        {"polarity", true,
         [this](int16_t c) { QTest::mouseClick(window->LabelCheckPhase[c == 0 ? 0 : 1], Qt::LeftButton); },
         [&](int16_t c) { return frame(2, 4, {out(c), o(c), 1}); },
         [](FrmEditSat* w) { return lit(w->ShapeCheckPhase[0]) || lit(w->ShapeCheckPhase[1]); }},
        {"loudness", false, [this](int16_t) { testsupport::typeInto(window->TextDLF[0], "30"); },
         [](int16_t) { return frame(2, 16, {0, 30, 60}); }, [](FrmEditSat* w) { return w->TextDLF[0]->text() == "30"; }},
        {"source gain", false, [this](int16_t) { testsupport::typeInto(window->TextGainSrc[0], "-6"); },
         [](int16_t) { return frame(2, 11, {0, 0x09, 101, 111}); },
         [](FrmEditSat* w) { return w->TextGainSrc[0]->text() == "-6"; }},
        {"room correction", false, [this](int16_t) { testsupport::typeInto(window->TextRoomCorrection, "25"); },
         [](int16_t) { return frame(2, 29, {25}); }, [](FrmEditSat* w) { return w->TextRoomCorrection->text() == "25"; }},
    };
    const auto restore = [] {
        for (int16_t d : {1, 2}) {
            auto& p = params(d);
            p[20] = 131; p[21] = 0; p[22] = 0; p[334] = 121; p[335] = 100; p[336] = 0; p[337] = 0;
            // Position 18 starts at 111 here, not at the 101 of SetUp, because the source gain
            // family types -6 dB, which is 101, and would otherwise find its value already shown.
            p[18] = 111; p[30] = 40; p[29] = 60; p[500] = 50;
        }
    };
    FrmEditSat* other = nullptr;
    // -1: the unit's window closed; 0: open on the channel's page; 1: open on another page.
    for (int target : {-1, 0, 1}) {
        if (target >= 0 && !other) {
            other = open(2);
            ASSERT_NE(other, nullptr);
        }
        for (const Family& f : families) {
            for (int16_t c = 0; c <= (f.perChannel ? 2 : 0); ++c) {
                SCOPED_TRACE(std::string(f.name) + " channel " + std::to_string(c) + " target " + std::to_string(target));
                // Each run starts from the same bytes. Without this a second mute or polarity
                // click on a channel would switch it off again, and values from an earlier run
                // could pass for new ones. InitGUI follows because only the images were written.
                restore();
                window->InitGUI(1);
                window->SetPageTab(1, c);
                if (other) {
                    other->InitGUI(2);
                    // The input's other page is 1, not 3, because page 3 also shows the input's
                    // gain and mute. For HIGH, page 3 does count as another page.
                    const int16_t otherPage = c == 0 ? 1 : c == 1 ? 2 : 3;
                    other->SetPageTab(2, target == 0 ? c : otherPage);
                }
                clear();
                f.act(c);
                EXPECT_EQ(frames(2), Frames{f.expected(c)});
                EXPECT_EQ(frames(1).size(), 1u);
                // Input-side values show on any page; a channel's only on its own.
                if (other) {
                    const bool showsChannel = target == 0 || !f.perChannel;
                    EXPECT_EQ(f.shown(other), showsChannel);
                }
            }
        }
    }
}

// A change made on the unit itself shows in its open window through the poll and the automatic
// update, and nothing goes back.
TEST_F(GainControls, FrontPanelChangesShowWithoutAnEcho) {
    const auto address = [](int position) {
        return uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(position));
    };
    // Code 116 is -3 dB; the expected texts below follow from the bytes written here, such as 168
    // for loudness off at 40 % and 81 for -10 dB.
    sim(1).frontPanelWrite(address(20), std::vector<uint8_t>{116}, 0x02);
    sim(1).frontPanelWrite(address(336), std::vector<uint8_t>{2}, 0x02);
    sim(1).frontPanelWrite(address(29), std::vector<uint8_t>{70}, 0x02);
    sim(1).frontPanelWrite(address(30), std::vector<uint8_t>{168}, 0x02);
    sim(1).frontPanelWrite(address(18), std::vector<uint8_t>{81}, 0x02);
    sim(1).frontPanelWrite(address(500), std::vector<uint8_t>{42}, 0x02);
    // Written without the address helper, as 229 is a position in the info image and not among the
    // parameters. Byte 121 gives (121 - 131) / 5 = -2 dB.
    sim(1).frontPanelWrite(229, std::vector<uint8_t>{121}, 0x02);
    ModVuMeter::PollDevices();
    EXPECT_EQ(window->TextInGain[0]->text(), "-3");
    EXPECT_FALSE(mutedPicture(window));  // HIGH muted, INPUT shown
    EXPECT_EQ(window->LabelDLFEn->text(), "OFF");
    EXPECT_EQ(window->TextDLF[0]->text(), "40");
    EXPECT_EQ(window->TextDLF[1]->text(), "70");
    EXPECT_EQ(window->TextGainSrc[0]->text(), "-10");
    EXPECT_EQ(window->TextRoomCorrection->text(), "40");
    EXPECT_EQ(params(1)[500], 42);
    EXPECT_EQ(params(1)[336], 2);
    EXPECT_TRUE(window->LabelGainGroup[0]->isVisibleTo(window));
    EXPECT_EQ(window->LabelGainGroup[0]->text(), "-2dB");
    // None of the setting commands the controls send (1, 3, 4, 11, 16, 29) may appear. That holds
    // for unit 2 as well: a change made on unit 1 itself is not passed on to its linked partner
    // here.
    for (const auto& f : sim(1).received()) EXPECT_TRUE(f.command == 24 || f.command == 22) << int(f.command);
    for (const auto& f : sim(2).received()) EXPECT_EQ(f.command, 24);

    // On the HIGH page the fader follows HIGH's gain and the mute picture HIGH's bit; the input's
    // gain changes only the image.
    window->SetPageTab(1, 2);
    EXPECT_TRUE(mutedPicture(window));
    clear();
    // 150 gives (150 - 131) / 5 = 3.8 dB on the page shown. The input's 90 arrives in the same
    // poll and must not move the fader.
    sim(1).frontPanelWrite(address(335), std::vector<uint8_t>{150}, 0x02);
    sim(1).frontPanelWrite(address(20), std::vector<uint8_t>{90}, 0x02);
    ModVuMeter::PollDevices();
    EXPECT_EQ(window->TextInGain[0]->text(), "3.8");
    EXPECT_EQ(window->Slider1[0]->value(), 192 - 150);
    EXPECT_EQ(params(1)[20], 90);
    for (const auto& f : sim(1).received()) EXPECT_TRUE(f.command == 24 || f.command == 22) << int(f.command);
}

// Group windows follow an input gain change through the hook they install, in the role the unit
// holds in each group; the mute of the input asks them to recompute their mute pictures.
TEST_F(GainControls, GroupWindowsFollowTheInputGain) {
    auto& hooks = MES::hooks();
    // The hooks are shared by the whole program and the test's versions refer to its local
    // variables, so the old ones must be put back before the test ends.
    const auto savedGain = hooks.paintGroupGain;
    const auto savedMute = hooks.refreshGroupMuteState;
    std::vector<std::tuple<int16_t, int16_t, int16_t, QString>> painted;
    int muteRefreshes = 0;
    hooks.paintGroupGain = [&](int16_t g, int16_t r, int16_t position, const QString& text) {
        painted.emplace_back(g, r, position, text);
    };
    hooks.refreshGroupMuteState = [&] { ++muteRefreshes; };
    auto& groups = Groups::state().ZelvoGroups;
    groups[0].InUse = -1;
    groups[0].Member[1] = -1;
    // Role lists unit numbers by role. Unit 1 stands at index 0 here and at index 2 in group 5,
    // and that index is the role the hook is expected to receive.
    groups[0].Role = {1, 3, 0};
    groups[5].InUse = -1;
    groups[5].Member[1] = -1;
    groups[5].Role = {3, 4, 1};
    groups[6].InUse = 0;  // a free slot that still names the unit
    groups[6].Member[1] = -1;

    testsupport::typeInto(window->TextInGain[0], "-3");
    QTest::mouseClick(window->ImgMuteG, Qt::LeftButton);
    // The second mute is made on an output page and must not ask for a refresh, hence the count of
    // 1 below.
    window->SetPageTab(1, 1);
    QTest::mouseClick(window->ImgMuteG, Qt::LeftButton);
    // Put back ahead of the assertions, because a failing ASSERT leaves the test at once and would
    // skip this.
    hooks.paintGroupGain = savedGain;
    hooks.refreshGroupMuteState = savedMute;
    Groups::reset();
    using Row = std::tuple<int16_t, int16_t, int16_t, QString>;
    ASSERT_FALSE(painted.empty());
    // The position is the fader's slider value: -3 dB is code 116, and 192 - 116 = 76.
    EXPECT_EQ(painted[0], (Row{0, 0, 76, "-3"}));
    EXPECT_EQ(painted[1], (Row{5, 2, 76, "-3"}));
    for (const Row& row : painted) EXPECT_NE(std::get<0>(row), 6);
    EXPECT_EQ(muteRefreshes, 1);
}

}  // namespace
