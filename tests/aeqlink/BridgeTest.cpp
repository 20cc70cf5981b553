// The bridge between the editor and the room-EQ program: admission, the message format both
// ways, blocking exchanges, requests that cross them, and failures that close the connection.
#include "platform/bridge/BridgeClient.h"
#include "platform/bridge/BridgeMessage.h"
#include "platform/bridge/BridgeServer.h"
#include "tests/support/RawLinkPeer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using platform::BridgeClient;
using platform::BridgeServer;
using testsupport::RawLinkClient;
using testsupport::RawLinkServer;
using testsupport::RawMessage;
using Bytes = std::vector<uint8_t>;
namespace bridge = platform::bridge;

Bytes bytesOf(const QByteArray& b) { return Bytes(b.begin(), b.end()); }
// The hello a client opens with: the server's token, then one byte for the id it asks for.
Bytes hello(const BridgeServer& server, uint8_t id) {
    Bytes h = bytesOf(server.token());
    h.push_back(id);
    return h;
}

// A client on loopback that presents the given hello.
std::unique_ptr<QTcpSocket> connectClient(int32_t port, const QByteArray& hello) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, quint16(port));
    // The system completes a loopback connect before the server accepts it, so this succeeds even
    // though the server's event loop is not running here. The hello is read once the loop runs
    // again.
    if (!socket->waitForConnected(2000)) return nullptr;
    socket->write(hello);
    socket->flush();
    return socket;
}

// Server and client share this thread, so waiting must keep the event loop running.
bool closedByServer(QTcpSocket& socket) {
    return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 2000);
}

