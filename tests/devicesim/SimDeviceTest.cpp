// The simulator's own behaviour, seen through raw sockets as the editor's peer sees it.
#include "tests/devicesim/RawClient.h"
#include "tools/devicesim/SimDevice.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace {

using devicesim::Config;
using devicesim::EventKind;
using devicesim::Fault;
using devicesim::SimDevice;
using simtest::Bytes;
using simtest::frame;
using simtest::RawClient;
using simtest::readFrame;
using simtest::writeFrame;

// Starts a fresh simulated unit on a loopback address for each test and connects one raw client to
// it. A test then works from two sides: it sends frames through the client and compares the reply
// bytes, and it looks into the unit directly through the SimDevice object (memory, recorded
// frames, events). The direct reads need no protocol, so they serve as the reference for what the
// wire should have carried. The unit answers while the test thread waits in receive, so a test
// takes the reply first and looks at the memory afterwards.
class Sim : public ::testing::Test {
protected:
    // The ASSERTs stop a test before its body when the unit can't listen or the client can't
    // connect. The port is asked from the running unit, since the config sets none.
    void SetUp() override {
        config.kind = 5;
        config.variant = 3;
        config.address = "127.0.0.6";
        // Holds a zero and an 0xFF byte, so a reply that stopped at a zero or mangled a high byte
        // would fail the comparisons.
        config.uniqueId = {0x0A, 0x00, 0xFF, 0x10, 0x01, 0x09};
        config.name = "STAGE LEFT";
        config.addressByte = 0x21;
        config.firmware = {0, 3, 9};
        sim = std::make_unique<SimDevice>(config);
        std::string error;
        ASSERT_TRUE(sim->start(&error)) << error;
        ASSERT_TRUE(client.connectTo(config.address, sim->port()));
    }
    Config config;
    std::unique_ptr<SimDevice> sim;
    RawClient client;
};

// The 30 bytes are four of header, one marker, one interface byte, six of id, one model byte, 16
// of name and the end byte: 4 + 1 + 1 + 6 + 1 + 16 + 1. The model byte packs the kind into the
// high half and the variant into the low one, so kind 5, variant 3 gives 0x53. The ten letters of
// the name are filled up with six spaces. The frame is addressed to 0, yet the reply carries the
// unit's own 0x21.
TEST_F(Sim, IdentifyReplyCarriesAddressMarkerInterfaceIdModelAndName) {
    client.send(frame(0, 0));
    const Bytes r = client.receive(30);
    ASSERT_EQ(r.size(), 30u);
    const Bytes expected{0xF0, 0x78, 0x21, 0x00, 0x78, 0x02, 0x0A, 0x00, 0xFF, 0x10, 0x01, 0x09, 0x53,
                         'S', 'T', 'A', 'G', 'E', ' ', 'L', 'E', 'F', 'T', ' ', ' ', ' ', ' ', ' ', ' ', 0xF7};
    EXPECT_EQ(r, expected);
}

TEST_F(Sim, ProbeIsThirteenBytesWithTheModelByteAtFour) {
    client.send(frame(0, 0xEF));
    // Asks for more than the 13 bytes expected, so a reply that is too long shows up in the size
    // check instead of being cut off.
    const Bytes r = client.receive(64);
    ASSERT_EQ(r.size(), 13u);
    EXPECT_EQ(r[0], 0xF0);
    EXPECT_EQ(r[4], 0x53);
    EXPECT_EQ(r[12], 0xF7);
}

