// Storing and recalling a unit's programs through the stored-programs window, against simulated
// units, with the copy of a recalled program to linked units.
#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/services/FrmStore.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/ClickableLabel.h"
#include "tests/support/DeviceFrames.h"
#include "tests/support/EditWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace {

using namespace editor;
using testsupport::block;
using testsupport::cmd;
using testsupport::Journal;
using testsupport::journalOf;
namespace MBT = ModBlockTransfer;
namespace P = common::Protocol;

// Drives the stored-programs window against simulated units and checks three places after a step:
// the frames the unit received, the bytes it then holds, and the editor's own copies. The base
// fixture puts one SAT in slot 1, reads its program names and empties its frame log, so a test's
// journal starts with the window's own traffic. Answers to message boxes are queued before the
// confirm call that raises them. The linked fixture adds five more units with link bits, to follow
// a recalled program from the source to its partners.
constexpr uint32_t kLive = 384;
// A stored program keeps its record at the same offset, 384, as the live one has in the unit's
// memory, so record positions such as the lock byte at 16 apply to both. Slots count from 0: slot
// 3 is the entry the window lists as 04.
uint32_t slotRecord(int slot) { return P::kProgramBase + uint32_t(slot) * P::kProgramStride + kLive; }

std::string text16(std::vector<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

class StoredProgramsTest : public testsupport::EditWindowFixture {
protected:
    static constexpr int16_t kSat = 1;
    void SetUp() override {
        EditWindowFixture::SetUp();
        addUnit(kSat, 0);
        // Success is -1 here, while the link calls in reconnect() report it as 0.
        ASSERT_EQ(MBT::ReadProgramNames(kSat), -1);
        unit(kSat).clearReceived();
    }
    // Taking the journal also empties it, so a second call shows only what was sent in between.
    // Some tests call it just to drop frames.
    Journal journal(int16_t slot) {
        Journal j = journalOf(unit(slot).received());
        unit(slot).clearReceived();
        return j;
    }
    // Back on-line after a failed exchange closed the unit's link.
    void reconnect(int16_t slot) {
        Devices::record(slot).IsOnline = -1;
        ASSERT_EQ(tcp().open(slot, unit(slot).address(), port(), 500), 0);
        ASSERT_EQ(ModTxRx::TxCommand(slot, 0), 0);
        // Also drops the frame of the command just sent, so the next journal does not start with
        // it.
        unit(slot).clearReceived();
    }
    DeviceImages::SatParamImage& live(int16_t slot) { return DeviceImages::state().SatParams[size_t(slot)]; }
    void setUnitByte(int16_t slot, uint32_t address, uint8_t value) {
        const uint8_t bytes[] = {value};
        unit(slot).write(address, bytes);
    }
};

TEST_F(StoredProgramsTest, NamesAreCheckedPaddedAndStoredWithTheLiveProgram) {
    struct Case {
        QString typed;
        const char* stored;  // nullptr: refused with `message`
        const char* message;
    };
    // A single space is refused like an empty name, yet two spaces pass and are stored as sixteen.
    // A name of exactly 16 characters fills the field with no padding.
    const Case cases[] = {
        {"", nullptr, "Please input a valid name."},
        {" ", nullptr, "Please input a valid name."},
        {QString::fromUtf8("Caf\u00e9"), nullptr, "The following name Caf\u00e9 is not admitted"},
        {"  ", "                ", nullptr},
        {"Hello", "Hello           ", nullptr},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP", nullptr},
    };
    // Moves on only after a successful store, so the three accepted names land in slots 2, 3 and
    // 4.
    int slot = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        boxes.clear();
        // The second argument picks the mode: 1 stores, 0 recalls.
        FrmStore window(kSat, 1);
        window.Combo1->setCurrentIndex(slot);
        window.Combo1_Click();
        // Set after the click handler has run, so nothing the handler does to the field can
        // replace the typed name.
        window.Text1->setText(c.typed);
        if (c.stored) boxes.answerNext(platform::Answer::Yes);
        window.ConfirmStoreRecall(0);
        if (!c.stored) {
            EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_TRUE(journal(kSat).empty());
            EXPECT_EQ(window.result(), 0);
            continue;
        }
        // The order matters: the lock byte at 400 (384 + 16) and the name at 384 go into the
        // unit's live record first, then command 25 makes the unit keep the live program in the
        // slot. Sent earlier, the command would store the old name and lock.
        EXPECT_EQ(journal(kSat), (Journal{block(400, 1), block(384, 16), cmd(25, {slot})}));
        EXPECT_EQ(text16(unit(kSat).read(slotRecord(slot), 16)), c.stored);
        EXPECT_EQ(unit(kSat).read(slotRecord(slot) + 16, 1)[0], 0);
        EXPECT_EQ(unit(kSat).read(common::Info::CurrentProgram, 1)[0], slot);
        EXPECT_EQ(MBT::state().ProgramNames[kSat][size_t(slot)], QString::fromLatin1(c.stored));
        EXPECT_EQ(std::string(live(kSat).begin(), live(kSat).begin() + 16), c.stored);
        EXPECT_EQ(DeviceImages::state().SatInfoBlocks[kSat][202], slot);
        EXPECT_EQ(window.result(), QDialog::Accepted);
        ++slot;
    }
}

