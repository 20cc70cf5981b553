/*
 * Keeps a group's five-band EQ in step between its record, its window, the member devices and the
 * linked groups. A band edit runs through LoadPEQGrp: controls into the record, response, graph,
 * members, then linked groups. The EQ switch and the presets chain similar steps themselves, while
 * FLAT and the SUB flag leave sending or linking to separate calls. ShowGroupEqBand writes the
 * controls back into the record, so code that changes a record first must put it on the controls
 * before calling it. Responses must be computed before SAT members are served, because their
 * curves copy them.
 */
#include "editor/groups/ModGroupEq.h"
#include "editor/groups/GroupHelpers.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatResponses.h"
#include "editor/groups/GroupEqPresets.h"
#include "editor/groups/GroupEqView.h"
#include "editor/groups/ModGroups.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/editwindow/PeqBands.h"
#include "editor/editwindow/SaveRefusal.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/ui/MessageBoxes.h"

#include <algorithm>
#include <cmath>

namespace editor::ModGroupEq {
namespace {

namespace MG = ModGroups;
namespace Info = common::Info;
namespace Protocol = common::Protocol;
namespace Presets = GroupEqPresets;

State g_state;

// The slider runs against the gain, two positions to a decibel, so +3 dB is position 25. The gain
// code runs with it and has its zero at 30.
constexpr int16_t kSliderZeroDb = 31;
constexpr uint8_t kGainZeroDb = 30;
constexpr uint8_t kBypassBit = 0x80;

using GroupHelpers::validDevice;
bool validBand(int16_t group, int16_t band) { return MG::validGroup(group) && band >= 0 && band < 5; }
using GroupHelpers::record;

// The order is type, frequency high, frequency low, Q, gain. LinkGroupEqBand and SetGroupSubEq
// index the result by these positions.
std::array<uint8_t, 5> bandOf(const GroupRecord& g, int16_t b) {
    const size_t i = size_t(b);
    return {g.EqType[i], g.EqFreqHi[i], g.EqFreqLo[i], g.EqQ[i], g.EqGain[i]};
}

// What the band's controls hold, or the record's values when the group has no window.
PeqBands::PeqControls controlsOf(int16_t group, int16_t band) {
    return View::controls(group, band).value_or(PeqBands::peqControlsFromBytes(bandOf(record(group), band)));
}

// A member in use that takes the group EQ: a SAT unit always, the SUB while EqOnSub is on.
bool takesEq(int16_t group, int16_t device) {
    if (!validDevice(device) || record(group).Member[size_t(device)] != -1) return false;
    const DeviceRecord& d = Devices::record(device);
    if (d.InUse != -1) return false;
    if (isSatKind(d.Kind)) return true;
    return isSubKind(d.Kind) && record(group).EqOnSub != 0;
}

// The band into a member that is sent it whatever it holds (a linked group's member).
void pushBandWithCurve(int16_t group, int16_t device, int16_t band) {
    if (!validDevice(device)) return;
    // The push comes first because the SUB's curve is computed from the copy the member then
    // holds. A SAT curve is copied from the group's own response, which the caller must have
    // computed already.
    MG::PushEqBand(group, device, band, false);
    if (MG::isSubMember(device)) SumSubGroupEq(group, device, band);
    else SumSatGroupEq(group, device, band);
    MG::refreshMemberGraph(device);
}

// LEFT, RIGHT, and the SUB while the group applies its EQ there.
std::vector<int16_t> linkedMembers(const GroupRecord& g) {
    // Roles are listed as they stand, even when one holds no device, so callers must check each
    // entry with validDevice.
    std::vector<int16_t> members{g.Role[RoleLeft], g.Role[RoleRight]};
    if (g.Layout == 1 && g.EqOnSub != 0) members.push_back(g.Role[RoleSub]);
    return members;
}

QString presetFolder() { return ServiceWindows::programFolder(); }

// The row's values beyond the group-EQ controls, each judged with the row's own band shapes.
std::vector<SaveRefusal::Held> heldOfRow(int16_t group, const Presets::PresetRow& row) {
    std::vector<SaveRefusal::Held> held = SaveRefusal::ofGroup(group, Presets::rowFaults(row));
    // Fault bands count from 1 and a row begins with its five type bytes, so band 3 reads its
    // shape from row[2]. The clamp keeps a band number outside 1 to 5 within those types.
    for (auto& h : held) h.shape = row[size_t(std::clamp(h.fault.band - 1, 0, 4))];
    return held;
}

void warn(const QString& text) {
    platform::showMessage(text, QString::fromUtf8(tr2("Warning", "警告")), platform::Buttons::Ok, platform::Icon::Warning);
}

}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }

