// The four plot families in the running room-EQ window, started as the program starts it with
// the real engine's answer to the flat response: the linear time view on its scale, the colours
// of a project, of a restart and of the settings everywhere, the ranges the tools leave, and the
// traces a user ticked across page changes. Checked on the pictures and on the points mapped.
#include "platform/roomeq/SyntheticRooms.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/Units.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/WholeFile.h"
#include "tests/support/Gestures.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SteppedTicks.h"
#include "tests/support/WindowFace.h"
#include "tests/zaz/EngineAtRest.h"
#include "tests/zaz/ProgramWindowFixture.h"
#include "zaz/app/ModZAZProject.h"
#include "zaz/app/ModZAZSession.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/plots/UCSelTrace.h"
#include "zaz/sessions/ZazFile.h"
#include "zaz/widgets/frmImages.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <set>

namespace plotswindow {

using zaz::FrmWizZunfeld;
using zaz::plots::PlotFamily;
using zaz::plots::PlotPolyline;
using zaz::plots::UCPlotCalcolate;
namespace PC = zaz::ModZAZPlotCalcolate;
namespace S = zaz::state;

constexpr uint32_t kGrid = 0x00404040;

int topRow(const PlotPolyline& curve) {
    int top = INT32_MAX;
    for (const auto& p : curve.curve.points) top = std::min(top, int(p.y));
    return top;
}

uint32_t pixel(QWidget* widget, QPoint at) { return platform::toBgr(widget->grab().toImage().pixelColor(at)); }

uint32_t dimmed(uint32_t c) {
    const auto part = [](uint32_t v) { return uint32_t(std::lround(double(v & 0xFF) * 0.8)); };
    return part(c) | (part(c >> 8) << 8) | (part(c >> 16) << 16);
}

// A palette of its own: no entry a default.
PC::CurvePaletteColours ownPalette(uint32_t base) {
    PC::CurvePaletteColours palette{};
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = base + 0x00030507u * uint32_t(i);
    return palette;
}

class PlotsWindow : public zaz::test::ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        if (HasFatalFailure()) return;
        zaz::ZazMain::makeZazFolders(root());
    }
    // The window at a user's size once the engine's first answer is drawn.
    FrmWizZunfeld& startDrawn() {
        FrmWizZunfeld& w = start();
        w.resize(1400, 900);
        EXPECT_TRUE(zaz::test::waitForWindowAtRest(w));
        EXPECT_TRUE(S::calcResults().IrCEqMagn.size() > 1 && w.ResultsDrawn);
        return w;
    }
    static void page(FrmWizZunfeld& w, int16_t n) { QTest::mouseClick(w.UCBtnSelPage[size_t(n)], Qt::LeftButton); }
    // The LISTEN page with the automatic save of the engine's correction loaded, then the verify
    // view with a verification of the simulated room beside it.
    static void showListenAndVerify(FrmWizZunfeld& w) {
        page(w, 3);
        ASSERT_GT(S::calcResults().ListenCurves.IrcTimeLin.size(), 1u);
        zaz::CurrentIr::state().VerifyCapture = platform::roomeq::makeRoom(platform::roomeq::RoomKind::Speaker, 1);
        ASSERT_TRUE(w.LoadVerifyResult());
        w.UCBtnAsio[3]->eEnabled(true);
        QTest::mouseClick(w.UCBtnAsio[3], Qt::LeftButton);
        ASSERT_EQ(w.VerifyViewOn, 1);
    }
    static std::vector<UCPlotCalcolate*> ninePlots(FrmWizZunfeld& w) {
        std::vector<UCPlotCalcolate*> all(w.UCPlot1.begin(), w.UCPlot1.end());
        all.insert(all.end(), w.UCPlotListen1.begin(), w.UCPlotListen1.end());
        all.insert(all.end(), w.UCPlotVerify1.begin(), w.UCPlotVerify1.end());
        return all;
    }
    // Every trace, curve handed over, selector row and square and drawn curve of the nine plots in
    // colours of `palette` (a drawn curve perhaps dimmed), each trace named after an entry in
    // that entry's colour.
    static void expectColoursOf(FrmWizZunfeld& w, const PC::CurvePaletteColours& palette) {
        static const std::vector<std::pair<std::string, size_t>> named{
            {"IR", 0},  {"IR-C", 1}, {"ZAZ", 3},   {"IR-C Equalized", 4},  {"IR-CS Equalized", 5}, {"IR-S", 6},
            {"IR-CS", 7}, {"Target", 8}, {"PostEQ", 9}, {"Target + PostEQ", 10}};
        const std::set<uint32_t> colours(palette.begin(), palette.end());
        for (UCPlotCalcolate* plot : ninePlots(w)) {
            const auto& m = plot->model();
            SCOPED_TRACE(testing::Message() << "family " << int(m.family()) << " plot " << plot->ucPlotIdx());
            for (size_t t = 0; t < 5; ++t)
                for (size_t i = 0; i < m.TraceTables[t].size(); ++i) {
                    const uint32_t c = uint32_t(std::stol(m.TraceTables[t][i].colour));
                    EXPECT_TRUE(colours.count(c)) << t << " " << i;
                    if (m.CurveStores[t][i].present) {
                        EXPECT_EQ(uint32_t(m.CurveStores[t][i].colour), c) << t << " " << i;
                    }
                    for (const auto& [name, entry] : named) {
                        if (m.TraceTables[t][i].name == name) {
                            EXPECT_EQ(c, palette[entry]) << name;
                        }
                    }
                }
            for (int row = 0; row <= m.SelTrace.N; ++row) {
                const uint32_t c = m.SelTrace.rows[size_t(row)].colour;
                EXPECT_TRUE(colours.count(c)) << "row " << row;
                QWidget* square = plot->UCSelTrace1->ShapeTraceShow[size_t(row)];
                EXPECT_EQ(pixel(square, square->rect().center()), c) << "square " << row;
            }
            ASSERT_FALSE(m.picture.curves.empty());
            for (const PlotPolyline& curve : m.picture.curves)
                EXPECT_TRUE(colours.count(curve.colour) ||
                            std::any_of(palette.begin(), palette.end(), [&](uint32_t p) { return dimmed(p) == curve.colour; }))
                    << std::hex << curve.colour;
        }
    }

    testsupport::ScriptedMessageBoxes boxes;
};

