/*
 * Drives a vertical scroll bar through its setters, its mouse handlers and real mouse events, and
 * checks value, thumb geometry, arrow pictures and signals. Positions are in twips: the track lies
 * between two arrow areas of 255 and is divided into one slot for each position. Arrow steps
 * arrive through ValueChanged and drags through ValueScrollChanged, so the tests watch both to see
 * that neither is reported as the other. Time passes only when a test advances the stepped clock,
 * which makes the arrow's repeat steps exact.
 */
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/Units.h"
#include "tests/support/SteppedTicks.h"
#include "zaz/widgets/UCvScroll.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::twipsGeometry;
using zaz::UCvScroll;

// A column bar: 165 x 11400 twips, so the track runs from 255 to 11145 (10890 twips).
class ScrollBar : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setTwipsGeometry(&bar, QRectF(0, 0, 165, 11400));
        // Maximum, minimum and value come first, in that order; the last argument is the repeat
        // interval in milliseconds that the arrow tests count on.
        bar.InitUCvScroll(100, 0, 0, true, 50);
        bar.show();
    }
    double thumbTop() const { return twipsGeometry(bar.LabelVal).top(); }
    double thumbHeight() const { return twipsGeometry(bar.LabelVal).height(); }
    bool pressedLook(int arrow) const {
        // Arrow 1 is the top one and 0 the bottom one. Copies of a QPixmap share their cache key,
        // so equal keys mean the label shows that very picture, with no pixels compared.
        const QPixmap& shown = bar.ImageShift[size_t(arrow)]->pixmap();
        const QPixmap& pressed = arrow == 1 ? bar.ImageUp[1] : bar.ImageDown[1];
        return shown.cacheKey() == pressed.cacheKey();
    }
    uint32_t thumbColour() const { return platform::toBgr(bar.LabelVal->palette().color(QPalette::Window)); }
    // Moves the pointer to `y` twips from the top of the bar while the thumb is held.
    void dragTo(double y) { bar.LabelVal_MouseMove(float(y - thumbTop())); }

    testsupport::SteppedTicks ticks;  // before the bar: its timer comes from this clock
    UCvScroll bar;
};

TEST_F(ScrollBar, TheThumbDividesTheTrackIntoOneSlotAPosition) {
    bar.setUcmMax(2);
    struct Case { int32_t value; double top; };
    // Three positions make slots of 10890 / 3 = 3630 twips, so value 1 puts the top at 255 + 3630
    // = 3885. Value 7 is drawn at the last slot, 11145 - 3630 = 7515.
    for (const Case& c : {Case{0, 255}, Case{1, 3885}, Case{2, 7515}, Case{7, 7515}}) {
        SCOPED_TRACE(c.value);
        bar.setUcmValue(c.value);
        EXPECT_EQ(bar.ucmValue(), c.value);  // stored as written, even above the maximum
        EXPECT_DOUBLE_EQ(thumbHeight(), 3630);
        EXPECT_DOUBLE_EQ(thumbTop(), c.top);
        EXPECT_EQ(bar.LabelVal->geometry(), QRect(2, int(c.top / 15), 7, 242));  // 165 - 60 twips wide at 30
    }
}

TEST_F(ScrollBar, AMaximumOfZeroLeavesTheThumbWhereItWas) {
    bar.setUcmMax(2);
    bar.setUcmValue(1);
    // The thumb is in the second of three slots here; neither the new maximum nor the value
    // written after it may move or resize it.
    bar.setUcmMax(0);
    bar.setUcmValue(0);
    EXPECT_DOUBLE_EQ(thumbTop(), 3885);
    EXPECT_DOUBLE_EQ(thumbHeight(), 3630);
}

TEST_F(ScrollBar, ALaterHeightMovesTheBottomArrowAndTheTrack) {
    // 3315 less 255 at each end leaves 2805, so three slots of 935 each, and the bottom arrow's
    // area starts at 3315 - 255 = 3060.
    platform::setTwipsGeometry(&bar, QRectF(0, 0, 165, 3315));  // track 2805
    bar.setUcmMax(2);
    bar.setUcmValue(2);
    EXPECT_DOUBLE_EQ(twipsGeometry(bar.Shape2[0]).top(), 3060);
    EXPECT_DOUBLE_EQ(twipsGeometry(bar.ImageShift[0]).top(), 3150);
    EXPECT_DOUBLE_EQ(twipsGeometry(bar.Label2[0]).top(), 3060);
    EXPECT_DOUBLE_EQ(thumbHeight(), 935);
    EXPECT_DOUBLE_EQ(thumbTop(), 255 + 2 * 935);
}