// ---- Filling the window -----------------------------------------------------------------------

void DrawGroupGraph(int16_t group) {
    const std::optional<QRectF> area = View::drawingArea(group);
    if (!area) return;
    // The plot is built for group -1 instead of this group; RedrawGroupGraph is the one that
    // passes the real number.
    GroupEqGraph::GroupGraphPlot plot =
        GroupEqGraph::BuildGroupGraphPlot(-1, area->width(), area->height(), area->left(), area->top());
    g_state.GroupGraphGeometry = plot.geometry;
    View::setPlot(group, std::move(plot));
}

void RedrawGroupGraph(int16_t group) {
    if (!MG::validGroup(group)) return;
    const std::optional<QRectF> area = View::drawingArea(group);
    if (!area) {
        // With no drawing area there is nothing to plot, but the group's bands are still summed.
        GroupEqGraph::SumGroupEqBands(group);
        return;
    }
    GroupEqGraph::GroupGraphPlot plot =
        GroupEqGraph::BuildGroupGraphPlot(group, area->width(), area->height(), area->left(), area->top());
    // Copied before the plot is moved away. The groups share this one geometry, so handle scales
    // follow whichever group was plotted last.
    g_state.GroupGraphGeometry = plot.geometry;
    View::setPlot(group, std::move(plot));
}

void RefreshGroupEqBypass(int16_t group) {
    if (!MG::validGroup(group)) return;
    const GroupRecord& g = record(group);
    bool outOfSync = false;
    // The search stops at the first member whose stored bypass byte differs from the record. A SUB
    // counts only while it takes the group EQ, since SetGroupSubEq otherwise forces its bypass to
    // 1 and it would look out of step.
    for (int16_t d = 1; d <= kMaxDevices && !outOfSync; ++d) {
        if (g.Member[size_t(d)] != -1 || Devices::record(d).InUse != -1) continue;
        const uint8_t kind = Devices::record(d).Kind;
        const auto& images = DeviceImages::state();
        if (isSatKind(kind)) outOfSync = images.SatInfoBlocks[size_t(d)][Info::GroupEqBypass] != g.EqBypass;
        else if (isSubKind(kind) && g.EqOnSub != 0)
            outOfSync = images.SubInfoBlocks[size_t(d)][Info::GroupEqBypass] != g.EqBypass;
    }
    ShowGroupEqBypass(group, outOfSync);
}

void putBandOnControls(int16_t group, int16_t band) {
    if (!validBand(group, band)) return;
    // SuppressControlEvents is held at -1 while the controls are written, so filling them is not
    // mistaken for an edit by the user.
    platform::FlagScope quiet(globals().SuppressControlEvents, -1);
    View::setControls(group, band, PeqBands::peqControlsFromBytes(bandOf(record(group), band)));
}

void ShowGroupEqBands(int16_t group) {
    if (!MG::validGroup(group)) return;
    for (int16_t b = 0; b < 5; ++b) {
        // The controls must be filled first: ShowGroupEqBand reads them and would otherwise write
        // the previous contents over the record. The graph itself is not redrawn here.
        putBandOnControls(group, b);
        ShowGroupEqBand(group, b);
        GroupEqGraph::ComputeGroupBandResponse(group, b);
    }
}

void LoadGCursorGrp(int16_t group) {
    if (!MG::validGroup(group)) return;
    View::paintCursor(group, g_state.GroupCursorFlags[size_t(group)] != 0);
}

void ShowGraphCursorGrp(int16_t group) { LoadGCursorGrp(group); }

void ToggleCursor(int16_t group) {
    if (!MG::validGroup(group)) return;
    int16_t& flag = g_state.GroupCursorFlags[size_t(group)];
    flag = int16_t(flag == 0 ? 1 : 0);
    LoadGCursorGrp(group);
}

