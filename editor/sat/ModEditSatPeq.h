#pragma once
#include "editor/graphs/SatGraphModel.h"
#include "editor/editwindow/PeqBands.h"
#include "editor/sat/ModEditSat.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// The 67 parametric bands of a SAT device: input bands 0..50 (INPUT page 0-9, ROOM EQ 10-40,
// PRE X-OVER 41-50) and the eight bands 51..58 of each output (channel 1 LOW, 2 HIGH). A band is
// five bytes (shape, frequency high, frequency low, Q code, gain code with the bypass in bit 7)
// and travels to the device with command 5.
namespace editor::ModEditSat {

// The band model every kind's windows share.
using namespace PeqBands;

// Bands 0..50 of the input whatever the channel, 51..58 of output channel 1 or 2: the image's
// layout.
using common::SatParam::kFirstOutputPeqBand;
using common::SatParam::kLastPeqBand;
using common::SatParam::peqByte;

PeqView& peqView();
void resetPeqView();

extern const PeqKind kSatPeq;
std::array<uint8_t, 5> peqBandBytes(int16_t device, int16_t band, int16_t channel);

void SendPeqBand_SAT(int16_t device, int16_t band, int16_t channel);
void ShowPeqBandBypass_SAT(int16_t device, int16_t band, int16_t channel);
void SyncPeqBand_SAT(int16_t device, int16_t band, int16_t channel);
void LinkPeqBand_SAT(int16_t device, int16_t band, int16_t channel);
// Every band in the automatic update's order: input, then LOW, then HIGH.
void SyncPeqBands_SAT(int16_t device);

// The whole-window refresh of one side: channel 0 the input bands 0..50 and the three input
// section switches, channel 1 or 2 that output's bands and its switch. The image's values go
// on the controls and are shown; nothing is sent.
void ShowPeqSide_SAT(int16_t device, int16_t channel);

// Points peqView() at the devices' SAT edit windows.
void installWindowPeqView();

// The band's shape byte as the controls use it: a byte past the table reads as 17 ("Ext").
int peqShape(int16_t device, int16_t band, int16_t channel);

}  // namespace editor::ModEditSat
