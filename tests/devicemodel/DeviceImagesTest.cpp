/*
 * Checks how device images move between the in-memory copies and the transfer buffer, how factory
 * defaults are built and how empty FIR design blocks are repaired. The device kind selects the SAT
 * or the SUB path and a selector picks the copy, so a test sets the kind before it calls a general
 * function such as UnpackInfoBlock. Info blocks and parameters share one transfer buffer and both
 * start at its byte 0; a result must therefore be compared before the next pack or fill overwrites
 * it. Expected layouts are written out by hand here, which keeps them independent of the code
 * under test.
 */
#include "editor/devicemodel/DeviceImages.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FactorySecrets.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {
using namespace editor;
using namespace editor::DeviceImages;

constexpr int16_t kDevice = 3;

// Modules reset, device 3 of the given kind in use, nothing hooked.
class DeviceImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceImages::reset();
        DeviceImages::resetHooks();
        Devices::reset();
        FactorySecrets::reset();
        FactorySecrets::setSecretsFile(m_dir.filePath("none.ini"));
        // Comes after the resets, because it writes into the device record. Kind 3 takes the SAT
        // path; tests of the SUB path switch to kind 1.
        setKind(kDevice, 3);
    }
    // The secrets file path points into m_dir, which is deleted with the fixture, so the secrets
    // module is reset before that.
    void TearDown() override { FactorySecrets::reset(); }

    static void setKind(int16_t device, uint8_t kind) {
        Devices::record(device).Kind = kind;
        Devices::record(device).InUse = -1;
    }
    static auto& images() { return DeviceImages::state(); }
    static void fillTransfer(int count, int seed) {
        // Seven is odd, so any 256 consecutive bytes are all different and a shifted copy is
        // noticed. The pattern repeats after 256 bytes: byte 0 equals byte 256. A new seed changes
        // each byte, so old content cannot pass for new.
        for (int i = 0; i < count; ++i) images().TransferBuffer[size_t(i)] = uint8_t((i * 7 + seed) & 0xFF);
    }
    template <size_t N>
    static void fillPattern(std::array<uint8_t, N>& bytes, int seed) {
        // Same idea as fillTransfer with a step of 13, used to fill the copies instead of the
        // transfer buffer.
        for (size_t i = 0; i < N; ++i) bytes[i] = uint8_t((i * 13 + size_t(seed)) & 0xFF);
    }

    QTemporaryDir m_dir;
};

// ---- Info block ---------------------------------------------------------------------------------

TEST_F(DeviceImagesTest, SatInfoUnpackCopiesEveryByteAndCapsTheGroupDelay) {
    fillTransfer(384, 1);
    // Both bytes are over the limit: 5 and 200 must arrive as 0 and 70.
    images().TransferBuffer[230] = 5;
    images().TransferBuffer[231] = 200;
    UnpackInfoBlock(kDevice, Live);
    const DeviceInfoBlock& live = images().SatInfoBlocks[kDevice];
    EXPECT_EQ(live[230], 0);
    EXPECT_EQ(live[231], 70);
    for (int i = 0; i < 384; ++i) {
        // Just the two capped bytes are left out. Byte 232 is compared like the rest: 232 * 7 + 1
        // leaves 89, which must arrive unchanged.
        if (i == 230 || i == 231) continue;
        EXPECT_EQ(live[size_t(i)], uint8_t((i * 7 + 1) & 0xFF)) << "byte " << i;
    }
}

TEST_F(DeviceImagesTest, SatInfoGroupDelayWithinLimitsIsKept) {
    // 70 is the highest value that passes, so this is the edge at which the cap must not yet
    // change anything.
    images().TransferBuffer[230] = 0;
    images().TransferBuffer[231] = 70;
    images().TransferBuffer[232] = 47;
    UnpackSatInfoBlock(kDevice, Live);
    EXPECT_EQ(images().SatInfoBlocks[kDevice][231], 70);
    EXPECT_EQ(images().SatInfoBlocks[kDevice][232], 47);
}

// The device's own name must survive a read for every SAT kind, so that writing the block back
// never replaces the user's name with a model text.
TEST_F(DeviceImagesTest, SatInfoUnpackKeepsTheDeviceNameForEveryKind) {
    // Thirteen characters and three blanks fill the 16-byte name field at bytes 5 to 20. The array
    // also holds a terminating zero, so the loops stop at 16.
    const char name[] = "Stage left PA   ";
    // Kind 1 is missing because it takes the SUB path, whose blocks are moved byte for byte and
    // tested separately.
    for (uint8_t kind : {0, 3, 4, 5, 6, 7, 8}) {
        setKind(kDevice, kind);
        fillTransfer(384, kind);
        for (int i = 0; i < 16; ++i) images().TransferBuffer[size_t(5 + i)] = uint8_t(name[i]);
        UnpackInfoBlock(kDevice, Live);
        // The name is returned without the padding blanks, while the block itself must keep them,
        // as the byte comparison after packing shows.
        EXPECT_EQ(Devices::GetDeviceName(kDevice), QStringLiteral("Stage left PA")) << "kind " << int(kind);
        PackInfoBlock(kDevice, Live);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(images().TransferBuffer[size_t(5 + i)], uint8_t(name[i])) << "kind " << int(kind);
    }
}

