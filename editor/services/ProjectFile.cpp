/*
 * Turns the editor's working tables into the bytes of a project file and back, and does the same
 * for the external-IR slots in a companion format of their own. Saving runs from capture() to
 * encode(), loading from decode() to apply(); the Project value between them is plain data, so a
 * file that fails to parse has touched no table. The items of a project carry no tags: the version
 * word, the device records and the in-use flags decide what follows, so encode() and decode() must
 * walk them in the same order under the same conditions. Only capture(), apply() and the
 * external-IR functions at the end work on the shared tables. The range checks work on a Project
 * value and leave it unchanged.
 */
#include "editor/services/ProjectFile.h"

#include "common/DeviceImageLayout.h"
#include "common/UnitValues.h"
#include "common/ZazStartFile.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/TapPacking.h"
#include "editor/editwindow/SatParamRanges.h"
#include "editor/editwindow/SubParamRanges.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/SatResponses.h"
#include "editor/groups/ModGroups.h"
#include "editor/services/ViewRecordIo.h"
#include "platform/base/ByteStream.h"
#include "platform/packer/BlockPacker.h"

#include <QByteArray>

#include <algorithm>

namespace editor::ProjectFile {
namespace {

// decode() accepts no other value here, so a file written with a different tap buffer size is
// refused.
constexpr int kTapBufferBound = TapPacking::kBufferBytes - 1;  // 9216, stored beside the packed bytes

// Texts: a 16-bit byte count, then one byte per character; what one byte cannot hold becomes '?'.
void putText(platform::ByteWriter& out, const QByteArray& bytes) {
    // A longer text is cut at 65535 bytes. The same n serves as count and as length of the copy,
    // so the reader stays in step even then.
    const auto n = uint16_t(std::min<qsizetype>(bytes.size(), 0xFFFF));
    out.u16(n);
    out.bytes(reinterpret_cast<const uint8_t*>(bytes.constData()), n);
}
void putText(platform::ByteWriter& out, const QString& text) { putText(out, text.toLatin1()); }

// The count is compared with what is left before a buffer is made. An empty result is also a valid
// text of count 0, so a caller must ask the reader whether it failed, not look at the text.
QByteArray getBytes(platform::ByteReader& in) {
    const uint16_t n = in.u16();
    if (n > in.remaining()) {
        in.skip(n);  // sets failed
        return {};
    }
    QByteArray bytes(n, '\0');
    in.bytes(reinterpret_cast<uint8_t*>(bytes.data()), n);
    return bytes;
}
QString getText(platform::ByteReader& in) { return QString::fromLatin1(getBytes(in)); }

// An array with descriptor: one dimension, its element count, lower bound 0.
void putDescriptor(platform::ByteWriter& out, uint32_t count) {
    out.u16(1);
    out.u32(count);
    out.i32(0);
}
// Reads back the 10 bytes of putDescriptor (2 + 4 + 4). All three fields are read before any is
// judged, and a count other than the expected one is refused, so the caller can size its array
// from its own number.
bool getDescriptor(platform::ByteReader& in, uint32_t count) {
    const uint16_t dimensions = in.u16();
    const uint32_t elements = in.u32();
    const int32_t lowerBound = in.i32();
    return !in.failed() && dimensions == 1 && elements == count && lowerBound == 0;
}

// Writes items one after the other; in the record form each starts on the next record boundary
// and may not pass it.
class ItemWriter {
public:
    explicit ItemWriter(Form form) : m_form(form) {}
    // Every item gets the same underlying writer, so an item must be complete before next() is
    // called again. In the record form the 2-byte version word is followed by 31998 zeros, and the
    // first device record starts at byte 32000.
    platform::ByteWriter& next() {
        close();
        if (m_form == Form::Record) m_out.zeros(m_items * kRecordBytes - m_out.size());
        m_start = m_out.size();
        ++m_items;
        return m_out;
    }
    // The last item has no later next() to measure it, so it is closed here.
    std::optional<std::vector<uint8_t>> finish() {
        close();
        if (m_tooLong) return std::nullopt;
        return std::move(m_out.data());
    }

private:
    // m_items is 0 before the first item, when there is nothing to measure yet. The contiguous
    // form sets no limit on an item's length.
    void close() {
        if (m_items > 0 && m_form == Form::Record && m_out.size() - m_start > kRecordBytes) m_tooLong = true;
    }
    Form m_form;
    platform::ByteWriter m_out;
    size_t m_items = 0;
    size_t m_start = 0;
    bool m_tooLong = false;
};

class ItemReader {
public:
    ItemReader(std::span<const uint8_t> file, Form form) : m_file(file), m_in(file), m_form(form) {}
    platform::ByteReader& next() {
        close();
        // The position comes from the item's number, not from where the last read ended, so the
        // padding is passed over unread: item 3 starts at byte 96000 however short item 2 was.
        if (m_form == Form::Record) m_in.seek(m_items * kRecordBytes);
        m_start = m_in.position();
        ++m_items;
        return m_in;
    }
    // Can be asked between items as well as at the end, because close() only measures and leaves
    // the item count and start alone. It judges what has been read so far, so call it after
    // reading an item, not right after next().
    bool good() {
        close();
        return !m_in.failed() && !m_tooLong;
    }
    std::span<const uint8_t> file() const { return m_file; }

private:
    void close() {
        // getBytes() checks a text only against the end of the file. A group name with a count of
        // 40000 could therefore be read across the next record; the distance from m_start shows
        // it.
        if (m_items > 0 && m_form == Form::Record && m_in.position() - m_start > kRecordBytes) m_tooLong = true;
    }
    std::span<const uint8_t> m_file;
    platform::ByteReader m_in;
    Form m_form;
    size_t m_items = 0;
    size_t m_start = 0;
    bool m_tooLong = false;
};

// The values are matched to the fields by position, so this list must keep the declaration order
// of DeviceRecordFields. Characters outside Latin-1 do not survive the conversion of the three
// texts.
common::ZazStartFile::DeviceRecordFields stored(const DeviceRecord& r) {
    auto eightBit = [](const QString& text) { return text.toLatin1().toStdString(); };
    return {r.IsOnline, r.EditWindowOpen, r.SlotIndex, eightBit(r.Address), r.Interface, r.ModelVariant,
            r.InUse,    r.Kind,           eightBit(r.Name), eightBit(r.UniqueId), r.GridPosition,
            r.TileWindow, r.EditWindow};
}

// The texts are built with their explicit length, so a zero byte inside one does not cut it short.
// The two window handles are taken over as stored; apply() is what clears them.
DeviceRecord inMemory(const common::ZazStartFile::DeviceRecordFields& d) {
    auto text = [](const std::string& bytes) { return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())); };
    DeviceRecord r;
    r.IsOnline = d.IsOnline;
    r.EditWindowOpen = d.EditWindowOpen;
    r.SlotIndex = d.SlotIndex;
    r.Address = text(d.Address);
    r.Interface = d.Interface;
    r.ModelVariant = d.ModelVariant;
    r.InUse = d.InUse;
    r.Kind = d.Kind;
    r.Name = text(d.Name);
    r.UniqueId = text(d.UniqueId);
    r.GridPosition = d.GridPosition;
    r.TileWindow = d.TileWindow;
    r.EditWindow = d.EditWindow;
    return r;
}

