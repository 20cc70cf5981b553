/*
 * Opens a loopback TCP connection, introduces itself and hands the socket to a BridgeConnection,
 * which does all later traffic. The methods forward to that object, and its callbacks become this
 * object's signals. A null m_connection means no link, and sending then answers NotConnected.
 */
#include "platform/bridge/BridgeClient.h"

#include "platform/bridge/BridgeConnection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

using bridge::BridgeConnection;

BridgeClient::BridgeClient(QObject* parent) : QObject(parent) {}

BridgeClient::~BridgeClient() { disconnectFromServer(); }

// Drops an existing link first, even if the new attempt then fails.
int32_t BridgeClient::connectToServer(int32_t port, uint8_t clientId, std::span<const uint8_t> token, int timeoutMs) {
    disconnectFromServer();
    // Checked before the narrowing to 16 bits, which would turn 65537 into port 1.
    if (port <= 0 || port > 65535) return bridge::Closed;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return bridge::Closed;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EINPROGRESS) {
            ::close(fd);
            return bridge::Closed;
        }
        // A non-blocking connect finishes in the background; the socket turns writable once the
        // outcome is known.
        pollfd p{fd, POLLOUT, 0};
        int ready;
        do ready = ::poll(&p, 1, timeoutMs); while (ready < 0 && errno == EINTR);
        if (ready <= 0) {
            ::close(fd);
            return bridge::TimedOut;
        }
        // A refused connection also makes the socket writable, so only SO_ERROR tells success from
        // failure.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            ::close(fd);
            return bridge::Closed;
        }
    }
    // Sent raw, ahead of any framed message: the token, then one id byte, so a 16-byte token makes
    // 17 bytes.
    std::vector<uint8_t> hello(token.begin(), token.end());
    hello.push_back(clientId);
    size_t done = 0;
    while (done < hello.size()) {
        // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished peer into
        // an error instead of a SIGPIPE.
        const ssize_t sent = ::send(fd, hello.data() + done, hello.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) {
            ::close(fd);
            return bridge::Closed;
        }
        done += size_t(sent);
    }
    // The connection owns the descriptor from here and closes it.
    m_connection = new BridgeConnection(fd, {}, BridgeConnection::WhileWaiting::Handle, this);
    m_connection->setRequestHandler([this](double counter, const QByteArray& body) {
        emit ServerCommandReceived(counter, body);
    });
    if (m_onWaiting) m_connection->setWaitingHandler(m_onWaiting, m_waitingIntervalMs);
    BridgeConnection* connection = m_connection;
    // Compares pointers so a late report from an old connection cannot drop a newer one. The
    // member is cleared before the signal, so a slot may connect again.
    m_connection->setClosedHandler([this, connection] {
        if (m_connection != connection) return;
        m_connection = nullptr;
        connection->deleteLater();
        emit ServerDisconnected();
    });
    return bridge::Ok;
}

// Handlers go first, because close() queues a report that would otherwise raise
// ServerDisconnected. Deletion is deferred since this may run inside one of the connection's own
// callbacks.
void BridgeClient::disconnectFromServer() {
    if (!m_connection) return;
    m_connection->setRequestHandler({});
    m_connection->setClosedHandler({});
    m_connection->close();
    m_connection->deleteLater();
    m_connection = nullptr;
}

bool BridgeClient::isConnected() const { return m_connection && m_connection->isOpen(); }

int32_t BridgeClient::sendAndRead(std::span<const uint8_t> bytes, size_t expectedLength, int timeoutMs,
                                  std::vector<uint8_t>& reply) {
    reply.clear();
    if (!m_connection) return bridge::NotConnected;
    return m_connection->request(bytes, expectedLength, timeoutMs, reply);
}

// Kept here as well, so later connections get the same handler.
void BridgeClient::setWaitingHandler(std::function<void()> handler, int intervalMs) {
    m_onWaiting = std::move(handler);
    m_waitingIntervalMs = intervalMs;
    if (m_connection) m_connection->setWaitingHandler(m_onWaiting, m_waitingIntervalMs);
}

int32_t BridgeClient::reply(std::span<const uint8_t> bytes) {
    return m_connection ? m_connection->reply(bytes) : int32_t(bridge::NotConnected);
}

}  // namespace platform