TEST_F(DeviceImagesTest, SatInfoUnpackSelectors) {
    fillTransfer(384, 9);
    // SatInfoReadback is a single block without a device index, whereas the spare copy is kept for
    // each device.
    UnpackSatInfoBlock(kDevice, Readback);
    EXPECT_EQ(images().SatInfoReadback[100], uint8_t((100 * 7 + 9) & 0xFF));
    UnpackSatInfoBlock(kDevice, Spare);
    EXPECT_EQ(images().SatInfoSpare[kDevice][100], uint8_t((100 * 7 + 9) & 0xFF));

    // A full copy by value, not a reference, or the comparisons below would compare the state with
    // itself.
    const State before = images();
    // The new seed makes an unwanted store visible: byte 100 would change by 77 - 9 = 68.
    fillTransfer(384, 77);
    UnpackSatInfoBlock(kDevice, AtConnect);  // stores nothing
    UnpackSatInfoBlock(kDevice, 4);
    UnpackSatInfoBlock(kDevice, -1);
    // Device numbers outside the table, above and below, must be ignored even though the selector
    // is valid.
    UnpackSatInfoBlock(25, Live);
    UnpackSatInfoBlock(-2, Live);
    EXPECT_EQ(images().SatInfoBlocks, before.SatInfoBlocks);
    EXPECT_EQ(images().SatInfoReadback, before.SatInfoReadback);
    EXPECT_EQ(images().SatInfoAtConnect, before.SatInfoAtConnect);
    EXPECT_EQ(images().SatInfoSpare, before.SatInfoSpare);
}

// Packing works from all four copies, including AtConnect, into which unpacking stores nothing. A
// test therefore has to fill that copy directly, as is done here through the pointers.
TEST_F(DeviceImagesTest, SatInfoPackFromEachSelectorCapsTheGroupDelay) {
    struct Case { int16_t selector; DeviceInfoBlock* copy; };
    const Case cases[] = {{Live, &images().SatInfoBlocks[kDevice]}, {Readback, &images().SatInfoReadback},
                          {AtConnect, &images().SatInfoAtConnect[kDevice]}, {Spare, &images().SatInfoSpare[kDevice]}};
    for (const Case& c : cases) {
        fillPattern(*c.copy, c.selector);
        (*c.copy)[230] = 5;
        (*c.copy)[231] = 200;
        // A marker value, so that byte 384 shows whether the pack wrote beyond the 384 bytes of
        // the block.
        images().TransferBuffer.fill(0xEE);
        PackSatInfoBlock(kDevice, c.selector);
        for (int i = 0; i < 384; ++i) {
            // The limit is applied to the outgoing bytes: 5 and 200 leave as 0 and 70, while the
            // copy still holds 5 and 200 afterwards.
            const uint8_t expected = i == 230 ? 0 : i == 231 ? 70 : (*c.copy)[size_t(i)];
            ASSERT_EQ(images().TransferBuffer[size_t(i)], expected) << "selector " << c.selector << " byte " << i;
        }
        EXPECT_EQ(images().TransferBuffer[384], 0xEE) << "nothing past the block";
        EXPECT_EQ((*c.copy)[230], 5) << "the copy itself is not changed";
    }
}

TEST_F(DeviceImagesTest, SubInfoAndParamsMoveByteForByte) {
    setKind(kDevice, 1);
    // Info block and parameters go through the same three selectors. Their seeds, 40 and 90 plus
    // the selector, differ in each round, so content left over from an earlier round would not
    // match.
    for (int16_t selector : {0, 1, 2}) {
        fillTransfer(384, 40 + selector);
        images().TransferBuffer[230] = 5;     // no clamping on the SUB side
        images().TransferBuffer[231] = 200;
        UnpackInfoBlock(kDevice, selector);
        const DeviceInfoBlock* copy = subInfoCopy(kDevice, selector);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(std::equal(copy->begin(), copy->end(), images().TransferBuffer.begin()));
        // Cleared so that the comparison after packing proves that the bytes came from the copy
        // and were not simply left in the buffer.
        images().TransferBuffer.fill(0);
        PackInfoBlock(kDevice, selector);
        EXPECT_TRUE(std::equal(copy->begin(), copy->end(), images().TransferBuffer.begin()));

        // A SUB program has 192 bytes and also begins at byte 0 of the buffer, where it overwrites
        // the first half of the info block.
        fillTransfer(192, 90 + selector);
        UnpackParams(kDevice, selector);
        const SubParamImage* params = subParamsCopy(kDevice, selector);
        ASSERT_NE(params, nullptr);
        EXPECT_TRUE(std::equal(params->begin(), params->end(), images().TransferBuffer.begin()));
        images().TransferBuffer.fill(0);
        PackParams(kDevice, selector);
        EXPECT_TRUE(std::equal(params->begin(), params->end(), images().TransferBuffer.begin()));
    }
    // An empty-braced image is all zero, which is what the SAT copies must still hold after SetUp
    // reset them.
    EXPECT_EQ(images().SatInfoBlocks[kDevice], DeviceInfoBlock{}) << "the SAT copies are not touched";
    EXPECT_EQ(images().SatParams[kDevice], SatParamImage{});
}

TEST_F(DeviceImagesTest, SubInfoReadbackIsSharedByAllSubDevices) {
    // Two devices of kind 1 read back one after the other. The second read replaces the first:
    // byte 10 is 10 * 7 + 2 = 72, not the 71 of device 4.
    setKind(4, 1);
    setKind(5, 1);
    fillTransfer(384, 1);
    UnpackInfoBlock(4, Readback);
    fillTransfer(384, 2);
    UnpackInfoBlock(5, Readback);
    EXPECT_EQ(images().SubInfoReadback[10], uint8_t((10 * 7 + 2) & 0xFF));
}

