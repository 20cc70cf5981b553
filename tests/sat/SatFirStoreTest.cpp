// Storing a FIR into a simulated SAT and the units linked with it: the frames each unit took and
// what its memory and the editor's images then hold.
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/sat/SatFirStore.h"
#include "tests/sat/LinkedSats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <span>

namespace ZP = common::ZazPayload;

using namespace editor;
using namespace sattest;

namespace {

namespace SP = common::SatParam;
constexpr uint8_t kLoadFir = common::Protocol::kCmdLoadFir;
constexpr uint8_t kBlockWrite = common::Protocol::kCmdBlockWrite;

// The length comes from strlen, so the terminating zero is not part of the bytes.
std::vector<uint8_t> bytesOf(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

// Unit 1 stores to the linked units of testsupport::kLinkedUnits.
class SatFirStoreTest : public LinkedSats {
protected:
    // Gives the neighbours of the FIR under test known values in the images of units 1 to 7, so a
    // store that overwrites them is noticed.
    void SetUp() override {
        LinkedSats::SetUp();
        addLinkedUnits();
        // Names the stores must leave alone: the other input slot's and the other output's.
        for (int16_t d = 1; d <= 7; ++d) {
            // The image interleaves the two names of a pair: the first takes the even offsets, the
            // second the odd ones. Each is 16 characters padded with spaces. The unit's own
            // memory, read further down, holds them one after the other.
            for (int i = 0; i < 16; ++i) {
                params(d)[size_t(SP::InputFirNames + 1 + 2 * i)] = uint8_t(i < 5 ? "Other"[i] : ' ');
                params(d)[size_t(SP::OutputFirNames + 2 * i)] = uint8_t(i < 3 ? "Low"[i] : ' ');
            }
            // The other input slot gets 1 * 256 + 7 = 263 taps, which show up as the 1 and 7 in
            // the count bytes expected below.
            params(d)[SP::InputFirTapsHigh + 1] = 1;
            params(d)[SP::InputFirTapsLow + 1] = 7;
        }
    }
    // Picks one command's frames out of all the unit received, in the order they came.
    std::vector<devicesim::Frame> framesOf(int16_t slot, uint8_t command) {
        std::vector<devicesim::Frame> out;
        for (const devicesim::Frame& f : sim(slot).received())
            if (f.command == command) out.push_back(f);
        return out;
    }
    // A 512-tap FIR: 0.25 first, the largest (-0.75) at tap 300, zero after tap 511.
    static SatFirStore::InputFir fir512(int16_t slot) {
        // The largest magnitude is negative and is not the first tap, so a peak search that
        // ignored negative taps, or just took the first, would give another position than 300.
        SatFirStore::InputFir fir;
        fir.slot = slot;
        fir.name = QStringLiteral("Room");
        fir.tapCount = 512;
        fir.taps[0] = ZP::ValueToTap(0.25);
        fir.taps[300] = ZP::ValueToTap(-0.75);
        fir.taps[511] = ZP::ValueToTap(0.5);
        return fir;
    }
    // Three bytes a tap, as the unit's memory is expected to hold them.
    static std::vector<uint8_t> deviceBytes(std::span<const int32_t> taps) {
        std::vector<uint8_t> bytes(3 * taps.size());
        for (size_t i = 0; i < taps.size(); ++i) ZP::TapToBytes(taps[i], &bytes[3 * i]);
        return bytes;
    }
};

}  // namespace

TEST_F(SatFirStoreTest, InputFirReachesTheUnitAndEachLinkedUnitOfItsModel) {
    const SatFirStore::InputFir fir = fir512(0);
    int steps = 0;
    ASSERT_TRUE(SatFirStore::StoreInputFir(1, fir, [&steps] { ++steps; }));
    EXPECT_EQ(steps, 2) << "name block and load";
    SatFirStore::LinkInputFir(1, 0);
    settle();
    const std::vector<uint8_t> block = bytesOf("Room            Other           ");
    // The second number is how many load frames the unit should have received. Unit 3 takes two,
    // and both must carry the same bytes.
    for (auto [d, times] : {std::pair<int16_t, int>{1, 1}, {2, 1}, {3, 2}}) {
        SCOPED_TRACE(d);
        std::vector<uint8_t> expected = block;
        // The counts are 2 * 256 + 0 = 512 for the stored slot and 1 * 256 + 7 = 263 for the one
        // left alone.
        expected.insert(expected.end(), {2, 1, 0, 7});  // counts: high 0, high 1, low 0, low 1
        EXPECT_EQ(sim(d).read(675, 36), expected);
        EXPECT_EQ(sim(d).read(0x1000, 3072), deviceBytes(fir.taps));
        // Reads tap 511 and the one after it: 0.5 is 0x100000, followed by a zero tap. A block
        // shifted by one tap fails here.
        EXPECT_EQ(sim(d).read(0x1000 + 3 * 511, 6), (std::vector<uint8_t>{0x10, 0, 0, 0, 0, 0}));
        const auto names = framesOf(d, kBlockWrite);
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names[0].blockAddress, 675u);
        // Two names of 16 bytes and four count bytes make 36, so the names and the counts travel
        // in one write.
        EXPECT_EQ(names[0].blockLength, 36);
        const auto loads = framesOf(d, kLoadFir);
        ASSERT_EQ(int(loads.size()), times);
        // Byte 1 is the slot, bytes 2 and 3 the peak position with the high byte first (1 * 256 +
        // 44 = 300), and byte 4 is 1 when a peak is given.
        for (const auto& f : loads) EXPECT_EQ(f.params, (std::array<uint8_t, 8>{0, 0, 1, 44, 1, 0, 0, 0}));
        EXPECT_EQ(params(d)[SP::InputFirValue + 1], 44);
        EXPECT_EQ(FirTaps::state().InputFirTaps[size_t(d)][0], fir.taps);
        EXPECT_EQ(Devices::GetFirName(d, 0, 0), QStringLiteral("Room"));
        EXPECT_EQ(Devices::GetFirName(d, 1, 0), QStringLiteral("Other"));
    }
    for (int16_t d : {4, 5, 6}) EXPECT_TRUE(sim(d).received().empty()) << d;
    EXPECT_NE(FirTaps::state().InputFirTaps[5][0], fir.taps);
    EXPECT_NE(FirTaps::state().InputFirTaps[7][0], fir.taps) << "no model: the editor sends it nothing anyway";
}

