#pragma once
#include "common/SatParamMap.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/editwindow/SatParamRanges.h"
#include "editor/transport/ModLinkCopy.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// The SAT parameter procedures. Each parameter family has a Show (paints the device's edit
// window from the images), a Send (takes the value, stores it, shows it and sends one command
// through TxCommand), a Sync (takes a value the device changed itself from the read-back image)
// and a Link (repeats the change on every linked device). Channels: 0 input, 1 LOW (OUT when
// bridged), 2 HIGH; a per-channel procedure given another channel does nothing. Devices 1..24;
// any other device number does nothing.
namespace editor::ModEditSat {

constexpr int kDeviceSlots = 25;

// The page, channel and current device of the edit windows are EditState's.
struct State {
    // The output-mode question (FrmInfoModal): -1 YES was pressed; -1 "Don't ask me again".
    int16_t InfoModalConfirmed = 0;
    int16_t InfoModalDontAsk = 0;
    // The band whose shape caption opened the main window's shape menu last.
    int16_t PopupControlIndex = 0;
};
State& state();
void reset();

// ---- The scheme every family shares ---------------------------------------------------------

bool validDevice(int16_t device);
bool validChannel(int16_t channel);
bool windowOpen(int16_t device);             // EditWindowOpen is -1
bool windowShowsInput(int16_t device);       // page 0, 3 or 4
bool windowShowsOutput(int16_t device, int16_t channel);  // page equals channel 1 or 2

// The link walk is the link module's.
using ModLinkCopy::ForEachLinkedDevice;
using ModLinkCopy::ForEachLinkedDeviceUntil;
using ModLinkCopy::LinkRule;
// The values, texts and entries every kind's families share.
using namespace FamilyValues;
using FamilyValues::DelayEntry;
// The image's layout and what each value may hold.
using common::SatParam::compByte;
using common::SatParam::delayBytes;
using common::SatParam::gainByte;
using common::SatParam::limByte;
using SatParamRanges::delayWholeLimit;
using SatParamRanges::kHardLimiterFaderMax;
using SatParamRanges::kMakeupFaderMax;

// Everything a device changed itself, taken over after the automatic update read it back:
// gate, compressors and their switches, peak limiters (and the later families).
void SyncSatParams(int16_t device);
// The info-block side: noise generator and level.
void SyncSatInfo(int16_t device);

// The steps of these families in the whole-window refresh: the input side (source, noise,
// gate, input compressor) and the output page shown (its compressor and peak limiter). The
// callers hold SuspendSend, so the Sends show without sending.
void RefreshInputFamilies_SAT(int16_t device);
void RefreshOutputFamilies_SAT(int16_t device);

// ---- Input source (SatParams 17, command 11) -------------------------------------------------

void ShowInputSource_SAT(int16_t device);
void SendInputSource_SAT(int16_t device);
void LinkInputSource_SAT(int16_t device);
// The click on an item of a pair of source bits (bits a, b of byte 17): an item toggles only
// while the other one is selected. True when byte 17 changed.
bool ToggleSourceBit(int16_t device, int16_t bitA, int16_t bitB, int16_t item);

// ---- External-IR indicator (no command) -----------------------------------------------------

void ShowExtIrState_SAT(int16_t device, int16_t slot);

// ---- Noise generator (info bytes 222..224, command 12) ---------------------------------------

void ShowNoiseGenerator_SAT(int16_t device);
void SendNoiseGenerator_SAT(int16_t device);
void SendNoiseLevel_SAT(int16_t device);
void SyncNoiseGenerator_SAT(int16_t device);
void SyncNoiseLevel_SAT(int16_t device);
void LinkNoiseGenerator_SAT(int16_t device);
bool noiseGeneratorOn(int16_t device);  // any non-zero byte 222

// ---- Noise gate (SatParams 26..28, command 9) -------------------------------------------------

void SendNoiseGate_SAT(int16_t device, int16_t channel = 0);
void SyncNoiseGate_SAT(int16_t device);
void LinkNoiseGate_SAT(int16_t device);

// ---- Compressors (input 327..333, outputs 474..485 and 501+o, command 7) ---------------------

int autoSwitchByte(int16_t channel);        // 327 input, 501 + o

void SendCompressor_SAT(int16_t device, int16_t channel);
void SyncCompressor_SAT(int16_t device, int16_t channel);
void LinkCompressor_SAT(int16_t device, int16_t channel);

void ShowAutoCompressorSwitch_SAT(int16_t device, int16_t k);
void ShowAutoCompressorOptions_SAT(int16_t device, int16_t k);
void SendAutoCompressor_SAT(int16_t device, int16_t k);
void SyncAutoCompressor_SAT(int16_t device);
void LinkAutoCompressor_SAT(int16_t device, int16_t channel = 0);
void ShowAutoCompressorOutSwitch_SAT(int16_t device, int16_t k, int16_t channel);
void ShowAutoCompressorOutOptions_SAT(int16_t device, int16_t k, int16_t channel);
void SendAutoCompressorOut_SAT(int16_t device, int16_t k, int16_t channel);
void SyncAutoCompressorOut_SAT(int16_t device, int16_t channel);
void LinkAutoCompressorOut_SAT(int16_t device, int16_t channel);

// ---- Peak limiters (486..491, command 8) -----------------------------------------------------

void SendPeakLimiter_SAT(int16_t device, int16_t channel);
void SyncPeakLimiter_SAT(int16_t device, int16_t channel);
void LinkPeakLimiter_SAT(int16_t device, int16_t channel);

// ---- Gain, mute, polarity (input 20..22; outputs 334 + o, bits o of 336 and 337; commands 1, 3, 4)

// The group gain offset label of the INPUT page: no value while it is hidden.
std::optional<QString> groupGainOffsetCaption(int16_t device);

void SendGain_SAT(int16_t device, int16_t channel, int16_t k = 0);
void SyncGain_SAT(int16_t device, int16_t channel, int16_t k = 0);
void LinkGain_SAT(int16_t device, int16_t channel);
void ShowGain_SAT(int16_t device);  // the faders of the group windows that hold the device
void ShowGroupGainOffset_SAT(int16_t device);

void ShowMute_SAT(int16_t device, int16_t channel, int16_t muted);
void ShowGroupMute_SAT(int16_t device, int16_t channel, int16_t muted);
void SendMute_SAT(int16_t device, int16_t channel);
void SyncMute_SAT(int16_t device, int16_t channel);
void LinkMute_SAT(int16_t device, int16_t channel);

void ShowPolarity_SAT(int16_t device, int16_t channel, int16_t inverted, int16_t k);
void SendPolarity_SAT(int16_t device, int16_t channel);
void SyncPolarity_SAT(int16_t device, int16_t channel);
void LinkPolarity_SAT(int16_t device, int16_t channel);

// ---- Loudness filter (30 Lo-Boost with bit 7 OFF, 29 Hi-Boost; command 16) and source gains
//      (18, 19, sent with the source bits 17; command 11) --------------------------------------


void SendLoudnessFilter_SAT(int16_t device);
void SyncLoudnessFilter_SAT(int16_t device);
void LinkLoudnessFilter_SAT(int16_t device);
// Source 0 ANALOG, 1 the second source; any other source does nothing.
void SendSourceGain_SAT(int16_t device, int16_t source);
void SyncSourceGain_SAT(int16_t device, int16_t source);
void LinkSourceGain_SAT(int16_t device, int16_t source);

// ---- Hard limiter and makeup (492 + o steps, 494 + o / 517 + o makeup, 496 L/H link) -----------

QString hardLimiterText(int step);            // the level of a step: 0, -1.5, ... -12

// The least hard-limiter step a kind-6 device takes for its own output mode and loads (info bytes
// 261..264); -1 where none applies. `high` is -1 in bridge mode.
struct HardLimiterFloor {
    int low = -1;
    int high = -1;
};
HardLimiterFloor hardLimiterFloor(int16_t device);
// Raises the device's bytes 492/493 to its floor and sends each raised byte; false when nothing
// was raised. Holds whatever the firmware: every path that writes those bytes goes through it.
bool holdHardLimiterFloor(int16_t device);
// Raises the device's bytes 492/493 to its floor without sending; false when nothing was raised.
// For whole-record writes, whose block carries the raised bytes.
bool raiseHardLimiterFloor(int16_t device);
// After connect, recall, restore and program load: the floor for firmware older than 0.3.6.
void ApplyHardLimiterMinimum_SAT(int16_t device);

void ShowHardLimiter_SAT(int16_t device, int16_t channel);
void SendHardLimiter_SAT(int16_t device, int16_t channel, int16_t control);
void SyncHardLimiter_SAT(int16_t device, int16_t channel, int16_t control);
void LinkHardLimiter_SAT(int16_t device, int16_t channel, int16_t control);
// The window refresh of an output page: both faders and the L/H link box from the image, then
// the Sends (the caller holds SuspendSend). Kinds 6 and 7 keep their hidden makeup as it was.
void RefreshHardLimiter_SAT(int16_t device, int16_t channel);


// ---- Room correction (500, command 29) and EQ section bypass (bits of 34 and 356, command 6) --

void SendRoomCorrection_SAT(int16_t device);
// The refresh's step: the up-down on the nearest step of byte 500, shown through Send, while the
// image keeps the byte the device holds.
void RefreshRoomCorrection_SAT(int16_t device);
void SyncRoomCorrection_SAT(int16_t device);
void LinkRoomCorrection_SAT(int16_t device);

// Sections 0 input PEQ, 1 ROOM EQ, 2 PRE X-OVER (bits of 34), 3 the output PEQ of `channel`
// (bit channel - 1 of 356).
void ShowEqBypass_SAT(int16_t device, int16_t section, int16_t channel);
void SendEqBypass_SAT(int16_t device, int16_t section, int16_t channel);
void SyncEqBypass_SAT(int16_t device, int16_t section, int16_t channel);
void LinkEqBypass_SAT(int16_t device, int16_t section, int16_t channel);

// ---- Delay (input 23..25; outputs 338 + o, 340 + o, 342 + o; command 2) ------------------------

// The group delay offset label: empty for an output or no offset, else "+" and the offset.
QString FormatGroupDelayOffset_SAT(int16_t device, int16_t channel);
// The SAT channel's limits; no value for a channel outside 0..2.
std::optional<DelaySteps> DelayEntry(const QString& text, int16_t channel, int16_t unit);

void ShowDelay_SAT(int16_t device, int16_t channel);
void SendDelay_SAT(int16_t device, int16_t channel);
void SyncDelay_SAT(int16_t device, int16_t channel);
void LinkDelay_SAT(int16_t device, int16_t channel);
// The window refresh of the channel's delay frame: up-downs from the image, the Send (the caller
// holds SuspendSend), the unit captions.
void RefreshDelay_SAT(int16_t device, int16_t channel);

// ---- Typed entries ----------------------------------------------------------------------------

// A typed percentage: clamped to 0..100, the index is the up-down value (whole fifths, down).
std::optional<Entry> RoomCorrectionEntry(const QString& text);
// Typed hard-limiter level (index = the step, 0..22; nearest level, ties to the lower) and
// makeup gain (index = hundredths of a dB, whole tenths, 0..1200).
std::optional<Entry> HardLimiterEntry(const QString& text);
std::optional<Entry> MakeupEntry(const QString& text);

}  // namespace editor::ModEditSat
