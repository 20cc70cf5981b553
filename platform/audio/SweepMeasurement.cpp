/*
 * Plays a sweep through an AudioIo, records the answer and turns it into an impulse response.
 * begin() reads the signals, resets the run's members and starts the card; process() then runs on
 * the card's callback, and work() on a worker thread polls m_recorded. Once the run is recorded,
 * the worker stops the card and, for a measurement, deconvolves the capture and stores the result
 * under m_resultMutex. The plain members need no lock because begin() writes them with both
 * threads stopped.
 */
#include "platform/audio/SweepMeasurement.h"

#include "platform/roomeq/RoomEqEngine.h"
#include "platform/roomeq/Sweep.h"

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace platform::audio {

namespace {
// A measuring signal longer than this is not one of ours; reading it could exhaust memory.
constexpr sf_count_t kLongestSignalFrames = sf_count_t(60) * roomeq::kSampleRate;
// 4800 frames at 48 kHz, which is 18.75 blocks of 256, so the window is counted by sample and may
// end inside a block.
constexpr long kPeakWindowFrames = roomeq::kSampleRate / 10;
}  // namespace

// A good signal has at least one sample, so begin() can take an empty result as failure.
std::vector<double> readMeasuringSignal(const std::string& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = "Cannot open the measuring signal " + path + ".";
        return {};
    }
    std::vector<double> samples;
    if (info.channels != 1 || info.samplerate != roomeq::kSampleRate || info.frames <= 0 ||
        info.frames > kLongestSignalFrames) {
        error = "The measuring signal " + path + " is not a mono 48000 Hz signal of at most 60 s.";
    } else {
        samples.resize(size_t(info.frames));
        const sf_count_t read = sf_readf_double(file, samples.data(), info.frames);
        // One value that is not finite would spread through the whole deconvolution.
        const bool finite = std::all_of(samples.begin(), samples.end(), [](double v) { return std::isfinite(v); });
        if (read != info.frames || !finite) {
            error = "The measuring signal " + path + " is damaged.";
            samples.clear();
        } else {
            error.clear();
        }
    }
    sf_close(file);
    return samples;
}

SweepMeasurement::SweepMeasurement(std::shared_ptr<AudioIo> io) : m_io(std::move(io)) {}

SweepMeasurement::~SweepMeasurement() { stop(); }

std::string SweepMeasurement::startMeasurement(int32_t card, int32_t input, int32_t output, int32_t& rate,
                                               int32_t lengthMs, const std::string& sweepPath,
                                               const std::string& inversePath) {
    return begin(card, input, output, rate, false, sweepPath, inversePath, lengthMs);
}

std::string SweepMeasurement::startTest(int32_t card, int32_t input, int32_t output, int32_t& rate,
                                        const std::string& sweepPath) {
    return begin(card, input, output, rate, true, sweepPath, {}, 0);
}

std::string SweepMeasurement::begin(int32_t card, int32_t input, int32_t output, int32_t& rate, bool test,
                                    const std::string& sweepPath, const std::string& inversePath,
                                    int32_t lengthMs) {
    stop();
    m_state = Idle;
    rate = roomeq::kSampleRate;
    std::string error;
    const std::vector<double> sweep = readMeasuringSignal(sweepPath, error);
    if (sweep.empty()) return error;
    std::unique_ptr<roomeq::SweepDeconvolver> deconvolver;
    if (!test) {
        const std::vector<double> inverse = readMeasuringSignal(inversePath, error);
        if (inverse.empty()) return error;
        deconvolver = std::make_unique<roomeq::SweepDeconvolver>(inverse);
        if (!deconvolver->error().empty()) return deconvolver->error();
    }

    m_sweep.assign(sweep.begin(), sweep.end());
    m_deconvolver = std::move(deconvolver);
    m_test = test;
    m_lengthMs = std::clamp(lengthMs, 0, 60000);
    // A sweep of 480000 frames gives a measurement of 576000 frames, or 2250 blocks.
    m_runFrames = long(sweep.size()) + (test ? kTestTailFrames : kExtraFrames);
    // Sized here so that the callback never allocates. For a test it stays empty, and the bounds
    // check in process() then records nothing.
    m_capture.assign(test ? 0 : size_t(m_runFrames), 0.0f);
    m_position = 0;
    m_blockPeak = 0.0f;
    m_peakFrames = 0;
    m_peak = kSmallestPeak;
    m_progress = 0;
    m_recorded = false;
    m_stopRequested = false;
    m_delay = 0;
    {
        std::lock_guard lock(m_resultMutex);
        m_ir.clear();
        m_error.clear();
    }

    error = m_io->open(card, output, input, roomeq::kSampleRate, kBlockFrames,
                       [this](const float* in, float* out, int frames) { process(in, out, frames); });
    if (error.empty()) {
        // Running before the first callback can see the end of the run.
        if (test) m_testRunning = true;
        else m_state = Measuring;
        error = m_io->start();
    }
    if (!error.empty()) {
        // Also reached when open() worked but start() failed, so the card has to be released. No
        // worker exists yet.
        m_io->stop();
        m_testRunning = false;
        m_state = Idle;
        return error;
    }
    m_worker = std::thread([this] { work(); });
    return {};
}

