#pragma once
#include <QString>

namespace platform {

// Writes key=value into [section] of an INI file, creating the file, the section or the key as
// needed and keeping every other line as it was. Section and key names match without regard to
// case and to blanks at either end, and are written without those blanks. The file is written whole or not at all. False when the file cannot be read or written,
// or when a name or the value holds a line break (or the key a '=' or a leading '[' or ';', the
// section a ']'), which would change other entries or leave a key that never reads back.
bool WriteIniString(const QString& file, const QString& section, const QString& key,
                    const QString& value);

// The value of key in [section], or `fallback` when the file, section or key is missing.
QString ReadIniString(const QString& file, const QString& section, const QString& key,
                      const QString& fallback = QString());

}  // namespace platform
