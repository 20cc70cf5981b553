#include "editor/sat/ModEditSat.h"

#include "editor/devicemodel/ParamBytes.h"

#include <QRegularExpression>
#include <algorithm>

// Typed values of the dynamics fields: what the field takes and what it refuses.
namespace editor::ModEditSat {

namespace {

// Limits x to lo..hi; the field shows the limit it was held at.
Entry clampTo(double& x, double lo, double hi) {
    Entry entry;
    if (x > hi) {
        x = hi;
        entry.clampedText = decimalText(hi);
    } else if (x < lo) {
        x = lo;
        entry.clampedText = decimalText(lo);
    }
    return entry;
}

}  // namespace

std::optional<double> parseEntryNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^-?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch()) return std::nullopt;
    QString plain = trimmed;
    plain.replace(',', '.');
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<Entry> NoiseLevelEntry(const QString& text) {
    std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry = clampTo(*x, -50, -10);
    entry.index = ParamBytes::NoiseLevelToIndex(*x);
    return entry;
}

std::optional<Entry> GateEntry(int16_t k, const QString& text) {
    std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry;
    switch (k) {
    case 0:
        entry = clampTo(*x, -90, -60);
        entry.index = ParamBytes::GateThresholdToIndex(*x);
        break;
    case 1: entry.index = ParamBytes::GateAttackToIndex(*x); break;
    case 2: entry.index = ParamBytes::GateReleaseToIndex(*x); break;
    default: return std::nullopt;
    }
    return entry;
}

std::optional<Entry> CompressorEntry(int field, const QString& text) {
    std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry;
    switch (field) {
    case 0:
        entry = clampTo(*x, -40, 0);
        entry.index = ParamBytes::ThresholdToIndex(*x);
        break;
    case 1:
        // Ratios from 32.5 up would convert one step past the fader's last ratio: they take 32:1.
        entry.index = std::min<int16_t>(ParamBytes::CompRatioToIndex(*x), int16_t(kCompSliderMax[1] - 1));
        break;
    case 2:
        entry = clampTo(*x, 0, 100);
        entry.index = int16_t(ParamBytes::roundHalfEven(*x));
        break;
    case 3: entry.index = ParamBytes::CompReleaseToIndex(*x); break;
    case 4: entry.index = ParamBytes::CompAttackToIndex(*x); break;
    case 5:
        entry = clampTo(*x, 0, 12);
        entry.index = int16_t(ParamBytes::TenthsToIndex(*x) / 10);
        break;
    default: return std::nullopt;
    }
    return entry;
}

std::optional<Entry> LimiterEntry(int field, const QString& text) {
    std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry;
    switch (field) {
    case 0:
        entry = clampTo(*x, -40, 0);
        entry.index = ParamBytes::ThresholdToIndex(*x);
        break;
    case 1: entry.index = ParamBytes::LimiterReleaseToIndex(*x); break;
    case 2: entry.index = ParamBytes::LimiterAttackToIndex(*x); break;
    default: return std::nullopt;
    }
    return entry;
}

}  // namespace editor::ModEditSat
