#pragma once
#include "editor/sat/ModEditSat.h"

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

using ModEditSat::DelaySteps;
using ModEditSat::Entry;

// True when another SUB in use shares a link bit 0..2 with the device.
bool IsSubLinked(int16_t device);

// ---- Gain (20 input, 66 output; command 1), mute (21; command 3), polarity (22; command 4) ------

constexpr int16_t kGainFaderMax = 192;  // code = 192 - position; position 1 is +12 dB
int gainByte(int16_t channel);           // 20, 66; -1 for another channel

void ShowGroupGainOffset_SUB(int16_t device);
void ShowGain_SUB(int16_t device);  // the device's faders on the group windows that hold it
void SendGain_SUB(int16_t device, int16_t channel, int16_t fader = 0);
void SyncGain_SUB(int16_t device, int16_t channel, int16_t fader = 0);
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

int16_t delayWholeLimit(int16_t channel);  // 200 input, 40 output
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

}  // namespace editor::ModEditSub
