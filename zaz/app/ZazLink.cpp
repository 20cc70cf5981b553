/*
 * Keeps the link in one shared state. Editor commands and tunnelled device commands both go
 * through WriteDataToServer, which leaves the reply in LinkReplyBuffer; the senders check that it
 * answers their request before they take the on-line flag from byte 5. Editor commands connect on
 * demand, while a tunnelled command needs an existing connection and otherwise returns -1. In the
 * other direction, the client's signals lead to RequestReplay or to the closing of the window.
 */
#include "zaz/app/ZazLink.h"

#include "common/LinkFrame.h"
#include "common/ProtocolConstants.h"
#include "platform/bridge/BridgeClient.h"
#include "platform/bridge/BridgeMessage.h"
#include "platform/ui/MessageBoxes.h"
#include "zaz/app/ZazMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>

#include <algorithm>

namespace zaz::ZazLink {
namespace {

namespace LF = common::LinkFrame;
namespace P = common::Protocol;

// Device commands whose answers are longer than the usual 5 bytes.
constexpr uint8_t kStatus = P::kCmdStatus;
constexpr uint8_t kRelease = P::kCmdRelease;
constexpr size_t kAnswerBytes = 5;
constexpr size_t kStatusAnswerBytes = 69;
constexpr size_t kReleaseAnswerBytes = 13;

Settings g_settings;
State g_state;

Hooks defaultHooks() {
    Hooks h;
    h.ReadZazStartFile = ZazMain::ReadZazStartFile;
    return h;
}

Hooks g_hooks = defaultHooks();

// On is -1 in these flags, so test them against 0 and not against 1.
int16_t flag(bool on) { return on ? -1 : 0; }

}  // namespace

Settings& settings() { return g_settings; }

QString startFilePath() {
    return g_settings.startFilePath.isEmpty()
               ? QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(common::ZazStartFile::kFileName))
               : g_settings.startFilePath;
}
State& state() { return g_state; }
Hooks& hooks() { return g_hooks; }

void reset() {
    // Replacing the state destroys the client at once, so reset must not be called from one of the
    // client's own events; releaseClient is made for that.
    g_state = State{};
    g_settings = Settings{};
    g_hooks = defaultHooks();
}

// Leaves an open connection alone: a new port or token counts at the next connect, while the id
// and marker apply to the next frame. The whole device record is replaced, so IsOnline holds the
// file's value until a reply updates it.
void takeStartFile(const common::ZazStartFile::Contents& contents) {
    g_state.ClientId = contents.Device;
    g_state.ZazPort = contents.Port;
    g_state.LinkMarker = contents.Marker;
    g_state.LinkToken = contents.Token;
    g_state.ZazDeviceRecord = contents.Record;
}

void createClient() {
    g_state.Client = std::make_unique<platform::BridgeClient>();
    // The client is also the context object of its connections, so they end with it.
    QObject::connect(g_state.Client.get(), &platform::BridgeClient::ServerCommandReceived, g_state.Client.get(),
                     [](double counter, const QByteArray& frame) { Client_ServerCommandReceived(counter, frame); });
    QObject::connect(g_state.Client.get(), &platform::BridgeClient::ServerDisconnected, g_state.Client.get(),
                     [] { Client_ServerDisconnected(); });
    g_state.Client->setWaitingHandler(
        [] {
            // WriteDataToServer compares this count before and after a request to learn whether it
            // had to wait.
            ++g_state.WaitingTicks;
            g_hooks.Waiting(true);
        },
        g_settings.waitingTickMs);
}

void releaseClient() {
    if (!g_state.Client) return;
    // The state gives up the client first, and its signals are cut before the disconnect so that
    // the loss handler cannot run. Deletion is deferred because the caller may be inside one of
    // the client's events.
    platform::BridgeClient* client = g_state.Client.release();
    QObject::disconnect(client, nullptr, nullptr, nullptr);
    client->disconnectFromServer();
    client->deleteLater();
}

void ClientDisconnect() {
    if (g_state.Client) g_state.Client->disconnectFromServer();
    g_state.LinkConnected = 0;
}

bool ConnectToServer(int32_t port) {
    if (g_state.LinkConnected != 0) return true;
    if (!g_state.Client) createClient();
    if (g_state.Client->connectToServer(port, uint8_t(g_state.ClientId), g_state.LinkToken, g_settings.connectTimeoutMs) != 0) {
        g_state.LinkConnected = 0;
        return false;
    }
    g_state.LinkConnected = 1;
    // Without this, commands on the new connection numbered at or below the old mark would be
    // dropped as repeats.
    g_state.LinkLastCounter = 0;
    return true;
}

