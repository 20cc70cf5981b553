#include "editor/sat/ModEditSat.h"
#include "editor/sat/SatHelpers.h"
#include "editor/sat/ModEditSatSection.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/sat/ModEditSatView.h"

#include <algorithm>

// The noise gate (bytes 26 threshold, 27 release, 28 attack with the OFF bit 7; command 9). Its
// Send takes the values from the gate's three sliders, so whoever changes the gate sets those first.
namespace editor::ModEditSat {

namespace {
namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;

using SatHelpers::params;

// The gate's bytes are the input's whatever channel a caller names. Fader order: threshold,
// attack (with the OFF bit), release.
SectionBytes gateBytes(int16_t, int16_t) {
    return {{SatParam::GateThreshold, SatParam::GateAttack, SatParam::GateRelease}, 3};
}
constexpr int kAttack = 1;

std::array<int16_t, 3> positionsFromBytes(int16_t device) {
    return faderPositions(params(device).data(), gateBytes(0, 0), kGateSliderMax, kAttack);
}

std::array<uint8_t, 8> gateFrame(int16_t device, int16_t, int16_t) {
    const auto& p = params(device);
    return {0, p[SatParam::GateRelease], p[SatParam::GateAttack], p[SatParam::GateThreshold], 0, 0, 0, 0};
}

// The sliders hold the gate.
void takeGate(int16_t device, int16_t, int16_t) {
    const std::array<int16_t, 3> positions = View::gateSliders(device).value_or(positionsFromBytes(device));
    storeFaderPositions(params(device).data(), gateBytes(0, 0), kGateSliderMax, kAttack, positions);
    View::paintGate(device);
}

void placeGate(int16_t device, int16_t, int16_t) { View::setGateSliders(device, positionsFromBytes(device)); }

// The image takes the device's values whether or not the window is open: a later edit of a
// neighbouring byte sends the whole command and must not send stale values back.
const Section kGate{.bytes = gateBytes,
                    .shownOn = ShownOn::AnyPage,
                    .command = Protocol::kCmdGate,
                    .frame = gateFrame,
                    .take = takeGate,
                    .place = placeGate};

}  // namespace


void SendNoiseGate_SAT(int16_t device, int16_t channel) { SendSection(kGate, device, channel); }
void SyncNoiseGate_SAT(int16_t device) { SyncSection(kGate, device, 0); }
void LinkNoiseGate_SAT(int16_t device) { LinkSection(kGate, device, 0); }

}  // namespace editor::ModEditSat
