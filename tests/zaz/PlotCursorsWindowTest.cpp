// The calculate plots' cursors in the running window: the window started as the program starts
// it, its ZAZ page shown, cursors pressed, moved and released with the mouse, the drag timer
// stepped; what the rows, the engine's objects and the other plots then hold.
#include "platform/audio/ZazEngine.h"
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
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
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
    Hand(QWidget* cursor, QPointF inside, Qt::MouseButton button = Qt::LeftButton)
        : m_cursor(cursor), m_at(cursor->mapToParent(inside)), m_button(button) {
        send(QEvent::MouseButtonPress, m_button, m_button);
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

class CursorsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        L::reset();
        zaz::ZazMain::reset();
        zaz::resetWindowHooks();
        zaz::ModZAZPlotCalcolate::reset();
        zaz::ModZAZDevice::reset();
        resetState();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(NAXO_ZAZ_LANGUAGE_FILE),
                                QDir(dir.path()).filePath("SarnixLanguagesZaz.ini")));
        auto& s = zaz::ZazMain::state();
        s.ProgramFolder = dir.path();
        s.ZazRootPath = QDir(dir.path()).filePath("ZAZ");
        s.ZazKind = 3;
        L::state().ZazDeviceRecord.Kind = 5;
        auto& h = zaz::windowHooks();
        h.CreateAsioDriverHost = [](FrmWizZunfeld&) {};
        h.FillAsioDriverList = [](FrmWizZunfeld&) {};
        h.EndProgram = [] {};
    }
    void TearDown() override {
        window.reset();
        L::reset();
        zaz::ZazMain::reset();
        zaz::resetWindowHooks();
        zaz::installLangLookup({});
        zaz::ModZAZDevice::reset();
        resetState();
    }
    static void resetState() {
        S::resetStateImages();
        S::resetCorrectionState();
        S::resetGridTables();
        S::resetCorrectionOptions();
        S::resetCalcResults();
        P::resetCalcPlots();
    }
    // The window as the program starts it, on its ZAZ page with all three plots on show.
    FrmWizZunfeld& open() {
        window = std::make_unique<FrmWizZunfeld>();
        window->show();
        window->UCBtnSelPage_ButtonClick(2);
        window->LoadnPlot(2);
        QApplication::processEvents();
        window->gAudio().gZaz()->clearJournal();
        return *window;
    }
    platform::audio::ZazEngine& engine() { return *window->gAudio().gZaz(); }
    std::vector<std::string> handOvers() {
        std::vector<std::string> members;
        for (const auto& entry : engine().journal()) members.push_back(entry.member);
        return members;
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

    QTemporaryDir dir;
    testsupport::SteppedTicks ticks;
    std::unique_ptr<FrmWizZunfeld> window;
    testsupport::ScriptedMessageBoxes boxes;
};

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

}  // namespace
