/*
 * Moves the fixed part of a group record to and from a byte stream and keeps the shared table of
 * groups. Writer and reader walk the fields in one order, so a change to one must be made in the
 * other. The table holds plain default records until reset() or InitZelvoGroups() fills it.
 */
#include "editor/devicemodel/GroupTable.h"

#include "platform/base/ByteStream.h"

namespace editor {

void writeGroupRecordFixed(platform::ByteWriter& out, const GroupRecord& g) {
    out.i16(g.InUse);
    out.i16(g.EqOnSub);
    out.i32(g.Window);
    for (int16_t v : g.Member) out.i16(v);
    out.i16(g.Layout);
    for (int16_t v : g.Link) out.i16(v);
    for (int16_t v : g.Role) out.i16(v);
    for (int16_t v : g.Unsynced) out.i16(v);
    out.u8(g.Mute);
    out.u8(g.EqBypass);
    for (const auto* band : {&g.EqType, &g.EqFreqHi, &g.EqFreqLo, &g.EqQ, &g.EqGain})
        out.bytes(band->data(), band->size());
    out.u8(g.GainOffset);
    out.bytes(g.SatDelayOffset.data(), 3);
    out.bytes(g.SubDelayOffset.data(), 3);
}

bool readGroupRecordFixed(platform::ByteReader& in, GroupRecord& group) {
    // Starting from a copy keeps the caller's Name, which the stream does not carry.
    GroupRecord g = group;
    g.InUse = in.i16();
    g.EqOnSub = in.i16();
    g.Window = in.i32();
    for (int16_t& v : g.Member) v = in.i16();
    g.Layout = in.i16();
    for (int16_t& v : g.Link) v = in.i16();
    for (int16_t& v : g.Role) v = in.i16();
    for (int16_t& v : g.Unsynced) v = in.i16();
    g.Mute = in.u8();
    g.EqBypass = in.u8();
    for (auto* band : {&g.EqType, &g.EqFreqHi, &g.EqFreqLo, &g.EqQ, &g.EqGain}) in.bytes(band->data(), band->size());
    g.GainOffset = in.u8();
    in.bytes(g.SatDelayOffset.data(), 3);
    in.bytes(g.SubDelayOffset.data(), 3);
    if (in.failed()) return false;
    group = g;
    return true;
}

namespace Groups {
namespace {
State g_state;
}

State& state() { return g_state; }

void reset() {
    // Clears the window layouts and the opening and closing fields too, which InitZelvoGroups
    // leaves alone.
    g_state = State{};
    InitZelvoGroups();
}

GroupRecord emptyGroupRecord() {
    GroupRecord g;
    g.Window = 255;
    g.Layout = 1;
    for (size_t d = 0; d < g.Unsynced.size(); ++d) g.Unsynced[d] = d <= 24 ? int16_t(-1) : int16_t(0);
    // EqFreqHi stays 0, so these low bytes are the whole frequency value.
    constexpr std::array<uint8_t, 5> kDefaultFreqLo{20, 25, 31, 62, 125};
    g.EqFreqLo = kDefaultFreqLo;
    g.EqQ.fill(16);
    // Code 30 is 30 / 2 - 15 = 0 dB with the bypass bit clear.
    g.EqGain.fill(30);
    return g;
}

void InitZelvoGroups() {
    const GroupRecord empty = emptyGroupRecord();
    for (int g = 0; g < kGroupCount; ++g) {
        g_state.ZelvoGroups[size_t(g)] = empty;
        g_state.GroupSyncDeclined[size_t(g)] = 0;
    }
}

}  // namespace Groups
}  // namespace editor
