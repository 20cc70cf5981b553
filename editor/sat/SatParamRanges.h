#pragma once
#include <QString>
#include <cstdint>
#include <optional>

#include "editor/devicemodel/DeviceImages.h"

// What a SAT parameter image may hold where a control of the edit window shows it. A byte beyond
// its control's range would reach the unit as it is, while the window's refresh brings the
// editor's copy into range without a word: editor and unit would then disagree. Images from
// outside (program files) are checked here before anything of them is taken.
//
// The limits are the controls' own (the family modules' fader, up-down and entry limits), not a
// second table. Bytes whose control shows every value in a defined way are not checked: shapes
// above 17 read as "Ext", the source and switch bits, names, tap counts outside FIR mode and the
// bytes the window does not show.
namespace editor::SatParamRanges {

struct Fault {
    int byte = -1;        // SatParams offset (the first of a two-byte value)
    int value = 0;        // the value found (two-byte values whole)
    QString parameter;    // e.g. "gate threshold", "PEQ band 34 Q"
    bool operator==(const Fault&) const = default;
};

// The first byte of the image (record layout) outside its control's range on a unit of `kind`;
// nothing when every shown value lies within range.
std::optional<Fault> FirstOutOfRange(const DeviceImages::SatParamImage& params, int kind);

}  // namespace editor::SatParamRanges
