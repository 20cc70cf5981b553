/*
 * Turns device bytes into fader positions and display texts, and typed texts back into indices or
 * delay steps. A typed text is parsed by parseEntryNumber, held to its field's range where there
 * is one, and only then converted; text that is not a number gives no value, so a caller can tell
 * a refusal from a clamp. The hooks record is the one piece of changing state kept between calls,
 * and the delay unit and the group faders are reached through it. Device bytes are written just by
 * the store and take functions, into memory the caller passes.
 */
#include "editor/editwindow/FamilyValues.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/editwindow/ViewStates.h"
#include "platform/base/Rounding.h"
#include "platform/ui/MessageBoxes.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <span>

namespace editor::FamilyValues {
namespace {

// Starts with the defaults of Hooks, so a gain painted before the group windows install theirs
// simply does nothing.
Hooks g_hooks;

constexpr uint8_t kNoGroupOffset = 131;
// One sample at 48 kHz as the devices and the stored texts have always counted it.
constexpr double kStepMs = 0.02083334;
constexpr int16_t kFineMax = kDelayFineMax;

// Devices count from 1, and the number is used unshifted as an index into a group's Member list.
bool validDevice(int16_t device) { return device >= 1 && device <= 24; }

// N is the table's size and must be at least 1, or the upper bound would fall below the lower one.
// With 7 entries, index 9 gives 6 and -1 gives 0.
template <size_t N>
int clampIndex(int index) {
    return std::clamp(index, 0, int(N) - 1);
}

// Takes milliseconds and cuts at the third decimal. With unit 1, a delay of 1 ms becomes 340
// thousandths, so 0.34 m.
QString cutText(double value, int16_t unit) {
    const double k = unit == 1 ? 340.0 : 1000.0;
    return decimalText(0.001 * std::floor(k * value));
}

// Holds x within lo..hi; the field shows the limit it was held at.
Entry held(double& x, double lo, double hi, const QString& loText, const QString& hiText) {
    Entry entry;
    if (x > hi) {
        x = hi;
        entry.clampedText = hiText;
    } else if (x < lo) {
        x = lo;
        entry.clampedText = loText;
    }
    return entry;
}

int16_t levelCodeOf(double db, int16_t top) {
    // The entries hold a gain at -90.5 at the lowest, so whatever is typed at or below that ends
    // here as code 0.
    if (db <= -90.5) return 0;
    return int16_t(std::clamp<long>(std::lround(ParamBytes::DbToLevelCode(db, top)), 0, top));
}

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
    // An unknown field is refused here, so the entry functions can pass their field number on
    // unchecked.
    if (field < 0 || size_t(field) >= rules.size()) return std::nullopt;
    std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    const FieldRule& rule = rules[size_t(field)];
    // clampTo changes x itself, so the conversion has to come after it. A noise level typed as -5
    // is held at -10, the field gets the text -10, and -10 is what toIndex converts.
    Entry entry = rule.range ? clampTo(*x, rule.range->lo, rule.range->hi) : Entry{};
    entry.index = rule.toIndex(*x);
    return entry;
}

}  // namespace

Hooks& hooks() { return g_hooks; }

int16_t positionOfIndex(int index, int16_t maximum) {
    // On the gain fader (maximum 192) code 191 stands at 1 and code 0 at 192; code 255 would give
    // -63 and is held at 1. The inner max keeps the bounds in order for a maximum below 1.
    return int16_t(std::clamp<int>(maximum - index, 1, std::max<int>(1, maximum)));
}

int keptUnlessMoved(int stored, int placedAt, int standsAt, int controlValue) {
    // Positions are compared, not values: a stored gain code of 255 is placed at 1, where the
    // fader itself would give 191, and 255 is kept until the fader leaves 1.
    return standsAt == placedAt ? stored : controlValue;
}

// Bits outside the mask survive and index bits outside it are dropped: byte 0xC5 with index 10 and
// mask 0x3F becomes 0xCA.
void storeTyped(uint8_t& byte, int index, uint8_t mask) { byte = uint8_t((byte & ~mask) | (index & mask)); }