int32_t WriteDataToServer(std::span<const uint8_t> frame, uint16_t replyLength) {
    if (g_state.LinkConnected != 1 || !g_state.Client) return 1;
    // Filled with zeros first, so after a time-out the callers find zeros and not the previous
    // request's reply.
    g_state.LinkReplyBuffer.assign(replyLength, 0);
    std::vector<uint8_t> reply;
    const uint32_t ticks = g_state.WaitingTicks;
    const int32_t code = g_state.Client->sendAndRead(frame, replyLength, g_settings.replyTimeoutMs, reply);
    // A reply of another length is kept too: the editor's reply of no bytes is its refusal.
    if (code == platform::bridge::Ok || code == platform::bridge::WrongLength) g_state.LinkReplyBuffer = std::move(reply);
    // Ends the waiting display only if this request started it; a quick request leaves the hook
    // uncalled.
    if (g_state.WaitingTicks != ticks) g_hooks.Waiting(false);
    return code;
}

bool SendEditorCommand(int16_t clientId, uint8_t marker, uint8_t command, uint16_t length, uint8_t value) {
    switch (command) {
        case LF::IirBypass:
        case LF::FirBypass:
        case LF::OnlineQuery:
        case LF::Query: break;
        case LF::PeqBands:
        case LF::FirTaps: return SendEditorPart(clientId, marker, command, length) == PartReached::Whole;
        default: return false;
    }
    if (!ConnectToServer(g_state.ZazPort)) return false;
    const std::vector<uint8_t> frame = LF::make(uint8_t(clientId), marker, command, value, {});
    if (WriteDataToServer(frame, LF::kHeadBytes) != 0) return false;
    const auto& reply = g_state.LinkReplyBuffer;
    if (!LF::answers(reply, uint8_t(clientId), g_state.LinkMarker, command)) return false;
    if (command == LF::OnlineQuery) g_state.ZazDeviceRecord.IsOnline = flag(reply[5] != 0);
    return true;
}

// Separates failures by whether the unit could have been touched. A wrong command, a length beyond
// the payload buffer or a failed connect stops before sending and gives Nothing; once the frame
// may have gone out, doubt gives Unknown.
PartReached SendEditorPart(int16_t clientId, uint8_t marker, uint8_t command, uint16_t length) {
    if ((command != LF::PeqBands && command != LF::FirTaps) || length > g_state.ZazPayloadBuffer.size())
        return PartReached::Nothing;
    if (!ConnectToServer(g_state.ZazPort)) return PartReached::Nothing;
    const auto payload = std::span<const uint8_t>(g_state.ZazPayloadBuffer).first(length);
    const std::vector<uint8_t> frame = LF::make(uint8_t(clientId), marker, command, 0, payload);
    const int32_t code = WriteDataToServer(frame, LF::kHeadBytes);
    const auto& reply = g_state.LinkReplyBuffer;
    if (code == platform::bridge::NotConnected) return PartReached::Nothing;
    // Only a truly empty reply is a refusal. A short one falls through to Unknown, as does a
    // time-out, whose buffer still holds the zeros.
    if (code == platform::bridge::WrongLength && reply.empty()) return PartReached::Nothing;
    if (code != platform::bridge::Ok || !LF::answers(reply, uint8_t(clientId), g_state.LinkMarker, command) ||
        reply.size() < LF::kHeadBytes)
        return PartReached::Unknown;
    // Byte 5 is 1 only for bands or taps the unit took whole and is on line with.
    g_state.ZazDeviceRecord.IsOnline = flag(reply[5] != 0);
    return reply[5] != 0 ? PartReached::Whole : PartReached::Unknown;
}

bool AskDeviceOnline() {
    // Only an answer says the unit is there: a query that failed counts as off line.
    if (!SendEditorCommand(g_state.ClientId, g_state.LinkMarker, LF::OnlineQuery, 0, 0))
        g_state.ZazDeviceRecord.IsOnline = 0;
    return g_state.ZazDeviceRecord.IsOnline != 0;
}

