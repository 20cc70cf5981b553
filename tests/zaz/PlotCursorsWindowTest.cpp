// The calculate plots' cursors in the running window: the window started as the program starts
// it, its ZAZ page shown, cursors pressed, moved and released with the mouse, the drag timer
// stepped; what the rows, the engine's objects and the other plots then hold.
#include "platform/audio/ZazEngine.h"
#include "tests/support/HandPointer.h"
#include "tests/zaz/GridGestures.h"
#include "tests/zaz/ProgramWindowFixture.h"
#include "platform/ui/Locale.h"
#include "platform/ui/UCCombo.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SteppedTicks.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ModZAZHook.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/plots/cursors/CursorWidgets.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionOptions.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/GridTables.h"
#include "zaz/state/StateFiles.h"
#include "zaz/widgets/GridTab.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QApplication>
#include <QImage>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using zaz::FrmWizZunfeld;
namespace S = zaz::state;
namespace L = zaz::ZazLink;
namespace P = zaz::plots;
namespace Hook = zaz::ModZAZHook;

// A pointer held on a cursor: it stays where the user's hand takes it while the cursor moves under
// it, so each event is told in the cursor's coordinates of the moment.
class Hand {
public:
    // A press `fromTheSystem` comes as the window system's does, focus handling included.
    Hand(QWidget* cursor, QPointF inside, Qt::MouseButton button = Qt::LeftButton, bool fromTheSystem = false)
        : m_cursor(cursor), m_at(cursor->mapToParent(inside)), m_button(button) {
        if (fromTheSystem) QTest::mousePress(cursor, button, Qt::NoModifier, inside.toPoint());
        else send(QEvent::MouseButtonPress, m_button, m_button);
    }
    void moveBy(double dx, double dy) {
        m_at += QPointF(dx, dy);
        send(QEvent::MouseMove, Qt::NoButton, m_button);
    }
    void release() { send(QEvent::MouseButtonRelease, m_button, Qt::NoButton); }

private:
    void send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local = m_at - QPointF(m_cursor->pos());
        QMouseEvent event(type, local, m_cursor->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(m_cursor, &event);
    }
    QWidget* m_cursor;
    QPointF m_at;  // in the picture's pixels
    Qt::MouseButton m_button;
};

class CursorsWindow : public zaz::test::ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        L::state().ZazDeviceRecord.Kind = 5;
    }
    // The window as the program starts it, on its ZAZ page with all three plots on show.
    FrmWizZunfeld& open() {
        ProgramWindowTest::open();
        window->UCBtnSelPage_ButtonClick(2);
        window->LoadnPlot(2);
        QApplication::processEvents();
        window->gAudio().gZaz()->clearJournal();
        return *window;
    }
    P::UCPlotCalcolate& plot(int i) { return *window->UCPlot1[size_t(i)]; }
    // Every plot on the magnitude type, as the user picks it in the plot-type pop-up.
    void allMagnitude() {
        for (int i = 0; i < 3; ++i) plot(i).MenuPlotType(1);
    }
    // Target PEQ row n in use, enabled and selected, its filter at hz and db; the grid's selection
    // then shows the markers on every plot.
    void selectTargetPeq(int16_t n, double hz, double db) {
        // The user has the Target and PostEQ traces shown in each plot's trace selector.
        for (int i = 0; i < 3; ++i)
            for (int16_t trace : {4, 7}) plot(i).model().TraceTables[1][size_t(trace)].visible = -1;
        auto& row = S::gridTables().TabEQTarget.Rows[size_t(n)];
        row = {num(hz), num(db), "1", -1, -1, -1};
        S::gridTables().TabEQTarget.LastRow = std::max<int16_t>(S::gridTables().TabEQTarget.LastRow, n);
        auto& filter = S::correctionState().ZazSetup.target.filters[size_t(n)];
        filter.frequency = hz, filter.gain = db, filter.on = true, filter.q = 1;
        for (int i = 0; i < 3; ++i) {
            plot(i).set_ucShowCursor(true);
            plot(i).SetFocusPEQ(n);
        }
    }
    static std::string num(double v) { return platform::Locale::numberText(v).toStdString(); }
    static double column(const P::UCPlotCalcolate& p, double hz) {
        const P::PlotCalcolateModel& m = p.model();
        return *P::FreqToPixelX({m.FrequencyScale, m.LinLogFlags[size_t(m.ucPlotType())], m.Pic.width}, hz);
    }
    static double freqAt(const P::UCPlotCalcolate& p, double x) {
        const P::PlotCalcolateModel& m = p.model();
        return *P::PixelXToFreq({m.FrequencyScale, m.LinLogFlags[size_t(m.ucPlotType())], m.Pic.width}, x);
    }
    // A line's frequency as the read-out writes it: to a tenth, then to whole hertz.
    static double wholeHz(double hz) { return std::nearbyint(std::nearbyint(hz * 10) / 10); }
    static void magnitudeRange(double low, double high) {
        for (auto& row : P::plotRanges().PlotRangeMagnitude) row = {10, 22000, low, high, low, high};
    }
    // Where the marker of a value stands on a plot: its centre, from the plot's own axis.
    static QPointF peqCentre(const P::UCPlotCalcolate& p, double hz, double db) {
        const P::PlotCalcolateModel& m = p.model();
        const P::FrequencyAxisPixels axis{m.FrequencyScale, m.LinLogFlags[1], m.Pic.width};
        return {*P::FreqToPixelX(axis, hz), P::GainToPixelY(m.Pic.height, db)};
    }
    static QPointF centreOf(const QWidget* marker) { return QPointF(marker->pos()) + QPointF(4, 4); }
    // The marker's widget stands on whole pixels: its centre's place rounded.
    static QPointF onPixels(QPointF centre) {
        return QPointF(std::lrint(centre.x() - 4) + 4, std::lrint(centre.y() - 4) + 4);
    }

    zaz::GridTab& grid(Hook::Grid g) { return *window->calculateGrids[size_t(g)]; }
    // The window in front, so that the keyboard focus moves between its controls as for a user.
    void activate() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // The user has the Target and PostEQ traces shown in each plot's trace selector.
    void showPeqTraces() {
        for (int i = 0; i < 3; ++i)
            for (int16_t trace : {4, 7}) plot(i).model().TraceTables[1][size_t(trace)].visible = -1;
    }
    // A line's centre, a point's centre: pixels of the picture, as the plot placed them.
    static double lineCentre(const P::UCPlotCalcolate& p, const std::array<P::Place, 2>& lines, int i) {
        return lines[size_t(i)].left + p.model().SmoothCursorHalfWidth;
    }

    testsupport::SteppedTicks ticks;
    testsupport::ScriptedMessageBoxes boxes;
};

