#include "editor/aeqlink/ZazTunnel.h"

#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/transport/ModTxRx.h"

#include <algorithm>

namespace editor::ZazTunnel {
namespace {

namespace P = common::Protocol;

// Link bytes of the embedded device frame.
constexpr size_t kCommandByte = 11;
constexpr size_t kParamsByte = 12;

// The frame length each relayed command reads up to; 0 for a command that is not relayed.
size_t neededLength(uint8_t command) {
    switch (command) {
        case P::kCmdCompressor: return 21;  // nine data bytes at 12..20
        case P::kCmdLoadFir: return 17;     // five parameter bytes at 12..16
        case P::kCmdIdentify: return 12;
        case P::kCmdLimiter:
        case P::kCmdGate:
        case P::kCmdLoudness: return 20;
        default: return 0;
    }
}

}  // namespace

std::optional<std::vector<uint8_t>> RelayTunnelCommand(int16_t clientId, std::span<const uint8_t> frame) {
    if (frame.size() <= kCommandByte) return std::nullopt;
    const int16_t device = frame[0];
    const uint8_t command = frame[kCommandByte];
    const size_t needed = neededLength(command);
    if (needed == 0 || frame.size() < needed) return std::nullopt;
    if (device != clientId || device != globals().LinkDeviceIndex || device < 1 || device > kMaxDevices ||
        Devices::record(device).InUse != -1)
        return std::nullopt;

    auto& tx = ModTxRx::state();
    ModTxRx::Params params{};
    if (command == P::kCmdCompressor) {
        std::copy_n(frame.begin() + kParamsByte, 9, tx.TxDataBuffer.begin());
    } else if (command == P::kCmdLoadFir) {
        // Only the first five parameter bytes reach the unit; the rest go as 0.
        std::copy_n(frame.begin() + kParamsByte, 5, params.begin());
    } else if (command != P::kCmdIdentify) {
        std::copy_n(frame.begin() + kParamsByte, 8, params.begin());
    }
    // A refused exchange leaves the answer buffer as it was: cleared first, it cannot hand on
    // the answer to some earlier command.
    tx.RxBuffer.fill(0);
    const int16_t result = ModTxRx::TxCommand(device, command, params);
    std::vector<uint8_t> answer(tx.RxBuffer.begin(), tx.RxBuffer.end());
    if (result != 0) std::fill(answer.begin(), answer.end(), uint8_t(0));
    return answer;
}

}  // namespace editor::ZazTunnel
