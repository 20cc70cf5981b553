// The command exit end to end: editor code -> our transport -> loopback -> simulated device.
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/transport/FrmshowInfo.h"
#include "editor/transport/ModTxRx.h"
#include "platform/transport/TcpTransport.h"
#include "tests/support/SimFixture.h"

#include <QLabel>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace editor;
using devicesim::EventKind;
using devicesim::Fault;
using Bytes = std::vector<uint8_t>;
using testsupport::ConnectedSat;
using testsupport::ConnectedSub;
using testsupport::SimFixture;

constexpr uint8_t kSatAddressByte = 0x21;  // what the fixture's device in slot 1 reports

// Kinds of the events after the identify exchange that the fixture made.
std::vector<EventKind> kinds(const std::vector<devicesim::Event>& events) {
    std::vector<EventKind> out;
    for (const auto& e : events) out.push_back(e.kind);
    return out;
}

// The frame was sent while the fixture connected, so nothing is cleared first. The unit's address
// byte is not known at that point, hence the 0 in the third byte; the reply supplies the value
// that later frames carry.
TEST_F(ConnectedSat, IdentifyIsSentWithAddressZeroAndTeachesTheAddressByte) {
    const auto frames = device().received();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].raw, (Bytes{0xF0, 0x78, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7}));
    EXPECT_EQ(ModTxRx::state().DeviceAddressBytes[kSlot], kSatAddressByte);
    // The identify reply stays in RxBuffer for the connect sequence.
    EXPECT_EQ(ModTxRx::state().RxBuffer[4], 0x78);
    EXPECT_EQ(ModTxRx::state().RxBuffer[12], 0x00);  // model byte of kind 0
}

TEST_F(ConnectedSat, StandardFrameCarriesTheStoredAddressByteAndEightParameterBytes) {
    device().clearReceived();
    // The eight parameters follow the command byte in call order, which gives 4 + 8 + 1 = 13 bytes
    // with the end byte.
    ASSERT_EQ(ModTxRx::TxCommand(kSlot, 5, 1, 1, 3, 4, 0x12, 0x34, 44, 0x9E), 0);
    const auto frames = device().received();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].raw, (Bytes{0xF0, 0x78, kSatAddressByte, 5, 1, 1, 3, 4, 0x12, 0x34, 44, 0x9E, 0xF7}));
}

TEST_F(ConnectedSat, CompressorFrameCarriesNineDataBytesInsteadOfTheParameters) {
    device().clearReceived();
    auto& tx = ModTxRx::state().TxDataBuffer;
    for (int i = 0; i < 9; ++i) tx[size_t(i)] = uint8_t(0x31 + i);
    tx[9] = 0xEE;  // must not travel
    // Command 7 takes its data from TxDataBuffer, so the 0xAA parameters must not show up in the
    // frame. It is 4 + 9 + 1 = 14 bytes long, one more than a standard frame.
    ASSERT_EQ(ModTxRx::TxCommand(kSlot, 7, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA), 0);
    const auto frames = device().received();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].raw,
              (Bytes{0xF0, 0x78, kSatAddressByte, 7, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0xF7}));
}

// The address takes three bytes and the length two, high byte first. Nine header bytes, 192 data
// bytes and the end byte make 202, so the data lies at 9 to 200 and F7 at 201.
TEST_F(ConnectedSat, BlockWriteFrameIsLengthPlusTenBytesAndTheDeviceStoresTheData) {
    device().clearReceived();
    auto& tx = ModTxRx::state().TxDataBuffer;
    for (int i = 0; i < 192; ++i) tx[size_t(i)] = uint8_t(255 - i);
    // Address 0x000180 (384), length 0x00C0 (192); p6..p8 are not sent.
    ASSERT_EQ(ModTxRx::TxCommand(kSlot, 23, 0x00, 0x01, 0x80, 0x00, 0xC0, 0x77, 0x77, 0x77), 0);
    const auto frames = device().received();
    ASSERT_EQ(frames.size(), 1u);
    const Bytes& raw = frames[0].raw;
    ASSERT_EQ(raw.size(), 202u);
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 9), (Bytes{0xF0, 0x78, kSatAddressByte, 23, 0x00, 0x01, 0x80, 0x00, 0xC0}));
    EXPECT_EQ(raw[9], 255);
    EXPECT_EQ(raw[200], 255 - 191);
    EXPECT_EQ(raw[201], 0xF7);
    const Bytes stored = device().read(384, 192);
    for (int i = 0; i < 192; ++i) ASSERT_EQ(stored[size_t(i)], uint8_t(255 - i)) << i;
}

