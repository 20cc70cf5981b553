/*
 * Holds the group EQ presets and compares groups with them. RebuildGroupEqPresets fills the shared
 * table from the built-in bands and then lays the user rows from the preset file over it;
 * writeUserPresets saves those rows again. In the table, the file and groupRow a row runs field
 * after field, five bands to a field, while the built-in defaults run band after band. Code that
 * touches either must keep the two orders apart.
 */
#include "editor/groups/GroupEqPresets.h"

#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/groups/ModGroups.h"
#include "platform/ui/WholeFile.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace editor::GroupEqPresets {
namespace {

State g_state;

struct Band {
    uint8_t type;
    int hz;
    uint8_t q, gain;  // gain code 30 is 0 dB
};
constexpr Band kUser[5]{{0, 80, 10, 30}, {0, 300, 10, 30}, {0, 1000, 10, 30}, {0, 4000, 10, 30}, {0, 12000, 10, 30}};
constexpr Band kDefaultBands[50]{
    {0, 50, 4, 36}, {0, 535, 0, 24}, {0, 5110, 9, 33}, {0, 12000, 0, 36}, {0, 25, 10, 30},        // CLASSIC
    {0, 63, 4, 38}, {0, 1600, 18, 26}, {0, 3200, 18, 24}, {0, 6300, 18, 22}, {0, 12000, 10, 36},  // DISCO
    {0, 40, 8, 36}, {0, 1200, 3, 26}, {0, 4020, 14, 34}, {0, 12000, 14, 36}, {0, 18000, 0, 30},   // JAZZ
    {0, 63, 1, 38}, {0, 319, 21, 26}, {0, 649, 17, 24}, {0, 14100, 10, 37}, {0, 18000, 0, 30},    // POP
    {0, 50, 16, 36}, {0, 160, 9, 26}, {0, 3500, 17, 24}, {0, 14100, 10, 36}, {0, 18000, 0, 30},   // RNB
    {0, 80, 18, 40}, {0, 249, 19, 26}, {0, 441, 18, 26}, {0, 14100, 10, 30}, {3, 6670, 18, 26},   // ROCK METAL
    {0, 80, 18, 30}, {0, 302, 19, 26}, {0, 2000, 14, 35}, {0, 6310, 19, 24}, {6, 150, 18, 34},    // VOCAL
    kUser[0], kUser[1], kUser[2], kUser[3], kUser[4],
    kUser[0], kUser[1], kUser[2], kUser[3], kUser[4],
    kUser[0], kUser[1], kUser[2], kUser[3], kUser[4]};

constexpr std::array<uint8_t, 250> bandAfterBand() {
    std::array<uint8_t, 250> out{};
    for (size_t i = 0; i < 50; ++i) {
        const Band& b = kDefaultBands[i];
        out[5 * i] = b.type;
        out[5 * i + 1] = uint8_t(b.hz / 256);
        // The frequency is split into high and low byte: 12000 Hz becomes 46 and 224, as 46 x 256
        // + 224.
        out[5 * i + 2] = uint8_t(b.hz % 256);
        out[5 * i + 3] = b.q;
        out[5 * i + 4] = b.gain;
    }
    return out;
}

}  // namespace

const std::array<uint8_t, 250> GroupEqPresetDefaults = bandAfterBand();

State& state() { return g_state; }
void reset() { g_state = State{}; }

// A row outside the table gets the name of kCustom, so the result of matchingPreset can be passed
// straight in.
QString presetName(int16_t row) {
    const auto& names = ValueTables::GroupEqPresetNames;
    const size_t i = row >= 0 && row < kPresetRows ? size_t(row) : size_t(kCustom);
    return QString::fromLatin1(names[i]);
}

QString presetFilePath(const QString& folder) { return QDir(folder).filePath(QStringLiteral("GroupP.lst")); }

