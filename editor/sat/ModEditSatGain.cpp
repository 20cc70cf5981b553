#include "editor/sat/ModEditSat.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/ModEditSatView.h"
#include "editor/transport/ModTxRx.h"

// Gain (command 1), mute (command 3) and polarity (command 4) of the input and the two outputs.
// The input keeps whole bytes 20..22; the outputs keep their gains in 334 + o and their mute and
// polarity as bit o of 336 and 337, and the command carries the bit alone.
namespace editor::ModEditSat {

namespace {

namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;
constexpr uint8_t kNoGroupOffset = 131;

auto& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }
auto& readback(int16_t device) { return DeviceImages::state().SatReadback[size_t(device)]; }
bool outputChannel(int16_t channel) { return channel == 1 || channel == 2; }

// Sync works only for a device in use whose window is open.
bool syncGuard(int16_t device, int16_t channel) {
    return validDevice(device) && validChannel(channel) && Devices::record(device).InUse == -1 && windowOpen(device);
}

bool windowShowsChannel(int16_t device, int16_t channel) {
    return channel == 0 ? windowShowsInput(device) : windowShowsOutput(device, channel);
}

int16_t bitOf(uint8_t byte, int16_t o) { return ParamBytes::TestBit(o, 0, 0, 0, byte); }
uint8_t withBit(uint8_t byte, int16_t o, int16_t flag) {
    ParamBytes::SetBitInBytes(o, flag, 0, 0, 0, byte);
    return ParamBytes::state().CmdParamBuffer[3];
}

// The flag a mute or polarity command carries: the input's whole byte, an output's bit.
int16_t flagOf(int16_t device, int16_t channel, int inputByte, int bitsByte) {
    const auto& p = params(device);
    return channel == 0 ? p[size_t(inputByte)] : bitOf(p[size_t(bitsByte)], int16_t(channel - 1));
}

void txChannel(int16_t device, uint8_t command, int16_t channel, int value) {
    ModTxRx::TxCommand(device, command, channel == 0 ? 0 : 1, channel == 0 ? 0 : uint8_t(channel - 1), uint8_t(value),
                       0, 0, 0, 0, 0);
}

// Copies the channel's flag (input byte or output bit) from the source to the target.
void copyFlag(int16_t source, int16_t target, int16_t channel, int inputByte, int bitsByte) {
    if (channel == 0) {
        params(target)[size_t(inputByte)] = params(source)[size_t(inputByte)];
    } else {
        const int16_t o = int16_t(channel - 1);
        auto& b = params(target)[size_t(bitsByte)];
        b = withBit(b, o, bitOf(params(source)[size_t(bitsByte)], o));
    }
}

bool syncFlag(int16_t device, int16_t channel, int inputByte, int bitsByte) {
    auto& live = params(device);
    const auto& next = readback(device);
    if (channel == 0) {
        if (live[size_t(inputByte)] == next[size_t(inputByte)]) return false;
        live[size_t(inputByte)] = next[size_t(inputByte)];
        return true;
    }
    const int16_t o = int16_t(channel - 1);
    const int16_t bit = bitOf(next[size_t(bitsByte)], o);
    if (bitOf(live[size_t(bitsByte)], o) == bit) return false;
    live[size_t(bitsByte)] = withBit(live[size_t(bitsByte)], o, bit);
    return true;
}

bool windowOnOutputPage(int16_t device) {
    const int16_t page = ModEditSat::state().EditPage[size_t(device)];
    return Devices::record(device).EditWindowOpen != 0 && (page == 1 || page == 2);
}

}  // namespace

int gainByte(int16_t channel) {
    if (channel == 0) return SatParam::InputGain;
    return outputChannel(channel) ? SatParam::OutputGain + channel - 1 : -1;
}

QString gainText(int code) { return ParamBytes::LevelCodeToText(uint8_t(std::clamp(code, 0, 255))); }

