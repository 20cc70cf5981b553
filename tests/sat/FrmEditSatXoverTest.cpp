/*
 * Drives the crossover controls of the SAT edit window and checks three things after an action:
 * what the window shows, which parameter bytes changed, and which frames the simulated units
 * received. The fixture fills the parameter bytes of two linked units, opens the window of unit 1
 * and swaps the popup hook for a recorder, so a menu's items can be inspected and a pick fed back
 * by calling the window's own handler. Two tests put the main window's hook back and go through
 * its real menus instead. Device tables, globals and hooks are shared state, so the bytes have to
 * be written before the page is shown, and the journals and message boxes cleared before the
 * action whose traffic is compared.
 */
#include "tests/sat/SatWindowFixture.h"

#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/sat/EditSatDisplay.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/FrmInfoModal.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModTxRx.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCTextUpDown.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QFrame>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QTest>

#include <string>

namespace {

using namespace editor;
namespace MES = editor::ModEditSat;
using namespace sattest;

// Joins the two bytes of a frequency, which lie apart in the parameter block: bytes 78 and 32 give
// 78 * 256 + 32 = 20000.
int freqOf(int16_t d, int hi, int lo) { return params(d)[size_t(hi)] * 256 + params(d)[size_t(lo)]; }

// One recorded menu request. The owner is the code that tells the pick handler which control the
// menu was opened for, such as 0 for the window type and 1 for the tap count in the FIR menu.
struct Popup {
    EditState::XoverMenu menu;
    std::vector<EditState::PopupItem> items;
    int16_t owner;
};

// Two units sharing link bit 0, both in output mode 0; device 1's window open.
class XoverControls : public SatWindows {
protected:
    // The order matters: the units are added and their bytes written before open, so the window is
    // filled from the configured values. The main window's hook is saved before the recorder
    // replaces it, because two tests need it again.
    void SetUp() override {
        SatWindows::SetUp();
        addSat(1, 0);
        addSat(2, 0);
        for (int16_t d : {1, 2}) configure(d);
        window = open(1);
        ASSERT_NE(window, nullptr);
        EditState::state().CurrentDevice = 1;
        mainWindowPopup = EditState::hooks().popupXoverMenu;
        EditState::hooks().popupXoverMenu = [this](EditState::XoverMenu menu,
                                                       const std::vector<EditState::PopupItem>& items, QPoint) {
            // PopupOwnerCode is copied at the moment of the request, since it is a shared global
            // that the next menu overwrites.
            popups.push_back({menu, items, globals().PopupOwnerCode});
        };
    }
    // Link bit 0, output mode 0, the same crossover on every unit.
    static void configure(int16_t d) {
        {
            info(d)[260] = 0x01;
            auto& p = params(d);
            p[520] = 0;
            // A slope byte goes with a high and a low frequency byte: 344 with 346/348 is the high
            // pass of LOW and 350 with 352/354 its low pass. 345 with 347/349 and 351 with 353/355
            // are the same pair for HIGH.
            p[344] = 7; setFrequency(d, 346, 348, 100);
            p[350] = 7; setFrequency(d, 352, 354, 2000);
            p[345] = 7; setFrequency(d, 347, 349, 2000);
            p[351] = 7; setFrequency(d, 353, 355, 18000);
            // The MIR mode has slope bytes of its own: 521 and 523 for the high and low pass of
            // LOW, 522 and 524 for those of HIGH. Byte 525 holds the minimum-latency bits, bit 1
            // being that of HIGH.
            p[521] = 7; p[523] = 7; p[522] = 7; p[524] = 7; p[525] = 0;
            // Tap counts are split into bytes too: 470/472 for LOW and 471/473 for HIGH, here 2 *
            // 256 + 0 = 512.
            p[470] = 2; p[472] = 0; p[471] = 2; p[473] = 0;
            setFrequency(d, 505, 507, 1000);
            setFrequency(d, 510, 512, 2000);
            // Window type 4 is Hamming. The attenuation byte is 21 less than the attenuation in
            // dB, so 59 stands for -80, but it shows only with a window whose attenuation can be
            // set, such as Kaiser.
            p[515] = 4; p[516] = 4; p[513] = 59; p[514] = 59;
            p[437] = 0;
        }
    }
    // The mode byte is set on both units before SetPageTab, because the page is laid out from it.
    // A journal read afterwards starts empty, with no message boxes left from before.
    void show(int16_t page, int mode) {
        for (int16_t d : {1, 2}) params(d)[520] = uint8_t(mode);
        window->SetPageTab(1, page);
        clear();
    }
    // Covers units 1 and 2 only, so a test with a third unit has to clear that one itself.
    // Recorded popups are kept as well, which is why later menus in a test are found at popups[1]
    // and not at popups[0].
    void clear() {
        for (int16_t d : {1, 2}) sim(d).clearReceived();
        boxes.clear();
    }
    // Waits before reading, so that frames still on their way are counted and an expected empty
    // journal is not judged too early.
    Journal journal(int16_t slot) {
        sim(slot).waitForFrames(1000, 30);
        return journalOf(sim(slot).received());
    }
    int visibleItems(const Popup& p) {
        return int(std::count_if(p.items.begin(), p.items.end(), [](const auto& i) { return i.visible; }));
    }
    // Gives the index of the first checked item, or -1 when none is checked.
    int checkedItem(const Popup& p) {
        for (size_t i = 0; i < p.items.size(); ++i)
            if (p.items[i].checked) return int(i);
        return -1;
    }
    // Shown or hidden within the window, and the top in twips.
    std::pair<bool, int> place(QWidget* frame) { return {!frame->isHidden(), frame->y() * platform::kTwipsPerPixel}; }
    // Types as a user would and commits with Return. Tests that need a text in the box without
    // typing use setText and call the Enter method directly.
    void enter(QLineEdit* box, const QString& text) {
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    FrmEditSat* window = nullptr;
    std::vector<Popup> popups;
    decltype(EditState::Hooks::popupXoverMenu) mainWindowPopup;
};

TEST_F(XoverControls, TheColumnFollowsTheOutputModeAndShowingItSendsNothing) {
    using Place = std::pair<bool, int>;
    struct Case {
        int mode; int16_t page; uint8_t lowLp, highHp;
        const char* caption;
        Place modeBar, firBar, mirBar, hp, lp, fir, cover;
    };
    // Slope 15 as the low pass of LOW hides the high-pass frame and puts the cover in its place at
    // 900. On HIGH, slope 16 as the high pass does the same to the low pass at 1965, while 14
    // leaves it shown. The last row returns from MIR to mode 0 with plain slopes, so the frames
    // have to come back and the cover has to go.
    const Case cases[] = {
        {0, 1, 15, 7, "FIR + XOVER IIR", {true, 0}, {true, 450}, {false, 450}, {false, 900}, {true, 1965}, {false, 1530}, {true, 900}},
        {0, 2, 7, 14, "FIR + XOVER IIR", {true, 0}, {true, 450}, {false, 450}, {true, 900}, {true, 1965}, {false, 1530}, {false, 1965}},
        {0, 2, 7, 16, "FIR + XOVER IIR", {true, 0}, {true, 450}, {false, 450}, {true, 900}, {false, 1965}, {false, 1530}, {true, 1965}},
        {1, 1, 7, 7, "XOVER FIR + HP", {true, 0}, {false, 450}, {false, 450}, {true, 450}, {false, 1965}, {true, 1530}, {false, 1965}},
        {1, 2, 7, 7, "XOVER FIR + LP", {true, 0}, {false, 450}, {false, 450}, {false, 450}, {true, 1965}, {true, 450}, {false, 1965}},
        {2, 2, 7, 7, "XOVER MIR", {true, 0}, {false, 450}, {true, 450}, {true, 900}, {true, 1965}, {false, 1530}, {false, 1965}},
        {0, 1, 7, 7, "FIR + XOVER IIR", {true, 0}, {true, 450}, {false, 450}, {true, 900}, {true, 1965}, {false, 1530}, {false, 900}},
    };
    for (const Case& c : cases) {
        // Written to unit 1 before show, since the choice between a filter frame and its cover is
        // made when the page is displayed.
        params(1)[350] = c.lowLp;
        params(1)[345] = c.highHp;
        show(c.page, c.mode);
        const std::string at = std::to_string(c.mode) + "/" + std::to_string(c.page);
        EXPECT_EQ(window->LabelXoverModeFix->text(), c.caption) << at;
        EXPECT_EQ(place(window->FrameParam[8]), c.modeBar) << at;
        EXPECT_EQ(place(window->FrameParam[0]), c.firBar) << at;
        EXPECT_EQ(place(window->FrameParam[10]), c.mirBar) << at;
        EXPECT_EQ(place(window->FrameHpLp[0]), c.hp) << at;
        EXPECT_EQ(place(window->FrameHpLp[1]), c.lp) << at;
        EXPECT_EQ(place(window->FrameHpLp[3]), c.fir) << at;
        EXPECT_EQ(place(window->FrameHpLp[5]), c.cover) << at;
        EXPECT_TRUE(journal(1).empty()) << at;
    }
    // Mode 0 on LOW with "-40dB NXF": the lobe label of LOW, the NXF caption on the low pass.
    params(1)[350] = 15;
    show(1, 0);
    EXPECT_FALSE(window->Label1[16]->isHidden());
    EXPECT_EQ(window->UCComboHpLp[1]->MyCaption, "-40dB NXF");
    EXPECT_EQ(window->Label13[7]->text(), "IIR - HIGH PASS");
    params(1)[350] = 16;
    show(1, 0);
    EXPECT_TRUE(window->Label1[16]->isHidden());

    // Mode 1 on HIGH: the FIR parameters, the IIR low pass of HIGH.
    show(2, 1);
    EXPECT_EQ(window->Label13[12]->text(), "FIR - HIGH PASS");
    EXPECT_EQ(window->Label13[8]->text(), "IIR - LOW PASS");
    EXPECT_EQ(window->TextFirFreq->text(), "2000");
    EXPECT_EQ(window->UCComboWinType->MyCaption, "Hamming");
    EXPECT_EQ(window->UCComboNtaps->MyCaption, "512");
    // Hamming brings its own fixed attenuation of -53 and locks the field; the stored byte 59,
    // which would read -80, is not what is shown.
    EXPECT_EQ(window->UCWinAtt->Text1->text(), "-53");
    EXPECT_EQ(window->UCWinAtt->eEnable, 0);
    EXPECT_TRUE(window->Label1[17]->text().startsWith("Latency = "));

    // Mode 2: MIR types and titles; the stored frequencies shown as they are.
    params(1)[522] = 19;
    // 25000 is above the 20000 that a typed frequency is held to, so this tells showing a value
    // apart from entering one: neither the text nor the bytes may be limited here.
    setFrequency(1, 347, 349, 25000);
    show(2, 2);
    EXPECT_EQ(window->Label13[7]->text(), "MIR - HIGH PASS");
    EXPECT_EQ(window->UCComboHpLp[0]->MyCaption, "-60dB NXF");
    EXPECT_EQ(window->TextHpLpF[0]->text(), "25000");
    EXPECT_EQ(freqOf(1, 347, 349), 25000);
    EXPECT_EQ(window->UCBtnMirMinLatency->MyCaption, "OFF");
    EXPECT_TRUE(journal(1).empty());
}

TEST_F(XoverControls, TypedFrequenciesAreHeldToTheirRangesAndSentToTheLinkedUnit) {
    show(1, 0);
    enter(window->TextHpLpF[0], "25000");
    EXPECT_EQ(window->TextHpLpF[0]->text(), "20000");
    EXPECT_EQ(freqOf(1, 346, 348), 20000);
    // The frame carries 1 for an output, the output (0 is LOW), the filter (0 is the high pass, 1
    // the low pass), the two frequency bytes and the slope. 78 * 256 + 32 is the limited 20000,
    // not the 25000 typed.
    EXPECT_EQ(journal(1), Journal{cmd(10, {1, 0, 0, 78, 32, 7})});
    EXPECT_EQ(journal(2), Journal{cmd(10, {1, 0, 0, 78, 32, 7})});

    clear();
    enter(window->TextHpLpF[1], "5");
    EXPECT_EQ(window->TextHpLpF[1]->text(), "20");
    EXPECT_EQ(journal(1), Journal{cmd(10, {1, 0, 1, 0, 20, 7})});
    EXPECT_EQ(journal(2), Journal{cmd(10, {1, 0, 1, 0, 20, 7})});

    clear();
    // The fraction is cut off, not rounded: 1234.7 becomes 1234, sent as 4 * 256 + 210.
    window->TextHpLpF[1]->setText("1234.7");
    window->TextHpLpF_Enter(1);
    EXPECT_EQ(window->TextHpLpF[1]->text(), "1234");
    EXPECT_EQ(journal(1), Journal{cmd(10, {1, 0, 1, 4, 210, 7})});

    clear();
    // Text that is no number brings up a message, puts the last accepted frequency back and sends
    // nothing to either unit.
    window->TextHpLpF[1]->setText("abc");
    window->TextHpLpF_Enter(1);
    EXPECT_EQ(boxes.texts(), QStringList{"Wrong value"});
    EXPECT_EQ(window->TextHpLpF[1]->text(), "1234");
    EXPECT_TRUE(journal(1).empty());
    EXPECT_TRUE(journal(2).empty());

    // The FIR crossover of HIGH: 250 Hz at the least, into bytes 510 and 512, then the whole load
    // here and on the linked unit.
    show(2, 1);
    // Bytes 506/508 sit between those of the FIR frequencies and are not set by configure, so
    // their value is taken beforehand to prove that the edit leaves them alone.
    const int lowPassOfHigh = freqOf(1, 506, 508);
    enter(window->TextFirFreq, "100");
    EXPECT_EQ(window->TextFirFreq->text(), "250");
    EXPECT_EQ(freqOf(1, 510, 512), 250);
    EXPECT_EQ(freqOf(1, 506, 508), lowPassOfHigh);
    // A FIR load is the four tap-count bytes, the fourteen FIR parameter bytes, the taps of the
    // output and a closing command whose last byte is the output counted from 0, here 1 for HIGH.
    const Journal load = Journal{block(854, 4), block(887, 14)} + taps(2, 512) + cmd(17, {1, 1});
    EXPECT_EQ(journal(1), load);
    EXPECT_EQ(journal(2), load);
    EXPECT_EQ(freqOf(2, 510, 512), 250);
    EXPECT_TRUE(window->Label1[17]->text().startsWith("Latency = "));

    // A refused FIR frequency: the Chinese message names a frequency, the stored one comes back.
    clear();
    // The language flag is a shared global and is set back straight after the call, so that the
    // steps that follow run in the default language.
    globals().LanguageFlag = 1;
    window->TextFirFreq->setText("1,2,3");
    window->TextFirFreq_Enter();
    globals().LanguageFlag = 0;
    EXPECT_EQ(boxes.texts(), QStringList{"  不正确的频率值"});
    EXPECT_EQ(window->TextFirFreq->text(), "250");
    EXPECT_TRUE(journal(1).empty());
    EXPECT_TRUE(journal(2).empty());
}

// What the MIR low-pass box and the two up-downs under it would take is read by nothing: they
// show their values and take no typing, neither keys nor a click, nor a step of the arrows, and
// the focus never rests in them, also after the GUI lock was taken and lifted.
TEST_F(XoverControls, TheMirLowPassFieldsShowTheirValuesAndTakeNoTyping) {
    // Keyboard focus exists only in an active window. Without this the focus checks below would
    // pass for the wrong reason.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    struct Case {
        const char* what;
        QLineEdit* box;
        platform::UCUpDown* arrows;
        const char* shown;
    };
    const Case cases[] = {
        {"the frequency", window->TextMirFreq, nullptr, "20000"},
        {"the first up-down", window->UCTextHardman[0]->Text1, window->UCTextHardman[0]->UpDown1, "-70"},
        {"the second up-down", window->UCTextHardman[1]->Text1, window->UCTextHardman[1]->UpDown1, "-70"},
    };
    // Unlocked, locked and unlocked again: lifting the lock must not enable fields that were
    // disabled before it was taken.
    for (int lock : {0, 1, 0}) {
        DeviceImages::state().SatInfoBlocks[1][218] = uint8_t(lock);
        EditSatDisplay::ApplyUserLevel_SAT(1);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (lock ? ", locked" : ""));
            EXPECT_FALSE(c.box->isEnabled());
            QTest::mouseClick(c.box, Qt::LeftButton);
            EXPECT_NE(QApplication::focusWidget(), c.box);
            // Keys go first to whatever holds the focus after the click, or to the window if
            // nothing does, and then straight to the box, so that both ways into it are tried.
            QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : window, "abc9");
            QTest::keyClicks(c.box, "1500");
            QTest::keyClick(c.box, Qt::Key_Return);
            EXPECT_EQ(c.box->text().toStdString(), c.shown);
            if (!c.arrows) continue;
            for (int16_t arrow : {0, 1}) {
                // The arrow areas are kept in twips while mouse positions are in pixels, so the
                // centre is converted before the click.
                const QPointF centre = c.arrows->Label1[size_t(arrow)].center();
                const QPoint at(platform::twips(int(centre.x())), platform::twips(int(centre.y())));
                QTest::mouseClick(c.arrows, Qt::LeftButton, {}, at);
            }
            EXPECT_EQ(c.arrows->UpDownVal, 4);
        }
    }
    // Tab goes round the window without resting in any of them.
    window->TextFocus[0]->setFocus();
    // The focus is checked after every single Tab and not just at the end, because a stop in one
    // of the fields would otherwise be stepped over unnoticed.
    for (int i = 0; i < 400; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
        for (const Case& c : cases) ASSERT_NE(QApplication::focusWidget(), c.box) << c.what << " after " << i + 1 << " tabs";
    }
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(journal(1).empty());
}