TEST_F(ScrollBar, AHeldArrowStepsAtThePressThenAfter400MsThenEveryRepeatInterval) {
    QSignalSpy steps(&bar, &UCvScroll::ValueChanged);
    QSignalSpy drags(&bar, &UCvScroll::ValueScrollChanged);
    QTest::mousePress(bar.Label2[0], Qt::LeftButton);
    EXPECT_EQ(bar.ucmValue(), 1);
    EXPECT_TRUE(pressedLook(0));
    ticks.advance(399);
    EXPECT_EQ(bar.ucmValue(), 1);
    ticks.advance(1);
    EXPECT_EQ(bar.ucmValue(), 2);
    ticks.advance(49);
    EXPECT_EQ(bar.ucmValue(), 2);
    // Covers the ticks at 450, 500, 550 and 600 ms after the press: four steps, from 2 to 6.
    ticks.advance(1 + 3 * 50);
    EXPECT_EQ(bar.ucmValue(), 6);
    QTest::mouseRelease(bar.Label2[0], Qt::LeftButton);
    ticks.advance(2000);
    EXPECT_EQ(bar.ucmValue(), 6);
    EXPECT_FALSE(pressedLook(0));
    ASSERT_EQ(steps.count(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(steps.at(i).at(0).toInt(), i + 1);
    EXPECT_EQ(drags.count(), 0);  // an arrow never reports as a drag

    // Any mouse button steps; the top arrow goes back.
    QTest::mousePress(bar.Label2[1], Qt::RightButton);
    EXPECT_EQ(bar.ucmValue(), 5);
    EXPECT_TRUE(pressedLook(1));
    QTest::mouseRelease(bar.Label2[1], Qt::RightButton);
    EXPECT_FALSE(pressedLook(1));
}

TEST_F(ScrollBar, RepeatingStopsAtTheBoundItReaches) {
    struct Case { const char* name; int16_t arrow; int32_t min, max, start; int32_t end; int events; };
    // The step at the press counts as an event too: 97 goes to 98, 99 and 100, and 6 goes to 5, 4
    // and 3, three events each.
    const Case cases[] = {
        {"down to the maximum", 0, 0, 100, 97, 100, 3},
        {"up to a minimum above 0", 1, 3, 100, 6, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar.InitUCvScroll(c.max, c.min, c.start, true, 50);
        QSignalSpy steps(&bar, &UCvScroll::ValueChanged);
        bar.Label2_MouseDown(c.arrow);
        // Time enough for over twenty steps, so only the bound can hold the count at three.
        ticks.advance(400 + 50 * 20);
        EXPECT_EQ(bar.ucmValue(), c.end);
        EXPECT_EQ(steps.count(), c.events);
        EXPECT_TRUE(pressedLook(c.arrow));  // the pressed picture stays until the release
        bar.Label2_MouseUp(c.arrow);
    }
}

TEST_F(ScrollBar, AnArrowAtItsBoundDoesNothingButShowsItsPressedPicture) {
    QSignalSpy steps(&bar, &UCvScroll::ValueChanged);
    bar.Label2_MouseDown(1);  // value 0 is the minimum
    EXPECT_TRUE(pressedLook(1));
    ticks.advance(5000);
    EXPECT_EQ(bar.ucmValue(), 0);
    bar.Label2_MouseUp(1);
    EXPECT_FALSE(pressedLook(1));
    EXPECT_EQ(steps.count(), 0);
}

TEST_F(ScrollBar, AValueAboveTheMaximumIsSteppedDownFromWhereItIs) {
    bar.setUcmValue(150);
    // 101 slots do not divide 10890 twips evenly, so the two sides are compared in single
    // precision.
    EXPECT_FLOAT_EQ(float(thumbTop()), float(11145 - thumbHeight()));  // at the bottom of the track
    QSignalSpy steps(&bar, &UCvScroll::ValueChanged);
    bar.Label2_MouseDown(0);
    bar.Label2_MouseUp(0);
    // The bottom arrow has no effect at or past the maximum, and does not pull the value back to
    // 100; the top arrow then takes one step from 150, not from the maximum.
    EXPECT_EQ(bar.ucmValue(), 150);
    bar.Label2_MouseDown(1);
    bar.Label2_MouseUp(1);
    EXPECT_EQ(bar.ucmValue(), 149);
    ASSERT_EQ(steps.count(), 1);
    EXPECT_EQ(steps.at(0).at(0).toInt(), 149);
}

TEST_F(ScrollBar, ADragMovesThePositionBySlotsAndSnapsOnlyWhenItChanges) {
    bar.setUcmMax(2);
    QSignalSpy steps(&bar, &UCvScroll::ValueChanged);
    QSignalSpy drags(&bar, &UCvScroll::ValueScrollChanged);
    bar.LabelVal_MouseDown(300);  // grabbed 300 twips inside the thumb
    EXPECT_EQ(thumbColour(), UCvScroll::kThumbColor);
    // The pointer is at 1555 and the thumb's top at 255, so the handler gets 1300; less the grab
    // offset of 300, the top moves by 1000 to 1255.
    dragTo(255 + 300 + 1000);  // 1000 / 10890 of the track x 3 slots = 0.28: still position 0
    EXPECT_EQ(bar.ucmValue(), 0);
    EXPECT_DOUBLE_EQ(thumbTop(), 1255);  // left where the pointer put it
    dragTo(255 + 300 + 2000);  // 0.55: position 1
    EXPECT_EQ(bar.ucmValue(), 1);
    EXPECT_DOUBLE_EQ(thumbTop(), 3885);  // snapped to its slot
    EXPECT_EQ(drags.count(), 1);
    dragTo(255 + 300 + 20000);  // held at the bottom of the track
    EXPECT_EQ(bar.ucmValue(), 2);
    EXPECT_DOUBLE_EQ(thumbTop(), 7515);
    dragTo(-5000);
    EXPECT_EQ(bar.ucmValue(), 0);
    EXPECT_DOUBLE_EQ(thumbTop(), 255);
    bar.LabelVal_MouseUp();
    // One report for each change of position, 0 to 1, 1 to 2 and 2 to 0; the first move changed
    // none.
    EXPECT_EQ(drags.count(), 3);
    EXPECT_EQ(steps.count(), 0);  // a drag never reports as an arrow
    EXPECT_EQ(thumbColour(), UCvScroll::kThumbReleasedColor);
    dragTo(5000);  // no longer held
    EXPECT_EQ(bar.ucmValue(), 0);
}

TEST_F(ScrollBar, HalfASlotGoesToTheEvenPosition) {
    // A track of 4096 twips in four slots of 1024, so the halves are exact in single precision.
    platform::setTwipsGeometry(&bar, QRectF(0, 0, 165, 4096 + 510));
    bar.setUcmMax(3);
    bar.LabelVal_MouseDown(0);
    struct Case { double along; int32_t position; };
    // The order makes each case start from another position than it expects: 0.5 must bring the
    // value back from 2, so a move that did nothing would fail.
    for (const Case& c : {Case{1.5, 2}, Case{0.5, 0}, Case{2.5, 2}, Case{2.75, 3}}) {
        SCOPED_TRACE(c.along);
        dragTo(255 + c.along * 1024);
        EXPECT_EQ(bar.ucmValue(), c.position);
    }
    bar.LabelVal_MouseUp();
}

TEST_F(ScrollBar, TheMouseDragsTheThumb) {
    bar.setUcmMax(2);
    QSignalSpy drags(&bar, &UCvScroll::ValueScrollChanged);
    const QPoint grab(3, 10);
    QTest::mousePress(bar.LabelVal, Qt::LeftButton, {}, grab);
    // 3630 twips down is one slot: 242 pixels.
    QTest::mouseMove(bar.LabelVal, grab + QPoint(0, 242));
    // The thumb has moved down with the pointer, so in its own coordinates the pointer is at the
    // grab point again.
    QTest::mouseRelease(bar.LabelVal, Qt::LeftButton, {}, grab);
    EXPECT_EQ(bar.ucmValue(), 1);
    EXPECT_EQ(drags.count(), 1);
}

TEST_F(ScrollBar, ADisabledBarStartsNothingButFinishesWhatWasUnderWay) {
    bar.setUcmEnabled(false);
    bar.Label2_MouseDown(0);
    EXPECT_EQ(bar.ucmValue(), 0);
    EXPECT_FALSE(pressedLook(0));
    bar.Label2_MouseUp(0);
    bar.LabelVal_MouseDown(0);
    // Had the press taken hold, this would move the value far from 0: 7745 / 10890 of the track x
    // 101 slots is about 72.
    dragTo(8000);
    EXPECT_EQ(bar.ucmValue(), 0);

    bar.setUcmEnabled(true);
    bar.Label2_MouseDown(0);
    bar.setUcmEnabled(false);
    ticks.advance(2000);  // the ticks are ignored
    // The one step is from the press, made while the bar was still enabled.
    EXPECT_EQ(bar.ucmValue(), 1);
    bar.Label2_MouseUp(0);
    EXPECT_FALSE(pressedLook(0));

    bar.setUcmEnabled(true);
    bar.setUcmMax(2);
    bar.setUcmValue(0);
    bar.LabelVal_MouseDown(0);
    bar.setUcmEnabled(false);
    // The thumb was grabbed before the bar was disabled, so the drag still counts: 2000 / 10890 x
    // 3 slots is 0.55, position 1.
    dragTo(255 + 2000);
    EXPECT_EQ(bar.ucmValue(), 1);
    bar.LabelVal_MouseUp();
}

}  // namespace