// Amplitude 1 on the top edge, where the label reads 1 and the read-out says 1, on the time
// plot of every family; the engine's time curves are peak-normalised.
TEST_F(PlotsWindow, TheLinearTimeViewPutsAmplitudeOneOnTheTopEdge) {
    FrmWizZunfeld& w = startDrawn();
    const auto check = [](UCPlotCalcolate& plot) {
        SCOPED_TRACE(plot.objectName().toStdString());
        ASSERT_EQ(plot.ucPlotType(), 0);
        QTest::mouseClick(plot.ImageLinLog[1], Qt::LeftButton);
        const auto& m = plot.model();
        ASSERT_FALSE(m.picture.curves.empty());
        int top = INT32_MAX, peakX = -1;
        for (const PlotPolyline& curve : m.picture.curves) {
            top = std::min(top, topRow(curve));
            for (const auto& p : curve.curve.points)
                if (p.y == 0 && peakX < 0 && p.x >= 0 && p.x < plot.Pic->width()) peakX = p.x;
        }
        EXPECT_EQ(top, 0);
        EXPECT_EQ(plot.LabelY[0]->text(), QStringLiteral("1"));
        ASSERT_GE(peakX, 0);
        // On the picture the top row is grid but where a curve reaches it.
        const QImage image = plot.Pic->grab().toImage();
        int reached = 0;
        for (int x = 0; x < image.width(); ++x) reached += platform::toBgr(image.pixelColor(x, 0)) != kGrid;
        EXPECT_GT(reached, 0);
        testsupport::hoverAt(plot.Pic, {peakX, 0});
        EXPECT_TRUE(plot.LabelShowAxis->text().startsWith(QStringLiteral("y:1;"))) << plot.LabelShowAxis->text().toStdString();
    };
    page(w, 1);
    check(*w.UCPlotMis[0]);
    page(w, 2);
    check(*w.UCPlot1[0]);
    page(w, 3);
    check(*w.UCPlotListen1[0]);
    showListenAndVerify(w);
    check(*w.UCPlotVerify1[0]);
    EXPECT_TRUE(w.UCPlotVerify1[0]->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("VerifyPlot_linear.png")));
}