TEST_F(ConnectedSat, BlockWriteLongerThanTheDataBufferIsRefusedUnsent) {
    device().clearReceived();
    // 0x0302 = 770 bytes: more than TxDataBuffer holds.
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 23, 0, 0x01, 0x80, 0x03, 0x02, 0, 0, 0), -1);
    // The wait has to run out: a frame within 100 ms would mean that the length was checked too
    // late.
    EXPECT_FALSE(device().waitForFrames(1, 100));
    // A refused length says nothing about the link, so the unit stays on-line even though the call
    // returned -1.
    EXPECT_EQ(Devices::record(kSlot).IsOnline, -1);
}

// A block read's reply is five bytes longer than its data: four in front and the end byte. The
// limit is therefore 769 - 5 = 764 data bytes, and the check must come before the send because the
// reply would overrun the buffer.
TEST_F(ConnectedSat, BlockReadLongerThanTheReplyBufferIsRefusedUnsent) {
    device().clearReceived();
    // 765 + 5 would not fit the 769 bytes of RxBuffer.
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 22, 0, 0, 0, 0x02, 0xFD, 0, 0, 0), -1);
    EXPECT_FALSE(device().waitForFrames(1, 100));
    // 764 bytes still fit, and arrive whole.
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 22, 0, 0, 0, 0x02, 0xFC, 0, 0, 0), 0);
    // 764 + 5 = 769 bytes fill the buffer exactly, so the end byte sits in its last element.
    EXPECT_EQ(ModTxRx::state().RxBuffer[768], 0xF7);
}

// Reply lengths of the command table; a wrong expectation would either time out (too long) or
// find no end byte where it looks (too short) and flag a bad reply.
struct ReplyCase {
    uint8_t command;
    ModTxRx::Params params;
    // Counts the whole reply with its end byte, which is therefore expected at length - 1.
    int length;
};

TEST_F(ConnectedSat, EveryCommandIsAnsweredWithTheLengthOfTheTableAndAcknowledged) {
    // Most replies have a fixed length. Command 22 is the exception, as its length follows the
    // fifth parameter here: 10 data bytes give a reply of 15, and 1 gives 6.
    const ReplyCase cases[] = {
        {0, {}, 30},  {1, {0, 0, 131}, 5}, {2, {}, 5},  {3, {0, 1, 1}, 5}, {4, {}, 5},  {5, {}, 5},
        {6, {}, 5},   {7, {}, 5},          {8, {}, 5},  {9, {}, 5},        {10, {}, 5}, {11, {}, 5},
        {12, {}, 5},  {13, {}, 5},         {16, {}, 5}, {17, {}, 5},       {18, {}, 5}, {19, {}, 5},
        {20, {}, 5},  {21, {}, 5},         {22, {0, 0x01, 0x80, 0, 10}, 15}, {22, {0, 0, 0, 0, 1}, 6},
        {23, {0, 0x10, 0, 0, 0}, 5},       {24, {}, 23}, {25, {7}, 5}, {26, {7}, 5}, {27, {}, 5},
        {28, {}, 5},  {29, {}, 5},         {30, {}, 5}, {31, {}, 5},  {32, {}, 5},  {44, {}, 5},
        {96, {}, 13}, {15, {}, 13},
    };
    for (const auto& c : cases) {
        device().clearReceived();
        // Without this an F7 left by the command before could stand where the end byte is looked
        // for and hide a reply that was too short.
        ModTxRx::state().RxBuffer.fill(0);
        ASSERT_EQ(ModTxRx::TxCommand(kSlot, c.command, c.params), 0) << int(c.command);
        // The return value alone proves little, because a bad reply to most commands also gives 0;
        // the flag tells the two apart.
        EXPECT_EQ(ModTxRx::state().BadReplyFlags[0], 0) << int(c.command);
        EXPECT_EQ(ModTxRx::state().RxBuffer[0], 0xF0) << int(c.command);
        EXPECT_EQ(ModTxRx::state().RxBuffer[size_t(c.length - 1)], 0xF7) << int(c.command);
        // The acknowledgement gets no answer, so the call can return before the unit has recorded
        // it. Comparing the events without waiting would depend on thread timing.
        ASSERT_TRUE(device().waitForEvents(2, 1000));
        EXPECT_EQ(kinds(device().events()), (std::vector<EventKind>{EventKind::Frame, EventKind::Ack}))
            << int(c.command);
    }
}

