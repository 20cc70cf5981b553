/*
 * Starts the editor inside the test process, drives it through the calls its own windows use, and
 * takes it down again. The outside settings are put in place after the base fixture is up and
 * before the first window loads; the teardown runs the other way round. Units get a device record
 * first, then a grid position, then their tile.
 */
#include "tests/support/ProgramFixture.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/groups/FrmSelGroup.h"
#include "editor/groups/ModGroups.h"
#include "editor/groups/ModSelGroup.h"
#include "editor/mainwindow/DeviceGrid.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/mainwindow/TileProcedures.h"
#include "editor/mainwindow/frmSplash.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

namespace testsupport {

using namespace editor;

void useTestOutsideSettings() {
    auto& s = OutsideObjects::settings();
    // Begins from the defaults, so that nothing an earlier test changed carries over.
    s = OutsideObjects::Settings{};
    s.announce.port = 0;
    s.announce.bindAddress = "127.0.0.1";
    s.createLinks = false;
}

ProgramFixture::ProgramFixture() = default;
ProgramFixture::~ProgramFixture() = default;

void ProgramFixture::SetUp() {
    EditWindowFixture::SetUp();
    useTestOutsideSettings();  // the fixture's links reach the simulators
    startEditor();
}

void ProgramFixture::startEditor() {
    // The form's own timer never fires by itself: the fixture runs its tick, as two seconds would.
    splash = std::make_unique<frmSplash>(frmSplash::Settings{.programFolder = folder.path(), .timerMs = 3600000});
    splash->show();
    splash->Timer1_Timer();
    main = MainWindowState::state().MainWindow.data();
    ASSERT_NE(main, nullptr) << "the main window did not load";
}

void ProgramFixture::closeEditor() {
    EditState::reset();
    // Deleting the window clears its QPointer, and one that is already gone reads as null, which
    // delete ignores.
    for (QPointer<QWidget>& w : ModGroups::state().EditGroupWindows) delete w.data();
    delete main.data();
    splash.reset();
    // Objects handed to deleteLater() would otherwise wait for an event loop; they are destroyed
    // here, before the outside objects are reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OutsideObjects::reset();
}

void ProgramFixture::TearDown() {
    closeEditor();
    OutsideObjects::settings() = OutsideObjects::Settings{};
    EditWindowFixture::TearDown();
}

devicesim::SimDevice& ProgramFixture::addUnitWithTile(int16_t slot, uint8_t kind) {
    devicesim::SimDevice& unit = addUnit(slot, kind);
    DeviceGrid::AssignGridPosition(slot);
    Tiles::ShowDeviceWindow(slot);
    return unit;
}

void ProgramFixture::addOfflineUsbUnit(int16_t slot) {
    DeviceRecord& r = Devices::record(slot);
    r.InUse = -1;
    r.IsOnline = 0;
    r.Kind = 0;
    r.Interface = 0;
    r.Address = "USB";
    r.Name = "SPARE           ";
    DeviceGrid::AssignGridPosition(slot);
    Tiles::ShowDeviceWindow(slot);
}

FrmDevice& ProgramFixture::tile(int16_t slot) { return *MainWindowState::state().DeviceTiles[size_t(slot)]; }

QWidget* ProgramFixture::addGroupFromToolbar(int16_t left, int16_t right) {
    // Noted before the dialog runs, because the new group then occupies this slot and its window
    // is looked up by it.
    const int16_t group = ModSelGroup::freeGroupSlot();
    if (group < 0) return nullptr;
    // Queued before the click below, which blocks while the modal dialog is open; the timer fires
    // in the dialog's event loop. The Yes is likewise set up before the dialog's button is
    // clicked, since the question comes up within that click.
    QTimer::singleShot(0, [this, left, right] {
        auto* dialog = qobject_cast<FrmSelGroup*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ModSelGroup::state().SelGroupSlot = 0;
        dialog->SelectedDeviceListMenuItem(left);
        ModSelGroup::state().SelGroupSlot = 1;
        dialog->SelectedDeviceListMenuItem(right);
        boxes.answerNext(platform::Answer::Yes);
        dialog->LabelButton_Click(0);
    });
    main->ImageButton_Click(2);
    return ModGroups::state().EditGroupWindows[size_t(group)].data();
}

}  // namespace testsupport