// Wraps a device frame (start, marker, 0, command, data, end) in a tunnel frame. The data comes
// from TunnelDataBuffer for the compressor command, from p1 to p5 plus the buffer for a block
// write, and from p1 to p8 otherwise.
int16_t TunnelDeviceCommand(uint8_t command, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5, uint8_t p6,
                            uint8_t p7, uint8_t p8) {
    const uint8_t marker = g_state.LinkMarker;
    std::vector<uint8_t> device{P::kFrameStart, marker, 0, command};
    const auto& data = g_state.TunnelDataBuffer;
    if (command == P::kCmdCompressor) {
        device.insert(device.end(), data.begin(), data.begin() + 9);
    } else if (command == P::kCmdBlockWrite) {
        // The byte count, high byte first: p4 = 1 and p5 = 0x20 give 288. A count above the
        // buffer's 801 bytes is refused before anything is sent.
        const size_t n = size_t(p4) << 8 | p5;
        if (n > data.size()) return -1;
        device.insert(device.end(), {p1, p2, p3, p4, p5});
        device.insert(device.end(), data.begin(), data.begin() + ptrdiff_t(n));
    } else {
        device.insert(device.end(), {p1, p2, p3, p4, p5, p6, p7, p8});
    }
    device.push_back(P::kFrameEnd);

    size_t answer = kAnswerBytes;
    if (command == P::kCmdBlockRead) answer = (size_t(p4) << 8 | p5) + kAnswerBytes;
    else if (command == kStatus) answer = kStatusAnswerBytes;
    else if (command == kRelease) answer = kReleaseAnswerBytes;
    // The same length goes into the request and is expected of the reply, so a new command with a
    // longer answer needs its own case above; otherwise the exchange fails.
    const size_t replyLength = answer + LF::kTunnelHeadBytes;
    if (replyLength > LF::kMaxTunnelReply) return -1;

    const auto frame = LF::makeTunnel(uint8_t(g_state.ClientId), marker, uint16_t(replyLength), device);
    if (WriteDataToServer(frame, uint16_t(replyLength)) != 0) return -1;
    const auto& reply = g_state.LinkReplyBuffer;
    // A reply that does not answer this request tells nothing about the unit.
    if (!LF::answers(reply, uint8_t(g_state.ClientId), marker, LF::Tunnel) || reply.size() <= 5) return -1;
    g_state.ZazDeviceRecord.IsOnline = flag(reply[5] == 1);
    // Off line, the editor sends nothing and answers zeros: nothing reached the unit.
    return reply[5] == 1 ? int16_t(0) : int16_t(-1);
}

// All or nothing: one failed block discards those already read. A length of 0 also returns empty,
// without a request, so the caller cannot tell it from a failure.
std::vector<uint8_t> ReadUnitMemory(uint32_t address, uint32_t length) {
    std::vector<uint8_t> bytes;
    bytes.reserve(length);
    while (bytes.size() < length) {
        // Only the low 24 bits of the address are sent, high byte first: 0x012345 goes out as
        // 0x01, 0x23, 0x45.
        const uint32_t at = address + uint32_t(bytes.size());
        const uint32_t n = std::min<uint32_t>(uint32_t(LF::kMaxTunnelBlockRead), length - uint32_t(bytes.size()));
        if (TunnelDeviceCommand(P::kCmdBlockRead, uint8_t(at >> 16), uint8_t(at >> 8), uint8_t(at), uint8_t(n >> 8),
                                uint8_t(n), 0, 0, 0) != 0)
            return {};
        // Must be taken out before the next round, whose request overwrites LinkReplyBuffer.
        const std::optional<std::vector<uint8_t>> data = LF::blockReadData(g_state.LinkReplyBuffer, n);
        if (!data) return {};
        bytes.insert(bytes.end(), data->begin(), data->end());
    }
    return bytes;
}

void Client_ServerCommandReceived(double counter, const QByteArray& frame) {
    // Takes only rising counters: after 7, another 7 or a 5 is dropped and 8 is taken. The mark
    // moves before the command is handled, so a repeat arriving meanwhile is dropped too.
    if (!(counter > g_state.LinkLastCounter)) return;
    g_state.LinkLastCounter = counter;
    RequestReplay(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(frame.constData()), size_t(frame.size())));
}

void Client_ServerDisconnected() {
    // Cleared before the hook, so a request made while the window closes returns 1 without being
    // sent.
    g_state.LinkConnected = 0;
    g_hooks.UnloadMainWindow();
}

void RequestReplay(std::span<const uint8_t> frame) {
    // A frame that is too short or carries another id or marker gets no reply at all.
    if (frame.size() < 3 || frame[0] != uint8_t(g_state.ClientId) || frame[1] != g_state.LinkMarker) return;
    if (frame[2] != LF::StartFileChanged) {
        platform::showMessage(QStringLiteral("Error Cmd"), QStringLiteral("Vordal"));
        return;
    }
    std::vector<uint8_t> reply;
    // A frame of another length skips this block and is answered with no bytes.
    if (frame.size() == LF::kHeadBytes) {
        const bool read = g_hooks.ReadZazStartFile();
        if (read) {
            g_state.DeviceRefreshPending = -1;
            // Bit 0 sets the bypass flag and bit 1 the output mode flag, so a value of 3 sets
            // both. A failed read leaves the flags and the pending refresh as they were.
            g_state.EditorRefreshFlags[0] = flag(frame[5] & 0x01);
            g_state.EditorRefreshFlags[1] = flag(frame[5] & 0x02);
        }
        // The head is echoed from the request and not built from the state, whose id the read may
        // just have changed. The sixth byte is 0 for success and 1 for a failed read.
        reply.assign(frame.begin(), frame.begin() + 5);
        reply.push_back(read ? 0 : 1);
    }
    if (g_state.Client) g_state.Client->reply(reply);
}

}  // namespace zaz::ZazLink
