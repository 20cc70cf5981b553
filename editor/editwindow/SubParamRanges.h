#pragma once
#include "common/UnitValues.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/ParamRanges.h"

#include <array>
#include <cstdint>
#include <optional>

// The SUB window's limits that its modules share, and the judge of a SUB parameter image by what a
// unit can hold (common/UnitValues.h).
namespace editor::SubParamRanges {

using ParamRanges::Fault;

constexpr std::array<int16_t, 2> kHardLimiterSliderMax{19, 121};  // hard limiter, makeup
constexpr int16_t delayWholeLimit(int16_t channel) { return int16_t(common::UnitValues::subDelayLastMs(channel)); }  // ms

// The first value of the image that no unit can hold; nothing when a unit can hold every one.
std::optional<Fault> FirstOutOfRange(const DeviceImages::SubParamImage& params);

}  // namespace editor::SubParamRanges
