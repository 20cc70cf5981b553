#include "tests/support/JackServer.h"

#include <jack/jack.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testsupport {

namespace {
using Clock = std::chrono::steady_clock;

// The client library keeps a table of servers, eight for the whole machine, and a server that
// ends with a client still attached leaves its entry behind. An entry is freed only by the next
// server of the same name: so the names come from a small pool, each free one tried in turn, and
// the table never fills up however many tests have run.
constexpr int kServerNames = 6;
std::string poolServerName(int slot) {
    return "naxo-test-" + std::to_string(getuid()) + "-" + std::to_string(slot % kServerNames);
}

// The client library reports every failed attempt while the server starts up: those are
// expected and go nowhere.
void quiet(const char*) {}

// A client of the test's server, or none when it does not answer.
jack_client_t* openClient(const std::string& server) {
    jack_status_t status{};
    return jack_client_open("naxo-probe", jack_options_t(JackNoStartServer | JackServerName), &status,
                            server.c_str());
}
}  // namespace

JackDummyServer::JackDummyServer() {
    // The handler in place before (the program's own, once it listed the cards) comes back after
    // the start: a test of what the program does with the library's messages sees its own.
    void (*const previous)(const char*) = jack_error_callback;
    jack_set_error_function(quiet);
    // Other test programs may run servers of their own at the same time: start at a slot of this
    // process's own and pass over a name that answers or whose server ends at once (taken).
    for (int i = 0; i < kServerNames && !m_ready; ++i) {
        m_name = poolServerName(int(getpid()) + i);
        if (jack_client_t* other = openClient(m_name)) {
            jack_client_close(other);
            m_error = "every JACK test server name is taken";
            continue;
        }
        m_process = std::make_unique<ChildProcess>(std::vector<std::string>{
            "jackd", "-n", m_name, "--no-realtime", "--sync", "-d", "dummy", "-r", "48000", "-p", "256"});
        if (!m_process->started()) {
            m_error = "jackd could not be started (is the jackd2 package installed?)";
            break;
        }
        const auto limit = Clock::now() + std::chrono::seconds(10);
        jack_client_t* probe = nullptr;
        while (Clock::now() < limit && !m_process->exited() && !probe) {
            probe = openClient(m_name);
            if (!probe) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_ready = probe != nullptr;
        if (probe) jack_client_close(probe);
        if (!m_ready && !m_process->exited()) {
            m_error = "jackd accepted no client within 10 s";
            break;
        }
        if (!m_ready) m_error = "jackd ended at once";
    }
    jack_set_error_function(previous);
    if (m_ready) {
        m_error.clear();
        setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
    }
}

JackDummyServer::~JackDummyServer() { unsetenv("JACK_DEFAULT_SERVER"); }

void JackDummyServer::kill() {
    if (m_process) m_process->end(SIGTERM);
}

bool waitForJackPort(const std::string& port) {
    const char* server = std::getenv("JACK_DEFAULT_SERVER");
    jack_client_t* client = openClient(server ? server : "default");
    if (!client) return false;
    bool found = false;
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (!found && Clock::now() < limit) {
        found = jack_port_by_name(client, port.c_str()) != nullptr;
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    jack_client_close(client);
    return found;
}

}  // namespace testsupport
