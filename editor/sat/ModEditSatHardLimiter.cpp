#include "editor/sat/ModEditSat.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/sat/ModEditSatView.h"
#include "editor/transport/ModTxRx.h"

#include <algorithm>

// The hard limiters of the outputs (steps in 492 + o, command 19) and the output makeup gains
// (tenths in 494 + o, hundredths in 517 + o, command 1 sub-code 3) with the device's L/H link flag
// 496, written alone by a block write. The model with the floor (kind 6) has no makeup, nor has
// kind 7.
namespace editor::ModEditSat {

namespace {

namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;
namespace Info = common::Info;

auto& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }
auto& info(int16_t device) { return DeviceImages::state().SatInfoBlocks[size_t(device)]; }
bool outputChannel(int16_t channel) { return channel == 1 || channel == 2; }
bool noMakeup(int16_t device) { return Devices::record(device).Kind == 6 || Devices::record(device).Kind == 7; }

int makeupOf(int16_t device, int16_t o) {
    const auto& p = params(device);
    return 10 * p[size_t(SatParam::MakeupTenths + o)] + p[size_t(SatParam::MakeupHundredths + o)];
}

void sendStep(int16_t device, int16_t o) {
    ModTxRx::TxCommand(device, Protocol::kCmdHardLimiter, uint8_t(o), params(device)[size_t(SatParam::HardLimiter + o)],
                       0, 0, 0, 0, 0, 0);
}

void sendMakeup(int16_t device, int16_t o) {
    const auto& p = params(device);
    ModTxRx::TxCommand(device, Protocol::kCmdGain, Protocol::kGainSectionMakeup, uint8_t(o),
                       p[size_t(SatParam::MakeupTenths + o)], p[size_t(SatParam::MakeupHundredths + o)], 0, 0, 0, 0);
}

void sendLhLink(int16_t device) {
    const uint32_t address = uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(SatParam::MakeupLink));
    ModTxRx::state().TxDataBuffer[0] = params(device)[SatParam::MakeupLink];
    ModTxRx::TxCommand(device, Protocol::kCmdBlockWrite, uint8_t(address >> 16), uint8_t(address >> 8),
                       uint8_t(address), 0, 1, 0, 0, 0);
}

// The floor of the output a channel's fader shows: bridge mode has the OUT floor alone.
int floorOfChannel(int16_t device, int16_t channel) {
    const HardLimiterFloor floor = hardLimiterFloor(device);
    if (info(device)[Info::OutputMode] == 1) return floor.low;
    return channel == 1 ? floor.low : floor.high;
}

// Raises one step to the device's floor without sending; true when it was raised.
bool raiseStep(int16_t device, int16_t o) {
    const HardLimiterFloor floor = hardLimiterFloor(device);
    const int least = o == 0 ? floor.low : floor.high;
    auto& step = params(device)[size_t(SatParam::HardLimiter + o)];
    if (least < 0 || step >= least) return false;
    step = uint8_t(least);
    return true;
}

int16_t stepPosition(int16_t device, int16_t o) {
    return int16_t(std::clamp<int>(params(device)[size_t(SatParam::HardLimiter + o)] + 1, 1, kHardLimiterFaderMax));
}

int16_t makeupPosition(int16_t device, int16_t o) {
    return int16_t(std::clamp<int>(kMakeupFaderMax - makeupOf(device, o), 1, kMakeupFaderMax));
}

}  // namespace

Hooks& hooks() {
    static Hooks h;
    return h;
}

QString hardLimiterText(int step) {
    const auto& table = ValueTables::SatHardLimitLevels;
    return decimalText(table[size_t(int(table.size()) - 1 - std::clamp(step, 0, int(table.size()) - 1))]);
}

HardLimiterFloor hardLimiterFloor(int16_t device) {
    if (!validDevice(device) || Devices::record(device).Kind != 6) return {};
    const auto& i = info(device);
    const uint8_t mode = i[Info::OutputMode], lowLoad = i[Info::SpeakerLoads], highLoad = i[Info::SpeakerLoads + 1],
                  power = i[Info::PowerLimiter];
    if (mode == 1) return {highLoad == 1 ? 16 : 10, -1};
    if (mode != 0) return {};
    if (highLoad == 1 && lowLoad == 1) return power != 0 ? HardLimiterFloor{6, 15} : HardLimiterFloor{9, 9};
    if (highLoad == 2 && lowLoad == 1) return {6, 9};
    if (highLoad == 1 && lowLoad == 2) return {1, 15};
    return {};
}