// Command 96 is the difference: a unit of this kind answers it with 5 bytes where the other
// fixture's unit sends 13. The kind also selects the flag, so element 1 is checked here and not
// element 0.
TEST_F(ConnectedSub, HandshakeOfASubDeviceIsFiveBytesAndOtherwiseTheSameTable) {
    const ReplyCase cases[] = {{96, {}, 5}, {24, {}, 23}, {15, {}, 13}, {22, {0, 0, 0, 0, 3}, 8}, {3, {}, 5}};
    for (const auto& c : cases) {
        device().clearReceived();
        ModTxRx::state().RxBuffer.fill(0);
        ASSERT_EQ(ModTxRx::TxCommand(kSlot, c.command, c.params), 0) << int(c.command);
        EXPECT_EQ(ModTxRx::state().BadReplyFlags[1], 0);
        EXPECT_EQ(ModTxRx::state().RxBuffer[size_t(c.length - 1)], 0xF7) << int(c.command);
        ASSERT_TRUE(device().waitForEvents(2, 1000));
        EXPECT_EQ(kinds(device().events()), (std::vector<EventKind>{EventKind::Frame, EventKind::Ack}));
    }
}

// A caller cannot tell these refusals from a completed exchange by the result, as both give 0.
// Only an index outside the device table is reported with -1.
TEST_F(ConnectedSat, RefusedCallsSendNothingAndReturnZero) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"sending suspended", [] { ModTxRx::state().SuspendSend[0] = -1; }},
        {"device off-line", [] { Devices::record(kSlot).IsOnline = 0; }},
        {"kind 2", [] { Devices::record(kSlot).Kind = 2; }},
        {"kind 9", [] { Devices::record(kSlot).Kind = 9; }},
    };
    for (const auto& c : cases) {
        // Each pass first makes the slot able to send again, so that the arranged condition is the
        // only thing that can hold the frame back.
        ModTxRx::state().SuspendSend[0] = 0;
        Devices::record(kSlot).IsOnline = -1;
        Devices::record(kSlot).Kind = 0;
        device().clearReceived();
        c.arrange();
        EXPECT_EQ(ModTxRx::TxCommand(kSlot, 3, 0, 0, 1, 0, 0, 0, 0, 0), 0) << c.name;
        EXPECT_FALSE(device().waitForFrames(1, 50)) << c.name;
    }
    EXPECT_EQ(ModTxRx::TxCommand(25, 3), -1);  // outside the table: refused, not a crash
    EXPECT_EQ(ModTxRx::TxCommand(-1, 3), -1);
}

// A status poll with a bad reply is not repeated and does not put the unit off-line. The call
// returns 0, so the caller must look at BadReplyFlags before it uses the bytes in RxBuffer.
TEST_F(ConnectedSat, GarbageReplyToAStatusPollSetsTheSatBadReplyFlagAndKeepsTheBytes) {
    device().clearReceived();
    device().injectFault(Fault::Garbage, 1);
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 24), 0);
    EXPECT_EQ(ModTxRx::state().BadReplyFlags[0], -1);
    EXPECT_EQ(ModTxRx::state().BadReplyFlags[1], 0);
    EXPECT_EQ(ModTxRx::state().RxBuffer[0], 0x55);
    // The garbage counts up from 0x55, so the last of the 23 bytes shows that the whole reply was
    // kept.
    EXPECT_EQ(ModTxRx::state().RxBuffer[22], 0x55 + 22);
    EXPECT_EQ(Devices::record(kSlot).IsOnline, -1);
    EXPECT_EQ(device().received().size(), 1u);
    // No acknowledgement follows a bad reply; the next good call clears the flag.
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 24), 0);
    EXPECT_EQ(ModTxRx::state().BadReplyFlags[0], 0);
    // Two frames but one acknowledgement: three events in all. An acknowledgement of the garbage
    // would appear between the two frames.
    ASSERT_TRUE(device().waitForEvents(3, 1000));
    EXPECT_EQ(kinds(device().events()), (std::vector<EventKind>{EventKind::Frame, EventKind::Frame, EventKind::Ack}));
}