// A project chosen from the ODM menu brings its colours to every plot, list and selector, the
// verify plots among them, and the settings window starts from them.
TEST_F(PlotsWindow, AProjectsColoursReachEveryPlotFromTheMenu) {
    FrmWizZunfeld& w = startDrawn();
    showListenAndVerify(w);
    // A project saved as the save dialog saves one, then given colours of its own.
    const PC::CurvePaletteColours mine = ownPalette(0x00204060);
    const QString base = zaz::ModZAZSession::projectBase(QStringLiteral("Club"));
    ASSERT_TRUE(QDir().mkpath(zaz::ModZAZSession::projectFolder(QStringLiteral("Club"))));
    ASSERT_EQ(w.saveCorrection(base), zaz::ModZAZSession::SaveResult::Saved);
    ASSERT_TRUE(zaz::ModZAZProject::SaveColorSettings(base + QStringLiteral(".clr"), mine));

    QTest::mouseClick(w.ImageBtn[7], Qt::LeftButton);
    ASSERT_EQ(w.MenuOdmItem.size(), 1u);
    w.MenuODM->hide();
    boxes.clear();
    w.MenuOdmItem[0]->trigger();
    EXPECT_TRUE(boxes.texts().isEmpty()) << "the project holds the response held: nothing to replace";
    EXPECT_EQ(PC::state().CurvePalette, mine);
    expectColoursOf(w, mine);
    for (UCPlotCalcolate* plot : w.UCPlot1) EXPECT_EQ(plot->model().ShapeTarget[0].border, mine[8]);  // PEQ marks
    EXPECT_TRUE(w.UCPlotVerify1[1]->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("VerifyPlot_project.png")));
}

// Colours saved by an earlier run reach the selectors as well as the curves from the start.
TEST_F(PlotsWindow, ARestartWithSavedColoursShowsThemInEverySelector) {
    const PC::CurvePaletteColours mine = ownPalette(0x00102030);
    ASSERT_TRUE(zaz::ModZAZProject::SaveColorSettings(path(QStringLiteral("Tmp/TraceColor.tmp")), mine));
    FrmWizZunfeld& w = startDrawn();
    showListenAndVerify(w);
    expectColoursOf(w, mine);
}

