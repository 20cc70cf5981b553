#pragma once
#include "common/UnitValues.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Why Save Project or Save Program writes nothing, and the user's way out: every value a unit or a
// group holds that no file of the editor may carry, each named as its page numbers and shows it (a
// band also by its place among the strips and what its frequency box shows), under the place the
// user can reach to set it and what that place needs first: the login, the output mode that shows
// a crossover control, the bridge off, the unit on line, the group window's full layout. A value
// one control of a group's window sets for the group and its member is named once. One text for
// every save, in the user's language.
namespace editor::SaveRefusal {

// One held value: of unit `device` (1..24), or of group `group` (0..7) itself when `device` is 0.
struct Held {
    int16_t device = 0;
    int16_t group = -1;
    common::UnitValues::Fault fault;
    // The band's shape, for a group band held in a preset row rather than the group itself.
    std::optional<uint8_t> shape;
};

// The faults of the unit's images as held values.
std::vector<Held> ofUnit(int16_t device, const std::vector<common::UnitValues::Fault>& faults);
std::vector<Held> ofGroup(int16_t group, const std::vector<common::UnitValues::Fault>& faults);

enum class Save { Project, Program };
// The refusal. Places are read from the editor's tables as they stand: the unit's kind, model,
// login, GUI lock and bridge mode, and the groups in use.
QString notSavedText(std::span<const Held> held, Save save);

// The values alone, one line each as its window names and shows it, for a refusal that names the
// place itself (a group's preset, set in the group's window).
QStringList valueLines(std::span<const Held> held);

// How many values the text lists before it only counts the rest of a place.
constexpr int kListedValues = 20;

}  // namespace editor::SaveRefusal
