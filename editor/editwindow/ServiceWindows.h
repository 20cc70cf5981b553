#pragma once
#include <QByteArray>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>

// What the edit windows' button bars, the SAT window's FIR buttons and its ZAZ button share with
// the windows they open: the tasks those windows read when they load, and the windows' entry
// points. The windows of the device services (store and recall, password box, About, firmware
// update, settings, restore, backup), the FIR wizard and the FIR import windows live above the
// edit windows and are installed by the main window (settings by its own folder).
namespace editor::ServiceWindows {

struct State {
    int16_t PwdMode = 0;          // task of the password box: 0 GUI lock, 1 administrator login, 10 panel lock
    int16_t StoreMode = 0;        // task of the stored-programs window: 1 store, 0 recall
    int16_t FwUpdateDevice = 0;   // the device the firmware-update window works on
    int16_t SettingsSatOpen = 0;  // -1 while the settings window is open
    // Which FIR the FIR windows work on, set by the FIR menu buttons.
    int16_t FirMenuSelector = 0;   // 0, 1 input sets, 2 the output shown
    int16_t FirInputSet = 0;       // input set 0 or 1 of the wizard, the input import and Save
    int16_t FirOutputChannel = 0;  // channel redrawn after a FIR window closes; the output import's
    int16_t FirWizardPending = 0;  // 1 from the menu's "Wizard" until the timer opens the wizard
};
State& state();
void reset();

// The windows a bar opens. Each opens modally for CurrentDevice and returns once it is closed;
// false when it could not be opened.
enum class Window { Store, Pwd, Version, FwUpdate, Settings, Restore, Backup, FirWizard, FirImportInput,
                    FirImportOutput };

struct Hooks {
    std::function<bool()> showStore;            // FrmStore, by StoreMode
    std::function<bool()> showPwd;              // FrmPwd, by PwdMode
    std::function<bool()> showVersion;          // FrmVersion
    std::function<bool()> showFwUpdate;         // FwUpdateDemo, for FwUpdateDevice
    std::function<bool()> showSettings;         // the settings window of CurrentDevice's kind
    std::function<bool()> showRestore;          // FrmRestore
    std::function<bool()> showBackup;           // FrmBackup
    std::function<bool()> showFirWizard;        // FrmWizardFIR, on FirInputSet
    std::function<bool()> showFirImportInput;   // FormExternalFIRPhase
    std::function<bool()> showFirImportOutput;  // FormExternalFIRPhaseOut
    // Pops up the main window's FIR menu at a global point; "Wizard" only when wizardItem.
    std::function<void(QPoint globalPos, bool wizardItem)> popupFirMenu = [](QPoint, bool) {};
    // The tile of the device: its identity line again, and its identify mark on or off.
    std::function<void(int16_t device)> PrintDeviceIdentity = [](int16_t) {};
    std::function<void(int16_t device, bool on)> showTileIdentify = [](int16_t, bool) {};

    // The room-EQ program's start: the program folder (holding Bin/), the port and the token of
    // the link server, and the main window's handle that the start file carries.
    std::function<QString()> programFolder;  // default: the folder of this executable
    std::function<int32_t()> bridgePort = [] { return 0; };
    std::function<QByteArray()> bridgeToken = [] { return QByteArray(); };
    std::function<int32_t()> mainWindowHandle = [] { return 0; };
    // Whether the editor offers the simulated room as a sound card; the program then offers it too.
    std::function<bool()> simulatedRoomCard = [] { return false; };
};
Hooks& hooks();
void resetHooks();

QString programFolder();  // through hooks().programFolder

// Opens the window through its installed entry point. A window nothing installed is a failure
// like any other, and the log names the missing window.
bool show(Window window);

// The services both edit windows' bars open alike for the device: store (2) and recall (3),
// About (6), firmware update (12), restore (17) and backup (18), CommBusy(0) held while each window
// is up. `failed` is told which window could not be opened. False for any other index.
bool OpenSharedBarService(int16_t index, int16_t device,
                          const std::function<void(const char* english, const char* chinese)>& failed);

}  // namespace editor::ServiceWindows
