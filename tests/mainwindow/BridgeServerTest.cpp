/*
 * Runs a BridgeServer on loopback and checks who it admits and what it signals. A client opens
 * with a hello, the 16-byte token followed by one id byte, and whatever follows in the same stream
 * is its first command. connectClient sends that hello, and signal spies and socket states then
 * show whether the server admitted the client or closed the connection. The spies are attached
 * after start but before a client connects, so no early signal is missed.
 */
#include "platform/bridge/BridgeServer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::BridgeServer;

// A client on loopback that presents the given hello and waits until the server has reacted.
std::unique_ptr<QTcpSocket> connectClient(int32_t port, const QByteArray& hello) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, quint16(port));
    // The operating system completes the TCP handshake for a listening port, so this succeeds
    // before the server's own event handling has run. A null result means no connection at all; a
    // refused hello still yields a socket, which the server closes later.
    if (!socket->waitForConnected(2000)) return nullptr;
    socket->write(hello);
    socket->flush();
    return socket;
}

// Server and client share this thread, so waiting must keep the event loop running.
bool closedByServer(QTcpSocket& socket) {
    return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 2000);
}

TEST(BridgeServer, StartListensOnLoopbackAndReturnsItsPort) {
    BridgeServer server;
    const int32_t port = server.start(25);
    ASSERT_GT(port, 0);
    EXPECT_TRUE(server.listening());
    EXPECT_EQ(server.token().size(), 16);
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(port));
    EXPECT_TRUE(probe.waitForConnected(2000));
}

TEST(BridgeServer, APortThatCannotBeBoundGivesZero) {
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    // The occupant still holds this loopback port while the server tries to bind it, so start has
    // to fail.
    BridgeServer server(BridgeServer::Settings{.port = occupant.serverPort()});
    EXPECT_EQ(server.start(25), 0);
    EXPECT_FALSE(server.listening());
}

TEST(BridgeServer, AClientWithTheTokenIsAdmittedUnderItsIdAndExchangesBytes) {
    BridgeServer server;
    const int32_t port = server.start(25);
    QSignalSpy connected(&server, &BridgeServer::ClientConnected);
    QSignalSpy received(&server, &BridgeServer::ClientCommandReceived);
    QSignalSpy gone(&server, &BridgeServer::ClientDisconnected);

    // The command travels in the same write as the hello: bytes 0 to 15 are the token, byte 16 is
    // the id 7, and the last three must come out as the command.
    auto client = connectClient(port, server.token() + QByteArray(1, char(7)) + QByteArray("\x07\x78\x20", 3));
    ASSERT_TRUE(client);
    // QSignalSpy::wait reports only a signal that arrives during the wait; the count covers one
    // that came before it.
    ASSERT_TRUE(connected.wait(2000) || connected.count() == 1);
    EXPECT_EQ(connected.at(0).at(0).value<uint8_t>(), 7);
    EXPECT_TRUE(server.isClientConnected(7));
    // The command may already have arrived during the wait for ClientConnected, so the spy is
    // waited on only while it is empty.
    if (received.count() == 0) { ASSERT_TRUE(received.wait(2000)); }
    EXPECT_EQ(received.at(0).at(1).toByteArray(), QByteArray("\x07\x78\x20", 3));

    ASSERT_TRUE(server.send(7, "reply"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->bytesAvailable() >= 5; }, 2000));
    EXPECT_EQ(client->readAll(), QByteArray("reply"));
    EXPECT_FALSE(server.send(8, "nobody"));

    client->disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.count() == 1; }, 2000));
    EXPECT_EQ(gone.at(0).at(0).value<uint8_t>(), 7);
    EXPECT_FALSE(server.isClientConnected(7));
}

struct RefusedCase {
    const char* name;
    bool wrongToken;
    uint8_t clientId;
};

class BridgeRefusal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(BridgeRefusal, IsClosedWithoutAnyEvent) {
    BridgeServer server;
    const int32_t port = server.start(25);
    QSignalSpy connected(&server, &BridgeServer::ClientConnected);
    QSignalSpy received(&server, &BridgeServer::ClientCommandReceived);
    QByteArray token = server.token();
    // XOR with a nonzero value changes the byte whatever the random token holds, so this token
    // cannot match by chance.
    if (GetParam().wrongToken) token[0] = char(token[0] ^ 0x55);
    auto client = connectClient(port, token + QByteArray(1, char(GetParam().clientId)) + "command");
    ASSERT_TRUE(client);
    EXPECT_TRUE(closedByServer(*client));
    EXPECT_EQ(connected.count(), 0);
    EXPECT_EQ(received.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Hello, BridgeRefusal,
                         ::testing::Values(RefusedCase{"WrongToken", true, 3},
                                           RefusedCase{"IdBeyondTheClientCount", false, 25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BridgeServer, ASecondClientUnderATakenIdIsRefused) {
    BridgeServer server;
    const int32_t port = server.start(25);
    QSignalSpy connected(&server, &BridgeServer::ClientConnected);
    auto first = connectClient(port, server.token() + QByteArray(1, char(4)));
    ASSERT_TRUE(connected.wait(2000) || connected.count() == 1);
    auto second = connectClient(port, server.token() + QByteArray(1, char(4)));
    ASSERT_TRUE(second);
    EXPECT_TRUE(closedByServer(*second));
    EXPECT_EQ(connected.count(), 1);
    // Refusing the newcomer must not disturb the client that already holds id 4.
    EXPECT_EQ(first->state(), QAbstractSocket::ConnectedState);
}

}  // namespace
