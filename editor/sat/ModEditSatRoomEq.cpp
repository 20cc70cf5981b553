#include "editor/sat/ModEditSat.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/sat/ModEditSatView.h"
#include "editor/transport/ModTxRx.h"

#include <algorithm>
#include <cmath>

// Room correction (percent in 500, command 29) and the bypass of whole EQ sections (bits 0..2 of
// 34 for the input side, bit o of 356 for the output PEQs; command 6).
namespace editor::ModEditSat {

namespace {
namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;

auto& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }

// The up-down shows fifths of the percentage; a byte read back off the grid shows the nearest.
int16_t upDownOf(uint8_t percent) { return int16_t(std::lround(percent * 0.2)); }

void sendRoomCorrection(int16_t device) {
    ModTxRx::TxCommand(device, Protocol::kCmdRoomCorrection, params(device)[SatParam::RoomCorrection], 0, 0, 0, 0, 0, 0,
                       0);
}

// Which byte and bit a section's switch stands for; none for a section or channel outside.
struct BypassBit {
    int byte;
    int16_t bit;
};
std::optional<BypassBit> bypassBit(int16_t section, int16_t channel) {
    if (section >= 0 && section <= 2 && channel == 0) return BypassBit{SatParam::InputEqBypass, section};
    if (section == 3 && (channel == 1 || channel == 2))
        return BypassBit{SatParam::OutputEqBypass, int16_t(channel - 1)};
    return std::nullopt;
}

int16_t bitOf(uint8_t byte, int16_t bit) { return ParamBytes::TestBit(bit, 0, 0, 0, byte); }
void setBit(uint8_t& byte, int16_t bit, int16_t value) {
    ParamBytes::SetBitInBytes(bit, value, 0, 0, 0, byte);
    byte = ParamBytes::state().CmdParamBuffer[3];
}

void sendBypass(int16_t device, int16_t section, int16_t channel, BypassBit b) {
    const int16_t v = bitOf(params(device)[size_t(b.byte)], b.bit);
    if (channel == 0)
        ModTxRx::TxCommand(device, Protocol::kCmdEqBypass, 0, uint8_t(section), uint8_t(v), 0, 0, 0, 0, 0);
    else
        ModTxRx::TxCommand(device, Protocol::kCmdEqBypass, 1, uint8_t(channel - 1), uint8_t(v), 0, 0, 0, 0, 0);
}

}  // namespace

void SendRoomCorrection_SAT(int16_t device) {
    if (!validDevice(device)) return;
    auto& p = params(device);
    // Without a window the stored value stands; from the window it is five times the up-down.
    if (const auto v = View::roomCorrectionUpDown(device))
        p[SatParam::RoomCorrection] = uint8_t(5 * std::clamp<int>(*v, 0, 20));
    View::paintRoomCorrectionText(device, QString::number(5 * upDownOf(p[SatParam::RoomCorrection])));
    sendRoomCorrection(device);
}

void RefreshRoomCorrection_SAT(int16_t device) {
    if (!validDevice(device)) return;
    const uint8_t held = params(device)[SatParam::RoomCorrection];
    View::setRoomCorrectionUpDown(device, upDownOf(held));
    SendRoomCorrection_SAT(device);
    // A byte off the five-percent grid is the device's own value: showing it must not change it.
    params(device)[SatParam::RoomCorrection] = held;
}

void SyncRoomCorrection_SAT(int16_t device) {
    if (!validDevice(device) || Devices::record(device).InUse != -1 || !windowOpen(device)) return;
    auto& live = params(device);
    const uint8_t next = DeviceImages::state().SatReadback[size_t(device)][SatParam::RoomCorrection];
    if (live[SatParam::RoomCorrection] == next) return;
    live[SatParam::RoomCorrection] = next;
    View::setRoomCorrectionUpDown(device, upDownOf(next));
    View::paintRoomCorrectionText(device, QString::number(5 * upDownOf(next)));
}

