/*
 * Calls the audio callback from a thread of its own, handing it what the simulated room made of
 * the block it played before. open() checks the request and fixes the settings for the stream in
 * m_openSettings, start() launches run(), and stop() joins it. run() reads m_openSettings without
 * a lock, which works because open() stops any earlier thread before it writes there.
 */
#include "platform/audio/SimAudioIo.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace platform::audio {

SimAudioIo::SimAudioIo(SimAudioSettings settings) : m_settings(std::move(settings)) {}

SimAudioIo::~SimAudioIo() { stop(); }

void SimAudioIo::setSettings(const SimAudioSettings& settings) {
    std::lock_guard lock(m_mutex);
    m_settings = settings;
}

SimAudioSettings SimAudioIo::settings() const {
    std::lock_guard lock(m_mutex);
    return m_settings;
}

std::vector<AudioCard> SimAudioIo::cards(std::string* error) {
    if (error) error->clear();
    return {AudioCard{kCardName, {"Input 1"}, {"Output 1"}}};
}

std::string SimAudioIo::open(int card, int output, int input, int rate, int blockFrames, Callback callback) {
    stop();
    // A copy is taken so that pathBeforeRoom is called below without m_mutex held.
    const SimAudioSettings settings = this->settings();
    if (settings.refuseOpen) return "The simulated card refused to open.";
    if (card != 0 || output != 0 || input != 0) return "The sound card or channel is not available.";
    if (rate != roomeq::kSampleRate) return "The sound card cannot run at this sample rate.";
    if (blockFrames < 16 || blockFrames > 8192) return "The sound card cannot run with this block size.";
    if (!callback) return "Nothing to play.";
    m_openSettings = settings;
    if (settings.pathBeforeRoom) {
        // A unit that could not be read leaves the loudspeaker in its room as it is.
        const std::vector<double> path = settings.pathBeforeRoom();
        // Filter and room act in series, so one convolution puts both into the room's response and
        // run() needs no extra step.
        if (!path.empty()) m_openSettings.room.roomIr = roomeq::convolveSignals(path, settings.room.roomIr);
    }
    m_block = blockFrames;
    m_callback = std::move(callback);
    m_open = true;
    return {};
}

std::string SimAudioIo::start() {
    if (!m_open) return "The sound card is not open.";
    if (m_thread.joinable()) return {};
    m_stopRequested = false;
    m_frames = 0;
    // Set before the thread exists, so running() cannot miss a stream that has just started.
    m_running = true;
    m_thread = std::thread([this] { run(); });
    return {};
}

void SimAudioIo::stop() {
    m_stopRequested = true;
    // Joined before m_callback is cleared, as run() calls it unchecked. The callback itself must
    // not call stop(): a thread cannot join itself.
    if (m_thread.joinable()) m_thread.join();
    m_running = false;
    m_open = false;
    m_callback = nullptr;
}

void SimAudioIo::run() {
    const SimAudioSettings& s = m_openSettings;
    roomeq::SimulatedRoomSettings room = s.room;
    if (s.clipping) room.inputGain *= 1000.0;
    roomeq::SimulatedRoomStream stream(room, m_block);
    std::vector<float> recorded(size_t(m_block), 0.0f), played(size_t(m_block), 0.0f);
    const auto blockTime = std::chrono::duration<double>(double(m_block) / roomeq::kSampleRate);
    auto due = std::chrono::steady_clock::now();
    // A real card hands the callback what was recorded while the previous block played.
    while (!m_stopRequested.load()) {
        // Checked between blocks, so the stream ends on a whole block: with 1000 frames asked for
        // and blocks of 256, it stops after 1024.
        if (s.stopAfterFrames >= 0 && m_frames.load() >= s.stopAfterFrames) break;
        m_callback(recorded.data(), played.data(), m_block);
        stream.process(played.data(), recorded.data());
        if (s.silentInput) std::fill(recorded.begin(), recorded.end(), 0.0f);
        m_frames += m_block;
        if (s.paced) {
            // Counted on from the last due time rather than from now, so a late block does not
            // delay those after it.
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(blockTime);
            std::this_thread::sleep_until(due);
        }
    }
    m_running = false;
}

}  // namespace platform::audio
