// The group EQ on a group window, against simulated LEFT, RIGHT and SUB units.
#include "tests/groups/GroupFixture.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/SatResponses.h"
#include "editor/groups/FrmEditZelvoGroup.h"
#include "editor/groups/GroupEqGraph.h"
#include "editor/groups/GroupEqPresets.h"
#include "editor/groups/GroupGraph.h"
#include "editor/groups/GroupView.h"
#include "editor/groups/ModGroupEq.h"
#include "editor/groups/ModGroups.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/editwindow/ServiceWindows.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Shape.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace editor;
using testsupport::cmd;
using testsupport::Journal;
namespace Info = common::Info;
namespace Presets = editor::GroupEqPresets;

namespace {

// Group 0 of LEFT 1, RIGHT 2 and SUB 3 with the SUB taking the EQ, its window open; every member
// holds the group's EQ. The preset file lives in a folder of the test's own.
class GroupEq : public GroupUnits {
protected:
    // The base class goes first: it adds the units 1 to 3 whose images agree writes. The folder
    // hook is then pointed at the temporary folder, so presets saved by these tests end up there.
    // In this program's records -1 stands for on and 0 for off, hence EqOnSub = -1.
    void SetUp() override {
        GroupUnits::SetUp();
        ServiceWindows::hooks().programFolder = [this] { return m_dir.path(); };
        GroupRecord& g = formGroup(0, kLeft, kRight, kSub, "HALL");
        g.EqOnSub = -1;
        for (int16_t d : {kLeft, kRight, kSub}) agree(0, d);
    }
    // The member's images hold group g's gain, delay, EQ switch and bands.
    static void agree(int16_t group, int16_t d) {
        // This sets the baseline of the frame counts below. An edit goes to a group's own member
        // when the band in that member's image differs from the group's, so a member that
        // disagreed from the start would add frames a test does not expect. The function copies
        // from the record to the image, so it must be called again after a test writes to the
        // record directly.
        const GroupRecord& g = Groups::state().ZelvoGroups[size_t(group)];
        auto& info = ModGroups::memberInfo(d);
        info[Info::GroupGain] = g.GainOffset;
        // A SUB is compared with the group's SUB delay and the other members with the SAT delay,
        // three bytes in both cases.
        const auto& delay = ModGroups::isSubMember(d) ? g.SubDelayOffset : g.SatDelayOffset;
        for (int i = 0; i < 3; ++i) info[size_t(Info::GroupDelay + i)] = delay[size_t(i)];
        info[Info::GroupEqBypass] = g.EqBypass;
        for (size_t b = 0; b < 5; ++b) {
            info[Info::GroupEqType + b] = g.EqType[b];
            info[Info::GroupEqFreqHigh + b] = g.EqFreqHi[b];
            info[Info::GroupEqFreqLow + b] = g.EqFreqLo[b];
            info[Info::GroupEqQ + b] = g.EqQ[b];
            info[Info::GroupEqGain + b] = g.EqGain[b];
        }
    }
    // The journals are emptied after the window is shown, so a test counts the frames of its own
    // edits and none that opening may cause.
    FrmEditZelvoGroup* open(int16_t group = 0) {
        ModGroups::ShowGroupWindow(group);
        FrmEditZelvoGroup* w = ModGroups::View::windowOf(group);
        clearAll();
        return w;
    }
    // A second group of units 4, 5, 6 linked with group 0 through LINK switch 1.
    FrmEditZelvoGroup* linkedGroup(int16_t sub = 6) {
        // Passing sub = 0 forms the second group without a SUB: its EqOnSub starts at 0 and the
        // loop skips the empty place. Link[1] is set in both records. Group 1's window opens
        // first, and the window returned is group 0's, the one the tests operate.
        addSecondSet();
        GroupRecord& b = formGroup(1, 4, 5, sub, "BALCONY");
        b.EqOnSub = sub > 0 ? -1 : 0;
        for (int16_t d : {int16_t(4), int16_t(5), sub})
            if (d > 0) agree(1, d);
        Groups::state().ZelvoGroups[0].Link[1] = -1;
        b.Link[1] = -1;
        open(1);
        return open(0);
    }
    // Real key events pass through the box's key check, which setText would bypass. Selecting
    // everything first makes the keys replace the old text, and Return commits the value.
    static void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    static GroupRecord& group(int16_t g = 0) { return Groups::state().ZelvoGroups[size_t(g)]; }
    static Journal bandFrames(const std::array<int, 8>& p) {
        return {cmd(5, {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]})};
    }
    QTemporaryDir m_dir;
};

}  // namespace

