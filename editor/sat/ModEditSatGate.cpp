#include "editor/sat/ModEditSat.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/sat/ModEditSatView.h"
#include "editor/transport/ModTxRx.h"

#include <algorithm>

// The noise gate (bytes 26 threshold, 27 release, 28 attack with the OFF bit 7; command 9). Its
// Send takes the values from the gate's three sliders, so whoever changes the gate sets those first.
namespace editor::ModEditSat {

namespace {
namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;

auto& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }

std::array<int16_t, 3> positionsFromBytes(int16_t device) {
    const auto& p = params(device);
    return {positionOfIndex(p[SatParam::GateThreshold], kGateSliderMax[0]),
            positionOfIndex(p[SatParam::GateAttack] & 0x7F, kGateSliderMax[1]),
            positionOfIndex(p[SatParam::GateRelease], kGateSliderMax[2])};
}

void sendGate(int16_t device) {
    const auto& p = params(device);
    ModTxRx::TxCommand(device, Protocol::kCmdGate, 0, p[SatParam::GateRelease], p[SatParam::GateAttack],
                       p[SatParam::GateThreshold], 0, 0, 0, 0);
}

template <size_t N>
int clampIndex(int index) {
    return std::clamp(index, 0, int(N) - 1);
}

}  // namespace

QString gateText(int16_t k, int index) {
    using namespace ValueTables;
    switch (k) {
    case 0: return QString::number(GateThresholds[size_t(clampIndex<GateThresholds.size()>(index))]);
    case 1: return QString::fromLatin1(GateAttackTimes[size_t(clampIndex<GateAttackTimes.size()>(index))]);
    case 2: return QString::fromLatin1(GateReleaseTimes[size_t(clampIndex<GateReleaseTimes.size()>(index))]);
    default: return {};
    }
}

void SendNoiseGate_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !validChannel(channel)) return;
    auto& p = params(device);
    const int off = ParamBytes::TestBit(7, 0, 0, 0, p[SatParam::GateAttack]);
    const std::array<int16_t, 3> positions = View::gateSliders(device).value_or(positionsFromBytes(device));
    p[SatParam::GateThreshold] = uint8_t(kGateSliderMax[0] - positions[0]);
    p[SatParam::GateAttack] = uint8_t(((kGateSliderMax[1] - positions[1]) & 0xFF) + off * 128);
    p[SatParam::GateRelease] = uint8_t(kGateSliderMax[2] - positions[2]);
    View::paintGate(device);
    sendGate(device);
}

void SyncNoiseGate_SAT(int16_t device) {
    if (!validDevice(device)) return;
    auto& live = params(device);
    const auto& next = DeviceImages::state().SatReadback[size_t(device)];
    if (live[SatParam::GateThreshold] == next[SatParam::GateThreshold] &&
        live[SatParam::GateAttack] == next[SatParam::GateAttack] &&
        live[SatParam::GateRelease] == next[SatParam::GateRelease])
        return;
    // The image takes the device's values whether or not the window is open: a later edit of a
    // neighbouring byte sends the whole command and must not send stale values back.
    for (int byte : {SatParam::GateThreshold, SatParam::GateAttack, SatParam::GateRelease})
        live[size_t(byte)] = next[size_t(byte)];
    if (Devices::record(device).InUse != -1 || !windowOpen(device)) return;
    View::setGateSliders(device, positionsFromBytes(device));
    SendNoiseGate_SAT(device, 0);
}

void LinkNoiseGate_SAT(int16_t device) {
    ForEachLinkedDevice(device, {}, [device](int16_t t) {
        for (int byte : {SatParam::GateThreshold, SatParam::GateAttack, SatParam::GateRelease})
            params(t)[size_t(byte)] = params(device)[size_t(byte)];
        if (Devices::record(t).EditWindowOpen != 0) {
            View::setGateSliders(t, positionsFromBytes(t));
            SendNoiseGate_SAT(t, 0);
        } else {
            sendGate(t);
        }
    });
}

}  // namespace editor::ModEditSat
