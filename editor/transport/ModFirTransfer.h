#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// Moving the FIR and MIR taps of SAT devices between the device and the editor's tap storage,
// live and in stored programs. Tap data the device returns is scrambled with a per-device read
// key; writes are not. Results: -1 success, 0 failure.
namespace editor::ModFirTransfer {

struct State {
    // The taps of the one stored program last read, or about to be written (backup, restore).
    std::array<std::array<int32_t, 1024>, 2> ProgramInputFirTaps{};
    std::array<std::array<int32_t, 512>, 2> ProgramOutputFirTaps{};
};
State& state();
void reset();

struct Hooks {
    // Recomputes the response (and latency) of one filter after its taps changed:
    // output 0 with kind 0 or 1 an input FIR slot, output 1 or 2 with kind 2 an output FIR.
    std::function<void(int16_t device, int16_t output, int16_t kind)> ComputeFirResponse =
        [](int16_t, int16_t, int16_t) {};
};
Hooks& hooks();

// The 6-byte key the device scrambles tap data with: unique-ID byte ^ handshake byte ^ constant.
std::array<uint8_t, 6> ReadKey(int16_t device);
// Whether the device scrambles what a block read at `address` returns (tap data, live or stored).
bool ScrambledAddress(uint32_t address);
// The data of one block read of tap data as the device holds it: the key starts again at its
// first byte with every block. False, and nothing changed, when no key is known (the connect
// handshake failed).
bool UnscrambleTapBlock(int16_t device, std::span<uint8_t> block);

// kind 0/1: input FIR slot (output 0); kind 2: output FIR of output 1 or 2. A kind outside
// 0..2 does nothing and gives -1 (read) or 0 (write). A failed read changes nothing.
int16_t ReadSatFirBlock(int16_t device, int16_t output, int16_t kind);
int16_t WriteSatFirBlock(int16_t device, int16_t output, int16_t kind);
// Stored program 0..7: output 1 or 2 its 512 output taps, output 0 the 1024 taps of input slot.
int16_t ReadSatProgramFir(int16_t device, int16_t program, int16_t slot, int16_t output);
int16_t WriteSatProgramFir(int16_t device, int16_t program, int16_t slot, int16_t output);

// What the SAT's channel (0 the input stage, 1 or 2 an output after it) does to the signal now
// (impulse response at 48 kHz, 1.0 unity): its live parameters and switched-on FIRs read from the
// unit over its link; the editor's own images are left as they are. Empty when the unit cannot
// be read. Blocks for the reads.
std::optional<std::vector<double>> ReadSatChannelPath(int16_t device, int channel);
}  // namespace editor::ModFirTransfer
