#pragma once
#include "editor/devicemodel/DeviceImages.h"
#include "editor/editwindow/ParamRanges.h"

#include <array>
#include <cstdint>
#include <optional>

// What a SUB parameter image may hold where a control of the SUB window shows it (ParamRanges.h
// says why). The limits are the family modules' fader, up-down and entry limits, those the SUB
// alone has kept here. Not checked: shapes and filter types (read as "Ext", or an empty combo that
// keeps the byte), the source and switch bits, the name and the bytes the window does not show.
namespace editor::SubParamRanges {

using ParamRanges::Fault;

constexpr std::array<int16_t, 2> kHardLimiterSliderMax{19, 121};  // hard limiter, makeup
constexpr int16_t delayWholeLimit(int16_t channel) { return channel == 0 ? 200 : 40; }  // ms

// The first byte of the image outside its control's range; nothing when every shown value lies
// within range.
std::optional<Fault> FirstOutOfRange(const DeviceImages::SubParamImage& params);

}  // namespace editor::SubParamRanges
