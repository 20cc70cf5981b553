// The room-EQ main window's start and close with its state files, offscreen as the program runs
// it: what the engine is handed, what the controls and grids show, what the close writes and
// what a damaged file does to the start.
#include "platform/audio/ZazEngine.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Shape.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCUpDown.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/zaz/GridGestures.h"
#include "tests/zaz/ProgramWindowFixture.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ModZAZAsio.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/plots/PlotScales.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CorrectionOptions.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/widgets/GridTab.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"
#include "zaz/widgets/ParamColumns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using zaz::FrmWizZunfeld;
namespace S = zaz::state;

class CorrectionStart : public zaz::test::ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        if (HasFatalFailure()) return;
        zaz::ZazLink::state().ZazDeviceRecord.ModelVariant = 6;
        ASSERT_TRUE(QDir().mkpath(tmpPath()));
    }
    QString tmpPath() const { return QDir(zaz::ZazMain::state().ZazRootPath).filePath("Tmp"); }
    QString tmpFile(S::StateFile file) const { return QDir(tmpPath()).filePath(S::stateFileName(file)); }
    void write(S::StateFile file, const S::StateImages& images) const {
        const std::vector<uint8_t> bytes = S::encodeStateFile(file, images);
        QFile f(tmpFile(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    S::StateImages readBack() const {
        S::StateImages images;
        for (S::StateFile file : S::kSaveOrder) {
            QFile f(tmpFile(file));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << S::stateFileName(file);
            const QByteArray bytes = f.readAll();
            EXPECT_TRUE(S::decodeStateFile(
                file, std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), images))
                << S::stateFileName(file);
        }
        return images;
    }
    void closeWindow() {
        window->close();
        window.reset();
        resetWindowState();
    }
    // The set the engine was started with: the journal's one whole hand-over.
    static std::vector<S::ZazSetupParams> startSets(FrmWizZunfeld& w) {
        std::vector<S::ZazSetupParams> sets;
        for (const auto& entry : w.gAudio().gZaz()->journal())
            if (entry.member == "SetZazSetup") sets.push_back(std::get<S::ZazSetupParams>(entry.argument));
        return sets;
    }
    static uint32_t foreColor(const QLabel* label) { return label->property("ForeColor").toUInt(); }

};

TEST_F(CorrectionStart, WithoutStateFilesTheDefaultsAreHandedOverOnceAndShown) {
    FrmWizZunfeld& w = start();
    const auto& journal = w.gAudio().gZaz()->journal();
    // The set, then the start's response (the flat one: there is no Tmp/Ir.tmp yet).
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].member, "SetZazSetup");
    EXPECT_EQ(journal[1].member, "LoadIrResponse");
    const S::ZazSetupParams start = std::get<S::ZazSetupParams>(journal[0].argument);
    S::ZazSetupParams program = S::correctionState().ZazSetup;
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_TRUE(start.target.filters[i].on);
        EXPECT_TRUE(start.postEq.filters[i].on);
        EXPECT_EQ(start.postEq.filters[i].frequency, 100.0 + 200.0 * double(i));
        EXPECT_FALSE(program.postEq.filters[i].on);
    }
    program.target.filters = start.target.filters;
    program.postEq.filters = start.postEq.filters;
    EXPECT_EQ(program, start) << "the engine's set differs from the program's only in the filters";
    EXPECT_EQ(S::correctionState().ZazSetup.maxBoost, 20.0);

    EXPECT_EQ(w.UCUpDownBoost->UpDownVal, 20);
    EXPECT_EQ(w.UCUpDownTargetLevel->UpDownVal, 100);
    EXPECT_EQ(w.UCUpDownnFilterIIR->UpDownVal, 10);
    EXPECT_EQ(w.UCComboZAZMode->MyCaption, QString::fromStdString(zaz::GetLangString("strCorrectionMode_0")));
    EXPECT_EQ(foreColor(w.LabelOptionCorr[0]), 0x1CA0FAu);
    EXPECT_EQ(foreColor(w.LabelOptionCorr[1]), 0x1CA0FAu);
    EXPECT_EQ(w.PlotViewIndex, 2);
    EXPECT_EQ(zaz::plots::calcPlotShared().SuppressControlEvents, 0);
    EXPECT_TRUE(w.StateFileFailures.isEmpty());
    // The smoothing and band grids' default rows, in their tables.
    EXPECT_EQ(S::gridTables().TabSmoothMagn.Rows[0].Col2, "24000");
    EXPECT_EQ(S::gridTables().TabZAZMagn.Rows[0].Col1, "1000");
    EXPECT_EQ(zaz::ModZAZAsio::state().AsioSelection, (std::array<int16_t, 3>{-1, -1, -1}));

    // The first close writes all thirteen files.
    closeWindow();
    for (S::StateFile file : S::kSaveOrder) EXPECT_TRUE(QFile::exists(tmpFile(file))) << S::stateFileName(file);
    EXPECT_EQ(QFileInfo(tmpFile(S::StateFile::Param)).size(), 18);
    const S::StateImages written = readBack();
    EXPECT_EQ(written.DeviceState.PlotView, 2);
    EXPECT_EQ(written.DeviceState.ModelVariant, 6);
    EXPECT_EQ(written.ParamState, (S::ParamStateRecord{0, 0, 20.0}));
}