TEST_F(DeviceImagesTest, InfoOffsetTables) {
    // Both tables are zeroed first so that the values must come from the two calls. Argument 1
    // fills the SUB table and 0 the SAT table, and neither call may disturb the other's result.
    images().SatInfoOffsets.fill(0);
    images().SubInfoOffsets.fill(0);
    InitInfoOffsets(1);
    InitInfoOffsets(0);
    const std::array<int32_t, 27> sat = {1, 5, 21, 27, 40, 121, 202, 203, 209, 210, 212, 218, 219, 220,
                                         221, 222, 225, 226, 227, 228, 229, 230, 233, 234, 260, 262, 264};
    // The first 25 entries equal those of the SAT table, so an index up to InfoLinkGroups means
    // the same field for both. The SUB table merely lacks the last two, 262 and 264.
    const std::array<int32_t, 25> sub = {1, 5, 21, 27, 40, 121, 202, 203, 209, 210, 212, 218, 219,
                                         220, 221, 222, 225, 226, 227, 228, 229, 230, 233, 234, 260};
    EXPECT_EQ(images().SatInfoOffsets, sat);
    EXPECT_EQ(images().SubInfoOffsets, sub);
    EXPECT_EQ(images().SatInfoOffsets[InfoName], 5);
    EXPECT_EQ(images().SatInfoOffsets[InfoLinkGroups], 260);
    EXPECT_EQ(images().SatInfoOffsets[InfoPowerLimiter], 264);
}

TEST_F(DeviceImagesTest, ParamOffsetsAreDeviceAddressesOfRecordFields) {
    images().SatParamOffsets.fill(0);
    InitParamOffsets(0);
    // The second number is the position in the parameter record. On the device the parameters
    // follow the 384-byte info block, so the design block at record byte 503 has address 384 + 503
    // = 887.
    const std::pair<ParamOffset, int> fields[] = {
        {ParamInputFirNames, 291}, {ParamInputFirTapCounts, 323}, {ParamOutHighPassType, 344},
        {ParamOutHighPassFreq, 346}, {ParamOutLowPassType, 350}, {ParamOutLowPassFreq, 352},
        {ParamOutFirEnable, 437}, {ParamOutFirNames, 438}, {ParamOutFirTapCounts, 470},
        {ParamMakeupLink, 496}, {ParamFirDesignBlock, 503}, {ParamFirLowPassFreq, 505},
        {ParamFirHighPassFreq, 509}, {ParamByte512, 512}, {ParamFirWindowType, 515},
        {ParamProgramOutputMode, 519}, {ParamMirTypes, 521}, {ParamInputFirSource, 526}};
    for (const auto& [field, recordOffset] : fields)
        EXPECT_EQ(images().SatParamOffsets[field], 384 + recordOffset) << field;
    EXPECT_EQ(images().SatParamOffsets[ParamFirDesignBlock], 887);
}

// ---- SAT parameter image ------------------------------------------------------------------------

TEST_F(DeviceImagesTest, OutputPeqTypesPackChannelByChannel) {
    // The record interleaves the outputs: band b of output o is at 357 + 2 * b + o. The device
    // wants the eight bands of output 0 first, then those of output 1, hence the odd values before
    // the even ones.
    SatParamImage& live = images().SatParams[kDevice];
    for (int i = 0; i < 16; ++i) live[size_t(357 + i)] = uint8_t(i + 1);
    PackSatParams(kDevice, Live);
    const uint8_t expected[16] = {1, 3, 5, 7, 9, 11, 13, 15, 2, 4, 6, 8, 10, 12, 14, 16};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(images().TransferBuffer[size_t(357 + i)], expected[i]) << i;
    // Clears just the record. The transfer buffer still holds the packed bytes, and unpacking them
    // must restore the interleaved order 1 to 16.
    live.fill(0);
    UnpackSatParams(kDevice, Live);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(live[size_t(357 + i)], uint8_t(i + 1)) << i;
}

// Device position of each record byte, written out from the seven array rows of the layout.
int devicePositionByTable(int r) {
    // Two 16-character names, interleaved in the record and consecutive on the device. Record byte
    // 292 has k = 1 and i = 0, so it goes to 291 + 16 = 307.
    if (r >= 291 && r <= 322) { const int k = (r - 291) % 2, i = (r - 291) / 2; return 291 + 16 * k + i; }
    // Five rows of 16 bytes for the output PEQ: types, frequency high bytes, frequency low bytes,
    // Q codes and gains. Record byte 374 is output 1, band 0, and lands at 373 + 8 = 381.
    for (int base : {357, 373, 389, 405, 421})
        if (r >= base && r < base + 16) { const int o = (r - base) % 2, b = (r - base) / 2; return base + 8 * o + b; }
    if (r >= 438 && r <= 469) { const int o = (r - 438) % 2, i = (r - 438) / 2; return 438 + 16 * o + i; }
    // Bytes outside the seven rows keep their position.
    return r;
}

TEST_F(DeviceImagesTest, PackPlacesEveryRecordByteAtItsDevicePosition) {
    SatParamImage& live = images().SatParams[kDevice];
    // Distinct values would need 576 of them; two passes with different patterns catch any swap.
    for (int seed : {0, 1}) {
        for (int r = 0; r < 576; ++r) live[size_t(r)] = uint8_t((r >> (seed * 2)) ^ (r * 31));
        PackSatParams(kDevice, Live);
        for (int r = 0; r < 576; ++r)
            ASSERT_EQ(images().TransferBuffer[size_t(devicePositionByTable(r))], live[size_t(r)]) << "record byte " << r;
    }
    // A few positions spelled out as numbers, so that a mistake in the helper's formula cannot
    // hide. The first and the last byte of an interleaved row stay where they are.
    EXPECT_EQ(images().TransferBuffer[291], live[291]);
    EXPECT_EQ(images().TransferBuffer[291 + 16], live[292]);  // slot 1 character 0
    EXPECT_EQ(images().TransferBuffer[438 + 16 + 15], live[469]);  // output 2 character 15
}

