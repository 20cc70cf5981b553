/*
 * Drives the main window as a user would and checks what reaches the devices, the boxes and the
 * files. Most tests call Load first, since it builds the menus and tables, starts the link server
 * and the announce listener, and connects the hooks. They then add simulated devices, connect them
 * and call TimerVuMeter_Timer by hand, so one call stands for one poll. Windows that block are
 * handled by timers or callbacks prepared beforehand. Answers to boxes are queued ahead of the
 * click that asks.
 */
#include "tests/mainwindow/MainWindowHarness.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firimport/ModImportFdt.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/SatResponses.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/services/FwUpdateDemo.h"
#include "editor/services/ModProject.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/transport/ModAutoUpdate.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/bridge/BridgeServer.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/IniFile.h"
#include "platform/ui/Shape.h"
#include "platform/ui/Units.h"
#include "tests/support/ObservedQtBoxes.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cmath>
#include <gtest/gtest.h>

namespace mainwindowtest {
namespace {

using namespace editor;

class MainWindowLoad : public MainWindowSim {
protected:
    void SetUp() override {
        MainWindowSim::SetUp();
        testsupport::useTestOutsideSettings();  // the fixture's links reach the simulators
        // The language file and saved projects go to a temporary folder, removed with the fixture.
        MainWindowState::state().ProgramFolder = folder.path();
    }
    void TearDown() override {
        // Restores the outside settings, which are shared and would keep, for instance, a port set
        // by one test for the next.
        OutsideObjects::settings() = OutsideObjects::Settings{};
        MainWindowSim::TearDown();
    }
    // An action's own visible flag is counted, so the menus need not be open.
    int visible(const std::vector<QAction*>& items) {
        return int(std::count_if(items.begin(), items.end(), [](QAction* a) { return a->isVisible(); }));
    }
    QTemporaryDir folder;
};

TEST_F(MainWindowLoad, BuildsTheMenusTablesGridAndTimersAndStartsTheLinkServer) {
    // A nonzero start shows that Load itself sets the index back.
    firimport::ModImportFdt::state().SmoothingIndex = 4;
    ASSERT_TRUE(main->Load());
    EXPECT_EQ(firimport::ModImportFdt::state().SmoothingIndex, 0);
    ASSERT_EQ(main->SmoothingMenuItem.size(), 6u);
    EXPECT_EQ(main->SmoothingMenuItem[0]->text(), "OFF");
    EXPECT_EQ(main->SmoothingMenuItem[5]->text(), "1/12");
    EXPECT_GT(MainWindowState::state().ZazPort, 0);
    EXPECT_TRUE(OutsideObjects::state().BridgeServer->listening());
    EXPECT_EQ(main->windowTitle(), "NAXO XII");
    EXPECT_EQ(main->GenericMenuItem.size(), 33u);
    EXPECT_EQ(visible(main->GenericMenuItem), 33);
    ASSERT_EQ(main->XoverHpLpMenuItem.size(), 23u);
    // Two of the 23 entries are hidden, which leaves the 21 counted below.
    EXPECT_FALSE(main->XoverHpLpMenuItem[13]->isVisible());
    EXPECT_FALSE(main->XoverHpLpMenuItem[14]->isVisible());
    EXPECT_EQ(visible(main->XoverHpLpMenuItem), 21);
    EXPECT_EQ(main->FIRParMenuItem.size(), 11u);
    EXPECT_EQ(main->DeviceListMenuItem.size(), 25u);
    ASSERT_EQ(main->PresetGroupPEQMenuItem.size(), 10u);
    EXPECT_EQ(visible(main->PresetGroupPEQMenuItem), 10);
    EXPECT_EQ(main->PresetGroupPEQMenuItem[0]->text(), "CLASSIC");
    EXPECT_EQ(main->PresetGroupPEQMenuItem[9]->text(), "USER 3");

    const auto& grid = graphs::frequencyGrid();
    ASSERT_EQ(grid.frequency.size(), 6827u);
    // The grid steps by 2.9296875 Hz, which is 48000 / 16384; entry 6826 is therefore 19998.046875
    // Hz.
    EXPECT_EQ(grid.frequency[0], 0.0);
    // The axis is log10(f / 20), which has no value at 0 Hz, so the first entry holds -10 instead.
    EXPECT_EQ(grid.axis[0], -10.0);
    EXPECT_EQ(grid.frequency[6826], 19998.046875);
    EXPECT_DOUBLE_EQ(grid.axis[6826], std::log10(19998.046875 / 20.0));
    const auto& importAxis = grid.linear;
    ASSERT_EQ(importAxis.size(), 32770u);
    // This axis steps by 24000 / 32768 = 0.732421875 Hz. Index 32768 is 24 kHz, and the last entry
    // lies one step beyond it.
    EXPECT_EQ(importAxis[32769], 24000.732421875);

    EXPECT_EQ(main->TimerVuMeter->interval(), 100);
    EXPECT_TRUE(main->TimerVuMeter->isActive());
    EXPECT_EQ(main->TimerUpdGuiGenerale->interval(), 1000);
    EXPECT_EQ(main->TimerCheckEQGrp->interval(), 3000);
    // The first tick shortens the interval from 3000 to 500 ms, so the long wait applies just once
    // after the start.
    main->TimerCheckEQGrp_Timer();
    EXPECT_EQ(main->TimerCheckEQGrp->interval(), 500);
    EXPECT_FALSE(main->TimerWizard->isActive());
    EXPECT_FALSE(main->LabelLanguage->isVisibleTo(main.get()));
    EXPECT_TRUE(OutsideObjects::state().AnnounceListener->isListening());
    EXPECT_EQ(MainWindowState::state().FirmwareVersionNumber[24], 255);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MainWindowLoad, ConnectsTheDeviceModelAndLinkToTheResponseCode) {
    ASSERT_TRUE(main->Load());
    // No device is listed in slot 3; tables and hooks work on the slot number alone.
    const int16_t d = 3;
    auto& taps = FirTaps::state();

    // Taps read from a device get their response: a two-tap average is -6.02 dB at 12 kHz.
    taps.InputFirTaps[d][1].fill(0);
    taps.InputFirTaps[d][1][0] = common::ZazPayload::ValueToTap(0.5);
    taps.InputFirTaps[d][1][1] = common::ZazPayload::ValueToTap(0.5);
    ModFirTransfer::hooks().ComputeFirResponse(d, 0, 1);
    const auto& response = taps.InputFirResponse[d][1];
    // The response must have one value per grid frequency, or the bin index below would point at
    // another frequency.
    ASSERT_EQ(response.magnitude.size(), graphs::frequencyGrid().frequency.size());
    const size_t bin12k = 4096;  // 12000 Hz / 2.9296875 Hz
    // Two equal taps of 0.5 have the magnitude cos(pi * f / 48000). At 12 kHz that is cos(pi / 4)
    // = 0.7071, or about -3.01 dB.
    EXPECT_NEAR(response.magnitude[bin12k], 20.0 * std::log10(std::cos(M_PI * 12000.0 / 48000.0)), 0.01);

    // A factory program flattens every FIR and clears the measurement slots.
    taps.OutputFirTaps[d][0].fill(common::ZazPayload::ValueToTap(0.25));
    // Slot 2 is given a name and switched on so that clearing it can be seen.
    graphs::deviceResponses(d)->ExternalIrSlots[2].Name = "Imported";
    graphs::deviceResponses(d)->ExternalIrSlots[2].On = 1;
    DeviceImages::SetSatFactoryProgram(d, DeviceImages::Live);
    // A flat FIR is a first tap of 1.0 followed by zeros. The output had 0.25 in every tap and the
    // input 0.5 in its second, so both show the change.
    EXPECT_EQ(taps.OutputFirTaps[d][0][0], common::ZazPayload::ValueToTap(1.0));
    EXPECT_EQ(taps.OutputFirTaps[d][0][1], 0);
    EXPECT_EQ(taps.InputFirTaps[d][1][1], 0);
    EXPECT_EQ(graphs::deviceResponses(d)->ExternalIrSlots[2].Name, "Flat");
    EXPECT_EQ(graphs::deviceResponses(d)->ExternalIrSlots[2].On, 0);

    // The automatic update shows its label while it runs.
    ModAutoUpdate::hooks().ShowGuiUpdating(true);
    EXPECT_TRUE(main->LabelGuiUpdating->isVisibleTo(main.get()));
    ModAutoUpdate::hooks().ShowGuiUpdating(false);
    EXPECT_FALSE(main->LabelGuiUpdating->isVisibleTo(main.get()));
}

TEST_F(MainWindowLoad, ALinkServerThatCannotStartIsReportedAndEndsTheLoadFirst) {
    QTcpServer occupant;
    // Port 0 lets the system pick a free port. It stays taken while occupant lives, so the link
    // server, told to use the same one, cannot listen.
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    OutsideObjects::settings().bridgePort = occupant.serverPort();
    EXPECT_FALSE(main->Load());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Can't start the ZAZ link server!");
    EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Critical);
    // The port stays 0, and the objects made later in Load are still null, which shows that Load
    // stopped at the server.
    EXPECT_EQ(MainWindowState::state().ZazPort, 0);
    EXPECT_EQ(OutsideObjects::state().ResponseCalculator, nullptr);  // nothing after it was made
    EXPECT_EQ(OutsideObjects::state().AnnounceListener, nullptr);
}

TEST_F(MainWindowLoad, ExitAskedNoKeepsRunning) {
    ASSERT_TRUE(main->Load());
    boxes.answerNext(platform::Answer::No);
    // False tells the caller to stay open. Nothing may have been shut down by then, so the
    // listener must still be running.
    EXPECT_FALSE(main->QueryUnload());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "               Are you sure ? ");
    EXPECT_EQ(boxes.shown()[0].title, "Exit");
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
    EXPECT_TRUE(OutsideObjects::state().AnnounceListener->isListening());
}

