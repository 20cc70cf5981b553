/*
 * Presents the cards of several layers as one list with running numbers and passes a stream on to
 * the layer that owns the chosen number. open finds that layer by counting through the cards and
 * remembers it; start and stop then talk to that layer alone, so start needs a successful open
 * before it.
 */
#include "platform/audio/AudioIo.h"

#include "platform/audio/RtAudioIo.h"
#include "platform/audio/SimAudioIo.h"
#include "platform/roomeq/SyntheticRooms.h"

#include <utility>

namespace platform::audio {

AudioIoSet::AudioIoSet(std::vector<std::shared_ptr<AudioIo>> layers) : m_layers(std::move(layers)) {}

std::vector<AudioCard> AudioIoSet::cards(std::string* error) {
    std::vector<AudioCard> all;
    std::string first;
    for (const auto& layer : m_layers) {
        std::string why;
        for (AudioCard& card : layer->cards(&why)) all.push_back(std::move(card));
        // Keeps the earliest layer's reason only; the layers after a failed one are still listed.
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
        // With two cards in the first layer and one in the second, card 2 passes the first layer
        // (first becomes 2) and opens as card 0 of the second.
        if (card >= first && card < first + count) {
            std::string error = layer->open(card - first, output, input, rate, blockFrames, std::move(callback));
            // Set only on success, so start after a failed open reports a closed card. The raw
            // pointer stays valid because m_layers shares ownership of the layer.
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

std::shared_ptr<AudioIo> makeCardSet(CardSetOptions options) {
    std::vector<std::shared_ptr<AudioIo>> layers{std::make_shared<RtAudioIo>()};
    if (options.simulatedRoom) {
        SimAudioSettings room;
        room.room.roomIr = roomeq::makeRoom(roomeq::RoomKind::Speaker, 1);
        room.paced = options.paced;
        room.pathBeforeRoom = std::move(options.unitPath);
        // Added last, so the real cards have the same numbers with or without the room.
        layers.push_back(std::make_shared<SimAudioIo>(room));
    }
    return std::make_shared<AudioIoSet>(std::move(layers));
}

}  // namespace platform::audio
