// The room-EQ program's link client against a raw editor: the frames it sends, the replies it
// takes, the editor's command 35 and the loss of the editor.
#include "common/ZazStartFile.h"
#include "tests/support/RawLinkPeer.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "zaz/app/ZazLink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

namespace L = zaz::ZazLink;
using testsupport::RawLinkServer;
using testsupport::RawMessage;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kId = 7;
const Bytes kToken{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0x01};

class LinkClient : public ::testing::Test {
protected:
    void SetUp() override {
        L::reset();
        ASSERT_TRUE(dir.isValid());
        L::settings().startFilePath = startFile();
        auto& s = L::state();
        s.ClientId = kId;
        s.ZazPort = server.port();
        s.LinkToken = kToken;
        L::hooks().UnloadMainWindow = [this] { ++unloads; };
        L::createClient();
        ASSERT_TRUE(L::ConnectToServer(server.port()));
        ASSERT_TRUE(server.waitForClient(2000));
    }
    void TearDown() override { L::reset(); }

    QString startFile() const { return QDir(dir.path()).filePath("bin.ini"); }
    // A start file for device kId that names `port`.
    void writeStartFile(int32_t port) {
        common::ZazStartFile::Contents c;
        c.Device = kId;
        c.ZazKind = 1;
        c.Port = port;
        c.Record.IsOnline = -1;
        c.Token = kToken;
        const Bytes bytes = common::ZazStartFile::encode(c);
        QFile file(startFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    // The editor answers every request with `reply`, or with the request's head and `value`.
    void editorAnswers(std::optional<Bytes> reply, uint8_t value = 1) {
        server.setResponder([reply, value](const RawMessage& m) -> std::optional<Bytes> {
            if (reply) return *reply;
            return Bytes{m.body[0], m.body[1], m.body[2], m.body[3], m.body[4], value};
        });
    }
    // The editor sends frame with counter and the program's reply, if any, comes back.
    std::optional<Bytes> editorSends(uint32_t counter, const Bytes& frame) {
        server.request(counter, frame);
        auto reply = server.next(300);
        if (!reply) return std::nullopt;
        return reply->body;
    }

    QTemporaryDir dir;
    RawLinkServer server{17};
    testsupport::ScriptedMessageBoxes boxes;
    int unloads = 0;
};

TEST_F(LinkClient, ConnectsWithTheTokenAndItsIdOnce) {
    Bytes hello = kToken;
    hello.push_back(kId);
    EXPECT_EQ(server.hello(), hello);
    EXPECT_EQ(L::state().LinkConnected, 1);
    EXPECT_EQ(L::state().LinkLastCounter, 0.0);
    // Already connected: nothing new is opened, and the link still works.
    EXPECT_TRUE(L::ConnectToServer(server.port()));
    editorAnswers(std::nullopt, 0);
    EXPECT_TRUE(L::SendEditorCommand(kId, 120, 36, 0, 0));
}

TEST_F(LinkClient, EditorCommandsGoOutWhole) {
    struct Case {
        const char* name;
        uint8_t command;
        uint16_t length;
        uint8_t value;
        Bytes head;  // what the frame must begin with
        size_t size;
    };
    const Case cases[] = {
        {"IIR bypass", 30, 0, 1, {kId, 120, 30, 0, 0, 1}, 6},
        {"FIR bypass", 31, 0, 0, {kId, 120, 31, 0, 0, 0}, 6},
        {"on-line query", 32, 0, 0, {kId, 120, 32, 0, 0, 0}, 6},
        {"two PEQ bands", 33, 10, 0, {kId, 120, 33, 0, 10, 0}, 16},
        {"1024 taps", 34, 3072, 0, {kId, 120, 34, 12, 0, 0}, 3078},
    };
    auto& s = L::state();
    s.ZazPayloadBuffer.resize(3072);
    for (size_t i = 0; i < s.ZazPayloadBuffer.size(); ++i) s.ZazPayloadBuffer[i] = uint8_t(i * 13);
    editorAnswers(std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(L::SendEditorCommand(kId, 120, c.command, c.length, c.value));
        const RawMessage sent = server.answered().back();
        ASSERT_EQ(sent.body.size(), c.size);
        EXPECT_EQ(Bytes(sent.body.begin(), sent.body.begin() + 6), c.head);
        EXPECT_TRUE(std::equal(sent.body.begin() + 6, sent.body.end(), s.ZazPayloadBuffer.begin()));
        EXPECT_EQ(s.LinkReplyBuffer.size(), 6u);
    }
    // The counter of the program's messages starts at 1 and grows.
    const auto asked = server.answered();
    for (size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i].counter, i + 1);
    // More payload than the buffer holds, or a command it does not send: nothing goes out.
    EXPECT_FALSE(L::SendEditorCommand(kId, 120, 33, 4000, 0));
    EXPECT_FALSE(L::SendEditorCommand(kId, 120, 13, 0, 0));
    EXPECT_EQ(server.answered().size(), std::size(cases));
}

// What of bands or taps reached the unit is what the editor's reply says: its head with 1, all of
// it, the unit on line; no bytes, none of it; the head with 0, the unit off line or not holding
// it whole, or a reply that does not answer, any part of it. Only a head sets the on-line flag.
TEST_F(LinkClient, TheReplyToBandsOrTapsSaysWhatReachedTheUnit) {
    using R = L::PartReached;
    struct Case {
        const char* name;
        uint8_t command;
        Bytes reply;
        R reached;
        int16_t online;
    };
    const Case cases[] = {
        {"taps taken", 34, {kId, 120, 34, 0, 6, 1}, R::Whole, -1},
        {"bands taken", 33, {kId, 120, 33, 0, 6, 1}, R::Whole, -1},
        {"taps refused", 34, {}, R::Nothing, -1},
        {"bands refused", 33, {}, R::Nothing, -1},
        {"taps not taken whole", 34, {kId, 120, 34, 0, 6, 0}, R::Unknown, 0},
        {"bands answered as taps", 33, {kId, 120, 34, 0, 6, 1}, R::Unknown, -1},
        {"a reply cut short", 34, {kId, 120, 34}, R::Unknown, -1},
    };
    L::state().ZazPayloadBuffer = Bytes{1, 2, 3, 4, 5, 6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        L::state().ZazDeviceRecord.IsOnline = -1;
        editorAnswers(c.reply);
        EXPECT_EQ(L::SendEditorPart(kId, 120, c.command, 6), c.reached);
        EXPECT_EQ(L::state().ZazDeviceRecord.IsOnline, c.online);
        EXPECT_EQ(L::SendEditorCommand(kId, 120, c.command, 6, 0), c.reached == R::Whole);
    }
    // Not connected, nothing goes out, and none of it reached the unit.
    L::ClientDisconnect();
    server.setResponder([](const RawMessage&) -> std::optional<Bytes> { return Bytes{}; });
    L::state().ZazPort = 1;
    EXPECT_EQ(L::SendEditorPart(kId, 120, 34, 6), R::Nothing);
}

TEST_F(LinkClient, TheReplyDecidesTheResultAndTheOnlineFlag) {
    struct Case {
        const char* name;
        uint8_t command;
        std::optional<Bytes> reply;  // nothing: the request's head with value 2
        bool result;
        int16_t online;
    };
    const Case cases[] = {
        {"32 answered 2: on line", 32, std::nullopt, true, -1},
        {"32 answered 0: off line", 32, Bytes{kId, 120, 32, 0, 0, 0}, true, 0},
        {"30 answered for 31", 30, Bytes{kId, 120, 31, 0, 0, 1}, false, 0},
        {"30 from another marker", 30, Bytes{kId, 121, 30, 0, 0, 1}, false, 0},
        {"30 for another id", 30, Bytes{uint8_t(kId + 1), 120, 30, 0, 0, 1}, false, 0},
        {"30 not applied: empty", 30, Bytes{}, false, 0},
        {"32 answered again", 32, std::nullopt, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editorAnswers(c.reply, 2);
        EXPECT_EQ(L::SendEditorCommand(kId, 120, c.command, 0, 1), c.result);
        if (c.command == 32) {
            EXPECT_EQ(L::state().ZazDeviceRecord.IsOnline, c.online);
        }
    }
    // An empty reply is an answer: the link stays.
    EXPECT_EQ(L::state().LinkConnected, 1);
    EXPECT_EQ(unloads, 0);
}

TEST_F(LinkClient, TunnelledCommandsCarryTheDeviceFrameAndExpectItsAnswer) {
    struct Case {
        const char* name;
        uint8_t command;
        std::array<uint8_t, 8> p;
        Bytes frame;       // the whole link frame, or only its head when device is empty
        size_t frameSize;
        size_t replySize;
    };
    auto& s = L::state();
    for (size_t i = 0; i < 9; ++i) s.TunnelDataBuffer[i] = uint8_t(0xA0 + i);
    const Case cases[] = {
        {"limiter", 8, {1, 0, 0, 0, 0, 0, 0, 0},
         {kId, 120, 13, 0, 13, 0, 0, 13, 0xF0, 120, 0, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0xF7}, 21, 13},
        {"compressor", 7, {},
         {kId, 120, 13, 0, 14, 0, 0, 13, 0xF0, 120, 0, 7, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xF7}, 22, 13},
        {"block write of two bytes", 23, {0x10, 0, 0, 0, 2},
         {kId, 120, 13, 0, 12, 0, 0, 13, 0xF0, 120, 0, 23, 0x10, 0, 0, 0, 2, 0xA0, 0xA1, 0xF7}, 20, 13},
        {"block read of 16 bytes", 22, {0x10, 0, 0, 0, 16}, {kId, 120, 13, 0, 13, 0, 0, 29}, 21, 29},
        {"status", 24, {}, {kId, 120, 13, 0, 13, 0, 0, 77}, 21, 77},
        {"release", 15, {}, {kId, 120, 13, 0, 13, 0, 0, 21}, 21, 21},
    };
    server.setResponder([](const RawMessage& m) -> std::optional<Bytes> {
        const size_t length = size_t(m.body[6]) << 8 | m.body[7];
        Bytes reply(length, 0x55);
        std::copy_n(m.body.begin(), 8, reply.begin());
        reply[5] = 1;
        return reply;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& p = c.p;
        EXPECT_EQ(L::TunnelDeviceCommand(c.command, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]), 0);
        const Bytes sent = server.answered().back().body;
        EXPECT_EQ(sent.size(), c.frameSize);
        EXPECT_EQ(Bytes(sent.begin(), sent.begin() + ptrdiff_t(c.frame.size())), c.frame);
        EXPECT_EQ(s.LinkReplyBuffer.size(), c.replySize);
        EXPECT_EQ(s.ZazDeviceRecord.IsOnline, -1);
    }
}

TEST_F(LinkClient, ATunnelReplyTellsTheUnitsStateOrIsRefused) {
    struct Case {
        const char* name;
        uint8_t byte2;
        uint8_t byte5;
        int16_t result;
        int16_t online;
    };
    // For the tunnel only 1 means on line; off line the editor sent nothing, so the exchange
    // failed. A reply that does not answer 13 tells nothing.
    const Case cases[] = {{"1", 13, 1, 0, -1},  {"2", 13, 2, -1, 0},          {"1 again", 13, 1, 0, -1},
                          {"0", 13, 0, -1, 0}, {"wrong head", 12, 0, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editorAnswers(Bytes{kId, 120, c.byte2, 0, 13, c.byte5, 0, 13, 0xF0, 0x78, 0x21, 8, 0xF7});
        EXPECT_EQ(L::TunnelDeviceCommand(8, 1, 0, 0, 0, 0, 0, 0, 0), c.result);
        EXPECT_EQ(L::state().ZazDeviceRecord.IsOnline, c.online);
    }
    L::ClientDisconnect();
    EXPECT_EQ(L::TunnelDeviceCommand(8, 1, 0, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(L::WriteDataToServer(Bytes{kId, 120, 32, 0, 0, 0}, 6), 1);
}

TEST_F(LinkClient, Command35RereadsTheStartFileAndSetsTheRefreshFlags) {
    struct Case {
        const char* name;
        uint8_t value;
        bool file;
        int16_t first, second;
    };
    const Case cases[] = {
        {"both", 3, true, -1, -1}, {"the mode", 2, true, 0, -1}, {"neither", 0, true, 0, 0},
        {"file missing", 3, false, 0, 0},
    };
    uint32_t counter = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& s = L::state();
        s.DeviceRefreshPending = 0;
        s.EditorRefreshFlags = {0, 0};
        if (c.file) writeStartFile(server.port() + 1);
        const auto reply = editorSends(++counter, Bytes{kId, 120, 35, 0, 0, c.value});
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(*reply, (Bytes{kId, 120, 35, 0, 0, uint8_t(c.file ? 0 : 1)}));
        EXPECT_EQ(s.DeviceRefreshPending, c.file ? -1 : 0);
        EXPECT_EQ(s.EditorRefreshFlags[0], c.first);
        EXPECT_EQ(s.EditorRefreshFlags[1], c.second);
        EXPECT_FALSE(QFile::exists(startFile())) << "deleted after a good read";
        if (c.file) {
            EXPECT_EQ(s.ZazPort, server.port() + 1) << "the file's values replace the old ones";
        }
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(LinkClient, WhatTheEditorMustNotSendIsRefused) {
    writeStartFile(server.port());
    uint32_t counter = 10;
    // A 35 of another length: an empty reply, the file untouched.
    EXPECT_EQ(editorSends(++counter, Bytes{kId, 120, 35, 0, 0, 3, 0}), Bytes{});
    EXPECT_TRUE(QFile::exists(startFile()));
    // Another id, another marker, a short frame, a repeated or lower counter: no reply at all; a
    // 35 behind each is answered first.
    const Bytes good{kId, 120, 35, 0, 0, 0};
    const Bytes answer{kId, 120, 35, 0, 0, 1};
    QFile::remove(startFile());
    enum class Counter { Next, Same, Lower };
    struct Case {
        const char* name;
        Counter counter;
        Bytes frame;
    };
    const Case cases[] = {
        {"another id", Counter::Next, {uint8_t(kId + 1), 120, 35, 0, 0, 0}},
        {"another marker", Counter::Next, {kId, 119, 35, 0, 0, 0}},
        {"two bytes", Counter::Next, {kId, 120}},
        {"the counter handled last", Counter::Same, good},
        {"a lower counter", Counter::Lower, good},
    };
    counter = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t n = c.counter == Counter::Same ? counter : c.counter == Counter::Lower ? counter - 5 : ++counter;
        server.request(n, c.frame);
        EXPECT_EQ(editorSends(++counter, good), answer);
    }
    // Had any of them been answered, one reply would be left over.
    EXPECT_FALSE(server.anyWithin(100));
    // Any other command: "Error Cmd" and no reply.
    server.request(++counter, Bytes{kId, 120, 30, 0, 0, 1});
    EXPECT_EQ(editorSends(++counter, good), answer);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Error Cmd");
}

TEST_F(LinkClient, A35CrossingTheProgramsRequestIsAnsweredInsideTheWait) {
    writeStartFile(server.port());
    server.setResponder([this](const RawMessage& m) -> std::optional<Bytes> {
        server.request(1, Bytes{kId, 120, 35, 0, 0, 1});
        return Bytes{m.body[0], m.body[1], m.body[2], m.body[3], m.body[4], 1};
    });
    auto& s = L::state();
    s.ZazPayloadBuffer.assign(3072, 0x11);
    EXPECT_TRUE(L::SendEditorCommand(kId, 120, 34, 3072, 0));
    EXPECT_EQ(s.DeviceRefreshPending, -1);
    EXPECT_EQ(s.EditorRefreshFlags[0], -1);
    const auto reply = server.next(2000);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->kind, 2);
    EXPECT_EQ(reply->body, (Bytes{kId, 120, 35, 0, 0, 0}));
}

TEST_F(LinkClient, LosingTheEditorUnloadsTheWindow) {
    server.close();
    QTRY_COMPARE_WITH_TIMEOUT(unloads, 1, 2000);
    EXPECT_EQ(L::state().LinkConnected, 0);
    // A later command connects anew, and fails: nobody listens.
    EXPECT_FALSE(L::SendEditorCommand(kId, 120, 32, 0, 0));
}

TEST_F(LinkClient, AnEditorThatDoesNotAnswerInTimeLosesTheLink) {
    L::settings().replyTimeoutMs = 100;
    EXPECT_FALSE(L::SendEditorCommand(kId, 120, 32, 0, 0));
    QTRY_COMPARE_WITH_TIMEOUT(unloads, 1, 2000);
    EXPECT_TRUE(server.waitClosed(2000));
}

}  // namespace
