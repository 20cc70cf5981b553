// What the room-EQ program reads from the editor over its link: the replies to its commands (the
// bypass bits, the on-line question, the bands and the taps of an upload) and to the device
// commands it tunnels, answered by an editor of the input's making: whole replies of any length
// and body, raw bytes, silence, a hang-up, or a request of its own first. A call reports success
// only for a reply that answers it, and the unit counts as on line or off line only by such a
// reply; nothing else of the link's state moves.
#include "common/LinkFrame.h"
#include "common/ProtocolConstants.h"
#include "platform/bridge/BridgeMessage.h"
#include "tests/fuzz/FuzzSupport.h"
#include "zaz/app/ZazLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace LF = common::LinkFrame;
namespace P = common::Protocol;
namespace L = zaz::ZazLink;
namespace B = platform::bridge;

namespace {

constexpr size_t kTokenBytes = 16;

// How the editor answers one request.
enum class Answer : uint8_t { Reply, Raw, Silence, HangUp, RequestFirst };
struct Action {
    Answer answer;
    std::vector<uint8_t> bytes;
};

// The editor's end: one connection at a time, each request answered by the next action.
class FakeEditor {
public:
    FakeEditor() {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 4);
        socklen_t length = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length);
        port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    // Leaked with the process: the fuzzer never returns from its loop.
    void answerWith(std::deque<Action> actions) {
        std::lock_guard lock(m_mutex);
        m_actions = std::move(actions);
    }
    // Waits until the connection of the input that ended is closed here too.
    void waitIdle() {
        std::unique_lock lock(m_mutex);
        m_idleChanged.wait_for(lock, std::chrono::seconds(2), [this] { return m_idle; });
        m_actions.clear();
    }
    int port = 0;

private:
    static bool readAll(int fd, uint8_t* into, size_t n) {
        size_t done = 0;
        while (done < n) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return false;
            const ssize_t got = ::recv(fd, into + done, n - done, 0);
            if (got <= 0) return false;
            done += size_t(got);
        }
        return true;
    }
    static void sendAll(int fd, const std::vector<uint8_t>& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent <= 0) return;
            done += size_t(sent);
        }
    }
    void setIdle(bool idle) {
        std::lock_guard lock(m_mutex);
        m_idle = idle;
        m_idleChanged.notify_all();
    }
    void run() {
        for (;;) {
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            setIdle(false);
            serve(fd);
            ::close(fd);
            setIdle(true);
        }
    }
    void serve(int fd) {
        std::array<uint8_t, kTokenBytes + 1> hello{};
        if (!readAll(fd, hello.data(), hello.size())) return;
        uint32_t counter = 0;
        for (;;) {
            std::array<uint8_t, B::kHeaderBytes> head{};
            if (!readAll(fd, head.data(), head.size())) return;
            std::vector<uint8_t> body(size_t(head[5]) << 8 | head[6]);
            if (!readAll(fd, body.data(), body.size())) return;
            if (head[0] != uint8_t(B::Kind::Request)) continue;  // the program's answer to ours
            Action action{Answer::Silence, {}};
            {
                std::lock_guard lock(m_mutex);
                if (!m_actions.empty()) {
                    action = std::move(m_actions.front());
                    m_actions.pop_front();
                }
            }
            switch (action.answer) {
            case Answer::Reply: sendAll(fd, B::encodeMessage(B::Kind::Reply, ++counter, action.bytes)); break;
            case Answer::Raw: sendAll(fd, action.bytes); break;
            case Answer::Silence: break;
            case Answer::HangUp: return;
            case Answer::RequestFirst:
                sendAll(fd, B::encodeMessage(B::Kind::Request, ++counter, action.bytes));
                sendAll(fd, B::encodeMessage(B::Kind::Reply, ++counter, action.bytes));
                break;
            }
        }
    }

    int m_listen = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_idleChanged;
    std::deque<Action> m_actions;
    bool m_idle = true;
};

