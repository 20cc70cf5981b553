#pragma once
#include <cstdint>
#include <span>

// The level meters of the group windows: each member's input and output strips, drawn from the
// meter bytes the meter poll stored for the device. Nothing is sent; each property is written
// only when it changes, so a steady level repaints nothing.
namespace editor::GroupMeters {

// Width of a compact-layout bar in twips for a level in dB (5 at -60 dB, 465 at 0 dB and above).
int GroupMeterBarWidth(float db);
// Height of a full-layout cover in twips for a level in dB (1530 at -60 dB, 0 at 0 dB and above).
int GroupMeterCoverHeight(float db);

// The device's strips in group g's window from its meter bytes (bytes 4.. of its last status
// reply): LEFT and RIGHT three, the SUB slot two.
void DrawMeters(int16_t group, int16_t device, std::span<const uint8_t> row);

}  // namespace editor::GroupMeters
