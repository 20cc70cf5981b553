// The hard-limiter, makeup, L/H link and delay controls of the SAT edit window, end to end:
// controls of an offscreen window, frames as simulated units receive them.
#include "tests/sat/SatWindowFixture.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModLinkCopy.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using namespace editor;
namespace MES = editor::ModEditSat;
using namespace sattest;

// The block write of the L/H link flag: address 880 (0x000370), length 1, the flag.
std::vector<uint8_t> lhFrame(int16_t slot, uint8_t flag) {
    return {0xF0, 0x78, uint8_t(0x20 + slot), 23, 0x00, 0x03, 0x70, 0x00, 0x01, flag, 0xF7};
}

std::vector<uint8_t> makeupFrame(int16_t slot, uint8_t o, uint8_t tenths, uint8_t hundredths) {
    return frame(slot, 1, {3, o, tenths, hundredths});
}

// The linked pair of one model; unit 1's window is open on the INPUT page.
class OutputLimits : public LinkedSatWindows {
protected:
    void start(uint8_t kind) {
        addPair(kind);
        for (int16_t d : {1, 2}) {
            set(d, 23, 0); set(d, 24, 10); set(d, 25, 0);      // input 10 ms
            set(d, 338, 0); set(d, 340, 5); set(d, 342, 0);    // LOW 5 ms
            set(d, 339, 0); set(d, 341, 7); set(d, 343, 0);    // HIGH 7 ms
            set(d, 492, 3); set(d, 493, 5);                    // -2.5 and -3.5 dBfs
            set(d, 494, 23); set(d, 517, 7);                   // LOW makeup 2.37 dB
            set(d, 495, 50); set(d, 518, 0);                   // HIGH makeup 5 dB
            set(d, 496, 0);
        }
        openFirst();
    }
    // The byte in the editor's image and in the unit alike, so a read-back finds no change.
    void set(int16_t d, int position, uint8_t value) {
        params(d)[size_t(position)] = value;
        const uint8_t bytes[] = {value};
        sim(d).write(paramAddress(position), bytes);
    }
    static void drag(platform::ClickableImage* knob, int dyPixels) {
        testsupport::dragVertically(knob, {dyPixels}, true);
    }
};

TEST_F(OutputLimits, PagesShowTheImagesWithoutSending) {
    start(0);
    EXPECT_EQ(window->TextDly[0]->text(), "10");
    EXPECT_EQ(window->LabelUnitDelay[0]->text(), "DELAY [ms]");
    window->SetPageTab(1, 1);
    EXPECT_EQ(window->HLimText[0]->text(), "-2.5");
    EXPECT_EQ(window->SliderHLim[0]->value(), 4);
    EXPECT_EQ(window->HLimText[1]->text(), "2.37");
    EXPECT_EQ(window->SliderHLim[1]->value(), 1201 - 237);
    EXPECT_FALSE(window->CheckLHLink->isChecked());
    EXPECT_EQ(window->TextDly[1]->text(), "5");
    EXPECT_EQ(window->UpDownDlyA[1]->UpDownVal, 5);
    params(1)[496] = 1;
    window->SetPageTab(1, 2);
    EXPECT_EQ(window->HLimText[0]->text(), "-3.5");
    EXPECT_EQ(window->HLimText[1]->text(), "5");
    EXPECT_EQ(window->TextDly[1]->text(), "7");
    EXPECT_TRUE(window->CheckLHLink->isChecked());
    EXPECT_TRUE(frames(1).empty());
    EXPECT_TRUE(frames(2).empty());
}

// A step and a makeup the unit holds past the faders show at their ends and stay; what is typed
// replaces them, the faders' ends included.
TEST_F(OutputLimits, TypingReplacesAStepAndMakeupTheUnitHoldsPastTheFaders) {
    start(0);
    set(1, 492, 30);   // past the 23 steps
    set(1, 494, 200);  // 20 dB, past the 12 dB top
    window->SetPageTab(1, 2);
    window->SetPageTab(1, 1);
    EXPECT_EQ(window->SliderHLim[0]->value(), 23);
    EXPECT_EQ(window->SliderHLim[1]->value(), 1);
    EXPECT_EQ(params(1)[492], 30);
    EXPECT_EQ(params(1)[494], 200);
    EXPECT_TRUE(frames(1).empty());
    testsupport::typeInto(window->HLimText[0], "-12");
    EXPECT_EQ(params(1)[492], 22);
    EXPECT_EQ(frames(1), Frames{frame(1, 19, {0, 22})});
    clear();
    testsupport::typeInto(window->HLimText[1], "12");
    EXPECT_EQ(params(1)[494], 120);
    EXPECT_EQ(frames(1), (Frames{makeupFrame(1, 0, 120, 0), lhFrame(1, 0)}));
}