std::vector<uint8_t> zeroTapBlock() { return std::vector<uint8_t>(TapPacking::kBufferBytes, 0); }

// True for an empty vector too, so a default ExtIrSlot, whose curves have no points, counts as
// zero.
bool isZero(const std::vector<float>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return v == 0.0f; });
}

bool isFlat(const ExtIrSlot& slot) {
    return slot.imported == 0 && slot.on == 0 && slot.name == "Flat" && isZero(slot.magnitude) && isZero(slot.phase);
}

}  // namespace

// In use is stored as -1, not 1. encode(), decode(), capture() and apply() all ask this one
// question, and the file has no other mark for a slot without a block. A change here shifts every
// item after the first affected device and makes existing files unreadable.
bool hasDeviceBlock(const DeviceRecord& record) {
    return record.InUse == -1 && (isSatKind(record.Kind) || isSubKind(record.Kind));
}

// Goes through the devices by slot and then the groups, and stops at the first fault; within a
// device the parameter image comes before the info block. The helper replaces the fault's unit
// with the name of the place where it was found.
std::optional<ParamRanges::Fault> firstOutOfRange(const Project& project) {
    auto where = [](std::optional<ParamRanges::Fault> fault, const QString& place) {
        if (fault) fault->unit = place;
        return fault;
    };
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        const DeviceRecord& r = project.devices[size_t(d)];
        const auto& block = project.blocks[size_t(d)];
        if (!block || !hasDeviceBlock(r)) continue;
        const bool sub = isSubKind(r.Kind);
        auto fault = sub ? SubParamRanges::FirstOutOfRange(block->subParams)
                         : SatParamRanges::FirstOutOfRange(block->satParams, r.Kind);
        if (!fault) fault = ParamRanges::FirstInfoOutOfRange(block->info, !sub);
        if (fault) return where(fault, ParamRanges::unitName(r));
    }
    for (int g = 0; g < kGroups; ++g) {
        const GroupRecord& group = project.groups[size_t(g)];
        if (group.InUse != -1) continue;
        // A group with a blank name is called by its number counted from 1, so index 2 becomes
        // "group 3".
        if (auto fault = ModGroups::FirstOutOfRange(group))
            return where(fault, group.Name.trimmed().isEmpty() ? QStringLiteral("group %1").arg(g + 1)
                                                               : QStringLiteral("group %1").arg(group.Name.trimmed()));
    }
    return std::nullopt;
}

