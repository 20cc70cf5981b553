// The editor's side of the link against a raw room-EQ program and a simulated SAT: the counter
// rule, every command's reply, the tunnel frame by frame at the unit, command 35 and the link's
// state when either side goes.
#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/ZazStartFile.h"
#include "editor/aeqlink/ZazCommands.h"
#include "editor/aeqlink/ZazLinkServer.h"
#include "editor/aeqlink/ZazResults.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/mainwindow/OutsideObjects.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "tests/aeqlink/LinkFixture.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace editor;
using aeqlinktest::Bytes;
using aeqlinktest::LinkFixture;
using testsupport::RawMessage;

constexpr uint8_t D = 1;  // the device, and the program's client id

class LinkServer : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        ASSERT_TRUE(connectProgram());
    }
    // Results hooks that apply and note what they were given.
    struct Applied {
        std::string what;
        int16_t device;
        int16_t kind;
        Bytes data;
    };
    void applyAll() {
        auto& h = ZazResults::hooks();
        h.SetZazIirBypass = [this](int16_t d, int16_t k, uint8_t v) { return note("iir", d, k, {v}); };
        h.SetZazFirBypass = [this](int16_t d, int16_t k, uint8_t v) { return note("fir", d, k, {v}); };
        h.ApplyZazPeqBands = [this](int16_t d, int16_t k, std::span<const uint8_t> b) {
            note("peq", d, k, Bytes(b.begin(), b.end()));
            return ZazResults::Taken::Whole;
        };
        h.ApplyZazFirTaps = [this](int16_t d, int16_t k, std::span<const uint8_t> t) {
            note("taps", d, k, Bytes(t.begin(), t.end()));
            return ZazResults::Taken::Whole;
        };
    }
    bool note(const char* what, int16_t d, int16_t k, Bytes data) {
        applied.push_back({what, d, k, std::move(data)});
        return true;
    }
    std::vector<Applied> applied;
};