TEST_F(CorrectionStart, ARestartFindsEveryValueAsLeft) {
    S::StateImages left;
    left.DeviceState = {1, 0, 0, 0, -1, -1, 3};
    left.ParamState = {1, 2, 12.5};
    left.IrCutState = {0, -0.01, 0.2, 0, 0, -0.004, 0.006, 0, 0, 27, 0};
    left.ZazFirState = {1024, 7.5, -1, 0, 0, -1, 0};
    left.ZazIir = {{48000, 12, 9.5, -11.0}, 0};
    left.Peq.Header = {-1, -12.5, 1};
    for (size_t i = 0; i < 10; ++i) left.Peq.Filters[i] = {-1, 0, 50.0 + double(i), 2.0, 1.2};
    left.Peq.PresetIndex = 1, left.Peq.PresetName = "AUTO";
    left.Peq.SegRows.Rows[0] = {"20", "200", "-2", -1, -1, 0};
    left.Peq.SegRows.LastRow = 0;
    left.Peq.StoredTargetCurve = {{20}, {200}, {-2}};
    for (size_t i = 0; i < 10; ++i) left.PostPeq.Filters[i] = {-1, 0, 300.0 + double(i), -1.0, 0.9};
    left.MagnCorr.Range = {-1, 0, -1, 200, 9000, {}};
    left.PhaseCorr.Range = {0, 0, 0, 150, 800, {}};
    for (size_t i = 0; i < 10; ++i) left.MagnCorr.Range.Bands[i] = left.PhaseCorr.Range.Bands[i] = {700, 0.5, 1.0};
    left.MagnCorr.BandRows.Rows[0] = {"700", "1", "50", -1, -1, 0};
    left.MagnCorr.BandRows.LastRow = 0;
    left.SmoothMagn.Ranges = {{0, 300}, {300, 24000}, {0.5, 0.166}};
    left.SmoothMagn.Rows.Rows[0] = {"0", "300", "1/2", -1, -1, 0};
    left.SmoothMagn.Rows.Rows[1] = {"300", "24000", "1/6", -1, -1, 0};
    left.SmoothMagn.Rows.LastRow = 1;
    left.SmoothPhase.Ranges = {{10}, {20000}, {1.0}};
    left.AsioSelection = {1, 0, 2};
    left.SavedSessionName = "Room B";
    for (S::StateFile file : S::kSaveOrder) write(file, left);

    FrmWizZunfeld& w = start();
    const auto sets = startSets(w);
    ASSERT_EQ(sets.size(), 1u);
    const S::ZazSetupParams& program = S::correctionState().ZazSetup;
    EXPECT_EQ(sets[0], program) << "both filter files read: the engine starts with the program's set";
    EXPECT_EQ(program.mode, 1);
    EXPECT_EQ(program.correctionType, 2);
    EXPECT_EQ(program.irWindow.taperPercent, 27);
    EXPECT_EQ(program.target.segments.size(), 1u);
    EXPECT_EQ(program.smoothingMagn.rows.size(), 2u);
    EXPECT_EQ(w.UCUpDownBoost->UpDownVal, 12);       // 12.5 to the even 12
    EXPECT_EQ(w.UCUpDownTaper->UpDownVal, 5);        // 27 / 5 = 5.4
    EXPECT_EQ(w.UCUpDownTargetLevel->UpDownVal, 75); // 2 x -12.5 + 100
    EXPECT_EQ(w.UCUpDownnFilterIIR->UpDownVal, 12);
    EXPECT_EQ(w.PlotViewIndex, 1);
    EXPECT_EQ(zaz::ModZAZAsio::state().AsioSelection, left.AsioSelection);
    EXPECT_EQ(S::correctionState().TargetPresetIndex, 1);
    EXPECT_EQ(S::gridTables().TabTargetSeg.LastRow, 0);
    EXPECT_EQ(S::correctionState().MaxLatencyMs, 20.3);
    // The boxes and grids show the same values: mode 1's window, which is not automatic.
    EXPECT_EQ(w.TextTaps->text(), "1024");
    EXPECT_EQ(w.TextLatency->text(), "7.5");
    EXPECT_EQ(w.TextIrCutWin[0]->text(), "-4");
    EXPECT_EQ(w.TextIrCutWin[1]->text(), "6");
    EXPECT_EQ(w.LabelIrCutWin->text(), "10");
    EXPECT_EQ(w.TextTaper->text(), "27");
    EXPECT_EQ(w.TextnFilterIIR->text(), "12");
    const std::array<QString, 4> limits{"200", "9000", "150", "800"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(w.TextFreqMinMax[i]->text(), limits[i]) << i;
    EXPECT_EQ(w.UCLabelAutoFreq[0]->myStatus, 0);
    namespace Hook = zaz::ModZAZHook;
    const zaz::GridTab& smoothing = *w.calculateGrids[Hook::GridSmoothMagn];
    EXPECT_TRUE(smoothing.row(1).RowAdded);
    EXPECT_EQ(smoothing.row(1).strCol3, "1/6");
    EXPECT_EQ(w.calculateGrids[Hook::GridTargetSeg]->row(0).strCol1, "20");
    EXPECT_EQ(w.calculateGrids[Hook::GridMagn]->row(0).strCol1, "700");

    // Closed and started again: the files hold the same, the engine gets the same set.
    closeWindow();
    S::StateImages expected = left;
    // Written from the live set: the device's model variant, the curves never shown after a start,
    // the automatic window results the engine has not yet delivered.
    expected.DeviceState.ModelVariant = 6;
    expected.DeviceState.ShowCorrCurveMagn = expected.DeviceState.ShowCorrCurvePhase = 0;
    const S::StateImages written = readBack();
    EXPECT_EQ(written.ParamState, expected.ParamState);
    EXPECT_EQ(written.ZazFirState, expected.ZazFirState);
    EXPECT_EQ(written.ZazIir, expected.ZazIir);
    EXPECT_EQ(written.DeviceState, expected.DeviceState);
    EXPECT_EQ(written.Peq.Filters, expected.Peq.Filters);
    EXPECT_EQ(written.Peq.Header, expected.Peq.Header);
    EXPECT_EQ(written.Peq.SegRows, expected.Peq.SegRows);
    EXPECT_EQ(written.PostPeq.Filters, expected.PostPeq.Filters);
    EXPECT_EQ(written.MagnCorr, expected.MagnCorr);
    EXPECT_EQ(written.SmoothMagn, expected.SmoothMagn);
    EXPECT_EQ(written.AsioSelection, expected.AsioSelection);
    EXPECT_EQ(written.IrCutState.TaperPercent, 27);

    FrmWizZunfeld& again = start();
    const auto setsAgain = startSets(again);
    ASSERT_EQ(setsAgain.size(), 1u);
    EXPECT_EQ(setsAgain[0], sets[0]);
}

// The page as a first start leaves it: the eight grids in their panels with their default rows, the
// boxes filled, every plot set up with drawing off, the listen and verify plots' start ranges.
TEST_F(CorrectionStart, ThePageStartsWithItsGridsBoxesAndPlots) {
    zaz::plots::plotRanges().ListenPlotRangeMagnitude[1] = {};  // what a previous run left
    FrmWizZunfeld& w = start();
    namespace Hook = zaz::ModZAZHook;
    const std::array<QWidget*, Hook::kCalculateGrids> homes{w.FrameMagn, w.FramePhase, w.FrameIir,
                                                             w.columns().calculate.frames().FrameParam[5],
                                                             w.columns().calculate.frames().FrameParam[3],
                                                             w.columns().calculate.frames().FrameParam[3],
                                                             w.columns().calculate.frames().FrameParam[2],
                                                             w.columns().calculate.frames().FrameParam[2]};
    for (size_t g = 0; g < homes.size(); ++g) {
        ASSERT_NE(w.calculateGrids[g], nullptr) << g;
        EXPECT_EQ(w.calculateGrids[g]->parentWidget(), homes[g]) << g;
    }
    EXPECT_EQ(w.calculateGrids[Hook::GridSmoothMagn]->row(0).strCol2, "24000");
    EXPECT_EQ(w.calculateGrids[Hook::GridMagn]->row(0).strCol1, "1000");
    EXPECT_EQ(w.calculateGrids[Hook::GridMagn]->nItemMax(), 9);
    EXPECT_EQ(w.calculateGrids[Hook::GridTargetSeg]->nItemMax(), 39);
    EXPECT_FALSE(w.calculateGrids[Hook::GridIir]->editEnabled());
    for (QWidget* frame : {w.FrameMagn, w.FramePhase, w.FrameFir, w.FrameIir})
        EXPECT_EQ(frame->parentWidget(), w.columns().calculate.frames().FrameParam[4]);

    EXPECT_EQ(w.TextBoost->text(), "20");
    EXPECT_EQ(w.TextTargetLevel->text(), "0");
    EXPECT_EQ(w.TextTaps->text(), "512");
    EXPECT_EQ(w.TextLatency->text(), "5");
    EXPECT_EQ(w.TextnFilterIIR->text(), "10");
    const std::array<QString, 4> limits{"300", "8000", "300", "8000"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(w.TextFreqMinMax[i]->text(), limits[i]) << i;
    EXPECT_EQ(zaz::plots::calcPlotShared().TextFreqMinMax, (std::array<double, 4>{300, 8000, 300, 8000}));
    EXPECT_EQ(w.UCLabelAutoFreq[0]->myStatus, 1);
    EXPECT_EQ(w.UCLabelAutoFreq[1]->myStatus, 1);

    struct Family {
        const char* name;
        std::array<zaz::plots::UCPlotCalcolate*, 3> plots;
        std::array<int16_t, 5> counts;
    };
    const Family families[] = {
        {"calculate", {w.UCPlot1[0], w.UCPlot1[1], w.UCPlot1[2]}, {4, 9, 6, 6, 6}},
        {"measure", {w.UCPlotMis[0], w.UCPlotMis[1], w.UCPlotMis[2]}, {0, 0, 0, 0, 0}},
        {"listen", {w.UCPlotListen1[0], w.UCPlotListen1[1], w.UCPlotListen1[2]}, {2, 7, 4, 4, 4}},
        {"verify", {w.UCPlotVerify1[0], w.UCPlotVerify1[1], w.UCPlotVerify1[2]}, {2, 5, 5, 5, 5}},
    };
    for (const Family& f : families) {
        for (int16_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << f.name << " " << k);
            EXPECT_EQ(f.plots[size_t(k)]->model().ucPlotType(), k);
            EXPECT_EQ(f.plots[size_t(k)]->model().ucPlotIdx(), k);
            EXPECT_FALSE(f.plots[size_t(k)]->ucPlotEnabled());
            EXPECT_EQ(f.plots[size_t(k)]->model().TraceCounts, f.counts);
        }
    }
    // No target PEQ in use: the start leaves the PEQ cursors as they were.
    for (auto* plot : w.UCPlot1) EXPECT_FALSE(plot->ucShowCursor());
    const auto& ranges = zaz::plots::plotRanges();
    for (const auto* table : {&ranges.ListenPlotRangeMagnitude, &ranges.VerifyPlotRangeMagnitude})
        for (const auto& row : *table) {
            EXPECT_EQ(row.XMin, 10);
            EXPECT_EQ(row.XMax, 22000);
            EXPECT_EQ(row.YMin, -15);
            EXPECT_EQ(row.YMax, 15);
        }
    EXPECT_EQ(ranges.ListenPlotRangeGroupDelay[2].YMinOriginal, -180);
    EXPECT_EQ(ranges.VerifyTimeRangeOriginal, (std::array<double, 2>{-0.1, 0.1}));
}

TEST_F(CorrectionStart, ControlsTakeHalvesToTheEvenNeighbour) {
    struct Case {
        double boost, level, taper;
        int16_t upDownBoost, upDownLevel, upDownTaper;
        QString levelText, taperText;
    };
    const Case cases[] = {{20.5, 0, 25, 20, 100, 5, "0", "25"},
                          {21.5, -12.5, 27, 22, 75, 5, "-12.5", "27"},
                          {0.5, 0.25, 12.5, 0, 100, 2, "0", "12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boost);
        S::StateImages images;
        images.ParamState = {0, 0, c.boost};
        images.Peq.Header.TargetLevel = c.level;
        images.IrCutState.AutoWindow = 0;
        images.IrCutState.TaperPercent = c.taper;
        for (auto file : {S::StateFile::Param, S::StateFile::Peq, S::StateFile::IrCutParam}) write(file, images);
        FrmWizZunfeld& w = start();
        EXPECT_EQ(w.UCUpDownBoost->UpDownVal, c.upDownBoost);
        EXPECT_EQ(w.UCUpDownTargetLevel->UpDownVal, c.upDownLevel);
        EXPECT_EQ(w.UCUpDownTaper->UpDownVal, c.upDownTaper);
        // Each box shows what its up-down took, the taper as stored.
        EXPECT_EQ(w.TextBoost->text(), QString::number(c.upDownBoost));
        EXPECT_EQ(w.TextTargetLevel->text(), c.levelText);
        EXPECT_EQ(w.TextTaper->text(), c.taperText);
        closeWindow();
    }
}

TEST_F(CorrectionStart, IirAloneTurnsThePhaseCorrectionOffAndGreysIt) {
    S::StateImages images;
    images.ParamState = {0, 1, 20.0};
    images.MagnCorr.Range.Enabled = 0;
    images.PhaseCorr.Range.Enabled = -1;
    for (auto file : {S::StateFile::Param, S::StateFile::MagnCorr, S::StateFile::PhaseCorr}) write(file, images);
    FrmWizZunfeld& w = start();
    EXPECT_FALSE(S::correctionState().ZazSetup.corrRangePhase.on);
    EXPECT_TRUE(S::correctionState().ZazSetup.corrRangeMagn.on);
    EXPECT_EQ(foreColor(w.LabelOptionCorr[0]), 0x1CA0FAu);
    EXPECT_EQ(foreColor(w.LabelOptionCorr[1]), 0x808080u);
    EXPECT_FALSE(w.LabelOptionCorr[1]->isEnabled());
    // What the close writes is what the next start finds.
    closeWindow();
    EXPECT_EQ(readBack().PhaseCorr.Range.Enabled, 0);
}

// Each damaged file counts as missing on its own: its part takes the defaults, the others are read.
TEST_F(CorrectionStart, ADamagedFileNeverStopsTheStartAndIsNamed) {
    S::StateImages images;
    images.ParamState = {1, 0, 15.0};
    images.ZazFirState.Taps = 256;
    write(S::StateFile::Param, images);
    write(S::StateFile::ZazFir, images);
    {
        QFile f(tmpFile(S::StateFile::Peq));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x0b\x00\xff\xff", 4));  // the marker, then a record cut short
        QFile m(tmpFile(S::StateFile::MagnCorr));
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        m.write(QByteArray(300, '\x07'));  // marker 0x0707
    }
    FrmWizZunfeld& w = start();
    const auto sets = startSets(w);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].mode, 1);
    EXPECT_EQ(sets[0].maxBoost, 15.0);
    EXPECT_EQ(sets[0].firOptions.taps, 256);
    EXPECT_EQ(sets[0].firOptions.latencyMs, 4.3) << "the stored 5 ms held to what 256 taps allow";
    EXPECT_EQ(S::correctionState().MaxLatencyMs, 4.3);
    EXPECT_EQ(sets[0].target.level, 0.0);
    EXPECT_EQ(sets[0].corrRangeMagn.userMin, 300.0);
    EXPECT_EQ(w.StateFileFailures, QStringList({"Peq.tmp", "MagnCorr.tmp"}));
}

