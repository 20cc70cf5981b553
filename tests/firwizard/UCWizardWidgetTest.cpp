// The graph control as the user meets it: typed zero-adjust values, the held threshold
// buttons, clicks on check-box labels and drags of the zero line, offscreen.
#include "editor/firwizard/UCWizard.h"
#include "platform/ui/ClickableLabel.h"
#include "tests/support/Gestures.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SteppedTicks.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using editor::firwizard::UCWizard;

namespace {

std::vector<double> zeros(size_t n) { return std::vector<double>(n, 0.0); }

// The entry is driven by key events, and three things are compared after each step: the text
// shown, the model's value and the SendZeroAdjust events counted by the spy.
TEST(UCWizardWidget, TypedZeroAdjustIsLimitedAndRaisedOnce) {
    testsupport::ScriptedMessageBoxes boxes;
    UCWizard graph;
    graph.wzZeroAdjust(-1, 2.0);
    // The spy is attached after the starting value is set, so the counts below cover typed input
    // alone.
    QSignalSpy events(&graph, &UCWizard::SendZeroAdjust);
    EXPECT_EQ(graph.TextZeroOffset->text(), "2");

    // 45 lies above the upper limit, so the event, the entry and the model must all carry 30, and
    // no box appears.
    testsupport::typeInto(graph.TextZeroOffset, "45");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0][0].toDouble(), 30.0);
    EXPECT_EQ(graph.TextZeroOffset->text(), "30");
    EXPECT_EQ(graph.model().ZeroOffsetDb, 30.0);
    EXPECT_TRUE(boxes.shown().empty());

    // A lone minus sign can be typed but does not parse, so the entry falls back to the last
    // accepted value, 30.
    testsupport::typeInto(graph.TextZeroOffset, "-");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Wrong value");
    EXPECT_EQ(boxes.shown()[0].title, "Warning");
    EXPECT_EQ(graph.TextZeroOffset->text(), "30");
    EXPECT_EQ(events.size(), 1) << "no event for a text that is no number";

    // A letter is refused with the same box and never reaches the entry.
    graph.TextZeroOffset->setText("1");
    // The entry returns to the accepted 30, not to the unconfirmed "1" put there by setText.
    QTest::keyClick(graph.TextZeroOffset, Qt::Key_A);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(graph.TextZeroOffset->text(), "30");

    // A typed "." or "," becomes the user's separator, "." here.
    graph.TextZeroOffset->clear();
    QTest::keyClicks(graph.TextZeroOffset, "-4,5");
    EXPECT_EQ(graph.TextZeroOffset->text(), "-4.5");
    // Return commits the text; typing and commit together add a single event, taking the count
    // from 1 to 2.
    QTest::keyClick(graph.TextZeroOffset, Qt::Key_Return);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1][0].toDouble(), -4.5);
}

TEST(UCWizardWidget, HeldThresholdButtonRepeatsAndRedrawsOnceAtRelease) {
    testsupport::SteppedTicks ticks;
    UCWizard graph;
    // Redraws are counted from this baseline, so any made during construction do not matter.
    const int redraws = graph.model().redrawCount;
    // The press itself steps once, from -80 to -79, before any time passes.
    graph.LblUpdownPrecision_MouseDown(0);
    EXPECT_EQ(graph.LblThrPhase->text(), "-79");
    ticks.advance(499);
    EXPECT_EQ(graph.LblThrPhase->text(), "-79");
    // This completes 500 ms, the delay before the first repeat.
    ticks.advance(1);
    EXPECT_EQ(graph.LblThrPhase->text(), "-78");
    // From -78 to the top at -40 takes 38 steps, and 5000 ms leaves time to spare, so the limit is
    // what ends the climb.
    ticks.advance(50 * 100);
    EXPECT_EQ(graph.LblThrPhase->text(), "-40") << "the repeat stops at the top";
    EXPECT_EQ(graph.model().redrawCount, redraws) << "no redraw while held";
    graph.LblUpdownPrecision_MouseUp();
    EXPECT_EQ(graph.model().redrawCount, redraws + 1);
    EXPECT_EQ(graph.model().ThrPhaseDb, -40);
    ticks.advance(1000);
    EXPECT_EQ(graph.model().ThrPhaseDb, -40);
}

TEST(UCWizardWidget, LabelClickTogglesLikeTheBox) {
    UCWizard graph;
    const std::vector<double> f{20, 20000}, v = zeros(2);
    graph.model().LoadSamplesIR(0, v, f, v, f, v, v, {0, 1}, 0);
    graph.model().LoadSamplesFIR(0, v, f, v, f, v, v, {0, 1}, 0);
    graph.model().LoadSamplesIRFIR(0, v, f, v, f, v, v, {0, 1}, 0);
    graph.model().LoadSamplesTarget(0, v, f);
    // The flags use -1 for shown and 0 for hidden.
    graph.ResetFlags(0, -1);
    graph.show();
    ASSERT_TRUE(graph.LblFCheck[2]->isVisible());
    QTest::mouseClick(graph.LblFCheck[2], Qt::LeftButton);
    EXPECT_EQ(graph.model().fShown[2], 0);
    // The box must flip the same flag the label just cleared, taking it from 0 back to -1.
    QTest::mouseClick(graph.ImgFCheck[2], Qt::LeftButton);
    EXPECT_EQ(graph.model().fShown[2], -1);
}

TEST(UCWizardWidget, DraggingTheHandleRaisesOneEventPerMove) {
    UCWizard graph(1.25);
    graph.wzZeroAdjust(-1, 0.0);
    graph.show();
    QSignalSpy events(&graph, &UCWizard::SendZeroAdjust);
    ASSERT_TRUE(graph.ImageDrag->isVisible());
    // Widget y grows downward, so both moves go up, 4 pixels each, and must raise the offset.
    testsupport::dragThrough(graph.ImageDrag, QPoint(3, 8), {QPoint(3, 4), QPoint(3, 0)});
    ASSERT_EQ(events.size(), 2);
    // 4 widget pixels up are 5 drawing pixels at 125 %; 338 x 1.25 / 30 pixels per dB.
    const double pxPerDb = 338 * 1.25 / 30;
    // The scale is 422.5 / 30, about 14.08 pixels per dB, so the first move gives about 0.355 dB.
    EXPECT_NEAR(events[0][0].toDouble(), 5 / pxPerDb, 1e-4);
    EXPECT_GT(events[1][0].toDouble(), events[0][0].toDouble());
}

}  // namespace
