/*
 * Turns a Backup into the bytes of a backup file and back, and finds the first bad value among the
 * parts chosen for restoring. The header word selects the layout: plain records for a sub, plain
 * records with the taps inside the view for a SAT, or packed blocks with the taps apart. Each
 * layout has a common part, the programs one after another and a closing trailer of choices.
 * encode and decode must go through these in the same order, since nothing in between names the
 * parts. Both give nullopt and no partial result on failure.
 */
#include "editor/services/BackupFile.h"

#include "common/DeviceImageLayout.h"
#include "common/UnitValues.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/TapPacking.h"
#include "editor/services/ViewRecordIo.h"
#include "platform/base/ByteStream.h"
#include "platform/packer/BlockPacker.h"

#include <QByteArray>

#include <algorithm>

namespace editor::BackupFile {
namespace {

// Takes a copy, so the caller's view keeps its taps. The packed layout stores the taps in a block
// of their own and only zeros in the view record.
ViewStates::StoredViewState withoutTaps(ViewStates::StoredViewState view) {
    std::fill(view.InputTaps.begin(), view.InputTaps.end(), 0);
    std::fill(view.OutputTaps.begin(), view.OutputTaps.end(), 0);
    return view;
}

// The tap words of a view record (interleaved) as a tap block.
std::vector<uint8_t> tapsOfView(const ViewStates::StoredViewState& view) {
    FirTaps::InputTaps input{};
    FirTaps::OutputTaps output{};
    // The two channels alternate word by word: word 5 is 2 * 2 + 1, so tap 2 of channel 1.
    for (size_t k = 0; k < input[0].size(); ++k)
        for (size_t n = 0; n < 2; ++n) input[n][k] = view.InputTaps[2 * k + n];
    for (size_t k = 0; k < output[0].size(); ++k)
        for (size_t o = 0; o < 2; ++o) output[o][k] = view.OutputTaps[2 * k + o];
    return TapPacking::PackTapSets(input, output);
}

// The length is tested before the buffer is allocated. A short file gives an empty vector and a
// failed reader, which decode tests before it returns a result.
std::vector<uint8_t> bytesFrom(platform::ByteReader& in, size_t n) {
    if (n > in.remaining()) {
        in.skip(n);  // sets failed
        return {};
    }
    std::vector<uint8_t> bytes(n);
    in.bytes(bytes.data(), n);
    return bytes;
}

bool tapBlockOk(const std::vector<uint8_t>& taps) { return taps.size() == size_t(TapPacking::kBufferBytes); }

}  // namespace

// The info bytes a restore takes over, and so the only ones worth judging. The range includes both
// ends, hence the - 1 for the last band; the output mode counts for a SAT only.
bool restoredInfoByte(int offset, bool sat) {
    namespace Info = common::Info;
    return offset == Info::RecallMode ||
           (offset >= Info::NoiseOn && offset <= Info::GroupEqGain + Info::GroupEqBandCount - 1) ||
           offset == Info::LinkGroups || (sat && offset == Info::OutputMode);
}

// Looks only at parts whose choice is 1, in the order system data, actual program, programs 0
// upwards, and stops at the first fault. A bad value in a part not chosen does not block the
// restore.
std::optional<common::UnitValues::Fault> firstRestoredFault(const Backup& b, const Trailer& choices, int kind) {
    namespace UV = common::UnitValues;
    if (choices.systemData == 1) {
        const bool sat = isSatKind(kind);
        // Works on a copy: for a SAT the group delay is clamped before it is judged, and the
        // backup itself stays unchanged.
        common::InfoBlockBytes info{};
        std::copy_n(b.info.begin(), info.size(), info.begin());
        if (sat) common::ClampGroupDelay(info);
        for (const UV::Field& field : UV::infoFields(sat))
            if (restoredInfoByte(field.at, sat))
                if (auto fault = UV::judge(field, UV::valueOf(field, info))) return fault;
    }
    if (choices.actualProgram == 1)
        if (auto fault = UV::firstParamsFaultAsSent(b.image, kind)) return fault;
    for (int p = 0; p < kPrograms; ++p)
        if (choices.selected[size_t(p)] == 1)
            if (auto fault = UV::firstParamsFaultAsSent(b.programs[size_t(p)].image, kind)) return fault;
    return std::nullopt;
}

// Gives the header for a new backup, which for a SAT is the packed one with the kind added to the
// base. A kind that is neither sub nor SAT gets 0.
int16_t headerFor(int kind) {
    if (isSubKind(kind)) return kSubHeader;
    if (isSatKind(kind)) return int16_t(kPackedSatBase + kind);
    return 0;
}

bool fitsKind(int16_t header, int kind) {
    if (isSubKind(kind)) return header == kSubHeader;
    // The plain SAT header does not tell the kind, so it fits every SAT kind; the packed one must
    // match exactly.
    if (isSatKind(kind)) return header == kPlainSatHeader || header == kPackedSatBase + kind;
    return false;
}

// The header in the backup picks the layout, so set it with headerFor first. Image and tap sizes
// are checked before each part is written, because decode reads them back with fixed lengths.
std::optional<std::vector<uint8_t>> encode(const Backup& b) {
    platform::ByteWriter out;
    out.data().reserve(size_t(1) << 17);  // a SAT backup is some 100 kB
    out.i16(b.header);
    if (b.header == kSubHeader) {
        if (b.image.size() != kSubImageBytes) return std::nullopt;
        out.bytes(b.info.data(), b.info.size());
        out.bytes(b.image.data(), b.image.size());
        ViewRecordIo::write(out, ViewStates::encodeSub(b.subView));
        for (const Program& p : b.programs) {
            if (p.image.size() != kSubImageBytes) return std::nullopt;
            out.bytes(p.image.data(), p.image.size());
            ViewRecordIo::write(out, ViewStates::encodeSub(p.subView));
        }
    } else if (b.header >= kPackedSatBase && isSatKind(b.header - kPackedSatBase)) {
        if (b.image.size() != kSatImageBytes || !tapBlockOk(b.taps)) return std::nullopt;
        // Mark at byte 0, then the info block, then the image. kFirstBlockBytes has to equal the
        // sum of the three, or the copies would overrun the block or leave a gap at its end.
        std::vector<uint8_t> first(kFirstBlockBytes);
        first[0] = b.mark;
        std::copy(b.info.begin(), b.info.end(), first.begin() + 1);
        std::copy(b.image.begin(), b.image.end(), first.begin() + 1 + long(b.info.size()));
        if (!platform::BlockPacker::writeBlock(out, first)) return std::nullopt;
        ViewRecordIo::write(out, ViewStates::encode(withoutTaps(b.view)));
        if (!platform::BlockPacker::writeBlock(out, b.taps)) return std::nullopt;
        for (const Program& p : b.programs) {
            if (p.image.size() != kSatImageBytes || !tapBlockOk(p.taps)) return std::nullopt;
            // As the first block but without info: the mark at byte 0 and the image from byte 1.
            std::vector<uint8_t> block(kProgramBlockBytes);
            block[0] = p.mark;
            std::copy(p.image.begin(), p.image.end(), block.begin() + 1);
            if (!platform::BlockPacker::writeBlock(out, block)) return std::nullopt;
            ViewRecordIo::write(out, ViewStates::encode(withoutTaps(p.view)));
            if (!platform::BlockPacker::writeBlock(out, p.taps)) return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    const Trailer& t = b.trailer;
    // Four groups of 16-bit words without any tag; decode reads them in this same order.
    out.i16(t.systemData);
    out.i16(t.actualProgram);
    for (int16_t w : t.locks) out.i16(w);
    for (int16_t w : t.selected) out.i16(w);
    return std::move(out.data());
}

std::optional<Backup> decode(std::span<const uint8_t> file, int kind) {
    platform::ByteReader in(file);
    Backup b;
    b.header = in.i16();
    // Refuses a file made for another kind before anything else is read.
    if (in.failed() || !fitsKind(b.header, kind)) return std::nullopt;
    // These two layouts share one path: no mark bytes, so the marks keep their defaults, and
    // nothing is packed. They differ in image size and view record.
    if (b.header == kSubHeader || b.header == kPlainSatHeader) {
        const bool sub = b.header == kSubHeader;
        const size_t imageBytes = sub ? kSubImageBytes : kSatImageBytes;
        in.bytes(b.info.data(), b.info.size());
        b.image = bytesFrom(in, imageBytes);
        if (sub) {
            auto view = ViewRecordIo::read<ViewStates::StoredSubViewState>(file, in, ViewStates::decodeSub);
            if (!view) return std::nullopt;
            b.subView = *view;
        } else {
            auto view = ViewRecordIo::read<ViewStates::StoredViewState>(file, in, ViewStates::decode);
            if (!view) return std::nullopt;
            b.view = *view;
            // Here the taps exist only inside the view record, so they are repacked into the tap
            // block form that the packed layout delivers directly.
            b.taps = tapsOfView(b.view);
        }
        for (Program& p : b.programs) {
            p.image = bytesFrom(in, imageBytes);
            if (sub) {
                auto view = ViewRecordIo::read<ViewStates::StoredSubViewState>(file, in, ViewStates::decodeSub);
                if (!view) return std::nullopt;
                p.subView = *view;
            } else {
                auto view = ViewRecordIo::read<ViewStates::StoredViewState>(file, in, ViewStates::decode);
                if (!view) return std::nullopt;
                p.view = *view;
                p.taps = tapsOfView(p.view);
            }
        }
    } else {
        auto first = platform::BlockPacker::readBlock(in, kFirstBlockBytes);
        if (!first) return std::nullopt;
        b.mark = (*first)[0];
        std::copy(first->begin() + 1, first->begin() + 1 + long(b.info.size()), b.info.begin());
        // Whatever follows the mark and the info block is the image, so its size comes from
        // kFirstBlockBytes.
        b.image.assign(first->begin() + 1 + long(b.info.size()), first->end());
        auto view = ViewRecordIo::read<ViewStates::StoredViewState>(file, in, ViewStates::decode);
        if (!view) return std::nullopt;
        b.view = *view;
        // The taps come from this block and not from the view just read, whose tap words encode
        // has set to zero.
        auto taps = platform::BlockPacker::readBlock(in, size_t(TapPacking::kBufferBytes));
        if (!taps) return std::nullopt;
        b.taps = std::move(*taps);
        for (Program& p : b.programs) {
            auto block = platform::BlockPacker::readBlock(in, kProgramBlockBytes);
            if (!block) return std::nullopt;
            p.mark = (*block)[0];
            p.image.assign(block->begin() + 1, block->end());
            auto programView = ViewRecordIo::read<ViewStates::StoredViewState>(file, in, ViewStates::decode);
            if (!programView) return std::nullopt;
            p.view = *programView;
            auto programTaps = platform::BlockPacker::readBlock(in, size_t(TapPacking::kBufferBytes));
            if (!programTaps) return std::nullopt;
            p.taps = std::move(*programTaps);
        }
    }
    Trailer& t = b.trailer;
    t.systemData = in.i16();
    t.actualProgram = in.i16();
    for (int16_t& w : t.locks) w = in.i16();
    for (int16_t& w : t.selected) w = in.i16();
    // Catches a file that ends early, in the trailer or in one of the plain reads above that do
    // not check for themselves.
    if (in.failed()) return std::nullopt;
    return b;
}

}  // namespace editor::BackupFile