// Checks the encoder against written-out bytes, then feeds its output back through takeMessage, so
// both directions must agree on the seven-byte head: one byte of kind, four of counter, two of
// length.
TEST(BridgeMessage, HeadIsKindCounterAndLengthHighByteFirst) {
    struct Case {
        bridge::Kind kind;
        uint32_t counter;
        Bytes body;
        Bytes expected;
    };
    const Case cases[] = {
        {bridge::Kind::Request, 1, {7, 120, 32, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 6, 7, 120, 32, 0, 0, 0}},
        {bridge::Kind::Reply, 0x01020304, {}, {2, 1, 2, 3, 4, 0, 0}},
        {bridge::Kind::Request, 258, Bytes(3078, 9), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        const Bytes encoded = bridge::encodeMessage(c.kind, c.counter, c.body);
        // An empty expected list marks the long case, where only the head is compared. Its counter
        // 258 is 1 * 256 + 2, hence the bytes 0, 0, 1, 2.
        if (!c.expected.empty()) {
            EXPECT_EQ(encoded, c.expected);
        } else {
            // 3078 bytes: 12 * 256 + 6.
            EXPECT_EQ(Bytes(encoded.begin(), encoded.begin() + 7), (Bytes{1, 0, 0, 1, 2, 12, 6}));
        }
        Bytes buffer = encoded;
        buffer.push_back(2);  // the start of the next message stays
        bridge::Message message;
        ASSERT_EQ(bridge::takeMessage(buffer, message), bridge::Take::Got);
        EXPECT_EQ(message.kind, c.kind);
        EXPECT_EQ(message.counter, c.counter);
        EXPECT_EQ(message.body, c.body);
        EXPECT_EQ(buffer, Bytes{2});
    }
    // One byte over the 8192 limit: the encoder gives back nothing rather than a message the other
    // side would refuse.
    EXPECT_TRUE(bridge::encodeMessage(bridge::Kind::Request, 1, Bytes(8193, 0)).empty());
}

TEST(BridgeMessage, PartsWaitAndBrokenHeadsAreMalformed) {
    struct Case {
        const char* name;
        Bytes buffer;
        bridge::Take expected;
    };
    // A head is judged as early as it can be. A single byte of 0 is malformed although six head
    // bytes are still to come, and a length of 0x2001, 8193, is malformed before its body arrives.
    // 0x2000 is exactly 8192 and still allowed, so with one body byte present the answer is to
    // wait.
    const Case cases[] = {
        {"nothing", {}, bridge::Take::NeedMore},
        {"half a head", {1, 0, 0}, bridge::Take::NeedMore},
        {"head without its body", {1, 0, 0, 0, 1, 0, 6, 1, 2}, bridge::Take::NeedMore},
        {"unknown kind", {3, 0, 0, 0, 1, 0, 0}, bridge::Take::Malformed},
        {"kind 0", {0}, bridge::Take::Malformed},
        {"body over 8 KiB", {1, 0, 0, 0, 1, 0x20, 0x01}, bridge::Take::Malformed},
        {"body of exactly 8 KiB, not all here", {1, 0, 0, 0, 1, 0x20, 0x00, 5}, bridge::Take::NeedMore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes buffer = c.buffer;
        bridge::Message message;
        EXPECT_EQ(bridge::takeMessage(buffer, message), c.expected);
        // The buffer must stay whole after NeedMore, so that the caller can append what arrives
        // next and try again.
        EXPECT_EQ(buffer, c.buffer) << "nothing consumed";
    }
}

TEST(BridgeServer, StartListensOnLoopbackAndReturnsItsPort) {
    BridgeServer server;
    const int32_t port = server.start(25);
    ASSERT_GT(port, 0);
    EXPECT_TRUE(server.listening());
    EXPECT_EQ(server.token().size(), 16);
    // The probe sends no hello: a plain connect is enough to show that the returned port is open.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(port));
    EXPECT_TRUE(probe.waitForConnected(2000));
}

TEST(BridgeServer, APortThatCannotBeBoundGivesZero) {
    QTcpServer occupant;
    // Port 0 lets the system pick a free port, which the occupant then holds while the server
    // tries to bind the same one.
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    BridgeServer server(BridgeServer::Settings{.port = occupant.serverPort()});
    EXPECT_EQ(server.start(25), 0);
    EXPECT_FALSE(server.listening());
}

TEST(BridgeServer, AClientWithTheTokenIsAdmittedUnderItsIdAndExchangesMessages) {
    BridgeServer server;
    const int32_t port = server.start(25);
    QSignalSpy connected(&server, &BridgeServer::ClientConnected);
    QSignalSpy received(&server, &BridgeServer::ClientCommandReceived);
    QSignalSpy gone(&server, &BridgeServer::ClientDisconnected);

    // The hello and a first request in one piece, as a stream may bring them.
    auto client = connectClient(port, server.token() + QByteArray(1, char(7)) +
                                          QByteArray("\x01\x00\x00\x00\x05\x00\x03\x07\x78\x20", 10));
    ASSERT_TRUE(client);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 2000));
    // No second wait is needed: the hello comes before the request in the stream, so the admission
    // has been announced by the time the request is.
    ASSERT_EQ(connected.count(), 1);
    EXPECT_EQ(connected.at(0).at(0).value<uint8_t>(), 7);
    EXPECT_TRUE(server.isClientConnected(7));
    EXPECT_EQ(received.at(0).at(0).value<uint8_t>(), 7);
    // The signal carries id, counter and body. The head's 00 00 00 05 arrives as 5.0, and the
    // length 00 03 takes the last three bytes as the body.
    EXPECT_EQ(received.at(0).at(1).toDouble(), 5.0);
    EXPECT_EQ(received.at(0).at(2).toByteArray(), QByteArray("\x07\x78\x20", 3));

    // Replies count on from 1; an empty one has length 0.
    const Bytes answer{7, 120, 32, 0, 0, 1};
    ASSERT_EQ(server.reply(7, answer), bridge::Ok);
    ASSERT_EQ(server.reply(7, Bytes{}), bridge::Ok);
    // Seven bytes of head and six of body for the first reply, then a bare head for the empty one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->bytesAvailable() >= 13 + 7; }, 2000));
    EXPECT_EQ(client->readAll(), QByteArray("\x02\x00\x00\x00\x01\x00\x06\x07\x78\x20\x00\x00\x01"
                                            "\x02\x00\x00\x00\x02\x00\x00", 20));
    // No client was admitted as 8, and the reply is refused rather than sent to the one that is
    // connected.
    EXPECT_EQ(server.reply(8, answer), bridge::NotConnected);

    client->disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.count() == 1; }, 2000));
    EXPECT_EQ(gone.at(0).at(0).value<uint8_t>(), 7);
    EXPECT_FALSE(server.isClientConnected(7));
}