// Where the peak position comes from, and which bytes the load carries.
TEST_F(SatFirStoreTest, LoadCarriesTheFilesPeakOrTheLargestTapOrNone) {
    struct Case {
        int16_t slot;
        std::optional<int> peak;
        std::array<uint8_t, 8> load;
        std::array<uint8_t, 3> bytes497;  // 0xEE: left as it was
        uint32_t tapAddress;
    };
    // Without a peak from the file, slot 0 falls back to the largest tap, while slot 1 sends none
    // and leaves the three image bytes alone. A given peak of 513 = 2 * 256 + 1 is carried
    // unchanged, although it lies beyond the 512 taps.
    const Case cases[] = {
        {0, std::nullopt, {0, 0, 1, 44, 1, 0, 0, 0}, {1, 44, 1}, 0x1000},
        {0, 513, {0, 0, 2, 1, 1, 0, 0, 0}, {2, 1, 1}, 0x1000},
        {1, 513, {0, 1, 2, 1, 1, 0, 0, 0}, {2, 1, 1}, 0x2000},
        {1, std::nullopt, {0, 1, 0, 0, 0, 0, 0, 0}, {0xEE, 0xEE, 0xEE}, 0x2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " peak " << c.peak.value_or(-1));
        // 0xEE differs from every value a load writes here, so an untouched byte can be told from
        // a written one.
        for (int b : {SP::InputFirValue, SP::InputFirValue + 1, SP::InputFirFlag}) params(1)[size_t(b)] = 0xEE;
        clearAll();
        SatFirStore::InputFir fir = fir512(c.slot);
        fir.peak = c.peak;
        ASSERT_TRUE(SatFirStore::StoreInputFir(1, fir));
        const auto loads = framesOf(1, kLoadFir);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].params, c.load);
        EXPECT_EQ(params(1)[SP::InputFirValue], c.bytes497[0]);
        EXPECT_EQ(params(1)[SP::InputFirValue + 1], c.bytes497[1]);
        EXPECT_EQ(params(1)[SP::InputFirFlag], c.bytes497[2]);
        EXPECT_EQ(sim(1).read(c.tapAddress, 3072), deviceBytes(fir.taps));
    }
}

// A unit on line that misses any command has not stored the FIR; a marker of the room-EQ
// program lands only with a stored FIR. Off line from the start: images only, no error.
TEST_F(SatFirStoreTest, InputStoreCountsOnlyWhatTheUnitAcknowledged) {
    SatFirStore::InputFir fir = fir512(0);
    fir.zazMark = true;
    // Frames 2 to 17 are the tap blocks: 16 frames for 3 * 1024 = 3072 bytes, or 192 bytes each on
    // average.
    for (int failingFrame : {1, 2, 17, 18}) {  // name block, first and last tap block, load
        SCOPED_TRACE(failingFrame);
        // Off line a store succeeds on the images alone, as the end of this test shows. Each round
        // must therefore start on line, or the fault would never be met.
        Devices::record(1).IsOnline = -1;
        // Zero before each round, so that a marker written in spite of the failure shows.
        params(1)[SP::InputFirSource] = 0;
        sim(1).clearFaults();
        clearAll();
        sim(1).injectFaultAtFrame(failingFrame, devicesim::Fault::CloseConnection, 1000);
        EXPECT_FALSE(SatFirStore::StoreInputFir(1, fir));
        EXPECT_EQ(params(1)[SP::InputFirSource], 0);
        // Proves that the store got as far as the failing frame and did not give up earlier for
        // another reason.
        EXPECT_GE(int(sim(1).received().size()), failingFrame);
    }
    sim(1).clearFaults();
    Devices::record(1).IsOnline = 0;
    clearAll();
    EXPECT_TRUE(SatFirStore::StoreInputFir(1, fir));
    EXPECT_TRUE(sim(1).received().empty());
    EXPECT_EQ(FirTaps::state().InputFirTaps[1][0], fir.taps);
    EXPECT_EQ(params(1)[SP::InputFirSource], 1);
}

