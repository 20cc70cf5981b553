/*
 * Drives the editor's start with a temporary program folder, scripted message boxes and an exit
 * that is only recorded. Building the splash form settles folders and globals; its timer tick,
 * called by hand, reads the last run's project and the companion file of external IR slots back
 * into the device, image, group and response tables and opens the main window. Those tables are
 * shared by the whole process, so the fixture resets modules around each test, and a test that
 * expects data from disk clears the tables between saving and loading. Flags are whole numbers: -1
 * is yes, 0 is no.
 */
#include "tests/mainwindow/MainWindowHarness.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/firwizard/AsioEnumerator.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/mainwindow/DeviceGrid.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/graphs/SatResponses.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/mainwindow/frmSplash.h"
#include "editor/services/ModProject.h"
#include "editor/services/ProjectFile.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/groups/ModGroups.h"
#include "editor/transport/ModTxRx.h"
#include "platform/ui/Locale.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace mainwindowtest {
namespace {

using namespace editor;

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        resetEditorModules();
        auto& s = OutsideObjects::settings();
        s = OutsideObjects::Settings{};
        // Port 0 lets the system pick a free port and the loopback address keeps the socket on
        // this machine, so a start does not depend on a fixed port being free.
        s.announce.port = 0;
        s.announce.bindAddress = "127.0.0.1";
        // A real exit would end the test run, so the code is stored instead. The lambda holds this
        // fixture, which is why TearDown has to clear the hook before the fixture goes.
        MainWindowState::hooks().endProgram = [this](int code) { endedWith = code; };
    }
    // The command-line tests do not call start(), so splash may be null here, and a splash whose
    // tick did not run has no main window. The main window is deleted while the splash that hands
    // out its pointer still exists; the outside objects and the tables follow after both windows
    // are gone.
    void TearDown() override {
        if (splash && splash->mainWindow()) delete splash->mainWindow();
        splash.reset();
        OutsideObjects::reset();
        OutsideObjects::settings() = OutsideObjects::Settings{};
        MainWindowState::hooks().endProgram = nullptr;
        ModTxRx::reset();
        resetEditorModules();
    }
    // Folders, scale and separator are settled while frmSplash is constructed, so whatever it
    // should see, such as the locale, must be in place before this call.
    void start() {
        // A timer that never fires by itself: the tests run its tick.
        splash = std::make_unique<frmSplash>(frmSplash::Settings{.programFolder = folder.path(), .timerMs = 3600000});
    }
    testsupport::ScriptedMessageBoxes boxes;
    QTemporaryDir folder;
    std::unique_ptr<frmSplash> splash;
    // No test expects -100 as an exit code, so finding it after a tick means that the exit hook
    // was not called.
    int endedWith = -100;
};

TEST_F(StartUp, SettlesTheFoldersTheScaleAndTheSeparator) {
    // A default-constructed QLocale takes the current default. German writes 1,5 where English
    // writes 1.5, so the start must find a decimal comma; the saved locale is put back straight
    // after it so that later tests are not run in German.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    start();
    QLocale::setDefault(saved);
    const QDir dir(folder.path());
    for (const char* sub : {"ZAZ", "ZAZ/Sessions", "ZAZ/Tmp", "ZAZ/Target", "ZAZ/Post Target", "ZAZ/IR", "ZAZ/Project"})
        EXPECT_TRUE(dir.exists(sub)) << sub;
    const auto& main = MainWindowState::state();
    EXPECT_EQ(main.ProgramFolder, folder.path());
    EXPECT_EQ(main.ZazStartFilePath, dir.filePath("Bin/bin.ini"));
    EXPECT_EQ(main.SoftwareVersionText, "0.3.7");
    EXPECT_EQ(main.FwUpdateOverUsb, -1);
    EXPECT_EQ(platform::Locale::state().DecimalCommaFlag, -1);
    EXPECT_EQ(splash->Timer1->interval(), 3600000);
    EXPECT_TRUE(splash->Timer1->isActive());
    // The offscreen screen is smaller than the edit windows need: the start only warns.
    const QSize screen = splash->screen()->size();
    // The test asks the same question again with the scale the start has settled, so the warning
    // is demanded just where the screen is too small for it. On a larger screen nothing is checked
    // here.
    if (frmSplash::ScreenTooSmall(main.DisplayScale, screen.width(), screen.height())) {
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].title, "Zelvo Series");
        EXPECT_EQ(boxes.shown()[0].text,
                  "The size of the edit window exceed the size of the monitor\r\nplease try to set the monitor "
                  "resolution to 96dpi (small icon)");
    }
}

