// Block reads and writes of device memory, program names and programs, the handshake and the
// FIR taps, end to end against simulated devices over loopback TCP and a pty.
#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/UnitValues.h"
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/serial/UsbSerial.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "tests/support/SimFixture.h"

#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace editor;
namespace BT = editor::ModBlockTransfer;
namespace FT = editor::ModFirTransfer;
namespace DI = editor::DeviceImages;
namespace UV = common::UnitValues;
using devicesim::EventKind;
using devicesim::Fault;
using devicesim::Frame;
using Bytes = std::vector<uint8_t>;
using testsupport::ConnectedSat;
using testsupport::ConnectedSub;
using testsupport::SimFixture;

// Keeps the frames of one command in the order they arrived. The tests count block reads (command
// 22) and block writes (command 23) this way, so other traffic in the log does not disturb the
// counts or the indexes.
std::vector<Frame> framesOf(const std::vector<Frame>& frames, uint8_t command) {
    std::vector<Frame> out;
    for (const auto& f : frames)
        if (f.command == command) out.push_back(f);
    return out;
}

// A tap as the device format defines it: three bytes, most significant first.
int32_t tapAt(const Bytes& bytes, size_t t) {
    return (int32_t(bytes[3 * t]) << 16) | (int32_t(bytes[3 * t + 1]) << 8) | int32_t(bytes[3 * t + 2]);
}

// Start of stored program p, counted from 0, in device memory. Program 0 starts at 0x4000 and each
// takes 0x4000 bytes, so program 5 starts at 0x18000. The offsets inside a program are those of
// the live image below 0x4000: parameters at 384, input taps at 0x1000 and 0x2000, output taps at
// 0x3000 and 0x3800.
uint32_t programBase(int p) { return 0x4000u + 0x4000u * uint32_t(p); }

class QuickSat : public ConnectedSat {
protected:
    // Set in the constructor because the test framework runs that before SetUp, so the short
    // timeout is in place before anything connects. Tests with a silent device have to wait this
    // timeout out.
    QuickSat() { timings.readTimeoutMs = 150; }
};

class QuickSub : public ConnectedSub {
protected:
    QuickSub() { timings.readTimeoutMs = 150; }
};

// ---- parameters and info blocks ----

TEST_F(ConnectedSat, ParameterImageGoesOutOverLanAsThreeBlocksOf192) {
    auto& params = DI::state().SatParams[kSlot];
    // The step of 5 is odd, so the values repeat only every 256 bytes. Two blocks of 192 therefore
    // differ at each position, and a swapped or doubled block would show in the memory comparison.
    for (size_t i = 0; i < params.size(); ++i) params[i] = uint8_t(i * 5 + 1);
    device().clearReceived();
    // Block transfers return -1 when they succeed and 0 when they fail. The second argument picks
    // the local copy: 0 is the working copy, DI::Readback the other one.
    EXPECT_EQ(BT::WriteSatParams(kSlot, 0), -1);
    const auto writes = framesOf(device().received(), 23);
    ASSERT_EQ(writes.size(), 3u);
    const uint32_t addresses[] = {384, 576, 768};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(writes[k].blockAddress, addresses[k]);
        EXPECT_EQ(writes[k].blockLength, 192);
        // A block write carries 10 bytes besides its data, so 192 data bytes make a frame of 202.
        // Over USB the same 10 bytes make 58 out of 48.
        EXPECT_EQ(writes[k].raw.size(), 202u);
    }
    // The editor keeps the image in record order, the device in its own order. The expected bytes
    // must go through the same conversion, since a direct comparison with params would mix the two
    // layouts.
    const auto inDevice = common::satParamsRecordToDevice(params);
    EXPECT_EQ(device().read(384, 576), Bytes(inDevice.begin(), inDevice.end()));
}

TEST_F(ConnectedSat, ParameterImageIsReadInThreeBlocksAndUnpackedIntoTheChosenCopy) {
    Bytes memory(576);
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = uint8_t(i * 11 + 7);
    common::SatParamBytes pattern{};
    std::copy(memory.begin(), memory.end(), pattern.begin());
    // The field ranges are described for the record order, while the simulated memory needs the
    // device order. The pattern is therefore converted, folded into range and converted back
    // before it is stored, so that the read meets only values a field can take.
    common::SatParamBytes record = common::satParamsDeviceToRecord(pattern);
    UV::foldIntoRanges(record, UV::satFields(0));  // what a unit can hold
    const auto held = common::satParamsRecordToDevice(record);
    memory.assign(held.begin(), held.end());
    device().write(384, memory);
    device().clearReceived();
    EXPECT_EQ(BT::ReadSatParams(kSlot, DI::Readback), -1);
    const auto reads = framesOf(device().received(), 22);
    // Only the first three reads are pinned down. Further block reads after them are tolerated.
    ASSERT_GE(reads.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(reads[k].blockAddress, 384 + 192 * k);
        EXPECT_EQ(reads[k].blockLength, 192);
    }
    common::SatParamBytes deviceLayout{};
    std::copy(memory.begin(), memory.end(), deviceLayout.begin());
    // The data must land in the readback copy, because that is the copy the call named.
    EXPECT_EQ(DI::state().SatReadback[kSlot], common::satParamsDeviceToRecord(deviceLayout));
}

TEST_F(QuickSat, AFailedSecondBlockEndsTheWriteWithoutAThird) {
    device().clearReceived();
    device().injectFaultAtFrame(2, Fault::Silence, -1);
    EXPECT_EQ(BT::WriteSatParams(kSlot, 0), 0);
    const auto writes = framesOf(device().received(), 23);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[0].blockAddress, 384u);
    // The writer may repeat the unanswered block before it gives up, so the number of frames is
    // left open. Each one after the first must still be for address 576; a frame for 768 would
    // mean the write went on past a failed block.
    for (size_t k = 1; k < writes.size(); ++k) EXPECT_EQ(writes[k].blockAddress, 576u);
    // A failed transfer also takes the device off-line, and later calls are refused until IsOnline
    // is -1 again.
    EXPECT_EQ(Devices::record(kSlot).IsOnline, 0);
}

