// The toolbar's Save Project and Load Project with the windows and links of the main window.
#include "tests/mainwindow/MainWindowHarness.h"

#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/groups/ModGroups.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/services/ModProject.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace mainwindowtest {
namespace {

using namespace editor;

class ProjectToolbar : public MainWindowSim {
protected:
    void SetUp() override {
        MainWindowSim::SetUp();
        ModProject::settings().programFolder = folder.path();
    }
    QString projectPath() const { return QDir(folder.path()).filePath("Project/hall"); }
    QTemporaryDir folder;
    testsupport::ScriptedFileDialogs dialogs;
};

TEST_F(ProjectToolbar, LoadClosesTheOldStateThenReopensTilesAndGroupWindowsAtTheirPlaces) {
    devicesim::SimDevice& unit = addNetworkDevice(1, 0, "127.0.0.2");
    DeviceImages::LoadFactoryDefaults(1, DeviceImages::Live);
    Devices::record(1).Name = "Left wing";
    GroupRecord& g = Groups::state().ZelvoGroups[0];
    g.InUse = -1;
    g.Name = "Wing";
    g.Layout = 0;
    g.Role = {1, 0, 0};
    g.Member[1] = -1;
    ModGroups::ShowGroupWindow(0);
    QPointer<QWidget> saved = ModGroups::state().EditGroupWindows[0];
    ASSERT_NE(saved, nullptr);
    saved->move(200, 100);
    dialogs.chooseNext(projectPath());  // ".prj" is added
    main->ImageButton_Click(0);
    ASSERT_TRUE(QFile::exists(projectPath() + ".prj"));
    ASSERT_TRUE(QFile::exists(projectPath()));

    // The editor changes: another unit with a tile, the group window elsewhere, an edit window.
    addOfflineDevice(2, 1, "127.0.0.3");
    Devices::record(1).Name = "renamed";
    saved->move(10, 10);
    EditWindows::OpenEditWindow(1);
    QPointer<QWidget> editWindow = EditState::windowOf(1);
    ASSERT_NE(editWindow, nullptr);
    unit.clearReceived();

    dialogs.chooseNext(projectPath() + ".prj");
    main->ImageButton_Click(1);
    EXPECT_TRUE(boxes.shown().empty());
    // The old state went without questions; the unit was released as at exit.
    EXPECT_EQ(editWindow, nullptr);
    EXPECT_EQ(saved, nullptr);
    const std::vector<int> sent = commands(unit);
    EXPECT_NE(std::find(sent.begin(), sent.end(), int(common::Protocol::kCmdRelease)), sent.end());
    // The project's state, re-opened.
    EXPECT_EQ(Devices::record(1).Name, "Left wing");
    EXPECT_EQ(Devices::record(1).IsOnline, 0);
    EXPECT_EQ(Devices::record(1).EditWindowOpen, 0);
    EXPECT_EQ(Devices::record(2).InUse, 0);
    EXPECT_NE(MainWindowState::state().DeviceTiles[1], nullptr);
    EXPECT_EQ(MainWindowState::state().DeviceTiles[2], nullptr);
    QWidget* reopened = ModGroups::state().EditGroupWindows[0];
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_EQ(reopened->pos(), QPoint(200, 100));
    EXPECT_EQ(Groups::state().ZelvoGroups[0].InUse, -1);
}

TEST_F(ProjectToolbar, ACancelledOrRefusedLoadReopensNothing) {
    addOfflineDevice(2, 1, "127.0.0.3");
    dialogs.cancelNext();
    main->ImageButton_Click(1);
    EXPECT_TRUE(boxes.shown().empty());
    QFile bad(QDir(folder.path()).filePath("bad.prj"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("\x71\x00garbage", 9));
    bad.close();
    dialogs.chooseNext(bad.fileName());
    main->ImageButton_Click(1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, " File wrong ");
    EXPECT_EQ(Devices::record(2).InUse, -1);
    EXPECT_NE(MainWindowState::state().DeviceTiles[2], nullptr);
}

// The exit keeps the session for the next start; a session that cannot be written is reported
// once, and the exit goes on: units released, the program ended.
TEST_F(ProjectToolbar, AnExitThatCannotKeepTheSessionSaysSoOnceAndStillEnds) {
    devicesim::SimDevice& unit = addNetworkDevice(1, 0, "127.0.0.2");
    ASSERT_TRUE(QDir(folder.path()).mkpath("tmpPrj.zlv"));  // a folder where the file goes
    std::vector<int> ended;
    MainWindowState::hooks().endProgram = [&ended](int code) { ended.push_back(code); };
    unit.clearReceived();
    main->show();
    boxes.answerNext(platform::Answer::Yes);
    EXPECT_TRUE(main->close());
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, "               Are you sure ? ");
    EXPECT_EQ(boxes.shown()[1].text,
              "The session could not be saved for the next start: " + ModProject::tempProjectPath());
    EXPECT_EQ(boxes.shown()[1].title, "Exit");
    EXPECT_EQ(boxes.shown()[1].icon, platform::Icon::Warning);
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(ended, std::vector<int>{0});
    const std::vector<int> sent = commands(unit);
    EXPECT_NE(std::find(sent.begin(), sent.end(), int(common::Protocol::kCmdRelease)), sent.end());
    // The external-IR part was kept; what stood in the way of the project is untouched.
    EXPECT_TRUE(QFileInfo(ModProject::tempExtIrPath()).isFile());
    EXPECT_TRUE(QFileInfo(ModProject::tempProjectPath()).isDir());
    MainWindowState::hooks().endProgram = nullptr;
}

}  // namespace
}  // namespace mainwindowtest
