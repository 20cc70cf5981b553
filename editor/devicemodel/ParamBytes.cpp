/*
 * Converts typed values to grid indexes, level codes to dB and text, and numbers and bit masks to
 * bytes. The index converters hand nearestIndex their own grid, its last index and the result for
 * values above it. levelDb is the one level curve, read forwards by the code converters and
 * searched backwards by DbToLevelCode. Byte results land in one shared buffer, so a second call
 * can overwrite the first.
 */
#include "editor/devicemodel/ParamBytes.h"

#include "editor/devicemodel/ValueTables.h"
#include "platform/base/Rounding.h"
#include "platform/dsp/DeviceFilters.h"

#include "platform/ui/Locale.h"

#include <QLocale>
#include <cmath>
#include <cstdlib>

namespace editor::ParamBytes {
namespace {

State g_state;

// The one nearest-entry walk behind every converter: the first entry not below the value wins
// unless the entry before it is strictly nearer (a tie keeps the lower index). A value below the
// first entry gives 0; one above the last gives `above`.
template <typename Entry>
int nearestIndex(double value, int last, int above, Entry entry) {
    // The walk needs entries in ascending order. Starting at 0 makes a value below the first entry
    // compare that entry with itself and give 0; NaN also ends there.
    int previous = 0;
    for (int i = 0; i <= last; ++i) {
        const double e = entry(i);
        if (e < value) {
            previous = i;
        } else if (e == value) {
            return i;
        } else {
            // Both differences are negative distances, so the greater one is the nearer entry. On
            // the 0.5 dB gain grid, 0.3 compares -0.2 with -0.3 and takes 0.5, while 0.25 ties and
            // stays at 0.
            return (value - e) > (entry(previous) - value) ? i : previous;
        }
    }
    return above;
}

template <size_t N>
int16_t nearestInTable(double value, const std::array<double, N>& table) {
    return int16_t(nearestIndex(value, int(N) - 1, int(N) - 1,
                                [&](int i) { return table[size_t(i)]; }));
}

template <size_t N>
int16_t nearestInTextTable(double value, const std::array<const char*, N>& table) {
    return int16_t(nearestIndex(value, int(N) - 1, int(N) - 1,
                                [&](int i) { return std::strtod(table[size_t(i)], nullptr); }));
}

}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }

void SplitLongToBytes(double value, int16_t start) {
    double rounded = platform::roundHalfEven(value);
    // NaN and infinity have no 32-bit form and are stored as four zero bytes.
    if (!std::isfinite(rounded)) rounded = 0.0;
    // Dividing by 2^24 and peeling whole parts off in steps of 256 is exact in doubles, so it
    // equals the 32-bit two's complement of the rounded value; higher bits drop out.
    constexpr double kTwo32 = 4294967296.0;
    // fmod keeps the sign, so a negative remainder is lifted by 2^32 before the unsigned cast,
    // which is undefined for negative doubles: -1 becomes 4294967295, four bytes of 255.
    double wrapped = std::fmod(rounded, kTwo32);
    if (wrapped < 0) wrapped += kTwo32;
    const uint32_t bits = uint32_t(wrapped);
    auto& buffer = g_state.CmdParamBuffer;
    // With start 0, 1000 is stored as 0, 0, 3, 232, which is why ParseGeqText takes a frequency
    // from bytes 2 and 3.
    for (int i = 0; i < 4; ++i) {
        const int index = start + i;
        if (index < 0 || index >= int(buffer.size())) continue;
        buffer[size_t(index)] = uint8_t(bits >> (8 * (3 - i)));
    }
}

int16_t TestBit(int16_t n, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4) {
    if (n < 0 || n > 31) return 0;
    // Reversed so that n / 8 counts from the least significant byte: bit 10 is bit 2 of b3.
    const uint8_t bytes[4] = {b4, b3, b2, b1};  // by n / 8
    const int32_t mask = ValueTables::BitMaskTables.Set[size_t(n % 8)];
    return (bytes[n / 8] & mask) != 0 ? 1 : 0;
}

void SetBitInBytes(int16_t n, int16_t flag, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4) {
    // The bytes are stored before the range check, so an n outside 0..31 still leaves the
    // unchanged mask in the buffer.
    auto& buffer = g_state.CmdParamBuffer;
    buffer[0] = b1;
    buffer[1] = b2;
    buffer[2] = b3;
    buffer[3] = b4;
    if (n < 0 || n > 31) return;
    const size_t entry = size_t(3 - n / 8);
    const size_t bit = size_t(n % 8);
    if (flag == 1)
        buffer[entry] = uint8_t(buffer[entry] | ValueTables::BitMaskTables.Set[bit]);
    else
        buffer[entry] = uint8_t(buffer[entry] & ValueTables::BitMaskTables.Clear[bit]);
}

namespace {
// The segments must keep rising where they meet, since DbToLevelCode searches them: code 10 is -63
// and 11 is -60, 40 is -31 and 41 is -30, 80 is -10.5 and 81 is -10.
double levelDb(int code, double zero) {
    if (code <= 0) return zero;
    if (code <= 10) return 3.0 * code - 93.0;
    if (code <= 40) return code - 71.0;
    if (code <= 80) return (code - 41) / 2.0 - 30.0;
    return (code - 81) / 5.0 - 10.0;
}
}  // namespace