using zaz::test::pick;
using zaz::test::typeRow;

TEST_F(CursorsWindow, TargetPeqMarkersShowOnlyForASelectedEnabledRowOnMagnitude) {
    open();
    P::UCPlotCalcolate& magnitude = plot(1);  // the start shows time, magnitude, wrapped phase
    ASSERT_EQ(magnitude.ucPlotType(), 1);
    auto& table = S::gridTables().TabEQTarget;
    table.Rows[3] = {"500", "6", "1", -1, -1, 0};  // in use, enabled, not selected
    table.Rows[4] = {"800", "2", "1", -1, 0, 0};   // in use, not enabled
    table.LastRow = 4;
    auto& filters = S::correctionState().ZazSetup.target.filters;
    filters[3].frequency = 500, filters[3].gain = 6;
    magnitude.set_ucShowCursor(true);
    EXPECT_FALSE(magnitude.LabelTarget[3]->isVisible()) << "no row selected";
    selectTargetPeq(2, 1000, -3.5);
    EXPECT_TRUE(magnitude.LabelTarget[2]->isVisible());
    EXPECT_TRUE(magnitude.LabelTarget[3]->isVisible());
    EXPECT_FALSE(magnitude.LabelTarget[4]->isVisible());
    EXPECT_FALSE(plot(0).LabelTarget[2]->isVisible()) << "the time plot shows no PEQ";
    EXPECT_EQ(centreOf(magnitude.LabelTarget[2]), onPixels(peqCentre(magnitude, 1000, -3.5)));
    EXPECT_EQ(centreOf(magnitude.ShapeTarget[3]), onPixels(peqCentre(magnitude, 500, 6)));
    // The selected one filled with the Target colour, the other black.
    const uint32_t target = zaz::ModZAZPlotCalcolate::state().CurvePalette[8];
    EXPECT_EQ(magnitude.ShapeTarget[2]->fill(), target);
    EXPECT_EQ(magnitude.ShapeTarget[3]->fill(), 0u);
    // The Target trace switched off hides them.
    magnitude.model().TraceTables[1][4].visible = 0;
    magnitude.set_ucPlotEnabled(true);
    EXPECT_FALSE(magnitude.LabelTarget[2]->isVisible());
}

TEST_F(CursorsWindow, ATargetPeqDragReachesRowEngineAndTheOtherPlots) {
    FrmWizZunfeld& w = open();
    allMagnitude();
    selectTargetPeq(2, 1000, -3.5);
    P::UCPlotCalcolate& dragged = plot(0);
    QWidget* marker = dragged.LabelTarget[2];
    ASSERT_TRUE(marker->isVisible());

    Hand hand(marker, QPointF(4, 4));
    EXPECT_EQ(S::correctionState().CurTargetPeq, 2);
    EXPECT_TRUE(handOvers().empty()) << "a press only selects";
    EXPECT_TRUE(dragged.LabelShowAxis->isVisible());
    // Two moves before the tick: one step with the last, the hand 10 right and 15 up in all.
    hand.moveBy(-30, 5);
    hand.moveBy(40, -20);
    EXPECT_EQ(centreOf(marker), onPixels(peqCentre(dragged, 1000, -3.5))) << "moves wait for the tick";
    ticks.advance(10);
    const auto& filter = S::correctionState().ZazSetup.target.filters[2];
    EXPECT_EQ(handOvers(), std::vector<std::string>{"SetTarget"});
    // The step's values: the marker's new centre read back, one decimal each.
    const QPointF centre = centreOf(marker);
    EXPECT_NEAR(centre.x(), peqCentre(dragged, 1000, -3.5).x() + 10, 1);
    EXPECT_NEAR(centre.y(), peqCentre(dragged, 1000, -3.5).y() - 15, 1);
    EXPECT_GT(filter.frequency, 1000);
    EXPECT_GT(filter.gain, -3.5);
    EXPECT_DOUBLE_EQ(filter.gain, std::round(filter.gain * 10) / 10);
    const auto& row = S::gridTables().TabEQTarget.Rows[2];
    EXPECT_EQ(row.Col1, num(std::nearbyint(filter.frequency)));
    EXPECT_EQ(row.Col2, num(filter.gain));
    EXPECT_EQ(w.calculateGrids[Hook::GridTarget]->row(2).strCol1, QString::fromStdString(row.Col1));
    // The read-out: whole hertz, one decimal of dB.
    EXPECT_EQ(dragged.LabelShowAxis->text().toStdString(), num(std::nearbyint(filter.frequency)) + "Hz; " +
                                                               num(filter.gain) + "dB");
    // The two other plots show the marker where the engine's filter now is.
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(plot(i).LabelTarget[2]->isVisible());
        EXPECT_EQ(centreOf(plot(i).LabelTarget[2]), onPixels(peqCentre(plot(i), filter.frequency, filter.gain)));
    }
    EXPECT_TRUE(w.UCLabelFileList->MyCaption.endsWith(QStringLiteral(" *")));

    hand.release();
    EXPECT_FALSE(dragged.LabelShowAxis->isVisible());
    engine().clearJournal();
    const double released = filter.frequency;
    ticks.advance(50);
    EXPECT_TRUE(handOvers().empty()) << "a tick after the release does nothing";
    EXPECT_EQ(filter.frequency, released);
}