// The editor started with --simulated-room offers the simulated room after the machine's own
// cards, with a channel each way; started without it, the list is the machine's alone.
TEST_F(StartUp, TheSimulatedRoomIsACardOnlyWhenAskedFor) {
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        QCommandLineParser parser;
        OutsideObjects::addOptions(parser);
        QStringList arguments{"NaxoEdit"};
        if (asked) arguments << "--simulated-room";
        ASSERT_TRUE(parser.parse(arguments)) << parser.errorText().toStdString();
        ASSERT_TRUE(OutsideObjects::readOptions(parser));
        // The order matters: the enumerator is created from settings that readOptions must have
        // filled by then.
        OutsideObjects::createEnumerator();
        firwizard::AsioEnumerator& lister = *OutsideObjects::state().Enumerator;
        const QStringList cards = lister.cardNames();
        EXPECT_EQ(cards.count("Simulated room"), asked ? 1 : 0) << cards.join(", ").toStdString();
        // Without the switch the machine may offer no card at all, and the checks below index into
        // the list.
        if (!asked) continue;
        ASSERT_EQ(cards.back(), "Simulated room");
        // Card indexes count from 0 and the simulated card stands last: behind two cards of the
        // machine it would be the third name, index 2.
        const int32_t room = int32_t(cards.size()) - 1;
        EXPECT_TRUE(lister.selectCard(room));
        EXPECT_GE(lister.inputCount(room), 1);
        EXPECT_GE(lister.outputCount(room), 1);
    }
}

// Ports come from the command line, 1001 and 1002 when it names none; a port that is not one
// is refused.
TEST_F(StartUp, TheCommandLineSetsThePorts) {
    struct Row { QStringList arguments; bool read; uint16_t device, announce; };
    // The refused numbers lie just outside the valid range: 0 below it and 65536 one above 65535,
    // the highest 16-bit port. The port fields of a refused row are not compared; their zeros just
    // fill the row.
    const Row rows[] = {
        {{}, true, 1001, 1002},
        {{"--device-port", "2001", "--announce-port", "2002"}, true, 2001, 2002},
        {{"--device-port", "0"}, false, 0, 0},
        {{"--announce-port", "65536"}, false, 0, 0},
        {{"--device-port", "x"}, false, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.arguments.join(' ').toStdString());
        // SetUp has set the announce port to 0, and a row may change both ports. Starting each row
        // from fresh settings keeps those values from being mistaken for the defaults or for the
        // row's own result.
        OutsideObjects::settings() = OutsideObjects::Settings{};
        QCommandLineParser parser;
        OutsideObjects::addOptions(parser);
        ASSERT_TRUE(parser.parse(QStringList{"NaxoEdit"} + r.arguments));
        // The parser accepts the form of all five rows, including "x"; whether the text is a
        // usable port is decided in readOptions, so the refusal is expected from this call.
        ASSERT_EQ(OutsideObjects::readOptions(parser), r.read);
        if (!r.read) continue;
        EXPECT_EQ(OutsideObjects::settings().transport.devicePort, r.device);
        EXPECT_EQ(OutsideObjects::settings().announce.port, r.announce);
        EXPECT_FALSE(OutsideObjects::settings().simulatedRoomCard);
    }
}

TEST_F(StartUp, TheLetterFSwitchesTheFirmwareRouteToTheNetwork) {
    start();
    splash->Form_KeyPress('x');
    EXPECT_EQ(MainWindowState::state().FwUpdateOverUsb, -1);
    splash->Form_KeyPress('f');
    EXPECT_EQ(MainWindowState::state().FwUpdateOverUsb, 0);
    // Set back by hand, or the capital letter would be tried on a flag that the small one had
    // already brought to 0.
    MainWindowState::state().FwUpdateOverUsb = -1;
    splash->Form_KeyPress('F');
    EXPECT_EQ(MainWindowState::state().FwUpdateOverUsb, 0);
}