TEST_F(StoredProgramsTest, TheFieldStartsWithTheCurrentEntryAndItsSuffixIsCutAtSixteen) {
    struct Case {
        uint8_t current;
        int selected;
    };
    // The top bit is not part of the number: 0x80 | 5 selects entry 5. The values 9 and 127 lie
    // beyond the eight entries, 0 to 7, and fall back to the first.
    for (const Case c : {Case{3, 3}, Case{0x80 | 5, 5}, Case{9, 0}, Case{127, 0}}) {
        SCOPED_TRACE(int(c.current));
        DeviceImages::state().SatInfoBlocks[kSat][202] = c.current;
        FrmStore window(kSat, 1);
        EXPECT_EQ(window.List1->currentRow(), c.selected);
        EXPECT_EQ(window.Combo1->currentIndex(), c.selected);
        EXPECT_EQ(window.List1->count(), 8);
        // The unit's factory names: "PROGRAM n", then the mode of the slot.
        const QString name = QStringLiteral("PROGRAM %1").arg(c.selected + 1);
        EXPECT_EQ(window.List1->item(c.selected)->text(),
                  QStringLiteral("0%1: ").arg(c.selected + 1) + name.leftJustified(16) + " (2-WAY)");
        // The padded name has 16 characters and the suffix 8, so cutting the 24 at 16 removes
        // exactly the mode text.
        EXPECT_EQ(window.Text1->text(), (name.leftJustified(16) + " (2-WAY)").left(16));
    }
    boxes.answerNext(platform::Answer::Yes);
    // The last pass left 127 as the current program, so this window starts on slot 0, and its
    // untouched name field is what gets stored.
    FrmStore window(kSat, 1);
    window.ConfirmStoreRecall(0);
    EXPECT_EQ(text16(unit(kSat).read(slotRecord(0), 16)), "PROGRAM 1       ");
}

