/*
 * Keeps one TCP connection per channel number and moves whole frames over it under time limits.
 * open() fills a channel's slot, then write() and read() are meant to alternate on it, sharing a
 * flag that tells whether the last reply arrived complete. Channel 0 is refused throughout. scan()
 * stands apart: it probes many addresses at once with short-lived sockets and touches no channel.
 */
#include "platform/transport/TcpTransport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll() would take a negative time-out as an endless wait. Less than one
// millisecond left counts as 0.
int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

bool parseAddress(const std::string& text, sockaddr_in& out, uint16_t port) {
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    return inet_pton(AF_INET, text.c_str(), &out.sin_addr) == 1;
}

// Returns a descriptor whose connection may still be under way, or -1. The caller owns it, waits
// for it to become writable and then asks connectFinished() for the outcome.
int startConnect(const sockaddr_in& addr) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A socket turns writable when its connection attempt fails as well, so the pending socket error
// is what separates success from refusal.
bool connectFinished(int fd) {
    int error = 0;
    socklen_t len = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

}  // namespace

TcpTransport::TcpTransport() : TcpTransport(Settings{}) {}

TcpTransport::TcpTransport(Settings settings) : m_settings(settings) {
    // -1 marks a free slot; 0 would be a valid descriptor.
    m_fds.fill(-1);
    m_settled.fill(false);
    m_receiveTimeoutMs.fill(-1);
}

TcpTransport::~TcpTransport() { closeAll(); }

int32_t TcpTransport::open(int channel, const std::string& address, uint16_t port, int timeoutMs) {
    if (channel <= 0 || channel >= kChannels) return BadChannel;
    // Any earlier connection on the channel is closed first, even if the new address then proves
    // invalid.
    close(channel);
    sockaddr_in addr;
    if (!parseAddress(address, addr, port)) return BadAddress;
    const int fd = startConnect(addr);
    if (fd < 0) return Refused;
    pollfd p{fd, POLLOUT, 0};
    // The socket is still non-blocking here, which lets poll() bound the connection time instead
    // of the system's much longer limit.
    const int n = ::poll(&p, 1, effective(timeoutMs, m_settings.openTimeoutMs));
    if (n <= 0) {
        ::close(fd);
        return TimedOut;
    }
    if (!connectFinished(fd)) {
        ::close(fd);
        return Refused;
    }
    // Reads wait in the kernel (see read); writes and drains ask not to wait per call.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fds[size_t(channel)] = fd;
    // The slot's leftovers from a previous connection are reset. The new socket has no receive
    // time-out yet, and -1 can't equal the positive value read() compares it with, so the first
    // read sets one.
    m_settled[size_t(channel)] = false;
    m_receiveTimeoutMs[size_t(channel)] = -1;
    return Ok;
}

int32_t TcpTransport::write(int channel, std::span<const uint8_t> bytes) {
    if (channel <= 0 || channel >= kChannels) return BadChannel;
    const int fd = m_fds[size_t(channel)];
    if (fd < 0) return Closed;
    // A read that ended early may leave its reply on the way: drop what came since, so a late
    // reply to an earlier frame is never taken for the reply to this one. While every reply
    // came whole nothing can be waiting, and the check is skipped.
    if (!m_settled[size_t(channel)]) {
        uint8_t stale[512];
        for (;;) {
            const ssize_t got = ::recv(fd, stale, sizeof stale, MSG_DONTWAIT);
            if (got > 0) continue;
            if (got == 0) return Closed;  // the peer has gone: writing would only fill a dead socket
            break;
        }
        m_settled[size_t(channel)] = true;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_settings.writeTimeoutMs);
    size_t done = 0;
    while (done < bytes.size()) {
        // The socket itself is blocking by now, so the no-wait flag is needed to keep the deadline
        // in charge. MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE
        // that would end the process.
        const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            done += size_t(sent);
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return Failed;
        // Reached when the send buffer is full or a signal interrupted the call. The wait uses
        // what is left of one deadline for the whole frame.
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, remainingMs(deadline)) <= 0) return TimedOut;
    }
    return Ok;
}

