/*
 * Turns the images of the state files into bytes and back. encodeStateFile writes the marker and
 * leaves the rest to encodeStateRecord; decodeStateFile checks the marker and hands the same
 * reader on to decodeStateRecord. The two record switches mirror each other: a field must be
 * written and read at the same place and width, or saved files no longer load. Decoding collects a
 * record in a local through Reader, which remembers failure, and puts it into the caller's image
 * once the checks have passed. RecordForm picks the few differences of the correction files.
 */
#include "zaz/state/StateFiles.h"

#include "zaz/state/CorrectionOptions.h"
#include "zaz/state/CorrectionState.h"

#include "common/ZazPayload.h"
#include "platform/base/ByteStream.h"

#include <algorithm>
#include <cmath>

namespace zaz::state {

namespace {

struct FileInfo {
    const char* name;
    int16_t marker;
};
// Indexed by the value of StateFile, so the rows must follow the enum's order, not that of
// kSaveOrder. The last two share marker 14: a marker alone does not tell which file was read, the
// caller has to name it.
constexpr std::array<FileInfo, kStateFileCount> kFiles{{
    {"Device.tmp", 12}, {"Param.tmp", 3}, {"IrCutParam.tmp", 1}, {"ZazFir.tmp", 4}, {"ZazIir.tmp", 5},
    {"Peq.tmp", 11}, {"PostPeq.tmp", 6}, {"MagnCorr.tmp", 7}, {"PhaseCorr.tmp", 8}, {"SmoothMagn.tmp", 9},
    {"SmoothPhase.tmp", 10}, {"extra.tmp", 14}, {"Asio.tmp", 14},
}};

StateImages g_images;

// The most elements an array of a record may hold: a target has at most 40 segments, a smoothing
// set at most 31 ranges; a larger count is a damaged file.
constexpr int16_t kMaxSegments = 40, kMaxSmoothingRanges = 31;
// What the boxes of the values take: the IIR panel's band count and gain range (the unit's), the
// target level's stepper (-50 .. +50 dB in half dB).
constexpr int32_t kMostIirBands = 31;
constexpr double kMostBandGainDb = 15.0, kMostTargetLevelDb = 50.0;

using platform::ByteReader;
using platform::ByteWriter;

// The FIR box takes taps from kMinFirTaps to the most a section computes, and a latency from 1 ms
// to what the most taps allow: beyond, the box would show a latency no design can have. Within,
// the start holds the latency to the taps read (a latency kept under automatic latency while the
// taps were lowered was written so).
bool firOptionsTaken(const ZazFirStateRecord& f) {
    // The bound is the largest computedTaps over the kinds, because the record does not say which
    // section it is for. If the kinds computed 512 and 1024 taps, 1024 would pass.
    int32_t mostTaps = 0;
    for (int16_t kind = 0; kind < common::ZazPayload::kKinds; ++kind)
        mostTaps = std::max<int32_t>(mostTaps, common::ZazPayload::section(kind)->computedTaps);
    return f.Taps >= kMinFirTaps && f.Taps <= mostTaps && f.LatencyMs >= 1.0 && f.LatencyMs <= maxLatencyMs(mostTaps);
}

// ---- writing ----

void writeText(ByteWriter& w, const std::string& text) {
    // The length goes out as a signed 16-bit word, so a longer text is cut to 32767 bytes. A
    // length of 40000 would wrap to -25536, and Reader::text refuses negative counts.
    const size_t n = std::min<size_t>(text.size(), INT16_MAX);
    w.i16(int16_t(n));
    w.bytes(reinterpret_cast<const uint8_t*>(text.data()), n);
}

// Ten empty rows take 136 bytes: 10 for dimension, row count and lower bound, 12 for each row
// (three text counts, three flags) and 6 for the closing indexes. Reader::table wants exactly
// MaxRow + 1 rows, so a table must keep its full number of rows even when few are in use.
void writeTable(ByteWriter& w, const ZazGridTable& t) {
    w.i16(1);
    w.i32(int32_t(t.Rows.size()));
    w.i32(0);
    for (const ZazGridRow& row : t.Rows) {
        writeText(w, row.Col1), writeText(w, row.Col2), writeText(w, row.Col3);
        w.i16(row.RowAdded), w.i16(row.RowEnabled), w.i16(row.RowSelected);
    }
    w.i16(t.LastRow), w.i16(t.SelRow), w.i16(t.MaxRow);
}

// 30 bytes a filter. Gain comes before Q here, while the text target files put Q before gain.
void writeFilter(ByteWriter& w, const PeqFilterRecord& f) {
    w.i16(f.Enabled), w.i32(f.FilterType), w.f64(f.Frequency), w.f64(f.Gain), w.f64(f.Q);
}

// UTF-8 into UTF-16 units, one Int16 code per unit: the name's characters, ASCII as themselves.
std::vector<uint16_t> utf16Of(const std::string& text) {
    std::vector<uint16_t> units;
    for (size_t i = 0; i < text.size();) {
        const auto c = uint8_t(text[i]);
        // Stays the replacement character unless the byte is ASCII or a lead byte. A stray 0x80
        // therefore gives one U+FFFD and advances by one byte.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 0x6) len = 2, cp = c & 0x1F;
        else if ((c >> 4) == 0xE) len = 3, cp = c & 0x0F;
        else if ((c >> 3) == 0x1E) len = 4, cp = c & 0x07;
        if (len > 1) {
            // A sequence cut off by the end of the text falls back to one byte; with len 1 the
            // loop below does not run and cannot pass the end.
            if (i + len > text.size()) len = 1, cp = 0xFFFD;
            for (size_t k = 1; k < len; ++k) {
                const auto cc = uint8_t(text[i + k]);
                // Only the lead is consumed here, so the byte that broke the sequence is decoded
                // afresh as a character of its own.
                if ((cc >> 6) != 0x2) { len = 1, cp = 0xFFFD; break; }
                // Each continuation byte adds six bits: for C3 A9 the lead leaves 3, and (3 << 6)
                // | 0x29 gives 0xE9.
                cp = (cp << 6) | (cc & 0x3F);
            }
        }
        i += len;
        // Beyond 16 bits a character needs two units: U+1F600 leaves 0xF600, whose upper ten bits
        // 0x3D give 0xD83D and lower ten 0x200 give 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(uint16_t(0xD800 + (cp >> 10)));
            units.push_back(uint16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(uint16_t(cp));
        }
    }
    return units;
}

// The inverse of the lead and continuation split in utf16Of: 0xE9 gives 0xC0 | 3 and 0x80 | 0x29,
// the bytes C3 A9.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) out += char(cp);
    else if (cp < 0x800) out += char(0xC0 | (cp >> 6)), out += char(0x80 | (cp & 0x3F));
    else if (cp < 0x10000)
        out += char(0xE0 | (cp >> 12)), out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
    else
        out += char(0xF0 | (cp >> 18)), out += char(0x80 | ((cp >> 12) & 0x3F)),
            out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
}

std::string utf8Of(const std::vector<uint16_t>& units) {
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t cp = units[i];
        // A high half joins the next unit only if that exists and is a low half; ++i then consumes
        // it. A half without its partner becomes U+FFFD, so the result holds no encoded
        // surrogates.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp < 0xE000)
            cp = 0xFFFD;
        appendUtf8(out, cp);
    }
    return out;
}

