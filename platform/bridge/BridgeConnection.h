#pragma once
#include "platform/bridge/BridgeMessage.h"

#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

class QSocketNotifier;

namespace platform::bridge {

// Appends what the socket holds now, without waiting; false when the peer closed or the socket
// broke.
bool readAvailable(int fd, std::vector<uint8_t>& into);

// One connected link socket, the same at both ends: messages in and out, the sender's counter,
// and the one blocking exchange. Requests that arrive while nobody waits are handed to the
// request handler from the event loop. An exchange blocks the calling thread without running
// any event loop, so nothing re-enters it; a request that crosses it is handled inside the wait
// (WhileWaiting::Handle) or kept, in order, for the event loop after it (WhileWaiting::Defer).
// Any failure of a send or a read closes the connection; the closed handler then runs once,
// from the event loop, after the failed call has returned.
class BridgeConnection : public QObject {
public:
    enum class WhileWaiting { Handle, Defer };
    using RequestHandler = std::function<void(double counter, const QByteArray& body)>;

    // Takes the socket (connected, any blocking mode) and bytes already read from it.
    BridgeConnection(int fd, std::vector<uint8_t> alreadyRead, WhileWaiting policy, QObject* parent = nullptr);
    ~BridgeConnection() override;
    BridgeConnection(const BridgeConnection&) = delete;
    BridgeConnection& operator=(const BridgeConnection&) = delete;

    void setRequestHandler(RequestHandler handler) { m_onRequest = std::move(handler); }
    void setClosedHandler(std::function<void()> handler) { m_onClosed = std::move(handler); }
    // Called every intervalMs while an exchange waits for its reply, on the waiting thread with
    // no event loop running: it may show that the program is busy, but must neither run an
    // event loop nor use this connection. An empty handler is none.
    void setWaitingHandler(std::function<void()> handler, int intervalMs) {
        m_onWaiting = std::move(handler);
        m_waitingIntervalMs = intervalMs > 0 ? intervalMs : 1;
    }

    bool isOpen() const { return m_fd >= 0; }

    // Sends a request and waits up to timeoutMs for its reply, which lands in reply. Ok, or
    // WrongLength (reply holds what came) when it is not expectedLength bytes long; otherwise
    // NotConnected, TooLong, TimedOut or Closed, with the connection closed for the last two.
    int32_t request(std::span<const uint8_t> body, size_t expectedLength, int timeoutMs, std::vector<uint8_t>& reply);
    // Sends a reply (it may hold no bytes).
    int32_t reply(std::span<const uint8_t> body);
    // Closes now; the closed handler follows from the event loop.
    void close();

    // How long a send may wait for room in the socket.
    static constexpr int kWriteTimeoutMs = 2000;

private:
    int32_t send(Kind kind, std::span<const uint8_t> body);
    int32_t fail(int32_t code);
    bool readAvailable();  // false when the peer closed or the stream broke
    void deliver(double counter, const std::vector<uint8_t>& body);
    void processLater();
    void process();

    int m_fd = -1;
    WhileWaiting m_policy;
    uint32_t m_sent = 0;
    std::vector<uint8_t> m_buffer;
    std::deque<Message> m_deferred;
    QSocketNotifier* m_notifier = nullptr;
    bool m_waiting = false;
    bool m_processing = false;
    bool m_closedReported = false;
    RequestHandler m_onRequest;
    std::function<void()> m_onClosed;
    std::function<void()> m_onWaiting;
    int m_waitingIntervalMs = 150;
};

}  // namespace platform::bridge