// Runs all commands over one connection, so a reply of the wrong length would also upset the cases
// after it. Each reply has to start and end as a frame and to repeat the command at byte 3.
TEST_F(Sim, ReplyLengthsFollowTheCommandTable) {
    const struct {
        uint8_t command;
        size_t length;
    } cases[] = {{1, 5}, {3, 5}, {7, 5}, {15, 13}, {24, 23}, {44, 5}, {96, 13}, {27, 5}, {99, 5}};
    for (const auto& c : cases) {
        // Command 7 gets its nine parameter bytes spelled out, because the recorded data is
        // compared with them at the end; its place as third case is why received()[2] is read
        // there.
        Bytes f = c.command == 7 ? Bytes{0xF0, 0x78, 0x21, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xF7} : frame(0x21, c.command);
        client.send(f);
        const Bytes r = client.receive(64, 200);
        ASSERT_EQ(r.size(), c.length) << int(c.command);
        EXPECT_EQ(r.front(), 0xF0);
        EXPECT_EQ(r.back(), 0xF7);
        EXPECT_EQ(r[3], c.command);
        client.send(Bytes{0x00});  // the acknowledgement is skipped, not taken for a frame
    }
    // Two events for each of the nine cases and one more make 19. Waiting for them lets the unit
    // finish its record before the test reads it, as the last reply can reach the client earlier.
    ASSERT_TRUE(sim->waitForEvents(2 * std::size(cases) + 1, 1000));
    // Nine frames for nine cases: had an acknowledgement byte been counted as a frame, there would
    // be more.
    EXPECT_EQ(sim->received().size(), std::size(cases));
    EXPECT_EQ(sim->received()[2].data, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// A write is answered by a bare five-byte frame, a read by the same frame with the data between
// the command and the end byte, so 7 bytes read make a reply of 12.
TEST_F(Sim, BlockReadAndWriteReachAnyAddressAndLength) {
    const Bytes data{9, 8, 7, 6, 5};
    client.send(writeFrame(0x0200, data));
    EXPECT_EQ(client.receive(64), (Bytes{0xF0, 0x78, 0x21, 23, 0xF7}));
    EXPECT_EQ(sim->read(0x0200, 5), data);
    // Starts one byte before the written block and ends one byte after it (0x01FF to 0x0205), so
    // an address or length that is off by one shifts the pattern 9, 8, 7, 6, 5 and fails.
    client.send(readFrame(0x01FF, 7));
    const Bytes r = client.receive(64);
    ASSERT_EQ(r.size(), 12u);
    const Bytes expected{0xF0, 0x78, 0x21, 22, sim->read(0x01FF, 1)[0], 9, 8, 7, 6, 5, sim->read(0x0205, 1)[0], 0xF7};
    EXPECT_EQ(r, expected);
}

// Frames of 10 and 11 bytes end before the place of the eighth parameter byte of a standard
// frame: nothing past the frame may be read.
TEST_F(Sim, BlockWritesOfNoneOrOneByteAreTakenWhole) {
    client.send(writeFrame(0x0300, {}));
    EXPECT_EQ(client.receive(5), (Bytes{0xF0, 0x78, 0x21, 23, 0xF7}));
    client.send(writeFrame(0x0301, {0x5C}));
    EXPECT_EQ(client.receive(5), (Bytes{0xF0, 0x78, 0x21, 23, 0xF7}));
    EXPECT_EQ(sim->read(0x0301, 1), Bytes{0x5C});
    // Taken as a copy after both replies have come, so both frames are in it.
    const auto frames = sim->received();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].raw.size(), 10u);
    EXPECT_EQ(frames[1].raw.size(), 11u);
    EXPECT_EQ(frames[1].blockAddress, 0x0301u);
    EXPECT_EQ(frames[1].blockLength, 1u);
    // The parameters of a block write are its address in three bytes and its length in two, high
    // byte first: 00 03 01 is 0x0301 and 00 01 is one byte. The data byte 0x5C isn't among them,
    // and the places the short frame doesn't fill stay 0.
    EXPECT_EQ(frames[1].params, (std::array<uint8_t, 8>{0x00, 0x03, 0x01, 0x00, 0x01, 0, 0, 0}));
}