TEST_F(MainWindowLoad, ExitReleasesOnlyOnLineDevicesAndClosesEveryOpenChannel) {
    ASSERT_TRUE(main->Load());
    devicesim::SimDevice& online = addOfflineDevice(1, 0, "127.0.0.2");
    devicesim::SimDevice& offline = addOfflineDevice(2, 1, "127.0.0.3");
    ASSERT_EQ(connect(1, true), -1);
    // Opened by hand, because addOfflineDevice closes the channel. This gives the odd state of an
    // open channel with a device marked off line.
    ASSERT_EQ(tcp().open(2, "127.0.0.3", port(), 250), 0);  // open, but the device is off-line
    online.clearReceived();
    offline.clearReceived();
    boxes.answerNext(platform::Answer::Yes);
    EXPECT_TRUE(main->QueryUnload());
    // Command 15 releases the device. It goes to the connected unit alone, while the channels of
    // both slots are closed.
    EXPECT_EQ(commands(online), (std::vector<int>{15}));
    EXPECT_TRUE(offline.received().empty());
    EXPECT_FALSE(tcp().isOpen(1));
    EXPECT_FALSE(tcp().isOpen(2));
    EXPECT_FALSE(OutsideObjects::state().AnnounceListener->isListening());
}

TEST_F(MainWindowLoad, TheLanguageSwitchAsksThenWritesTheLanguageFile) {
    ASSERT_TRUE(main->Load());
    const QString ini = QDir(folder.path()).filePath("Language.ini");
    boxes.answerNext(platform::Answer::No);
    main->LabelLanguageButton_Click();
    EXPECT_EQ(globals().LanguageFlag, 0);
    // Answering No must leave no file behind, not even one holding the old language.
    EXPECT_FALSE(QFile::exists(ini));
    // The question is asked in the language being switched to: Chinese here, English on the way
    // back.
    EXPECT_EQ(boxes.shown().back().title, "语言切换");

    boxes.answerNext(platform::Answer::Yes);
    main->LabelLanguageButton_Click();
    EXPECT_EQ(globals().LanguageFlag, 1);
    EXPECT_EQ(main->LabelLanguage->text(), "CN");
    // The file holds the same number as LanguageFlag, 1 for Chinese and 0 for English.
    EXPECT_EQ(platform::ReadIniString(ini, "Lang", "Lx"), "1");

    boxes.answerNext(platform::Answer::Yes);
    main->LabelLanguageButton_Click();
    EXPECT_EQ(boxes.shown().back().title, "Switch Language");
    EXPECT_EQ(globals().LanguageFlag, 0);
    EXPECT_EQ(platform::ReadIniString(ini, "Lang", "Lx"), "0");
}