// Type, frequency, Q and gain are edited one after the other through their own controls. Journals
// are cleared before the last edit, so a single frame per member remains. That frame still shows
// the earlier edits, because a band is sent whole.
TEST_F(GroupEq, EachEditPathSendsEveryMemberOneFrameAndTheUnitsHoldTheBand) {
    FrmEditZelvoGroup* w = open();
    ASSERT_TRUE(w);
    // Band 2 (index 2) to Bell 1000 Hz, Q code 16, +3 dB, one path after the other.
    group().EqType[2] = 3;
    // These two fields tell the menu handler which band and which group a pick belongs to. They
    // are set by hand because no menu is opened here. The type was put at 3 above so that picking
    // 0 is a real change.
    ModGroupEq::state().PopupItemIndex = 2;
    ModGroups::state().CurrentGroup = 0;
    w->PEQItemSelectedGrp(0);
    type(w->TxtEqFreq[2], QStringLiteral("1000"));
    type(w->TxtEqQ[2], QStringLiteral("1"));
    clearAll();
    type(w->TxtEqGain[2], QStringLiteral("3"));
    for (int16_t d : {kLeft, kRight, kSub}) {
        SCOPED_TRACE(d);
        // After the band index 2 come type 0, the frequency as high and low byte (3 x 256 + 0xE8 =
        // 1000), Q code 0x10 = 16 and gain code 0x24 = 36. Gain codes are half decibels counted
        // from -15 dB: (3 + 15) x 2 = 36.
        EXPECT_EQ(journal(d), (Journal{cmd(5, {2, 0, 2, 0, 3, 0xE8, 0x10, 0x24})}));
        EXPECT_EQ(infoByte(d, Info::GroupEqFreqLow + 2), 0xE8);
        EXPECT_EQ(infoByte(d, Info::GroupEqGain + 2), 0x24);
        EXPECT_EQ(infoByte(d, Info::GroupEqType + 2), 0);
    }
    EXPECT_EQ(group().EqFreqHi[2], 3);
    EXPECT_EQ(group().EqQ[2], 16);
    // The fader runs opposite to the code: position = 61 - code, so 61 - 36 = 25.
    EXPECT_EQ(w->Slider2[2]->value(), 25);
    EXPECT_EQ(w->TxtEqQ[2]->text(), QStringLiteral("1"));

    // A band every member already holds is not sent again.
    clearAll();
    type(w->TxtEqGain[2], QStringLiteral("3"));
    for (int16_t d : {kLeft, kRight, kSub}) EXPECT_TRUE(journal(d).empty()) << d;
}