TEST_F(StartUp, TheTickLoadsTheMainWindowAndBringsBackTheLastRunsDevices) {
    start();
    DeviceRecord& r = Devices::record(3);
    r.InUse = -1;
    r.Kind = 1;
    r.Interface = 2;
    r.Address = "10.1.2.3";
    r.Name = "BASS LEFT";
    r.UniqueId = "00AABBCCDDEE";
    // Grid positions count ten cells to a column, so 21 is column 2, row 1. The tile is therefore
    // expected at left 2 * 3165 + 100 = 6430 and top 1 * 2240 + 60 = 2300.
    r.GridPosition = 21;
    DeviceImages::LoadFactoryDefaults(3, DeviceImages::Live);  // as every way into the list does
    // Changed after the defaults are loaded, so that loading them cannot overwrite it. The images
    // are reset before the tick, so this byte has to travel through the saved project as the
    // record does.
    DeviceImages::state().SubInfoBlocks[3][260] = 5;
    ASSERT_TRUE(ModProject::SaveTempProject());
    Devices::reset();
    DeviceImages::reset();
    ViewStates::record(7)->OutputViewWords.fill(3);  // what a last project might have left

    splash->Timer1_Timer();
    ASSERT_NE(splash->mainWindow(), nullptr);
    EXPECT_FALSE(splash->Timer1->isActive());
    // Output view words of every slot, in use or not, start again from 10000, 250, 59 and 1.
    for (int16_t d : {int16_t(1), int16_t(3), int16_t(7), int16_t(24)})
        EXPECT_EQ(ViewStates::record(d)->OutputViewWords,
                  (std::array<int16_t, 8>{10000, 10000, 250, 250, 59, 59, 1, 1})) << d;
    const DeviceRecord& back = Devices::record(3);
    EXPECT_EQ(back.InUse, -1);
    // A device comes back on the list but not connected: the connection belongs to the run that
    // ended.
    EXPECT_EQ(back.IsOnline, 0);
    EXPECT_EQ(back.Address, "10.1.2.3");
    EXPECT_EQ(back.UniqueId, "00AABBCCDDEE");
    EXPECT_EQ(back.GridPosition, 21);
    EXPECT_EQ(DeviceImages::state().SubInfoBlocks[3][260], 5);
    FrmDevice* tile = MainWindowState::state().DeviceTiles[3];
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->LabelName->text(), "BASS LEFT");
    EXPECT_EQ(tile->tileTop(), 2240 + 60);
    EXPECT_EQ(tile->tileLeft(), 2 * 3165 + 100);
    EXPECT_EQ(endedWith, -100);
}