// Switched to Chinese, the editor's boxes show Qt's own buttons in Chinese too, and in English
// again once switched back (Qt's box, as the user sees it).
TEST_F(MainWindowLoad, TheLanguageSwitchTakesQtsOwnButtonsAlong) {
    ASSERT_TRUE(main->Load());
    main->show();
    // With every slot taken, the add button leads straight to the box about the full list, a plain
    // box with one button.
    for (int16_t d = 1; d <= kMaxDevices; ++d) Devices::record(d).InUse = -1;  // the list is full
    struct Case {
        const char* what;
        QString text;  // the full list's box
        QString ok;
    };
    const Case cases[] = {
        {"Chinese", QString::fromUtf8("无法添加设备, 最多 24 个设备"), QString::fromUtf8("确定")},
        {"English", QStringLiteral("Can't add device, max 24 devices"), QStringLiteral("OK")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round switches to the other language, so the cases must stay in this order, Chinese
        // first.
        boxes.answerNext(platform::Answer::Yes);
        main->LabelLanguageButton_Click();
        // Created after the switch was answered, and anew each round, so it holds the one box from
        // the add button.
        testsupport::ObservedQtBoxes qtBoxes;
        QTest::mouseClick(main->ImageAdd, Qt::LeftButton);
        ASSERT_EQ(qtBoxes.shown().size(), 1u);
        EXPECT_EQ(qtBoxes.shown()[0].message.text, c.text);
        EXPECT_EQ(qtBoxes.shown()[0].buttons, QStringList{c.ok});
    }
    // No devices stand behind these records, so they are freed before the window is torn down.
    for (int16_t d = 1; d <= kMaxDevices; ++d) Devices::record(d).InUse = 0;
}

TEST_F(MainWindowLoad, TheLanguagePopupChangesOnlyTheLabel) {
    ASSERT_TRUE(main->Load());
    // Choice 2 is not taken: the stored choice stays 0.
    main->LanguageMode_Click(2);
    EXPECT_EQ(MainWindowState::state().LanguageMenuChoice, 0);
    main->LanguageMode_Click(1);
    EXPECT_EQ(MainWindowState::state().LanguageMenuChoice, 1);
    EXPECT_EQ(main->LabelLanguage->text(), "CN");
    // The popup changes the label alone; the language in use changes through the button and its
    // question.
    EXPECT_EQ(globals().LanguageFlag, 0);
}

TEST_F(MainWindowLoad, AConnectedDeviceShowsItsStatusWhileATimerTickPolls) {
    ASSERT_TRUE(main->Load());
    devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
    ASSERT_EQ(connect(1, true), -1);
    sim.clearReceived();
    main->TimerVuMeter_Timer();
    // One tick sends one poll, command 24, to the connected device.
    EXPECT_EQ(commands(sim), (std::vector<int>{24}));
    // While this flag is set, a tick sends nothing at all.
    globals().PollPaused = -1;
    sim.clearReceived();
    main->TimerVuMeter_Timer();
    EXPECT_TRUE(sim.received().empty());
}

// With the device's edit window open, the poll hatches its tile while the unit reports the
// flag, and a program changed on the unit reaches the edit window's title.
TEST_F(MainWindowLoad, WithAnEditWindowOpenThePollHatchesTheTileAndRetitlesTheWindow) {
    ASSERT_TRUE(main->Load());
    devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
    ASSERT_EQ(connect(1, true), -1);
    EditWindows::OpenEditWindow(1);
    ASSERT_EQ(Devices::record(1).EditWindowOpen, -1);
    platform::Shape& presence = *MainWindowState::state().DeviceTiles[1]->ShapeDevPresence;
    // The reference state before the flag: colour already magenta, fill transparent.
    EXPECT_EQ(presence.fillStyle(), platform::Shape::Fill::Transparent);
    EXPECT_EQ(presence.fillColor(), 0xFF00FFu);

    std::array<uint8_t, 17> levels{};
    levels[16] = 0x04;  // reply byte 20, bit 2: the unit asks to be shown
    sim.setLevels(levels);
    main->TimerVuMeter_Timer();
    EXPECT_EQ(presence.fillStyle(), platform::Shape::Fill::DownwardDiagonal);
    auto magentaPixels = [&] {
        // Counts magenta pixels in the drawn widget, leaving out a two-pixel edge so that a border
        // cannot count as hatching.
        const QImage drawn = presence.grab().toImage();
        int n = 0;
        for (int y = 2; y < drawn.height() - 2; ++y)
            for (int x = 2; x < drawn.width() - 2; ++x) n += drawn.pixelColor(x, y) == QColor(255, 0, 255) ? 1 : 0;
        return n;
    };
    // More than one row's worth of pixels, which a single stray line could not reach.
    EXPECT_GT(magentaPixels(), presence.width());
    // Bits 0 and 1 are set and bit 2 is clear, so a test for any nonzero value would wrongly keep
    // the hatch.
    levels[16] = 0x03;  // sleep and standby, not the hatch
    sim.setLevels(levels);
    main->TimerVuMeter_Timer();
    EXPECT_EQ(presence.fillStyle(), platform::Shape::Fill::Transparent);
    EXPECT_EQ(magentaPixels(), 0);

    // Program 4 ("EVENING") chosen on the unit's front panel.
    std::vector<uint8_t> params = sim.read(384, 576);
    // Padded with spaces to the 16 bytes the name takes at the start of the parameters; the title
    // shows it without the padding.
    const char* name = "EVENING         ";
    for (int i = 0; i < 16; ++i) params[size_t(i)] = uint8_t(name[i]);
    sim.frontPanelWrite(384, params, 0x02);
    // The program number counts from 0 on the unit, so 3 appears as P4.
    sim.frontPanelWrite(202, std::vector<uint8_t>{3}, 0x02);
    // One tick is enough to notice the change, read the new values and renew the title.
    main->TimerVuMeter_Timer();
    QWidget* window = EditState::windowOf(1);
    ASSERT_NE(window, nullptr);
    auto* title = window->findChild<QLabel*>("LabelTitleBar");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->text().endsWith(" - IP:127.0.0.2 - P4: EVENING")) << title->text().toStdString();
    EXPECT_EQ(window->windowTitle(), title->text());
}

