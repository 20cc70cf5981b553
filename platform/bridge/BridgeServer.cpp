/*
 * Listens on the loopback address and takes each new socket through two stages. acceptPending puts
 * it in m_pending, where readHello gathers bytes until the token and the id are there; an admitted
 * socket then moves to m_clients as a BridgeConnection, which owns it from then on. Sending,
 * replying and closing find the connection by id. start() begins with stop(), so a restart drops
 * the old clients and the old token.
 */
#include "platform/bridge/BridgeServer.h"

#include "platform/bridge/BridgeConnection.h"

#include <QRandomGenerator>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

using bridge::BridgeConnection;

BridgeServer::BridgeServer(QObject* parent) : BridgeServer(Settings{}, parent) {}

BridgeServer::BridgeServer(Settings settings, QObject* parent) : QObject(parent), m_settings(settings) {}

BridgeServer::~BridgeServer() { stop(); }

int32_t BridgeServer::start(uint8_t clientCount) {
    stop();
    m_clientCount = clientCount;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(m_settings.port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    // With port 0 the system picks the port at bind, so getsockname is needed to learn which one
    // to return.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        ::close(fd);
        return 0;
    }
    m_listenFd = fd;
    m_token.resize(m_settings.tokenBytes);
    for (char& c : m_token) c = char(QRandomGenerator::system()->bounded(256));
    m_listenNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, [this] { acceptPending(); });
    return int32_t(ntohs(bound.sin_port));
}

void BridgeServer::stop() {
    while (!m_pending.empty()) dropPending(m_pending.begin()->first);
    // The handlers are emptied first because deleteLater leaves each object alive until the event
    // loop runs, and no event may be raised from it in that time.
    for (auto& [id, connection] : m_clients) {
        connection->setRequestHandler({});
        connection->setClosedHandler({});
        connection->deleteLater();
    }
    m_clients.clear();
    if (m_listenNotifier) {
        m_listenNotifier->setEnabled(false);
        m_listenNotifier->deleteLater();
        m_listenNotifier = nullptr;
    }
    if (m_listenFd >= 0) ::close(m_listenFd);
    m_listenFd = -1;
    m_token.clear();
}

bool BridgeServer::listening() const { return m_listenFd >= 0; }

bool BridgeServer::isClientConnected(uint8_t clientId) const {
    const auto it = m_clients.find(clientId);
    // A closed connection stays in the map until its closed handler has run, so being in the map
    // is not enough.
    return it != m_clients.end() && it->second->isOpen();
}

int32_t BridgeServer::sendAndRead(uint8_t clientId, std::span<const uint8_t> bytes, size_t expectedLength,
                                  int timeoutMs, std::vector<uint8_t>& reply) {
    // Cleared before the lookup, so an unknown client leaves no bytes of an earlier reply behind.
    reply.clear();
    const auto it = m_clients.find(clientId);
    if (it == m_clients.end()) return bridge::NotConnected;
    return it->second->request(bytes, expectedLength, timeoutMs, reply);
}

int32_t BridgeServer::reply(uint8_t clientId, std::span<const uint8_t> bytes) {
    const auto it = m_clients.find(clientId);
    return it == m_clients.end() ? int32_t(bridge::NotConnected) : it->second->reply(bytes);
}

void BridgeServer::closeClient(uint8_t clientId) {
    const auto it = m_clients.find(clientId);
    if (it != m_clients.end()) it->second->close();
}

void BridgeServer::acceptPending() {
    for (;;) {
        // The listening socket does not block, so the loop ends once no connection is waiting. It
        // also ends when a ClientConnected slot has called stop(), since m_listenFd is then -1.
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        Pending& pending = m_pending[fd];
        pending.notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        connect(pending.notifier, &QSocketNotifier::activated, this, [this, fd] { readHello(fd); });
        // Bytes that came with the connection are handled at once. The call may erase the entry,
        // so pending must not be used after it.
        readHello(fd);
    }
}

void BridgeServer::readHello(int fd) {
    const auto it = m_pending.find(fd);
    if (it == m_pending.end()) return;
    std::vector<uint8_t>& hello = it->second.hello;
    if (!bridge::readAvailable(fd, hello)) {
        dropPending(fd);
        return;
    }
    // The token plus one id byte: 17 bytes with the default 16-byte token.
    const size_t need = size_t(m_token.size()) + 1;
    if (hello.size() < need) return;
    const uint8_t id = hello[need - 1];
    const bool admitted = tokenMatches(std::span<const uint8_t>(hello).first(need - 1)) && id < m_clientCount &&
                          m_clients.count(id) == 0 && (!m_admit || m_admit(id));
    if (!admitted) {
        dropPending(fd);
        return;
    }
    // Bytes behind the id already belong to the first messages, so the connection gets them. They
    // are copied out before the erase below destroys hello.
    std::vector<uint8_t> after(hello.begin() + ptrdiff_t(need), hello.end());
    it->second.notifier->setEnabled(false);
    it->second.notifier->deleteLater();
    // Erased without closing the socket, which now passes to the connection.
    m_pending.erase(it);
    auto* connection = new BridgeConnection(fd, std::move(after), BridgeConnection::WhileWaiting::Defer, this);
    m_clients[id] = connection;
    connection->setRequestHandler([this, id](double counter, const QByteArray& body) {
        emit ClientCommandReceived(id, counter, body);
    });
    connection->setClosedHandler([this, id, connection] {
        const auto found = m_clients.find(id);
        // Acts only while the id still stands for this very connection.
        if (found == m_clients.end() || found->second != connection) return;
        // Erased before the signal, so a slot already finds the id free. The object goes through
        // deleteLater because its own handler is still running.
        m_clients.erase(found);
        connection->deleteLater();
        emit ClientDisconnected(id);
    });
    emit ClientConnected(id);
}

void BridgeServer::dropPending(int fd) {
    const auto it = m_pending.find(fd);
    if (it == m_pending.end()) return;
    it->second.notifier->setEnabled(false);
    it->second.notifier->deleteLater();
    ::close(fd);
    m_pending.erase(it);
}

bool BridgeServer::tokenMatches(std::span<const uint8_t> presented) const {
    if (m_token.isEmpty() || presented.size() != size_t(m_token.size())) return false;
    // Every byte is compared, so the time taken tells a guesser nothing.
    uint8_t differs = 0;
    // A differing bit stays set in differs: 0x41 against 0x43 leaves 0x02.
    for (size_t i = 0; i < presented.size(); ++i) differs |= uint8_t(presented[i] ^ uint8_t(m_token[qsizetype(i)]));
    return differs == 0;
}

}  // namespace platform
