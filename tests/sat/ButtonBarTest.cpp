/*
 * Presses the buttons of a unit's edit window and checks the outcome on several sides: the frames
 * the simulated unit received, the images the editor keeps, and the labels and tips on screen. A
 * test adds its units first and then opens a window on one of them. Answers for message boxes and
 * file dialogs are queued before the click that asks for them, and hooks stand in for the service
 * windows to record the state they are opened in. Shared flags such as CommBusy have to be back at
 * 0 once an action is over.
 */
#include "editor/sat/FrmEditSat.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/sat/SatProgramFile.h"
#include "editor/transport/ModTxRx.h"
#include "platform/ui/ClickableLabel.h"
#include "tests/sat/SatWindowFixture.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace editor;

// Works through the window of unit 2 while unit 1 is present as well, so an action that reached
// the wrong device would show in the log of unit 1 or in the title.
TEST_F(SatWindows, LoadAndSaveButtonsWorkOnTheWindowsDevice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::ScriptedFileDialogs dialogs;
    addSat(1, 0);
    addSat(2, 0);
    FrmEditSat* second = open(2);
    ASSERT_NE(second, nullptr);
    // From here the log holds only what the buttons cause.
    sim(2).clearReceived();
    // A program a unit can hold (the simulator's own pattern runs past the controls' ranges).
    DeviceImages::SetSatFactoryProgram(2, DeviceImages::Live);

    // Save from the second window: its device's program, nothing sent.
    dialogs.chooseNext(dir.filePath("two.sat"));
    // Button 1 saves and button 0, further down, loads.
    QTest::mouseClick(second->ImageBtn[1], Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].save);
    EXPECT_TRUE(QFile::exists(dir.filePath("two.sat")));
    EXPECT_TRUE(sim(2).received().empty());

    // Load it back through the window: written to that unit, which applies it once.
    DeviceImages::state().SatInfoBlocks[2][220] = 0;
    boxes.answerNext(platform::Answer::No);  // the two units share a link group: not this time
    dialogs.chooseNext(dir.filePath("two.sat"));
    QTest::mouseClick(second->ImageBtn[0], Qt::LeftButton);
    // The whole program may take many frames, but the unit must take it into use only once.
    EXPECT_EQ(sim(2).appliedCount(), 1);
    EXPECT_TRUE(second->LabelTitleBar->text().endsWith(" - two.sat")) << second->LabelTitleBar->text().toStdString();
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
    EXPECT_EQ(ModTxRx::state().CommBusy[1], 0);
    // Unit 1 hears nothing because the question about linked units was answered with No.
    EXPECT_TRUE(sim(1).received().empty());
}

TEST_F(SatWindows, EveryBarButtonShowsItsOwnPictureAndItsCaptionAsTip) {
    addSat(1, 0);
    FrmEditSat* window = open(1);
    ASSERT_NE(window, nullptr);
    std::vector<QImage> pictures;
    for (int i : {0, 1, 2, 3, 4, 5, 12, 13, 14, 15, 17, 18}) {
        SCOPED_TRACE(i);
        const QString caption = window->LblBtn[size_t(i)]->text().trimmed();
        const QImage picture = window->ImageBtn[size_t(i)]->picture().toImage();
        ASSERT_FALSE(picture.isNull());
        // Built from the caption's first two letters, the picture a button would show without one
        // of its own.
        EXPECT_NE(picture, FamilyControls::buttonPicture(caption.left(2), 540, 450).toImage())
            << "no two-letter stand-in";
        // Each picture is compared with those before it, so by the end every pair among the twelve
        // has been checked.
        for (const QImage& other : pictures) EXPECT_NE(picture, other);
        pictures.push_back(picture);
        // GUI, Login and Panel tell their lock or login state instead.
        if (i != 4 && i != 5 && i != 15) EXPECT_EQ(window->ImageBtn[size_t(i)]->toolTip(), caption);
        else EXPECT_FALSE(window->ImageBtn[size_t(i)]->toolTip().isEmpty());
    }
}