// Takes the same path as firstOutOfRange() but collects instead of stopping. Devices are passed on
// by their slot from 1, groups by their index from 0.
std::vector<SaveRefusal::Held> heldValues(const Project& project) {
    std::vector<SaveRefusal::Held> held;
    const auto add = [&held](std::vector<SaveRefusal::Held> more) { held.insert(held.end(), more.begin(), more.end()); };
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        const DeviceRecord& r = project.devices[size_t(d)];
        const auto& block = project.blocks[size_t(d)];
        if (!block || !hasDeviceBlock(r)) continue;
        const bool sub = isSubKind(r.Kind);
        add(SaveRefusal::ofUnit(d, sub ? common::UnitValues::subFaults(block->subParams)
                                       : common::UnitValues::satFaults(block->satParams, r.Kind)));
        add(SaveRefusal::ofUnit(d, common::UnitValues::infoFaults(block->info, !sub)));
    }
    for (int16_t g = 0; g < kGroups; ++g) {
        const GroupRecord& group = project.groups[size_t(g)];
        if (group.InUse == -1) add(SaveRefusal::ofGroup(g, ModGroups::OutOfRange(group)));
    }
    return held;
}

bool carriesTapBlocks(int16_t version) { return version == kTempVersion || version == kPrjVersion; }

// The two forms share no version word, so a temporary file opened as a *.prj, or the reverse, is
// refused at its first item.
bool knownVersion(int16_t version, Form form) {
    return form == Form::Record ? version == kTempVersion || version == kTempVersionOld
                                : version == kPrjVersion || version == kPrjVersionOld;
}

