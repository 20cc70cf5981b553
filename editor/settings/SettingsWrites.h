#pragma once
#include "common/DeviceImageLayout.h"

#include <array>
#include <cstdint>

// How the settings pages reach the unit: what a page writes comes into the editor's image only
// once the unit has taken it, so the image never shows as applied what the unit does not hold.
namespace editor::SettingsWrites {

// Writes bytes address..address + length - 1 of `next` to the unit as one block write (command
// 23) and, when the unit took them, copies them into `block`. False when it did not; `block`
// then keeps the unit's bytes.
bool writeInfoRange(int16_t device, common::InfoBlockBytes& block, const common::InfoBlockBytes& next, int address,
                    int length);

// One command with its eight parameter bytes; false when the exchange failed.
bool send(int16_t device, uint8_t command, const std::array<uint8_t, 8>& params);

}  // namespace editor::SettingsWrites
