#pragma once
#include "editor/devicemodel/DeviceImages.h"
#include "editor/editwindow/ViewStates.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A SUB unit's whole program on the PC (*.sub): marker 18, the unit's info block, its parameter
// record and its view record. Only the parameter record is ever loaded back; a loaded program is
// written into the unit at once and, when the user agrees, into its linked SUBs.
namespace editor::SubProgramFile {

enum class Result { Done, Cancelled, Refused, WriteFailed };

constexpr int16_t kMarker = 18;

struct ProgramImage {
    DeviceImages::DeviceInfoBlock info{};
    DeviceImages::SubParamImage params{};
    ViewStates::StoredSubViewState view;
};

std::vector<uint8_t> EncodeProgram(const ProgramImage& program);
// Nothing for a file that is not one whole SUB program: another marker, records cut short, bytes
// after the view record.
std::optional<ProgramImage> DecodeProgram(std::span<const uint8_t> file);

// The button bar's Save: asks for a file and writes the device's program. Nothing is sent.
Result SaveProgramToPC_SUB(int16_t device);
// The button bar's Load: asks for a file, checks it whole, writes it into the unit with command
// 27, refreshes the window without sending and offers the linked SUBs the same program.
Result LoadProgramFromPC_SUB(int16_t device);
// Each SUB sharing a link bit with the source, once per shared bit, gets the source's record
// (what its recall mode protects kept), the block write and command 27; an open window is
// refreshed without sending and titled with `fileTitle`.
void LoadProgramToLinked_SUB(int16_t source, const QString& fileTitle);

}  // namespace editor::SubProgramFile