TEST_F(CursorsWindow, APeqDragStopsAtItsLimitsWithAnyButton) {
    open();
    allMagnitude();
    selectTargetPeq(0, 1000, 0);
    P::UCPlotCalcolate& p = plot(1);
    Hand hand(p.LabelTarget[0], QPointF(4, 4), Qt::RightButton);
    hand.moveBy(5000, -5000);
    ticks.advance(10);
    const auto& filter = S::correctionState().ZazSetup.target.filters[0];
    EXPECT_NEAR(filter.frequency, 20000, 20000 * 0.01);  // the column of 20 kHz, read back
    EXPECT_EQ(p.LabelShowAxis->text().toStdString(), num(std::nearbyint(filter.frequency)) + "Hz; 15dB");
    EXPECT_EQ(filter.gain, 15);
    hand.moveBy(-10000, 10000);
    ticks.advance(10);
    EXPECT_EQ(filter.gain, -15);
    EXPECT_NEAR(filter.frequency, 20, 1);
    hand.release();
}

TEST_F(CursorsWindow, AMoveWithoutAPressRecordsNothing) {
    open();
    allMagnitude();
    selectTargetPeq(1, 2000, 3);
    P::UCPlotCalcolate& p = plot(1);
    QWidget* marker = p.LabelTarget[1];
    const QPoint before = marker->pos();
    QMouseEvent move(QEvent::MouseMove, QPointF(4, 4), marker->mapToGlobal(QPointF(4, 4)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(marker, &move);
    ticks.advance(20);
    EXPECT_EQ(marker->pos(), before);
    EXPECT_TRUE(handOvers().empty());
}

TEST_F(CursorsWindow, ASegmentDragReportsOnlyChangesAndReachesTheTarget) {
    FrmWizZunfeld& w = open();
    magnitudeRange(-15, 15);
    allMagnitude();
    auto& row = S::gridTables().TabTargetSeg.Rows[0];
    row = {"125", "2000", "-1.5", -1, -1, -1};
    S::gridTables().TabTargetSeg.LastRow = 0;
    plot(0).SetCursorSeg(0);
    plot(1).SetCursorSeg(0);
    plot(2).SetCursorSeg(0);
    P::UCPlotCalcolate& p = plot(1);
    ASSERT_TRUE(p.LabelSeg[1]->isVisible());
    // Start at 0 dB, stop raised by -1.5 dB/oct over four octaves.
    EXPECT_EQ(centreOf(p.LabelSeg[0]), onPixels({column(p, 125), *P::ValueToPixelY(0, 1, p.model().Pic.height)}));
    EXPECT_EQ(centreOf(p.LabelSeg[1]), onPixels({column(p, 2000), *P::ValueToPixelY(-6, 1, p.model().Pic.height)}));

    Hand hand(p.LabelSeg[1], QPointF(4, 4));
    EXPECT_TRUE(P::cursorDragFlags().SegmentDragActive);
    hand.moveBy(30, 0);
    ticks.advance(10);
    EXPECT_EQ(handOvers(), std::vector<std::string>{"SetTarget"});
    const double stop = std::stod(row.Col2);
    EXPECT_GT(stop, 2000);
    EXPECT_NEAR(std::stod(row.Col1), 125, 1);  // the start marker's column, read back
    // The stop stays at its level: the slope flattens over the longer span.
    EXPECT_GT(std::stod(row.Col3), -1.5);
    EXPECT_EQ(p.LabelShowAxis->text().toStdString(),
              "Start:" + row.Col1 + "Hz; Stop:" + row.Col2 + "Hz; " + row.Col3 + "dB/Oct");
    // The hand held still: nothing changed, no event.
    engine().clearJournal();
    hand.moveBy(0, 0);
    ticks.advance(10);
    EXPECT_TRUE(handOvers().empty());
    EXPECT_EQ(w.calculateGrids[Hook::GridTargetSeg]->row(0).strCol2, QString::fromStdString(row.Col2));
    EXPECT_EQ(centreOf(plot(2).LabelSeg[1]).x(), onPixels({column(plot(2), stop), 0}).x());
    hand.release();
    EXPECT_FALSE(P::cursorDragFlags().SegmentDragActive);
    EXPECT_FALSE(p.LabelShowAxis->isVisible());
    // Placed but not shown off magnitude.
    plot(0).HideCursorSeg();
    plot(0).MenuPlotType(0);
    plot(0).SetCursorSeg(0);
    EXPECT_FALSE(plot(0).LabelSeg[0]->isVisible());
}

TEST_F(CursorsWindow, ASmoothingLineDragLandsOnTheSelectedRow) {
    open();
    allMagnitude();
    auto& table = S::gridTables().TabSmoothMagn;
    table.Rows[0] = {"100", "2000", "1/3", -1, -1, -1};
    table.LastRow = 0, table.SelRow = 0;
    for (int i = 0; i < 3; ++i) plot(i).SetFocusSmoothMagn(0);
    P::UCPlotCalcolate& p = plot(1);
    P::UCverticalLine* end = p.UCLabelSmooth[1];
    ASSERT_TRUE(end->isVisible());
    EXPECT_EQ(end->x() + 8, std::lrint(column(p, 2000)));
    Hand hand(end, end->gripRect().center());
    EXPECT_TRUE(P::cursorDragFlags().SmoothMagnDragActive);
    // The lines' columns read back, in whole hertz.
    EXPECT_EQ(p.LabelShowAxis->text().toStdString(),
              num(wholeHz(freqAt(p, column(p, 100)))) + "Hz; " + num(wholeHz(freqAt(p, column(p, 2000)))) + "Hz");
    hand.moveBy(0, 25);
    ticks.advance(10);
    EXPECT_TRUE(handOvers().empty()) << "a vertical move does nothing";
    hand.moveBy(40, 0);
    ticks.advance(10);
    EXPECT_EQ(handOvers(), std::vector<std::string>{"SetSmoothingMagn"});
    EXPECT_NEAR(std::stod(table.Rows[0].Col1), 100, 1);
    EXPECT_GT(std::stod(table.Rows[0].Col2), 2000);
    const auto& rows = S::correctionState().ZazSetup.smoothingMagn.rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].stop, std::stod(table.Rows[0].Col2));
    EXPECT_DOUBLE_EQ(rows[0].width, 0.333);
    hand.release();
    EXPECT_FALSE(P::cursorDragFlags().SmoothMagnDragActive);
}