// A garbled reply leaves the block unwritten: the block goes out once more and the write goes on.
TEST_F(ConnectedSat, AGarbledReplyToABlockWriteSendsThatBlockAgain) {
    struct Case {
        int garbledFrame;  // which of the three blocks gets the garbled reply
        size_t framesSent;
    };
    auto& params = DI::state().SatParams[kSlot];
    for (size_t i = 0; i < params.size(); ++i) params[i] = uint8_t(i * 3 + 7);
    const auto inDevice = common::satParamsRecordToDevice(params);
    for (const Case c : {Case{1, 4}, Case{2, 4}, Case{3, 4}}) {
        // Clears what the previous case wrote. Otherwise the memory comparison below would pass
        // even if this case stored nothing.
        device().write(384, Bytes(576, 0));
        device().clearReceived();
        device().injectFaultAtFrame(c.garbledFrame, Fault::Garbage, 1);
        EXPECT_EQ(BT::WriteSatParams(kSlot, 0), -1) << c.garbledFrame;
        const auto writes = framesOf(device().received(), 23);
        ASSERT_EQ(writes.size(), c.framesSent) << c.garbledFrame;
        // Fault frames count from 1 and the vector from 0, so writes[garbledFrame - 1] is the
        // garbled block and writes[garbledFrame] its repeat. With garbledFrame 2 the addresses run
        // 384, 576, 576, 768.
        EXPECT_EQ(writes[size_t(c.garbledFrame)].blockAddress, writes[size_t(c.garbledFrame - 1)].blockAddress);
        EXPECT_EQ(device().read(384, 576), Bytes(inDevice.begin(), inDevice.end())) << c.garbledFrame;
        EXPECT_EQ(Devices::record(kSlot).IsOnline, -1) << c.garbledFrame;
    }
}

TEST_F(ConnectedSub, AProgramWriteGarbledTwiceIsReportedAsFailed) {
    auto& readback = DI::state().SubReadback[kSlot];
    for (size_t i = 0; i < readback.size(); ++i) readback[i] = uint8_t(0xC0 ^ i);
    const Bytes before = device().read(programBase(5) + 384, 192);
    // A block is sent once and repeated once. Two garbled replies use up both attempts, so the
    // call fails where a single one would have been recovered.
    device().injectFault(Fault::Garbage, 2);
    EXPECT_EQ(BT::WriteProgram(kSlot, 5), 0);
    EXPECT_EQ(Devices::record(kSlot).IsOnline, 0);
    // The simulated unit does not store a block whose reply it garbles, so memory must be as it
    // was before the call.
    EXPECT_EQ(device().read(programBase(5) + 384, 192), before);
}

TEST_F(ConnectedSat, AReadTheExitRefusesLeavesTheCopyAsItWas) {
    auto& params = DI::state().SatParams[kSlot];
    params.fill(0x42);
    // 0x99 differs from the 0x42 in the copy, so taking old receive bytes for a reply would be
    // visible in the final check.
    ModTxRx::state().RxBuffer.fill(0x99);  // a stale reply that must not be taken for data
    Devices::record(kSlot).IsOnline = 0;
    device().clearReceived();
    EXPECT_EQ(BT::ReadSatParams(kSlot, 0), 0);
    ModTxRx::state().SuspendSend[0] = -1;
    // Back on-line, so that the next two refusals come from the suspended link alone and not from
    // the off-line state tested just before. Index 0 of SuspendSend is the network link; the USB
    // tests use index 2.
    Devices::record(kSlot).IsOnline = -1;
    EXPECT_EQ(BT::ReadSatParams(kSlot, 0), 0);
    EXPECT_EQ(BT::ReadSatProgramNames(kSlot), 0);
    EXPECT_TRUE(std::all_of(params.begin(), params.end(), [](uint8_t b) { return b == 0x42; }));
    // No frame may arrive within 50 ms: a refused read must not reach the wire at all.
    EXPECT_FALSE(device().waitForFrames(1, 50));
}

TEST_F(ConnectedSub, InfoBlockAndParametersAreReadByteForByte) {
    Bytes info(384), params(192);
    for (size_t i = 0; i < info.size(); ++i) info[i] = uint8_t(i * 3 + 1);
    for (size_t i = 0; i < params.size(); ++i) params[i] = uint8_t(200 - i);
    // The flag chooses the field table of the info block: false for this kind of device, true for
    // the one in the ConnectedSat tests. Values outside a field's range would not be a fair
    // byte-for-byte check of the read.
    UV::foldIntoRanges(info, UV::infoFields(false));  // what a unit can hold
    UV::foldIntoRanges(params, UV::subFields());
    device().write(0, info);
    device().write(384, params);
    device().clearReceived();
    EXPECT_EQ(BT::ReadInfoBlock(kSlot, 0), -1);
    EXPECT_EQ(BT::ReadParams(kSlot, 0), -1);
    const auto reads = framesOf(device().received(), 22);
    ASSERT_EQ(reads.size(), 3u);  // two info blocks and one parameter block
    EXPECT_EQ(reads[0].blockAddress, 0u);
    EXPECT_EQ(reads[1].blockAddress, 192u);
    EXPECT_EQ(reads[2].blockAddress, 384u);
    const auto& gotInfo = DI::state().SubInfoBlocks[kSlot];
    const auto& gotParams = DI::state().SubParams[kSlot];
    EXPECT_EQ(Bytes(gotInfo.begin(), gotInfo.end()), info);
    EXPECT_EQ(Bytes(gotParams.begin(), gotParams.end()), params);
}

TEST_F(ConnectedSub, ParametersGoOutAsOneBlockAndInfoAsTwo) {
    auto& params = DI::state().SubParams[kSlot];
    // Unlike in the read test, these patterns are not folded into range. The comparison with
    // device memory therefore also shows that this write path sends the local bytes without
    // converting or clamping them.
    for (size_t i = 0; i < params.size(); ++i) params[i] = uint8_t(i + 9);
    auto& info = DI::state().SubInfoBlocks[kSlot];
    for (size_t i = 0; i < info.size(); ++i) info[i] = uint8_t(i ^ 0x5A);
    device().clearReceived();
    EXPECT_EQ(BT::WriteParams(kSlot, 0), -1);
    EXPECT_EQ(BT::WriteInfoBlock(kSlot, 0), -1);
    const auto writes = framesOf(device().received(), 23);
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].blockAddress, 384u);
    EXPECT_EQ(writes[1].blockAddress, 0u);
    EXPECT_EQ(writes[2].blockAddress, 192u);
    EXPECT_EQ(device().read(384, 192), Bytes(params.begin(), params.end()));
    EXPECT_EQ(device().read(0, 384), Bytes(info.begin(), info.end()));
}

