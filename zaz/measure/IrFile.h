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
enum class IrFileError { None, Short, Version, Count, Name, Values };
// Nothing for a version other than 2, an upper index below 0 or above kIrFileMaxPoints - 1,
// counts the bytes cannot hold, or a response that is not sound (responseSound); error says
// which. Bytes after the name are ignored. A code above 255 in the name reads as "?".
std::optional<IrResponse> decodeIrFile(std::span<const uint8_t> bytes, IrFileError* error = nullptr);

// The most a response's magnitude (dB) may be from 0: beyond the engine's floor (-300 dB) and
// the clamp of a response's dB, so a value outside is damage, not a room.
inline constexpr double kMostResponseDb = 400.0;
// A response the program can compute from and keep in a correction file: each point a number, no
// frequency below 0 and no magnitude beyond kMostResponseDb (the points may come in an imported
// file's order). Every reader of a response judges by it (the response file, the correction
// file, the import), so what one refuses no other takes.
bool responseSound(const IrResponse& response);

// The same response: the same points in the same order, whatever either is named.
bool sameResponse(const IrResponse& a, const IrResponse& b);

// Bytes the largest file takes: what a reader loads at most.
inline constexpr int64_t kIrFileMaxBytes = 2 + 4 + int64_t(kIrFileMaxPoints) * 24 + 2 + 2 * 65535;

}  // namespace zaz