TEST_F(Sim, TapDataIsScrambledWithTheKeyOfIdHandshakeAndConstant) {
    // Handshake: the device's half is its reply byte 4; its result byte mixes it with the address byte.
    client.send(frame(0x21, 96, {0x11, 0x22}));
    // Must come before the tap reads, because the key they are scrambled with depends on this
    // reply.
    const Bytes h = client.receive(13);
    ASSERT_EQ(h.size(), 13u);
    // If byte 4 were 0x10, the result would be 0x21 ^ 0x10 ^ 0x5A = 0x6B. The two parameter bytes
    // sent with the request don't enter into it.
    const uint8_t handshake = uint8_t(0x21 ^ h[4] ^ 0x5A);
    EXPECT_EQ(sim->handshakeByte(), handshake);
    std::array<uint8_t, 6> key{};
    // With a handshake byte of 0x6B the first key byte would be 0x0A ^ 0x6B ^ 0xA7 = 0xC6. Each of
    // the six id bytes gives one key byte.
    for (size_t i = 0; i < 6; ++i) key[i] = uint8_t(config.uniqueId[i] ^ handshake ^ 0xA7);
    EXPECT_EQ(sim->readKey(), key);

    // The second area starts 192 bytes into its block of taps, and the last lies in stored program
    // index 3 (0x11000), so scrambling has to cover reads from the middle and stored programs as
    // well as the live one.
    const uint32_t areas[] = {0x1000, 0x2000 + 192, 0x3000, 0x3800, 0x4000 + 0x4000 * 3 + 0x1000};
    for (uint32_t area : areas) {
        const Bytes plain = sim->read(area, 192);
        client.send(readFrame(area, 192));
        const Bytes r = client.receive(197);
        ASSERT_EQ(r.size(), 197u);
        // XOR undoes itself, so applying the key to the reply gives the plain bytes back. The key
        // starts anew with each block read: 0x1000 is no multiple of 6, yet its first byte goes
        // with key[0]. A block of 192 bytes uses the key exactly 32 times.
        for (size_t j = 0; j < 192; ++j) ASSERT_EQ(uint8_t(r[4 + j] ^ key[j % 6]), plain[j]) << area << " " << j;
    }
    // Outside the tap areas nothing is scrambled.
    const Bytes info = sim->read(0, 16);
    // The reply is 16 + 5 bytes, and its data must equal the memory with no key applied, although
    // the handshake has already taken place.
    client.send(readFrame(0, 16));
    const Bytes r = client.receive(21);
    EXPECT_EQ(Bytes(r.begin() + 4, r.begin() + 20), info);
}

// A status reply is four bytes of header, 17 levels, the change byte at 21 and the end byte at 22.
TEST_F(Sim, StatusReportsLevelsAndAFrontPanelChangeOnce) {
    std::array<uint8_t, 17> levels{};
    // Values from 100 to 116, all different, so levels in the wrong order are noticed.
    for (size_t i = 0; i < 17; ++i) levels[i] = uint8_t(100 + i);
    sim->setLevels(levels);
    const Bytes name{'N', 'E', 'W'};
    sim->frontPanelWrite(5, name, 0x02);
    // The second change adds its bit to the first instead of replacing it: 0x02 | 0x08 = 0x0A.
    sim->frontPanelWrite(0x1000, Bytes{1, 2, 3}, 0x08);
    client.send(frame(0x21, 24));
    Bytes r = client.receive(23);
    ASSERT_EQ(r.size(), 23u);
    EXPECT_EQ(Bytes(r.begin() + 4, r.begin() + 21), Bytes(levels.begin(), levels.end()));
    EXPECT_EQ(r[21], 0x0A);
    EXPECT_EQ(sim->read(5, 3), name);
    // Reporting the change byte clears it, so the second request finds 0 with nothing else done in
    // between.
    client.send(frame(0x21, 24));
    r = client.receive(23);
    EXPECT_EQ(r[21], 0x00);
}

