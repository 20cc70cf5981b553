#include "editor/sat/ModEditSat.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/sat/ModEditSatView.h"
#include "editor/transport/ModTxRx.h"

#include <algorithm>

// Input source (command 11), the external-IR indicator and the noise generator (command 12).
namespace editor::ModEditSat {

namespace {
namespace SatParam = common::SatParam;
namespace Info = common::Info;
namespace Protocol = common::Protocol;

auto& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }
auto& info(int16_t device) { return DeviceImages::state().SatInfoBlocks[size_t(device)]; }

void sendSource(int16_t device) {
    const auto& p = params(device);
    ModTxRx::TxCommand(device, Protocol::kCmdInputSource, 0, p[SatParam::InputSource], p[SatParam::SourceGain],
                       p[SatParam::SourceGain + 1], 0, 0, 0, 0);
}

void sendNoise(int16_t device) {
    const auto& i = info(device);
    ModTxRx::TxCommand(device, Protocol::kCmdNoiseGenerator, i[Info::NoiseOn], i[Info::NoiseType], i[Info::NoiseLevel],
                       0, 0, 0, 0, 0);
}

}  // namespace

void ShowInputSource_SAT(int16_t device) {
    if (!validDevice(device)) return;
    View::paintInputSource(device);
}

void SendInputSource_SAT(int16_t device) {
    if (!validDevice(device)) return;
    ShowInputSource_SAT(device);
    sendSource(device);
}

void LinkInputSource_SAT(int16_t device) {
    ForEachLinkedDevice(device, {.secondSourceOnly = true}, [device](int16_t t) {
        params(t)[SatParam::InputSource] = params(device)[SatParam::InputSource];
        if (Devices::record(t).EditWindowOpen != 0) SendInputSource_SAT(t);
        else sendSource(t);
    });
}

bool ToggleSourceBit(int16_t device, int16_t bitA, int16_t bitB, int16_t item) {
    if (!validDevice(device) || (item != 0 && item != 1)) return false;
    uint8_t& byte = params(device)[SatParam::InputSource];
    const int16_t other = item == 0 ? bitB : bitA;
    const int16_t mine = item == 0 ? bitA : bitB;
    if (ParamBytes::TestBit(other, 0, 0, 0, byte) != 1) return false;
    const int16_t flag = int16_t(1 - ParamBytes::TestBit(mine, 0, 0, 0, byte));
    ParamBytes::SetBitInBytes(mine, flag, 0, 0, 0, byte);
    byte = ParamBytes::state().CmdParamBuffer[3];
    return true;
}

void ShowExtIrState_SAT(int16_t device, int16_t slot) {
    if (!validDevice(device) || slot < 0 || slot > 4) return;
    View::paintExtIr(device, slot);
}

bool noiseGeneratorOn(int16_t device) { return validDevice(device) && info(device)[Info::NoiseOn] != 0; }

void ShowNoiseGenerator_SAT(int16_t device) {
    if (!validDevice(device)) return;
    View::paintNoiseGenerator(device);
}

void SendNoiseGenerator_SAT(int16_t device) {
    if (!validDevice(device)) return;
    ShowNoiseGenerator_SAT(device);
    sendNoise(device);
}

void SendNoiseLevel_SAT(int16_t device) {
    if (!validDevice(device)) return;
    // The up-down holds the level; without a window the image's level is sent as it stands.
    const int16_t code =
        int16_t(std::clamp<int>(View::noiseLevelUpDown(device).value_or(info(device)[Info::NoiseLevel]), 0, 40));
    View::paintNoiseLevelText(device, code);
    info(device)[Info::NoiseLevel] = uint8_t(code);
    sendNoise(device);
}

void SyncNoiseGenerator_SAT(int16_t device) {
    if (!validDevice(device)) return;
    auto& live = info(device);
    const auto& next = DeviceImages::state().SatInfoReadback;
    if (live[Info::NoiseOn] == next[Info::NoiseOn] && live[Info::NoiseType] == next[Info::NoiseType]) return;
    live[Info::NoiseOn] = next[Info::NoiseOn];
    live[Info::NoiseType] = next[Info::NoiseType];
    if (windowOpen(device)) ShowNoiseGenerator_SAT(device);
}

void SyncNoiseLevel_SAT(int16_t device) {
    if (!validDevice(device)) return;
    auto& live = info(device);
    const auto& next = DeviceImages::state().SatInfoReadback;
    if (live[Info::NoiseLevel] == next[Info::NoiseLevel]) return;
    live[Info::NoiseLevel] = next[Info::NoiseLevel];
    if (!windowOpen(device)) return;
    const int16_t code = int16_t(std::min<int>(live[Info::NoiseLevel], 40));
    View::setNoiseLevelUpDown(device, code);
    View::paintNoiseLevelText(device, code);
}

void LinkNoiseGenerator_SAT(int16_t device) {
    ForEachLinkedDevice(device, {}, [device](int16_t t) {
        for (int byte : {Info::NoiseOn, Info::NoiseType, Info::NoiseLevel}) info(t)[byte] = info(device)[byte];
        if (Devices::record(t).EditWindowOpen != 0) {
            View::setNoiseLevelUpDown(t, int16_t(std::min<int>(info(t)[Info::NoiseLevel], 40)));
            SendNoiseLevel_SAT(t);
            ShowNoiseGenerator_SAT(t);
        } else {
            sendNoise(t);
        }
    });
}

}  // namespace editor::ModEditSat
