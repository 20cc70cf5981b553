#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// What the corrected channel of the unit takes and how its correction is switched: the
// correction types it allows, the limits the DEVICE panel shows, and the bypass bits of its IIR
// and FIR correction in the unit's parameter image. ZazKind: 0 input EQ, 1 and 2 the outputs,
// 3 room EQ, 4 pre-crossover EQ. No Qt.
namespace zaz::state {

// Bytes of the parameter image this reads and writes.
inline constexpr size_t kIirBypassByte = 34, kFirBypassByte = 290, kOutputIirBypassByte = 356,
                        kOutputFirBypassByte = 437, kOutputModeByte = 520;

// 1 IIR only, 2 FIR, IIR or both, 0 for a kind that is no channel (taken as FIR only).
int32_t allowedCorrType(int16_t zazKind, uint8_t outputMode);

// The PEQ count and FIR taps the DEVICE panel shows; both 0 for a unit that is not one of the
// SAT models (device kinds 0 and 3 to 7) or a kind outside 0..4.
struct ChannelLimits {
    int peq = 0, taps = 0;
};
ChannelLimits channelLimits(int16_t zazKind, uint8_t deviceKind, uint8_t outputMode);

// One bypass bit: set means bypassed (off). Command 30 switches an IIR bit, 31 a FIR bit.
struct BypassBit {
    size_t byte;
    int bit;
    uint8_t command;
    bool isSet(std::span<const uint8_t> params) const { return byte < params.size() && (params[byte] >> bit) & 1; }
    void set(std::span<uint8_t> params, bool on) const {
        if (byte >= params.size()) return;
        params[byte] = uint8_t(on ? params[byte] | (1u << bit) : params[byte] & ~(1u << bit));
    }
};
// The channel's IIR and FIR bits; none where the channel has no such correction (no FIR on the
// input EQ, none on an output whose FIR the crossover uses).
std::optional<BypassBit> iirBypassBit(int16_t zazKind);
std::optional<BypassBit> firBypassBit(int16_t zazKind, uint8_t outputMode);

}  // namespace zaz::state