namespace {

// Copies the matching frames in the order received, so the result outlives a later clearReceived.
std::vector<devicesim::Frame> framesOf(devicesim::SimDevice& device, uint8_t command) {
    std::vector<devicesim::Frame> out;
    for (const auto& f : device.received())
        if (f.command == command) out.push_back(f);
    return out;
}

// The parameter image the unit holds now, in the editor's record layout.
common::SatParamBytes unitParams(devicesim::SimDevice& device) {
    // Reads the simulator's memory directly, so this check adds no frame to the log. The
    // conversion is needed before the bytes can be compared with SatParams.
    const auto bytes = device.read(uint32_t(common::kSatParamsAddress), size_t(common::kSatParamsSize));
    common::SatParamBytes image{};
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return common::satParamsDeviceToRecord(image);
}

// Closes the modal window that the next event-loop pass finds open.
void closeNextModal() {
    // Call this before the action that opens the window. The timer fires inside the modal window's
    // own event loop, at a moment when the caller is still blocked. If no modal window is open by
    // then, nothing happens.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
}

}  // namespace

// One recall on unit 1 is followed through four other units, each standing for one case: linked
// and on-line, linked but off-line, not linked, and linked but of another model.
TEST_F(SatWindows, FactoryRecallOnAndOffLineWithLinkedUnits) {
    auto& images = DeviceImages::state();
    addSat(1, 6);  // the source, on-line
    addSat(2, 6);  // shares link groups 0 and 1 with the source
    addSat(3, 6);  // shares group 0, off-line
    addSat(4, 6);  // another group only
    addSat(5, 0);  // same group, another model
    // Each bit is a link group. Against the source's 0x03, unit 2 shares two bits, unit 3 one and
    // unit 4 none; unit 5 shares bit 0 but was added as another model.
    const std::pair<int16_t, uint8_t> links[] = {{1, 0x03}, {2, 0x03}, {3, 0x01}, {4, 0x04}, {5, 0x01}};
    for (auto [d, bits] : links) images.SatInfoBlocks[size_t(d)][260] = bits;
    // Bridged with the high load on the OUT output: its hard limiter may not stand below step 16.
    for (int16_t d : {2, 3}) {
        images.SatInfoBlocks[size_t(d)][261] = 1;
        images.SatInfoBlocks[size_t(d)][263] = 1;
    }
    // Puts step 3 into unit 2's own factory program, below the floor of 16, so the recall there
    // has something to raise.
    const uint8_t lowStep[] = {3};
    sim(2).setFactoryParams(492, lowStep);
    Devices::record(3).IsOnline = 0;
    FrmEditSat* source = open(1);
    FrmEditSat* partner = open(2);
    ASSERT_TRUE(source && partner);
    // Both units hold something else than their factory program before the recall.
    const uint8_t other[] = {'M', 'Y', ' ', 'S', 'H', 'O', 'W'};
    // Overwrites the start of the parameters, where the name shows, so that a factory name
    // afterwards can only come from the recall.
    for (int16_t d : {1, 2}) sim(d).write(uint32_t(common::kSatParamsAddress), other);
    // Comes after the writes and the opening of the windows, so the frames counted below belong to
    // the recall.
    for (int16_t d = 1; d <= 5; ++d) sim(d).clearReceived();
    const auto unrelated = images.SatParams[4];

    // The answers are used up in the order queued, first for the recall itself and then for the
    // linked units.
    boxes.answerNext(platform::Answer::Yes);  // recall the factory program
    boxes.answerNext(platform::Answer::Yes);  // also on the linked units
    QTest::mouseClick(source->ImageBtn[14], Qt::LeftButton);

    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].title, "Recall factory program");
    EXPECT_EQ(boxes.shown()[0].text, "The system will overwrite the current settings. Do you want to continue?");
    EXPECT_EQ(boxes.shown()[1].title, "Recall Factory");
    EXPECT_EQ(boxes.shown()[1].text, "Recall factory program also to the linked device(s)?");

    // The source recalled once and was read back; its window and title show the factory program.
    EXPECT_EQ(framesOf(sim(1), 28).size(), 1u);
    // The recall command goes out first; a read before it would fetch the old program.
    EXPECT_EQ(sim(1).received().front().command, 28);
    const auto& reads = sim(1).received();
    // Command 22 at the parameter address is the read-back that brings the unit's new program into
    // the editor.
    EXPECT_TRUE(std::any_of(reads.begin(), reads.end(), [](const auto& f) {
        return f.command == 22 && f.blockAddress == uint32_t(common::kSatParamsAddress);
    }));
    const auto unit = unitParams(sim(1));
    // Only the first 16 bytes are compared with the unit.
    EXPECT_TRUE(std::equal(unit.begin(), unit.begin() + 16, images.SatParams[1].begin()));
    // After the read-back this parameter byte has to agree with the unit's info byte 261.
    EXPECT_EQ(images.SatParams[1][519], images.SatInfoBlocks[1][261]);
    EXPECT_TRUE(source->LabelTitleBar->text().contains(" - P1: FACTORY PROGRAM")) << source->LabelTitleBar->text().toStdString();

    // The partner of two groups is recalled twice; its step below the floor is raised and sent.
    EXPECT_EQ(framesOf(sim(2), 28).size(), 2u);
    EXPECT_EQ(images.SatParams[2][492], 16);
    const auto raised = framesOf(sim(2), 19);
    ASSERT_FALSE(raised.empty());
    // The last command 19 frame carries the raised step, 16, in its second byte, so the unit ends
    // on the same value as the editor's image.
    EXPECT_EQ(raised.back().params[0], 0);
    EXPECT_EQ(raised.back().params[1], 16);
    EXPECT_TRUE(partner->LabelTitleBar->text().contains("FACTORY PROGRAM"));

    // Off-line: the editor's factory program, floor held, nothing sent.
    EXPECT_TRUE(sim(3).received().empty());
    // Copied first, because the next call rebuilds the factory program in the same slot.
    const auto offline = images.SatParams[3];
    DeviceImages::SetSatFactoryProgram(3, 0);
    auto factory = images.SatParams[3];
    // The expected image is the plain factory program with the same floor applied: a step of 3
    // would become 16, and one of 20 would stay.
    factory[492] = std::max<uint8_t>(factory[492], 16);
    EXPECT_EQ(offline, factory);

    EXPECT_TRUE(sim(4).received().empty());
    EXPECT_TRUE(sim(5).received().empty());
    EXPECT_EQ(images.SatParams[4], unrelated);
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
    EXPECT_EQ(ModTxRx::state().CommBusy[1], 0);
    // Sending must be released again and no refresh left pending, otherwise the recall would still
    // count as under way.
    EXPECT_EQ(ModTxRx::state().SuspendSend[0], 0);
    EXPECT_EQ(globals().RecallRefresh, 0);
}