TEST_F(MainWindowLoad, ARefusedOldFirmwareLeadsToTheFirmwareWindowAtTheNextTick) {
    ASSERT_TRUE(main->Load());
    devicesim::SimDevice& sim = addOfflineDevice(1, 0, "127.0.0.2");
    sim.setFirmware(0, 3, 3);
    // The result is not checked here; the refusal shows in the update request that follows.
    connect(1, true);
    ASSERT_EQ(MainWindowState::state().FwUpdateRequest[1], -1);
    boxes.clear();
    QStringList shown;
    QTimer watch;
    // The firmware window is modal and would hold the tick until it is closed. This timer runs
    // inside its event loop, notes the version text and closes it.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* w = qobject_cast<FwUpdateDemo*>(QApplication::activeModalWidget())) {
            shown << w->LabelVersionFw->text();
            w->close();
        }
    });
    watch.start(5);
    main->TimerVuMeter_Timer();
    // A second tick must not open the window again: the list below has exactly one entry.
    main->TimerVuMeter_Timer();
    watch.stop();
    EXPECT_EQ(shown, QStringList{"?"});  // refused before its version text was built
    EXPECT_EQ(MainWindowState::state().FwUpdateRequest[1], 0);
}

TEST_F(MainWindowLoad, TheRightFrameOfTheToolbarNeverMovesLeftOf8190Twips) {
    ASSERT_TRUE(main->Load());
    main->show();
    main->resize(300, 300);
    // Mapped into the main window's coordinates, since the frame's own position is relative to its
    // parent.
    auto rightEdge = [&] { return main->Frame4->mapTo(main.get(), QPoint(main->Frame4->width(), 0)).x(); };
    // When the window is narrower than 8190 twips the frame stops there and is cut off; otherwise
    // it follows the window's edge.
    EXPECT_EQ(rightEdge(), std::max(main->width(), platform::twips(8190)));
    main->resize(1000, 300);
    EXPECT_EQ(rightEdge(), 1000);
}

