/*
 * Checks the two-box stepper: what a press, a hold and a release do to its value, which calls
 * raise UpDownClick, and where the boxes and arrows lie. Time is advanced by hand through
 * SteppedTicks, so a hold of many seconds runs without waiting and ends on an exact millisecond. A
 * press steps at once and then every 200 ms until the release, a bound or disabling stops it. Box
 * 0 steps down and box 1 up, and the signal carries that box number with the new value.
 */
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCUpDown.h"
#include "tests/support/SteppedTicks.h"
#include "tests/support/HandPointer.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::UCUpDown;
using platform::twipsGeometry;

struct Step { int16_t direction, value; };

// Reads the recorded signals in the order they were raised: argument 0 is the direction, argument
// 1 the value after the step.
std::vector<Step> stepsOf(const QSignalSpy& spy) {
    std::vector<Step> steps;
    for (const QList<QVariant>& event : spy) steps.push_back({event.at(0).value<int16_t>(), event.at(1).value<int16_t>()});
    return steps;
}

// The main window's steppers are 285 x 255 twips.
class UpDown : public ::testing::Test {
protected:
    void init(int16_t min, int16_t max, int16_t value) {
        upDown.Inizialize(min, max, value, true, 285, 255);
        upDown.show();
    }
    // The pressed fill is the colour that a button shows at status 1.
    bool pressedLook(int box) const { return upDown.Shape2[size_t(box)]->fillColor() == 0x1CA0FA; }
    QPoint centreOf(int box) const {
        // Label1 is a rectangle in twips, not a widget, so its centre has to be turned into pixels
        // before QTest can click there.
        const QRectF area = upDown.Label1[size_t(box)];
        return QPoint(platform::pixelsOf(area.center().x()), platform::pixelsOf(area.center().y()));
    }

    // Declared before the stepper, so it is constructed first and destroyed last, and the stepper
    // lives wholly within the stepped time.
    testsupport::SteppedTicks ticks;
    UCUpDown upDown;
};

TEST_F(UpDown, AHeldBoxStepsAtThePressAndEvery200MsCarryingItsDirection) {
    init(0, 30, 10);
    QSignalSpy events(&upDown, &UCUpDown::UpDownClick);
    QTest::mousePress(&upDown, Qt::LeftButton, {}, centreOf(0));
    EXPECT_TRUE(pressedLook(0));
    ticks.advance(199);
    // The press itself took 10 to 9. At 199 ms the first repeat is still one millisecond away.
    EXPECT_EQ(upDown.UpDownVal, 9);
    // Reaches 200 ms and then 400 ms, giving two repeats: 8 and 7.
    ticks.advance(1 + 200);
    QTest::mouseRelease(&upDown, Qt::LeftButton, {}, centreOf(0));
    EXPECT_FALSE(pressedLook(0));
    // Five intervals pass after the release without a step, so the release ends the repeat and not
    // just the pressed look.
    ticks.advance(1000);
    EXPECT_EQ(upDown.UpDownVal, 7);
    QTest::mousePress(&upDown, Qt::LeftButton, {}, centreOf(1));
    ticks.advance(200);
    QTest::mouseRelease(&upDown, Qt::LeftButton, {}, centreOf(1));
    const std::vector<Step> steps = stepsOf(events);
    const std::vector<Step> expected{{0, 9}, {0, 8}, {0, 7}, {1, 8}, {1, 9}};
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].direction, expected[i].direction);
        EXPECT_EQ(steps[i].value, expected[i].value);
    }
}