// The order is the version, 24 device records, the blocks of the devices that have one, all eight
// group records, and then the window places. In the record form the first device block is thus
// item 25 and starts at byte 800000. Any change of order has to be made in decode() too.
std::optional<std::vector<uint8_t>> encode(const Project& project, Form form) {
    if (!knownVersion(project.version, form)) return std::nullopt;
    const bool withTaps = carriesTapBlocks(project.version);
    ItemWriter items(form);
    items.next().i16(project.version);
    for (int d = 1; d <= kMaxDevices; ++d)
        common::ZazStartFile::writeDeviceRecord(items.next(), stored(project.devices[size_t(d)]));
    for (int d = 1; d <= kMaxDevices; ++d) {
        const DeviceRecord& r = project.devices[size_t(d)];
        if (!hasDeviceBlock(r)) continue;
        // A slot that calls for a block but has none is written with a default one. Leaving the
        // items out would put the reader out of step, since it expects them from the device record
        // alone.
        const DeviceBlock& block = project.blocks[size_t(d)] ? *project.blocks[size_t(d)] : DeviceBlock{};
        items.next().bytes(block.info.data(), block.info.size());
        if (isSubKind(r.Kind)) {
            items.next().bytes(block.subParams.data(), block.subParams.size());
            ViewRecordIo::write(items.next(), ViewStates::encodeSub(block.subView));
        } else {
            items.next().bytes(block.satParams.data(), block.satParams.size());
            // A copy, because the project is the caller's and must keep its tap words. In the
            // older versions they stay in the view, as those files have no tap block.
            ViewStates::StoredViewState view = block.view;
            if (withTaps) {
                // The taps travel in the tap block alone.
                std::fill(view.InputTaps.begin(), view.InputTaps.end(), 0);
                std::fill(view.OutputTaps.begin(), view.OutputTaps.end(), 0);
            }
            ViewRecordIo::write(items.next(), ViewStates::encode(view));
        }
        if (!withTaps) continue;
        // SUB devices get a tap block as well, filled with zeros, and so does a SAT device whose
        // block has the wrong size. The reader can then expect the tap items after every device
        // block without looking at the kind.
        const std::vector<uint8_t> raw =
            block.taps.size() == size_t(TapPacking::kBufferBytes) && isSatKind(r.Kind) ? block.taps : zeroTapBlock();
        const std::vector<uint8_t> packed = platform::BlockPacker::pack(raw);
        // The file keeps the size less one in a signed 16-bit word: 32768 bytes are stored as
        // 32767, the largest value it holds. One byte more would come out negative, which decode()
        // refuses.
        if (packed.size() > 32768) return std::nullopt;
        items.next().i16(int16_t(packed.size() - 1));
        items.next().i16(int16_t(kTapBufferBound));
        platform::ByteWriter& out = items.next();
        // The contiguous form goes without the descriptor; there the bound written two items
        // earlier is the only length the reader has.
        if (form == Form::Record) putDescriptor(out, uint32_t(packed.size()));
        out.bytes(packed.data(), packed.size());
    }
    for (const GroupRecord& g : project.groups) {
        platform::ByteWriter& out = items.next();
        putText(out, g.Name);
        writeGroupRecordFixed(out, g);
    }
    // Only groups in use have window places, top and left as separate items. This works because
    // all the group records stand before them, so the reader already knows which groups to expect.
    for (int g = 0; g < kGroups; ++g) {
        if (project.groups[size_t(g)].InUse != -1) continue;
        items.next().i32(project.windowTop[size_t(g)]);
        items.next().i32(project.windowLeft[size_t(g)]);
    }
    return items.finish();
}

