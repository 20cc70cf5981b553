#include "platform/audio/RtAudioIo.h"

#include <QLoggingCategory>
#include <RtAudio.h>
#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

// What the sound-card libraries say for themselves (an ALSA configuration without a card, a JACK
// server that is not there) is noise to the user, who sees the card list; it stays at hand for us:
// QT_LOGGING_RULES="naxo.audio.libraries.debug=true".
Q_LOGGING_CATEGORY(lcAudioLibraries, "naxo.audio.libraries", QtInfoMsg)

namespace platform::audio {

namespace {

void alsaMessage(const char* file, int line, const char* function, int error, const char* format, ...) {
    if (!lcAudioLibraries().isDebugEnabled()) return;
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    qCDebug(lcAudioLibraries, "ALSA %s:%d (%s) %s%s%s", file ? file : "", line, function ? function : "", text,
            error ? ": " : "", error ? snd_strerror(error) : "");
}

void jackMessage(const char* text) { qCDebug(lcAudioLibraries, "JACK %s", text ? text : ""); }

// Once per process, before either library is first used; they keep the handlers for good.
void quietAudioLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(&alsaMessage);
        jack_set_error_function(&jackMessage);
        jack_set_info_function(&jackMessage);
    });
}

// A short-lived client of a running server, for its port list and for connections; none when
// no server runs (libjack is told never to start one).
class JackClient {
public:
    explicit JackClient(const std::string& name) {
        jack_status_t status{};
        m_client = jack_client_open(name.c_str(), JackNoStartServer, &status);
    }
    ~JackClient() {
        if (m_client) jack_client_close(m_client);
    }
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;
    jack_client_t* get() const { return m_client; }

    std::vector<std::string> physicalPorts(unsigned long direction) const {
        std::vector<std::string> names;
        if (!m_client) return names;
        const char** ports = jack_get_ports(m_client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | direction);
        for (const char** p = ports; p && *p; ++p) names.emplace_back(*p);
        if (ports) jack_free(ports);
        return names;
    }

private:
    jack_client_t* m_client = nullptr;
};

std::string uniqueName(const char* what) {
    static std::atomic<int> counter{0};
    return std::string("naxo-") + what + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

// The server's capture ports are its outputs, its playback ports its inputs.
std::vector<std::string> jackInputs(const JackClient& client, const RtAudioSettings& s) {
    return s.jackInputPorts.empty() ? client.physicalPorts(JackPortIsOutput) : s.jackInputPorts;
}
std::vector<std::string> jackOutputs(const JackClient& client, const RtAudioSettings& s) {
    return s.jackOutputPorts.empty() ? client.physicalPorts(JackPortIsInput) : s.jackOutputPorts;
}

std::vector<std::string> numbered(const char* what, unsigned int count) {
    std::vector<std::string> names;
    for (unsigned int i = 1; i <= count; ++i) names.push_back(std::string(what) + " " + std::to_string(i));
    return names;
}

struct AlsaDevice {
    unsigned int id;
    AudioCard card;
};

std::vector<AlsaDevice> alsaDevices(std::string* error) {
    std::vector<AlsaDevice> devices;
    try {
        RtAudio alsa(RtAudio::LINUX_ALSA);
        alsa.showWarnings(false);
        const unsigned int count = alsa.getDeviceCount();
        for (unsigned int id = 0; id < count; ++id) {
            const RtAudio::DeviceInfo info = alsa.getDeviceInfo(id);
            if (!info.probed || info.outputChannels == 0 || info.inputChannels == 0) continue;
            devices.push_back({id, {info.name, numbered("Input", info.inputChannels), numbered("Output", info.outputChannels)}});
        }
    } catch (const RtAudioError& e) {
        if (error && error->empty()) *error = e.getMessage();
    }
    return devices;
}

}  // namespace

// An open stream on the JACK card: a client of our own rather than the library's, so that a
// server going away is only noted here. (The library closes its client from the server's shutdown
// notice on a thread of its own, racing the notice's own thread, which it then cancels.)
struct RtAudioIo::Jack {
    jack_client_t* client = nullptr;
    jack_port_t* ourOut = nullptr;
    jack_port_t* ourIn = nullptr;
    std::string streamName;
    std::string outputPort, inputPort;  // the chosen ports
    Callback* callback = nullptr;
    std::atomic<bool> serverGone{false};  // the server ended or dropped the client

    static int process(jack_nframes_t frames, void* self) {
        auto* jack = static_cast<Jack*>(self);
        const auto* in = static_cast<const float*>(jack_port_get_buffer(jack->ourIn, frames));
        auto* out = static_cast<float*>(jack_port_get_buffer(jack->ourOut, frames));
        (*jack->callback)(in, out, int(frames));
        return 0;
    }
    static void shutdown(void* self) { static_cast<Jack*>(self)->serverGone.store(true); }
};

RtAudioIo::RtAudioIo(RtAudioSettings settings) : m_settings(std::move(settings)) { quietAudioLibraries(); }

RtAudioIo::~RtAudioIo() { stop(); }

std::vector<AudioCard> RtAudioIo::cards(std::string* error) {
    if (error) error->clear();
    std::vector<AudioCard> list;
    const JackClient jack(uniqueName("list"));
    if (jack.get()) list.push_back({kJackCardName, jackInputs(jack, m_settings), jackOutputs(jack, m_settings)});
    if (m_settings.listAlsa) {
        for (AlsaDevice& device : alsaDevices(error)) list.push_back(std::move(device.card));
    }
    return list;
}

int RtAudioIo::onBlock(void* output, void* input, unsigned int frames, double, unsigned int, void* self) {
    auto* io = static_cast<RtAudioIo*>(self);
    io->m_callback(static_cast<const float*>(input), static_cast<float*>(output), int(frames));
    return 0;
}