TEST_F(CorrectionStart, TheSavedSessionIsChosenAgain) {
    S::StateImages images;
    images.SavedSessionName = "Second";
    write(S::StateFile::Extra, images);
    zaz::windowHooks().FillSessionMenu = [](FrmWizZunfeld&) {
        return std::vector<QString>{"First", "Second", "Third"};
    };
    FrmWizZunfeld& w = start();
    EXPECT_EQ(w.currentSessionIndex(), 1);
    closeWindow();
    // A shorter name than the file held reads back exactly.
    images.SavedSessionName = "A";
    write(S::StateFile::Extra, images);
    zaz::windowHooks().FillSessionMenu = [](FrmWizZunfeld&) { return std::vector<QString>{"AB", "A"}; };
    EXPECT_EQ(start().currentSessionIndex(), 1);
}

TEST_F(CorrectionStart, AFailedWriteAtCloseNamesTheFiles) {
    testsupport::ScriptedMessageBoxes boxes;
    start();
    // A folder where the file should be: that one file cannot be written. A plot's trace file
    // that cannot be written is said the same way.
    ASSERT_TRUE(QDir().mkpath(tmpFile(S::StateFile::ZazFir)));
    ASSERT_TRUE(QDir().mkpath(QDir(tmpPath()).filePath("PlotTraces1.tmp")));
    window->close();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains("ZazFir.tmp"));
    EXPECT_TRUE(boxes.shown()[0].text.contains("trace files"));
    EXPECT_TRUE(QFile::exists(tmpFile(S::StateFile::Param)));
    EXPECT_TRUE(QFile::exists(QDir(tmpPath()).filePath("PlotPosTraces1.tmp")));
}

}  // namespace