// The element follows the kind of the unit, not its slot. A bad reply from this kind must leave
// the flag of the other one alone.
TEST_F(ConnectedSub, GarbageReplySetsTheSubElementOfTheBadReplyFlags) {
    device().injectFault(Fault::Garbage, 1);
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 24), 0);
    EXPECT_EQ(ModTxRx::state().BadReplyFlags[1], -1);
    EXPECT_EQ(ModTxRx::state().BadReplyFlags[0], 0);
}

// Bytes did arrive, so the connection is taken to be alive and only the frame is repeated: two
// garbled replies, three frames, and the same number of accepted connections as before.
TEST_F(ConnectedSat, GarbledBlockReadIsSentAgainWithoutReconnecting) {
    device().clearReceived();
    const int connections = device().acceptedConnections();
    device().injectFault(Fault::Garbage, 2);
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 22, 0, 0, 0, 0, 4, 0, 0, 0), 0);
    EXPECT_EQ(device().received().size(), 3u);
    EXPECT_EQ(device().acceptedConnections(), connections);
    // Four data bytes make a reply of nine, so the end byte is at index 8. It also shows that the
    // good third reply has replaced the garbage.
    EXPECT_EQ(ModTxRx::state().RxBuffer[8], 0xF7);
}

TEST_F(ConnectedSat, ThirdGarbledBlockReadEndsInFailure) {
    device().clearReceived();
    // A count of -1 keeps the fault on for every reply until it is cleared, so it is the limit of
    // the exit, not the fault running out, that ends the three sends.
    device().injectFault(Fault::Garbage, -1);
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 22, 0, 0, 0, 0, 4, 0, 0, 0), -1);
    EXPECT_EQ(device().received().size(), 3u);
    EXPECT_EQ(Devices::record(kSlot).IsOnline, 0);
    EXPECT_FALSE(tcp().isOpen(kSlot));
}

// Faults that lose one reply: the exit reconnects, sends again and succeeds.
TEST_F(ConnectedSat, OneLostReplyIsRecoveredByReconnectingAndSendingAgain) {
    const Fault faults[] = {Fault::Silence, Fault::CloseConnection, Fault::SlowReply};
    // The delay lies 200 ms beyond the read time-out, so to the exit a slow reply is as lost as
    // one that never comes.
    device().setSlowReplyMs(timings.readTimeoutMs + 200);
    for (Fault f : faults) {
        device().clearReceived();
        const int connections = device().acceptedConnections();
        device().injectFault(f, 1);
        EXPECT_EQ(ModTxRx::TxCommand(kSlot, 3, 0, 0, 1, 0, 0, 0, 0, 0), 0) << int(f);
        EXPECT_EQ(Devices::record(kSlot).IsOnline, -1) << int(f);
        // The first send and one resend. The accepted connections grow by one as well, because a
        // lost reply is repeated on a new connection, unlike a garbled one.
        EXPECT_EQ(device().received().size(), 2u) << int(f);
        EXPECT_EQ(device().acceptedConnections(), connections + 1) << int(f);
        EXPECT_EQ(ModTxRx::state().CommBusy[0], 0) << int(f);
        EXPECT_EQ(keys.queries, 0);  // every reopen succeeded: no retry window
    }
}

