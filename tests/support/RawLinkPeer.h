#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

// Raw peers of the link between the editor and the room-EQ program, for tests: they speak the
// message format from their own bytes (kind, counter, length, body, written here by hand), so a
// test can send what our own ends never would (counter 0, a repeated counter, short or
// malformed frames). Each reads on a thread of its own: the editor and the program block in
// their exchanges without an event loop, and the responder answers them from that thread.
namespace testsupport {

struct RawMessage {
    uint8_t kind = 0;  // 1 request, 2 reply
    uint32_t counter = 0;
    std::vector<uint8_t> body;
};

// kind, counter (32 bits, high byte first), length (16 bits, high byte first), body.
std::vector<uint8_t> rawMessage(uint8_t kind, uint32_t counter, std::span<const uint8_t> body);

class RawLinkPeer {
public:
    // Given a request, the reply body to send, or nothing to leave it unanswered. Runs on the
    // reader thread; a request it answers is not queued for next().
    using Responder = std::function<std::optional<std::vector<uint8_t>>(const RawMessage&)>;

    RawLinkPeer() = default;
    virtual ~RawLinkPeer();
    RawLinkPeer(const RawLinkPeer&) = delete;
    RawLinkPeer& operator=(const RawLinkPeer&) = delete;

    void setResponder(Responder responder);
    // Writes bytes as they are. False when the connection is gone.
    bool sendRaw(std::span<const uint8_t> bytes);
    bool request(uint32_t counter, std::span<const uint8_t> body) { return sendRaw(rawMessage(1, counter, body)); }
    bool reply(uint32_t counter, std::span<const uint8_t> body) { return sendRaw(rawMessage(2, counter, body)); }

    // The next message that came in, waiting up to timeoutMs while this thread's event loop
    // runs (the editor or program under test lives on it); nothing when none came.
    std::optional<RawMessage> next(int timeoutMs);
    // Whether a message came in, waiting up to timeoutMs the same way.
    bool anyWithin(int timeoutMs) { return peek(timeoutMs); }
    // Waits up to timeoutMs, the event loop running, for the other end to close.
    bool waitClosed(int timeoutMs);
    bool connected() const { return m_fd.load() >= 0 && !m_closed; }
    void close();
    // Ends the connection at once, as a peer that went away does; safe from a responder.
    void drop();
    // Requests answered by the responder, in order.
    std::vector<RawMessage> answered() const;

protected:
    // Starts the reader on a connected socket, or (fd < 0) on m_listenFd to accept one client.
    void startReading(int fd);
    void stopReading();
    // The server reads the client's hello on the reader thread before any message.
    size_t m_helloBytes = 0;
    std::vector<uint8_t> m_hello;
    int m_listenFd = -1;
    std::atomic<bool> m_helloDone{false};
    mutable std::mutex m_mutex;  // the inbox, the answered list, the responder, the hello

private:
    bool peek(int timeoutMs);
    void run();

    std::atomic<int> m_fd{-1};
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_closed{false};
    std::deque<RawMessage> m_inbox;
    std::vector<RawMessage> m_answered;
    Responder m_responder;
    uint32_t m_replyCounter = 1000;
    std::mutex m_writeMutex;
};

// Connects to the editor's link server as a room-EQ program would, with any hello.
class RawLinkClient : public RawLinkPeer {
public:
    bool connect(uint16_t port, std::span<const uint8_t> hello);
};

// A link server on a free loopback port for the program's client: admits one connection, takes
// its hello (helloBytes long: token and client id) and then speaks messages.
class RawLinkServer : public RawLinkPeer {
public:
    explicit RawLinkServer(size_t helloBytes);
    ~RawLinkServer() override;
    uint16_t port() const { return m_port; }
    // Waits, the event loop running, until a client has connected and sent its hello.
    bool waitForClient(int timeoutMs);
    std::vector<uint8_t> hello() const;

private:
    uint16_t m_port = 0;
};

}  // namespace testsupport