bool holdHardLimiterFloor(int16_t device) {
    if (!validDevice(device)) return false;
    bool raised = false;
    if (raiseStep(device, 0)) {
        sendStep(device, 0);
        raised = true;
    }
    if (info(device)[Info::OutputMode] == 0 && raiseStep(device, 1)) {
        sendStep(device, 1);
        raised = true;
    }
    return raised;
}

bool raiseHardLimiterFloor(int16_t device) {
    if (!validDevice(device)) return false;
    const bool low = raiseStep(device, 0);
    const bool high = info(device)[Info::OutputMode] == 0 && raiseStep(device, 1);
    return low || high;
}

std::optional<Entry> HardLimiterEntry(const QString& text) {
    std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry;
    if (*x > 0) {
        x = 0.0;
        entry.clampedText = QStringLiteral("0");
    } else if (*x < -12) {
        x = -12.0;
        entry.clampedText = QStringLiteral("-12");
    }
    // The table runs from -12 up to 0; the fader and the step count down from 0.
    entry.index = int16_t(kHardLimiterFaderMax - 1 - ParamBytes::SatHardLimitToIndex(*x));
    return entry;
}

std::optional<Entry> MakeupEntry(const QString& text) {
    std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry;
    if (*x > 12) {
        x = 12.0;
        entry.clampedText = QStringLiteral("12");
    } else if (*x < 0) {
        x = 0.0;
        entry.clampedText = QStringLiteral("0");
    }
    entry.index = ParamBytes::TenthsToIndex(*x);
    return entry;
}

void ApplyHardLimiterMinimum_SAT(int16_t device) {
    if (!validDevice(device) || Devices::record(device).Kind != 6) return;
    if (hooks().firmwareVersion(device) >= 36) return;
    holdHardLimiterFloor(device);
}

void ShowHardLimiter_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !outputChannel(channel) || Devices::record(device).Kind != 6) return;
    const uint8_t mode = info(device)[Info::OutputMode];
    if (mode > 1) return;
    int16_t position = stepPosition(device, mode == 1 ? 0 : int16_t(channel - 1));
    const int least = floorOfChannel(device, channel);
    if (least >= 0 && position < least + 1) position = int16_t(least + 1);
    View::setHardLimiterFader(device, 0, position);
    View::paintHardLimiter(device, 0, position, hardLimiterText(position - 1));
}

void SendHardLimiter_SAT(int16_t device, int16_t channel, int16_t control) {
    if (!validDevice(device) || !outputChannel(channel)) return;
    const int16_t o = int16_t(channel - 1);
    auto& p = params(device);
    if (control == 0) {
        ShowHardLimiter_SAT(device, channel);
        const int16_t position = View::hardLimiterFader(device, 0).value_or(stepPosition(device, o));
        View::paintHardLimiter(device, 0, position, hardLimiterText(position - 1));
        // Kind 6 stored the step, floor applied, before calling.
        if (Devices::record(device).Kind != 6) p[size_t(SatParam::HardLimiter + o)] = uint8_t(position - 1);
        sendStep(device, o);
        return;
    }
    if (noMakeup(device)) return;
    const int16_t position = View::hardLimiterFader(device, 1).value_or(makeupPosition(device, o));
    const int m = std::clamp(kMakeupFaderMax - position, 0, kMakeupFaderMax - 1);
    View::paintHardLimiter(device, 1, position, decimalText(m / 100.0));
    p[size_t(SatParam::MakeupTenths + o)] = uint8_t(m / 10);
    p[size_t(SatParam::MakeupHundredths + o)] = uint8_t(m % 10);
    if (const auto check = View::lhLinkCheck(device)) p[SatParam::MakeupLink] = uint8_t(*check);
    sendMakeup(device, o);
    sendLhLink(device);
    if (p[SatParam::MakeupLink] == 1) {
        const int16_t other = int16_t(1 - o);
        p[size_t(SatParam::MakeupTenths + other)] = p[size_t(SatParam::MakeupTenths + o)];
        p[size_t(SatParam::MakeupHundredths + other)] = p[size_t(SatParam::MakeupHundredths + o)];
        sendMakeup(device, other);
    }
}