void writeName(ByteWriter& w, const std::string& name) {
    std::vector<uint16_t> units = utf16Of(name);
    // The count is in UTF-16 units, not bytes, and is cut to 32767 for the same signed 16-bit word
    // as in writeText.
    if (units.size() > size_t(INT16_MAX)) units.resize(INT16_MAX);
    w.i16(int16_t(units.size()));
    for (uint16_t u : units) w.u16(u);
}

void writeThree(ByteWriter& w, const ThreeArrays& arrays, RecordForm form) {
    // n is the upper index: n + 1 elements of each array, the shortest array deciding.
    const size_t count = std::min({arrays.a.size(), arrays.b.size(), arrays.c.size()});
    // Three elements give 2. The cast to a signed type comes before the subtraction, so empty
    // arrays give -1, which Reader::three refuses: each array needs at least one element to be
    // read back.
    if (form == RecordForm::CorrectionFile) w.i32(int32_t(count) - 1);
    else w.i16(int16_t(int16_t(count) - 1));
    // The arrays follow one another, the whole of a before b, and elements past the shared count
    // are dropped.
    for (const auto* array : {&arrays.a, &arrays.b, &arrays.c})
        for (size_t i = 0; i < count; ++i) w.f64((*array)[i]);
}

void writeCorr(ByteWriter& w, const CorrState& s) {
    const CorrStateRecord& r = s.Range;
    // Three flags, two frequencies and ten bands of three numbers make 262 bytes ahead of the
    // table.
    w.i16(r.Enabled), w.i16(r.AutoRange), w.i16(r.AutoBands), w.f64(r.MinFreq), w.f64(r.MaxFreq);
    for (const auto& band : r.Bands)
        for (double v : band) w.f64(v);
    writeTable(w, s.BandRows);
}

