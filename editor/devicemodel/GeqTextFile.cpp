#include "editor/devicemodel/GeqTextFile.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "platform/base/Rounding.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace editor::GeqTextFile {
namespace {

Hooks g_hooks;

// A room-EQ file is 124 short lines; anything much larger is not one, and is refused before
// it is read into memory.
constexpr qint64 kMaxFileBytes = 64 * 1024;

// The Q grid kind of EqQToIndex for a PEQ type: bell, band pass and notch, all-pass, the rest.
int16_t qKindOfType(uint8_t type) {
    if (type == 0) return 0;
    if (type == 13 || type == 14) return 2;
    if (type == 15 || type == 16) return 3;
    return 1;
}

QString trimBlanks(const QString& text) {
    int first = 0;
    int last = int(text.size()) - 1;
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (first <= last && blank(text[first])) ++first;
    while (last >= first && blank(text[last])) --last;
    return text.mid(first, last - first + 1);
}

// A number as the file holds it: the user's format, no exponent, no thousands separator.
bool parseNumber(const QString& text, double& value) {
    if (text.size() > 40) return false;
    const std::optional<double> number = platform::Locale::numberOf(text);
    if (!number) return false;
    value = *number;
    return true;
}

QStringList splitLines(const QByteArray& bytes) {
    QString text = QString::fromLatin1(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line ending closes the last line; it does not open another.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

Band factoryBand(int band) {
    Band b;
    b.FreqHi = ValueTables::InputPeqDefaultFreqHi[size_t(band)];
    b.FreqLo = ValueTables::InputPeqDefaultFreqLo[size_t(band)];
    b.GainCode = 30;
    b.QCode = 16;
    b.Type = 0;
    return b;
}

void setWhy(QString* why, const QString& text) {
    if (why) *why = text;
}

}  // namespace

Hooks& hooks() { return g_hooks; }
void resetHooks() { g_hooks = Hooks{}; }

double bandQ(uint8_t type, uint8_t qCode) {
    // A record from an unknown source may hold a code past the tables; the last entry stands in.
    const size_t index = std::min<size_t>(qCode, 100);
    switch (qKindOfType(type)) {
    case 0: return ValueTables::BellQTable[index];
    case 2: return qCode + 4.0;
    case 3: return ValueTables::AllPassQTable[index];
    default: return qCode * 0.05 + 0.1;
    }
}

int16_t bandQCode(uint8_t type, double q) {
    const int16_t kind = qKindOfType(type);
    if (kind == 0) q = std::clamp(q, 0.4, 128.0);
    return ParamBytes::EqQToIndex(q, kind);
}

QByteArray FormatGeqText(const DeviceImages::SatParamImage& params) {
    QString text;
    for (int b = kFirstBand; b < kFirstBand + kBandCount; ++b) {
        const uint8_t type = params[size_t(typeByte(b))];
        const uint8_t gainCode = params[size_t(gainCodeByte(b))];
        const int frequency = params[size_t(freqHiByte(b))] * 256 + params[size_t(freqLoByte(b))];
        const double gainDb = (gainCode & 127) * 0.5 - 15.0;
        const double q = bandQ(type, params[size_t(qCodeByte(b))]);
        // A type byte past 127 would write a type line above 255, which no reader takes: it is
        // written as the highest type the line can hold, which the reader limits as any other.
        const int typeValue = std::min<int>(type, 127) + ((gainCode & 128) ? 128 : 0);
        text += platform::Locale::doubleText(frequency) + QLatin1String("\r\n");
        text += platform::Locale::doubleText(gainDb) + QLatin1String("\r\n");
        text += platform::Locale::doubleText(q) + QLatin1String("\r\n");
        text += platform::Locale::doubleText(typeValue) + QLatin1String("\r\n");
    }
    return text.toLatin1();
}

bool ParseGeqText(const QByteArray& text, Bands& bands, QString* why) {
    const QStringList lines = splitLines(text);
    if (lines.size() > kLineCount) {
        setWhy(why, QStringLiteral("more than %1 lines").arg(kLineCount));
        return false;
    }
    if (lines.size() < 4) {
        setWhy(why, QStringLiteral("fewer than 4 lines"));
        return false;
    }
    std::vector<double> values(size_t(lines.size()), 0.0);
    for (int n = 0; n < lines.size(); ++n) {
        if (!parseNumber(trimBlanks(lines[n]), values[size_t(n)])) {
            setWhy(why, QStringLiteral("line %1 is not a number").arg(n + 1));
            return false;
        }
    }
    auto given = [&](int c, int field) { return 4 * c + field < int(values.size()); };
    auto value = [&](int c, int field) { return values[size_t(4 * c + field)]; };
    const int count = std::min<int>(int(lines.size() - 1) / 4 + 1, kBandCount);

    // One rule for the type line: a whole number 0..255 after rounding (type + 128 when
    // bypassed), of which the type part is limited to 16 and the bypass bit kept; any other
    // number refuses the file. A last band the file gives only in part takes what is missing
    // from its factory band, as do the bands the file does not reach.
    Bands parsed;
    for (int c = 0; c < kBandCount; ++c) parsed[size_t(c)] = factoryBand(kFirstBand + c);
    for (int c = 0; c < count; ++c) {
        Band& band = parsed[size_t(c)];
        int typeValue = band.Type;
        if (given(c, 3)) {
            const double type = platform::roundHalfEven(value(c, 3));
            if (type < 0.0 || type > 255.0) {
                setWhy(why, QStringLiteral("type of band %1 out of range").arg(kFirstBand + c));
                return false;
            }
            typeValue = int(type);
            if ((typeValue & 127) > 16) typeValue = (typeValue & 128) | 16;
        }
        const int bypass = typeValue & 128;
        band.Type = uint8_t(typeValue & 127);

        ParamBytes::SplitLongToBytes(std::clamp(value(c, 0), 20.0, 20000.0), 0);
        band.FreqHi = ParamBytes::state().CmdParamBuffer[2];
        band.FreqLo = ParamBytes::state().CmdParamBuffer[3];
        if (given(c, 1)) {
            const double gain = std::clamp(value(c, 1), -15.0, 15.0);
            band.GainCode = uint8_t(platform::roundHalfEven(gain * 2.0 + 30.0 + bypass));
        }
        if (given(c, 2)) band.QCode = uint8_t(bandQCode(band.Type, value(c, 2)));
    }
    bands = parsed;
    return true;
}

bool WriteGeqFile(const QString& path, const DeviceImages::SatParamImage& params) {
    const QByteArray text = FormatGeqText(params);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool ReadGeqFile(const QString& path, Bands& bands, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setWhy(why, QStringLiteral("cannot be opened"));
        return false;
    }
    if (file.size() > kMaxFileBytes) {
        setWhy(why, QStringLiteral("too large"));
        return false;
    }
    const QByteArray text = file.read(kMaxFileBytes + 1);
    if (text.size() > kMaxFileBytes) {
        setWhy(why, QStringLiteral("too large"));
        return false;
    }
    return ParseGeqText(text, bands, why);
}

void StoreGeqBands(int16_t device, const Bands& bands) {
    DeviceImages::SatParamImage* params = DeviceImages::satParamsCopy(device, DeviceImages::Live);
    if (!params || device < 1) return;
    for (int c = 0; c < kBandCount; ++c) {
        const int b = kFirstBand + c;
        const Band& band = bands[size_t(c)];
        (*params)[size_t(typeByte(b))] = band.Type;
        (*params)[size_t(freqHiByte(b))] = band.FreqHi;
        (*params)[size_t(freqLoByte(b))] = band.FreqLo;
        (*params)[size_t(qCodeByte(b))] = band.QCode;
        (*params)[size_t(gainCodeByte(b))] = band.GainCode;
    }
}

void ExportGeqTable(int16_t device) {
    const DeviceImages::SatParamImage* params = DeviceImages::satParamsCopy(device, DeviceImages::Live);
    if (!params || device < 1) return;
    QString path = g_hooks.chooseSaveFile();
    if (path.isEmpty()) return;
    // A name typed without the extension gets it, so the open dialog's filter lists the file.
    if (!path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) path += QLatin1String(".txt");
    if (!WriteGeqFile(path, *params)) {
        platform::showMessage(QString::fromUtf8(tr2("The file could not be written.", "无法写入文件.")),
                              QString::fromUtf8(tr2("Export GEQ", "导出 GEQ")), platform::Buttons::Ok,
                              platform::Icon::Warning);
    }
}

int16_t ImportGeqTable(int16_t device) {
    if (!DeviceImages::satParamsCopy(device, DeviceImages::Live) || device < 1) return 0;
    const QString path = g_hooks.chooseOpenFile();
    if (path.isEmpty()) return 0;
    Bands bands;
    if (!ReadGeqFile(path, bands)) {
        platform::showMessage(QStringLiteral("Wrong File format"), QStringLiteral("Import GEQ"),
                              platform::Buttons::Ok, platform::Icon::Warning);
        return 0;
    }
    StoreGeqBands(device, bands);
    for (int b = kFirstBand; b < kFirstBand + kBandCount; ++b) g_hooks.applyImportedBand(device, int16_t(b));
    g_hooks.afterImport(device);
    return -1;
}

}  // namespace editor::GeqTextFile
