/*
 * Checks how the SAT parameter block is rearranged between its record form, where two channels
 * alternate, and its device form, where each channel's values are contiguous. The position tests
 * cover the index mapping alone. The image tests build on it, joining an info block and the
 * rearranged parameters, then passing whole images through a byte stream.
 */
#include "common/DeviceImageLayout.h"

#include "platform/base/ByteStream.h"

#include <gtest/gtest.h>

#include <set>

namespace {
using namespace common;

// Both offsets count from the start of the parameter block; in a whole image the device offset is
// shifted by 384.
struct PositionCase {
    int record;
    int device;
};

// Worked from the layout's array rows: record base + c + 2i, device base + n c + i.
TEST(DeviceImageLayout, RecordAndDevicePositionsOfTheChannelArrays) {
    // With base 291 and n = 16, record 292 is c = 1, i = 0, so its device position is 291 + 16 =
    // 307. Each array's first and last bytes stay put.
    const PositionCase cases[] = {
        {290, 290},                         // before the first array
        {291, 291}, {292, 307}, {293, 292}, {322, 322}, {321, 306},  // input FIR names
        {357, 357}, {358, 365}, {359, 358}, {372, 372},              // output PEQ types
        {373, 373}, {374, 381}, {388, 388},                          // frequency high bytes
        {389, 389}, {390, 397},                                      // frequency low bytes
        {405, 405}, {406, 413},                                      // Q codes
        {421, 421}, {422, 429}, {436, 436},                          // gains
        {437, 437},                                                  // FIR enable: plain
        {438, 438}, {439, 454}, {440, 439}, {469, 469}, {468, 453},  // output FIR names
        {470, 470}, {575, 575}, {0, 0}};
    for (const PositionCase& c : cases) {
        EXPECT_EQ(satParamDevicePosition(c.record), c.device) << "record " << c.record;
        EXPECT_EQ(satParamRecordPosition(c.device), c.record) << "device " << c.device;
    }
}

TEST(DeviceImageLayout, PositionsAreAPermutation) {
    std::set<int> seen;
    for (int r = 0; r < kSatParamsSize; ++r) {
        const int d = satParamDevicePosition(r);
        // The range asserts stop the test before an out-of-range position reaches the inverse
        // lookup.
        ASSERT_GE(d, 0);
        ASSERT_LT(d, kSatParamsSize);
        EXPECT_EQ(satParamRecordPosition(d), r);
        seen.insert(d);
    }
    // Distinct, in-range results as numerous as the inputs mean no device byte is left unfilled or
    // written twice.
    EXPECT_EQ(seen.size(), size_t(kSatParamsSize));
}

TEST(DeviceImageLayout, ImageIsInfoAtZeroAndDeviceLayoutParamsAt384) {
    InfoBlockBytes info{};
    SatParamBytes record{};
    for (int i = 0; i < kInfoBlockSize; ++i) info[size_t(i)] = uint8_t(i);
    // Multiplying by 3 keeps neighbours distinct modulo 256: records 357, 358 and 359 hold 47, 50
    // and 53, so a misplaced byte shows.
    for (int i = 0; i < kSatParamsSize; ++i) record[size_t(i)] = uint8_t(i * 3);
    const DeviceImage image = makeDeviceImage(info, record);
    EXPECT_EQ(kDeviceImageSize, 960);
    EXPECT_EQ(image.Bytes[0], 0);
    EXPECT_EQ(image.Bytes[383], uint8_t(383));
    EXPECT_EQ(image.Bytes[384 + 357], record[357]);
    EXPECT_EQ(image.Bytes[384 + 358], record[359]);  // output 1 band 1
    EXPECT_EQ(image.Bytes[384 + 365], record[358]);  // output 2 band 0
    EXPECT_EQ(image.Bytes[384 + 575], record[575]);
    EXPECT_EQ(deviceImageInfo(image), info);
    EXPECT_EQ(deviceImageRecord(image), record);
}

TEST(DeviceImageLayout, ReadAndWriteWholeImagesOnly) {
    DeviceImage image;
    for (int i = 0; i < kDeviceImageSize; ++i) image.Bytes[size_t(i)] = uint8_t(255 - i % 251);
    platform::ByteWriter writer;
    // The leading byte puts the image at offset 1, so reading and writing must work from the
    // stream's current position.
    writer.u8(0x5A);
    writeDeviceImage(writer, image);
    ASSERT_EQ(writer.size(), 961u);

    platform::ByteReader reader(writer.data());
    EXPECT_EQ(reader.u8(), 0x5A);
    DeviceImage read;
    EXPECT_TRUE(readDeviceImage(reader, read));
    EXPECT_EQ(read.Bytes, image.Bytes);

    // A short file leaves the image as it was.
    std::vector<uint8_t> truncated(writer.data().begin() + 1, writer.data().end() - 1);
    // Dropping the marker and the last byte leaves 959 of the 960 bytes needed.
    platform::ByteReader shortReader(truncated);
    DeviceImage untouched;
    // The source image starts with 255, so even a partial copy would disturb this fill.
    untouched.Bytes.fill(7);
    EXPECT_FALSE(readDeviceImage(shortReader, untouched));
    for (uint8_t b : untouched.Bytes) ASSERT_EQ(b, 7);
}

}  // namespace
