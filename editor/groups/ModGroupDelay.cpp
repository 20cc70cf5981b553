/*
 * Carries a group's delays between the window's up-downs, the group record, the member devices and
 * the linked groups. SetGroupDelay handles a change on the controls: it repaints the text, updates
 * the record and offers the tab to the members, where SendGroupDelayToMember drops those that
 * already hold the value. LinkGroupDelay is a separate step that the caller has to run after the
 * record is up to date. Tab 0 is the L/R delay and tab 1 the SUB delay throughout.
 */
#include "editor/groups/ModGroups.h"
#include "editor/groups/GroupHelpers.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/groups/GroupView.h"
#include "editor/editwindow/FamilyValues.h"

// The two group delays: L/R for the SAT members, SUB for the SUB member; three bytes each
// (coarse high, coarse low, fine steps of 1/48 ms) in the record and in the members' info blocks.
namespace editor::ModGroups {
namespace {

using GroupHelpers::validDevice;
using GroupHelpers::record;
bool validTab(int16_t tab) { return tab == 0 || tab == 1; }

std::array<uint8_t, 3>& delayOf(GroupRecord& g, int16_t tab) { return tab == 0 ? g.SatDelayOffset : g.SubDelayOffset; }

// The unit is looked up per group, so it must be stored before a text is painted.
QString delayText(int16_t group, FamilyValues::DelaySteps d) {
    return FamilyValues::delayText(d, windowState().GroupDelayUnit[size_t(group)]);
}

// Positions of coarse high, coarse low and fine within the record's three bytes, as the
// FamilyValues helpers expect them.
constexpr std::array<int, 3> kDelayBytes{0, 1, 2};

// The tab's bytes as its up-downs show them: a delay held beyond their ends shows at the ends.
FamilyValues::DelaySteps shownDelay(const GroupRecord& g, int16_t tab) {
    return FamilyValues::shownDelay((tab == 0 ? g.SatDelayOffset : g.SubDelayOffset).data(), kDelayBytes,
                                    kGroupDelayCoarseMax[tab]);
}

// The record's delay of the tab on its up-downs and text.
void showDelay(int16_t group, int16_t tab) {
    const FamilyValues::DelaySteps shown = shownDelay(record(group), tab);
    View::setDelay(group, tab, {shown.whole, shown.fine});
    View::paintDelayText(group, tab, delayText(group, shown));
}

// The member of the tab's kind: SAT members take the L/R delay, the SUB member the SUB delay.
bool takesTab(int16_t device, int16_t tab) {
    const uint8_t kind = Devices::record(device).Kind;
    return tab == 0 ? isSatKind(kind) : isSubKind(kind);
}

}  // namespace

void SetGroupDelay(int16_t group, int16_t tab) {
    if (!validGroup(group) || !validTab(tab)) return;
    const std::optional<View::Delay> d = View::delay(group, tab);
    if (!d) return;
    const FamilyValues::DelaySteps controls{d->coarse, d->fine};
    View::paintDelayText(group, tab, delayText(group, controls));
    GroupRecord& g = record(group);
    // The helper gets the delay as the old record would show it next to what the controls hold
    // now. shownDelay is evaluated before the bytes are written, so it still describes the old
    // record.
    FamilyValues::takeShownDelay(delayOf(g, tab).data(), kDelayBytes, shownDelay(g, tab), controls);
    for (int16_t device = 1; device <= kMaxDevices; ++device)
        if (g.Member[size_t(device)] == -1) SendGroupDelayToMember(group, device, tab);
}

void StoreTypedGroupDelay(int16_t group, int16_t tab, int16_t whole, int16_t fine) {
    if (!validGroup(group) || !validTab(tab)) return;
    // Only the record changes: nothing is shown or sent from here.
    FamilyValues::storeDelay(delayOf(record(group), tab).data(), kDelayBytes, {whole, fine});
}

void ShowGroupDelays(int16_t group) {
    if (!validGroup(group)) return;
    // Only layout 1 has a SUB, so only there is the second tab filled.
    for (int16_t tab = 0; tab < (record(group).Layout == 1 ? 2 : 1); ++tab) showDelay(group, tab);
}

void SendGroupDelayToMember(int16_t group, int16_t device, int16_t tab) {
    if (!validGroup(group) || !validDevice(device) || !validTab(tab)) return;
    GroupRecord& g = record(group);
    // The member loops call this for devices of either kind; takesTab lets a SAT through for tab 0
    // and a SUB for tab 1.
    if (g.Member[size_t(device)] != -1 || Devices::record(device).InUse != -1 || !takesTab(device, tab)) return;
    const auto& images = DeviceImages::state();
    const auto& info = tab == 0 ? images.SatInfoBlocks[size_t(device)] : images.SubInfoBlocks[size_t(device)];
    const auto& delay = delayOf(g, tab);
    // The info block mirrors what the device holds. Equal bytes mean there is nothing to push, so
    // repeating the call costs no traffic.
    if (std::equal(delay.begin(), delay.end(), info.begin() + common::Info::GroupDelay)) return;
    PushDelayOffset(group, device);
}

void LinkGroupDelay(int16_t group, int16_t tab) {
    if (!validGroup(group) || !validTab(tab)) return;
    GroupRecord& source = record(group);
    forEachLinkedGroup(group, [&](int16_t j) {
        GroupRecord& target = record(j);
        // This return leaves the lambda only: a group without a SUB is passed over and the loop
        // goes on to the next linked group.
        if (tab == 1 && target.Layout != 1) return;
        delayOf(target, tab) = delayOf(source, tab);
        showDelay(j, tab);
        // Members are taken by role here and pushed without comparing, unlike in
        // SendGroupDelayToMember. A role that holds no valid device is skipped below.
        const std::vector<int16_t> members = tab == 0 ? std::vector<int16_t>{target.Role[RoleLeft], target.Role[RoleRight]}
                                                      : std::vector<int16_t>{target.Role[RoleSub]};
        for (int16_t d : members)
            if (validDevice(d)) PushDelayOffset(j, d);
    });
}

void ShowGroupDelayTexts(int16_t group) {
    if (!validGroup(group)) return;
    // The values come from the up-downs, not the record, so a change of unit rewrites the text and
    // leaves the stored delay alone.
    for (int16_t tab : {0, 1})
        if (const auto d = View::delay(group, tab)) View::paintDelayText(group, tab, delayText(group, {d->coarse, d->fine}));
}

void ShowGroupDelayTab(int16_t group, int16_t tab) {
    if (!validGroup(group) || !validTab(tab)) return;
    View::paintDelayTab(group, tab);
}

void SetGroupDelayUnit(int16_t group, int16_t unit) {
    if (!validGroup(group)) return;
    // Any value other than 0 counts as metres and is stored as 1. The texts are repainted last
    // because delayText reads this field.
    windowState().GroupDelayUnit[size_t(group)] = unit != 0 ? 1 : 0;
    View::paintDelayUnit(group, QString::fromUtf8(unit != 0 ? tr2("DELAY [m]", "延时 [m]") : tr2("DELAY [ms]", "延时 [ms]")));
    ShowGroupDelayTexts(group);
}

}  // namespace editor::ModGroups