FakeEditor* g_editor = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpQt();
    g_editor = new FakeEditor;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    L::reset();
    L::settings().connectTimeoutMs = 500;
    L::settings().replyTimeoutMs = 20;
    L::hooks().ReadZazStartFile = [] { return false; };
    L::State& s = L::state();
    s.ClientId = int16_t(1 + in.byte() % 24);
    s.ZazPort = g_editor->port;
    s.LinkToken.assign(kTokenBytes, 0x5A);
    const auto client = uint8_t(s.ClientId);

    // The calls, each with the editor's answer to it.
    struct Call {
        uint8_t op, command;
        std::array<uint8_t, 8> params;
    };
    std::vector<Call> calls;
    std::deque<Action> actions;
    for (int n = 0; n < 4 && !in.empty(); ++n) {
        Call call{in.byte(), in.byte(), {}};
        for (uint8_t& p : call.params) p = in.byte();
        calls.push_back(call);
        const auto answer = Answer(in.byte() % 5);
        actions.push_back({answer, in.bytes(in.byte())});
    }
    g_editor->answerWith(std::move(actions));

    for (const Call& call : calls) {
        const int16_t onlineBefore = s.ZazDeviceRecord.IsOnline;
        if (call.op & 1) {
            // A tunnelled device command: a block read asks for as many bytes as its parameters say,
            // the status and the release for their long answers, the others for five bytes.
            constexpr std::array<uint8_t, 5> commands{P::kCmdBlockRead, P::kCmdStatus, P::kCmdRelease, P::kCmdPeqBand,
                                                      P::kCmdCompressor};
            const uint8_t command = commands[call.command % commands.size()];
            const int16_t result = L::TunnelDeviceCommand(command, call.params[0], call.params[1], call.params[2],
                                                          call.params[3], call.params[4], call.params[5],
                                                          call.params[6], call.params[7]);
            const std::vector<uint8_t>& reply = s.LinkReplyBuffer;
            if (result == 0) {
                FUZZ_CHECK(LF::answers(reply, client, s.LinkMarker, LF::Tunnel) && reply.size() > 5);
                FUZZ_CHECK(s.ZazDeviceRecord.IsOnline == (reply[5] == 1 ? -1 : 0));
            } else {
                FUZZ_CHECK(result == -1 && s.ZazDeviceRecord.IsOnline == onlineBefore);
            }
        } else {
            constexpr std::array<uint8_t, 6> commands{LF::IirBypass, LF::FirBypass, LF::OnlineQuery,
                                                      LF::PeqBands,  LF::FirTaps,   LF::Query};
            const uint8_t command = commands[call.command % commands.size()];
            s.ZazPayloadBuffer.assign(call.params.begin(), call.params.begin() + (call.params[0] % 9));
            const std::vector<uint8_t> payload = s.ZazPayloadBuffer;
            // Bands and taps count as taken only for a unit their reply says is on line, and as
            // not reaching it at all only when the editor refused them with no bytes.
            const bool part = command == LF::PeqBands || command == LF::FirTaps;
            const uint16_t length = call.params[1] % 10;
            bool ok = false;
            std::optional<L::PartReached> reached;
            if (part) {
                reached = L::SendEditorPart(s.ClientId, s.LinkMarker, command, length);
                ok = *reached == L::PartReached::Whole;
            } else {
                ok = L::SendEditorCommand(s.ClientId, s.LinkMarker, command, length, call.params[2]);
            }
            const std::vector<uint8_t>& reply = s.LinkReplyBuffer;
            const bool answered = LF::answers(reply, client, s.LinkMarker, command) && reply.size() == LF::kHeadBytes;
            // What did not reach the unit at all leaves the on-line flag as it was.
            if (reached == L::PartReached::Nothing) FUZZ_CHECK(s.ZazDeviceRecord.IsOnline == onlineBefore);
            if (ok) {
                FUZZ_CHECK(answered);
                if (command == LF::OnlineQuery || part) FUZZ_CHECK(s.ZazDeviceRecord.IsOnline == (reply[5] != 0 ? -1 : 0));
                else FUZZ_CHECK(s.ZazDeviceRecord.IsOnline == onlineBefore);
                if (part) FUZZ_CHECK(reply[5] != 0);
            } else if (part && answered && reply[5] == 0) {
                FUZZ_CHECK(s.ZazDeviceRecord.IsOnline == 0);
            } else {
                FUZZ_CHECK(s.ZazDeviceRecord.IsOnline == onlineBefore);
            }
            FUZZ_CHECK(s.ZazPayloadBuffer == payload);
        }
        FUZZ_CHECK(s.ClientId == int16_t(client) && s.LinkToken.size() == kTokenBytes);
        fuzz::settle();
    }
    L::ClientDisconnect();
    L::reset();
    fuzz::settle();
    g_editor->waitIdle();
    return 0;
}
