// Switching a simulated SAT's dynamics off around a measurement and back on, frame by frame,
// for a table of parameter images; the unit's memory after each direction; a failing unit.
#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/firwizard/MeasurementBypass.h"
#include "editor/transport/ModTxRx.h"
#include "platform/transport/TcpTransport.h"
#include "tests/support/EditWindowFixture.h"

#include <gtest/gtest.h>

using namespace editor;
using editor::firwizard::BypassKind;
using editor::firwizard::MeasurementPreparation;
namespace SP = common::SatParam;

namespace {

constexpr int16_t kSlot = 1;
// Address in the unit's memory where holdImage writes the parameter set and where unitParams and
// unitByte read it back.
constexpr uint32_t kLiveParams = 384;

// What the unit should receive: a command with its eight parameter bytes or its nine data bytes.
struct Sent {
    uint8_t command;
    std::vector<uint8_t> bytes;
    // Memberwise equality lets whole frame lists be compared at once, so an extra, missing or
    // reordered frame fails as surely as a wrong byte.
    bool operator==(const Sent&) const = default;
};

std::vector<Sent> sentOf(const std::vector<devicesim::Frame>& frames) {
    std::vector<Sent> out;
    for (const auto& f : frames) {
        // Command 7 has its nine bytes in the frame's data; the other commands are compared by
        // their eight parameters, zero padding included.
        if (f.command == 7) out.push_back({7, f.data});
        else out.push_back({f.command, std::vector<uint8_t>(f.params.begin(), f.params.end())});
    }
    return out;
}

// The frames worked out from the image by hand, block by block in the order the unit takes them.
std::vector<Sent> expectedFrames(const common::SatParamBytes& p, int16_t fir, bool prepare, bool withFir) {
    // The top bit set means a block is off. Restoring ORs in nothing and so sends the stored byte
    // itself: 0x55 goes out as 0xD5 for the preparation and as 0x55 afterwards.
    const uint8_t off = prepare ? 0x80 : 0;
    std::vector<Sent> out;
    // In the FIR byte a set bit is a FIR switched off. With 0x02, FIR 0 is on and FIR 1 off.
    const bool firOn = withFir && (p[SP::InputFirEnable] & (1 << fir)) == 0;
    if (prepare && firOn) out.push_back({13, {0, uint8_t(fir), 1, 0, 0, 0, 0, 0}});
    // A block stored as off gets no frame in either direction, so the restore cannot switch on
    // something the image holds off.
    if (!(p[30] & 0x80)) out.push_back({16, {0, uint8_t(p[30] | off), p[29], 0, 0, 0, 0, 0}});
    if (!(p[28] & 0x80)) out.push_back({9, {0, p[27], uint8_t(p[28] | off), p[26], 0, 0, 0, 0}});
    if (!(p[330] & 0x80)) out.push_back({7, {0, 0, p[329], uint8_t(p[330] | off), p[328], p[331], p[332], p[333], p[327]}});
    // Both outputs' fields lie side by side in the record, so output 1 takes 477, 479, 475, 481
    // and so on. The command 7 frames of both outputs go out before the first command 8.
    for (int o = 0; o < 2; ++o)
        if (!(p[478 + o] & 0x80))
            out.push_back({7, {1, uint8_t(o), p[476 + o], uint8_t(p[478 + o] | off), p[474 + o], p[480 + o], p[482 + o],
                               p[484 + o], p[501 + o]}});
    for (int o = 0; o < 2; ++o)
        if (!(p[490 + o] & 0x80)) out.push_back({8, {uint8_t(o), p[488 + o], uint8_t(p[490 + o] | off), p[486 + o], 0, 0, 0, 0}});
    // The FIR goes off before the other blocks and comes back after them, hence the second test at
    // the end; the third parameter is 1 for off and 0 for on.
    if (!prepare && firOn) out.push_back({13, {0, uint8_t(fir), 0, 0, 0, 0, 0, 0}});
    return out;
}

class Preparation : public testsupport::EditWindowFixture {
protected:
    // Puts the image into the editor's record and the unit's memory alike.
    void holdImage(const common::SatParamBytes& image) {
        DeviceImages::state().SatParams[kSlot] = image;
        const auto device = common::satParamsRecordToDevice(image);
        unit(kSlot).write(kLiveParams, device);
        unit(kSlot).clearReceived();
    }
    std::vector<uint8_t> unitParams() { return unit(kSlot).read(kLiveParams, common::kSatParamsSize); }
    uint8_t unitByte(int recordOffset) {
        return unit(kSlot).read(kLiveParams + uint32_t(common::satParamDevicePosition(recordOffset)), 1)[0];
    }
};

// Runs an image through both directions and compares the frames with expectedFrames, then checks
// that record and unit end as they began. Kinds 1 and 2 must pass through without a frame.
TEST_F(Preparation, FramesForATableOfImages) {
    addUnit(kSlot, 0);
    // The formula below masks with 0x7F, which leaves the off bit clear: offset 28 gives 199,
    // stored as 71.
    common::SatParamBytes base = DeviceImages::state().SatParams[kSlot];
    // Distinct values in every field the frames carry, every block on.
    for (int offset : {26, 27, 28, 29, 30, 327, 328, 329, 330, 331, 332, 333, 474, 475, 476, 477, 478, 479, 480, 481, 482,
                       483, 484, 485, 486, 487, 488, 489, 490, 491, 501, 502})
        base[size_t(offset)] = uint8_t((offset * 7 + 3) & 0x7F);
    base[SP::InputFirEnable] = 0;
    struct Case {
        const char* name;
        std::function<void(common::SatParamBytes&)> change;
        BypassKind kind;
        int16_t fir;
        uint8_t deviceKind;
    };
    const Case cases[] = {
        {"everything on, input FIR", {}, BypassKind::Measure, 0, 0},
        {"everything on, pre-crossover FIR", {}, BypassKind::Measure, 1, 3},
        {"everything already off",
         [](auto& p) {
             for (int o : {30, 28, 330, 478, 479, 490, 491}) p[size_t(o)] |= 0x80;
             p[SP::InputFirEnable] = 0x03;
         },
         BypassKind::Measure, 0, 0},
        {"loudness off", [](auto& p) { p[30] |= 0x80; }, BypassKind::Measure, 0, 0},
        {"limiter 0 off, limiter 1 on", [](auto& p) { p[490] |= 0x80; }, BypassKind::Measure, 0, 0},
        {"its FIR already off", [](auto& p) { p[SP::InputFirEnable] = 0x02; }, BypassKind::Measure, 1, 0},
        {"verification", {}, BypassKind::Verify, 0, 0},
        {"a SUB", {}, BypassKind::Measure, 0, 1},
        {"kind 2", {}, BypassKind::Measure, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        common::SatParamBytes image = base;
        if (c.change) c.change(image);
        holdImage(image);
        Devices::record(kSlot).Kind = c.deviceKind;
        const bool handled = c.deviceKind == 0 || c.deviceKind >= 3;
        // A verification measures through the FIR, so its bypass must leave command 13 out in both
        // directions.
        const bool withFir = c.kind == BypassKind::Measure;
        const std::vector<uint8_t> before = unitParams();
        {
            // The guard is destroyed before the frames are read again, so the comparison after the
            // block also shows that the destructor does not repeat an explicit restore().
            MeasurementPreparation prep(kSlot, c.fir, c.kind);
            ASSERT_TRUE(prep.prepare());
            const auto prepared = sentOf(unit(kSlot).received());
            EXPECT_EQ(prepared, handled ? expectedFrames(image, c.fir, true, withFir) : std::vector<Sent>{});
            // Frames alone would not show that the unit acted on them, so one byte is read back
            // from its memory.
            if (handled && !(image[30] & 0x80)) {
                EXPECT_EQ(unitByte(30) & 0x80, 0x80) << "the unit holds loudness off";
            }
            for (const auto& s : prepared) EXPECT_TRUE(withFir || s.command != 13);
            unit(kSlot).clearReceived();
            EXPECT_TRUE(prep.restore());
        }
        const auto restored = sentOf(unit(kSlot).received());
        EXPECT_EQ(restored, handled ? expectedFrames(image, c.fir, false, withFir) : std::vector<Sent>{});
        if (!restored.empty() && withFir && (image[SP::InputFirEnable] & (1 << c.fir)) == 0) {
            EXPECT_EQ(restored.back().command, 13) << "the FIR comes back last";
        }
        EXPECT_EQ(DeviceImages::state().SatParams[kSlot], image) << "the parameter image never changes";
        EXPECT_EQ(unitParams(), before) << "the unit holds what it held before";
    }
}

// With just loudness and FIR 0 on, the expected list is short: FIR off, loudness off, loudness on,
// FIR on. No restore() is called, so the last two frames come from the destructor.
TEST_F(Preparation, TheGuardRestoresWhenItGoesOutOfScope) {
    addUnit(kSlot, 0);
    common::SatParamBytes image = DeviceImages::state().SatParams[kSlot];
    for (int o : {28, 330, 478, 479, 490, 491}) image[size_t(o)] |= 0x80;
    image[30] &= 0x7F;
    image[SP::InputFirEnable] = 0;
    holdImage(image);
    const std::vector<uint8_t> before = unitParams();
    {
        MeasurementPreparation prep(kSlot, 0, BypassKind::Measure);
        ASSERT_TRUE(prep.prepare());
        EXPECT_TRUE(prep.prepared());
    }
    const auto sent = sentOf(unit(kSlot).received());
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].command, 13);
    EXPECT_EQ(sent[1].command, 16);
    EXPECT_EQ(sent[2].command, 16);
    EXPECT_EQ(sent[3], (Sent{13, {0, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(unitParams(), before);
}

// The unit goes silent at the third frame, the gate, after the FIR and the loudness. prepare()
// must report the failure and leave prepared() false.
TEST_F(Preparation, AFailedCommandEndsThePreparationWithNothingLeftToRestore) {
    addUnit(kSlot, 0);
    common::SatParamBytes image = DeviceImages::state().SatParams[kSlot];
    for (int o : {30, 28, 330, 478, 479, 490, 491}) image[size_t(o)] &= 0x7F;
    image[SP::InputFirEnable] = 0;
    holdImage(image);
    keys.held = true;  // no reconnection retries
    unit(kSlot).injectFaultAtFrame(3, devicesim::Fault::Silence, -1);
    {
        MeasurementPreparation prep(kSlot, 0, BypassKind::Measure);
        EXPECT_FALSE(prep.prepare());
        EXPECT_FALSE(prep.prepared());
    }
    const auto sent = sentOf(unit(kSlot).received());
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0].command, 13);
    EXPECT_EQ(sent[1].command, 16);
    EXPECT_EQ(sent[2].command, 9) << "the gate was the failing command";
    // Resends carry command 9, and so does a first attempt to put the gate back, as the put-back
    // runs last first. While the unit stays silent, loudness and FIR are not reached.
    for (size_t i = 3; i < sent.size(); ++i) EXPECT_EQ(sent[i].command, 9) << "nothing after the gate goes out";
    EXPECT_EQ(Devices::record(kSlot).IsOnline, 0);
    EXPECT_EQ(DeviceImages::state().SatParams[kSlot], image);
}

// The gate's reply is lost for good (its first send and every resend the transport tries), then
// the unit answers again: what the preparation switched off reaches the unit back on, although
// the failure marked the unit off-line, and the unit stays marked off-line.
TEST_F(Preparation, AFailedCommandPutsBackWhatWasSwitchedOffOnTheUnit) {
    addUnit(kSlot, 0);
    common::SatParamBytes image = DeviceImages::state().SatParams[kSlot];
    for (int o : {30, 28, 330, 478, 479, 490, 491}) image[size_t(o)] &= 0x7F;
    image[SP::InputFirEnable] = 0;
    holdImage(image);
    const std::vector<uint8_t> before = unitParams();
    keys.held = true;
    constexpr int kGateSends = 12;  // the first send and the transport's eleven resends
    // The silence covers frames 3 to 14, so the first put-back frame, number 15, gets an answer.
    unit(kSlot).injectFaultAtFrame(3, devicesim::Fault::Silence, kGateSends);
    {
        MeasurementPreparation prep(kSlot, 0, BypassKind::Measure);
        EXPECT_FALSE(prep.prepare());
    }
    const auto sent = sentOf(unit(kSlot).received());
    const auto prepared = expectedFrames(image, 0, true, true);
    const auto restored = expectedFrames(image, 0, false, true);
    // Two frames that worked, twelve sends of the gate and three put-back frames: 17 together.
    ASSERT_EQ(sent.size(), size_t(2 + kGateSends + 3));
    for (int i = 0; i < kGateSends; ++i) EXPECT_EQ(sent[size_t(2 + i)], prepared[2]) << i;
    // Back last first: the gate as stored, the loudness, the FIR.
    EXPECT_EQ(sent[2 + kGateSends], restored[1]);
    EXPECT_EQ(sent[3 + kGateSends], restored[0]);
    EXPECT_EQ(sent[4 + kGateSends], restored.back());
    EXPECT_EQ(unitParams(), before);
    // Putting the blocks back reaches the unit but must not undo the failure's mark: the record
    // still says off-line and the connection ends closed.
    EXPECT_EQ(Devices::record(kSlot).IsOnline, 0);
    EXPECT_FALSE(ModTxRx::transport().isOpen(kSlot));
    EXPECT_EQ(DeviceImages::state().SatParams[kSlot], image);
}

}  // namespace