TEST_F(OutputLimits, TypedLevelsAndMakeupsAreTakenOnTheirGridAndLinked) {
    start(0);
    window->SetPageTab(1, 1);
    struct Level { const char* typed; const char* shown; uint8_t step; };
    const Level levels[] = {
        {"-1", "-1.5", 1},   {"-0.75", "-1.5", 1}, {"-0.5", "0", 0}, {"3", "0", 0},
        {"-20", "-12", 22},  {"-4.2", "-4", 6},    {"-6,5", "-6.5", 11},
    };
    for (const Level& c : levels) {
        SCOPED_TRACE(c.typed);
        clear();
        testsupport::typeInto(window->HLimText[0], QString::fromLatin1(c.typed));
        EXPECT_EQ(window->HLimText[0]->text(), c.shown);
        EXPECT_EQ(window->SliderHLim[0]->value(), c.step + 1);
        EXPECT_EQ(params(1)[492], c.step);
        EXPECT_EQ(frames(1), Frames{frame(1, 19, {0, c.step})});
        EXPECT_EQ(frames(2), Frames{frame(2, 19, {0, c.step})});
    }
    struct Makeup { const char* typed; const char* shown; uint8_t tenths; };
    const Makeup makeups[] = {{"2.37", "2.4", 24}, {"15", "12", 120}, {"-3", "0", 0}, {"0.04", "0", 0}, {"7", "7", 70}};
    for (const Makeup& c : makeups) {
        SCOPED_TRACE(c.typed);
        clear();
        testsupport::typeInto(window->HLimText[1], QString::fromLatin1(c.typed));
        EXPECT_EQ(window->HLimText[1]->text(), c.shown);
        EXPECT_EQ(params(1)[494], c.tenths);
        EXPECT_EQ(params(1)[517], 0);  // an entry never sets hundredths
        EXPECT_EQ(frames(1), (Frames{makeupFrame(1, 0, c.tenths, 0), lhFrame(1, 0)}));
        // A closed window's unit gets the flag first.
        EXPECT_EQ(frames(2), (Frames{lhFrame(2, 0), makeupFrame(2, 0, c.tenths, 0)}));
    }
    EXPECT_TRUE(boxes.shown().empty());

    clear();
    testsupport::typeInto(window->HLimText[0], "-");
    testsupport::typeInto(window->HLimText[1], ".");
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "Wrong value");
    EXPECT_EQ(boxes.shown()[1].title, "Warning");
    EXPECT_EQ(window->HLimText[0]->text(), "-6.5");
    EXPECT_EQ(window->HLimText[1]->text(), "7");
    EXPECT_EQ(params(1)[492], 11);
    EXPECT_TRUE(frames(1).empty());
    EXPECT_TRUE(frames(2).empty());
}

TEST_F(OutputLimits, DragsAndKeysMoveTheFadersOneFrameAStep) {
    start(0);
    window->SetPageTab(1, 2);
    const int stepPixels = platform::twips(1960) / 22;
    drag(window->HLimSl[0], -2 * stepPixels - 1);  // two steps up: a higher ceiling
    EXPECT_EQ(params(1)[493], 3);
    EXPECT_EQ(window->HLimText[0]->text(), "-2.5");
    EXPECT_EQ(frames(1), Frames{frame(1, 19, {1, 3})});
    EXPECT_EQ(frames(2), Frames{frame(2, 19, {1, 3})});
    EXPECT_EQ(EditState::state().DragActive, 0);
    clear();
    window->SliderHLim[1]->setFocus();
    QTest::keyClick(window->SliderHLim[1], Qt::Key_Down);  // knob down: one hundredth less
    EXPECT_EQ(params(1)[495], 49);
    EXPECT_EQ(params(1)[518], 9);
    EXPECT_EQ(window->HLimText[1]->text(), "4.99");
    EXPECT_EQ(frames(1), (Frames{makeupFrame(1, 1, 49, 9), lhFrame(1, 0)}));
}