// Fills a local Project and returns it only at the end, so any early return drops everything read
// so far.
std::optional<Project> decode(std::span<const uint8_t> file, Form form) {
    ItemReader items(file, form);
    Project p;
    p.version = items.next().i16();
    // Checked before anything else is read, because the version decides whether the tap items are
    // there at all.
    if (!items.good() || !knownVersion(p.version, form)) return std::nullopt;
    const bool withTaps = carriesTapBlocks(p.version);
    for (int d = 1; d <= kMaxDevices; ++d) {
        common::ZazStartFile::DeviceRecordFields fields;
        if (!common::ZazStartFile::readDeviceRecord(items.next(), fields)) return std::nullopt;
        p.devices[size_t(d)] = inMemory(fields);
    }
    // The in-use flags and kinds just read decide which items come next, so they must be known to
    // be good before the walk goes on.
    if (!items.good()) return std::nullopt;
    for (int d = 1; d <= kMaxDevices; ++d) {
        const DeviceRecord& r = p.devices[size_t(d)];
        if (!hasDeviceBlock(r)) continue;
        DeviceBlock block;
        items.next().bytes(block.info.data(), block.info.size());
        if (isSubKind(r.Kind)) {
            items.next().bytes(block.subParams.data(), block.subParams.size());
            auto view = ViewRecordIo::read<ViewStates::StoredSubViewState>(file, items.next(), ViewStates::decodeSub);
            if (!view) return std::nullopt;
            block.subView = *view;
        } else {
            items.next().bytes(block.satParams.data(), block.satParams.size());
            auto view = ViewRecordIo::read<ViewStates::StoredViewState>(file, items.next(), ViewStates::decode);
            if (!view) return std::nullopt;
            block.view = *view;
        }
        if (withTaps) {
            const int16_t packedBound = items.next().i16();
            const int16_t rawBound = items.next().i16();
            platform::ByteReader& in = items.next();
            // All three items come from the same reader, so this one test of failed() also covers
            // the two bounds. It has to come before the bound is turned into a size: -1 would
            // otherwise give a length of 0.
            if (in.failed() || packedBound < 0 || rawBound != kTapBufferBound) return std::nullopt;
            // The stored number is the last index, so a bound of 499 means 500 packed bytes.
            const size_t packedBytes = size_t(packedBound) + 1;
            if (form == Form::Record && !getDescriptor(in, uint32_t(packedBytes))) return std::nullopt;
            if (packedBytes > in.remaining()) return std::nullopt;
            std::vector<uint8_t> packed(packedBytes);
            in.bytes(packed.data(), packed.size());
            auto raw = platform::BlockPacker::unpack(packed, TapPacking::kBufferBytes);
            // apply() hands the block to UnpackTapSets without testing its size, so nothing but a
            // full block may leave here.
            if (!raw || raw->size() != size_t(TapPacking::kBufferBytes)) return std::nullopt;
            block.taps = std::move(*raw);
        }
        if (!items.good()) return std::nullopt;
        p.blocks[size_t(d)] = std::move(block);
    }
    for (GroupRecord& g : p.groups) {
        platform::ByteReader& in = items.next();
        g.Name = getText(in);
        if (!readGroupRecordFixed(in, g)) return std::nullopt;
    }
    for (int g = 0; g < kGroups; ++g) {
        // Must match the condition in encode(). Groups not in use have no items here and keep the
        // place 0, 0.
        if (p.groups[size_t(g)].InUse != -1) continue;
        p.windowTop[size_t(g)] = items.next().i32();
        p.windowLeft[size_t(g)] = items.next().i32();
    }
    // Covers the window places and the group names, whose failed reads have not been reported
    // until now.
    if (!items.good()) return std::nullopt;
    return p;
}

// Within a device the values are grouped by field, not by slot: five imported words, five on
// words, five names, then magnitude and phase of each slot in turn. There is no padding to
// records.
std::vector<uint8_t> encodeExtIr(const ExtIrProject& extIr, bool withVersion) {
    platform::ByteWriter out;
    if (withVersion) out.i16(kExtIrVersion);
    const std::vector<float> zeros(size_t(graphs::kGridPoints), 0.0f);
    for (int d = 1; d <= kMaxDevices; ++d) {
        const ExtIrDevice& device = extIr[size_t(d)];
        for (const ExtIrSlot& s : device) out.i16(s.imported);
        for (const ExtIrSlot& s : device) out.i16(s.on);
        for (const ExtIrSlot& s : device) putText(out, QByteArray::fromStdString(s.name));
        for (const ExtIrSlot& s : device) {
            for (const std::vector<float>* curve : {&s.magnitude, &s.phase}) {
                // A curve of any other length, such as the empty one of an untouched slot, is
                // written as a full row of zeros, because decodeExtIr() accepts only arrays of
                // kGridPoints values.
                const std::vector<float>& values = curve->size() == zeros.size() ? *curve : zeros;
                putDescriptor(out, uint32_t(values.size()));
                for (float v : values) out.f32(v);
            }
        }
    }
    return std::move(out.data());
}

