#include "editor/sat/ModEditSat.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/ModEditSatView.h"
#include "editor/transport/ModTxRx.h"

#include <algorithm>

// The peak limiters of the two outputs (486 + o threshold, 488 + o attack, 490 + o release with
// the OFF bit 7; command 8). The Send takes the three values from the limiter's sliders.
namespace editor::ModEditSat {

namespace {
namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;

constexpr int kRelease = 1;

auto& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }
bool outputChannel(int16_t channel) { return channel == 1 || channel == 2; }

std::array<int16_t, 3> positionsFromBytes(int16_t device, int16_t channel) {
    std::array<int16_t, 3> positions{};
    for (int f = 0; f < 3; ++f) {
        int index = params(device)[size_t(limByte(channel, f))];
        if (f == kRelease) index &= 0x7F;
        positions[size_t(f)] = positionOfIndex(index, kLimSliderMax[size_t(f)]);
    }
    return positions;
}

void sendLimiter(int16_t device, int16_t channel) {
    const auto& p = params(device);
    ModTxRx::TxCommand(device, Protocol::kCmdLimiter, uint8_t(channel - 1), p[size_t(limByte(channel, 2))],
                       p[size_t(limByte(channel, 1))], p[size_t(limByte(channel, 0))], 0, 0, 0, 0);
}

}  // namespace

int limByte(int16_t channel, int field) {
    static constexpr std::array<int, 3> base{SatParam::LimiterThreshold, SatParam::LimiterRelease,
                                             SatParam::LimiterAttack};
    if (!outputChannel(channel) || field < 0 || field > 2) return -1;
    return base[size_t(field)] + channel - 1;
}

QString limText(int field, int index) {
    using namespace ValueTables;
    switch (field) {
    case 0: return decimalText(std::clamp(index, 0, 200) / 5.0 - 40.0);
    case 1: return decimalText(LimiterReleaseTimes[size_t(std::clamp(index, 0, int(LimiterReleaseTimes.size()) - 1))]);
    case 2: return decimalText(LimiterAttackTimes[size_t(std::clamp(index, 0, int(LimiterAttackTimes.size()) - 1))]);
    default: return {};
    }
}

void SendPeakLimiter_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !outputChannel(channel)) return;
    auto& p = params(device);
    const int off = ParamBytes::TestBit(7, 0, 0, 0, p[size_t(limByte(channel, kRelease))]);
    const std::array<int16_t, 3> positions = View::limiterSliders(device).value_or(positionsFromBytes(device, channel));
    for (int f = 0; f < 3; ++f) {
        int index = kLimSliderMax[size_t(f)] - positions[size_t(f)];
        if (f == kRelease) index += 128 * off;
        p[size_t(limByte(channel, f))] = uint8_t(index);
    }
    View::paintLimiter(device, channel);
    sendLimiter(device, channel);
}

void SyncPeakLimiter_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !outputChannel(channel)) return;
    auto& live = params(device);
    const auto& next = DeviceImages::state().SatReadback[size_t(device)];
    bool same = true;
    for (int f = 0; f < 3; ++f) same = same && live[size_t(limByte(channel, f))] == next[size_t(limByte(channel, f))];
    if (same) return;
    for (int f = 0; f < 3; ++f) live[size_t(limByte(channel, f))] = next[size_t(limByte(channel, f))];
    if (Devices::record(device).InUse != -1 || !windowOpen(device) || !windowShowsOutput(device, channel)) return;
    View::setLimiterSliders(device, positionsFromBytes(device, channel));
    SendPeakLimiter_SAT(device, channel);
}

void LinkPeakLimiter_SAT(int16_t device, int16_t channel) {
    if (!outputChannel(channel)) return;
    ForEachLinkedDevice(device, {.sameOutputMode = true}, [device, channel](int16_t t) {
        for (int f = 0; f < 3; ++f) params(t)[size_t(limByte(channel, f))] = params(device)[size_t(limByte(channel, f))];
        if (Devices::record(t).EditWindowOpen != 0 && EditSatTables::editPage(t) == channel) {
            View::setLimiterSliders(t, positionsFromBytes(t, channel));
            SendPeakLimiter_SAT(t, channel);
        } else {
            sendLimiter(t, channel);
        }
    });
}

}  // namespace editor::ModEditSat
