// The External IR window on a simulated SAT: measurement texts read, smoothed and kept in the
// page's slot, which the unit's graph then adds while it is switched on.
#include "editor/devicemodel/ValueTables.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firimport/FrmImportFdt.h"
#include "editor/firimport/ModImportFdt.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/SatResponses.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/sat/FrmEditSat.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Locale.h"
#include "platform/ui/Shape.h"
#include "platform/ui/WholeFile.h"
#include "tests/support/EditWindowFixture.h"
#include "tests/support/ScriptedFileDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

using namespace editor;
using namespace editor::firimport;

namespace {

// The tests work on one unit and one page throughout; the slot helper below indexes the unit's
// slots with this same page number.
constexpr int16_t kUnit = 1;
constexpr int16_t kPage = 1;  // the LOW output page: slot 1

// An impulse export: `count` samples 1000 / rate ms apart, 1 at sample `delay`, 0 elsewhere.
QByteArray impulseText(int rate, int count, int delay, const char* end = "\r\n") {
    QByteArray text = QByteArray("Frequency,Values") + end;
    // Times are milliseconds with 12 decimals because the reader has to get the sample rate back
    // from them: at 44100 Hz sample 1 stands at 0.022675736961. With fewer digits the bin spacing
    // compared below with rate / 1024 could drift.
    for (int i = 0; i < count; ++i)
        text += QByteArray::number(i * 1000.0 / rate, 'f', 12) + "," + (i == delay ? "1" : "0") + end;
    return text;
}

// A response export of rows "Hz<TAB>dB<TAB>degrees<TAB>coherence"; `comma` writes decimal commas.
QByteArray responseText(const std::vector<std::array<double, 3>>& rows, bool comma = false) {
    QByteArray text = "Frequency\tMagnitude\tPhase\tCoherence\r\nHz\tdB\tdeg\t%\r\n";
    for (const auto& r : rows) {
        QByteArray row = QByteArray::number(r[0], 'f', 4) + "\t" + QByteArray::number(r[1], 'f', 4) + "\t" +
                         QByteArray::number(r[2], 'f', 4) + "\t0.5";
        // The columns are split by tabs, so a decimal comma cannot be taken for a separator. The
        // swap covers the coherence column too, which becomes 0,5.
        if (comma) row.replace('.', ',');
        text += row + "\r\n";
    }
    return text;
}

// A comb: 1 + 0.5 cos(2 pi f 10 ms) at every 10 Hz from 10 Hz to 24 kHz, phase 0.
std::vector<std::array<double, 3>> combRows() {
    std::vector<std::array<double, 3>> rows;
    // The cosine repeats every 100 Hz, so a 10 Hz step gives ten rows per tooth: the peak of 1.5
    // falls on multiples of 100 Hz and the dip of 0.5 halfway, at 50, 150 and so on. The step is a
    // whole number, so f gathers no rounding error and the 24000 Hz row is included.
    for (double f = 10; f <= 24000; f += 10)
        rows.push_back({f, 20 * std::log10(1 + 0.5 * std::cos(2 * std::numbers::pi * f * 0.010)), 0});
    return rows;
}

// Largest minus smallest of the grid values over lo..hi Hz.
double gridRipple(const std::vector<double>& db, double lo, double hi) {
    const auto& hz = graphs::frequencyGrid().frequency;
    // The start values lie far outside real levels, so the first point in range replaces both. If
    // no point lies in lo..hi the result is -2e9, which a check for an upper limit alone would
    // accept.
    double top = -1e9, bottom = 1e9;
    for (size_t i = 0; i < db.size(); ++i)
        if (hz[i] >= lo && hz[i] <= hi) {
            top = std::max(top, db[i]);
            bottom = std::min(bottom, db[i]);
        }
    return top - bottom;
}

// Nearest point of a grid that starts at 0 Hz and steps by 48000 / 16384 = 2.93 Hz. 1000 Hz gives
// 341.33, so index 341, which is really 999.02 Hz; tests using it therefore need curves that are
// flat or smooth around the point.
size_t gridIndex(double hz) { return size_t(std::lround(hz / (48000.0 / 16384))); }

// Fixture with one unit's edit window open on the output page under test. The import window is
// built by each test, or opened from the edit window's label; files come from a temporary folder
// and the file dialog's answers are queued in advance.
class ExtIrWindow : public testsupport::EditWindowFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, since adding the unit and opening its window build on what
        // it sets up. The page is clicked last because it needs the open edit window.
        EditWindowFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        addUnit(kUnit, 0);
        edit = qobject_cast<FrmEditSat*>(openWindow(kUnit));
        ASSERT_NE(edit, nullptr);
        EditState::state().CurrentDevice = kUnit;
        edit->Label_nPage_Click(kPage);
    }
    // Writes the bytes unchanged, so line ends, a lone byte or an empty file reach the reader
    // exactly as given. Using a name again replaces the earlier file. A failed write is recorded
    // but the path is still returned.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(platform::writeFileWhole(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size()))));
        return path;
    }
    // Loads `path` through the window's load button.
    void load(FrmImportFdt& w, const QString& path) {
        // The answer must be queued before the click, because the button asks for the file while
        // the click is being handled.
        dialogs.chooseNext(path);
        QTest::mouseClick(w.ImageBtn[0], Qt::LeftButton);
    }
    // Looks the slot up on every call, so a check made after a confirm or a reset reads the unit's
    // present slot. It returns a reference: tests also write through it to stage a stored import.
    graphs::ExternalIrSlot& slot() { return graphs::deviceResponses(kUnit)->ExternalIrSlots[kPage]; }
    // The import state belongs to the module and not to a window. A smoothing choice can thus be
    // set before a window exists, and the results read without one.
    static ModImportFdt::State& import() { return ModImportFdt::state(); }

    QTemporaryDir dir;
    testsupport::ScriptedFileDialogs dialogs;
    FrmEditSat* edit = nullptr;
};

}  // namespace

