#pragma once
#include <cstdint>
#include <functional>
#include <span>

// Where the room-EQ program's results enter the unit: its section's EQ and FIR bypass, its PEQ
// bands (5 bytes a band) and its FIR taps (3 bytes a tap, as sent). Each takes the device, the
// section the program corrects and the command's data, and tells the link whether it applied
// anything; the program is told "not applied" otherwise. Until the appliers exist none applies
// anything.
namespace editor::ZazResults {

struct Hooks {
    std::function<bool(int16_t device, int16_t zazKind, uint8_t value)> SetZazIirBypass;
    std::function<bool(int16_t device, int16_t zazKind, uint8_t value)> SetZazFirBypass;
    std::function<bool(int16_t device, int16_t zazKind, std::span<const uint8_t> bands)> ApplyZazPeqBands;
    std::function<bool(int16_t device, int16_t zazKind, std::span<const uint8_t> taps)> ApplyZazFirTaps;
};
Hooks& hooks();
void resetHooks();

}  // namespace editor::ZazResults
