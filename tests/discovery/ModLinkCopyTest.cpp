/*
 * Checks, against three simulated devices, how one device's program is copied to the partners
 * linked with it. Device 1 is the source: its parameter image and FIR taps are filled in locally,
 * the link, output mode and recall bytes are set straight in the info images, and then the copy
 * runs. Results are read on both sides, from the partner's local images and from the simulator's
 * memory and command log. Partner images are saved before the copy, so a byte that must survive
 * can be told from one that must change.
 */
#include "editor/transport/ModLinkCopy.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "tests/discovery/ConnectedFarm.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace {

using namespace editor;
namespace DI = editor::DeviceImages;
using discoverytest::ConnectedFarm;

class LinkCopy : public ConnectedFarm {
protected:
    void SetUp() override {
        connect(3);
        for (int d = 1; d <= 3; ++d) {
            DI::state().SatInfoBlocks[size_t(d)][260] = 0;
            DI::state().SatInfoBlocks[size_t(d)][261] = 0;
            DI::state().SatInfoBlocks[size_t(d)][220] = 0;
        }
        // The source's program: a recognisable record and taps.
        auto& source = DI::state().SatParams[1];
        // The value wraps at 256, so byte 37 holds 262 - 256 = 6. Neighbouring bytes always
        // differ, which makes a shifted copy visible.
        for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7 + 3);
        // The fill above leaves 59 here (3643 modulo 256), so this must come after the loop.
        source[520] = 0;  // two outputs of 512 taps
        auto& taps = FirTaps::state();
        for (int k = 0; k < 1024; ++k) {
            taps.InputFirTaps[1][0][size_t(k)] = (k * 4099) & 0xFFFFFF;
            taps.InputFirTaps[1][1][size_t(k)] = (k * 77 + 5) & 0xFFFFFF;
        }
        for (int k = 0; k < 512; ++k) {
            taps.OutputFirTaps[1][0][size_t(k)] = (k * 31 + 1) & 0xFFFFFF;
            // Counting down from the largest 24-bit value keeps the high byte at 0xFF, so a tap
            // that loses its top byte or gets sign-extended shows up.
            taps.OutputFirTaps[1][1][size_t(k)] = 0xFFFFFF - k;
        }
        // Saved before any copy runs. Entries 0 and 1 stay zero and are not used.
        for (int d = 2; d <= 3; ++d) own[size_t(d)] = DI::state().SatParams[size_t(d)];
        // The bytes a recall mode protects must differ between source and partner, or a lost
        // protection would copy the very value it should keep.
        for (size_t b : {17u, 20u, 21u, 336u}) {
            // A complement always differs from device 2's byte. For device 3 the difference is
            // only checked, and a fatal failure here skips the test body.
            source[b] = uint8_t(~own[2][b]);
            ASSERT_NE(source[b], own[3][b]) << b;
        }
    }
    // Replaces all the bits in the local image only; nothing is sent to the device.
    void link(int d, uint8_t bits) { DI::state().SatInfoBlocks[size_t(d)][260] = bits; }
    void listOther(int d, uint8_t kind, uint8_t bits) {
        DeviceRecord& r = Devices::record(d);
        r.InUse = -1;
        r.Kind = kind;
        link(d, bits);
    }
    // The 24-bit taps of the device memory from `address`, three bytes each, high first.
    std::vector<int32_t> deviceTaps(int device, uint32_t address, int count) {
        // 1024 taps take 3072 bytes and so end before the next block, 0x1000 further on. The
        // result is not sign-extended: FF FE 00 becomes 0xFFFE00.
        const std::vector<uint8_t> bytes = sim(device).read(address, size_t(count) * 3);
        std::vector<int32_t> out;
        for (int k = 0; k < count; ++k)
            out.push_back((bytes[size_t(3 * k)] << 16) | (bytes[size_t(3 * k + 1)] << 8) | bytes[size_t(3 * k + 2)]);
        return out;
    }
    int count(int device, int command) {
        int n = 0;
        for (int c : commands(device)) n += c == command ? 1 : 0;
        return n;
    }
    std::array<DI::SatParamImage, 4> own{};
    testsupport::ScriptedMessageBoxes boxes;
};

// One row with device 1 as source and device 2 as candidate; linked is the exact flag expected, -1
// for yes and 0 for no.
struct LinkedCase {
    const char* what;
    uint8_t sourceBits;
    uint8_t otherBits;
    uint8_t otherKind;
    int16_t linked;
};