// Half a reply is something that came but is not a frame: a bad reply, not a lost one.
TEST_F(ConnectedSat, ShortReplyIsABadReplyAndNeverAReconnection) {
    struct Case {
        const char* name;
        uint8_t command;
        ModTxRx::Params params;
        // How many replies are cut short; -1 means all of them, until the faults are cleared.
        int faultyReplies;
        // What TxCommand returns: 0 also for the flagged status reply, -1 when the block's sends
        // are used up.
        int16_t result;
        size_t frames;    // sent in all
        int16_t flag;     // BadReplyFlags(0) afterwards
        int16_t online;
    };
    const Case cases[] = {
        // Status poll: flagged, kept on-line, not sent again.
        {"status", 24, {}, 1, 0, 1, -1, -1},
        // Block read: sent again on the same connection; the third bad reply is a failure.
        {"block read once", 22, {0, 0, 0, 0, 4}, 1, 0, 2, 0, -1},
        {"block read thrice", 22, {0, 0, 0, 0, 4}, -1, -1, 3, 0, 0},
        // Block write: sent once more; a second bad reply fails the exchange.
        {"block write once", 23, {0, 1, 0x80, 0, 4}, 1, 0, 2, 0, -1},
        {"block write twice", 23, {0, 1, 0x80, 0, 4}, -1, -1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        // A case that fails leaves the unit off-line and its connection closed, and one with -1
        // leaves the fault on. All three have to be undone, or the next case would be refused or
        // garbled for the wrong reason.
        device().clearFaults();
        Devices::record(kSlot).IsOnline = -1;
        if (!tcp().isOpen(kSlot)) {
            const int before = device().acceptedConnections();
            ASSERT_EQ(tcp().open(kSlot, "127.0.0.2", port(), 1000), 0) << c.name;
            // The unit takes the connection on its own thread: count it before comparing.
            for (int i = 0; i < 200 && device().acceptedConnections() == before; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        device().clearReceived();
        // Taken after any reopen above, so that only a reconnection made by the exit itself could
        // change the number.
        const int connections = device().acceptedConnections();
        device().injectFault(Fault::ShortReply, c.faultyReplies);
        EXPECT_EQ(ModTxRx::TxCommand(kSlot, c.command, c.params), c.result) << c.name;
        EXPECT_EQ(device().received().size(), c.frames) << c.name;
        EXPECT_EQ(device().acceptedConnections(), connections) << c.name;
        EXPECT_EQ(ModTxRx::state().BadReplyFlags[0], c.flag) << c.name;
        EXPECT_EQ(Devices::record(kSlot).IsOnline, c.online) << c.name;
    }
}

TEST_F(ConnectedSat, ShortStatusReplyStaysInTheBufferWithTheMissingBytesZero) {
    // The filling differs from 0, so zeros in the missing part can only have been written by this
    // call.
    ModTxRx::state().RxBuffer.fill(0xAA);
    std::array<uint8_t, 17> levels{};
    for (size_t i = 0; i < levels.size(); ++i) levels[i] = uint8_t(100 + i);
    device().setLevels(levels);
    device().injectFault(Fault::ShortReply, 1);
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 24), 0);
    const auto& rx = ModTxRx::state().RxBuffer;
    // 23 bytes asked, the first 11 came: F0 78, the address byte, the command, levels 100, 101, ...
    EXPECT_EQ(rx[0], 0xF0);
    EXPECT_EQ(rx[1], 0x78);
    EXPECT_EQ(rx[3], 24);
    EXPECT_EQ(rx[4], 100);
    EXPECT_EQ(rx[10], 106);
    for (size_t i = 11; i < 23; ++i) EXPECT_EQ(rx[i], 0) << i;
}

TEST_F(ConnectedSat, SlowReplyWithinTheTimeOutNeedsNoRetry) {
    device().clearReceived();
    // Well within the fixture's read time-out; a single frame at the unit shows that the exit
    // waited and did not send again.
    device().setSlowReplyMs(50);
    device().injectFault(Fault::SlowReply, 1);
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 24), 0);
    EXPECT_EQ(device().received().size(), 1u);
}

// The first send and eleven resends make twelve. Each reopen succeeds here, so the retry window
// never appears and the Alt key is never read, yet the count still ends the exchange instead of
// letting it go on for ever.
TEST_F(ConnectedSat, DeviceThatReopensButNeverAnswersIsSentTheFrameTwelveTimes) {
    device().clearReceived();
    device().injectFault(Fault::Silence, -1);
    // Without an open edit window the failure would be handled the same way but no box would be
    // shown.
    Devices::record(kSlot).EditWindowOpen = -1;
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 24), -1);
    EXPECT_EQ(device().received().size(), 12u);
    EXPECT_EQ(keys.queries, 0);
    EXPECT_FALSE(ModTxRx::state().RetryWindowShown);
    EXPECT_EQ(Devices::record(kSlot).IsOnline, 0);
    EXPECT_FALSE(tcp().isOpen(kSlot));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "IP:127.0.0.2\r\n The system will close the communication with this device");
    EXPECT_EQ(boxes.shown()[0].title, "Communication problem");
    EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Warning);
    EXPECT_FALSE(boxes.shown()[0].inFront);
}

// A room-EQ program working on a unit covers the editor's windows while it waits on the unit: the
// box about the lost unit comes in front of it.
TEST_F(ConnectedSat, TheLostUnitsBoxComesInFrontOfARunningRoomEqProgram) {
    // Needed for a box to appear at all; the two globals below only decide whether it comes in
    // front.
    Devices::record(kSlot).EditWindowOpen = -1;
    globals().LinkBusy = -1;
    // The running program is tied to one unit, here the one that is about to be lost.
    globals().LinkDeviceIndex = kSlot;
    device().setRefuseConnections(true);
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 3, 0, 0, 1, 0, 0, 0, 0, 0), -1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "Communication problem");
    EXPECT_TRUE(boxes.shown()[0].inFront);
}

