/*
 * Packs a payload behind a 64-byte header and takes such a file apart again. Numbers in the header
 * are big-endian, and both directions use the same offsets, so a field moved in one must move in
 * the other. Parsing goes from the cheap checks to the costly one: size, magic, version and field
 * ranges come first, and the payload is hashed last. A refusal returns nothing and puts its reason
 * in the error string if one was given.
 */
#include "platform/firmware/FirmwareFile.h"

#include "platform/ui/WholeFile.h"

#include <openssl/evp.h>

namespace platform {
namespace {

constexpr char kMagic[4] = {'N', 'X', 'F', 'W'};
constexpr uint16_t kFormatVersion = 1;
// The digest fills bytes 20 to 51 of the header and covers the payload alone.
constexpr int kDigestAt = 20;
constexpr int kDigestSize = 32;

uint32_t number(const QByteArray& bytes, int at, int size) {
    uint32_t value = 0;
    // The cast to unsigned keeps a byte of 0x80 or more from being sign-extended over the higher
    // bytes. The bytes 0x01 0x90 give 400.
    for (int i = 0; i < size; ++i) value = (value << 8) | uint8_t(bytes[at + i]);
    return value;
}

void putNumber(QByteArray& bytes, int at, int size, uint32_t value) {
    // Runs from the last byte to the first, as the low eight bits come off first: 400 in two bytes
    // is stored as 0x01 0x90.
    for (int i = size - 1; i >= 0; --i, value >>= 8) bytes[at + i] = char(value & 0xFF);
}

// The digest through the crypto library, which uses the processor's SHA instructions where it has
// them: Qt's own takes several milliseconds a mebibyte, most of what the loader adds to an update.
QByteArray sha256(const QByteArray& bytes) {
    QByteArray digest(kDigestSize, '\0');
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(digest.data()), &length,
                   EVP_sha256(), nullptr) != 1 ||
        length != unsigned(kDigestSize))
        return {};  // matches no stored digest
    return digest;
}

std::optional<FirmwareFile> refuse(QString* error, const QString& why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<FirmwareFile> parseFirmwareFile(const QByteArray& bytes, QString* error) {
    // Comes first because the fixed offsets below are read without a bounds check of their own.
    if (bytes.size() < FirmwareFile::kHeaderSize) return refuse(error, QStringLiteral("shorter than its header"));
    if (!bytes.startsWith(QByteArray(kMagic, 4))) return refuse(error, QStringLiteral("not a firmware file"));
    if (number(bytes, 4, 2) != kFormatVersion) return refuse(error, QStringLiteral("unknown format version"));
    FirmwareFile file;
    file.kinds = uint16_t(number(bytes, 6, 2));
    file.version = {uint8_t(bytes[8]), uint8_t(bytes[9]), uint8_t(bytes[10])};
    const uint32_t length = number(bytes, 12, 4);
    file.blockSize = uint16_t(number(bytes, 16, 2));
    if (file.kinds == 0) return refuse(error, QStringLiteral("fits no unit"));
    // The sizes must agree exactly, so a truncated file and one with extra bytes at its end are
    // both refused. A payload of 1000 bytes needs a file of 1064.
    if (length == 0 || length > FirmwareFile::kMaxPayload ||
        bytes.size() != qsizetype(FirmwareFile::kHeaderSize) + qsizetype(length))
        return refuse(error, QStringLiteral("length does not match the file"));
    if (file.blockSize < FirmwareFile::kMinBlock || file.blockSize > FirmwareFile::kMaxBlock)
        return refuse(error, QStringLiteral("block size out of range"));
    file.header = bytes.left(FirmwareFile::kHeaderSize);
    file.payload = bytes.mid(FirmwareFile::kHeaderSize);
    const QByteArray digest = sha256(file.payload);
    if (digest.isEmpty() || digest != bytes.mid(kDigestAt, kDigestSize))
        return refuse(error, QStringLiteral("digest does not match the payload"));
    return file;
}

std::optional<FirmwareFile> readFirmwareFile(const QString& path, QString* error) {
    const auto bytes = readFileWhole(path, qint64(FirmwareFile::kHeaderSize) + FirmwareFile::kMaxPayload);
    if (!bytes) return refuse(error, QStringLiteral("cannot be read"));
    return parseFirmwareFile(*bytes, error);
}

QByteArray makeFirmwareFile(const QByteArray& payload, uint16_t kinds, const std::array<uint8_t, 3>& version,
                            uint16_t blockSize) {
    if (payload.isEmpty() || uint32_t(payload.size()) > FirmwareFile::kMaxPayload || kinds == 0 ||
        blockSize < FirmwareFile::kMinBlock || blockSize > FirmwareFile::kMaxBlock)
        return {};
    // Bytes that no field below sets stay zero: 11, 18, 19 and 52 to 63. The parser does not check
    // them, though it keeps them in `header`.
    QByteArray bytes(FirmwareFile::kHeaderSize, '\0');
    bytes.replace(0, 4, QByteArray(kMagic, 4));
    putNumber(bytes, 4, 2, kFormatVersion);
    putNumber(bytes, 6, 2, kinds);
    for (int i = 0; i < 3; ++i) bytes[8 + i] = char(version[size_t(i)]);
    putNumber(bytes, 12, 4, uint32_t(payload.size()));
    putNumber(bytes, 16, 2, blockSize);
    const QByteArray digest = sha256(payload);
    if (digest.isEmpty()) return {};
    bytes.replace(kDigestAt, kDigestSize, digest);
    return bytes + payload;
}

}  // namespace platform
