#pragma once
#include <QString>
#include <cstdint>
#include <span>

class QWidget;

// The edit window of a device, as the modules below it and the main window's relays reach it:
// one port per device kind, registered once at start-up, found by the device's kind. A device of
// a kind with no edit window gets a port that shows nothing. Each operation works on the
// device's loaded window and does nothing when there is none, so callers need not ask first.
namespace editor {

// What the meter poll shows of a device's status row on its edit window and tile.
struct EditStatus {
    bool protect = false;      // LabelTemp red, else dark grey
    bool autoSleep = false;    // LabelAutoSleep visible
    bool autoStandby = false;  // LabelAutoStandby visible
    QString temperature;       // LabelTempC: degrees, or "--" in standby
    bool hatched = false;      // the tile's ShapeDevPresence hatched
    bool online = false;
    QString statusText;        // LabelStatusEdit: "On-line" / "Off-line" (or Chinese)
    bool operator==(const EditStatus&) const = default;
};

// Every operation does nothing by default: a kind's port overrides what its window shows.
class EditWindowPort {
public:
    virtual ~EditWindowPort() = default;

    // ---- Refresh after a read. The callers hold SuspendSend: what is shown is not sent.
    // Every section of the window from the device's images.
    virtual void ShowDeviceParams(int16_t /*device*/) {}
    // What the page shown adds to it (the output page's sections, the group values).
    virtual void ShowOutputParams(int16_t /*device*/) {}
    // Recomputes and redraws the graph for the channel (the page's channel of the window).
    virtual void RefreshGraph(int16_t /*device*/, int16_t /*channel*/) {}
    // The whole window again, as after its load: after a connect of its device.
    virtual void InitGUI(int16_t /*device*/) {}

    // ---- A change the device made itself, read back (the automatic update). The kind's Sync
    // procedures compare the read-back image with the live one, take what differs and show it.
    virtual void SyncNoiseGenerator(int16_t /*device*/) {}  // the generator and its level
    virtual void SyncParams(int16_t /*device*/) {}          // every parameter section
    virtual void ShowInputSource(int16_t /*device*/) {}
    // The group EQ's response: one band of it again, then the sum the graph draws.
    virtual void ComputeGroupEqBandResponse(int16_t /*device*/, int16_t /*band*/) {}
    virtual void SumGroupEqResponse(int16_t /*device*/) {}

    // ---- Title and the info block's locks and group values, as the window shows them.
    virtual void ShowTitle(int16_t /*device*/, const QString& /*title*/) {}
    // True while an administrator is logged in on the device's window (its view record).
    virtual bool AdministratorLoggedIn(int16_t /*device*/) { return false; }
    // The GUI-lock button and the user level it leaves; the panel-lock button.
    virtual void ShowGuiLock(int16_t /*device*/) {}
    virtual void ShowPanelLock(int16_t /*device*/) {}
    virtual void ShowGroupGainOffset(int16_t /*device*/) {}
    virtual void ShowGroupDelayOffset(int16_t /*device*/) {}

    // ---- The meter poll, with the device's row of status bytes.
    virtual void ShowEditStatus(int16_t /*device*/, const EditStatus& /*status*/) {}
    virtual void DrawMeters2(int16_t /*device*/, std::span<const uint8_t> /*row*/) {}
    virtual void DrawInputGainReduction(int16_t /*device*/, std::span<const uint8_t> /*row*/) {}
    virtual void DrawOutputGainReduction(int16_t /*device*/, int16_t /*page*/, std::span<const uint8_t> /*row*/) {}

    // ---- Picks in the main window's shared popup menus, for the window that popped them up.
    virtual void DelayItemSelected(int16_t /*device*/, int16_t /*item*/) {}
    virtual void PeqTypeSelectedItem(int16_t /*device*/, int16_t /*item*/) {}
    virtual void FirMenuItemSelected(int16_t /*device*/, int16_t /*item*/) {}
    virtual void XoverOutModeMenuItemSelected(int16_t /*device*/, int16_t /*item*/) {}
    virtual void XoverHpLpMenuItemSelected(int16_t /*device*/, int16_t /*item*/) {}
    virtual void FIRParMenuItemSelected(int16_t /*device*/, int16_t /*item*/) {}

    // ---- What the group, settings and service windows ask of a unit through its kind.
    // True while the open window shows the input's own controls.
    virtual bool ShowsInputPage(int16_t /*device*/) { return false; }
    // The window's input gain fader at `position`, shown through the kind's gain Send, which
    // also moves the group windows' faders.
    virtual void SendInputGainFader(int16_t /*device*/, int16_t /*position*/) {}
    // A mute the unit now holds, on the window where it shows the channel; the group form leaves
    // the group windows' mute pictures as they are.
    virtual void ShowMute(int16_t /*device*/, int16_t /*channel*/, int16_t /*muted*/) {}
    virtual void ShowGroupMute(int16_t /*device*/, int16_t /*channel*/, int16_t /*muted*/) {}
    // After a program, a backup or a new output mode reached the unit: the least hard-limiter
    // steps its loads take, for firmware that does not hold them itself.
    virtual void ApplyHardLimiterMinimum(int16_t /*device*/) {}
    // The window's pages and meters by the unit's output mode.
    virtual void LayoutByOutputMode(int16_t /*device*/) {}
    // The caption of button `index` of the window's bar; nullptr while the unit has no window.
    virtual QWidget* BarLabel(int16_t /*device*/, int16_t /*index*/) { return nullptr; }
};

// The device kinds with an edit window of their own.
enum class EditKind { Sat, Sub };

// The port serves every device of its kind; it is not owned and must outlive its registration.
// nullptr takes the kind's registration back.
void registerEditWindowPort(EditKind kind, EditWindowPort* port);
// The port of the device's kind; the port that shows nothing for a device of a kind without a
// window, an index out of range or a kind not registered.
EditWindowPort& editWindowPort(int16_t device);
void resetEditWindowPorts();

}  // namespace editor
