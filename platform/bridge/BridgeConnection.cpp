/*
 * Exchanges framed requests and replies over one non-blocking socket. Bytes gather in m_buffer by
 * two routes: the notifier feeds process() from the event loop, while request() polls the socket
 * itself with the notifier off. m_waiting keeps the two apart. Failures go through fail(), which
 * closes the socket and lets the event loop report it.
 */
#include "platform/bridge/BridgeConnection.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::bridge {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting without end.
int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

}  // namespace

BridgeConnection::BridgeConnection(int fd, std::vector<uint8_t> alreadyRead, WhileWaiting policy, QObject* parent)
    : QObject(parent), m_fd(fd), m_policy(policy), m_buffer(std::move(alreadyRead)) {
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        if (m_waiting) return;
        if (!readAvailable()) {
            fail(Closed);
            return;
        }
        process();
    });
    // Left to the event loop, since the creator can set its handlers only after the constructor
    // returns.
    if (!m_buffer.empty()) processLater();
}

BridgeConnection::~BridgeConnection() {
    if (m_notifier) m_notifier->setEnabled(false);
    if (m_fd >= 0) ::close(m_fd);
}

// Sends the body, then alternates between taking messages from the buffer and polling for more.
// The deadline is fixed once, so requests handled in between do not extend it. A reply of the
// wrong length is still handed over and leaves the link open, as the framing is intact.
int32_t BridgeConnection::request(std::span<const uint8_t> body, size_t expectedLength, int timeoutMs,
                                  std::vector<uint8_t>& reply) {
    reply.clear();
    if (!isOpen()) return NotConnected;
    if (body.size() > kMaxBodyBytes) return TooLong;
    // A handler may delete this object during the wait; the guard shows it before any member is
    // touched again.
    QPointer<BridgeConnection> self(this);
    m_waiting = true;
    m_notifier->setEnabled(false);
    // Whatever came behind the reply, or was kept while waiting, goes to the event loop next.
    auto finish = [&](int32_t code) -> int32_t {
        if (!self) return Closed;
        m_waiting = false;
        if (isOpen()) m_notifier->setEnabled(true);
        if (!m_buffer.empty() || !m_deferred.empty()) processLater();
        return code;
    };
    if (const int32_t code = send(Kind::Request, body); code != Ok) return finish(code);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto interval = std::chrono::milliseconds(m_waitingIntervalMs);
    auto nextTick = Clock::now() + interval;
    for (;;) {
        Message message;
        // Looks in the buffer before polling, because one read can bring several messages and poll
        // would not report those already read.
        const Take take = takeMessage(m_buffer, message);
        if (take == Take::Malformed) return finish(fail(Closed));
        if (take == Take::Got) {
            if (message.kind == Kind::Reply) {
                reply = std::move(message.body);
                return finish(reply.size() == expectedLength ? Ok : WrongLength);
            }
            if (m_policy == WhileWaiting::Defer) {
                // Kept for process(), which empties this queue before the buffer and so preserves
                // the order of arrival.
                m_deferred.push_back(std::move(message));
                continue;
            }
            deliver(double(message.counter), message.body);
            if (!self || !isOpen()) return finish(Closed);
            continue;
        }
        const int left = remainingMs(deadline);
        if (left <= 0) return finish(fail(TimedOut));
        pollfd p{m_fd, POLLIN, 0};
        // Sleeps until the nearer of deadline and tick: with 500 ms left and a tick due in 150, it
        // wakes after 150.
        const int ready = ::poll(&p, 1, m_onWaiting ? std::min(left, remainingMs(nextTick)) : left);
        if (ready == 0) {
            if (remainingMs(deadline) <= 0) return finish(fail(TimedOut));
            if (m_onWaiting && Clock::now() >= nextTick) {
                // Counted from now, not from the missed tick, so a delay brings no burst of calls.
                nextTick = Clock::now() + interval;
                m_onWaiting();
                if (!self || !isOpen()) return finish(Closed);
            }
            continue;
        }
        // An interrupted poll just goes round again with the time that is left.
        if (ready < 0 && errno != EINTR) return finish(fail(Closed));
        if (ready > 0 && !readAvailable()) return finish(fail(Closed));
    }
}

int32_t BridgeConnection::reply(std::span<const uint8_t> body) {
    if (!isOpen()) return NotConnected;
    if (body.size() > kMaxBodyBytes) return TooLong;
    return send(Kind::Reply, body);
}

// Closes at once but reports from the event loop, so the closed handler never runs inside a
// request() or handler still on the stack. Repeated calls do nothing.
void BridgeConnection::close() {
    if (m_fd < 0) return;
    // Switched off before the descriptor closes, as its number may soon be reused for something
    // else.
    m_notifier->setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
    QTimer::singleShot(0, this, [this] {
        if (m_closedReported) return;
        m_closedReported = true;
        if (m_onClosed) m_onClosed();
    });
}

// Writes the whole message under one deadline. Any failure closes the link, since a message cut
// short would leave the peer unable to find the next one.
int32_t BridgeConnection::send(Kind kind, std::span<const uint8_t> body) {
    const std::vector<uint8_t> bytes = encodeMessage(kind, ++m_sent, body);
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            done += size_t(sent);
            continue;
        }
        // A full socket buffer is no failure; it falls through to the poll for space.
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return fail(Closed);
        pollfd p{m_fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, remainingMs(deadline));
        if (ready == 0) return fail(TimedOut);
        if (ready < 0 && errno != EINTR) return fail(Closed);
    }
    return Ok;
}

int32_t BridgeConnection::fail(int32_t code) {
    close();
    return code;
}

// Drains the socket until it would block and then returns true; false means the peer closed or an
// error came. With 5000 bytes waiting, full reads would bring 4096, then 904.
bool readAvailable(int fd, std::vector<uint8_t>& into) {
    for (;;) {
        uint8_t chunk[4096];
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            into.insert(into.end(), chunk, chunk + got);
            continue;
        }
        if (got == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

bool BridgeConnection::readAvailable() { return bridge::readAvailable(m_fd, m_buffer); }

void BridgeConnection::deliver(double counter, const std::vector<uint8_t>& body) {
    // Copies the body, so the handler may keep it after the message is gone.
    if (m_onRequest) m_onRequest(counter, QByteArray(reinterpret_cast<const char*>(body.data()), qsizetype(body.size())));
}

void BridgeConnection::processLater() {
    QTimer::singleShot(0, this, [this] { process(); });
}

// Delivers the kept and buffered requests one by one. The open state is tested each round because
// a handler may close the link.
void BridgeConnection::process() {
    // A handler that runs a nested event loop (a message box) must not see later requests of
    // this peer before its own is answered: they wait in the buffer for the outer loop.
    if (m_processing || m_waiting) return;
    QPointer<BridgeConnection> self(this);
    m_processing = true;
    while (isOpen()) {
        Message message;
        if (!m_deferred.empty()) {
            message = std::move(m_deferred.front());
            m_deferred.pop_front();
        } else {
            const Take take = takeMessage(m_buffer, message);
            if (take == Take::NeedMore) break;
            if (take == Take::Malformed) {
                fail(Closed);
                break;
            }
            if (message.kind == Kind::Reply) continue;  // nobody waits for it
        }
        deliver(double(message.counter), message.body);
        // With the object deleted by its handler, even resetting m_processing would touch freed
        // memory.
        if (!self) return;
    }
    m_processing = false;
}

}  // namespace platform::bridge