// ---- Bands ----------------------------------------------------------------------------------

void ShowGroupEqBand(int16_t group, int16_t band) {
    if (!validBand(group, band)) return;
    GroupRecord& g = record(group);
    PeqBands::PeqLook look;
    // Despite its name this also changes the record. The helper gets the controls together with
    // the band's present bytes, returns the new bytes and fills in the look to paint.
    const std::array<uint8_t, 5> bytes = PeqBands::peqBandFromControls(controlsOf(group, band), bandOf(g, band), look,
                                                                 g_state.GroupGraphGeometry.handleScale());
    const size_t b = size_t(band);
    // bytes[0] is deliberately not copied: the type is set elsewhere, by SetGroupBandType, a link
    // or a preset, and stays as the record has it.
    g.EqFreqHi[b] = bytes[1];
    g.EqFreqLo[b] = bytes[2];
    g.EqQ[b] = bytes[3];
    g.EqGain[b] = bytes[4];
    View::paintBand(group, band, look);
}

void ShowGroupEqBandBypass(int16_t group, int16_t band) {
    if (validBand(group, band)) View::paintBandBypass(group, band, (record(group).EqGain[size_t(band)] & kBypassBit) != 0);
}

void LoadPEQGrp(int16_t group, int16_t band) {
    if (!validBand(group, band)) return;
    // The order carries the data: the record is updated from the controls, the response is
    // computed from the band, and only then do the members and linked groups take both.
    ShowGroupEqBand(group, band);
    GroupEqGraph::ComputeGroupBandResponse(group, band);
    RedrawGroupGraph(group);
    for (int16_t d = 1; d <= kMaxDevices; ++d)
        if (record(group).Member[size_t(d)] == -1) SendGroupEqBand(group, d, band);
    LinkGroupEqBand(group, band);
}

void SendGroupEqBand(int16_t group, int16_t device, int16_t band) {
    if (!validBand(group, band) || !takesEq(group, device)) return;
    // A member that already holds these bytes is left alone, so repeating the call sends nothing
    // and does not recompute its curve.
    if (MG::memberHoldsBand(group, device, band)) return;
    pushBandWithCurve(group, device, band);
}

void LinkGroupEqBand(int16_t group, int16_t band) {
    if (!validBand(group, band)) return;
    const std::array<uint8_t, 5> bytes = bandOf(record(group), band);
    MG::forEachLinkedGroup(group, [&](int16_t a) {
        GroupRecord& target = record(a);
        const size_t b = size_t(band);
        target.EqType[b] = bytes[0];
        target.EqFreqHi[b] = bytes[1];
        target.EqFreqLo[b] = bytes[2];
        target.EqQ[b] = bytes[3];
        target.EqGain[b] = bytes[4];
        // The new bytes go onto the linked group's controls before ShowGroupEqBand reads them
        // back; the other way round the old control values would undo the copy.
        putBandOnControls(a, band);
        ShowGroupEqBand(a, band);
        GroupEqGraph::ComputeGroupBandResponse(a, band);
        RedrawGroupGraph(a);
        LoadGCursorGrp(a);
        // Linked members are pushed without asking whether they hold the band already, unlike in
        // SendGroupEqBand.
        for (int16_t d : linkedMembers(target)) pushBandWithCurve(a, d, band);
    });
}

void SetGroupBandType(int16_t group, int16_t band, int16_t type) {
    if (!validBand(group, band) || type < 0 || type > 16) return;
    GroupRecord& g = record(group);
    // The controls are worked out before the type changes, because without a window controlsOf
    // falls back to the record. The frequency comes from the record's two bytes.
    const PeqBands::PeqControls controls = PeqBands::peqControlsForShape(
        controlsOf(group, band), platform::dsp::PeqFrequencyFromBytes(g.EqFreqHi[size_t(band)], g.EqFreqLo[size_t(band)]));
    // This must be stored before LoadPEQGrp, which takes the type from the record and not from the
    // controls.
    g.EqType[size_t(band)] = uint8_t(type);
    {
        platform::FlagScope quiet(globals().SuppressControlEvents, -1);
        View::setControls(group, band, controls);
    }
    LoadPEQGrp(group, band);
}

