#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

// One sound card as the measuring code offers it: its name and the names of its channels.
struct AudioCard {
    std::string name;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
};

// A duplex stream of one output and one input channel of one card, as the measurements use it.
// The callback runs on the card's own thread: it gets the block just recorded and fills the
// block to play, and must neither allocate nor lock.
class AudioIo {
public:
    using Callback = std::function<void(const float* input, float* output, int frames)>;

    virtual ~AudioIo() = default;

    // The cards this computer has now; none is an empty list. error receives why a listing
    // failed (empty when it did not).
    virtual std::vector<AudioCard> cards(std::string* error = nullptr) = 0;
    // Opens the card's channels (indices into cards()) at `rate` Hz in blocks of `blockFrames`.
    // Empty when open, else the reason as the user reads it; an open stream is closed first.
    virtual std::string open(int card, int output, int input, int rate, int blockFrames, Callback callback) = 0;
    // Starts the callbacks; empty when running, else the reason.
    virtual std::string start() = 0;
    // Ends the callbacks and closes the stream: when it returns the callback runs no more.
    // Safe when nothing is open, and when the card went away.
    virtual void stop() = 0;
};

// The cards of several layers as one list, in the order given: the editor's real cards and, when
// asked for, the simulated room behind them.
class AudioIoSet final : public AudioIo {
public:
    explicit AudioIoSet(std::vector<std::shared_ptr<AudioIo>> layers);
    std::vector<AudioCard> cards(std::string* error = nullptr) override;
    std::string open(int card, int output, int input, int rate, int blockFrames, Callback callback) override;
    std::string start() override;
    void stop() override;

private:
    std::vector<std::shared_ptr<AudioIo>> m_layers;
    AudioIo* m_open = nullptr;
};

struct CardSetOptions {
    bool simulatedRoom = false;  // the simulated room after the computer's cards
    bool paced = true;           // the room plays at a real card's pace, else as fast as it computes
    // What the unit being measured does to the signal before it reaches the loudspeaker (impulse
    // response at 48 kHz, 1.0 unity; nothing for none). The simulated room asks for it each time
    // it opens, on the thread that opens it, so a measurement hears the corrections the unit
    // holds at that moment.
    std::function<std::vector<double>()> unitPath;
};

// The computer's cards and, when asked for, the simulated room after them (a loudspeaker in a
// small room): what both programs offer for their measurements.
std::shared_ptr<AudioIo> makeCardSet(CardSetOptions options);

}  // namespace platform::audio
