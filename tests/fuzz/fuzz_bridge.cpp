// The bridge server's messages from a local client: a client is admitted only with the token
// and a free id in range, and then every byte it sends after that reaches the editor once and
// in order; any other client raises no event and is closed.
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

struct Seen {
    int connected = 0;
    int disconnected = 0;
    QByteArray bytes;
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
                     [](uint8_t, const QByteArray& bytes) { g_seen.bytes += bytes; });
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
        if (piece.isEmpty()) continue;
        FUZZ_CHECK(client.write(piece) == piece.size());
        client.flush();
        QCoreApplication::processEvents();
    }
    if (admitted) {
        const QByteArray after = sent.mid(need);
        FUZZ_CHECK(pumpUntil([&] { return g_seen.connected == 1 && g_seen.bytes.size() >= after.size(); }, 5000));
        FUZZ_CHECK(g_seen.bytes == after);
        client.disconnectFromHost();
        FUZZ_CHECK(pumpUntil([] { return g_seen.disconnected == 1; }, 5000));
    } else if (complete) {
        // Refused: the server closes the connection without a word.
        FUZZ_CHECK(pumpUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }, 5000) ||
                   client.waitForDisconnected(5000));
        FUZZ_CHECK(g_seen.connected == 0 && g_seen.bytes.isEmpty());
    } else {
        client.abort();
        pumpUntil([] { return false; }, 0);
        FUZZ_CHECK(g_seen.connected == 0 && g_seen.bytes.isEmpty());
    }
    return 0;
}
