#pragma once
#include "common/UnitValues.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/ParamRanges.h"

#include <cstdint>
#include <optional>

// The SAT edit window's limits that its modules share, and the judge of a SAT parameter image by
// what a unit can hold (common/UnitValues.h).
namespace editor::SatParamRanges {

using ParamRanges::Fault;

constexpr int16_t kHardLimiterFaderMax = 23;  // position p is step p - 1
constexpr int16_t kMakeupFaderMax = 1201;     // position p is makeup 1201 - p hundredths of a dB
constexpr int kXoverFrequencyMinHz = 20;      // the crossover frequency boxes' limits
constexpr int kXoverFrequencyMaxHz = 20000;
constexpr int16_t delayWholeLimit(int16_t channel) { return int16_t(common::UnitValues::satDelayLastMs(channel)); }  // ms

// The first value of the image (record layout) that no unit of `kind` can hold; nothing when a
// unit can hold every one.
std::optional<Fault> FirstOutOfRange(const DeviceImages::SatParamImage& params, int kind);

}  // namespace editor::SatParamRanges