TEST_F(MainWindowLoad, EachToolbarButtonHasAPictureOfItsOwn) {
    // Load is not called: the pictures are there once the window is constructed.
    const std::vector<platform::ClickableImage*> buttons{main->ImageButton[0], main->ImageButton[1], main->ImageAdd,
                                                         main->ImgSearchDev, main->ImageButton[2]};
    // Starting j at i + 1 compares each pair once and no button with itself.
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_NE(buttons[i]->picture().toImage(), buttons[j]->picture().toImage())
                << buttons[i]->toolTip().toStdString() << " and " << buttons[j]->toolTip().toStdString();
}

TEST_F(MainWindowLoad, RightClickingTheToolbarOffersNoMenuAndTheToolbarStays) {
    ASSERT_TRUE(main->Load());
    main->show();
    // QMainWindow would normally offer a menu here that can hide its toolbars. A null result means
    // there is none to show.
    EXPECT_EQ(main->createPopupMenu(), nullptr);
    const QPoint inside = main->Toolbar1->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, main->Toolbar1->mapToGlobal(inside));
    QApplication::sendEvent(main->Toolbar1, &event);
    // Lets a popup opened through a posted event appear before the check that there is none.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(main->Toolbar1->isVisible());
    EXPECT_TRUE(main->ImageAdd->isVisible());
    EXPECT_TRUE(main->ImgSearchDev->isVisible());
}