TEST_F(ConnectedSat, UnreachableDeviceCountsTheRetryWindowFromOneToTen) {
    int printed = 0;
    // Counts only the calls for this slot. One is expected for the whole failure, not one for each
    // retry.
    ModTxRx::hooks().PrintDeviceStatus = [&](int16_t d) { printed += d == kSlot; };
    device().setRefuseConnections(true);
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 3, 0, 0, 1, 0, 0, 0, 0, 0), -1);
    // Eleven failed reopens: the first arms the window, the other ten are counted on it.
    EXPECT_EQ(keys.queries, 10);
    // The label keeps its last text after the window is hidden, so the final count can still be
    // read here.
    EXPECT_EQ(showInfoWindow().LabelRetry->text(), "Reconnection retry 10 of 10");
    EXPECT_FALSE(showInfoWindow().isVisible());
    EXPECT_EQ(ModTxRx::state().RetryWindowArmed, 0);
    EXPECT_EQ(Devices::record(kSlot).IsOnline, 0);
    EXPECT_FALSE(tcp().isOpen(kSlot));
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(boxes.shown().empty());  // the edit window is closed: no message
}

TEST_F(ConnectedSat, HoldingAltEndsTheRetriesAtTheNextCountedReopen) {
    device().setRefuseConnections(true);
    // The first two looks at the key find it up and the third finds it down. The key is read once
    // for each counted retry, so the count stops at 3 of 10 and the exchange fails like any other.
    keys.holdFromQuery(3);
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 3), -1);
    EXPECT_EQ(keys.queries, 3);
    EXPECT_EQ(showInfoWindow().LabelRetry->text(), "Reconnection retry 3 of 10");
    EXPECT_FALSE(showInfoWindow().isVisible());
    EXPECT_EQ(Devices::record(kSlot).IsOnline, 0);
}

TEST_F(ConnectedSat, TheDeviceComesBackWhileTheWindowCounts) {
    device().setRefuseConnections(true);
    int stillRefusing = 3;
    // Uses the key query as a clock: it is called once for each count, so the third call lets the
    // unit accept connections again. It always answers that Alt is up, so the retries go on and
    // the next reopen succeeds.
    struct AllowAfter : platform::KeyState {
        devicesim::SimDevice* sim;
        int* left;
        bool altDown() override {
            if (--*left == 0) sim->setRefuseConnections(false);
            return false;
        }
    } key;
    key.sim = &device();
    key.left = &stillRefusing;
    platform::installKeyState(&key);
    device().clearReceived();
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 24), 0);
    // The key object is local to this test, so the fixture's own one must be back in place before
    // it goes out of scope.
    platform::installKeyState(&keys);
    EXPECT_EQ(Devices::record(kSlot).IsOnline, -1);
    EXPECT_EQ(showInfoWindow().LabelRetry->text(), "Reconnection retry 3 of 10");
    EXPECT_EQ(device().received().size(), 1u);  // only the resend reached the device
    // The window stays until the next call hides it.
    EXPECT_TRUE(showInfoWindow().isVisible());
    // A successful reconnection does not hide the window by itself. Until another command is sent
    // it stays on the screen, which is why this second call is needed.
    EXPECT_EQ(ModTxRx::TxCommand(kSlot, 24), 0);
    EXPECT_FALSE(showInfoWindow().isVisible());
}

struct MessageCase {
    // The flags use -1 for true and 0 for false. A message needs this one set and the next two
    // clear.
    int16_t editWindowOpen;
    // Goes into SuspendSend[2], which silences the message but does not stop the sending: the call
    // still fails with -1.
    int16_t suspendMessages;
    int16_t fwUpdateActive;
    // 0 gives the English text and 1 the Chinese one, for the box and its title alike.
    int16_t language;
    const char* name;  // the unit's name in the list
    const char* text;  // nullptr: no message
    const char* title;
};

