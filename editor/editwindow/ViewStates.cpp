/*
 * Keeps one view record per device and moves it to and from its stored byte form. Saving goes
 * through capture, which gathers the record with the names, modes and taps of other tables, then
 * encode; loading goes through decode, then apply, which spreads the values back. The SUB pair
 * carries program locks and has no FIR data. The byte form has no tags or counts apart from text
 * lengths, so each encoder and its decoder must list the same fields in the same order.
 */
#include "editor/editwindow/ViewStates.h"

#include "editor/devicemodel/FirTaps.h"
#include "editor/transport/ModBlockTransfer.h"

#include <QtEndian>

namespace editor::ViewStates {
namespace {

State g_state;

// Slot 0 exists in the array but is refused, so device numbers index the tables directly.
bool inRange(int16_t device) { return device >= 1 && device < kDeviceSlots; }

// Texts go out one byte per character; what the 8-bit code page cannot hold becomes '?'.
void putText(QByteArray& out, const QString& text) {
    const QByteArray bytes = text.toLatin1();
    // The length is 16 bits, so a longer text is cut at 65535 bytes. "AB" goes out as 02 00 41 42.
    const auto n = uint16_t(std::min<qsizetype>(bytes.size(), 0xFFFF));
    char le[2];
    qToLittleEndian(n, le);
    out.append(le, 2);
    out.append(bytes.constData(), n);
}

// A run of numbers in one growth of the array: the tap words are most of a record, and a backup
// encodes nine records while the unit waits.
template <typename Numbers> void putInts(QByteArray& out, const Numbers& values) {
    using T = typename Numbers::value_type;
    // The element type sets the stored width: the 39 view words take 78 bytes, while each tap word
    // takes 4. Changing a field's type changes the file form.
    const qsizetype at = out.size();
    out.resize(at + qsizetype(values.size() * sizeof(T)));
    char* to = out.data() + at;
    for (const T value : values) {
        qToLittleEndian(value, to);
        to += sizeof(T);
    }
}

// Reads values in sequence and remembers failure. After one read fails, m_ok stays false, later
// reads give 0 or an empty text and the position stands still, so a decoder can read its whole
// list and ask ok() once. It keeps a reference to the bytes, which must outlive it.
class Reader {
public:
    Reader(const QByteArray& bytes, qsizetype offset) : m_bytes(bytes), m_at(offset) {}
    bool ok() const { return m_ok; }
    qsizetype at() const { return m_at; }

    template <typename T> T get() {
        if (!need(sizeof(T))) return T{};
        const T v = qFromLittleEndian<T>(m_bytes.constData() + m_at);
        m_at += qsizetype(sizeof(T));
        return v;
    }
    QString text() {
        const auto n = get<uint16_t>();
        if (!need(n)) return {};
        const QString s = QString::fromLatin1(m_bytes.constData() + m_at, n);
        m_at += n;
        return s;
    }

private:
    bool need(size_t n) {
        if (!m_ok || m_at < 0 || size_t(m_bytes.size() - m_at) < n) m_ok = false;
        return m_ok;
    }
    const QByteArray& m_bytes;
    qsizetype m_at;
    bool m_ok = true;
};

}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }

EditViewState* record(int16_t device) { return inRange(device) ? &g_state.EditViewState[size_t(device)] : nullptr; }

int16_t UserLevel(int16_t device) {
    const EditViewState* r = record(device);
    // A device without a record counts as a plain user.
    return r ? r->ViewWords[kUserLevelWord] : 0;
}

void SetUserLevel(int16_t device, int16_t level) {
    if (EditViewState* r = record(device)) r->ViewWords[kUserLevelWord] = level;
}

void ResetOutputViewWords() {
    static constexpr std::array<int16_t, 4> kStartValues{10000, 250, 59, 1};
    for (int16_t d = 1; d < kDeviceSlots; ++d) {
        for (int o = 0; o < 2; ++o) {
            for (int k = 0; k < 4; ++k)
                g_state.EditViewState[size_t(d)].OutputViewWords[size_t(2 * k + o)] = kStartValues[size_t(k)];
        }
    }
}

