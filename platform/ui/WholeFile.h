#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// Writes the bytes under a temporary name beside `path` and renames it over `path`: a failure
// at any point leaves an earlier file of that name as it was. False on any failure.
bool writeFileWhole(const QString& path, std::span<const uint8_t> bytes);

// The whole file; nothing when it cannot be read or is larger than maxBytes.
std::optional<QByteArray> readFileWhole(const QString& path, qint64 maxBytes);

}  // namespace platform