void SyncHardLimiter_SAT(int16_t device, int16_t channel, int16_t control) {
    if (!validDevice(device) || !outputChannel(channel)) return;
    if (Devices::record(device).InUse != -1 || !windowOpen(device)) return;
    const int16_t o = int16_t(channel - 1);
    auto& live = params(device);
    const auto& next = DeviceImages::state().SatReadback[size_t(device)];
    const bool shown = state().EditPage[size_t(device)] == channel;
    if (control == 0) {
        if (live[size_t(SatParam::HardLimiter + o)] == next[size_t(SatParam::HardLimiter + o)]) return;
        live[size_t(SatParam::HardLimiter + o)] = next[size_t(SatParam::HardLimiter + o)];
        if (!shown) return;
        View::setHardLimiterFader(device, 0, stepPosition(device, o));
        SendHardLimiter_SAT(device, channel, 0);
        return;
    }
    if (control != 1 || noMakeup(device)) return;
    const std::array<int, 3> bytes{SatParam::MakeupTenths + o, SatParam::MakeupHundredths + o, SatParam::MakeupLink};
    if (std::all_of(bytes.begin(), bytes.end(), [&](int b) { return live[size_t(b)] == next[size_t(b)]; })) return;
    for (int b : bytes) live[size_t(b)] = next[size_t(b)];
    View::setLhLinkCheck(device, live[SatParam::MakeupLink]);
    if (!shown) return;
    View::setHardLimiterFader(device, 1, makeupPosition(device, o));
    SendHardLimiter_SAT(device, channel, 1);
}

void RefreshHardLimiter_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !outputChannel(channel)) return;
    const int16_t o = int16_t(channel - 1);
    View::setHardLimiterFader(device, 0, stepPosition(device, o));
    SendHardLimiter_SAT(device, channel, 0);
    if (noMakeup(device)) return;
    View::setHardLimiterFader(device, 1, makeupPosition(device, o));
    View::setLhLinkCheck(device, params(device)[SatParam::MakeupLink]);
    SendHardLimiter_SAT(device, channel, 1);
}

void LinkHardLimiter_SAT(int16_t device, int16_t channel, int16_t control) {
    if (!validDevice(device) || !outputChannel(channel) || (control != 0 && control != 1)) return;
    if (control == 1 && noMakeup(device)) return;
    const int16_t o = int16_t(channel - 1);
    ForEachLinkedDevice(device, {.sameOutputMode = true}, [device, channel, control, o](int16_t t) {
        auto& tp = params(t);
        const bool shown = Devices::record(t).EditWindowOpen != 0 && state().EditPage[size_t(t)] == channel;
        if (control == 0) {
            tp[size_t(SatParam::HardLimiter + o)] = params(device)[size_t(SatParam::HardLimiter + o)];
            // The source's step may lie under this device's own floor (other loads).
            raiseStep(t, o);
            if (shown) {
                View::setHardLimiterFader(t, 0, stepPosition(t, o));
                SendHardLimiter_SAT(t, channel, 0);
            } else {
                sendStep(t, o);
            }
            return;
        }
        for (int b : {SatParam::MakeupLink, SatParam::MakeupTenths + o, SatParam::MakeupHundredths + o})
            tp[size_t(b)] = params(device)[size_t(b)];
        if (shown) {
            View::setHardLimiterFader(t, 1, makeupPosition(t, o));
            View::setLhLinkCheck(t, tp[SatParam::MakeupLink]);
            SendHardLimiter_SAT(t, channel, 1);
        } else {
            sendLhLink(t);
            sendMakeup(t, o);
            if (tp[SatParam::MakeupLink] == 1) {
                const int16_t other = int16_t(1 - o);
                tp[size_t(SatParam::MakeupTenths + other)] = tp[size_t(SatParam::MakeupTenths + o)];
                tp[size_t(SatParam::MakeupHundredths + other)] = tp[size_t(SatParam::MakeupHundredths + o)];
                sendMakeup(t, other);
            }
        }
        const int16_t page = state().EditPage[size_t(t)];
        if (Devices::record(t).EditWindowOpen != 0 && (page == 1 || page == 2))
            View::copyMakeupControls(device, t, tp[SatParam::MakeupLink] == 1);
    });
}

}  // namespace editor::ModEditSat
