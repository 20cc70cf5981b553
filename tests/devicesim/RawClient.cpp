/*
 * Implements the test client's socket handling and builds the frames it sends. A test calls
 * connectTo once, then sends frames and collects replies with receive, which also notes when the
 * connection has ended. The frame builders are free functions that only return bytes.
 */
#include "tests/devicesim/RawClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace simtest {

RawClient::~RawClient() {
    if (m_fd >= 0) ::close(m_fd);
}

bool RawClient::connectTo(const std::string& address, uint16_t port) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    // Each frame and acknowledgement goes out at once, as the editor's link sends them.
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

void RawClient::send(const Bytes& b) {
    // MSG_NOSIGNAL turns a write to a closed connection into a failed assertion instead of a
    // SIGPIPE that would end the test program. The assertion leaves only this function, so the
    // caller runs on.
    ASSERT_EQ(::send(m_fd, b.data(), b.size(), MSG_NOSIGNAL), ssize_t(b.size()));
}

Bytes RawClient::receive(size_t max, int timeoutMs) {
    Bytes out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < max) {
        // The deadline is fixed once, so data trickling in cannot stretch the wait.
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
        if (left <= 0) break;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) break;
        uint8_t buf[1024];
        // Never takes more than the caller asked for; further bytes stay in the socket for the
        // next receive.
        const ssize_t n = ::recv(m_fd, buf, std::min(sizeof buf, max - out.size()), 0);
        if (n <= 0) {
            m_closed = true;
            break;
        }
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

Bytes frame(uint8_t address, uint8_t command, std::array<uint8_t, 8> p) {
    Bytes f(13);
    f[0] = 0xF0;
    f[1] = 0x78;
    f[2] = address;
    f[3] = command;
    std::copy(p.begin(), p.end(), f.begin() + 4);
    f[12] = 0xF7;
    return f;
}

Bytes readFrame(uint32_t address, uint16_t length) {
    return frame(0x21, 22, {uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address), uint8_t(length >> 8),
                            uint8_t(length), 0, 0, 0});
}

Bytes writeFrame(uint32_t address, const Bytes& data) {
    // Nine bytes of head, the data, and the closing 0xF7. The length field has 16 bits, so data
    // may hold at most 65535 bytes.
    Bytes f(data.size() + 10);
    const uint8_t head[] = {0xF0, 0x78, 0x21, 23, uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address),
                            uint8_t(data.size() >> 8), uint8_t(data.size())};
    std::copy(std::begin(head), std::end(head), f.begin());
    std::copy(data.begin(), data.end(), f.begin() + 9);
    f.back() = 0xF7;
    return f;
}

}  // namespace simtest
