#pragma once
#include <QPoint>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QMenu;
class QWidget;

// The program-wide state of the edit windows, whatever the kind of their devices: the page and
// channel each device's window shows, the device the user works in, the device a window is being
// opened for, the windows themselves, the knob drag, and the few calls the windows make of the
// main window above them. Indexed by device 1..24.
namespace editor::EditState {

constexpr int kDeviceSlots = 25;
constexpr int kMaxOpenEditWindows = 5;  // edit windows of every kind together

struct State {
    // The page the device's window shows and the channel its handlers edit. A SAT window shows
    // 0 INPUT, 1 and 2 the outputs, 3 ROOM EQ, 4 PRE X-OVER, channel 0 on 0, 3, 4 and the output
    // on 1, 2; a SUB window 0 INPUT, 1 OUTPUT, the channel equal to the page. Only the windows'
    // SetPageTab writes them.
    std::array<int16_t, kDeviceSlots> EditPage{};
    std::array<int16_t, kDeviceSlots> EditChannel{};
    // The output page (1 or 2) a SAT window showed last; 0 before it showed one.
    std::array<int16_t, kDeviceSlots> SatOutputPage{};
    int16_t CurrentDevice = 0;  // the device whose window the user works in
    int16_t OpeningDevice = 0;  // set by the opener, taken by the window's load
    // One knob or band handle is dragged at a time in all the windows: -1 from the press to the
    // release; the pointer's y inside the knob at the press, twips.
    int16_t DragActive = 0;
    int DragStartY = 0;
    // The edit window of each device, created on its first opening and kept while closed.
    std::array<QPointer<QWidget>, kDeviceSlots> EditWindows{};
    // Handles the device records keep to find their windows again; never 255, "no window".
    int32_t NextWindowHandle = 1000;
};
State& state();
void reset();  // closes and deletes every edit window, state as at start

bool validDevice(int16_t device);  // 1..24
// 0 for a device out of range.
int16_t editPage(int16_t device);
int16_t editChannel(int16_t device);
// The output page a SAT window showed last, 1 before it showed either.
int16_t satOutputPage(int16_t device);
// The device's edit window, loaded or not; nullptr when it has none or the index is out of range.
QWidget* windowOf(int16_t device);
bool windowOpen(int16_t device);  // the record's EditWindowOpen is -1
// A handle no window of this run has had.
int32_t newWindowHandle();
// The first device in use whose record holds the window handle; 0 when none does.
int16_t deviceOfWindow(int32_t handle);
// False once five edit windows are open.
bool mayOpenAnotherWindow();

// The shared crossover menus of the main window and one item of them.
enum class XoverMenu { OutputMode, HpLp, FirPar };
struct PopupItem {
    QString caption;
    bool visible = true;
    bool checked = false;
};

// What the edit windows need of the main window above them; the defaults stand alone.
struct Hooks {
    // The tile's edit picture: open or closed window.
    std::function<void(int16_t device, bool open)> showTileEditPicture = [](int16_t, bool) {};
    // "LEFT - ", "RIGHT - ", "SUB - " or empty by the device's group role.
    std::function<QString(int16_t device)> GroupRoleCaption = [](int16_t) { return QString(); };
    // Pops the delay-unit menu up at a global position, the device's unit (0 ms, 1 m) checked;
    // the pick comes back through the port's DelayItemSelected.
    std::function<void(int16_t device, int16_t unit, QPoint globalPos)> popupDelayUnitMenu =
        [](int16_t, int16_t, QPoint) {};
    // The main window's PEQ shape menu, item n for shape n (0..16); nullptr while there is none.
    std::function<QMenu*()> shapeMenu = [] { return static_cast<QMenu*>(nullptr); };
    // Pops a crossover menu of the main window up at a global position with the items as given
    // (item i of the menu takes entry i; entries past the list are hidden). The pick comes back
    // by PopupOwnerCode through the port of the window that popped it up.
    std::function<void(XoverMenu menu, const std::vector<PopupItem>& items, QPoint globalPos)> popupXoverMenu =
        [](XoverMenu, const std::vector<PopupItem>&, QPoint) {};
    // Imports a measurement into the device's external-IR slot (a modal dialog).
    std::function<void(int16_t device, int16_t slot)> importExternalIr = [](int16_t, int16_t) {};
};
Hooks& hooks();

}  // namespace editor::EditState
