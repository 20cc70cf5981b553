#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// Per-device FIR and MIR tap storage of SAT devices (the 24-bit format is common/ZazPayload.h's).
namespace editor::FirTaps {

constexpr int kDeviceSlots = 25;          // slots 1..24 used, as DeviceTable
constexpr int kInputFirTaps = 1024;       // per input FIR slot
constexpr int kOutputFirTaps = 512;       // per output FIR / MIR
constexpr int kMirModeTaps = 256;         // of an output block the unit holds in output modes above 1
constexpr int kResponsePoints = 6827;     // one value per frequency-grid point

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

}  // namespace editor::FirTaps