// A device outside the range gives a blank record: words 0, names empty, tap lists at full length
// and all 0.
StoredViewState capture(int16_t device, bool withTaps) {
    StoredViewState s;
    const EditViewState* r = record(device);
    if (!r) return s;
    s.ViewWords = r->ViewWords;
    s.OutputViewWords = r->OutputViewWords;
    const auto& programs = ModBlockTransfer::state();
    for (int p = 0; p < kPrograms; ++p) {
        s.ProgramNames[size_t(p)] = programs.ProgramNames[size_t(device)][size_t(p)];
        // This table is indexed by program first and device second, the reverse of ProgramNames.
        s.ProgramModes[size_t(p)] = programs.ProgramBridgeFlags[size_t(p)][size_t(device)];
    }
    const auto& taps = FirTaps::state();
    if (size_t(device) < taps.FirNames.size()) {
        const auto& names = taps.FirNames[size_t(device)];
        // The table holds four names per device: 0 and 1 for the input sets, 2 and 3 for the
        // outputs.
        s.InputFirNames = {names[0], names[1]};
        s.OutputFirNames = {names[2], names[3]};
    }
    if (withTaps && size_t(device) < taps.InputFirTaps.size() && size_t(device) < taps.OutputFirTaps.size()) {
        // Interleaves the sets: tap 5 of set 1 lands at 2 * 5 + 1 = 11. The index is unchecked, so
        // twice the tap count must not exceed the list's length.
        for (int k = 0; k < FirTaps::kInputFirTaps; ++k)
            for (int n = 0; n < 2; ++n)
                s.InputTaps[size_t(2 * k + n)] = taps.InputFirTaps[size_t(device)][size_t(n)][size_t(k)];
        for (int k = 0; k < FirTaps::kOutputFirTaps; ++k)
            for (int o = 0; o < 2; ++o)
                s.OutputTaps[size_t(2 * k + o)] = taps.OutputFirTaps[size_t(device)][size_t(o)][size_t(k)];
    }
    return s;
}

void apply(int16_t device, const StoredViewState& stored, bool withTaps) {
    EditViewState* r = record(device);
    if (!r) return;
    r->ViewWords = stored.ViewWords;
    // Must follow the copy above, which brings in the login word of the stored record.
    r->ViewWords[kUserLevelWord] = 0;
    r->OutputViewWords = stored.OutputViewWords;
    auto& programs = ModBlockTransfer::state();
    for (int p = 0; p < kPrograms; ++p) {
        programs.ProgramNames[size_t(device)][size_t(p)] = stored.ProgramNames[size_t(p)];
        // Only the low byte of the stored word is kept, so 256 would become 0.
        programs.ProgramBridgeFlags[size_t(p)][size_t(device)] = uint8_t(stored.ProgramModes[size_t(p)]);
    }
    auto& taps = FirTaps::state();
    if (size_t(device) < taps.FirNames.size())
        taps.FirNames[size_t(device)] = {stored.InputFirNames[0], stored.InputFirNames[1], stored.OutputFirNames[0],
                                         stored.OutputFirNames[1]};
    if (withTaps && size_t(device) < taps.InputFirTaps.size() && size_t(device) < taps.OutputFirTaps.size()) {
        // Undoes the interleaving and keeps the low 24 bits: a stored -1 becomes 0xFFFFFF, or
        // 16777215.
        for (int k = 0; k < FirTaps::kInputFirTaps; ++k)
            for (int n = 0; n < 2; ++n)
                taps.InputFirTaps[size_t(device)][size_t(n)][size_t(k)] = stored.InputTaps[size_t(2 * k + n)] & 0xFFFFFF;
        for (int k = 0; k < FirTaps::kOutputFirTaps; ++k)
            for (int o = 0; o < 2; ++o)
                taps.OutputFirTaps[size_t(device)][size_t(o)][size_t(k)] = stored.OutputTaps[size_t(2 * k + o)] & 0xFFFFFF;
    }
}