TEST_F(Sim, StoreRecallAndFactoryRecallMoveTheLiveProgram) {
    // The factory value here is 7, which would carry mutes, sources and input gain over from the
    // running program and make the whole-program comparisons below fail.
    sim->write(220, Bytes{0});  // a recall keeps nothing of the program it replaces
    const Bytes factory = sim->read(384, 576);
    const Bytes mine(576, 0x3C);
    sim->write(384, mine);
    // The FIR taps lie outside the 576 program bytes, so they get a pattern of their own to show
    // that a store takes them along.
    sim->write(0x1000, Bytes(3, 0x77));
    client.send(frame(0x21, 25, {3}));
    client.receive(5);
    // Slots are 0x4000 bytes apart and start at 0x4000, so index 3 is at 0x10000. Inside a slot
    // the offsets are those of the live memory.
    const uint32_t base = 0x4000 + 3 * 0x4000;
    EXPECT_EQ(sim->read(base + 384, 576), mine);
    EXPECT_EQ(sim->read(base + 0x1000, 3), Bytes(3, 0x77));
    // Address 202 holds the index of the current program, which a store sets too.
    EXPECT_EQ(sim->read(202, 1)[0], 3);

    client.send(frame(0x21, 28));
    client.receive(5);
    // Having the factory program live also prepares the next step: the recall of slot 3 now has
    // something to change.
    EXPECT_EQ(sim->read(384, 576), factory);

    client.send(frame(0x21, 26, {3}));
    client.receive(5);
    EXPECT_EQ(sim->read(384, 576), mine);
    // Slots run from 0 to 7. An index beyond them still gets its five-byte reply, so a client
    // can't tell from the reply that nothing was recalled.
    client.send(frame(0x21, 26, {9}));  // no such program: nothing moves
    EXPECT_EQ(client.receive(5).size(), 5u);
    EXPECT_EQ(sim->read(384, 576), mine);
}

// The crossover output mode (parameter byte 520) of a factory unit is one the unit has: 0 IIR,
// 1 FIR, 2 MIR. Any other byte leaves the edit window's crossover column empty.
constexpr uint32_t kOutputModeAt = 384 + 520;