void ToggleGroupBandBypass(int16_t group, int16_t band) {
    if (!validBand(group, band)) return;
    // Only bit 7 flips and the gain code stays: 30 becomes 158, and a second call makes it 30
    // again.
    record(group).EqGain[size_t(band)] ^= kBypassBit;
    ShowGroupEqBandBypass(group, band);
    LoadPEQGrp(group, band);
}

// ---- The EQ switch ------------------------------------------------------------------------------

void ShowGroupEqBypass(int16_t group, bool outOfSync) {
    if (!MG::validGroup(group)) return;
    // 1 reads as OFF and 0 as ON. Any other value gives no caption, and no lamp either unless the
    // members are out of step, so the switch keeps its look.
    const uint8_t bypass = record(group).EqBypass;
    std::optional<QString> caption;
    std::optional<View::Lamp> lamp;
    if (bypass == 1) caption = QStringLiteral("OFF");
    else if (bypass == 0) caption = QStringLiteral("ON");
    // Being out of step takes precedence over the on and off lamps, while the caption still tells
    // the group's own setting.
    if (outOfSync) lamp = View::Lamp::OutOfSync;
    else if (caption) lamp = bypass == 1 ? View::Lamp::Dark : View::Lamp::Lit;
    View::paintEqSwitch(group, caption, lamp);
}

void ToggleGroupEqBypass(int16_t group) {
    if (!MG::validGroup(group)) return;
    uint8_t& bypass = record(group).EqBypass;
    // Any value other than 0 becomes 0, so an odd value is put right by the first press.
    bypass = bypass == 0 ? 1 : 0;
    SendGroupEqBypass(group);
    RedrawGroupGraph(group);
    LinkGroupEqBypass(group);
}

void SendGroupEqBypass(int16_t group) {
    if (!MG::validGroup(group)) return;
    ShowGroupEqBypass(group, false);
    for (int16_t d = 1; d <= kMaxDevices; ++d)
        if (record(group).Member[size_t(d)] == -1) SendGroupEqBypassToMember(group, d);
}

void SendGroupEqBypassToMember(int16_t group, int16_t device) {
    if (!MG::validGroup(group) || !takesEq(group, device)) return;
    // The comparison is with the member's info block; a match saves the command.
    if (MG::memberInfo(device)[Info::GroupEqBypass] == record(group).EqBypass) return;
    MG::PushEqBypass(group, device);
}

void LinkGroupEqBypass(int16_t group) {
    if (!MG::validGroup(group)) return;
    const uint8_t bypass = record(group).EqBypass;
    MG::forEachLinkedGroup(group, [&](int16_t a) {
        record(a).EqBypass = bypass;
        ShowGroupEqBypass(a, false);
        RedrawGroupGraph(a);
        // Here the push is unconditional, and validDevice filters out roles that hold no device.
        for (int16_t d : linkedMembers(record(a)))
            if (validDevice(d)) MG::PushEqBypass(a, d);
    });
}

// ---- FLAT ---------------------------------------------------------------------------------------

void SetGroupEqFlat(int16_t group) {
    if (!MG::validGroup(group)) return;
    GroupRecord& g = record(group);
    for (int16_t band = 0; band < 5; ++band) {
        const size_t b = size_t(band);
        PeqBands::PeqControls controls = controlsOf(group, band);
        // Only the gain moves to 0 dB; the other values are written back as they were read.
        controls.gainPosition = kSliderZeroDb;
        {
            platform::FlagScope quiet(globals().SuppressControlEvents, -1);
            View::setControls(group, band, controls);
        }
        // A filter without a gain cannot be flattened: it is bypassed instead.
        if (g.EqType[b] >= 7 && g.EqType[b] <= 16) {
            // The result is 158, the 0 dB code with bit 7 set. It goes into the record before
            // ShowGroupEqBand, which hands the record's bytes on with the controls.
            g.EqGain[b] = kGainZeroDb | kBypassBit;
            ShowGroupEqBandBypass(group, band);
        }
        ShowGroupEqBand(group, band);
        GroupEqGraph::ComputeGroupBandResponse(group, band);
    }
    // So far only this group's record and window have changed. SendGroupEqFlat and LinkGroupEqFlat
    // pass the result on and must run after this.
    RedrawGroupGraph(group);
}