TEST_F(CursorsWindow, RangeLinesDoNotCrossAndStopAtTwentyHertz) {
    FrmWizZunfeld& w = open();
    allMagnitude();
    w.UCLabelShow_ButtonClick(0);  // the magnitude correction's curve view on
    P::UCPlotCalcolate& p = plot(1);
    P::UCverticalLine* low = p.UCLabelCorrMagn[0];
    ASSERT_TRUE(low->isVisible());
    Hand hand(low, low->gripRect().center());
    hand.moveBy(-5000, 0);
    ticks.advance(10);
    EXPECT_EQ(w.TextFreqMinMax[0]->text().toDouble(), std::lrint(p.model().DragValue1));
    EXPECT_NEAR(p.model().DragValue1, 20, 1);
    EXPECT_EQ(handOvers(), std::vector<std::string>{"SetCorrRangeMagn"});
    hand.moveBy(10000, 0);
    ticks.advance(10);
    EXPECT_EQ(p.model().DragValue1, p.model().DragValue2) << "the minimum stops on the maximum";
    hand.release();
    // The other plots' lines follow the range the window now holds.
    EXPECT_EQ(plot(2).UCLabelCorrMagn[0]->x(), plot(2).UCLabelCorrMagn[1]->x());
}

TEST_F(CursorsWindow, APointDragWithAutomaticBandsLandsInTheUserTable) {
    FrmWizZunfeld& w = open();
    allMagnitude();
    auto& tables = S::gridTables();
    tables.TabAutoZAZMagn.Rows[0] = {"200", "1/3", "100", -1, -1, 0};
    tables.TabAutoZAZMagn.Rows[1] = {"1000", "1/3", "50", -1, -1, 0};
    tables.TabAutoZAZMagn.LastRow = 1;
    S::correctionState().ZazSetup.corrRangeMagn.autoBands = true;
    w.UCLabelShow_ButtonClick(0);
    P::UCPlotCalcolate& p = plot(1);
    P::UCCursor* point = p.UCLabelCorrCur[1];
    ASSERT_TRUE(point->isVisible());
    EXPECT_EQ(point->y() + 4, std::lrint(P::PercentToPixelY(p.model().Pic.height, 50)));
    Hand hand(point, QPointF(4, 4));
    EXPECT_EQ(point->shownPicture(), 1);
    EXPECT_EQ(tables.TabZAZMagn.SelRow, 1);
    hand.moveBy(0, -20);
    ticks.advance(10);
    const auto& range = S::correctionState().ZazSetup.corrRangeMagn;
    EXPECT_FALSE(range.autoBands);
    EXPECT_EQ(tables.TabZAZMagn.Rows[0].Col1, "200") << "the automatic rows copied";
    EXPECT_GT(std::stod(tables.TabZAZMagn.Rows[1].Col3), 50);
    ASSERT_EQ(range.bands.size(), tables.TabZAZMagn.Rows.size());  // one band a row, as the page holds them
    EXPECT_DOUBLE_EQ(range.bands[1].amount, std::stod(tables.TabZAZMagn.Rows[1].Col3) / 100);
    EXPECT_EQ(handOvers(), std::vector<std::string>{"SetCorrRangeMagn"});
    const QString readOut = p.LabelShowAxis->text();
    EXPECT_TRUE(readOut.endsWith(QString::fromStdString(tables.TabZAZMagn.Rows[1].Col3 + "%")));
    hand.release();
    EXPECT_FALSE(P::cursorDragFlags().ZazCorrCurDragActive);
}

