#pragma once
#include "editor/editwindow/FamilyValues.h"

#include <QString>
#include <cstdint>
#include <optional>

// The typed fields of the group window as pure functions: which keys they take and what a typed
// delay gives. The gain field's value is the edit windows' input-gain entry.
namespace editor::GroupEntries {

// A key of a gain field: digits, Backspace, minus, plus and the edit keys pass, Enter (13)
// passes, a comma or point becomes `separator`; any other key comes back as '?' with `warn` set.
int16_t gainKey(int16_t key, QChar separator, bool& warn);
// A key of a group-EQ frequency field: digits, Backspace and Enter pass; any other key passes
// too, with `warn` set.
int16_t eqFrequencyKey(int16_t key, bool& warn);
// A key of a group-EQ Q field: digits, Backspace and Enter pass, a comma or point becomes
// `separator`; any other key comes back as a blank with `warn` set.
int16_t eqQKey(int16_t key, QChar separator, bool& warn);

// A typed delay on tab 0 (L/R, at most 70.979 ms) or 1 (SUB, 249.979 ms), in milliseconds or
// with `unit` 1 in metres (at most 84.992 m); only the text before its first blank counts. No
// value for an empty text or one that is no number.
std::optional<FamilyValues::DelaySteps> GroupDelayEntry(const QString& text, int16_t tab, int16_t unit);

}  // namespace editor::GroupEntries