Bytes frame(uint8_t command, uint8_t value = 0, Bytes payload = {}) {
    Bytes f{D, 120, command, uint8_t(payload.size() >> 8), uint8_t(payload.size()), value};
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

// A tunnel frame: L, then the device frame F0 78 00 command params... F7.
Bytes tunnel(uint16_t replyLength, Bytes deviceFrame) {
    Bytes f{D, 120, 13, uint8_t(deviceFrame.size() >> 8), uint8_t(deviceFrame.size()), 0, uint8_t(replyLength >> 8),
            uint8_t(replyLength)};
    f.insert(f.end(), deviceFrame.begin(), deviceFrame.end());
    return f;
}
Bytes deviceFrame(uint8_t command, Bytes params) {
    Bytes f{0xF0, 0x78, 0x00, command};
    f.insert(f.end(), params.begin(), params.end());
    f.push_back(0xF7);
    return f;
}

struct ReplyCase {
    const char* name;
    Bytes frame;
    std::optional<Bytes> reply;  // nothing: no reply at all
};

TEST_F(LinkServer, EveryFrameGetsTheReplyOfItsCommand) {
    const Bytes empty;
    const ReplyCase cases[] = {
        {"32 for a unit on line", frame(32), Bytes{D, 120, 32, 0, 0, 1}},
        {"36 always 0", frame(36, 9), Bytes{D, 120, 36, 0, 0, 0}},
        {"32 of 7 bytes", Bytes{D, 120, 32, 0, 0, 0, 0}, empty},
        {"36 of 5 bytes", Bytes{D, 120, 36, 0, 0}, empty},
        {"30 of 7 bytes", Bytes{D, 120, 30, 0, 0, 1, 0}, empty},
        {"33 saying 10 bytes with 16", Bytes{D, 120, 33, 0, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, empty},
        {"33 of four bytes", Bytes{D, 120, 33, 0}, empty},
        {"34 of five bytes", Bytes{D, 120, 34, 0, 6}, empty},
        {"another device index", Bytes{4, 120, 32, 0, 0, 0}, std::nullopt},
        {"another marker", Bytes{D, 121, 32, 0, 0, 0}, std::nullopt},
        {"35 is the editor's own", frame(35), std::nullopt},
        {"an unknown command", frame(99), std::nullopt},
        {"two bytes", Bytes{D, 120}, std::nullopt},
        {"no bytes", Bytes{}, std::nullopt},
        // No edit window is open, so no result is taken: the program hears "not applied".
        {"30 not applied", frame(30, 1), empty},
        {"31 not applied", frame(31, 0), empty},
        {"33 not applied", frame(33, 0, Bytes(10, 1)), empty},
        {"34 not applied", frame(34, 0, Bytes(6, 1)), empty},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ask(c.frame), c.reply);
    }
    EXPECT_TRUE(device().received().empty());
}

TEST_F(LinkServer, OnlyACounterAboveTheLastHandledIsHandled) {
    applyAll();
    // Each case is a command 30 whose value is its number: the replies echo who was handled.
    struct Case {
        uint32_t counter;
        bool handled;
    };
    // The first message after the connection with 0 is not above the start value 0.
    const Case cases[] = {{0, false}, {1, true}, {1, false}, {5, true}, {4, false}, {5, false}, {0x80000000u, true}};
    std::vector<uint8_t> expected;
    for (uint8_t i = 0; i < std::size(cases); ++i) {
        program.request(cases[i].counter, frame(30, i));
        if (cases[i].handled) expected.push_back(i);
    }
    program.request(0x80000001u, frame(30, 0xFF));
    std::vector<uint8_t> echoed;
    while (auto reply = program.next(3000)) {
        ASSERT_EQ(reply->body.size(), 6u);
        if (reply->body[5] == 0xFF) break;
        echoed.push_back(reply->body[5]);
    }
    EXPECT_EQ(echoed, expected);
    EXPECT_EQ(OutsideObjects::state().LinkLastCounter[D], double(0x80000001u));
}

TEST_F(LinkServer, AppliedCommandsAreAnsweredWithTheirEchoOrTheOnlineFlag) {
    applyAll();
    globals().ZazKind = 3;  // the section is the editor's, never the frame's
    EXPECT_EQ(ask(frame(30, 2)), (Bytes{D, 120, 30, 0, 0, 2}));
    EXPECT_EQ(ask(frame(31, 1)), (Bytes{D, 120, 31, 0, 0, 1}));
    const Bytes bands{1, 0x03, 0xE8, 20, 0x8C, 2, 0x07, 0xD0, 30, 0x10};
    EXPECT_EQ(ask(frame(33, 0, bands)), (Bytes{D, 120, 33, 0, 10, 1}));
    // 1024 taps: 3072 payload bytes, bytes 3-4 = 12, 0.
    Bytes taps(3072);
    for (size_t i = 0; i < taps.size(); ++i) taps[i] = uint8_t(i * 7);
    EXPECT_EQ(ask(frame(34, 0, taps)), (Bytes{D, 120, 34, 12, 0, 1}));

    ASSERT_EQ(applied.size(), 4u);
    EXPECT_EQ(applied[0].what, "iir");
    EXPECT_EQ(applied[0].data, Bytes{2});
    EXPECT_EQ(applied[1].what, "fir");
    EXPECT_EQ(applied[2].data, bands);
    EXPECT_EQ(applied[3].data, taps);
    for (const Applied& a : applied) {
        EXPECT_EQ(a.device, D);
        EXPECT_EQ(a.kind, 3);
    }

    // What the applier says the unit took, and where the unit is after: the flag is read after
    // applying, and says 1 only for a result the unit took whole and is on line with.
    using ZazResults::Taken;
    struct Outcome {
        const char* name;
        Taken taken;
        bool lost;  // the unit off line once applied
        Bytes reply;
    };
    const Outcome outcomes[] = {
        {"whole, then lost", Taken::Whole, true, Bytes{D, 120, 33, 0, 10, 0}},
        {"part, lost on the way", Taken::Part, true, Bytes{D, 120, 33, 0, 10, 0}},
        {"part, a block refused on line", Taken::Part, false, Bytes{D, 120, 33, 0, 10, 0}},
        {"nothing", Taken::Nothing, false, Bytes{}},
    };
    for (const Outcome& o : outcomes) {
        SCOPED_TRACE(o.name);
        Devices::record(D).IsOnline = -1;
        ZazResults::hooks().ApplyZazPeqBands = [&o](int16_t d, int16_t, std::span<const uint8_t>) {
            if (o.lost) Devices::record(d).IsOnline = 0;
            return o.taken;
        };
        EXPECT_EQ(ask(frame(33, 0, bands)), o.reply);
        EXPECT_EQ(ask(frame(32)), (Bytes{D, 120, 32, 0, 0, uint8_t(o.lost ? 0 : 1)}));
    }
    EXPECT_TRUE(device().received().empty());
}

// The bypass switches echo their value as the unit's new state. Off line there is none: they are
// refused and not taken. Once sent, the applier's word stands: one that lost the unit and left
// everything as it was is refused, one the unit took is echoed though the unit went off line after.
TEST_F(LinkServer, BypassSwitchesOfAUnitOffLineAreRefused) {
    applyAll();
    globals().ZazKind = 3;
    Devices::record(D).IsOnline = 0;
    EXPECT_EQ(ask(frame(30, 1)), Bytes{});
    EXPECT_EQ(ask(frame(31, 1)), Bytes{});
    EXPECT_TRUE(applied.empty());
    EXPECT_TRUE(device().received().empty());

    Devices::record(D).IsOnline = -1;
    ZazResults::hooks().SetZazIirBypass = [](int16_t d, int16_t, uint8_t) {
        Devices::record(d).IsOnline = 0;
        return false;
    };
    EXPECT_EQ(ask(frame(30, 1)), Bytes{}) << "lost while sent, not applied";
    Devices::record(D).IsOnline = -1;
    ZazResults::hooks().SetZazFirBypass = [](int16_t d, int16_t, uint8_t) {
        Devices::record(d).IsOnline = 0;
        return true;
    };
    EXPECT_EQ(ask(frame(31, 1)), (Bytes{D, 120, 31, 0, 0, 1})) << "taken, then off line: answered as taken";
    Devices::record(D).IsOnline = -1;
    EXPECT_EQ(ask(frame(31, 0)), (Bytes{D, 120, 31, 0, 0, 0})) << "on line, the switch is answered";
}

TEST_F(LinkServer, TunnelledCommandsReachTheUnitFrameForFrame) {
    const uint8_t a = device().config().addressByte;
    const Bytes answerOf8{0xF0, 0x78, a, 8, 0xF7};

    // Peak limiter: 13 bytes back, the unit's 5-byte answer at the end.
    auto reply = ask(tunnel(13, deviceFrame(8, {1, 0, 0, 0, 0, 0, 0, 0})));
    ASSERT_TRUE(reply.has_value());
    Bytes expected{D, 120, 13, 0, 13, 1, 0, 13};
    expected.insert(expected.end(), answerOf8.begin(), answerOf8.end());
    EXPECT_EQ(*reply, expected);
    auto frames = device().received();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, 8);
    EXPECT_EQ(frames[0].params, (std::array<uint8_t, 8>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(frames[0].raw[2], a) << "the unit's own address byte, not the embedded one";

    // A longer L: this command's answer, then zeros.
    reply = ask(tunnel(20, deviceFrame(9, {2, 3, 4, 5, 6, 7, 8, 9})));
    ASSERT_TRUE(reply.has_value());
    ASSERT_EQ(reply->size(), 20u);
    EXPECT_EQ(Bytes(reply->begin() + 8, reply->begin() + 13), (Bytes{0xF0, 0x78, a, 9, 0xF7}));
    EXPECT_EQ(Bytes(reply->begin() + 13, reply->end()), Bytes(7, 0));

    // The compressor's nine data bytes, in order; loudness; the FIR load with its last three
    // parameter bytes sent as 0.
    const Bytes data{9, 8, 7, 6, 5, 4, 3, 2, 1};
    ASSERT_TRUE(ask(tunnel(13, deviceFrame(7, data))).has_value());
    ASSERT_TRUE(ask(tunnel(13, deviceFrame(16, {1, 1, 0, 0, 0, 0, 0, 0}))).has_value());
    ASSERT_TRUE(ask(tunnel(13, deviceFrame(17, {1, 2, 3, 4, 5, 6, 7, 8}))).has_value());
    frames = device().received();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[2].command, 7);
    EXPECT_EQ(frames[2].data, data);
    EXPECT_EQ(frames[3].command, 16);
    EXPECT_EQ(frames[3].params, (std::array<uint8_t, 8>{1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(frames[4].command, 17);
    EXPECT_EQ(frames[4].params, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 0, 0, 0}));
}

TEST_F(LinkServer, TunnelledDynamicsAreWhatTheUnitThenHolds) {
    namespace SP = common::SatParam;
    struct Field {
        const char* name;
        int at;
        uint8_t value;
    };
    // Output 2's limiter (p2 attack, p3 release, p4 threshold); output 1's compressor (data:
    // section, output, attack, release, threshold, ratio, knee, makeup, automatic bits);
    // loudness (p2 low, p3 high).
    const Field fields[] = {
        {"limiter attack", SP::LimiterAttack + 1, 5},      {"limiter release", SP::LimiterRelease + 1, 6},
        {"limiter threshold", SP::LimiterThreshold + 1, 7}, {"comp attack", SP::OutputCompAttack, 11},
        {"comp release", SP::OutputCompRelease, 12},       {"comp threshold", SP::OutputCompThreshold, 13},
        {"comp ratio", SP::OutputCompRatio, 14},           {"comp knee", SP::OutputCompKnee, 15},
        {"comp makeup", SP::OutputCompMakeup, 16},         {"comp automatic", SP::OutputAutoCompressor, 3},
        {"loudness low", SP::LoudnessLow, 40},             {"loudness high", SP::LoudnessHigh, 50},
    };
    ASSERT_EQ(ModBlockTransfer::ReadSatParams(D, 0), -1);
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        ASSERT_NE(DeviceImages::state().SatParams[D][size_t(f.at)], f.value) << "the unit already holds it";
    }
    ASSERT_TRUE(ask(tunnel(13, deviceFrame(8, {1, 5, 6, 7, 0, 0, 0, 0}))).has_value());
    ASSERT_TRUE(ask(tunnel(13, deviceFrame(7, {1, 0, 11, 12, 13, 14, 15, 16, 3}))).has_value());
    ASSERT_TRUE(ask(tunnel(13, deviceFrame(16, {0, 40, 50, 0, 0, 0, 0, 0}))).has_value());
    ASSERT_EQ(ModBlockTransfer::ReadSatParams(D, 0), -1);
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(DeviceImages::state().SatParams[D][size_t(f.at)], f.value);
    }
}

