/*
 * Owns the engine between Init and Close and passes its events on as signals of its own. After
 * Close, Init can build a fresh engine.
 */
#include "zaz/app/ZazAudio.h"

#include "platform/audio/ZazEngine.h"

namespace zaz {

ZazAudioSettings& zazAudioSettings() {
    static ZazAudioSettings settings;
    return settings;
}

ZazAudio::ZazAudio(QObject* parent) : QObject(parent) {}

ZazAudio::~ZazAudio() { Close(); }

void ZazAudio::Init() {
    if (m_engine) return;
    // Read only while an engine is being made, so the setting must be in place before Init.
    const auto& make = zazAudioSettings().computation;
    m_engine = make ? std::make_unique<platform::audio::ZazEngine>(make())
                    : std::make_unique<platform::audio::ZazEngine>();
    connect(m_engine.get(), &platform::audio::ZazEngine::StartProcessing, this, &ZazAudio::StartProcessing);
    connect(m_engine.get(), &platform::audio::ZazEngine::DataAvailable, this, &ZazAudio::DataAvailable);
    connect(m_engine.get(), &platform::audio::ZazEngine::EndProcessing, this, &ZazAudio::EndProcessing);
}

void ZazAudio::Close() { m_engine.reset(); }

}  // namespace zaz
