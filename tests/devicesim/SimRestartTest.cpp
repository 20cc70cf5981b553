/*
 * Checks that a simulated unit keeps serving where it was after its LAN settings are written, and
 * moves only when it restarts. One test drives a unit inside the process through two address
 * changes, carrying the address that last answered from step to step. Another reads back the
 * secrets placed in a unit's memory, and the last sends a hangup signal to the separate command
 * and reads its output lines. In the tests that move a unit, the write's reply is awaited before
 * the restart, so the new settings are already taken.
 */
#include "tests/devicesim/RawClient.h"
#include "tools/devicesim/SimDevice.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <csignal>

using namespace simtest;

namespace {

// A block write of the LAN settings: mode, then address, mask and gateway.
Bytes lanSettings(uint8_t mode, std::array<uint8_t, 4> address) {
    return Bytes{mode, address[0], address[1], address[2], address[3], 255, 255, 255, 0, 127, 0, 0, 1};
}

// True only if a connection opens and command 0 brings a full 30-byte reply, so a refused
// connection and a short answer both count as not being there.
bool identifies(const std::string& address, uint16_t port) {
    RawClient c;
    if (!c.connectTo(address, port)) return false;
    c.send(frame(0, 0));
    return c.receive(30).size() == 30;
}

TEST(SimRestart, NetworkSettingsTakeEffectOnlyAtARestart) {
    devicesim::Config config;
    config.address = "127.0.0.61";
    // port 0: one free on every address, so the addresses it moves to find it free as well
    devicesim::SimDevice unit(config);
    ASSERT_TRUE(unit.start());
    const uint16_t port = unit.port();

    struct Step {
        const char* name;
        uint8_t mode;
        std::array<uint8_t, 4> address;
        bool reachable;
        std::string listensOn;
    } steps[] = {
        {"static loopback address", 0, {127, 0, 0, 62}, true, "127.0.0.62"},
        {"an address a test cannot reach", 0, {192, 168, 1, 20}, false, "127.0.0.62"},
    };
    std::string current = "127.0.0.61";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        RawClient editor;
        ASSERT_TRUE(editor.connectTo(current, port));
        editor.send(writeFrame(27, lanSettings(s.mode, s.address)));
        ASSERT_EQ(editor.receive(5).size(), 5u);
        EXPECT_TRUE(identifies(current, port));  // still where it was until it restarts
        unit.restart();
        EXPECT_EQ(unit.reachable(), s.reachable);
        EXPECT_EQ(unit.address(), s.listensOn);
        editor.receive(1, 200);
        EXPECT_TRUE(editor.closedByPeer());
        if (s.reachable) {
            EXPECT_TRUE(identifies(s.listensOn, port));
            if (s.listensOn != current) {
                EXPECT_FALSE(identifies(current, port));
            }
            current = s.listensOn;
        } else {
            EXPECT_FALSE(identifies(current, port));
            // Set back to DHCP on the unit itself: the next boot gives it its configured address.
            const uint8_t dhcp[] = {1};
            unit.write(27, dhcp);
            unit.restart();
            EXPECT_TRUE(unit.reachable());
            EXPECT_EQ(unit.address(), "127.0.0.61");
            EXPECT_TRUE(identifies("127.0.0.61", port));
        }
    }
}

TEST(SimRestart, UnitsGetTheSecretsTheTestGivesThem) {
    devicesim::Config config;
    config.address = "127.0.0.63";
    config.userPassword = "ab";
    config.apKey = "0123456789";
    devicesim::SimDevice unit(config);
    // The two-character password fills a six-byte field, padded with spaces rather than zeros.
    EXPECT_EQ(unit.read(212, 6), (Bytes{'a', 'b', ' ', ' ', ' ', ' '}));
    EXPECT_EQ(unit.read(203, 6), (Bytes{'0', '0', '0', '0', '0', '0'}));  // the factory's
    // Byte 168 holds the key's length, 10 here, and the characters start at 169. Reading 11 of
    // them shows the padding space after the last digit.
    EXPECT_EQ(unit.read(168, 1)[0], 10);
    EXPECT_EQ(unit.read(169, 11), (Bytes{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ' '}));
}

TEST(SimRestart, HangupSignalRestartsTheCommandsUnit) {
    QProcess p;
    p.start(DEVICESIM_PATH, {"--kind", "0", "--address", "127.0.0.64", "--port", "0"});
    ASSERT_TRUE(p.waitForStarted(3000));
    ASSERT_TRUE(p.waitForReadyRead(5000));
    const QList<QByteArray> ready = p.readLine().trimmed().split(' ');
    ASSERT_EQ(ready.size(), 2);
    EXPECT_EQ(ready[0], "ready");
    const uint16_t port = uint16_t(ready[1].toUInt());
    ASSERT_NE(port, 0);
    {
        RawClient editor;
        ASSERT_TRUE(editor.connectTo("127.0.0.64", port));
        editor.send(writeFrame(27, lanSettings(0, {127, 0, 0, 65})));
        ASSERT_EQ(editor.receive(5).size(), 5u);
    }
    ::kill(pid_t(p.processId()), SIGHUP);
    // The restart happens in another process, so its output line is awaited before the new address
    // is tried; connecting straight after the signal could come too early.
    ASSERT_TRUE(p.waitForReadyRead(5000));
    EXPECT_EQ(p.readLine().trimmed(), "restarted: 127.0.0.65");
    EXPECT_TRUE(identifies("127.0.0.65", port));
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(5000));
}

}  // namespace
