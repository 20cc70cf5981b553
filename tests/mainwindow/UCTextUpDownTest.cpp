/*
 * Checks a box that pairs a free text field with up and down arrows whose number is held within a
 * range. A fresh box is initialized for each test, then driven either by direct calls or by
 * simulated clicks and keys. Signal spies count what the box raises, so a test can tell a value
 * set by code, which stays silent, from one the user enters. The closing tests cover the disabled
 * look and the layout after a resize.
 */
#include "platform/ui/Shape.h"
#include "platform/ui/UCTextUpDown.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::UCTextUpDown;

// The edit window's attenuation box: caption "21", black, white text, whole numbers, 0..99, 59.
class TextUpDown : public ::testing::Test {
protected:
    void SetUp() override {
        box.Initialize("21", 0x000000, 0xFFFFFF, 0, -1, 0, 99, 59, 285, 976);
    }
    UCTextUpDown box;
};

TEST_F(TextUpDown, SetValuesClampsTheValueAndShowsTheTextUnchanged) {
    QSignalSpy arrows(&box, &UCTextUpDown::KeyUpDown);
    // Text and number are independent: 150 is cut to the maximum 99, while "-30" stays as given
    // although it lies below the minimum 0.
    box.SetValues("-30", 150);
    EXPECT_EQ(box.UpDown1->UpDownVal, 99);
    EXPECT_EQ(box.MyVal, 99);
    EXPECT_EQ(box.Text1->text(), "-30");
    EXPECT_EQ(box.MyText, "-30");
    box.SetValues("-5", -4);
    EXPECT_EQ(box.MyVal, 0);
    EXPECT_EQ(arrows.count(), 0);  // showing a value raises nothing
}

TEST_F(TextUpDown, AnArrowClickRaisesExactlyOneEventWithTheNewValue) {
    QSignalSpy arrows(&box, &UCTextUpDown::KeyUpDown);
    box.show();
    QTest::mouseClick(box.UpDown1, Qt::LeftButton, {}, QPoint(box.UpDown1->width() / 2, 2));
    ASSERT_EQ(arrows.count(), 1);
    EXPECT_EQ(arrows.at(0).at(0).value<int16_t>(), 60);
    EXPECT_EQ(box.MyVal, 60);
    // Two pixels above the bottom edge hits the lower arrow, taking 60 back to 59; the earlier
    // click two pixels below the top hit the upper one.
    QTest::mouseClick(box.UpDown1, Qt::LeftButton, {}, QPoint(box.UpDown1->width() / 2, box.UpDown1->height() - 2));
    ASSERT_EQ(arrows.count(), 2);
    EXPECT_EQ(arrows.at(1).at(0).value<int16_t>(), 59);
}

TEST_F(TextUpDown, EnterOnANumberRaisesKeyPressWithTheTrimmedText) {
    QSignalSpy typed(&box, &UCTextUpDown::KeyPress);
    QSignalSpy errors(&box, &UCTextUpDown::KeyPressError);
    box.Text1->setText(" -42 ");
    int16_t key = 13;
    box.Text1_KeyPress(key);
    ASSERT_EQ(typed.count(), 1);
    EXPECT_EQ(typed.at(0).at(0).toString(), "-42");
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(TextUpDown, EnterOnAnEmptyBoxRaisesAnErrorAndRestoresTheLastText) {
    QSignalSpy typed(&box, &UCTextUpDown::KeyPress);
    QSignalSpy errors(&box, &UCTextUpDown::KeyPressError);
    // "-33" differs from the initial "21", so the text restored below can only come from this
    // call.
    box.SetValues("-33", 12);
    box.Text1->clear();
    int16_t key = 13;
    box.Text1_KeyPress(key);
    EXPECT_EQ(typed.count(), 0);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toString(), QString(QChar(13)));
    // The handler takes the key by reference and zeroes it to mark it consumed, hence the named
    // variable.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(box.Text1->text(), "-33");
}

TEST_F(TextUpDown, TypedKeysGoThroughTheNumericFilter) {
    box.show();
    box.Text1->clear();
    box.Text1->setFocus();
    QTest::keyClicks(box.Text1, "-1x2.5");
    // Letters and a separator are dropped in a whole-number box; the minus is kept at the start.
    EXPECT_EQ(box.Text1->text(), "-125");
}

TEST_F(TextUpDown, DisabledShowsGreyAndEnablingRestoresTheTextColour) {
    box.eEnabled(0);
    EXPECT_FALSE(box.isEnabled());
    EXPECT_EQ(box.eEnable, 0);
    EXPECT_EQ(box.Text1->palette().color(QPalette::Text), platform::bgrColor(0x808080));
    box.eEnabled(-1);
    EXPECT_TRUE(box.isEnabled());
    EXPECT_EQ(box.Text1->palette().color(QPalette::Text), platform::bgrColor(0xFFFFFF));
}

TEST_F(TextUpDown, AfterAResizeTheArrowsStayTopRight30TwipsInside) {
    // Qt holds back the resize event of a hidden widget until it is shown, so the box must be
    // visible before resizing.
    box.show();
    box.resize(platform::twips(1500), platform::twips(450));
    const QRect arrows = box.UpDown1->geometry();
    EXPECT_EQ(arrows.top(), platform::twips(30));
    // QRect::right() is left + width - 1, so adding 1 gives the true edge, 1470 twips here.
    EXPECT_EQ(arrows.right() + 1, platform::twips(1500 - 30));
    EXPECT_EQ(arrows.height(), platform::twips(450 - 60));
    EXPECT_EQ(box.Text1->geometry().left(), platform::twips(30));
    EXPECT_EQ(box.Shape1->geometry().size(), box.size());
}

}  // namespace
