/*
 * Keeps a group's mute and its members' input mutes in step, in both directions. Downwards, the
 * group value is written to the members that differ; upwards, RefreshGroupMute derives the group
 * value and picture from the members' stored bytes. Both go through muteByte, which finds the byte
 * by device kind, and changes are stored, sent and shown by giveMute.
 */
#include "editor/groups/ModGroups.h"
#include "editor/groups/GroupHelpers.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/groups/GroupView.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/transport/ModTxRx.h"

// The group mute is no value of the devices: it is each member's own input mute, byte 21.
namespace editor::ModGroups {
namespace {

using GroupHelpers::validDevice;
using GroupHelpers::record;
bool deviceInUse(int16_t device) { return validDevice(device) && Devices::record(device).InUse == -1; }

// Null for an invalid device or one that is neither SAT nor SUB; callers use this to skip it.
uint8_t* muteByte(int16_t device) {
    if (!validDevice(device)) return nullptr;
    auto& images = DeviceImages::state();
    const uint8_t kind = Devices::record(device).Kind;
    if (isSatKind(kind)) return &images.SatParams[size_t(device)][common::SatParam::InputMute];
    if (isSubKind(kind)) return &images.SubParams[size_t(device)][common::SubParam::InputMute];
    return nullptr;
}

// The page is asked for only when the window is open.
bool satShowsInput(int16_t device) { return EditState::windowOpen(device) && editWindowPort(device).ShowsInputPage(device); }

// The member's input mute set, sent and shown on its window (a SUB's only on its INPUT page
// when `subInputPageOnly`).
void giveMute(int16_t device, uint8_t value, bool subInputPageOnly) {
    uint8_t* byte = muteByte(device);
    if (!byte) return;
    *byte = value;
    ModTxRx::TxCommand(device, common::Protocol::kCmdMute, {0, 0, value, 0, 0, 0, 0, 0});
    if (isSubKind(Devices::record(device).Kind)) {
        const bool shown = EditState::windowOpen(device) && (!subInputPageOnly || EditState::editPage(device) == 0);
        if (shown) hooks().ShowGroupMute_SUB(device, 0, value);
    } else if (satShowsInput(device)) {
        editWindowPort(device).ShowGroupMute(device, 0, value);
    }
}

}  // namespace

void ShowGroupLinkButton(int16_t group, int16_t link) {
    if (!validGroup(group) || link < 0 || link > 2) return;
    View::paintLinkButton(group, link, record(group).Link[size_t(link)] != 0);
}

// Paints from the record alone, so a mixed state, picture 2, comes only from RefreshGroupMute.
void ShowGroupMutePicture(int16_t group) {
    if (!validGroup(group)) return;
    View::paintMute(group, record(group).Mute == 1 ? 1 : 0);
}

// The new value must already be in the record's Mute, as both steps read it from there.
void ApplyGroupMute(int16_t group) {
    ShowGroupMutePicture(group);
    SendGroupMuteToMembers(group);
}

void SendGroupMuteToMembers(int16_t group) {
    if (!validGroup(group)) return;
    const GroupRecord& g = record(group);
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        if (g.Member[size_t(d)] != -1 || !deviceInUse(d)) continue;
        const uint8_t* byte = muteByte(d);
        // Members already at the group value are skipped, which avoids a needless command.
        if (!byte || *byte == g.Mute) continue;
        giveMute(d, g.Mute, false);
    }
}

// With stored mutes 1, 1 and 0 the picture becomes 2 and the record keeps its last Mute; with 1, 1
// and 1 the record takes 1.
void RefreshGroupMute(int16_t group) {
    if (!validGroup(group)) return;
    GroupRecord& g = record(group);
    if (g.InUse == 0 || (g.Layout != 0 && g.Layout != 1)) return;
    std::vector<int16_t> members{g.Role[RoleLeft], g.Role[RoleRight]};
    if (g.Layout == 1) members.push_back(g.Role[RoleSub]);
    std::vector<uint8_t> mutes;
    for (int16_t d : members) {
        const uint8_t* byte = deviceInUse(d) ? muteByte(d) : nullptr;
        // One role without a usable device ends the refresh, leaving record and picture unchanged.
        if (!byte) return;
        mutes.push_back(*byte);
    }
    // At least LEFT and RIGHT are in the list here, so mutes[0] exists.
    if (std::all_of(mutes.begin(), mutes.end(), [&](uint8_t m) { return m == mutes[0]; })) {
        g.Mute = mutes[0];
        ShowGroupMutePicture(group);
    } else {
        View::paintMute(group, 2);
    }
}

void RefreshGroupMuteState() {
    for (int16_t g = 0; g < Groups::kGroupCount; ++g)
        if (record(g).InUse == -1) RefreshGroupMute(g);
}

// Hands on each member's own mute rather than the group value, so a mixed source stays mixed: LEFT
// 1 and RIGHT 0 arrive as 1 and 0. Unlike SendGroupMuteToMembers, it sends without comparing
// first.
void LinkGroupMute(int16_t group) {
    if (!validGroup(group)) return;
    const GroupRecord& source = record(group);
    forEachLinkedGroup(group, [&](int16_t j) {
        GroupRecord& target = record(j);
        target.Mute = source.Mute;
        for (int16_t role : {RoleLeft, RoleRight}) {
            const uint8_t* from = muteByte(source.Role[size_t(role)]);
            if (from) giveMute(target.Role[size_t(role)], *from, true);
        }
        if (target.Layout == 1) {
            // A source group without a SUB has no SUB mute to hand on: the linked SUB takes the
            // group mute the source group now has.
            const uint8_t* from = source.Layout == 1 ? muteByte(source.Role[RoleSub]) : nullptr;
            giveMute(target.Role[RoleSub], from ? *from : source.Mute, true);
        }
        // Runs last because it reads the bytes just written to the linked members.
        RefreshGroupMute(j);
    });
}

}  // namespace editor::ModGroups