TEST_F(GroupEq, TypedValuesAreClampedAndRoundedAsTheFieldsTable) {
    FrmEditZelvoGroup* w = open();
    struct Case {
        const char* typed;
        const char* shown;
        int slider;
        uint8_t code;
    };
    // A typed gain is clamped to +-15 dB, rounded to a whole code, and the box then shows the
    // code's value. 3.3 gives 36.6, so code 37 and 3.5 dB. 3.25 gives exactly 36.5, and this tie
    // goes to the even code 36, which is 3 dB; rounding halves up would give 37.
    const Case gains[] = {{"20", "15", 1, 60}, {"-20", "-15", 61, 0}, {"3.3", "3.5", 24, 37}, {"3.25", "3", 25, 36}};
    for (const Case& c : gains) {
        SCOPED_TRACE(c.typed);
        type(w->TxtEqGain[0], QString::fromLatin1(c.typed));
        EXPECT_EQ(w->TxtEqGain[0]->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(w->Slider2[0]->value(), c.slider);
        EXPECT_EQ(group().EqGain[0], c.code);
    }
    // A double click puts the gain at 0 dB: code (0 + 15) x 2 = 30, fader 61 - 30 = 31.
    w->ImgEQGain_DblClick(0);
    EXPECT_EQ(group().EqGain[0], 30);
    EXPECT_EQ(w->Slider2[0]->value(), 31);

    // Frequencies are clamped to 20 to 20000 Hz and kept as two bytes: 440 is stored as high 1 and
    // low 184, since 256 + 184 = 440.
    const std::pair<const char*, int> freqs[] = {{"25000", 20000}, {"5", 20}, {"440", 440}};
    for (const auto& [typed, hz] : freqs) {
        SCOPED_TRACE(typed);
        type(w->TxtEqFreq[1], QString::fromLatin1(typed));
        EXPECT_EQ(w->TxtEqFreq[1]->text(), QString::number(hz));
        EXPECT_EQ(group().EqFreqHi[1] * 256 + group().EqFreqLo[1], hz);
    }
    // A frequency with decimals reaching the band by another way keeps its integer part.
    w->TxtEqFreq[1]->setText(QStringLiteral("440.7"));
    w->LblEQsByp_Click(1);
    EXPECT_EQ(w->TxtEqFreq[1]->text(), QStringLiteral("440"));

    struct QCase {
        uint8_t type;
        const char* typed;
        int code;
    };
    // The code for a typed Q depends on the band's type: 1 on type 0 and 0.9 on type 3 both give
    // code 16. 999 lies beyond the range and ends at the highest code, 100.
    const QCase qs[] = {{0, "1", 16}, {14, "10", 6}, {3, "0.9", 16}, {0, "999", 100}};
    for (const QCase& c : qs) {
        SCOPED_TRACE(c.typed);
        group().EqType[3] = c.type;
        // Moving the arrows to 50, a code none of the cases expects, makes sure that the result
        // comes from the typed text and not from the case before.
        w->UDEqQ[3]->SetValueClamped(50);
        type(w->TxtEqQ[3], QString::fromLatin1(c.typed));
        EXPECT_EQ(w->UDEqQ[3]->UpDownVal, c.code);
        EXPECT_EQ(group().EqQ[3], c.code);
    }
}

// A control can show no more than its own range, so opening the window must not write the clamped
// positions back. Gain code 70 would be 70 / 2 - 15 = 20 dB and fader 61 - 70 = -9, shown as 1.
// The record keeps 70 and 120, and no frame goes out.
TEST_F(GroupEq, ABandHeldBeyondItsControlsStaysUntilAValueIsTyped) {
    // The members hold band 1 as a Bell with Q code 120 and gain code 70, past the Q arrows' 100
    // and the fader's +15 dB; the group took it from them when it was formed.
    group().EqType[1] = 0;
    group().EqQ[1] = 120;
    group().EqGain[1] = 70;
    // SetUp copied the record before these values were written, so the images are brought level
    // again. Otherwise band 1 would differ before anything is typed.
    for (int16_t d : {kLeft, kRight, kSub}) agree(0, d);
    FrmEditZelvoGroup* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->UDEqQ[1]->UpDownVal, 100);
    EXPECT_EQ(w->Slider2[1]->value(), 1);
    EXPECT_EQ(group().EqQ[1], 120);
    EXPECT_EQ(group().EqGain[1], 70);
    for (int16_t d : {kLeft, kRight, kSub}) EXPECT_TRUE(journal(d).empty()) << d;

    // The controls' ends typed: each replaces the held value and reaches every member, although
    // neither control moves.
    const uint8_t hi = group().EqFreqHi[1], lo = group().EqFreqLo[1];
    // The arrows already stand at 100 and the fader at 1, so the typed values cannot cause a
    // change of position. The commit has to compare with the held value instead, or 120 and 70
    // would stay.
    type(w->TxtEqQ[1], QStringLiteral("999"));
    EXPECT_EQ(group().EqQ[1], 100);
    EXPECT_EQ(group().EqGain[1], 70);
    type(w->TxtEqGain[1], QStringLiteral("15"));
    EXPECT_EQ(group().EqGain[1], 60);
    for (int16_t d : {kLeft, kRight, kSub}) {
        SCOPED_TRACE(d);
        // The first frame carries the new Q 100 with the gain still at 70: committing one field
        // must not pull the other field's clamped control into the band. The second frame then
        // brings gain 60.
        EXPECT_EQ(journal(d), (Journal{cmd(5, {2, 0, 1, 0, hi, lo, 100, 70}), cmd(5, {2, 0, 1, 0, hi, lo, 100, 60})}));
        EXPECT_EQ(infoByte(d, Info::GroupEqQ + 1), 100);
        EXPECT_EQ(infoByte(d, Info::GroupEqGain + 1), 60);
    }
}

