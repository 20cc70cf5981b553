/*
 * Carries gain codes between the faders of a group window, the stored device images and the
 * devices themselves. A fader move is read from the view, turned into a code, shown and stored; an
 * input gain then goes out through SetMemberInputGain, the group offset through
 * SendGroupGainToMember. LinkGroupInputGain afterwards repeats the stored result on the linked
 * groups, so it has to run once the source group holds its new value.
 */
#include "editor/groups/ModGroups.h"
#include "editor/groups/GroupHelpers.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/groups/GroupView.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/transport/ModTxRx.h"

// The four gain faders of a group window: a member's own input gain (SatParams or SubParams
// byte 20) and the group gain offset every member holds in info byte 229.
namespace editor::ModGroups {
namespace {

using GroupHelpers::validDevice;
using GroupHelpers::record;

// Codes run against the fader: position kGroupFaderMax is code 0, and each step down adds one. The
// clamp gives positions 1 and 0 the same code, kGroupFaderMax - 1.
uint8_t codeOf(int16_t position) { return uint8_t(std::clamp<int>(kGroupFaderMax - position, 0, kGroupFaderMax - 1)); }
// Larger codes are limited before the subtraction, so the position stays within 1..kGroupFaderMax.
int16_t positionOf(uint8_t code) { return int16_t(kGroupFaderMax - std::min<int>(code, kGroupFaderMax - 1)); }

// The member of fader i (0 LEFT, 1 RIGHT, 2 SUB) while the group holds it; 0 when none.
int16_t memberOf(const GroupRecord& g, int16_t fader) {
    // Only layout 1 has a SUB, so a device still entered in that role is ignored in another
    // layout.
    if (fader == RoleSub && g.Layout != 1) return 0;
    const int16_t d = g.Role[size_t(fader)];
    return validDevice(d) && g.Member[size_t(d)] == -1 ? d : 0;
}

// Returns a reference into the shared images, so assigning to it changes the stored parameter. The
// device must be checked first, as it is used directly as an index.
uint8_t& inputGainByte(int16_t device, int16_t fader) {
    auto& images = DeviceImages::state();
    return fader == RoleSub ? images.SubParams[size_t(device)][common::SubParam::InputGain]
                            : images.SatParams[size_t(device)][common::SatParam::InputGain];
}

// Shows fader i of group g at the code: knob, slider and text, a code above the top at the top.
void showFader(int16_t group, int16_t fader, uint8_t code) {
    View::setFader(group, fader, positionOf(code), FamilyValues::gainText(codeOf(positionOf(code))));
}

}  // namespace

// Sends the byte as stored, so a new gain must be written to SubParams before the call.
void sendSubInputGain(int16_t device) {
    if (!validDevice(device)) return;
    ModTxRx::TxCommand(device, common::Protocol::kCmdGain, {0, 0, inputGainByte(device, RoleSub), 0, 0, 0, 0, 0});
}

void SetGroupInputGain(int16_t group, int16_t fader) {
    if (!validGroup(group) || fader < 0 || fader > 3) return;
    // Without a fader position to read, record, images and devices stay as they are.
    const std::optional<int16_t> position = View::faderPosition(group, fader);
    if (!position) return;
    GroupRecord& g = record(group);
    const int16_t device = fader < 3 ? memberOf(g, fader) : 0;
    // An input fader without a member has nothing stored; its code then comes straight from the
    // position and is shown but neither stored nor sent.
    const uint8_t* stored = fader == 3 ? &g.GainOffset : device ? &inputGainByte(device, fader) : nullptr;
    // A code above the top, shown there, stays until the fader moves.
    const uint8_t code = stored ? uint8_t(FamilyValues::keptUnlessMoved(*stored, positionOf(*stored), *position,
                                                                        codeOf(*position)))
                                : codeOf(*position);
    showFader(group, fader, code);
    if (fader < 3) {
        if (device) SetMemberInputGain(device, code, fader);
        return;
    }
    // Stored before the loop, because SendGroupGainToMember compares and sends the record's
    // offset.
    g.GainOffset = code;
    for (int16_t d = 1; d <= kMaxDevices; ++d)
        if (g.Member[size_t(d)] == -1) SendGroupGainToMember(group, d);
}

// Stores without showing or sending, and keeps the code as given, even one beyond the fader's
// range.
void StoreTypedGroupGain(int16_t group, int16_t fader, uint8_t code) {
    if (!validGroup(group) || fader < 0 || fader > 3) return;
    GroupRecord& g = record(group);
    if (fader == 3) g.GainOffset = code;
    else if (const int16_t device = memberOf(g, fader)) inputGainByte(device, fader) = code;
}

void ShowGroupFaders(int16_t group) {
    if (!validGroup(group)) return;
    const GroupRecord& g = record(group);
    for (int16_t fader = 0; fader < 3; ++fader)
        if (const int16_t device = memberOf(g, fader)) showFader(group, fader, inputGainByte(device, fader));
    // The group offset belongs to the record, so this fader is shown even when no role has a
    // member.
    showFader(group, 3, g.GainOffset);
}

// Stores the code, then picks one route to the device: the open window's own send if it shows the
// input gain, otherwise the plain command. The early returns keep the command from going out a
// second time.
void SetMemberInputGain(int16_t device, uint8_t code, int16_t fader) {
    if (!validDevice(device) || fader < 0 || fader > 2) return;
    inputGainByte(device, fader) = code;
    const bool open = EditState::windowOpen(device);
    if (fader < 2) {
        EditWindowPort& window = editWindowPort(device);
        if (open && window.ShowsInputPage(device)) {
            // The window's own fader takes the code; its send shows it and moves the group faders.
            window.SendInputGainFader(device, positionOf(code));
            return;
        }
    } else if (open && EditState::editPage(device) == 0) {
        // The call carries no gain code; the new one is already in SubParams by now.
        hooks().SendGain_SUB(device, 0, 0);
        return;
    }
    ModTxRx::TxCommand(device, common::Protocol::kCmdGain, {0, 0, code, 0, 0, 0, 0, 0});
}

void SendGroupGainToMember(int16_t group, int16_t device) {
    if (!validGroup(group) || !validDevice(device)) return;
    const GroupRecord& g = record(group);
    const DeviceRecord& r = Devices::record(device);
    // Membership and use are both marked by -1. The kind check matters for the next step, which
    // treats whatever is not a SUB as a SAT.
    if (g.Member[size_t(device)] != -1 || r.InUse != -1 || (!isSatKind(r.Kind) && !isSubKind(r.Kind))) return;
    const auto& images = DeviceImages::state();
    const auto& info = isSubKind(r.Kind) ? images.SubInfoBlocks[size_t(device)] : images.SatInfoBlocks[size_t(device)];
    // A member whose info block already holds the offset gets no transmission, so repeated calls
    // cost nothing.
    if (info[common::Info::GroupGain] == g.GainOffset) return;
    PushGainOffset(group, device);
}

void LinkGroupInputGain(int16_t group, int16_t fader) {
    if (!validGroup(group) || fader < 0 || fader > 3) return;
    const GroupRecord& source = record(group);
    forEachLinkedGroup(group, [&](int16_t j) {
        GroupRecord& target = record(j);
        // The offset is copied to the linked record first, then sent to those of its members whose
        // copy differs. The return ends the work for this linked group only.
        if (fader == 3) {
            target.GainOffset = source.GainOffset;
            showFader(j, 3, target.GainOffset);
            for (int16_t role : {RoleLeft, RoleRight, RoleSub}) {
                const int16_t d = target.Role[size_t(role)];
                if (validDevice(d) && target.Member[size_t(d)] == -1) SendGroupGainToMember(j, d);
            }
            return;
        }
        const int16_t from = memberOf(source, fader);
        const int16_t to = memberOf(target, fader);
        // An input gain passes from role to role, LEFT to LEFT for example, and is skipped when
        // either group lacks that member.
        if (!from || !to) return;
        const uint8_t code = inputGainByte(from, fader);
        inputGainByte(to, fader) = code;
        showFader(j, fader, code);
        SetMemberInputGain(to, code, fader);
    });
}

}  // namespace editor::ModGroups