// One way for a hello to be turned down. The rows each break a single condition and keep the
// others good, so a failure points at the check that let it through.
struct RefusedCase {
    const char* name;
    bool wrongToken;
    uint8_t clientId;
    bool admissionRefuses;
};

class BridgeRefusal : public ::testing::TestWithParam<RefusedCase> {};

// A complete, empty request follows the hello at once, so a server that read on after refusing
// would show up in the received count.
TEST_P(BridgeRefusal, IsClosedWithoutAnyEvent) {
    BridgeServer server;
    const int32_t port = server.start(25);
    // Admits id 2 only, while the row that sets this flag presents 3.
    if (GetParam().admissionRefuses) server.setAdmission([](uint8_t id) { return id == 2; });
    QSignalSpy connected(&server, &BridgeServer::ClientConnected);
    QSignalSpy received(&server, &BridgeServer::ClientCommandReceived);
    QByteArray token = server.token();
    // XOR with a non-zero value changes the byte whatever the token holds, so the result cannot
    // match by chance.
    if (GetParam().wrongToken) token[0] = char(token[0] ^ 0x55);
    auto client = connectClient(port, token + QByteArray(1, char(GetParam().clientId)) +
                                          QByteArray("\x01\x00\x00\x00\x01\x00\x00", 7));
    ASSERT_TRUE(client);
    // This wait runs the event loop until the server has dealt with the hello, which is what gives
    // the zero counts below their meaning.
    EXPECT_TRUE(closedByServer(*client));
    EXPECT_EQ(connected.count(), 0);
    EXPECT_EQ(received.count(), 0);
}

// Id 25 is refused by a server started with 25. The names become part of the test names, so they
// hold letters only.
INSTANTIATE_TEST_SUITE_P(Hello, BridgeRefusal,
                         ::testing::Values(RefusedCase{"WrongToken", true, 3, false},
                                           RefusedCase{"IdBeyondTheClientCount", false, 25, false},
                                           RefusedCase{"IdTheAdmissionRefuses", false, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BridgeServer, ASecondClientUnderATakenIdIsRefused) {
    BridgeServer server;
    const int32_t port = server.start(25);
    QSignalSpy connected(&server, &BridgeServer::ClientConnected);
    auto first = connectClient(port, server.token() + QByteArray(1, char(4)));
    // wait() sees only a signal raised after it is called; the count covers one that came earlier.
    ASSERT_TRUE(connected.wait(2000) || connected.count() == 1);
    auto second = connectClient(port, server.token() + QByteArray(1, char(4)));
    ASSERT_TRUE(second);
    EXPECT_TRUE(closedByServer(*second));
    EXPECT_EQ(connected.count(), 1);
    // Refusing the newcomer must not cost the client that already holds the id its connection.
    EXPECT_EQ(first->state(), QAbstractSocket::ConnectedState);
}

// A server with one raw client admitted as id 3.
class ServerWithRawClient : public ::testing::Test {
protected:
    void SetUp() override {
        port = server.start(25);
        ASSERT_GT(port, 0);
        ASSERT_TRUE(client.connect(uint16_t(port), hello(server, 3)));
        // The raw client's connect does not prove admission: the server still has to read the
        // hello from its event loop, which this wait keeps running. A failed ASSERT here keeps the
        // test body from running.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.isClientConnected(3); }, 2000));
    }
    BridgeServer server;
    int32_t port = 0;
    RawLinkClient client;
};

TEST_F(ServerWithRawClient, SendAndReadBlocksUntilTheReplyOfItsLength) {
    // Answers a six-byte request with its first three bytes and three zeros, and leaves other
    // lengths unanswered.
    client.setResponder([](const RawMessage& m) -> std::optional<Bytes> {
        if (m.body.size() != 6) return std::nullopt;
        return Bytes{m.body[0], m.body[1], m.body[2], 0, 0, 0};
    });
    QSignalSpy gone(&server, &BridgeServer::ClientDisconnected);
    Bytes reply;
    EXPECT_EQ(server.sendAndRead(3, Bytes{3, 120, 35, 0, 0, 1}, 6, 2000, reply), bridge::Ok);
    EXPECT_EQ(reply, (Bytes{3, 120, 35, 0, 0, 0}));
    const auto asked = client.answered();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, 1);
    EXPECT_EQ(asked[0].counter, 1u);
    EXPECT_EQ(asked[0].body, (Bytes{3, 120, 35, 0, 0, 1}));

    // Another length than expected is reported; the connection stays.
    EXPECT_EQ(server.sendAndRead(3, Bytes{3, 120, 35, 0, 0, 1}, 13, 2000, reply), bridge::WrongLength);
    // The six bytes that came are not padded to the thirteen asked for.
    EXPECT_EQ(reply.size(), 6u);
    EXPECT_TRUE(server.isClientConnected(3));
    // The exchange that ended in WrongLength still used up a counter, so numbers are not given out
    // again.
    EXPECT_EQ(client.answered().back().counter, 2u);
    EXPECT_EQ(server.sendAndRead(9, Bytes{9}, 6, 2000, reply), bridge::NotConnected);
    // Lets the event loop deliver a disconnect that might be waiting; without it the zero below
    // would prove little.
    QTest::qWait(0);
    EXPECT_EQ(gone.count(), 0);
}

// No responder is set, so the request reaches the client and goes unanswered.
TEST_F(ServerWithRawClient, ASilentClientTimesOutAndIsClosed) {
    QSignalSpy gone(&server, &BridgeServer::ClientDisconnected);
    Bytes reply;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(server.sendAndRead(3, Bytes{3, 120, 35, 0, 0, 1}, 6, 150, reply), bridge::TimedOut);
    // Ten milliseconds under the time-out leave room for the rounding of timers and clock.
    EXPECT_GE(clock.elapsed(), 140);
    // The connection already counts as gone when the call returns; only its event is still to
    // come.
    EXPECT_FALSE(server.isClientConnected(3));
    EXPECT_EQ(gone.count(), 0) << "the event comes from the event loop, after the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.count() == 1; }, 2000));
    EXPECT_TRUE(client.waitClosed(2000));
}

// The limit of 10 seconds is far above the 5 allowed, so passing means that the close ended the
// wait and not the time-out.
TEST_F(ServerWithRawClient, AClientThatClosesEndsTheWaitAtOnce) {
    std::thread closer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        client.close();
    });
    Bytes reply;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(server.sendAndRead(3, Bytes{3, 120, 35, 0, 0, 1}, 6, 10000, reply), bridge::Closed);
    EXPECT_LT(clock.elapsed(), 5000);
    // The thread uses the fixture through this and must end before it does. The checks above are
    // EXPECTs, which do not return early, so the join is reached even when one fails; destroying a
    // joinable thread would end the program.
    closer.join();
}

