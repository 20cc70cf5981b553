/*
 * Builds the main window over the simulator for the tests derived from MainWindowSim. A test lists
 * a device with addOfflineDevice, brings it on line with connect, which drives the real connect
 * dialog, and then reads what the simulator received through frames or commands. SetUp and
 * TearDown run in mirrored order: the window is made after the base fixture and destroyed before
 * it.
 */
#include "tests/mainwindow/MainWindowHarness.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/ConnectSequence.h"
#include "editor/mainwindow/DeviceGrid.h"
#include "editor/mainwindow/FrmConnect.h"
#include "editor/mainwindow/FrmDevice.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/mainwindow/TileProcedures.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/Locale.h"

#include <QRadioButton>

namespace mainwindowtest {

using namespace editor;

void resetEditorModules() {
    resetAll();
    // The grid needs its own initialisation after the general reset.
    DeviceGrid::InitDeviceGrid();
}

// Constructor and destructor are defined here because the header just forward-declares MDIFrmMain,
// and unique_ptr needs the complete type to delete it.
MainWindowSim::MainWindowSim() = default;
MainWindowSim::~MainWindowSim() = default;

void MainWindowSim::SetUp() {
    SimFixture::SetUp();
    DeviceGrid::InitDeviceGrid();
    main = std::make_unique<MDIFrmMain>();
    installHooks();
    // Tests run on a loopback-only host: give the transport a LAN address of its own.
    for (int16_t d = 1; d <= kMaxDevices; ++d) Devices::record(d).InUse = 0;
}

void MainWindowSim::TearDown() {
    // Clears the edit state while the main window that owns the edit windows still exists.
    EditState::reset();
    main.reset();
    SimFixture::TearDown();
}

devicesim::SimDevice& MainWindowSim::addOfflineDevice(int16_t slot, uint8_t kind, const std::string& address) {
    devicesim::SimDevice& device = addNetworkDevice(slot, kind, address, false);
    tcp().close(slot);
    DeviceRecord& r = Devices::record(slot);
    r.IsOnline = 0;
    r.UniqueId.clear();
    r.Name = "ADDED";
    // The tile gets its grid position before it is shown.
    DeviceGrid::AssignGridPosition(slot);
    Tiles::ShowDeviceWindow(slot);
    // Comes last, so frames sent while the device was added do not count.
    device.clearReceived();
    return device;
}

FrmDevice& MainWindowSim::tile(int16_t slot) { return *MainWindowState::state().DeviceTiles[size_t(slot)]; }

int16_t MainWindowSim::connect(int16_t slot, bool readMode) {
    // The dialog takes its slot from this shared index, so it must be set before the dialog is
    // made.
    MainWindowState::state().ConnectDeviceIndex = slot;
    FrmConnect dialog;
    // Option 1 is read mode and option 0 load mode; button 0 then starts the connect. The result
    // is -1 on line and 0 after a refusal or failure.
    dialog.OptionModeConnect_Click(readMode ? 1 : 0);
    dialog.LabelButton_Click(0);
    return Devices::record(slot).IsOnline;
}

std::vector<devicesim::Frame> MainWindowSim::frames(const devicesim::SimDevice& device) {
    return device.received();
}

std::vector<int> MainWindowSim::commands(const devicesim::SimDevice& device) {
    std::vector<int> out;
    for (const auto& f : device.received()) out.push_back(f.command);
    return out;
}

}  // namespace mainwindowtest
