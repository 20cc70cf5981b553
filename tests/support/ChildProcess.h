#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

// A program a test runs beside itself (a server, a peer), started without a shell and ended by
// its own process id.
class ChildProcess {
public:
    // argv[0] is looked up on PATH. The child's standard output goes to `outputFd` when one is
    // given (the write end of a pipe the test reads), else nowhere; its errors go nowhere.
    explicit ChildProcess(const std::vector<std::string>& argv, int outputFd = -1);
    ~ChildProcess();  // ends it (SIGTERM, then SIGKILL after 2 s) and reaps it
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    bool started() const { return m_pid > 0; }
    bool exited();                 // it ended by itself or was ended
    void end(int signal);          // sends the signal and reaps it
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

}  // namespace testsupport
