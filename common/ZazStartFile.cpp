/*
 * Turns the start file's contents into bytes and back, one field after another in a fixed order.
 * encode and decode handle the leading numbers, the packed memory image and the token, and leave
 * the device record between them to writeDeviceRecord and readDeviceRecord. The fields carry no
 * tags, so a change of order or width on the writing side needs the same change on the reading
 * side.
 */
#include "common/ZazStartFile.h"

#include "platform/base/ByteStream.h"
#include "platform/packer/BlockPacker.h"

#include <algorithm>

namespace common::ZazStartFile {
namespace {

void writeText(platform::ByteWriter& w, const std::string& text) {
    // readText refuses a negative 16-bit length, so a longer text is cut at 32767 bytes.
    const size_t n = std::min<size_t>(text.size(), 0x7FFF);
    w.i16(int16_t(n));
    w.bytes(reinterpret_cast<const uint8_t*>(text.data()), n);
}

bool readText(platform::ByteReader& r, std::string& text) {
    const int16_t n = r.i16();
    // The length is compared with the bytes left before the string is sized, so a damaged length
    // cannot ask for more memory than the input holds. A length of 0 gives an empty text.
    if (r.failed() || n < 0 || size_t(n) > r.remaining()) return false;
    text.assign(size_t(n), '\0');
    return r.bytes(reinterpret_cast<uint8_t*>(text.data()), size_t(n));
}

}  // namespace

void writeDeviceRecord(platform::ByteWriter& w, const DeviceRecordFields& d) {
    w.i16(d.IsOnline);
    w.i16(d.EditWindowOpen);
    w.i16(d.SlotIndex);
    writeText(w, d.Address);
    w.i16(d.Interface);
    w.i16(d.ModelVariant);
    w.i16(d.InUse);
    w.u8(d.Kind);
    writeText(w, d.Name);
    writeText(w, d.UniqueId);
    w.i16(d.GridPosition);
    w.i32(d.TileWindow);
    w.i32(d.EditWindow);
}

bool readDeviceRecord(platform::ByteReader& r, DeviceRecordFields& d) {
    d.IsOnline = r.i16();
    d.EditWindowOpen = r.i16();
    d.SlotIndex = r.i16();
    if (!readText(r, d.Address)) return false;
    d.Interface = r.i16();
    d.ModelVariant = r.i16();
    d.InUse = r.i16();
    d.Kind = r.u8();
    if (!readText(r, d.Name) || !readText(r, d.UniqueId)) return false;
    d.GridPosition = r.i16();
    d.TileWindow = r.i32();
    d.EditWindow = r.i32();
    // The numbers above are read without a test after each; this one answers for those that follow
    // the last text.
    return !r.failed();
}

std::vector<uint8_t> encode(const Contents& c) {
    platform::ByteWriter w;
    w.i16(c.Device);
    w.i16(c.ZazKind);
    w.u8(c.Marker);
    w.i32(c.Port);
    w.i32(c.WindowHandle);
    w.i16(c.LanguageFlag);
    writeDeviceRecord(w, c.Record);

    std::vector<uint8_t> image(kImageBytes, 0);
    std::copy(c.Image.Bytes.begin(), c.Image.Bytes.end(), image.begin());
    const std::vector<uint8_t> packed = platform::BlockPacker::pack(image);
    // Both sizes are stored as the highest index, one less than the count: 100 packed bytes are
    // written as 99. decode adds the one back.
    w.i16(int16_t(packed.size() - 1));
    w.i16(int16_t(kImageBytes - 1));
    w.bytes(packed.data(), packed.size());

    w.i16(int16_t(std::min<size_t>(c.Token.size(), 0x7FFF)));
    w.bytes(c.Token.data(), std::min<size_t>(c.Token.size(), 0x7FFF));
    return w.data();
}

std::optional<Contents> decode(std::span<const uint8_t> file) {
    platform::ByteReader r(file);
    Contents c;
    c.Device = r.i16();
    c.ZazKind = r.i16();
    if (r.failed() || c.Device < kFirstDevice || c.Device > kLastDevice || c.ZazKind < 0 || c.ZazKind > kLastZazKind)
        return std::nullopt;
    c.Marker = r.u8();
    c.Port = r.i32();
    c.WindowHandle = r.i32();
    c.LanguageFlag = r.i16();
    if (!readDeviceRecord(r, c.Record)) return std::nullopt;
    const int16_t packedLast = r.i16();
    const int16_t imageLast = r.i16();
    if (r.failed() || packedLast < 0 || imageLast != kImageBytes - 1 || size_t(packedLast) + 1 > r.remaining())
        return std::nullopt;
    std::vector<uint8_t> packed(size_t(packedLast) + 1);
    r.bytes(packed.data(), packed.size());
    const auto image = platform::BlockPacker::unpack(packed, kImageBytes);
    if (!image || image->size() != size_t(kImageBytes)) return std::nullopt;
    // Only the device memory at the front is kept; the rest of the 4096 bytes is dropped without
    // being looked at.
    std::copy(image->begin(), image->begin() + kDeviceImageSize, c.Image.Bytes.begin());
    const int16_t tokenLength = r.i16();
    // A token of length 0 is accepted as empty, and bytes after the token are ignored.
    if (r.failed() || tokenLength < 0 || size_t(tokenLength) > r.remaining()) return std::nullopt;
    c.Token.resize(size_t(tokenLength));
    r.bytes(c.Token.data(), c.Token.size());
    if (r.failed()) return std::nullopt;
    return c;
}

}  // namespace common::ZazStartFile