void writeSmooth(ByteWriter& w, const SmoothState& s, RecordForm form) {
    writeThree(w, s.Ranges, form);
    writeTable(w, s.Rows);
}

// ---- reading: every value checked as it is taken ----

class Reader {
public:
    // Holds the caller's reader by reference: bytes taken through these methods and bytes taken
    // from the ByteReader directly advance one position, and the decoding below mixes both.
    Reader(ByteReader& reader, RecordForm recordForm) : r(reader), form(recordForm) {}
    ByteReader& r;
    RecordForm form;
    // Once set it stays set, so a run of fields can be read through and checked once with ok().
    bool bad = false;

    bool ok() const { return !bad && !r.failed(); }
    double real() {
        const double v = r.f64();
        // The value is returned even when it is NaN or infinite, so callers must ask ok() before
        // they use it.
        if (!std::isfinite(v)) bad = true;
        return v;
    }
    int16_t flag() { return r.i16(); }
    std::string text() {
        const int16_t n = r.i16();
        // The count is held against the bytes left before the string is made, so a damaged count
        // cannot ask for more than the file has. Zero gives an empty text, not a failure.
        if (n < 0 || size_t(n) > r.remaining()) { bad = true; return {}; }
        std::string s(size_t(n), '\0');
        r.bytes(reinterpret_cast<uint8_t*>(s.data()), size_t(n));
        return s;
    }
    std::string name() {
        const int16_t n = r.i16();
        // n counts units of two bytes: 10 units need 20 bytes left.
        if (n < 0 || size_t(n) * 2 > r.remaining()) { bad = true; return {}; }
        std::vector<uint16_t> units(static_cast<size_t>(n));
        for (auto& u : units) u = r.u16();
        return utf8Of(units);
    }
    // A table as the program writes it: one dimension from 0, its own capacity.
    void table(ZazGridTable& t, int16_t maxRow) {
        const int16_t dims = r.i16();
        const int32_t rows = r.i32();
        const int32_t lower = r.i32();
        // The row count must fit the table's fixed size, 10 rows for maxRow 9, and is checked
        // before rows are allocated. A failure may leave t half filled, so callers pass the table
        // of a local record, not the image's.
        if (dims != 1 || lower != 0 || rows != int32_t(maxRow) + 1) { bad = true; return; }
        t.Rows.assign(size_t(rows), {});
        for (ZazGridRow& row : t.Rows) {
            // The comma operator runs the reads from left to right; as arguments of one call their
            // order would not be fixed.
            row.Col1 = text(), row.Col2 = text(), row.Col3 = text();
            row.RowAdded = flag(), row.RowEnabled = flag(), row.RowSelected = flag();
            if (!ok()) return;
        }
        t.LastRow = r.i16(), t.SelRow = r.i16(), t.MaxRow = r.i16();
        // -1 means no row, so LastRow and SelRow may run from -1 to maxRow.
        if (t.MaxRow != maxRow || t.LastRow < -1 || t.LastRow > maxRow || t.SelRow < -1 || t.SelRow > maxRow)
            bad = true;
    }
    void filter(PeqFilterRecord& f) {
        f.Enabled = flag(), f.FilterType = r.i32(), f.Frequency = real(), f.Gain = real(), f.Q = real();
    }
    void three(ThreeArrays& arrays, int16_t most) {
        const int32_t n = form == RecordForm::CorrectionFile ? r.i32() : r.i16();
        // n is the upper index, so the largest taken is most - 1: with 40, an n of 39 gives 40
        // elements in each array. The check comes before the arrays are sized.
        if (n < 0 || n >= most) { bad = true; return; }
        for (auto* array : {&arrays.a, &arrays.b, &arrays.c}) {
            array->assign(size_t(n) + 1, 0.0);
            for (double& v : *array) v = real();
        }
    }
    void corr(CorrState& s) {
        CorrStateRecord& c = s.Range;
        c.Enabled = flag(), c.AutoRange = flag(), c.AutoBands = flag(), c.MinFreq = real(), c.MaxFreq = real();
        for (auto& band : c.Bands)
            for (double& v : band) v = real();
        // The argument is the upper row index: 9 stands for ten rows, as many as there are bands.
        table(s.BandRows, 9);
    }
    void smooth(SmoothState& s) {
        three(s.Ranges, kMaxSmoothingRanges);
        table(s.Rows, 30);
    }
};

}  // namespace