TEST_F(XoverControls, WindowTypeTapCountAndAttenuationLoadTheFirCrossover) {
    show(1, 1);
    window->UCComboWinType_Click();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].menu, EditState::XoverMenu::FirPar);
    EXPECT_EQ(popups[0].owner, 0);
    EXPECT_EQ(visibleItems(popups[0]), 11);
    EXPECT_EQ(checkedItem(popups[0]), 4);
    EXPECT_EQ(popups[0].items[6].caption, "Blackman -Harris");

    // Picking the value already in force is ignored, here and in the tap menu below: a full load
    // is sent only for a change.
    window->FIRParMenuItemSelected(4);  // the window already set
    EXPECT_TRUE(journal(1).empty());
    window->FIRParMenuItemSelected(3);
    const Journal load = Journal{block(854, 4), block(887, 14)} + taps(1, 512) + cmd(17, {1, 0});
    EXPECT_EQ(journal(1), load);
    EXPECT_EQ(journal(2), load);
    EXPECT_EQ(params(1)[515], 3);
    EXPECT_EQ(params(2)[515], 3);
    EXPECT_EQ(window->UCComboWinType->MyCaption, "Hanning");
    // Hanning also has a fixed attenuation, -43, and keeps the field locked.
    EXPECT_EQ(window->UCWinAtt->Text1->text(), "-43");
    EXPECT_EQ(window->UCWinAtt->eEnable, 0);

    clear();
    window->UCComboNtaps_Click();
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[1].owner, 1);
    EXPECT_EQ(visibleItems(popups[1]), 9);
    EXPECT_EQ(checkedItem(popups[1]), 8);
    window->FIRParMenuItemSelected(8);
    EXPECT_TRUE(journal(1).empty());
    // Item k of this menu means 256 + 32 * k taps: item 8 is the 512 in force, and item 1 gives
    // 288, stored as 1 * 256 + 32.
    window->FIRParMenuItemSelected(1);
    EXPECT_EQ(params(1)[470], 1);
    EXPECT_EQ(params(1)[472], 32);
    EXPECT_EQ(window->UCComboNtaps->MyCaption, "288");
    // The load is the same as before, with taps(1, 512): the transfer keeps its full length of 512
    // although the crossover now has 288 taps.
    EXPECT_EQ(journal(1), load);
    EXPECT_EQ(journal(2), load);
    EXPECT_EQ(params(2)[472], 32);

    // Kaiser: the attenuation is the user's; a typed tie goes to the lower attenuation.
    globals().PopupOwnerCode = 0;
    window->FIRParMenuItemSelected(1);
    // With Kaiser the stored byte counts again: 59 + 21 = 80. The field is unlocked as well,
    // eEnable going from 0 to -1.
    EXPECT_EQ(window->UCWinAtt->Text1->text(), "-80");
    EXPECT_EQ(window->UCWinAtt->eEnable, -1);
    clear();
    // -60.5 lies midway between -60 and -61 and ends as -60, stored as 60 - 21 = 39.
    window->UCWinAtt_KeyPress("-60.5");
    EXPECT_EQ(params(1)[513], 39);
    EXPECT_EQ(window->UCWinAtt->Text1->text(), "-60");
    EXPECT_EQ(journal(1), load);
    // The arrows hand over the up-down's own position and not the dB value: 61 gives byte 38,
    // which is -59.
    window->UCWinAtt_KeyUpDown(61);
    EXPECT_EQ(params(1)[513], 38);
    EXPECT_EQ(window->UCWinAtt->Text1->text(), "-59");
    EXPECT_EQ(params(2)[513], 38);
    clear();
    window->UCWinAtt_KeyPress("x");
    window->UCWinAtt_KeyPressError();
    EXPECT_EQ(boxes.texts(), (QStringList{"Wong Value", "Wong Value"}));
    EXPECT_TRUE(journal(1).empty());
}