// Runs on the card's callback: it takes no lock and allocates nothing. Samples past the sweep go
// out as silence, and input past the capture is only metered.
void SweepMeasurement::process(const float* input, float* output, int frames) {
    const long played = long(m_sweep.size());
    for (int i = 0; i < frames; ++i) {
        const long at = m_position + i;
        output[i] = at < played ? m_sweep[size_t(at)] : 0.0f;
        if (at < long(m_capture.size())) m_capture[size_t(at)] = input[i];
        m_blockPeak = std::max(m_blockPeak, std::abs(input[i]));
        if (++m_peakFrames == kPeakWindowFrames) {
            m_peak = std::max(m_blockPeak, kSmallestPeak);
            m_blockPeak = 0.0f;
            m_peakFrames = 0;
        }
    }
    // The card may call back until the worker stops it. m_position then stays put, so these blocks
    // play silence and leave the progress alone.
    if (m_position >= m_runFrames) return;
    m_position += frames;
    m_progress = int32_t(std::min<long>(100, m_position * 100 / m_runFrames));
    // Stored last: a worker that sees it true also sees every sample written to m_capture.
    if (m_position >= m_runFrames) m_recorded = true;
}

void SweepMeasurement::work() {
    // The callback must not wait for anything, so the end of the recording is polled here.
    while (!m_recorded.load()) {
        if (m_stopRequested.load()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // After this no callback runs, so m_capture can be read freely. stop() joins this thread
    // before it stops the card itself, so the two do not do so at once.
    m_io->stop();
    if (m_test) {
        m_testRunning = false;
        return;
    }
    m_state = Computing;
    const std::vector<double> capture(m_capture.begin(), m_capture.end());
    std::string error = roomeq::checkCapture(capture);
    std::vector<double> ir;
    if (error.empty()) {
        int peak = 0;
        ir = roomeq::cutImpulseResponse(m_deconvolver->deconvolve(capture), m_lengthMs, &peak);
        // Convolving with an inverse of N samples puts an undelayed sweep's peak at N - 1. With N
        // = 48000 and the peak at 48479, the delay is 480 frames, or 10 ms.
        m_delay = peak - (m_deconvolver->inverseLength() - 1);
    }
    {
        std::lock_guard lock(m_resultMutex);
        m_ir = std::move(ir);
        m_error = std::move(error);
    }
    // Set after the result and the delay are stored, so a caller that polls Finished finds both
    // ready.
    m_state = Finished;
}

void SweepMeasurement::stop() {
    m_stopRequested = true;
    // A worker still waiting for the recording leaves within about 2 ms, but one already computing
    // is waited for until it is done.
    if (m_worker.joinable()) m_worker.join();
    m_io->stop();
    m_testRunning = false;
    int32_t running = Measuring;
    // Finished is left alone, so the result of a completed run outlasts stop(). A failed exchange
    // overwrites running with the actual state, hence the new value before the second try.
    if (!m_state.compare_exchange_strong(running, Idle)) {
        running = Computing;
        m_state.compare_exchange_strong(running, Idle);
    }
}

std::vector<double> SweepMeasurement::impulseResponse() const {
    std::lock_guard lock(m_resultMutex);
    return m_ir;
}

std::string SweepMeasurement::error() const {
    std::lock_guard lock(m_resultMutex);
    return m_error;
}

}  // namespace platform::audio
