#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The per-device view record of the edit windows and its stored form, which program, project
// and backup files write the same way. In memory the record keeps the view words; the stored
// form gathers the program names and modes, the FIR names and the tap words from the tables
// that own them, so that each value lives in one place.
namespace editor::ViewStates {

constexpr int kDeviceSlots = 25;
constexpr int kViewWords = 39;
constexpr int kOutputViewWords = 8;
constexpr int kPrograms = 8;
constexpr int kInputTapWords = 2048;   // sets 0 and 1 interleaved: tap k of set n at 2k + n
constexpr int kOutputTapWords = 1024;  // outputs interleaved: tap k of output o at 2k + o

// Words of the record with a meaning of their own.
constexpr int kCursorWordFirst = 0;  // words 0..4: CURSOR switch of edit pages 0..4
constexpr int kUserLevelWord = 6;    // 1 while an administrator is logged in
constexpr int kDelayUnitWord = 38;   // 1 metres, else milliseconds

struct EditViewState {
    std::array<int16_t, kViewWords> ViewWords{};
    // Four values per output o, interleaved: value k of output o at 2k + o.
    std::array<int16_t, kOutputViewWords> OutputViewWords{};
};

struct State {
    std::array<ViewStates::EditViewState, kDeviceSlots> EditViewState{};
};
State& state();
void reset();  // every word 0

// The device's record; nullptr for an index outside 1..24.
EditViewState* record(int16_t device);

// 1 while an administrator is logged in on the device; anything else is a user.
int16_t UserLevel(int16_t device);
// Only the administrator login and logout of the button bar call this.
void SetUserLevel(int16_t device, int16_t level);

// The start-up form's values of the output view words of every slot: 10000, 250, 59 and 1 for
// each output, whatever a project held.
void ResetOutputViewWords();

// Everything of the record in its stored order, taken apart from the tables that own the names
// and taps.
struct StoredViewState {
    std::array<int16_t, kViewWords> ViewWords{};
    std::array<QString, kPrograms> ProgramNames;
    std::array<int16_t, kPrograms> ProgramModes{};
    std::array<int16_t, kOutputViewWords> OutputViewWords{};
    std::array<QString, 2> InputFirNames;
    std::array<QString, 2> OutputFirNames;
    std::vector<int32_t> InputTaps = std::vector<int32_t>(kInputTapWords, 0);
    std::vector<int32_t> OutputTaps = std::vector<int32_t>(kOutputTapWords, 0);
};

// The device's record as it would be stored; without taps every tap word is 0.
StoredViewState capture(int16_t device, bool withTaps);
// Puts a record read from a file in place. The user level is never taken from a file: it is 0
// afterwards, so a file cannot log anyone in. Without taps the device's taps stay as they are.
void apply(int16_t device, const StoredViewState& stored, bool withTaps);

// Stored form: integers little-endian, each text a 16-bit length and one byte per character.
QByteArray encode(const StoredViewState& stored);
// Reads one stored record from `bytes` at `offset` and moves `offset` past it; nothing (and
// `offset` unchanged) when the bytes end early or a length is impossible.
std::optional<StoredViewState> decode(const QByteArray& bytes, qsizetype& offset);

// The SUB form: the view words, the names of the device's 8 stored programs and their lock
// words, program 1 first.
struct StoredSubViewState {
    std::array<int16_t, kViewWords> ViewWords{};
    std::array<QString, kPrograms> ProgramNames;
    std::array<int16_t, kPrograms> ProgramLocks{};
};
StoredSubViewState captureSub(int16_t device);
// Puts a SUB record read from a file in place; the device's login stays as it is, whatever the
// file holds.
void applySub(int16_t device, const StoredSubViewState& stored);
QByteArray encodeSub(const StoredSubViewState& stored);
// As decode, for the SUB form.
std::optional<StoredSubViewState> decodeSub(const QByteArray& bytes, qsizetype& offset);

}  // namespace editor::ViewStates