TEST_F(ServerWithRawClient, ARequestCrossingTheWaitIsRaisedAfterItInOrder) {
    // The client, asked, first sends two requests of its own and only then answers.
    client.setResponder([this](const RawMessage& m) -> std::optional<Bytes> {
        client.request(7, Bytes{3, 120, 34, 0, 0, 0});
        client.request(8, Bytes{3, 120, 32, 0, 0, 0});
        return Bytes{m.body[0], m.body[1], m.body[2], 0, 0, 0};
    });
    QSignalSpy received(&server, &BridgeServer::ClientCommandReceived);
    Bytes reply;
    // The wait meets two requests before its reply. It has to pass over them to return Ok, yet
    // keep them for later.
    EXPECT_EQ(server.sendAndRead(3, Bytes{3, 120, 35, 0, 0, 2}, 6, 2000, reply), bridge::Ok);
    EXPECT_EQ(received.count(), 0) << "nothing is raised inside the exchange";
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 2; }, 2000));
    // 7 and 8 are the client's own counters, so they show both that neither request was lost and
    // that the order held.
    EXPECT_EQ(received.at(0).at(1).toDouble(), 7.0);
    EXPECT_EQ(received.at(0).at(2).toByteArray()[2], char(34));
    EXPECT_EQ(received.at(1).at(1).toDouble(), 8.0);
}

TEST_F(ServerWithRawClient, AMessageOverEightKilobytesClosesTheConnection) {
    QSignalSpy gone(&server, &BridgeServer::ClientDisconnected);
    QSignalSpy received(&server, &BridgeServer::ClientCommandReceived);
    // 0x2001 is 8193, one over the limit. Only the head is sent, so the server must close on the
    // announced length without waiting for a body.
    Bytes head{1, 0, 0, 0, 1, 0x20, 0x01};
    client.sendRaw(head);
    EXPECT_TRUE(client.waitClosed(2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.count() == 1; }, 2000));
    EXPECT_EQ(received.count(), 0);
}

