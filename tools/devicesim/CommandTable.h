#pragma once
#include "tools/devicesim/SimDevice.h"

#include <cstdint>
#include <span>

// What a unit does with the parameter and settings commands it receives: each puts the values it
// carries into the unit's memory (the live program or the info block), exactly where the unit
// keeps them, and nothing else. SAT kinds and the SUB each have their own table; a command the
// unit's kind does not have, or one that addresses a channel, band or section the unit lacks,
// changes nothing. Block transfers, store and recall are the simulator's own business.
namespace devicesim {

// `memory` is the unit's whole memory (at least the info block and the live program).
void applyCommand(uint8_t kind, const Frame& frame, std::span<uint8_t> memory);

}  // namespace devicesim