DelaySteps shownDelay(const uint8_t* image, const std::array<int, 3>& at, int wholeLimit) {
    // The high byte comes first: 2 and 88 make 600 ms. The pair can reach 65535, so wholeLimit
    // must fit an int16_t for the cast to keep the value.
    return {int16_t(std::min(image[size_t(at[0])] * 256 + image[size_t(at[1])], wholeLimit)),
            int16_t(std::min<int>(image[size_t(at[2])], kDelayFineMax))};
}

// Nothing is limited here; the steps must already be in range, as bits above the low byte of fine
// are lost.
void storeDelay(uint8_t* image, const std::array<int, 3>& at, DelaySteps delay) {
    image[size_t(at[0])] = uint8_t((delay.whole >> 8) & 0xFF);
    image[size_t(at[1])] = uint8_t(delay.whole & 0xFF);
    image[size_t(at[2])] = uint8_t(delay.fine);
}

void takeShownDelay(uint8_t* image, const std::array<int, 3>& at, DelaySteps placed, DelaySteps controls) {
    // All three bytes are written once either part differs. A stored fine byte of 60 shows as 47:
    // it stays 60 while nothing moves, but moving only the whole milliseconds stores 47 too.
    if (controls != placed) storeDelay(image, at, controls);
}

QString decimalText(double value) { return ParamBytes::DecimalText(value); }

void ShowWrongValue() { ShowWrongValue(QStringLiteral("  不正确的值")); }

void ShowWrongValue(const QString& chineseText) {
    if (globals().LanguageFlag == 1)
        platform::showMessage(chineseText, QStringLiteral("警告"));
    else
        platform::showMessage(QStringLiteral("Wrong value"), QStringLiteral("Warning"), platform::Buttons::Ok,
                              platform::Icon::Warning);
}

// Clamped before the cast, since a code of 256 would otherwise wrap round to 0 and show as the
// bottom of the scale.
QString gainText(int code) { return ParamBytes::LevelCodeToText(uint8_t(std::clamp(code, 0, 255))); }

std::optional<QString> groupGainOffsetText(uint8_t code) {
    if (code == kNoGroupOffset) return std::nullopt;
    return (code > kNoGroupOffset ? QStringLiteral("+") : QString()) + gainText(code) + QStringLiteral("dB");
}

void paintGroupMemberGain(int16_t device, uint8_t code) {
    if (!validDevice(device)) return;
    const int16_t position = positionOfIndex(code, kGainFaderMax);
    // The text is made from the position and not from the code, so fader and text agree even for a
    // code out of range: 200 is placed at 1 and reads as 191.
    const QString text = gainText(kGainFaderMax - position);
    const auto& groups = Groups::state().ZelvoGroups;
    for (int16_t g = 0; g < Groups::kGroupCount; ++g) {
        const GroupRecord& group = groups[size_t(g)];
        // Both flags use -1 for true; a group not in use may still list the device and is skipped.
        if (group.InUse != -1 || group.Member[size_t(device)] != -1) continue;
        // The role the device holds in this group; LEFT when the roles do not name it.
        int16_t role = RoleLeft;
        // RIGHT is tested first, so a device named for both roles is painted on the RIGHT fader.
        if (group.Role[RoleRight] == device) role = RoleRight;
        else if (group.Role[RoleSub] == device) role = RoleSub;
        g_hooks.paintGroupGain(g, role, position, text);
    }
}

QString gateText(int16_t k, int index) {
    using namespace ValueTables;
    switch (k) {
    case 0: return QString::number(GateThresholds[size_t(clampIndex<GateThresholds.size()>(index))]);
    case 1: return QString::fromLatin1(GateAttackTimes[size_t(clampIndex<GateAttackTimes.size()>(index))]);
    case 2: return QString::fromLatin1(GateReleaseTimes[size_t(clampIndex<GateReleaseTimes.size()>(index))]);
    default: return {};
    }
}

// Bit k of the switch byte is lamp k; other numbers are ignored. The display's functions are
// called without a test, so each must be set, as an empty std::function throws when called.
void showAutoSwitchLamp(const AutoSwitchDisplay& display, uint8_t switches, int16_t k) {
    if (k >= 0 && k <= 2) display.paintSwitch(k, ParamBytes::TestBit(k, 0, 0, 0, switches) == 1);
}