// For saving only: Peq comes after the smoothing files here but before PostPeq in the enum, so a
// position in this list is no index into kFiles.
const std::array<StateFile, kStateFileCount> kSaveOrder{
    StateFile::Device,   StateFile::Param,      StateFile::IrCutParam,  StateFile::ZazFir, StateFile::ZazIir,
    StateFile::PostPeq,  StateFile::MagnCorr,   StateFile::PhaseCorr,   StateFile::SmoothMagn,
    StateFile::SmoothPhase, StateFile::Peq,     StateFile::Extra,       StateFile::Asio,
};

const char* stateFileName(StateFile file) { return kFiles[size_t(file)].name; }
int16_t stateFileMarker(StateFile file) { return kFiles[size_t(file)].marker; }

StateImages& stateImages() { return g_images; }
// Assigns to the same object: references got from stateImages() stay valid, but pointers into its
// rows or arrays do not.
void resetStateImages() { g_images = StateImages{}; }

std::vector<uint8_t> encodeStateFile(StateFile file, const StateImages& s) {
    ByteWriter w;
    w.i16(stateFileMarker(file));
    encodeStateRecord(file, s, RecordForm::StateFile, w);
    return std::move(w.data());
}

// Writes the values as they stand. They must lie within the ranges decodeStateRecord takes, or the
// record is refused at the next load.
void encodeStateRecord(StateFile file, const StateImages& s, RecordForm form, ByteWriter& w) {
    switch (file) {
    case StateFile::Device: {
        const DeviceStateRecord& d = s.DeviceState;
        for (int16_t v : {d.PlotView, d.Spare1, d.Spare2, d.LatencySamples, d.ShowCorrCurveMagn, d.ShowCorrCurvePhase,
                          d.ModelVariant})
            w.i16(v);
        break;
    }
    case StateFile::Param:
        w.i32(s.ParamState.ZazMode), w.i32(s.ParamState.CorrType), w.f64(s.ParamState.MaxBoost);
        break;
    case StateFile::IrCutParam: {
        const IrCutStateRecord& c = s.IrCutState;
        w.i16(c.AutoWindow);
        for (double v : {c.WindowStart0, c.WindowStop0, c.AutoWindowStart0, c.AutoWindowStop0, c.WindowStart1,
                         c.WindowStop1, c.AutoWindowStart1, c.AutoWindowStop1, c.TaperPercent, c.AutoTaperPercent})
            w.f64(v);
        break;
    }
    case StateFile::ZazFir: {
        const ZazFirStateRecord& f = s.ZazFirState;
        w.i32(f.Taps), w.f64(f.LatencyMs);
        for (int16_t v : {f.MinPhase, f.LinearPhase, f.AutoLatency, f.MinLatency, f.MinError}) w.i16(v);
        break;
    }
    case StateFile::ZazIir: {
        const ZazIirStateRecord& i = s.ZazIir.Record;
        w.i32(i.SampleRate), w.i32(i.FilterCount), w.f64(i.MaxGain), w.f64(i.MinGain);
        // Written in the correction file's form, this word would shift what follows by two bytes.
        if (form == RecordForm::StateFile) w.i16(s.ZazIir.ResetUnusedFilters);
        break;
    }
    case StateFile::Peq: {
        const PeqState& p = s.Peq;
        w.i16(p.Header.TargetOn), w.f64(p.Header.TargetLevel), w.i32(p.Header.TargetBase);
        for (const auto& f : p.Filters) writeFilter(w, f);
        writeTable(w, p.EqRows);
        writeTable(w, p.SegRows);
        w.i16(p.TargetModified), w.i16(p.PresetIndex);
        writeName(w, p.PresetName);
        // The only part of this record that depends on the form: its bound takes two bytes in a
        // state file, four in a correction file.
        writeThree(w, p.StoredTargetCurve, form);
        break;
    }
    case StateFile::PostPeq: {
        const PostPeqState& p = s.PostPeq;
        for (const auto& f : p.Filters) writeFilter(w, f);
        writeTable(w, p.PostRows);
        w.i16(p.PostTargetModified), w.i16(p.PresetIndex);
        writeName(w, p.PresetName);
        break;
    }
    case StateFile::MagnCorr: writeCorr(w, s.MagnCorr); break;
    case StateFile::PhaseCorr: writeCorr(w, s.PhaseCorr); break;
    case StateFile::SmoothMagn: writeSmooth(w, s.SmoothMagn, form); break;
    case StateFile::SmoothPhase: writeSmooth(w, s.SmoothPhase, form); break;
    case StateFile::Extra:
        // No length goes ahead of the name, so nothing may be appended after this record.
        w.bytes(reinterpret_cast<const uint8_t*>(s.SavedSessionName.data()), s.SavedSessionName.size());
        break;
    case StateFile::Asio:
        for (int16_t v : s.AsioSelection) w.i16(v);
        break;
    }
}

