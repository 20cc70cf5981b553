/*
 * Plays the sound card's part one block at a time, on the caller's thread. open() keeps the
 * callback and block size, start() lets pump() run them, and stop() drops the callback, so a
 * stream must be opened again before it can restart. The mutex covers the call log, the stream
 * state and the played samples.
 */
#include "tests/support/FakeAudioIo.h"

#include <algorithm>

namespace testsupport {

std::vector<platform::audio::AudioCard> FakeAudioIo::cards(std::string* error) {
    if (error) *error = listError;
    return cardList;
}

std::string FakeAudioIo::open(int card, int output, int input, int rate, int blockFrames, Callback callback) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back("open " + std::to_string(card) + " " + std::to_string(output) + " " + std::to_string(input) +
                      " " + std::to_string(rate) + " " + std::to_string(blockFrames));
    if (!openError.empty()) return openError;
    m_callback = std::move(callback);
    m_block = blockFrames;
    return {};
}

std::string FakeAudioIo::start() {
    std::lock_guard lock(m_mutex);
    m_calls.push_back("start");
    if (!startError.empty()) return startError;
    m_running = bool(m_callback);
    return m_running ? std::string() : std::string("not open");
}

void FakeAudioIo::stop() {
    std::lock_guard lock(m_mutex);
    m_calls.push_back("stop");
    m_running = false;
    m_callback = nullptr;
}

// Runs whole blocks: 600 frames with a block of 256 play 768.
bool FakeAudioIo::pump(long frames) {
    std::vector<float> in, out;
    for (long done = 0; done < frames;) {
        Callback callback;
        {
            std::lock_guard lock(m_mutex);
            if (!m_running) return false;
            // Copied under the lock but called outside it, so the callback may itself call stop()
            // or calls() without deadlock.
            callback = m_callback;
        }
        in.resize(size_t(m_block));
        out.assign(size_t(m_block), 0.0f);
        // m_recorded is not reset, so a later pump continues in capture where the last one ended.
        for (float& v : in) v = m_recorded < capture.size() ? capture[m_recorded++] : inputLevel;
        callback(in.data(), out.data(), m_block);
        std::lock_guard lock(m_mutex);
        m_played.insert(m_played.end(), out.begin(), out.end());
        done += m_block;
    }
    return true;
}

std::vector<std::string> FakeAudioIo::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<float> FakeAudioIo::played() const {
    std::lock_guard lock(m_mutex);
    return m_played;
}

}  // namespace testsupport
