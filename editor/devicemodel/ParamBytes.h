#pragma once
#include <QString>
#include <array>
#include <cstdint>

// Parameter bytes, bit masks kept as four bytes, 8-bit level codes, and the converters that turn a
// typed value into the index of a grid step. All conversions use one nearest-entry rule: the first
// entry not below the value wins unless the entry before it is strictly nearer, so a value half-way
// between two entries takes the lower index, a value below the grid takes index 0, and a value
// above the grid takes the converter's own fallback.
namespace editor::ParamBytes {

struct State {
    // The eight parameter bytes of the caller's next device command; SplitLongToBytes and
    // SetBitInBytes write them and the caller copies what it needs right after the call.
    std::array<uint8_t, 8> CmdParamBuffer{};
};

State& state();
void reset();

// The frequency grid of the response graphs: bin i of a 16384-point transform at 48000 Hz.
constexpr int16_t kFrequencyGridLast = 6826;
constexpr double kFrequencyGridStepHz = 48000.0 / 16384.0;  // 2.9296875, exact
inline double frequencyGridHz(int index) { return index * kFrequencyGridStepHz; }

// The value rounded half to even, as 32 bits two's complement, most significant byte first into
// CmdParamBuffer[start .. start + 3]; higher bits are lost. Bytes that would fall past index 7
// are not written.
void SplitLongToBytes(double value, int16_t start);
// Bit n of the 32-bit mask b1 b2 b3 b4 (b1 most significant): 1 when set, else 0; 0 outside 0..31.
int16_t TestBit(int16_t n, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4);
// CmdParamBuffer[0..3] = b1..b4 with bit n set when flag is exactly 1, cleared for any other flag.
void SetBitInBytes(int16_t n, int16_t flag, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4);

// The user's decimal separator, no trailing zeros, three decimals at most: -39.8, 0, 12, 0.1.
QString DecimalText(double value);

// Level codes: 0 minus infinity, 1..10 3c - 93, 11..40 c - 71, 41..80 (c - 41)/2 - 30,
// 81 and above (c - 81)/5 - 10 dB.
QString LevelCodeToText(uint8_t code);      // "-00" for 0; locale decimal separator
double LevelCodeToDb(int16_t code);         // code 0 gives -90.5 (shown and typed "-00")
double LevelCodeToDbFloor(int16_t code);    // code 0 gives -200 (summed into responses)
double DbToLevelCode(double db, int16_t top);  // 10 when the value lies above the top level
double RoundEqGain(double db);              // onto the 0.5 dB grid -15 .. +15
double BaseTwoLog(double x);                // x must be positive
double Log10OrFloor(double x);              // -200 where the logarithm is undefined
int16_t NearestFrequencyIndex(double hz);   // 0 .. kFrequencyGridLast

// Typed value -> grid index. The callers check and limit the typed value first.
int16_t WindowAttenuationToIndex(double value);  // -dB shown; index i is i + 21 dB; 0..99
int16_t GateThresholdToIndex(double value);      // GateThresholds, 0..6
int16_t GateAttackToIndex(double value);         // GateAttackTimes, 0..25
int16_t GateReleaseToIndex(double value);        // GateReleaseTimes, 0..16
int16_t ThresholdToIndex(double value);          // i / 5 - 40 dB, 0..200
int16_t SubHardLimitToIndex(double value);       // i / 2 - 8 dB, 0..16; 18 above 0 dB
int16_t SatHardLimitToIndex(double value);       // SatHardLimitLevels, 0..22
int16_t CompRatioToIndex(double value);          // ratio i + 2, 0..31
int16_t CompReleaseToIndex(double value);        // CompReleaseTimes, 0..29
int16_t CompAttackToIndex(double value);         // CompAttackTimes, 0..48
// kind 0 BellQTable, 2 Q = i + 4, 3 AllPassQTable, any other Q = i * 0.05 + 0.1; 0..100.
int16_t EqQToIndex(double value, int16_t kind);
int16_t LimiterReleaseToIndex(double value);     // LimiterReleaseTimes, 0..20
int16_t LimiterAttackToIndex(double value);      // LimiterAttackTimes, 0..36
int16_t TenthsToIndex(double value);             // 0.1 dB grid 0..12 dB, returned as i * 10
int16_t NoiseLevelToIndex(double value);         // i - 50 dB, 0..40; 0 above -10 dB

}  // namespace editor::ParamBytes