void SendGroupEqFlat(int16_t group) {
    if (!MG::validGroup(group)) return;
    const GroupRecord& g = record(group);
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        // The SUB is passed over when the group does not apply its EQ there. For the others
        // SendGroupEqBand still drops bands that are already equal.
        if (g.Member[size_t(d)] != -1 || (g.EqOnSub == 0 && d == g.Role[RoleSub])) continue;
        for (int16_t b = 0; b < 5; ++b) SendGroupEqBand(group, d, b);
    }
}

void LinkGroupEqFlat(int16_t group) { MG::forEachLinkedGroup(group, [](int16_t a) { SetEqFlatFromAnotherGroup(a); }); }

// Sets and sends, but does not link onwards. That keeps linked groups from calling each other in
// an endless round.
void SetEqFlatFromAnotherGroup(int16_t group) {
    SetGroupEqFlat(group);
    SendGroupEqFlat(group);
}

// ---- The SUB-EQ flag ----------------------------------------------------------------------------

void SetGroupSubEq(int16_t group) {
    if (!MG::validGroup(group)) return;
    const GroupRecord& g = record(group);
    if (g.Layout == 0) return;
    const bool on = g.EqOnSub != 0;
    {
        platform::FlagScope quiet(globals().SuppressControlEvents, -1);
        View::paintEqSub(group, on);
    }
    const int16_t sub = g.Role[RoleSub];
    if (!validDevice(sub)) return;
    // No comparison: the SUB is sent its whole copy each time, one command 6 and five command 5.
    auto& info = DeviceImages::state().SubInfoBlocks[size_t(sub)];
    // With the flag off, the SUB's copy is bypassed whatever the group's own switch says. The
    // group's record is not touched, so turning the flag on again restores its settings.
    info[Info::GroupEqBypass] = on ? g.EqBypass : 1;
    ModTxRx::TxCommand(sub, Protocol::kCmdEqBypass, {Protocol::kSectionGroup, 0, info[Info::GroupEqBypass], 0, 0, 0, 0, 0});
    EditWindowPort& port = editWindowPort(sub);
    for (int16_t band = 0; band < 5; ++band) {
        std::array<uint8_t, 5> bytes = bandOf(g, band);
        // bytes is a local copy, so the group keeps its gain while the SUB gets 0 dB. The plain 30
        // also clears the band's bypass bit in the SUB.
        if (!on) bytes[4] = kGainZeroDb;
        // The info block stores each field for five bands in a row, so band 2 has its type at
        // GroupEqType + 2. The offsets follow the order of bandOf, which lets one index serve both
        // arrays.
        const std::array<int, 5> at{Info::GroupEqType + band, Info::GroupEqFreqHigh + band, Info::GroupEqFreqLow + band,
                                    Info::GroupEqQ + band, Info::GroupEqGain + band};
        for (size_t f = 0; f < at.size(); ++f) info[size_t(at[f])] = bytes[f];
        // The command is built from the info block just written, so what is sent and what is
        // remembered cannot differ.
        ModTxRx::TxCommand(sub, Protocol::kCmdPeqBand,
                           {Protocol::kSectionGroup, 0, uint8_t(band), info[size_t(at[0])], info[size_t(at[1])],
                            info[size_t(at[2])], info[size_t(at[3])], info[size_t(at[4])]});
        // Band responses are recomputed only while the flag is on; the sum below is refreshed in
        // both cases.
        if (on) port.ComputeGroupEqBandResponse(sub, band);
    }
    port.SumGroupEqResponse(sub);
    if (EditState::windowOpen(sub) && EditState::editPage(sub) == 0) graphs::RefreshGraph(sub, 0);
}

void LinkGroupSubEq(int16_t group) {
    if (!MG::validGroup(group) || record(group).Layout != 1) return;
    const int16_t flag = record(group).EqOnSub;
    MG::forEachLinkedGroup(group, [&](int16_t a) {
        GroupRecord& target = record(a);
        // A group whose flag already agrees is skipped, which spares its SUB the six commands that
        // SetGroupSubEq sends without comparing.
        if (target.Layout != 1 || target.EqOnSub == flag) return;
        target.EqOnSub = flag;
        SetGroupSubEq(a);
    });
}

