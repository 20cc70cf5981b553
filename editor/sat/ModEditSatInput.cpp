/*
 * Carries a device's input source and noise generator settings between its image, the edit window
 * and the device. Two Section tables describe the settings, and the Send, Sync and Link functions
 * pass one of them on with the device and element. Frames are built from the image alone, so a
 * level set on the window has to go through takeNoise into the image before its frame is built.
 */
#include "editor/sat/ModEditSat.h"
#include "editor/sat/SatHelpers.h"
#include "editor/sat/ModEditSatSection.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/sat/ModEditSatView.h"

#include <algorithm>

// Input source (command 11), the external-IR indicator and the noise generator (command 12).
namespace editor::ModEditSat {

namespace {
namespace SatParam = common::SatParam;
namespace Info = common::Info;
namespace Protocol = common::Protocol;

using SatHelpers::params;
using SatHelpers::info;

// ToggleSourceBit changes the source byte in the image itself, so take has nothing to fetch and
// only repaints.
const Section kInputSource{
    .bytes = [](int16_t channel, int16_t) -> SectionBytes {
        if (channel != 0) return {};
        return {{SatParam::InputSource}, 1};
    },
    .shownOn = ShownOn::AnyPage,
    .link = {.secondSourceOnly = true},
    .command = Protocol::kCmdInputSource,
    .frame = inputSourceFrame,
    .take = [](int16_t d, int16_t, int16_t) { ShowInputSource_SAT(d); }};

int16_t shownLevel(int16_t device) { return int16_t(std::min<int>(info(device)[Info::NoiseLevel], kNoiseLevelMax)); }

// The up-down holds the level; without a window the image's level is sent as it stands.
void takeNoise(int16_t device, int16_t, int16_t element) {
    if (element != kNoiseLevel) {
        ShowNoiseGenerator_SAT(device);
        return;
    }
    const int16_t code =
        int16_t(std::clamp<int>(View::noiseLevelUpDown(device).value_or(info(device)[Info::NoiseLevel]), 0, kNoiseLevelMax));
    View::paintNoiseLevelText(device, code);
    // A level the unit holds beyond the up-down shows at its end and stays until it is moved.
    const int stored = info(device)[Info::NoiseLevel];
    // With a stored level 3 above kNoiseLevelMax the up-down shows the maximum; while it still
    // reads that, code equals shownLevel and the larger byte is kept.
    info(device)[Info::NoiseLevel] = uint8_t(FamilyValues::keptUnlessMoved(stored, shownLevel(device), code, code));
}

void syncShowNoise(int16_t device, int16_t, int16_t element) {
    if (element != kNoiseLevel) {
        ShowNoiseGenerator_SAT(device);
        return;
    }
    View::setNoiseLevelUpDown(device, shownLevel(device));
    View::paintNoiseLevelText(device, shownLevel(device));
}

// The up-down is set first because takeNoise prefers its reading to the image's: a stale one would
// overwrite the level just linked. The level's take paints only the text, hence the separate
// ShowNoiseGenerator_SAT.
void linkShowNoise(int16_t device, int16_t, int16_t) {
    View::setNoiseLevelUpDown(device, shownLevel(device));
    SendNoiseLevel_SAT(device);
    ShowNoiseGenerator_SAT(device);
}

const Section kNoise{.image = &kSatInfoImage,
                     .bytes = noiseBytes,
                     .shownOn = ShownOn::AnyPage,
                     .command = Protocol::kCmdNoiseGenerator,
                     .frame = [](int16_t d, int16_t, int16_t) -> std::array<uint8_t, 8> {
                         // Switch, type and level travel together whichever element is sent.
                         const auto& i = info(d);
                         return {i[Info::NoiseOn], i[Info::NoiseType], i[Info::NoiseLevel], 0, 0, 0, 0, 0};
                     },
                     .take = takeNoise,
                     .syncShow = syncShowNoise,
                     .linkShow = linkShowNoise};

}  // namespace

void ShowInputSource_SAT(int16_t device) {
    if (!validDevice(device)) return;
    View::paintInputSource(device);
}

void SendInputSource_SAT(int16_t device) { SendSection(kInputSource, device, 0); }
void LinkInputSource_SAT(int16_t device) { LinkSection(kInputSource, device, 0); }

// Shared with the source gain sections, so a source change also repeats both gains as the image
// holds them.
std::array<uint8_t, 8> inputSourceFrame(int16_t device, int16_t, int16_t) {
    const auto& p = params(device);
    return {0, p[SatParam::InputSource], p[SatParam::SourceGain], p[SatParam::SourceGain + 1], 0, 0, 0, 0};
}

// Flips one source's bit only while the other's is set, so a toggle cannot clear the last source.
// With both bits set, item 0 clears bitA and returns true; item 1 is then refused with false, as
// bitA is now 0. The caller does the sending.
bool ToggleSourceBit(int16_t device, int16_t bitA, int16_t bitB, int16_t item) {
    if (!validDevice(device) || (item != 0 && item != 1)) return false;
    uint8_t& byte = params(device)[SatParam::InputSource];
    const int16_t other = item == 0 ? bitB : bitA;
    const int16_t mine = item == 0 ? bitA : bitB;
    if (ParamBytes::TestBit(other, 0, 0, 0, byte) != 1) return false;
    const int16_t flag = int16_t(1 - ParamBytes::TestBit(mine, 0, 0, 0, byte));
    ParamBytes::SetBitInBytes(mine, flag, 0, 0, 0, byte);
    // SetBitInBytes leaves its result in the shared CmdParamBuffer, so it must be copied back
    // before anything else uses that buffer.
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

// Only kNoiseLevel makes the hooks use the up-down; other elements just redraw the generator.
void SendNoiseGenerator_SAT(int16_t device) { SendSection(kNoise, device, 0, kNoiseSwitch); }
void SendNoiseLevel_SAT(int16_t device) { SendSection(kNoise, device, 0, kNoiseLevel); }
void SyncNoiseGenerator_SAT(int16_t device) { SyncSection(kNoise, device, 0, kNoiseSwitch); }
void SyncNoiseLevel_SAT(int16_t device) { SyncSection(kNoise, device, 0, kNoiseLevel); }
void LinkNoiseGenerator_SAT(int16_t device) { LinkSection(kNoise, device, 0, kNoiseAll); }

}  // namespace editor::ModEditSat
