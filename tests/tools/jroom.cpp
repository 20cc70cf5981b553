// A room in a JACK graph for tests: a client "<name>" whose port out plays its port in convolved
// with an impulse response read from a raw 32-bit float file. Runs until it is ended.
#include <jack/jack.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace {
// Filled by main before the client is activated and from then on used by process alone, so it
// needs no lock.
struct Room {
    jack_port_t* in = nullptr;
    jack_port_t* out = nullptr;
    std::vector<float> ir;
    std::vector<float> history;  // the last ir.size() input samples, a ring
    size_t next = 0;
};

// A signal handler may safely write only such a flag; the loop in main looks at it every 20 ms.
volatile sig_atomic_t g_end = 0;
void onSignal(int) { g_end = 1; }

// Runs on JACK's realtime thread, so it neither allocates nor waits; its cost is frames times
// taps.
int process(jack_nframes_t frames, void* arg) {
    auto* room = static_cast<Room*>(arg);
    const auto* in = static_cast<const float*>(jack_port_get_buffer(room->in, frames));
    auto* out = static_cast<float*>(jack_port_get_buffer(room->out, frames));
    const size_t taps = room->ir.size();
    for (jack_nframes_t n = 0; n < frames; ++n) {
        room->history[room->next] = in[n];
        double sum = 0.0;
        // The newest sample is already stored, so ir[0] weighs it without delay. With 4 taps and
        // next at 1, k = 0..3 reads slots 1, 0, 3, 2, newest to oldest. Adding taps first keeps
        // the unsigned index from wrapping below zero.
        for (size_t k = 0; k < taps; ++k) sum += double(room->ir[k]) * room->history[(room->next + taps - k) % taps];
        out[n] = float(sum);
        room->next = (room->next + 1) % taps;
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: jroom <client name> <impulse response, raw float32>\n");
        return 2;
    }
    Room room;
    std::ifstream file(argv[2], std::ios::binary);
    float v = 0.0f;
    while (file.read(reinterpret_cast<char*>(&v), sizeof v)) room.ir.push_back(v);
    if (room.ir.empty()) {
        std::fprintf(stderr, "jroom: no impulse response in %s\n", argv[2]);
        return 1;
    }
    // Zeros stand for silence before the first sample. The ring must be as long as ir, as both are
    // indexed modulo taps.
    room.history.assign(room.ir.size(), 0.0f);
    jack_status_t status{};
    jack_client_t* client = jack_client_open(argv[1], jack_options_t(JackNoStartServer | JackUseExactName), &status);
    if (!client) {
        std::fprintf(stderr, "jroom: no JACK server\n");
        return 1;
    }
    room.in = jack_port_register(client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    room.out = jack_port_register(client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    signal(SIGTERM, onSignal);
    signal(SIGINT, onSignal);
    // The callback has to be set before activation, which starts the calls to it.
    if (!room.in || !room.out || jack_set_process_callback(client, process, &room) != 0 || jack_activate(client) != 0) {
        jack_client_close(client);
        return 1;
    }
    while (!g_end) usleep(20000);
    // Closing ends the callbacks before room, which they point to, goes out of scope.
    jack_client_close(client);
    return 0;
}