// The two ways in which a recall sends nothing: answered with No, where the image stays as it was,
// and off-line, where only the editor's image changes.
TEST_F(SatWindows, FactoryRecallOffLineOrDeclined) {
    auto& images = DeviceImages::state();
    addSat(1, 0);
    FrmEditSat* window = open(1);
    ASSERT_NE(window, nullptr);
    sim(1).clearReceived();
    const auto before = images.SatParams[1];

    boxes.answerNext(platform::Answer::No);
    QTest::mouseClick(window->ImageBtn[14], Qt::LeftButton);
    EXPECT_TRUE(sim(1).received().empty());
    EXPECT_EQ(images.SatParams[1], before);
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
    EXPECT_EQ(ModTxRx::state().CommBusy[1], 0);

    // Off-line: the factory values of the editor, the window refreshed, nothing sent. No linked
    // unit, so no second question.
    Devices::record(1).IsOnline = 0;
    // Drops the box of the declined round, so the count below covers the second click alone.
    boxes.clear();
    boxes.answerNext(platform::Answer::Yes);
    QTest::mouseClick(window->ImageBtn[14], Qt::LeftButton);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(sim(1).received().empty());
    // No unit 2 was added, so its slot is free to hold the reference image.
    DeviceImages::SetSatFactoryProgram(2, 0);
    EXPECT_EQ(images.SatParams[1], images.SatParams[2]);
    // Shows that the image really changed; without this the equality above could hold with no
    // recall at all.
    EXPECT_NE(images.SatParams[1], before);
    EXPECT_TRUE(window->LabelTitleBar->text().endsWith(ModBlockTransfer::GetSatProgramName(1)));
}