std::optional<QString> groupGainOffsetCaption(int16_t device) {
    if (!validDevice(device) || !windowShowsInput(device)) return std::nullopt;
    const uint8_t code = DeviceImages::state().SatInfoBlocks[size_t(device)][common::Info::GroupGain];
    if (code == kNoGroupOffset) return std::nullopt;
    return (code > kNoGroupOffset ? QStringLiteral("+") : QString()) + gainText(code) + QStringLiteral("dB");
}

void ShowGroupGainOffset_SAT(int16_t device) {
    if (!validDevice(device)) return;
    View::paintGroupGainOffset(device, groupGainOffsetCaption(device));
}

void ShowGain_SAT(int16_t device) {
    if (!validDevice(device)) return;
    const int16_t position = positionOfIndex(params(device)[SatParam::InputGain], kGainFaderMax);
    const QString text = gainText(kGainFaderMax - position);
    const auto& groups = Groups::state().ZelvoGroups;
    for (int16_t g = 0; g < Groups::kGroupCount; ++g) {
        const GroupRecord& group = groups[size_t(g)];
        if (group.InUse != -1 || group.Member[size_t(device)] != -1) continue;
        // The role the device holds in this group; LEFT when the roles do not name it.
        int16_t role = RoleLeft;
        if (group.Role[RoleRight] == device) role = RoleRight;
        else if (group.Role[RoleSub] == device) role = RoleSub;
        View::paintGroupGain(g, role, position, text);
    }
}

void SendGain_SAT(int16_t device, int16_t channel, int16_t k) {
    (void)k;  // one fader serves every page
    if (!validDevice(device) || !validChannel(channel)) return;
    auto& p = params(device);
    const int byte = gainByte(channel);
    const int16_t position = View::gainFader(device).value_or(positionOfIndex(p[size_t(byte)], kGainFaderMax));
    const int code = std::clamp(kGainFaderMax - position, 0, kGainFaderMax - 1);
    p[size_t(byte)] = uint8_t(code);
    View::paintGain(device, position, gainText(code));
    txChannel(device, Protocol::kCmdGain, channel, code);
    if (channel == 0) ShowGain_SAT(device);
}

void SyncGain_SAT(int16_t device, int16_t channel, int16_t k) {
    if (!syncGuard(device, channel)) return;
    const int byte = gainByte(channel);
    if (params(device)[size_t(byte)] == readback(device)[size_t(byte)]) return;
    params(device)[size_t(byte)] = readback(device)[size_t(byte)];
    if (!windowShowsChannel(device, channel)) return;
    View::setGainFader(device, positionOfIndex(params(device)[size_t(byte)], kGainFaderMax));
    SendGain_SAT(device, channel, k);
}

void LinkGain_SAT(int16_t device, int16_t channel) {
    if (!validChannel(channel)) return;
    const int byte = gainByte(channel);
    ForEachLinkedDevice(device, {.sameOutputMode = channel != 0}, [device, channel, byte](int16_t t) {
        params(t)[size_t(byte)] = params(device)[size_t(byte)];
        const bool open = Devices::record(t).EditWindowOpen != 0;
        if (open && windowShowsChannel(t, channel)) {
            View::setGainFader(t, positionOfIndex(params(t)[size_t(byte)], kGainFaderMax));
            SendGain_SAT(t, channel, 0);
            if (channel != 0) {
                const auto* settings = graphs::graphSettings(t);
                if (settings && settings->SatInputViewFlag == 1) graphs::RefreshGraph(t, channel);
            }
        } else {
            txChannel(t, Protocol::kCmdGain, channel, params(t)[size_t(byte)]);
        }
        if (channel == 0) ShowGain_SAT(t);
        else if (windowOnOutputPage(t)) graphs::RefreshGraph(t, channel);
    });
}

// ---- Mute ----------------------------------------------------------------------------------------

void ShowMute_SAT(int16_t device, int16_t channel, int16_t muted) {
    if (!validDevice(device)) return;
    if (channel == 0 && windowShowsInput(device)) {
        View::paintMute(device, muted == 1);
        View::refreshGroupMuteState();
    } else if (validChannel(channel) && ModEditSat::state().EditPage[size_t(device)] == channel) {
        View::paintMute(device, muted == 1);
    }
}