// Both files cut: each is kept aside, and the start goes on with neither.
TEST_F(StartUp, ADamagedDeviceListIsKeptAsideAndSaidAndTheStartGoesOn) {
    start();
    Devices::record(3).InUse = -1;
    Devices::record(3).Address = "10.1.2.3";
    graphs::deviceResponses(3)->ExternalIrSlots[1].Name = "horn.txt";
    ASSERT_TRUE(ModProject::SaveTempProject());
    QFile file(ModProject::tempProjectPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    file.resize(whole.size() - 40);  // cut inside the last group record
    // Closing puts the shortened file on disk before the tick reads it, and lets it be renamed on
    // systems that do not rename an open file.
    file.close();
    QFile companion(ModProject::tempExtIrPath());
    ASSERT_TRUE(companion.open(QIODevice::ReadWrite));
    const QByteArray irSlots = companion.readAll().chopped(100);
    companion.resize(irSlots.size());
    companion.close();
    // Device 3 is still in memory from before the save. Unless it is cleared, the InUse check
    // after the tick could not tell a refused list from one that was read.
    Devices::reset();

    splash->Timer1_Timer();
    EXPECT_NE(splash->mainWindow(), nullptr);
    EXPECT_EQ(MainWindowState::state().DeviceTiles[3], nullptr);
    EXPECT_EQ(Devices::record(3).InUse, 0);
    const QString kept = QDir(folder.path()).filePath("tmpPrj.unread.zlv");
    const QString keptSlots = QDir(folder.path()).filePath("tmpExtPrj.unread.zlv");
    // The start may also have warned about the screen, so the boxes are picked by a phrase of the
    // message. Two damaged files must still give one box, which names both.
    const QStringList said = boxes.texts().filter("of the last run");
    ASSERT_EQ(said.size(), 1) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(said[0],
              QString("The devices and groups of the last run could not be read from %1: the file is kept as %2. Its "
                      "external IR slots are kept as %3.")
                  .arg(QDir::toNativeSeparators(ModProject::tempProjectPath()), QDir::toNativeSeparators(kept),
                       QDir::toNativeSeparators(keptSlots)));
    QFile aside(kept), asideSlots(keptSlots);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), whole.left(whole.size() - 40));
    ASSERT_TRUE(asideSlots.open(QIODevice::ReadOnly));
    EXPECT_EQ(asideSlots.readAll(), irSlots);

    // The next exit writes this run beside them; a second refused file takes the next name.
    ASSERT_TRUE(ModProject::SaveTempProject());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The length is passed because the second byte is zero, where a plain C string would end. Two
    // bytes cannot hold a project, so this file is refused as well.
    file.write("\x60\x00", 2);
    file.close();
    boxes.clear();
    // 0 says that no project was taken. The first kept name is in use by now, so the second
    // refused file gets the name with a 2, and the length check shows that the earlier copy was
    // not overwritten.
    EXPECT_EQ(ModProject::LoadTempProject(), 0);
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath("tmpPrj.unread2.zlv")));
    EXPECT_EQ(QFileInfo(kept).size(), whole.size() - 40);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains("tmpPrj.unread2.zlv")) << boxes.shown()[0].text.toStdString();
}

// A cut device list beside a companion that reads whole: only the list is kept aside; the last
// run's external IR slots are taken, stay in place and are written back by the next exit.
TEST_F(StartUp, ADamagedDeviceListKeepsTheExternalIrSlotsThatReadWhole) {
    start();
    Devices::record(3).InUse = -1;
    Devices::record(3).Address = "10.1.2.3";
    graphs::deviceResponses(3)->ExternalIrSlots[1].Name = "horn.txt";
    graphs::deviceResponses(3)->ExternalIrSlots[1].Imported = -1;
    ASSERT_TRUE(ModProject::SaveTempProject());
    QFile file(ModProject::tempProjectPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(file.size() - 40);
    file.close();
    QFile companion(ModProject::tempExtIrPath());
    ASSERT_TRUE(companion.open(QIODevice::ReadOnly));
    const QByteArray irSlots = companion.readAll();
    companion.close();
    Devices::reset();
    // Wipes the slot in memory, so that "horn.txt" after the tick shows the companion was read
    // although the list beside it was refused.
    graphs::ResetExternalIrSlots(3);

    splash->Timer1_Timer();
    ASSERT_NE(splash->mainWindow(), nullptr);
    EXPECT_EQ(Devices::record(3).InUse, 0) << "the list is not taken";
    const QString kept = QDir(folder.path()).filePath("tmpPrj.unread.zlv");
    const QStringList said = boxes.texts().filter("of the last run");
    ASSERT_EQ(said.size(), 1) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(said[0], QString("The devices and groups of the last run could not be read from %1: the file is kept as %2.")
                           .arg(QDir::toNativeSeparators(ModProject::tempProjectPath()), QDir::toNativeSeparators(kept)));
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("tmpExtPrj.unread.zlv")));
    ASSERT_TRUE(companion.open(QIODevice::ReadOnly));
    EXPECT_EQ(companion.readAll(), irSlots) << "left in place";
    companion.close();
    EXPECT_EQ(graphs::deviceResponses(3)->ExternalIrSlots[1].Name, "horn.txt");
    EXPECT_EQ(graphs::deviceResponses(3)->ExternalIrSlots[1].Imported, -1);

    // The next exit writes them back, and the start after it finds them.
    ASSERT_TRUE(ModProject::SaveTempProject());
    graphs::ResetExternalIrSlots(3);
    boxes.clear();
    // -1 is the result for a project that was taken. Both files were written whole a moment ago,
    // so no box may appear either.
    EXPECT_EQ(ModProject::LoadTempProject(), -1);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(graphs::deviceResponses(3)->ExternalIrSlots[1].Name, "horn.txt");
}

