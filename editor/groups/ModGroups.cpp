/*
 * Keeps the group code's shared state and carries a group's values into its members. The push
 * functions write a value into the member's image, send the command, then refresh an open edit
 * window; SyncGroupMembers runs them for the whole group. groupOutOfStep compares those images
 * with the record, and CheckGroupSync joins the two by asking the user before it pushes. The check
 * reads the images and not the devices, so it finds a difference only once the image shows it.
 * CloseZelvoGroup ends a group and frees its slot.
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
#include "editor/devicemodel/EditTitle.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/MessageBoxes.h"

#include <QWidget>

namespace editor::ModGroups {
namespace {

namespace Info = common::Info;
namespace Protocol = common::Protocol;
using InfoBlock = DeviceImages::DeviceInfoBlock;

// One instance of each for the whole program, handed out by reference through state(), hooks() and
// windowState(); reset() puts them back to their defaults.
State g_state;
Hooks g_hooks;
WindowState g_windowState;

using GroupHelpers::validDevice;

using GroupHelpers::record;

InfoBlock& infoOf(int16_t device) { return memberInfo(device); }

// A SAT member's edit window on INPUT, ROOM EQ or PRE X-OVER, a SUB member's on INPUT.
bool showsInputPage(int16_t device) {
    if (!EditState::windowOpen(device)) return false;
    const int16_t page = EditState::editPage(device);
    return isSubMember(device) ? page == 0 : (page == 0 || page == 3 || page == 4);
}

void send(int16_t device, uint8_t command, const ModTxRx::Params& params) {
    ModTxRx::TxCommand(device, command, params);
}

// The group-EQ bytes of band b in info-block order: type, frequency high, low, Q, gain.
std::array<uint8_t, 5> bandOf(const GroupRecord& g, int16_t b) {
    const size_t i = size_t(b);
    return {g.EqType[i], g.EqFreqHi[i], g.EqFreqLo[i], g.EqQ[i], g.EqGain[i]};
}
// Where each field starts in the info block. A field's five bands lie in consecutive bytes, so
// band 2 of the Q is at GroupEqQ + 2. The order must match that of bandOf, as both are walked with
// the same index.
constexpr std::array<int, 5> kBandFields{Info::GroupEqType, Info::GroupEqFreqHigh, Info::GroupEqFreqLow,
                                         Info::GroupEqQ, Info::GroupEqGain};

// Returns a reference into the record, valid as long as the record is. A device that is not a SUB
// gets the SAT offset.
const std::array<uint8_t, 3>& delayFor(const GroupRecord& g, int16_t device) {
    return isSubMember(device) ? g.SubDelayOffset : g.SatDelayOffset;
}

// The order a member's copies are compared in: delay, gain, bypass, then each band's frequency
// high byte first.
bool memberDiffers(const GroupRecord& g, int16_t device, bool withEq) {
    const InfoBlock& info = infoOf(device);
    const auto& delay = delayFor(g, device);
    for (int i = 0; i < 3; ++i)
        if (info[size_t(Info::GroupDelay + i)] != delay[size_t(i)]) return true;
    if (info[Info::GroupGain] != g.GainOffset) return true;
    // Without the EQ the comparison ends after delay and gain. The mute is not looked at in either
    // case.
    if (!withEq) return false;
    if (info[Info::GroupEqBypass] != g.EqBypass) return true;
    for (int16_t b = 0; b < 5; ++b) {
        const auto band = bandOf(g, b);
        // The sequence affects only how soon a difference is found, not the answer.
        for (int f : {1, 0, 2, 3, 4})
            if (info[size_t(kBandFields[size_t(f)] + b)] != band[size_t(f)]) return true;
    }
    return false;
}

// Re-entry guard of the periodic check: its question runs the event loop, where the group
// timer fires again.
int16_t g_checkBusy = 0;

}  // namespace

State& state() { return g_state; }
Hooks& hooks() { return g_hooks; }
WindowState& windowState() { return g_windowState; }

// The windows are deleted before the state is overwritten, since the slots hold the pointers
// needed to delete them. Deleting a window empties its QPointer, so a second call finds nothing to
// do.
void reset() {
    for (QPointer<QWidget>& window : g_state.EditGroupWindows) {
        if (!window) continue;
        window->hide();
        delete window.data();
    }
    g_state = State{};
    g_hooks = Hooks{};
    g_windowState = WindowState{};
    g_checkBusy = 0;
}

bool validGroup(int16_t group) { return group >= 0 && group < Groups::kGroupCount; }
// In use means exactly -1 here, whereas forEachLinkedGroup and CloseZelvoGroup take any value
// other than 0.
bool groupInUse(int16_t group) { return validGroup(group) && record(group).InUse == -1; }
bool isSubMember(int16_t device) { return validDevice(device) && isSubKind(Devices::record(device).Kind); }

// Indexes with the number as given, so callers check it with validDevice first; an invalid number
// would count as no SUB and be used on the SAT blocks.
InfoBlock& memberInfo(int16_t device) {
    auto& images = DeviceImages::state();
    return isSubMember(device) ? images.SubInfoBlocks[size_t(device)] : images.SatInfoBlocks[size_t(device)];
}

bool memberHoldsBand(int16_t group, int16_t member, int16_t band) {
    if (!validGroup(group) || !validDevice(member) || band < 0 || band > 4) return false;
    const auto bytes = bandOf(record(group), band);
    const InfoBlock& info = infoOf(member);
    for (size_t f = 0; f < bytes.size(); ++f)
        if (info[size_t(kBandFields[f] + band)] != bytes[f]) return false;
    return true;
}

void refreshMemberGraph(int16_t device) {
    if (showsInputPage(device)) graphs::RefreshGraph(device, 0);
}

// Unlike the other group values, the mute has no group byte of its own in the info block: it
// replaces the member's input mute among its parameters.
void PushMute(int16_t group, int16_t member) {
    if (!validGroup(group) || !validDevice(member)) return;
    const uint8_t mute = record(group).Mute;
    auto& images = DeviceImages::state();
    const bool sub = isSubMember(member);
    (sub ? images.SubParams[size_t(member)][common::SubParam::InputMute]
         : images.SatParams[size_t(member)][common::SatParam::InputMute]) = mute;
    send(member, Protocol::kCmdMute, {0, 0, mute, 0, 0, 0, 0, 0});
    // A SUB window is told of the mute on any page, through the hook; a SAT window only while it
    // shows an input-side page.
    if (sub) {
        if (EditState::windowOpen(member)) g_hooks.ShowMute_SUB(member, 0, mute);
    } else if (showsInputPage(member)) {
        editWindowPort(member).ShowMute(member, 0, mute);
    }
}

void PushGainOffset(int16_t group, int16_t member) {
    if (!validGroup(group) || !validDevice(member)) return;
    const uint8_t code = record(group).GainOffset;
    // The offset has its own byte in the info block, so the member's own input gain stays as it
    // is.
    infoOf(member)[Info::GroupGain] = code;
    send(member, Protocol::kCmdGain, {Protocol::kGainSectionGroup, 0, code, 0, 0, 0, 0, 0});
    if (showsInputPage(member)) editWindowPort(member).ShowGroupGainOffset(member);
}

void PushDelayOffset(int16_t group, int16_t member) {
    if (!validGroup(group) || !validDevice(member)) return;
    const auto delay = delayFor(record(group), member);
    InfoBlock& info = infoOf(member);
    for (int i = 0; i < 3; ++i) info[size_t(Info::GroupDelay + i)] = delay[size_t(i)];
    send(member, Protocol::kCmdDelay, {Protocol::kSectionGroup, 0, delay[0], delay[1], delay[2], 0, 0, 0});
    // Refreshed on any page of the window, where the gain offset needs an input-side page.
    if (EditState::windowOpen(member)) editWindowPort(member).ShowGroupDelayOffset(member);
}

void PushEqBypass(int16_t group, int16_t member) {
    if (!validGroup(group) || !validDevice(member)) return;
    const uint8_t bits = record(group).EqBypass;
    infoOf(member)[Info::GroupEqBypass] = bits;
    send(member, Protocol::kCmdEqBypass, {Protocol::kSectionGroup, 0, bits, 0, 0, 0, 0, 0});
    // The summed response is brought up to date even when no window is open; only the redraw
    // depends on the page shown.
    editWindowPort(member).SumGroupEqResponse(member);
    if (showsInputPage(member)) graphs::RefreshGraph(member, 0);
}

void PushEqBand(int16_t group, int16_t member, int16_t band, bool withCurve) {
    if (!validGroup(group) || !validDevice(member) || band < 0 || band > 4) return;
    const auto bytes = bandOf(record(group), band);
    InfoBlock& info = infoOf(member);
    for (size_t f = 0; f < bytes.size(); ++f) info[size_t(kBandFields[f] + band)] = bytes[f];
    send(member, Protocol::kCmdPeqBand,
         {Protocol::kSectionGroup, 0, uint8_t(band), bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]});
    // Stopping here leaves image and device with the new band but the member's response as it was,
    // so a caller that passes false has to see to the curve itself.
    if (!withCurve) return;
    // The member's curve of the band comes from the bytes it now holds, which are the group's.
    EditWindowPort& port = editWindowPort(member);
    // The band's response comes before the sum, which would otherwise add up the old curve.
    port.ComputeGroupEqBandResponse(member, band);
    port.SumGroupEqResponse(member);
    if (showsInputPage(member)) graphs::RefreshGraph(member, 0);
}

// A group sharing two flags is visited twice: if groups 0 and 3 both have links 0 and 2 set, a
// call for 0 visits 3 two times. visit must therefore do no harm when repeated. The starting group
// itself is never visited.
void forEachLinkedGroup(int16_t group, const std::function<void(int16_t linked)>& visit) {
    if (!validGroup(group)) return;
    const GroupRecord& source = record(group);
    for (size_t link = 0; link < source.Link.size(); ++link) {
        if (source.Link[link] == 0) continue;
        for (int16_t j = 0; j < Groups::kGroupCount; ++j) {
            const GroupRecord& target = record(j);
            if (j != group && target.InUse != 0 && target.Link[link] != 0) visit(j);
        }
    }
}

// Each byte is limited on its own: 0, 90 becomes 0, 70, and 1, 20 becomes 0, 20. The third byte of
// a delay is not passed in and stays as it is.
bool limitSatDelay(uint8_t& high, uint8_t& low) {
    bool changed = false;
    if (high != 0) {
        high = 0;
        changed = true;
    }
    if (low > 70) {
        low = 70;
        changed = true;
    }
    return changed;
}

// A role without a valid device needs no test here, as each push function returns at once for it.
void SyncGroupMembers(int16_t group) {
    if (!validGroup(group)) return;
    const GroupRecord& g = record(group);
    std::vector<int16_t> members{g.Role[RoleLeft], g.Role[RoleRight]};
    if (g.Layout == 1) members.push_back(g.Role[RoleSub]);
    // The SUB takes the EQ only while the group applies it there.
    const auto takesEq = [&](int16_t m) { return !(g.Layout == 1 && m == g.Role[RoleSub] && g.EqOnSub == 0); };
    // One value goes to all members before the next value starts, so the units change together
    // rather than one after the other.
    for (int16_t m : members) PushMute(group, m);
    for (int16_t m : members) PushGainOffset(group, m);
    for (int16_t m : members) PushDelayOffset(group, m);
    for (int16_t m : members)
        if (takesEq(m)) PushEqBypass(group, m);
    // Bands form the outer loop for the same reason: band 0 reaches the members that take the EQ
    // before band 1 is sent.
    for (int16_t b = 0; b < 5; ++b)
        for (int16_t m : members)
            if (takesEq(m)) PushEqBand(group, m, b, true);
}

bool groupOutOfStep(int16_t group) {
    if (!validGroup(group)) return false;
    const GroupRecord& g = record(group);
    for (int16_t r = 0; r < (g.Layout == 1 ? 3 : 2); ++r) {
        const int16_t d = g.Role[size_t(r)];
        // A role counts only when its device is also marked in Member; otherwise its image is not
        // compared.
        if (!validDevice(d) || g.Member[size_t(d)] == 0) continue;
        const uint8_t kind = Devices::record(d).Kind;
        if (isSatKind(kind) && memberDiffers(g, d, true)) return true;
        // A SUB that does not take the group EQ is compared on delay and gain alone.
        // SyncGroupMembers sends it no EQ, so comparing those bytes would report a difference that
        // a push cannot remove.
        if (isSubKind(kind) && memberDiffers(g, d, g.EqOnSub != 0)) return true;
    }
    return false;
}

void CheckGroupSync(int16_t group) {
    // The flag is shared by all groups: while the question for one is open, the check of any other
    // returns too.
    if (!groupInUse(group) || g_checkBusy == -1) return;
    // A reference, so the answer below is stored in the group's own entry. After a No this check
    // stays silent for the group until the entry is cleared, as CloseZelvoGroup does.
    auto& declined = Groups::state().GroupSyncDeclined[size_t(group)];
    if (!groupOutOfStep(group) || declined != 0) return;
    platform::FlagScope busy(g_checkBusy, -1);
    const QString text = QStringLiteral("Device(s) on the Group ") + record(group).Name +
                         QStringLiteral("not synchronized.\r\n\r\nDo you want synchronize?");
    const platform::Answer answer =
        platform::showMessage(text, QStringLiteral("Synchronize Group"), platform::Buttons::YesNo);
    if (answer == platform::Answer::No) {
        declined = -1;
        return;
    }
    declined = 0;
    // The group may have been dissolved while the question was open.
    if (groupInUse(group)) SyncGroupMembers(group);
}

// A group not in use skips the captions and the window, but its members, links and name are still
// cleared, so a repeated call does no harm.
void CloseZelvoGroup(int16_t group) {
    if (!validGroup(group)) return;
    auto& groups = Groups::state();
    GroupRecord& g = record(group);
    if (g.InUse != 0) {
        for (int16_t d = 1; d <= kMaxDevices; ++d) {
            if (g.Member[size_t(d)] == 0) continue;
            // The caption is touched only for a device that is both marked as a member and named
            // in one of the three roles.
            if (d != g.Role[RoleLeft] && d != g.Role[RoleRight] && d != g.Role[RoleSub]) continue;
            // Cleared before ComposeEditTitle is called for the open window.
            Devices::state().EditCaptionPrefix[size_t(d)].clear();
            if (EditState::windowOpen(d)) editWindowPort(d).ShowTitle(d, ComposeEditTitle(d));
        }
        {
            // The flag and ClosingGroup are set before close(), for the handlers that run during
            // it; the inner block ends the flag before the rest of the record is cleared.
            platform::FlagScope closing(groups.GroupClosing, -1);
            groups.ClosingGroup = group;
            if (QWidget* window = g_state.EditGroupWindows[size_t(group)]) window->close();
            g_state.EditGroupWindows[size_t(group)].clear();  // deleted once closed
            g.InUse = 0;  // what the window's close does; also when the group had no window
        }
        g.EqOnSub = 0;
        g.Window = 255;
    }
    // Clears the mark of every device, including any without a role. The roles and the gain, delay
    // and EQ values are not cleared here.
    for (int16_t d = 1; d <= kMaxDevices; ++d) g.Member[size_t(d)] = 0;
    g.Link.fill(0);
    g.InUse = 0;
    g.Name.clear();
    groups.GroupSyncDeclined[size_t(group)] = 0;
}

}  // namespace editor::ModGroups