TEST_F(GroupEq, RefusedKeysWarnAndTheFieldsTakeWhatTheRulesSay) {
    FrmEditZelvoGroup* w = open();
    struct Case {
        QLineEdit* box;
        const char* message;
        const char* after;
    };
    w->TxtEqGain[0]->setText(QStringLiteral("1"));
    w->TxtEqFreq[0]->setText(QStringLiteral("1"));
    w->TxtEqQ[0]->setText(QStringLiteral("1"));
    // The three boxes treat a refused letter differently: the gain box puts a question mark in its
    // place, the frequency box lets it stand and the Q box turns it into a space.
    const Case cases[] = {{w->TxtEqGain[0], "  Wrong value", "1?"},
                          {w->TxtEqFreq[0], "  Wrong value", "1x"},
                          {w->TxtEqQ[0], "  Incorrect Q value", "1 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        boxes.clear();
        boxes.answerNext(platform::Answer::Ok);
        c.box->setFocus();
        // The cursor goes behind the 1 with nothing selected, so the key is appended instead of
        // replacing the text.
        c.box->end(false);
        QTest::keyClick(c.box, Qt::Key_X);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, QString::fromLatin1(c.message));
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Warning"));
        EXPECT_EQ(c.box->text(), QString::fromLatin1(c.after));
    }
    // Return was not pressed in any box, so no band was committed and nothing was sent.
    EXPECT_TRUE(journal(kLeft).empty());
}

// Band 1 starts as type 6 at +5 dB (code 40) with the bypass bit 0x80. Type 9 has no gain of its
// own, so the pick must take the code to 30 (0 dB), keep the bit, and disable the gain box while Q
// stays editable.
TEST_F(GroupEq, TheTypeMenuOffersFiveTypesAndAPickKeepsTheBypassAtZeroDb) {
    FrmEditZelvoGroup* w = open();
    group().EqType[1] = 6;
    group().EqGain[1] = 40 | 0x80;
    ModGroupEq::putBandOnControls(0, 1);
    QMenu* menu = main->ShapeEQ;
    QStringList offered;
    bool checkedRight = false;
    // The timer has to be armed before the click, because the call that opens the menu returns
    // after the menu is closed. The lambda therefore runs while the menu is up, the moment when
    // its actions are filtered and ticked for this band.
    QTimer::singleShot(0, [&] {
        for (QAction* a : menu->actions())
            if (a->isVisible()) offered << a->text();
        // An action's index in the menu is the type code, so the tick belongs on 6 and triggering
        // index 9 picks type 9.
        checkedRight = menu->actions()[6]->isChecked() && !menu->actions()[0]->isChecked();
        menu->actions()[9]->trigger();  // "Low Pass Q"
        menu->close();
    });
    w->LblEQType_Click(1);
    EXPECT_EQ(offered, (QStringList{"Bell", "Hi-Shelving Q", "Lo-Shelving Q", "Low Pass Q", "High Pass Q"}));
    EXPECT_TRUE(checkedRight);
    EXPECT_EQ(ModGroups::windowState().GroupPopupActive, 0);
    EXPECT_EQ(group().EqType[1], 9);
    EXPECT_EQ(group().EqGain[1], 30 | 0x80);
    EXPECT_EQ(w->LblEQType[1]->text(), QStringLiteral("LP-Q"));
    EXPECT_FALSE(w->TxtEqGain[1]->isEnabled());
    EXPECT_TRUE(w->TxtEqQ[1]->isEnabled());
    // 0x9E is 30 | 0x80, which is 0 dB with the bypass bit still set.
    EXPECT_EQ(journal(kLeft), (Journal{cmd(5, {2, 0, 1, 9, group().EqFreqHi[1], group().EqFreqLo[1], group().EqQ[1], 0x9E})}));
    // The edit windows get their whole menu back.
    for (QAction* a : menu->actions()) EXPECT_TRUE(a->isVisible()) << a->text().toStdString();
}

