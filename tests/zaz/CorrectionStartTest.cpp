// The room-EQ main window's start and close with its state files, offscreen as the program runs
// it: what the engine is handed, what the controls and grids show, what the close writes and
// what a damaged file does to the start.
#include "platform/audio/ZazEngine.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/UCUpDown.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ModZAZAsio.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using zaz::FrmWizZunfeld;
namespace S = zaz::state;

class CorrectionStart : public ::testing::Test {
protected:
    void SetUp() override {
        zaz::ZazLink::reset();
        zaz::ZazMain::reset();
        zaz::resetWindowHooks();
        zaz::ModZAZPlotCalcolate::reset();
        resetState();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(NAXO_ZAZ_LANGUAGE_FILE),
                                QDir(dir.path()).filePath("SarnixLanguagesZaz.ini")));
        auto& s = zaz::ZazMain::state();
        s.ProgramFolder = dir.path();
        s.ZazRootPath = QDir(dir.path()).filePath("ZAZ");
        s.ZazKind = 3;
        zaz::ZazLink::state().ZazDeviceRecord.ModelVariant = 6;
        ASSERT_TRUE(QDir().mkpath(tmpPath()));
        // The computer's sound cards are not this test's.
        auto& h = zaz::windowHooks();
        h.CreateAsioDriverHost = [](FrmWizZunfeld&) {};
        h.FillAsioDriverList = [](FrmWizZunfeld&) {};
        h.EndProgram = [] {};
    }
    void TearDown() override {
        window.reset();
        zaz::ZazLink::reset();
        zaz::ZazMain::reset();
        zaz::resetWindowHooks();
        zaz::installLangLookup({});
        resetState();
    }
    static void resetState() {
        zaz::ModZAZAsio::reset();
        S::resetStateImages();
        S::resetCorrectionState();
        S::resetGridTables();
        zaz::plots::calcPlotShared() = {};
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
    FrmWizZunfeld& open() {
        window = std::make_unique<FrmWizZunfeld>();
        window->show();
        return *window;
    }
    void closeWindow() {
        window->close();
        window.reset();
        resetState();
    }
    // The set the engine was started with: the journal's one whole hand-over.
    static std::vector<S::ZazSetupParams> startSets(FrmWizZunfeld& w) {
        std::vector<S::ZazSetupParams> sets;
        for (const auto& entry : w.gAudio().gZaz()->journal())
            if (entry.member == "SetZazSetup") sets.push_back(std::get<S::ZazSetupParams>(entry.argument));
        return sets;
    }
    static uint32_t foreColor(const QLabel* label) { return label->property("ForeColor").toUInt(); }

    QTemporaryDir dir;
    std::unique_ptr<FrmWizZunfeld> window;
};

TEST_F(CorrectionStart, WithoutStateFilesTheDefaultsAreHandedOverOnceAndShown) {
    FrmWizZunfeld& w = open();
    const auto& journal = w.gAudio().gZaz()->journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].member, "SetZazSetup");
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

    FrmWizZunfeld& w = open();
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

    FrmWizZunfeld& again = open();
    const auto setsAgain = startSets(again);
    ASSERT_EQ(setsAgain.size(), 1u);
    EXPECT_EQ(setsAgain[0], sets[0]);
}

TEST_F(CorrectionStart, ControlsTakeHalvesToTheEvenNeighbour) {
    struct Case {
        double boost, level, taper;
        int16_t upDownBoost, upDownLevel, upDownTaper;
    };
    const Case cases[] = {{20.5, 0, 25, 20, 100, 5}, {21.5, -12.5, 27, 22, 75, 5}, {0.5, 0.25, 12.5, 0, 100, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boost);
        S::StateImages images;
        images.ParamState = {0, 0, c.boost};
        images.Peq.Header.TargetLevel = c.level;
        images.IrCutState.AutoWindow = 0;
        images.IrCutState.TaperPercent = c.taper;
        for (auto file : {S::StateFile::Param, S::StateFile::Peq, S::StateFile::IrCutParam}) write(file, images);
        FrmWizZunfeld& w = open();
        EXPECT_EQ(w.UCUpDownBoost->UpDownVal, c.upDownBoost);
        EXPECT_EQ(w.UCUpDownTargetLevel->UpDownVal, c.upDownLevel);
        EXPECT_EQ(w.UCUpDownTaper->UpDownVal, c.upDownTaper);
        closeWindow();
    }
}

TEST_F(CorrectionStart, IirAloneTurnsThePhaseCorrectionOffAndGreysIt) {
    S::StateImages images;
    images.ParamState = {0, 1, 20.0};
    images.MagnCorr.Range.Enabled = 0;
    images.PhaseCorr.Range.Enabled = -1;
    for (auto file : {S::StateFile::Param, S::StateFile::MagnCorr, S::StateFile::PhaseCorr}) write(file, images);
    FrmWizZunfeld& w = open();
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
    FrmWizZunfeld& w = open();
    const auto sets = startSets(w);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].mode, 1);
    EXPECT_EQ(sets[0].maxBoost, 15.0);
    EXPECT_EQ(sets[0].firOptions.taps, 256);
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
    FrmWizZunfeld& w = open();
    EXPECT_EQ(w.currentSessionIndex(), 1);
    closeWindow();
    // A shorter name than the file held reads back exactly.
    images.SavedSessionName = "A";
    write(S::StateFile::Extra, images);
    zaz::windowHooks().FillSessionMenu = [](FrmWizZunfeld&) { return std::vector<QString>{"AB", "A"}; };
    EXPECT_EQ(open().currentSessionIndex(), 1);
}

TEST_F(CorrectionStart, AFailedWriteAtCloseNamesTheFiles) {
    testsupport::ScriptedMessageBoxes boxes;
    open();
    // A folder where the file should be: that one file cannot be written.
    ASSERT_TRUE(QDir().mkpath(tmpFile(S::StateFile::ZazFir)));
    window->close();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains("ZazFir.tmp"));
    EXPECT_TRUE(QFile::exists(tmpFile(S::StateFile::Param)));
}

}  // namespace
