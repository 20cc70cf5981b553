#include "editor/aeqlink/ZazLinkServer.h"

#include "common/LinkFrame.h"
#include "common/ZazStartFile.h"
#include "editor/aeqlink/ZazResults.h"
#include "editor/aeqlink/ZazTunnel.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/sat/ZazStart.h"
#include "platform/bridge/BridgeMessage.h"
#include "platform/bridge/BridgeServer.h"

#include <QObject>

namespace editor::ZazLinkServer {
namespace {

namespace LF = common::LinkFrame;

Settings g_settings;
State g_state;
Link g_link;
std::vector<QMetaObject::Connection> g_connections;

bool validClient(int16_t id) { return id >= 0 && id < 25; }

uint8_t onlineFlag(int16_t device) {
    return device >= 1 && device <= kMaxDevices && Devices::record(device).IsOnline == -1 ? 1 : 0;
}

std::vector<uint8_t> head(std::span<const uint8_t> frame, uint8_t value) {
    return {frame[0], frame[1], frame[2], frame[3], frame[4], value};
}

}  // namespace

Settings& settings() { return g_settings; }
State& state() { return g_state; }
void reset() {
    g_state = State{};
    g_settings = Settings{};
}

void attach(const Link& link) {
    for (const auto& c : g_connections) QObject::disconnect(c);
    g_connections.clear();
    g_link = link;
    platform::BridgeServer* server = link.server;
    if (!server || !link.LinkClientState || !link.LinkLastCounter) {
        g_link = Link{};
        return;
    }
    server->setAdmission([server](uint8_t id) {
        return id >= 1 && id == globals().LinkDeviceIndex && server->admittedClients() == 0;
    });
    g_connections.push_back(QObject::connect(server, &platform::BridgeServer::ClientConnected, server,
                                             [](uint8_t id) { Server_ClientConnected(int16_t(id)); }));
    g_connections.push_back(QObject::connect(server, &platform::BridgeServer::ClientDisconnected, server,
                                             [](uint8_t id) { Server_ClientDisconnected(int16_t(id)); }));
    g_connections.push_back(QObject::connect(
        server, &platform::BridgeServer::ClientCommandReceived, server,
        [](uint8_t id, double counter, const QByteArray& data) { Server_ClientCommandReceived(int16_t(id), counter, data); }));
}

void Server_ClientConnected(int16_t ConnId) {
    if (!g_link.server || !validClient(ConnId)) return;
    (*g_link.LinkClientState)[size_t(ConnId)] = 1;
    (*g_link.LinkLastCounter)[size_t(ConnId)] = 0;
    ZazStart::LinkConnected(ConnId);
}

void Server_ClientDisconnected(int16_t ConnId) {
    if (!g_link.server || !validClient(ConnId)) return;
    (*g_link.LinkClientState)[size_t(ConnId)] = 0;
    ZazStart::LinkDisconnected(ConnId);
}

void Server_ClientCommandReceived(int16_t ConnId, double CmdCounter, const QByteArray& Data) {
    if (!g_link.server || !validClient(ConnId)) return;
    double& last = (*g_link.LinkLastCounter)[size_t(ConnId)];
    if (!(CmdCounter > last)) return;
    last = CmdCounter;
    RequestReplay(ConnId, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(Data.constData()), size_t(Data.size())));
}

std::optional<std::vector<uint8_t>> replyFor(int16_t ConnId, std::span<const uint8_t> frame) {
    if (frame.size() < 3 || frame[0] != ConnId || frame[1] != common::ZazStartFile::kLinkMarker) return std::nullopt;
    const std::vector<uint8_t> refused;
    const int16_t kind = globals().ZazKind;
    const auto& results = ZazResults::hooks();
    switch (frame[2]) {
        case LF::IirBypass:
        case LF::FirBypass: {
            if (frame.size() != LF::kHeadBytes) return refused;
            // The reply echoes the value as the unit's new state: for a unit off line there is
            // none, and the switch is refused before anything changes. A unit lost while the
            // switch was sent to it is refused by the applier, which then leaves the image and
            // the linked units as they were; once the unit took it, the echo stands.
            if (!onlineFlag(ConnId)) return refused;
            const bool applied = frame[2] == LF::IirBypass ? results.SetZazIirBypass(ConnId, kind, frame[5])
                                                            : results.SetZazFirBypass(ConnId, kind, frame[5]);
            if (!applied) return refused;
            return head(frame, frame[5]);
        }
        case LF::OnlineQuery:
            if (frame.size() != LF::kHeadBytes) return refused;
            return head(frame, onlineFlag(ConnId));
        case LF::Query:
            if (frame.size() != LF::kHeadBytes) return refused;
            return head(frame, 0);
        case LF::PeqBands:
        case LF::FirTaps: {
            if (frame.size() < 5 || frame.size() != size_t(LF::payloadLength(frame)) + LF::kHeadBytes) return refused;
            const auto payload = frame.subspan(LF::kHeadBytes);
            const ZazResults::Taken taken = frame[2] == LF::PeqBands ? results.ApplyZazPeqBands(ConnId, kind, payload)
                                                                      : results.ApplyZazFirTaps(ConnId, kind, payload);
            // No bytes: nothing reached the unit. Byte 5 is 1 only for a result the unit took
            // whole and is on line with; otherwise the unit may hold any part of it.
            if (taken == ZazResults::Taken::Nothing) return refused;
            return head(frame, taken == ZazResults::Taken::Whole ? onlineFlag(ConnId) : uint8_t(0));
        }
        case LF::Tunnel: {
            if (frame.size() < LF::kTunnelHeadBytes) return refused;
            const size_t length = size_t(frame[6]) << 8 | frame[7];
            if (length < LF::kTunnelHeadBytes || length > LF::kMaxTunnelReply) return refused;
            const auto answer = ZazTunnel::RelayTunnelCommand(ConnId, frame);
            if (!answer) return refused;
            std::vector<uint8_t> reply = head(frame, onlineFlag(ConnId));
            reply.push_back(frame[6]);
            reply.push_back(frame[7]);
            reply.insert(reply.end(), answer->begin(), answer->begin() + ptrdiff_t(length - LF::kTunnelHeadBytes));
            return reply;
        }
        default: return std::nullopt;
    }
}

void RequestReplay(int16_t ConnId, std::span<const uint8_t> BuffReceive) {
    const auto reply = replyFor(ConnId, BuffReceive);
    // The program learns of a failed reply from its own wait; nothing here would change that.
    if (reply && g_link.server) g_link.server->reply(uint8_t(ConnId), *reply);
}

bool clientConnected(int16_t ConnId) {
    return g_link.server && validClient(ConnId) && (*g_link.LinkClientState)[size_t(ConnId)] == 1;
}

int32_t WriteDataToClient(int16_t ConnId, std::span<const uint8_t> cmdBuf, uint16_t CmdLenRx) {
    if (!clientConnected(ConnId)) return 1;
    g_state.LinkReplyBuffer.assign(CmdLenRx, 0);
    std::vector<uint8_t> reply;
    const int32_t code = g_link.server->sendAndRead(uint8_t(ConnId), cmdBuf, CmdLenRx, g_settings.replyTimeoutMs, reply);
    if (code > 0) {
        // A client that failed an exchange is closed, so its disconnect always follows and the
        // link's flags do not stay set for a program that cannot be reached.
        (*g_link.LinkClientState)[size_t(ConnId)] = 0;
        g_link.server->closeClient(uint8_t(ConnId));
        return code;
    }
    g_state.LinkReplyBuffer = std::move(reply);
    return 0;
}

}  // namespace editor::ZazLinkServer