// ---- programs ----

TEST_F(ConnectedSat, ProgramNamesLocksAndOutputModesAreReadForAllEight) {
    // Offset 903 holds the output mode: 1 yields the suffix " (BRIDGE)" and 0 yields " (2-WAY)".
    device().write(programBase(3) + 903, Bytes{1});
    device().write(programBase(4) + 903, Bytes{0});
    // Offset 400 is the lock, directly after the 16 name bytes that start at 384. That is why the
    // name read asks for 17 bytes and gets both at once.
    device().write(programBase(2) + 400, Bytes{1});
    // Six bytes replace only the start of the stored name "PROGRAM 7       ", which leaves "Room
    // AM 7       ".
    device().write(programBase(6) + 384, Bytes{'R', 'o', 'o', 'm', ' ', 'A'});
    device().clearReceived();
    EXPECT_EQ(BT::ReadProgramNames(kSlot), -1);
    const auto reads = framesOf(device().received(), 22);
    // Two reads for each of the eight programs, name with lock first and mode second, so program p
    // owns the frames 2p and 2p + 1.
    ASSERT_EQ(reads.size(), 16u);
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(reads[size_t(2 * p)].blockAddress, programBase(p) + 384);
        EXPECT_EQ(reads[size_t(2 * p)].blockLength, 17);
        EXPECT_EQ(reads[size_t(2 * p + 1)].blockAddress, programBase(p) + 903);
        EXPECT_EQ(reads[size_t(2 * p + 1)].blockLength, 1);
    }
    const auto& s = BT::state();
    EXPECT_EQ(s.ProgramNames[kSlot][0], "PROGRAM 1       ");  // untrimmed
    EXPECT_EQ(s.ProgramNames[kSlot][6], "Room AM 7       ");
    EXPECT_EQ(s.ProgramLocks[kSlot][2], 1);
    EXPECT_EQ(s.ProgramLocks[kSlot][1], 0);
    EXPECT_EQ(BT::GetSatProgramModeSuffix(kSlot, 3), " (BRIDGE)");
    EXPECT_EQ(BT::GetSatProgramModeSuffix(kSlot, 4), " (2-WAY)");
}

TEST_F(ConnectedSat, ProgramReadThenWrittenBackWritesExactlyTheBytesRead) {
    const Bytes before = device().read(programBase(5) + 384, 576);
    device().clearReceived();
    ASSERT_EQ(BT::ReadProgram(kSlot, 5), -1);
    EXPECT_EQ(BT::WriteProgram(kSlot, 5), -1);
    const auto writes = framesOf(device().received(), 23);
    ASSERT_EQ(writes.size(), 3u);
    Bytes written;
    for (const auto& w : writes) written.insert(written.end(), w.data.begin(), w.data.end());
    // Joined in sending order, the three blocks must give the stored image again. This holds only
    // while the conversion on reading and the one on writing are exact inverses.
    EXPECT_EQ(written, before);
    EXPECT_EQ(writes[0].blockAddress, programBase(5) + 384);
    EXPECT_EQ(device().read(programBase(5) + 384, 576), before);
}

TEST_F(QuickSub, ProgramNamesStopAtTheFirstFailedReadAndKeepTheRest) {
    auto& s = BT::state();
    for (int p = 0; p < 8; ++p) s.ProgramNames[kSlot][size_t(p)] = "KEPT";
    // This kind of device needs one read per program, with no separate mode read, so the fourth
    // frame belongs to program index 3. Names 0 to 2 are replaced as their reads succeed, and 3 to
    // 7 keep the marker.
    device().injectFaultAtFrame(4, Fault::Silence, -1);
    EXPECT_EQ(BT::ReadProgramNames(kSlot), 0);
    EXPECT_EQ(s.ProgramNames[kSlot][0], "PROGRAM 1       ");
    EXPECT_EQ(s.ProgramNames[kSlot][2], "PROGRAM 3       ");
    for (int p = 3; p < 8; ++p) EXPECT_EQ(s.ProgramNames[kSlot][size_t(p)], "KEPT") << p;
}

TEST_F(QuickSub, ProgramWriteReportsWhetherItReachedTheDevice) {
    auto& readback = DI::state().SubReadback[kSlot];
    for (size_t i = 0; i < readback.size(); ++i) readback[i] = uint8_t(i * 2);
    EXPECT_EQ(BT::WriteProgram(kSlot, 7), -1);
    EXPECT_EQ(device().read(programBase(7) + 384, 192), Bytes(readback.begin(), readback.end()));
    // The second write cannot reach the unit, and the caller must learn this from the 0 alone.
    device().setRefuseConnections(true);
    EXPECT_EQ(BT::WriteProgram(kSlot, 6), 0);
}

TEST_F(ConnectedSub, ProgramIsReadIntoTheReadbackCopy) {
    EXPECT_EQ(BT::ReadProgram(kSlot, 2), -1);
    const Bytes stored = device().read(programBase(2) + 384, 192);
    const auto& readback = DI::state().SubReadback[kSlot];
    EXPECT_EQ(Bytes(readback.begin(), readback.end()), stored);
}

TEST(SatProgramName, OnlyBlanksAreRemovedAtBothEnds) {
    struct Case {
        const char* bytes;  // the 16 name bytes of the parameter image
        const char* name;
    };
    const Case cases[] = {
        {"PROGRAM 1       ", "PROGRAM 1"},
        {"   MID  BLANKS  ", "MID  BLANKS"},
        {"                ", ""},
        {"\tTABBED NAME\t   ", "\tTABBED NAME\t"},
        {"SIXTEEN CHARS OK", "SIXTEEN CHARS OK"},
    };
    // This test has no fixture, and the images are shared state that an earlier test may have
    // filled.
    DI::reset();
    for (const Case& c : cases) {
        auto& params = DI::state().SatParams[5];
        for (size_t i = 0; i < 16; ++i) params[i] = uint8_t(c.bytes[i]);
        // A name that fills all 16 bytes has no blank to end it, so reading one byte too far would
        // append this X.
        params[16] = 'X';  // beyond the name
        EXPECT_EQ(BT::GetSatProgramName(5), QString::fromLatin1(c.name)) << c.bytes;
    }
    auto& params = DI::state().SatParams[5];
    params.fill(' ');
    // QString::trimmed would strip this character and the tabs of the case above as well. The name
    // function must therefore remove plain spaces only.
    params[3] = 0xA0;  // a no-break space is a character of the name, not a blank
    EXPECT_EQ(BT::GetSatProgramName(5), QString(QChar(0xA0)));
}

