#pragma once
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "editor/devicemodel/DeviceImages.h"
#include "editor/editwindow/ViewStates.h"

// A SAT unit's whole program on the PC: *.sat, or the model's own extension (*.860, *.210,
// *.970, *.340, *.6k1). Version 97 is written; versions 97 and 17 are read. A loaded program is
// written into the unit at once and, when the user agrees, into its linked units.
namespace editor::SatProgramFile {

enum class Result { Done, Cancelled, Refused, WriteFailed };


// ".sat", ".860", ".210", ".970", ".340", ".6k1" by kind; empty for a kind without program files.
QString ModelExtension(int kind);
// The dialog filter of the kind ("file program (*.Sat)|*.sat", ...); empty for other kinds.
QString ModelFilter(int kind);

// -1 when every character of name is 32..127 (an empty name passes); else shows why and 0.
// mode 0 load, other values save.
int16_t CheckProgramFileName(const QString& name, int16_t mode);

// One program as a file holds it.
struct ProgramImage {
    int16_t version = 97;
    DeviceImages::DeviceInfoBlock info{};
    DeviceImages::SatParamImage params{};     // the image's own layout (the unit's differs)
    ViewStates::StoredViewState view;
    std::vector<uint8_t> packedTaps;          // the 9217-byte tap block; empty in version 17
    DeviceImages::FirEqTarget eqTarget;
};

std::vector<uint8_t> EncodeProgram(const ProgramImage& program);                 // version 97
// Nothing for a file that is not a whole program of version 97 or 17: short or long, blocks that
// do not unpack to their exact sizes, texts that run past the end, an EQ target holding a number
// that is not finite.
std::optional<ProgramImage> DecodeProgram(std::span<const uint8_t> file);

// The button bar's Save: asks for a file and writes the device's program. Nothing is sent.
Result SaveProgramToPC_SAT(int16_t device);
// The button bar's Load: asks for a file, checks it, writes it into the device, refreshes the
// window without sending and offers the linked devices the same program.
Result LoadProgramFromPC_SAT(int16_t device);

}  // namespace editor::SatProgramFile
