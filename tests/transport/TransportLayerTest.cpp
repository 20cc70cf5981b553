// The link objects on their own, against a simulated device on loopback.
#include "platform/serial/UsbSerial.h"
#include "platform/transport/AnnounceListener.h"
#include "platform/transport/TcpTransport.h"
#include "tools/devicesim/SimDevice.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::TcpTransport;
using Bytes = std::vector<uint8_t>;

// A whole 13-byte command frame: F0 78, the address byte 0x21, command 24, eight zero parameter
// bytes and the end byte F7.
const Bytes kStatus{0xF0, 0x78, 0x21, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7};

// Each test gets its own simulated device and transport. The device has to start first because the
// transport takes its port from it. The members are destroyed in reverse order, so the transport
// goes while its peer still exists.
class Link : public ::testing::Test {
protected:
    void SetUp() override {
        devicesim::Config c;
        c.address = "127.0.0.2";
        sim = std::make_unique<devicesim::SimDevice>(c);
        ASSERT_TRUE(sim->start());
        tcp = std::make_unique<TcpTransport>(TcpTransport::Settings{.devicePort = sim->port(), .readTimeoutMs = 150});
    }
    std::unique_ptr<devicesim::SimDevice> sim;
    std::unique_ptr<TcpTransport> tcp;
};

TEST_F(Link, ChannelsOutsideOneToTwentyFiveAreRefused) {
    // 0 and 26 lie just outside the limits. Every call has to refuse these numbers itself, since a
    // read or write can be made without an open before it.
    for (int channel : {0, -1, 26, 1000}) {
        EXPECT_EQ(tcp->open(channel, "127.0.0.2", sim->port(), 200), TcpTransport::BadChannel) << channel;
        EXPECT_FALSE(tcp->isOpen(channel));
        Bytes buffer(5);
        EXPECT_NE(tcp->read(channel, buffer, 10), 0);
        EXPECT_NE(tcp->write(channel, kStatus), 0);
        tcp->close(channel);  // harmless
    }
    EXPECT_EQ(tcp->open(25, "127.0.0.2", sim->port(), 200), 0);
    EXPECT_TRUE(tcp->isOpen(25));
}

TEST_F(Link, OpenFailsCleanlyOnNothingListeningOrAnUnreadableAddress) {
    EXPECT_NE(tcp->open(3, "127.0.0.9", sim->port(), 200), 0);
    EXPECT_FALSE(tcp->isOpen(3));
    EXPECT_EQ(tcp->open(3, "300.1.1.1", sim->port(), 200), TcpTransport::BadAddress);
    EXPECT_EQ(tcp->open(3, "", sim->port(), 200), TcpTransport::BadAddress);
    EXPECT_FALSE(tcp->isOpen(3));
}

TEST_F(Link, ShortReplyTimesOutWithTheBytesThatCameAtTheFront) {
    ASSERT_EQ(tcp->open(1, "127.0.0.2", sim->port(), 200), 0);
    sim->injectFault(devicesim::Fault::ShortReply, 1);
    ASSERT_EQ(tcp->write(1, kStatus), 0);
    // The 0xEE filling shows that the read clears the part of the buffer that no byte reached: the
    // tail must come back as 0.
    Bytes reply(23, 0xEE);
    EXPECT_EQ(tcp->read(1, reply, 4000), TcpTransport::TimedOut);  // the setting's 150 ms holds
    EXPECT_EQ(reply[0], 0xF0);
    EXPECT_EQ(reply[10], 10 + 6);  // data byte 6: the simulator starts level i at 10 + i
    for (size_t i = 11; i < 23; ++i) EXPECT_EQ(reply[i], 0) << i;
}

TEST_F(Link, ALateReplyIsDroppedBeforeTheNextFrameGoesOut) {
    ASSERT_EQ(tcp->open(1, "127.0.0.2", sim->port(), 200), 0);
    // The read gives up after at most 100 ms and the wait adds 300, so the reply due at 250 ms is
    // in the socket before the next write.
    sim->setSlowReplyMs(250);
    sim->injectFault(devicesim::Fault::SlowReply, 1);
    ASSERT_EQ(tcp->write(1, kStatus), 0);
    Bytes reply(23);
    EXPECT_NE(tcp->read(1, reply, 100), 0);
    QTest::qWait(300);  // the late status reply is now waiting in the socket
    const Bytes identify{0xF0, 0x78, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7};
    ASSERT_EQ(tcp->write(1, identify), 0);
    Bytes id(30);
    ASSERT_EQ(tcp->read(1, id, 500), 0);
    // Both replies start with F0 78, so the later bytes must tell them apart: a stale status reply
    // would have 24 here and level 10 in the next byte.
    EXPECT_EQ(id[3], 0);     // the identify reply, not the stale status
    EXPECT_EQ(id[4], 0x78);
    EXPECT_EQ(id[29], 0xF7);
}

