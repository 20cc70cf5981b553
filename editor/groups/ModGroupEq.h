#pragma once
#include "editor/groups/GroupEqGraph.h"

#include <QString>
#include <array>
#include <cstdint>

// The group EQ: five bands and a switch that every member takes (the SUB only while the group
// applies its EQ there), FLAT, the SUB-EQ flag, the presets, the group graph and its handles.
// A band is applied from its controls on the group window (frequency text, Q up-down, gain
// slider), its type and bypass bit from the group record; without a window from the record.
// Every edit is repeated on the groups linked with this one, one step deep.
namespace editor::ModGroupEq {

struct State {
    std::array<int16_t, 8> GroupCursorFlags{};  // non-zero: the group's handles are shown
    int16_t PopupItemIndex = 0;                 // the band whose type menu is open
    // The group graph as last drawn; all group windows have one drawing-area size.
    GroupEqGraph::GroupGraphGeometry GroupGraphGeometry;
};
State& state();
void reset();

// ---- Filling the window
void DrawGroupGraph(int16_t group);        // the graph's frame, without a curve
void RefreshGroupEqBypass(int16_t group);  // the EQ switch, yellow when a member's copy differs
void ShowGroupEqBands(int16_t group);      // each band's controls from the record, and its response
void RedrawGroupGraph(int16_t group);      // the total summed and drawn
void LoadGCursorGrp(int16_t group);        // the Cursor switch's colour and the handles
void ShowGraphCursorGrp(int16_t group);

// ---- Bands
void ShowGroupEqBand(int16_t group, int16_t band);        // controls into the record, shown
void ShowGroupEqBandBypass(int16_t group, int16_t band);
// Shows the band, recomputes and redraws, sends it to the members that differ, repeats it on
// the linked groups.
void LoadPEQGrp(int16_t group, int16_t band);
// Copies the band into one member's info block and sends command 5, only when the copy differs;
// nothing for a device that is no member in use, or the SUB while the group keeps its EQ off it.
void SendGroupEqBand(int16_t group, int16_t device, int16_t band);
// The band copied into every linked group and always sent to their members.
void LinkGroupEqBand(int16_t group, int16_t band);
void SetGroupBandType(int16_t group, int16_t band, int16_t type);  // 0 dB, bypass bit kept
void ToggleGroupBandBypass(int16_t group, int16_t band);
// The band's controls from the record, without applying them.
void putBandOnControls(int16_t group, int16_t band);

// ---- The EQ switch
void ShowGroupEqBypass(int16_t group, bool outOfSync);
void ToggleGroupEqBypass(int16_t group);  // flip, send, redraw, repeat on the linked groups
void SendGroupEqBypass(int16_t group);
void SendGroupEqBypassToMember(int16_t group, int16_t device);
void LinkGroupEqBypass(int16_t group);

// ---- FLAT: every band at 0 dB; a band without a gain (types 7..16) is bypassed instead
void SetGroupEqFlat(int16_t group);
void SendGroupEqFlat(int16_t group);  // every band to the members that take the EQ
void LinkGroupEqFlat(int16_t group);
void SetEqFlatFromAnotherGroup(int16_t group);

// ---- The SUB-EQ flag: on, the SUB takes the group EQ; off, a bypassed flat copy of it
void SetGroupSubEq(int16_t group);
void LinkGroupSubEq(int16_t group);

// ---- Presets (rows 0..9) and the periodic name check
void SelectedPresetGroupPEQMenuItem(int16_t group, int16_t preset);
// The group's EQ into user row n (0..2) and the preset file. Refused: nothing changed, a band value
// the editor does not save named to the user. NotWritten: the file could not be written (the row
// keeps the preset for this run all the same).
enum class PresetSave { Saved, Refused, NotWritten };
PresetSave SelectedSaveGrpEQMenuItem(int16_t group, int16_t slot);
// The preset name of each group in use by the lowest equal row, or "CUSTOM".
void CheckGroupPresets();

// ---- The members' curves: the group's band response into the member's band table, and the
// member's group-EQ total again.
void SumSatGroupEq(int16_t group, int16_t device, int16_t band);
void SumSubGroupEq(int16_t group, int16_t device, int16_t band);

// ---- Handles
void ToggleCursor(int16_t group);
// One step of a handle drag: where the handle goes and what the band's fields show; the band
// is stored and applied by ApplyHandleStep.
struct HandleStep {
    double left = 0, top = 0;  // the handle's top-left, drawing-area units
    QString frequencyText;     // whole hertz, cut
    QString gainText;          // tenths of a dB, cut downwards
    int16_t gainPosition = 31; // the fader's position for it
};
HandleStep dragGroupHandle(int16_t group, int16_t band, double left, double top, double dx, double dy);
void ApplyHandleStep(int16_t group, int16_t band, const HandleStep& step);

}  // namespace editor::ModGroupEq
