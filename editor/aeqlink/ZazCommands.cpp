/*
 * Tells a connected program that its start file changed, in one blocking exchange through
 * ZazLinkServer, whose shared reply buffer then brings back the program's status.
 */
#include "editor/aeqlink/ZazCommands.h"

#include "common/LinkFrame.h"
#include "common/ZazStartFile.h"
#include "editor/aeqlink/ZazLinkServer.h"
#include "editor/sat/ZazStart.h"

#include <QFile>

namespace editor::ZazCommands {
namespace {

namespace LF = common::LinkFrame;
constexpr uint8_t kMarker = common::ZazStartFile::kLinkMarker;

}  // namespace

bool SendZazCommand(int16_t device, uint8_t value) {
    if (!ZazLinkServer::clientConnected(device)) return true;
    const std::vector<uint8_t> frame = LF::make(uint8_t(device), kMarker, LF::StartFileChanged, value);
    // A failed exchange also closes the client, so later calls return true unsent until it
    // reconnects.
    if (ZazLinkServer::WriteDataToClient(device, frame, LF::kHeadBytes) != 0) return false;
    return LF::answers(ZazLinkServer::state().LinkReplyBuffer, uint8_t(device), kMarker, LF::StartFileChanged);
}

bool NotifyZazProgram(int16_t device, int16_t zazKind, uint8_t value) {
    bool taken = false;
    // SendZazCommand is also true for an absent client; without this connection test, a status 0
    // left by an earlier exchange could count as taken.
    if (ZazStart::WriteZazStartFile(device, zazKind) && ZazLinkServer::clientConnected(device)) {
        const bool answered = SendZazCommand(device, value);
        const auto& reply = ZazLinkServer::state().LinkReplyBuffer;
        taken = answered && reply.size() == LF::kHeadBytes && reply[5] == 0;
    }
    if (!taken) QFile::remove(ZazStart::ZazStartFilePath());
    return taken;
}

}  // namespace editor::ZazCommands
