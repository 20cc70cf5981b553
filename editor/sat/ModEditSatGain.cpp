#include "editor/sat/ModEditSat.h"
#include "editor/sat/SatHelpers.h"
#include "editor/sat/ModEditSatSection.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/ModEditSatView.h"

// Gain (command 1), mute (command 3) and polarity (command 4) of the input and the two outputs.
// The input keeps whole bytes 20..22; the outputs keep their gains in 334 + o and their mute and
// polarity as bit o of 336 and 337, and the command carries the bit alone.
namespace editor::ModEditSat {

namespace {

namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;

using SatHelpers::params;
using SatHelpers::outputChannel;

int16_t bitOf(uint8_t byte, int16_t o) { return ParamBytes::TestBit(o, 0, 0, 0, byte); }

// The flag a mute or polarity command carries: the input's whole byte, an output's bit.
int16_t flagOf(int16_t device, int16_t channel, int inputByte, int bitsByte) {
    const auto& p = params(device);
    return channel == 0 ? p[size_t(inputByte)] : bitOf(p[size_t(bitsByte)], int16_t(channel - 1));
}
int16_t muteOf(int16_t device, int16_t channel) {
    return flagOf(device, channel, SatParam::InputMute, SatParam::OutputMutes);
}
int16_t polarityOf(int16_t device, int16_t channel) {
    return flagOf(device, channel, SatParam::InputPolarity, SatParam::OutputPolarities);
}

// Commands 1, 3 and 4 address the input as 0, 0 and an output as 1, o; the value follows.
std::array<uint8_t, 8> channelFrame(int16_t channel, int value) {
    return {uint8_t(channel == 0 ? 0 : 1), uint8_t(channel == 0 ? 0 : channel - 1), uint8_t(value), 0, 0, 0, 0, 0};
}

// ---- Sections ----------------------------------------------------------------------------------

SectionBytes gainBytes(int16_t channel, int16_t) {
    if (!validChannel(channel)) return {};
    return {{int16_t(gainByte(channel))}, 1};
}

// The fader holds the gain; an input gain also moves the group windows' faders.
void takeGain(int16_t device, int16_t channel, int16_t) {
    auto& p = params(device);
    const int byte = gainByte(channel);
    const int stored = p[size_t(byte)];
    const int16_t placed = positionOfIndex(stored, kGainFaderMax);
    const int16_t position = View::gainFader(device).value_or(placed);
    const int code = std::clamp(kGainFaderMax - position, 0, kGainFaderMax - 1);
    // A gain the unit holds above the fader's top shows there and stays until the fader moves.
    p[size_t(byte)] = uint8_t(keptUnlessMoved(stored, placed, position, code));
    View::paintGain(device, position, gainText(code));
    if (channel == 0) ShowGain_SAT(device);
}

void placeGain(int16_t device, int16_t channel, int16_t) {
    View::setGainFader(device, positionOfIndex(params(device)[size_t(gainByte(channel))], kGainFaderMax));
}

void afterGainLink(int16_t, int16_t t, int16_t channel, int16_t, bool shown) {
    if (shown && channel != 0) {
        const auto* settings = graphs::graphSettings(t);
        if (settings && settings->SatInputViewFlag == 1) graphs::RefreshGraph(t, channel);
    }
    if (channel == 0) ShowGain_SAT(t);
    else if (windowOnOutputPage(t)) graphs::RefreshGraph(t, channel);
}

const Section kGain{.bytes = gainBytes,
                    .syncWhileOpen = true,
                    .command = Protocol::kCmdGain,
                    .frame = [](int16_t d, int16_t c, int16_t) {
                        const int at = gainByte(c);
                        return at < 0 ? std::array<uint8_t, 8>{} : channelFrame(c, params(d)[size_t(at)]);
                    },
                    .take = takeGain,
                    .place = placeGain,
                    .afterLink = afterGainLink};

SectionBytes muteBytes(int16_t channel, int16_t) {
    if (!validChannel(channel)) return {};
    if (channel == 0) return {{SatParam::InputMute}, 1};
    return {{SatParam::OutputMutes}, 1, int16_t(channel - 1)};
}

const Section kMute{.bytes = muteBytes,
                    .syncWhileOpen = true,
                    .command = Protocol::kCmdMute,
                    .frame = [](int16_t d, int16_t c, int16_t) { return channelFrame(c, muteOf(d, c)); },
                    .take = [](int16_t d, int16_t c, int16_t) { ShowMute_SAT(d, c, muteOf(d, c)); },
                    // A mute taken from the device is shown; sending it back would be pointless.
                    .syncShow = [](int16_t d, int16_t c, int16_t) { ShowMute_SAT(d, c, muteOf(d, c)); }};

SectionBytes polarityBytes(int16_t channel, int16_t) {
    if (!validChannel(channel)) return {};
    if (channel == 0) return {{SatParam::InputPolarity}, 1};
    return {{SatParam::OutputPolarities}, 1, int16_t(channel - 1)};
}

// The input's switch is on the INPUT page alone, but a taken or linked input polarity goes
// through any open window.
const Section kPolarity{
    .bytes = polarityBytes,
    .syncWhileOpen = true,
    .shownOn = ShownOn::InputAlways,
    .command = Protocol::kCmdPolarity,
    .frame = [](int16_t d, int16_t c, int16_t) { return channelFrame(c, polarityOf(d, c)); },
    .take = [](int16_t d, int16_t c, int16_t) { ShowPolarity_SAT(d, c, polarityOf(d, c), c == 0 ? 0 : 1); },
    .redrawsGraph = true};

}  // namespace




std::optional<QString> groupGainOffsetCaption(int16_t device) {
    if (!validDevice(device) || !windowShowsInput(device)) return std::nullopt;
    return groupGainOffsetText(DeviceImages::state().SatInfoBlocks[size_t(device)][common::Info::GroupGain]);
}

void ShowGroupGainOffset_SAT(int16_t device) {
    if (!validDevice(device)) return;
    View::paintGroupGainOffset(device, groupGainOffsetCaption(device));
}


void ShowGain_SAT(int16_t device) {
    if (!validDevice(device)) return;
    paintGroupMemberGain(device, params(device)[SatParam::InputGain]);
}

// One fader serves every page: k, the control, names nothing here.
void SendGain_SAT(int16_t device, int16_t channel, int16_t) { SendSection(kGain, device, channel); }
void SyncGain_SAT(int16_t device, int16_t channel, int16_t) { SyncSection(kGain, device, channel); }
void LinkGain_SAT(int16_t device, int16_t channel) { LinkSection(kGain, device, channel); }

// ---- Mute ----------------------------------------------------------------------------------------

void ShowMute_SAT(int16_t device, int16_t channel, int16_t muted) {
    if (!validDevice(device)) return;
    if (channel == 0 && windowShowsInput(device)) {
        View::paintMute(device, muted == 1);
        View::refreshGroupMuteState();
    } else if (validChannel(channel) && EditState::state().EditPage[size_t(device)] == channel) {
        View::paintMute(device, muted == 1);
    }
}

void ShowGroupMute_SAT(int16_t device, int16_t channel, int16_t muted) {
    if (channel == 0 && windowShowsInput(device)) View::paintMute(device, muted == 1);
}

void SendMute_SAT(int16_t device, int16_t channel) { SendSection(kMute, device, channel); }
void SyncMute_SAT(int16_t device, int16_t channel) { SyncSection(kMute, device, channel); }
void LinkMute_SAT(int16_t device, int16_t channel) { LinkSection(kMute, device, channel); }

// ---- Polarity ------------------------------------------------------------------------------------

void ShowPolarity_SAT(int16_t device, int16_t channel, int16_t inverted, int16_t k) {
    // The input's switch lives on the INPUT page alone.
    if (!validDevice(device) || !validChannel(channel) || EditState::state().EditPage[size_t(device)] != channel)
        return;
    View::paintPolarity(device, k, inverted == 1);
}

void SendPolarity_SAT(int16_t device, int16_t channel) { SendSection(kPolarity, device, channel); }
void SyncPolarity_SAT(int16_t device, int16_t channel) { SyncSection(kPolarity, device, channel); }
void LinkPolarity_SAT(int16_t device, int16_t channel) { LinkSection(kPolarity, device, channel); }

}  // namespace editor::ModEditSat