TEST(SimFactoryImage, EverySatModelRunsACrossoverModeItHasLiveAndInEveryProgram) {
    // Kind 1 is left out: its program is only 192 bytes long, so offset 520 lies outside it.
    for (uint8_t kind : {0, 2, 3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(testing::Message() << "kind " << int(kind));
        Config config;
        config.kind = kind;
        // The image is there as soon as the object is built; the unit needn't be started to be
        // read.
        const SimDevice sim(config);
        EXPECT_LE(sim.read(kOutputModeAt, 1)[0], 2);
        for (uint32_t p = 0; p < 8; ++p) EXPECT_LE(sim.read(0x4000 + p * 0x4000 + kOutputModeAt, 1)[0], 2) << p;
    }
}

TEST_F(Sim, FactoryRecallBringsBackACrossoverModeTheUnitHas) {
    // Puts in a value no mode has, so the check below can't pass on the byte the unit started
    // with.
    sim->write(kOutputModeAt, Bytes{0xFF});
    client.send(frame(0x21, 28));
    client.receive(5);
    EXPECT_LE(sim->read(kOutputModeAt, 1)[0], 2);
}

// Sends three kinds of junk in a row: a frame without its end byte, a block write that claims
// 0xFFFF bytes, and two stray bytes. The unit has to find its way back to a frame start without a
// new connection.
TEST_F(Sim, MalformedInputIsSkippedAndTheNextFrameAnswered) {
    Bytes bad = frame(0x21, 3);
    bad.back() = 0x00;                                                // no end byte
    client.send(bad);
    client.send(Bytes{0xF0, 0x78, 0x21, 23, 0, 0, 0, 0xFF, 0xFF});  // a write longer than any block
    client.send(Bytes{0x13, 0x37});
    client.send(frame(0x21, 24));
    // The junk may swallow bytes of the frame after it only up to its own resynchronisation:
    // a status frame sent on its own is answered.
    client.receive(64, 200);
    client.send(frame(0x21, 24));
    const Bytes r = client.receive(64, 300);
    // Late replies to the earlier bytes may stand in front, so only the last 23 bytes are looked
    // at as the status reply.
    ASSERT_GE(r.size(), 23u);
    EXPECT_EQ(r[r.size() - 23], 0xF0);
    EXPECT_EQ(r.back(), 0xF7);
    bool sawMalformed = false;
    for (const auto& e : sim->events()) sawMalformed |= e.kind == EventKind::Malformed;
    EXPECT_TRUE(sawMalformed);
}

// Every fault is set for one frame and used up by the next exchange, so the steps don't disturb
// each other. Closing the connection comes last, because the client can't go on after it.
TEST_F(Sim, FaultsShapeTheReplyOfTheChosenFrames) {
    // Frames are counted from 1, so the first request is answered as usual and the second is
    // spoiled.
    sim->injectFaultAtFrame(2, Fault::Garbage, 1);
    client.send(frame(0x21, 24));
    EXPECT_EQ(client.receive(23).front(), 0xF0);  // frame 1: untouched
    client.send(frame(0x21, 24));
    Bytes r = client.receive(64, 200);  // frame 2: 23 bytes, not a frame
    ASSERT_EQ(r.size(), 23u);
    EXPECT_NE(r.front(), 0xF0);
    EXPECT_NE(r.back(), 0xF7);

    sim->injectFault(Fault::ShortReply, 1);
    client.send(frame(0x21, 24));
    // Half of the 23 bytes, rounded down.
    EXPECT_EQ(client.receive(64, 200).size(), 11u);

    sim->injectFault(Fault::Silence, 1);
    client.send(frame(0x21, 24));
    EXPECT_TRUE(client.receive(64, 200).empty());

    // The reply is due after 250 ms: the first wait of 100 ms ends too early and finds nothing,
    // and the second, up to 400 ms longer, gets the whole reply.
    sim->setSlowReplyMs(250);
    sim->injectFault(Fault::SlowReply, 1);
    client.send(frame(0x21, 24));
    EXPECT_TRUE(client.receive(64, 100).empty());
    EXPECT_EQ(client.receive(64, 400).size(), 23u);

    sim->injectFault(Fault::CloseConnection, 1);
    client.send(frame(0x21, 24));
    EXPECT_TRUE(client.receive(64, 300).empty());
    EXPECT_TRUE(client.closedByPeer());
}

// Uses new clients, as the setting concerns making a connection. The port stays the same
// afterwards, and a new connection is served in full.
TEST_F(Sim, RefusedConnectionsUntilAllowedAgain) {
    sim->setRefuseConnections(true);
    RawClient refused;
    EXPECT_FALSE(refused.connectTo(config.address, sim->port()));
    sim->setRefuseConnections(false);
    RawClient again;
    EXPECT_TRUE(again.connectTo(config.address, sim->port()));
    again.send(frame(0, 0));
    EXPECT_EQ(again.receive(30).size(), 30u);
}

TEST_F(Sim, SeveralDevicesListenOnTheSamePortOfTheirOwnAddresses) {
    Config other = config;
    other.address = "127.0.0.7";
    // Takes the first unit's port on purpose: the two can share it because each listens on its own
    // address only.
    other.port = sim->port();
    other.kind = 1;
    SimDevice second(other);
    std::string error;
    ASSERT_TRUE(second.start(&error)) << error;
    RawClient c;
    ASSERT_TRUE(c.connectTo("127.0.0.7", sim->port()));
    c.send(frame(0, 0));
    const Bytes r = c.receive(30);
    ASSERT_EQ(r.size(), 30u);
    // Kind 1 with the variant 3 copied from the fixture's config. It proves that the second unit
    // answered, and the first must have seen no frame at all.
    EXPECT_EQ(r[12], 0x13);
    EXPECT_TRUE(sim->received().empty());
}

// The message is checked at the receiving end of a UDP socket, bound before the unit sends so that
// the datagram has somewhere to arrive.
TEST_F(Sim, AnnounceIsTwentySixBytesWithASumByteFromTheDevicesAddress) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The bind left the port at 0, so the system chose one; getsockname reads it back for the unit
    // to send to.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ASSERT_TRUE(sim->sendAnnounce("127.0.0.1", ntohs(a.sin_port)));
    pollfd p{fd, POLLIN, 0};
    // Limits the wait to a second, as recvfrom alone would block forever if nothing came.
    ASSERT_EQ(::poll(&p, 1, 1000), 1);
    uint8_t buf[64];
    sockaddr_in from{};
    len = sizeof from;
    const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    ::close(fd);
    ASSERT_EQ(n, 26);
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    // The source address is how a receiver tells which unit is speaking, so the datagram has to
    // leave from the unit's own address and not from 127.0.0.1.
    EXPECT_STREQ(text, "127.0.0.6");
    EXPECT_EQ(buf[0], 0x78);
    EXPECT_EQ(buf[1], 2);
    EXPECT_EQ(Bytes(buf + 3, buf + 9), (Bytes{0x0A, 0x00, 0xFF, 0x10, 0x01, 0x09}));
    unsigned sum = 0;
    for (int i = 0; i < 25; ++i) sum += buf[i];
    // The last byte is the sum of the 25 before it, cut to its low eight bits: a sum of 0x5A3
    // would give 0xA3.
    EXPECT_EQ(buf[25], uint8_t(sum));
}