TEST_F(UpDown, TheTargetLevelHeldFromZeroReaches200After199RepeatsAndStays) {
    init(0, 200, 0);
    QSignalSpy events(&upDown, &UCUpDown::UpDownClick);
    upDown.Label1_MouseDown(1);
    EXPECT_EQ(upDown.UpDownVal, 1);
    // 39600 ms hold 198 repeats, which with the step at the press make 199. The next interval
    // brings the last step, so the bound is reached after 199 x 200 = 39800 ms.
    ticks.advance(39800 - 200);
    EXPECT_EQ(upDown.UpDownVal, 199);
    ticks.advance(200);  // 39.8 s after the press
    EXPECT_EQ(upDown.UpDownVal, 200);
    ticks.advance(10000);
    upDown.Label1_MouseUp(1);
    EXPECT_EQ(upDown.UpDownVal, 200);
    // One event for each change of value; the 10 seconds held at the bound add none.
    EXPECT_EQ(events.count(), 200);
}

TEST_F(UpDown, APressAtABoundDoesNothing) {
    struct Case { const char* name; int16_t box, value; };
    for (const Case& c : {Case{"left at the lower bound", 0, 1}, Case{"right at the upper bound", 1, 50}}) {
        SCOPED_TRACE(c.name);
        // Runs Inizialize again on the same stepper, so each case starts from its own value with
        // the spy made afterwards.
        init(1, 50, c.value);
        QSignalSpy events(&upDown, &UCUpDown::UpDownClick);
        upDown.Label1_MouseDown(c.box);
        EXPECT_FALSE(pressedLook(c.box));
        ticks.advance(1000);
        upDown.Label1_MouseUp(c.box);
        EXPECT_EQ(upDown.UpDownVal, c.value);
        EXPECT_EQ(events.count(), 0);
    }
}

TEST_F(UpDown, FortyNineToFiftyIsOneEvent) {
    init(1, 50, 49);
    QSignalSpy events(&upDown, &UCUpDown::UpDownClick);
    upDown.Label1_MouseDown(1);
    // Ten intervals go by, but the step at the press has already reached 50, so no repeat may
    // raise a second event.
    ticks.advance(2000);
    upDown.Label1_MouseUp(1);
    ASSERT_EQ(events.count(), 1);
    EXPECT_EQ(stepsOf(events)[0].value, 50);
}

TEST_F(UpDown, AValueOutsideTheBoundsIsSteppedBackTowardsThem) {
    init(1, 50, 1);
    upDown.SetValues(60);  // stored as given
    EXPECT_EQ(upDown.UpDownVal, 60);
    // 60 is above the upper bound of 50, so a step up is refused and the value is not pulled to
    // the bound either. A step down is allowed and moves by one, to 59.
    upDown.Label1_MouseDown(1);
    upDown.Label1_MouseUp(1);
    EXPECT_EQ(upDown.UpDownVal, 60);
    upDown.Label1_MouseDown(0);
    upDown.Label1_MouseUp(0);
    EXPECT_EQ(upDown.UpDownVal, 59);
    // The third argument is the new value, kept at -5 although the range starts at 10. Now down is
    // refused and up goes to -4.
    upDown.SetRange(10, 20, -5);
    upDown.Label1_MouseDown(0);
    upDown.Label1_MouseUp(0);
    EXPECT_EQ(upDown.UpDownVal, -5);
    upDown.Label1_MouseDown(1);
    upDown.Label1_MouseUp(1);
    EXPECT_EQ(upDown.UpDownVal, -4);
    // Unlike SetValues, this brings the value into the range at once: 25 becomes 20.
    upDown.SetValueClamped(25);
    EXPECT_EQ(upDown.UpDownVal, 20);
}

TEST_F(UpDown, OnlyTheUserRaisesEvents) {
    // The spy is made before init so that Inizialize is covered as well as the setters.
    QSignalSpy events(&upDown, &UCUpDown::UpDownClick);
    init(0, 20, 3);
    upDown.SetValues(4);
    upDown.SetRange(0, 10, 5);
    upDown.SetValueClamped(12);
    EXPECT_EQ(events.count(), 0);
}

