#pragma once
#include "platform/audio/AudioIo.h"

#include <memory>
#include <string>
#include <vector>

class RtAudio;

namespace platform::audio {

// Which ports the JACK card's channels reach. Empty lists mean the server's physical ports
// (its system capture and playback ports); a test routes the channels through its own client.
struct RtAudioSettings {
    std::vector<std::string> jackOutputPorts;  // channel i of the card plays into port i
    std::vector<std::string> jackInputPorts;   // channel i of the card records port i
    bool listAlsa = true;                      // also offer the ALSA cards
    std::string jackStreamName;                // the stream's client name; empty: a unique one
};

// The computer's sound cards. A running JACK server is one card, "JACK", whose channels are its
// ports: the stream is a client of its own, joined to the chosen ports only. ALSA cards follow,
// through RtAudio, each by device, a channel by its first channel. Without a server or a card the
// list is empty.
class RtAudioIo final : public AudioIo {
public:
    static constexpr const char* kJackCardName = "JACK";

    explicit RtAudioIo(RtAudioSettings settings = {});
    ~RtAudioIo() override;

    std::vector<AudioCard> cards(std::string* error = nullptr) override;
    std::string open(int card, int output, int input, int rate, int blockFrames, Callback callback) override;
    std::string start() override;
    void stop() override;

private:
    struct Jack;
    std::string openJack(std::unique_ptr<Jack> jack, int rate, Callback callback);
    std::string startJack();
    static int onBlock(void* output, void* input, unsigned int frames, double time, unsigned int status, void* self);

    RtAudioSettings m_settings;
    std::unique_ptr<RtAudio> m_rtAudio;
    std::unique_ptr<Jack> m_jack;  // an open JACK stream
    Callback m_callback;
};

}  // namespace platform::audio
