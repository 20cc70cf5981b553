#pragma once
#include "tests/support/ChildProcess.h"

#include <memory>
#include <string>

// A JACK server of the test's own on the dummy driver (paced in real time, no sound card), and
// the helper programs a test runs as JACK clients (each a ChildProcess).
namespace testsupport {

class JackDummyServer {
public:
    // Starts `jackd -n <name> --no-realtime --sync -d dummy -r 48000 -p 256` and points
    // the client library of this process at it (JACK_DEFAULT_SERVER). ready() is false when it
    // did not accept a client within 10 s; error() says why. The server waits for every client
    // in each cycle (--sync): without real-time priority on a busy machine a late client would
    // otherwise lose blocks of what it plays or records.
    JackDummyServer();
    ~JackDummyServer();
    bool ready() const { return m_ready; }
    const std::string& error() const { return m_error; }
    const std::string& name() const { return m_name; }
    // Ends the server mid-run, as a user stopping it would. (A killed server leaves its entry in
    // the library's server table, which holds eight: the machine would refuse servers for good.)
    void kill();

private:
    std::string m_name;
    std::unique_ptr<ChildProcess> m_process;
    bool m_ready = false;
    std::string m_error;
};

// Waits until the server lists the port (at most 10 s).
bool waitForJackPort(const std::string& port);

}  // namespace testsupport
