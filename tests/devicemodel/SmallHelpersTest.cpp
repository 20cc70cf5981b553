/*
 * Covers small editor helpers, from folder creation and text formatting to frame placement, and in
 * its larger half the FIR name tooltip. SetFirNameToolTip reads a name and, for inputs, a tap
 * count from the device image, keeps the name in FirTaps and sends a tooltip through a hook if the
 * edit window is on a page that shows such a name. The fixture supplies that page and catches the
 * tooltip, so no edit window is needed.
 */
#include "editor/devicemodel/SmallHelpers.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

namespace {
using namespace editor;
using namespace editor::SmallHelpers;

TEST(SmallHelpers, CreateFolderIfMissingMakesOnlyTheLastFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString zaz = dir.filePath("ZAZ");
    EXPECT_TRUE(CreateFolderIfMissing(zaz));
    EXPECT_TRUE(QDir(zaz).exists());
    // The file inside proves that a second call neither empties nor recreates the folder.
    QFile marker(QDir(zaz).filePath("keep.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_TRUE(CreateFolderIfMissing(zaz)) << "an existing folder is left as it is";
    EXPECT_TRUE(marker.exists());
    EXPECT_FALSE(CreateFolderIfMissing(dir.filePath("missing/Tmp"))) << "a missing parent is not made";
    EXPECT_FALSE(QDir(dir.filePath("missing")).exists());
}

TEST(SmallHelpers, IsAsciiName) {
    // n is the number of leading characters looked at. A text shorter than n gives 0, and 0x7f
    // still counts as ASCII. The result is -1 for yes and 0 for no.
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
    // Device records are global, so they are cleared before counting and again at the end to leave
    // no open marks to other tests.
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
    // After the show flag come height, left, top and width, in twips at 15 to the pixel: 300 / 15
    // = 20 for left and 3000 / 15 = 200 for width.
    PlaceFrame(&frame, -1, 1500, 300, 150, 3000);
    EXPECT_EQ(frame.geometry(), QRect(20, 10, 200, 100));
    // isHidden looks at the frame's own state; isVisible would be false here because the parent is
    // not shown.
    EXPECT_FALSE(frame.isHidden());
    PlaceFrame(&frame, 0, 1500, 300, 150, 3000);
    EXPECT_TRUE(frame.isHidden());
}

// ---- SetFirNameToolTip --------------------------------------------------------------------------

// A SAT device whose image names its two input FIR slots and both output FIRs (interleaved as
// the image keeps them) with 256 + 0 and 2 * 256 + 3 taps in the input slots; the edit window's
// page and the tooltips it receives are recorded through the hooks.
class FirNameToolTipTest : public ::testing::Test {
protected:
    static constexpr int16_t kDevice = 6;
    struct ToolTip {
        int16_t label;
        QString text;
    };

    void SetUp() override {
        Devices::reset();
        DeviceImages::reset();
        FirTaps::reset();
        resetHooks();
        Devices::record(kDevice).InUse = -1;
        Devices::record(kDevice).Kind = 4;
        auto& p = DeviceImages::state().SatParams[kDevice];
        // Offsets 291 and 292 start the two input names, 438 and 439 the two output names; the
        // blanks before "Room A" check the trimming.
        putInterleaved(p, 291, "  Room A");
        putInterleaved(p, 292, "PreX");
        putInterleaved(p, 438, "Low FIR");
        putInterleaved(p, 439, "High FIR");
        // The tap counts are interleaved too, high bytes at 323 and 324, low bytes at 325 and 326:
        // slot 1 has 2 * 256 + 3 = 515.
        p[323] = 1;  // slot 0: 256 taps
        p[325] = 0;
        p[324] = 2;  // slot 1: 515 taps
        p[326] = 3;
        hooks().satEditPage = [this](int16_t device) { return device == kDevice ? m_page : int16_t(-1); };
        hooks().setFirNameToolTip = [this](int16_t device, int16_t label, const QString& text) {
            EXPECT_EQ(device, kDevice);
            EXPECT_FALSE(m_tip.has_value()) << "one tooltip per call";
            m_tip = ToolTip{label, text};
        };
    }
    // Both hooks capture this fixture, so they must be gone before it is destroyed.
    void TearDown() override { resetHooks(); }

    // Padding to 16 characters gives the loop a byte for every place, and the stride of 2 leaves
    // the bytes of the other name alone.
    static void putInterleaved(DeviceImages::SatParamImage& p, int base, const char* text) {
        const QByteArray padded = QByteArray(text).leftJustified(16, ' ');
        for (int i = 0; i < 16; ++i) p[size_t(base + 2 * i)] = uint8_t(padded[i]);
    }
    static QString nameSlot(int i) { return FirTaps::state().FirNames[kDevice][size_t(i)]; }

    int16_t m_page = -1;
    std::optional<ToolTip> m_tip;
};

TEST_F(FirNameToolTipTest, StoresTheNameAndLabelsTheShownPage) {
    struct Case {
        // Side 0 is an input, 1 and 2 are the outputs, kept in name slots 2 and 3. Pages 3 and 4
        // show input names under labels 0 and 1, whichever slot was passed; pages 1 and 2 show
        // output names under label 2.
        int16_t slot, side, page;
        int nameSlot;
        const char* stored;
        int16_t label;    // -1: no tooltip
        const char* tip;
    };
    const Case cases[] = {
        {0, 0, 3, 0, "Room A", 0, "FIR: Name=Room A; Taps=256"},
        {1, 0, 3, 1, "PreX", 0, "FIR: Name=PreX; Taps=515"},
        {1, 0, 4, 1, "PreX", 1, "FIR: Name = PreX; Taps=515"},  // blanks round '=' here only
        {0, 0, 4, 0, "Room A", 1, "FIR: Name = Room A; Taps=256"},
        {0, 0, 0, 0, "Room A", -1, ""},                          // INPUT page: name only
        {0, 0, 1, 0, "Room A", -1, ""},                          // an output page shows no input name
        {0, 0, -1, 0, "Room A", -1, ""},                         // no window open
        {0, 1, 1, 2, "Low FIR", 2, "FIR: Name=Low FIR"},
        {1, 2, 2, 3, "High FIR", 2, "FIR: Name=High FIR"},      // the slot is ignored for outputs
        {0, 1, 3, 2, "Low FIR", -1, ""},
        {0, 2, 0, 3, "High FIR", -1, ""},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a name stored in a wrong slot shows up and the hook's
        // one-tooltip check starts afresh.
        FirTaps::state().FirNames[kDevice] = {};
        m_tip.reset();
        m_page = c.page;
        SetFirNameToolTip(kDevice, c.slot, c.side);
        const QString what = QStringLiteral("slot %1 side %2 page %3").arg(c.slot).arg(c.side).arg(c.page);
        EXPECT_EQ(nameSlot(c.nameSlot), QString::fromLatin1(c.stored)) << what.toStdString();
        for (int i = 0; i < 4; ++i) {
            if (i == c.nameSlot) continue;
            EXPECT_EQ(nameSlot(i), QString()) << what.toStdString() << " slot " << i;
        }
        if (c.label < 0) {
            EXPECT_FALSE(m_tip.has_value()) << what.toStdString();
        } else {
            ASSERT_TRUE(m_tip.has_value()) << what.toStdString();
            EXPECT_EQ(m_tip->label, c.label) << what.toStdString();
            EXPECT_EQ(m_tip->text, QString::fromLatin1(c.tip)) << what.toStdString();
        }
    }
}

// The output label always names the output whose page is up, from the kept name slots.
TEST_F(FirNameToolTipTest, OutputLabelShowsTheNameOfTheShownOutput) {
    FirTaps::state().FirNames[kDevice][3] = QStringLiteral("Kept High");
    // The call stores output 1, but page 2 belongs to output 2. The tooltip takes "Kept High" from
    // name slot 3, although the image says "High FIR".
    m_page = 2;
    SetFirNameToolTip(kDevice, 0, 1);
    EXPECT_EQ(nameSlot(2), QStringLiteral("Low FIR"));
    ASSERT_TRUE(m_tip.has_value());
    EXPECT_EQ(m_tip->label, 2);
    EXPECT_EQ(m_tip->text, QStringLiteral("FIR: Name=Kept High"));
}

TEST_F(FirNameToolTipTest, OutOfRangeArgumentsChangeNothing) {
    // With an input page up, a wrongly accepted input call would send a tooltip as well as store a
    // name.
    m_page = 3;
    const auto before = FirTaps::state().FirNames;
    SetFirNameToolTip(kDevice, 2, 0);
    SetFirNameToolTip(kDevice, -1, 0);
    SetFirNameToolTip(kDevice, 0, 3);
    SetFirNameToolTip(kDevice, 0, -1);
    SetFirNameToolTip(25, 0, 0);
    SetFirNameToolTip(-1, 0, 1);
    EXPECT_EQ(FirTaps::state().FirNames, before);
    EXPECT_FALSE(m_tip.has_value());
}

}  // namespace