// Own members get a frame when their image differs; members of a linked group get one in any case.
// All six units start in agreement, so the first click reaches all of them, and the later steps
// separate the two rules.
TEST_F(GroupEq, TheSwitchGoesToEveryMemberThatDiffersAndTheLinkedGroupAlways) {
    FrmEditZelvoGroup* w = linkedGroup();
    QTest::mouseClick(w->LabelEqByp, Qt::LeftButton);
    for (int16_t d : {kLeft, kRight, kSub, int16_t(4), int16_t(5), int16_t(6)}) {
        SCOPED_TRACE(d);
        // The last byte is the bypass: 1 means the EQ is off, so the label reads OFF and the
        // images hold 1.
        EXPECT_EQ(journal(d), (Journal{cmd(6, {2, 0, 1})}));
        EXPECT_EQ(infoByte(d, Info::GroupEqBypass), 1);
    }
    EXPECT_EQ(w->LabelEqByp->text(), QStringLiteral("OFF"));
    EXPECT_EQ(ModGroups::View::windowOf(1)->LabelEqByp->text(), QStringLiteral("OFF"));
    clearAll();
    QTest::mouseClick(w->LabelEqByp, Qt::LeftButton);
    EXPECT_EQ(journal(kRight), (Journal{cmd(6, {2, 0, 0})}));

    // A band the members hold goes to the linked group's members all the same.
    clearAll();
    // Two toggles bring band 3 back to where it was, but each is a change when it is made, so both
    // groups count two frames.
    w->LblEQsByp_Click(3);
    w->LblEQsByp_Click(3);
    EXPECT_EQ(journal(kLeft).size(), 2u);
    EXPECT_EQ(journal(4).size(), 2u);
    clearAll();
    w->ImgEQGain_DblClick(0);  // band 0 is at 0 dB already
    EXPECT_TRUE(journal(kLeft).empty());
    // The linked unit gets group 0's whole band with gain code 30, although the edit changed
    // nothing in group 0.
    EXPECT_EQ(journal(4), (Journal{cmd(5, {2, 0, 0, group().EqType[0], group().EqFreqHi[0], group().EqFreqLo[0],
                                           group().EqQ[0], 30})}));
}

// Turning the SUB switch off does not merely stop the sending. The SUB first gets a neutral copy:
// EQ bypassed and five bands at 0 dB. Turning it on sends the real switch and bands, again six
// frames.
TEST_F(GroupEq, TheSubSwitchSendsItsWholeCopyAndWhileOffNothingElseReachesIt) {
    FrmEditZelvoGroup* w = linkedGroup();
    group().EqGain[2] = 40 | 0x80;
    // LEFT and RIGHT are brought level with the changed band 2 and the SUB is left out, because
    // the switch sends the SUB its whole copy without regard to what it holds.
    agree(0, kLeft);
    agree(0, kRight);
    QTest::mouseClick(w->LabelEqSub, Qt::LeftButton);
    EXPECT_EQ(group().EqOnSub, 0);
    EXPECT_FALSE(w->CheckEqSub->isChecked());
    Journal off{cmd(6, {2, 0, 1})};
    for (int b = 0; b < 5; ++b)
        off.push_back(cmd(5, {2, 0, b, group().EqType[size_t(b)], group().EqFreqHi[size_t(b)],
                              group().EqFreqLo[size_t(b)], group().EqQ[size_t(b)], 0x1E}));
    EXPECT_EQ(journal(kSub), off);
    EXPECT_EQ(infoByte(kSub, Info::GroupEqGain + 2), 0x1E);
    // The linked group with a SUB follows.
    EXPECT_EQ(group(1).EqOnSub, 0);
    EXPECT_EQ(journal(6).size(), 6u);

    // With the flag off, band and switch edits leave the SUB alone.
    clearAll();
    type(w->TxtEqGain[0], QStringLiteral("6"));
    QTest::mouseClick(w->LabelEqByp, Qt::LeftButton);
    EXPECT_TRUE(journal(kSub).empty());
    EXPECT_EQ(journal(kLeft).size(), 2u);
    // The EQ is switched on again here, so that the first frame the SUB gets below ends in 0.
    QTest::mouseClick(w->LabelEqByp, Qt::LeftButton);

    clearAll();
    // The check box works the same switch as the label. Afterwards the SUB holds band 2 with its
    // real gain and bypass bit, 40 | 0x80.
    QTest::mouseClick(w->CheckEqSub, Qt::LeftButton);
    EXPECT_EQ(group().EqOnSub, -1);
    EXPECT_EQ(journal(kSub).size(), 6u);
    EXPECT_EQ(journal(kSub).front(), cmd(6, {2, 0, 0}));
    EXPECT_EQ(infoByte(kSub, Info::GroupEqGain + 2), 40 | 0x80);

    // A linked group without a SUB keeps its flag.
    ModGroups::CloseZelvoGroup(1);
    formGroup(1, 4, 5, 0, "DUO");
    // formGroup does not write the link switches, so the new group's link is set by hand.
    group(1).Link[1] = -1;
    open(1);
    QTest::mouseClick(w->LabelEqSub, Qt::LeftButton);
    EXPECT_EQ(group(1).EqOnSub, 0);
    // This second click is the telling one: group 0's flag returns to -1, and a group without a
    // SUB must not copy that.
    QTest::mouseClick(w->LabelEqSub, Qt::LeftButton);
    EXPECT_EQ(group(1).EqOnSub, 0);
}