// ---- Presets ------------------------------------------------------------------------------------

void SelectedPresetGroupPEQMenuItem(int16_t group, int16_t preset) {
    if (!MG::validGroup(group) || preset < 0 || preset >= Presets::kPresetRows) return;
    int16_t& index = Presets::state().GroupPresetIndex[size_t(group)];
    // Choosing the preset that is already marked does nothing, not even a resend.
    if (index == preset) return;
    // SAVE writes no row holding such a value: this one did not come from a save.
    const Presets::PresetRow& row = Presets::state().GroupEqPresets[size_t(preset)];
    // The row is judged before the index, the record or a control changes, so a refusal leaves the
    // group as it was.
    if (const auto held = heldOfRow(group, row); !held.empty()) {
        warn(QString::fromUtf8(tr2("The preset %1 is not loaded: it holds values the editor does not save:",
                                   "预设 %1 没有载入: 其中有编辑器不保存的值:"))
                 .arg(Presets::presetName(preset)) +
             QLatin1Char('\n') + SaveRefusal::valueLines(held).join(QLatin1Char('\n')));
        return;
    }
    index = preset;
    // The whole row is in the record before the loop starts; putBandOnControls then shows it band
    // by band ahead of ShowGroupEqBand.
    Presets::setGroupRow(record(group), Presets::state().GroupEqPresets[size_t(preset)]);
    for (int16_t b = 0; b < 5; ++b) {
        putBandOnControls(group, b);
        ShowGroupEqBand(group, b);
        GroupEqGraph::ComputeGroupBandResponse(group, b);
        for (int16_t d = 1; d <= kMaxDevices; ++d)
            if (record(group).Member[size_t(d)] == -1) SendGroupEqBand(group, d, b);
        LinkGroupEqBand(group, b);
    }
    // The group's own graph is drawn once, after the fifth band, instead of after each one.
    RedrawGroupGraph(group);
    View::paintPresetName(group, Presets::presetName(index));
}

PresetSave SelectedSaveGrpEQMenuItem(int16_t group, int16_t slot) {
    if (!MG::validGroup(group) || slot < 0 || slot > 2) return PresetSave::Refused;
    // Slots 0 to 2 are rows 7 to 9, so slot 1 is row 8. The factory rows cannot be reached from
    // here.
    const int16_t row = int16_t(Presets::kFirstUserRow + slot);
    const Presets::PresetRow bands = Presets::groupRow(record(group));
    // Choosing a row refuses what the save would not write, so the save writes only what it takes.
    if (const auto held = heldOfRow(group, bands); !held.empty()) {
        warn(QString::fromUtf8(tr2("The preset %1 is not saved: the group's EQ holds values beyond what its controls "
                                   "set, and such a preset does not load again. Set each value below in this window, "
                                   "then save again:",
                                   "预设 %1 没有保存: 编组的 EQ 中有超出控件设置范围的值, 这样的预设无法再次调入。"
                                   "请在本窗口中逐一设置以下各值, 然后再次保存:"))
                 .arg(Presets::presetName(row)) +
             QLatin1Char('\n') + SaveRefusal::valueLines(held).join(QLatin1Char('\n')));
        return PresetSave::Refused;
    }
    // The table and the index are updated before the file is written. If writing fails, the caller
    // gets NotWritten, but the row can still be chosen during this run.
    Presets::state().GroupPresetIndex[size_t(group)] = row;
    Presets::state().GroupEqPresets[size_t(row)] = bands;
    const bool written = Presets::writeUserPresets(Presets::presetFilePath(presetFolder()));
    View::paintPresetName(group, Presets::presetName(row));
    return written ? PresetSave::Saved : PresetSave::NotWritten;
}

void CheckGroupPresets() {
    for (int16_t g = 0; g < Groups::kGroupCount; ++g) {
        if (record(g).InUse == 0) continue;
        // When several rows are equal the lowest wins. A group that matches none gets index 10 and
        // the name CUSTOM.
        const int16_t row = Presets::matchingPreset(g);
        Presets::state().GroupPresetIndex[size_t(g)] = row;
        View::paintPresetName(g, Presets::presetName(row));
    }
}

// ---- The members' curves --------------------------------------------------------------------------