// ---- dispatchers ----

TEST_F(SimFixture, RefreshDispatchersPickTheWindowByKindAndSkipKindTwo) {
    std::vector<std::string> calls;
    // Each kind's window port, writing down what reached it.
    struct Window : editor::EditWindowPort {
        // The two texts tell the windows and their two calls apart: "in" and device 4 are logged
        // as "in4". The log is held by reference, so both windows write into one list and the
        // order of calls can be checked.
        Window(std::vector<std::string>& calls, std::string input, std::string output)
            : calls(calls), input(std::move(input)), output(std::move(output)) {}
        std::vector<std::string>& calls;
        std::string input, output;
        void ShowDeviceParams(int16_t d) override { calls.push_back(input + std::to_string(d)); }
        void ShowOutputParams(int16_t d) override { calls.push_back(output + std::to_string(d)); }
    } sat(calls, "in", "out"), sub(calls, "sub", "group");
    editor::registerEditWindowPort(editor::EditKind::Sat, &sat);
    editor::registerEditWindowPort(editor::EditKind::Sub, &sub);
    // Kind 1 goes to the Sub window and kind 2 to none. Kind 7 stands for an unknown kind, which
    // is handled like kind 0.
    const struct {
        uint8_t kind;
        std::vector<std::string> expected;
    } cases[] = {{0, {"in4", "out4"}}, {7, {"in4", "out4"}}, {1, {"sub4", "group4"}}, {2, {}}};
    for (const auto& c : cases) {
        calls.clear();
        Devices::record(4).Kind = c.kind;
        BT::ShowDeviceParams(4);
        BT::ShowOutputParams(4);
        EXPECT_EQ(calls, c.expected) << int(c.kind);
    }
}

// ---- handshake and taps ----

TEST_F(ConnectedSat, HandshakeSendsTheIdentityXorAndReturnsTheDevicesResult) {
    device().clearReceived();
    const int16_t result = BT::SendConnectHandshake(kSlot);
    const auto frames = device().received();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].command, 96);
    // 0x00 ^ 0x1A ^ 0x2B ^ 0x3C ^ 0x4D ^ 0x51 (the fixture's unique ID) ^ 0x21 (address byte)
    EXPECT_EQ(frames[0].params[1], 0x00 ^ 0x1A ^ 0x2B ^ 0x3C ^ 0x4D ^ 0x51 ^ 0x21);
    for (size_t i = 2; i < 8; ++i) EXPECT_EQ(frames[0].params[i], 0);
    // The call hands back the device's own byte. These tests store it in ConnectHandshakeByte
    // themselves, because the tap reads derive their key from there.
    EXPECT_EQ(result, device().handshakeByte());
}

// Without a good handshake reply the read key is unknown: no tap read may use a guessed one.
TEST_F(ConnectedSat, AFailedHandshakeRefusesTapReadsUntilOneSucceeds) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"garbled reply", [this] { device().injectFault(Fault::Garbage, 1); }},
        {"sending suspended", [] { ModTxRx::state().SuspendSend[0] = -1; }},
    };
    auto& taps = FirTaps::state().InputFirTaps[kSlot][0];
    for (const Case& c : cases) {
        // A framed reply left from an earlier exchange must not be taken for the device's half.
        auto& rx = ModTxRx::state().RxBuffer;
        // 0x33 would make a believable handshake byte, and the F0 and F7 marks make the old
        // content look like a complete 13-byte frame. Only a call that checks for a fresh reply
        // returns failure here.
        rx.fill(0x33);
        rx[0] = 0xF0;
        rx[12] = 0xF7;
        c.arrange();
        // Here -1 means failure, the opposite of the block transfers, because a success returns
        // the device's byte.
        EXPECT_EQ(BT::SendConnectHandshake(kSlot), -1) << c.name;
        EXPECT_EQ(BT::state().HandshakeFailed[kSlot], -1) << c.name;
        // The cause of the failure is removed before the tap reads. If they are still refused, it
        // is because of HandshakeFailed and not because the link is down.
        ModTxRx::state().SuspendSend[0] = 0;
        device().clearFaults();
        // This is what a caller keeps when it stores the result -1 in a byte. 0xFF is also a
        // possible handshake byte, so the value cannot signal the failure and the separate flag is
        // needed.
        BT::state().ConnectHandshakeByte[kSlot] = 0xFF;
        taps.fill(0x0ABCDE);
        device().clearReceived();
        EXPECT_EQ(FT::ReadSatFirBlock(kSlot, 0, 0), 0) << c.name;
        EXPECT_EQ(FT::ReadSatProgramFir(kSlot, 1, 0, 2), 0) << c.name;
        EXPECT_TRUE(framesOf(device().received(), 22).empty()) << c.name;
        EXPECT_TRUE(std::all_of(taps.begin(), taps.end(), [](int32_t t) { return t == 0x0ABCDE; })) << c.name;
    }
    const int16_t result = BT::SendConnectHandshake(kSlot);
    EXPECT_EQ(result, device().handshakeByte());
    // A good handshake clears the flag, and the same read that was refused above then delivers the
    // taps.
    EXPECT_EQ(BT::state().HandshakeFailed[kSlot], 0);
    BT::state().ConnectHandshakeByte[kSlot] = uint8_t(result);
    const Bytes memory = device().read(0x1000, 3072);
    EXPECT_EQ(FT::ReadSatFirBlock(kSlot, 0, 0), -1);
    for (size_t t = 0; t < 1024; ++t) ASSERT_EQ(taps[t], tapAt(memory, t)) << t;
}

