#pragma once
#include "platform/audio/AudioIo.h"

#include <mutex>
#include <string>
#include <vector>

// A sound-card layer a test scripts: its cards and channels, a listing error, refusals to open or
// start, and what the input records. Nothing runs by itself: pump() calls the callback on the
// test's thread, so a test decides when each block of the sweep plays.
namespace testsupport {

class FakeAudioIo final : public platform::audio::AudioIo {
public:
    std::vector<platform::audio::AudioCard> cardList;
    std::string listError;   // cards() reports it, with whatever cardList holds
    std::string openError;   // open() refuses with it
    std::string startError;  // start() refuses with it
    std::vector<float> capture;  // what the input records first
    float inputLevel = 0.0f;     // what it records after capture, sample after sample

    std::vector<platform::audio::AudioCard> cards(std::string* error = nullptr) override;
    std::string open(int card, int output, int input, int rate, int blockFrames, Callback callback) override;
    std::string start() override;
    void stop() override;

    // Runs the callback for `frames` frames in blocks of the opened size; false when no stream
    // runs (never opened and started, or stopped).
    bool pump(long frames);
    std::vector<std::string> calls() const;  // "open 0 1 0 48000 256", "start", "stop"
    std::vector<float> played() const;       // everything the callback played

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::vector<float> m_played;
    Callback m_callback;
    int m_block = 0;
    bool m_running = false;
    size_t m_recorded = 0;
};

}  // namespace testsupport