TEST_F(CursorsWindow, TheIrWindowLinesDragOnTheTimePlot) {
    FrmWizZunfeld& w = open();
    for (auto& row : P::plotRanges().PlotRangeTime) row.XMin = -0.1, row.XMax = 0.5;
    auto& ir = S::calcResults();
    ir.IrPeakTime = 0, ir.IrTimeFirst = -0.2, ir.IrTimeLast = 0.7;
    w.DrawIrWindow(-0.02f, 0.1f);
    P::UCPlotCalcolate& p = plot(0);
    p.set_ucPlotEnabled(true);
    P::UCverticalLine* stop = p.UCLabelDragWindow[1];
    ASSERT_TRUE(stop->isVisible());
    engine().clearJournal();
    // A press and a release without a move: one event, nothing changed, nothing handed over.
    {
        Hand hand(stop, stop->gripRect().center());
        EXPECT_TRUE(p.LabelShowAxis->text().startsWith(QStringLiteral("x0=-20ms; x1=")));
        hand.release();
    }
    EXPECT_TRUE(handOvers().empty());
    Hand hand(stop, stop->gripRect().center());
    hand.moveBy(-5000, 0);
    ticks.advance(10);
    EXPECT_EQ(p.LabelShowAxis->text(), QStringLiteral("x0=-20ms; x1=2ms; Lenght=22ms"));
    EXPECT_DOUBLE_EQ(P::calcPlotShared().IrCutStop, double(0.002f));  // as the window applied it
    EXPECT_EQ(w.TextIrCutWin[1]->text(), QStringLiteral("2"));
    EXPECT_EQ(handOvers(), std::vector<std::string>{"SetIrWindow"});
    hand.release();
    // On another type a press starts nothing.
    plot(1).UCLabelDragWindow[0]->show();
    Hand other(plot(1).UCLabelDragWindow[0], plot(1).UCLabelDragWindow[0]->gripRect().center());
    EXPECT_FALSE(plot(1).model().Dragging);
    other.release();
}

// The grids tell the plots: a committed or selected row shows its markers on all three plots,
// and the focus leaving its grid hides them again.
TEST_F(CursorsWindow, AGridRowShowsItsMarkersOnEveryPlotUntilTheGridLosesTheFocus) {
    FrmWizZunfeld& w = open();
    activate();
    magnitudeRange(-15, 15);
    allMagnitude();
    showPeqTraces();
    auto visibleOnAll = [this](auto member, size_t i) {
        int n = 0;
        for (int p = 0; p < 3; ++p) n += (plot(p).*member)[i]->isVisible();
        return n;
    };

    typeRow(grid(Hook::GridTargetSeg), 0, "125", "2000", "-1.5");
    EXPECT_EQ(visibleOnAll(&P::UCPlotCalcolate::LabelSeg, 1), 3) << "a committed segment is the selected one";
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(centreOf(plot(p).LabelSeg[0]).x(), onPixels({column(plot(p), 125), 0}).x());

    // Into the PEQ grid: the segment grid's focus loss hides its markers.
    typeRow(grid(Hook::GridTarget), 0, "1000", "-3.5", "1");
    pick(grid(Hook::GridTarget), 0);
    EXPECT_EQ(visibleOnAll(&P::UCPlotCalcolate::LabelSeg, 0), 0);
    EXPECT_EQ(S::gridTables().TabTargetSeg.Rows[0].RowSelected, 0);
    const uint32_t target = zaz::ModZAZPlotCalcolate::state().CurvePalette[8];
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(plot(p).LabelTarget[0]->isVisible());
        EXPECT_EQ(plot(p).ShapeTarget[0]->fill(), target);
        EXPECT_EQ(centreOf(plot(p).LabelTarget[0]), onPixels(peqCentre(plot(p), 1000, -3.5)));
    }

    // Into the smoothing grid: a row with its range shows the two lines there.
    zaz::GridTab& smooth = grid(Hook::GridSmoothMagn);
    pick(smooth, 0);
    typeRow(smooth, 0, "100", "2000", QString());
    EXPECT_EQ(visibleOnAll(&P::UCPlotCalcolate::LabelTarget, 0), 0) << "no PEQ row selected any more";
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(plot(p).UCLabelSmooth[1]->isVisible());
        EXPECT_NEAR(lineCentre(plot(p), plot(p).model().UCLabelSmooth, 1), column(plot(p), 2000), 0.5);
    }

    // Into the band grid, the correction's cursors on: the row's point is filled on every plot.
    w.UCLabelShow_ButtonClick(0);
    zaz::GridTab& bands = grid(Hook::GridMagn);
    typeRow(bands, 0, "500", QString(), "40");
    pick(bands, 0);
    EXPECT_EQ(visibleOnAll(&P::UCPlotCalcolate::UCLabelSmooth, 1), 0);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(plot(p).UCLabelCorrCur[0]->isVisible());
        EXPECT_EQ(plot(p).UCLabelCorrCur[0]->shownPicture(), 1);
        EXPECT_NEAR(plot(p).model().UCLabelCorrCur[0].left + 4, column(plot(p), 500), 0.5);
    }

    // Out of the grids altogether.
    w.TextTargetLevel->setFocus(Qt::MouseFocusReason);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(plot(p).UCLabelCorrCur[0]->shownPicture(), 0);
    EXPECT_EQ(S::gridTables().TabZAZMagn.SelRow, -1);
}