class SatWithKey : public ConnectedSat {
protected:
    // Performs the handshake and stores its byte, without which no tap read would give the right
    // values. The frames are cleared last, so the tests count only their own traffic.
    void SetUp() override {
        ConnectedSat::SetUp();
        BT::state().ConnectHandshakeByte[kSlot] = uint8_t(BT::SendConnectHandshake(kSlot));
        // Replaces the response calculation by a log of its arguments, so a test can tell whether
        // a read triggered it, and for which filter.
        FT::hooks().ComputeFirResponse = [this](int16_t d, int16_t o, int16_t k) { computed.push_back({d, o, k}); };
        device().clearReceived();
    }
    std::vector<std::array<int16_t, 3>> computed;
};

TEST_F(SatWithKey, TheReadKeyIsTheOneTheDeviceScramblesWith) {
    // Key and scrambling are worked out on each side separately. If the two differ, reads still
    // succeed but give wrong taps, so the equality is checked directly.
    EXPECT_EQ(FT::ReadKey(kSlot), device().readKey());
}

TEST_F(SatWithKey, InputFirTapsAreReadDescrambledInSixteenBlocks) {
    const Bytes memory = device().read(0x1000, 3072);
    EXPECT_EQ(FT::ReadSatFirBlock(kSlot, 0, 0), -1);
    const auto reads = framesOf(device().received(), 22);
    // 1024 taps of 3 bytes are 3072 bytes, or 16 blocks of 192. The last one starts at 0x1000 +
    // 2880 = 0x1B40.
    ASSERT_EQ(reads.size(), 16u);
    for (size_t k = 0; k < 16; ++k) EXPECT_EQ(reads[k].blockAddress, 0x1000 + 192 * k);
    const auto& taps = FirTaps::state().InputFirTaps[kSlot][0];
    for (size_t t = 0; t < 1024; ++t) ASSERT_EQ(taps[t], tapAt(memory, t)) << t;
    // The response is computed once for the whole filter, not once per block.
    ASSERT_EQ(computed.size(), 1u);
    EXPECT_EQ(computed[0], (std::array<int16_t, 3>{kSlot, 0, 0}));
}

TEST_F(SatWithKey, AWrongKeyGivesOtherTaps) {
    BT::state().ConnectHandshakeByte[kSlot] ^= 0x01;
    const Bytes memory = device().read(0x2000, 3072);
    // The read reports success even with the wrong key. Nothing in a tap reply reveals the
    // mismatch, so callers cannot rely on the result to detect it.
    EXPECT_EQ(FT::ReadSatFirBlock(kSlot, 0, 1), -1);
    const auto& taps = FirTaps::state().InputFirTaps[kSlot][1];
    // Every byte is off by the one flipped key bit: the taps differ by 0x010101.
    for (size_t t = 0; t < 1024; ++t) ASSERT_EQ(taps[t] ^ tapAt(memory, t), 0x010101) << t;
}

TEST_F(SatWithKey, OutputFirReadsHalfTheTapsWhenTheOutputModeIsAboveOne) {
    struct Case {
        uint8_t mode;
        size_t frames;
        size_t taps;
    };
    for (const Case c : {Case{3, 4, 256}, Case{2, 4, 256}, Case{1, 8, 512}, Case{0, 8, 512}}) {
        device().clearReceived();
        // The mode comes from the local parameter copy, not from the device: the frames counted
        // below are tap blocks only. The copy must therefore be current before output taps are
        // read.
        DI::state().SatParams[kSlot][520] = c.mode;
        FirTaps::state().OutputFirTaps[kSlot][1].fill(0x123456);
        const Bytes memory = device().read(0x3800, 1536);
        // Outputs are numbered from 1 here, so output 2 lies at 0x3800 and fills
        // OutputFirTaps[kSlot][1].
        EXPECT_EQ(FT::ReadSatFirBlock(kSlot, 2, 2), -1);
        const auto reads = framesOf(device().received(), 22);
        ASSERT_EQ(reads.size(), c.frames) << int(c.mode);
        EXPECT_EQ(reads[0].blockAddress, 0x3800u);
        const auto& taps = FirTaps::state().OutputFirTaps[kSlot][1];
        // With 256 taps, 768 bytes arrive in 4 frames and the upper half of the array is set to
        // zero. The 0x123456 put there before shows that it is cleared and not just left alone.
        for (size_t t = 0; t < 512; ++t) ASSERT_EQ(taps[t], t < c.taps ? tapAt(memory, t) : 0) << t;
    }
}

class QuickSatWithKey : public SatWithKey {
protected:
    QuickSatWithKey() { timings.readTimeoutMs = 150; }
};

TEST_F(QuickSatWithKey, AReadFailingOnItsLastBlockChangesNothing) {
    auto& taps = FirTaps::state().InputFirTaps[kSlot][0];
    taps.fill(0x0ABCDE);
    // Frame 16 is the last block of the filter. Fifteen good blocks are then already in hand, so
    // the test proves that taps are stored only once the whole read has succeeded.
    device().injectFaultAtFrame(16, Fault::Silence, -1);
    EXPECT_EQ(FT::ReadSatFirBlock(kSlot, 0, 0), 0);
    EXPECT_TRUE(std::all_of(taps.begin(), taps.end(), [](int32_t t) { return t == 0x0ABCDE; }));
    EXPECT_TRUE(computed.empty());
}

TEST_F(SatWithKey, KindOutsideTheThreeFiltersDoesNothing) {
    // Reading a kind that does not exist returns -1, the success value, while writing one returns
    // 0. A -1 from the read is thus no proof that taps were fetched.
    EXPECT_EQ(FT::ReadSatFirBlock(kSlot, 0, 3), -1);
    EXPECT_EQ(FT::ReadSatFirBlock(kSlot, 0, -1), -1);
    EXPECT_EQ(FT::WriteSatFirBlock(kSlot, 0, 3), 0);
    EXPECT_FALSE(device().waitForFrames(1, 50));
    EXPECT_TRUE(computed.empty());
}

