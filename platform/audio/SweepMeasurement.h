#pragma once
#include "platform/audio/AudioIo.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::roomeq {
class SweepDeconvolver;
}

namespace platform::audio {

// The sweep measurement both programs take: the shipped sweep is played on one output of a card
// while one input records, and the impulse response is computed from the recording with the
// shipped inverse. A run ends by itself: a measurement once its IR is computed, a microphone test
// once the sweep has played. The object is polled from the window thread; its own threads are
// the card's callback and one worker for the computation.
class SweepMeasurement {
public:
    enum State : int32_t { Idle = 0, Measuring = 1, Computing = 2, Finished = 3 };
    static constexpr int kBlockFrames = 256;
    // What a measurement records beyond the sweep: 0.5 s for the card's latency, 1.5 s of tail.
    static constexpr int kExtraFrames = 96000;
    // A microphone test plays on this long after the sweep (its tail reaches the meter).
    static constexpr int kTestTailFrames = 14400;
    static constexpr float kSmallestPeak = 1e-9f;

    explicit SweepMeasurement(std::shared_ptr<AudioIo> io);
    ~SweepMeasurement();  // stops
    SweepMeasurement(const SweepMeasurement&) = delete;
    SweepMeasurement& operator=(const SweepMeasurement&) = delete;

    // Starts a measurement on the card's channels (indices into the card list) and returns at
    // once: empty when started, else the reason, and nothing runs. rate receives the rate used.
    // lengthMs: how much of the IR after its peak is returned (after 100 ms before it).
    std::string startMeasurement(int32_t card, int32_t input, int32_t output, int32_t& rate, int32_t lengthMs,
                                 const std::string& sweepPath, const std::string& inversePath);
    // Starts a microphone test: the sweep played once while the input is metered.
    std::string startTest(int32_t card, int32_t input, int32_t output, int32_t& rate, const std::string& sweepPath);
    // Ends whatever runs; blocks until the card and the worker have stopped.
    void stop();

    State state() const { return State(m_state.load()); }
    bool testRunning() const { return m_testRunning.load(); }
    // The input's largest magnitude over the last 100 ms, 1.0 full scale; never below
    // kSmallestPeak, so its logarithm always exists.
    float peak() const { return m_peak.load(); }
    int32_t progress() const { return m_progress.load(); }
    // The measured IR once Finished, its peak kPreSamples from the start; empty when the
    // recording could not be used, and error() says why.
    std::vector<double> impulseResponse() const;
    std::string error() const;
    // The delay of the IR's peak behind the start of the played sweep, in frames (the card's
    // latency and the path's own), once Finished with an IR.
    int32_t delayFrames() const { return m_delay.load(); }

private:
    std::string begin(int32_t card, int32_t input, int32_t output, int32_t& rate, bool test,
                      const std::string& sweepPath, const std::string& inversePath, int32_t lengthMs);
    void process(const float* input, float* output, int frames);
    void work();

    std::shared_ptr<AudioIo> m_io;
    // Made by each start, read by the callback, so kept unchanged while it runs.
    std::vector<float> m_sweep;
    std::unique_ptr<roomeq::SweepDeconvolver> m_deconvolver;
    std::vector<float> m_capture;
    long m_runFrames = 0;   // frames the run plays and records
    bool m_test = false;
    int32_t m_lengthMs = 1000;
    long m_position = 0;    // callback thread only
    float m_blockPeak = 0.0f;
    long m_peakFrames = 0;

    std::atomic<int32_t> m_state{Idle};
    std::atomic<bool> m_testRunning{false};
    std::atomic<float> m_peak{kSmallestPeak};
    std::atomic<int32_t> m_progress{0};
    std::atomic<bool> m_recorded{false};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<int32_t> m_delay{0};
    std::thread m_worker;

    mutable std::mutex m_resultMutex;
    std::vector<double> m_ir;
    std::string m_error;
};

// Reads a mono 48 kHz measuring signal (the shipped sweep or inverse); empty when it cannot,
// and error says why.
std::vector<double> readMeasuringSignal(const std::string& path, std::string& error);

}  // namespace platform::audio
