#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The impulse-response file of the FIR wizard (".irw"), also read by the room-EQ program's IR
// import: the upper index N as a little-endian 32-bit integer, then N + 1 little-endian doubles,
// 48 kHz; nothing else. Readers ignore bytes after the samples.
namespace common {

// Longest IR a file may hold: 60 s. A larger count is a damaged or hostile file.
constexpr int32_t kIrwMaxSamples = 60 * 48000;

std::vector<uint8_t> encodeIrw(const std::vector<double>& ir);
// Nothing for fewer than 10 bytes, a negative count, a count above kIrwMaxSamples samples or
// one the bytes cannot hold.
std::optional<std::vector<double>> decodeIrw(std::span<const uint8_t> bytes);

}  // namespace common