// The edit window is owned by the main window, and a window it opens (here Store) belongs to it:
// when that closes, the edit window is the active one again, still above the main window.
TEST_F(MainWindowLoad, AWindowOpenedFromAnEditWindowGivesItTheFocusBack) {
    ASSERT_TRUE(main->Load());
    main->show();
    addOfflineDevice(1, 0, "127.0.0.2");
    ASSERT_EQ(connect(1, true), -1);
    EditWindows::OpenEditWindow(1);
    QWidget* edit = EditState::windowOf(1);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->parentWidget(), main.get());
    edit->activateWindow();
    // Without waiting, the edit window might not be active yet when the Store window looks for its
    // owner.
    ASSERT_TRUE(QTest::qWaitForWindowActive(edit));
    QWidget* ownerSeen = nullptr;
    // Queued before the call because showStore does not return until the dialog closes. The timer
    // fires in the dialog's event loop, notes its parent and closes it.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // Leaves just the lambda on failure; ownerSeen then stays null and the check below fails
        // too.
        ASSERT_TRUE(dialog);
        ownerSeen = dialog->parentWidget();
        dialog->close();
    });
    ServiceWindows::hooks().showStore();
    // The window system gives the focus back to a closed dialog's owner; the offscreen platform
    // does not, so the owner is what is checked here.
    EXPECT_EQ(ownerSeen, edit);
    EXPECT_EQ(edit->parentWidget(), main.get()) << "still owned by the main window";
}

// A project saved from the program with a connected SAT, bytes of the unit's parameter image in
// it flipped as a damaged disk or transfer would: Load Project refuses it with the wrong-file
// message and replaces nothing, and a connect that loads the editor's settings afterwards gives
// the unit the editor's sound values, not the file's.
TEST_F(MainWindowLoad, ADamagedProjectIsRefusedAndNeverReachesTheUnit) {
    ASSERT_TRUE(main->Load());
    ModProject::settings().programFolder = folder.path();
    testsupport::ScriptedFileDialogs dialogs;
    devicesim::SimDevice& unit = addOfflineDevice(1, 0, "127.0.0.2");
    ASSERT_EQ(connect(1, true), -1);
    // Kept to find the image's place in the saved file.
    const DeviceImages::SatParamImage good = DeviceImages::state().SatParams[1];
    const QString path = QDir(folder.path()).filePath("Project/site.prj");
    dialogs.chooseNext(path);
    QTest::mouseClick(main->ImageButton[0], Qt::LeftButton);
    // Saving must not have raised a box, or the file could not be relied on below.
    ASSERT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf(QByteArray(reinterpret_cast<const char*>(good.data()), qsizetype(good.size())));
    // Fails both when the image is missing (-1) and when it stands at the very start, where the
    // file's own header belongs.
    ASSERT_GT(at, 0) << "the unit's image is in the file";
    // Changes 384 bytes inside the image. XOR with a nonzero value alters each byte, while the
    // file's length stays the same.
    for (qsizetype i = at + 20; i < at + 404; ++i) bytes[i] = char(bytes[i] ^ 0xA5);
    // Reading left the position at the end; writing there would append instead of overwrite.
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Closing flushes the changes to disk before the program opens the file itself.
    file.close();

    // What the editor holds meanwhile: its own values, which the refused file must not replace.
    DeviceImages::state().SatParams[1][common::SatParam::OutputGain] = 120;
    // Taken after the edit, so it differs from the saved image in the output gain. A load that got
    // through would be noticed even without the flipped bytes.
    const DeviceImages::SatParamImage held = DeviceImages::state().SatParams[1];
    const QString name = Devices::record(1).Name;
    dialogs.chooseNext(path);
    QTest::mouseClick(main->ImageButton[1], Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, " File wrong ");
    EXPECT_EQ(boxes.shown()[0].title, " Error");
    EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Warning);
    // The refusal must come before anything is replaced: image, name, connection and tile stay as
    // they were.
    EXPECT_EQ(DeviceImages::state().SatParams[1], held);
    EXPECT_EQ(Devices::record(1).Name, name);
    EXPECT_EQ(Devices::record(1).IsOnline, -1) << "the loaded unit stays connected";
    ASSERT_NE(MainWindowState::state().DeviceTiles[1], nullptr);

    // Off-line from the tile, then connected again loading the editor's settings into it.
    boxes.answerNext(platform::Answer::Yes);
    QTest::mouseClick(tile(1).LabelStatus, Qt::LeftButton);
    ASSERT_EQ(Devices::record(1).IsOnline, 0);
    unit.clearReceived();
    // Load mode sends the editor's values to the unit, the path by which damaged values would have
    // reached it.
    ASSERT_EQ(connect(1, false), -1);
    // The unit keeps its parameters in another order than the editor's record, so the held record
    // is converted before comparing.
    const auto device = common::satParamsRecordToDevice(held);
    const std::vector<uint8_t> holds = unit.read(common::kSatParamsAddress, common::kSatParamsSize);
    EXPECT_TRUE(std::equal(holds.begin(), holds.end(), device.begin()));
    EXPECT_EQ(DeviceImages::state().SatParams[1], held);
}

