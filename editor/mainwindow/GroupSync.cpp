/*
 * Compares the editor's copies of a device's group values with the groups that hold the device,
 * and sends what differs. The public calls choose the SAT or SUB images with a flag and share the
 * code below. checkAndUpdate compares and asks before it changes a device, while store goes
 * straight on for a device that is on-line. Both end in synchronise, which updates the editor's
 * copy before it sends a command, so a second run with unchanged groups finds nothing left to
 * send.
 */
#include "editor/mainwindow/GroupSync.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/mainwindow/DeviceLinkOps.h"
#include "platform/ui/MessageBoxes.h"

namespace editor::GroupSync {
namespace {

using InfoBlock = DeviceImages::DeviceInfoBlock;
namespace SatParam = common::SatParam;
namespace SubParam = common::SubParam;
namespace Info = common::Info;
namespace Protocol = common::Protocol;

// Groups count from 0 and devices from 1, hence the different lower bounds. Both numbers index
// their tables directly, so these tests must come before any access.
bool validGroup(int16_t group) { return group >= 0 && group < Groups::kGroupCount; }
bool validDevice(int16_t device) { return device >= 1 && device <= kMaxDevices; }

// Returns a reference into the record, not a copy, so it must not outlive the record.
const std::array<uint8_t, 3>& groupDelay(const GroupRecord& g, bool sat) {
    return sat ? g.SatDelayOffset : g.SubDelayOffset;
}

// The field numbers follow the order in the info block, where the bands of one field lie together:
// field f of band b is at GroupEqType + f * GroupEqBandCount + b. The Q of band 2 is therefore at
// GroupEqType + 3 * GroupEqBandCount + 2.
uint8_t bandByte(const GroupRecord& g, int field, int band) {
    switch (field) {
    case 0: return g.EqType[size_t(band)];
    case 1: return g.EqFreqHi[size_t(band)];
    case 2: return g.EqFreqLo[size_t(band)];
    case 3: return g.EqQ[size_t(band)];
    default: return g.EqGain[size_t(band)];
    }
}

// Mute takes no part in the comparison, so a difference in mute alone raises no question;
// synchronise still brings it in line once it runs.
bool gainOrDelayDiffer(const GroupRecord& g, const InfoBlock& info, bool sat) {
    if (info[Info::GroupGain] != g.GainOffset) return true;
    const auto& delay = groupDelay(g, sat);
    for (int i = 0; i < 3; ++i)
        if (info[size_t(Info::GroupDelay + i)] != delay[size_t(i)]) return true;
    return false;
}

bool eqDiffers(const GroupRecord& g, const InfoBlock& info) {
    if (info[Info::GroupEqBypass] != g.EqBypass) return true;
    for (int field = 0; field < 5; ++field)
        for (int b = 0; b < 5; ++b)
            if (info[size_t(Info::GroupEqType + field * Info::GroupEqBandCount + b)] != bandByte(g, field, b))
                return true;
    return false;
}

// The synchronisation steps of group g into device d; each value is copied and sent only when it
// differs. The results of the commands are not used: a device that fails is marked off-line by
// the exit and its later commands are refused without sending.
void synchronise(GroupRecord& g, int16_t d, InfoBlock& info, uint8_t& mute, bool sat) {
    if (sat) {
        // The device takes a SAT group delay of at most 0, 70, x.
        if (g.SatDelayOffset[0] != 0) g.SatDelayOffset[0] = 0;
        // The limit is written into the group's record itself, so later members get the limited
        // value too: 0, 90, 5 becomes 0, 70, 5. It must come before the comparison below, or the
        // device would be sent the larger value.
        if (g.SatDelayOffset[1] > 70) g.SatDelayOffset[1] = 70;
    }
    const auto& delay = groupDelay(g, sat);
    if (info[Info::GroupDelay] != delay[0] || info[Info::GroupDelay + 1] != delay[1] ||
        info[Info::GroupDelay + 2] != delay[2]) {
        // One command carries all three bytes, so a single differing byte sends the whole delay.
        // The copy is updated first and therefore holds what was requested, not what the device
        // confirmed.
        for (int i = 0; i < 3; ++i) info[size_t(Info::GroupDelay + i)] = delay[size_t(i)];
        DeviceLinkOps::sendCommand(d, Protocol::kCmdDelay,
                                   {Protocol::kSectionGroup, 0, delay[0], delay[1], delay[2], 0, 0, 0});
    }
    if (info[Info::GroupGain] != g.GainOffset) {
        info[Info::GroupGain] = g.GainOffset;
        DeviceLinkOps::sendCommand(d, Protocol::kCmdGain,
                                   {Protocol::kGainSectionGroup, 0, g.GainOffset, 0, 0, 0, 0, 0});
    }
    if (mute != g.Mute) {
        mute = g.Mute;
        DeviceLinkOps::sendCommand(d, Protocol::kCmdMute, {0, 0, g.Mute, 0, 0, 0, 0, 0});
    }
    // This must match the test in CompareDeviceWithGroup_SUB. Otherwise the comparison could
    // report an EQ difference that is never sent, and the question would return after each read.
    if (!sat && g.EqOnSub == 0) return;
    if (info[Info::GroupEqBypass] != g.EqBypass) {
        info[Info::GroupEqBypass] = g.EqBypass;
        DeviceLinkOps::sendCommand(d, Protocol::kCmdEqBypass, {Protocol::kSectionGroup, 0, g.EqBypass, 0, 0, 0, 0, 0});
    }
    for (int b = 0; b < 5; ++b) {
        bool differs = false;
        for (int field = 0; field < 5; ++field)
            differs = differs ||
                      info[size_t(Info::GroupEqType + field * Info::GroupEqBandCount + b)] != bandByte(g, field, b);
        // A command carries a whole band, so a change of Q in band 2 sends one command with all
        // five of its values, and the equal bands send none.
        if (!differs) continue;
        for (int field = 0; field < 5; ++field)
            info[size_t(Info::GroupEqType + field * Info::GroupEqBandCount + b)] = bandByte(g, field, b);
        DeviceLinkOps::sendCommand(d, Protocol::kCmdPeqBand,
                                   {Protocol::kSectionGroup, 0, uint8_t(b), g.EqType[size_t(b)], g.EqFreqHi[size_t(b)],
                                    g.EqFreqLo[size_t(b)], g.EqQ[size_t(b)], g.EqGain[size_t(b)]});
    }
}

InfoBlock& infoOf(int16_t d, bool sat) {
    auto& images = DeviceImages::state();
    return sat ? images.SatInfoBlocks[size_t(d)] : images.SubInfoBlocks[size_t(d)];
}

// Mute lives in the parameter image and not in the info block, so synchronise receives it as a
// separate reference that it can write through.
uint8_t& muteOf(int16_t d, bool sat) {
    auto& images = DeviceImages::state();
    return sat ? images.SatParams[size_t(d)][SatParam::InputMute] : images.SubParams[size_t(d)][SubParam::InputMute];
}

// When several groups hold the device, each is compared after the earlier ones have been applied,
// so an accepted group with a higher number overwrites the values of a lower one.
void checkAndUpdate(int16_t d, bool sat) {
    if (!validDevice(d)) return;
    auto& groups = Groups::state();
    for (int16_t g = 0; g < Groups::kGroupCount; ++g) {
        GroupRecord& group = groups.ZelvoGroups[size_t(g)];
        if (group.InUse == 0 || group.Member[size_t(d)] == 0) continue;
        const int16_t differs = sat ? CompareDeviceWithGroup_SAT(g, d) : CompareDeviceWithGroup_SUB(g, d);
        if (differs != -1) continue;
        groups.GroupSyncDeclined[size_t(g)] = 0;
        const platform::Answer answer = platform::showMessage(
            tr2("Do you want to synchronize the device with the Group?", "您是否要将设备与编组同步?"),
            tr2("Connect", "连接"), platform::Buttons::YesNo);
        if (answer != platform::Answer::Yes) {
            // A refusal marks just this device in this group as unsynced; the loop goes on to the
            // next group.
            group.Unsynced[size_t(d)] = -1;
            continue;
        }
        group.Unsynced[size_t(d)] = 0;
        synchronise(group, d, infoOf(d, sat), muteOf(d, sat), sat);
    }
}

void store(int16_t d, bool sat) {
    if (!validDevice(d)) return;
    for (GroupRecord& group : Groups::state().ZelvoGroups) {
        if (group.InUse == 0 || group.Member[size_t(d)] == 0) continue;
        // Tested anew for each group, because a failed command can take the device off-line during
        // the loop. The remaining groups then keep their Unsynced mark as it was.
        if (Devices::record(d).IsOnline != -1) continue;
        group.Unsynced[size_t(d)] = 0;
        synchronise(group, d, infoOf(d, sat), muteOf(d, sat), sat);
    }
}

}  // namespace

int16_t CompareDeviceWithGroup_SUB(int16_t group, int16_t device) {
    // Invalid numbers give the same answer as equal values, so they lead to no question and no
    // command.
    if (!validGroup(group) || !validDevice(device)) return 0;
    const GroupRecord& g = Groups::state().ZelvoGroups[size_t(group)];
    const InfoBlock& info = infoOf(device, false);
    if (gainOrDelayDiffer(g, info, false)) return -1;
    if (g.EqOnSub == 0) return 0;
    return eqDiffers(g, info) ? -1 : 0;
}

int16_t CompareDeviceWithGroup_SAT(int16_t group, int16_t device) {
    if (!validGroup(group) || !validDevice(device)) return 0;
    const GroupRecord& g = Groups::state().ZelvoGroups[size_t(group)];
    const InfoBlock& info = infoOf(device, true);
    // The conditional applies to the whole "or" expression. A SAT device has its EQ compared in
    // every case; EqOnSub plays no part here.
    return gainOrDelayDiffer(g, info, true) || eqDiffers(g, info) ? -1 : 0;
}

void CheckandUpdateParameterOftheGroup_SUB(int16_t device) { checkAndUpdate(device, false); }
void CheckandUpdateParameterOftheGroup_SAT(int16_t device) { checkAndUpdate(device, true); }
void StoreParameterOfTheGroup_SUB(int16_t device) { store(device, false); }
void StoreParameterOfTheGroup_SAT(int16_t device) { store(device, true); }

}  // namespace editor::GroupSync