bool decodeStateFile(StateFile file, std::span<const uint8_t> bytes, StateImages& images) {
    ByteReader r(bytes);
    if (r.i16() != stateFileMarker(file) || r.failed()) return false;
    return decodeStateRecord(file, r, RecordForm::StateFile, images);
}

bool decodeStateRecord(StateFile file, ByteReader& r, RecordForm form, StateImages& images) {
    // Shares the caller's position: after a failure the image is unchanged, but the reader has
    // moved on and cannot be used for a second try.
    Reader in(r, form);
    switch (file) {
    case StateFile::Device: {
        DeviceStateRecord d;
        for (int16_t* v : {&d.PlotView, &d.Spare1, &d.Spare2, &d.LatencySamples, &d.ShowCorrCurveMagn,
                           &d.ShowCorrCurvePhase, &d.ModelVariant})
            *v = r.i16();
        if (!in.ok()) return false;
        images.DeviceState = d;
        return true;
    }
    case StateFile::Param: {
        ParamStateRecord p;
        p.ZazMode = r.i32(), p.CorrType = r.i32(), p.MaxBoost = in.real();
        if (!in.ok() || p.ZazMode < 0 || p.ZazMode > 1 || p.CorrType < 0 || p.CorrType > 2) return false;
        // The boost box takes 0 to 30 dB: more would lift the correction's dips past what the
        // user could ever have set.
        if (!(p.MaxBoost >= 0.0 && p.MaxBoost <= double(kMaxBoostDb))) return false;
        images.ParamState = p;
        return true;
    }
    case StateFile::IrCutParam: {
        IrCutStateRecord c;
        c.AutoWindow = in.flag();
        for (double* v : {&c.WindowStart0, &c.WindowStop0, &c.AutoWindowStart0, &c.AutoWindowStop0, &c.WindowStart1,
                          &c.WindowStop1, &c.AutoWindowStart1, &c.AutoWindowStop1, &c.TaperPercent,
                          &c.AutoTaperPercent})
            *v = in.real();
        if (!in.ok()) return false;
        images.IrCutState = c;
        return true;
    }
    case StateFile::ZazFir: {
        ZazFirStateRecord f;
        f.Taps = r.i32(), f.LatencyMs = in.real();
        for (int16_t* v : {&f.MinPhase, &f.LinearPhase, &f.AutoLatency, &f.MinLatency, &f.MinError}) *v = in.flag();
        if (!in.ok() || !firOptionsTaken(f)) return false;
        images.ZazFirState = f;
        return true;
    }
    case StateFile::ZazIir: {
        ZazIirState i;
        i.Record.SampleRate = r.i32(), i.Record.FilterCount = r.i32();
        i.Record.MaxGain = in.real(), i.Record.MinGain = in.real();
        // The correction file's form has no word for the flag here, so the current value is
        // carried into the local; otherwise the assignment below would set it back to the default
        // of 1.
        i.ResetUnusedFilters = form == RecordForm::StateFile ? r.i16() : images.ZazIir.ResetUnusedFilters;
        if (!in.ok()) return false;
        // The unit's bands span -15 .. +15 dB and a section takes at most 31 of them.
        if (i.Record.FilterCount < 1 || i.Record.FilterCount > kMostIirBands) return false;
        // The limits must also be in order: -15 and 15 pass, 5 and 3 do not.
        if (!(i.Record.MinGain >= -kMostBandGainDb && i.Record.MinGain <= i.Record.MaxGain &&
              i.Record.MaxGain <= kMostBandGainDb))
            return false;
        images.ZazIir = i;
        return true;
    }
    case StateFile::Peq: {
        PeqState p;
        p.Header.TargetOn = in.flag(), p.Header.TargetLevel = in.real(), p.Header.TargetBase = r.i32();
        for (auto& f : p.Filters) in.filter(f);
        in.table(p.EqRows, 9);
        // Once a table has failed, the position no longer matches the fields, so the longer parts
        // are skipped. The two plain words below are read regardless and go away with p.
        if (in.ok()) in.table(p.SegRows, 39);
        p.TargetModified = r.i16(), p.PresetIndex = r.i16();
        if (in.ok()) p.PresetName = in.name();
        if (in.ok()) in.three(p.StoredTargetCurve, kMaxSegments);
        if (!in.ok() || p.Header.TargetBase < 0 || p.Header.TargetBase > 2) return false;
        if (!(std::fabs(p.Header.TargetLevel) <= kMostTargetLevelDb)) return false;
        images.Peq = std::move(p);
        return true;
    }
    case StateFile::PostPeq: {
        PostPeqState p;
        for (auto& f : p.Filters) in.filter(f);
        in.table(p.PostRows, 9);
        p.PostTargetModified = r.i16(), p.PresetIndex = r.i16();
        if (in.ok()) p.PresetName = in.name();
        if (!in.ok()) return false;
        images.PostPeq = std::move(p);
        return true;
    }
    case StateFile::MagnCorr:
    case StateFile::PhaseCorr: {
        CorrState c;
        in.corr(c);
        if (!in.ok()) return false;
        (file == StateFile::MagnCorr ? images.MagnCorr : images.PhaseCorr) = std::move(c);
        return true;
    }
    case StateFile::SmoothMagn:
    case StateFile::SmoothPhase: {
        SmoothState s;
        in.smooth(s);
        if (!in.ok()) return false;
        (file == StateFile::SmoothMagn ? images.SmoothMagn : images.SmoothPhase) = std::move(s);
        return true;
    }
    case StateFile::Extra: {
        // Takes whatever is left, even zero bytes, so this case does not fail and has to be the
        // last read from its reader.
        const size_t n = r.remaining();
        std::string name(n, '\0');
        r.bytes(reinterpret_cast<uint8_t*>(name.data()), n);
        images.SavedSessionName = std::move(name);
        return true;
    }
    case StateFile::Asio: {
        std::array<int16_t, 3> selection{};
        for (int16_t& v : selection) v = r.i16();
        if (!in.ok()) return false;
        images.AsioSelection = selection;
        return true;
    }
    }
    // Reached only with a value that is no enumerator; each case above returns.
    return false;
}

}  // namespace zaz::state
