// The firmware file as its format page lays it out: a file written byte by byte from the page is
// read back field by field, and each broken field is refused.
#include "platform/firmware/FirmwareFile.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

namespace {

// A header written from the page by hand: kinds 0 and 3, version 1.2.3, 300 bytes in 128s.
QByteArray handMadeFile() {
    QByteArray payload(300, '\0');
    for (int i = 0; i < 300; ++i) payload[i] = char(i % 251);
    QByteArray h(64, '\0');
    h[0] = 'N', h[1] = 'X', h[2] = 'F', h[3] = 'W';
    h[5] = 1;                  // format version 1
    h[7] = char(0b1001);       // kinds 0 and 3
    h[8] = 1, h[9] = 2, h[10] = 3;
    h[14] = 0x01, h[15] = 0x2C;  // 300
    h[17] = char(128);
    h.replace(20, 32, QCryptographicHash::hash(payload, QCryptographicHash::Sha256));
    return h + payload;
}

TEST(FirmwareFile, AFileLaidOutByHandReadsBackFieldByField) {
    const QByteArray bytes = handMadeFile();
    QString why;
    const auto file = platform::parseFirmwareFile(bytes, &why);
    ASSERT_TRUE(file) << why.toStdString();
    EXPECT_EQ(file->kinds, 0b1001);
    EXPECT_TRUE(file->fitsKind(0));
    EXPECT_TRUE(file->fitsKind(3));
    EXPECT_FALSE(file->fitsKind(1));
    EXPECT_EQ(file->version, (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(file->blockSize, 128);
    EXPECT_EQ(file->blockCount(), 3);
    EXPECT_EQ(file->payload, bytes.mid(64));
    EXPECT_EQ(file->header, bytes.left(64));
    EXPECT_EQ(platform::makeFirmwareFile(bytes.mid(64), 0b1001, {1, 2, 3}, 128), bytes);
}

TEST(FirmwareFile, EachBrokenFieldIsRefused) {
    struct Case {
        const char* name;
        int at;      // byte changed, or -1: the file cut to `cut` bytes
        char value;
        int cut;
    };
    const Case cases[] = {
        {"magic", 0, 'M', 0},       {"format version", 5, 2, 0},      {"no kind", 7, 0, 0},
        {"length", 15, 0x2D, 0},    {"block too small", 17, 32, 0},   {"block too large", 16, 0x20, 0},
        {"digest", 30, 0, 0},       {"payload", 100, 7, 0},           {"truncated", -1, 0, 200},
        {"header only", -1, 0, 64}, {"shorter than a header", -1, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = handMadeFile();
        if (c.at >= 0) {
            ASSERT_NE(bytes[c.at], c.value);
            bytes[c.at] = c.value;
        } else {
            bytes.truncate(c.cut);
        }
        QString why;
        EXPECT_FALSE(platform::parseFirmwareFile(bytes, &why));
        EXPECT_FALSE(why.isEmpty());
    }
    EXPECT_TRUE(platform::makeFirmwareFile(QByteArray(), 1, {0, 0, 1}, 128).isEmpty());
    EXPECT_TRUE(platform::makeFirmwareFile(QByteArray(10, 'x'), 0, {0, 0, 1}, 128).isEmpty());
    EXPECT_TRUE(platform::makeFirmwareFile(QByteArray(10, 'x'), 1, {0, 0, 1}, 5000).isEmpty());
}

}  // namespace
