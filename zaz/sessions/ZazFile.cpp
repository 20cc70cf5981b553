#include "zaz/sessions/ZazFile.h"

#include "common/ZazPayload.h"
#include "platform/base/ByteStream.h"
#include "platform/packer/BlockPacker.h"

#include <algorithm>
#include <cmath>

namespace zaz::sessions {

namespace {

namespace ZP = common::ZazPayload;
using platform::ByteReader;
using platform::ByteWriter;
using state::StateFile;

// The records a correction file carries, in file order.
constexpr std::array<StateFile, 11> kRecords{StateFile::Device,    StateFile::Param,      StateFile::IrCutParam,
                                             StateFile::ZazFir,    StateFile::ZazIir,     StateFile::Peq,
                                             StateFile::PostPeq,   StateFile::MagnCorr,   StateFile::PhaseCorr,
                                             StateFile::SmoothMagn, StateFile::SmoothPhase};

// Field 4's order: arrays and single values interleaved as the file keeps them.
struct CurveSlot {
    bool array;
    int index;
};
constexpr std::array<CurveSlot, size_t(kResultArrays) + size_t(kResultValues)> kCurveOrder{{
    {true, IrCTimeLin},      {false, IrCTimeStart},     {true, IrCMagn},         {true, IrCPhaseRad},
    {true, IrCsMagn},        {true, IrCsPhaseRad},      {true, TargetMagn},      {true, PostEqMagn},
    {true, ZazTimeLin},      {false, ZazTimeStart},     {true, IrCEqTimeLin},    {false, IrCEqTimeStart},
    {true, ZazMagn},         {true, IrCEqMagn},         {true, IrCsEqMagn},      {true, ZazPhaseRad},
    {true, IrCEqPhaseRad},   {true, IrCsEqPhaseRad},    {true, IrCEqGroupDelay}, {true, IrCsEqGroupDelay},
    {false, IrTimeFirst},    {false, IrTimeLast},       {false, PhaseResetMax},  {false, PhaseResetMin},
    {false, GroupDelayResetMax}, {false, GroupDelayResetMin},
}};

// A value into a byte range, counting the values that did not fit.
int32_t clampCounted(int32_t value, int32_t most, int& clamped) {
    if (value < 0 || value > most) {
        ++clamped;
        return std::clamp(value, 0, most);
    }
    return value;
}

void putWord(std::vector<uint8_t>& block, size_t at, int32_t value) {
    block[at] = uint8_t((value >> 8) & 0xFF);
    block[at + 1] = uint8_t(value & 0xFF);
}

int32_t word(std::span<const uint8_t> block, size_t at) { return block[at] * 256 + block[at + 1]; }

// Bounds no value of the engine reaches, so that a value outside them is damage, not a room: its
// magnitudes stop at -300 dB (its floor) and the clamp of a response's dB, its phases are wrapped
// to one turn, and its impulses are normalised to their peak, the correction's boosted by no more
// than the largest max boost. A group delay (ms) is the slope of the unwrapped phase between two
// points of the axis, under a second at the finest axis.
constexpr double kMostMagnitudeDb = kMostResponseDb;
constexpr double kMostPhaseRad = 2.0 * 3.14159265358979;
constexpr double kMostImpulse = 1.0e6;
constexpr double kMostGroupDelayMs = 1.0e5;
constexpr double kMostValue = 1.0e9;

bool within(std::span<const double> values, double most) {
    return std::all_of(values.begin(), values.end(), [most](double v) { return std::isfinite(v) && std::fabs(v) <= most; });
}

double mostOf(int array) {
    switch (array) {
    case IrCTimeLin:
    case ZazTimeLin:
    case IrCEqTimeLin: return kMostImpulse;
    case IrCPhaseRad:
    case IrCsPhaseRad:
    case ZazPhaseRad:
    case IrCEqPhaseRad:
    case IrCsEqPhaseRad: return kMostPhaseRad;
    case IrCEqGroupDelay:
    case IrCsEqGroupDelay: return kMostGroupDelayMs;
    default: return kMostMagnitudeDb;
    }
}

// The curves as the LISTEN plots draw them: a damaged value would show as a spike.
bool curvesSound(const ResultCurves& c) {
    for (size_t i = 0; i < c.arrays.size(); ++i)
        if (!within(c.arrays[i], mostOf(int(i)))) return false;
    return within(c.values, kMostValue);
}

}  // namespace

DeviceBlock buildDeviceBlock(const DeviceBlockInput& in) {
    DeviceBlock out;
    std::vector<uint8_t>& b = out.bytes;
    b.assign(kDeviceBlockBytes, 0);
    b[Block::Mark] = Block::kMark;
    b[Block::Variant] = uint8_t(in.modelVariant & 0xFF);
    b[Block::Day] = uint8_t(in.clock.day);
    b[Block::Month] = uint8_t(in.clock.month);
    putWord(b, Block::Year, in.clock.year);
    b[Block::Hour] = uint8_t(in.clock.hour);
    b[Block::Minute] = uint8_t(in.clock.minute);

    const int32_t type = in.correctionType;
    if (type == 0 || type == 2) {
        const size_t n = std::min(in.firTaps.size(), size_t(kBlockTaps));
        putWord(b, Block::TapCount, int32_t(n));
        // The scaling and coding of an upload: the taps go into the unit the same either way.
        const std::vector<uint8_t> taps = ZP::encodeFirUpload(in.firTaps.first(n), n);
        std::copy(taps.begin(), taps.end(), b.begin() + Block::Taps);
    }
    if (type == 1 || type == 2) {
        const size_t m = std::min(in.iirFreq.size(), size_t(kBlockBands));
        putWord(b, Block::BandCount, int32_t(m));
        auto at = [&](std::span<const int32_t> a, size_t j) {
            if (j < a.size()) return a[j];
            ++out.clampedValues;
            return int32_t(0);
        };
        for (size_t j = 0; j < m; ++j) {
            const int32_t f = clampCounted(in.iirFreq[j], 0xFFFF, out.clampedValues);
            b[Block::FreqHigh + j] = uint8_t(f >> 8);
            b[Block::FreqLow + j] = uint8_t(f & 0xFF);
            b[Block::QCode + j] = uint8_t(clampCounted(at(in.iirQCode, j), 0xFF, out.clampedValues));
            b[Block::GainCode + j] = uint8_t(clampCounted(at(in.iirGainCode, j), 0xFF, out.clampedValues));
        }
    }
    return out;
}

std::optional<BlockContent> readDeviceBlock(std::span<const uint8_t> b) {
    if (b.size() != kDeviceBlockBytes) return std::nullopt;
    BlockContent c;
    c.firTaps = word(b, Block::TapCount);
    c.iirCount = word(b, Block::BandCount);
    if (c.firTaps > kBlockTaps || c.iirCount > kBlockBands) return std::nullopt;
    c.tapPatterns.reserve(size_t(c.firTaps));
    for (int32_t i = 0; i < c.firTaps; ++i) {
        const size_t at = Block::Taps + 3 * size_t(i);
        c.tapPatterns.push_back(int32_t(b[at]) << 16 | int32_t(b[at + 1]) << 8 | b[at + 2]);
    }
    // A block without bands reads as no band: a 0 Hz band in its place would be sent as one.
    for (int32_t j = 0; j < c.iirCount; ++j) {
        c.iirFreq.push_back(b[Block::FreqHigh + size_t(j)] * 256 + b[Block::FreqLow + size_t(j)]);
        c.iirQCode.push_back(b[Block::QCode + size_t(j)]);
        c.iirGainCode.push_back(b[Block::GainCode + size_t(j)]);
    }
    c.day = b[Block::Day], c.month = b[Block::Month], c.year = word(b, Block::Year);
    c.hour = b[Block::Hour], c.minute = b[Block::Minute];
    return c;
}

std::optional<std::vector<uint8_t>> encodeZazFile(const ZazFileContent& content) {
    if (content.deviceBlock.size() != kDeviceBlockBytes) return std::nullopt;
    const std::optional<std::vector<uint8_t>> ir = encodeIrFile(content.response);
    if (!ir) return std::nullopt;

    ByteWriter w;
    // The curves are most of the file: room for them at once instead of growing byte by byte.
    size_t curveBytes = 0;
    for (const auto& a : content.curves.arrays) curveBytes += 4 + 8 * std::max<size_t>(a.size(), 1);
    w.data().reserve(ir->size() + curveBytes + 8 * kResultValues + 64 * 1024);
    w.i16(kZazFileVersion);
    const std::vector<uint8_t> packed = platform::BlockPacker::pack(content.deviceBlock);
    w.i32(int32_t(packed.size()) - 1);
    w.bytes(packed.data(), packed.size());
    // The response file's body: everything after its version word.
    w.bytes(ir->data() + 2, ir->size() - 2);

    for (const CurveSlot& slot : kCurveOrder) {
        if (!slot.array) {
            w.f64(content.curves.values[size_t(slot.index)]);
            continue;
        }
        const std::vector<double>& a = content.curves.arrays[size_t(slot.index)];
        // An array holds at least one element, as every result does before the first.
        w.i32(a.empty() ? 0 : int32_t(a.size()) - 1);
        if (a.empty()) w.f64(0.0);
        for (double v : a) w.f64(v);
    }
    for (StateFile record : kRecords)
        state::encodeStateRecord(record, content.records, state::RecordForm::CorrectionFile, w);
    w.i16(content.records.ZazIir.ResetUnusedFilters);
    return std::move(w.data());
}

std::optional<ZazFileContent> decodeZazFile(std::span<const uint8_t> bytes, ZazFileError* error) {
    auto fail = [&](ZazFileError why) -> std::optional<ZazFileContent> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (error) *error = ZazFileError::None;
    ByteReader r(bytes);
    if (r.i16() != kZazFileVersion || r.failed()) return fail(ZazFileError::Version);

    ZazFileContent c;
    const int32_t upper = r.i32();
    if (r.failed() || upper < 0 || size_t(upper) >= r.remaining()) return fail(ZazFileError::Block);
    const std::span<const uint8_t> packed = bytes.subspan(r.position(), size_t(upper) + 1);
    r.skip(packed.size());
    std::optional<std::vector<uint8_t>> block = platform::BlockPacker::unpack(packed, kDeviceBlockBytes);
    if (!block || block->size() != kDeviceBlockBytes || !readDeviceBlock(*block)) return fail(ZazFileError::Block);
    c.deviceBlock = std::move(*block);

    // The response: its arrays and name measured against the bytes left before any is taken.
    {
        const size_t start = r.position();
        const int32_t n = r.i32();
        if (r.failed() || n < 0 || n >= kIrFileMaxPoints) return fail(ZazFileError::Response);
        const size_t arrays = 24 * (size_t(n) + 1);
        if (!r.skip(arrays)) return fail(ZazFileError::Response);
        const int16_t nameLength = r.i16();
        if (r.failed() || nameLength < 0 || !r.skip(2 * size_t(nameLength))) return fail(ZazFileError::Response);
        std::vector<uint8_t> file{uint8_t(kIrFileVersion & 0xFF), uint8_t(kIrFileVersion >> 8)};
        file.insert(file.end(), bytes.begin() + std::ptrdiff_t(start), bytes.begin() + std::ptrdiff_t(r.position()));
        std::optional<IrResponse> response = decodeIrFile(file);
        if (!response) return fail(ZazFileError::Response);
        c.response = std::move(*response);
    }

    for (const CurveSlot& slot : kCurveOrder) {
        if (!slot.array) {
            c.curves.values[size_t(slot.index)] = r.f64();
            continue;
        }
        const int32_t n = r.i32();
        if (r.failed() || n < 0 || size_t(n) >= r.remaining() / 8) return fail(ZazFileError::Curves);
        std::vector<double>& a = c.curves.arrays[size_t(slot.index)];
        a.resize(size_t(n) + 1);
        for (double& v : a) v = r.f64();
    }
    if (r.failed() || !curvesSound(c.curves)) return fail(ZazFileError::Curves);

    for (StateFile record : kRecords)
        if (!state::decodeStateRecord(record, r, state::RecordForm::CorrectionFile, c.records))
            return fail(ZazFileError::Records);
    const int16_t resetUnused = r.i16();
    if (r.failed()) return fail(ZazFileError::Records);
    c.records.ZazIir.ResetUnusedFilters = resetUnused;
    return c;
}

ChannelRefusal checkChannel(int32_t type, int32_t firTaps, int32_t iirCount, int32_t allowed, int16_t zazKind) {
    struct Check {
        bool refused;
        ChannelRefusal refusal;
    };
    const ZP::Section* s = ZP::section(zazKind);
    const int32_t maxTaps = s ? s->computedTaps : 0, maxBands = s ? s->maxBands : 0;
    const std::array<Check, 5> checks{{
        {type == 0 && allowed == 1, ChannelRefusal::FirOnIirChannel},
        {type == 1 && allowed == 0, ChannelRefusal::IirNotAllowed},
        {type == 2 && allowed != 2, ChannelRefusal::BothNotAllowed},
        {firTaps > maxTaps, ChannelRefusal::TooManyTaps},
        {iirCount > maxBands, ChannelRefusal::TooManyBands},
    }};
    for (const Check& c : checks)
        if (c.refused) return c.refusal;
    return ChannelRefusal::None;
}

const char* refusalKey(ChannelRefusal refusal) {
    switch (refusal) {
    case ChannelRefusal::FirOnIirChannel: return "StrMsgBox_11";
    case ChannelRefusal::IirNotAllowed: return "StrMsgBox_12";
    case ChannelRefusal::BothNotAllowed: return "StrMsgBox_13";
    case ChannelRefusal::TooManyTaps: return "StrMsgBox_15";
    case ChannelRefusal::TooManyBands: return "StrMsgBox_16";
    case ChannelRefusal::None: break;
    }
    return "";
}

}  // namespace zaz::sessions