// The message names the unit it is about; the tile is told before the message is shown.
TEST_F(ConnectedSat, FailureMessageOnlyWithTheEditWindowOpenAndNothingSilencingIt) {
    const MessageCase cases[] = {
        {-1, 0, 0, 0, "", "IP:127.0.0.2\r\n The system will close the communication with this device",
         "Communication problem"},
        {-1, 0, 0, 0, " Stage left  ",
         "Stage left (IP:127.0.0.2)\r\n The system will close the communication with this device",
         "Communication problem"},
        {-1, 0, 0, 1, "Stage left", "Stage left (IP:127.0.0.2)\r\n 系统将会关闭这个设备的连接", "通信错误"},
        {0, 0, 0, 0, "", nullptr, nullptr},
        {-1, -1, 0, 0, "", nullptr, nullptr},
        {-1, 0, -1, 0, "", nullptr, nullptr},
    };
    int printed = 0;
    ModTxRx::hooks().PrintDeviceStatus = [&](int16_t d) { printed += d == kSlot; };
    int printedBeforeTheBox = -1;
    // Runs while the box is up and notes how often the tile had been told by then. Looking at
    // printed after the call could not show which of the two came first.
    boxes.whileShown = [&](const platform::Message&) { printedBeforeTheBox = printed; };
    device().setRefuseConnections(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no message");
        boxes.clear();
        printed = 0;
        Devices::record(kSlot).Name = QString::fromUtf8(c.name);
        // The pass before has put the unit off-line, and for an off-line unit the call would
        // return 0 without trying anything.
        Devices::record(kSlot).IsOnline = -1;
        Devices::record(kSlot).EditWindowOpen = c.editWindowOpen;
        ModTxRx::state().SuspendSend[2] = c.suspendMessages;
        ModTxRx::state().FwUpdateActive = c.fwUpdateActive;
        globals().LanguageFlag = c.language;
        EXPECT_EQ(ModTxRx::TxCommand(kSlot, 3), -1);
        EXPECT_EQ(Devices::record(kSlot).IsOnline, 0);  // marked off-line with or without a message
        if (!c.text) {
            EXPECT_TRUE(boxes.shown().empty());
            continue;
        }
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(printedBeforeTheBox, 1);
    }
}

// CommBusy(0) is back at the value it had on entry after every way out of the exit.
TEST_F(ConnectedSat, CommBusyIsRestoredOnEveryExit) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int16_t expected;
    };
    const Case cases[] = {
        {"success", [] {}, 0},
        {"bad reply", [this] { device().injectFault(Fault::Garbage, 1); }, 0},
        {"resend after silence", [this] { device().injectFault(Fault::Silence, 1); }, 0},
        {"garbled block read resent", [this] { device().injectFault(Fault::Garbage, 1); }, 0},
        {"failure", [this] { device().setRefuseConnections(true); device().injectFault(Fault::CloseConnection, 1); }, -1},
    };
    // Both values are needed: an exit that simply wrote 0 at its end would pass for entry 0 and
    // fail for -1, where a caller had already marked the link as busy.
    for (int16_t entry : {int16_t(0), int16_t(-1)}) {
        for (const auto& c : cases) {
            device().setRefuseConnections(false);
            device().clearFaults();
            // The failure case closes the connection, so the second round has to open it again.
            // Refusal must be lifted before that, or the open would fail.
            if (!tcp().isOpen(kSlot)) { ASSERT_EQ(tcp().open(kSlot, "127.0.0.2", port(), 500), 0); }
            Devices::record(kSlot).IsOnline = -1;
            ModTxRx::state().CommBusy[0] = entry;
            c.arrange();
            // Only a block read is sent again after a garbled reply here; the status poll of the
            // other cases would just be flagged, so this way out needs command 22.
            const bool blockRead = std::string(c.name) == "garbled block read resent";
            const int16_t r = blockRead ? ModTxRx::TxCommand(kSlot, 22, 0, 0, 0, 0, 2, 0, 0, 0)
                                        : ModTxRx::TxCommand(kSlot, 24);
            EXPECT_EQ(r, c.expected) << c.name;
            EXPECT_EQ(ModTxRx::state().CommBusy[0], entry) << c.name << " entered with " << entry;
        }
    }
}