TEST_F(XoverControls, SlopeMenusByModeAndTheMirPairStaysInOneFamily) {
    show(1, 0);
    window->UCComboHpLp_Click(0);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].owner, 0);
    EXPECT_EQ(visibleItems(popups[0]), 9);
    EXPECT_EQ(checkedItem(popups[0]), 7);
    window->XoverHpLpMenuItemSelected(7);
    EXPECT_TRUE(journal(1).empty());
    // A new slope is sent together with the frequency in force, which is still 100, so the unit
    // gets the filter complete in one frame.
    window->XoverHpLpMenuItemSelected(3);
    EXPECT_EQ(params(1)[344], 3);
    EXPECT_EQ(window->UCComboHpLp[0]->MyCaption, "-12dB/oct LR");
    EXPECT_EQ(journal(1), Journal{cmd(10, {1, 0, 0, 0, 100, 3})});
    EXPECT_EQ(journal(2), Journal{cmd(10, {1, 0, 0, 0, 100, 3})});
    EXPECT_EQ(params(2)[344], 3);

    show(1, 2);
    window->UCComboHpLp_Click(1);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[1].owner, 1);
    EXPECT_EQ(visibleItems(popups[1]), 19);
    for (int hidden : {1, 5, 13, 14}) EXPECT_FALSE(popups[1].items[size_t(hidden)].visible) << hidden;

    // Slopes such as 16, 19 and 22 are NXF types and cannot be paired with plain ones. A pick from
    // the other family pulls the partner along (7 becomes 19, 16 becomes 7, 12 becomes 22), and a
    // pick from the same family leaves it alone (0 stays 0, 2 stays 2).
    struct Case { int16_t code; uint8_t partnerBefore; int16_t pick; uint8_t partnerAfter; };
    const Case cases[] = {{0, 7, 19, 19}, {0, 16, 7, 7}, {0, 0, 2, 0}, {1, 2, 0, 2}, {1, 12, 22, 22}};
    // A MIR load sends the ten frequency bytes, the five slope and latency bytes and 256 taps.
    // Both filters of an output share these taps, so the load is the same whichever of the two was
    // picked.
    const Journal mirLoad = Journal{block(730, 10), block(905, 5)} + taps(1, 256) + cmd(17, {1, 0});
    for (const Case& c : cases) {
        const int partner = c.code == 0 ? 523 : 521;
        params(1)[size_t(partner)] = c.partnerBefore;
        // The picked filter starts at slope 9, which no row picks, so every row is a real change
        // and has to cause a load.
        params(1)[size_t(c.code == 0 ? 521 : 523)] = 9;
        globals().PopupOwnerCode = c.code;
        clear();
        window->XoverHpLpMenuItemSelected(c.pick);
        EXPECT_EQ(params(1)[size_t(partner)], c.partnerAfter) << c.code << " " << c.pick;
        EXPECT_EQ(journal(1), mirLoad) << c.code << " " << c.pick;
    }
    EXPECT_EQ(window->UCComboHpLp[0]->MyCaption, "<-75dB NXF");
    EXPECT_EQ(window->UCComboHpLp[1]->MyCaption, "<-75dB NXF");

    // The input page still offers the IIR slopes for the input high pass.
    params(1)[31] = 4;
    show(0, 2);
    window->UCComboHpLp_Click(2);
    EXPECT_EQ(popups.back().owner, 2);
    EXPECT_EQ(visibleItems(popups.back()), 9);
    EXPECT_EQ(checkedItem(popups.back()), 4);
    window->XoverHpLpMenuItemSelected(6);
    // A leading 0 addresses the input instead of an output. The frequency bytes 32 and 33 are sent
    // as they stand, with only the slope changed to 6.
    EXPECT_EQ(journal(1), Journal{cmd(10, {0, 0, 0, params(1)[32], params(1)[33], 6})});
}

