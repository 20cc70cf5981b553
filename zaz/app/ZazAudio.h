#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform::audio {
class ZazComputation;
class ZazEngine;
}

// The audio object of the room-EQ program (gAudio): created and initialised once when the main
// window loads, it hands out the engine (gZaz) and is closed when the window closes, which stops
// the engine and drops any computation under way.
namespace zaz {

struct ZazAudioSettings {
    // What the engine computes with; empty: the engine's own algorithms. Tests stall it.
    std::function<std::unique_ptr<platform::audio::ZazComputation>()> computation;
};
ZazAudioSettings& zazAudioSettings();

class ZazAudio : public QObject {
    Q_OBJECT
public:
    explicit ZazAudio(QObject* parent = nullptr);
    ~ZazAudio() override;

    // Makes the engine; a second call keeps the first.
    void Init();
    // The engine, or nullptr before Init and after Close.
    platform::audio::ZazEngine* gZaz() const { return m_engine.get(); }
    void Close();

signals:
    // The engine's events, delivered on the window thread.
    void StartProcessing();
    void DataAvailable();
    void EndProcessing();

private:
    std::unique_ptr<platform::audio::ZazEngine> m_engine;
};

}  // namespace zaz
