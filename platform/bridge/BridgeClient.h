#pragma once
#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace platform {
namespace bridge {
class BridgeConnection;
}

// The room-EQ program's end of the link to the editor's BridgeServer. A request the editor sends
// while the program waits for a reply is raised inside that wait, so the program can answer it
// and the editor's own wait ends; one arriving at any other time is raised from the event loop.
class BridgeClient : public QObject {
    Q_OBJECT
public:
    explicit BridgeClient(QObject* parent = nullptr);
    ~BridgeClient() override;

    // Connects to the editor on 127.0.0.1:port within timeoutMs and presents the token and the
    // client id. bridge::Result: Ok, TimedOut, or Closed when the connection was refused. A
    // server that does not admit the client closes the connection: ServerDisconnected follows.
    int32_t connectToServer(int32_t port, uint8_t clientId, std::span<const uint8_t> token, int timeoutMs);
    // Closes without raising ServerDisconnected.
    void disconnectFromServer();
    bool isConnected() const;

    // Sends a request and blocks, with no event loop, until its reply of expectedLength bytes is
    // in reply or timeoutMs has passed. bridge::Result: Ok, or a code above 0; every failure but
    // WrongLength closes the connection and ServerDisconnected follows.
    int32_t sendAndRead(std::span<const uint8_t> bytes, size_t expectedLength, int timeoutMs, std::vector<uint8_t>& reply);
    // Called every intervalMs while sendAndRead waits, with no event loop running: to show the
    // program busy, never to use the link. An empty handler is none.
    void setWaitingHandler(std::function<void()> handler, int intervalMs);
    // Answers the editor's request being handled; bytes may be empty.
    int32_t reply(std::span<const uint8_t> bytes);

signals:
    void ServerCommandReceived(double counter, const QByteArray& bytes);
    void ServerDisconnected();

private:
    bridge::BridgeConnection* m_connection = nullptr;
    std::function<void()> m_onWaiting;
    int m_waitingIntervalMs = 150;
};

}  // namespace platform