TEST_F(OutputLimits, TheKindSixFloorHoldsOnTheWindowAndOnLinkedUnits) {
    start(6);
    // Unit 1 drives 4 Ohm on both ways with 450 W low: LOW floor 6, HIGH floor 15. Unit 2 drives
    // 8 Ohm on both: no floor.
    info(1)[262] = 1; info(1)[263] = 1; info(1)[264] = 1;
    info(2)[262] = 2; info(2)[263] = 2; info(2)[264] = 1;
    window->SetPageTab(1, 1);
    EXPECT_FALSE(window->FrameParamCover[1]->isVisibleTo(window));  // no makeup on this model
    EXPECT_EQ(window->SliderHLim[0]->value(), 7);  // step 3 is shown at the floor, not stored
    EXPECT_EQ(params(1)[492], 3);
    clear();
    drag(window->HLimSl[0], -platform::twips(2400));
    EXPECT_EQ(window->SliderHLim[0]->value(), 7);
    EXPECT_EQ(window->HLimText[0]->text(), "-4");
    EXPECT_EQ(params(1)[492], 6);
    EXPECT_EQ(frames(1), Frames{frame(1, 19, {0, 6})});
    EXPECT_EQ(frames(2), Frames{frame(2, 19, {0, 6})});
    window->SetPageTab(1, 2);
    clear();
    testsupport::typeInto(window->HLimText[0], "0");
    EXPECT_EQ(window->SliderHLim[0]->value(), 16);
    EXPECT_EQ(window->HLimText[0]->text(), "-8.5");
    EXPECT_EQ(frames(1), Frames{frame(1, 19, {1, 15})});

    // Unit 2 without a floor goes to 0 dBfs; unit 1, open on its HIGH page, takes its own floor.
    FrmEditSat* other = open(2);
    ASSERT_NE(other, nullptr);
    other->SetPageTab(2, 2);
    clear();
    testsupport::typeInto(other->HLimText[0], "0");
    EXPECT_EQ(params(2)[493], 0);
    EXPECT_EQ(frames(2), Frames{frame(2, 19, {1, 0})});
    EXPECT_EQ(params(1)[493], 15);
    EXPECT_EQ(window->HLimText[0]->text(), "-8.5");
    EXPECT_EQ(frames(1), Frames{frame(1, 19, {1, 15})});

    // Bridged with a 4 Ohm load: the OUT fader stops at -9 dBfs, and unit 2, not bridged, is
    // not linked.
    info(1)[261] = 1;
    window->SetPageTab(1, 1);
    clear();
    testsupport::typeInto(window->HLimText[0], "-2");
    EXPECT_EQ(window->SliderHLim[0]->value(), 17);
    EXPECT_EQ(window->HLimText[0]->text(), "-9");
    EXPECT_EQ(frames(1), Frames{frame(1, 19, {0, 16})});
    EXPECT_TRUE(frames(2).empty());
}

