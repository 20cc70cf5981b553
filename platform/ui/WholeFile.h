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

// Moves a file its reader refused out of the way under a name of its own beside it ("Ir.tmp" to
// "Ir-refused.tmp", then "Ir-refused-2.tmp" and on), never over another file, so that what it
// holds is not lost when a new file takes its place: the new path, or an empty text when it
// stays where it was.
QString setAside(const QString& path);

}  // namespace platform