std::optional<ExtIrProject> decodeExtIr(std::span<const uint8_t> file, bool withVersion) {
    platform::ByteReader in(file);
    // Without withVersion no word is consumed, so the flag must be the one the file was written
    // with; otherwise every later field is read two bytes off.
    if (withVersion && in.i16() != kExtIrVersion) return std::nullopt;
    ExtIrProject extIr;
    for (int d = 1; d <= kMaxDevices; ++d) {
        ExtIrDevice& device = extIr[size_t(d)];
        for (ExtIrSlot& s : device) s.imported = in.i16();
        for (ExtIrSlot& s : device) s.on = in.i16();
        for (ExtIrSlot& s : device) s.name = getBytes(in).toStdString();
        for (ExtIrSlot& s : device) {
            for (std::vector<float>* curve : {&s.magnitude, &s.phase}) {
                // The four bytes per value are confirmed to be there before the curve is resized
                // and filled.
                if (!getDescriptor(in, uint32_t(graphs::kGridPoints)) || in.remaining() < 4u * graphs::kGridPoints)
                    return std::nullopt;
                curve->resize(size_t(graphs::kGridPoints));
                for (float& v : *curve) v = in.f32();
            }
        }
        // Catches a short read in the words and names of this device, which the loops above do not
        // test one by one.
        if (in.failed()) return std::nullopt;
    }
    return extIr;
}

// Copies the tables and leaves windowTop and windowLeft at 0 for the caller to fill. The tap block
// is built for any version; encode() writes it only for versions that carry one.
Project capture(int16_t version) {
    Project p;
    p.version = version;
    const auto& images = DeviceImages::state();
    const auto& taps = FirTaps::state();
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        const DeviceRecord& r = Devices::record(d);
        p.devices[size_t(d)] = r;
        if (!hasDeviceBlock(r)) continue;
        DeviceBlock block;
        if (isSubKind(r.Kind)) {
            block.info = images.SubInfoBlocks[size_t(d)];
            block.subParams = images.SubParams[size_t(d)];
            block.subView = ViewStates::captureSub(d);
            block.taps = zeroTapBlock();
        } else {
            block.info = images.SatInfoBlocks[size_t(d)];
            block.satParams = images.SatParams[size_t(d)];
            block.view = ViewStates::capture(d, !carriesTapBlocks(version));
            // The tap tables may have fewer entries than there are device slots. Both are checked
            // before indexing, and a device beyond either gets a zero block.
            block.taps = size_t(d) < taps.InputFirTaps.size() && size_t(d) < taps.OutputFirTaps.size()
                             ? TapPacking::PackTapSets(taps.InputFirTaps[size_t(d)], taps.OutputFirTaps[size_t(d)])
                             : zeroTapBlock();
        }
        p.blocks[size_t(d)] = std::move(block);
    }
    p.groups = Groups::state().ZelvoGroups;
    return p;
}

// Works in two passes: the first replaces records, images, views, taps and groups, the second
// derives values from them. The second must come later because it reads the new records and taps
// back from the tables. A slot without a block gets its new record, while its old images stay in
// place.
void apply(const Project& project) {
    auto& images = DeviceImages::state();
    auto& taps = FirTaps::state();
    const bool withTaps = carriesTapBlocks(project.version);
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        DeviceRecord r = project.devices[size_t(d)];
        // Window handles of another run mean nothing here; the re-open binds new ones.
        r.TileWindow = kNoWindow;
        r.EditWindow = kNoWindow;
        // The slot number follows from the position in the table, so a different number in the
        // file is not carried over.
        r.SlotIndex = d;
        Devices::record(d) = r;
        const auto& block = project.blocks[size_t(d)];
        if (!block || !hasDeviceBlock(r)) continue;
        if (isSubKind(r.Kind)) {
            images.SubInfoBlocks[size_t(d)] = block->info;
            images.SubParams[size_t(d)] = block->subParams;
            ViewStates::applySub(d, block->subView);
        } else {
            images.SatInfoBlocks[size_t(d)] = block->info;
            images.SatParams[size_t(d)] = block->satParams;
            ViewStates::apply(d, block->view, !withTaps);
            // With tap blocks the view holds only zeros where its tap words were, so the block is
            // the source of the taps. In the older versions there is no block to unpack, and the
            // view brings them.
            if (withTaps && size_t(d) < taps.InputFirTaps.size() && size_t(d) < taps.OutputFirTaps.size())
                TapPacking::UnpackTapSets(block->taps, taps.InputFirTaps[size_t(d)], taps.OutputFirTaps[size_t(d)]);
        }
    }
    auto& groups = Groups::state().ZelvoGroups;
    groups = project.groups;
    for (GroupRecord& g : groups) g.Window = kNoWindow;

    // Starts at 0, unlike the other loops here, so the target of slot 0 is set as well.
    for (int16_t d = 0; d <= kMaxDevices; ++d) DeviceImages::SetDefaultFirEqTarget(d);
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        const DeviceRecord& r = Devices::record(d);
        if (r.InUse != -1) continue;
        if (isSubKind(r.Kind)) images.SubInfoBlocks[size_t(d)][common::Info::ProjectFlag] = 0;
        else images.SatInfoBlocks[size_t(d)][common::Info::ProjectFlag] = 0;
        ViewStates::SetUserLevel(d, 0);
        // Only SAT devices with entries in both tap tables have taps to compute from; the flag and
        // the user level above are reset for the other devices in use too.
        if (!isSatKind(r.Kind) || size_t(d) >= taps.InputFirTaps.size() || size_t(d) >= taps.OutputFirTaps.size())
            continue;
        // The second and third arguments run 0,0 and 0,1 for the two input sets, then 1,2 and 2,2
        // for the two output sets. ComputeAllSatResponses follows once all four have been renewed.
        for (int16_t n = 0; n < 2; ++n)
            graphs::ComputeFirResponse(d, 0, n, taps.InputFirTaps[size_t(d)][size_t(n)]);
        for (int16_t o = 0; o < 2; ++o)
            graphs::ComputeFirResponse(d, int16_t(o + 1), 2, taps.OutputFirTaps[size_t(d)][size_t(o)]);
        graphs::ComputeAllSatResponses(d);
    }
}