// ---- The ZAZ panel's frames and the other panels' arrangements ----------------------------------

namespace {

double top(const QWidget* w) { return platform::twipsGeometry(w).top(); }
double bottom(const QWidget* w) { return platform::twipsGeometry(w).bottom(); }
float openHeight(FrmWizZunfeld& w, int16_t n) { return w.columns().calculate.ParamPanels[size_t(n)].PanelHeights[1]; }

// Counts every move, resize, show and hide that reaches a control under `root`.
class LayoutWrites : public QObject {
public:
    explicit LayoutWrites(QWidget* root) {
        root->installEventFilter(this);
        for (QWidget* child : root->findChildren<QWidget*>()) child->installEventFilter(this);
    }
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show || t == QEvent::Hide) ++count;
        return false;
    }
};

}  // namespace

// The user picks the type and turns the switches on the page: the frames follow, one under the
// other from the switch row, and the panel's open height follows them.
TEST_F(CorrectionStart, TheZazPanelShowsTheFramesOfTypeAndSwitches) {
    struct Case {
        const char* what;
        int16_t type;
        bool magn, phase;
        bool shown[4];  // MAGN, PHASE, FIR, IIR
    };
    const Case cases[] = {
        {"FIR, both off", 0, false, false, {false, false, true, false}},
        {"FIR, both on", 0, true, true, {true, true, true, false}},
        {"IIR, both on", 1, true, true, {true, false, false, true}},
        {"IIR, magnitude off", 1, false, true, {false, false, false, true}},
        {"FIR+IIR, both on", 2, true, true, {true, true, true, true}},
        {"FIR+IIR, phase only", 2, false, true, {false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrmWizZunfeld& w = start();
        const auto& set = S::correctionState().ZazSetup;
        w.UCBtnSelPage_ButtonClick(2);
        w.OpenAndShowPanel(4);
        if (c.type != 0) emit w.LabelSelCorr[size_t(c.type)]->clicked();
        if (set.corrRangeMagn.on != c.magn) emit w.ImgOptionCorr[0]->clicked();
        // Under IIR alone the PHASE switch is disabled: the flag stays as it was.
        if (set.corrRangePhase.on != c.phase && c.type != 1) emit w.ImgOptionCorr[1]->clicked();
        ASSERT_EQ(set.correctionType, c.type);

        const std::array<QWidget*, 4> frames{w.FrameMagn, w.FramePhase, w.FrameFir, w.FrameIir};
        double y = bottom(w.LabelOptionCorr[0]);
        EXPECT_EQ(y, 1215);
        double gap = 100;
        for (size_t f = 0; f < frames.size(); ++f) {
            EXPECT_EQ(!frames[f]->isHidden(), c.shown[f]) << "frame " << f;
            if (!c.shown[f]) continue;
            EXPECT_EQ(platform::twipsGeometry(frames[f]).left(), 30) << "frame " << f;
            EXPECT_EQ(top(frames[f]), y + gap) << "frame " << f;
            y = bottom(frames[f]);
            gap = f < 2 ? 200 : 100;  // 200 below MAGN and PHASE, 100 below FIR
        }
        EXPECT_EQ(openHeight(w, 4), float(y + 200));
        if (c.shown[0]) {
            EXPECT_EQ(bottom(w.FrameMagn), top(w.FrameMagn) + bottom(w.UCLabelShow[0]));
        }
        if (c.shown[1]) {
            EXPECT_EQ(bottom(w.FramePhase), top(w.FramePhase) + bottom(w.UCLabelShow[1]) + 20);
        }
        if (c.type == 0 && !c.magn && !c.phase) {
            EXPECT_EQ(top(w.FrameFir), 1315);
            EXPECT_EQ(openHeight(w, 4), 4680);
        }
        window.reset();
        resetWindowState();
    }
}

// The reset option for unused IIR filters only shows while fewer filters are asked for than the
// channel takes (31 for the room EQ).
TEST_F(CorrectionStart, TheIirResetOptionHidesAtTheChannelsLimit) {
    for (int32_t filters : {31, 30}) {
        SCOPED_TRACE(filters);
        S::StateImages images;
        images.ParamState = {0, 1, 20.0};
        images.ZazIir.Record.FilterCount = filters;
        for (auto file : {S::StateFile::Param, S::StateFile::ZazIir}) write(file, images);
        FrmWizZunfeld& w = start();
        const bool atLimit = filters == 31;
        EXPECT_EQ(w.LabelOptionIIR->isHidden(), atLimit);
        EXPECT_EQ(w.ImgOptionIIR->isHidden(), atLimit);
        const QWidget* grid = w.calculateGrids[zaz::ModZAZHook::GridIir];
        EXPECT_EQ(top(grid), (atLimit ? bottom(w.Label6[8]) : bottom(w.LabelOptionIIR)) + 200);
        EXPECT_EQ(bottom(w.FrameIir), top(w.FrameIir) + bottom(grid) - 450);
        closeWindow();
    }
}

TEST_F(CorrectionStart, TheOtherPanelsStackTheirGridsAndRoundSmoothingUp) {
    FrmWizZunfeld& w = start();
    namespace Hook = zaz::ModZAZHook;
    auto* magn = w.calculateGrids[Hook::GridSmoothMagn];
    auto* phase = w.calculateGrids[Hook::GridSmoothPhase];
    // Contents ending exactly on a title bar's multiple still get one more.
    platform::setTwipsHeight(magn, 755);
    platform::setTwipsHeight(phase, 755);
    w.ArrangeSmoothingPanel();
    EXPECT_EQ(top(magn), bottom(w.Label1) + 20);
    EXPECT_EQ(top(w.Label3), bottom(magn) + 150);
    EXPECT_EQ(bottom(phase) + 100, 2640);
    EXPECT_EQ(openHeight(w, 2), 2880);
    platform::setTwipsHeight(phase, 756);
    w.ArrangeSmoothingPanel();
    EXPECT_EQ(openHeight(w, 2), 2880);

    w.ArrangeTargetPanel();
    EXPECT_EQ(top(w.Label6[12]), bottom(w.UCLabelFileList) + 100);
    EXPECT_EQ(top(w.calculateGrids[Hook::GridTarget]), bottom(w.Label6[13]) + 40);
    EXPECT_EQ(openHeight(w, 3), float(bottom(w.UCLabelSaveTarget) + 100));
    w.ArrangePostEqPanel();
    EXPECT_EQ(top(w.Label6[18]), bottom(w.UCLabelFileListPPeq) + 60);
    EXPECT_EQ(openHeight(w, 5), float(bottom(w.UCLabelSavePost) + 100));

    // A grid that takes a row has its panel laid out again; a closed panel stays closed.
    const float before = openHeight(w, 2);
    const double phaseTop = top(phase);
    magn->AddRow(1, "300", "24000", "1/3", true, true, false);
    EXPECT_GT(top(phase), phaseTop);
    EXPECT_GT(openHeight(w, 2), before);
    EXPECT_EQ(w.columns().calculate.ParamPanels[2].PanelState, 0);
}

// An arrangement that finds everything in place moves, sizes, shows and hides nothing.
TEST_F(CorrectionStart, ASecondArrangementWritesNothing) {
    FrmWizZunfeld& w = start();
    w.UCBtnSelPage_ButtonClick(2);
    for (int16_t n = 2; n <= 5; ++n) w.OpenAndShowPanel(n);
    emit w.LabelSelCorr[2]->clicked();
    QCoreApplication::processEvents();
    LayoutWrites writes(w.columns().calculate.frames().FrameParamMobile);
    w.ArrangeZazPanel();
    w.ArrangeSmoothingPanel();
    w.ArrangeTargetPanel();
    w.ArrangePostEqPanel();
    QCoreApplication::processEvents();
    EXPECT_EQ(writes.count, 0);
    // A change does reach the controls, through the same filter.
    emit w.ImgOptionCorr[1]->clicked();
    QCoreApplication::processEvents();
    EXPECT_GT(writes.count, 0);
}

// ---- Presets and the target level ----------------------------------------------------------------

namespace {

void writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// The target the engine was handed last.
platform::roomeq::TargetSettings lastTarget(FrmWizZunfeld& w) {
    platform::roomeq::TargetSettings last;
    for (const auto& entry : w.gAudio().gZaz()->journal())
        if (entry.member == "SetTarget") last = std::get<platform::roomeq::TargetSettings>(entry.argument);
    return last;
}

int handOverCount(FrmWizZunfeld& w, const char* member) {
    int n = 0;
    for (const auto& entry : w.gAudio().gZaz()->journal()) n += entry.member == member ? 1 : 0;
    return n;
}

// The user opens the combo's menu and picks the item named `name`.
void choose(QMenu* menu, const QString& name) {
    for (QAction* item : menu->actions())
        if (item->text() == name) return item->trigger();
    ADD_FAILURE() << "no preset " << name.toStdString();
}

}  // namespace

TEST_F(CorrectionStart, ATargetPresetReplacesTheTargetAndReachesTheEngine) {
    const QString target = QDir(zaz::ZazMain::state().ZazRootPath).filePath("Target");
    writeText(QDir(target).filePath("Room.txt"), "TC\r\n2\r\n20 200 -3\r\n200 2000 1,5\r\n\r\nEQ\r\n1000 0.7 -3\r\n\r\n");
    writeText(QDir(target).filePath("Broken.txt"), "TC\r\n0\r\n20 200 -3 5\r\n");
    writeText(QDir(target).filePath("Gone.txt"), "TC\r\n0\r\n\r\nEQ\r\n\r\n");
    testsupport::ScriptedMessageBoxes boxes;
    FrmWizZunfeld& w = start();
    namespace Hook = zaz::ModZAZHook;
    QStringList items;
    for (QAction* item : w.FileListMenu->actions()) items << item->text();
    EXPECT_EQ(items, QStringList({"FLAT", "AUTO", "Broken", "Gone", "Room"}));
    EXPECT_EQ(w.UCLabelFileList->MyCaption, "FLAT");

    emit w.UCLabelFileList->Click();
    EXPECT_TRUE(w.FileListMenu->actions()[0]->isChecked());
    choose(w.FileListMenu, "Room");
    auto& c = S::correctionState();
    EXPECT_EQ(c.TargetPresetIndex, 4);
    EXPECT_EQ(c.TargetKind, 2);
    EXPECT_EQ(w.UCLabelFileList->MyCaption, "Room");
    platform::roomeq::TargetSettings handed = lastTarget(w);
    EXPECT_EQ(handed.kind, 2);
    ASSERT_EQ(handed.segments.size(), 2u);
    EXPECT_EQ(handed.segments[1], (platform::roomeq::TargetSegment{200, 2000, 1.5}));
    EXPECT_EQ(handed.filters[0], (platform::roomeq::PeqFilter{true, 0, 1000, -3, 0.7}));
    EXPECT_EQ(w.calculateGrids[Hook::GridTargetSeg]->row(1).strCol3, "1.5");
    EXPECT_EQ(w.calculateGrids[Hook::GridTarget]->row(0).strCol1, "1000");
    EXPECT_TRUE(w.UCPlot1[1]->ucShowCursor());

    // A file that is refused, or gone since the list was made, changes nothing.
    QFile::remove(QDir(target).filePath("Gone.txt"));
    const int before = handOverCount(w, "SetTarget");
    for (const char* name : {"Broken", "Gone"}) {
        SCOPED_TRACE(name);
        boxes.clear();
        choose(w.FileListMenu, name);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, QString::fromStdString(zaz::GetLangString("StrWrongFile")));
        EXPECT_EQ(c.TargetPresetIndex, 4);
        EXPECT_EQ(w.UCLabelFileList->MyCaption, "Room");
        EXPECT_EQ(handOverCount(w, "SetTarget"), before);
    }

    // AUTO: no segment, every filter at 0 dB, kind 1; the level stays.
    c.TargetPresetModified = -1;
    c.ZazSetup.target.level = -6;
    choose(w.FileListMenu, "AUTO");
    handed = lastTarget(w);
    EXPECT_EQ(handed.kind, 1);
    EXPECT_EQ(handed.segments, std::vector<platform::roomeq::TargetSegment>{platform::roomeq::TargetSegment{}});
    for (const auto& f : handed.filters) EXPECT_EQ(f.gain, 0);
    EXPECT_EQ(handed.level, -6);
    EXPECT_EQ(w.UCLabelFileList->MyCaption, "AUTO");
    EXPECT_EQ(S::gridTables().TabTargetSeg.LastRow, -1);
}

TEST_F(CorrectionStart, PostEqPresetsFlatAndAFile) {
    const QString post = QDir(zaz::ZazMain::state().ZazRootPath).filePath("Post Target");
    writeText(QDir(post).filePath("Stage.txt"), "EQ\r\n63 1.5 2.5\r\n\r\n");
    FrmWizZunfeld& w = start();
    choose(w.FileListMenuPost, "Stage");
    const auto& postEq = S::correctionState().ZazSetup.postEq;
    EXPECT_EQ(postEq.filters[0], (platform::roomeq::PeqFilter{true, 0, 63, 2.5, 1.5}));
    EXPECT_EQ(w.UCLabelFileListPPeq->MyCaption, "Stage");
    EXPECT_EQ(S::gridTables().TabEQpostTarget.LastRow, 0);
    const int handed = handOverCount(w, "SetPostTarget");
    EXPECT_GE(handed, 1);
    choose(w.FileListMenuPost, "FLAT");
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(postEq.filters[i], (platform::roomeq::PeqFilter{true, 0, S::PeqDefaultFrequencies[i], 0, 1.0})) << i;
    EXPECT_EQ(handOverCount(w, "SetPostTarget"), handed + 1);
    EXPECT_EQ(S::gridTables().TabEQpostTarget.LastRow, -1);
}

// What the user saves as a preset reads back as it was, under either decimal mark.
TEST_F(CorrectionStart, ASavedTargetPresetReadsBackAsItWas) {
    FrmWizZunfeld& w = start();
    auto& c = S::correctionState();
    fillTarget(w);
    const QString folder = QDir(zaz::ZazMain::state().ZazRootPath).filePath("Target");
    QDir().mkpath(folder);
    ASSERT_TRUE(w.SaveTargetFile(QDir(folder).filePath("Mine.txt")));
    w.ListTargetFiles();
    c.ZazSetup.target = {};
    choose(w.FileListMenu, "Mine");
    const auto handed = lastTarget(w);
    EXPECT_EQ(handed.kind, 0) << "saved from FLAT: the file's kind line is 0";
    EXPECT_EQ(handed.segments, (std::vector<platform::roomeq::TargetSegment>{{20, 200, -2.5}}));
    EXPECT_EQ(handed.filters[0], (platform::roomeq::PeqFilter{true, 0, 250.5, -4, 2}));
}

TEST_F(CorrectionStart, TheTargetLevelTakesHalfDecibelsWithinFiftyDecibels) {
    testsupport::ScriptedMessageBoxes boxes;
    FrmWizZunfeld& w = start();
    struct Case {
        const char* typed;
        double level;
        const char* shown;
    };
    const Case cases[] = {{"-19.75", -20, "-20"}, {"17.3", 17.5, "17.5"}, {"60", 50, "50"}, {"-73", -50, "-50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w.TextTargetLevel->selectAll();
        QTest::keyClicks(w.TextTargetLevel, c.typed);
        QTest::keyClick(w.TextTargetLevel, Qt::Key_Return);
        EXPECT_EQ(lastTarget(w).level, c.level);
        EXPECT_EQ(w.TextTargetLevel->text(), c.shown);
        EXPECT_EQ(S::correctionState().TargetPresetModified, 0) << "a level marks no preset";
    }
    const int handed = handOverCount(w, "SetTarget");
    w.TextTargetLevel->setText("-");
    QTest::keyClick(w.TextTargetLevel, Qt::Key_Return);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, zaz::langText("StrTargetLevel"));
    EXPECT_EQ(w.TextTargetLevel->text(), "-50");
    EXPECT_EQ(handOverCount(w, "SetTarget"), handed);
    // The up-down steps half a decibel.
    w.UCUpDownTargetLevel_UpDownChange(101);
    EXPECT_EQ(lastTarget(w).level, 0.5);
    EXPECT_EQ(w.TextTargetLevel->text(), "0.5");
}

// A choice cell opens the window's menu; the choice lands in the grid whose cell opened it.
TEST_F(CorrectionStart, TheGridsChoiceCellsOpenTheWindowsMenus) {
    FrmWizZunfeld& w = start();
    namespace Hook = zaz::ModZAZHook;
    w.UCBtnSelPage_ButtonClick(2);
    w.OpenAndShowPanel(4);
    zaz::GridTab& magn = *w.calculateGrids[Hook::GridMagn];
    zaz::GridTab& phase = *w.calculateGrids[Hook::GridPhase];
    QTest::mouseClick(magn.Rows[0].TextCol[1], Qt::LeftButton);
    EXPECT_TRUE(w.BWCorrMenu->isVisible());
    w.BWCorrMenu->actions()[1]->trigger();
    EXPECT_EQ(magn.row(0).strCol2, "1/2");
    EXPECT_EQ(phase.row(0).strCol2, "1/3");
    w.BWCorrMenu->hide();

    w.OpenAndShowPanel(2);
    zaz::GridTab& smoothPhase = *w.calculateGrids[Hook::GridSmoothPhase];
    QTest::mouseClick(smoothPhase.Rows[0].TextCol[2], Qt::LeftButton);
    EXPECT_TRUE(w.SmothingOctMenu->isVisible());
    w.SmothingOctMenu->actions()[3]->trigger();
    EXPECT_EQ(smoothPhase.row(0).strCol3, w.SmothingOctMenu->actions()[3]->text());
    EXPECT_EQ(w.calculateGrids[Hook::GridSmoothMagn]->row(0).strCol3, QString::fromStdString(S::gridTables().TabSmoothMagn.Rows[0].Col3));
    w.SmothingOctMenu->hide();
}

// Show twice: the flag and the button as they were; the plots draw again each time.
TEST_F(CorrectionStart, AShowButtonSwitchesItsCorrectionsCursors) {
    FrmWizZunfeld& w = start();
    std::vector<std::string> calls;
    auto& hooks = zaz::plots::calcPlotHooks();
    hooks.ShowCursor = [&](zaz::plots::PlotCalcolateModel&, bool show) { calls.push_back(show ? "peq on" : "peq off"); };
    hooks.SetFocusCorrMagn = [&](zaz::plots::PlotCalcolateModel&) { calls.push_back("range"); };
    hooks.ShowCursorZazCorrCur = [&](zaz::plots::PlotCalcolateModel&) { calls.push_back("points"); };
    auto& view = zaz::plots::calcPlotShared().CorrCurveView;
    for (auto* plot : w.UCPlot1) plot->set_ucPlotEnabled(false);
    emit w.UCLabelShow[0]->Click();
    EXPECT_EQ(view[0], -1);
    EXPECT_EQ(view[1], 0);
    EXPECT_EQ(w.UCLabelShow[0]->myStatus, 1);
    for (auto* plot : w.UCPlot1) EXPECT_TRUE(plot->ucPlotEnabled());
    // Besides what the plots' own redraws ask for: the PEQ cursors shown on each plot, then each
    // plot's range cursors placed and its points shown.
    const auto count = [&calls](const char* what) { return std::count(calls.begin(), calls.end(), what); };
    const auto tail = [&calls](size_t n) { return std::vector<std::string>(calls.end() - std::ptrdiff_t(n), calls.end()); };
    EXPECT_EQ(count("peq on"), 3);
    EXPECT_EQ(tail(6), (std::vector<std::string>{"range", "points", "range", "points", "range", "points"}));
    calls.clear();
    emit w.UCLabelShow[0]->Click();
    EXPECT_EQ(view[0], 0);
    EXPECT_EQ(w.UCLabelShow[0]->myStatus, 0);
    EXPECT_EQ(count("peq on"), 0);
    EXPECT_EQ(count("range"), 0);
    EXPECT_EQ(tail(3), (std::vector<std::string>{"points", "points", "points"}));
    hooks.ShowCursor = {};
    hooks.SetFocusCorrMagn = {};
    hooks.ShowCursorZazCorrCur = {};
}

// ---- What a restart brings back: each run's state files written by the run before ------------

namespace {

// Types `text` into the box and presses Enter, as the user commits it.
void typeInto(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

template <typename T> T lastHanded(FrmWizZunfeld& w, const char* member) {
    const auto& journal = w.gAudio().gZaz()->journal();
    for (auto it = journal.rbegin(); it != journal.rend(); ++it)
        if (it->member == member) return std::get<T>(it->argument);
    ADD_FAILURE() << member << " was not handed over";
    return T{};
}

uint32_t fillOf(const QWidget* label) { return label->property("FillColor").toUInt(); }

}  // namespace

// The state files are one set for every channel: a run on the room EQ leaves 1024 taps and 31
// filters, and the next run is on an output, which takes 512 and 8. Neither the start, nor a
// switch to a type that uses the other count, nor the page designs with more.
TEST_F(CorrectionStart, CountsLeftByAWiderChannelAreHeldToTheChannel) {
    {
        FrmWizZunfeld& w = start();
        typeInto(w.TextTaps, QStringLiteral("1024"));
        typeInto(w.TextnFilterIIR, QStringLiteral("31"));
        ASSERT_EQ(S::correctionState().ZazSetup.correctionType, 0);
        closeWindow();
    }
    ASSERT_EQ(readBack().ZazIir.Record.FilterCount, 31);
    ASSERT_EQ(readBack().ZazFirState.Taps, 1024);

    zaz::ZazMain::state().ZazKind = 1;
    FrmWizZunfeld& w = start();
    const auto sets = startSets(w);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].iirOptions.count, 8);
    EXPECT_EQ(sets[0].firOptions.taps, 512);
    EXPECT_EQ(w.UCUpDownnFilterIIR->UpDownVal, 8);
    EXPECT_EQ(w.TextnFilterIIR->text(), "8");
    EXPECT_EQ(w.TextTaps->text(), "512");
    EXPECT_EQ(S::correctionState().MaxLatencyMs, 9.7);

    // IIR chosen on the page: the limits reach the engine before the type does.
    w.UCBtnSelPage_ButtonClick(2);
    w.gAudio().gZaz()->clearJournal();
    QTest::mouseClick(w.LabelSelCorr[1], Qt::LeftButton);
    EXPECT_EQ(fillOf(w.LabelSelCorr[1]), 0x1CA0FAu);
    const auto members = handOvers();
    ASSERT_FALSE(members.empty());
    EXPECT_EQ(members.back(), "setCorrectionType");
    EXPECT_EQ(lastHanded<platform::audio::IirOptionParams>(w, "SetIirOptions").count, 8);
    EXPECT_EQ(lastHanded<platform::audio::FirOptionParams>(w, "SetFirOptions").taps, 512);
    EXPECT_EQ(S::deviceZazLimits().iirBands, 8);
    EXPECT_EQ(S::deviceZazLimits().firTaps, 512);

    closeWindow();
    EXPECT_EQ(readBack().ZazIir.Record.FilterCount, 8);
    EXPECT_EQ(readBack().ZazFirState.Taps, 512);
    EXPECT_EQ(readBack().ParamState.CorrType, 1);
}

