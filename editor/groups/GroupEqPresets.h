#pragma once
#include "common/UnitValues.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace editor {
struct GroupRecord;
}

// The group-EQ presets: seven factory rows and three of the user's, one table for every group,
// the user rows kept between runs in GroupP.lst in the program folder. A row holds a group's five
// bands as the group record keeps them: five types, five frequency high bytes, five low bytes,
// five Q codes, five gain codes (bit 7 bypasses the band), so rows and groups compare byte for byte.
namespace editor::GroupEqPresets {

using PresetRow = std::array<uint8_t, 25>;
constexpr int16_t kPresetRows = 10;
constexpr int16_t kFirstUserRow = 7;
constexpr int16_t kCustom = 10;  // the index of a group whose EQ equals no row
constexpr int kPresetFileBytes = 76;
constexpr uint8_t kPresetFileMark = 11;

struct State {
    std::array<PresetRow, 11> GroupEqPresets{};  // row 10 stays empty
    std::array<int16_t, 8> GroupPresetIndex{10, 10, 10, 10, 10, 10, 10, 10};
};
State& state();
void reset();

// The default rows 0..9, band after band: type, frequency high, low, Q code, gain code.
extern const std::array<uint8_t, 250> GroupEqPresetDefaults;
QString presetName(int16_t row);  // "CLASSIC" .. "USER 3", "CUSTOM" for 10 and anything else

// The path of the preset file in `folder`.
QString presetFilePath(const QString& folder);
// The three user rows of a preset file: none when it is missing, unreadable, shorter than 76
// bytes or does not begin with the mark. The file is never created by a read.
std::optional<std::array<PresetRow, 3>> readUserPresets(const QString& path);
// Rows 0..9 from the defaults, then the user rows from the file in `folder` when it has them.
void RebuildGroupEqPresets(const QString& folder);
// The mark and the three user rows, written whole or not at all; false when it could not be.
bool writeUserPresets(const QString& path);

// Every value of the row beyond the group-EQ controls; the user rows come from a file and are
// judged before a group takes them.
std::vector<common::UnitValues::Fault> rowFaults(const PresetRow& row);

PresetRow groupRow(const GroupRecord& group);
void setGroupRow(GroupRecord& group, const PresetRow& row);

// -1 when any band of the group differs from the row in any of its five bytes, else 0.
int16_t CheckDiffPEQFilterGrp(int16_t group, int16_t preset);
// The lowest row the group's EQ equals, kCustom for none.
int16_t matchingPreset(int16_t group);

}  // namespace editor::GroupEqPresets
