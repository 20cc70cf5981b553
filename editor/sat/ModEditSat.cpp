/*
 * Holds the state and the device-wide passes of the SAT parameter procedures; the work on each
 * parameter is done by the family procedures it calls. The Sync passes take over values the device
 * changed itself, family by family. The Refresh passes go the other way, from the stored image to
 * the edit window: they set each control from its image byte and then call the family's Send to
 * show it. That order matters, since a Send takes its value from the control.
 */
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatPeq.h"
#include "editor/sat/ModEditSatXover.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditState.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/ModEditSatView.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"

#include <algorithm>
#include <cmath>

namespace editor::ModEditSat {

namespace {
// One state for the whole program, not one per device.
State g_state;
}  // namespace

namespace Info = common::Info;
namespace SatParam = common::SatParam;

State& state() { return g_state; }
// Assigns defaults in place, so references obtained from state() stay valid.
void reset() { g_state = State{}; }

// Slot 0 exists in the tables but is not a device: with 25 slots the valid numbers are 1 to 24.
bool validDevice(int16_t device) { return device >= 1 && device < kDeviceSlots; }
bool validChannel(int16_t channel) { return channel >= 0 && channel <= 2; }

// The device number is checked first, so the table is not asked for a record outside its range.
bool windowOpen(int16_t device) { return validDevice(device) && Devices::record(device).EditWindowOpen == -1; }

// Pages 1 and 2 are the outputs and have their own test below; an invalid device shows neither
// side.
bool windowShowsInput(int16_t device) {
    if (!validDevice(device)) return false;
    const int16_t page = EditState::editPage(device);
    return page == 0 || page == 3 || page == 4;
}

bool windowShowsOutput(int16_t device, int16_t channel) {
    return validDevice(device) && (channel == 1 || channel == 2) && EditState::editPage(device) == channel;
}



// Per-channel families are called once for each channel they have: gain, mute, polarity and delay
// for 0 to 2, the limiters for 1 and 2. A new family needs its call here, or changes made on the
// device would not be taken over by this pass.
void SyncSatParams(int16_t device) {
    SyncNoiseGate_SAT(device);
    SyncCompressor_SAT(device, 0);
    SyncAutoCompressor_SAT(device);
    SyncCompressor_SAT(device, 1);
    SyncAutoCompressorOut_SAT(device, 1);
    SyncCompressor_SAT(device, 2);
    SyncAutoCompressorOut_SAT(device, 2);
    SyncPeakLimiter_SAT(device, 1);
    SyncPeakLimiter_SAT(device, 2);
    SyncPeqBands_SAT(device);
    SyncSourceGain_SAT(device, 0);
    SyncSourceGain_SAT(device, 1);
    SyncLoudnessFilter_SAT(device);
    for (int16_t channel = 0; channel <= 2; ++channel) {
        SyncGain_SAT(device, channel, 0);
        SyncMute_SAT(device, channel);
        SyncPolarity_SAT(device, channel);
        SyncDelay_SAT(device, channel);
    }
    for (int16_t channel = 1; channel <= 2; ++channel) {
        SyncHardLimiter_SAT(device, channel, 0);
        SyncHardLimiter_SAT(device, channel, 1);
    }
    SyncRoomCorrection_SAT(device);
    SyncEqBypass_SAT(device, 0, 0);
    SyncEqBypass_SAT(device, 1, 0);
    SyncEqBypass_SAT(device, 2, 0);
    // Section 3 is the output PEQ, so it runs once per output; sections 0 to 2 ignore the outputs
    // and pass channel 0.
    SyncEqBypass_SAT(device, 3, 1);
    SyncEqBypass_SAT(device, 3, 2);
    SyncXover_SAT(device);
}

void SyncSatInfo(int16_t device) {
    SyncNoiseGenerator_SAT(device);
    SyncNoiseLevel_SAT(device);
}

// If a Send ran before its control was set, it would store the control's old value over the image
// byte.
void RefreshInputFamilies_SAT(int16_t device) {
    if (!validDevice(device)) return;
    const auto& p = DeviceImages::state().SatParams[size_t(device)];
    View::showSecondSource(device, Devices::record(device).ModelVariant);
    SendInputSource_SAT(device);
    // The level is capped at the control's maximum before it is set.
    View::setNoiseLevelUpDown(
        device, int16_t(std::min<int>(DeviceImages::state().SatInfoBlocks[size_t(device)][Info::NoiseLevel], kNoiseLevelMax)));
    SendNoiseLevel_SAT(device);
    SendNoiseGenerator_SAT(device);
    for (int16_t k = 0; k <= 1; ++k) {
        View::setSourceGainUpDown(device, k, p[size_t(SatParam::SourceGain + k)]);
        SendSourceGain_SAT(device, k);
    }
    // Bit 7 of the attack byte is not part of the value and is masked off: 0x85 gives index 5. The
    // loudness low byte and compressor field 3 below are treated the same way.
    View::setGateSliders(device, {positionOfIndex(p[SatParam::GateThreshold], kGateSliderMax[0]),
                                  positionOfIndex(p[SatParam::GateAttack] & 0x7F, kGateSliderMax[1]),
                                  positionOfIndex(p[SatParam::GateRelease], kGateSliderMax[2])});
    SendNoiseGate_SAT(device, 0);
    RefreshDelay_SAT(device, 0);
    SendPolarity_SAT(device, 0);
    View::setLoudnessSliders(device, {positionOfIndex(p[SatParam::LoudnessLow] & 0x7F, kLoudnessSliderMax),
                                      positionOfIndex(p[SatParam::LoudnessHigh], kLoudnessSliderMax)});
    SendLoudnessFilter_SAT(device);
    std::array<int16_t, 6> positions{};
    for (int f = 0; f < 6; ++f)
        positions[size_t(f)] = positionOfIndex(p[size_t(compByte(0, f))] & (f == 3 ? 0x7F : 0xFF), kCompSliderMax[size_t(f)]);
    View::setCompressorSliders(device, 0, positions);
    SendCompressor_SAT(device, 0);
    for (int16_t k : {1, 2, 0}) SendAutoCompressor_SAT(device, k);
    RefreshInputXover_SAT(device);
    RefreshRoomCorrection_SAT(device);
    ShowPeqSide_SAT(device, 0);
}

// Also handles the input channel, but just for the controls it shares with the outputs: fader,
// mute picture and polarity switch.
void RefreshOutputFamilies_SAT(int16_t device) {
    if (!validDevice(device)) return;
    const int16_t channel = EditState::editChannel(device);
    const auto& p = DeviceImages::state().SatParams[size_t(device)];
    // The fader and the mute picture serve whichever channel the page shows.
    const auto showGainAndMute = [device, &p](int16_t c) {
        View::setGainFader(device, positionOfIndex(p[size_t(gainByte(c))], kGainFaderMax));
        SendGain_SAT(device, c, 0);
        ShowGroupGainOffset_SAT(device);
        SendMute_SAT(device, c);
    };
    if (channel == 0) {
        showGainAndMute(0);
        // The input's switch is painted only while the INPUT page shows: bring it up to date.
        ShowPolarity_SAT(device, 0, p[SatParam::InputPolarity], 0);
    }
    // Everything below exists for outputs alone, so the input channel leaves here.
    if (channel != 1 && channel != 2) return;
    RefreshDelay_SAT(device, channel);
    SendPolarity_SAT(device, channel);
    showGainAndMute(channel);
    std::array<int16_t, 6> positions{};
    for (int f = 0; f < 6; ++f)
        positions[size_t(f)] =
            positionOfIndex(p[size_t(compByte(channel, f))] & (f == 3 ? 0x7F : 0xFF), kCompSliderMax[size_t(f)]);
    // Both outputs share slider set 1, filled from whichever channel is shown; set 0 is the
    // input's.
    View::setCompressorSliders(device, 1, positions);
    SendCompressor_SAT(device, channel);
    for (int16_t k : {1, 2, 0}) SendAutoCompressorOut_SAT(device, k, channel);
    // For the limiter it is field 1 whose bit 7 is masked off, not field 3 as in the compressor.
    std::array<int16_t, 3> limiter{};
    for (int f = 0; f < 3; ++f)
        limiter[size_t(f)] = positionOfIndex(p[size_t(limByte(channel, f))] & (f == 1 ? 0x7F : 0xFF), kLimSliderMax[size_t(f)]);
    View::setLimiterSliders(device, limiter);
    SendPeakLimiter_SAT(device, channel);
    RefreshHardLimiter_SAT(device, channel);
    ShowPeqSide_SAT(device, channel);
}



}  // namespace editor::ModEditSat