TEST_F(DeviceImagesTest, PackThenUnpackGivesBackTheRecordForEverySelector) {
    // Here all four selectors store on unpacking, unlike the SAT info block, where AtConnect is
    // ignored.
    for (int16_t selector : {0, 1, 2, 3}) {
        SatParamImage* copy = satParamsCopy(kDevice, selector);
        ASSERT_NE(copy, nullptr);
        fillPattern(*copy, 17 * selector + 1);
        // Must be a copy by value, because the pointer leads into the module state, which is
        // cleared before unpacking.
        const SatParamImage original = *copy;
        PackParams(kDevice, selector);
        copy->fill(0);
        UnpackParams(kDevice, selector);
        EXPECT_EQ(*copy, original) << "selector " << selector;
    }
}

TEST_F(DeviceImagesTest, UnpackWithAnUnknownSelectorChangesNoCopy) {
    // Filled with a pattern, so that a store into any copy would differ from the zeros left by
    // SetUp.
    fillTransfer(576, 3);
    const State before = images();
    // 4 and -1 lie just outside the valid selectors 0 to 3, one on each side.
    UnpackSatParams(kDevice, 4);
    UnpackParams(kDevice, -1);
    EXPECT_EQ(images().SatParams, before.SatParams);
    EXPECT_EQ(images().SatReadback, before.SatReadback);
    EXPECT_EQ(images().SatParamsAtConnect, before.SatParamsAtConnect);
    EXPECT_EQ(images().SatParamsSpare, before.SatParamsSpare);
}

// ---- Repair of empty FIR design blocks -----------------------------------------------------------

struct WriteRecord {
    // One call of the writeDeviceBlock hook. The bytes are copied into a vector because the
    // pointer is the caller's, and the test compares them after the call has returned.
    int16_t device;
    int32_t address;
    std::vector<uint8_t> data;
};

class FirDesignRepairTest : public DeviceImagesTest {
protected:
    void SetUp() override {
        DeviceImagesTest::SetUp();
        // Installed after the base SetUp, which resets the hooks and would otherwise remove it
        // again.
        hooks().writeDeviceBlock = [this](int16_t device, int32_t address, const uint8_t* data, int16_t length) {
            writes.push_back({device, address, std::vector<uint8_t>(data, data + length)});
        };
        SatParamImage& p = images().SatParams[kDevice];
        // Each field has one byte per output, high bytes before low bytes: 3 * 256 + 232 is 1000
        // and 1 * 256 + 0 is 256. With 256 the low byte is zero on purpose: a frequency counts as
        // empty when the whole value is zero, not when one of its bytes is.
        for (int o = 0; o < 2; ++o) {  // 1000 Hz low pass, 256 Hz high pass, design 9
            p[size_t(503 + o)] = 9;
            p[size_t(505 + o)] = 3;
            p[size_t(507 + o)] = 232;
            p[size_t(509 + o)] = 1;
            p[size_t(511 + o)] = 0;
            p[size_t(513 + o)] = 11;
            p[size_t(515 + o)] = 2;
        }
    }
    std::vector<WriteRecord> writes;
};

TEST_F(FirDesignRepairTest, FilledBlocksAreLeftAndNothingIsSent) {
    const SatParamImage before = images().SatParams[kDevice];
    // The result tells whether something was repaired. False must go together with no write and an
    // unchanged record.
    EXPECT_FALSE(FixSatFirDesignDefaults(kDevice));
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(images().SatParams[kDevice], before);
}

TEST_F(FirDesignRepairTest, AZeroFrequencyFillsThatOutputAndSendsTheBlockOnce) {
    struct Case { int lowByte; int output; };
    // Each frequency byte of both outputs is named once; odd byte numbers belong to output 0 and
    // even ones to output 1. The two bytes of a frequency lead to the same repair.
    const Case cases[] = {{505, 0}, {507, 0}, {509, 0}, {511, 0}, {506, 1}, {508, 1}, {510, 1}, {512, 1}};
    for (const Case& c : cases) {
        // Puts the filled designs and the hook back, since the previous round repaired one of
        // them. The recorded writes are a fixture member that SetUp leaves alone, so they are
        // cleared separately.
        SetUp();
        writes.clear();
        SatParamImage& p = images().SatParams[kDevice];
        // Zero the whole frequency of which this byte is part.
        const int hiByte = c.lowByte >= 509 ? 509 + c.output : 505 + c.output;
        p[size_t(hiByte)] = 0;
        p[size_t(hiByte + 2)] = 0;
        EXPECT_TRUE(FixSatFirDesignDefaults(kDevice));
        const int o = c.output, other = 1 - c.output;
        // One empty frequency replaces the whole design of that output, not just the frequency:
        // design 4, 20000 Hz low pass (78 * 256 + 32) and 250 Hz high pass.
        EXPECT_EQ(p[size_t(503 + o)], 4);
        EXPECT_EQ(p[size_t(505 + o)] * 256 + p[size_t(507 + o)], 20000);
        EXPECT_EQ(p[size_t(509 + o)] * 256 + p[size_t(511 + o)], 250);
        EXPECT_EQ(p[size_t(513 + o)], 59);
        EXPECT_EQ(p[size_t(515 + o)], 1);
        EXPECT_EQ(p[size_t(503 + other)], 9) << "the other output keeps its design";
        EXPECT_EQ(p[size_t(509 + other)] * 256 + p[size_t(511 + other)], 256);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].device, kDevice);
        EXPECT_EQ(writes[0].address, 887);
        // The write covers bytes 503 to 516, fourteen bytes with both outputs interleaved, even
        // when one output was repaired. The end iterator at 517 is exclusive.
        EXPECT_EQ(writes[0].data, std::vector<uint8_t>(p.begin() + 503, p.begin() + 517));
    }
}

