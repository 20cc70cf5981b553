// One on-line query (link command 32) of the room-EQ program through both ends of the link on
// loopback: the program's link client sends it and blocks for the reply, the editor's server
// takes it on its own thread's event loop, the dispatcher answers. Beside it, in the same run, a
// bare blocking TCP echo of exactly the same bytes (the request message out, the reply message
// back) gives the floor: `ratio` is the link's time over the bare echo's.
#include "editor/aeqlink/ZazLinkServer.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "platform/bridge/BridgeMessage.h"
#include "platform/bridge/BridgeServer.h"
#include "zaz/app/ZazLink.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThread>

#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int16_t kDevice = 1;

// The editor's side on a thread of its own, as the editor's window thread would run it.
class EditorThread : public QThread {
public:
    std::promise<std::pair<int32_t, QByteArray>> ready;

protected:
    void run() override {
        editor::Devices::record(kDevice).InUse = -1;
        editor::Devices::record(kDevice).IsOnline = -1;
        editor::globals().LinkDeviceIndex = kDevice;
        std::array<int16_t, 25> clientState{};
        std::array<double, 25> lastCounter{};
        platform::BridgeServer server;
        editor::ZazLinkServer::attach({&server, &clientState, &lastCounter});
        const int32_t port = server.start(25);
        ready.set_value({port, server.token()});
        exec();
        editor::ZazLinkServer::attach({});
    }
};

bool sendAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t sent = ::send(fd, p, n, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        p += sent;
        n -= size_t(sent);
    }
    return true;
}
bool receiveAll(int fd, uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t got = ::recv(fd, p, n, 0);
        if (got <= 0) return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

// A loopback echo: reads each request message whole and writes the reply message back.
class BareEcho {
public:
    BareEcho(std::vector<uint8_t> request, std::vector<uint8_t> reply) : m_request(std::move(request)), m_reply(std::move(reply)) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 1);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length);
        m_server = std::thread([this] {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            std::vector<uint8_t> in(m_request.size());
            while (fd >= 0 && receiveAll(fd, in.data(), in.size()) && sendAll(fd, m_reply.data(), m_reply.size())) {}
            if (fd >= 0) ::close(fd);
        });
        m_client = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_connected = ::connect(m_client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~BareEcho() {
        ::shutdown(m_client, SHUT_RDWR);
        ::close(m_client);
        m_server.join();
        ::close(m_listen);
    }
    bool connected() const { return m_connected; }
    bool exchange() {
        std::vector<uint8_t> in(m_reply.size());
        return sendAll(m_client, m_request.data(), m_request.size()) && receiveAll(m_client, in.data(), in.size());
    }

private:
    std::vector<uint8_t> m_request, m_reply;
    int m_listen = -1, m_client = -1;
    bool m_connected = false;
    std::thread m_server;
};

void BM_OnlineQueryRoundTrip(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "aeqlink_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    EditorThread editorThread;
    auto ready = editorThread.ready.get_future();
    editorThread.start();
    const auto [port, token] = ready.get();

    namespace L = zaz::ZazLink;
    L::reset();
    L::state().ClientId = kDevice;
    L::state().ZazPort = port;
    L::state().LinkToken.assign(token.begin(), token.end());
    L::createClient();
    if (port <= 0 || !L::ConnectToServer(port)) {
        state.SkipWithError("the link client could not connect");
        editorThread.quit();
        editorThread.wait();
        return;
    }
    // Wait until the editor has taken the client, so the first query is not refused.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!L::SendEditorCommand(kDevice, 120, 32, 0, 0) && std::chrono::steady_clock::now() < deadline) {}

    const std::vector<uint8_t> frame{uint8_t(kDevice), 120, 32, 0, 0, 0};
    const std::vector<uint8_t> answer{uint8_t(kDevice), 120, 32, 0, 0, 1};
    BareEcho bare(platform::bridge::encodeMessage(platform::bridge::Kind::Request, 1, frame),
                  platform::bridge::encodeMessage(platform::bridge::Kind::Reply, 1, answer));
    if (!bare.connected()) {
        state.SkipWithError("the bare echo could not connect");
    }
    constexpr int kRounds = 200;
    double linkSeconds = 0, bareSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto linkStart = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            if (!L::SendEditorCommand(kDevice, 120, 32, 0, 0) || L::state().ZazDeviceRecord.IsOnline != -1) {
                state.SkipWithError("a query failed");
                break;
            }
        }
        linkSeconds += std::chrono::duration<double>(Clock::now() - linkStart).count();
        state.PauseTiming();
        const auto bareStart = Clock::now();
        for (int i = 0; i < kRounds; ++i) {
            if (!bare.exchange()) {
                state.SkipWithError("the bare echo failed");
                break;
            }
        }
        bareSeconds += std::chrono::duration<double>(Clock::now() - bareStart).count();
        state.ResumeTiming();
    }
    state.counters["link_us"] = benchmark::Counter(linkSeconds * 1e6 / kRounds, benchmark::Counter::kAvgIterations);
    state.counters["bare_us"] = benchmark::Counter(bareSeconds * 1e6 / kRounds, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = bareSeconds > 0 ? linkSeconds / bareSeconds : 0;
    L::reset();
    editorThread.quit();
    editorThread.wait();
}
BENCHMARK(BM_OnlineQueryRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
