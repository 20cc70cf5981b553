#pragma once
#include <QString>
#include <array>
#include <cstdint>

namespace platform {
class ByteReader;
class ByteWriter;
}

namespace editor {

// One device group: a LEFT and a RIGHT unit and, with Layout 1, a SUB, sharing mute, gain,
// delay and a 5-band EQ. Members keep copies of the group values in their info blocks.
struct GroupRecord {
    QString Name;
    int16_t InUse = 0;    // -1 while the group exists
    int16_t EqOnSub = 0;  // -1 when the SUB member takes the group EQ
    int32_t Window = 255; // handle of the group's window, 255 none
    std::array<int16_t, 25> Member{};  // by device index, -1 member
    int16_t Layout = 1;                // 0 LEFT/RIGHT, 1 LEFT/RIGHT + SUB
    std::array<int16_t, 3> Link{};     // LINK buttons of channels 0..2
    std::array<int16_t, 3> Role{};     // device index of LEFT, RIGHT, SUB
    std::array<int16_t, 33> Unsynced{};// by device index: -1 declined the sync at connect
    uint8_t Mute = 0;
    uint8_t EqBypass = 0;
    std::array<uint8_t, 5> EqType{};
    std::array<uint8_t, 5> EqFreqHi{};
    std::array<uint8_t, 5> EqFreqLo{};
    std::array<uint8_t, 5> EqQ{};
    std::array<uint8_t, 5> EqGain{};   // (code AND 127) / 2 - 15 dB; bit 7 bypasses the band
    uint8_t GainOffset = 0;
    std::array<uint8_t, 3> SatDelayOffset{};
    std::array<uint8_t, 3> SubDelayOffset{};
};

enum GroupRole : int16_t { RoleLeft = 0, RoleRight = 1, RoleSub = 2 };

// Bytes of the fixed fields that follow the name, in the order above.
constexpr size_t kGroupRecordFixedBytes = 172;

// Field by field, little-endian; the name is the caller's (its stored form belongs to the file).
void writeGroupRecordFixed(platform::ByteWriter& out, const GroupRecord& group);
// Reads into `group` only when the whole 172 bytes were there; false leaves it untouched.
bool readGroupRecordFixed(platform::ByteReader& in, GroupRecord& group);

namespace Groups {

constexpr int kGroupCount = 8;

struct State {
    std::array<GroupRecord, kGroupCount> ZelvoGroups{};
    std::array<int16_t, kGroupCount> GroupSyncDeclined{};  // -1: the periodic sync question is not asked again
    // The layout of each group's window, kept for the run: 1 compact (as a window opens), 0 full.
    std::array<int16_t, kGroupCount> GroupWindowCompact{1, 1, 1, 1, 1, 1, 1, 1};
    int16_t OpeningGroup = 0;
    int16_t ClosingGroup = 0;
    int16_t GroupClosing = 0;
};

State& state();
void reset();  // as InitZelvoGroups leaves the table

// The empty group every free slot holds at start.
GroupRecord emptyGroupRecord();
void InitZelvoGroups();

}  // namespace Groups
}  // namespace editor