// A press on a marker, a line or a point may take the focus from its grid, and the focus may go
// elsewhere in the middle of the drag: the grid keeps its row and nothing hides until the release.
TEST_F(CursorsWindow, AGridsFocusLossDuringADragHidesNothing) {
    FrmWizZunfeld& w = open();
    activate();
    magnitudeRange(-15, 15);
    allMagnitude();
    w.UCLabelShow_ButtonClick(0);
    typeRow(grid(Hook::GridMagn), 0, "500", QString(), "40");
    struct Case {
        const char* family;
        Hook::Grid grid;
        QWidget* (*cursor)(P::UCPlotCalcolate&);
        QPointF grip;
        const S::ZazGridTable& table;
    };
    const Case cases[] = {
        {"segment", Hook::GridTargetSeg, [](P::UCPlotCalcolate& p) -> QWidget* { return p.LabelSeg[1]; }, {4, 4},
         S::gridTables().TabTargetSeg},
        {"smoothing", Hook::GridSmoothMagn,
         [](P::UCPlotCalcolate& p) -> QWidget* { return p.UCLabelSmooth[1]; },
         {8, 0}, S::gridTables().TabSmoothMagn},
        {"point", Hook::GridMagn, [](P::UCPlotCalcolate& p) -> QWidget* { return p.UCLabelCorrCur[0]; }, {4, 4},
         S::gridTables().TabZAZMagn},
    };
    typeRow(grid(Hook::GridTargetSeg), 0, "125", "2000", "-1.5");
    typeRow(grid(Hook::GridSmoothMagn), 0, "100", "2000", QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        pick(grid(c.grid), 0);
        ASSERT_EQ(c.table.Rows[0].RowSelected, -1);
        QWidget* held = c.cursor(plot(1));
        ASSERT_TRUE(held->isVisible());
        QPointF grip = c.grip;
        if (auto* line = qobject_cast<P::UCverticalLine*>(held)) grip = line->gripRect().center();
        Hand hand(held, grip, Qt::LeftButton, true);
        hand.moveBy(25, -10);
        ticks.advance(10);
        w.TextTargetLevel->setFocus(Qt::MouseFocusReason);  // the focus goes elsewhere mid-drag
        EXPECT_FALSE(grid(c.grid).hasFocus());
        EXPECT_EQ(c.table.Rows[0].RowSelected, -1) << "the grid keeps its row";
        for (int p = 0; p < 3; ++p) EXPECT_TRUE(c.cursor(plot(p))->isVisible()) << "plot " << p;
        hand.moveBy(5, 0);
        ticks.advance(10);
        hand.release();
        for (int p = 0; p < 3; ++p) EXPECT_TRUE(c.cursor(plot(p))->isVisible()) << "plot " << p;
        // After the release the grid's focus loss hides again.
        pick(grid(c.grid), 0);
        w.TextTargetLevel->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(c.table.Rows[0].RowSelected, 0);
        if (c.grid == Hook::GridMagn) {
            EXPECT_EQ(plot(1).UCLabelCorrCur[0]->shownPicture(), 0);
        } else {
            EXPECT_FALSE(c.cursor(plot(1))->isVisible());
        }
    }
}

// Every draggable item shows the programs' own hand.
TEST_F(CursorsWindow, EveryCursorShowsTheHandPointer) {
    open();
    P::UCPlotCalcolate& p = plot(1);
    for (QWidget* item : std::initializer_list<QWidget*>{p.LabelTarget[0], p.LabelTargetPost[0], p.LabelSeg[0],
                                                          p.UCLabelSmooth[0], p.UCLabelCorrPhase[1],
                                                          p.UCLabelDragWindow[0], p.UCLabelCorrCur[9]})
        EXPECT_TRUE(testsupport::isHandPointer(item->cursor())) << item->objectName().toStdString();
}

