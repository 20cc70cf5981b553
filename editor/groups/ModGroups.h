#pragma once
#include "common/UnitValues.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/ParamRanges.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace editor {
class FrmEditZelvoGroup;
struct GroupRecord;
}

// The group values as the members hold them: the push of one group value into one member (its
// image, its device, its open edit window), the push of a whole group, the periodic check that
// the members' copies still equal the group, and the dissolution of a group.
namespace editor::ModGroups {

struct State {
    // The window of each group, created when the group gets one and deleted when it closes.
    std::array<QPointer<QWidget>, 8> EditGroupWindows{};
    int16_t CurrentGroup = 0;  // the group whose window raised the current event
};
State& state();
void reset();  // closes every group window; hooks as at start

// Command 1 with the SUB's input gain from its image, while the SUB's own window is not there.
void sendSubInputGain(int16_t device);

// What the group code needs of the windows above it; the defaults stand alone.
struct Hooks {
    // The SUB member's edit window: its mute picture (and then the group mute pictures), and the
    // input gain taken from its fader, shown, sent, and moved on the group windows' faders.
    std::function<void(int16_t device, int16_t channel, int16_t muted)> ShowMute_SUB =
        [](int16_t, int16_t, int16_t) {};
    // The SUB's input gain as byte 20 of its SubParams now holds it: its fader and text, the
    // send (command 1), and the group windows' faders of the device.
    std::function<void(int16_t device, int16_t channel, int16_t fader)> SendGain_SUB = [](int16_t device, int16_t, int16_t) {
        sendSubInputGain(device);
    };
    // The SUB window's mute picture alone (the group mute is not recomputed).
    std::function<void(int16_t device, int16_t channel, int16_t muted)> ShowGroupMute_SUB =
        [](int16_t, int16_t, int16_t) {};
    // Pops the main window's delay-unit menu up at a global position, the unit checked, and
    // returns when it has closed; its pick reaches the window of CurrentGroup meanwhile.
    std::function<void(int16_t group, int16_t unit, QPoint globalPos)> popupDelayUnitMenu = [](int16_t, int16_t, QPoint) {};
    // Pops the main window's device list up at a global position, item i as entry i; the pick
    // comes back through FrmSelGroup's SelectedDeviceListMenuItem.
    std::function<void(const std::vector<EditState::PopupItem>& items, QPoint globalPos)> popupDeviceList =
        [](const std::vector<EditState::PopupItem>&, QPoint) {};
    // Pops the main window's group-EQ preset menu (or with `save` its save menu) up at a global
    // position; a pick reaches the window of OpeningGroup.
    std::function<void(bool save, QPoint globalPos)> popupPresetMenu = [](bool, QPoint) {};
    // The open edit windows' titles by their devices' group roles.
    std::function<void()> UpdateGroupCaptions = [] {};
    // Raises the device's open edit window, refuses one more than allowed, or opens it.
    std::function<void(int16_t device)> OpenEditWindow = [](int16_t) {};
    // The window that owns the group windows (they stay above it and go with it); none: they are
    // windows of their own.
    std::function<QWidget*()> ownerWindow = [] { return static_cast<QWidget*>(nullptr); };
};
Hooks& hooks();

bool validGroup(int16_t group);     // 0..7
bool groupInUse(int16_t group);     // valid and InUse -1
bool isSubMember(int16_t device);   // kind 1

// ---- Member push: the group value into member m's image, then its command, then what its open
// edit window shows. The result of the command is not used: the image keeps the value.
void PushMute(int16_t group, int16_t member);
void PushGainOffset(int16_t group, int16_t member);
// The SAT delay offset to a SAT member, the SUB's to a SUB member.
void PushDelayOffset(int16_t group, int16_t member);
void PushEqBypass(int16_t group, int16_t member);
// With `withCurve` the member's response of the band is recomputed and its graph redrawn.
void PushEqBand(int16_t group, int16_t member, int16_t band, bool withCurve);

// The member's info block, the SUB's for a SUB member; its group-EQ band b equals the group's.
DeviceImages::DeviceInfoBlock& memberInfo(int16_t device);
bool memberHoldsBand(int16_t group, int16_t member, int16_t band);
// A member whose edit window shows an input-side page redraws its graph.
void refreshMemberGraph(int16_t device);

// Every group in use linked with `group`, once for each LINK flag they share; the links of a
// linked group are not followed.
void forEachLinkedGroup(int16_t group, const std::function<void(int16_t linked)>& visit);

// The LEFT and RIGHT units take a group delay of at most 0, 70, x; true when it changed.
bool limitSatDelay(uint8_t& high, uint8_t& low);

// Every group value to every member, in the order mute, gain, delay, EQ bypass, bands.
void SyncGroupMembers(int16_t group);
// True when a member's copy of the group values differs from the record (the mute not counted).
bool groupOutOfStep(int16_t group);
// The periodic check of one group: asks once per drift and pushes the group on Yes.
void CheckGroupSync(int16_t group);

// The first value of the record its members cannot hold (common/UnitValues.h); nothing when they
// can hold all.
std::optional<ParamRanges::Fault> FirstOutOfRange(const GroupRecord& group);
// Every value of the record its members cannot hold.
std::vector<common::UnitValues::Fault> OutOfRange(const GroupRecord& group);

// Dissolves the group: members lose their title prefix, the window closes, the slot is free.
// Nothing is sent: the former members keep their group values.
void CloseZelvoGroup(int16_t group);

// ---- The group window
// Shows group g's window: the existing one refilled and raised, else a new one loaded for g.
void ShowGroupWindow(int16_t group);
// Where a new group window opens: inside the work area `area`, below the owner's title and tool
// bars (its frame `owner`; the work area when invalid), at the owner's right-hand side, where the
// device tiles (`tiles`, screen rectangles), which fill the device area from the left, come last;
// one title bar `step` further left and down for each of `index` group windows already open.
// A window of size `opening` there that would cover a tile opens below the tiles instead, where
// there is room. The full layout (`full`) fits the work area wherever it can.
QPoint groupWindowPlace(const QRect& area, const QRect& owner, const QSize& full, const QSize& opening, int step,
                        int index, const std::vector<QRect>& tiles = {});
// Where a group window now at `window` (a screen rectangle) goes so that it hides no tile: where it
// is when it covers none; else the shorter of a move straight down or straight right past what it
// meets, `gap` clear of it, whole inside the work area `area`. A place that also covers no other
// group window (`others`) comes first, then one where the full layout (`full`) fits the work area
// too. Where no such place is, it stays.
QPoint groupWindowClearOf(const QRect& area, const QRect& window, const QSize& full, int gap,
                          const std::vector<QRect>& tiles, const std::vector<QRect>& others = {});
// A device tile just shown at `tile` (a screen rectangle): each group window over it moves off
// the tiles.
void MoveGroupWindowsOffTile(const QRect& tile);
// The window's group controls from the record and the members' images: LINK buttons, EQ, mute,
// faders, delays. The mute, faders and delays are then applied as the user's controls apply them:
// members whose mute, offset or delay differ take the group's, each member is sent its own input
// gain, and a value held beyond a control's end stays as it is.
void InitGroupWindow(int16_t group);
// The member row of the device in group g: connection, interface and address, each written
// only when it changed.
void ShowGroupMemberState(int16_t group, int16_t device);
void paintConnection(int16_t group, int16_t row, bool online);
void showMemberPlace(FrmEditZelvoGroup& window, int16_t row, int16_t device);  // interface, address
QString interfaceName(int16_t device);  // "USB", "WLAN", "LAN"
bool memberBridged(int16_t device);     // its outputs run bridged (info byte 261)
// Raises the member's open edit window, refuses one more than allowed, or opens it.
void OpenMemberEditWindow(int16_t device);

// ---- The group window's view of the group (window state kept for the run, not saved)
struct WindowState {
    std::array<int16_t, 8> GroupDelayUnit{};  // 0 ms, 1 m
    std::array<int16_t, 8> GroupDelayTab{};   // 0 L/R, 1 SUB
    int16_t GroupPopupActive = 0;              // -1 while a group window's popup menu is up
    int16_t WindowsLocked = 0;                 // -1 while the windows are locked for a room-EQ program
};
WindowState& windowState();
// Enables (lock 0) or disables (lock -1) every group window in use; a window opened while they
// are locked opens disabled.
void LockGroupWindows(int16_t lock);

// ---- Mute: the members' own input mutes, one group value, pictures 0 off, 1 on, 2 differing
void ShowGroupLinkButton(int16_t group, int16_t link);
void ShowGroupMutePicture(int16_t group);
// The pictures, then every member whose input mute differs from the group's takes it.
void ApplyGroupMute(int16_t group);
void SendGroupMuteToMembers(int16_t group);
// The group mute from its members when they agree, else picture 2; sends nothing.
void RefreshGroupMute(int16_t group);
void RefreshGroupMuteState();  // every group in use
// The mute on every group linked with this one, once per shared LINK flag.
void LinkGroupMute(int16_t group);

// ---- Gain: faders 0 LEFT, 1 RIGHT, 2 SUB (the member's input gain), 3 MASTER (the offset)
constexpr int16_t kGroupFaderMax = 192;      // position 1 is code 191 (+12 dB), 192 off
constexpr int16_t kGroupFaderZeroDb = 61;    // code 131
// Applies fader i: its code, or the code it shows at its end while it stands where showing put it.
void SetGroupInputGain(int16_t group, int16_t fader);
// A typed code into the member's input gain or the offset before the fader applies it, so that it
// replaces a code above the top where the fader, already at its end, does not move.
void StoreTypedGroupGain(int16_t group, int16_t fader, uint8_t code);
// The four faders at the members' input gains and the group's offset, as they are: a code above
// the faders' top shows at their end and stays.
void ShowGroupFaders(int16_t group);
void SetMemberInputGain(int16_t device, uint8_t code, int16_t fader);
void SendGroupGainToMember(int16_t group, int16_t device);
void LinkGroupInputGain(int16_t group, int16_t fader);

// ---- Delay: tab 0 L/R (the SAT members), tab 1 SUB
constexpr int16_t kGroupDelayCoarseMax[2]{70, 249};
// Applies tab t's up-downs: the record keeps its bytes while they stand where showing put them.
void SetGroupDelay(int16_t group, int16_t tab);
// A typed delay into the record before the up-downs apply it: it replaces a delay held beyond them.
void StoreTypedGroupDelay(int16_t group, int16_t tab, int16_t whole, int16_t fine);
// The record's delays on their up-downs and texts as the up-downs hold them; nothing sent.
void ShowGroupDelays(int16_t group);
void SendGroupDelayToMember(int16_t group, int16_t device, int16_t tab);
void LinkGroupDelay(int16_t group, int16_t tab);
void ShowGroupDelayTexts(int16_t group);
void ShowGroupDelayTab(int16_t group, int16_t tab);
// 0 ms, 1 m: the caption and the texts change, nothing is sent.
void SetGroupDelayUnit(int16_t group, int16_t unit);

}  // namespace editor::ModGroups
