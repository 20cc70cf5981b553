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

// The RMS compressors of the input and of each output and their AUTO switches. Command 7 carries
// one whole compressor with its switch byte in TxDataBuffer; its eight parameter bytes are 0.
// The compressor's Send takes the six values from the section's sliders.
namespace editor::ModEditSat {

namespace {

constexpr int kRelease = 3;

auto& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }
int16_t sectionOf(int16_t channel) { return channel == 0 ? 0 : 1; }

std::array<int16_t, 6> positionsFromBytes(int16_t device, int16_t channel) {
    std::array<int16_t, 6> positions{};
    for (int f = 0; f < 6; ++f) {
        int index = params(device)[size_t(compByte(channel, f))];
        if (f == kRelease) index &= 0x7F;
        positions[size_t(f)] = positionOfIndex(index, kCompSliderMax[size_t(f)]);
    }
    return positions;
}

void sendCompressor(int16_t device, int16_t channel) {
    const auto& p = params(device);
    auto& data = ModTxRx::state().TxDataBuffer;
    data[0] = channel == 0 ? 0 : 1;
    data[1] = channel == 0 ? 0 : uint8_t(channel - 1);
    data[2] = p[size_t(compByte(channel, 4))];
    data[3] = p[size_t(compByte(channel, 3))];
    data[4] = p[size_t(compByte(channel, 0))];
    data[5] = p[size_t(compByte(channel, 1))];
    data[6] = p[size_t(compByte(channel, 2))];
    data[7] = p[size_t(compByte(channel, 5))];
    data[8] = p[size_t(autoSwitchByte(channel))];
    ModTxRx::TxCommand(device, common::Protocol::kCmdCompressor, {});
}

bool switchBit(int16_t device, int16_t channel, int16_t bit) {
    return ParamBytes::TestBit(bit, 0, 0, 0, params(device)[size_t(autoSwitchByte(channel))]) == 1;
}

void showSwitch(int16_t device, int16_t channel, int16_t k) {
    if (k < 0 || k > 2) return;
    View::paintAutoSwitch(device, sectionOf(channel), k, switchBit(device, channel, k));
}

void showOptions(int16_t device, int16_t channel, int16_t k) {
    const int16_t section = sectionOf(channel);
    const bool automatic = switchBit(device, channel, 0);
    switch (k) {
    case 0:
        if (!automatic) View::setKneeEnabled(device, section, true);
        break;
    case 1:
        if (automatic) View::setKneeEnabled(device, section, !switchBit(device, channel, 1));
        break;
    case 2:
        if (automatic)
            View::setMakeupCaption(device, section,
                                   switchBit(device, channel, 2) ? QStringLiteral("Max Makeup [dB]")
                                                                 : QStringLiteral("  Makeup [dB]"));
        break;
    default: break;
    }
}

void sendSwitches(int16_t device, int16_t k, int16_t channel) {
    const int16_t section = sectionOf(channel);
    if (k == 0) {
        const bool automatic = switchBit(device, channel, 0);
        View::setAutoSubSwitchesVisible(device, section, automatic);
        showSwitch(device, channel, 0);
        if (automatic) {
            showSwitch(device, channel, 1);
            showSwitch(device, channel, 2);
        }
        showOptions(device, channel, 1);
        showOptions(device, channel, 2);
        showOptions(device, channel, 0);
    } else if (k == 1 || k == 2) {
        showSwitch(device, channel, k);
        showOptions(device, channel, k);
    }
    sendCompressor(device, channel);
}

// The switch byte's Sync: the image always takes the device's byte; the window repaints when it
// shows the compressor.
void syncSwitches(int16_t device, int16_t channel) {
    auto& live = params(device);
    const auto& next = DeviceImages::state().SatReadback[size_t(device)];
    const size_t byte = size_t(autoSwitchByte(channel));
    if (live[byte] == next[byte]) return;
    live[byte] = next[byte];
    if (Devices::record(device).InUse != -1 || !windowOpen(device)) return;
    if (channel != 0 && !windowShowsOutput(device, channel)) return;
    for (int16_t k : {1, 2, 0}) sendSwitches(device, k, channel);
}

void linkSwitches(int16_t device, int16_t channel) {
    const LinkRule rule{.sameOutputMode = channel != 0};
    ForEachLinkedDevice(device, rule, [device, channel](int16_t t) {
        const size_t byte = size_t(autoSwitchByte(channel));
        params(t)[byte] = params(device)[byte];
        const bool windowPath = Devices::record(t).EditWindowOpen != 0 &&
                                (channel == 0 || EditSatTables::editPage(t) == channel);
        if (windowPath) {
            for (int16_t k : {1, 2, 0}) sendSwitches(t, k, channel);
        } else {
            sendCompressor(t, channel);
        }
    });
}

}  // namespace

int compByte(int16_t channel, int field) {
    namespace SatParam = common::SatParam;
    static constexpr std::array<int, 6> input{SatParam::InputCompThreshold, SatParam::InputCompRatio,
                                              SatParam::InputCompKnee,      SatParam::InputCompRelease,
                                              SatParam::InputCompAttack,    SatParam::InputCompMakeup};
    static constexpr std::array<int, 6> output{SatParam::OutputCompThreshold, SatParam::OutputCompRatio,
                                               SatParam::OutputCompKnee,      SatParam::OutputCompRelease,
                                               SatParam::OutputCompAttack,    SatParam::OutputCompMakeup};
    if (field < 0 || field > 5 || !validChannel(channel)) return -1;
    return channel == 0 ? input[size_t(field)] : output[size_t(field)] + channel - 1;
}