TEST_F(GroupEq, FlatAsksAndBypassesWhatHasNoGain) {
    FrmEditZelvoGroup* w = open();
    type(w->TxtEqGain[0], QStringLiteral("6"));
    // Band 1 is written to the record alone, so its type and gain differ from the members' images
    // until Flat sends the band.
    group().EqType[1] = 9;
    group().EqGain[1] = 36;
    // The row holds the EQ of all five bands, so one comparison after the answer No shows that
    // nothing at all was changed.
    const auto before = Presets::groupRow(group());
    boxes.answerNext(platform::Answer::No);
    QTest::mouseClick(w->LabelEqFlat, Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("               Are you sure ? "));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("EQ Flat"));
    EXPECT_EQ(Presets::groupRow(group()), before);
    clearAll();
    boxes.answerNext(platform::Answer::Yes);
    QTest::mouseClick(w->LabelEqFlat, Qt::LeftButton);
    EXPECT_EQ(group().EqGain[0], 30);
    // Type 9 has no gain to flatten, so Flat sets its bypass bit as well. Types and frequencies
    // stay as they were; before[5] is the high frequency byte of band 0.
    EXPECT_EQ(group().EqGain[1], 30 | 0x80);
    EXPECT_EQ(group().EqType[1], 9);
    EXPECT_EQ(group().EqFreqHi[0], before[5]);
    EXPECT_EQ(infoByte(kLeft, Info::GroupEqGain + 1), 30 | 0x80);
    EXPECT_EQ(journal(kRight).size(), 2u);  // bands 0 and 1 differed
}