std::string RtAudioIo::open(int card, int output, int input, int rate, int blockFrames, Callback callback) {
    stop();
    if (!callback) return "Nothing to play.";
    auto jack = std::make_unique<Jack>();
    int alsaIndex = card;
    {
        const JackClient client(uniqueName("list"));
        if (client.get()) {
            if (card == 0) {
                const std::vector<std::string> outs = jackOutputs(client, m_settings);
                const std::vector<std::string> ins = jackInputs(client, m_settings);
                if (output < 0 || output >= int(outs.size()) || input < 0 || input >= int(ins.size()))
                    return "The sound card or channel is not available.";
                jack->outputPort = outs[size_t(output)];
                jack->inputPort = ins[size_t(input)];
            }
            --alsaIndex;
        }
    }
    if (!jack->outputPort.empty()) return openJack(std::move(jack), rate, std::move(callback));
    std::vector<AlsaDevice> devices = m_settings.listAlsa ? alsaDevices(nullptr) : std::vector<AlsaDevice>{};
    if (alsaIndex < 0 || alsaIndex >= int(devices.size())) return "The sound card is not available.";
    const AlsaDevice& device = devices[size_t(alsaIndex)];
    if (output < 0 || output >= int(device.card.outputs.size()) || input < 0 ||
        input >= int(device.card.inputs.size()))
        return "The sound card or channel is not available.";
    RtAudio::StreamParameters out, in;
    out.nChannels = in.nChannels = 1;
    out.deviceId = in.deviceId = device.id;
    out.firstChannel = unsigned(output);
    in.firstChannel = unsigned(input);
    try {
        auto rt = std::make_unique<RtAudio>(RtAudio::LINUX_ALSA);
        rt->showWarnings(false);
        unsigned int frames = unsigned(blockFrames);
        m_callback = std::move(callback);
        rt->openStream(&out, &in, RTAUDIO_FLOAT32, unsigned(rate), &frames, &RtAudioIo::onBlock, this);
        m_rtAudio = std::move(rt);
    } catch (const RtAudioError& e) {
        m_callback = nullptr;
        return e.getMessage();
    }
    return {};
}

std::string RtAudioIo::openJack(std::unique_ptr<Jack> jack, int rate, Callback callback) {
    jack->streamName = m_settings.jackStreamName.empty() ? uniqueName("measure") : m_settings.jackStreamName;
    jack_status_t status{};
    jack->client = jack_client_open(jack->streamName.c_str(), JackNoStartServer, &status);
    if (!jack->client) return "The JACK server is not available.";
    const jack_nframes_t serverRate = jack_get_sample_rate(jack->client);
    const char* failure = nullptr;
    if (rate <= 0 || serverRate != jack_nframes_t(rate)) {
        failure = "The JACK server does not run at this sample rate.";
    } else {
        jack->ourOut = jack_port_register(jack->client, "outport 0", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        jack->ourIn = jack_port_register(jack->client, "inport 0", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        if (!jack->ourOut || !jack->ourIn) failure = "The JACK ports cannot be made.";
    }
    if (failure) {
        jack_client_close(jack->client);
        return failure;
    }
    m_callback = std::move(callback);
    jack->callback = &m_callback;
    jack_set_process_callback(jack->client, &Jack::process, jack.get());
    jack_on_shutdown(jack->client, &Jack::shutdown, jack.get());
    m_jack = std::move(jack);
    return {};
}

std::string RtAudioIo::start() {
    if (m_jack) return startJack();
    if (!m_rtAudio) return "The sound card is not open.";
    try {
        m_rtAudio->startStream();
    } catch (const RtAudioError& e) {
        return e.getMessage();
    }
    return {};
}

std::string RtAudioIo::startJack() {
    jack_client_t* c = m_jack->client;
    // Ports can be joined only once their client runs.
    if (jack_activate(c) != 0) {
        stop();
        return "The JACK stream cannot be started.";
    }
    const std::string ourOut = m_jack->streamName + ":outport 0";
    const std::string ourIn = m_jack->streamName + ":inport 0";
    // A connection that exists already (a stream looped onto itself) is as good as a new one.
    const auto join = [c](const std::string& from, const std::string& to) {
        const int result = jack_connect(c, from.c_str(), to.c_str());
        return result == 0 || result == EEXIST;
    };
    if (!join(ourOut, m_jack->outputPort) || !join(m_jack->inputPort, ourIn)) {
        const std::string error =
            "The JACK ports " + m_jack->outputPort + " and " + m_jack->inputPort + " cannot be connected.";
        stop();
        return error;
    }
    return {};
}

void RtAudioIo::stop() {
    if (m_jack) {
        if (m_jack->serverGone.load()) {
            // A client whose server went away is never closed: closing it cancels its process
            // thread, which may still be inside the library's own shutdown handling. It and its
            // few kilobytes are left, once per server that went away; no block reaches us again.
            static_cast<void>(m_jack.release());
        } else {
            jack_client_close(m_jack->client);  // deactivates first: no block runs after it
            m_jack.reset();
        }
    }
    if (m_rtAudio) {
        // A card that went away makes these fail: it is closed all the same.
        try {
            if (m_rtAudio->isStreamRunning()) m_rtAudio->stopStream();
        } catch (const RtAudioError&) {
        }
        try {
            if (m_rtAudio->isStreamOpen()) m_rtAudio->closeStream();
        } catch (const RtAudioError&) {
        }
        m_rtAudio.reset();
    }
    m_callback = nullptr;
}

}  // namespace platform::audio
