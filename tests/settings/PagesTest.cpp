/*
 * Drives the pages of the settings window against simulated units, from typed text or a clicked
 * label through APPLY or RESET to the frames the unit receives. The usual path is to add a unit,
 * open its window, choose a page, edit, tick the status timer and apply. The tick matters because
 * it compares the fields with the loaded values and sets PageModified to -1. Results are then
 * looked up in the journal of received frames, in the unit's memory and in the editor's image,
 * which must agree after a successful write. Message boxes go through the fixture's boxes object,
 * where answers are queued before the click that asks.
 */
#include "tests/settings/SettingsFixture.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "tests/support/SwitchLamps.h"

#include <QLineEdit>

using namespace editor;
using platform::Answer;
using testsupport::block;
using testsupport::cmd;
using testsupport::Journal;

namespace {

using testsupport::lit;

// The name takes sixteen bytes from address 5, one byte per character, filled up with blanks.
// "Café" is five bytes in UTF-8 but is stored as four bytes, the last one 0xE9, and twelve blanks.
// The device record gets the name back without the padding.
TEST_F(SettingsUnits, SubDeviceNameIsWrittenWithoutItsBlanksAndShownOnTheRecord) {
    addUnit(2, 1);
    struct Case {
        const char* typed;  // UTF-8
        const char* stored;
        const char* name;
    } cases[] = {{"  MAIN SUB  ", "MAIN SUB        ", "MAIN SUB"},
                 {"SIXTEEN CHARS 16", "SIXTEEN CHARS 16", "SIXTEEN CHARS 16"},
                 {"", "                ", ""},
                 {"Caf\u00e9", "Caf\xe9            ", "Caf\u00e9"}};
    // The cases share one unit, so a new window loads the name the case before it stored. Their
    // order matters: a name equal to the loaded one would not mark the page, and the ASSERT on
    // PageModified would stop the test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        FrmSettings& w = openSettings(2);
        w.LblSetup_Click(3);
        w.TextNameDev->setText(QString::fromUtf8(c.typed));
        // Emptied just before the edit, so the journal compared below holds the frames of this
        // APPLY alone.
        unit(2).clearReceived();
        tick(w);
        ASSERT_EQ(w.PageModified[3], -1);
        w.LabelApply_Click(3);
        EXPECT_EQ(journal(2), (Journal{block(5, 16)}));
        const std::string stored(c.stored);
        EXPECT_EQ(memory(2, 5, 16), std::vector<uint8_t>(stored.begin(), stored.end()));
        EXPECT_EQ(Devices::record(2).Name, QString::fromUtf8(c.name));
        // The mark goes away on the tick after the write, when the field and the stored name agree
        // again.
        tick(w);
        EXPECT_EQ(w.PageModified[3], 0);
    }
    FrmSettings& w = openSettings(2);
    w.TextNameDev->setText(QString::fromUtf8(" Caf\u00e9 "));  // blanks around the loaded name are no change
    tick(w);
    w.LblSetup_Click(3);
    tick(w);
    EXPECT_EQ(w.PageModified[3], 0);
}

// Page 4 holds two switches with a time each. Sleep lies at 225 (on or off) and 226 (time),
// standby at 227 and 228. The frames go out the other way round: command 20 carries standby as {0,
// 1}, then command 21 carries sleep as {1, 2}, which gives 1, 2, 0, 1 in memory.
TEST_F(SettingsUnits, PowerSaveSendsStandbyThenSleep) {
    addUnit(1, 0);
    FrmSettings& w = openSettings(1);
    w.LblSetup_Click(4);
    // The time choices are disabled while their mode is off, so the mode has to be switched on
    // before a time is clicked.
    EXPECT_FALSE(w.LabelSleepModeTime[0]->isEnabled());
    w.LabelSleepModeEn_Click();
    EXPECT_TRUE(w.LabelSleepModeTime[0]->isEnabled());
    w.LabelSleepModeTime_Click(2);
    EXPECT_TRUE(lit(w.ShapeSleepModeEn));
    EXPECT_TRUE(lit(w.ShapeSleepModeTime[2]));
    EXPECT_FALSE(lit(w.ShapeSleepModeTime[0]));
    tick(w);
    w.LabelApply_Click(4);
    EXPECT_EQ(journal(1), (Journal{cmd(20, {0, 1}), cmd(21, {1, 2})}));
    EXPECT_EQ(memory(1, 225, 4), (std::vector<uint8_t>{1, 2, 0, 1}));
    EXPECT_EQ(image(1, 225, 4), (std::vector<uint8_t>{1, 2, 0, 1}));
    // A mode switched off keeps its time, and shows it again when switched on.
    w.LabelSleepModeEn_Click();
    EXPECT_FALSE(lit(w.ShapeSleepModeTime[2]));
    w.LabelSleepModeEn_Click();
    EXPECT_TRUE(lit(w.ShapeSleepModeTime[2]));
    // Standby was applied as off, so CANCEL has to turn its lamp dark again. The two sleep clicks
    // before cancelled each other out, which leaves nothing on the page that differs from the
    // unit.
    w.LabelStandByModeEn_Click();
    tick(w);
    w.LabelCancel_Click(4);
    EXPECT_FALSE(lit(w.ShapeStandByModeEn));
    tick(w);
    EXPECT_EQ(w.PageModified[4], 0);
}

