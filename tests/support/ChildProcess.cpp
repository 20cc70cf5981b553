/*
 * Starts a program with its output redirected and sees to it that it is reaped. The pid is set
 * only by a successful start and m_reaped only after a wait; the two together decide whether a
 * signal may still be sent.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace testsupport {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, int outputFd) {
    std::vector<char*> args;
    // The pointers refer to argv's own strings, which outlive the spawn call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child's descriptors change; the caller still has to close its own write end to see
    // the pipe end.
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (m_pid <= 0 || m_reaped) return;
    ::kill(m_pid, SIGTERM);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!exited() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!m_reaped) end(SIGKILL);
}

bool ChildProcess::exited() {
    if (m_pid <= 0 || m_reaped) return true;
    int status = 0;
    // With WNOHANG the call returns 0 while the child runs. Once reaped, the pid may pass to
    // another process, hence the flag.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) m_reaped = true;
    return m_reaped;
}

void ChildProcess::end(int signal) {
    if (m_pid <= 0 || m_reaped) return;
    ::kill(m_pid, signal);
    // Blocks until the child is gone, so the signal must be one that ends it.
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_reaped = true;
}

}  // namespace testsupport