TEST_F(FirDesignRepairTest, BothEmptyStillSendsOnce) {
    SatParamImage& p = images().SatParams[kDevice];
    // Clears the design, both frequencies and the remaining fields of both outputs, so both need
    // the repair, yet a single write must carry the result.
    for (int i = 503; i <= 516; ++i) p[size_t(i)] = 0;
    EXPECT_TRUE(FixSatFirDesignDefaults(kDevice));
    ASSERT_EQ(writes.size(), 1u);
    // Each value appears twice, once per output: design 4, high and low byte of 20000, high and
    // low byte of 250, then 59 and 1.
    const std::vector<uint8_t> factory = {4, 4, 78, 78, 32, 32, 0, 0, 250, 250, 59, 59, 1, 1};
    EXPECT_EQ(writes[0].data, factory);
}

// ---- Device image --------------------------------------------------------------------------------

TEST_F(DeviceImagesTest, DeviceImageIsInfoThenParamsInDeviceLayout) {
    fillPattern(images().SatInfoBlocks[kDevice], 5);
    images().SatInfoBlocks[kDevice][230] = 0;
    // Above the limit of 70, so the image must differ from the live block in this byte.
    images().SatInfoBlocks[kDevice][231] = 99;
    fillPattern(images().SatParams[kDevice], 11);
    const common::DeviceImage image = MakeDeviceImage(kDevice, Live);
    // The transfer buffer serves as the reference. Each half is compared directly after its pack,
    // because the parameters overwrite the info block in the buffer.
    PackSatInfoBlock(kDevice, Live);
    EXPECT_TRUE(std::equal(image.Bytes.begin(), image.Bytes.begin() + 384, images().TransferBuffer.begin()));
    EXPECT_EQ(image.Bytes[231], 70);
    PackSatParams(kDevice, Live);
    EXPECT_TRUE(std::equal(image.Bytes.begin() + 384, image.Bytes.end(), images().TransferBuffer.begin()));

    // Copies by value, needed because the live blocks are zeroed next to prove that loading the
    // image refills them.
    const DeviceInfoBlock info = images().SatInfoBlocks[kDevice];
    const SatParamImage params = images().SatParams[kDevice];
    images().SatInfoBlocks[kDevice].fill(0);
    images().SatParams[kDevice].fill(0);
    LoadDeviceImage(kDevice, Live, image);
    DeviceInfoBlock expectedInfo = info;
    // Byte 231 was capped when the image was made, so loading brings back 70 and not the original
    // 99. The parameters come back unchanged.
    expectedInfo[231] = 70;
    EXPECT_EQ(images().SatInfoBlocks[kDevice], expectedInfo);
    EXPECT_EQ(images().SatParams[kDevice], params);
}

// ---- Factory defaults ----------------------------------------------------------------------------

using ByteValue = std::pair<int, int>;  // byte number, value

// Checks listed bytes and nothing else, so a table can name the two ends of a run, such as 249 and
// 253, without the bytes between them.
void expectBytes(const uint8_t* bytes, std::initializer_list<ByteValue> expected, const char* what) {
    for (const auto& [at, value] : expected) EXPECT_EQ(bytes[at], value) << what << " byte " << at;
}

TEST_F(DeviceImagesTest, SatDefaultInfoBlock) {
    setKind(kDevice, 4);
    images().SatInfoBlocks[kDevice].fill(0xAA);
    SetSatDefaultInfo(kDevice, Live);
    const DeviceInfoBlock& b = images().SatInfoBlocks[kDevice];
    // Bytes 239 to 243 are high bytes and 244 to 248 the matching low bytes: 7 and 208 give 7 *
    // 256 + 208 = 2000.
    expectBytes(b.data(), {{1, 0}, {2, 0}, {3, 1}, {4, 64}, {21, 0}, {26, 0}, {27, 1},
                           {28, 192}, {29, 168}, {30, 0}, {31, 100}, {32, 255}, {35, 0}, {36, 192}, {39, 1},
                           {40, 0}, {41, 1}, {42, 192}, {45, 110}, {46, 255}, {49, 0}, {50, 192}, {53, 1},
                           {54, 7}, {87, 0}, {88, 8}, {121, 1}, {122, 192}, {125, 1}, {126, 255}, {129, 0},
                           {130, 192}, {133, 1}, {134, 7}, {167, 0}, {168, 8}, {201, 6}, {202, 0},
                           {209, 0}, {210, 0}, {211, 0}, {218, 0}, {219, 0}, {220, 7}, {221, 0},
                           {222, 0}, {223, 1}, {224, 0}, {225, 0}, {226, 0}, {227, 0}, {228, 1},
                           {229, 131}, {230, 0}, {231, 0}, {232, 0}, {233, 1},
                           {234, 0}, {238, 0}, {239, 0}, {240, 1}, {241, 3}, {242, 7}, {243, 15},
                           {244, 250}, {245, 244}, {246, 232}, {247, 208}, {248, 160},
                           {249, 16}, {253, 16}, {254, 30}, {258, 30}, {259, 0}, {260, 0}, {261, 0},
                           {262, 0}, {263, 0}, {264, 0}, {265, 0}, {383, 0}},
                "kind 4");
    EXPECT_EQ(Devices::GetDeviceName(kDevice), QStringLiteral("KEV210RQ"));
    // Byte 54 gives the length, 7, and the characters follow it. The test asks just that they are
    // not zero, so the text may change without breaking it; byte 134 and the second text work
    // alike.
    for (int i = 55; i < 62; ++i) EXPECT_NE(b[size_t(i)], 0) << "SSID character " << i;
    for (int i = 135; i < 142; ++i) EXPECT_NE(b[size_t(i)], 0) << "AP SSID character " << i;
}