// AUTO pressed in one run comes back pressed, with the automatic bands the engine is told of,
// and its first click in the next run turns them off.
TEST_F(CorrectionStart, TheAutoButtonComesBackAsTheBandsWereLeft) {
    namespace Hook = zaz::ModZAZHook;
    {
        FrmWizZunfeld& w = start();
        zaz::GridTab& magn = *w.calculateGrids[Hook::GridMagn];
        ASSERT_NE(magn.ShapeBtn[2]->fillColor(), zaz::GridTab::kSelectedColor);
        QTest::mouseClick(magn.LabelBtn[2], Qt::LeftButton);
        ASSERT_TRUE(S::correctionState().ZazSetup.corrRangeMagn.autoBands);
        ASSERT_EQ(magn.ShapeBtn[2]->fillColor(), zaz::GridTab::kSelectedColor);
        closeWindow();
    }
    EXPECT_EQ(readBack().MagnCorr.Range.AutoBands, -1);

    FrmWizZunfeld& w = start();
    zaz::GridTab& magn = *w.calculateGrids[Hook::GridMagn];
    const zaz::GridTab& phase = *w.calculateGrids[Hook::GridPhase];
    EXPECT_EQ(magn.ShapeBtn[2]->fillColor(), zaz::GridTab::kSelectedColor);
    EXPECT_EQ(magn.ShapeBtn[2]->borderColor(), zaz::GridTab::kSelectedColor);
    EXPECT_NE(phase.ShapeBtn[2]->fillColor(), zaz::GridTab::kSelectedColor);
    const auto sets = startSets(w);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_TRUE(sets[0].corrRangeMagn.autoBands);
    EXPECT_FALSE(sets[0].corrRangePhase.autoBands);

    w.gAudio().gZaz()->clearJournal();
    QTest::mouseClick(magn.LabelBtn[2], Qt::LeftButton);
    EXPECT_FALSE(S::correctionState().ZazSetup.corrRangeMagn.autoBands);
    EXPECT_NE(magn.ShapeBtn[2]->fillColor(), zaz::GridTab::kSelectedColor);
    EXPECT_EQ(handOvers(), std::vector<std::string>{"SetCorrRangeMagn"});
    EXPECT_FALSE(lastHanded<platform::audio::CorrRangeParams>(w, "SetCorrRangeMagn").autoBands);
    EXPECT_TRUE(magn.row(0).RowAdded);
    EXPECT_EQ(magn.row(0).strCol1, "1000");
}