// The probe opens a connection of its own, asks with address 0 and command 0xEF, and closes it
// again. The fixture's connection stays out of it, so the events are connected, frame and
// disconnected, with no acknowledgement among them.
TEST_F(ConnectedSat, ProbeAsksForIdentityOnTheProbeChannelWithoutAcknowledging) {
    device().clearReceived();
    ModTxRx::state().RxBuffer.fill(0);
    // The result is the other way round from TxCommand: -1 means that a unit answered and 0 that
    // none did.
    EXPECT_EQ(ModTxRx::ProbeDeviceIp("127.0.0.2"), -1);
    ASSERT_TRUE(device().waitForEvents(3, 1000));  // connected, frame, disconnected
    const auto events = device().events();
    EXPECT_EQ(kinds(events), (std::vector<EventKind>{EventKind::Connected, EventKind::Frame, EventKind::Disconnected}));
    EXPECT_EQ(events[1].frame.raw, (Bytes{0xF0, 0x78, 0x00, 0xEF, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7}));
    EXPECT_EQ(ModTxRx::state().RxBuffer[4], device().modelByte());
    EXPECT_EQ(ModTxRx::state().RxBuffer[12], 0xF7);
    EXPECT_FALSE(tcp().isOpen(ModTxRx::kProbeChannel));
}

TEST_F(SimFixture, ProbeOfAnAddressWhereNothingListensFailsAndLeavesTheProbeChannelClosed) {
    addNetworkDevice(1, 0, "127.0.0.2");
    EXPECT_EQ(ModTxRx::ProbeDeviceIp("127.0.0.9"), 0);
    EXPECT_FALSE(tcp().isOpen(ModTxRx::kProbeChannel));
    EXPECT_EQ(ModTxRx::ProbeDeviceIp("not an address"), 0);
    EXPECT_FALSE(tcp().isOpen(ModTxRx::kProbeChannel));
}

// Here the connection is made and only the answer is missing, so the probe has something to close
// on its way out. A channel left open would still be there at the next probe.
TEST_F(ConnectedSat, SilentProbeFailsAndClosesTheProbeChannel) {
    device().injectFault(Fault::Silence, -1);
    EXPECT_EQ(ModTxRx::ProbeDeviceIp("127.0.0.2"), 0);
    EXPECT_FALSE(tcp().isOpen(ModTxRx::kProbeChannel));
}

TEST_F(SimFixture, SeveralDevicesAnswerOnTheirOwnAddresses) {
    auto& sat = addNetworkDevice(1, 0, "127.0.0.2");
    auto& sub = addNetworkDevice(2, 1, "127.0.0.3");
    auto& sat2 = addNetworkDevice(3, 5, "127.0.0.4");
    EXPECT_EQ(ModTxRx::state().DeviceAddressBytes[1], 0x21);
    EXPECT_EQ(ModTxRx::state().DeviceAddressBytes[2], 0x22);
    EXPECT_EQ(ModTxRx::state().DeviceAddressBytes[3], 0x23);
    // Each unit already holds the identify frame from its connection; without clearing, the two
    // that should have stayed quiet would not be empty.
    sat.clearReceived();
    sub.clearReceived();
    sat2.clearReceived();
    // Slot 2 is the unit on 127.0.0.3. The other two must receive nothing, which shows that the
    // slot alone chooses the connection.
    EXPECT_EQ(ModTxRx::TxCommand(2, 3, 0, 0, 1, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(sub.received().size(), 1u);
    EXPECT_TRUE(sat.received().empty());
    EXPECT_TRUE(sat2.received().empty());
}

TEST(AnnouncedDevices, PairsFillTheFirstFreeEntryFromOneAndTheListGrowsWhenFull) {
    // Entry 0 is never filled, so a list of 25 holds 24 pairs: two in entries 1 and 2, then the
    // loop fills 3 to 24. The next pair finds no free entry and is appended as number 25, leaving
    // the others where they are.
    std::vector<ModTxRx::AnnouncedPair> list(25);
    ModTxRx::AddAnnouncedDevice(list, "001A2B3C4D5E", "LAN");
    EXPECT_TRUE(list[0].UniqueId.isEmpty());
    EXPECT_EQ(list[1].UniqueId, "001A2B3C4D5E");
    EXPECT_EQ(list[1].InterfaceName, "LAN");
    ModTxRx::AddAnnouncedDevice(list, "001A2B3C4D5E", "LAN");  // stored again, not merged
    EXPECT_EQ(list[2].UniqueId, "001A2B3C4D5E");
    for (int i = 3; i <= 24; ++i) ModTxRx::AddAnnouncedDevice(list, QString("ID%1").arg(i), "WLAN");
    ASSERT_EQ(list.size(), 25u);
    ModTxRx::AddAnnouncedDevice(list, "0A00FF100109", "WLAN");
    ASSERT_EQ(list.size(), 26u);
    EXPECT_EQ(list[25].UniqueId, "0A00FF100109");
    EXPECT_EQ(list[24].UniqueId, "ID24");
}

}  // namespace
