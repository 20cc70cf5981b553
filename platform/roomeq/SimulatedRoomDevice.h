#pragma once
#include "platform/roomeq/Fft.h"
#include "platform/roomeq/RoomEqEngine.h"

#include <complex>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace platform::roomeq {

// A sound card whose output reaches its input through a room: what the measuring code is tested
// on instead of real hardware. The path is output -> static nonlinearity (the amplifier and
// driver) -> room IR -> delay -> white noise -> input gain -> the converter's +-1 limit.
struct SimulatedRoomSettings {
    std::vector<double> roomIr{1.0};  // 48 kHz
    double latencySamples = 1234.0;   // a fractional part is realised as a band-limited delay
    double noiseDbfs = -80.0;         // RMS of the added white noise; below -300 none
    double h2 = 0.0;                  // y = x + h2 x^2 + h3 x^3
    double h3 = 0.0;
    double inputGain = 1.0;
    uint64_t seed = 1;                // of the noise
};

class SimulatedRoomDevice {
public:
    explicit SimulatedRoomDevice(SimulatedRoomSettings settings);

    // Plays `output` and records for output.size() + extraSamples samples. Same result for the
    // same settings and seed.
    std::vector<double> playAndRecord(const std::vector<double>& output, int extraSamples) const;
    const SimulatedRoomSettings& settings() const { return m_settings; }
    // The linear part of the path (room behind the latency, fraction included), `length` samples.
    std::vector<double> pathIr(int length) const;

private:
    SimulatedRoomSettings m_settings;
};

// The same path for a sound card that runs it block by block: what the input records while each
// block of the output plays. The path's linear part is a uniformly partitioned convolution, so a
// block costs the same however long the room; the noise follows the same seed on every run.
// Every array is made by the constructor: process() allocates nothing.
class SimulatedRoomStream {
public:
    SimulatedRoomStream(const SimulatedRoomSettings& settings, int blockFrames);
    int blockFrames() const { return m_block; }
    // out: the blockFrames() samples played; in receives the blockFrames() samples recorded.
    void process(const float* out, float* in);

private:
    SimulatedRoomSettings m_settings;
    int m_block;
    int m_partitions = 0;
    std::vector<AlignedVector<Complex>> m_pathSpectra;   // one per partition
    std::vector<AlignedVector<Complex>> m_inputSpectra;  // ring of recent blocks
    int m_newest = 0;
    AlignedVector<double> m_window;                      // previous and current driven block
    AlignedVector<Complex> m_sum;
    AlignedVector<double> m_wet;
    std::mt19937_64 m_rng;
    std::normal_distribution<double> m_noise;
};

// The linear convolution of two signals (a.size() + b.size() - 1 samples): filters in series.
std::vector<double> convolveSignals(const std::vector<double>& a, const std::vector<double>& b);

// One sweep measurement through a simulated device, as the measuring objects run it.
struct SimulatedMeasurement {
    std::vector<double> capture;      // what the input recorded
    std::vector<double> ir;           // the returned IR, peak at sweep::kPreSamples
    int deconvolvedPeak = 0;          // the IR peak's index in the deconvolved signal
    int measuredDelay = 0;            // deconvolvedPeak - (sweep length - 1)
    std::string error;                // the capture check's message; ir empty when set
};

// Capture length: the sweep, 0.5 s allowance for the device's latency and 1.5 s of tail.
constexpr int kCaptureExtraSamples = 96000;

SimulatedMeasurement measureThroughDevice(const SimulatedRoomSettings& settings, int lengthMs = 1000);

// The same measurement taken on to the response the program loads (ComputeIrResponse): axis A,
// dB, degrees. `status` is BadRate-free by construction; a refused capture leaves it Empty.
struct SimulatedResponse {
    SimulatedMeasurement measurement;
    ResponseInput response;
    InputStatus status = InputStatus::Empty;
};
SimulatedResponse measureResponseThroughDevice(const SimulatedRoomSettings& settings, int lengthMs = 1000);

}  // namespace platform::roomeq
