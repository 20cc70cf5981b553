#pragma once
#include "common/SubParamMap.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/editwindow/SubParamRanges.h"
#include "editor/transport/ModLinkCopy.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The SUB parameter procedures. Each section has a Show (paints the device's SUB window from the
// images), a Send (takes the value from the window's controls, stores it, shows it and sends one
// command through TxCommand), a Sync (takes a value the unit changed itself from the read-back
// image while the device's window is open) and a Link (repeats the change on every SUB sharing a
// link bit, once per shared bit). Channels: 0 input (the INPUT page), 1 output (the OUTPUT page);
// a procedure given a channel it has no section for does nothing. Devices 1..24; any other
// device number does nothing. They run on the section skeleton the SAT families share.
namespace editor::ModEditSub {

using FamilyValues::DelaySteps;
using FamilyValues::Entry;
// The image's layout and what each value may hold.
using common::SubParam::compByte;
using common::SubParam::gainByte;
using common::SubParam::kFirstOutputPeqBand;
using common::SubParam::kLastPeqBand;
using common::SubParam::peqByte;
using SubParamRanges::delayWholeLimit;
using SubParamRanges::kHardLimiterSliderMax;

// True when another SUB in use shares a link bit 0..2 with the device.
bool IsSubLinked(int16_t device);

// ---- Gain (20 input, 66 output; command 1), mute (21; command 3), polarity (22; command 4) ------

constexpr int16_t kGainFaderMax = 192;  // code = 192 - position; position 1 is +12 dB

void ShowGroupGainOffset_SUB(int16_t device);
void ShowGain_SUB(int16_t device);  // the device's faders on the group windows that hold it
void SendGain_SUB(int16_t device, int16_t channel, int16_t fader = 0);
void SyncGain_SUB(int16_t device, int16_t channel, int16_t fader = 0);
// A gain another part stored in the image (the group code): on the fader where the window shows
// the channel, sent, and for the input on the group windows' faders.
void SendStoredGain_SUB(int16_t device, int16_t channel);
void LinkGain_SUB(int16_t device, int16_t channel);

void ShowGroupMute_SUB(int16_t device, int16_t channel, int16_t muted);
void ShowMute_SUB(int16_t device, int16_t channel, int16_t muted);
void SendMute_SUB(int16_t device, int16_t channel);
void SyncMute_SUB(int16_t device, int16_t channel);
void LinkMute_SUB(int16_t device, int16_t channel);

void ShowPolarity_SUB(int16_t device, int16_t channel, int16_t inverted, int16_t field = 0);
void SendPolarity_SUB(int16_t device, int16_t channel);
void SyncPolarity_SUB(int16_t device, int16_t channel);
void LinkPolarity_SUB(int16_t device, int16_t channel);

// ---- Delays (23..25 input, 67..69 output; command 2) ------------------------------------------

// A typed delay for the channel in the unit (0 ms, 1 m); no value for text that is no number.
std::optional<DelaySteps> DelayEntry_SUB(const QString& text, int16_t channel, int16_t unit);
// The group delay offset text (info bytes 230..232): empty for the output or no offset.
QString FormatGroupDelayOffset_SUB(int16_t device, int16_t channel);

void ShowDelay_SUB(int16_t device, int16_t channel);
// Stores and sends what the up-downs hold; nothing at all when they hold a delay the channel
// cannot take.
void SendDelay_SUB(int16_t device, int16_t channel);
void SyncDelay_SUB(int16_t device, int16_t channel);
void LinkDelay_SUB(int16_t device, int16_t channel);
// The window refresh of a delay frame: up-downs from the image, then the Send (the caller holds
// SuspendSend), then the unit captions.
void RefreshDelay_SUB(int16_t device, int16_t channel);

// ---- Input source (17) and source gains (18, 19; command 11 with all three) -------------------

constexpr int16_t kSourceGainMax = 131;  // the up-downs' top code, 0 dB

void ShowInputSource_SUB(int16_t device);
// The second source's caption by model variant: "DANTE" (1, 6), "BLUETOOTH" (2), else hidden.
void ShowInputSourceOptions_SUB(int16_t device);
void SendInputSource_SUB(int16_t device);
void LinkInputSource_SUB(int16_t device);
// The click on switch `item` of a pair of source bits (own, other): the own bit flips while the
// other is set; a pair with neither bit set takes the clicked one. True when byte 17 changed.
bool ClickSourceBit(int16_t device, int16_t ownBit, int16_t otherBit);
// Source 0 ANALOG, 1 the second source; any other source does nothing.
void SendSourceGain_SUB(int16_t device, int16_t source);
void SyncSourceGain_SUB(int16_t device, int16_t source);
void LinkSourceGain_SUB(int16_t device, int16_t source);

// ---- Noise generator (info bytes 222..224; command 12) -----------------------------------------

bool noiseGeneratorOn(int16_t device);  // byte 222 is 1
void ShowNoiseGenerator_SUB(int16_t device);
void SendNoiseGenerator_SUB(int16_t device);
void SendNoiseLevel_SUB(int16_t device);
void SyncNoiseGenerator_SUB(int16_t device);
void SyncNoiseLevel_SUB(int16_t device);
void LinkNoiseGenerator_SUB(int16_t device);

// ---- Gate (26 threshold, 28 attack with the OFF bit, 27 release; command 9) ---------------------

void SendNoiseGate_SUB(int16_t device, int16_t channel = 0);
void SyncNoiseGate_SUB(int16_t device, int16_t channel = 0);
void LinkNoiseGate_SUB(int16_t device);

// ---- Compressors (input 60..65 with the AUTO byte 59, output 117..122; command 7) ---------------

void SendCompressor_SUB(int16_t device, int16_t channel);
void SyncCompressor_SUB(int16_t device, int16_t channel);
void LinkCompressor_SUB(int16_t device, int16_t channel);
void ShowAutoCompressorSwitch_SUB(int16_t device, int16_t k);
void ShowCompressorMakeupCaption_SUB(int16_t device, int16_t k);
void SendAutoCompressor_SUB(int16_t device, int16_t k);
void SyncAutoCompressor_SUB(int16_t device);
void LinkAutoCompressor_SUB(int16_t device, int16_t channel = 0);

// ---- Peak limiter (123..125; command 8), hard limiter (126; command 19), makeup (127; command 1
//      with p1 3), loudness (29 with the OFF bit; command 16) ------------------------------------

constexpr int16_t kLoudnessSliderMax = 101;
void SendPeakLimiter_SUB(int16_t device, int16_t channel = 1);
void SyncPeakLimiter_SUB(int16_t device, int16_t channel);
void LinkPeakLimiter_SUB(int16_t device, int16_t channel);
// Field 0 the hard limiter (position - 1 half-dB steps), any other the output makeup.
void SendHardLimiter_SUB(int16_t device, int16_t channel, int16_t field);
void SyncHardLimiter_SUB(int16_t device, int16_t channel, int16_t field);
void LinkHardLimiter_SUB(int16_t device, int16_t channel, int16_t field);
QString hardLimiterText(int code);  // -code / 2 dBfs
void SendLoudnessFilter_SUB(int16_t device);
void SyncLoudnessFilter_SUB(int16_t device);
void LinkLoudnessFilter_SUB(int16_t device);

// ---- Pass filters (command 10): 0 output high-pass, 1 output low-pass, 2 input high-pass ---------

constexpr int kHpLpLastType = 8;  // "-24dB/oct BS"
// The combo's caption of a slope code; empty past the list.
QString hpLpTypeName(int type);
// Window's combo and field into the image (the field held to 20..20000 Hz, whole hertz), then the
// command; the filter's response and graph are the caller's.
void SendXoverHpLp_SUB(int16_t device, int16_t filter, int16_t channel);
void SyncXoverHpLp_SUB(int16_t device, int16_t filter, int16_t channel);
void LinkXoverHpLp_SUB(int16_t device, int16_t filter, int16_t channel);
// Send, the filter's response, the graph, then the linked SUBs.
void LoadHPLP_SUB(int16_t device, int16_t filter, int16_t channel);
// A typed frequency (the field's text, held to 20..20000 Hz) into the image, then LoadHPLP_SUB: it
// replaces one the unit holds beyond the field even where the field shows the same end.
void EnterHpLp_SUB(int16_t device, int16_t filter, int16_t channel);
// "  Incorrect f value" (title "Warning") in the user's language.
void ShowWrongFrequency_SUB();

// ---- PEQ bands (command 5): 0..4 the input (channel 0), 5..12 the output (channel 1) -----------

int16_t peqChannel_SUB(int16_t band);  // 0 for bands 0..4, else 1
// The band's shape as the controls use it: a byte past the table reads as 17.
int peqShape_SUB(int16_t device, int16_t band, int16_t channel);
// Frequency, Q code and gain from the band's controls, shape and bypass from the image; stored,
// shown, and sent unless a whole window is being rebuilt (RecallRefresh).
void SendPeqBand_SUB(int16_t device, int16_t band, int16_t channel);
void SyncPeqBand_SUB(int16_t device, int16_t band, int16_t channel);
void LinkPeqBand_SUB(int16_t device, int16_t band, int16_t channel);
void ShowPeqBandBypass_SUB(int16_t device, int16_t band, int16_t channel);

// ---- EQ switch of a page (33 input, 76 output, bit 0; command 6) -------------------------------

// Index 0 the input's switch, 1 the output's.
void ShowEqBypass_SUB(int16_t device, int16_t index, int16_t channel);
void SendEqBypass_SUB(int16_t device, int16_t index, int16_t channel);
void SyncEqBypass_SUB(int16_t device, int16_t index, int16_t channel);
void LinkEqBypass_SUB(int16_t device, int16_t index, int16_t channel);
void ToggleEqBypass_SUB(int16_t device, int16_t channel);  // bit 0 only

// ---- Typed entries -----------------------------------------------------------------------------

// The hard limiter: the nearest half-dB step from -9 dB (ties to the lower), held in -9..0; the
// index is the fader's, 18 - the step. The makeup, Lo-Boost and the compressor fields take the
// compressor's entries (FamilyValues::CompressorEntry).
std::optional<Entry> HardLimiterEntry_SUB(const QString& text);
// A ratio as "4:1" or "4": the text up to the first ":".
std::optional<Entry> RatioEntry_SUB(const QString& text);

// ---- The whole window ---------------------------------------------------------------------------

// The window refresh's steps: a section's controls from the image, then its Send (the caller
// holds SuspendSend, so nothing is sent).
void RefreshSourceGain_SUB(int16_t device, int16_t source);
void RefreshNoiseLevel_SUB(int16_t device);
void RefreshNoiseGate_SUB(int16_t device);
void RefreshLoudnessFilter_SUB(int16_t device);
void RefreshCompressor_SUB(int16_t device, int16_t channel);
void RefreshPeakLimiter_SUB(int16_t device);
void RefreshHardLimiter_SUB(int16_t device, int16_t field);
// The info block's side of what the unit changed itself that the window's Sync procedures take:
// the noise generator and its level.
void SyncSubInfo(int16_t device);

// The filter sections from the images (a window refresh; the caller holds SuspendSend), and what
// the unit changed itself in them, side 0 the input's, 1 the output's.
void RefreshFilterSections_SUB(int16_t device);
void SyncFilterSections_SUB(int16_t device, int16_t side);

// The band whose shape label was clicked last, on any SUB window: the shape menu's pick goes to it.
struct State {
    int16_t SelectedPeqBand = 0;
};
State& state();
void reset();

// Every section from the read-back image, as the automatic update takes a change the unit made
// itself: what differs is copied and shown, nothing is sent (the caller holds SuspendSend).
void SyncSubParams(int16_t device);

}  // namespace editor::ModEditSub
