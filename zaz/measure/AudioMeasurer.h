#pragma once
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform::audio {
class AudioIo;
class SweepMeasurement;
}  // namespace platform::audio

// The measuring object of the room-EQ program's measuring dialogs: an IR measurement or a
// microphone test on a card's channels, polled from the window thread. A thin face of the sweep
// measurement both programs share; tests put a scripted one in its place.
namespace zaz {

class AudioMeasurer {
public:
    virtual ~AudioMeasurer() = default;
    // Start an IR measurement whose IR reaches lengthMs after the pre-window, or a microphone
    // test: empty when it runs, else the reason as the user reads it. rate is set to the rate used.
    virtual QString StartIrMeasurement(int32_t driver, int32_t input, int32_t output, int32_t& rate, int32_t lengthMs,
                                       const QString& sweepPath, const QString& inversePath) = 0;
    virtual QString StartMicTest(int32_t driver, int32_t input, int32_t output, int32_t& rate,
                                 const QString& sweepPath) = 0;
    virtual int32_t State() = 0;        // 1 measuring, 2 computing, 3 finished; other: nothing yet
    virtual int32_t TestRunning() = 0;  // not 0 while a test runs
    virtual float Peak() = 0;           // the input's peak, 1.0 full scale
    virtual int32_t Progress() = 0;     // 0..100
    // The measured IR once finished; nothing when the measurement gave none.
    virtual std::optional<std::vector<double>> Samples() = 0;
    // Why the last run gave no IR, as the user reads it; empty when nothing failed.
    virtual QString ErrorText() = 0;
    // Ends whatever runs; the card has stopped when it returns.
    virtual void Stop() = 0;
};

// The sweep measurement on a card set.
std::unique_ptr<AudioMeasurer> makeSweepMeasurer(std::shared_ptr<platform::audio::AudioIo> cards);

// The program's measuring object, made by the window at its load; none until then.
AudioMeasurer* audioMeasurer();
void installAudioMeasurer(std::unique_ptr<AudioMeasurer> measurer);  // nullptr: none

}  // namespace zaz
