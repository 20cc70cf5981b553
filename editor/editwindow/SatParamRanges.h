#pragma once
#include "editor/devicemodel/DeviceImages.h"
#include "editor/editwindow/ParamRanges.h"

#include <cstdint>
#include <optional>

// What a SAT parameter image may hold where a control of the edit window shows it (ParamRanges.h
// says why). The limits are the family modules' fader, up-down and entry limits, those the SAT
// alone has kept here. Not checked: shapes above 17 read as "Ext", the source and switch bits,
// names, tap counts outside FIR mode and the bytes the window does not show.
namespace editor::SatParamRanges {

using ParamRanges::Fault;

constexpr int16_t kHardLimiterFaderMax = 23;  // position p is step p - 1
constexpr int16_t kMakeupFaderMax = 1201;     // position p is makeup 1201 - p hundredths of a dB
constexpr int kXoverFrequencyMinHz = 20;      // the crossover frequency boxes' limits
constexpr int kXoverFrequencyMaxHz = 20000;
constexpr int16_t delayWholeLimit(int16_t channel) { return channel == 0 ? 300 : 40; }  // ms

// The first byte of the image (record layout) outside its control's range on a unit of `kind`;
// nothing when every shown value lies within range.
std::optional<Fault> FirstOutOfRange(const DeviceImages::SatParamImage& params, int kind);

}  // namespace editor::SatParamRanges