TEST_F(SatWithKey, TapsAreWrittenUnscrambledMostSignificantByteFirst) {
    auto& taps = FirTaps::state().InputFirTaps[kSlot][1];
    // The factor is odd, so the 1024 values all differ, and the mask keeps them to the 24 bits a
    // tap has on the device. A larger value could not come back equal through tapAt.
    for (size_t t = 0; t < 1024; ++t) taps[t] = int32_t((t * 0x9E3779u) & 0xFFFFFF);
    taps[0] = common::ZazPayload::kTapOne;
    EXPECT_EQ(FT::WriteSatFirBlock(kSlot, 0, 1), -1);
    const auto writes = framesOf(device().received(), 23);
    ASSERT_EQ(writes.size(), 16u);
    EXPECT_EQ(writes[0].blockAddress, 0x2000u);
    const Bytes memory = device().read(0x2000, 3072);
    // Memory is read directly from the simulated unit, so it shows the bytes as sent: kTapOne
    // arrives as 20 00 00. Only reads are scrambled, and applying the key to a write would spoil
    // all taps.
    EXPECT_EQ(memory[0], 0x20);
    EXPECT_EQ(memory[1], 0x00);
    EXPECT_EQ(memory[2], 0x00);
    for (size_t t = 0; t < 1024; ++t) ASSERT_EQ(tapAt(memory, t), taps[t]) << t;
}

TEST_F(SatWithKey, StoredProgramTapsAreReadAndWrittenThroughTheProgramBuffers) {
    const Bytes outputTwo = device().read(programBase(2) + 0x3800, 1536);
    // The last two arguments choose the filter: 0, 2 is the second output at 0x3800, and 1, 0
    // further down is the second input at 0x2000.
    EXPECT_EQ(FT::ReadSatProgramFir(kSlot, 2, 0, 2), -1);
    for (size_t t = 0; t < 512; ++t) ASSERT_EQ(FT::state().ProgramOutputFirTaps[1][t], tapAt(outputTwo, t)) << t;
    const Bytes inputOne = device().read(programBase(4) + 0x2000, 3072);
    EXPECT_EQ(FT::ReadSatProgramFir(kSlot, 4, 1, 0), -1);
    for (size_t t = 0; t < 1024; ++t) ASSERT_EQ(FT::state().ProgramInputFirTaps[1][t], tapAt(inputOne, t)) << t;
    EXPECT_TRUE(computed.empty());  // stored programs compute no response

    // Restore into another program: the device then holds the same bytes there.
    EXPECT_EQ(FT::WriteSatProgramFir(kSlot, 6, 1, 0), -1);
    EXPECT_EQ(device().read(programBase(6) + 0x2000, 3072), inputOne);
    EXPECT_EQ(FT::WriteSatProgramFir(kSlot, 7, 0, 2), -1);
    EXPECT_EQ(device().read(programBase(7) + 0x3800, 1536), outputTwo);
}

// ---- over the USB serial link ----

class UsbSat : public SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        // The fixture hands out a reference, and the pointer is only a shorthand for it. The
        // second argument is the device kind, 0 here and 1 for UsbSub.
        sim = &addUsbDevice(kSlot, 0);
    }
    static constexpr int16_t kSlot = 3;
    devicesim::SimDevice* sim = nullptr;
};

TEST_F(UsbSat, IdentifyOverThePtyIsNotAcknowledged) {
    // The first frame comes from adding the device, before the test sends anything. Waiting for it
    // fixes the indexes used below.
    ASSERT_TRUE(sim->waitForFrames(1, 1000));
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 24), 0);
    ASSERT_TRUE(sim->waitForFrames(2, 1000));
    for (const auto& e : sim->events()) EXPECT_NE(e.kind, EventKind::Ack);
    const auto frames = sim->received();
    EXPECT_TRUE(frames[0].serial);
    EXPECT_EQ(frames[0].raw, (Bytes{0xF0, 0x78, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7}));
    // The address byte over USB is 0x40 plus the slot: 0x43 for slot 3, and 0x44 for slot 4 in the
    // UsbSub tests.
    EXPECT_EQ(frames[1].address, 0x43);
    EXPECT_EQ(ModTxRx::state().DeviceAddressBytes[kSlot], 0x43);
}

TEST_F(UsbSat, ParameterImageGoesOutAsTwelveBlocksOf48) {
    auto& params = DI::state().SatParams[kSlot];
    for (size_t i = 0; i < params.size(); ++i) params[i] = uint8_t(i * 13 + 2);
    sim->clearReceived();
    EXPECT_EQ(BT::WriteSatParams(kSlot, 0), -1);
    const auto writes = framesOf(sim->received(), 23);
    // USB blocks are a quarter of the network size, so 576 bytes need 12 frames instead of 3.
    ASSERT_EQ(writes.size(), 12u);
    for (size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(writes[k].blockAddress, 384 + 48 * k);
        EXPECT_EQ(writes[k].blockLength, 48);
        EXPECT_EQ(writes[k].raw.size(), 58u);
    }
    const auto inDevice = common::satParamsRecordToDevice(params);
    EXPECT_EQ(sim->read(384, 576), Bytes(inDevice.begin(), inDevice.end()));
}

TEST_F(UsbSat, ProgramsAndTapsAreReadOverThePtyToo) {
    EXPECT_EQ(BT::ReadProgramNames(kSlot), -1);
    EXPECT_EQ(BT::state().ProgramNames[kSlot][7], "PROGRAM 8       ");
    const Bytes memory = sim->read(0x3000, 1536);
    EXPECT_EQ(FT::ReadSatFirBlock(kSlot, 1, 2), -1);
    for (size_t t = 0; t < 512; ++t) ASSERT_EQ(FirTaps::state().OutputFirTaps[kSlot][0][t], tapAt(memory, t)) << t;
}