// The program's end: a raw server that admits one client.
class ClientWithRawServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(server.port(), 0);
        ASSERT_EQ(client.connectToServer(server.port(), 5, token, 2000), bridge::Ok);
        // The client's connect can succeed before the raw server has taken in the connection, so
        // the server's side is waited for as well.
        ASSERT_TRUE(server.waitForClient(2000));
    }
    // Four bytes, where BridgeServer makes sixteen: the client presents the token it is given,
    // whatever its length.
    const Bytes token = Bytes{0xA0, 0xA1, 0xA2, 0xA3};
    RawLinkServer server{5};
    BridgeClient client;
};

TEST_F(ClientWithRawServer, PresentsTokenAndIdAndExchanges) {
    // The token comes first and the id last, the same layout that hello() builds for the server's
    // tests.
    EXPECT_EQ(server.hello(), (Bytes{0xA0, 0xA1, 0xA2, 0xA3, 5}));
    server.setResponder([](const RawMessage& m) -> std::optional<Bytes> {
        return Bytes{m.body[0], m.body[1], m.body[2], 0, 0, 1};
    });
    Bytes reply;
    EXPECT_EQ(client.sendAndRead(Bytes{5, 120, 32, 0, 0, 0}, 6, 2000, reply), bridge::Ok);
    EXPECT_EQ(reply, (Bytes{5, 120, 32, 0, 0, 1}));
    EXPECT_EQ(client.sendAndRead(Bytes{5, 120, 36, 0, 0, 0}, 6, 2000, reply), bridge::Ok);
    const auto asked = server.answered();
    ASSERT_EQ(asked.size(), 2u);
    // The client numbers its requests from 1 and counts on by one, as the server does for its own.
    EXPECT_EQ(asked[0].counter, 1u);
    EXPECT_EQ(asked[1].counter, 2u);
}

TEST_F(ClientWithRawServer, ARequestOfTheEditorIsAnsweredInsideTheWait) {
    QSignalSpy commands(&client, &BridgeClient::ServerCommandReceived);
    // The program's handler answers what it is asked, as the link client does with command 35.
    QObject::connect(&client, &BridgeClient::ServerCommandReceived, [this](double, const QByteArray& frame) {
        // Called while sendAndRead below is still waiting, so a reply must be possible in the
        // middle of an exchange.
        client.reply(Bytes{uint8_t(frame[0]), uint8_t(frame[1]), uint8_t(frame[2]), 0, 0, 0});
    });
    server.setResponder([this](const RawMessage& m) -> std::optional<Bytes> {
        if (m.body.size() == 6 && m.body[2] == 34) {
            // Sent before the answer is returned, so the client meets request 40 while it still
            // waits for the reply to its own.
            server.request(40, Bytes{5, 120, 35, 0, 0, 3});
            return Bytes{5, 120, 34, 0, 0, 1};
        }
        return std::nullopt;
    });
    Bytes reply;
    EXPECT_EQ(client.sendAndRead(Bytes{5, 120, 34, 0, 0, 0}, 6, 2000, reply), bridge::Ok);
    EXPECT_EQ(reply, (Bytes{5, 120, 34, 0, 0, 1}));
    // No event loop runs between the return of sendAndRead and this line, so the signal was raised
    // inside the wait. BridgeServer differs: it holds crossing requests back until its exchange is
    // over.
    ASSERT_EQ(commands.count(), 1);
    EXPECT_EQ(commands.at(0).at(0).toDouble(), 40.0);
    // The program's reply to the crossing request reached the editor's side.
    const auto answer = server.next(2000);
    ASSERT_TRUE(answer.has_value());
    // Kind 2 is a reply, so what arrived is the handler's answer and not another request.
    EXPECT_EQ(answer->kind, 2);
    EXPECT_EQ(answer->body, (Bytes{5, 120, 35, 0, 0, 0}));
}

