// The INI reader and writer: any file reads without harm; a write either reads back as written
// (the value without its end blanks, as the reader gives every value) or is refused and leaves
// the file as it was, and it never changes what another key reads.
#include "platform/ui/IniFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
QTemporaryDir* g_dir = nullptr;

// The input as file text and four names, split at 0x00 bytes.
QString part(const QList<QByteArray>& parts, int i) {
    return i < parts.size() ? QString::fromUtf8(parts[i]) : QString();
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpQt();
    g_dir = fuzz::scratchDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    const QString path = g_dir->filePath(QStringLiteral("fuzz.ini"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(parts.value(0));
    }
    const QString section = part(parts, 1), key = part(parts, 2), value = part(parts, 3);
    const QString otherSection = part(parts, 4), otherKey = part(parts, 5);
    const QString fallback = QStringLiteral("\x01none");
    const QString otherBefore = platform::ReadIniString(path, otherSection, otherKey, fallback);
    const QByteArray fileBefore = parts.value(0);

    if (!platform::WriteIniString(path, section, key, value)) {
        FUZZ_CHECK(fileBytes(path) == fileBefore);
        return 0;
    }
    FUZZ_CHECK(platform::ReadIniString(path, section, key, fallback) == QString::fromUtf8(value.toUtf8().trimmed()));
    const bool sameEntry = sameName(section.trimmed(), otherSection.trimmed()) && sameName(key.trimmed(), otherKey.trimmed());
    if (!sameEntry) FUZZ_CHECK(platform::ReadIniString(path, otherSection, otherKey, fallback) == otherBefore);
    return 0;
}