TEST_F(XoverControls, OutputModeMenuAndMinimumLatency) {
    show(2, 0);
    window->LabelXoverMode_Click();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].menu, EditState::XoverMenu::OutputMode);
    EXPECT_EQ(popups[0].items[1].caption, "XOVER FIR + LP");
    EXPECT_EQ(popups[0].items[2].caption, "XOVER MIR");
    EXPECT_EQ(checkedItem(popups[0]), 0);
    EXPECT_EQ(visibleItems(popups[0]), 3);
    // For a unit of this kind the menu leaves out the FIR mode. The kind is set back at once,
    // since the mode changes below run on the same unit.
    Devices::record(1).Kind = 7;
    window->LabelXoverMode_Click();
    EXPECT_FALSE(popups[1].items[1].visible);
    Devices::record(1).Kind = 0;

    // Suppresses the question that a mode change otherwise asks; its modal dialog would stop the
    // test, as nothing here answers it.
    MES::state().InfoModalDontAsk = -1;
    window->XoverOutModeMenuItemSelected(0);  // the mode already set
    EXPECT_TRUE(journal(1).empty());
    window->XoverOutModeMenuItemSelected(2);
    // The mode command comes last, after the taps of both outputs. The unit being edited gets the
    // output on display first, here HIGH. The linked unit gets output 1 first and, ahead of the
    // taps, the frequencies and slopes, which are not sent to the edited unit.
    EXPECT_EQ(journal(1), taps(2, 256) + taps(1, 256) + cmd(31, {0, 2}));
    EXPECT_EQ(journal(2), (Journal{block(730, 10), block(905, 5)} + taps(1, 256) + taps(2, 256) + cmd(31, {0, 2})));
    EXPECT_EQ(params(2)[520], 2);
    EXPECT_EQ(window->LabelXoverModeFix->text(), "XOVER MIR");
    EXPECT_FALSE(window->FrameParam[10]->isHidden());
    EXPECT_TRUE(window->Label1[19]->text().startsWith("Latency = "));

    // Minimum latency of HIGH: bit 1 of 525 alone, the MIR loaded here and on the linked unit.
    params(1)[525] = 0b01;
    clear();
    window->UCBtnMirMinLatency_Click();
    EXPECT_EQ(params(1)[525], 0b11);
    EXPECT_EQ(window->UCBtnMirMinLatency->MyCaption, "ON");
    const Journal load = Journal{block(730, 10), block(905, 5)} + taps(2, 256) + cmd(17, {1, 1});
    EXPECT_EQ(journal(1), load);
    EXPECT_EQ(journal(2), load);
    EXPECT_EQ(params(2)[525] & 0b10, 0b10);
}

