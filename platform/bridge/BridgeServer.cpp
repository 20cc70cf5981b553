#include "platform/bridge/BridgeServer.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

namespace platform {

BridgeServer::BridgeServer(QObject* parent) : BridgeServer(Settings{}, parent) {}

BridgeServer::BridgeServer(Settings settings, QObject* parent) : QObject(parent), m_settings(settings) {}

BridgeServer::~BridgeServer() { stop(); }

int32_t BridgeServer::start(uint8_t clientCount) {
    stop();
    m_clientCount = clientCount;
    m_server = new QTcpServer(this);
    if (!m_server->listen(QHostAddress::LocalHost, m_settings.port)) {
        delete m_server;
        m_server = nullptr;
        return 0;
    }
    m_token.resize(m_settings.tokenBytes);
    for (char& c : m_token) c = char(QRandomGenerator::system()->bounded(256));
    connect(m_server, &QTcpServer::newConnection, this, &BridgeServer::onNewConnection);
    return int32_t(m_server->serverPort());
}

void BridgeServer::stop() {
    for (auto& [socket, bytes] : m_pending) { socket->disconnect(this); socket->abort(); socket->deleteLater(); }
    m_pending.clear();
    for (auto& [id, socket] : m_clients) { socket->disconnect(this); socket->abort(); socket->deleteLater(); }
    m_clients.clear();
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    m_token.clear();
}

bool BridgeServer::listening() const { return m_server && m_server->isListening(); }

bool BridgeServer::isClientConnected(uint8_t clientId) const { return m_clients.count(clientId) != 0; }

bool BridgeServer::send(uint8_t clientId, const QByteArray& bytes) {
    auto it = m_clients.find(clientId);
    if (it == m_clients.end()) return false;
    return it->second->write(bytes) == bytes.size();
}

void BridgeServer::onNewConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_pending[socket] = QByteArray();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
        if (socket->bytesAvailable() > 0) onReadyRead(socket);
    }
}

void BridgeServer::onReadyRead(QTcpSocket* socket) {
    auto pending = m_pending.find(socket);
    if (pending == m_pending.end()) {
        for (auto& [id, client] : m_clients) {
            if (client == socket) {
                const QByteArray bytes = socket->readAll();
                if (!bytes.isEmpty()) emit ClientCommandReceived(id, bytes);
                return;
            }
        }
        return;
    }
    QByteArray& hello = pending->second;
    const qsizetype need = m_token.size() + 1;
    hello += socket->read(need - hello.size());
    if (hello.size() < need) return;
    const uint8_t id = uint8_t(hello.at(m_token.size()));
    const bool admitted = hello.left(m_token.size()) == m_token && id < m_clientCount && !isClientConnected(id);
    m_pending.erase(pending);
    if (!admitted) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        return;
    }
    m_clients[id] = socket;
    emit ClientConnected(id);
    if (socket->bytesAvailable() > 0) onReadyRead(socket);
}

void BridgeServer::onDisconnected(QTcpSocket* socket) {
    if (m_pending.erase(socket)) { socket->deleteLater(); return; }
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        if (it->second == socket) {
            const uint8_t id = it->first;
            m_clients.erase(it);
            socket->deleteLater();
            emit ClientDisconnected(id);
            return;
        }
    }
}

}  // namespace platform