TEST_F(ClientWithRawServer, ARequestWhileIdleComesFromTheEventLoop) {
    QSignalSpy commands(&client, &BridgeClient::ServerCommandReceived);
    server.request(1, Bytes{5, 120, 35, 0, 0, 1});
    // No exchange is under way, so running the event loop is all it takes for the request to be
    // raised.
    ASSERT_TRUE(commands.wait(2000));
    // 0x78 is 120 and 0x23 is 35. The length is given because the text holds zero bytes, which
    // would otherwise end it.
    EXPECT_EQ(commands.at(0).at(1).toByteArray(), QByteArray("\x05\x78\x23\x00\x00\x01", 6));
}

TEST_F(ClientWithRawServer, TheServerClosingRaisesServerDisconnected) {
    QSignalSpy lost(&client, &BridgeClient::ServerDisconnected);
    server.close();
    ASSERT_TRUE(lost.wait(2000));
    EXPECT_FALSE(client.isConnected());
    Bytes reply;
    // Once the link is lost, an exchange is turned down with NotConnected and not with TimedOut.
    EXPECT_EQ(client.sendAndRead(Bytes{5, 120, 32, 0, 0, 0}, 6, 100, reply), bridge::NotConnected);
}

// A wait that lasts says so every interval, from within the wait; a reply that comes at once
// never does, and a wait that says so still ends at its time-out.
TEST_F(ClientWithRawServer, ALongWaitSaysSoEveryIntervalUntilItsReplyOrTimeOut) {
    int ticks = 0;
    client.setWaitingHandler([&] { ++ticks; }, 40);
    // The responder sleeps while the client's wait goes on ticking, so it runs on another thread;
    // the delay it shares with this one is therefore atomic.
    std::atomic<int> delayMs{0};
    server.setResponder([&](const RawMessage& m) -> std::optional<Bytes> {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        return Bytes{m.body[0], m.body[1], m.body[2], 0, 0, 1};
    });
    Bytes reply;
    EXPECT_EQ(client.sendAndRead(Bytes{5, 120, 32, 0, 0, 0}, 6, 2000, reply), bridge::Ok);
    EXPECT_EQ(ticks, 0) << "an answer at once";
    delayMs = 300;
    EXPECT_EQ(client.sendAndRead(Bytes{5, 120, 32, 0, 0, 0}, 6, 2000, reply), bridge::Ok);
    EXPECT_EQ(reply, (Bytes{5, 120, 32, 0, 0, 1}));
    // A busy machine wakes the wait late, never early.
    EXPECT_GE(ticks, 2);
    // At most 300 / 40 = 7 whole intervals fit into the delay, and one more is allowed for the
    // answer's own travel time. The lower limit of 2 stays well below that for a slow machine.
    EXPECT_LE(ticks, 300 / 40 + 1);
    ticks = 0;
    // The answer would take 600 ms against a time-out of 200, so the wait has to give up first. At
    // most 200 / 40 + 1 = 6 ticks fit in.
    delayMs = 600;
    EXPECT_EQ(client.sendAndRead(Bytes{5, 120, 32, 0, 0, 0}, 6, 200, reply), bridge::TimedOut);
    EXPECT_GE(ticks, 1);
    EXPECT_LE(ticks, 200 / 40 + 1);
}

TEST_F(ClientWithRawServer, ASilentServerTimesOutAndTheLinkIsLost) {
    QSignalSpy lost(&client, &BridgeClient::ServerDisconnected);
    Bytes reply;
    EXPECT_EQ(client.sendAndRead(Bytes{5, 120, 32, 0, 0, 0}, 6, 100, reply), bridge::TimedOut);
    // The time-out closes the connection itself, which the server sees from its end, so a late
    // answer cannot be taken for the reply to a later request.
    EXPECT_TRUE(server.waitClosed(2000));
    ASSERT_TRUE(lost.wait(2000) || lost.count() == 1);
}

TEST(BridgeClient, NoServerOnThePortIsAFailedConnect) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    // Listening and closing again yields a port number that was free a moment ago and that nothing
    // listens on now.
    probe.close();
    BridgeClient client;
    // A failed connect gives a number above 0; which one is left open, as the cause may differ
    // between systems.
    EXPECT_GT(client.connectToServer(port, 1, Bytes{1}, 2000), 0);
    EXPECT_FALSE(client.isConnected());
    Bytes reply;
    EXPECT_EQ(client.sendAndRead(Bytes{1}, 6, 100, reply), bridge::NotConnected);
}

}  // namespace