// The whole road through the main window's shared menu: captions, check, the pick relayed back.
TEST_F(XoverControls, TheModeMenuOfTheMainWindowHandsThePickBack) {
    MDIFrmMain main;
    // Replaces the recorder from the fixture, so that the click opens the real menu and sets the
    // owner code that sends the pick back to this window.
    EditState::hooks().popupXoverMenu = mainWindowPopup;
    show(1, 1);
    QTest::mouseClick(window->LabelXoverMode, Qt::LeftButton);
    EXPECT_TRUE(main.XoverOutModeMenu->isVisible());
    // The caption names the IIR filter left beside the FIR and so depends on the page: "+ HP" here
    // on LOW, "+ LP" on HIGH.
    EXPECT_EQ(main.XoverOutModeMenuItem[1]->text(), "XOVER FIR + HP");
    EXPECT_TRUE(main.XoverOutModeMenuItem[1]->isChecked());
    EXPECT_FALSE(main.XoverOutModeMenuItem[2]->isChecked());
    main.XoverOutModeMenu->hide();
    MES::state().InfoModalDontAsk = -1;
    main.XoverOutModeMenuItem[0]->trigger();
    EXPECT_EQ(params(1)[520], 0);
    EXPECT_EQ(journal(1).back(), cmd(31, {0, 0}));
    EXPECT_EQ(window->LabelXoverModeFix->text(), "FIR + XOVER IIR");
    // A pick meant for the crossover-mode window does not reach the edit window.
    clear();
    globals().PopupOwnerCode = 10;
    main.XoverOutModeMenuItem[2]->trigger();
    EXPECT_EQ(params(1)[520], 0);
    EXPECT_TRUE(journal(1).empty());
}

