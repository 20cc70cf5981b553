#pragma once
#include "editor/devicemodel/EditState.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Forming a group and changing its members: which devices a field offers, the checks of a
// choice, and the two builders that take the group values from the LEFT unit and push them.
namespace editor::ModSelGroup {

struct State {
    int16_t SelGroupIsNew = 0;   // -1 forms a new group, 0 changes SelGroupTarget
    int16_t SelGroupTarget = 0;
    int16_t SelGroupLayout = 0;  // 0 LEFT / RIGHT, 1 LEFT / RIGHT + SUB; kept between openings
    int16_t SelGroupSlot = 0;    // the field whose list is open: 0 LEFT, 1 RIGHT, 2 SUB
};
State& state();
void reset();

// Address, " - ", interface name, " - ", the name without trailing blanks.
QString deviceCaption(int16_t device);
// -1 when the device may not join: on USB, a member of another group in use (the group being
// changed does not count), or the same address or non-empty unique ID as such a member.
int16_t IsDeviceInOtherGroup(int16_t device);
// In use, of a kind the field takes (SUB field kind 1, LEFT and RIGHT the SAT kinds) and free.
bool fitsField(int16_t device, int16_t field);
// The 25 items of the device list for a field: item d (1..24) shown when the device fits; item 0
// "Empty" only when none does.
std::vector<EditState::PopupItem> deviceListItems(int16_t field);
// The lowest free group, -1 when all eight are in use.
int16_t freeGroupSlot();

struct Choice {
    std::array<int16_t, 3> devices{};  // LEFT, RIGHT, SUB (0 none)
    int16_t layout = 0;
    QString name;
};
// The text of the first check the choice fails, in their order; none when it passes.
std::optional<QString> failedCheck(const Choice& choice);

// The group values from the LEFT unit into group g and its other members. A LEFT delay beyond
// the range a group takes is limited, and then also sent to the LEFT unit.
void BuildNewGroup(int16_t group, const Choice& choice);
void ApplyGroupChange(int16_t group, const Choice& choice);

}  // namespace editor::ModSelGroup