TEST(SimPty, ServesTheSameFramesOverAPtyWithoutAcknowledgements) {
    Config config;
    config.tcp = false;
    config.serial = true;
    config.kind = 0;
    SimDevice sim(config);
    std::string error;
    ASSERT_TRUE(sim.start(&error)) << error;
    // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process.
    const int fd = ::open(sim.ptyPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    const Bytes f = frame(0, 0);
    ASSERT_EQ(::write(fd, f.data(), f.size()), ssize_t(f.size()));
    Bytes r;
    // A pty may hand over the reply in pieces, so they are collected until 30 bytes are there or a
    // second passes without any.
    while (r.size() < 30) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) break;
        uint8_t buf[64];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        r.insert(r.end(), buf, buf + n);
    }
    ::close(fd);
    ASSERT_EQ(r.size(), 30u);
    EXPECT_EQ(r[5], 0);  // reported interface: USB
    ASSERT_EQ(sim.received().size(), 1u);
    EXPECT_TRUE(sim.received()[0].serial);
}

TEST(UniqueIdText, TwelveHexDigitsOnly) {
    std::array<uint8_t, 6> id{};
    EXPECT_TRUE(devicesim::parseUniqueId("0a00FF100109", id));
    EXPECT_EQ(id, (std::array<uint8_t, 6>{0x0A, 0x00, 0xFF, 0x10, 0x01, 0x09}));
    // None at all, one digit too few, one too many, and the right number with a G among them.
    for (const char* bad : {"", "0A00FF10010", "0A00FF1001099", "0A00FG100109"}) EXPECT_FALSE(devicesim::parseUniqueId(bad, id)) << bad;
}

// ---- the command from the shell ----