void SumSatGroupEq(int16_t group, int16_t device, int16_t band) {
    graphs::SatDeviceResponses* r = graphs::deviceResponses(device);
    if (!validBand(group, band) || !validDevice(device) || !r) return;
    // This copies the group's finished response instead of computing it again, so
    // ComputeGroupBandResponse must have run for the band. Only then is the device's total summed.
    r->SatGroupEqBandResponses[size_t(band)] = GroupEqGraph::state().GroupBandResponses[size_t(group)][size_t(band)];
    graphs::SumSatGroupEqResponse(device);
}

void SumSubGroupEq(int16_t group, int16_t device, int16_t band) {
    if (!validBand(group, band) || !validDevice(device)) return;
    // The SUB's band table belongs to its own window's code: it takes the band from the copy it
    // now holds, which equals the group's.
    EditWindowPort& port = editWindowPort(device);
    port.ComputeGroupEqBandResponse(device, band);
    port.SumGroupEqResponse(device);
}

// ---- Handles --------------------------------------------------------------------------------------

HandleStep dragGroupHandle(int16_t group, int16_t band, double left, double top, double dx, double dy) {
    HandleStep out;
    if (!validBand(group, band)) return out;
    // The scale belongs to the last plot built, so left and top must be positions in that same
    // plot. This function only computes a step; ApplyHandleStep stores it.
    const graphs::GraphScale scale = g_state.GroupGraphGeometry.handleScale();
    const uint8_t type = record(group).EqType[size_t(band)];
    // Bell, shelves and band pass follow the pointer up and down; the rest only sideways.
    const bool withGain = type <= 6 || type == 13;
    const graphs::HandleStep step = graphs::dragBandHandle(scale, left, top, dx, dy, withGain);
    out.left = step.left;
    out.top = step.top;
    // A handle that keeps its height still gives its band the gain it shows.
    const double db = withGain ? step.db : std::clamp(scale.dbAt(step.top + scale.HandleOffset), -15.0, 15.0);
    // Rounds down to tenths, so -2.34 becomes -2.4. The tiny addition keeps a product such as
    // 22.9999999999 at 2.3 instead of dropping it to 2.2.
    const double tenths = std::floor(db * 10.0 + 1e-9) / 10.0;
    out.gainText = FamilyValues::decimalText(tenths);
    // The slider is coarser than the text: +2.3 dB gives 31 - 4.6 = 26.4 and so position 26. The
    // clamp starts at 1, which is +15 dB.
    out.gainPosition = int16_t(std::clamp<long>(std::lround(kSliderZeroDb - 2 * tenths), 1, PeqBands::kPeqSliderMax));
    // The frequency is clamped to the permitted range first and then cut to whole hertz, not
    // rounded.
    out.frequencyText = QString::number(int(std::clamp(step.hz, double(platform::dsp::kPeqFrequencyMinHz),
                                                       double(platform::dsp::kPeqFrequencyMaxHz))));
    return out;
}

void ApplyHandleStep(int16_t group, int16_t band, const HandleStep& step) {
    if (!validBand(group, band)) return;
    GroupRecord& g = record(group);
    const size_t b = size_t(band);
    const std::array<uint8_t, 2> f = platform::dsp::PeqFrequencyBytes(step.frequencyText.toInt());
    g.EqFreqHi[b] = f[0];
    g.EqFreqLo[b] = f[1];
    // Position and gain code run in opposite directions, hence the subtraction. The band's bypass
    // bit is carried over, so dragging a bypassed band does not switch it on.
    g.EqGain[b] = uint8_t(PeqBands::kPeqSliderMax - step.gainPosition) | (g.EqGain[b] & kBypassBit);
    // Starting from the present controls keeps the values a drag does not touch. Frequency and
    // gain must be set here as well, because LoadPEQGrp rebuilds the record from the controls.
    PeqBands::PeqControls controls = controlsOf(group, band);
    controls.frequencyText = step.frequencyText;
    controls.gainPosition = step.gainPosition;
    {
        platform::FlagScope quiet(globals().SuppressControlEvents, -1);
        View::setControls(group, band, controls);
    }
    LoadPEQGrp(group, band);
}

}  // namespace editor::ModGroupEq