// The range tools as a user works them on the running plots.
TEST_F(PlotsWindow, RangesAsTheToolsLeaveThem) {
    using zaz::plots::rangeTableOf;
    FrmWizZunfeld& w = startDrawn();
    page(w, 1);

    // A shift, then a click in zoom mode: no range is set, but the offset goes with it.
    UCPlotCalcolate& magnitude = *w.UCPlotMis[1];
    const auto& row = rangeTableOf(PlotFamily::Measure, 1)[1];
    const std::pair<double, double> range{row.YMin, row.YMax};
    const QString topLabel = magnitude.LabelY[0]->text();
    QTest::mouseClick(magnitude.ImageShift, Qt::LeftButton);
    testsupport::sendMouse(magnitude.Pic, QEvent::MouseButtonPress, {300, 100}, Qt::LeftButton, Qt::LeftButton);
    testsupport::sendMouse(magnitude.Pic, QEvent::MouseMove, {300, 70}, Qt::NoButton, Qt::LeftButton);
    QTest::qWait(3 * zaz::plots::calcPlotSettings().dragTickMs);
    testsupport::sendMouse(magnitude.Pic, QEvent::MouseButtonRelease, {300, 70}, Qt::LeftButton, Qt::NoButton);
    ASSERT_GT(magnitude.model().MagnitudeShift, 0);
    EXPECT_NE(magnitude.LabelY[0]->text(), topLabel);
    QTest::mouseClick(magnitude.ImageZoom, Qt::LeftButton);
    const uint64_t drawn = magnitude.model().drawCount;
    testsupport::dragThrough(magnitude.Pic, {300, 100}, {});
    EXPECT_EQ(magnitude.model().MagnitudeShift, 0);
    EXPECT_EQ(std::pair(row.YMin, row.YMax), range);
    EXPECT_EQ(magnitude.model().drawCount, drawn);
    QTest::mouseClick(magnitude.ImageLinLog[0], Qt::LeftButton);  // the next redraw
    EXPECT_EQ(magnitude.LabelY[0]->text(), topLabel);

    // A typed time limit is kept in hundredths of a second on the measure and listen plots, as
    // typed on the verify plot.
    testsupport::typeInto(w.UCPlotMis[0]->Text1[1], QStringLiteral("123.456"));
    EXPECT_DOUBLE_EQ(rangeTableOf(PlotFamily::Measure, 0)[0].XMax, 0.12);
    EXPECT_EQ(w.UCPlotMis[0]->Text1[1]->text(), QStringLiteral("120"));
    page(w, 3);
    UCPlotCalcolate& listen = *w.UCPlotListen1[0];
    testsupport::typeInto(listen.Text1[1], QStringLiteral("123.456"));
    EXPECT_DOUBLE_EQ(rangeTableOf(PlotFamily::Listen, 0)[0].XMax, 0.12);
    EXPECT_EQ(listen.Text1[1]->text(), QStringLiteral("120"));

    // The listen time lines count from 0: at 100 to 110 ms all of them lie left of the picture.
    testsupport::typeInto(listen.Text1[1], QStringLiteral("110"));
    testsupport::typeInto(listen.Text1[0], QStringLiteral("100"));
    ASSERT_DOUBLE_EQ(rangeTableOf(PlotFamily::Listen, 0)[0].XMin, 0.1);
    for (const auto& line : listen.model().picture.gridLines) {
        if (line.x1 == line.x2) {
            EXPECT_LT(line.x1, 0);
        }
    }
    int labels = 0;
    for (QLabel* label : listen.LabelX) {
        if (!label->isVisibleTo(&listen)) continue;
        ++labels;
        EXPECT_LT(label->geometry().right(), listen.Pic->geometry().left());
    }
    EXPECT_EQ(labels, 21);

    showListenAndVerify(w);
    UCPlotCalcolate& verify = *w.UCPlotVerify1[0];
    testsupport::typeInto(verify.Text1[0], QStringLiteral("-10"));
    testsupport::typeInto(verify.Text1[1], QStringLiteral("12.34"));
    EXPECT_DOUBLE_EQ(rangeTableOf(PlotFamily::Verify, 0)[0].XMax, 0.01234);
    EXPECT_EQ(verify.Text1[1]->text(), QStringLiteral("12.34"));
    // The verify group delay from 5 to 25 ms still labels 0, 2 and 4 ms, below the picture.
    verify.MenuPlotType(4);
    testsupport::typeInto(verify.Text1[1], QStringLiteral("25"));
    testsupport::typeInto(verify.Text1[0], QStringLiteral("5"));
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(verify.LabelY[k]->text(), QString::number(2 * k));
        EXPECT_GT(verify.LabelY[k]->geometry().top(), verify.Pic->geometry().bottom());
    }
    EXPECT_TRUE(w.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath("VerifyPlot_ranges.png")));
}

