// The calculate plot's tools offscreen: real clicks, keys and drags on the control, the drag
// timer stepped by the test, the warning box scripted.
#include "CalcPlotFixture.h"

#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Locale.h"
#include "tests/support/Gestures.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SteppedTicks.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/widgets/frmImages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <memory>

using namespace zaz::plots;

namespace {

// The arguments follow QMouseEvent: the button that caused the event, then the buttons held. A
// move therefore has NoButton first and the dragging button second, and a release has NoButton as
// the held state.
constexpr auto mouse = testsupport::sendMouse;

// Holds the plot as a member, so that TearDown decides when it ends. The ranges are the same for
// the three rows, and the expected numbers in the tests are worked out from them.
class PlotToolsWidget : public ::testing::Test {
protected:
    void SetUp() override {
        calcplot::resetAll();
        platform::Locale::reset();
        for (size_t row = 0; row < 3; ++row) {
            plotRanges().PlotRangeMagnitude[row] = {10, 22000, 0, 0, -15, 15};
            plotRanges().PlotRangeTime[row] = {0, 0.1, 0, 0, 0, 0};
            plotRanges().PlotRangePhaseUnwrapped[row] = {0, 0, -360, 360, -360, 360};
            plotRanges().PlotRangeGroupDelay[row] = {0, 0, -10, 10, -10, 10};
        }
    }
    void TearDown() override {
        // The plot goes first, so that none is alive while the shared state and the locale are put
        // back.
        plot.reset();
        calcplot::resetAll();
        platform::Locale::reset();
    }

    // Unlike a plot that is fed with curves, this one draws from the start, because InitPlot gets
    // true. The fixture keeps ownership, so a second call would destroy the first plot and leave
    // its reference dangling.
    UCPlotCalcolate& makePlot(int16_t type) {
        plot = std::make_unique<UCPlotCalcolate>();
        plot->show();
        plot->resize(1084, 341);  // Pic 1038 x 296
        plot->set_ucPlotIdx(0);
        EXPECT_TRUE(plot->InitCurve(4, 9, 6, 6, 6));
        plot->InitPlot(0, type, true);
        // Starts the undo history at the ranges just set, so a later undo leads back to them.
        plot->ReInitUndo();
        return *plot;
    }
    static PlotRangeRecord& magnitude() { return plotRanges().PlotRangeMagnitude[0]; }

    std::unique_ptr<UCPlotCalcolate> plot;
};

}  // namespace