// Each FIR caption carries its FIR's name; the input ones also the tap count.
TEST_F(XoverControls, TheFirCaptionsNameTheirFirs) {
    // Two names share one stretch of bytes, each using every second one: the letters of the first
    // go to 291, 293 and so on, those of the second to 292, 294 and so on. The 16 characters are
    // padded with spaces, which do not show up after the name in the tooltip.
    const auto writeName = [](int16_t d, int base, const std::string& name) {
        for (int i = 0; i < 16; ++i)
            params(d)[size_t(base + 2 * i)] = uint8_t(i < int(name.size()) ? name[size_t(i)] : ' ');
    };
    writeName(1, 291, "ROOM A");
    writeName(1, 292, " PRE B");
    writeName(1, 438, "LOW C");
    writeName(1, 439, "HIGH D");
    params(1)[323] = 4; params(1)[325] = 0;  // 1024 taps
    params(1)[324] = 2; params(1)[326] = 32; // 544 taps
    show(3, 0);
    EXPECT_EQ(window->Label1NameFir[0]->toolTip(), "FIR: Name=ROOM A; Taps=1024");
    EXPECT_EQ(window->Label1NameFir[0]->text(), "FIR");
    show(4, 0);
    EXPECT_EQ(window->Label1NameFir[1]->toolTip(), "FIR: Name = PRE B; Taps=544");
    show(1, 0);
    EXPECT_EQ(window->Label1NameFir[2]->toolTip(), "FIR: Name=LOW C");
    show(2, 0);
    EXPECT_EQ(window->Label1NameFir[2]->toolTip(), "FIR: Name=HIGH D");
    EXPECT_TRUE(journal(1).empty());
}