TEST_F(StoredProgramsTest, LockedSlotsRefuseUsersAndTheAdministratorsTickLocksOnlyAfterYes) {
    // A reference, so the checks below see what the window writes into the table.
    auto& locks = MBT::state().ProgramLocks[kSat];
    locks[4] = 1;
    locks[6] = 7;  // any value but 0 locks
    for (int slot : {4, 6}) {
        SCOPED_TRACE(slot);
        boxes.clear();
        FrmStore window(kSat, 1);
        window.Combo1->setCurrentIndex(slot);
        window.Combo1_Click();
        EXPECT_TRUE(window.LabelLock->isVisibleTo(&window));
        EXPECT_FALSE(window.CheckLockProgram->isVisibleTo(&window));
        // No answer is queued: the lock is checked before the overwrite question, and the refusal
        // is the only box.
        window.ConfirmStoreRecall(0);
        EXPECT_EQ(boxes.texts(), QStringList{"Program locked"});
        EXPECT_TRUE(journal(kSat).empty());
    }
    {
        // A user on an unlocked slot always sends 0, whatever the live program's lock byte holds.
        live(kSat)[16] = 1;
        FrmStore window(kSat, 1);
        window.Combo1->setCurrentIndex(5);
        window.Combo1_Click();
        EXPECT_FALSE(window.LabelLock->isVisibleTo(&window));
        boxes.answerNext(platform::Answer::Yes);
        window.ConfirmStoreRecall(0);
        // Read directly because the test needs the data bytes of the first frame, the lock byte.
        // This leaves the log filled, hence the journal call at the end of the block.
        const auto frames = unit(kSat).received();
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0].data, std::vector<uint8_t>{0});
        EXPECT_EQ(unit(kSat).read(slotRecord(5) + 16, 1)[0], 0);
        EXPECT_EQ(locks[5], 0);
        journal(kSat);
    }
    // Level 1 is the administrator: the window now offers the tick box in place of the lock label.
    ViewStates::SetUserLevel(kSat, 1);
    {
        FrmStore window(kSat, 1);
        window.Combo1->setCurrentIndex(3);
        window.Combo1_Click();
        EXPECT_TRUE(window.CheckLockProgram->isVisibleTo(&window));
        EXPECT_FALSE(window.LabelLock->isVisibleTo(&window));
        window.CheckLockProgram->setChecked(true);
        // No comes first, in the same window: the tick alone must change neither the lock table
        // nor the unit, and the window must still be usable for the Yes that follows.
        boxes.answerNext(platform::Answer::No);
        window.ConfirmStoreRecall(0);
        EXPECT_EQ(locks[3], 0);
        EXPECT_TRUE(journal(kSat).empty());
        boxes.answerNext(platform::Answer::Yes);
        window.ConfirmStoreRecall(0);
        EXPECT_EQ(journal(kSat), (Journal{block(400, 1), block(384, 16), cmd(25, {3})}));
        EXPECT_EQ(unit(kSat).read(slotRecord(3) + 16, 1)[0], 1);
        EXPECT_EQ(locks[3], 1);
        EXPECT_EQ(live(kSat)[16], 1);
    }
    {
        // The administrator may store into a locked slot, and unlock it.
        FrmStore window(kSat, 1);
        window.Combo1->setCurrentIndex(4);
        window.Combo1_Click();
        EXPECT_TRUE(window.CheckLockProgram->isChecked());
        window.CheckLockProgram->setChecked(false);
        boxes.answerNext(platform::Answer::Yes);
        window.ConfirmStoreRecall(0);
        EXPECT_EQ(unit(kSat).read(slotRecord(4) + 16, 1)[0], 0);
        EXPECT_EQ(locks[4], 0);
    }
}

TEST_F(StoredProgramsTest, AFailedStepLeavesTheEditorsCopiesAsTheyWere) {
    ViewStates::SetUserLevel(kSat, 1);
    // Puts the unit in the other output mode than the one noted for slot 2, so a mode copied into
    // the table despite the failure would show.
    DeviceImages::state().SatInfoBlocks[kSat][261] = 1;
    const auto liveBefore = live(kSat);
    const auto namesBefore = MBT::state().ProgramNames[kSat];
    const auto locksBefore = MBT::state().ProgramLocks[kSat];
    // This table is indexed by program slot first and unit second, the reverse of the names and
    // locks.
    const uint8_t modeBefore = MBT::state().ProgramBridgeFlags[2][kSat];
    const uint8_t currentBefore = DeviceImages::state().SatInfoBlocks[kSat][202];
    // The frame that gets no answer: 1 is the lock byte, 2 the name block, 3 the store command.
    for (int failing : {1, 2, 3}) {
        SCOPED_TRACE(failing);
        reconnect(kSat);
        FrmStore window(kSat, 1);
        window.Combo1->setCurrentIndex(2);
        window.Combo1_Click();
        window.Text1->setText("New name");
        window.CheckLockProgram->setChecked(true);
        unit(kSat).injectFaultAtFrame(failing, devicesim::Fault::Silence, 1000);
        boxes.answerNext(platform::Answer::Yes);
        window.ConfirmStoreRecall(0);
        unit(kSat).clearFaults();
        EXPECT_EQ(live(kSat), liveBefore);
        EXPECT_EQ(MBT::state().ProgramNames[kSat], namesBefore);
        EXPECT_EQ(MBT::state().ProgramLocks[kSat], locksBefore);
        EXPECT_EQ(MBT::state().ProgramBridgeFlags[2][kSat], modeBefore);
        EXPECT_EQ(DeviceImages::state().SatInfoBlocks[kSat][202], currentBefore);
        // Only a refused lock byte keeps the window open.
        EXPECT_EQ(window.result(), failing == 1 ? 0 : int(QDialog::Accepted));
    }
}

