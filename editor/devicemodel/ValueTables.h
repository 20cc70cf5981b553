#pragma once
#include "platform/dsp/DeviceFilters.h"

#include <array>
#include <cstdint>

// The editor's fixed value tables: captions, grids and factory values that every window and
// converter reads. They are constant data, usable from the first line of main() on; nothing
// writes them. All are zero-based. "Number" tables hold doubles (integral values are exact).
namespace editor::ValueTables {

// Filter, crossover and FIR vocabulary.
extern const std::array<const char*, 23> XoverSlopeNames;     // by crossover type code; 13, 14 "---"
extern const std::array<const char*, 5> OutputModeNames;      // 2 and 4 are the same text
extern const std::array<const char*, 11> FirWindowNames;      // by FIR window type 0..10
extern const std::array<const char*, 9> FirTapsList;          // "256" .. "512", 256 + 32 * i
extern const std::array<double, 8> FirStopbandFactors;        // entry t - 15 for NXF type t 15..22
extern const std::array<const char*, 18> PeqShapeNames;       // short caption by PEQ type code
using platform::dsp::BellQTable;                              // Q of Q code c, bell bands
using platform::dsp::AllPassQTable;                           // Q of Q code c, all-pass types 15, 16
extern const std::array<int16_t, 3> SatPeqChannelStart;       // 0, 51, 59
extern const std::array<int16_t, 2> SubPeqChannelStart;       // 0, 5
extern const std::array<uint8_t, 51> InputPeqDefaultFreqHi;   // default SAT input band f div 256
extern const std::array<uint8_t, 51> InputPeqDefaultFreqLo;   // default SAT input band f mod 256
extern const std::array<double, 6> SmoothingFractions;        // octave fraction; 0 = off
extern const std::array<const char*, 6> SmoothingNames;       // the smoothing menu's captions

// Dynamics grids. Gate times are texts as shown; converters turn them into numbers.
extern const std::array<int16_t, 7> GateThresholds;           // dB
extern const std::array<const char*, 26> GateAttackTimes;     // ms
extern const std::array<const char*, 17> GateReleaseTimes;    // ms
extern const std::array<double, 49> CompAttackTimes;          // ms
extern const std::array<double, 30> CompReleaseTimes;         // ms
extern const std::array<double, 37> LimiterAttackTimes;       // ms
extern const std::array<double, 21> LimiterReleaseTimes;      // ms
extern const std::array<double, 23> SatHardLimitLevels;       // dB; ends -1.5, 0

// Set mask 2^n and clear mask 255 - 2^n of bit n = 0..7 of one byte.
struct BitMaskTable {
    std::array<int32_t, 8> Set;
    std::array<int32_t, 8> Clear;
};
extern const BitMaskTable BitMaskTables;

// Models, interfaces, group-EQ presets, graph labels and colours.
extern const std::array<const char*, 9> ModelNames;           // by DeviceKind; kind 2 empty
extern const std::array<const char*, 3> InterfaceNames;       // "USB", "WLAN", "LAN"
extern const std::array<const char*, 11> GroupEqPresetNames;  // 10 presets, then "CUSTOM"
// 25 values a preset: index p * 25 + b * 5 + f; f = type, freq high, freq low, Q code, gain code.
extern const std::array<uint8_t, 250> GroupEqFactoryPresets;
// Label k (0 top .. 6 bottom) of scale s (5, 10, 15, 20 dB/div) at position o: s * 42 + o * 7 + k.
extern const std::array<const char*, 168> GraphDbLabels;
// Colours as blue * 65536 + green * 256 + red.
extern const std::array<int32_t, 3> SatCurveColours;
extern const std::array<int32_t, 2> SubCurveColours;
extern const std::array<int32_t, 12> GroupCurveColours;

}  // namespace editor::ValueTables