TEST_F(PlotToolsWidget, OnTheWrappedPhaseOnlyLinLogReacts) {
    UCPlotCalcolate& p = makePlot(2);
    const std::vector<QWidget*> fixed{p.ImageToOriginal, p.ImageZoom, p.ImageShift, p.ImageZoomX[0], p.ImageZoomX[1],
                                      p.ImageAdapt, p.ImageUndoRedo[0], p.ImageUndoRedo[1], p.Image1[0], p.Image1[1]};
    for (QWidget* tool : fixed) {
        SCOPED_TRACE(tool->objectName().toStdString());
        EXPECT_FALSE(tool->isEnabled());
        // Clicks the disabled tools as well, so that the checks below prove that no mode was
        // switched and no limit box opened.
        QTest::mouseClick(tool, Qt::LeftButton);
    }
    EXPECT_FALSE(p.model().ZoomMode || p.model().ShiftMode);
    EXPECT_FALSE(p.Text1[0]->isVisible() || p.Text1[1]->isVisible());
    QTest::mouseClick(p.ImageLinLog[1], Qt::LeftButton);
    EXPECT_EQ(p.model().LinLogFlags[2], 1);
    // No zoom or shift mode is on, so a press in the picture must not begin a drag.
    mouse(p.Pic, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(p.model().Dragging);
    // Row 148 is the middle of 296 rows, which is 0 degrees on the wrapped phase. The move carries
    // no button, and the readout still appears until the release.
    mouse(p.Pic, QEvent::MouseMove, {100, 148}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(p.LabelShowAxis->isVisible());
    EXPECT_TRUE(p.LabelShowAxis->text().startsWith(QStringLiteral("y:0'; x:")));
    mouse(p.Pic, QEvent::MouseButtonRelease, {100, 148}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(p.LabelShowAxis->isVisible());
    // Back on a scaled type the tools work again, the modes as they were.
    p.set_ucPlotType(1);
    QTest::mouseClick(p.ImageZoom, Qt::LeftButton);
    EXPECT_TRUE(p.model().ZoomMode);
    EXPECT_TRUE(p.Text1[0]->isVisible());
}

TEST_F(PlotToolsWidget, ToolTipsInBothLanguagesAndModesAcrossTypes) {
    // Type, language and the three expected tips. For type 0 the range tools work on X and for the
    // other types on Y, which the tips have to follow.
    struct Case { int16_t type, language; const char* original; const char* shift; const char* maximum; };
    const Case cases[] = {{0, 0, "X to original", "X Shift", "X Max [ms]"},
                          {3, 0, "Y to original", "Y Shift", "Y Max [Deg]"},
                          {1, 1, "T 到原始", "移动 Y", "最大 Y [dB]"},
                          {0, 1, "X 到原始", "移动 X", "最大 X [ms]"}};
    UCPlotCalcolate& p = makePlot(1);
    // Switched on once before the loop; the mode must then survive the changes of type and
    // language.
    QTest::mouseClick(p.ImageShift, Qt::LeftButton);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.original);
        // The language goes in before the type is set, so the tips are read after a type change
        // made under the new language.
        zaz::installLanguageTable({}, c.language);
        p.set_ucPlotType(c.type);
        EXPECT_EQ(p.ImageToOriginal->toolTip(), QString::fromUtf8(c.original));
        EXPECT_EQ(p.ImageShift->toolTip(), QString::fromUtf8(c.shift));
        EXPECT_EQ(p.Text1[1]->toolTip(), QString::fromUtf8(c.maximum));
        // Lin/log names the axis that the range tools leave alone: Y on the time plot, X on the
        // others.
        EXPECT_EQ(p.ImageLinLog[0]->toolTip(), c.type == 0 ? QStringLiteral("Y Log") : QStringLiteral("X Log"));
        EXPECT_TRUE(p.model().ShiftMode);
        // The lit shift picture has two forms, 3 for the horizontal tool and 1 for the vertical
        // one. Equal cache keys mean that the very same stored pixmap is shown, not merely a
        // similar one.
        const QPixmap lit = zaz::pictureStore().Picture(zaz::frmImages::Tool::ImageShift, c.type == 0 ? 3 : 1);
        EXPECT_EQ(p.ImageShift->picture().cacheKey(), lit.cacheKey());
    }
    // Zoom and shift exclude each other: switching one on must switch the other off.
    QTest::mouseClick(p.ImageZoom, Qt::LeftButton);
    EXPECT_TRUE(p.model().ZoomMode);
    EXPECT_FALSE(p.model().ShiftMode);
}

TEST_F(PlotToolsWidget, MovesWithinATickMakeOneStepAndALateMoveIsDropped) {
    // Time passes for the drag only when the test advances it, which makes the moment of each step
    // exact.
    testsupport::SteppedTicks ticks;
    UCPlotCalcolate& p = makePlot(1);
    magnitude().YMin = -50, magnitude().YMax = 10;  // 296 rows for 60 dB
    // The limits were written straight into the shared record, so a redraw has to bring the
    // mapping in line before rows are turned into dB.
    p.RedrawPlot();
    QTest::mouseClick(p.ImageShift, Qt::LeftButton);
    mouse(p.Pic, QEvent::MouseButtonPress, {300, 100}, Qt::RightButton, Qt::RightButton);  // right as left
    const uint64_t drawn = p.model().drawCount;
    // Three moves within one tick: the last position alone counts, 174 - 100 = 74 rows from the
    // press.
    for (int y : {120, 150, 174}) mouse(p.Pic, QEvent::MouseMove, {300, y}, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(p.model().drawCount, drawn);  // nothing until the tick
    ticks.advance(calcPlotSettings().dragTickMs);
    EXPECT_EQ(p.model().drawCount, drawn + 1);
    // 74 rows down at 296 / 60 rows a dB: -15 dB.
    EXPECT_DOUBLE_EQ(p.model().MagnitudeShift, -15);
    EXPECT_EQ(p.LabelShowAxis->text(), QStringLiteral("-15dB"));
    // Dragging the curves down by 15 dB moves the visible window up, so the lower limit in the box
    // goes from -50 to -50 + 15 = -35.
    EXPECT_EQ(p.Text1[0]->text(), QStringLiteral("-35"));
    EXPECT_EQ(p.LabelShowAxis->geometry().right(), p.Pic->geometry().right());
    mouse(p.Pic, QEvent::MouseMove, {300, 250}, Qt::NoButton, Qt::RightButton);
    // Stops one millisecond short of the next tick, so the move to row 250 is still waiting when
    // the button is released.
    ticks.advance(calcPlotSettings().dragTickMs - 1);
    mouse(p.Pic, QEvent::MouseButtonRelease, {300, 250}, Qt::RightButton, Qt::NoButton);
    // Goes past the moment at which the waiting tick was due. Shift and draw count must stay as
    // they were, so the release has discarded that move.
    ticks.advance(10);
    EXPECT_DOUBLE_EQ(p.model().MagnitudeShift, -15);
    EXPECT_EQ(p.model().drawCount, drawn + 1);
    EXPECT_FALSE(p.LabelShowAxis->isVisible());
}

TEST_F(PlotToolsWidget, ABoxDrawnWithTheMouseZoomsOnTheDefaultDragTimer) {
    // The event loop's own timer at its default interval, as the program runs it.
    UCPlotCalcolate& p = makePlot(4);
    QTest::mouseClick(p.ImageZoom, Qt::LeftButton);
    // The box is drawn upwards, from row 222 to row 74, yet the readout gives the upper limit
    // first. The ten pixels sideways play no part, since this type zooms on Y.
    mouse(p.Pic, QEvent::MouseButtonPress, {500, 222}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(p.LineAreaSelect[0]->isVisible());
    mouse(p.Pic, QEvent::MouseMove, {510, 74}, Qt::NoButton, Qt::LeftButton);
    // Waits for the text and not for a fixed time, because the real timer decides when the step
    // comes. At 20 ms over 296 rows, row 74 is 10 - 74 * 20 / 296 = 5 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.LabelShowAxis->text() == QStringLiteral("y0=5ms; y1=-5ms"); }, 2000))
        << p.LabelShowAxis->text().toStdString();
    // Rows 74 and 222 of 296 show 5 and -5 ms.
    EXPECT_EQ(p.LineAreaSelect[0]->geometry(), QRect(0, 74, 1039, 1));
    EXPECT_EQ(p.LineAreaSelect[1]->geometry().top(), 222);
    // The release applies the box: its two lines become the new limits and disappear.
    mouse(p.Pic, QEvent::MouseButtonRelease, {510, 74}, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(plotRanges().PlotRangeGroupDelay[0].YMax, 5);
    EXPECT_DOUBLE_EQ(plotRanges().PlotRangeGroupDelay[0].YMin, -5);
    EXPECT_FALSE(p.LineAreaSelect[0]->isVisible() || p.LineAreaSelect[1]->isVisible());
    EXPECT_EQ(p.Text1[0]->text(), QStringLiteral("-5"));
    // One step of undo is enough to bring back the limit of 10 that stood before the zoom.
    QTest::mousePress(p.ImageUndoRedo[0], Qt::LeftButton);
    QTest::mouseRelease(p.ImageUndoRedo[0], Qt::LeftButton);
    EXPECT_DOUBLE_EQ(plotRanges().PlotRangeGroupDelay[0].YMax, 10);
}

TEST_F(PlotToolsWidget, TypedLimitsTheWarningAndACommaLocale) {
    testsupport::ScriptedMessageBoxes boxes;
    UCPlotCalcolate& p = makePlot(1);
    p.Text1[1]->setFocus();
    p.Text1[1]->selectAll();
    // The digits are accepted and the letter raises the warning, after which the box drops the
    // whole entry and shows the stored limit.
    QTest::keyClicks(p.Text1[1], QStringLiteral("12a"));
    // Fatal, because the next lines read the first recorded box.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Wrong value"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("PLOT"));
    EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Warning);
    EXPECT_EQ(p.Text1[1]->text(), QStringLiteral("15"));  // the stored limit back
    // The paste shortcut is turned away with the same warning, so the count goes up by one.
    QTest::keyClick(p.Text1[1], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(boxes.shown().size(), 2u);

    p.Text1[1]->selectAll();
    QTest::keyClicks(p.Text1[1], QStringLiteral("9.5"));
    // Return is what stores the typed number; the count of two boxes shows that the decimal point
    // was accepted without a warning.
    QTest::keyClick(p.Text1[1], Qt::Key_Return);
    EXPECT_EQ(magnitude().YMax, 9.5);
    EXPECT_EQ(boxes.shown().size(), 2u);

    p.Text1[0]->setFocus();
    p.Text1[0]->selectAll();
    QTest::keyClick(p.Text1[0], Qt::Key_Backspace);
    QTest::keyClick(p.Text1[0], Qt::Key_Return);  // an empty box is no number
    EXPECT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(p.Text1[0]->text(), QStringLiteral("-15"));

    // With the decimal comma on, a typed point is shown as a comma, and the text must still be
    // read back as a number.
    platform::Locale::state().DecimalCommaFlag = 1;
    p.set_ucPlotType(4);
    p.Text1[0]->setFocus();
    p.Text1[0]->selectAll();
    QTest::keyClicks(p.Text1[0], QStringLiteral("1.26"));
    EXPECT_EQ(p.Text1[0]->text(), QStringLiteral("1,26"));
    QTest::keyClick(p.Text1[0], Qt::Key_Enter);
    // Group delay limits are kept to one decimal, so 1.26 is stored as 1.3 and the box is
    // rewritten to match.
    EXPECT_DOUBLE_EQ(plotRanges().PlotRangeGroupDelay[0].YMin, 1.3);
    EXPECT_EQ(p.Text1[0]->text(), QStringLiteral("1,3"));

    p.activateWindow();  // focus moves only within the active window
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    p.Text1[1]->setFocus();
    // Typed without Return, so nothing is stored. Leaving the box brings back 10 without a
    // warning, and the count stays at three.
    QTest::keyClicks(p.Text1[1], QStringLiteral("77"));
    p.Text1[0]->setFocus();  // leaving the box drops what was typed
    EXPECT_EQ(p.Text1[1]->text(), QStringLiteral("10"));
    EXPECT_EQ(boxes.shown().size(), 3u);
}

TEST_F(PlotToolsWidget, ZoomStepsAutoRangeAndOriginalFromTheButtons) {
    // The hook hands over the maximum first and the minimum second.
    calcPlotHooks().GetPeqGainRange = [] { return std::pair{3.2, -5.5}; };
    UCPlotCalcolate& p = makePlot(1);
    // Press and release are sent apart, because the lit picture is to be seen only while the
    // button is down.
    QTest::mousePress(p.ImageZoomX[1], Qt::LeftButton);
    EXPECT_EQ(p.ImageZoomX[1]->picture().cacheKey(),
              zaz::pictureStore().Picture(zaz::frmImages::Tool::ImageZoomPiu, 1).cacheKey());
    QTest::mouseRelease(p.ImageZoomX[1], Qt::LeftButton);
    // One zoom step halves the limit, from 15 to 7.5.
    EXPECT_DOUBLE_EQ(magnitude().YMax, 7.5);
    QTest::mousePress(p.ImageAdapt, Qt::LeftButton);
    QTest::mouseRelease(p.ImageAdapt, Qt::LeftButton);
    // The automatic range is widened to whole dB: -5.5 goes down to -6 and 3.2 up to 4.
    EXPECT_EQ(magnitude().YMin, -6);
    EXPECT_EQ(magnitude().YMax, 4);
    EXPECT_EQ(p.Text1[0]->text(), QStringLiteral("-6"));
    // Goes back to the limits from the start, past both the zoom step and the automatic range.
    QTest::mouseClick(p.ImageToOriginal, Qt::LeftButton);
    EXPECT_EQ(magnitude().YMax, 15);

    // Each type's picture, tool row included, for a look by eye.
    const QDir folder(QCoreApplication::applicationDirPath());
    const char* names[5] = {"time", "magnitude", "phase", "unwrapped", "groupdelay"};
    for (int16_t type = 0; type < 5; ++type) {
        p.set_ucPlotType(type);
        EXPECT_TRUE(p.grab().toImage().save(folder.filePath(QString("CalcPlotTools_%1.png").arg(QLatin1String(names[type])))));
    }
}

TEST_F(PlotToolsWidget, LogToLinPlacesTheCorrectionRangeCursorsAgain) {
    std::vector<double> placed;
    calcPlotHooks().SetCursorCorr = [&](PlotCalcolateModel& m, int16_t kind, double fMin, double fMax) {
        // The scale is read at the moment of the call, so the test can tell whether the new axis
        // was in place before the cursors were set.
        placed = {double(kind), fMin, fMax, m.Mapping.XScale};
    };
    calcPlotShared().CorrCurveView = {-1, 0};
    // The first two numbers are the frequencies that must reach the hook unchanged as fMin and
    // fMax for kind 0.
    calcPlotShared().TextFreqMinMax = {40, 16000, 0, 0};
    UCPlotCalcolate& p = makePlot(1);
    QTest::mouseClick(p.ImageLinLog[1], Qt::LeftButton);
    // The vector stays empty if the hook is not called, so the test must stop before it is
    // indexed.
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_EQ(placed[0], 0);
    EXPECT_EQ(placed[1], 40);
    EXPECT_EQ(placed[2], 16000);
    // The linear axis spans 22000 - 10 = 21990 Hz over 1038 pixels, about 0.047 pixels per Hz.
    EXPECT_DOUBLE_EQ(placed[3], 1038.0 / 21990);  // pixels per Hz: the linear axis is drawn already
    EXPECT_EQ(p.ImageLinLog[1]->picture().cacheKey(),
              zaz::pictureStore().Picture(zaz::frmImages::Tool::ImageLin, 1).cacheKey());
}
