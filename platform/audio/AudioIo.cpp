#include "platform/audio/AudioIo.h"

#include <utility>

namespace platform::audio {

AudioIoSet::AudioIoSet(std::vector<std::shared_ptr<AudioIo>> layers) : m_layers(std::move(layers)) {}

std::vector<AudioCard> AudioIoSet::cards(std::string* error) {
    std::vector<AudioCard> all;
    std::string first;
    for (const auto& layer : m_layers) {
        std::string why;
        for (AudioCard& card : layer->cards(&why)) all.push_back(std::move(card));
        if (first.empty()) first = why;
    }
    if (error) *error = first;
    return all;
}

std::string AudioIoSet::open(int card, int output, int input, int rate, int blockFrames, Callback callback) {
    stop();
    // Each layer is listed again: a card may have come or gone since the list was shown.
    int first = 0;
    for (const auto& layer : m_layers) {
        const int count = int(layer->cards().size());
        if (card >= first && card < first + count) {
            std::string error = layer->open(card - first, output, input, rate, blockFrames, std::move(callback));
            if (error.empty()) m_open = layer.get();
            return error;
        }
        first += count;
    }
    return "The sound card is not available.";
}

std::string AudioIoSet::start() { return m_open ? m_open->start() : "The sound card is not open."; }

void AudioIoSet::stop() {
    if (m_open) m_open->stop();
    m_open = nullptr;
}

}  // namespace platform::audio