TEST_F(SatWindows, IdentifySendsOncePerPress) {
    addSat(1, 0);
    FrmEditSat* window = open(1);
    ASSERT_NE(window, nullptr);
    std::vector<std::pair<int16_t, bool>> marks;
    // Notes device and state of each call, so both the order and the pairing of on and off can be
    // checked at the end.
    ServiceWindows::hooks().showTileIdentify = [&](int16_t d, bool on) { marks.emplace_back(d, on); };
    sim(1).clearReceived();
    for (int press = 1; press <= 2; ++press) {
        QTest::mousePress(window->ImageButtonIdentify, Qt::LeftButton);
        // The button itself answers: lit while held.
        const QImage held = window->ImageButtonIdentify->picture().toImage();
        // A point near the left edge at half height, where the lit colour shows.
        EXPECT_EQ(held.pixelColor(3, held.height() / 2), QColor(250, 160, 28));
        // The frame is there while the button is still held, so it is the press that sends. The
        // running total equals the press number.
        ASSERT_EQ(sim(1).received().size(), size_t(press));
        const auto frame = sim(1).received().back();
        EXPECT_EQ(frame.command, 44);
        EXPECT_EQ(frame.params, (std::array<uint8_t, 8>{}));
        QTest::mouseRelease(window->ImageButtonIdentify, Qt::LeftButton);
        const QImage released = window->ImageButtonIdentify->picture().toImage();
        EXPECT_NE(released.pixelColor(3, released.height() / 2), QColor(250, 160, 28));
        // The total is unchanged by the release.
        EXPECT_EQ(sim(1).received().size(), size_t(press));
    }
    // The tile is marked at the press and unmarked at the release, although only the press reaches
    // the unit.
    const std::vector<std::pair<int16_t, bool>> expected{{1, true}, {1, false}, {1, true}, {1, false}};
    EXPECT_EQ(marks, expected);
}

TEST_F(SatWindows, LocksAndLoginFollowThePasswordBox) {
    auto& info = DeviceImages::state().SatInfoBlocks[1];
    addSat(1, 0);
    FrmEditSat* window = open(1);
    ASSERT_NE(window, nullptr);
    auto& services = ServiceWindows::state();
    std::vector<int16_t> modes;
    bool accept = true;
    // Stands in for the password box: on a right password it toggles what its task names.
    ServiceWindows::hooks().showPwd = [&] {
        modes.push_back(services.PwdMode);
        // Communication is held for as long as the box is open; -1 is the set state of this flag.
        EXPECT_EQ(ModTxRx::state().CommBusy[0], -1);
        // The return value only says that the box was shown. A wrong password shows as a state
        // that did not change.
        if (!accept) return true;
        // One minus the byte flips it between 0 and 1. Task 0 flips the GUI lock, 10 the panel
        // lock and 1 the user level.
        if (services.PwdMode == 0) info[218] = uint8_t(1 - info[218]);
        if (services.PwdMode == 10) info[219] = uint8_t(1 - info[219]);
        if (services.PwdMode == 1) ViewStates::SetUserLevel(1, int16_t(1 - ViewStates::UserLevel(1)));
        return true;
    };

    QTest::mouseClick(window->ImageBtn[4], Qt::LeftButton);
    // The tip names what the next click would do, so a locked GUI offers to unlock.
    EXPECT_EQ(window->ImageBtn[4]->toolTip(), "Unlock GUI");
    accept = false;  // a wrong password: the label keeps its state
    QTest::mouseClick(window->ImageBtn[4], Qt::LeftButton);
    EXPECT_EQ(window->ImageBtn[4]->toolTip(), "Unlock GUI");
    accept = true;
    QTest::mouseClick(window->ImageBtn[4], Qt::LeftButton);
    EXPECT_EQ(window->ImageBtn[4]->toolTip(), "Lock GUI");

    QTest::mouseClick(window->ImageBtn[5], Qt::LeftButton);
    EXPECT_EQ(ViewStates::UserLevel(1), 1);
    EXPECT_EQ(window->LblBtn[5]->text(), "Logout");
    EXPECT_EQ(window->ImageBtn[5]->toolTip(), "Admin Logout");
    QTest::mouseClick(window->ImageBtn[5], Qt::LeftButton);  // logging out asks nothing
    EXPECT_EQ(ViewStates::UserLevel(1), 0);
    EXPECT_EQ(window->LblBtn[5]->text(), "Login");

    QTest::mouseClick(window->ImageBtn[15], Qt::LeftButton);
    EXPECT_EQ(window->ImageBtn[15]->toolTip(), "Unlock Panel");
    accept = false;
    info[219] = 0;  // changed meanwhile on the unit: the label follows the byte whatever the box did
    QTest::mouseClick(window->ImageBtn[15], Qt::LeftButton);
    EXPECT_EQ(window->ImageBtn[15]->toolTip(), "Lock Panel");

    // Seven clicks but six entries: three for the GUI, one for the login and two for the panel.
    // The logout click adds none.
    EXPECT_EQ(modes, (std::vector<int16_t>{0, 0, 0, 1, 10, 10}));
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
    EXPECT_EQ(ModTxRx::state().CommBusy[1], 0);
}

