#pragma once
#include "zaz/measure/IrFile.h"
#include "zaz/state/StateFiles.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A stored correction (*.zaz): the device block the unit takes, packed; the response the
// correction was computed from; the engine's result curves; the records of the correction's
// state files; the reset-unused flag. Little-endian, field after field, no padding; the device
// block inside keeps the unit's order (most significant byte first). Reading is bounded: the
// packed block, each array against the bytes left, the records as the state files are checked,
// and nothing is read after the last field. No Qt; file access is the caller's.
namespace zaz::sessions {

inline constexpr int16_t kZazFileVersion = 20;
inline constexpr size_t kDeviceBlockBytes = 13312;
inline constexpr int32_t kBlockTaps = 4096;  // tap slots of the block
inline constexpr int32_t kBlockBands = 50;   // band slots of the block

// Offsets of the device block.
namespace Block {
inline constexpr size_t Mark = 0, Variant = 1, Day = 2, Month = 3, Year = 4, Hour = 6, Minute = 7, TapCount = 8,
                        Taps = 10, BandCount = 12298, FreqHigh = 12300, FreqLow = 12350, QCode = 12400,
                        GainCode = 12450, End = 12500;
inline constexpr uint8_t kMark = 33;
}  // namespace Block

// The local time of a save, read once.
struct SaveClock {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
};

struct DeviceBlockInput {
    int32_t correctionType = 0;  // 0 FIR, 1 IIR, 2 FIR + IIR
    int16_t modelVariant = 0;
    SaveClock clock;
    std::span<const double> firTaps;  // 1.0 = unity
    std::span<const int32_t> iirFreq, iirQCode, iirGainCode;
};

struct DeviceBlock {
    std::vector<uint8_t> bytes;  // kDeviceBlockBytes
    // Band values that did not fit their bytes and were clamped (frequency to 0..65535, codes to
    // 0..255), and arrays shorter than the frequencies (their missing values stored as 0).
    int clampedValues = 0;
};
// The block of a correction: taps scaled to the peak and coded as an upload codes them (a tap
// that would reach +4.0 holds 7F FF FF), at most 4096 taps and 50 bands.
DeviceBlock buildDeviceBlock(const DeviceBlockInput& input);

// What a block holds, as the readers take it.
struct BlockContent {
    int32_t firTaps = 0, iirCount = 0;
    std::vector<int32_t> tapPatterns;                  // firTaps unsigned 24-bit patterns
    std::vector<int32_t> iirFreq, iirQCode, iirGainCode;  // iirCount each, empty without bands
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// Nothing when the block is not kDeviceBlockBytes long or counts more taps or bands than it has
// slots for.
std::optional<BlockContent> readDeviceBlock(std::span<const uint8_t> block);

// Field 4: the engine's curves at saving, in file order. Phases in radians.
enum ResultArray : int {
    IrCTimeLin, IrCMagn, IrCPhaseRad, IrCsMagn, IrCsPhaseRad, TargetMagn, PostEqMagn, ZazTimeLin, IrCEqTimeLin,
    ZazMagn, IrCEqMagn, IrCsEqMagn, ZazPhaseRad, IrCEqPhaseRad, IrCsEqPhaseRad, IrCEqGroupDelay, IrCsEqGroupDelay,
    kResultArrays
};
enum ResultValue : int {
    IrCTimeStart, ZazTimeStart, IrCEqTimeStart, IrTimeFirst, IrTimeLast, PhaseResetMax, PhaseResetMin,
    GroupDelayResetMax, GroupDelayResetMin, kResultValues
};
struct ResultCurves {
    std::array<std::vector<double>, kResultArrays> arrays;
    std::array<double, kResultValues> values{};
    bool operator==(const ResultCurves&) const = default;
};

// One correction file's content. `records` carries the records Device to SmoothPhase and, as
// ZazIir.ResetUnusedFilters, the file's last field; its other members are not stored.
struct ZazFileContent {
    std::vector<uint8_t> deviceBlock;  // unpacked, kDeviceBlockBytes
    IrResponse response;
    ResultCurves curves;
    state::StateImages records;
};

// The file's bytes; nothing when the response cannot be stored (IrFile's limits) or the block is
// not kDeviceBlockBytes long.
std::optional<std::vector<uint8_t>> encodeZazFile(const ZazFileContent& content);

enum class ZazFileError { None, Version, Block, Response, Curves, Records };
// The content; nothing when the version is not 20, the block does not unpack to exactly
// kDeviceBlockBytes or holds more than its slots, an array runs past the file or past the
// largest response, a value of the response or the curves is one the engine never gives (not a
// number, a magnitude beyond 400 dB, a phase beyond one turn either way, an impulse or a group
// delay far beyond any), or a record is damaged. Bytes after the last field are not read.
std::optional<ZazFileContent> decodeZazFile(std::span<const uint8_t> bytes, ZazFileError* error = nullptr);

// The most bytes a correction file may have to be read at all.
inline constexpr int64_t kMaxZazFileBytes = int64_t(256) << 20;

// Why a stored correction does not fit the channel, in the order the checks run.
enum class ChannelRefusal { None, FirOnIirChannel, IirNotAllowed, BothNotAllowed, TooManyTaps, TooManyBands };
// `allowed`: 1 IIR only, 2 FIR and IIR, 0 no channel. Taps and bands against the limits of the
// section `zazKind` corrects.
ChannelRefusal checkChannel(int32_t correctionType, int32_t firTaps, int32_t iirCount, int32_t allowed,
                            int16_t zazKind);
// The language key of the refusal's message ("" for None).
const char* refusalKey(ChannelRefusal refusal);

}  // namespace zaz::sessions