// What the unit plays, read through the tunnel as the room-EQ program reads it: the parameter
// image as the unit holds it, and tap data without the read key the unit scrambles it with.
TEST_F(LinkServer, TunnelledBlockReadsGiveWhatTheUnitPlaysAsItHoldsIt) {
    const uint8_t a = device().config().addressByte;
    struct Case {
        const char* name;
        uint32_t address;
        uint16_t length;
    };
    const Case cases[] = {
        {"the parameter image whole", uint32_t(common::kSatParamsAddress), uint16_t(common::kSatParamsSize)},
        {"input FIR 1, one whole answer", common::Protocol::kInputFirAddress[0], 764},
        {"the end of input FIR 2", common::Protocol::kInputFirAddress[1] + 3072 - 12, 12},
        {"output 2's buffer", common::Protocol::kOutputFirAddress[1] + 300, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes held(c.length);
        for (size_t i = 0; i < held.size(); ++i) held[i] = uint8_t(i * 7 + c.address);
        device().write(c.address, held);
        device().clearReceived();
        const uint16_t replyLength = uint16_t(8 + c.length + 5);
        const auto reply = ask(tunnel(replyLength, deviceFrame(22, {uint8_t(c.address >> 16), uint8_t(c.address >> 8),
                                                                   uint8_t(c.address), uint8_t(c.length >> 8),
                                                                   uint8_t(c.length), 9, 9, 9})));
        ASSERT_TRUE(reply.has_value());
        ASSERT_EQ(reply->size(), replyLength);
        EXPECT_EQ((*reply)[5], 1) << "on line";
        EXPECT_EQ(Bytes(reply->begin() + 8, reply->begin() + 12), (Bytes{0xF0, 0x78, a, 22}));
        EXPECT_EQ(Bytes(reply->begin() + 12, reply->end() - 1), held);
        EXPECT_EQ(reply->back(), 0xF7);
        const auto frames = device().received();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].blockAddress, c.address);
        EXPECT_EQ(frames[0].blockLength, c.length);
        EXPECT_EQ(Bytes(frames[0].params.begin() + 5, frames[0].params.end()), Bytes(3, 0))
            << "only the address and the length reach the unit";
    }
}