// A user takes a unit through the three output modes from the edit window, edits every crossover
// parameter there through the main window's menus, the entries and the buttons, and the unit and
// both linked units (one with its window open on HIGH, one closed) get exactly these frames.
TEST_F(XoverControls, EveryModeAndCrossoverParameterReachesTheUnitAndItsLinkedUnits) {
    // The third unit is configured before its window opens and then left on HIGH, so one linked
    // unit has a window that must follow the changes and the other has none.
    addSat(3, 0);
    configure(3);
    FrmEditSat* linkedWindow = open(3);
    ASSERT_NE(linkedWindow, nullptr);
    linkedWindow->SetPageTab(3, 2);
    MDIFrmMain main;
    EditState::hooks().popupXoverMenu = mainWindowPopup;
    window->SetPageTab(1, 1);
    EditState::state().CurrentDevice = 1;
    // The question is wanted this time: the first mode change must ask it, and the answer must
    // silence the later ones.
    MES::state().InfoModalDontAsk = 0;

    const auto clearAll = [this] {
        for (int16_t d : {1, 2, 3}) sim(d).clearReceived();
        boxes.clear();
    };
    // The unit's frames, then the same ones on both linked units.
    const auto expectFrames = [this](const Journal& unit, const Journal& linked, const std::string& step) {
        EXPECT_EQ(journal(1), unit) << step;
        EXPECT_EQ(journal(2), linked) << step;
        EXPECT_EQ(journal(3), linked) << step;
        EXPECT_TRUE(boxes.texts().isEmpty()) << step << ": " << boxes.texts().join("; ").toStdString();
    };
    // The menu must really be open before the pick counts. It is hidden first and the action
    // triggered by itself, which still runs the handler and the relay behind it.
    const auto pick = [](QMenu* menu, const std::vector<QAction*>& items, int k) {
        EXPECT_TRUE(menu->isVisible());
        ASSERT_LT(size_t(k), items.size());
        menu->hide();
        items[size_t(k)]->trigger();
    };
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); };
    const auto pickMode = [&](int mode) {
        EditState::state().CurrentDevice = 1;  // as activating the window leaves it
        click(window->LabelXoverMode);
        pick(main.XoverOutModeMenu, main.XoverOutModeMenuItem, mode);
    };
    // Splits a frequency the way the frames carry it: 16000 becomes 62 and 128.
    const auto hz = [](int value) { return std::pair<int, int>{value >> 8, value & 0xFF}; };
    const Journal firLoadLow = Journal{block(854, 4), block(887, 14)} + taps(1, 512) + cmd(17, {1, 0});
    const Journal firLoadHigh = Journal{block(854, 4), block(887, 14)} + taps(2, 512) + cmd(17, {1, 1});
    const Journal mirLoadHigh = Journal{block(730, 10), block(905, 5)} + taps(2, 256) + cmd(17, {1, 1});

    // IIR to FIR on LOW: asked once; "Don't ask me again" holds for the later changes.
    int asked = 0;
    // The dialog blocks pickMode until it is closed, so the answer has to be queued beforehand; it
    // then runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&asked] {
        auto* dialog = qobject_cast<FrmInfoModal*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ++asked;
        dialog->Check1->setChecked(true);
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    });
    clearAll();
    pickMode(1);
    EXPECT_EQ(asked, 1);
    // After the taps of an output comes its 16-byte FIR name, at 822 for LOW and 838 for HIGH. The
    // linked units first get the slopes, frequencies and FIR parameters, so that their crossover
    // matches before the mode is switched.
    expectFrames(taps(1, 512) + block(822, 16) + taps(2, 512) + block(838, 16) + cmd(31, {0, 1}),
                 Journal{block(728, 12), block(854, 4), block(887, 14), block(854, 4), block(887, 14)} +
                     taps(1, 512) + block(822, 16) + taps(2, 512) + block(838, 16) + cmd(31, {0, 1}),
                 "to FIR");
    EXPECT_EQ(window->LabelXoverModeFix->text(), "XOVER FIR + HP");
    EXPECT_EQ(linkedWindow->LabelXoverModeFix->text(), "XOVER FIR + LP");

    // The FIR low pass of LOW: frequency, window, taps, attenuation by arrow and typed.
    clearAll();
    enter(window->TextFirFreq, "3000");
    expectFrames(firLoadLow, firLoadLow, "FIR frequency");
    clearAll();
    click(window->UCComboWinType);
    pick(main.FIRParMenu, main.FIRParMenuItem, 1);
    expectFrames(firLoadLow, firLoadLow, "window Kaiser");
    EXPECT_EQ(window->UCComboWinType->MyCaption, "Kaiser");
    clearAll();
    click(window->UCComboNtaps);
    pick(main.FIRParMenu, main.FIRParMenuItem, 0);
    expectFrames(firLoadLow, firLoadLow, "256 taps");
    EXPECT_EQ(window->UCComboNtaps->MyCaption, "256");
    clearAll();
    // One press and release is a single step of 1 dB, from the -80 that Kaiser shows for byte 59
    // to -79.
    window->UCWinAtt->UpDown1->Label1_MouseDown(1);
    window->UCWinAtt->UpDown1->Label1_MouseUp(1);
    expectFrames(firLoadLow, firLoadLow, "attenuation arrow");
    EXPECT_EQ(window->UCWinAtt->Text1->text(), "-79");
    clearAll();
    window->UCWinAtt_KeyPress("-90");
    expectFrames(firLoadLow, firLoadLow, "attenuation typed");
    EXPECT_EQ(params(1)[513], 69);
    EXPECT_TRUE(window->Label1[17]->text().startsWith("Latency = "));

    // The IIR high pass beside it.
    clearAll();
    click(window->UCComboHpLp[0]);
    pick(main.XoverHpLpMenu, main.XoverHpLpMenuItem, 3);
    expectFrames(Journal{cmd(10, {1, 0, 0, 0, 100, 3})}, Journal{cmd(10, {1, 0, 0, 0, 100, 3})}, "HP slope");
    clearAll();
    enter(window->TextHpLpF[0], "150");
    expectFrames(Journal{cmd(10, {1, 0, 0, 0, 150, 3})}, Journal{cmd(10, {1, 0, 0, 0, 150, 3})}, "HP frequency");

    // HIGH: its FIR high pass reaches the linked units too, and its IIR low pass.
    window->SetPageTab(1, 2);
    EditState::state().CurrentDevice = 1;
    clearAll();
    enter(window->TextFirFreq, "2500");
    expectFrames(firLoadHigh, firLoadHigh, "FIR of HIGH");
    EXPECT_EQ(freqOf(2, 510, 512), 2500);
    EXPECT_EQ(freqOf(3, 510, 512), 2500);
    clearAll();
    click(window->UCComboHpLp[1]);
    pick(main.XoverHpLpMenu, main.XoverHpLpMenuItem, 8);
    enter(window->TextHpLpF[1], "16000");
    const auto lp = hz(16000);
    // Two edits, two frames: slope 8 first goes out with the old frequency, 70 * 256 + 80 = 18000,
    // and then the new frequency goes out with the slope just picked.
    const Journal lowPass{cmd(10, {1, 1, 1, 70, 80, 8}), cmd(10, {1, 1, 1, lp.first, lp.second, 8})};
    expectFrames(lowPass, lowPass, "LP of HIGH");

    // FIR to MIR from HIGH, no question now: minimum latency, an NXF pair, a frequency.
    clearAll();
    // No answer is queued this time, so the count staying at 1 shows that the earlier tick in the
    // dialog still holds.
    pickMode(2);
    EXPECT_EQ(asked, 1);
    expectFrames(taps(2, 256) + taps(1, 256) + cmd(31, {0, 2}),
                 Journal{block(730, 10), block(905, 5)} + taps(1, 256) + taps(2, 256) + cmd(31, {0, 2}), "to MIR");
    EXPECT_EQ(linkedWindow->LabelXoverModeFix->text(), "XOVER MIR");
    clearAll();
    click(window->UCBtnMirMinLatency);
    expectFrames(mirLoadHigh, mirLoadHigh, "minimum latency");
    EXPECT_EQ(params(3)[525], 0b10);
    clearAll();
    click(window->UCComboHpLp[0]);
    pick(main.XoverHpLpMenu, main.XoverHpLpMenuItem, 19);
    expectFrames(mirLoadHigh, mirLoadHigh, "MIR slope");
    EXPECT_EQ(params(1)[524], 19);  // the pair stays NXF
    EXPECT_EQ(params(2)[522], 19);
    EXPECT_EQ(params(3)[524], 19);
    clearAll();
    enter(window->TextHpLpF[1], "15000");
    expectFrames(mirLoadHigh, mirLoadHigh, "MIR frequency");
    EXPECT_TRUE(window->Label1[19]->text().startsWith("Latency = "));

    // Back to IIR from HIGH: flat FIRs everywhere, then the output FIR and the HIGH high pass.
    clearAll();
    pickMode(0);
    // As in the change to MIR, the edited unit gets HIGH first because that page is shown, while
    // the linked units get LOW first. They also get the single byte at 821 just before the mode
    // command.
    expectFrames(taps(2, 512) + block(838, 16) + taps(1, 512) + block(822, 16) + cmd(31, {0, 0}),
                 Journal{block(728, 12)} + taps(1, 512) + block(822, 16) + taps(2, 512) + block(838, 16) +
                     block(821, 1) + cmd(31, {0, 0}),
                 "to IIR");
    EXPECT_EQ(linkedWindow->LabelXoverModeFix->text(), "FIR + XOVER IIR");
    clearAll();
    click(window->UCBtnFirEn[2]);
    expectFrames(Journal{cmd(13, {1, 1, 1})}, Journal{cmd(13, {1, 1, 1})}, "output FIR off");
    clearAll();
    click(window->UCComboHpLp[0]);
    pick(main.XoverHpLpMenu, main.XoverHpLpMenuItem, 10);
    // 7 * 256 + 208 is the 2000 set by configure: the steps in FIR and MIR mode have left the
    // frequency of this high pass alone.
    expectFrames(Journal{cmd(10, {1, 1, 0, 7, 208, 10})}, Journal{cmd(10, {1, 1, 0, 7, 208, 10})}, "HP of HIGH");

    // The input high pass, whatever the output mode.
    window->SetPageTab(1, 0);
    EditState::state().CurrentDevice = 1;
    // Read from the window before the pick, because configure does not set the input high pass and
    // its frequency is therefore not known here.
    const auto shown = hz(window->TextHpLpF[2]->text().toInt());  // the slope goes with the frequency shown
    clearAll();
    click(window->UCComboHpLp[2]);
    pick(main.XoverHpLpMenu, main.XoverHpLpMenuItem, 2);
    enter(window->TextHpLpF[2], "40");
    const Journal input{cmd(10, {0, 0, 0, shown.first, shown.second, 2}), cmd(10, {0, 0, 0, 0, 40, 2})};
    expectFrames(input, input, "input high pass");

    // Every unit ends with the same crossover bytes, and holds the same taps and names.
    for (int16_t d : {2, 3}) {
        for (int k : {344, 345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 355, 437, 470, 471, 472, 473, 503, 504,
                      505, 506, 507, 508, 509, 510, 511, 512, 513, 514, 515, 516, 520, 521, 522, 523, 524, 525, 31, 32, 33})
            EXPECT_EQ(params(d)[size_t(k)], params(1)[size_t(k)]) << "unit " << d << " byte " << k;
        for (int16_t out : {1, 2}) {
            // Unit memory holds the taps of the two outputs 2048 bytes apart from 0x3000, three
            // bytes to a tap, so 512 taps take 1536 bytes.
            const auto memory = sim(d).read(0x3000 + uint32_t(out - 1) * 2048, 512 * 3);
            const auto& source = FirTaps::state().OutputFirTaps[1][size_t(out - 1)];
            for (size_t i = 0; i < 512; ++i)
                ASSERT_EQ(common::ZazPayload::TapFromBytes(memory.data() + 3 * i), source[i]) << "unit " << d << " tap " << i;
            const auto name = sim(d).read(822 + 16 * uint32_t(out - 1), 16);
            EXPECT_EQ(std::string(name.begin(), name.end()), "FLAT            ");
        }
        // Unit address 887 corresponds to parameter byte 503, a distance of 384. The same distance
        // takes the other blocks in these journals back to their bytes, such as 854 to 470 and 905
        // to 521.
        EXPECT_EQ(sim(d).read(887, 14), std::vector<uint8_t>(params(1).begin() + 503, params(1).begin() + 517));
    }
    // The comparison above would also hold if both sides were zero, so the first tap is checked to
    // be a real one.
    EXPECT_EQ(FirTaps::state().OutputFirTaps[1][0][0], common::ZazPayload::kTapOne);
}

