#pragma once
#include "platform/base/ByteStream.h"

#include <QByteArray>

#include <optional>
#include <span>

// The view records of the project and backup files, inside a file read field by field: the view
// codecs take a byte array and an offset, so the file is handed over without a copy.
namespace editor::ViewRecordIo {

template <typename Record, typename Decode>
std::optional<Record> read(std::span<const uint8_t> file, platform::ByteReader& in, Decode decodeRecord) {
    if (in.failed()) return std::nullopt;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
    qsizetype offset = qsizetype(in.position());
    std::optional<Record> record = decodeRecord(bytes, offset);
    if (record) in.seek(size_t(offset));
    return record;
}

inline void write(platform::ByteWriter& out, const QByteArray& encoded) {
    out.bytes(reinterpret_cast<const uint8_t*>(encoded.constData()), size_t(encoded.size()));
}

}  // namespace editor::ViewRecordIo
