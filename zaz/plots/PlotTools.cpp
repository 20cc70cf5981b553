/*
 * Answers by plot type number with axis, limit and zoom rules, and walks a linear undo history.
 * The type lookups are switches that give nothing for type 2 or an unknown type, and typedLimit
 * builds on limitRuleOf. RangeHistory holds the only lasting state: reset or a first push must
 * fill it before undo or redo can return a range, and those two just move Position while the
 * entries stay.
 */
#include "zaz/plots/PlotTools.h"

#include "platform/base/Rounding.h"

#include <cmath>

namespace zaz::plots {

std::optional<RangeAxis> rangeAxisOf(int16_t plotType) {
    switch (plotType) {
    case 0: return RangeAxis::Time;
    case 1: return RangeAxis::Magnitude;
    case 3: return RangeAxis::PhaseUnwrapped;
    case 4: return RangeAxis::GroupDelay;
    default: return std::nullopt;
    }
}

void RangeHistory::reset(const RangeEntry& shown) {
    entries.assign(1, shown);
    Top = 0;
    Position = 0;
}

void RangeHistory::push(const RangeEntry& shown) {
    if (entries.empty()) {
        reset(shown);
        return;
    }
    entries.resize(size_t(Position) + 1);
    // The redo branch is cut first, so the oldest entry goes only when the history up to the shown
    // one is full. At 32767 entries one is erased and one added, leaving Top at 32766, within
    // int16_t.
    if (entries.size() >= kMaxEntries) entries.erase(entries.begin());
    entries.push_back(shown);
    Top = int16_t(entries.size() - 1);
    Position = Top;
}

std::optional<RangeEntry> RangeHistory::undo() {
    if (Position < 1 || size_t(Position) > entries.size()) return std::nullopt;
    --Position;
    return entries[size_t(Position)];
}

std::optional<RangeEntry> RangeHistory::redo() {
    if (Position >= Top || size_t(Position) + 1 >= entries.size()) return std::nullopt;
    ++Position;
    return entries[size_t(Position)];
}

std::optional<LimitRule> limitRuleOf(int16_t plotType) {
    switch (plotType) {
    case 0: return LimitRule{2, -2000, 1998, -1998, 2000, 2};
    case 1: return LimitRule{1, -500, 499, -499, 500, 2};
    case 3: return LimitRule{30, -10000, 10000, -10000, 10000, 2};
    case 4: return LimitRule{12, -5000, 5000, -5000, 5000, 1};
    default: return std::nullopt;
    }
}

std::optional<double> typedLimit(int16_t plotType, int box, double typed, double other) {
    const std::optional<LimitRule> rule = limitRuleOf(plotType);
    if (!rule) return std::nullopt;
    double v = typed;
    // For type 1, a typed minimum of 10 against a maximum of 5 becomes 5 - 1 = 4. The negated
    // comparison also catches a typed NaN. Clamping follows, so the bounds win over the step.
    if (box == 0 && !(other > v)) v = other - rule->step;
    if (box != 0 && !(other < v)) v = other + rule->step;
    const double low = box == 0 ? rule->minLow : rule->maxLow;
    const double high = box == 0 ? rule->minHigh : rule->maxHigh;
    if (v < low) v = low;
    if (v > high) v = high;
    return platform::roundHalfEvenTo(v, rule->decimals);
}

std::optional<std::pair<double, double>> zoomStepRange(int16_t plotType, double min, double max, double factor,
                                                       bool timeLimited) {
    double lowest = 0, highest = 0;
    switch (plotType) {
    case 0: lowest = 0.0001, highest = timeLimited ? 10 : INFINITY; break;
    case 1: lowest = 0.1, highest = 1000; break;
    case 3: lowest = 180, highest = 20000; break;
    case 4: lowest = 1, highest = 5000; break;
    default: return std::nullopt;
    }
    const double newMin = min * factor, newMax = max * factor;
    const double span = plotType == 0 ? newMax - newMin : std::abs(newMin - newMax);
    // Type 1 at -60..20 with factor 0.5 gives -30..10, a span of 40, which is accepted. The
    // negated test also refuses a NaN span.
    if (!(span >= lowest && span <= highest)) return std::nullopt;
    return std::pair{newMin, newMax};
}

LimitKey limitBoxKey(int16_t& key, bool decimalComma) {
    if ((key >= '0' && key <= '9') || key == 8 || key == '-') return LimitKey::Pass;
    if (key == '.' || key == ',') {
        key = decimalComma ? ',' : '.';
        return LimitKey::Pass;
    }
    if (key == 13) return LimitKey::Apply;
    key = 0;
    return LimitKey::Refuse;
}

}  // namespace zaz::plots
