/*
 * Runs the editor's link server in a temporary program folder, with a raw client standing in for
 * the room-EQ program. The simulated unit and the hooks come up before the server, and the link
 * goes down before the unit. The counter is shared by successive requests and keeps rising,
 * because the server handles only numbers above the last.
 */
#include "tests/aeqlink/LinkFixture.h"

#include "editor/devicemodel/EditorGlobals.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/sat/ZazStart.h"
#include "platform/bridge/BridgeServer.h"

#include <QDir>
#include <QTest>

namespace aeqlinktest {

using namespace editor;

void LinkFixture::SetUp() {
    ConnectedSat::SetUp();
    installHooks();
    startLink();
    device().clearReceived();  // the identify of the connect
}

void LinkFixture::TearDown() {
    stopLink();
    ConnectedSat::TearDown();
}

void LinkSide::startLink() {
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath("Bin"));
    MainWindowState::state().ProgramFolder = folder.path();
    OutsideObjects::settings().bridgePort = 0;  // the product's own choice: any free port
    port = OutsideObjects::startBridge();
    ASSERT_GT(port, 0);
    MainWindowState::state().ZazPort = port;
    // The server admits only the expected device's program, so this must precede connectProgram.
    globals().LinkDeviceIndex = kProgramDevice;
}

void LinkSide::stopLink() {
    program.close();
    OutsideObjects::reset();
    ZazStart::reset();
}

bool LinkSide::connectProgram(uint8_t id) {
    const QByteArray token = OutsideObjects::state().BridgeServer->token();
    Bytes hello(token.begin(), token.end());
    hello.push_back(id);
    if (!program.connect(uint16_t(port), hello)) return false;
    // An open socket is not yet admission; the state for this id is.
    return QTest::qWaitFor([&] { return OutsideObjects::state().LinkClientState[id] == 1; }, 2000);
}

std::optional<Bytes> LinkSide::askWithCounter(uint32_t messageCounter, const Bytes& frame) {
    // Keeps the probes above the frame's number: with counter 4 and a frame sent as 9, they go out
    // as 10 and 11.
    counter = std::max(counter, messageCounter);
    program.request(messageCounter, frame);
    // Two probes behind it: a query (answered 36, 0) and a query of the wrong length (answered
    // empty). The replies end with those two; a third before them is the frame's.
    const Bytes query{kProgramDevice, 120, 36, 0, 0, 0};
    const Bytes queryReply = query;
    program.request(++counter, query);
    program.request(++counter, Bytes{kProgramDevice, 120, 36, 0, 0, 0, 0});
    std::vector<Bytes> replies;
    // If the frame is itself the query, the second reply is not empty, so the loop reads on to the
    // third.
    while (replies.size() < 2 || replies[replies.size() - 2] != queryReply || !replies.back().empty()) {
        auto reply = program.next(5000);
        if (!reply || replies.size() > 3) {
            ADD_FAILURE() << "the probes were not answered";
            return std::nullopt;
        }
        replies.push_back(reply->body);
    }
    // Two replies mean silence; an empty reply to the frame makes three and is returned as empty
    // bytes.
    if (replies.size() == 2) return std::nullopt;
    return replies.front();
}

std::optional<Bytes> LinkSide::ask(const Bytes& frame) { return askWithCounter(++counter, frame); }

QString LinkSide::startFilePath() const { return QDir(folder.path()).filePath("Bin/bin.ini"); }

}  // namespace aeqlinktest
