// The simulator under careless and hostile clients: one that never reads, floods of junk,
// slow replies, bursts of connections, and a journal that must stay bounded; and the faults
// and front-panel changes the command offers to checks run from the shell.
#include "tools/devicesim/SimDevice.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using devicesim::Config;
using devicesim::EventKind;
using devicesim::Fault;
using devicesim::ParseStep;
using devicesim::SimDevice;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

int connectTo(const std::string& address, uint16_t port, int receiveBuffer = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The buffer size has to be set before connecting, because TCP settles its window scaling
    // during the handshake. Zero leaves the system's default in place.
    if (receiveBuffer) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        // The descriptor is already closed here, so the caller owns nothing after a -1, and Fd
        // skips negative values when it is destroyed.
        return -1;
    }
    return fd;
}

// Owns one descriptor and closes it at the end of the scope, also when an ASSERT leaves the test
// early. A copy would close the same number a second time, so keep each one in a single place.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

bool sendAll(int fd, const Bytes& b) {
    size_t done = 0;
    while (done < b.size()) {
        // A blocking send may still take only part of the buffer, hence the loop. MSG_NOSIGNAL
        // turns a connection closed by the simulator into an error result; without it SIGPIPE
        // would end the whole test program.
        const ssize_t n = ::send(fd, b.data() + done, b.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Up to `want` bytes within timeoutMs.
Bytes receive(int fd, size_t want, int timeoutMs) {
    Bytes out;
    // The end time is fixed once and the remaining wait is worked out again each round, so a reply
    // that trickles in cannot stretch the limit. Timeout, close and error all return what has
    // arrived so far, which is why callers compare the size.
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < want) {
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) break;
        uint8_t buf[4096];
        const ssize_t n = ::recv(fd, buf, std::min(sizeof buf, want - out.size()), 0);
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

// Thirteen bytes: three fixed ones, the command, eight parameters and the end byte 0xF7. For the
// block read, command 22, the first three parameters are the address, high byte first, and the
// next two the count; its reply is the data plus five bytes.
Bytes frame(uint8_t command, std::array<uint8_t, 8> p = {}) {
    return Bytes{0xF0, 0x78, 0x21, command, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 0xF7};
}

const Bytes kStatus = frame(24);

class Robust : public ::testing::Test {
protected:
    void start(Config c = {}) {
        c.address = "127.0.0.7";
        config = c;
        sim = std::make_unique<SimDevice>(config);
        std::string error;
        ASSERT_TRUE(sim->start(&error)) << error;
    }
    int client(int receiveBuffer = 0) { return connectTo(config.address, sim->port(), receiveBuffer); }
    size_t count(EventKind kind) {
        size_t n = 0;
        for (const auto& e : sim->events()) n += e.kind == kind;
        return n;
    }
    Config config;
    std::unique_ptr<SimDevice> sim;
};

TEST_F(Robust, AClientThatNeverReadsHoldsUpNobodyAndIsClosed) {
    Config c;
    // Short enough that the polling below, up to 100 rounds of 20 ms or about two seconds, leaves
    // ample room for the stalled connection to be dropped.
    c.stalledReaderTimeoutMs = 400;
    start(c);
    Fd greedy(client(4096));
    ASSERT_GE(greedy.fd, 0);
    // Thousands of 769-byte replies asked for and none taken: megabytes the socket cannot hold.
    Bytes requests;
    // The count 0x02FC is 764, so each reply is 764 + 5 = 769 bytes, and 4000 of them come to
    // 3,076,000 bytes against a receive buffer requested at 4096.
    const Bytes read764 = frame(22, {0, 0, 0, 0x02, 0xFC, 0, 0, 0});
    for (int i = 0; i < 4000; ++i) requests.insert(requests.end(), read764.begin(), read764.end());
    ::fcntl(greedy.fd, F_SETFL, O_NONBLOCK);
    size_t sent = 0;
    // The socket no longer blocks, so this loop ends either when all requests are taken or when
    // the send buffer is full. A blocking send could hang here, because the test itself never
    // reads the replies.
    while (sent < requests.size()) {
        const ssize_t n = ::send(greedy.fd, requests.data() + sent, requests.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
    }
    // Guards the scenario itself: at 13 bytes a request, at least 200 must have gone out, or there
    // would be too few replies to stall on.
    ASSERT_GT(sent, 13u * 200);

    // Another client is answered meanwhile.
    Fd polite(client());
    ASSERT_TRUE(sendAll(polite.fd, kStatus));
    const Bytes reply = receive(polite.fd, 23, 2000);
    ASSERT_EQ(reply.size(), 23u);
    EXPECT_EQ(reply.front(), 0xF0);

    // The reader that never reads is let go, and the simulator still stops at once.
    bool dropped = false;
    for (int i = 0; i < 100 && !dropped; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        dropped = count(EventKind::Disconnected) >= 1;
    }
    EXPECT_TRUE(dropped);
    // The count of disconnects does not tell which client was closed. A further answer on this
    // connection shows that the idle but well-behaved one was kept.
    ASSERT_TRUE(sendAll(polite.fd, kStatus));
    EXPECT_EQ(receive(polite.fd, 23, 2000).size(), 23u);
    const auto before = Clock::now();
    sim->stop();
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(2));
}

TEST_F(Robust, TheJournalKeepsOnlyTheLastEventsItMayKeep) {
    // Zero stands for a journal that keeps nothing, not for one without a limit; 40 is well below
    // the 150 requests sent.
    for (const size_t limit : {size_t(0), size_t(40)}) {
        SCOPED_TRACE(limit);
        Config c;
        c.journalLimit = limit;
        start(c);
        Fd fd(client());
        for (int i = 0; i < 150; ++i) {
            // The loop index doubles as the block address, which marks each journal entry with its
            // place in the sequence. One data byte is asked for, so the reply has 1 + 5 = 6 bytes.
            ASSERT_TRUE(sendAll(fd.fd, frame(22, {0, 0, uint8_t(i), 0, 1, 0, 0, 0})));
            ASSERT_EQ(receive(fd.fd, 6, 2000).size(), 6u) << i;
        }
        const auto events = sim->events();
        EXPECT_EQ(events.size(), limit);
        if (limit) {
            // The newest survive, in order.
            EXPECT_EQ(events.back().frame.blockAddress, 149u);
            // With a limit of 40 the last address is 149 and the oldest one kept is 149 - 39 =
            // 110; the entries for 0 to 109 have been pushed out.
            EXPECT_EQ(events.front().frame.blockAddress, 149u - (limit - 1));
        }
        sim->stop();
    }
}

TEST_F(Robust, AFloodOfJunkIsSkippedInRunsAndTheNextFrameAnswered) {
    start();
    Fd fd(client());
    Bytes junk(2 * 1024 * 1024, 0x55);
    for (size_t i = 0; i < junk.size(); i += 1000) junk[i] = 0x00;  // stray zero bytes
    junk.insert(junk.end(), kStatus.begin(), kStatus.end());
    // Sending from a second thread lets the ten-second limit on the reply cover the sending too,
    // instead of starting after two megabytes have gone out.
    std::thread writer([&] { sendAll(fd.fd, junk); });
    const Bytes reply = receive(fd.fd, 23, 10000);
    // The thread uses the junk buffer and the socket by reference, so it is joined before the
    // first ASSERT that could leave the test and destroy them.
    writer.join();
    ASSERT_EQ(reply.size(), 23u);
    EXPECT_EQ(reply.front(), 0xF0);
    EXPECT_EQ(reply.back(), 0xF7);
    // One entry per run the simulator read, not one per byte.
    EXPECT_GE(count(EventKind::Malformed), 1u);
    // The junk holds a zero at every 1000th of its 2,097,152 bytes, which makes 2098 zeros. A
    // bound of 2000 therefore also fails a parser that starts a new entry at each stray zero.
    EXPECT_LT(count(EventKind::Malformed), 2000u);
    EXPECT_EQ(count(EventKind::Frame), 1u);
}

TEST_F(Robust, ASlowReplyDelaysOnlyItsOwnConnectionAndKeepsItsOrder) {
    start();
    sim->setSlowReplyMs(600);
    Fd slow(client());
    Fd quick(client());
    sim->injectFault(Fault::SlowReply, 1);
    ASSERT_TRUE(sendAll(slow.fd, kStatus));
    // The fault is set for a single reply, so the simulator must have taken the slow client's
    // frame before the quick client sends; otherwise the quick one could use it up.
    ASSERT_TRUE(sim->waitForFrames(1, 2000));
    ASSERT_TRUE(sendAll(slow.fd, frame(22, {0, 0, 1, 0, 3, 0, 0, 0})));  // queued behind the slow one
    ASSERT_TRUE(sendAll(quick.fd, kStatus));
    // The other connection is answered while the slow reply still waits.
    EXPECT_EQ(receive(quick.fd, 23, 400).size(), 23u);
    // The waits fit inside the delay: at most 400 ms for the quick reply and 100 ms here make 500,
    // less than the 600 ms for which the slow reply is held.
    EXPECT_TRUE(receive(slow.fd, 1, 100).empty());
    // A status reply of 23 bytes and a read of three bytes, 3 + 5 = 8, make 31. The second reply
    // starts at index 23, so its command byte is at 26.
    const Bytes both = receive(slow.fd, 23 + 8, 3000);
    ASSERT_EQ(both.size(), 31u);
    EXPECT_EQ(both[3], 24);   // the slow status reply first
    EXPECT_EQ(both[26], 22);  // then the block read
}

TEST_F(Robust, AClientThatStopsSendingStillGetsEveryReplyItAskedFor) {
    start();
    // Far more reply bytes than the sockets hold, all asked for before the client shuts its
    // sending side and before it reads anything: the unit answers them all, then closes.
    const Bytes bigRead = frame(22, {0, 0x10, 0, 0xFF, 0xFF, 0, 0, 0});
    const Bytes slowReply = frame(24);
    Bytes requests;
    for (int i = 0; i < 40; ++i) requests.insert(requests.end(), bigRead.begin(), bigRead.end());
    requests.insert(requests.end(), slowReply.begin(), slowReply.end());
    // Each big read asks for 0xFFFF bytes and brings 65,540 with its framing; forty of them and
    // one status reply make 2,621,623 bytes.
    const size_t expected = 40 * (0xFFFF + 5) + 23;
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow);
        // The second pass has to count its own 41 frames, both for the fault placed at frame 41
        // and for the wait below, so what the first pass left is cleared.
        sim->clearReceived();
        if (slow) {
            sim->setSlowReplyMs(300);
            sim->injectFaultAtFrame(41, Fault::SlowReply, 1);  // the last reply waits as well
        }
        Fd fd(client());
        ASSERT_TRUE(sendAll(fd.fd, requests));
        ::shutdown(fd.fd, SHUT_WR);
        ASSERT_TRUE(sim->waitForFrames(41, 5000));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // One byte more than expected is asked for, so that surplus output would show in the size.
        // When the unit closes after its last reply, recv returns 0 and the call ends without
        // using up its ten seconds.
        const Bytes replies = receive(fd.fd, expected + 1, 10000);
        ASSERT_EQ(replies.size(), expected);
        for (size_t i = 0, at = 0; i < 40; ++i, at += 0xFFFF + 5) {
            ASSERT_EQ(replies[at], 0xF0) << at;
            ASSERT_EQ(replies[at + 0xFFFF + 4], 0xF7) << at;
        }
        EXPECT_EQ(replies[expected - 23 + 3], 24);
        uint8_t b;
        // Zero means the unit closed in an orderly way after the data; a reset connection would
        // give -1 instead.
        EXPECT_EQ(::recv(fd.fd, &b, 1, 0), 0) << "closed once all is sent";
        // The close is written down just after it is made.
        for (int i = 0; i < 100 && count(EventKind::Disconnected) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_GE(count(EventKind::Disconnected), 1u);
    }
}

TEST_F(Robust, ABurstOfConnectionsIsAcceptedWithoutDroppedHandshakes) {
    start();
    constexpr int kClients = 60;
    // Held through pointers because a growing vector moves its elements: a plain Fd would be
    // copied, and destroying the old copy would close a descriptor still in use.
    std::vector<std::unique_ptr<Fd>> fds;
    std::vector<pollfd> pending;
    for (int i = 0; i < kClients; ++i) {
        // Non-blocking sockets let all 60 handshakes start at once; blocking ones would connect
        // one after another and never fill the listener's queue.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(sim->port());
        inet_pton(AF_INET, config.address.c_str(), &a.sin_addr);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fds.push_back(std::make_unique<Fd>(fd));
        pending.push_back({fd, POLLOUT, 0});
    }
    // A connection the listener had no room for is retried by TCP only after a second.
    const auto deadline = Clock::now() + std::chrono::milliseconds(900);
    int ready = 0;
    while (ready < kClients && Clock::now() < deadline) {
        ::poll(pending.data(), pending.size(), 50);
        // poll rewrites the result flags on every call, so the number is counted afresh each
        // round; adding to the old one would count a connected socket again.
        ready = 0;
        for (auto& p : pending) ready += (p.revents & POLLOUT) != 0;
    }
    EXPECT_EQ(ready, kClients);
    // The sockets are made blocking again first, since sendAll takes any failed send for the end
    // of the connection, including one that only had to wait.
    for (auto& f : fds) {
        ::fcntl(f->fd, F_SETFL, 0);
        ASSERT_TRUE(sendAll(f->fd, kStatus));
    }
    for (auto& f : fds) EXPECT_EQ(receive(f->fd, 23, 2000).size(), 23u);
    EXPECT_EQ(sim->acceptedConnections(), kClients);
}

// Calls the parser directly with one buffer per row. NeedMore consumes nothing, so the same bytes
// can be offered again with more behind them. Junk tells how many bytes to drop, and Request the
// length of a whole frame: 13 for a status request, 12 for a write of two bytes.
TEST(RequestParser, SplitsFramesJunkAndAcknowledgementsFromAnyBuffer) {
    const struct {
        const char* what;
        Bytes in;
        ParseStep::Kind kind;
        // A run of junk goes up to the next 0xF0: 13 00 37 before a start gives 3. When a start
        // byte proves false, only that byte is dropped, so a real frame beginning right behind it
        // is still found.
        size_t consumed;
        // Zero bytes outside a frame count as acknowledgements, and alone they are not malformed.
        // In 13 00 37 the one zero is counted while the other two bytes make the run malformed.
        size_t acks;
        bool malformed;
    } cases[] = {
        {"empty", {}, ParseStep::NeedMore, 0, 0, false},
        {"acknowledgement", {0x00, 0xF0}, ParseStep::Junk, 1, 1, false},
        {"junk run up to a start", {0x13, 0x00, 0x37, 0xF0, 0x78}, ParseStep::Junk, 3, 1, true},
        {"junk to the end", Bytes(5000, 0x42), ParseStep::Junk, 5000, 0, true},
        {"start without marker", {0xF0, 0x11, 0, 24}, ParseStep::Junk, 1, 0, true},
        {"partial frame", {0xF0, 0x78, 0x21}, ParseStep::NeedMore, 0, 0, false},
        {"status", frame(24), ParseStep::Request, 13, 0, false},
        {"no end byte", {0xF0, 0x78, 0x21, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0x00}, ParseStep::Junk, 1, 0, true},
        {"oversized write", {0xF0, 0x78, 0x21, 23, 0, 0, 0, 0xFF, 0xFF}, ParseStep::Junk, 1, 0, true},
        {"partial write", {0xF0, 0x78, 0x21, 23, 0, 0, 0, 0, 4, 1, 2}, ParseStep::NeedMore, 0, 0, false},
        {"write", {0xF0, 0x78, 0x21, 23, 0, 1, 2, 0, 2, 7, 8, 0xF7}, ParseStep::Request, 12, 0, false},
    };
    // The oversized write is rejected as soon as its count, 0xFFFF, can be read. If it were
    // treated as partial, the parser would go on waiting for data that may never come.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ParseStep s = devicesim::parseRequest(c.in);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.consumed, c.consumed);
        EXPECT_EQ(s.acks, c.acks);
        EXPECT_EQ(s.malformed, c.malformed);
    }
    // The table checks only how the bytes are divided; here the fields are checked too. Address
    // bytes 0, 1, 2 give 0x000102, and the count 2 takes the bytes 7 and 8 as data.
    const ParseStep w = devicesim::parseRequest(Bytes{0xF0, 0x78, 0x21, 23, 0, 1, 2, 0, 2, 7, 8, 0xF7});
    EXPECT_EQ(w.frame.blockAddress, 0x000102u);
    EXPECT_EQ(w.frame.data, (Bytes{7, 8}));
}

// ---- the command's faults and front panel, as a shell check drives them ----

struct Command {
    QProcess p;
    uint16_t port = 0;
    // The command takes a port free on every address and tells it with its ready line.
    bool start(QStringList extra) {
        p.start(DEVICESIM_PATH, QStringList{"--kind", "0", "--address", "127.0.0.9", "--port", "0"} + extra);
        if (!p.waitForStarted(3000) || !p.waitForReadyRead(5000)) return false;
        const QList<QByteArray> ready = p.readLine().trimmed().split(' ');
        if (ready.size() != 2 || ready[0] != "ready") return false;
        // Text that is no number converts to 0, which the next line reports as a failed start,
        // just like a missing ready line.
        port = uint16_t(ready[1].toUInt());
        return port != 0;
    }
    void signal(int s) { ::kill(pid_t(p.processId()), s); }
    // Waits for the process to end, so that the next command in a loop or block starts after this
    // one has gone.
    ~Command() {
        p.terminate();
        p.waitForFinished(5000);
    }
};

TEST(DevicesimCommandFaults, FaultFromTheKthFrameOn) {
    const struct {
        const char* fault;
        // Replies are counted from 1. A fault without a number, such as silence, applies from the
        // first one, while short:3 lets two whole replies through.
        int firstBad;         // the first status reply that is not whole and framed
        size_t badLength;     // what that reply brings
    } cases[] = {
        {"garbage:2", 2, 23},
        {"short:3", 3, 11},
        {"silence", 1, 0},
        {"close:2", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        Command cmd;
        ASSERT_TRUE(cmd.start({"--fault", c.fault}));
        Fd fd(connectTo("127.0.0.9", cmd.port));
        for (int k = 1; k <= c.firstBad; ++k) {
            ASSERT_TRUE(sendAll(fd.fd, kStatus));
            // Good replies return as soon as their 23 bytes are in, so their long limit costs
            // nothing. The faulty one may never be complete, and in the silent case the full wait
            // is spent, so it is kept to 300 ms.
            const Bytes r = receive(fd.fd, 23, k < c.firstBad ? 2000 : 300);
            if (k < c.firstBad) {
                ASSERT_EQ(r.size(), 23u);
                EXPECT_EQ(r.front(), 0xF0);
            } else {
                EXPECT_EQ(r.size(), c.badLength);
                // Only the garbage row reaches this with all 23 bytes, and there the first or last
                // byte must be wrong. The 11 bytes of the short row already fail on length.
                if (!r.empty()) { EXPECT_FALSE(r.front() == 0xF0 && r.size() == 23 && r.back() == 0xF7); }
            }
        }
    }
}

TEST(DevicesimCommandFaults, SlowRefuseAndFrontPanelBySignal) {
    {
        Command cmd;
        ASSERT_TRUE(cmd.start({"--fault", "slow", "--slow-ms", "500"}));
        Fd fd(connectTo("127.0.0.9", cmd.port));
        ASSERT_TRUE(sendAll(fd.fd, kStatus));
        // Nothing may arrive within 200 ms of a 500 ms delay. The time-out leaves the connection
        // open, so the second call receives the reply to this same request.
        EXPECT_TRUE(receive(fd.fd, 23, 200).empty());
        EXPECT_EQ(receive(fd.fd, 23, 2000).size(), 23u);
    }
    {
        Command cmd;
        ASSERT_TRUE(cmd.start({"--fault", "refuse"}));
        // The command still prints a port when it refuses, which makes the failed connection a
        // result of the fault and not of an unknown port.
        EXPECT_LT(connectTo("127.0.0.9", cmd.port), 0);
        cmd.signal(SIGUSR2);
        int fd = -1;
        // The signal is handled in the other process at its own time, so the connection is retried
        // for up to about two seconds.
        for (int i = 0; i < 100 && fd < 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            fd = connectTo("127.0.0.9", cmd.port);
        }
        EXPECT_GE(fd, 0);
        if (fd >= 0) ::close(fd);
    }
    {
        Command cmd;
        // Byte 202 (the running program) becomes 5; change bit 0x04 is raised once.
        ASSERT_TRUE(cmd.start({"--front-panel", "202:05:04"}));
        Fd fd(connectTo("127.0.0.9", cmd.port));
        ASSERT_TRUE(sendAll(fd.fd, kStatus));
        Bytes r = receive(fd.fd, 23, 2000);
        ASSERT_EQ(r.size(), 23u);
        // The change bits are in byte 21, just before the end byte of the 23-byte reply, and none
        // is set until the signal arrives.
        EXPECT_EQ(r[21], 0);
        cmd.signal(SIGUSR1);
        bool seen = false;
        // Every status request may be the one that shows the change, and the bit is raised once,
        // so the loop must stop at the first reply that carries it; a further request could
        // overwrite r with a clear byte.
        for (int i = 0; i < 50 && !seen; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ASSERT_TRUE(sendAll(fd.fd, kStatus));
            r = receive(fd.fd, 23, 2000);
            ASSERT_EQ(r.size(), 23u);
            seen = r[21] == 0x04;
        }
        EXPECT_TRUE(seen);
        // A one-byte read at 202 gives six bytes, with the data at index 4 behind the three fixed
        // bytes and the command.
        ASSERT_TRUE(sendAll(fd.fd, frame(22, {0, 0, 202, 0, 1, 0, 0, 0})));
        r = receive(fd.fd, 6, 2000);
        ASSERT_EQ(r.size(), 6u);
        EXPECT_EQ(r[4], 5);
    }
}

TEST(DevicesimCommandFaults, HelpNamesTheFaultOptionsAndBadOnesAreRefused) {
    QProcess help;
    help.start(DEVICESIM_PATH, {"--help"});
    ASSERT_TRUE(help.waitForFinished(5000));
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    for (const char* word : {"--fault KIND[:K]", "silence", "garbage", "short", "close", "slow", "refuse",
                             "--front-panel", "SIGUSR1", "SIGUSR2", "--journal"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word;
    // Each row breaks one rule: an unknown kind, a frame number below 1, a number on refuse, which
    // takes none, front-panel entries with a missing or malformed part or an address too large,
    // and a negative journal limit.
    for (const QStringList& bad : {QStringList{"--fault", "loud"}, QStringList{"--fault", "garbage:0"},
                                   QStringList{"--fault", "refuse:3"}, QStringList{"--front-panel", "202"},
                                   QStringList{"--front-panel", "202:5"}, QStringList{"--front-panel", "999999:00"},
                                   QStringList{"--journal", "-1"}}) {
        QProcess p;
        p.start(DEVICESIM_PATH, QStringList{"--kind", "0", "--address", "127.0.0.9"} + bad);
        // This also fails if a bad option is accepted, because the command would then keep serving
        // instead of ending.
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitCode(), 2) << bad.join(' ').toStdString();
    }
}

}  // namespace