TEST_F(OutputLimits, TheLinkBoxAsksAndCopiesTheShownMakeup) {
    start(0);
    window->SetPageTab(1, 1);
    boxes.answerNext(platform::Answer::No);
    QTest::mouseClick(window->CheckLHLink, Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "L/H Link");
    EXPECT_EQ(boxes.shown()[0].text,
              "Link function will copy the low output Makeup Gain to high output, do you want to continue?");
    EXPECT_EQ(boxes.shown()[0].buttons, platform::Buttons::YesNo);
    EXPECT_FALSE(window->CheckLHLink->isChecked());
    EXPECT_EQ(params(1)[496], 0);
    EXPECT_TRUE(frames(1).empty());
    EXPECT_TRUE(frames(2).empty());

    // Unit 2's window shows its HIGH page: it is sent as a closed one, and with the link on its
    // page takes the box and the mirrored makeup of unit 1's window.
    FrmEditSat* other = open(2);
    ASSERT_NE(other, nullptr);
    other->SetPageTab(2, 2);
    clear();
    boxes.answerNext(platform::Answer::Yes);
    QTest::mouseClick(window->CheckLHLink, Qt::LeftButton);
    EXPECT_TRUE(window->CheckLHLink->isChecked());
    EXPECT_TRUE(other->CheckLHLink->isChecked());
    EXPECT_EQ(other->HLimText[1]->text(), "2.37");
    EXPECT_EQ(other->SliderHLim[1]->value(), 1201 - 237);
    EXPECT_EQ(params(1)[496], 1);
    EXPECT_EQ(params(1)[495], 23);
    EXPECT_EQ(params(1)[518], 7);
    EXPECT_EQ(frames(1), (Frames{makeupFrame(1, 0, 23, 7), lhFrame(1, 1), makeupFrame(1, 1, 23, 7)}));
    EXPECT_EQ(frames(2), (Frames{lhFrame(2, 1), makeupFrame(2, 0, 23, 7), makeupFrame(2, 1, 23, 7)}));

    // With the link on, the HIGH page's edit is mirrored to LOW.
    window->SetPageTab(1, 2);
    clear();
    testsupport::typeInto(window->HLimText[1], "5");
    EXPECT_EQ(frames(1), (Frames{makeupFrame(1, 1, 50, 0), lhFrame(1, 1), makeupFrame(1, 0, 50, 0)}));
    EXPECT_EQ(params(1)[494], 50);

    clear();
    QTest::mouseClick(window->CheckLHLink, Qt::LeftButton);  // unchecking asks nothing
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_FALSE(other->CheckLHLink->isChecked());
    EXPECT_EQ(other->HLimText[1]->text(), "5");
    EXPECT_EQ(params(1)[496], 0);
    EXPECT_EQ(frames(1), (Frames{makeupFrame(1, 1, 50, 0), lhFrame(1, 0)}));
    // Both windows on HIGH now: unit 2 takes it through its window, in the window's order.
    EXPECT_EQ(frames(2), (Frames{makeupFrame(2, 1, 50, 0), lhFrame(2, 0)}));
}

// A link byte the box cannot show (2 shows as clear) stays through paging and makeup edits, in
// both linked units; only the user's click on the box replaces it.
TEST_F(OutputLimits, ALinkByteTheBoxCannotShowStaysUntilTheBoxIsClicked) {
    start(0);
    const auto clickBox = [this](std::optional<platform::Answer> answer) {
        if (answer) boxes.answerNext(*answer);
        QTest::mouseClick(window->CheckLHLink, Qt::LeftButton);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        uint8_t held;
        bool sent;  // the edit wrote the flag to both units
    };
    const Case cases[] = {
        {"paging", [this] { window->SetPageTab(1, 2); window->SetPageTab(1, 1); }, 2, false},
        {"a typed makeup", [this] { testsupport::typeInto(window->HLimText[1], "3"); }, 2, true},
        {"a makeup drag", [this] { drag(window->HLimSl[1], 12); }, 2, true},
        {"ticking, answered No", [&] { clickBox(platform::Answer::No); }, 2, false},
        {"ticking, answered Yes", [&] { clickBox(platform::Answer::Yes); }, 1, true},
        {"ticking, then clearing", [&] { clickBox(platform::Answer::Yes); clickBox(std::nullopt); }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int16_t d : {1, 2}) set(d, 496, 2);
        window->SetPageTab(1, 2);
        window->SetPageTab(1, 1);
        EXPECT_FALSE(window->CheckLHLink->isChecked());
        clear();
        c.act();
        for (int16_t d : {1, 2}) {
            const Frames received = frames(d);
            const bool flagSent = std::find(received.begin(), received.end(), lhFrame(d, c.held)) != received.end();
            EXPECT_EQ(flagSent, c.sent) << "unit " << d;
            if (!c.sent) { EXPECT_TRUE(received.empty()) << "unit " << d; }
        }
        for (int16_t d : {1, 2}) {
            EXPECT_EQ(int(params(d)[496]), int(c.held)) << "the editor's image of unit " << d;
            EXPECT_EQ(int(sim(d).read(paramAddress(496), 1)[0]), int(c.held)) << "unit " << d;
        }
    }
}

