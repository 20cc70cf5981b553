#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// Per-device FIR and MIR tap storage of SAT devices and the 24-bit tap format the devices use.
namespace editor::FirTaps {

constexpr int kDeviceSlots = 25;          // slots 1..24 used, as DeviceTable
constexpr int kInputFirTaps = 1024;       // per input FIR slot
constexpr int kOutputFirTaps = 512;       // per output FIR / MIR
constexpr int kResponsePoints = 6827;     // one value per frequency-grid point
constexpr int32_t kTapOne = 0x200000;     // 1.0 in the device format (21 fractional bits)
constexpr int32_t kTapMaxRaw = 0x7FFFFF;  // just below +4.0
constexpr int32_t kTapMinRaw = 0x800000;  // -4.0 as a 24-bit pattern

// Taps are held as the 24-bit pattern the device stores (0..0xFFFFFF), never sign-extended.
using InputTaps = std::array<std::array<int32_t, kInputFirTaps>, 2>;    // [slot 0/1][tap]
using OutputTaps = std::array<std::array<int32_t, kOutputFirTaps>, 2>;  // [output 1/2 at 0/1][tap]

struct Response {
    std::vector<double> magnitude;  // dB, kResponsePoints values
    std::vector<double> phase;      // radians, delay-free, kResponsePoints values
};

struct State {
    std::vector<InputTaps> InputFirTaps;             // [device]
    std::vector<OutputTaps> OutputFirTaps;           // [device]
    // Four FIR names per device: input slots 0 and 1, outputs 1 and 2 (16 characters each).
    std::vector<std::array<QString, 4>> FirNames;    // [device]
    std::vector<std::array<Response, 2>> InputFirResponse;   // [device][slot]
    std::vector<std::array<Response, 2>> OutputFirResponse;  // [device][output - 1]
    std::vector<std::array<double, 2>> OutputFirLatency;     // [device][output - 1], ms
};

State& state();
void reset();  // taps, names and responses all zero/empty

// 24-bit pattern -> value: raw / 2^21, two's complement over 24 bits (0x800000 is -4.0).
double TapToValue(int32_t raw);
// Value -> 24-bit pattern, rounded half to even. Values outside the range saturate
// (+4.0 and above give 0x7FFFFF, below -4.0 give 0x800000) instead of wrapping round.
int32_t ValueToTap(double value);
// Three bytes, most significant first; only the low 24 bits of raw are used.
void TapToBytes(int32_t raw, uint8_t* out);
int32_t TapFromBytes(const uint8_t* in);

}  // namespace editor::FirTaps
