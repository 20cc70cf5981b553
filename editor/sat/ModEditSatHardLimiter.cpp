#include "editor/sat/ModEditSat.h"
#include "editor/sat/SatHelpers.h"
#include "editor/sat/ModEditSatSection.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/devicemodel/EditState.h"
#include "editor/sat/ModEditSatView.h"
#include "platform/base/FlagScope.h"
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

using SatHelpers::params;
using SatHelpers::info;
using SatHelpers::outputChannel;
bool noMakeup(int16_t device) { return Devices::record(device).Kind == 6 || Devices::record(device).Kind == 7; }

// The box is ticked for 1 alone, the one value that makes the outputs share one makeup.
int16_t lhLinkShown(uint8_t link) { return link == 1 ? 1 : 0; }

int makeupOf(int16_t device, int16_t o) {
    const auto& p = params(device);
    return 10 * p[size_t(SatParam::MakeupTenths + o)] + p[size_t(SatParam::MakeupHundredths + o)];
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

// Held while a page or a read-back shows the makeups as the unit holds them: a unit may hold
// unequal makeups with the L/H link on, and showing them must not make one follow the other.
int16_t g_showingHeld = 0;

void sendMakeups(int16_t device, int16_t o) {
    auto& p = params(device);
    if (p[SatParam::MakeupLink] != 1 || g_showingHeld != 0) return;
    // One makeup for both outputs: the other follows.
    const int16_t other = int16_t(1 - o);
    p[size_t(SatParam::MakeupTenths + other)] = p[size_t(SatParam::MakeupTenths + o)];
    p[size_t(SatParam::MakeupHundredths + other)] = p[size_t(SatParam::MakeupHundredths + o)];
    sendMakeup(device, other);
}

// The step fader; kind 6 stored the step, floor applied, before its Send.
void takeStep(int16_t device, int16_t channel, int16_t) {
    const int16_t o = int16_t(channel - 1);
    ShowHardLimiter_SAT(device, channel);
    const int16_t placed = stepPosition(device, o);
    const int16_t position = View::hardLimiterFader(device, 0).value_or(placed);
    View::paintHardLimiter(device, 0, position, hardLimiterText(position - 1));
    uint8_t& step = params(device)[size_t(SatParam::HardLimiter + o)];
    if (Devices::record(device).Kind != 6) step = uint8_t(FamilyValues::keptUnlessMoved(step, placed, position, position - 1));
}

const Section kStep{
    .bytes = [](int16_t channel, int16_t) -> SectionBytes {
        if (!outputChannel(channel)) return {};
        return {{int16_t(SatParam::HardLimiter + channel - 1)}, 1};
    },
    .syncWhileOpen = true,
    .command = Protocol::kCmdHardLimiter,
    .frame = [](int16_t d, int16_t c, int16_t) -> std::array<uint8_t, 8> {
        return {uint8_t(c - 1), params(d)[size_t(SatParam::HardLimiter + c - 1)], 0, 0, 0, 0, 0, 0};
    },
    .take = takeStep,
    .place = [](int16_t d, int16_t c, int16_t) { View::setHardLimiterFader(d, 0, stepPosition(d, int16_t(c - 1))); },
    // The source's step may lie under this device's own floor (other loads).
    .hold = [](int16_t t, int16_t c, int16_t) { raiseStep(t, int16_t(c - 1)); }};

// The makeup fader and the L/H link box.
void takeMakeup(int16_t device, int16_t channel, int16_t) {
    const int16_t o = int16_t(channel - 1);
    auto& p = params(device);
    const int16_t placed = makeupPosition(device, o);
    const int16_t position = View::hardLimiterFader(device, 1).value_or(placed);
    const int m = std::clamp(kMakeupFaderMax - position, 0, kMakeupFaderMax - 1);
    View::paintHardLimiter(device, 1, position, decimalText(m / 100.0));
    // Makeup bytes beyond the fader stay while it stands where they placed it, and a link byte
    // other than 0 and 1 while the box stays as showing it left it.
    if (position != placed) {
        p[size_t(SatParam::MakeupTenths + o)] = uint8_t(m / 10);
        p[size_t(SatParam::MakeupHundredths + o)] = uint8_t(m % 10);
    }
    if (const auto check = View::lhLinkCheck(device)) {
        uint8_t& link = p[SatParam::MakeupLink];
        link = uint8_t(FamilyValues::keptUnlessMoved(link, lhLinkShown(link), *check, *check));
    }
}

void placeMakeup(int16_t device, int16_t channel, int16_t) {
    View::setHardLimiterFader(device, 1, makeupPosition(device, int16_t(channel - 1)));
    View::setLhLinkCheck(device, lhLinkShown(params(device)[SatParam::MakeupLink]));
}

// The L/H link box serves both output pages; the fader only the page of its output.
void syncShowMakeup(int16_t device, int16_t channel, int16_t);

// A linked unit whose window does not show the makeup gets the flag first, then the makeup.
const Section kMakeup{
    .bytes = [](int16_t channel, int16_t) -> SectionBytes {
        if (!outputChannel(channel)) return {};
        const int o = channel - 1;
        return {{int16_t(SatParam::MakeupTenths + o), int16_t(SatParam::MakeupHundredths + o), SatParam::MakeupLink},
                3};
    },
    .syncWhileOpen = true,
    .syncOnAnyPage = true,
    .take = takeMakeup,
    .place = placeMakeup,
    .syncShow = syncShowMakeup,
    .transmit =
        [](int16_t d, int16_t c, int16_t) {
            sendMakeup(d, int16_t(c - 1));
            sendLhLink(d);
            sendMakeups(d, int16_t(c - 1));
        },
    .linkTransmit =
        [](int16_t t, int16_t c, int16_t) {
            sendLhLink(t);
            sendMakeup(t, int16_t(c - 1));
            sendMakeups(t, int16_t(c - 1));
        },
    .afterLink = [](int16_t source, int16_t t, int16_t, int16_t, bool) {
        if (windowOnOutputPage(t)) View::copyMakeupControls(source, t, params(t)[SatParam::MakeupLink] == 1);
    }};

void syncShowMakeup(int16_t device, int16_t channel, int16_t) {
    View::setLhLinkCheck(device, lhLinkShown(params(device)[SatParam::MakeupLink]));
    if (EditState::state().EditPage[size_t(device)] != channel) return;
    View::setHardLimiterFader(device, 1, makeupPosition(device, int16_t(channel - 1)));
    platform::FlagScope showing(g_showingHeld, -1);
    SendSection(kMakeup, device, channel);
}

}  // namespace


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
        TransmitSection(kStep, device, 1);
        raised = true;
    }
    if (info(device)[Info::OutputMode] == 0 && raiseStep(device, 1)) {
        TransmitSection(kStep, device, 2);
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

// Control 0 the step, 1 the makeup, which kinds 6 and 7 have not.
void SendHardLimiter_SAT(int16_t device, int16_t channel, int16_t control) {
    if (control == 0) SendSection(kStep, device, channel);
    else if (validDevice(device) && !noMakeup(device)) SendSection(kMakeup, device, channel);
}

void SyncHardLimiter_SAT(int16_t device, int16_t channel, int16_t control) {
    if (control == 0) SyncSection(kStep, device, channel);
    else if (control == 1 && validDevice(device) && !noMakeup(device)) SyncSection(kMakeup, device, channel);
}

void RefreshHardLimiter_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !outputChannel(channel)) return;
    const int16_t o = int16_t(channel - 1);
    View::setHardLimiterFader(device, 0, stepPosition(device, o));
    SendHardLimiter_SAT(device, channel, 0);
    if (noMakeup(device)) return;
    View::setHardLimiterFader(device, 1, makeupPosition(device, o));
    View::setLhLinkCheck(device, lhLinkShown(params(device)[SatParam::MakeupLink]));
    platform::FlagScope showing(g_showingHeld, -1);
    SendHardLimiter_SAT(device, channel, 1);
}

void LinkHardLimiter_SAT(int16_t device, int16_t channel, int16_t control) {
    if (!validDevice(device)) return;
    if (control == 0) LinkSection(kStep, device, channel);
    else if (control == 1 && !noMakeup(device)) LinkSection(kMakeup, device, channel);
}

}  // namespace editor::ModEditSat