// A target taken from a preset file and then edited stays the target the engine computes with
// when preset files are saved or deleted between runs: its rows come back, and the caption names
// the preset it was taken from, or marks it as an edit when that file is gone.
TEST_F(CorrectionStart, AStoredTargetKeepsItsRowsWhateverThePresetListHolds) {
    namespace Hook = zaz::ModZAZHook;
    const QString folder = QDir(zaz::ZazMain::state().ZazRootPath).filePath("Target");
    writeText(QDir(folder).filePath("Room.txt"), "TC\r\n2\r\n20 200 -3\r\n\r\nEQ\r\n1000 0.7 -3\r\n\r\n");
    {
        FrmWizZunfeld& w = start();
        choose(w.FileListMenu, "Room");
        zaz::GridTab& seg = *w.calculateGrids[Hook::GridTargetSeg];
        QTest::mouseClick(seg.LabelBtn[0], Qt::LeftButton);
        zaz::test::typeRow(seg, 1, "300", "3000", "1.5");
        ASSERT_EQ(w.UCLabelFileList->MyCaption, "Room *");
        closeWindow();
    }
    const std::vector<platform::roomeq::TargetSegment> stored{{20, 200, -3}, {300, 3000, 1.5}};

    // A preset saved since sorts before it.
    writeText(QDir(folder).filePath("Alpha.txt"), "TC\r\n0\r\n\r\nEQ\r\n\r\n");
    {
        FrmWizZunfeld& w = start();
        EXPECT_EQ(w.UCLabelFileList->MyCaption, "Room *");
        EXPECT_EQ(S::correctionState().TargetPresetIndex, 3);
        const zaz::GridTab& seg = *w.calculateGrids[Hook::GridTargetSeg];
        EXPECT_EQ(seg.row(1).strCol1, "300");
        EXPECT_EQ(w.calculateGrids[Hook::GridTarget]->row(0).strCol1, "1000");
        EXPECT_EQ(startSets(w).at(0).target.segments, stored);
        closeWindow();
    }
    EXPECT_EQ(readBack().Peq.PresetName, "Room");
    EXPECT_EQ(readBack().Peq.PresetIndex, 3);

    // The preset deleted since: the target is an edit of the base it was drawn on.
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath("Room.txt")));
    FrmWizZunfeld& w = start();
    EXPECT_EQ(w.UCLabelFileList->MyCaption, "FLAT *");
    zaz::GridTab& seg = *w.calculateGrids[Hook::GridTargetSeg];
    EXPECT_EQ(seg.row(0).strCol2, "200");
    EXPECT_EQ(startSets(w).at(0).target.segments, stored);
    // The next edit keeps the other segment.
    zaz::test::typeRow(seg, 1, "300", "4000", "1.5");
    const platform::roomeq::TargetSettings handed = lastTarget(w);
    EXPECT_EQ(handed.segments,
              (std::vector<platform::roomeq::TargetSegment>{{20, 200, -3}, {300, 4000, 1.5}}));
    EXPECT_EQ(handed.kind, 0);
    closeWindow();
    EXPECT_EQ(readBack().Peq.PresetName, "FLAT");
}