void LinkRoomCorrection_SAT(int16_t device) {
    ForEachLinkedDevice(device, {}, [device](int16_t t) {
        params(t)[SatParam::RoomCorrection] = params(device)[SatParam::RoomCorrection];
        if (Devices::record(t).EditWindowOpen != 0) {
            // The window shows the nearest step, but the device gets the source's own value:
            // a value read back off the five-percent grid must not be rounded on its way.
            View::setRoomCorrectionUpDown(t, upDownOf(params(t)[SatParam::RoomCorrection]));
            View::paintRoomCorrectionText(t, QString::number(5 * upDownOf(params(t)[SatParam::RoomCorrection])));
            sendRoomCorrection(t);
            graphs::RefreshGraph(t, 0);
        } else {
            sendRoomCorrection(t);
        }
    });
}

std::optional<Entry> RoomCorrectionEntry(const QString& text) {
    const std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry;
    double value = *x;
    if (value > 100) {
        value = 100;
        entry.clampedText = QStringLiteral("100");
    } else if (value < 0) {
        value = 0;
        entry.clampedText = QStringLiteral("0");
    }
    entry.index = int16_t(std::floor(value * 0.2));
    return entry;
}

// ---- EQ bypass -------------------------------------------------------------------------------

void ShowEqBypass_SAT(int16_t device, int16_t section, int16_t channel) {
    if (!validDevice(device)) return;
    const auto b = bypassBit(section, channel);
    if (!b) return;
    static constexpr int16_t kPageOfSection[3] = {0, 3, 4};
    const int16_t page = section == 3 ? channel : kPageOfSection[section];
    View::paintEqBypass(device, section, channel, page, bitOf(params(device)[size_t(b->byte)], b->bit) == 1);
}

void SendEqBypass_SAT(int16_t device, int16_t section, int16_t channel) {
    if (!validDevice(device)) return;
    const auto b = bypassBit(section, channel);
    if (!b) return;
    ShowEqBypass_SAT(device, section, channel);
    sendBypass(device, section, channel, *b);
}

void SyncEqBypass_SAT(int16_t device, int16_t section, int16_t channel) {
    if (!validDevice(device) || Devices::record(device).InUse != -1 || !windowOpen(device)) return;
    if (channel == 1 || channel == 2) section = 3;
    const auto b = bypassBit(section, channel);
    if (!b) return;
    auto& live = params(device)[size_t(b->byte)];
    const int16_t next = bitOf(DeviceImages::state().SatReadback[size_t(device)][size_t(b->byte)], b->bit);
    if (bitOf(live, b->bit) == next) return;
    setBit(live, b->bit, next);
    ShowEqBypass_SAT(device, section, channel);
}

void LinkEqBypass_SAT(int16_t device, int16_t section, int16_t channel) {
    const auto b = bypassBit(section, channel);
    if (!b) return;
    ForEachLinkedDevice(device, {.sameOutputMode = channel != 0}, [device, section, channel, b](int16_t t) {
        setBit(params(t)[size_t(b->byte)], b->bit, bitOf(params(device)[size_t(b->byte)], b->bit));
        const bool open = Devices::record(t).EditWindowOpen != 0;
        const int16_t page = state().EditPage[size_t(t)];
        if (channel == 0) {
            if (open) {
                SendEqBypass_SAT(t, section, 0);
                if (page == 0 || page == 3 || page == 4) graphs::RefreshGraph(t, 0);
            } else {
                sendBypass(t, section, 0, *b);
            }
            return;
        }
        if (open && page == channel) {
            SendEqBypass_SAT(t, section, channel);
            graphs::RefreshGraph(t, channel);
        } else {
            sendBypass(t, section, channel, *b);
        }
        if (open && (page == 1 || page == 2)) graphs::RefreshGraph(t, channel);
    });
}

}  // namespace editor::ModEditSat