TEST_F(GroupEq, PresetsLoadSaveAndTheTimerNamesThem) {
    FrmEditZelvoGroup* w = open();
    EXPECT_EQ(w->LabelEqListFix->text(), QStringLiteral("CUSTOM"));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("GroupP.lst"))));
    // LEFT and the record both hold a bypass bit on band 1. Loading a preset replaces the whole
    // gain byte, so the bit must be gone from the record and from the frame: 26 is -2 dB without
    // 0x80.
    group().EqGain[1] |= 0x80;
    agree(0, kLeft);
    main->PresetGroupPEQMenuItem_Click(5);  // ROCK METAL
    const auto& rock = Presets::state().GroupEqPresets[5];
    EXPECT_EQ(Presets::groupRow(group()), rock);
    EXPECT_EQ(w->LabelEqListFix->text(), QStringLiteral("ROCK METAL"));
    const Journal left = journal(kLeft);
    ASSERT_EQ(left.size(), 5u);  // every band differs from the defaults
    EXPECT_EQ(left[1], cmd(5, {2, 0, 1, 0, 0, 249, 19, 26}));
    EXPECT_EQ(infoByte(kRight, Info::GroupEqGain + 1), 26);
    clearAll();
    main->PresetGroupPEQMenuItem_Click(5);
    EXPECT_TRUE(journal(kLeft).empty());

    // Saving USER 2 while the EQ equals CLASSIC: USER 2 now, CLASSIC after the next tick.
    main->PresetGroupPEQMenuItem_Click(0);
    // Menu index 1 is USER 2, preset 8. Its row now equals CLASSIC, preset 0. The label shows the
    // saved name until the timer compares the EQ with the presets and settles on the earlier of
    // the two.
    main->SaveGrpEQMenuItem_Click(1);
    EXPECT_EQ(w->LabelEqListFix->text(), QStringLiteral("USER 2"));
    QFile file(m_dir.filePath(QStringLiteral("GroupP.lst")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // The file is one leading byte and three user presets of 25 bytes (five bands by five fields),
    // 76 in all. USER 2 begins at 1 + 25 = 26, and its high frequency bytes at 5 within the row,
    // so + 6 is the second band: 2 x 256 + 23 = 535.
    EXPECT_EQ(saved.size(), 76);
    EXPECT_EQ(uint8_t(saved[0]), 11);
    EXPECT_EQ(uint8_t(saved[26 + 6]), 2);  // USER 2 band 2 at 535 Hz
    main->TimerCheckEQGrp_Timer();
    EXPECT_EQ(w->LabelEqListFix->text(), QStringLiteral("CLASSIC"));

    // A bypass bit alone is CUSTOM; while the check is paused nothing is renamed.
    w->LblEQsByp_Click(4);
    {
        // The tick is called with the pause flag on and must leave the label alone. The flag is
        // cleared straight after, so that the next tick does rename it.
        globals().GroupCheckPaused = -1;
        main->TimerCheckEQGrp_Timer();
        globals().GroupCheckPaused = 0;
    }
    EXPECT_EQ(w->LabelEqListFix->text(), QStringLiteral("CLASSIC"));
    main->TimerCheckEQGrp_Timer();
    EXPECT_EQ(w->LabelEqListFix->text(), QStringLiteral("CUSTOM"));
    // 10 lies one past USER 3, the last preset at index 9, and marks an EQ that matches none.
    EXPECT_EQ(Presets::state().GroupPresetIndex[0], 10);

    // The saved preset survives a restart: a new window reads it back.
    Presets::reset();
    // reset drops the presets in memory, so an equal row can come only from the file in the
    // temporary folder.
    Presets::RebuildGroupEqPresets(m_dir.path());
    EXPECT_EQ(Presets::state().GroupEqPresets[8], Presets::state().GroupEqPresets[0]);
}

TEST_F(GroupEq, ASaveThatCannotBeWrittenSaysSoAndKeepsThePresetForTheRun) {
    FrmEditZelvoGroup* w = open();
    // The folder does not exist, and opening a file for writing does not create folders, so the
    // save fails. One message is shown, yet USER 1 (preset 7) holds the row in memory.
    ServiceWindows::hooks().programFolder = [this] { return m_dir.filePath(QStringLiteral("gone")); };
    boxes.answerNext(platform::Answer::Ok);
    main->SaveGrpEQMenuItem_Click(0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(w->LabelEqListFix->text(), QStringLiteral("USER 1"));
    EXPECT_EQ(Presets::state().GroupEqPresets[7], Presets::groupRow(group()));
}

TEST_F(GroupEq, ThePresetFileLivesBesideTheProgram) {
    // Without a hook the folder of the running executable is used. That lies outside the temporary
    // folder, so the file is removed before the test, to prove that opening a window does not
    // create it, and again afterwards.
    ServiceWindows::hooks().programFolder = nullptr;
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/GroupP.lst");
    QFile::remove(path);
    FrmEditZelvoGroup* w = open();
    EXPECT_FALSE(QFile::exists(path));
    main->SaveGrpEQMenuItem_Click(2);
    EXPECT_EQ(w->LabelEqListFix->text(), QStringLiteral("USER 3"));
    EXPECT_EQ(QFile(path).size(), 76);
    QFile::remove(path);
}

TEST_F(GroupEq, HandlesFollowTheBandsAndADragSendsEachStep) {
    FrmEditZelvoGroup* w = open();
    FrmEditZelvoGroup* other = (addSecondSet(), formGroup(1, 4, 5, 6, "B"), ModGroups::ShowGroupWindow(1),
                                ModGroups::View::windowOf(1));
    // Handles belong to one window: the second group's window is open too and must not show its
    // own.
    QTest::mouseClick(w->LabelCursor, Qt::LeftButton);
    EXPECT_TRUE(w->Label5[0]->isVisibleTo(w));
    EXPECT_FALSE(other->Label5[0]->isVisibleTo(other));
    type(w->TxtEqFreq[1], QStringLiteral("1000"));
    type(w->TxtEqGain[1], QStringLiteral("6"));
    group().EqGain[1] |= 0x80;
    // The handle stands on the band's frequency and gain in the area's own scale.
    const double xScale = w->Picture1->width() * 15.0 / 3;
    EXPECT_NEAR(w->HandleAt[1].x(), std::log10(1000.0 / 20) * xScale - 60, 0.01);
    EXPECT_NEAR(w->HandleAt[1].y(), 1110 - 6.1 * 60 + 60, 1e-9);
    clearAll();
    w->Label5_MouseDown(1);
    EXPECT_TRUE(w->LblFreqGain->isVisible());
    EXPECT_EQ(w->LblFreqGain->text(), QStringLiteral("Freq=1000Hz; Gain=6dB"));
    // Down to -3.33 dB: the field cuts to -3.4, the band takes -3.5 (code 23), bypass kept.
    const double top = 1110 - (-3.33 + 0.1) * 60 + 60;
    w->Label5_MouseMove(1, 60, top - w->HandleAt[1].y() + 60);
    EXPECT_EQ(w->TxtEqGain[1]->text(), QStringLiteral("-3.4"));
    EXPECT_EQ(w->Slider2[1]->value(), 38);
    // The band rounds what the field shows: (-3.4 + 15) x 2 = 23.2, so code 23 and fader 61 - 23 =
    // 38. The drag label keeps the field's -3.4.
    EXPECT_EQ(group().EqGain[1], 23 | 0x80);
    EXPECT_EQ(w->LblFreqGain->text(), QStringLiteral("Freq=1000Hz; Gain=-3.4dB"));
    EXPECT_EQ(journal(kLeft), (Journal{cmd(5, {2, 0, 1, 0, 3, 0xE8, group().EqQ[1], 23 | 0x80})}));
    EXPECT_EQ(infoByte(kRight, Info::GroupEqGain + 1), 23 | 0x80);
    w->Label5_MouseUp(1);
    EXPECT_FALSE(w->LblFreqGain->isVisible());
    EXPECT_EQ(EditState::state().DragActive, 0);
    QTest::mouseClick(w->LabelCursor, Qt::LeftButton);
    EXPECT_FALSE(w->Label5[0]->isVisibleTo(w));
}

TEST_F(GroupEq, TheFrequencyLabelsShownUnderTheGraphDoNotMeet) {
    FrmEditZelvoGroup* w = open();
    std::vector<QRect> shown;
    for (QLabel* label : w->LblFreqGraph)
        if (label->isVisibleTo(w)) shown.push_back(label->geometry());
    // With fewer than two labels the loop below would compare nothing and pass. The first and the
    // last label must be among those shown.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_TRUE(w->LblFreqGraph.front()->isVisibleTo(w));
    EXPECT_TRUE(w->LblFreqGraph.back()->isVisibleTo(w));
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i - 1].right(), shown[i].left()) << i;
}