TEST_F(ExtIrWindow, OpensOnWhatTheSlotHolds) {
    // Set before any window exists, to show that a new window takes over the kept choice: index 3
    // reads 1/3.
    ModImportFdt::state().SmoothingIndex = 3;
    {
        FrmImportFdt w(kUnit, kPage);
        EXPECT_EQ(w.windowTitle(), "External IR");
        EXPECT_TRUE(w.FrameSmoothing->isHidden());
        EXPECT_TRUE(w.LabelCursor->isHidden());
        EXPECT_TRUE(w.ShapeCursor->isHidden());
        EXPECT_EQ(w.LabelSmoothingFix->text(), "1/3");
        // The scale labels as the grids set them: "+40" centred on the top line (292.5 twips).
        EXPECT_EQ(w.LblAmpGraph[0]->text(), "+40");
        EXPECT_EQ(w.LblAmpGraph[16]->text(), "-80");
        EXPECT_EQ(w.LblAmpGraph[23]->text(), "0");
        // Labels are placed in twips and shown in pixels, 15 twips each: 292.5 twips lands on
        // pixel 19, and 5092.5 on pixel 339.
        EXPECT_EQ(w.LblAmpGraph[0]->y(), 292 / 15);
        EXPECT_EQ(w.LblAmpGraph[36]->y(), 5092 / 15);
        // A slot never imported: a cyan line at 0 dB (y 1600) and at 0 degrees (y 2400).
        for (int16_t graph : {0, 1}) {
            SCOPED_TRACE(graph);
            ASSERT_EQ(w.Picture1[graph]->curves().size(), 1u);
            const graphs::PlotCurve& c = w.Picture1[graph]->curves()[0];
            EXPECT_EQ(c.rgb, 0x00FFFFu);
            ASSERT_EQ(c.points.size(), size_t(graphs::kGridPoints));
            for (const auto& p : c.points) ASSERT_EQ(p[1], graph == 0 ? 1600 : 2400);
            // 0 Hz has no place on a logarithmic axis, so the first point is put just left of the
            // picture.
            EXPECT_EQ(c.points[0][0], -1);
        }
        // Painted: cyan at 1.5 kHz (off every grid line) on the 0 dB row, 1600 / 15 pixels down.
        QImage picture(w.Picture1[0]->size(), QImage::Format_RGB32);
        w.Picture1[0]->render(&picture);
        // log10(75) * 4200 / 15 is 525.02, so column 525. The row is 106.67, which painting may
        // round either way, hence the two rows accepted below.
        const int x = int(std::log10(1500.0 / 20) * 4200 / 15);
        EXPECT_TRUE(picture.pixelColor(x, 106) == QColor(0, 255, 255) || picture.pixelColor(x, 107) == QColor(0, 255, 255));
    }
    // A slot holding an import opens on its name and its curves, the phase held within 179.
    slot().Imported = 1;
    slot().Name = "Room.txt";
    slot().phase[100] = float(std::numbers::pi);
    // The stored phase is in radians. The added 1e-6 keeps the value inside -pi after rounding to
    // float; float(-pi) itself lies slightly beyond and could fold to the other sign. The result
    // is about -179.9999 degrees, which the window holds at -179: 2400 + 179 * 13.333 = 4787.
    slot().phase[200] = float(-std::numbers::pi + 1e-6);
    graphs::WrapSlotPhaseDegrees(kUnit, kPage);
    {
        FrmImportFdt w(kUnit, kPage);
        EXPECT_EQ(w.windowTitle(), "External IR: Room.txt");
        EXPECT_EQ(import().ExtIrCurrentName, "Room.txt");
        const graphs::PlotCurve& phase = w.Picture1[1]->curves()[0];
        EXPECT_EQ(phase.points[100][1], 4787);  // +pi folds to -180: drawn at -179
        EXPECT_EQ(phase.points[200][1], 4787);
    }
    // Clears the staged import, so the last window must open without a name again.
    graphs::ResetExternalIrSlots(kUnit);
    FrmImportFdt w(kUnit, kPage);
    EXPECT_EQ(w.windowTitle(), "External IR");
}

