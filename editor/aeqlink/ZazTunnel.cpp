#include "editor/aeqlink/ZazTunnel.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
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
        case P::kCmdLoudness:
        case P::kCmdBlockRead: return 20;
        default: return 0;
    }
}

// The memory a block read may be relayed from: what the unit plays through.
struct Region {
    uint32_t address, length;
};
constexpr Region kReadable[] = {
    {uint32_t(common::kSatParamsAddress), uint32_t(common::kSatParamsSize)},
    {P::kInputFirAddress[0], 3 * FirTaps::kInputFirTaps},
    {P::kInputFirAddress[1], 3 * FirTaps::kInputFirTaps},
    {P::kOutputFirAddress[0], 3 * FirTaps::kOutputFirTaps},
    {P::kOutputFirAddress[1], 3 * FirTaps::kOutputFirTaps},
};
// The longest block whose answer fits the answer buffer: frame start, marker, address byte,
// command, the data, frame end.
constexpr uint32_t kMaxRead = uint32_t(ModTxRx::kBufferSize - 5);

bool readable(uint32_t address, uint32_t length) {
    if (length == 0 || length > kMaxRead) return false;
    for (const Region& r : kReadable)
        if (address >= r.address && address - r.address + length <= r.length) return true;
    return false;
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
    uint32_t readAddress = 0, readLength = 0;
    if (command == P::kCmdBlockRead) {
        readAddress = uint32_t(frame[kParamsByte]) << 16 | uint32_t(frame[kParamsByte + 1]) << 8 | frame[kParamsByte + 2];
        readLength = uint32_t(frame[kParamsByte + 3]) << 8 | frame[kParamsByte + 4];
        if (!readable(readAddress, readLength)) return std::nullopt;
        // Without the key, tap data would reach the program scrambled.
        if (ModFirTransfer::ScrambledAddress(readAddress) && ModBlockTransfer::state().HandshakeFailed[size_t(device)] != 0)
            return std::nullopt;
        // Only the address and the length reach the unit.
        params = {frame[kParamsByte], frame[kParamsByte + 1], frame[kParamsByte + 2], frame[kParamsByte + 3],
                  frame[kParamsByte + 4], 0, 0, 0};
    } else if (command == P::kCmdCompressor) {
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
    if (result != 0) {
        std::fill(answer.begin(), answer.end(), uint8_t(0));
    } else if (command == P::kCmdBlockRead && ModFirTransfer::ScrambledAddress(readAddress)) {
        ModFirTransfer::UnscrambleTapBlock(device, std::span<uint8_t>(answer).subspan(4, readLength));
    }
    return answer;
}

}  // namespace editor::ZazTunnel