// The segment grid always shows its row 0, blank while no segment is set: ADD puts the new row
// under it, and a segment typed into the first row is row 0, in this run and the next. Choosing
// FLAT again leaves nothing marked as changed at the next start.
TEST_F(CorrectionStart, TheSegmentGridsFirstRowIsRowZeroAcrossARestart) {
    namespace Hook = zaz::ModZAZHook;
    {
        FrmWizZunfeld& w = start();
        zaz::GridTab& seg = *w.calculateGrids[Hook::GridTargetSeg];
        EXPECT_TRUE(seg.row(0).RowAdded);
        QTest::mouseClick(seg.LabelBtn[0], Qt::LeftButton);
        EXPECT_FALSE(seg.Rows[0].FrameRow->isHidden());
        EXPECT_FALSE(seg.Rows[1].FrameRow->isHidden());
        EXPECT_TRUE(seg.Rows[2].FrameRow->isHidden());
        zaz::test::typeRow(seg, 0, "20", "200", "-3");
        EXPECT_EQ(w.UCLabelFileList->MyCaption, "FLAT *");
        closeWindow();
    }
    {
        FrmWizZunfeld& w = start();
        const zaz::GridTab& seg = *w.calculateGrids[Hook::GridTargetSeg];
        EXPECT_EQ(seg.row(0).strCol1, "20");
        EXPECT_EQ(seg.row(0).strCol3, "-3");
        EXPECT_TRUE(seg.row(1).RowAdded);
        EXPECT_TRUE(seg.row(1).strCol1.isEmpty());
        EXPECT_EQ(w.UCLabelFileList->MyCaption, "FLAT *");
        EXPECT_EQ(startSets(w).at(0).target.segments, (std::vector<platform::roomeq::TargetSegment>{{20, 200, -3}}));
        choose(w.FileListMenu, "FLAT");
        closeWindow();
    }
    FrmWizZunfeld& w = start();
    EXPECT_EQ(w.UCLabelFileList->MyCaption, "FLAT");
    const zaz::GridTab& seg = *w.calculateGrids[Hook::GridTargetSeg];
    EXPECT_TRUE(seg.row(0).RowAdded);
    EXPECT_TRUE(seg.row(0).strCol1.isEmpty());
    EXPECT_FALSE(seg.Rows[0].FrameRow->isHidden());
    EXPECT_TRUE(seg.Rows[1].FrameRow->isHidden());
}