// A delay of 37 samples alone would turn the phase by 360 * 1000 * 37 / 48000 = 277.5 degrees at 1
// kHz. Reading 0 degrees across the band shows that the reader takes the delay out before the
// phase reaches the grid.
TEST_F(ExtIrWindow, ImpulseTextsOfAPureDelayReadZeroDbAndZeroDegrees) {
    struct Case {
        const char* what;
        int rate;
        const char* end;
    };
    const Case cases[] = {{"48 kHz, CR LF", 48000, "\r\n"}, {"44.1 kHz, LF only", 44100, "\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrmImportFdt w(kUnit, kPage);
        load(w, file("delay.txt", impulseText(c.rate, 1000, 37, c.end)));
        ASSERT_EQ(import().ExtIrLoaded, -1);
        EXPECT_EQ(import().ExtIrPending, -1);
        EXPECT_EQ(w.windowTitle(), "External IR: delay.txt");
        EXPECT_FALSE(w.FrameSmoothing->isHidden());
        // 1000 samples take a 1024-point transform at the file's own rate.
        const auto& hz = import().measurement.MeasuredFrequency;
        ASSERT_GE(hz.size(), 2u);
        EXPECT_DOUBLE_EQ(hz[1] - hz[0], c.rate / 1024.0);
        // Runs from index 7 to 6827, the audible band. The ASSERT stops at the first bad point
        // instead of reporting thousands.
        for (size_t g = gridIndex(20); g <= gridIndex(20000); ++g) {
            ASSERT_NEAR(import().ImportMagnitudeDb[g], 0.0, 1e-6) << g;
            ASSERT_NEAR(import().ImportPhase[g], 0.0, 1e-6) << g;
        }
    }
}

TEST_F(ExtIrWindow, ARefusedFileKeepsTheLastGoodRead) {
    FrmImportFdt w(kUnit, kPage);
    load(w, file("good.txt", responseText({{100, -3, 10}, {1000, -6, 20}, {10000, -9, 30}})));
    ASSERT_EQ(import().ExtIrPending, -1);
    // Copies, not references: the state and the picture are what a wrong file might change, so the
    // reference values must stand apart from them.
    const ModImportFdt::Measurement kept = import().measurement;
    const std::vector<double> grid = import().ImportMagnitudeDb;
    const std::vector<graphs::PlotCurve> curves = w.Picture1[0]->curves();
    QByteArray gap = impulseText(48000, 10, 2);
    // The header and the first data row take 18 bytes each, so the search from byte 40 finds the
    // end of the second data row. The empty line goes in after it, ahead of the row that holds the
    // impulse.
    gap.insert(gap.indexOf("\r\n", 40) + 2, "\r\n");
    struct Case {
        const char* what;
        QString path;  // empty: the dialog is cancelled
        bool message;
    };
    const Case cases[] = {
        {"header and one line", file("one.txt", "FREQUENCY,VALUES\r\n0,1\r\n"), true},
        {"an empty line among the data", file("gap.txt", gap), true},
        {"three columns", file("three.txt", "a\r\nb\r\n100\t-3\t10\r\n1000\t-6\t20\r\n"), true},
        {"not a text", file("resp.dat", responseText({{100, -3, 10}})), true},
        {"a single byte", file("byte.txt", "1"), true},
        {"a rate beyond 384 kHz", file("fast.txt", impulseText(480000, 10, 2)), true},
        {"an empty file", file("empty.txt", ""), false},
        {"a file that is not there", dir.filePath("missing.txt"), false},
        {"the dialog cancelled", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that the count below speaks of this file alone.
        boxes.clear();
        if (c.path.isEmpty()) {
            dialogs.cancelNext();
            QTest::mouseClick(w.ImageBtn[0], Qt::LeftButton);
        } else {
            load(w, c.path);
        }
        // Contents that cannot be read bring the warning; an empty file, a missing one and a
        // cancelled dialog pass silently. Either way the earlier read stays, still waiting for its
        // confirm.
        if (c.message) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, "Wrong File");
            EXPECT_EQ(boxes.shown()[0].title, " Error");
            EXPECT_EQ(boxes.shown()[0].icon, platform::Icon::Warning);
        } else {
            EXPECT_TRUE(boxes.shown().empty());
        }
        EXPECT_EQ(import().measurement.MeasuredMagnitude, kept.MeasuredMagnitude);
        EXPECT_EQ(import().measurement.MeasuredFrequency, kept.MeasuredFrequency);
        EXPECT_EQ(import().ImportMagnitudeDb, grid);
        EXPECT_EQ(import().ExtIrPending, -1);
        EXPECT_EQ(import().ExtIrCurrentName, "good.txt");
        EXPECT_EQ(w.windowTitle(), "External IR: good.txt");
        ASSERT_EQ(w.Picture1[0]->curves().size(), 1u);
        EXPECT_EQ(w.Picture1[0]->curves()[0].points, curves[0].points);
    }
    // The good file was loaded but not confirmed, so the slot has not been touched.
    EXPECT_EQ(slot().Imported, 0);
}

