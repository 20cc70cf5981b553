#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a unit holds when it leaves the factory: its info block and the factory program, by kind
// (1 SUB, any other a SAT model). The texts a unit is shipped with (SSIDs, keys, passwords,
// program and FIR names) are ours; every other value is the unit's documented default.
namespace devicesim {

// `text` at `at`, cut or padded with blanks to `length` characters, as the unit keeps its texts.
void putText(std::vector<uint8_t>& memory, int at, std::string_view text, size_t length);

// The 384-byte info block of a new unit with the given identity.
std::vector<uint8_t> factoryInfoBlock(uint8_t kind, const std::array<uint8_t, 3>& firmware, const std::string& name);

// The factory program in the unit's own layout: 576 bytes on a SAT, 192 on a SUB. A SAT's
// crossover depends on whether its outputs are bridged (info byte 261 non-zero).
std::vector<uint8_t> factoryProgram(uint8_t kind, uint8_t outputMode);

// The name under which the factory program runs, 16 characters.
inline constexpr char kFactoryProgramName[] = "FACTORY PROGRAM ";

// A flat FIR tap: 1.0 in the unit's 24-bit format (21 fractional bits).
inline constexpr uint32_t kUnitTap = 0x200000;

}  // namespace devicesim
