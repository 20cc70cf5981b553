// The bridge server's messages from a local client: a client is admitted only with the token
// and a free id in range; after that every whole request it sends reaches the editor once, in
// order, with its counter; replies nobody waits for raise nothing; a head with an unknown kind or
// a body over the limit closes the connection, and a part of a message raises nothing. Any other
// client raises no event and is closed.
#include "platform/bridge/BridgeMessage.h"
#include "platform/bridge/BridgeServer.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <cstdio>

namespace {
platform::BridgeServer* g_server = nullptr;
uint16_t g_port = 0;
constexpr uint8_t kClients = 2;

struct Request {
    double counter;
    QByteArray body;
    bool operator==(const Request&) const = default;
};

struct Seen {
    int connected = 0;
    int disconnected = 0;
    std::vector<Request> requests;
} g_seen;

template <typename Done>
bool pumpUntil(Done done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// What the stream after the hello must raise, read here by hand: the requests up to the first
// broken head, and whether that head closes the connection.
struct Expected {
    std::vector<Request> requests;
    bool closes = false;
};
Expected expectedFrom(const QByteArray& s) {
    Expected e;
    qsizetype at = 0;
    while (at < s.size()) {
        const uint8_t kind = uint8_t(s[at]);
        if (kind != 1 && kind != 2) {
            e.closes = true;
            break;
        }
        if (s.size() - at < 7) break;
        const qsizetype length = qsizetype(uint8_t(s[at + 5])) << 8 | uint8_t(s[at + 6]);
        if (length > qsizetype(platform::bridge::kMaxBodyBytes)) {
            e.closes = true;
            break;
        }
        if (s.size() - at < 7 + length) break;
        const uint32_t counter = uint32_t(uint8_t(s[at + 1])) << 24 | uint32_t(uint8_t(s[at + 2])) << 16 |
                                 uint32_t(uint8_t(s[at + 3])) << 8 | uint8_t(s[at + 4]);
        if (kind == 1) e.requests.push_back({double(counter), s.mid(at + 7, length)});
        at += 7 + length;
    }
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpQt();
    g_server = new platform::BridgeServer;
    g_port = uint16_t(g_server->start(kClients));
    if (g_port == 0) {
        std::fprintf(stderr, "bridge server did not start\n");
        std::abort();
    }
    QObject::connect(g_server, &platform::BridgeServer::ClientConnected, [](uint8_t) { ++g_seen.connected; });
    QObject::connect(g_server, &platform::BridgeServer::ClientDisconnected, [](uint8_t) { ++g_seen.disconnected; });
    QObject::connect(g_server, &platform::BridgeServer::ClientCommandReceived,
                     [](uint8_t, double counter, const QByteArray& bytes) { g_seen.requests.push_back({counter, bytes}); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    g_seen = Seen{};
    const uint8_t mode = in.byte();
    // Most inputs carry the real token (no fuzzer would guess it), so the messages after it are reached.
    QByteArray hello = (mode & 0x80) ? QByteArray() : g_server->token();
    const std::vector<uint8_t> rest = in.rest();
    const QByteArray sent = hello + QByteArray(reinterpret_cast<const char*>(rest.data()), qsizetype(rest.size()));
    const qsizetype need = g_server->token().size() + 1;
    const bool complete = sent.size() >= need;
    const bool admitted = complete && sent.left(need - 1) == g_server->token() && uint8_t(sent[need - 1]) < kClients;

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, g_port);
    FUZZ_CHECK(client.waitForConnected(5000));
    // Sent in up to three pieces, as a stream may cut it anywhere.
    const qsizetype cut1 = sent.isEmpty() ? 0 : qsizetype(mode % 7) * sent.size() / 7;
    const qsizetype cut2 = sent.isEmpty() ? 0 : qsizetype((mode >> 3) % 7) * sent.size() / 7;
    const qsizetype a = std::min(cut1, cut2), b = std::max(cut1, cut2);
    for (const QByteArray& piece : {sent.left(a), sent.mid(a, b - a), sent.mid(b)}) {
        if (piece.isEmpty() || client.state() != QAbstractSocket::ConnectedState) continue;
        client.write(piece);
        client.flush();
        QCoreApplication::processEvents();
    }
    if (admitted) {
        const Expected expected = expectedFrom(sent.mid(need));
        FUZZ_CHECK(pumpUntil([&] { return g_seen.connected == 1 && g_seen.requests.size() >= expected.requests.size(); }, 5000));
        if (expected.closes) FUZZ_CHECK(pumpUntil([] { return g_seen.disconnected == 1; }, 5000));
        FUZZ_CHECK(g_seen.requests == expected.requests);
        client.disconnectFromHost();
        FUZZ_CHECK(pumpUntil([] { return g_seen.disconnected == 1; }, 5000));
        FUZZ_CHECK(g_seen.requests == expected.requests);
    } else if (complete) {
        // Refused: the server closes the connection without a word.
        FUZZ_CHECK(pumpUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 5000) ||
                   client.waitForDisconnected(5000));
        FUZZ_CHECK(g_seen.connected == 0 && g_seen.requests.empty());
    } else {
        client.abort();
        pumpUntil([] { return false; }, 0);
        FUZZ_CHECK(g_seen.connected == 0 && g_seen.requests.empty());
    }
    return 0;
}