TEST_F(ExtIrWindow, ResponseTextsReadAlikeWithEitherDecimalMark) {
    // These values are exact both in four decimals and in binary, which lets the results be
    // compared for equality without a tolerance.
    const std::vector<std::array<double, 3>> rows{{20.5, -1.25, 10.5}, {100.25, -2.5, 20.75}, {1000.5, -3.75, -30.25}};
    const QByteArray points = responseText(rows);
    const QByteArray commas = responseText(rows, true);
    // Both marks are read under both settings of the locale flag, four loads in all: the mark has
    // to be recognised from the text and not from the locale.
    for (int32_t flag : {0, -1}) {
        SCOPED_TRACE(flag);
        platform::Locale::state().DecimalCommaFlag = flag;
        for (const QByteArray& text : {points, commas}) {
            FrmImportFdt w(kUnit, kPage);
            load(w, file("marks.txt", text));
            const auto& m = import().measurement;
            EXPECT_EQ(m.MeasuredFrequency, (std::vector<double>{20.5, 100.25, 1000.5}));
            EXPECT_EQ(m.MeasuredMagnitude, (std::vector<double>{-1.25, -2.5, -3.75}));
            EXPECT_EQ(m.MeasuredPhase, (std::vector<double>{10.5, 20.75, -30.25}));
        }
    }
    // A lone minus sign in the fifth data row takes the fourth row's magnitude.
    FrmImportFdt w(kUnit, kPage);
    load(w, file("minus.txt", "h\r\nh\r\n10\t-1\t0\t1\r\n20\t-2\t0\t1\r\n30\t-3\t0\t1\r\n40\t-4\t0\t1\r\n50\t-\t0\t1\r\n"));
    EXPECT_EQ(import().measurement.MeasuredMagnitude, (std::vector<double>{-1, -2, -3, -4, -4}));
}