int autoSwitchByte(int16_t channel) {
    if (!validChannel(channel)) return -1;
    return channel == 0 ? common::SatParam::InputAutoCompressor : common::SatParam::OutputAutoCompressor + channel - 1;
}

QString compText(int field, int index) {
    using namespace ValueTables;
    switch (field) {
    case 0: return decimalText(std::clamp(index, 0, 200) / 5.0 - 40.0);
    case 1: return QString::number(std::clamp(index, 0, 30) + 2) + QStringLiteral(":1");
    case 2: return QString::number(std::clamp(index, 0, 100));
    case 3: return decimalText(CompReleaseTimes[size_t(std::clamp(index, 0, int(CompReleaseTimes.size()) - 1))]);
    case 4: return decimalText(CompAttackTimes[size_t(std::clamp(index, 0, int(CompAttackTimes.size()) - 1))]);
    case 5: return decimalText(std::clamp(index, 0, 120) / 10.0);
    default: return {};
    }
}

void SendCompressor_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !validChannel(channel)) return;
    auto& p = params(device);
    const int off = ParamBytes::TestBit(7, 0, 0, 0, p[size_t(compByte(channel, kRelease))]);
    const std::array<int16_t, 6> positions =
        View::compressorSliders(device, sectionOf(channel)).value_or(positionsFromBytes(device, channel));
    for (int f = 0; f < 6; ++f) {
        int index = kCompSliderMax[size_t(f)] - positions[size_t(f)];
        if (f == kRelease) index += 128 * off;
        p[size_t(compByte(channel, f))] = uint8_t(index);
    }
    View::paintCompressor(device, channel);
    sendCompressor(device, channel);
}

void SyncCompressor_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !validChannel(channel)) return;
    auto& live = params(device);
    const auto& next = DeviceImages::state().SatReadback[size_t(device)];
    bool same = true;
    for (int f = 0; f < 6; ++f) same = same && live[size_t(compByte(channel, f))] == next[size_t(compByte(channel, f))];
    if (same) return;
    for (int f = 0; f < 6; ++f) live[size_t(compByte(channel, f))] = next[size_t(compByte(channel, f))];
    if (Devices::record(device).InUse != -1 || !windowOpen(device)) return;
    if (channel != 0 && !windowShowsOutput(device, channel)) return;
    View::setCompressorSliders(device, sectionOf(channel), positionsFromBytes(device, channel));
    SendCompressor_SAT(device, channel);
}

void LinkCompressor_SAT(int16_t device, int16_t channel) {
    if (!validChannel(channel)) return;
    const LinkRule rule{.sameOutputMode = channel != 0};
    ForEachLinkedDevice(device, rule, [device, channel](int16_t t) {
        for (int f = 0; f < 6; ++f) params(t)[size_t(compByte(channel, f))] = params(device)[size_t(compByte(channel, f))];
        const bool windowPath = Devices::record(t).EditWindowOpen != 0 &&
                                (channel == 0 || EditSatTables::editPage(t) == channel);
        if (windowPath) {
            View::setCompressorSliders(t, sectionOf(channel), positionsFromBytes(t, channel));
            SendCompressor_SAT(t, channel);
        } else {
            sendCompressor(t, channel);
        }
    });
}

void ShowAutoCompressorSwitch_SAT(int16_t device, int16_t k) {
    if (validDevice(device)) showSwitch(device, 0, k);
}
void ShowAutoCompressorOptions_SAT(int16_t device, int16_t k) {
    if (validDevice(device)) showOptions(device, 0, k);
}
void SendAutoCompressor_SAT(int16_t device, int16_t k) {
    if (validDevice(device)) sendSwitches(device, k, 0);
}
void SyncAutoCompressor_SAT(int16_t device) {
    if (validDevice(device)) syncSwitches(device, 0);
}
void LinkAutoCompressor_SAT(int16_t device, int16_t channel) {
    if (channel == 0) linkSwitches(device, 0);
}

void ShowAutoCompressorOutSwitch_SAT(int16_t device, int16_t k, int16_t channel) {
    if (validDevice(device) && (channel == 1 || channel == 2)) showSwitch(device, channel, k);
}
void ShowAutoCompressorOutOptions_SAT(int16_t device, int16_t k, int16_t channel) {
    if (validDevice(device) && (channel == 1 || channel == 2)) showOptions(device, channel, k);
}
void SendAutoCompressorOut_SAT(int16_t device, int16_t k, int16_t channel) {
    if (validDevice(device) && (channel == 1 || channel == 2)) sendSwitches(device, k, channel);
}
void SyncAutoCompressorOut_SAT(int16_t device, int16_t channel) {
    if (validDevice(device) && (channel == 1 || channel == 2)) syncSwitches(device, channel);
}
void LinkAutoCompressorOut_SAT(int16_t device, int16_t channel) {
    if (channel == 1 || channel == 2) linkSwitches(device, channel);
}

}  // namespace editor::ModEditSat
