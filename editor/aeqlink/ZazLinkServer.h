#pragma once
#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {
class BridgeServer;
}

// The editor's end of the link to the room-EQ program: the server's events, the counter rule,
// the dispatcher that applies each accepted command and answers it, and the one exchange the
// editor starts itself. Runs on the window thread; the server's events arrive there.
namespace editor::ZazLinkServer {

struct Settings {
    int replyTimeoutMs = 5000;  // how long the editor waits for the program's answer
};
Settings& settings();

struct State {
    std::vector<uint8_t> LinkReplyBuffer;  // the reply read by the last WriteDataToClient
};
State& state();
void reset();  // state and settings; the attached server stays

// The server and the client tables the main window owns, by client id 0..24.
struct Link {
    platform::BridgeServer* server = nullptr;
    std::array<int16_t, 25>* LinkClientState = nullptr;  // 1 while connected
    std::array<double, 25>* LinkLastCounter = nullptr;   // counter of the last message handled
};
// Wires the server's events to the handlers below, and admits one client at a time: the
// program the ZAZ button started, under its unit's index. An empty link detaches.
void attach(const Link& link);

void Server_ClientConnected(int16_t ConnId);
void Server_ClientDisconnected(int16_t ConnId);
// Handles a message only when its counter is above the last one handled from that client.
void Server_ClientCommandReceived(int16_t ConnId, double CmdCounter, const QByteArray& Data);

// What the editor answers to a frame from ConnId, after applying it: nothing for a frame that
// gets no reply, an empty reply for one it refuses or did not apply.
std::optional<std::vector<uint8_t>> replyFor(int16_t ConnId, std::span<const uint8_t> frame);
// replyFor, then the reply through the server.
void RequestReplay(int16_t ConnId, std::span<const uint8_t> BuffReceive);

// Whether LinkClientState says the client is connected.
bool clientConnected(int16_t ConnId);
// Sends cmdBuf to the client and reads its reply of CmdLenRx bytes into LinkReplyBuffer.
// 0 done; 1 the client is not connected (nothing sent); the link's code above 0 when sending or
// reading failed, the connection then closed. Blocks up to settings().replyTimeoutMs.
int32_t WriteDataToClient(int16_t ConnId, std::span<const uint8_t> cmdBuf, uint16_t CmdLenRx);

}  // namespace editor::ZazLinkServer