TEST_F(DeviceImagesTest, SatDefaultModelCodeAndSpeakerLoadsByKind) {
    struct Case { uint8_t kind; int model; int load; };
    const Case cases[] = {{0, 0, 0}, {3, 48, 2}, {4, 64, 0}, {5, 80, 0}, {6, 96, 0}, {7, 112, 2}, {8, 128, 2}};
    for (const Case& c : cases) {
        setKind(kDevice, c.kind);
        // Goes through the general function, which has to choose the SAT path from the kind in the
        // device record.
        LoadFactoryDefaults(kDevice, Live);
        const DeviceInfoBlock& b = images().SatInfoBlocks[kDevice];
        EXPECT_EQ(b[4], c.model) << "kind " << int(c.kind);
        EXPECT_EQ(b[262], c.load) << "kind " << int(c.kind);
        EXPECT_EQ(b[263], c.load) << "kind " << int(c.kind);
    }
}

TEST_F(DeviceImagesTest, DefaultsTakeTheSecretsFromTheSettingsFile) {
    // The settings file named in SetUp does not exist, so this first block must carry the built-in
    // values.
    SetSatDefaultInfo(kDevice, Live);
    const FactorySecrets::Secrets& builtIn = FactorySecrets::factorySecrets();
    const DeviceInfoBlock& b = images().SatInfoBlocks[kDevice];
    // The fields have a fixed width and the length is given explicitly: 6 bytes for a password, 8
    // for a key. Reading up to a terminator would run into the next field.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&b[203]), 6), builtIn.AdminPassword);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&b[212]), 6), builtIn.UserPassword);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&b[89]), 8), builtIn.WlanKey);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&b[169]), 8), builtIn.AccessPointKey);

    const QString file = m_dir.filePath("FactorySecrets.ini");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[FactorySecrets]\nAdminPassword=246802\nUserPassword=13579\nWlanKey=Kx7#Pq2z\nAccessPointKey=Ap9!Ap9!\n");
    // Closed before the module is pointed to it, so that the content has left the write buffer
    // when it is read.
    f.close();
    FactorySecrets::setSecretsFile(file);
    // Changing to a SUB shows that both kinds of info block take their secrets from the same
    // source and keep them at the same offsets.
    setKind(kDevice, 1);
    SetSubDefaultInfo(kDevice, Live);
    const DeviceInfoBlock& s = images().SubInfoBlocks[kDevice];
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&s[203]), 6), QByteArray("246802"));
    // Five digits is no password of six: the built-in one stays.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&s[212]), 6), builtIn.UserPassword);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&s[89]), 8), QByteArray("Kx7#Pq2z"));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&s[169]), 8), QByteArray("Ap9!Ap9!"));
}

// The factory program's rows, with o = 0, 1 expanded; T is the crossover type of a two-output
// device's inner slopes (7 when info byte 261 is 0, else 0).
std::vector<ByteValue> factoryProgramRows(int kind, int outputMode) {
    const int t = outputMode == 0 ? 7 : 0;
    std::vector<ByteValue> rows = {
        {16, 0}, {17, 17}, {18, 131}, {19, 131}, {20, 131}, {21, 0}, {22, 0}, {23, 0}, {24, 0}, {25, 0},
        {26, 5}, {27, 10}, {28, 138}, {29, 100}, {30, 228}, {31, 0}, {32, 0}, {33, 20}, {34, 7},
        {290, 3}, {323, 0}, {324, 0}, {325, 1}, {326, 1},
        {327, 0}, {328, 200}, {329, 31}, {330, 132}, {331, 30}, {332, 0}, {333, 0},
        {336, 0}, {337, 0}, {356, 3}, {437, 3}, {496, 0}, {497, 0}, {498, 0}, {499, 0}, {500, 100},
        {519, outputMode}, {520, 0}, {525, 0}, {526, 0}, {527, 0}, {575, 0}};
    // Fields with one byte per output are listed by the byte of output 0; adding o gives the
    // neighbour for output 1.
    for (int o = 0; o < 2; ++o) {
        const std::initializer_list<ByteValue> perOutput = {
            {334 + o, 131}, {338 + o, 0}, {340 + o, 0}, {342 + o, 0},
            {470 + o, 2}, {472 + o, 0}, {474 + o, 200}, {476 + o, 31}, {478 + o, 132}, {480 + o, 30},
            {482 + o, 0}, {484 + o, 0}, {486 + o, 200}, {488 + o, 9}, {490 + o, 130}, {492 + o, 0},
            {494 + o, 0}, {501 + o, 0}, {503 + o, 4}, {505 + o, 78}, {507 + o, 32}, {509 + o, 0},
            {511 + o, 250}, {513 + o, 59}, {515 + o, 1}, {517 + o, 0}};
        rows.insert(rows.end(), perOutput);
    }
    // Kind 7 gives both outputs the same range, 50 to 200 Hz, with type 7 on the low pass whatever
    // the output mode is.
    if (kind == 7) {
        const std::initializer_list<ByteValue> k7 = {
            {344, 0}, {346, 0}, {348, 50}, {350, 7}, {352, 0}, {354, 200},
            {345, 0}, {347, 0}, {349, 50}, {351, 7}, {353, 0}, {355, 200},
            {521, 0}, {522, 0}, {523, 7}, {524, 7}};
        rows.insert(rows.end(), k7);
    } else {
        // Output 0 runs from 50 to 1500 Hz (5 * 256 + 220) and output 1 from 1500 to 20000 Hz, so
        // t applies to the two slopes that meet at 1500. Bytes 521 to 524 repeat the types of 344,
        // 345, 350 and 351 and must agree with them.
        const std::initializer_list<ByteValue> other = {
            {344, 0}, {346, 0}, {348, 50}, {350, t}, {352, 5}, {354, 220},
            {345, t}, {347, 5}, {349, 220}, {351, 0}, {353, 78}, {355, 32},
            {521, 0}, {522, t}, {523, t}, {524, 0}};
        rows.insert(rows.end(), other);
    }
    return rows;
}