// What a linked unit gets of an edit on unit 1, by where its own window stands: closed, open on
// another page, open on the page of the channel. A window that shows the channel takes the
// value on its controls; every case sends the unit one frame (two for the makeup).
TEST_F(OutputLimits, LinkedUnitsFollowThroughTheirWindowOnlyWhereItShowsTheChannel) {
    start(0);
    enum class Where { Closed, OtherPage, ThisPage };
    FrmEditSat* other = nullptr;
    uint8_t next = 1;
    for (int16_t channel : {0, 1, 2}) {
        for (Where where : {Where::Closed, Where::OtherPage, Where::ThisPage}) {
            SCOPED_TRACE(testing::Message() << "channel " << channel << " case " << int(where));
            const int16_t otherPage = channel == 0 ? 1 : channel == 1 ? 2 : 0;
            if (where == Where::Closed && other) {
                other->ImgWinClose_Click();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                other = nullptr;
            }
            if (where != Where::Closed) {
                if (!other) other = open(2);
                ASSERT_NE(other, nullptr);
                other->SetPageTab(2, where == Where::ThisPage ? channel : otherPage);
            }
            window->SetPageTab(1, channel);
            const size_t index = channel == 0 ? 0 : 1;
            const QString before = other ? other->TextDly[index]->text() : QString();
            const bool shows = other && (channel == 0 || where == Where::ThisPage);
            clear();
            const uint8_t ms = next++;
            testsupport::typeInto(window->TextDly[index], QString::number(ms) + QStringLiteral(".5"));
            const uint8_t p1 = channel == 0 ? 0 : 1, o = channel == 0 ? 0 : uint8_t(channel - 1);
            EXPECT_EQ(frames(1), Frames{frame(1, 2, {p1, o, 0, ms, 24})});
            EXPECT_EQ(frames(2), Frames{frame(2, 2, {p1, o, 0, ms, 24})});
            EXPECT_EQ(params(2)[channel == 0 ? 24 : size_t(340 + o)], ms);
            if (other) {
                EXPECT_EQ(other->TextDly[index]->text(), shows ? QString::number(ms) + ".5" : before);
            }
            if (channel == 0) continue;

            const QString levelBefore = other ? other->HLimText[0]->text() : QString();
            clear();
            testsupport::typeInto(window->HLimText[0], "-6");
            EXPECT_EQ(frames(2), Frames{frame(2, 19, {o, 10})});
            if (other) {
                EXPECT_EQ(other->HLimText[0]->text(), shows ? QStringLiteral("-6") : levelBefore);
            }
            clear();
            testsupport::typeInto(window->HLimText[1], QString::number(ms));
            const uint8_t tenths = uint8_t(ms * 10);
            if (shows) {
                EXPECT_EQ(frames(2), (Frames{makeupFrame(2, o, tenths, 0), lhFrame(2, 0)}));
                EXPECT_EQ(other->HLimText[1]->text(), QString::number(ms));
            } else {
                EXPECT_EQ(frames(2), (Frames{lhFrame(2, 0), makeupFrame(2, o, tenths, 0)}));
            }
            EXPECT_EQ(params(2)[size_t(494 + o)], tenths);
        }
    }
}

TEST_F(OutputLimits, TypedDelaysAreLimitedQuantisedAndRefused) {
    start(0);
    struct Case { int16_t page; const char* typed; int16_t unit; const char* shown; uint8_t b, c, d; };
    const Case cases[] = {
        {1, "12.345", 0, "12.354", 0, 12, 17},
        {1, "50", 0, "40.979", 0, 40, 47},
        {0, "50", 0, "50", 0, 50, 0},
        {0, "400", 0, "300.979", 1, 44, 47},
        {2, "1.9999", 0, "2", 0, 2, 0},     // 48 steps carry into the next millisecond
        {0, "1.9999", 0, "2", 0, 2, 0},
        {2, "1", 1, "0.998", 0, 2, 45},     // metres: 2.941 ms
        {2, "20", 1, "13.932", 0, 40, 47},  // past 13.932 m
        {0, "0", 0, "0", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ViewStates::record(1)->ViewWords[ViewStates::kDelayUnitWord] = c.unit;
        window->SetPageTab(1, c.page);
        clear();
        const size_t index = c.page == 0 ? 0 : 1;
        testsupport::typeInto(window->TextDly[index], QString::fromLatin1(c.typed));
        EXPECT_EQ(window->TextDly[index]->text(), c.shown);
        EXPECT_EQ(window->UpDownDlyA[index]->UpDownVal, c.b * 256 + c.c);
        EXPECT_EQ(window->UpDownDlyF[index]->UpDownVal, c.d);
        const uint8_t p1 = c.page == 0 ? 0 : 1, o = c.page == 2 ? 1 : 0;
        EXPECT_EQ(frames(1), Frames{frame(1, 2, {p1, o, c.b, c.c, c.d})});
        EXPECT_EQ(frames(2), Frames{frame(2, 2, {p1, o, c.b, c.c, c.d})});
    }
    EXPECT_TRUE(boxes.shown().empty());

    ViewStates::record(1)->ViewWords[ViewStates::kDelayUnitWord] = 0;
    window->SetPageTab(1, 0);
    clear();
    testsupport::typeInto(window->TextDly[0], "abc");  // the letters never reach the box: Enter on an empty box
    testsupport::typeInto(window->TextDly[0], "-");
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "Wrong value");
    EXPECT_EQ(window->TextDly[0]->text(), "0");
    EXPECT_TRUE(frames(1).empty());
    EXPECT_TRUE(frames(2).empty());
}