// The reverse damage: the list is whole and the companion is cut to half its length. Device, image
// byte and group must come back, while the slots fall back to Flat.
TEST_F(StartUp, ADamagedCompanionCostsOnlyTheExternalIrSlotsAndIsSaid) {
    start();
    DeviceRecord& r = Devices::record(4);
    r.InUse = -1;
    r.Kind = 4;
    r.Interface = 2;
    r.Address = "10.1.2.4";
    r.Name = "STAGE";
    DeviceImages::LoadFactoryDefaults(4, DeviceImages::Live);
    DeviceImages::state().SatParams[4][20] = 140;
    GroupRecord& g = Groups::state().ZelvoGroups[2];
    g.InUse = -1;
    g.Name = "Hall";
    g.Member[4] = -1;
    graphs::deviceResponses(4)->ExternalIrSlots[1].Name = "horn.txt";
    ASSERT_TRUE(ModProject::SaveTempProject());
    QFile companion(ModProject::tempExtIrPath());
    ASSERT_TRUE(companion.open(QIODevice::ReadWrite));
    const QByteArray whole = companion.readAll();
    companion.resize(whole.size() / 2);
    companion.close();
    Devices::reset();
    DeviceImages::reset();
    Groups::reset();
    // Neither the saved name nor Flat. After the failed read this name must be gone too, so the
    // slots are really reset and do not keep what memory held before.
    graphs::deviceResponses(4)->ExternalIrSlots[1].Name = "left over";

    splash->Timer1_Timer();
    ASSERT_NE(splash->mainWindow(), nullptr);
    EXPECT_EQ(Devices::record(4).InUse, -1);
    EXPECT_EQ(Devices::record(4).Name, "STAGE");
    EXPECT_EQ(DeviceImages::state().SatParams[4][20], 140);
    EXPECT_NE(MainWindowState::state().DeviceTiles[4], nullptr);
    EXPECT_EQ(Groups::state().ZelvoGroups[2].InUse, -1);
    EXPECT_EQ(Groups::state().ZelvoGroups[2].Name, "Hall");
    EXPECT_EQ(graphs::deviceResponses(4)->ExternalIrSlots[1].Name, "Flat");
    const QString kept = QDir(folder.path()).filePath("tmpExtPrj.unread.zlv");
    const QStringList said = boxes.texts().filter("of the last run");
    ASSERT_EQ(said.size(), 1) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(said[0],
              QString("The external IR slots of the last run could not be read from %1: they are reset to Flat. The file "
                      "is kept as %2.")
                  .arg(QDir::toNativeSeparators(ModProject::tempExtIrPath()), QDir::toNativeSeparators(kept)));
    EXPECT_EQ(QFileInfo(kept).size(), whole.size() / 2);
    EXPECT_TRUE(QFile::exists(ModProject::tempProjectPath()));
}

