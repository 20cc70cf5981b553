#pragma once
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QMdiArea;

namespace editor {

class FrmAddDevice;
class FrmConnect;
class FrmDevice;
class MDIFrmMain;

// State of the main window's subsystem that the tiles, dialogs and start-up share: the hand-over
// values between an opener and its dialog, the add-device choices kept during a run, the tile
// windows by device, and what the start-up settles for the run.
namespace MainWindowState {

struct State {
    // Add-device dialog: the slot offered, the result, and the choices kept between openings.
    int16_t AddDeviceSlot = 0;
    int16_t AddDeviceConfirmed = 0;
    int16_t ChosenKind = 0;
    int16_t ConnectionMode = 1;  // 0 USB, 1 TCP/IP
    std::array<int16_t, 4> LastIpAddress{192, 168, 0, 100};

    // Connect dialog: the device it works on.
    int16_t ConnectDeviceIndex = 0;

    // Tiles: the windows by device index, the device whose event is handled, the drag origin.
    std::array<QPointer<FrmDevice>, 25> DeviceTiles{};
    int16_t CurrentTileDevice = 0;
    float DragStartX = 0;
    float DragStartY = 0;

    // Per-device connect results.
    std::array<int16_t, 25> FwUpdateRequest{};
    std::array<int32_t, 25> FirmwareVersionNumber{};
    std::array<QString, 25> FirmwareVersionText{};

    // Language popup of the main window.
    int16_t LanguageMenuChoice = 0;

    // Settled by the start-up for the whole run.
    double DisplayScale = 1.0;
    int16_t FwUpdateOverUsb = -1;
    QString SoftwareVersionText = QStringLiteral("0.3.7");
    QString OfflineFirmwareText = QStringLiteral("?");
    QString ProgramFolder;
    QString ZazStartFilePath;
    QString ZazProgramPath;

    // Port of the link server for the room-EQ program.
    int32_t ZazPort = 0;

    // The main window and the modal dialog shown now, for the popups that relay to them.
    QPointer<MDIFrmMain> MainWindow;
    QPointer<FrmAddDevice> AddDeviceDialog;
    QPointer<FrmConnect> ConnectDialog;

    // The main window's client area that holds the tiles; none while no main window exists.
    QPointer<QMdiArea> TileArea;
};

State& state();

// What ends the program; a test installs its own to see that it happened.
struct Hooks {
    std::function<void(int exitCode)> endProgram;  // default: leaves the event loop
};
Hooks& hooks();

void reset();  // tile pointers cleared (the windows belong to the main window), values as at start

}  // namespace MainWindowState
}  // namespace editor