TEST_F(SatFirStoreTest, NamesKeepOneByteACharacter) {
    SatFirStore::InputFir fir = fir512(0);
    fir.name = QString::fromUtf8("Räum€ and a very long name");
    ASSERT_TRUE(SatFirStore::StoreInputFir(1, fir));
    // The name is cut to 16 characters. The umlaut becomes the single Latin-1 byte 0xE4, and the
    // euro sign, which Latin-1 lacks, becomes a question mark.
    std::vector<uint8_t> expected = bytesOf("R\xE4um? and a very");
    EXPECT_EQ(sim(1).read(675, 16), expected);
}

// Output 2 in output mode 2: the name at 838, 256 taps from 0x3800, the load (1, 1); linked
// units only in the same output mode.
TEST_F(SatFirStoreTest, OutputFirReachesLinkedUnitsOfTheSameOutputMode) {
    for (int16_t d : {1, 3}) params(d)[SP::XoverMode] = 2;
    // Unit 2 takes the input FIR in the first test, so here its differing output mode is what
    // keeps it out.
    params(2)[SP::XoverMode] = 0;
    SatFirStore::OutputFir fir;
    fir.output = 2;
    fir.name = QStringLiteral("High");
    // All 512 taps are nonzero, so sending more than the first 256 would leave nonzero bytes
    // behind them in the unit.
    for (int i = 0; i < 512; ++i) fir.taps[size_t(i)] = ZP::ValueToTap(i % 7 == 0 ? 0.125 : -0.0625);
    // Read from unit 1 before the store but compared with unit 3 as well, so both units must start
    // with the same name there.
    const std::vector<uint8_t> otherName = sim(1).read(822, 16);
    ASSERT_TRUE(SatFirStore::StoreOutputFir(1, fir));
    SatFirStore::LinkOutputFir(1, 2);
    settle();
    for (auto [d, times] : {std::pair<int16_t, int>{1, 1}, {3, 2}}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(sim(d).read(838, 16), bytesOf("High            "));
        EXPECT_EQ(sim(d).read(822, 16), otherName) << "output 1's name stays";
        EXPECT_EQ(sim(d).read(0x3800, 768), deviceBytes(std::span(fir.taps).first(256)));
        EXPECT_EQ(sim(d).read(0x3800 + 768, 3), (std::vector<uint8_t>{0, 0, 0})) << "half the block in mode 2";
        const auto loads = framesOf(d, kLoadFir);
        ASSERT_EQ(int(loads.size()), times);
        for (const auto& f : loads) EXPECT_EQ(f.params, (std::array<uint8_t, 8>{1, 1, 0, 0, 0, 0, 0, 0}));
        // The image keeps all 512 taps, although the unit was sent only 256.
        EXPECT_EQ(FirTaps::state().OutputFirTaps[size_t(d)][1], fir.taps);
        EXPECT_EQ(Devices::GetFirName(d, 0, 2), QStringLiteral("High"));
    }
    for (int16_t d : {2, 4, 5, 6}) EXPECT_TRUE(sim(d).received().empty()) << d;
}

TEST_F(SatFirStoreTest, OutputStoreCountsOnlyWhatTheUnitAcknowledged) {
    SatFirStore::OutputFir fir;
    fir.output = 1;
    fir.name = QStringLiteral("Low2");
    fir.taps.fill(ZP::ValueToTap(0.5));
    // Eight tap frames lie between the name and the load: 3 * 512 = 1536 bytes, again 192 each on
    // average.
    for (int failingFrame : {1, 2, 10}) {  // name, a tap block, the load
        SCOPED_TRACE(failingFrame);
        Devices::record(1).IsOnline = -1;
        sim(1).clearFaults();
        clearAll();
        sim(1).injectFaultAtFrame(failingFrame, devicesim::Fault::CloseConnection, 1000);
        EXPECT_FALSE(SatFirStore::StoreOutputFir(1, fir));
    }
}

TEST(SatFirStorePeak, FirstOfTheLargestMagnitudes) {
    struct Case {
        std::vector<double> taps;
        int peak;
    };
    // The sign is ignored and a tie keeps the earlier tap: -0.9 at index 1 wins over 0.9 at index
    // 2. An empty list gives 0, the same as a single tap, so a caller cannot tell the two apart by
    // the result.
    const Case cases[] = {{{0.2, -0.9, 0.9, 0.1}, 1}, {{0.1, -0.7, 0.7, 0.3}, 1}, {{0.5}, 0}, {{}, 0}, {{0, 0, -0.1}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps.size());
        EXPECT_EQ(SatFirStore::PeakTapIndex(c.taps.data(), int(c.taps.size())), c.peak);
    }
}