TEST_F(StoredProgramsTest, AnOffLineUnitGetsADisabledGreyOk) {
    Devices::record(kSat).IsOnline = 0;
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        FrmStore window(kSat, int16_t(mode));
        EXPECT_FALSE(window.LabelButton[0]->isEnabled());
        EXPECT_TRUE(window.LabelButtonFix[0]->styleSheet().contains("64, 64, 64"));
        window.Text1->setText("Offline");
        // Calls the handler directly, past the disabled button, so the handler itself has to stop
        // when the unit is off-line.
        window.ConfirmStoreRecall(0);
        EXPECT_TRUE(boxes.texts().isEmpty());
    }
    EXPECT_TRUE(journal(kSat).empty());
}

TEST_F(StoredProgramsTest, TheNameFieldDropsEightBitKeysAndClearsItself) {
    FrmStore window(kSat, 1);
    window.Text1->clear();
    window.show();
    QTest::keyClicks(window.Text1, "Ab");
    EXPECT_EQ(window.Text1->text(), "Ab");
    // The event has key code 0 and carries the letter only as text, so the field has to judge the
    // text. The whole content goes, including the "Ab" already typed.
    QKeyEvent umlaut(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0xE4)));
    QApplication::sendEvent(window.Text1, &umlaut);
    EXPECT_TRUE(window.Text1->text().isEmpty());
    // Here the eight-bit letter comes first and the field clears at once. "Café" in the name test,
    // with its letter last, stays in the field and is refused on confirming.
    window.Text1->setText(QString(QChar(0x00C4)) + "bc");
    EXPECT_TRUE(window.Text1->text().isEmpty());
}