TEST_F(SatWindows, ServiceWindowsOpenWithTheirTasksAndFlags) {
    addSat(1, 0);
    FrmEditSat* window = open(1);
    ASSERT_NE(window, nullptr);
    auto& services = ServiceWindows::state();
    auto& hooks = ServiceWindows::hooks();
    auto& tx = ModTxRx::state();
    std::vector<std::string> seen;
    // The hooks write down the flags as they stand while the window is open; after the click they
    // are already reset and could no longer be seen.
    hooks.showStore = [&] {
        seen.push_back("store " + std::to_string(services.StoreMode) + " " + std::to_string(tx.CommBusy[0]));
        return true;
    };
    hooks.showVersion = [&] { seen.push_back("about " + std::to_string(tx.CommBusy[1])); return true; };
    hooks.showSettings = [&] { seen.push_back("settings " + std::to_string(services.SettingsSatOpen)); return true; };
    hooks.showRestore = [&] { seen.push_back("restore " + std::to_string(globals().PollPaused)); return true; };
    hooks.showBackup = [&] { seen.push_back("backup " + std::to_string(globals().PollPaused)); return true; };
    hooks.showFwUpdate = [&] {
        seen.push_back("firmware " + std::to_string(tx.FwUpdateActive) + " " + std::to_string(services.FwUpdateDevice));
        return true;
    };
    // The clicks follow the order of the expected list: button 2 gives "store 1 -1" and button 3
    // "store 0 -1". A -1 is a set flag, while the 1 after the firmware entry is the device number.
    for (int16_t index : {2, 3, 6, 12, 13, 17, 18}) QTest::mouseClick(window->ImageBtn[size_t(index)], Qt::LeftButton);
    const std::vector<std::string> expected{"store 1 -1", "store 0 -1", "about -1",  "firmware -1 1",
                                            "settings -1", "restore -1", "backup -1"};
    EXPECT_EQ(seen, expected);
    // After the last window has closed, each flag raised for a window is down again.
    EXPECT_EQ(tx.FwUpdateActive, 0);
    EXPECT_EQ(services.SettingsSatOpen, 0);
    EXPECT_EQ(globals().PollPaused, 0);
    EXPECT_EQ(tx.CommBusy[0], 0);
    EXPECT_EQ(tx.CommBusy[1], 0);

    // A firmware window that cannot be opened: the notice, and the update no longer counts as open.
    hooks.showFwUpdate = [] { return false; };
    // Scheduled beforehand, because the call below does not return until the notice has been
    // closed.
    closeNextModal();
    window->ImageBtn_Click(12);
    EXPECT_EQ(tx.FwUpdateActive, 0);
    EXPECT_EQ(tx.CommBusy[0], 0);
    EXPECT_EQ(globals().PollPaused, 0);
    EXPECT_TRUE(sim(1).received().empty());
}

// Tells a cancelled import, which stays silent, from an unreadable file, which gives one message.
// Neither may change the parameters or send anything.
TEST_F(SatWindows, GeqImportCancelledShowsNoError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    testsupport::ScriptedFileDialogs dialogs;
    addSat(1, 0);
    FrmEditSat* window = open(1);
    ASSERT_NE(window, nullptr);
    sim(1).clearReceived();
    const auto before = DeviceImages::state().SatParams[1];

    dialogs.cancelNext();
    QTest::mouseClick(window->ImageBtn[7], Qt::LeftButton);
    EXPECT_TRUE(boxes.shown().empty());

    QFile junk(dir.filePath("junk.txt"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a room EQ\n");
    // Closing writes out the buffered text before the import opens the file.
    junk.close();
    dialogs.chooseNext(junk.fileName());
    QTest::mouseClick(window->ImageBtn[7], Qt::LeftButton);
    // The list was not cleared after the cancelled attempt, so a count of one also confirms that
    // the cancel showed no box.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Wrong File format");
    EXPECT_EQ(boxes.shown()[0].title, "Import GEQ");
    EXPECT_EQ(DeviceImages::state().SatParams[1], before);
    EXPECT_TRUE(sim(1).received().empty());
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
}