TEST_F(DeviceImagesTest, SatFactoryProgramByKindAndOutputMode) {
    struct Case { uint8_t kind; uint8_t outputMode; };
    // Kinds 4 and 7 run in both modes, since the mode changes the slopes of kind 4 and not those
    // of kind 7. Mode 2 shows that any mode other than 0 gives type 0.
    const Case cases[] = {{4, 0}, {4, 1}, {7, 0}, {7, 1}, {0, 0}, {3, 2}, {8, 0}};
    for (const Case& c : cases) {
        setKind(kDevice, c.kind);
        // The program builder takes the output mode from the live info block, so this byte has to
        // be set before the call.
        images().SatInfoBlocks[kDevice][261] = c.outputMode;
        images().SatParams[kDevice].fill(0xAA);
        SetSatFactoryProgram(kDevice, Live);
        const SatParamImage& p = images().SatParams[kDevice];
        for (const auto& [at, value] : factoryProgramRows(c.kind, c.outputMode))
            EXPECT_EQ(p[size_t(at)], value) << "kind " << int(c.kind) << " mode " << int(c.outputMode) << " byte " << at;
        // Input bands: default frequencies, Q 44 for the room EQ and 23 elsewhere, 0 dB.
        const int bandHz[51] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000,
                                20, 25, 31, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630,
                                800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000,
                                12500, 16000, 20000,
                                31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
        // Five rows of 51 bytes follow each other from byte 35: type, high byte, low byte, Q and
        // gain. Band 40 has 78 at byte 126 and 32 at byte 177, which makes 20000. Bands 10 to 40
        // are the 31 of the room EQ.
        for (int b = 0; b < 51; ++b) {
            EXPECT_EQ(p[size_t(35 + b)], 0);
            EXPECT_EQ(p[size_t(86 + b)] * 256 + p[size_t(137 + b)], bandHz[b]) << "band " << b;
            EXPECT_EQ(p[size_t(188 + b)], (b >= 10 && b <= 40) ? 44 : 23) << "band " << b;
            EXPECT_EQ(p[size_t(239 + b)], 30);
        }
        const int outHz[8] = {63, 125, 250, 500, 1000, 2000, 4000, 8000};
        for (int o = 0; o < 2; ++o)
            for (int b = 0; b < 8; ++b) {
                // The record keeps the outputs interleaved, so band 7 of output 1 is at offset 1 +
                // 2 * 7 = 15, the last of each row.
                const size_t at = size_t(o + 2 * b);
                EXPECT_EQ(p[357 + at], 0);
                EXPECT_EQ(p[373 + at] * 256 + p[389 + at], outHz[b]) << "output " << o << " band " << b;
                EXPECT_EQ(p[405 + at], 28);
                EXPECT_EQ(p[421 + at], 30);
            }
        // Two names of 16 characters each. 32 is the blank, the lowest character a padded name may
        // contain.
        for (int i = 0; i < 32; ++i) {
            EXPECT_GE(p[size_t(291 + i)], 32) << "input FIR name characters";
            EXPECT_GE(p[size_t(438 + i)], 32) << "output FIR name characters";
        }
    }
}

TEST_F(DeviceImagesTest, Kind4InBridgeModeHasBypassInnerSlopes) {
    setKind(kDevice, 4);
    images().SatInfoBlocks[kDevice][261] = 1;
    SetSatFactoryProgram(kDevice, Live);
    const SatParamImage& p = images().SatParams[kDevice];
    // Bytes 350 and 345 are the low pass of output 0 and the high pass of output 1, the slopes
    // that get type 7 in mode 0. Bytes 522 and 523 repeat them, and 519 carries the mode into the
    // program.
    EXPECT_EQ(p[350], 0);
    EXPECT_EQ(p[345], 0);
    EXPECT_EQ(p[522], 0);
    EXPECT_EQ(p[523], 0);
    EXPECT_EQ(p[519], 1);
}

TEST_F(DeviceImagesTest, FactoryProgramIntoAnotherCopyStillResetsTheDeviceData) {
    int tapResets = 0;
    int irResets = 0;
    // Counters instead of flags, so that a second reset within one call would also be noticed.
    hooks().resetFirTaps = [&](int16_t device) { EXPECT_EQ(device, kDevice); ++tapResets; };
    hooks().resetExternalIrSlots = [&](int16_t device) { EXPECT_EQ(device, kDevice); ++irResets; };
    // Recognisable content in the live copy, which a program written to Readback must leave alone.
    images().SatParams[kDevice].fill(0x55);
    images().FirEqTargets[kDevice] = FirEqTarget{};
    SetSatFactoryProgram(kDevice, Readback);
    EXPECT_EQ(images().SatParams[kDevice], [] { SatParamImage p; p.fill(0x55); return p; }());
    // Unlike the info readback, the parameter readback is kept for each device. Byte 17 has the
    // factory value 17, which shows that the program went into this copy.
    EXPECT_EQ(images().SatReadback[kDevice][17], 17);
    EXPECT_EQ(tapResets, 1);
    EXPECT_EQ(irResets, 1);
    EXPECT_EQ(images().FirEqTargets[kDevice].EqBypass, 1);

    // With an unknown selector there is no copy to fill, but the FIR taps and the external IR
    // slots are still reset, so both counters go from 1 to 2.
    SetSatFactoryProgram(kDevice, 7);  // stores nothing, resets still run
    EXPECT_EQ(tapResets, 2);
    EXPECT_EQ(irResets, 2);
}