int32_t TcpTransport::read(int channel, std::span<uint8_t> buffer, int timeoutMs) {
    std::fill(buffer.begin(), buffer.end(), uint8_t(0));
    if (channel <= 0 || channel >= kChannels) return BadChannel;
    const int fd = m_fds[size_t(channel)];
    if (fd < 0) return Closed;
    const int timeout = effective(timeoutMs, m_settings.readTimeoutMs);
    if (timeout <= 0) return TimedOut;
    // One waiting receive for the whole reply, bounded by the socket's receive time-out (set
    // only when it changes): the fewest calls between a frame and its reply.
    if (m_receiveTimeoutMs[size_t(channel)] != timeout) {
        // Split into seconds and microseconds: 1500 ms becomes 1 s and 500000 µs.
        timeval tv{timeout / 1000, (timeout % 1000) * 1000};
        if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) return Failed;
        m_receiveTimeoutMs[size_t(channel)] = timeout;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
    // Cleared before receiving, so every early return below leaves it false and the next write()
    // drains the socket first.
    m_settled[size_t(channel)] = false;  // until the whole reply is in
    size_t done = 0;
    // MSG_WAITALL makes the kernel gather the full reply, so the usual case takes a single pass
    // through the loop.
    ssize_t got = ::recv(fd, buffer.data(), buffer.size(), MSG_WAITALL);
    for (;;) {
        if (got > 0) {
            done += size_t(got);
            if (done == buffer.size()) break;
        } else if (got == 0) {
            // The peer has closed. The descriptor stays in its slot until close() or a new open().
            return Closed;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return TimedOut;
        } else if (errno != EINTR) {
            return Failed;
        }
        // A part alone means the time ran out or a signal cut the wait: whatever is left of the
        // time goes to waiting for the rest.
        const int left = remainingMs(deadline);
        if (left <= 0) return TimedOut;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, left);
        if (ready == 0) return TimedOut;
        // When poll() itself failed, its errno is kept for the next pass: EINTR waits again,
        // anything else returns Failed.
        got = ready < 0 ? -1 : ::recv(fd, buffer.data() + done, buffer.size() - done, MSG_DONTWAIT);
        // Relabelled because the branch above reads EAGAIN as an expired time-out, while here time
        // remains and the loop should wait again.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) errno = EINTR;  // woken without data
    }
    m_settled[size_t(channel)] = true;
    return Ok;
}

void TcpTransport::close(int channel) {
    if (channel <= 0 || channel >= kChannels) return;
    int& fd = m_fds[size_t(channel)];
    if (fd >= 0) ::close(fd);
    // Clearing the slot makes a repeated close harmless and stops the reused descriptor number
    // from being closed by mistake.
    fd = -1;
}

bool TcpTransport::isOpen(int channel) const {
    return channel > 0 && channel < kChannels && m_fds[size_t(channel)] >= 0;
}

void TcpTransport::closeAll() {
    for (int c = 1; c < kChannels; ++c) close(c);
}

std::vector<std::string> TcpTransport::hostAddresses() const {
    // The flag decides, not the list's content, so an empty override yields no addresses at all.
    if (m_hostOverridden) return m_hostOverride;
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface may have no address, in which case the pointer is null. Loopback is not
        // filtered out.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out.emplace_back(text);
    }
    ::freeifaddrs(list);
    return out;
}

void TcpTransport::setHostAddresses(std::vector<std::string> addresses) {
    m_hostOverride = std::move(addresses);
    m_hostOverridden = true;
}

// All connections start together and share one deadline, so with a 200 ms limit fifty silent
// addresses cost about 200 ms of waiting, not ten seconds. Hits are reported through scanResponse
// as they settle; the result is Ok even when nothing answered.
int32_t TcpTransport::scan(const std::vector<std::string>& addresses, uint16_t port, int timeoutMs) {
    struct Pending { int fd; std::string address; };
    std::vector<Pending> pending;
    for (const auto& a : addresses) {
        sockaddr_in addr;
        // Addresses that don't parse, or whose connection fails at once, are skipped without a
        // report.
        if (!parseAddress(a, addr, port)) continue;
        const int fd = startConnect(addr);
        if (fd >= 0) pending.push_back({fd, a});
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(effective(timeoutMs, m_settings.openTimeoutMs));
    while (!pending.empty()) {
        std::vector<pollfd> polls;
        for (const auto& p : pending) polls.push_back({p.fd, POLLOUT, 0});
        const int n = ::poll(polls.data(), polls.size(), remainingMs(deadline));
        if (n <= 0) break;
        std::vector<Pending> still;
        for (size_t i = 0; i < pending.size(); ++i) {
            // No event means the attempt is still open and goes into the next round. Any event,
            // errors included, settles it.
            if (polls[i].revents == 0) {
                still.push_back(pending[i]);
                continue;
            }
            const bool found = connectFinished(pending[i].fd);
            ::close(pending[i].fd);
            // The probe socket is closed before the callback runs, so the callback can open its
            // own connection to that address.
            if (found && scanResponse) scanResponse(pending[i].address);
        }
        pending.swap(still);
    }
    // Whatever remains ran out of time or was left by a failed poll(); these sockets are still
    // owned here and must be closed.
    for (const auto& p : pending) ::close(p.fd);
    return Ok;
}

}  // namespace platform
