/*
 * Checks the group table's initial state and the byte form of a group record. The layout test sets
 * one field at a time in a zeroed record, writes it out and looks for the value at a fixed offset,
 * so a field that moves or changes width fails under its own name. The last test covers reading:
 * an incomplete record must be refused without a trace in the target, while a whole one replaces
 * the fixed fields and leaves the name alone.
 */
#include "editor/devicemodel/GroupTable.h"
#include "platform/base/ByteStream.h"

#include <gtest/gtest.h>

namespace {

using editor::GroupRecord;
namespace Groups = editor::Groups;

TEST(GroupTable, AfterInitEveryGroupIsFreeWithFiveFlatBellBands) {
    Groups::reset();
    // Group 5 is dirtied first so that InitZelvoGroups has something to undo.
    Groups::state().ZelvoGroups[5].InUse = -1;
    Groups::state().GroupSyncDeclined[5] = -1;
    Groups::InitZelvoGroups();
    for (int g = 0; g < Groups::kGroupCount; ++g) {
        const GroupRecord& r = Groups::state().ZelvoGroups[size_t(g)];
        SCOPED_TRACE(g);
        EXPECT_EQ(r.InUse, 0);
        EXPECT_EQ(r.Window, 255);
        EXPECT_EQ(r.Layout, 1);
        EXPECT_EQ(r.Name, "");
        EXPECT_EQ(Groups::state().GroupSyncDeclined[size_t(g)], 0);
        const std::array<uint8_t, 5> freqs{20, 25, 31, 62, 125};
        for (int b = 0; b < 5; ++b) {
            EXPECT_EQ(r.EqType[size_t(b)], 0);
            // The frequency is split into a high and a low byte: 125 Hz is 0 * 256 + 125.
            EXPECT_EQ(r.EqFreqHi[size_t(b)] * 256 + r.EqFreqLo[size_t(b)], freqs[size_t(b)]);
            EXPECT_EQ(r.EqQ[size_t(b)], 16);
            // The low seven bits hold the gain in half-dB steps from -15 dB, so 30 / 2 - 15 is 0
            // dB. The mask leaves bit 7, the band bypass, out of the sum.
            EXPECT_EQ((r.EqGain[size_t(b)] & 127) / 2.0 - 15, 0.0);
        }
        // Slots 0 to 24 start as not synchronised; the entries behind them stay 0.
        for (int d = 0; d <= 24; ++d) EXPECT_EQ(r.Unsynced[size_t(d)], -1);
        for (int d = 25; d <= 32; ++d) EXPECT_EQ(r.Unsynced[size_t(d)], 0);
    }
}

// The device-side procedures address the record by byte offset (the name counted as a 4-byte
// slot): each field written at its offset must be found there.
struct OffsetCase {
    const char* name;
    size_t offset;  // in the 176-byte record
    int width;      // 1 or 2
    int value;
    // Takes the value as int and narrows it to the field's type; a lambda without captures
    // converts to this pointer.
    void (*set)(GroupRecord&, int);
};

class GroupRecordLayout : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(GroupRecordLayout, FieldSitsAtItsOffset) {
    const OffsetCase& c = GetParam();
    GroupRecord zero;
    // A new record is not zero in these two fields. Clearing them makes the field under test the
    // one source of nonzero bytes.
    zero.Window = 0;
    zero.Layout = 0;
    GroupRecord r = zero;
    c.set(r, c.value);
    platform::ByteWriter out;
    // Stands in for the name, which the writer leaves out. The offsets then count from the start
    // of the record: 4 + 172 = 176 bytes.
    out.zeros(4);  // the name's slot
    editor::writeGroupRecordFixed(out, r);
    ASSERT_EQ(out.size(), 176u);
    const auto& bytes = out.data();
    for (size_t i = 0; i < bytes.size(); ++i) {
        const bool inField = i >= c.offset && i < c.offset + size_t(c.width);
        // A byte outside the field must be zero, which catches a value written too wide or in two
        // places.
        if (!inField) { EXPECT_EQ(bytes[i], 0) << "byte " << i; continue; }
    }
    int got = bytes[c.offset];
    // Two-byte fields are stored low byte first. The cast restores the sign: 0xFF, 0xFF gives
    // 65535, which as int16_t is -1.
    if (c.width == 2) got = int16_t(bytes[c.offset] | (bytes[c.offset + 1] << 8));
    EXPECT_EQ(got, c.value);
}

// Array entries are placed by start plus size: Member[3] at 12 + 2 * 3 = 18, and Unsynced[24] at
// 76 + 2 * 24 = 124. The values are nonzero so that they stand out from the zeroed rest.
INSTANTIATE_TEST_SUITE_P(
    Offsets, GroupRecordLayout,
    ::testing::Values(
        OffsetCase{"InUse", 4, 2, -1, [](GroupRecord& g, int v) { g.InUse = int16_t(v); }},
        OffsetCase{"EqOnSub", 6, 2, -1, [](GroupRecord& g, int v) { g.EqOnSub = int16_t(v); }},
        OffsetCase{"MemberOfDevice3", 12 + 2 * 3, 2, -1, [](GroupRecord& g, int v) { g.Member[3] = int16_t(v); }},
        OffsetCase{"LeftMember", 70, 2, 9, [](GroupRecord& g, int v) { g.Role[0] = int16_t(v); }},
        OffsetCase{"SubMember", 74, 2, 11, [](GroupRecord& g, int v) { g.Role[2] = int16_t(v); }},
        OffsetCase{"SyncAnswerOfDevice24", 76 + 2 * 24, 2, -1, [](GroupRecord& g, int v) { g.Unsynced[24] = int16_t(v); }},
        OffsetCase{"Mute", 142, 1, 1, [](GroupRecord& g, int v) { g.Mute = uint8_t(v); }},
        OffsetCase{"EqBypass", 143, 1, 1, [](GroupRecord& g, int v) { g.EqBypass = uint8_t(v); }},
        OffsetCase{"TypeBand2", 146, 1, 5, [](GroupRecord& g, int v) { g.EqType[2] = uint8_t(v); }},
        OffsetCase{"FreqHiBand4", 153, 1, 3, [](GroupRecord& g, int v) { g.EqFreqHi[4] = uint8_t(v); }},
        OffsetCase{"FreqLoBand0", 154, 1, 20, [](GroupRecord& g, int v) { g.EqFreqLo[0] = uint8_t(v); }},
        OffsetCase{"QBand1", 160, 1, 16, [](GroupRecord& g, int v) { g.EqQ[1] = uint8_t(v); }},
        OffsetCase{"GainBand4", 168, 1, 158, [](GroupRecord& g, int v) { g.EqGain[4] = uint8_t(v); }},
        OffsetCase{"GroupGain", 169, 1, 77, [](GroupRecord& g, int v) { g.GainOffset = uint8_t(v); }},
        OffsetCase{"SatDelaySecondByte", 171, 1, 70, [](GroupRecord& g, int v) { g.SatDelayOffset[1] = uint8_t(v); }},
        OffsetCase{"SubDelayLastByte", 175, 1, 9, [](GroupRecord& g, int v) { g.SubDelayOffset[2] = uint8_t(v); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GroupTable, AShortRecordIsRefusedAndLeavesTheGroupAsItWas) {
    GroupRecord original = Groups::emptyGroupRecord();
    original.Name = "stage";
    original.InUse = -1;
    GroupRecord changed = original;
    changed.InUse = 0;
    changed.GainOffset = 99;
    platform::ByteWriter out;
    editor::writeGroupRecordFixed(out, changed);
    ASSERT_EQ(out.size(), editor::kGroupRecordFixedBytes);

    GroupRecord target = original;
    // One byte short is the smallest cut, and it falls in the last field.
    std::vector<uint8_t> cut(out.data().begin(), out.data().end() - 1);
    platform::ByteReader shortIn(cut);
    EXPECT_FALSE(editor::readGroupRecordFixed(shortIn, target));
    // InUse lies at the start of the record, far from the missing byte. A reader that filled the
    // target as it went would already have set it to 0.
    EXPECT_EQ(target.InUse, -1);
    EXPECT_EQ(target.GainOffset, 0);

    platform::ByteReader whole(out.data());
    EXPECT_TRUE(editor::readGroupRecordFixed(whole, target));
    EXPECT_EQ(target.InUse, 0);
    EXPECT_EQ(target.GainOffset, 99);
    EXPECT_EQ(target.Name, "stage");  // the name is not part of the fixed fields
}

}  // namespace