TEST_F(Link, WriteToAClosedPeerFails) {
    ASSERT_EQ(tcp->open(1, "127.0.0.2", sim->port(), 200), 0);
    sim->setRefuseConnections(true);
    // Gives the close time to arrive. A plain TCP socket may still accept the first write after
    // its peer has closed, so the transport has to notice the close before it reports success.
    QTest::qWait(50);
    EXPECT_NE(tcp->write(1, kStatus), 0);
    Bytes reply(5);
    EXPECT_NE(tcp->read(1, reply, 100), 0);
}

TEST_F(Link, ScanReportsOnlyTheAddressesThatAccept) {
    std::vector<std::string> found;
    tcp->scanResponse = [&](const std::string& host) { found.push_back(host); };
    // One address accepts, two have no listener and one cannot be parsed. Neither kind of failure
    // ends the scan or changes its result of 0.
    EXPECT_EQ(tcp->scan({"127.0.0.9", "127.0.0.2", "bogus", "127.0.0.10"}, sim->port(), 500), 0);
    EXPECT_EQ(found, (std::vector<std::string>{"127.0.0.2"}));
}

TEST(TcpTransportHosts, OwnAddressesIncludeLoopbackAndCanBeSetForTests) {
    TcpTransport tcp;
    const auto own = tcp.hostAddresses();
    EXPECT_NE(std::find(own.begin(), own.end(), "127.0.0.1"), own.end());
    // The given list replaces the detected one; nothing is merged, so loopback is gone from it
    // afterwards.
    tcp.setHostAddresses({"192.0.2.10", "192.0.2.11"});
    EXPECT_EQ(tcp.hostAddresses(), (std::vector<std::string>{"192.0.2.10", "192.0.2.11"}));
    EXPECT_EQ(tcp.devicePort(), 1001);
}

TEST(AnnounceListenerTest, DeliversADevicesAnnounceOnTheWindowThread) {
    devicesim::Config c;
    c.address = "127.0.0.3";
    // The device only announces here; no TCP side is needed.
    c.tcp = false;
    devicesim::SimDevice sim(c);
    // Port 0 lets the system choose a free port, so the real number can be asked for only after
    // start.
    platform::AnnounceListener listener(platform::AnnounceListener::Settings{.port = 0, .bindAddress = "127.0.0.1"});
    ASSERT_EQ(listener.start(), 0);
    ASSERT_NE(listener.port(), 0);
    std::vector<std::tuple<std::string, Bytes, bool>> heard;
    listener.deviceAnnounce = [&](const std::string& from, const Bytes& bytes, bool reachable) {
        heard.emplace_back(from, bytes, reachable);
    };
    ASSERT_TRUE(sim.sendAnnounce("127.0.0.1", listener.port()));
    // Waits by running the event loop, which lets the callback run on this thread; heard therefore
    // needs no lock.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !heard.empty(); }, 2000));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(std::get<0>(heard[0]), "127.0.0.3");
    EXPECT_EQ(std::get<1>(heard[0]), sim.announceMessage());
    EXPECT_TRUE(std::get<2>(heard[0]));
    listener.stop();
    EXPECT_FALSE(listener.isListening());
    EXPECT_EQ(listener.poll(), 0);
}

TEST(AnnounceListenerTest, ReachableMeansOnTheSubnetOfAnOwnInterface) {
    EXPECT_TRUE(platform::isOnLocalSubnet("127.0.0.200"));
    EXPECT_FALSE(platform::isOnLocalSubnet("203.0.113.7"));
    EXPECT_FALSE(platform::isOnLocalSubnet("not an address"));
}

TEST(UsbSerialPorts, ComNamesMapOntoTheListInOrder) {
    platform::UsbSerial usb(platform::UsbSerial::Settings{.ports = {"/dev/first", "/dev/second"}});
    // The number after COM counts from 1, so COM2 is the second entry, and case does not matter.
    // Zero, a negative number, a number past the list, a missing number or another prefix gives an
    // empty path.
    const struct {
        const char* name;
        const char* path;
    } cases[] = {{"COM1", "/dev/first"}, {"COM2", "/dev/second"}, {"com2", "/dev/second"}, {"COM3", ""},
                 {"COM0", ""},           {"COM-1", ""},          {"LPT1", ""},             {"COM", ""}};
    for (const auto& c : cases) EXPECT_EQ(usb.devicePathFor(c.name), QString(c.path)) << c.name;
    EXPECT_NE(usb.Connect("COM1", 57600), 0);  // no such device
    EXPECT_FALSE(usb.IsConnected());
    // The 0xAA filling shows that a failed read still clears the caller's buffer, so old bytes
    // cannot pass for a reply.
    Bytes buffer(5, 0xAA);
    EXPECT_NE(usb.ReadCommandResponse(buffer, 10), 0);
    EXPECT_EQ(buffer, Bytes(5, 0));
    EXPECT_NE(usb.WriteCommand(buffer), 0);
}

}  // namespace
