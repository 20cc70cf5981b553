/*
 * Exchanges framed messages over a loopback TCP socket, with a reader thread that splits the byte
 * stream into frames. A request the responder answers goes to the answered list, and other
 * messages go to the inbox, from which the test's thread takes them while pumping its event loop.
 * The client connects first and then starts the reader; the server starts the reader on its
 * listening socket and lets it accept. Closing joins the reader before the descriptors go.
 */
#include "tests/support/RawLinkPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

std::vector<uint8_t> rawMessage(uint8_t kind, uint32_t counter, std::span<const uint8_t> body) {
    std::vector<uint8_t> out(7 + body.size());
    // A header of 7 bytes precedes the body. A body of 300 bytes gives out[5] = 1 and out[6] = 44,
    // as 1 * 256 + 44 = 300. The length field has 16 bits, so a body may hold at most 65535 bytes.
    out[0] = kind;
    for (int i = 0; i < 4; ++i) out[size_t(1 + i)] = uint8_t(counter >> (24 - 8 * i));
    out[5] = uint8_t(body.size() >> 8);
    out[6] = uint8_t(body.size());
    std::copy(body.begin(), body.end(), out.begin() + 7);
    return out;
}

RawLinkPeer::~RawLinkPeer() { close(); }

void RawLinkPeer::setResponder(Responder responder) {
    std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
}

bool RawLinkPeer::sendRaw(std::span<const uint8_t> bytes) {
    // The test's thread and the reader's replies both write here; the lock keeps one frame's bytes
    // from landing inside another's. MSG_NOSIGNAL turns a write to a closed connection into an
    // error return instead of a SIGPIPE that would end the test run.
    std::lock_guard lock(m_writeMutex);
    const int fd = m_fd.load();
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        done += size_t(sent);
    }
    return true;
}

namespace {

// Waits up to timeoutMs for done(), the calling thread's event loop running meanwhile.
template <typename Done>
bool pumpUntil(Done done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so a timeout of 0 still finds what has already
    // arrived.
    while (!done()) {
        if (clock.elapsed() >= timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

}  // namespace

bool RawLinkPeer::peek(int timeoutMs) {
    return pumpUntil([this] {
        std::lock_guard lock(m_mutex);
        return !m_inbox.empty();
    }, timeoutMs);
}

std::optional<RawMessage> RawLinkPeer::next(int timeoutMs) {
    if (!peek(timeoutMs)) return std::nullopt;
    // The reader only appends to the inbox, so the message peek() saw is still there, provided a
    // single thread calls next().
    std::lock_guard lock(m_mutex);
    RawMessage message = std::move(m_inbox.front());
    m_inbox.pop_front();
    return message;
}

bool RawLinkPeer::waitClosed(int timeoutMs) {
    return pumpUntil([this] { return m_closed.load(); }, timeoutMs);
}

std::vector<RawMessage> RawLinkPeer::answered() const {
    std::lock_guard lock(m_mutex);
    return m_answered;
}

void RawLinkPeer::close() {
    // The reader polls these descriptors, so it is joined before they are closed; a closed number
    // could be reused for another file.
    stopReading();
    const int fd = m_fd.exchange(-1);
    if (fd >= 0) ::close(fd);
    if (m_listenFd >= 0) ::close(m_listenFd);
    m_listenFd = -1;
}

void RawLinkPeer::drop() {
    // Shuts the connection down without joining the reader, which is why a responder, running on
    // that very thread, can call it.
    const int fd = m_fd.load();
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void RawLinkPeer::startReading(int fd) {
    m_fd = fd;
    m_stop = false;
    m_reader = std::thread([this] { run(); });
}

void RawLinkPeer::stopReading() {
    m_stop = true;
    if (m_reader.joinable()) m_reader.join();
}

void RawLinkPeer::run() {
    // A server first takes its one client and that client's hello.
    if (m_fd.load() < 0) {
        int fd = -1;
        while (!m_stop && fd < 0) {
            pollfd p{m_listenFd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) fd = ::accept(m_listenFd, nullptr, nullptr);
        }
        if (fd < 0) return;
        std::vector<uint8_t> hello;
        while (!m_stop && hello.size() < m_helloBytes) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            // Read one byte at a time, so that message bytes following the hello stay in the
            // socket for the frame loop.
            uint8_t byte = 0;
            const ssize_t got = ::recv(fd, &byte, 1, 0);
            if (got <= 0) {
                m_closed = true;
                break;
            }
            hello.push_back(byte);
        }
        {
            std::lock_guard lock(m_mutex);
            m_hello = hello;
        }
        // The hello and the descriptor are both stored before m_helloDone is set, so after
        // waitForClient() a test can read the one and send on the other. A client that closes
        // early leaves a short hello and still sets the flag.
        m_fd = fd;
        m_helloDone = true;
    }
    std::vector<uint8_t> buffer;
    while (!m_stop && !m_closed) {
        pollfd p{m_fd.load(), POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        uint8_t chunk[4096];
        const ssize_t got = ::recv(m_fd.load(), chunk, sizeof chunk, 0);
        if (got <= 0) {
            if (got < 0 && errno == EINTR) continue;
            m_closed = true;
            break;
        }
        buffer.insert(buffer.end(), chunk, chunk + got);
        // One recv may hold part of a frame or several. With a length field of 300 the loop waits
        // for 307 bytes, takes them off the front and looks again at the rest.
        while (buffer.size() >= 7) {
            const size_t length = size_t(buffer[5]) << 8 | buffer[6];
            if (buffer.size() < 7 + length) break;
            RawMessage message;
            message.kind = buffer[0];
            message.counter = uint32_t(buffer[1]) << 24 | uint32_t(buffer[2]) << 16 | uint32_t(buffer[3]) << 8 | buffer[4];
            message.body.assign(buffer.begin() + 7, buffer.begin() + ptrdiff_t(7 + length));
            buffer.erase(buffer.begin(), buffer.begin() + ptrdiff_t(7 + length));
            std::optional<std::vector<uint8_t>> answer;
            {
                // The responder runs with m_mutex held, so it must not call setResponder(),
                // answered() or next(), which lock the same mutex.
                std::lock_guard lock(m_mutex);
                if (message.kind == 1 && m_responder) answer = m_responder(message);
                if (answer) m_answered.push_back(message);
                else m_inbox.push_back(message);
            }
            // Sent after the lock is released, so a slow write does not hold up a thread reading
            // the inbox.
            if (answer) reply(++m_replyCounter, *answer);
        }
    }
}

bool RawLinkClient::connect(uint16_t port, std::span<const uint8_t> hello) {
    close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return false;
    }
    startReading(fd);
    return sendRaw(hello);
}

RawLinkServer::RawLinkServer(size_t helloBytes) {
    m_helloBytes = helloBytes;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    // The port in the address is 0, so the system picks a free one and getsockname() reads it
    // back. On failure port() stays 0 and no reader starts.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return;
    }
    m_listenFd = fd;
    m_port = ntohs(addr.sin_port);
    startReading(-1);
}

RawLinkServer::~RawLinkServer() { close(); }

bool RawLinkServer::waitForClient(int timeoutMs) {
    return pumpUntil([this] { return m_helloDone.load(); }, timeoutMs);
}

std::vector<uint8_t> RawLinkServer::hello() const {
    std::lock_guard lock(m_mutex);
    return m_hello;
}

}  // namespace testsupport
