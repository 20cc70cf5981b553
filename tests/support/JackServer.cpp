#include "tests/support/JackServer.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {
using Clock = std::chrono::steady_clock;

std::string uniqueServerName() {
    static int counter = 0;
    return "naxo-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

// The client library reports every failed attempt while the server starts up: those are
// expected, and only the rest is passed on.
std::atomic<bool> g_quiet{false};
void reportError(const char* message) {
    if (!g_quiet.load()) std::fprintf(stderr, "%s\n", message);
}

// A client of the test's server, or none when it does not answer.
jack_client_t* openClient(const std::string& server) {
    jack_status_t status{};
    return jack_client_open("naxo-probe", jack_options_t(JackNoStartServer | JackServerName), &status,
                            server.c_str());
}
}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (m_pid <= 0 || m_reaped) return;
    ::kill(m_pid, SIGTERM);
    const auto limit = Clock::now() + std::chrono::seconds(2);
    while (!exited() && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!m_reaped) end(SIGKILL);
}

bool ChildProcess::exited() {
    if (m_pid <= 0 || m_reaped) return true;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) m_reaped = true;
    return m_reaped;
}

void ChildProcess::end(int signal) {
    if (m_pid <= 0 || m_reaped) return;
    ::kill(m_pid, signal);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_reaped = true;
}

JackDummyServer::JackDummyServer()
    : m_name(uniqueServerName()),
      m_process({"jackd", "-n", m_name, "--no-realtime", "--sync", "-d", "dummy", "-r", "48000", "-p", "256"}) {
    if (!m_process.started()) {
        m_error = "jackd could not be started (is the jackd2 package installed?)";
        return;
    }
    setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
    jack_set_error_function(reportError);
    g_quiet = true;
    const auto limit = Clock::now() + std::chrono::seconds(10);
    jack_client_t* probe = nullptr;
    while (Clock::now() < limit && !m_process.exited() && !probe) {
        probe = openClient(m_name);
        if (!probe) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    g_quiet = false;
    m_ready = probe != nullptr;
    if (probe) jack_client_close(probe);
    if (!m_ready) m_error = m_process.exited() ? "jackd ended at once" : "jackd accepted no client within 10 s";
}

JackDummyServer::~JackDummyServer() { unsetenv("JACK_DEFAULT_SERVER"); }

void JackDummyServer::kill() { m_process.end(SIGTERM); }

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