// Short replies' time-out: a unit that stops answering is given up in a fraction of a second.
class LostUnit : public MainWindowLoad {
protected:
    // Set in the constructor, so it is in place before SetUp runs.
    LostUnit() { timings.readTimeoutMs = 40; }
};

// Of two units on site one stops answering while its edit window is open: the message names it
// and, while the message is still up, its tile reads off-line and the other's on-line.
TEST_F(LostUnit, TheMessageNamesTheUnitWhoseTileIsAlreadyOffLine) {
    ASSERT_TRUE(main->Load());
    // Must be set before the units are added, as it names each one by its address while it is
    // being configured.
    configureUnits = [](devicesim::Config& c) { c.name = c.address == "127.0.0.2" ? "STAGE LEFT" : "STAGE RIGHT"; };
    devicesim::SimDevice& left = addOfflineDevice(1, 0, "127.0.0.2");
    addOfflineDevice(2, 0, "127.0.0.3");
    ASSERT_EQ(connect(1, true), -1);
    ASSERT_EQ(connect(2, true), -1);
    QTest::mouseClick(MainWindowState::state().DeviceTiles[1]->ImageEditDev, Qt::LeftButton);
    ASSERT_EQ(Devices::record(1).EditWindowOpen, -1);
    boxes.clear();

    QString leftStatus, rightStatus;
    // Runs while the box is up. Reading the labels after the tick could not tell whether the tile
    // changed before or after the message.
    boxes.whileShown = [&](const platform::Message&) {
        leftStatus = tile(1).LabelStatus->text();
        rightStatus = tile(2).LabelStatus->text();
    };
    // From here on the left unit stays connected but no longer answers, which the poll can notice
    // just by its time-out.
    left.injectFault(devicesim::Fault::Silence, -1);
    main->TimerVuMeter_Timer();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "Communication problem");
    EXPECT_EQ(boxes.shown()[0].text,
              "STAGE LEFT (IP:127.0.0.2)\r\n The system will close the communication with this device");
    // Both texts were noted during the message: the lost unit was already off line, and the other
    // one was unaffected.
    EXPECT_EQ(leftStatus, "Off-line");
    EXPECT_EQ(rightStatus, "On-line");
    EXPECT_EQ(Devices::record(1).IsOnline, 0);
    // The lost unit's failure must not end the poll's connection to its neighbour.
    EXPECT_EQ(Devices::record(2).IsOnline, -1);
}

}  // namespace
}  // namespace mainwindowtest
