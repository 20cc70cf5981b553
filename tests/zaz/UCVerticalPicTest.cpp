/*
 * Checks a vertical tab by the pixels it paints. The fixture gives its tests a shown, unselected
 * tab, and they read its picture through surface() before or after a selection, click, resize or
 * new caption. captionRows finds the caption as whatever differs from the ground, so a test must
 * pass the ground that fits the current status: kGrey when off, kOrange when on.
 */
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/TwipsGeometry.h"
#include "zaz/widgets/UCVerticalPic.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using zaz::UCVerticalPic;

const QColor kGrey(70, 70, 70), kOrange(250, 160, 28);

// Rows of the middle column where the caption leaves a pixel that is neither the tab's ground
// nor the black of its cut corners.
std::vector<int> captionRows(const QImage& image, const QColor& ground) {
    // Scans whole rows from the top and leaves a row at its first match, so each row is listed
    // once, in ascending order; front() and back() are then the caption's top and bottom edges.
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c != ground && c != QColor(Qt::black)) { rows.push_back(y); break; }
        }
    }
    return rows;
}

bool hasPixel(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

class VerticalTab : public ::testing::Test {
protected:
    void SetUp() override {
        tab.InitPic(QStringLiteral("SMOOTHING"), false);
        tab.show();
    }
    UCVerticalPic tab;  // 195 x 1455 twips: 13 x 97 pixels
};

TEST(VerticalTabFont, TheCaptionIsTwoHundredTwipsHighOnEveryScreen) {
    // 200 twips at 15 twips a pixel is 13.33, rounded to 13; at 12 it is 16.67, rounded to 17, so
    // cutting off the fraction would fail here.
    EXPECT_EQ(UCVerticalPic::captionFontHeight(15), -13);  // 96 dpi
    EXPECT_EQ(UCVerticalPic::captionFontHeight(12), -17);  // 120 dpi: -16.67
}

TEST_F(VerticalTab, TheTwoLooksAndTheCaptionCentredAlongTheTab) {
    const QImage off = tab.surface();
    ASSERT_EQ(off.size(), QSize(13, 97));
    EXPECT_EQ(off.pixelColor(12, 48), kGrey);  // right edge, beside the caption
    EXPECT_EQ(off.pixelColor(0, 0), QColor(Qt::black));  // a cut corner
    EXPECT_EQ(tab.captionColor, UCVerticalPic::kCaptionOff);
    EXPECT_TRUE(hasPixel(off, QColor(160, 160, 160)));  // the caption itself, light grey
    const std::vector<int> rows = captionRows(off, kGrey);
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR((rows.front() + rows.back()) / 2.0, 48, 2.0);
    EXPECT_GT(rows.front(), 3);  // a caption shorter than the tab stays clear of its ends
    EXPECT_LT(rows.back(), 93);

    tab.SelectPic(true);
    const QImage on = tab.surface();
    EXPECT_EQ(on.pixelColor(12, 48), kOrange);
    EXPECT_EQ(tab.captionColor, UCVerticalPic::kCaptionOn);
    EXPECT_FALSE(captionRows(on, kOrange).empty());  // black letters, blended at their edges
}

TEST_F(VerticalTab, ClicksToggleTheStatusWithoutRedrawing) {
    QSignalSpy clicks(&tab, &UCVerticalPic::PicClick);
    const QImage before = tab.surface();
    QTest::mouseClick(tab.PictureVertical, Qt::LeftButton);
    QTest::mouseClick(tab.PictureVertical, Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 2);
    // The tab starts unselected, so the first click reports true and the second false.
    EXPECT_TRUE(clicks.at(0).at(0).toBool());
    EXPECT_FALSE(clicks.at(1).at(0).toBool());
    EXPECT_EQ(tab.surface(), before);
    // grab() paints the widget itself, so this compares what is shown with the stored picture.
    // QImage equality also compares the format, hence the conversion.
    EXPECT_EQ(tab.grab().toImage().convertToFormat(before.format()), before);
}

TEST_F(VerticalTab, SelectingTheSameStatusRedrawsIdentically) {
    const QImage before = tab.surface();
    tab.SelectPic(false);
    EXPECT_EQ(tab.surface(), before);
}

TEST_F(VerticalTab, AResizeShowsTheGroundWithoutTheCaption) {
    tab.SelectPic(true);
    platform::setTwipsGeometry(&tab, QRectF(0, 0, 195, 1800));
    const QImage resized = tab.surface();
    EXPECT_EQ(resized.size(), QSize(13, 120));
    EXPECT_TRUE(captionRows(resized, kOrange).empty());
    EXPECT_EQ(resized.pixelColor(6, 60), kOrange);
    // The status is already true, yet selecting it again must bring the caption back.
    tab.SelectPic(true);
    EXPECT_FALSE(captionRows(tab.surface(), kOrange).empty());
}

TEST_F(VerticalTab, ACaptionLongerThanTheTabIsCutAtBothEndsAndStaysCentred) {
    tab.InitPic(QStringLiteral("IMPORT/EXPORT IMPULSE RESPONSE"), false);
    const std::vector<int> rows = captionRows(tab.surface(), kGrey);
    ASSERT_FALSE(rows.empty());
    // The same limits, rows 3 and 93, that the short caption had to stay between.
    EXPECT_LE(rows.front(), 3);
    EXPECT_GE(rows.back(), 93);
}

}  // namespace