// Every cursor family on show, the magnitude, unwrapped-phase and time plots grabbed to pictures in
// the build folder for people to look at; the marks are where their values put them.
TEST_F(CursorsWindow, EveryCursorFamilyGrabbedToPictures) {
    FrmWizZunfeld& w = open();
    magnitudeRange(-15, 15);
    for (auto& row : P::plotRanges().PlotRangeTime) row.XMin = -0.1, row.XMax = 0.5;
    plot(0).MenuPlotType(1);
    plot(1).MenuPlotType(3);
    plot(2).MenuPlotType(0);
    auto& tables = S::gridTables();
    tables.TabZAZMagn.Rows[0] = {"300", "1/3", "80", -1, -1, 0};
    tables.TabZAZMagn.Rows[1] = {"2000", "1/3", "40", -1, -1, -1};
    tables.TabZAZMagn.LastRow = 1;
    tables.TabZAZPhase.Rows[0] = {"150", "1/3", "60", -1, -1, 0};
    tables.TabZAZPhase.LastRow = 0;
    w.UCLabelShow_ButtonClick(0);
    w.UCLabelShow_ButtonClick(1);
    selectTargetPeq(3, 1000, -3.5);
    tables.TabEQpostTarget.Rows[1] = {"300", "4", "1", -1, -1, -1};
    tables.TabEQpostTarget.LastRow = 1;
    auto& post = S::correctionState().ZazSetup.postEq.filters[1];
    post.frequency = 300, post.gain = 4, post.on = true;
    tables.TabTargetSeg.Rows[0] = {"125", "2000", "-1.5", -1, -1, -1};
    tables.TabSmoothMagn.Rows[0] = {"50", "500", "1/6", -1, -1, -1};
    tables.TabSmoothMagn.SelRow = 0;
    tables.TabSmoothPhase.Rows[0] = {"80", "800", "1/3", -1, -1, -1};
    tables.TabSmoothPhase.SelRow = 0;
    auto& ir = S::calcResults();
    ir.IrPeakTime = 0, ir.IrTimeFirst = -0.1, ir.IrTimeLast = 0.5;
    w.DrawIrWindow(-0.02f, 0.1f);
    for (int i = 0; i < 3; ++i) {
        P::UCPlotCalcolate& p = plot(i);
        p.set_ucShowCursorPost(true);
        p.SetCursorSeg(0);
        p.SetFocusSmoothMagn(0);
        p.SetFocusSmoothPhase(0);
        p.set_ucPlotEnabled(true);
    }
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR);
    const struct {
        int plot;
        const char* name;
        QWidget* mark;
    } grabs[] = {{0, "cursors_magnitude.png", plot(0).ShapeSeg[0]},
                 {1, "cursors_unwrapped_phase.png", plot(1).UCLabelCorrPhase[0]},
                 {2, "cursors_time.png", plot(2).UCLabelDragWindow[1]}};
    for (const auto& g : grabs) {
        SCOPED_TRACE(g.name);
        P::UCPlotCalcolate& p = plot(g.plot);
        ASSERT_TRUE(g.mark->isVisible());
        const QImage image = p.grab().toImage();
        EXPECT_TRUE(image.save(QDir(folder).filePath(QString::fromLatin1(g.name))));
        // The yellow of a segment mark or a line's centre, where the mark stands.
        const QPoint centre = p.Pic->mapTo(&p, g.mark->geometry().center() + QPoint(g.mark->width() % 2 ? 0 : 1, 0));
        EXPECT_EQ(image.pixelColor(centre.x(), g.plot == 0 ? centre.y() : p.Pic->y() + p.Pic->height() / 2).rgb() & 0xFFFFFF,
                  0xFFFF00u);
    }
    EXPECT_TRUE(plot(0).LabelTarget[3]->isVisible());
    EXPECT_TRUE(plot(0).LabelTargetPost[1]->isVisible());
    EXPECT_TRUE(plot(0).UCLabelCorrCur[1]->isVisible());
    EXPECT_TRUE(plot(0).UCLabelSmooth[1]->isVisible());
    EXPECT_TRUE(plot(1).UCLabelCorrCurPhase[0]->isVisible());
    EXPECT_TRUE(plot(1).UCLabelSmoothPhase[0]->isVisible());
}

}  // namespace

namespace {

// The smoothing lines, range lines and points of either correction, each dragged on its own on a
// plot of its type: the magnitude on all three plots, the phase on wrapped, unwrapped and group
// delay at once.
enum class Family { Smoothing, Range, Point };
struct FamilyCase {
    Family family;
    int16_t kind;  // 0 magnitude, 1 phase
};
std::string caseName(const ::testing::TestParamInfo<FamilyCase>& info) {
    const char* family[] = {"Smoothing", "Range", "Point"};
    return std::string(family[int(info.param.family)]) + (info.param.kind == 0 ? "Magnitude" : "Phase");
}

class CursorFamilies : public CursorsWindow, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(CursorFamilies, ADragReachesTheGridRowTheEngineAndTheOtherPlots) {
    const auto [family, kind] = GetParam();
    FrmWizZunfeld& w = open();
    const bool phase = kind == 1;
    for (int i = 0; i < 3; ++i) plot(i).MenuPlotType(phase ? int16_t(2 + i) : int16_t(1));
    auto& tables = S::gridTables();
    auto& set = S::correctionState().ZazSetup;
    const auto lines = [&](P::UCPlotCalcolate& p) -> std::array<P::UCverticalLine*, 2>& {
        if (family == Family::Smoothing) return phase ? p.UCLabelSmoothPhase : p.UCLabelSmooth;
        return phase ? p.UCLabelCorrPhase : p.UCLabelCorrMagn;
    };
    const auto places = [&](P::UCPlotCalcolate& p) -> std::array<P::Place, 2>& {
        P::PlotCalcolateModel& m = p.model();
        if (family == Family::Smoothing) return phase ? m.UCLabelSmoothPhase : m.UCLabelSmooth;
        return phase ? m.UCLabelCorrPhase : m.UCLabelCorrMagn;
    };
    zaz::GridTab& smoothGrid = grid(phase ? Hook::GridSmoothPhase : Hook::GridSmoothMagn);
    zaz::GridTab& bandGrid = grid(phase ? Hook::GridPhase : Hook::GridMagn);
    // The cursor shown as the user brings it up: a selected range, the correction's cursors, a band.
    if (family == Family::Smoothing) {
        pick(smoothGrid, 0);
        typeRow(smoothGrid, 0, "100", "2000", QString());
    } else {
        if (family == Family::Point) typeRow(bandGrid, 0, "500", QString(), "40");
        w.UCLabelShow_ButtonClick(kind);
        if (family == Family::Point) pick(bandGrid, 0);
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QWidget* shown = family == Family::Point
                                   ? static_cast<QWidget*>((phase ? plot(i).UCLabelCorrCurPhase : plot(i).UCLabelCorrCur)[0])
                                   : lines(plot(i))[1];
        ASSERT_TRUE(shown->isVisible());
        // The other correction's points are not on this plot.
        EXPECT_FALSE((phase ? plot(i).UCLabelCorrCur : plot(i).UCLabelCorrCurPhase)[0]->isVisible());
    }
    engine().clearJournal();