TEST_F(OutputLimits, UpDownClicksSendTheWholeDelayOnce) {
    start(0);
    window->UpDownDlyF[0]->Label1_MouseDown(1);
    window->UpDownDlyF[0]->Label1_MouseUp(1);
    EXPECT_EQ(window->TextDly[0]->text(), "10.02");
    window->UpDownDlyA[0]->Label1_MouseDown(0);
    window->UpDownDlyA[0]->Label1_MouseUp(0);
    EXPECT_EQ(window->TextDly[0]->text(), "9.02");
    EXPECT_EQ(frames(1), (Frames{frame(1, 2, {0, 0, 0, 10, 1}), frame(1, 2, {0, 0, 0, 9, 1})}));
    EXPECT_EQ(frames(2), (Frames{frame(2, 2, {0, 0, 0, 10, 1}), frame(2, 2, {0, 0, 0, 9, 1})}));
    window->SetPageTab(1, 2);
    clear();
    window->UpDownDlyA[1]->Label1_MouseDown(1);
    window->UpDownDlyA[1]->Label1_MouseUp(1);
    EXPECT_EQ(frames(1), Frames{frame(1, 2, {1, 1, 0, 8, 0})});
    EXPECT_EQ(params(2)[341], 8);
}

// The unit menu of the main window: both captions change at once, the shown delay is written
// again in the new unit, the other frame waits for its refresh; nothing is sent.
TEST_F(OutputLimits, TheUnitMenuSwitchesCaptionsAndTexts) {
    start(0);
    MDIFrmMain main;
    info(1)[230] = 0; info(1)[231] = 1; info(1)[232] = 0;  // group offset 1 ms
    window->InitGUI(1);
    EXPECT_EQ(window->LabelDelayGroup->text(), "+1");
    window->SetPageTab(1, 1);
    QTest::mouseClick(window->LabelUnitDelay[1], Qt::LeftButton);
    EXPECT_TRUE(main.DelayUnitMenu->isVisible());
    EXPECT_TRUE(main.DelayUnitItem[0]->isChecked());
    EXPECT_FALSE(main.DelayUnitItem[1]->isChecked());
    main.DelayUnitMenu->hide();
    main.DelayUnitItem[1]->trigger();
    EXPECT_EQ(ViewStates::record(1)->ViewWords[ViewStates::kDelayUnitWord], 1);
    EXPECT_EQ(window->LabelUnitDelay[0]->text(), "DELAY [m]");
    EXPECT_EQ(window->LabelUnitDelay[1]->text(), "DELAY [m]");
    EXPECT_EQ(window->TextDly[1]->text(), "1.7");  // 5 ms
    EXPECT_EQ(window->TextDly[0]->text(), "10");   // until the input side is refreshed
    QTest::mouseClick(window->LabelUnitDelay[1], Qt::LeftButton);
    EXPECT_TRUE(main.DelayUnitItem[1]->isChecked());
    main.DelayUnitMenu->hide();
    window->SetPageTab(1, 0);
    window->InitGUI(1);
    EXPECT_EQ(window->TextDly[0]->text(), "3.4");
    EXPECT_EQ(window->LabelDelayGroup->text(), "+0.34");

    globals().LanguageFlag = 1;
    main.DelayUnitItem[0]->trigger();
    EXPECT_EQ(window->LabelUnitDelay[0]->text(), QStringLiteral("延时 [ms]"));
    EXPECT_EQ(window->LabelUnitDelay[1]->text(), QStringLiteral("延时 [ms]"));
    EXPECT_EQ(window->TextDly[0]->text(), "10");
    EXPECT_EQ(window->LabelDelayGroup->text(), "+1");
    globals().LanguageFlag = 0;
    EXPECT_TRUE(frames(1).empty());
    EXPECT_TRUE(frames(2).empty());
}