TEST_F(UpDown, TwoBoxesWithAGapAndTheArrowsInTheirMiddle) {
    init(0, 20, 0);
    // Each box is half the width less 15 twips: 285 / 2 - 15 = 127.5. The second starts at the
    // half, 142.5, which leaves one gap between the boxes and another at the right edge.
    EXPECT_EQ(twipsGeometry(upDown.Shape2[0]), QRectF(0, 0, 127.5, 255));
    EXPECT_EQ(twipsGeometry(upDown.Shape2[1]), QRectF(142.5, 0, 127.5, 255));
    // The arrow's corner lies 15 left of and 30 above the middle of its box, at 48.75 and 97.5 for
    // the left one.
    EXPECT_EQ(twipsGeometry(upDown.Image1[0]), QRectF(127.5 / 2 - 15, 255 / 2.0 - 30, 45, 75));
    EXPECT_EQ(twipsGeometry(upDown.Image1[1]), QRectF(142.5 + 127.5 / 2 - 15, 255 / 2.0 - 30, 45, 75));
    EXPECT_EQ(upDown.Label1[1], twipsGeometry(upDown.Shape2[1]));

    // 200 twips or narrower keeps the boxes where they were, at the new height.
    upDown.Inizialize(0, 20, 0, true, 200, 300);
    EXPECT_EQ(twipsGeometry(upDown.Shape2[0]), QRectF(0, 0, 127.5, 300));
    EXPECT_EQ(twipsGeometry(upDown.Shape2[1]), QRectF(142.5, 0, 127.5, 300));
    // Above 200 twips the boxes are laid out afresh: the half is 330, and 330 - 15 = 315.
    upDown.Inizialize(0, 20, 0, true, 660, 225);
    EXPECT_EQ(twipsGeometry(upDown.Shape2[1]), QRectF(330, 0, 315, 225));
}

TEST_F(UpDown, ADisabledStepperTakesNoPressAndLetsGoOfAHeldOne) {
    init(0, 30, 5);
    upDown.Enabled(false);
    EXPECT_EQ(upDown.cursor().shape(), Qt::ArrowCursor);
    QSignalSpy events(&upDown, &UCUpDown::UpDownClick);
    upDown.Label1_MouseDown(1);
    EXPECT_EQ(events.count(), 0);
    upDown.Enabled(true);
    EXPECT_TRUE(testsupport::isHandPointer(upDown.cursor()));
    upDown.Label1_MouseDown(1);
    // Disabling during a hold must itself end the repeat and clear the pressed look; otherwise
    // enabling again would let the value run on past 6.
    upDown.Enabled(false);  // the release will never come
    upDown.Enabled(true);
    ticks.advance(2000);
    EXPECT_EQ(upDown.UpDownVal, 6);
    EXPECT_FALSE(pressedLook(1));
}

TEST(UpDownVertical, TheUpperBoxStepsUp) {
    // Made before the stepper for the same reason as in the fixture.
    testsupport::SteppedTicks ticks;
    UCUpDown arrows(nullptr, UCUpDown::Look::Vertical);
    arrows.Inizialize(0, 100, 50, true, 150, 270);
    arrows.show();
    EXPECT_EQ(twipsGeometry(arrows.Shape2[1]), QRectF(0, 0, 150, 127.5));
    // The lower box starts on a whole pixel and ends on the stepper's last row, not one past it.
    EXPECT_EQ(twipsGeometry(arrows.Shape2[0]), QRectF(0, 150, 150, 120));
    // QRect::bottom is the last row inside the rectangle, so equal bottoms mean that the box fills
    // the stepper to its edge. In pixels it covers rows 10 to 17 of 18.
    EXPECT_EQ(arrows.Shape2[0]->geometry().bottom(), arrows.rect().bottom());
    QTest::mouseClick(&arrows, Qt::LeftButton, {}, QPoint(arrows.width() / 2, 2));
    EXPECT_EQ(arrows.UpDownVal, 51);
    // Two pixels up from the height of 18 is row 16, inside the lower box.
    QTest::mouseClick(&arrows, Qt::LeftButton, {}, QPoint(arrows.width() / 2, arrows.height() - 2));
    EXPECT_EQ(arrows.UpDownVal, 50);
}

}  // namespace
