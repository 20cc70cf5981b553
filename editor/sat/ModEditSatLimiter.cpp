/*
 * Keeps each output's limiter bytes, the window's sliders and command 8 in step through one
 * Section table. Taking stores slider positions in the image, from which limiterFrame builds the
 * command; placing goes the other way, from image to sliders.
 */
#include "editor/sat/ModEditSat.h"
#include "editor/sat/SatHelpers.h"
#include "editor/sat/ModEditSatSection.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/sat/ModEditSatView.h"

#include <algorithm>

// The peak limiters of the two outputs (486 + o threshold, 488 + o attack, 490 + o release with
// the OFF bit 7; command 8). The Send takes the three values from the limiter's sliders.
namespace editor::ModEditSat {

namespace {
namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;

// A zero-based place in limiterBytes' order. Reading and storing positions must use the same
// index, or the bytes would not survive the round trip.
constexpr int kRelease = 1;

using SatHelpers::params;
using SatHelpers::outputChannel;

SectionBytes limiterBytes(int16_t channel, int16_t) {
    // Channels that are not outputs get an empty list, which marks them as having no limiter.
    if (!outputChannel(channel)) return {};
    return {{int16_t(limByte(channel, 0)), int16_t(limByte(channel, 1)), int16_t(limByte(channel, 2))}, 3};
}

std::array<int16_t, 3> positionsFromBytes(int16_t device, int16_t channel) {
    return faderPositions(params(device).data(), limiterBytes(channel, 0), kLimSliderMax, kRelease);
}

std::array<uint8_t, 8> limiterFrame(int16_t device, int16_t channel, int16_t) {
    if (!outputChannel(channel)) return {};
    const auto& p = params(device);
    // The values go out in the reverse of limiterBytes' order, after the output counted from 0:
    // channel 2 sends 1 first.
    return {uint8_t(channel - 1), p[size_t(limByte(channel, 2))], p[size_t(limByte(channel, 1))],
            p[size_t(limByte(channel, 0))], 0, 0, 0, 0};
}

// The sliders hold the three values.
void takeLimiter(int16_t device, int16_t channel, int16_t) {
    // The slider read names no channel, so the caller must pass the output whose values the
    // sliders hold. Without a window the image's own positions are used.
    const std::array<int16_t, 3> positions = View::limiterSliders(device).value_or(positionsFromBytes(device, channel));
    storeFaderPositions(params(device).data(), limiterBytes(channel, 0), kLimSliderMax, kRelease, positions);
    View::paintLimiter(device, channel);
}

void placeLimiter(int16_t device, int16_t channel, int16_t) {
    View::setLimiterSliders(device, positionsFromBytes(device, channel));
}

const Section kLimiter{.bytes = limiterBytes,
                       .command = Protocol::kCmdLimiter,
                       .frame = limiterFrame,
                       .take = takeLimiter,
                       .place = placeLimiter};

}  // namespace



void SendPeakLimiter_SAT(int16_t device, int16_t channel) { SendSection(kLimiter, device, channel); }
void SyncPeakLimiter_SAT(int16_t device, int16_t channel) { SyncSection(kLimiter, device, channel); }
void LinkPeakLimiter_SAT(int16_t device, int16_t channel) { LinkSection(kLimiter, device, channel); }

}  // namespace editor::ModEditSat