// Changes made on the unit itself reach the window through the poll: a page shows its own
// output's values; another page leaves its controls and only the image changes.
TEST_F(OutputLimits, FrontPanelChangesShowOnTheirPageWithoutAnEcho) {
    start(0);
    window->SetPageTab(1, 1);
    sim(1).frontPanelWrite(paramAddress(493), std::vector<uint8_t>{9}, 0x02);
    sim(1).frontPanelWrite(paramAddress(341), std::vector<uint8_t>{12}, 0x02);
    sim(1).frontPanelWrite(paramAddress(494), std::vector<uint8_t>{40}, 0x02);
    sim(1).frontPanelWrite(paramAddress(496), std::vector<uint8_t>{1}, 0x02);
    sim(1).frontPanelWrite(paramAddress(24), std::vector<uint8_t>{20}, 0x02);
    ModVuMeter::PollDevices();
    EXPECT_EQ(window->TextDly[0]->text(), "20");      // the input frame serves every page
    EXPECT_EQ(params(1)[493], 9);
    EXPECT_EQ(params(1)[341], 12);
    EXPECT_EQ(window->HLimText[0]->text(), "-2.5");   // LOW's own level
    EXPECT_EQ(window->TextDly[1]->text(), "5");
    EXPECT_EQ(window->HLimText[1]->text(), "4.07");   // LOW makeup from the unit
    EXPECT_TRUE(window->CheckLHLink->isChecked());
    window->SetPageTab(1, 2);
    EXPECT_EQ(window->HLimText[0]->text(), "-5.5");
    EXPECT_EQ(window->TextDly[1]->text(), "12");
    for (const auto& f : sim(1).received()) EXPECT_TRUE(f.command == 24 || f.command == 22) << int(f.command);
    for (const auto& f : sim(2).received()) EXPECT_EQ(f.command, 24);
}

// A group delay offset set on the unit itself (info bytes 230..232) reaches the INPUT page's
// label through the poll, as any other info-block change does; nothing goes back.
TEST_F(OutputLimits, GroupDelayOffsetSetOnTheUnitShowsOnTheInputPage) {
    start(0);
    const uint8_t none[3] = {0, 0, 0};
    sim(1).write(230, none);
    info(1)[230] = info(1)[231] = info(1)[232] = 0;
    window->InitGUI(1);
    EXPECT_EQ(window->LabelDelayGroup->text(), "");
    sim(1).frontPanelWrite(230, std::vector<uint8_t>{0, 1, 0}, 0x02);  // 48 steps of 1/48 ms
    ModVuMeter::PollDevices();
    EXPECT_EQ(info(1)[231], 1);
    EXPECT_EQ(window->LabelDelayGroup->text(), "+1");
    for (const auto& f : sim(1).received()) EXPECT_TRUE(f.command == 24 || f.command == 22) << int(f.command);
}

// A program copied to linked units: a kind-6 unit takes the source's steps only as far as its
// own loads allow, in the written record itself.
TEST_F(OutputLimits, ProgramCopyHoldsEachUnitsOwnFloor) {
    for (int16_t d : {1, 2, 3}) {
        addSat(d, 6);
        info(d)[260] = 0x01;
        info(d)[262] = 2; info(d)[263] = 2; info(d)[264] = 1;  // 8 Ohm: no floor
    }
    info(2)[262] = 1; info(2)[263] = 1;                         // 4 Ohm, 450 W low: 6 and 15
    params(1)[492] = 0;
    params(1)[493] = 2;
    for (int16_t d : {1, 2, 3}) sim(d).clearReceived();
    EXPECT_EQ(ModLinkCopy::CopySatParamsToLinkedDevices(1, "X"), -1);
    EXPECT_EQ(sim(2).read(paramAddress(492), 2), (std::vector<uint8_t>{6, 15}));
    EXPECT_EQ(params(2)[492], 6);
    EXPECT_EQ(params(2)[493], 15);
    EXPECT_EQ(sim(3).read(paramAddress(492), 2), (std::vector<uint8_t>{0, 2}));
    EXPECT_EQ(params(1)[492], 0);
    EXPECT_EQ(params(1)[493], 2);
    EXPECT_TRUE(sim(1).received().empty());
}

}  // namespace
