/*
 * Converts a SAT device's four FIR tap sets to and from one flat byte block. PackFirTaps fills the
 * shared PackedTapBuffer from a device's taps, and UnpackFirTaps reads the same buffer back into a
 * device. Since there is one buffer for all devices, its content must be used before the next pack
 * replaces it. PackTapSets and UnpackTapSets do the conversion without touching shared state.
 */
#include "editor/devicemodel/TapPacking.h"

#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceTable.h"

namespace editor::TapPacking {

namespace {
State g_state;

template <size_t N>
void packRegion(const std::array<int32_t, N>& taps, uint8_t* out) {
    // Tap k starts at byte 3 * k, so 1024 taps fill 3072 bytes, exactly the distance to the next
    // input region.
    for (size_t k = 0; k < N; ++k) common::ZazPayload::TapToBytes(taps[k], out + 3 * k);
}

template <size_t N>
void unpackRegion(const uint8_t* in, std::array<int32_t, N>& taps) {
    for (size_t k = 0; k < N; ++k) taps[k] = common::ZazPayload::TapFromBytes(in + 3 * k);
}

bool validDevice(int16_t device) { return device >= 1 && device <= kMaxDevices; }
}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }

std::vector<uint8_t> PackTapSets(const FirTaps::InputTaps& input, const FirTaps::OutputTaps& output) {
    // One byte longer than the four regions; the last byte, at 9216, is not written again and
    // stays zero.
    std::vector<uint8_t> buffer(kBufferBytes, 0);
    packRegion(input[0], buffer.data() + kRegionSlot0);
    packRegion(input[1], buffer.data() + kRegionSlot1);
    packRegion(output[0], buffer.data() + kRegionOutput1);
    packRegion(output[1], buffer.data() + kRegionOutput2);
    return buffer;
}

bool UnpackTapSets(const std::vector<uint8_t>& buffer, FirTaps::InputTaps& input, FirTaps::OutputTaps& output) {
    // Measured against the regions alone, so a buffer lacking the closing zero byte is still
    // accepted.
    if (buffer.size() < size_t(kContentBytes)) return false;
    unpackRegion(buffer.data() + kRegionSlot0, input[0]);
    unpackRegion(buffer.data() + kRegionSlot1, input[1]);
    unpackRegion(buffer.data() + kRegionOutput1, output[0]);
    unpackRegion(buffer.data() + kRegionOutput2, output[1]);
    return true;
}

void PackFirTaps(int16_t device) {
    auto& taps = FirTaps::state();
    // The slot test comes first so that the record is looked up only for a valid number.
    if (!validDevice(device) || !isSatKind(Devices::record(device).Kind) ||
        size_t(device) >= taps.InputFirTaps.size() || size_t(device) >= taps.OutputFirTaps.size()) {
        // Cleared rather than left, or the buffer would still carry the taps of the device packed
        // before.
        g_state.PackedTapBuffer.assign(kBufferBytes, 0);
        return;
    }
    g_state.PackedTapBuffer = PackTapSets(taps.InputFirTaps[device], taps.OutputFirTaps[device]);
}

bool UnpackFirTaps(int16_t device) {
    auto& taps = FirTaps::state();
    if (!validDevice(device) || !isSatKind(Devices::record(device).Kind)) return true;
    if (size_t(device) >= taps.InputFirTaps.size() || size_t(device) >= taps.OutputFirTaps.size()) return false;
    // Decoded into copies first, so a short buffer from a damaged file leaves the device's taps whole.
    FirTaps::InputTaps input = taps.InputFirTaps[device];
    FirTaps::OutputTaps output = taps.OutputFirTaps[device];
    if (!UnpackTapSets(g_state.PackedTapBuffer, input, output)) return false;
    // Reached only after all four regions were decoded, so input and output taps change together
    // or not at all.
    taps.InputFirTaps[device] = input;
    taps.OutputFirTaps[device] = output;
    return true;
}

}  // namespace editor::TapPacking