TEST_F(ExtIrWindow, SmoothingFromTheMenuShrinksACombAndKeepsTheChoice) {
    editor::MDIFrmMain main;
    FrmImportFdt w(kUnit, kPage);
    // Before a load the choice is kept but nothing is smoothed or drawn.
    main.SmoothingMenuItem[5]->trigger();
    EXPECT_EQ(import().SmoothingIndex, 5);
    EXPECT_EQ(w.LabelSmoothingFix->text(), "1/12");
    EXPECT_EQ(w.Picture1[0]->curves()[0].rgb, 0x00FFFFu);
    // Back to no smoothing, so that the load below shows the raw comb.
    main.SmoothingMenuItem[0]->trigger();

    load(w, file("comb.txt", responseText(combRows())));
    EXPECT_EQ(w.Picture1[0]->curves()[0].rgb, 0x00FF00u);
    EXPECT_EQ(w.Picture1[0]->curves()[0].points.size(), size_t(graphs::kLinearPoints));
    const double raw = gridRipple(import().ImportMagnitudeDb, 2000, 10000);
    EXPECT_GT(raw, 9.0);  // 20 log10(1.5 / 0.5) = 9.5 dB, sampled on the grid

    QTest::mouseClick(w.LabelSmoothing, Qt::LeftButton);
    EXPECT_TRUE(main.SmoothingMenu->isVisible());
    EXPECT_TRUE(main.SmoothingMenuItem[0]->isChecked());
    main.SmoothingMenu->hide();
    main.SmoothingMenuItem[3]->trigger();
    EXPECT_EQ(import().SmoothingIndex, 3);
    EXPECT_EQ(w.LabelSmoothingFix->text(), "1/3");
    // A third of an octave around 2 kHz is about 460 Hz wide, more than four teeth of the comb,
    // and wider still higher up, so the ripple averages out over the whole range measured.
    EXPECT_LT(gridRipple(import().ImportMagnitudeDb, 2000, 10000), 1.0);
    // The mean power of the comb, 1 + 0.5^2 / 2.
    EXPECT_NEAR(import().ImportMagnitudeDb[gridIndex(4000)], 10 * std::log10(1.125), 0.3);

    // The same choice again smooths nothing anew: a changed measurement stays unshown.
    const std::vector<double> shown = import().ImportMagnitudeDb;
    // Changes the measurement behind the window's back as a probe: only a fresh smoothing pass
    // could bring the 6 dB into the shown curve. The next choice, index 4, does so.
    for (double& db : import().measurement.MeasuredMagnitude) db -= 6;
    main.SmoothingMenuItem[3]->trigger();
    EXPECT_EQ(import().ImportMagnitudeDb, shown);
    main.SmoothingMenuItem[4]->trigger();
    EXPECT_NEAR(import().ImportMagnitudeDb[gridIndex(4000)], 10 * std::log10(1.125) - 6, 0.5);
}

