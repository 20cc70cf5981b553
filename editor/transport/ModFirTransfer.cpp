/*
 * Moves FIR filter taps between a SAT device and the editor, for the live filters and for those of
 * stored programs. Taps travel as three bytes each; reads are unscrambled block by block with a
 * key made from the device's unique ID and handshake byte, while writes send the plain bytes. A
 * tap read therefore needs a successful handshake with its result stored beforehand. Live taps
 * land in FirTaps, program taps in one shared set in this module's state, and results follow the
 * -1 success, 0 failure rule of the block transfer.
 */
#include "editor/transport/ModFirTransfer.h"

#include "common/ProtocolConstants.h"
#include "common/SatChannelPath.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/transport/ModBlockTransfer.h"

#include <vector>

namespace editor::ModFirTransfer {
namespace P = common::Protocol;

namespace {
namespace SatParam = common::SatParam;

State g_state;
Hooks g_hooks;

// 192 bytes are 64 whole taps and 32 rounds of the six-byte key. Starting the key again at each
// block thus gives the same bytes as running it through the whole read; another size must stay a
// multiple of 6.
constexpr int kBlock = 192;

bool validDevice(int16_t device) { return device >= 0 && device < ModBlockTransfer::kDeviceSlots; }

// The tap bytes at address as the unit holds them; nothing when a read failed.
std::optional<std::vector<uint8_t>> readTapBytes(int16_t device, uint32_t address, size_t length) {
    // After a failed handshake no key would unscramble the taps: a failed read, nothing changes.
    if (ModBlockTransfer::state().HandshakeFailed[size_t(device)] != 0) return std::nullopt;
    std::vector<uint8_t> bytes(length, 0);
    for (size_t offset = 0; offset < bytes.size(); offset += kBlock) {
        // The last piece may be shorter. 1024 taps are 3072 bytes, or 16 full blocks; 256 taps are
        // 768 bytes, or 4.
        const int size = int(std::min<size_t>(kBlock, bytes.size() - offset));
        if (ModBlockTransfer::ReadBlock(device, int32_t(address + offset), size, bytes.data() + offset) != -1)
            return std::nullopt;
        UnscrambleTapBlock(device, std::span<uint8_t>(bytes).subspan(offset, size_t(size)));
    }
    return bytes;
}

// Reads `taps` taps at address, unscrambles them, and fills out (rest of out zero). -1 or 0.
int16_t readTaps(int16_t device, uint32_t address, int taps, int32_t* out, int outSize) {
    const std::optional<std::vector<uint8_t>> bytes = readTapBytes(device, address, size_t(taps) * 3);
    if (!bytes) return 0;
    // Places beyond the taps read are set to 0, so a 256-tap filter leaves no remains of a longer
    // one. After a failed read out is untouched.
    for (int t = 0; t < outSize; ++t) out[t] = t < taps ? common::ZazPayload::TapFromBytes(&(*bytes)[size_t(t) * 3]) : 0;
    return -1;
}

int16_t writeTaps(int16_t device, uint32_t address, int taps, const int32_t* in) {
    std::vector<uint8_t> bytes(size_t(taps) * 3, 0);
    // The bytes go out as they are: only the read direction applies the key.
    for (int t = 0; t < taps; ++t) common::ZazPayload::TapToBytes(in[t], &bytes[size_t(t) * 3]);
    return ModBlockTransfer::WriteSatBlocks(device, int32_t(address), int32_t(bytes.size()), bytes.data());
}

int liveOutputTaps(int16_t device) {
    // Crossover modes above 1 use 256 output taps. The mode comes from the live parameter image,
    // so the parameters must be up to date before an output FIR is read or written.
    return DeviceImages::state().SatParams[size_t(device)][SatParam::XoverMode] > 1 ? 256 : FirTaps::kOutputFirTaps;
}

}  // namespace

State& state() { return g_state; }
// The hooks go back to their defaults too, so they must be installed again afterwards.
void reset() {
    g_state = State{};
    g_hooks = Hooks{};
}
Hooks& hooks() { return g_hooks; }

std::array<uint8_t, 6> ReadKey(int16_t device) {
    std::array<uint8_t, 6> key{};
    if (!validDevice(device)) return key;
    const auto& s = ModBlockTransfer::state();
    // The handshake byte and the constant are the same for all six key bytes; only the ID byte
    // differs. An ID byte 0x12 with handshake byte 0x5A gives 0x48 before the constant is applied.
    for (size_t i = 0; i < 6; ++i)
        key[i] = uint8_t(s.UniqueIdBytes[size_t(device)][i] ^ s.ConnectHandshakeByte[size_t(device)] ^ P::kReadKeyXor);
    return key;
}

// Live memory counts from the first input FIR up to the program area. Inside that area the
// remainder by the stride gives the place within one program, which is held against the same
// starting address.
bool ScrambledAddress(uint32_t address) {
    if (address >= P::kInputFirAddress[0] && address < P::kProgramBase) return true;
    return address >= P::kProgramBase && address < P::kDeviceMemorySize &&
           (address - P::kProgramBase) % P::kProgramStride >= P::kInputFirAddress[0];
}

bool UnscrambleTapBlock(int16_t device, std::span<uint8_t> block) {
    if (!validDevice(device) || ModBlockTransfer::state().HandshakeFailed[size_t(device)] != 0) return false;
    const std::array<uint8_t, 6> key = ReadKey(device);
    // XOR undoes itself, so a second pass over the same block would scramble it again. The key
    // starts at the first byte of the span, so a span must begin on a key boundary.
    for (size_t j = 0; j < block.size(); ++j) block[j] ^= key[j % 6];
    return true;
}

int16_t ReadSatFirBlock(int16_t device, int16_t output, int16_t kind) {
    if (kind < 0 || kind > 2) return -1;
    if (!validDevice(device)) return 0;
    auto& taps = FirTaps::state();
    if (kind < 2) {
        // Read into a local array, so a failed read leaves the taps held so far in place.
        std::array<int32_t, FirTaps::kInputFirTaps> read{};
        if (readTaps(device, P::kInputFirAddress[kind], FirTaps::kInputFirTaps, read.data(), int(read.size())) != -1)
            return 0;
        taps.InputFirTaps[size_t(device)][size_t(kind)] = read;
    } else {
        if (output != 1 && output != 2) return 0;
        std::array<int32_t, FirTaps::kOutputFirTaps> read{};
        if (readTaps(device, P::kOutputFirAddress[output - 1], liveOutputTaps(device), read.data(), int(read.size())) != -1)
            return 0;
        taps.OutputFirTaps[size_t(device)][size_t(output - 1)] = read;
    }
    // Called after the taps are stored, so that the response can be computed from the new ones.
    // Input filters pass output 0.
    g_hooks.ComputeFirResponse(device, kind < 2 ? 0 : output, kind);
    return -1;
}

// Sends the taps held in FirTaps. For an output filter only as many go out as the live crossover
// mode uses; what the device holds behind them is not written.
int16_t WriteSatFirBlock(int16_t device, int16_t output, int16_t kind) {
    if (kind < 0 || kind > 2 || !validDevice(device)) return 0;
    const auto& taps = FirTaps::state();
    if (kind < 2)
        return writeTaps(device, P::kInputFirAddress[kind], FirTaps::kInputFirTaps,
                         taps.InputFirTaps[size_t(device)][size_t(kind)].data());
    if (output != 1 && output != 2) return 0;
    return writeTaps(device, P::kOutputFirAddress[output - 1], liveOutputTaps(device),
                     taps.OutputFirTaps[size_t(device)][size_t(output - 1)].data());
}

int16_t ReadSatProgramFir(int16_t device, int16_t program, int16_t slot, int16_t output) {
    if (!validDevice(device) || program < 0 || program >= ModBlockTransfer::kPrograms) return 0;
    const uint32_t base = P::kProgramBase + P::kProgramStride * uint32_t(program);
    // Output 1 or 2 selects an output FIR and slot is ignored; output 0 selects the input FIR of
    // the slot. The lengths are fixed at 512 and 1024 taps, whatever the live crossover mode is.
    if (output == 1 || output == 2) {
        std::array<int32_t, 512> read{};
        if (readTaps(device, base + (P::kOutputFirAddress[output - 1]), 512, read.data(), 512) != -1) return 0;
        // The state has one place per filter, not one per device or program, so the next program
        // read replaces these taps.
        g_state.ProgramOutputFirTaps[size_t(output - 1)] = read;
        return -1;
    }
    if (output != 0 || slot < 0 || slot > 1) return 0;
    std::array<int32_t, 1024> read{};
    if (readTaps(device, base + P::kInputFirAddress[slot], 1024, read.data(), 1024) != -1) return 0;
    g_state.ProgramInputFirTaps[size_t(slot)] = read;
    return -1;
}

// Writes what the last ReadSatProgramFir, or the caller, left in the state, so copying a filter
// means reading it and then writing it before another read replaces it.
int16_t WriteSatProgramFir(int16_t device, int16_t program, int16_t slot, int16_t output) {
    if (!validDevice(device) || program < 0 || program >= ModBlockTransfer::kPrograms) return 0;
    const uint32_t base = P::kProgramBase + P::kProgramStride * uint32_t(program);
    if (output == 1 || output == 2)
        return writeTaps(device, base + P::kOutputFirAddress[output - 1], 512,
                         g_state.ProgramOutputFirTaps[size_t(output - 1)].data());
    if (output != 0 || slot < 0 || slot > 1) return 0;
    return writeTaps(device, base + P::kInputFirAddress[slot], 1024, g_state.ProgramInputFirTaps[size_t(slot)].data());
}

std::optional<std::vector<double>> ReadSatChannelPath(int16_t device, int channel) {
    if (!validDevice(device)) return std::nullopt;
    const auto read = [device](uint32_t address, uint32_t length) -> std::vector<uint8_t> {
        // The parameter record is read as it stands, in a single block; every other address is
        // taken as tap data and unscrambled. An empty vector tells the path reader that a read
        // failed.
        if (address == uint32_t(common::kSatParamsAddress)) {
            std::vector<uint8_t> bytes(length, 0);
            if (ModBlockTransfer::ReadBlock(device, int32_t(address), int32_t(length), bytes.data()) != -1) return {};
            return bytes;
        }
        return readTapBytes(device, address, length).value_or(std::vector<uint8_t>{});
    };
    return common::SatChannelPath::ReadChannelPathIr(read, channel);
}

}  // namespace editor::ModFirTransfer