// The three recall modes are the low three bits of the byte at 220, and a set bit lights its lamp.
// Starting from 0xF8 the lamps are dark; clicking mode 1 sets bit 1, so 0xF8 becomes 0xFA and the
// upper five bits survive.
TEST_F(SettingsUnits, RecallModeFlipsOneBitAndKeepsTheOthers) {
    addUnit(1, 0);
    const uint8_t f8[] = {0xF8};
    unit(1).write(220, f8);
    // The write above reaches the simulated unit directly, past the editor, so the image is set by
    // hand to match. Without this the window would start from a different byte than the unit
    // holds.
    DeviceImages::state().SatInfoBlocks[1][220] = 0xF8;
    unit(1).clearReceived();
    FrmSettings& w = openSettings(1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(lit(w.ShapeLabelRecallMode[size_t(i)]));
    w.LblSetup_Click(5);
    w.LabelRecallMode_Click(1);
    EXPECT_TRUE(lit(w.ShapeLabelRecallMode[1]));
    tick(w);
    w.LabelApply_Click(5);
    EXPECT_EQ(journal(1), (Journal{block(220, 1)}));
    EXPECT_EQ(memory(1, 220, 1)[0], 0xFA);
}

// A reply the unit garbles is no acknowledgement: the image keeps what the unit holds and the page
// stays marked until it is applied again.
TEST_F(SettingsUnits, WriteTheUnitDidNotTakeLeavesThePageChanged) {
    addUnit(1, 0);
    FrmSettings& w = openSettings(1);
    w.LblSetup_Click(5);
    w.LabelRecallMode_Click(0);
    tick(w);
    // Injected after the tick and right before APPLY, so that the fault meets the write itself.
    unit(1).injectFault(devicesim::Fault::Garbage);
    w.LabelApply_Click(5);
    // The image started at 7, with the three modes on. The click on mode 0 asked for 6, so finding
    // 7 here shows that the image is updated after an acknowledgement and not before.
    EXPECT_EQ(image(1, 220, 1)[0], 7);
    tick(w);
    EXPECT_EQ(w.PageModified[5], -1);
    // The failed exchange left the unit off-line: a second APPLY says so and still writes nothing.
    ASSERT_EQ(Devices::record(1).IsOnline, 0);
    // Drops whatever the first APPLY may have shown, so the count below is that of the second one.
    boxes.clear();
    w.LabelApply_Click(5);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Can't update RECALL MODE, device off-line");
    EXPECT_EQ(image(1, 220, 1)[0], 7);
}

// Two pages with different texts are tried. Clearing IsOnline in the record is enough for this:
// the simulated unit is still there, but the pages go by the record.
TEST_F(SettingsUnits, OffLinePagesShowTheirOffLineMessageAndKeepTheImage) {
    addUnit(1, 0);
    FrmSettings& w = openSettings(1);
    w.LblSetup_Click(4);
    w.LabelStandByModeEn_Click();
    tick(w);
    Devices::record(1).IsOnline = 0;
    w.LabelApply_Click(4);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Can't update POWER SAVE, device off-line");
    // The click switched standby on in the window; its byte in the image stays 0 because nothing
    // was written.
    EXPECT_EQ(image(1, 227, 1)[0], 0);
    boxes.clear();
    w.LblSetup_Click(10);
    // The off-line message comes in place of the confirmation question, so no answer is queued and
    // one box is expected.
    w.LabelReset_Click(0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Can't update GROUP RESET, device off-line");
}

// One attempt to change a password. Which boxes are emptied shows which entry was refused: the
// current one when it did not match, the new one when it is not acceptable, and both after a
// successful change.
struct PasswordCase {
    const char* name;
    bool admin;
    const char* current;
    const char* fresh;
    const char* message;       // nullptr: written
    const char* stored;        // the six bytes the unit then holds
    bool currentEmptied;
    bool freshEmptied;
};

// Passwords are six bytes filled up with blanks, so "Ab" and "Ab" followed by four blanks match
// the same stored password, while "ab" does not. In a new password a leading blank counts and
// trailing ones vanish in the padding: " ab" is stored as " ab   ".
TEST_F(SettingsUnits, PasswordsChangeOnlyAfterTheCurrentOne) {
    // Has to be set before addUnit, because the units are created with this configuration.
    configureUnits = [](devicesim::Config& config) {
        config.userPassword = "Ab";
        config.adminPassword = "9x";
    };
    const PasswordCase cases[] = {
        {"short password typed without its blanks", false, "Ab", "new1", nullptr, "new1  ", true, true},
        {"short password typed with its blanks", false, "Ab    ", "q", nullptr, "q     ", true, true},
        {"case counts", false, "ab", "new1", "Wrong User password", "Ab    ", true, false},
        {"empty current box", false, "", "new1", "Wrong User password", "Ab    ", true, false},
        {"trailing blanks of the new one dropped", false, "Ab", "ab  ", nullptr, "ab    ", true, true},
        {"leading blank kept", false, "Ab", " ab", nullptr, " ab   ", true, true},
        {"blanks only", false, "Ab", "   ", "Wrong password lenght, max 6 characters", "Ab    ", false, true},
        {"character outside ASCII", false, "Ab", "\u00e9t\u00e9", "Wrong password", "Ab    ", false, true},
        {"administrator", true, "9x", "admin1", nullptr, "admin1", true, true},
        {"wrong administrator", true, "9y", "admin1", "Wrong Admin password", "9x    ", true, false},
    };
    // A case that succeeds changes the unit's password, so the ten cases take ten units, in slots
    // 1 to 10, and none depends on another.
    int16_t slot = 1;
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(c.name);
        addUnit(slot, 0);
        FrmSettings& w = openSettings(slot);
        // The administrator's password is on page 8 and stored at 203, the user's on page 7 and
        // stored at 212.
        const int16_t page = c.admin ? 8 : 7;
        w.LblSetup_Click(page);
        QLineEdit* current = c.admin ? w.textAdmin : w.TextUser;
        QLineEdit* fresh = c.admin ? w.textAdminNew : w.TextUserNew;
        current->setText(QString::fromUtf8(c.current));
        fresh->setText(QString::fromUtf8(c.fresh));
        tick(w);
        ASSERT_EQ(w.PageModified[size_t(page)], -1);
        boxes.clear();
        w.LabelApply_Click(page);
        const int address = c.admin ? 203 : 212;
        const std::string stored(c.stored);
        EXPECT_EQ(memory(slot, uint32_t(address), 6), std::vector<uint8_t>(stored.begin(), stored.end()));
        EXPECT_EQ(image(slot, address, 6), std::vector<uint8_t>(stored.begin(), stored.end()));
        // A refusal shows one box and sends no frame; a success shows no box and sends a single
        // block of six bytes.
        if (c.message) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, c.message);
            EXPECT_EQ(boxes.shown()[0].title, "Apply");
            EXPECT_TRUE(journal(slot).empty());
        } else {
            EXPECT_TRUE(boxes.shown().empty());
            EXPECT_EQ(journal(slot), (Journal{block(uint32_t(address), 6)}));
        }
        EXPECT_EQ(current->text().isEmpty(), c.currentEmptied);
        EXPECT_EQ(fresh->text().isEmpty(), c.freshEmptied);
        tick(w);
        // The page counts as changed as long as either box still holds text, so it becomes clean
        // only after a change that emptied both.
        EXPECT_EQ(w.PageModified[size_t(page)], c.currentEmptied && c.freshEmptied ? 0 : -1);
        ++slot;
    }
}

