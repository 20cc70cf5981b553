/*
 * Maps a correction kind, and for the outputs the output mode, to what the channel accepts and
 * where its bypass bits lie; the functions hold no state, and their switches must agree on each
 * kind.
 */
#include "zaz/state/ChannelLimits.h"

namespace zaz::state {

int32_t allowedCorrType(int16_t zazKind, uint8_t outputMode) {
    switch (zazKind) {
    case 0: return 1;
    case 1:
    case 2: return outputMode == 0 ? 2 : 1;
    case 3:
    case 4: return 2;
    default: return 0;
    }
}

ChannelLimits channelLimits(int16_t zazKind, uint8_t deviceKind, uint8_t outputMode) {
    const bool satModel = deviceKind == 0 || (deviceKind >= 3 && deviceKind <= 7);
    if (!satModel) return {};
    switch (zazKind) {
    case 0: return {10, 0};
    case 1:
    // A nonzero output mode leaves 8 bands and no taps, matching type 1 from allowedCorrType and
    // the missing bit from firBypassBit.
    case 2: return {8, outputMode == 0 ? 512 : 0};
    case 3: return {31, 1024};
    case 4: return {10, 1024};
    default: return {};
    }
}

std::optional<BypassBit> iirBypassBit(int16_t zazKind) {
    switch (zazKind) {
    case 0: return BypassBit{kIirBypassByte, 0, 30};
    case 1:
    case 2: return BypassBit{kOutputIirBypassByte, zazKind - 1, 30};
    case 3:
    // Kinds 3 and 4 take bits 1 and 2, because kind 0 holds bit 0 of this byte.
    case 4: return BypassBit{kIirBypassByte, zazKind - 2, 30};
    default: return std::nullopt;
    }
}

std::optional<BypassBit> firBypassBit(int16_t zazKind, uint8_t outputMode) {
    switch (zazKind) {
    case 1:
    case 2:
        if (outputMode != 0) return std::nullopt;
        return BypassBit{kOutputFirBypassByte, zazKind - 1, 31};
    case 3:
    case 4: return BypassBit{kFirBypassByte, zazKind - 3, 31};
    default: return std::nullopt;
    }
}

}  // namespace zaz::state
