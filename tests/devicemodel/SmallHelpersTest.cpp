#include "editor/devicemodel/SmallHelpers.h"

#include "editor/devicemodel/DeviceTable.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
using namespace editor;
using namespace editor::SmallHelpers;

TEST(SmallHelpers, CreateFolderIfMissingMakesOnlyTheLastFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString zaz = dir.filePath("ZAZ");
    EXPECT_TRUE(CreateFolderIfMissing(zaz));
    EXPECT_TRUE(QDir(zaz).exists());
    QFile marker(QDir(zaz).filePath("keep.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_TRUE(CreateFolderIfMissing(zaz)) << "an existing folder is left as it is";
    EXPECT_TRUE(marker.exists());
    EXPECT_FALSE(CreateFolderIfMissing(dir.filePath("missing/Tmp"))) << "a missing parent is not made";
    EXPECT_FALSE(QDir(dir.filePath("missing")).exists());
}

TEST(SmallHelpers, IsAsciiName) {
    struct Case { QString text; int16_t n; int16_t expected; };
    const Case cases[] = {
        {QStringLiteral("Main PA 2"), 9, -1},
        {QStringLiteral("Caf\u00e9"), 4, 0},
        {QStringLiteral("Caf\u00e9"), 3, -1},  // only the first n characters count
        {QStringLiteral("ab"), 3, 0},
        {QString(), 0, -1},
        {QStringLiteral("\u4e2d\u6587"), 2, 0},
        {QStringLiteral("~\x7f"), 2, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAsciiName(c.text, c.n), c.expected) << c.text.toStdString();
}

TEST(SmallHelpers, CountOpenEditWindowsCountsSlotsOneToTwentyFour) {
    Devices::reset();
    EXPECT_EQ(CountOpenEditWindows(), 0);
    Devices::record(0).EditWindowOpen = -1;  // slot 0 never holds a device
    Devices::record(1).EditWindowOpen = -1;
    Devices::record(24).EditWindowOpen = -1;
    Devices::record(12).EditWindowOpen = 1;  // only -1 means open
    EXPECT_EQ(CountOpenEditWindows(), 2);
    Devices::reset();
}

TEST(SmallHelpers, TextHelpers) {
    EXPECT_EQ(TwoDigitText(0), QStringLiteral("00"));
    EXPECT_EQ(TwoDigitText(7), QStringLiteral("07"));
    EXPECT_EQ(TwoDigitText(9), QStringLiteral("09"));
    EXPECT_EQ(TwoDigitText(10), QStringLiteral("10"));
    EXPECT_EQ(TwoDigitText(12), QStringLiteral("12"));
    EXPECT_EQ(ByteToHex(0), QStringLiteral("00"));
    EXPECT_EQ(ByteToHex(10), QStringLiteral("0A"));
    EXPECT_EQ(ByteToHex(171), QStringLiteral("AB"));
    EXPECT_EQ(ByteToHex(255), QStringLiteral("FF"));
    EXPECT_EQ(TrimBoth(QStringLiteral("  name  ")), QStringLiteral("name"));
    EXPECT_EQ(TrimBoth(QStringLiteral("\tname ")), QStringLiteral("\tname")) << "spaces only";
    EXPECT_EQ(TrimBoth(QStringLiteral("    ")), QString());
}

TEST(SmallHelpers, PlaceFrameInTwips) {
    QWidget parent;
    QWidget frame(&parent);
    PlaceFrame(&frame, -1, 1500, 300, 150, 3000);
    EXPECT_EQ(frame.geometry(), QRect(20, 10, 200, 100));
    EXPECT_FALSE(frame.isHidden());
    PlaceFrame(&frame, 0, 1500, 300, 150, 3000);
    EXPECT_TRUE(frame.isHidden());
}

}  // namespace