TEST_F(LinkServer, ATunnelToAUnitOffLineSendsNothingAndAnswersZeros) {
    ASSERT_TRUE(ask(tunnel(13, deviceFrame(8, {1, 0, 0, 0, 0, 0, 0, 0}))).has_value());
    device().clearReceived();
    Devices::record(D).IsOnline = 0;
    // The answer bytes are never those of the command before.
    EXPECT_EQ(ask(tunnel(13, deviceFrame(9, {1, 0, 0, 0, 0, 0, 0, 0}))), (Bytes{D, 120, 13, 0, 13, 0, 0, 13, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(device().received().empty());
}

TEST_F(LinkServer, WhatTheTunnelMustNotRelayGetsAnEmptyReplyAndSendsNothing) {
    Bytes shortFrame = tunnel(13, deviceFrame(8, {1, 0, 0, 0, 0, 0, 0, 0}));
    shortFrame.resize(19);
    Bytes shortCompressor = tunnel(13, deviceFrame(7, Bytes(9, 1)));
    shortCompressor.resize(20);
    const ReplyCase cases[] = {
        {"a block write", tunnel(13, deviceFrame(23, {0x10, 0, 0, 0, 2, 0xAA, 0xBB})), Bytes{}},
        {"a store", tunnel(13, deviceFrame(25, {1, 0, 0, 0, 0, 0, 0, 0})), Bytes{}},
        {"a status request", tunnel(77, deviceFrame(24, Bytes(8, 0))), Bytes{}},
        {"a limiter frame of 19 bytes", shortFrame, Bytes{}},
        {"a compressor frame of 20 bytes", shortCompressor, Bytes{}},
        {"shorter than its head", Bytes{D, 120, 13, 0, 13, 0, 0}, Bytes{}},
        {"L of 7", tunnel(7, deviceFrame(8, Bytes(8, 0))), Bytes{}},
        {"L of 778", tunnel(778, deviceFrame(8, Bytes(8, 0))), Bytes{}},
        // Block reads: only of what the unit plays, and no more than one answer holds.
        {"a read of the info block", tunnel(13 + 16, deviceFrame(22, {0, 0, 0, 0, 16, 0, 0, 0})), Bytes{}},
        {"a read of a stored program", tunnel(13 + 16, deviceFrame(22, {0, 0x40, 0, 0, 16, 0, 0, 0})), Bytes{}},
        {"a read across the end of input FIR 1", tunnel(13 + 16, deviceFrame(22, {0, 0x1B, 0xF8, 0, 16, 0, 0, 0})), Bytes{}},
        {"a read of 765 bytes", tunnel(777, deviceFrame(22, {0, 0x10, 0, 0x02, 0xFD, 0, 0, 0})), Bytes{}},
        {"a read of nothing", tunnel(13, deviceFrame(22, {0, 0x10, 0, 0, 0, 0, 0, 0})), Bytes{}},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ask(c.frame), c.reply);
    }
    // A unit no longer in use.
    Devices::record(D).InUse = 0;
    EXPECT_EQ(ask(tunnel(13, deviceFrame(8, Bytes(8, 0)))), Bytes{});
    EXPECT_TRUE(device().received().empty());
}

TEST_F(LinkServer, TheLongestTunnelReplyCarriesTheWholeAnswerBuffer) {
    auto reply = ask(tunnel(777, deviceFrame(8, Bytes(8, 0))));
    ASSERT_TRUE(reply.has_value());
    ASSERT_EQ(reply->size(), 777u);
    EXPECT_EQ((*reply)[6], 0x03);
    EXPECT_EQ((*reply)[7], 0x09);
    EXPECT_EQ((*reply)[11], 8);
}

}  // namespace
