#include "editor/sat/ModEditSat.h"

#include "editor/devicemodel/ParamBytes.h"
#include "platform/base/Rounding.h"

#include <QRegularExpression>
#include <algorithm>
#include <span>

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

struct Range {
    double lo, hi;
};

// How one field takes a typed number: the index it converts to and, for some fields, the range
// it is held to first.
struct FieldRule {
    int16_t (*toIndex)(double);
    std::optional<Range> range = std::nullopt;
};

// No value for a field the rules do not have, nor for a text that is not a number.
std::optional<Entry> takeEntry(const QString& text, std::span<const FieldRule> rules, int field) {
    if (field < 0 || size_t(field) >= rules.size()) return std::nullopt;
    std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    const FieldRule& rule = rules[size_t(field)];
    Entry entry = rule.range ? clampTo(*x, rule.range->lo, rule.range->hi) : Entry{};
    entry.index = rule.toIndex(*x);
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
    static const FieldRule rule{ParamBytes::NoiseLevelToIndex, Range{-50, -10}};
    return takeEntry(text, {&rule, 1}, 0);
}

std::optional<Entry> GateEntry(int16_t k, const QString& text) {
    static const FieldRule rules[] = {
        {ParamBytes::GateThresholdToIndex, Range{-90, -60}},
        {ParamBytes::GateAttackToIndex},
        {ParamBytes::GateReleaseToIndex},
    };
    return takeEntry(text, rules, k);
}

std::optional<Entry> CompressorEntry(int field, const QString& text) {
    static const FieldRule rules[] = {
        {ParamBytes::ThresholdToIndex, Range{-40, 0}},
        // Ratios from 32.5 up would convert one step past the fader's last ratio: they take 32:1.
        {[](double x) { return std::min<int16_t>(ParamBytes::CompRatioToIndex(x), int16_t(kCompSliderMax[1] - 1)); }},
        {[](double x) { return int16_t(platform::roundHalfEven(x)); }, Range{0, 100}},
        {ParamBytes::CompReleaseToIndex},
        {ParamBytes::CompAttackToIndex},
        {[](double x) { return int16_t(ParamBytes::TenthsToIndex(x) / 10); }, Range{0, 12}},
    };
    return takeEntry(text, rules, field);
}

std::optional<Entry> LimiterEntry(int field, const QString& text) {
    static const FieldRule rules[] = {
        {ParamBytes::ThresholdToIndex, Range{-40, 0}},
        {ParamBytes::LimiterReleaseToIndex},
        {ParamBytes::LimiterAttackToIndex},
    };
    return takeEntry(text, rules, field);
}

}  // namespace editor::ModEditSat