TEST_F(UsbSat, SilenceOverUsbFailsAtOnceAndDisconnects) {
    sim->clearReceived();
    sim->injectFault(Fault::Silence, -1);
    Devices::record(kSlot).EditWindowOpen = -1;
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 24), -1);
    // One frame means no retry. The serial link gives up on the first missing reply, takes the
    // device off-line, closes the port and shows one message.
    EXPECT_EQ(sim->received().size(), 1u);
    EXPECT_EQ(Devices::record(kSlot).IsOnline, 0);
    EXPECT_FALSE(usb().IsConnected());
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(SimFixture, FindUsbDeviceTriesPortsInOrderAndReleasesTheOneThatAnswers) {
    auto& sim = addUsbDevice(5, 1, false);
    // Frees the simulated port, so that the search below opens it through its own object.
    usb().Disconnect();
    // COM1 names no device; COM2 is the simulated unit.
    platform::UsbSerial ports(platform::UsbSerial::Settings{
        .ports = {"/dev/naxo-no-such-port", QString::fromStdString(sim.ptyPath())}, .readTimeoutMs = 200});
    ModTxRx::installUsbSerial(&ports);
    Devices::record(5).IsOnline = 0;
    EXPECT_EQ(ModTxRx::FindUsbDevice(5), -1);
    // Ports are numbered from 1, so the second entry of the list is COM2.
    EXPECT_EQ(ModTxRx::state().UsbComPort, 2);
    // The search only finds the port. It leaves the device off-line, lifts the sending block for
    // USB and closes the port, so connecting is up to the caller.
    EXPECT_EQ(Devices::record(5).IsOnline, 0);
    EXPECT_EQ(ModTxRx::state().SuspendSend[2], 0);
    EXPECT_FALSE(ports.IsConnected());
    ASSERT_TRUE(sim.waitForFrames(2, 1000));
    const auto frames = sim.received();
    // Both frames come from the search, because adding the device with false sends nothing.
    // Command 0 goes first and command 15 follows.
    EXPECT_EQ(frames[0].command, 0);
    EXPECT_EQ(frames[1].command, 15);
    // The installed object is a local of this test, so the pointer must be taken back before it is
    // destroyed.
    ModTxRx::installUsbSerial(nullptr);
}

TEST_F(SimFixture, FindUsbDeviceWithNothingAnsweringEndsOnTheLastPort) {
    platform::UsbSerial none(platform::UsbSerial::Settings{.ports = {"/dev/naxo-no-such-port"}, .readTimeoutMs = 50});
    ModTxRx::installUsbSerial(&none);
    Devices::record(5).InUse = -1;
    Devices::record(5).Interface = InterfaceUsb;
    Devices::record(5).EditWindowOpen = -1;
    ModTxRx::state().SuspendSend[2] = 0;
    EXPECT_EQ(ModTxRx::FindUsbDevice(5), 0);
    // The search runs through port numbers up to 72 although the list names one port, and the
    // number stays on the last one tried. Only the result 0 tells that nothing was found.
    EXPECT_EQ(ModTxRx::state().UsbComPort, 72);
    EXPECT_EQ(ModTxRx::state().SuspendSend[2], 0);
    EXPECT_TRUE(boxes.shown().empty());
    ModTxRx::installUsbSerial(nullptr);
}

}  // namespace

namespace {

TEST_F(SimFixture, FindUsbDeviceIsNotFooledByACallTheExitRefuses) {
    auto& sim = addUsbDevice(5, 1, false);
    Devices::record(5).Kind = 2;  // the exit sends nothing for this kind, yet answers 0
    // For a plain command 0 is success, but for the search it means not found. A search that
    // trusted the command's 0 alone would report a device that never received a frame.
    EXPECT_EQ(ModTxRx::FindUsbDevice(5), 0);
    EXPECT_TRUE(sim.received().empty());
}

TEST_F(SimFixture, UsbPortThatCannotBeOpenedFailsTheCallAndChangesNothingElse) {
    platform::UsbSerial none(platform::UsbSerial::Settings{.ports = {"/dev/naxo-no-such-port"}});
    ModTxRx::installUsbSerial(&none);
    DeviceRecord& rec = Devices::record(6);
    rec.InUse = -1;
    rec.IsOnline = -1;
    rec.Interface = InterfaceUsb;
    rec.EditWindowOpen = -1;
    int printed = 0;
    ModTxRx::hooks().PrintDeviceStatus = [&](int16_t) { ++printed; };
    EXPECT_EQ(ModTxRx::TxCommand(6, 24), -1);
    // A port that does not open is treated differently from a silent unit: the call fails, but the
    // device stays on-line, and neither a message nor a status update follows.
    EXPECT_EQ(rec.IsOnline, -1);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(printed, 0);
    ModTxRx::installUsbSerial(nullptr);
}

TEST_F(ConnectedSat, TheDataModelWritesItsFixedFirDesignThroughTheLink) {
    DI::state().SatParams[kSlot].fill(0);  // empty design blocks on both outputs
    device().clearReceived();
    ASSERT_TRUE(DI::FixSatFirDesignDefaults(kSlot));
    const auto writes = framesOf(device().received(), 23);
    // Just the 14 changed bytes are sent, not the whole 576-byte image.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].blockAddress, 887u);  // 384 + 503
    EXPECT_EQ(writes[0].blockLength, 14);
    EXPECT_EQ(device().read(887, 14), writes[0].data);
}

}  // namespace

namespace {

class UsbSub : public SimFixture {
protected:
    UsbSub() { timings.readTimeoutMs = 200; }
    void SetUp() override {
        SimFixture::SetUp();
        sim = &addUsbDevice(kSlot, 1);
    }
    static constexpr int16_t kSlot = 4;
    devicesim::SimDevice* sim = nullptr;
};

TEST_F(UsbSub, ParametersAndProgramsMoveOverThePty) {
    EXPECT_EQ(ModTxRx::state().DeviceAddressBytes[kSlot], 0x44);
    EXPECT_EQ(BT::ReadParams(kSlot, 0), -1);
    const auto& params = DI::state().SubParams[kSlot];
    EXPECT_EQ(Bytes(params.begin(), params.end()), sim->read(384, 192));
    auto& readback = DI::state().SubReadback[kSlot];
    for (size_t i = 0; i < readback.size(); ++i) readback[i] = uint8_t(0xC0 ^ i);
    sim->clearReceived();
    EXPECT_EQ(BT::WriteProgram(kSlot, 1), -1);
    const auto writes = framesOf(sim->received(), 23);
    ASSERT_EQ(writes.size(), 4u);  // 192 bytes in blocks of 48
    // The fourth block starts 3 * 48 = 144 bytes into the image: 0x8000 + 384 + 144 = 0x8210.
    EXPECT_EQ(writes[3].blockAddress, programBase(1) + 384 + 144);
    EXPECT_EQ(sim->read(programBase(1) + 384, 192), Bytes(readback.begin(), readback.end()));
}

// Over USB a lost reply ends the exchange at once; a garbled one is taken without a framing
// check by the exit, but a block read still refuses it as data.
// Over the pty a garbled reply is taken (0, still on-line) but flagged like a bad network reply.
TEST_F(UsbSub, AGarbledReplyIsTakenButFlagged) {
    sim->injectFault(Fault::Garbage, 1);
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 24), 0);
    // Index 1 belongs to the serial link and index 0 to the network. The result 0 alone does not
    // show that the reply was bad, so a caller that needs the data must look at this flag. The
    // next good reply clears it.
    EXPECT_EQ(ModTxRx::state().BadReplyFlags[1], -1);
    EXPECT_EQ(ModTxRx::state().BadReplyFlags[0], 0);
    EXPECT_EQ(ModTxRx::state().RxBuffer[0], 0x55);
    EXPECT_EQ(Devices::record(kSlot).IsOnline, -1);
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 24), 0);
    EXPECT_EQ(ModTxRx::state().BadReplyFlags[1], 0);
    EXPECT_EQ(ModTxRx::state().RxBuffer[22], 0xF7);
}