// Looks at the response tables directly instead of calling deviceResponses(), so saving does not
// create tables for devices that have none.
ExtIrProject captureExtIr() {
    ExtIrProject extIr;
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        const graphs::SatDeviceResponses* responses = graphs::satResponses().devices[size_t(d)].get();
        if (!responses) continue;  // never used: its slots are as reset
        for (int s = 0; s < 5; ++s) {
            const graphs::ExternalIrSlot& from = responses->ExternalIrSlots[size_t(s)];
            ExtIrSlot& to = extIr[size_t(d)][size_t(s)];
            to.imported = from.Imported;
            to.on = from.On;
            to.name = from.Name;
            to.magnitude = from.magnitude;
            to.phase = from.phase;
        }
    }
    return extIr;
}

void applyExtIr(const ExtIrProject& extIr) {
    for (int16_t d = 1; d <= kMaxDevices; ++d) {
        // A device's response tables are large and made on first use; one that has none yet
        // already shows its slots as reset.
        const bool flat = std::all_of(extIr[size_t(d)].begin(), extIr[size_t(d)].end(), isFlat);
        // Both conditions are needed. A flat device that already has tables must still be written,
        // or the slots of the replaced project would stay.
        if (flat && !graphs::satResponses().devices[size_t(d)]) continue;
        graphs::SatDeviceResponses* responses = graphs::deviceResponses(d);
        if (!responses) continue;
        for (int16_t s = 0; s < 5; ++s) {
            const ExtIrSlot& from = extIr[size_t(d)][size_t(s)];
            graphs::ExternalIrSlot& to = responses->ExternalIrSlots[size_t(s)];
            to.Imported = from.imported;
            to.On = from.on;
            to.Name = from.name;
            const std::vector<float> zeros(size_t(graphs::kGridPoints), 0.0f);
            // Slots that were never filled arrive with empty curves; the tables get a full row of
            // zeros instead, one value per grid point.
            to.magnitude = from.magnitude.size() == zeros.size() ? from.magnitude : zeros;
            to.phase = from.phase.size() == zeros.size() ? from.phase : zeros;
            // Works on the slot in the tables, so it has to come after the new phase has been
            // stored there.
            graphs::WrapSlotPhaseDegrees(d, s);
        }
    }
}

// Devices without response tables are passed over: their slots already count as reset, and the
// tables need not be made for that.
void resetExtIr() {
    for (int16_t d = 1; d <= kMaxDevices; ++d)
        if (graphs::satResponses().devices[size_t(d)]) graphs::ResetExternalIrSlots(d);
}

}  // namespace editor::ProjectFile
