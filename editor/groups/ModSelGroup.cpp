/*
 * Picks the devices for a group and writes a finished choice into one of the group records. A
 * device list is built through fitsField, which asks IsDeviceInOtherGroup, and that skips the
 * group being changed, so SelGroupIsNew and SelGroupTarget must be set before a list is built.
 * failedCheck gives the message for an incomplete choice, while the two builders only test the
 * numbers and return silently. Both builders copy the LEFT unit's image into the record first,
 * then push to the units, and enter the members last.
 */
#include "editor/groups/ModSelGroup.h"
#include "editor/groups/GroupHelpers.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/groups/ModGroups.h"

namespace editor::ModSelGroup {
namespace {

namespace Info = common::Info;
State g_state;

using GroupHelpers::validDevice;

// The groups whose members a device may not share: those in use, but the one being changed.
bool considered(int16_t group) {
    // With SelGroupIsNew at -1 each group in use counts. With 0 and target 3, group 3 is passed
    // over, so its present members stay on offer.
    if (!ModGroups::groupInUse(group)) return false;
    return !(g_state.SelGroupIsNew == 0 && group == g_state.SelGroupTarget);
}

// The group values of the LEFT unit L into the record: mute, gain, the delay limited to the
// group range (true when that changed L's image), EQ bypass and bands.
bool takeFromLeft(GroupRecord& g, int16_t left) {
    auto& images = DeviceImages::state();
    auto& info = images.SatInfoBlocks[size_t(left)];
    g.Mute = images.SatParams[size_t(left)][common::SatParam::InputMute];
    g.GainOffset = info[Info::GroupGain];
    // Must run before the delay is copied below: it cuts the delay in the image itself, so that
    // image and record end up with the same limited value.
    const bool limited = ModGroups::limitSatDelay(info[Info::GroupDelay], info[Info::GroupDelay + 1]);
    for (int i = 0; i < 3; ++i) g.SatDelayOffset[size_t(i)] = info[size_t(Info::GroupDelay + i)];
    g.EqBypass = info[Info::GroupEqBypass];
    for (size_t b = 0; b < 5; ++b) {
        // Each EQ field lies in five consecutive bytes, one per band: band 2 has its type at
        // GroupEqType + 2 and its gain at GroupEqGain + 2.
        g.EqType[b] = info[Info::GroupEqType + b];
        g.EqFreqHi[b] = info[Info::GroupEqFreqHigh + b];
        g.EqFreqLo[b] = info[Info::GroupEqFreqLow + b];
        g.EqQ[b] = info[Info::GroupEqQ + b];
        g.EqGain[b] = info[Info::GroupEqGain + b];
    }
    return limited;
}

// The SUB delay has a record field of its own and is read from the SUB unit, so the LEFT delay
// does not replace it.
void takeSubDelay(GroupRecord& g, int16_t sub) {
    const auto& info = DeviceImages::state().SubInfoBlocks[size_t(sub)];
    for (int i = 0; i < 3; ++i) g.SubDelayOffset[size_t(i)] = info[size_t(Info::GroupDelay + i)];
}

void writeMembers(GroupRecord& g, const Choice& choice) {
    g.InUse = -1;
    g.Name = choice.name;
    g.Layout = choice.layout;
    // Cleared first, so that a device dropped from a changed group is no longer marked. The index
    // is the device number, and -1 marks a member.
    g.Member.fill(0);
    for (size_t d = 0; d <= 24; ++d) g.Unsynced[d] = 0;
    const auto [left, right, sub] = choice.devices;
    g.Member[size_t(left)] = -1;
    g.Member[size_t(right)] = -1;
    g.Role[RoleLeft] = left;
    g.Role[RoleRight] = right;
    if (choice.layout == 1) {
        g.Member[size_t(sub)] = -1;
        g.Role[RoleSub] = sub;
    }
}

// The builders index arrays with these numbers and rely on this test. A SUB number left over in a
// LEFT / RIGHT choice is ignored.
bool validChoice(const Choice& choice) {
    const auto [left, right, sub] = choice.devices;
    return validDevice(left) && validDevice(right) && (choice.layout != 1 || validDevice(sub));
}

}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }

QString deviceCaption(int16_t device) {
    if (!validDevice(device)) return QString();
    const DeviceRecord& r = Devices::record(device);
    const auto& names = ValueTables::InterfaceNames;
    // An interface number outside the table gives an empty name; the caption then keeps both
    // separators.
    const QString interfaceName =
        r.Interface >= 0 && size_t(r.Interface) < names.size() ? QString::fromLatin1(names[size_t(r.Interface)]) : QString();
    QString name = r.Name;
    while (name.endsWith(' ')) name.chop(1);
    return r.Address + QStringLiteral(" - ") + interfaceName + QStringLiteral(" - ") + name;
}

int16_t IsDeviceInOtherGroup(int16_t device) {
    if (!validDevice(device)) return -1;
    const DeviceRecord& r = Devices::record(device);
    if (r.Interface == 0) return -1;
    const auto& groups = Groups::state().ZelvoGroups;
    for (int16_t g = 0; g < Groups::kGroupCount; ++g) {
        if (!considered(g)) continue;
        const GroupRecord& group = groups[size_t(g)];
        if (group.Member[size_t(device)] == -1) return -1;
        for (int16_t m = 1; m <= kMaxDevices; ++m) {
            if (group.Member[size_t(m)] != -1) continue;
            const DeviceRecord& member = Devices::record(m);
            // Two table entries can describe the same unit: when device 2 is a member, device 5
            // with the same address is refused too.
            if (member.Address == r.Address) return -1;
            // Without the test for an empty ID, two entries that both lack one would count as the
            // same unit.
            if (!r.UniqueId.isEmpty() && member.UniqueId == r.UniqueId) return -1;
        }
    }
    return 0;
}