void showAutoSwitchEffect(const AutoSwitchDisplay& display, uint8_t switches, int16_t k) {
    const auto on = [switches](int16_t bit) { return ParamBytes::TestBit(bit, 0, 0, 0, switches) == 1; };
    // AUTO CMP decides which switches count. While it is off, only switch 0 has an effect, which
    // is to enable the knee field; the makeup caption then stays as it was.
    const bool automatic = on(0);
    switch (k) {
    case 0:
        if (!automatic) display.enableKnee(true);
        break;
    case 1:
        if (automatic) display.enableKnee(!on(1));
        break;
    case 2:
        if (automatic) display.setMakeupCaption(on(2) ? QStringLiteral("Max Makeup [dB]") : QStringLiteral("  Makeup [dB]"));
        break;
    default: break;
    }
}

// For k = 0 the effects of switches 1 and 2 act only with AUTO CMP on and that of switch 0 only
// with it off, so they never contradict each other. With bits 0 and 1 set, lamps 0 and 1 are lit
// and 2 is dark, the knee is disabled and the caption is the plain makeup one.
void showAutoSwitches(const AutoSwitchDisplay& display, uint8_t switches, int16_t k) {
    if (k == 0) {
        const bool automatic = ParamBytes::TestBit(0, 0, 0, 0, switches) == 1;
        display.showSubSwitches(automatic);
        showAutoSwitchLamp(display, switches, 0);
        if (automatic) {
            showAutoSwitchLamp(display, switches, 1);
            showAutoSwitchLamp(display, switches, 2);
        }
        showAutoSwitchEffect(display, switches, 1);
        showAutoSwitchEffect(display, switches, 2);
        showAutoSwitchEffect(display, switches, 0);
    } else if (k == 1 || k == 2) {
        showAutoSwitchLamp(display, switches, k);
        showAutoSwitchEffect(display, switches, k);
    }
}

QString compText(int field, int index) {
    using namespace ValueTables;
    switch (field) {
    // Steps of 0.2 dB: index 0 is -40, 1 is -39.8 and 200 is 0.
    case 0: return decimalText(std::clamp(index, 0, 200) / 5.0 - 40.0);
    // Ratios start at 2:1 for index 0 and end at 32:1 for index 30.
    case 1: return QString::number(std::clamp(index, 0, 30) + 2) + QStringLiteral(":1");
    case 2: return QString::number(std::clamp(index, 0, 100));
    case 3: return decimalText(CompReleaseTimes[size_t(std::clamp(index, 0, int(CompReleaseTimes.size()) - 1))]);
    case 4: return decimalText(CompAttackTimes[size_t(std::clamp(index, 0, int(CompAttackTimes.size()) - 1))]);
    case 5: return decimalText(std::clamp(index, 0, 120) / 10.0);
    default: return {};
    }
}

// The field order differs from compText: release is 1 and attack is 2 here, but 3 and 4 there. The
// threshold scale is the same.
QString limText(int field, int index) {
    using namespace ValueTables;
    switch (field) {
    case 0: return decimalText(std::clamp(index, 0, 200) / 5.0 - 40.0);
    case 1: return decimalText(LimiterReleaseTimes[size_t(std::clamp(index, 0, int(LimiterReleaseTimes.size()) - 1))]);
    case 2: return decimalText(LimiterAttackTimes[size_t(std::clamp(index, 0, int(LimiterAttackTimes.size()) - 1))]);
    default: return {};
    }
}

// A device without a view record counts as milliseconds.
int16_t storedDelayUnit(int16_t device) {
    const ViewStates::EditViewState* view = ViewStates::record(device);
    return view && view->ViewWords[ViewStates::kDelayUnitWord] == 1 ? 1 : 0;
}

// Asks the hook, not the record directly, and turns every answer other than 1 into 0.
int16_t delayUnit(int16_t device) { return hooks().delayUnit(device) == 1 ? 1 : 0; }

QString delayUnitCaption(int16_t device) {
    const bool chinese = globals().LanguageFlag == 1;
    const bool metres = delayUnit(device) == 1;
    return (chinese ? QStringLiteral("延时 ") : QStringLiteral("DELAY ")) +
           (metres ? QStringLiteral("[m]") : QStringLiteral("[ms]"));
}

QString delayText(DelaySteps delay, int16_t unit) {
    // Single precision as the text was always made, so a value cut at 1 us cuts the same way.
    const float t = float(delay.whole) + float(kStepMs) * float(delay.fine);
    const float k = unit == 1 ? 340.0f : 1000.0f;
    // The step constant lies slightly above 1/48, so 24 steps come to just over half a millisecond
    // and the cut gives 0.5 instead of 0.499.
    return decimalText(0.001 * std::floor(double(k * t)));
}