// A member's total group EQ curve can arise in two ways: handed over by the group's window or
// computed from the member's own image. Both must agree exactly, with a boosted, a bypassed and an
// all-pass band in play.
TEST_F(GroupEq, TheMembersTotalFromTheHandOverEqualsTheOneFromTheirOwnBytes) {
    FrmEditZelvoGroup* w = open();
    type(w->TxtEqGain[2], QStringLiteral("6"));
    w->LblEQsByp_Click(4);
    group().EqType[3] = 16;
    w->UDEqQ[3]->SetValueClamped(20);
    w->UDEqQ_Change(3);
    // This is a copy, because the calls below overwrite the same curve. The five bands are
    // computed before they are summed, since the sum is built from them.
    const graphs::Curve handed = graphs::deviceResponses(kLeft)->SatGroupEqResponse;
    for (int16_t b = 0; b < 5; ++b) graphs::ComputeSatGroupEqBandResponse(kLeft, b);
    graphs::SumSatGroupEqResponse(kLeft);
    const graphs::Curve own = graphs::deviceResponses(kLeft)->SatGroupEqResponse;
    EXPECT_EQ(handed.magnitude, own.magnitude);
    EXPECT_EQ(handed.phase, own.phase);
    EXPECT_NE(own.phase[400], 0);  // the all-pass hands its phase over

    // The group graph of a +6 dB Bell at 1 kHz with its handles, for a look.
    type(w->TxtEqFreq[2], QStringLiteral("1000"));
    w->ImgWinBtn_Click(1);
    w->LabelCursor_Click();
    EXPECT_TRUE(w->Label5[2]->isVisibleTo(w));
    const QImage picture = w->FrameEq->grab().toImage();
    picture.save(QStringLiteral(NAXO_BUILD_DIR "/group-eq-graph.png"));
    const auto& plot = w->Picture1->plot();
    ASSERT_EQ(plot.curves.size(), 1u);
    double top = 1e9;
    // y grows downwards, so the smallest value is the peak. The 0 dB line is at 1110 and a decibel
    // is 74 high here, which puts +6 dB at 666. The all-pass and the bypassed band do not raise
    // the magnitude.
    for (const auto& p : plot.curves[0].points) top = std::min(top, p[1]);
    EXPECT_NEAR(top, 1110 - 74 * 6, 1);
}