TEST(DevicesimCommand, PrintsReadyServesAndExitsZeroOnTerm) {
    QTemporaryDir dir;
    const QString link = dir.filePath("ttySIM");
    QProcess p;
    p.start(DEVICESIM_PATH, {"--kind", "1", "--address", "127.0.0.8", "--port", "0", "--uid",
                             "001A2B3C4D5E", "--firmware", "0.3.6", "--name", "BASS", "--serial", link});
    ASSERT_TRUE(p.waitForStarted(3000));
    ASSERT_TRUE(p.waitForReadyRead(5000));
    // Port 0: the command takes a free one and tells it after "ready".
    const QList<QByteArray> ready = p.readLine().trimmed().split(' ');
    ASSERT_EQ(ready.size(), 2);
    EXPECT_EQ(ready[0], "ready");
    // Text that isn't a number turns into 0, which the next line rejects.
    const uint16_t port = uint16_t(ready[1].toUInt());
    ASSERT_NE(port, 0);
    struct stat st{};
    // lstat looks at the link itself; stat would follow it to the pty and never report a link.
    EXPECT_EQ(::lstat(link.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    RawClient c;
    ASSERT_TRUE(c.connectTo("127.0.0.8", port));
    c.send(frame(0, 0));
    const Bytes r = c.receive(30);
    ASSERT_EQ(r.size(), 30u);
    EXPECT_EQ(r[12], 0x10);
    EXPECT_EQ(Bytes(r.begin() + 6, r.begin() + 12), (Bytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
    EXPECT_EQ(r[13], 'B');
    c.send(Bytes{0x00});  // acknowledgement
    // Addresses 1 to 3 hold the three firmware numbers given on the command line.
    c.send(readFrame(1, 3));
    const Bytes digits = c.receive(8);
    ASSERT_EQ(digits.size(), 8u);
    EXPECT_EQ(Bytes(digits.begin() + 4, digits.begin() + 7), (Bytes{0, 3, 6}));
    c.send(Bytes{0x00});

    // The unit a person starts is a SUB as it leaves the factory (its output low pass: type 6 at
    // 100 Hz), and it keeps what it is sent: an output gain.
    c.send(readFrame(384 + 73, 3));
    const Bytes lowPass = c.receive(8);
    ASSERT_EQ(lowPass.size(), 8u);
    EXPECT_EQ(Bytes(lowPass.begin() + 4, lowPass.begin() + 7), (Bytes{6, 0, 100}));
    c.send(Bytes{0x00});
    // Command 1 sets a gain: here the output gain, which the unit keeps at program offset 66.
    c.send(frame(0x21, 1, {1, 0, 0x70}));
    ASSERT_EQ(c.receive(5).size(), 5u);
    c.send(Bytes{0x00});
    c.send(readFrame(384 + 66, 1));
    const Bytes gain = c.receive(6);
    ASSERT_EQ(gain.size(), 6u);
    EXPECT_EQ(gain[4], 0x70);

    p.terminate();  // SIGTERM
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_NE(::lstat(link.toLocal8Bit().constData(), &st), 0);  // its link is gone again
}

TEST(DevicesimCommand, HelpAndBadArguments) {
    // Exit code 2 stands for arguments the command can't accept, such as a missing kind, a
    // two-part firmware or a port above 65535. Code 1 stands for a start that fails although the
    // arguments were read, as with the address that is none.
    const struct {
        QStringList args;
        int code;
    } cases[] = {
        {{"--help"}, 0},
        {{"--address", "127.0.0.8"}, 2},
        {{"--kind", "9", "--address", "127.0.0.8"}, 2},
        {{"--kind", "0", "--address", "127.0.0.8", "--uid", "XYZ"}, 2},
        {{"--kind", "0", "--address", "127.0.0.8", "--firmware", "1.2"}, 2},
        {{"--kind", "0", "--address", "127.0.0.8", "--port", "70000"}, 2},
        {{"--kind", "0", "--address", "not-an-address", "--port", "5000"}, 1},
    };
    for (const auto& c : cases) {
        QProcess p;
        p.start(DEVICESIM_PATH, c.args);
        // A command that wrongly accepted its arguments would go on serving, so this wait would
        // run out and fail the case.
        ASSERT_TRUE(p.waitForFinished(5000)) << c.args.join(' ').toStdString();
        EXPECT_EQ(p.exitCode(), c.code) << c.args.join(' ').toStdString();
    }
}

TEST(DevicesimCommand, NeverReplacesARealFileWithItsSerialLink) {
    QTemporaryDir dir;
    const QString path = dir.filePath("precious");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    QProcess p;
    p.start(DEVICESIM_PATH, {"--kind", "0", "--address", "127.0.0.8", "--port", "0",
                             "--serial", path});
    ASSERT_TRUE(p.waitForFinished(5000));
    // The start has to fail as a whole; going on without the link would leave the user waiting for
    // it.
    EXPECT_EQ(p.exitCode(), 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep me");
}

}  // namespace