QString groupDelayOffsetText(const uint8_t* offset, int16_t unit) {
    // 12288 is 256 x 48: the bytes are high and low whole milliseconds and fine steps, all counted
    // in steps. Bytes 0, 1, 0 make 48 steps and read +1 in milliseconds or +0.34 in metres.
    const double ms = (offset[0] * 12288.0 + offset[1] * 48.0 + offset[2]) * kStepMs;
    if (ms == 0) return {};
    return QStringLiteral("+") + cutText(ms, unit);
}

std::optional<DelaySteps> DelayEntry(const QString& text, const DelayLimits& limits, int16_t unit) {
    // Trimmed first, as a leading space would make the first section empty. Of "12.5 ms" only 12.5
    // is read.
    const QString first = text.trimmed().section(QLatin1Char(' '), 0, 0);
    const std::optional<double> typed = parseEntryNumber(first);
    if (!typed) return std::nullopt;
    double v = *typed;
    // The metre limit applies before the conversion and the millisecond limit after it, so both
    // hold for an entry in metres.
    if (unit == 1) v = std::min(v, limits.metres) / 0.34;
    v = std::min(v, limits.milliseconds);
    // A negative delay cannot be set: it is taken as none rather than as its fraction.
    if (v <= 0) return DelaySteps{};
    int whole = int(std::floor(v));
    // 12.5 gives whole 12 and fine 24. 12.995 rounds to 48 steps: with carryFine it becomes 13 and
    // 0, without it the last clamp leaves 12 and 47.
    int fine = int(platform::roundHalfEven((v - whole) / kStepMs));
    // Steps that round to a whole millisecond carry into it where the unit takes them so.
    if (fine >= 48 && limits.carryFine) {
        whole += 1;
        fine = 0;
    }
    // Tested after the carry, which can itself push the whole part past the limit; the result is
    // then the longest delay, the limit with 47 steps.
    if (whole > limits.whole) {
        whole = limits.whole;
        fine = kFineMax;
    }
    return DelaySteps{int16_t(whole), int16_t(std::clamp(fine, 0, int(kFineMax)))};
}

std::optional<Entry> InputGainEntry(const QString& text) {
    std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry = held(*x, -90.5, 12, decimalText(-90.5), QStringLiteral("12"));
    // The top code is one below the fader's maximum because positions start at 1; a source gain
    // uses its maximum as the code itself.
    entry.index = levelCodeOf(*x, kGainFaderMax - 1);
    return entry;
}

std::optional<Entry> SourceGainEntry(const QString& text) {
    std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry = held(*x, -90.5, 0, decimalText(-90.5), QStringLiteral("0"));
    entry.index = levelCodeOf(*x, kSourceGainMax);
    return entry;
}

std::optional<Entry> LoudnessEntry(const QString& text) {
    std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry = held(*x, 0, 100, QStringLiteral("0"), QStringLiteral("100"));
    entry.index = int16_t(std::floor(*x));
    return entry;
}



std::optional<double> parseEntryNumber(const QString& text) {
    // Digits are required, so an empty text or a lone minus is refused, as are a plus sign, an
    // exponent and a second separator. "-3,5" and ".5" pass.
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
    // The order must match gateText's k. Attack and release have no range, so any number reaches
    // their conversion and no clamped text is given.
    static const FieldRule rules[] = {
        {ParamBytes::GateThresholdToIndex, Range{-90, -60}},
        {ParamBytes::GateAttackToIndex},
        {ParamBytes::GateReleaseToIndex},
    };
    return takeEntry(text, rules, k);
}

std::optional<Entry> CompressorEntry(int field, const QString& text) {
    // The order follows the fields of compText; a rule out of place would convert by another
    // field's scale. The knee rounds halves to even, so 12.5 gives 12.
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
    // In limText's order: threshold, release, attack.
    static const FieldRule rules[] = {
        {ParamBytes::ThresholdToIndex, Range{-40, 0}},
        {ParamBytes::LimiterReleaseToIndex},
        {ParamBytes::LimiterAttackToIndex},
    };
    return takeEntry(text, rules, field);
}


}  // namespace editor::FamilyValues
