#pragma once
#include "editor/editwindow/EditState.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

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

// What the group code needs of the windows above it; the defaults stand alone.
struct Hooks {
    // The SUB member's edit window: its mute picture (and then the group mute pictures), and the
    // input gain taken from its fader, shown, sent, and moved on the group windows' faders.
    std::function<void(int16_t device, int16_t channel, int16_t muted)> ShowMute_SUB =
        [](int16_t, int16_t, int16_t) {};
    std::function<void(int16_t device, int16_t channel, int16_t fader)> SendGain_SUB =
        [](int16_t, int16_t, int16_t) {};
    // Pops the main window's device list up at a global position, item i as entry i; the pick
    // comes back through FrmSelGroup's SelectedDeviceListMenuItem.
    std::function<void(const std::vector<EditState::PopupItem>& items, QPoint globalPos)> popupDeviceList =
        [](const std::vector<EditState::PopupItem>&, QPoint) {};
    // The open edit windows' titles by their devices' group roles.
    std::function<void()> UpdateGroupCaptions = [] {};
    // Raises the device's open edit window, refuses one more than allowed, or opens it.
    std::function<void(int16_t device)> OpenEditWindow = [](int16_t) {};
    // Shows group g's window, creating it first (the window's load binds it to OpeningGroup).
    std::function<void(int16_t group)> ShowGroupWindow = [](int16_t) {};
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

// The LEFT and RIGHT units take a group delay of at most 0, 70, x; true when it changed.
bool limitSatDelay(uint8_t& high, uint8_t& low);

// Every group value to every member, in the order mute, gain, delay, EQ bypass, bands.
void SyncGroupMembers(int16_t group);
// True when a member's copy of the group values differs from the record (the mute not counted).
bool groupOutOfStep(int16_t group);
// The periodic check of one group: asks once per drift and pushes the group on Yes.
void CheckGroupSync(int16_t group);

// Dissolves the group: members lose their title prefix, the window closes, the slot is free.
// Nothing is sent: the former members keep their group values.
void CloseZelvoGroup(int16_t group);

}  // namespace editor::ModGroups