// The listen plot's strip carries the letter I after its shift button, as the form gives it, on
// every listen plot in every plot type and after the strip is fitted again (trace layouts reset,
// colours applied), in both languages; the measurement plot's strip has none.
TEST_F(PlotsWindow, TheListenStripKeepsItsLetterIButtonInEveryType) {
    for (const int16_t language : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(language == 1 ? "Chinese" : "English");
        if (language == 1) newRun();
        zaz::ZazMain::state().LanguageFlag = language;
        FrmWizZunfeld& w = startDrawn();
        page(w, 3);
        const QPixmap& letterI = zaz::pictureStore().Picture(zaz::frmImages::Tool::ImageSelAudio, 0);
        for (UCPlotCalcolate* plot : w.UCPlotListen1) {
            SCOPED_TRACE(plot->objectName().toStdString());
            const auto expectAsDesigned = [&](const char* after) {
                SCOPED_TRACE(after);
                platform::ClickableImage* button = plot->ImageSelAudio;
                ASSERT_NE(button, nullptr);
                EXPECT_TRUE(button->isVisible());
                EXPECT_FALSE(testsupport::hiddenUnderAnother(button, &w));
                EXPECT_TRUE(button->isEnabled());
                EXPECT_EQ(button->picture().toImage(), letterI.toImage());
                EXPECT_EQ(button->toolTip(), QStringLiteral("Y Shift"));
                EXPECT_EQ(platform::twipsGeometry(button), QRectF(6120, 30, 330, 330));
                // Beside the shift button, clear of the plot type's caption.
                EXPECT_GT(button->x(), plot->ImageShift->geometry().right());
                EXPECT_FALSE(button->geometry().intersects(plot->ImagePlotType->geometry()));
            };
            for (int16_t type : {int16_t(2), int16_t(0), int16_t(1), int16_t(3), int16_t(4), int16_t(2)}) {
                plot->MenuPlotType(type);
                expectAsDesigned(("type " + std::to_string(type)).c_str());
            }
            plot->ReInitPosTrace(2, 7, 4, 4, 4);
            expectAsDesigned("the trace layouts reset");
            plot->RefreshColorCurve();
            expectAsDesigned("new colours");
        }
        const QString picture = QStringLiteral("ListenStrip_%1.png").arg(language == 1 ? "cn" : "en");
        EXPECT_TRUE(w.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(picture)));
        for (UCPlotCalcolate* plot : w.UCPlotMis) EXPECT_EQ(plot->ImageSelAudio, nullptr);
    }
}

// Traces ticked on the ZAZ page stay through a visit to LISTEN and a restart; without trace files
// the magnitude plots open with the traces of the default tables.
TEST_F(PlotsWindow, TheTracesAUserTickedStayAcrossPagesAndARestart) {
    const auto shown = [](const UCPlotCalcolate& plot, int16_t type) {
        std::set<int16_t> traces;
        for (const auto& record : plot.model().TraceTables[size_t(type)])
            if (record.visible) traces.insert(record.index);
        return traces;
    };
    FrmWizZunfeld& w = startDrawn();
    page(w, 2);
    UCPlotCalcolate* magnitude = w.UCPlot1[1];
    EXPECT_EQ(shown(*magnitude, 1), (std::set<int16_t>{3, 9}));  // "IR-CS", "IR-CS Equalized"
    EXPECT_EQ(magnitude->model().picture.curves.size(), 2u);
    page(w, 3);
    EXPECT_EQ(shown(*w.UCPlotListen1[1], 1), (std::set<int16_t>{1, 7}));
    EXPECT_EQ(w.UCPlotListen1[1]->model().picture.curves.size(), 2u);

    page(w, 2);
    for (int16_t trace : {6, 5, 4})  // the checks of "IR-C Equalized", "ZAZ" and "Target"
        QTest::mouseClick(magnitude->UCSelTrace1->ImgSingleView[size_t(trace)], Qt::LeftButton);
    const std::set<int16_t> ticked{3, 4, 5, 6, 9};
    ASSERT_EQ(shown(*magnitude, 1), ticked);
    EXPECT_EQ(magnitude->model().picture.curves.size(), 5u);
    page(w, 3);
    page(w, 2);
    EXPECT_EQ(shown(*magnitude, 1), ticked);
    EXPECT_EQ(magnitude->model().picture.curves.size(), 5u);

    window->close();
    window.reset();
    resetWindowState();
    FrmWizZunfeld& again = startDrawn();
    page(again, 2);
    EXPECT_EQ(shown(*again.UCPlot1[1], 1), ticked);
    EXPECT_EQ(again.UCPlot1[1]->model().picture.curves.size(), 5u);
}

}  // namespace plotswindow