TEST_F(ExtIrWindow, ConfirmBlinksThenStoresTheSlotWhichTheGraphAddsWhileOn) {
    // Filled in by the queued function and checked after the window has closed. The start values
    // fail those checks, so a function that did not run would be noticed.
    QString title;
    bool blinked = false;
    const QString path = file("Hall 1.txt", responseText({{10, -6, 0}, {24000, -6, 0}}));
    dialogs.chooseNext(path);
    // Queued before the label is clicked, because that click opens the window modally and does not
    // return until it closes. The function runs inside the window's own event loop.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<FrmImportFdt*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->ImageBtn[0], Qt::LeftButton);
        title = w->windowTitle();
        EXPECT_TRUE(w->LabelCursor->isHidden());
        // The timer's handler is called directly, so the two blink states are seen without
        // waiting. The first tick also lengthens the interval to 500 ms.
        w->Timer1_Timer();  // the first tick, 100 ms after the load: lit
        blinked = !w->LabelCursor->isHidden() && w->ShapeCursor->fillColor() == 0x1CA0FAu &&
                  w->Timer1->interval() == 500;
        w->Timer1_Timer();
        blinked = blinked && w->ShapeCursor->fillColor() == 0x646464u;
        // This click confirms the import and closes the window, which lets the click on the edit
        // window's label return.
        QTest::mouseClick(w->LabelCursor, Qt::LeftButton);
    });
    // Taken as a copy, since switching the slot on changes the unit's curve in place.
    const std::vector<double> before = graphs::deviceResponses(kUnit)->SatChannel[kPage].magnitude;
    QTest::mouseClick(edit->LabelExtIr[1], Qt::LeftButton);
    EXPECT_EQ(title, "External IR: Hall 1.txt");
    EXPECT_TRUE(blinked);
    EXPECT_EQ(slot().Imported, 1);
    EXPECT_EQ(slot().On, 0);
    EXPECT_EQ(slot().Name, "Hall 1.txt");
    EXPECT_FLOAT_EQ(slot().magnitude[gridIndex(1000)], -6.0f);
    EXPECT_FLOAT_EQ(slot().phaseDegrees[gridIndex(1000)], 0.0f);
    EXPECT_EQ(edit->LabelExtIrFix->toolTip(), "Hall 1.txt");
    EXPECT_EQ(edit->LabelExtIr[1]->text(), "Hall 1.txt");
    EXPECT_EQ(edit->LabelExtIr[0]->text(), "OFF");
    // Confirming stores the slot switched off, so the unit's curve must not move yet.
    EXPECT_EQ(graphs::deviceResponses(kUnit)->SatChannel[kPage].magnitude, before);

    // Switched on, the unit's curve takes the slot's -6 dB.
    QTest::mouseClick(edit->LabelExtIr[0], Qt::LeftButton);
    EXPECT_EQ(edit->LabelExtIr[0]->text(), "ON");
    const auto& after = graphs::deviceResponses(kUnit)->SatChannel[kPage].magnitude;
    for (double hz : {100.0, 1000.0, 10000.0})
        EXPECT_NEAR(after[gridIndex(hz)] - before[gridIndex(hz)], -6.0, 1e-5) << hz;
    QTest::mouseClick(edit->LabelExtIr[0], Qt::LeftButton);
    // Exact equality: switching off must bring back the former curve without a rounding remainder.
    EXPECT_EQ(graphs::deviceResponses(kUnit)->SatChannel[kPage].magnitude, before);
}