std::optional<std::array<PresetRow, 3>> readUserPresets(const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.read(kPresetFileBytes);
    // A short file or a wrong first byte yields no rows at all, never part of them. Bytes past
    // kPresetFileBytes are not read, and the values themselves are not checked here; rowFaults can
    // do that for a row.
    if (bytes.size() < kPresetFileBytes || uint8_t(bytes[0]) != kPresetFileMark) return std::nullopt;
    std::array<PresetRow, 3> rows{};
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t i = 0; i < 25; ++i) rows[r][i] = uint8_t(bytes[int(1 + 25 * r + i)]);
    return rows;
}

void RebuildGroupEqPresets(const QString& folder) {
    for (size_t i = 0; i < size_t(kPresetRows); ++i)
        for (size_t j = 0; j < 5; ++j)
            for (size_t k = 0; k < 5; ++k)
                g_state.GroupEqPresets[i][5 * k + j] = GroupEqPresetDefaults[25 * i + 5 * j + k];
    // Without a readable file the user rows keep the built-in bands just set. Rows changed in
    // memory but not written are lost by a rebuild.
    if (const auto user = readUserPresets(presetFilePath(folder)))
        for (size_t r = 0; r < 3; ++r) g_state.GroupEqPresets[size_t(kFirstUserRow) + r] = (*user)[r];
}

bool writeUserPresets(const QString& path) {
    // The braces make a vector of one byte, the mark; parentheses would make that many zero bytes.
    // The rows follow from offset 1, where readUserPresets looks for them.
    std::vector<uint8_t> bytes{kPresetFileMark};
    for (int16_t r = kFirstUserRow; r < kPresetRows; ++r) {
        const PresetRow& row = g_state.GroupEqPresets[size_t(r)];
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    return platform::writeFileWhole(path, bytes);
}

// Takes in the band fields alone, so the group's name, members and EqBypass play no part in a
// comparison. setGroupRow is the exact reverse, and the offsets in both must change together.
PresetRow groupRow(const GroupRecord& g) {
    PresetRow row{};
    for (size_t b = 0; b < 5; ++b) {
        row[b] = g.EqType[b];
        row[5 + b] = g.EqFreqHi[b];
        row[10 + b] = g.EqFreqLo[b];
        row[15 + b] = g.EqQ[b];
        row[20 + b] = g.EqGain[b];
    }
    return row;
}

void setGroupRow(GroupRecord& g, const PresetRow& row) {
    for (size_t b = 0; b < 5; ++b) {
        g.EqType[b] = row[b];
        g.EqFreqHi[b] = row[5 + b];
        g.EqFreqLo[b] = row[10 + b];
        g.EqQ[b] = row[15 + b];
        g.EqGain[b] = row[20 + b];
    }
}

std::vector<common::UnitValues::Fault> rowFaults(const PresetRow& row) {
    // A record that differs from a fresh one only in its bands: only they can be at fault.
    GroupRecord bands;
    setGroupRow(bands, row);
    return ModGroups::OutOfRange(bands);
}

// Returns 0 for a match and -1 for a difference or an index out of range. The comparison is byte
// for byte: a gain code of 31 against 30 is already a difference.
int16_t CheckDiffPEQFilterGrp(int16_t group, int16_t preset) {
    if (group < 0 || group >= Groups::kGroupCount || preset < 0 || preset > kCustom) return -1;
    const PresetRow own = groupRow(Groups::state().ZelvoGroups[size_t(group)]);
    const PresetRow& row = g_state.GroupEqPresets[size_t(preset)];
    // Band by band, the frequency's high byte first: most edits differ there.
    for (size_t i = 0; i < 5; ++i)
        for (size_t field : {size_t(5), size_t(0), size_t(10), size_t(15), size_t(20)})
            if (row[field + i] != own[field + i]) return -1;
    return 0;
}

// The lowest matching row wins, which matters because the last three built-in rows are identical.
// An invalid group matches nothing and gives kCustom.
int16_t matchingPreset(int16_t group) {
    for (int16_t p = 0; p < kPresetRows; ++p)
        if (CheckDiffPEQFilterGrp(group, p) == 0) return p;
    return kCustom;
}

}  // namespace editor::GroupEqPresets