    P::UCPlotCalcolate& dragged = plot(1);
    if (family == Family::Point) {
        P::UCCursor* point = (phase ? dragged.UCLabelCorrCurPhase : dragged.UCLabelCorrCur)[0];
        Hand hand(point, QPointF(4, 4));
        hand.moveBy(30, -20);
        ticks.advance(10);
        hand.release();
        const S::ZazGridRow& row = (phase ? tables.TabZAZPhase : tables.TabZAZMagn).Rows[0];
        const double hz = std::stod(row.Col1), percent = std::stod(row.Col3);
        EXPECT_GT(hz, 500);
        EXPECT_GT(percent, 40);
        EXPECT_EQ(bandGrid.row(0).strCol1, QString::fromStdString(row.Col1));
        EXPECT_EQ(bandGrid.row(0).strCol3, QString::fromStdString(row.Col3));
        EXPECT_EQ(handOvers(), std::vector<std::string>{phase ? "SetCorrRangePhase" : "SetCorrRangeMagn"});
        const auto& band = (phase ? set.corrRangePhase : set.corrRangeMagn).bands[0];
        EXPECT_EQ(band.frequency, hz);
        EXPECT_DOUBLE_EQ(band.amount, percent / 100);
        for (int i : {0, 2}) {
            SCOPED_TRACE(i);
            const P::Place& other = (phase ? plot(i).model().UCLabelCorrCurPhase : plot(i).model().UCLabelCorrCur)[0];
            EXPECT_NEAR(other.left + 4, column(plot(i), hz), 0.5);
            EXPECT_NEAR(other.top + 4, P::PercentToPixelY(plot(i).model().Pic.height, percent), 0.5);
        }
        return;
    }
    const double half = family == Family::Smoothing ? dragged.model().SmoothCursorHalfWidth
                                                    : dragged.model().CorrCursorHalfWidth;
    const double before = freqAt(dragged, places(dragged)[1].left + half);
    P::UCverticalLine* stop = lines(dragged)[1];
    Hand hand(stop, stop->gripRect().center());
    hand.moveBy(-40, 0);
    ticks.advance(10);
    hand.release();
    double value = 0;
    if (family == Family::Smoothing) {
        const S::ZazGridRow& row = (phase ? tables.TabSmoothPhase : tables.TabSmoothMagn).Rows[0];
        value = std::stod(row.Col2);
        EXPECT_LT(value, before);
        EXPECT_EQ(row.Col1, "100");
        EXPECT_EQ(smoothGrid.row(0).strCol2, QString::fromStdString(row.Col2));
        EXPECT_EQ(handOvers(), std::vector<std::string>{phase ? "SetSmoothingPhase" : "SetSmoothingMagn"});
        const auto& ranges = (phase ? set.smoothingPhase : set.smoothingMagn).rows;
        ASSERT_EQ(ranges.size(), 1u);
        EXPECT_EQ(ranges[0].stop, value);
    } else {
        const auto& range = phase ? set.corrRangePhase : set.corrRangeMagn;
        value = range.userMax;
        EXPECT_FALSE(range.autoRange);
        EXPECT_LT(value, before);
        EXPECT_EQ(w.TextFreqMinMax[size_t(2 * kind + 1)]->text().toDouble(), value);
        EXPECT_EQ(handOvers(), std::vector<std::string>{phase ? "SetCorrRangePhase" : "SetCorrRangeMagn"});
    }
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(lines(plot(i))[1]->isVisible());
        EXPECT_NEAR(places(plot(i))[1].left + half, column(plot(i), value), 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(MagnitudeAndPhase, CursorFamilies,
                         ::testing::Values(FamilyCase{Family::Smoothing, 0}, FamilyCase{Family::Smoothing, 1},
                                           FamilyCase{Family::Range, 0}, FamilyCase{Family::Range, 1},
                                           FamilyCase{Family::Point, 0}, FamilyCase{Family::Point, 1}),
                         caseName);

}  // namespace