// The new password is left empty here as well, yet the one message is about the current password:
// that one is checked first.
TEST_F(SettingsUnits, PasswordMessagesInChinese) {
    addUnit(1, 1);
    globals().LanguageFlag = 1;
    FrmSettings& w = openSettings(1);
    w.LblSetup_Click(7);
    w.TextUser->setText("000");
    tick(w);
    w.LabelApply_Click(7);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("错误的用户密码"));
    EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8("应用"));
}

// The frames of a group reset in the order they are sent. The last five set one band each: the
// third byte is the band, the fifth and sixth its frequency with the high byte first. Band 2 has 3
// and 232, which is 3 x 256 + 232 = 1000 Hz.
Journal resetFrames() {
    return {cmd(2, {2, 0, 0, 0, 0}),          cmd(1, {4, 0, 131}),
            cmd(6, {2, 0, 1}),                cmd(5, {2, 0, 0, 0, 0, 250, 16, 30}),
            cmd(5, {2, 0, 1, 0, 1, 244, 16, 30}), cmd(5, {2, 0, 2, 0, 3, 232, 16, 30}),
            cmd(5, {2, 0, 3, 0, 7, 208, 16, 30}), cmd(5, {2, 0, 4, 0, 15, 160, 16, 30})};
}

// A frame carries one band with its values together, whereas memory keeps runs of five: the high
// frequency bytes, then the low ones, then the 16s, then the 30s. With the five bytes in front and
// five zeros that makes the 30 bytes from 229.
TEST_F(SettingsUnits, GroupResetSendsEightFramesAndTheUnitHoldsTheNeutralGroup) {
    addUnit(1, 0);
    addUnit(2, 1);
    // Neutral values, computed from the frequencies: 250 Hz = 0 x 256 + 250, ... 4000 = 15 x 256 + 160.
    std::vector<uint8_t> neutral{131, 0, 0, 0, 1};
    for (int b = 0; b < 5; ++b) neutral.push_back(0);
    const int freqs[5] = {250, 500, 1000, 2000, 4000};
    for (int f : freqs) neutral.push_back(uint8_t(f / 256));
    for (int f : freqs) neutral.push_back(uint8_t(f % 256));
    for (int b = 0; b < 5; ++b) neutral.push_back(16);
    for (int b = 0; b < 5; ++b) neutral.push_back(30);
    for (int16_t slot : {1, 2}) {
        SCOPED_TRACE(slot);
        // Values other than the neutral ones, put into the unit and into the image, so that the
        // reset has something to change on both sides.
        const uint8_t offsets[] = {140, 0, 1, 5, 0};
        unit(slot).write(229, offsets);
        auto& images = DeviceImages::state();
        auto& block = slot == 1 ? images.SatInfoBlocks[1] : images.SubInfoBlocks[2];
        std::copy(std::begin(offsets), std::end(offsets), block.begin() + 229);
        unit(slot).clearReceived();
        FrmSettings& w = openSettings(slot);
        w.LblSetup_Click(10);
        boxes.answerNext(Answer::Yes);
        w.LabelReset_Click(0);
        // The boxes are not cleared between the two slots, so the question just asked is the last
        // one in the list.
        ASSERT_EQ(boxes.shown().back().text, "Reset Group parameter(s), are you sure?");
        EXPECT_EQ(boxes.shown().back().title, "Reset");
        EXPECT_EQ(journal(slot), resetFrames());
        EXPECT_EQ(memory(slot, 229, 30), neutral);
        EXPECT_EQ(image(slot, 229, 30), neutral);
    }
}

// Slot 1 is made a member of group 2. Membership alone does not block the reset; it takes a group
// that is also in use. With InUse at 0 the question is asked and the answer decides.
TEST_F(SettingsUnits, GroupResetRefusedForAMemberOfAGroupInUseAndOnNo) {
    addUnit(1, 0);
    auto& groups = Groups::state().ZelvoGroups;
    groups[2].Member[1] = -1;
    struct Case {
        const char* name;
        int16_t inUse;
        Answer answer;
        bool sent;
    } cases[] = {{"member of a group in use", -1, Answer::Yes, false},
                 {"member of a group not in use", 0, Answer::Yes, true},
                 {"answered No", 0, Answer::No, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        groups[2].InUse = c.inUse;
        unit(1).clearReceived();
        boxes.clear();
        FrmSettings& w = openSettings(1);
        // For a group in use the refusal replaces the question, so no answer is queued in that
        // case.
        if (c.inUse == 0) boxes.answerNext(c.answer);
        w.LabelReset_Click(0);
        if (c.inUse == -1) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, "Can't reset Group parameters\r\nDevice used in a group");
        }
        EXPECT_EQ(journal(1).size(), c.sent ? 8u : 0u);
    }
}

}  // namespace