TEST_F(StartUp, NamesKeepOneByteACharacterAndForeignBytesReadAsTheirCharacters) {
    start();
    DeviceRecord& r = Devices::record(4);
    r.InUse = -1;
    r.Kind = 4;
    r.Interface = 2;
    r.Address = "10.1.2.4";
    // The file keeps one byte a character: what that cannot hold comes back as '?'.
    r.Name = QString::fromUtf8("Bühne ") + QChar(0x4F4E);
    DeviceImages::LoadFactoryDefaults(4, DeviceImages::Live);
    ASSERT_TRUE(ModProject::SaveTempProject());
    Devices::reset();
    ASSERT_EQ(ModProject::LoadTempProject(), -1);
    // The letter ü fits into one byte, as 0xFC, and survives the round trip. The last character,
    // U+4F4E, lies above 0xFF and was therefore saved as '?'.
    EXPECT_EQ(Devices::record(4).Name, QString::fromUtf8("Bühne ?"));

    // Bytes of another code page are characters of their own, not a damaged file.
    Devices::record(4).Name = "ABCDEFGH";
    ASSERT_TRUE(ModProject::SaveTempProject());
    QFile file(ModProject::tempProjectPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray whole = file.readAll();
    // The eight plain letters are a marker that finds the name without knowing its offset in the
    // file. indexOf gives -1 when they are missing, which the next check catches.
    const qsizetype at = whole.indexOf("ABCDEFGH");
    ASSERT_GT(at, 0);
    // Eight bytes replace eight, so no later field of the file moves. readAll has left the
    // position at the end, hence the seek to 0 before the bytes are written back.
    whole.replace(at, 8, QByteArray(8, char(0xFF)));
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(whole), whole.size());
    file.close();
    Devices::reset();
    ASSERT_EQ(ModProject::LoadTempProject(), -1);
    EXPECT_EQ(Devices::record(4).Name, QString(8, QChar(0xFF)));
}

TEST_F(StartUp, TheFirstStartFindsNoProjectAndResetsNothing) {
    start();
    graphs::deviceResponses(2)->ExternalIrSlots[1].Name = "kept";
    Devices::record(2).Name = "kept";
    // A missing file gives 0 just as a refused one does, but there is nothing to report or reset:
    // the names set in memory must outlast this direct load and the slot name the tick as well.
    EXPECT_EQ(ModProject::LoadTempProject(), 0);
    EXPECT_EQ(graphs::deviceResponses(2)->ExternalIrSlots[1].Name, "kept");
    EXPECT_EQ(Devices::record(2).Name, "kept");
    splash->Timer1_Timer();
    ASSERT_NE(splash->mainWindow(), nullptr);
    EXPECT_EQ(graphs::deviceResponses(2)->ExternalIrSlots[1].Name, "kept");
}

TEST_F(StartUp, TheTickPutsTheGroupWindowsBackAtTheirPlaces) {
    start();
    GroupRecord& g = Groups::state().ZelvoGroups[5];
    g.InUse = -1;
    g.Name = "Balcony";
    // The project is captured and encoded here instead of being saved by ModProject, so that the
    // window places can be set by hand before the file is written.
    ProjectFile::Project project = ProjectFile::capture(ProjectFile::kTempVersion);
    project.windowTop[5] = 1800;   // twips: 120 pixels
    project.windowLeft[5] = 4500;  // 300 pixels
    const auto bytes = ProjectFile::encode(project, ProjectFile::Form::Record);
    ASSERT_TRUE(bytes.has_value());
    QFile file(ModProject::tempProjectPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes->data()), qint64(bytes->size()));
    file.close();
    Groups::reset();

    splash->Timer1_Timer();
    ASSERT_NE(splash->mainWindow(), nullptr);
    EXPECT_EQ(Groups::state().ZelvoGroups[5].Name, "Balcony");
    QWidget* window = ModGroups::state().EditGroupWindows[5];
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The file holds top and left, QPoint takes x and then y, so the order turns round. At 15
    // twips a pixel, 4500 gives x = 300 and 1800 gives y = 120.
    EXPECT_EQ(window->pos(), QPoint(300, 120));
    for (int other : {0, 4, 6}) EXPECT_EQ(ModGroups::state().EditGroupWindows[size_t(other)], nullptr) << other;
}

TEST_F(StartUp, ALinkServerThatCannotStartIsReportedAndEndsTheProgram) {
    start();
    // Drops the screen warning that start() may have left, so that the one box counted below is
    // the server's.
    boxes.clear();
    QTcpServer occupant;
    // Port 0 gives the occupant some free port, which it holds until the test ends. The link
    // server is then pointed at the same port, so its attempt to listen during the tick must fail.
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    OutsideObjects::settings().bridgePort = occupant.serverPort();
    splash->Timer1_Timer();
    EXPECT_EQ(splash->mainWindow(), nullptr);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Can't start the ZAZ link server!");
    EXPECT_EQ(endedWith, 1);
}

}  // namespace
}  // namespace mainwindowtest