QString DecimalText(double value) {
    QString text = QString::number(value, 'f', 3);
    if (text.contains('.')) {
        while (text.endsWith('0')) text.chop(1);
        if (text.endsWith('.')) text.chop(1);
    }
    // A small negative such as -0.0004 prints as -0.000 and is trimmed to -0.
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    text.replace('.', platform::Locale::decimalSeparator());
    return text;
}

QString LevelCodeToText(uint8_t code) {
    if (code == 0) return QStringLiteral("-00");
    // Every level is a whole number of tenths of a dB; counting in tenths gives the shortest
    // text exactly, where the binary value of 0.2 dB would print as 0.199999...
    int tenths = 0;
    if (code <= 10) tenths = (3 * code - 93) * 10;
    else if (code <= 40) tenths = (code - 71) * 10;
    else if (code <= 80) tenths = (code - 41) * 5 - 300;
    else tenths = (code - 81) * 2 - 100;
    // The sign is set aside because the whole part may be 0: code 129 gives -4 tenths, shown as
    // -0.4, and 0 alone would lose the minus.
    const int magnitude = std::abs(tenths);
    QString text = QString::number(magnitude / 10);
    if (magnitude % 10 != 0) text += QLocale().decimalPoint() + QString::number(magnitude % 10);
    return tenths < 0 ? QStringLiteral("-") + text : text;
}

double LevelCodeToDb(int16_t code) { return levelDb(code, -90.5); }
double LevelCodeToDbFloor(int16_t code) { return levelDb(code, -200.0); }

// Code 0 counts as -90.5 here, so -90.4 gives 0 and -90.2 gives 1. The fallback code 10 means -63
// dB, not the top level, so limit db first.
double DbToLevelCode(double db, int16_t top) {
    return nearestIndex(db, top, 10, [](int code) { return LevelCodeToDb(int16_t(code)); });
}

double RoundEqGain(double db) {
    const int index = nearestIndex(db, 60, 60, [](int i) { return i / 2.0 - 15.0; });
    return index / 2.0 - 15.0;
}

double BaseTwoLog(double x) { return std::log(x) / std::log(2.0); }

double Log10OrFloor(double x) { return platform::dsp::Log10OrFloor(x); }

int16_t NearestFrequencyIndex(double hz) {
    return int16_t(nearestIndex(hz, kFrequencyGridLast, kFrequencyGridLast,
                                [](int i) { return frequencyGridHz(i); }));
}

// The typed value is negative and the grid positive, hence the sign change: -40 gives index 19.
int16_t WindowAttenuationToIndex(double value) {
    return int16_t(nearestIndex(-value, 99, 99, [](int i) { return i + 21.0; }));
}

int16_t GateThresholdToIndex(double value) {
    return int16_t(nearestIndex(value, 6, 6, [](int i) {
        return double(ValueTables::GateThresholds[size_t(i)]);
    }));
}

int16_t GateAttackToIndex(double value) { return nearestInTextTable(value, ValueTables::GateAttackTimes); }
int16_t GateReleaseToIndex(double value) { return nearestInTextTable(value, ValueTables::GateReleaseTimes); }

int16_t ThresholdToIndex(double value) {
    return int16_t(nearestIndex(value, 200, 200, [](int i) { return i / 5.0 - 40.0; }));
}

// Anything above 0 dB runs off the grid and gives 18, even 0.1; 17 is never returned.
int16_t SubHardLimitToIndex(double value) {
    return int16_t(nearestIndex(value, 16, 18, [](int i) { return i / 2.0 - 8.0; }));
}

int16_t SatHardLimitToIndex(double value) { return nearestInTable(value, ValueTables::SatHardLimitLevels); }

int16_t CompRatioToIndex(double value) {
    return int16_t(nearestIndex(value, 31, 31, [](int i) { return i + 2.0; }));
}

int16_t CompReleaseToIndex(double value) { return nearestInTable(value, ValueTables::CompReleaseTimes); }
int16_t CompAttackToIndex(double value) { return nearestInTable(value, ValueTables::CompAttackTimes); }

// bandQ in GeqTextFile turns these codes back into Q by the same grids, so both must change
// together. For kind 1, 0.71 gives 12, which reads back as 0.7.
int16_t EqQToIndex(double value, int16_t kind) {
    switch (kind) {
    case 0: return nearestInTable(value, ValueTables::BellQTable);
    case 2: return int16_t(nearestIndex(value, 100, 100, [](int i) { return i + 4.0; }));
    case 3: return nearestInTable(value, ValueTables::AllPassQTable);
    default: return int16_t(nearestIndex(value, 100, 100, [](int i) { return i * 0.05 + 0.1; }));
    }
}

int16_t LimiterReleaseToIndex(double value) { return nearestInTable(value, ValueTables::LimiterReleaseTimes); }
int16_t LimiterAttackToIndex(double value) { return nearestInTable(value, ValueTables::LimiterAttackTimes); }

// 3.14 lands on index 31 and returns 310; values above 12 return 1200.
int16_t TenthsToIndex(double value) {
    return int16_t(nearestIndex(value, 120, 120, [](int i) { return i / 10.0; }) * 10);
}

// Above the grid the result falls back to the lowest level, not the highest: -10 gives 40, but
// -9.9 gives 0, the index of -50 dB.
int16_t NoiseLevelToIndex(double value) {
    return int16_t(nearestIndex(value, 40, 0, [](int i) { return i - 50.0; }));
}

}  // namespace editor::ParamBytes
