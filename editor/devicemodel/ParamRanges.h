#pragma once
#include "common/UnitValues.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"

#include <QString>
#include <optional>

// A value no unit can hold (common/UnitValues.h), as the editor names it to the user: the field as
// its window names it and the value as the window shows it. Images and records from outside
// (program, project, backup and start-up files, blocks read from a unit) are judged before anything
// of them is taken.
namespace editor::ParamRanges {

struct Fault {
    int byte = -1;      // offset in its image (the first of a two-byte value); -1 outside one
    int value = 0;      // the value found (two-byte values whole)
    QString parameter;  // e.g. "gate threshold", "PEQ band 34 of the input Q"
    QString shown;      // the value as the window shows it: "110 %", "201 ms", "-5 dB"
    QString unit;       // where it lies when that is not said by the caller: a unit or a group
    common::UnitValues::Shown as = common::UnitValues::Shown::Number;        // how its control shows it
    common::UnitValues::Place place = common::UnitValues::Place::EditWindow;  // where the user sets it
    bool operator==(const Fault&) const = default;
};

Fault fromTable(const common::UnitValues::Fault& fault);
std::optional<Fault> fromTable(const std::optional<common::UnitValues::Fault>& fault);
// A value of a field shown as its window shows it.
QString shownText(common::UnitValues::Shown shown, int value);

// The unit as its tile names it: its name and its address.
QString unitName(const DeviceRecord& record);
// The info block of a SAT (`sat`) or a SUB.
std::optional<Fault> FirstInfoOutOfRange(const DeviceImages::DeviceInfoBlock& info, bool sat);

}  // namespace editor::ParamRanges
