// The simulator's request parser, fed a connection's bytes: whatever comes, the simulator keeps
// serving, and every frame it takes gets exactly one framed reply of the length the protocol
// gives its command, in order.
#include "common/ProtocolConstants.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/devicesim/SimDevice.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>

namespace P = common::Protocol;

namespace {
devicesim::SimDevice* g_sim = nullptr;
std::vector<uint8_t>* g_memory = nullptr;

int connectToSim() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    FUZZ_CHECK(fd >= 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(g_sim->port());
    ::inet_pton(AF_INET, g_sim->config().address.c_str(), &addr.sin_addr);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // Interrupted (see below), the connect goes on by itself: wait for it to finish.
        FUZZ_CHECK(errno == EINTR);
        pollfd p{fd, POLLOUT, 0};
        while (::poll(&p, 1, 10000) < 0) FUZZ_CHECK(errno == EINTR);
        int error = 0;
        socklen_t length = sizeof error;
        FUZZ_CHECK(::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0);
    }
    return fd;
}

// The journal of one connection, once the simulator has noted its hang-up.
std::vector<devicesim::Event> journalUntilHangUp() {
    for (;;) {
        std::vector<devicesim::Event> events = g_sim->events();
        for (const devicesim::Event& e : events)
            if (e.kind == devicesim::EventKind::Disconnected) return events;
        FUZZ_CHECK(g_sim->waitForEvents(events.size() + 1, 10000));
    }
}

// The reply length of a command as the protocol gives it, for a SAT unit.
size_t replyLength(const devicesim::Frame& f) {
    switch (f.command) {
    case P::kCmdIdentify: return P::kIdentifyReplyLength;
    case P::kCmdProbe: return P::kProbeReplyLength;
    case P::kCmdBlockRead: return size_t(f.blockLength) + 5;
    case P::kCmdStatus: return 23;
    case P::kCmdRelease: return 13;
    case P::kCmdHandshake: return 13;
    default: return 5;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    devicesim::Config config;
    config.address = "127.0.0.1";
    g_sim = new devicesim::SimDevice(config);
    std::string error;
    if (!g_sim->start(&error)) {
        std::fprintf(stderr, "simulator did not start: %s\n", error.c_str());
        std::abort();
    }
    g_memory = new std::vector<uint8_t>(g_sim->read(0, devicesim::SimDevice::kMemorySize));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_sim->clearReceived();
    const int fd = connectToSim();
    // libFuzzer's watchdog alarm interrupts the calls below now and then: an interrupted call is
    // made again, it says nothing about the simulator.
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        FUZZ_CHECK(n > 0);
        sent += size_t(n);
    }
    ::shutdown(fd, SHUT_WR);
    // Kept from input to input and only ever grown: replies run to megabytes, and a buffer grown
    // anew for each input would cost more than the simulator's work.
    static std::vector<uint8_t> replies(1 << 20);
    size_t got = 0;
    // The simulator closes its end once it has answered everything; silence means it hangs.
    // Replies can run to megabytes and take seconds on a busy machine: only a pause counts.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        FUZZ_CHECK(left.count() > 0);
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        FUZZ_CHECK(ready == 1);
        if (replies.size() - got < 65536) replies.resize(2 * replies.size());
        const ssize_t n = ::recv(fd, replies.data() + got, replies.size() - got, 0);
        if (n < 0 && errno == EINTR) continue;
        FUZZ_CHECK(n >= 0);
        if (n == 0) break;
        got += size_t(n);
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    }
    ::close(fd);
    // The simulator frees the connection before it notes the hang-up: waiting for that note keeps
    // its frees within this input, so that the leak check does not take them for a leak.
    const std::vector<devicesim::Event> journal = journalUntilHangUp();
    std::vector<const devicesim::Frame*> frames;
    for (const devicesim::Event& e : journal)
        if (e.kind == devicesim::EventKind::Frame) frames.push_back(&e.frame);

    size_t at = 0;
    for (const devicesim::Frame* f : frames) {
        const size_t length = replyLength(*f);
        FUZZ_CHECK(at + length <= got);
        FUZZ_CHECK(replies[at] == P::kFrameStart && replies[at + length - 1] == P::kFrameEnd);
        at += length;
    }
    FUZZ_CHECK(at == got);
    // Every command but the exchanges that only ask may change the unit's memory: the next
    // input starts from the memory as at start.
    for (const devicesim::Frame* f : frames)
        if (f->command != P::kCmdIdentify && f->command != P::kCmdProbe && f->command != P::kCmdBlockRead &&
            f->command != P::kCmdStatus && f->command != P::kCmdRelease && f->command != P::kCmdHandshake) {
            g_sim->write(0, *g_memory);
            break;
        }
    return 0;
}