bool fitsField(int16_t device, int16_t field) {
    if (!validDevice(device) || field < 0 || field > 2) return false;
    const DeviceRecord& r = Devices::record(device);
    if (r.InUse == 0) return false;
    if (field == 2 ? !isSubKind(r.Kind) : !isSatKind(r.Kind)) return false;
    return IsDeviceInOtherGroup(device) == 0;
}

std::vector<EditState::PopupItem> deviceListItems(int16_t field) {
    // The index is the device number, which leaves index 0 for the placeholder and matches the 0
    // for "none" in Choice.
    std::vector<EditState::PopupItem> items(25);
    int count = 0;
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        EditState::PopupItem& item = items[size_t(d)];
        item.visible = fitsField(d, field);
        if (!item.visible) continue;
        item.caption = deviceCaption(d);
        ++count;
    }
    items[0].caption = QStringLiteral("Empty");
    items[0].visible = count == 0;
    return items;
}

int16_t freeGroupSlot() {
    for (int16_t g = 0; g < Groups::kGroupCount; ++g)
        if (Groups::state().ZelvoGroups[size_t(g)].InUse == 0) return g;
    return -1;
}

std::optional<QString> failedCheck(const Choice& choice) {
    // The tests for missing devices come before the comparison, so 0 and 0 asks for the LEFT
    // device instead of reporting equal ones. The SUB is not compared, because its field lists
    // another kind of device.
    if (choice.devices[0] == 0) return QStringLiteral("Please select a device for the Left");
    if (choice.devices[1] == 0) return QStringLiteral("Please select a device for the Right");
    if (choice.layout == 1 && choice.devices[2] == 0) return QStringLiteral("Please select a device for the Sub");
    if (choice.devices[0] == choice.devices[1]) return QStringLiteral("Please use different device for Left and Right");
    return std::nullopt;
}

// RIGHT receives mute, gain, delay and EQ, a SUB only mute and gain. The pushes are given just a
// group and a device, so the values must be in the record before the first push.
void BuildNewGroup(int16_t group, const Choice& choice) {
    if (!ModGroups::validGroup(group) || !validChoice(choice)) return;
    GroupRecord& g = Groups::state().ZelvoGroups[size_t(group)];
    const auto [left, right, sub] = choice.devices;
    const bool withSub = choice.layout == 1;
    g.EqOnSub = 0;
    const bool limited = takeFromLeft(g, left);
    ModGroups::PushMute(group, right);
    if (withSub) ModGroups::PushMute(group, sub);
    ModGroups::PushGainOffset(group, right);
    if (withSub) ModGroups::PushGainOffset(group, sub);
    // The LEFT unit keeps its own values, but a delay cut to the group range must reach it too:
    // the unit would otherwise keep a delay that its image, and so the sync check, no longer shows.
    if (limited) ModGroups::PushDelayOffset(group, left);
    ModGroups::PushDelayOffset(group, right);
    if (withSub) takeSubDelay(g, sub);
    ModGroups::PushEqBypass(group, right);
    for (int16_t b = 0; b < 5; ++b) ModGroups::PushEqBand(group, right, b, false);
    g.Link.fill(0);
    g.Window = 255;
    writeMembers(g, choice);
}

// Pushes to LEFT as well, so the result of takeFromLeft is not needed here. EqOnSub, Link and
// Window keep what the group had, where BuildNewGroup sets them anew.
void ApplyGroupChange(int16_t group, const Choice& choice) {
    if (!ModGroups::validGroup(group) || !validChoice(choice)) return;
    GroupRecord& g = Groups::state().ZelvoGroups[size_t(group)];
    const auto [left, right, sub] = choice.devices;
    const bool withSub = choice.layout == 1;
    takeFromLeft(g, left);
    if (withSub) takeSubDelay(g, sub);
    std::vector<int16_t> members{left, right};
    if (withSub) members.push_back(sub);
    // A SUB takes the EQ only when EqOnSub is -1. The capture copies sub by value, because a
    // structured binding cannot be captured directly before C++20.
    const auto takesEq = [&, sub = sub](int16_t m) { return !(withSub && m == sub && g.EqOnSub != -1); };
    for (int16_t m : members) ModGroups::PushMute(group, m);
    for (int16_t m : members) ModGroups::PushGainOffset(group, m);
    for (int16_t m : members) ModGroups::PushDelayOffset(group, m);
    for (int16_t m : members)
        if (takesEq(m)) ModGroups::PushEqBypass(group, m);
    // Band by band across the members: each unit that takes the EQ has band 0 before band 1 goes
    // out.
    for (int16_t b = 0; b < 5; ++b)
        for (int16_t m : members)
            if (takesEq(m)) ModGroups::PushEqBand(group, m, b, false);
    writeMembers(g, choice);
}

}  // namespace editor::ModSelGroup
