#pragma once
#include "platform/audio/AudioIo.h"
#include "platform/roomeq/SimulatedRoomDevice.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::audio {

// A sound card whose output reaches its input through a simulated room, run block by block on
// its own thread: the measuring code's test bench, and a way to try the measurements without
// hardware. Its one card has one output and one input.
struct SimAudioSettings {
    roomeq::SimulatedRoomSettings room;
    bool paced = false;           // blocks at the card's real rate; else as fast as they compute
    // Faults.
    bool refuseOpen = false;      // open() fails with a message
    bool silentInput = false;     // the input records nothing at all
    bool clipping = false;        // the input is driven far beyond full scale
    long stopAfterFrames = -1;    // the stream stops by itself after so many frames (-1 never)
    // A filter before the room, asked for at each open (the unit measured through); none when not
    // set or when it gives nothing.
    std::function<std::vector<double>()> pathBeforeRoom;
};

class SimAudioIo final : public AudioIo {
public:
    static constexpr const char* kCardName = "Simulated room";

    explicit SimAudioIo(SimAudioSettings settings = {});
    ~SimAudioIo() override;

    // Takes effect at the next open().
    void setSettings(const SimAudioSettings& settings);
    SimAudioSettings settings() const;
    // Frames the running or last stream has processed.
    long framesProcessed() const { return m_frames.load(); }
    // Whether the stream's thread still calls back.
    bool running() const { return m_running.load(); }

    std::vector<AudioCard> cards(std::string* error = nullptr) override;
    std::string open(int card, int output, int input, int rate, int blockFrames, Callback callback) override;
    std::string start() override;
    void stop() override;

private:
    void run();

    mutable std::mutex m_mutex;  // guards m_settings
    SimAudioSettings m_settings;
    SimAudioSettings m_openSettings;
    int m_block = 0;
    Callback m_callback;
    bool m_open = false;
    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_running{false};
    std::atomic<long> m_frames{0};
};

}  // namespace platform::audio