StoredSubViewState captureSub(int16_t device) {
    StoredSubViewState s;
    const EditViewState* r = record(device);
    if (!r) return s;
    s.ViewWords = r->ViewWords;
    const auto& programs = ModBlockTransfer::state();
    for (int p = 0; p < kPrograms; ++p) {
        s.ProgramNames[size_t(p)] = programs.ProgramNames[size_t(device)][size_t(p)];
        s.ProgramLocks[size_t(p)] = programs.ProgramLocks[size_t(device)][size_t(p)];
    }
    return s;
}

void applySub(int16_t device, const StoredSubViewState& stored) {
    EditViewState* r = record(device);
    if (!r) return;
    // Saved before the whole array is overwritten and put back after it. Unlike apply, which logs
    // the device out, this keeps the current login.
    const int16_t login = r->ViewWords[kUserLevelWord];
    r->ViewWords = stored.ViewWords;
    r->ViewWords[kUserLevelWord] = login;
    auto& programs = ModBlockTransfer::state();
    for (int p = 0; p < kPrograms; ++p) {
        programs.ProgramNames[size_t(device)][size_t(p)] = stored.ProgramNames[size_t(p)];
        programs.ProgramLocks[size_t(device)][size_t(p)] = stored.ProgramLocks[size_t(p)];
    }
}

// With empty names the record takes 78 + 8 * 2 + 16 = 110 bytes; each character adds one.
QByteArray encodeSub(const StoredSubViewState& s) {
    QByteArray out;
    putInts(out, s.ViewWords);
    for (const QString& name : s.ProgramNames) putText(out, name);
    putInts(out, s.ProgramLocks);
    return out;
}

std::optional<StoredSubViewState> decodeSub(const QByteArray& bytes, qsizetype& offset) {
    Reader in(bytes, offset);
    StoredSubViewState s;
    for (int16_t& w : s.ViewWords) w = in.get<int16_t>();
    for (QString& name : s.ProgramNames) name = in.text();
    for (int16_t& l : s.ProgramLocks) l = in.get<int16_t>();
    if (!in.ok()) return std::nullopt;
    // Moved only after a complete read, so the caller can read the next record from here, or still
    // has the old position after a failure. The login word is returned as stored; applySub ignores
    // it.
    offset = in.at();
    return s;
}

QByteArray encode(const StoredViewState& s) {
    QByteArray out;
    // 12422 is the size with empty names: 78 view bytes, 16 each for the modes and output words,
    // 24 for twelve lengths, 8192 and 4096 for the taps. The rest leaves 16 characters per name;
    // longer names only make the array grow.
    out.reserve(12422 + 12 * 16);
    putInts(out, s.ViewWords);
    for (const QString& name : s.ProgramNames) putText(out, name);
    putInts(out, s.ProgramModes);
    putInts(out, s.OutputViewWords);
    for (const QString& name : s.InputFirNames) putText(out, name);
    for (const QString& name : s.OutputFirNames) putText(out, name);
    // No count is written, so both tap lists must have their default lengths, which decode relies
    // on.
    putInts(out, s.InputTaps);
    putInts(out, s.OutputTaps);
    return out;
}

std::optional<StoredViewState> decode(const QByteArray& bytes, qsizetype& offset) {
    Reader in(bytes, offset);
    StoredViewState s;
    for (int16_t& w : s.ViewWords) w = in.get<int16_t>();
    for (QString& name : s.ProgramNames) name = in.text();
    for (int16_t& m : s.ProgramModes) m = in.get<int16_t>();
    for (int16_t& w : s.OutputViewWords) w = in.get<int16_t>();
    for (QString& name : s.InputFirNames) name = in.text();
    for (QString& name : s.OutputFirNames) name = in.text();
    for (int32_t& t : s.InputTaps) t = in.get<int32_t>();
    for (int32_t& t : s.OutputTaps) t = in.get<int32_t>();
    if (!in.ok()) return std::nullopt;
    // Cleared here as well as in apply, so code that inspects a decoded record never sees a login
    // from a file.
    s.ViewWords[kUserLevelWord] = 0;
    offset = in.at();
    return s;
}

}  // namespace editor::ViewStates
