/*
 * Filters typed keys and turns a typed delay into coarse and fine steps, keeping no state between
 * calls. The key functions set warn afresh on each call and return the character to use, so the
 * caller has to look at both.
 */
#include "editor/groups/GroupEntries.h"

#include "platform/base/Rounding.h"

#include <algorithm>
#include <cmath>

namespace editor::GroupEntries {
namespace {

// About 1/48 ms, so fine steps 0 to 47 fill one millisecond.
constexpr double kStepMs = 0.02083334;

bool editKey(int16_t key) { return key == 3 || key == 8 || key == 22 || key == 24 || key == 26; }
bool digit(int16_t key) { return key >= '0' && key <= '9'; }

}  // namespace

int16_t gainKey(int16_t key, QChar separator, bool& warn) {
    warn = false;
    if (digit(key) || editKey(key) || key == '-' || key == '+' || key == 13) return key;
    if (key == ',' || key == '.') return int16_t(separator.unicode());
    warn = true;
    return '?';
}

int16_t eqFrequencyKey(int16_t key, bool& warn) {
    warn = !(digit(key) || key == 8 || key == 13);
    return key;
}

int16_t eqQKey(int16_t key, QChar separator, bool& warn) {
    warn = false;
    if (digit(key) || key == 8 || key == 13) return key;
    if (key == ',' || key == '.') return int16_t(separator.unicode());
    warn = true;
    return ' ';
}

std::optional<FamilyValues::DelaySteps> GroupDelayEntry(const QString& text, int16_t tab, int16_t unit) {
    if (tab != 0 && tab != 1) return std::nullopt;
    const QString first = text.trimmed().section(QLatin1Char(' '), 0, 0);
    if (first.isEmpty()) return std::nullopt;
    const std::optional<double> typed = FamilyValues::parseEntryNumber(first);
    if (!typed) return std::nullopt;
    double v = *typed;
    // Sound covers about 0.34 m per ms: 10 m gives 29.41 ms, hence coarse 29 and fine 20.
    if (unit == 1) v = std::min(v, 84.992) / 0.34;
    v = std::min(v, tab == 0 ? 70.979 : 249.979);
    const int coarseMax = tab == 0 ? 70 : 249;
    const double coarse = std::floor(v);
    const double fine = platform::roundHalfEven((v - coarse) / kStepMs);
    // 12.995 ms rounds to fine step 48; the clamp makes it 47 without carrying into coarse.
    return FamilyValues::DelaySteps{int16_t(std::clamp<double>(coarse, 0, coarseMax)),
                                  int16_t(std::clamp<double>(fine, 0, 47))};
}

}  // namespace editor::GroupEntries
