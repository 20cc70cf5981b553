#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The response file of the room-EQ program (Tmp/Ir.tmp, Tmp/IrVerify.tmp, exported *.air):
// version 2 as a 16-bit word, the upper index n as 32 bits, n + 1 frequencies, magnitudes and
// phases as doubles in that order, then the name as a 16-bit count and one 16-bit code per
// character. Little-endian, no padding.
namespace zaz {

struct IrResponse {
    std::vector<double> freq;     // Hz, rising
    std::vector<double> magnDb;   // dB
    std::vector<double> phaseDeg; // degrees
    std::string name;             // one byte per character (the system code page)
};

inline constexpr int16_t kIrFileVersion = 2;
// More points than this is no response the program made: the file is refused.
inline constexpr int32_t kIrFileMaxPoints = 1 << 20;

// Nothing when the three arrays differ in length, are empty or longer than kIrFileMaxPoints, or
// the name is longer than a count holds.
std::optional<std::vector<uint8_t>> encodeIrFile(const IrResponse& response);

// Why a file was not read.
enum class IrFileError { None, Short, Version, Count, Name };
// Nothing for a version other than 2, an upper index below 0 or above kIrFileMaxPoints - 1, or
// counts the bytes cannot hold; error says which. Bytes after the name are ignored. A code above
// 255 in the name reads as "?".
std::optional<IrResponse> decodeIrFile(std::span<const uint8_t> bytes, IrFileError* error = nullptr);

// Bytes the largest file takes: what a reader loads at most.
inline constexpr int64_t kIrFileMaxBytes = 2 + 4 + int64_t(kIrFileMaxPoints) * 24 + 2 + 2 * 65535;

}  // namespace zaz