// The rows amount to requiring a shared bit within 0x07. 0x05 and 0x04 share 0x04 and link, while
// 0x08 with 0x08 shares only a bit outside that mask.
TEST_F(LinkCopy, LinkTestNeedsASharedBitAndTheSameSatModel) {
    const LinkedCase cases[] = {
        {"no bits at all", 0, 0x07, 0, 0},
        {"bits nobody else has", 0x04, 0x03, 0, 0},
        {"bit 0 shared", 0x01, 0x01, 0, -1},
        {"bit 2 shared among others", 0x05, 0x04, 0, -1},
        {"a bit past 2 is not a link bit", 0x08, 0x08, 0, 0},
        {"another SAT model", 0x01, 0x01, 3, 0},
        {"a SUB", 0x01, 0x01, 1, 0},
    };
    for (const LinkedCase& c : cases) {
        SCOPED_TRACE(c.what);
        link(1, c.sourceBits);
        // With no bits on device 3, the answer depends on device 2 alone.
        link(3, 0);
        listOther(2, c.otherKind, c.otherBits);
        EXPECT_EQ(ModLinkCopy::IsSatLinked(1), c.linked);
    }
    // Off-line partners count; a free slot does not.
    listOther(2, 0, 0x01);
    link(1, 0x01);
    Devices::record(2).IsOnline = 0;
    EXPECT_EQ(ModLinkCopy::IsSatLinked(1), -1);
    Devices::record(2).InUse = 0;
    EXPECT_EQ(ModLinkCopy::IsSatLinked(1), 0);
}

TEST_F(LinkCopy, PartnerReceivesTheWholeProgramAndKeepsWhatItsRecallModeProtects) {
    link(1, 0x01);
    link(2, 0x01);
    link(3, 0x02);                                   // no shared bit
    DI::state().SatInfoBlocks[2][220] = 0x05;       // keeps mutes and input gain, not sources
    ModLinkCopy::CopySatParamsToLinkedDevices(1, "  HALL.sat");

    // Recall value 0x05 has bits 0 and 2 set and bit 1 clear. Bytes 21 and 336 (bit 0) and 20 (bit
    // 2) stay the partner's, while byte 17 comes from the source.
    DI::SatParamImage expected = DI::state().SatParams[1];
    expected[21] = own[2][21];
    expected[336] = own[2][336];
    expected[20] = own[2][20];
    EXPECT_EQ(DI::state().SatParams[2], expected);
    const common::SatParamBytes inDevice = common::satParamsRecordToDevice(expected);
    EXPECT_EQ(sim(2).read(384, 576), std::vector<uint8_t>(inDevice.begin(), inDevice.end()));
    const auto& taps = FirTaps::state();
    EXPECT_EQ(deviceTaps(2, 0x1000, 1024), std::vector<int32_t>(taps.InputFirTaps[1][0].begin(), taps.InputFirTaps[1][0].end()));
    EXPECT_EQ(deviceTaps(2, 0x2000, 1024), std::vector<int32_t>(taps.InputFirTaps[1][1].begin(), taps.InputFirTaps[1][1].end()));
    EXPECT_EQ(deviceTaps(2, 0x3000, 512), std::vector<int32_t>(taps.OutputFirTaps[1][0].begin(), taps.OutputFirTaps[1][0].end()));
    EXPECT_EQ(deviceTaps(2, 0x3800, 512), std::vector<int32_t>(taps.OutputFirTaps[1][1].begin(), taps.OutputFirTaps[1][1].end()));
    EXPECT_EQ(taps.OutputFirTaps[2][1], taps.OutputFirTaps[1][1]);
    // Writes, then the device applies the program; the source and the unlinked device hear nothing.
    const std::vector<int> sent = commands(2);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(sent.empty());
    // Command 27 makes the device apply what the 23 writes stored, so it must come last; sent
    // earlier, it would apply a half-written program.
    EXPECT_EQ(sent.back(), 27);
    EXPECT_EQ(count(2, 27), 1);
    EXPECT_EQ(distinctCommands(2), (std::set<int>{23, 27}));
    EXPECT_EQ(sim(2).appliedCount(), 1);
    EXPECT_TRUE(commands(1).empty());
    EXPECT_TRUE(commands(3).empty());
    EXPECT_EQ(DI::state().SatParams[3], own[3]);
    // A closed window keeps its title texts.
    EXPECT_TRUE(Devices::state().EditCaptionProgram[2].isEmpty());
}

TEST_F(LinkCopy, EachRecallBitProtectsItsOwnBytes) {
    struct Case { uint8_t recall; std::vector<int> kept; };
    const Case cases[] = {{0x00, {}}, {0x01, {21, 336}}, {0x02, {17}}, {0x04, {20}}, {0x07, {17, 20, 21, 336}}};
    link(1, 0x01);
    link(2, 0x01);
    Devices::record(2).IsOnline = 0;  // images only: nothing reaches an off-line partner
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.recall));
        // Each case needs a fresh partner image. The first case copies all four bytes, and later
        // ones would otherwise find source values where the partner's own are expected.
        DI::state().SatParams[2] = own[2];
        DI::state().SatInfoBlocks[2][220] = c.recall;
        ModLinkCopy::CopySatParamsToLinkedDevices(1, "X");
        for (int byte : {17, 20, 21, 336}) {
            const bool kept = std::find(c.kept.begin(), c.kept.end(), byte) != c.kept.end();
            EXPECT_EQ(DI::state().SatParams[2][size_t(byte)], kept ? own[2][size_t(byte)] : DI::state().SatParams[1][size_t(byte)])
                << "byte " << byte;
        }
    }
    EXPECT_TRUE(commands(2).empty());
}