void ShowGroupMute_SAT(int16_t device, int16_t channel, int16_t muted) {
    if (channel == 0 && windowShowsInput(device)) View::paintMute(device, muted == 1);
}

void SendMute_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !validChannel(channel)) return;
    const int16_t muted = flagOf(device, channel, SatParam::InputMute, SatParam::OutputMutes);
    ShowMute_SAT(device, channel, muted);
    txChannel(device, Protocol::kCmdMute, channel, muted);
}

void SyncMute_SAT(int16_t device, int16_t channel) {
    if (!syncGuard(device, channel)) return;
    if (!syncFlag(device, channel, SatParam::InputMute, SatParam::OutputMutes)) return;
    ShowMute_SAT(device, channel, flagOf(device, channel, SatParam::InputMute, SatParam::OutputMutes));
}

void LinkMute_SAT(int16_t device, int16_t channel) {
    if (!validChannel(channel)) return;
    ForEachLinkedDevice(device, {.sameOutputMode = channel != 0}, [device, channel](int16_t t) {
        copyFlag(device, t, channel, SatParam::InputMute, SatParam::OutputMutes);
        if (Devices::record(t).EditWindowOpen != 0 && windowShowsChannel(t, channel)) SendMute_SAT(t, channel);
        else txChannel(t, Protocol::kCmdMute, channel, flagOf(t, channel, SatParam::InputMute, SatParam::OutputMutes));
    });
}

// ---- Polarity ------------------------------------------------------------------------------------

void ShowPolarity_SAT(int16_t device, int16_t channel, int16_t inverted, int16_t k) {
    // The input's switch lives on the INPUT page alone.
    if (!validDevice(device) || !validChannel(channel) || ModEditSat::state().EditPage[size_t(device)] != channel)
        return;
    View::paintPolarity(device, k, inverted == 1);
}

void SendPolarity_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !validChannel(channel)) return;
    const int16_t inverted = flagOf(device, channel, SatParam::InputPolarity, SatParam::OutputPolarities);
    ShowPolarity_SAT(device, channel, inverted, channel == 0 ? 0 : 1);
    txChannel(device, Protocol::kCmdPolarity, channel, inverted);
}

void SyncPolarity_SAT(int16_t device, int16_t channel) {
    if (!syncGuard(device, channel)) return;
    if (!syncFlag(device, channel, SatParam::InputPolarity, SatParam::OutputPolarities)) return;
    if (channel == 0) {
        SendPolarity_SAT(device, 0);
        if (windowShowsInput(device)) graphs::RefreshGraph(device, 0);
        return;
    }
    if (ModEditSat::state().EditPage[size_t(device)] != channel) return;
    SendPolarity_SAT(device, channel);
    graphs::RefreshGraph(device, channel);
}

void LinkPolarity_SAT(int16_t device, int16_t channel) {
    if (!validChannel(channel)) return;
    ForEachLinkedDevice(device, {.sameOutputMode = channel != 0}, [device, channel](int16_t t) {
        copyFlag(device, t, channel, SatParam::InputPolarity, SatParam::OutputPolarities);
        const bool open = Devices::record(t).EditWindowOpen != 0;
        if (channel == 0) {
            if (open) {
                SendPolarity_SAT(t, 0);
                if (windowShowsInput(t)) graphs::RefreshGraph(t, 0);
            } else {
                txChannel(t, Protocol::kCmdPolarity, 0, params(t)[SatParam::InputPolarity]);
            }
            return;
        }
        if (open && windowShowsOutput(t, channel)) {
            SendPolarity_SAT(t, channel);
            graphs::RefreshGraph(t, channel);
        } else {
            txChannel(t, Protocol::kCmdPolarity, channel,
                      flagOf(t, channel, SatParam::InputPolarity, SatParam::OutputPolarities));
        }
        if (windowOnOutputPage(t)) graphs::RefreshGraph(t, channel);
    });
}

}  // namespace editor::ModEditSat
