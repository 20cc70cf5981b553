#include "platform/ui/IniFile.h"

#include <QFile>
#include <QSaveFile>

namespace platform {
namespace {

struct IniText {
    QList<QByteArray> lines;  // without line ends
    QByteArray lineEnd = "\n";
};

bool load(const QString& file, IniText& text) {
    QFile f(file);
    if (!f.exists()) return true;
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray all = f.readAll();
    if (all.contains("\r\n")) text.lineEnd = "\r\n";
    if (all.endsWith('\n')) all.chop(1);
    if (all.isEmpty() && f.size() == 0) return true;
    for (QByteArray line : all.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        text.lines.append(line);
    }
    return true;
}

// The section name of a "[name]" line, or a null array for any other line.
QByteArray sectionOf(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (!t.startsWith('[')) return {};
    const int close = t.indexOf(']');
    if (close < 0) return {};
    QByteArray name = t.mid(1, close - 1).trimmed();
    if (name.isNull()) name = QByteArray("");
    return name;
}

bool sameName(const QByteArray& a, const QByteArray& b) {
    return QString::fromLocal8Bit(a).compare(QString::fromLocal8Bit(b), Qt::CaseInsensitive) == 0;
}

// Index of the key line inside [first, end), or -1.
int findKey(const IniText& text, int first, int end, const QByteArray& key) {
    for (int i = first; i < end; ++i) {
        const QByteArray& line = text.lines[i];
        const int eq = line.indexOf('=');
        if (eq > 0 && sameName(line.left(eq).trimmed(), key)) return i;
    }
    return -1;
}

// [begin, end) of the lines under the section header, or begin = -1 when there is none.
void findSection(const IniText& text, const QByteArray& section, int& begin, int& end) {
    begin = -1;
    end = int(text.lines.size());
    for (int i = 0; i < text.lines.size(); ++i) {
        const QByteArray name = sectionOf(text.lines[i]);
        if (name.isNull()) continue;
        if (begin >= 0) {
            end = i;
            return;
        }
        if (sameName(name, section)) begin = i + 1;
    }
}

// Names are compared and written without blanks at either end, as the file's own names are
// read: " Lang " and "Lang" are one section, and a name is never stored in a form that does not
// read back.
QByteArray nameBytes(const QString& name) { return name.toLocal8Bit().trimmed(); }

bool hasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

}  // namespace

bool WriteIniString(const QString& file, const QString& section, const QString& key,
                    const QString& value) {
    // A key line that starts with '[' reads back as a section header and one that starts with
    // ';' as a comment: the first would move the entries behind it, the second never reads back.
    const QString keyName = key.trimmed();
    if (keyName.isEmpty() || keyName.startsWith(QLatin1Char('[')) || keyName.startsWith(QLatin1Char(';')) ||
        hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
        key.contains(QLatin1Char('=')) || section.contains(QLatin1Char(']')))
        return false;
    IniText text;
    if (!load(file, text)) return false;

    const QByteArray sectionBytes = nameBytes(section);
    const QByteArray keyBytes = nameBytes(key);
    const QByteArray entry = keyBytes + '=' + value.toLocal8Bit();
    int begin = 0;
    int end = 0;
    findSection(text, sectionBytes, begin, end);
    if (begin < 0) {
        text.lines.append('[' + sectionBytes + ']');
        text.lines.append(entry);
    } else if (const int at = findKey(text, begin, end, keyBytes); at >= 0) {
        text.lines[at] = entry;
    } else {
        // After the section's last non-blank line, so blank lines stay between sections.
        int insertAt = end;
        while (insertAt > begin && text.lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
        text.lines.insert(insertAt, entry);
    }

    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    for (const QByteArray& line : text.lines) {
        out.write(line);
        out.write(text.lineEnd);
    }
    return out.commit();
}

QString ReadIniString(const QString& file, const QString& section, const QString& key,
                      const QString& fallback) {
    IniText text;
    if (!load(file, text)) return fallback;
    int begin = 0;
    int end = 0;
    findSection(text, nameBytes(section), begin, end);
    if (begin < 0) return fallback;
    const int at = findKey(text, begin, end, nameBytes(key));
    if (at < 0) return fallback;
    const QByteArray& line = text.lines[at];
    return QString::fromLocal8Bit(line.mid(line.indexOf('=') + 1).trimmed());
}

}  // namespace platform
