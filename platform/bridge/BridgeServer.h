#pragma once
#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

class QSocketNotifier;

namespace platform {
namespace bridge {
class BridgeConnection;
}

// The editor's end of the link to the room-EQ program: a TCP server on the loopback address
// only. A client is admitted once it has presented the server's token followed by its one-byte
// client id; the editor hands the token to the program it starts (in the start file), so no
// other local process can drive a device through the link. Until admitted a connection raises
// no event; a wrong token, an id out of range or taken, or an id the admission rule refuses
// closes it. Messages follow bridge::encodeMessage. A request that reaches the server while it
// waits for a client's reply is kept and raised after that exchange, in order.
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
    // Closes every connection without raising events.
    void stop();
    bool listening() const;

    // What a client must send first; empty before start().
    QByteArray token() const { return m_token; }
    // Asked for each client that showed the token and a free id in range; admits all when unset.
    void setAdmission(std::function<bool(uint8_t clientId)> admit) { m_admit = std::move(admit); }

    bool isClientConnected(uint8_t clientId) const;
    // Admitted clients, counting one whose disconnect event has not been raised yet.
    int admittedClients() const { return int(m_clients.size()); }

    // Sends a request to the client and blocks, with no event loop, until its reply of
    // expectedLength bytes is in reply or timeoutMs has passed. bridge::Result: Ok, or a code
    // above 0; every failure but WrongLength closes the connection.
    int32_t sendAndRead(uint8_t clientId, std::span<const uint8_t> bytes, size_t expectedLength, int timeoutMs,
                        std::vector<uint8_t>& reply);
    // Answers the client's last request; bytes may be empty.
    int32_t reply(uint8_t clientId, std::span<const uint8_t> bytes);
    // Closes the client's connection; its disconnect event follows from the event loop.
    void closeClient(uint8_t clientId);

signals:
    void ClientConnected(uint8_t clientId);
    void ClientDisconnected(uint8_t clientId);
    void ClientCommandReceived(uint8_t clientId, double counter, const QByteArray& bytes);

private:
    struct Pending {
        QSocketNotifier* notifier = nullptr;
        std::vector<uint8_t> hello;
    };
    void acceptPending();
    void readHello(int fd);
    void dropPending(int fd);
    bool tokenMatches(std::span<const uint8_t> presented) const;

    Settings m_settings;
    int m_listenFd = -1;
    QSocketNotifier* m_listenNotifier = nullptr;
    uint8_t m_clientCount = 0;
    QByteArray m_token;
    std::function<bool(uint8_t)> m_admit;
    std::map<int, Pending> m_pending;                       // by socket: no token shown yet
    std::map<uint8_t, bridge::BridgeConnection*> m_clients;  // admitted, by id
};

}  // namespace platform