TEST_F(XoverControls, TheCrossoverModeWindowIsShownWithAnnouncesHeldAndItsChangesShownQuietly) {
    show(1, 0);
    int16_t busy = 0;
    bool shown = false;
    // Queued before the click, which does not return while the modal window is open. Closing that
    // window at the end is what lets the test go on.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        shown = modal && modal->objectName() == "FrmOutXoverMode";
        busy = ModTxRx::state().CommBusy[0];
        // Changed while the modal window is still open, so the edit window can learn of it only by
        // refreshing itself once that window has closed.
        params(1)[520] = 1;  // as a mode change in the crossover-mode window leaves it
        if (modal) modal->close();
    });
    QTest::mouseClick(window->UCBtnEditMode, Qt::LeftButton);
    EXPECT_TRUE(shown);
    // The busy flag is -1 while the modal window is up and must be back at 0 afterwards, or the
    // hold on communication would outlast the window.
    EXPECT_EQ(busy, -1);
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
    EXPECT_EQ(ModTxRx::state().SuspendSend[0], 0);
    EXPECT_EQ(window->LabelXoverModeFix->text(), "XOVER FIR + HP");
    EXPECT_FALSE(window->FrameHpLp[3]->isHidden());
    EXPECT_TRUE(journal(1).empty());
}

}  // namespace
