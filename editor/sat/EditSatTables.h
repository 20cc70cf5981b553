#pragma once
#include <QPoint>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QMenu;

// The per-device tables of the SAT edit windows: they outlive the windows (closing one keeps
// them) and each load of a window sets the values it starts from. Indexed by device 1..24.
namespace editor {

class FrmEditSat;

namespace EditSatTables {

constexpr int kDeviceSlots = 25;
constexpr int kMaxOpenEditWindows = 5;  // SAT and SUB windows together

struct State {
    std::array<QPointer<FrmEditSat>, kDeviceSlots> EditSatWindows{};
    // Captions of output 1 and 2: "LOW"/"HIGH", "OUT-1"/"OUT-2" on kind 7.
    std::array<std::array<QString, 2>, kDeviceSlots> SatOutputNames{};
    std::array<float, kDeviceSlots> SatGraphShiftValue{};
    // The device whose window is being opened: the opener sets it, the window's load takes it.
    int16_t OpeningDevice = 0;
};
State& state();
void reset();  // closes and forgets every window, tables as at start

// The shared crossover menus of the main window and one item of them.
enum class XoverMenu { OutputMode, HpLp, FirPar };
struct PopupItem {
    QString caption;
    bool visible = true;
    bool checked = false;
};

// What the window needs of the main window above it; the defaults stand alone.
struct Hooks {
    // A handle no other window holds; the default counts up from 5000.
    std::function<int32_t()> newWindowHandle;
    // The tile's edit picture: open or closed window.
    std::function<void(int16_t device, bool open)> showTileEditPicture = [](int16_t, bool) {};
    // "LEFT - ", "RIGHT - ", "SUB - " or empty by the device's group role.
    std::function<QString(int16_t device)> GroupRoleCaption = [](int16_t) { return QString(); };
    // Imports a measurement into the device's external-IR slot (a modal dialog).
    std::function<void(int16_t device, int16_t slot)> importExternalIr = [](int16_t, int16_t) {};
    // Pops the delay-unit menu up at a global position, the device's unit (0 ms, 1 m) checked;
    // the menu's choice comes back through the window's DelayItemSelected.
    std::function<void(int16_t device, int16_t unit, QPoint globalPos)> popupDelayUnitMenu =
        [](int16_t, int16_t, QPoint) {};
    // The main window's PEQ shape menu, item n for shape n (0..16); nullptr while there is none.
    std::function<QMenu*()> shapeMenu = [] { return static_cast<QMenu*>(nullptr); };
    // Pops a crossover menu of the main window up at a global position with the items as given
    // (item i of the menu takes entry i; entries past the list are hidden). The pick comes back
    // by PopupOwnerCode through XoverOutModeMenuItemSelected, XoverHpLpMenuItemSelected or
    // FIRParMenuItemSelected of the window that popped it up.
    std::function<void(XoverMenu menu, const std::vector<PopupItem>& items, QPoint globalPos)> popupXoverMenu =
        [](XoverMenu, const std::vector<PopupItem>&, QPoint) {};
};
Hooks& hooks();
void resetHooks();

// The device's open SAT edit window, nullptr when it has none (or the index is out of range).
FrmEditSat* windowOf(int16_t device);
// The page and channel of the device (ModEditSat's EditPage and EditChannel, which only the
// window's SetPageTab writes); 0 for an index out of range.
int16_t editPage(int16_t device);
int16_t editChannel(int16_t device);
// A handle for a window being loaded, through hooks().newWindowHandle when installed.
int32_t nextWindowHandle();

}  // namespace EditSatTables
}  // namespace editor