TEST_F(ExtIrWindow, ClosingWithoutConfirmChangesNothing) {
    slot().Imported = 1;
    slot().Name = "Kept.txt";
    slot().magnitude.assign(size_t(graphs::kGridPoints), -3.0f);
    // A copy of the slot at -3 dB. The file loaded below is at -12 dB under another name, so a
    // slot stored by mistake would show in either field.
    const graphs::ExternalIrSlot held = slot();
    {
        FrmImportFdt w(kUnit, kPage);
        load(w, file("new.txt", responseText({{10, -12, 0}, {24000, -12, 0}})));
        ASSERT_EQ(import().ExtIrPending, -1);
        w.reject();
    }
    EXPECT_EQ(slot().Name, held.Name);
    EXPECT_EQ(slot().magnitude, held.magnitude);
    EXPECT_EQ(slot().phase, held.phase);
    EXPECT_EQ(slot().Imported, 1);
}

TEST_F(ExtIrWindow, AFileNameIsPlainText) {
    FrmImportFdt w(kUnit, kPage);
    load(w, file("<b>Hall & Co.txt", responseText({{10, 0, 0}, {24000, 0, 0}})));
    // The confirm handler is called directly on a window that was not opened from the edit window.
    // The edit window's label still has to follow, so confirming itself must refresh it.
    w.LabelCursor_Click();
    EXPECT_EQ(slot().Name, "<b>Hall & Co.txt");
    EXPECT_EQ(edit->LabelExtIr[1]->text(), "<b>Hall & Co.txt");
    EXPECT_EQ(edit->LabelExtIr[1]->textFormat(), Qt::PlainText);
    // What a tool tip shows: its text as markup where Qt takes it for markup.
    const QString tip = edit->LabelExtIrFix->toolTip();
    QTextDocument shown;
    // Follows the choice Qt makes for a tool tip. Comparing the displayed text, not the stored
    // string, allows the tip to hold the name in escaped form.
    if (Qt::mightBeRichText(tip)) shown.setHtml(tip);
    else shown.setPlainText(tip);
    EXPECT_EQ(shown.toPlainText(), "<b>Hall & Co.txt");
}

// With the program's own folder: the dialog starts in its IR folder and offers the two
// analysers' texts by name, the first chosen.
TEST_F(ExtIrWindow, TheDialogStartsInTheProgramsIrFolderOfferingBothAnalysersTexts) {
    FrmImportFdt w(kUnit, kPage);
    // Cancelling is enough here: the scripted dialog records what it was asked for, whatever the
    // answer.
    dialogs.cancelNext();
    QTest::mouseClick(w.ImageBtn[0], Qt::LeftButton);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].folder, QDir(QCoreApplication::applicationDirPath()).filePath("IR"));
    EXPECT_EQ(dialogs.shown()[0].filterIndex, 0);
    EXPECT_EQ(dialogs.shown()[0].filter, "SMAART IR(*.Txt)|*.txt|RiTA IR(*.Txt)|*.txt");
    EXPECT_FALSE(dialogs.shown()[0].save);
}

// Calls the reader without a window: it returns -1 for a good read and 0 for a failed one.
TEST_F(ExtIrWindow, ReadingAnImpulseTextKeepsTheMeasurementOnFailure) {
    ASSERT_EQ(ModImportFdt::ReadImpulseTextFile(file("good.txt", impulseText(48000, 100, 5))), -1);
    const std::vector<double> kept = import().measurement.MeasuredPhase;
    EXPECT_EQ(import().measurement.MeasuredFrequency.size(), 65u);  // 128 points: 65 bins
    // Both rows carry time 0, so there is no step between samples to take a rate from.
    EXPECT_EQ(ModImportFdt::ReadImpulseTextFile(file("bad.txt", "FREQUENCY,VALUES\r\n0,1\r\n0,2\r\n")), 0);
    EXPECT_EQ(ModImportFdt::ReadImpulseTextFile(dir.filePath("none.txt")), 0);
    EXPECT_EQ(import().measurement.MeasuredPhase, kept);
}

