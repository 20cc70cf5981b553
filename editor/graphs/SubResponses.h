#pragma once
#include "editor/graphs/SatResponses.h"

#include <array>
#include <cstdint>
#include <memory>

// Stored responses of a SUB device's 13 PEQ bands, three pass filters and five group-EQ bands on
// the frequency grid, their group-EQ sum and the two channel totals (magnitude in dB, phase in
// degrees, never folded here), with the per-device view of the SUB graph. A change re-evaluates
// only its element; a channel total is a sum of what is stored, rebuilt before each drawing.
namespace editor::graphs {

inline constexpr int kSubBandSlots = 13;    // 0..4 input, 5..12 output
inline constexpr int kSubXoverSlots = 3;    // 0 output HP, 1 output LP, 2 input HP
inline constexpr int kSubFirstOutputBand = 5;

struct SubDeviceResponses {
    std::array<Curve, kSubBandSlots> SubBandResponses;
    std::array<Curve, kSubXoverSlots> SubXoverResponses;
    std::array<Curve, kGroupBands> SubGroupEqBandResponses;
    Curve SubGroupEqResponse;
    std::array<Curve, 2> SubChannelResponses;  // 0 input, 1 output
};

// The SUB graph's view of each device, as every window load puts it: "Magn", zoom "x3", no
// shift, no group curve. The flags hold 1 for on.
struct SubGraphViewState {
    std::array<int16_t, kDevices> SubGraphView{};   // 0 magnitude, else phase
    std::array<int16_t, kDevices> SubZoomIndex{};   // 0..3: "x4", "x3", "x2", "x1"
    std::array<int16_t, kDevices> SubShiftSteps{};  // 0..5
    std::array<int16_t, kDevices> SubGroupCurveFlags{};
};
SubGraphViewState& subGraphView();

// The device's tables, created zeroed on first use; nullptr for a device outside 0..24.
SubDeviceResponses* subResponses(int16_t device);
// Drops every device's tables and view.
void resetSubResponses();

// Band 0..4 on channel 0, 5..12 on any other channel; a band the channel has none of reads as a
// bypassed Bell at 0 Hz.
PeqBand ReadSubPeqBand(int16_t device, int16_t band, int16_t channel);
// Filter 2 on channel 0 the input high-pass; 0 and 1 on channel 1 the output high- and low-pass;
// anything else frequency 0, type 0.
XoverParams ReadSubXoverParams(int16_t device, int16_t filter, int16_t channel);
PeqBand ReadSubGroupEqBand(int16_t device, int16_t band);

void ComputeSubPeqBandResponse(int16_t device, int16_t band, int16_t channel);
// The input high-pass is stored as filter 2 whatever `filter` says on channel 0. A slope code
// above 8 is flat.
void ComputeSubXoverResponse(int16_t device, int16_t filter, int16_t channel);
// Channel 0: input HP, polarity, bands 0..4 unless bypassed, group EQ when its curve is on and it
// is not bypassed. Channel 1: output HP and LP, bands 5..12 unless bypassed.
void ComputeSubChannelResponse(int16_t device, int16_t channel);
void ComputeSubGroupEqBandResponse(int16_t device, int16_t band);
void SumSubGroupEqResponse(int16_t device);
// Everything a full window refresh recomputes: bands, filters, group bands and their sum.
void ComputeAllSubResponses(int16_t device);

}  // namespace editor::graphs