// Devices 1 and 2 share bits 0 and 2, and the copy runs once per shared bit, so command 27 arrives
// twice. Device 3 shares bit 0, but its byte 261 differs from the source's, which rules it out.
TEST_F(LinkCopy, OtherOutputModeIsSkippedAndTwoSharedBitsCopyTwice) {
    link(1, 0x05);
    link(2, 0x05);                               // shares bits 0 and 2
    link(3, 0x01);
    DI::state().SatInfoBlocks[3][261] = 1;       // bridged, the source has two outputs
    ModLinkCopy::CopySatParamsToLinkedDevices(1, "X");
    EXPECT_EQ(count(2, 27), 2);
    EXPECT_TRUE(commands(3).empty());
    EXPECT_EQ(DI::state().SatParams[3], own[3]);
    // A SUB source is never copied from.
    Devices::record(1).Kind = 1;
    // The log still holds the two copies made above, and the check for silence would fail on them.
    clearAll();
    ModLinkCopy::CopySatParamsToLinkedDevices(1, "X");
    EXPECT_TRUE(commands(2).empty());
}

TEST_F(LinkCopy, APartnerThatCannotBeWrittenIsNamedAndNotToldToApply) {
    link(1, 0x01);
    link(2, 0x01);
    link(3, 0x01);
    // Padded with blanks on purpose: the message must end in the trimmed name.
    Devices::record(2).Name = "STAGE L         ";
    sim(2).injectFault(devicesim::Fault::Garbage, -1);
    // One failed partner makes the whole result 0, even though device 3 is written afterwards.
    EXPECT_EQ(ModLinkCopy::CopySatParamsToLinkedDevices(1, "X"), 0);
    // The first block went out twice, then the partner was given up: no taps, no apply.
    EXPECT_EQ(count(2, 23), 2);
    EXPECT_EQ(count(2, 27), 0);
    EXPECT_EQ(sim(2).appliedCount(), 0);
    EXPECT_EQ(Devices::record(2).IsOnline, 0);
    // The next partner still gets the whole copy.
    EXPECT_EQ(count(3, 27), 1);
    EXPECT_EQ(sim(3).appliedCount(), 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "Load Program");
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(": STAGE L")) << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Warning);

    // All written: -1 and no message.
    boxes.clear();
    clearAll();
    // Device 2 is still off-line from the failure, so it gets no transfer and does not count
    // against the result.
    EXPECT_EQ(ModLinkCopy::CopySatParamsToLinkedDevices(1, "X"), -1);
    EXPECT_EQ(count(3, 27), 1);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(LinkCopy, OpenPartnerWindowIsRefreshedWithoutSendingAndRetitled) {
    link(1, 0x02);
    link(2, 0x02);
    Devices::record(2).EditWindowOpen = -1;
    Devices::state().EditCaptionPrefix[2] = "RIGHT - ";
    Devices::state().EditCaptionLink[2] = "IP:127.0.0.3";
    Devices::record(2).Name = "STAGE R   ";
    EditState::state().EditChannel[2] = 2;
    // The partner's SAT window as far as the copy reaches it.
    struct Window : editor::EditWindowPort {
        // Each entry stores SuspendSend[0] as it was during the call. The flag is 0 again once the
        // copy returns, so it could not be checked later.
        std::vector<std::pair<std::string, int16_t>> refreshes;
        int16_t graphChannel = -1;
        QString title;
        void ShowDeviceParams(int16_t) override { refreshes.push_back({"input", ModTxRx::state().SuspendSend[0]}); }
        void ShowOutputParams(int16_t) override { refreshes.push_back({"output", ModTxRx::state().SuspendSend[0]}); }
        void RefreshGraph(int16_t, int16_t channel) override {
            graphChannel = channel;
            refreshes.push_back({"graph", ModTxRx::state().SuspendSend[0]});
        }
        void ShowTitle(int16_t, const QString& text) override { title = text; }
    } window;
    registerEditWindowPort(EditKind::Sat, &window);
    const auto& refreshes = window.refreshes;
    const int16_t& graphChannel = window.graphChannel;
    const QString& title = window.title;
    ModLinkCopy::CopySatParamsToLinkedDevices(1, "   LIVE SET");
    EXPECT_EQ(refreshes, (std::vector<std::pair<std::string, int16_t>>{{"input", -1}, {"output", -1}, {"graph", -1}}));
    EXPECT_EQ(graphChannel, 2);
    EXPECT_EQ(ModTxRx::state().SuspendSend[0], 0);
    EXPECT_EQ(Devices::state().EditCaptionProgram[2], " - LIVE SET");
    // Made of the prefix, the device name without its trailing blanks, the link text and the
    // program name without its leading blanks.
    EXPECT_EQ(title, "RIGHT - STAGE R - IP:127.0.0.3 - LIVE SET");
}

}  // namespace
