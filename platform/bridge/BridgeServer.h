#pragma once
#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <map>

class QTcpServer;
class QTcpSocket;

namespace platform {

// The editor's end of the link to the room-EQ program: a TCP server on the loopback address
// only. A client is admitted once it has presented the server's token followed by its one-byte
// client id; the editor hands the token to the program it starts (in the start file), so no
// other local process can drive a device through the link. Until admitted a connection raises
// no event; a wrong token, an id out of range or an id already taken closes it.
class BridgeServer : public QObject {
    Q_OBJECT
public:
    struct Settings {
        uint16_t port = 0;  // 0: any free port
        int tokenBytes = 16;
    };
    explicit BridgeServer(QObject* parent = nullptr);
    explicit BridgeServer(Settings settings, QObject* parent = nullptr);
    ~BridgeServer() override;

    // Starts listening on 127.0.0.1 for up to clientCount clients (ids 0..clientCount-1) and
    // makes a fresh random token. Returns the listening port, 0 when the server cannot listen.
    int32_t start(uint8_t clientCount);
    void stop();
    bool listening() const;

    // What a client must send first; empty before start().
    QByteArray token() const { return m_token; }

    bool isClientConnected(uint8_t clientId) const;
    // Writes bytes to an admitted client; false when that client is not connected.
    bool send(uint8_t clientId, const QByteArray& bytes);

signals:
    void ClientConnected(uint8_t clientId);
    void ClientDisconnected(uint8_t clientId);
    void ClientCommandReceived(uint8_t clientId, const QByteArray& bytes);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void onDisconnected(QTcpSocket* socket);

    Settings m_settings;
    QTcpServer* m_server = nullptr;
    uint8_t m_clientCount = 0;
    QByteArray m_token;
    std::map<QTcpSocket*, QByteArray> m_pending;  // connections that have not shown the token yet
    std::map<uint8_t, QTcpSocket*> m_clients;     // admitted clients by id
};

}  // namespace platform