TEST_F(UsbSub, EachFaultEndsAsTheSerialLinkRequires) {
    const struct {
        Fault fault;
        int16_t status;  // result of a status poll
        int16_t online;  // IsOnline afterwards
    } cases[] = {
        {Fault::Silence, -1, 0},
        {Fault::ShortReply, -1, 0},
        {Fault::CloseConnection, -1, 0},  // a pty cannot be closed by the unit: it stays silent
        {Fault::Garbage, 0, -1},
        {Fault::SlowReply, -1, 0},  // last: the unit answers only after the next case would run
    };
    // Twice the read timeout of 200 ms set by the fixture, so the reply is certain to come too
    // late.
    sim->setSlowReplyMs(400);
    for (const auto& c : cases) {
        // A case that failed left the device off-line, and the next call would be refused without
        // reaching the unit.
        Devices::record(kSlot).IsOnline = -1;
        sim->injectFault(c.fault, 1);
        EXPECT_EQ(ModTxRx::TxCommand(kSlot, 24), c.status) << int(c.fault);
        EXPECT_EQ(Devices::record(kSlot).IsOnline, c.online) << int(c.fault);
        if (c.online == 0) { EXPECT_FALSE(usb().IsConnected()); }
    }
    // The link recovers: the next call connects the port again and is answered.
    Devices::record(kSlot).IsOnline = -1;
    // Longer than the 400 ms of the slow reply, so the late answer is over before the next
    // exchange and cannot be mistaken for its reply.
    QTest::qWait(450);
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 24), 0);
    EXPECT_EQ(ModTxRx::state().RxBuffer[22], 0xF7);

    // A block read garbled three times over the pty fails without touching the copy.
    auto& params = DI::state().SubParams[kSlot];
    params.fill(0x5A);
    sim->injectFault(Fault::Garbage, 3);
    EXPECT_EQ(BT::ReadParams(kSlot, 0), 0);
    EXPECT_TRUE(std::all_of(params.begin(), params.end(), [](uint8_t b) { return b == 0x5A; }));
    EXPECT_EQ(Devices::record(kSlot).IsOnline, 0);

    // A block write garbled twice over the pty: the first block is not taken for written.
    Devices::record(kSlot).IsOnline = -1;
    const Bytes before = sim->read(384, 192);
    sim->clearReceived();
    sim->injectFault(Fault::Garbage, 2);
    EXPECT_EQ(BT::WriteParams(kSlot, 0), 0);
    EXPECT_EQ(sim->read(384, 192), before);
    // The first block and its one repeat, nothing more. The two faults are then used up, which
    // lets the write below succeed.
    EXPECT_EQ(framesOf(sim->received(), 23).size(), 2u);
    Devices::record(kSlot).IsOnline = -1;
    EXPECT_EQ(BT::WriteParams(kSlot, 0), -1);
    // The failed read left 0x5A in the whole copy, so that is what the device holds after the
    // successful write.
    EXPECT_EQ(sim->read(384, 192), Bytes(192, 0x5A));
}

}  // namespace

namespace {

TEST_F(ConnectedSat, InfoBlockIsReadAsTwoBlocksIntoTheTransferBufferAndWrittenBack) {
    Bytes info(384);
    for (size_t i = 0; i < info.size(); ++i) info[i] = uint8_t(i * 7 + 5);
    info[230] = 0;
    info[231] = 12;  // a group delay the info block allows, so nothing is clamped
    UV::foldIntoRanges(info, UV::infoFields(true));  // what a unit can hold
    device().write(0, info);
    device().clearReceived();
    EXPECT_EQ(BT::ReadInfoBlock(kSlot, 0), -1);
    const auto reads = framesOf(device().received(), 22);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].blockAddress, 0u);
    EXPECT_EQ(reads[1].blockAddress, 192u);
    const auto& buffer = DI::state().TransferBuffer;
    // For this kind of device the transfer buffer holds the block in device order, so it can be
    // compared with the stored bytes directly.
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 384), info);

    // Wipes the block on the device, so that the last comparison can only pass through the write.
    device().write(0, Bytes(384, 0));
    device().clearReceived();
    EXPECT_EQ(BT::WriteInfoBlock(kSlot, 0), -1);
    const auto writes = framesOf(device().received(), 23);
    ASSERT_EQ(writes.size(), 2u);
    // What went out is exactly what the pack put in the transfer buffer.
    EXPECT_EQ(device().read(0, 384), Bytes(buffer.begin(), buffer.begin() + 384));
}

TEST_F(QuickSat, AFailedInfoReadLeavesCopyAndTransferBufferAlone) {
    DI::state().TransferBuffer.fill(0x11);
    DI::state().SatInfoBlocks[kSlot].fill(0x22);
    // The first info block still arrives. Its 192 bytes must not show up in the transfer buffer or
    // in the copy, so both are filled only after the second block is in.
    device().injectFaultAtFrame(2, Fault::Silence, -1);
    EXPECT_EQ(BT::ReadInfoBlock(kSlot, 0), 0);
    const auto& buffer = DI::state().TransferBuffer;
    const auto& info = DI::state().SatInfoBlocks[kSlot];
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0x11; }));
    EXPECT_TRUE(std::all_of(info.begin(), info.end(), [](uint8_t b) { return b == 0x22; }));
}

}  // namespace
