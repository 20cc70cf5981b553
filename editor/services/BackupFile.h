#pragma once
#include "common/UnitValues.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/editwindow/ViewStates.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A unit's whole memory as one file: its system data, the actual program with its taps and all
// eight stored programs with theirs, and the choices the backup was made with. A reader takes the
// whole file apart before anything is used: every item, block and count is checked against it.
namespace editor::BackupFile {

constexpr int16_t kSubHeader = 19;
constexpr int16_t kPlainSatHeader = 18;  // read, never written
constexpr int16_t kPackedSatBase = 98;   // + the unit's kind
constexpr int kPrograms = 8;
constexpr size_t kSatImageBytes = 576;   // device order
constexpr size_t kSubImageBytes = 192;
constexpr size_t kFirstBlockBytes = 961;   // mark, info block, actual program
constexpr size_t kProgramBlockBytes = 577; // mark, program image

// The header a unit of this kind is backed up with: 19 SUB, kind + 98 SAT, 0 for other kinds.
int16_t headerFor(int kind);
// Whether a file of this header may be restored into a unit of this kind (18 fits every SAT kind).
bool fitsKind(int16_t header, int kind);

struct Trailer {
    int16_t systemData = 1;     // 1 the backup stands for the system data
    int16_t actualProgram = 1;  // 1 it stands for the actual program
    std::array<int16_t, kPrograms> locks{};     // the stored programs' locks when it was made
    std::array<int16_t, kPrograms> selected{};  // 1 for each program it stands for
};

struct Program {
    std::vector<uint8_t> image;  // 576 bytes SAT (device order), 192 SUB
    uint8_t mark = 0;            // byte 0 of a packed program block
    ViewStates::StoredViewState view;        // SAT; the taps travel in `taps`
    ViewStates::StoredSubViewState subView;  // SUB
    std::vector<uint8_t> taps;   // SAT: the 9217-byte tap block
};

struct Backup {
    int16_t header = 0;
    uint8_t mark = 0;            // byte 0 of the first packed block
    DeviceImages::DeviceInfoBlock info{};  // device order
    std::vector<uint8_t> image;  // the actual program, as a program's image
    ViewStates::StoredViewState view;
    ViewStates::StoredSubViewState subView;
    std::vector<uint8_t> taps;   // SAT: the actual program's tap block
    std::array<Program, kPrograms> programs;
    Trailer trailer;
};

// Whether a restore of the system data writes info block byte `offset` into a SAT (`sat`) or a
// SUB; every other byte keeps the unit's value.
bool restoredInfoByte(int offset, bool sat);
// The first value no unit of `kind` can hold among what a restore with `choices` writes: the
// system data's bytes, the actual program, the ticked programs. A backup carries what its unit
// held; what a restore leaves out is not judged.
std::optional<common::UnitValues::Fault> firstRestoredFault(const Backup& backup, const Trailer& choices, int kind);

// Header 19 or kind + 98 only; nothing when a part has the wrong size or a block would pass the
// file's 16-bit bounds.
std::optional<std::vector<uint8_t>> encode(const Backup& backup);
// Nothing unless the whole file is a backup of a layout that fits `kind`, every block unpacking
// to its exact size and the trailer there. The values are not judged here: see firstRestoredFault. A plain (18) file's taps come back as tap blocks.
std::optional<Backup> decode(std::span<const uint8_t> file, int kind);

}  // namespace editor::BackupFile