TEST_F(StoredProgramsTest, ARecallReadsTheProgramBackAndRetitlesTheWindow) {
    // Slot 3 holds a program of its own: a name, and filter taps.
    const uint8_t name[] = {'R', 'e', 'c', 'a', 'l', 'l', 'e', 'd', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    unit(kSat).write(slotRecord(3), name);
    // No kLive here: the filter address is already counted from the start of the unit's memory, so
    // it is added straight to the start of the slot.
    setUnitByte(kSat, P::kProgramBase + 3 * P::kProgramStride + P::kInputFirAddress[0], 0x12);
    auto* edit = static_cast<FrmEditSat*>(openWindow(kSat));
    ASSERT_NE(edit, nullptr);
    journal(kSat);
    FrmStore window(kSat, 0);
    EXPECT_FALSE(window.Text1->isVisibleTo(&window));
    EXPECT_FALSE(window.Combo1->isVisibleTo(&window));
    window.List1->setCurrentRow(3);
    boxes.answerNext(platform::Answer::Yes);
    window.ConfirmStoreRecall(0);
    EXPECT_EQ(boxes.texts(), QStringList{"The system will overwrite the current settings.\r\nDo you want to continue ?"});
    const Journal sent = journal(kSat);
    ASSERT_FALSE(sent.empty());
    // Command 26 must come first: it makes the unit load the slot into its live memory, and reads
    // sent before it would return the old program.
    EXPECT_EQ(sent[0], cmd(26, {3}));
    // The live image and the four filters come back with block reads only.
    for (size_t i = 1; i < sent.size(); ++i) EXPECT_EQ(sent[i].rfind("22:", 0), 0u) << sent[i];
    // One command, at least one read for the live image and one for each of the four filters make
    // six frames or more.
    EXPECT_GT(sent.size(), 5u);
    EXPECT_EQ(std::string(live(kSat).begin(), live(kSat).begin() + 16), "Recalled        ");
    // The first input filter's first tap, 24 bits as the unit keeps it, sign extended.
    const auto tap = unit(kSat).read(P::kInputFirAddress[0], 3);
    EXPECT_EQ(tap[0], 0x12);
    // The three bytes, highest first, go to the top of a 32-bit word, and the shift back by 8
    // spreads the sign: FF FF FE becomes FFFFFE00 and then -2.
    const int32_t expected = int32_t(uint32_t(tap[0]) << 24 | uint32_t(tap[1]) << 16 | uint32_t(tap[2]) << 8) >> 8;
    EXPECT_EQ(FirTaps::state().InputFirTaps[kSat][0][0], expected);
    EXPECT_EQ(DeviceImages::state().SatInfoBlocks[kSat][202], 3);
    // The caption counts programs from 1, so slot 3 reads P4, and the name loses its padding.
    EXPECT_EQ(Devices::state().EditCaptionProgram[kSat], " - P4: Recalled");
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(StoredProgramsTest, ASlotOfTheOtherOutputModeIsRefusedWithTheWindowOpen) {
    MBT::state().ProgramBridgeFlags[2][kSat] = 1;
    FrmStore window(kSat, 0);
    EXPECT_TRUE(window.List1->item(2)->text().endsWith(" (BRIDGE)"));
    window.List1->setCurrentRow(2);
    // The mode is compared before the overwrite question, so no answer is queued.
    window.ConfirmStoreRecall(0);
    EXPECT_EQ(boxes.texts(), QStringList{"The selected program mismatch with the System settings."});
    EXPECT_EQ(boxes.shown()[0].title, "Can't Recall Program");
    EXPECT_TRUE(journal(kSat).empty());
    EXPECT_EQ(window.result(), 0);
    boxes.clear();
    boxes.answerNext(platform::Answer::No);
    window.List1->setCurrentRow(1);
    window.ConfirmStoreRecall(0);
    EXPECT_TRUE(journal(kSat).empty());
}

// A source SAT in slot 1 with link bits 0 and 1; slot 2 shares bit 0, slot 3 shares bit 0 in
// the other output mode, slot 4 shares both bits; two SUB units share bit 2.
class LinkedRecall : public StoredProgramsTest {
protected:
    void SetUp() override {
        StoredProgramsTest::SetUp();
        addUnit(2, 0);
        addUnit(3, 0);
        addUnit(4, 0);
        addUnit(5, 1);
        addUnit(6, 1);
        setLinks(kSat, 0b011);
        setLinks(2, 0b001);
        setLinks(3, 0b001);
        setLinks(4, 0b011);
        setLinks(5, 0b100);
        setLinks(6, 0b100);
        // Set only in the editor's copy, unlike the link bits, which setLinks also writes to the
        // unit.
        DeviceImages::state().SatInfoBlocks[3][261] = 1;
        ASSERT_EQ(MBT::ReadProgramNames(5), -1);
        for (int16_t d = 1; d <= 6; ++d) unit(d).clearReceived();
    }
    void setLinks(int16_t slot, uint8_t bits) {
        auto& images = DeviceImages::state();
        (Devices::record(slot).Kind == 1 ? images.SubInfoBlocks : images.SatInfoBlocks)[size_t(slot)][260] = bits;
        setUnitByte(slot, 260, bits);
    }
};

TEST_F(LinkedRecall, PartnersOfTheSourcesModeGetTheWholeProgramOncePerSharedBit) {
    // Written to the stored slot, not the live record, so finding 13 in the live record afterwards
    // proves the recall brought it there.
    setUnitByte(kSat, slotRecord(1) + 40, 13);  // band 5 a band pass
    FrmStore window(kSat, 0);
    window.List1->setCurrentRow(1);
    boxes.answerNext(platform::Answer::Yes);
    boxes.answerNext(platform::Answer::Yes);
    window.ConfirmStoreRecall(0);
    EXPECT_EQ(boxes.texts(), (QStringList{"The system will overwrite the current settings.\r\nDo you want to continue ?",
                                          "Recall the program also to the linked device(s)?"}));
    const auto source = unit(kSat).read(kLive, common::kSatParamsSize);
    EXPECT_EQ(source[40], 13);
    struct Partner {
        int16_t slot;
        int applies;
    };
    // Shared bits with the source's 011: slot 2 has 001, one bit and one apply; slot 4 has 011,
    // two bits and two applies. Slot 3 shares a bit too, but its mode differs, so it receives no
    // frame at all.
    for (const Partner p : {Partner{2, 1}, Partner{3, 0}, Partner{4, 2}}) {
        SCOPED_TRACE(p.slot);
        EXPECT_EQ(unit(p.slot).appliedCount(), p.applies);
        if (p.applies > 0) EXPECT_EQ(unit(p.slot).read(kLive, common::kSatParamsSize), source);
        else EXPECT_TRUE(unit(p.slot).received().empty());
    }
    // The SUB units hold 100, which has no bit in common with 011.
    for (int16_t sub : {5, 6}) EXPECT_TRUE(unit(sub).received().empty());
}

TEST_F(LinkedRecall, AnUnlinkedUnitIsNotAskedAndSubUnitsRecallWithoutTheModeCheck) {
    setLinks(kSat, 0);
    {
        FrmStore window(kSat, 0);
        window.List1->setCurrentRow(0);
        boxes.answerNext(platform::Answer::Yes);
        window.ConfirmStoreRecall(0);
        EXPECT_EQ(boxes.texts().size(), 1);
    }
    boxes.clear();
    setUnitByte(5, slotRecord(6) + 30, 5);  // the input high pass at -18dB/oct
    MBT::state().ProgramBridgeFlags[6][5] = 1;  // never looked at for a SUB
    FrmStore window(5, 0);
    EXPECT_FALSE(window.List1->item(6)->text().contains("("));
    window.List1->setCurrentRow(6);
    boxes.answerNext(platform::Answer::Yes);
    boxes.answerNext(platform::Answer::Yes);
    window.ConfirmStoreRecall(0);
    EXPECT_EQ(boxes.texts().size(), 2);
    // The index is checked, so an empty journal raises an exception instead of reading past the
    // end.
    EXPECT_EQ(journal(5).at(0), cmd(26, {6}));
    EXPECT_EQ(DeviceImages::state().SubParams[5][30], 5);
    EXPECT_EQ(unit(6).appliedCount(), 1);
    EXPECT_EQ(unit(6).read(kLive, common::kSubParamsSize), unit(5).read(kLive, common::kSubParamsSize));
}

TEST_F(StoredProgramsTest, TheButtonBarOpensTheWindowInItsMode) {
    auto* edit = static_cast<FrmEditSat*>(openWindow(kSat));
    ASSERT_NE(edit, nullptr);
    for (int button : {2, 3}) {
        SCOPED_TRACE(button);
        QString title;
        // The click below opens a modal window and does not return until it closes. The timer,
        // queued beforehand, fires inside that window's event loop, notes the title and leaves
        // through button 1. If another window were active, the title would stay empty and the
        // check would fail.
        QTimer::singleShot(0, [&] {
            if (auto* w = qobject_cast<FrmStore*>(QApplication::activeModalWidget())) {
                title = w->windowTitle();
                w->ConfirmStoreRecall(1);
            }
        });
        edit->ImageBtn_Click(int16_t(button));
        EXPECT_EQ(title, button == 2 ? "Store Program" : "Recall Program");
    }
    EXPECT_TRUE(journal(kSat).empty());
}

}  // namespace