TEST_F(DeviceImagesTest, DefaultFirEqTarget) {
    FirEqTarget& t = images().FirEqTargets[kDevice];
    // Values other than the defaults, so that each check below proves a write.
    t.EqSmoothType = 3;
    t.EqBypass = 0;
    t.BandQ.fill(7);
    t.BandGain.fill(4);
    t.BandType.fill(2);
    SetDefaultFirEqTarget(kDevice);
    // The bands double from 125 to 8000 Hz; the last three, 10000, 16000 and 20000, break that
    // series and have to be listed.
    const double hz[10] = {125, 250, 500, 1000, 2000, 4000, 8000, 10000, 16000, 20000};
    for (int b = 0; b < 10; ++b) {
        EXPECT_EQ(t.BandFreq[size_t(b)], hz[b]);
        EXPECT_EQ(t.BandQ[size_t(b)], 1.0);
        EXPECT_EQ(t.BandGain[size_t(b)], 0.0);
        EXPECT_EQ(t.BandType[size_t(b)], 0);
    }
    EXPECT_EQ(t.EqSmoothType, 0);
    EXPECT_EQ(t.EqBypass, 1);
}

TEST_F(DeviceImagesTest, SubFactoryDefaults) {
    setKind(kDevice, 1);
    // Both SUB copies get a filler, because the one call below must write the program as well as
    // the info block.
    images().SubParams[kDevice].fill(0xAA);
    images().SubInfoBlocks[kDevice].fill(0xAA);
    LoadFactoryDefaults(kDevice, Live);
    const SubParamImage& p = images().SubParams[kDevice];
    // Here the high bytes of the input bands, 39 to 43, are zero, so the low bytes 44 to 48 are
    // the frequencies themselves: 31, 40, 50, 63 and 125 Hz.
    expectBytes(p.data(), {{16, 0}, {17, 23}, {18, 131}, {19, 131}, {20, 131}, {21, 0}, {22, 0},
                           {23, 0}, {24, 0}, {25, 0}, {26, 5}, {27, 10}, {28, 138}, {29, 228},
                           {30, 0}, {31, 0}, {32, 20}, {33, 1}, {34, 0}, {38, 0}, {39, 0}, {43, 0},
                           {44, 31}, {45, 40}, {46, 50}, {47, 63}, {48, 125}, {49, 44}, {53, 44},
                           {54, 30}, {58, 30}, {59, 0}, {60, 200}, {61, 31}, {62, 132}, {63, 30},
                           {64, 0}, {65, 0}, {66, 131}, {67, 0}, {68, 0}, {69, 0}, {70, 0}, {71, 0},
                           {72, 20}, {73, 6}, {74, 0}, {75, 100}, {76, 1}, {77, 0}, {84, 0}, {85, 0},
                           {92, 0}, {93, 20}, {94, 25}, {95, 31}, {96, 40}, {97, 50}, {98, 55},
                           {99, 63}, {100, 125}, {101, 44}, {108, 44}, {109, 30}, {116, 30},
                           {117, 200}, {118, 31}, {119, 132}, {120, 30}, {121, 0}, {122, 0},
                           {123, 200}, {124, 9}, {125, 130}, {126, 0}, {127, 0}, {128, 0}, {191, 0}},
                "SUB program");
    const DeviceInfoBlock& b = images().SubInfoBlocks[kDevice];
    expectBytes(b.data(), {{1, 0}, {2, 0}, {3, 1}, {4, 16}, {27, 1}, {31, 100}, {45, 110}, {54, 7},
                           {88, 8}, {121, 1}, {134, 6}, {168, 8}, {201, 6}, {220, 7}, {223, 1},
                           {228, 1}, {229, 131}, {233, 1}, {243, 15}, {248, 160}, {253, 16},
                           {258, 30}, {260, 0}, {261, 0}, {262, 0}, {264, 0}, {383, 0}},
                "SUB info");
    EXPECT_EQ(Devices::GetDeviceName(kDevice), QStringLiteral("KEVSUB"));
    // Equal sizes before and after trimming show that the getter has already removed the padding.
    EXPECT_EQ(GetSubProgramName(kDevice).size(), GetSubProgramName(kDevice).trimmed().size());
    EXPECT_FALSE(GetSubProgramName(kDevice).isEmpty());
    EXPECT_EQ(images().SatParams[kDevice], SatParamImage{}) << "a SUB gets no SAT program";
}

TEST_F(DeviceImagesTest, SubProgramNameIsTrimmed) {
    SubParamImage& p = images().SubParams[kDevice];
    // The name field is bytes 0 to 15 of the program. The literal has a terminating zero as its
    // 17th element, so exactly 16 are copied and byte 16 stays untouched.
    const char blank[] = "                ";
    std::copy(blank, blank + 16, p.begin());
    EXPECT_EQ(GetSubProgramName(kDevice), QString());
    // Blanks on both sides are removed, while the one between the words must remain.
    const char named[] = "  Club night    ";
    std::copy(named, named + 16, p.begin());
    EXPECT_EQ(GetSubProgramName(kDevice), QStringLiteral("Club night"));
}

}  // namespace
