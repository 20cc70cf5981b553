// The calculate page's option panels in the running window: the IR window, the correction ranges,
// the FIR options and max boost and the IIR options typed, clicked, stepped and dragged, with
// what reached the engine read from its journal; and a measured room designed from the panels.
#include "platform/audio/ZazEngine.h"
#include "platform/base/Rounding.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/LampSwitch.h"
#include "platform/ui/Locale.h"
#include "platform/ui/Shape.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"
#include "tests/support/RoomEqFixture.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/WindowFace.h"
#include "tests/zaz/EngineAtRest.h"
#include "tests/zaz/ProgramWindowFixture.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/plots/PlotCalcolateModel.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionOptions.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/StateFiles.h"
#include "zaz/widgets/GridTab.h"
#include "zaz/widgets/LanguageTexts.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"
#include "zaz/widgets/ParamColumns.h"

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
using platform::audio::ZazHandOver;

class OptionsWindow : public zaz::test::ProgramWindowTest {
protected:
    void SetUp() override {
        ProgramWindowTest::SetUp();
        L::state().ZazDeviceRecord.Kind = 5;
    }
    template <typename T> T last(const char* member) {
        const auto& journal = engine().journal();
        for (auto it = journal.rbegin(); it != journal.rend(); ++it)
            if (it->member == member) return std::get<T>(it->argument);
        ADD_FAILURE() << member << " was not handed over";
        return T{};
    }
    // Types `text` over the box's contents and presses Enter, as the user does.
    static void type(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // A left click's release on a caption, as the window's labels take their clicks.
    static void release(QWidget* label) {
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(label, &event);
    }
    static void press(platform::UCUpDown* updown, int16_t box, int times) {
        for (int i = 0; i < times; ++i) {
            updown->Label1_MouseDown(box);
            updown->Label1_MouseUp(box);
        }
    }
    static QString num(double v) { return platform::Locale::numberText(v); }
    static QString text(const char* key) { return QString::fromStdString(zaz::GetLangString(key)); }
    S::ZazSetupParams& set() { return S::correctionState().ZazSetup; }

    testsupport::ScriptedMessageBoxes boxes;
};

TEST_F(OptionsWindow, TheControlsStandInTheirPanelsFilledFromTheSet) {
    FrmWizZunfeld& w = open();
    // Each stands in a panel of the calculate column, no longer loose on the page.
    for (QWidget* control : std::initializer_list<QWidget*>{
             w.TextIrCutWin[0], w.TextIrCutWin[1], w.LabelIrCutWin, w.TextTaper, w.TextFreqMinMax[0],
             w.TextFreqMinMax[3], w.TextTaps, w.TextLatency, w.LabelAutoLatency, w.ImgCheckMinPhase,
             w.ImgCheckMinError, w.TextBoost, w.TextnFilterIIR, w.ImgOptionIIR})
        EXPECT_NE(control->parentWidget(), w.FramePages[2]) << control->objectName().toStdString();
    EXPECT_EQ(w.TextIrCutWin[0]->parentWidget(), w.UCUpDownTaper->parentWidget());
    EXPECT_EQ(w.TextTaps->parentWidget(), w.LabelCheckMinPhase->parentWidget());
    // The start: an automatic window, automatic ranges, 512 taps with automatic latency.
    EXPECT_EQ(w.UCLabelAutotIrCutWin->myStatus, 1);
    EXPECT_EQ(w.TextTaps->text(), QStringLiteral("512"));
    EXPECT_EQ(w.TextnFilterIIR->text(), num(set().iirOptions.count));
    EXPECT_EQ(w.TextBoost->text(), num(w.UCUpDownBoost->UpDownVal));
    EXPECT_EQ(w.TextFreqMinMax[0]->text(), QStringLiteral("300"));
    EXPECT_EQ(w.ShapeAutoLatency->fillColor(), 0x1CA0FAu);
    EXPECT_GT(S::calcResults().IrCWinTime.size(), 1u);
}

TEST_F(OptionsWindow, TypedCutsAreHeldAroundThePeak) {
    FrmWizZunfeld& w = open();
    struct Case {
        int index;
        const char* typed;
        double responseFirst, responseLast;
        double shownMs;
    };
    const Case cases[] = {
        {0, "0", -0.1, 1.2, -2},     {0, "-150", -0.3, 1.2, -100}, {0, "-150", -0.02, 1.2, -20},
        {1, "1", -0.1, 1.2, 2},      {1, "800", -0.1, 1.2, 500},   {0, "-35", -0.1, 1.2, -35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " typed " << c.typed);
        auto& store = S::calcResults();
        store.IrTimeFirst = c.responseFirst, store.IrTimeLast = c.responseLast;
        engine().clearJournal();
        type(w.TextIrCutWin[size_t(c.index)], QString::fromLatin1(c.typed));
        EXPECT_EQ(w.TextIrCutWin[size_t(c.index)]->text(), num(double(float(c.shownMs))));
        EXPECT_EQ(handOvers(), std::vector<std::string>{"SetIrWindow"});
        const auto window = last<platform::audio::IrWindowParams>("SetIrWindow");
        EXPECT_FALSE(window.automatic);
        EXPECT_EQ(c.index == 0 ? window.start0 : window.stop0, double(float(c.shownMs * 0.001)));
        EXPECT_EQ(w.UCLabelAutotIrCutWin->myStatus, 0);
        // The length and the drawn window follow.
        const float start = float(window.start0), stop = float(window.stop0);
        EXPECT_EQ(w.LabelIrCutWin->text(), QString::number(double((stop - start) * 1000.0f), 'g', 7)
                                               .replace(QLatin1Char('.'), platform::Locale::decimalSeparator()));
        EXPECT_DOUBLE_EQ(S::calcResults().IrCWinTime.front(), double(start) - 1.0 / 48000);
        // The window on show is the one the result store holds for the plots and the next result.
        EXPECT_EQ(S::calcResults().IrWindowStart, double(start));
        EXPECT_EQ(S::calcResults().IrWindowStop, double(stop));
    }
    // Not a number: the warning, the stored value back, nothing handed over.
    engine().clearJournal();
    w.TextIrCutWin[1]->selectAll();
    QTest::keyClick(w.TextIrCutWin[1], Qt::Key_Backspace);
    QTest::keyClick(w.TextIrCutWin[1], Qt::Key_Return);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, text("StrIRCutWin"));
    EXPECT_EQ(boxes.shown()[0].text, text("StrWrongValue"));
    EXPECT_EQ(w.TextIrCutWin[1]->text(), num(500));
    EXPECT_TRUE(handOvers().empty());
}

TEST_F(OptionsWindow, TaperAutoAndModeKeepEachModesWindow) {
    FrmWizZunfeld& w = open();
    auto& store = S::calcResults();
    store.AutoWindowStart0 = -0.015, store.AutoWindowStop0 = 0.2;
    store.AutoWindowStart1 = -0.004, store.AutoWindowStop1 = 0.006;
    store.AutoTaperPercent = 40;
    w.ShowIrCutWindow();
    EXPECT_EQ(w.TextIrCutWin[0]->text(), num(-15));
    EXPECT_EQ(w.TextTaper->text(), QStringLiteral("40"));
    EXPECT_EQ(w.UCUpDownTaper->UpDownVal, 8);

    // A taper typed while automatic keeps the window on show as the manual one.
    type(w.TextTaper, QStringLiteral("37"));
    EXPECT_EQ(w.TextTaper->text(), QStringLiteral("35"));
    EXPECT_EQ(w.UCUpDownTaper->UpDownVal, 7);
    EXPECT_EQ(handOvers(), std::vector<std::string>{"SetIrWindow"});
    auto window = last<platform::audio::IrWindowParams>("SetIrWindow");
    EXPECT_FALSE(window.automatic);
    EXPECT_EQ(window.taperPercent, 35);
    EXPECT_DOUBLE_EQ(window.start0, -0.015);
    EXPECT_DOUBLE_EQ(window.stop0, 0.2);
    type(w.TextTaper, QStringLiteral("120"));
    EXPECT_EQ(set().irWindow.taperPercent, 100);
    EXPECT_EQ(w.UCUpDownTaper->UpDownVal, 20);
    press(w.UCUpDownTaper, 0, 2);
    EXPECT_EQ(set().irWindow.taperPercent, 90);
    EXPECT_EQ(w.TextTaper->text(), QStringLiteral("90"));

    // AUTO twice: back to the manual window, two hand-overs.
    engine().clearJournal();
    emit w.UCLabelAutotIrCutWin->Click();
    EXPECT_EQ(w.UCLabelAutotIrCutWin->myStatus, 1);
    EXPECT_EQ(w.TextTaper->text(), QStringLiteral("40"));
    emit w.UCLabelAutotIrCutWin->Click();
    EXPECT_EQ(w.UCLabelAutotIrCutWin->myStatus, 0);
    EXPECT_EQ(handOvers(), (std::vector<std::string>{"SetIrWindow", "SetIrWindow"}));
    EXPECT_EQ(w.TextIrCutWin[0]->text(), num(-15));
    EXPECT_EQ(w.TextTaper->text(), QStringLiteral("90"));

    // The other mode shows its own pair.
    w.ZAZModeItemSelected(1);
    EXPECT_EQ(w.TextIrCutWin[0]->text(), num(double(float(set().irWindow.start1 * 1000))));
    EXPECT_EQ(w.TextIrCutWin[1]->text(), num(double(float(set().irWindow.stop1 * 1000))));
}

TEST_F(OptionsWindow, ADragAppliesOnlyAMovedWindow) {
    FrmWizZunfeld& w = open();
    w.UCPlot1_UpdateIrCutWindow(1, -0.0105f, 0.25f);
    EXPECT_EQ(handOvers(), std::vector<std::string>{"SetIrWindow"});
    EXPECT_DOUBLE_EQ(set().irWindow.start0, double(-0.0105f));
    EXPECT_TRUE(S::calcResults().IrWindowDragged);
    EXPECT_EQ(S::calcResults().IrCWinTime.size(), size_t(504 + 12000 + 2));
    engine().clearJournal();
    w.UCPlot1_UpdateIrCutWindow(1, -0.0105f, 0.25f);
    EXPECT_TRUE(handOvers().empty());
    // Past the peak's 2 ms: held there.
    w.UCPlot1_UpdateIrCutWindow(0, 0.001f, 0.25f);
    EXPECT_DOUBLE_EQ(set().irWindow.start0, double(-0.002f));
}

TEST_F(OptionsWindow, RangesTypedDraggedAndAutomatic) {
    FrmWizZunfeld& w = open();
    std::vector<std::pair<const void*, int>> focused;
    auto& hooks = zaz::plots::calcPlotHooks();
    hooks.SetFocusCorrMagn = [&](zaz::plots::PlotCalcolateModel& m) { focused.emplace_back(&m, 0); };
    hooks.SetFocusCorrPhase = [&](zaz::plots::PlotCalcolateModel& m) { focused.emplace_back(&m, 1); };
    struct Case {
        int box;
        const char* typed;
        double shown;
    };
    const Case cases[] = {{0, "10", 20}, {1, "30000", 20000}, {1, "2000", 2000}, {0, "5000", 2000},
                          {0, "500", 500}, {1, "100", 500},  {2, "150", 150},   {3, "900", 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box " << c.box << " typed " << c.typed);
        engine().clearJournal();
        focused.clear();
        type(w.TextFreqMinMax[size_t(c.box)], QString::fromLatin1(c.typed));
        EXPECT_EQ(w.TextFreqMinMax[size_t(c.box)]->text(), num(c.shown));
        const bool phase = c.box >= 2;
        EXPECT_EQ(handOvers(), std::vector<std::string>{phase ? "SetCorrRangePhase" : "SetCorrRangeMagn"});
        const auto range = last<platform::audio::CorrRangeParams>(phase ? "SetCorrRangePhase" : "SetCorrRangeMagn");
        EXPECT_FALSE(range.autoRange);
        EXPECT_LE(range.userMin, range.userMax);
        EXPECT_EQ(c.box % 2 ? range.userMax : range.userMin, c.shown);
        EXPECT_EQ(w.UCLabelAutoFreq[phase ? 1 : 0]->myStatus, 0);
        ASSERT_EQ(focused.size(), 3u);
        EXPECT_EQ(focused[0].second, phase ? 1 : 0);
    }

    // A drag on plot 1 refocuses plots 0 and 2 only.
    engine().clearJournal();
    focused.clear();
    w.UCPlot1_SendCorrMagnVal(1, 0, 250, 6000);
    EXPECT_EQ(w.TextFreqMinMax[0]->text(), QStringLiteral("250"));
    EXPECT_EQ(w.TextFreqMinMax[1]->text(), QStringLiteral("6000"));
    EXPECT_EQ(handOvers(), std::vector<std::string>{"SetCorrRangeMagn"});
    const std::vector<std::pair<const void*, int>> others{{&w.UCPlot1[0]->model(), 0}, {&w.UCPlot1[2]->model(), 0}};
    EXPECT_EQ(focused, others);
    engine().clearJournal();
    w.UCPlot1_SendCorrMagnVal(1, 0, 250, 6000);
    EXPECT_TRUE(handOvers().empty());

    // Auto Range shows the engine's bounds rounded half to even.
    auto& magn = set().corrRangeMagn;
    magn.autoMin = 312.5, magn.autoMax = 7001.5;
    emit w.UCLabelAutoFreq[0]->Click();
    EXPECT_EQ(w.UCLabelAutoFreq[0]->myStatus, 1);
    EXPECT_EQ(w.TextFreqMinMax[0]->text(), QStringLiteral("312"));
    EXPECT_EQ(w.TextFreqMinMax[1]->text(), QStringLiteral("7002"));
    EXPECT_TRUE(last<platform::audio::CorrRangeParams>("SetCorrRangeMagn").autoRange);
    // Typing ends it, the typed value and the bound on show in force.
    type(w.TextFreqMinMax[1], QStringLiteral("9000"));
    EXPECT_FALSE(magn.autoRange);
    EXPECT_EQ(magn.userMax, 9000);
    EXPECT_EQ(magn.userMin, 312);
}

TEST_F(OptionsWindow, FilterCountWithinTheChannel) {
    zaz::ZazMain::state().ZazKind = 1;
    FrmWizZunfeld& w = open();
    type(w.TextnFilterIIR, QStringLiteral("12"));
    EXPECT_EQ(w.TextnFilterIIR->text(), QStringLiteral("8"));
    EXPECT_EQ(last<platform::audio::IirOptionParams>("SetIirOptions").count, 8);
    EXPECT_EQ(S::deviceZazLimits().iirBands, 8);
    type(w.TextnFilterIIR, QStringLiteral("0"));
    EXPECT_EQ(w.TextnFilterIIR->text(), QStringLiteral("1"));
    EXPECT_EQ(w.UCUpDownnFilterIIR->UpDownVal, 1);
    press(w.UCUpDownnFilterIIR, 1, 12);
    EXPECT_EQ(w.UCUpDownnFilterIIR->UpDownVal, 8);
    EXPECT_EQ(w.TextnFilterIIR->text(), QStringLiteral("8"));
    EXPECT_EQ(set().iirOptions.count, 8);
    // Seven steps up from 1, then nothing while the arrow stays at the limit.
    size_t steps = 0;
    for (const auto& member : handOvers()) steps += member == "SetIirOptions";
    EXPECT_EQ(steps, 2u + 7u);

    // "Reset unused filters" twice: back where it was, nothing handed over.
    engine().clearJournal();
    const int16_t before = S::correctionState().ResetUnusedFilters;
    emit w.ImgOptionIIR->clicked();
    EXPECT_EQ(S::correctionState().ResetUnusedFilters, 1 - before);
    EXPECT_EQ(w.LabelOptionIIR->property("ForeColor").toUInt(), before ? 0xA0A0A0u : 0x1CA0FAu);
    release(w.LabelOptionIIR);
    EXPECT_EQ(S::correctionState().ResetUnusedFilters, before);
    EXPECT_TRUE(handOvers().empty());
}

TEST_F(OptionsWindow, TheCountClimbsTo31OnAWideChannel) {
    FrmWizZunfeld& w = open();
    type(w.TextnFilterIIR, QStringLiteral("25"));
    press(w.UCUpDownnFilterIIR, 1, 10);
    EXPECT_EQ(w.UCUpDownnFilterIIR->UpDownVal, 31);
    EXPECT_EQ(set().iirOptions.count, 31);
}

TEST_F(OptionsWindow, TheBandListClampsWhatItLists) {
    FrmWizZunfeld& w = open();
    auto& device = zaz::state::calcResults();
    device.IirBandFreq = {25000, 1000};
    device.IirBandGain = {70, 23};
    device.IirBandQ = {120, 16};
    w.FillIirResultGrid();
    const auto& table = S::gridTables().TabIIRZaz;
    ASSERT_EQ(table.LastRow, 1);
    EXPECT_EQ(table.Rows[0].Col1, "20000");
    EXPECT_EQ(table.Rows[0].Col2, "15");
    EXPECT_EQ(table.Rows[0].Col3, "128");
    EXPECT_EQ(QString::fromStdString(table.Rows[1].Col2), num(-3.5));
    EXPECT_EQ(table.Rows[2].RowAdded, 0);
    EXPECT_EQ(device.IirBandFreq[0], 20000);
    EXPECT_EQ(device.IirBandGain[0], 60);
    EXPECT_EQ(device.IirBandQ[0], 100);
}

TEST_F(OptionsWindow, TapsLatencyAndBoostAsTyped) {
    zaz::ZazMain::state().ZazKind = 1;  // 512 taps
    FrmWizZunfeld& w = open();
    type(w.TextTaps, QStringLiteral("100"));
    EXPECT_EQ(w.TextTaps->text(), QStringLiteral("256"));
    type(w.TextTaps, QStringLiteral("2000"));
    EXPECT_EQ(w.TextTaps->text(), QStringLiteral("512"));
    EXPECT_EQ(S::deviceZazLimits().firTaps, 512);
    EXPECT_DOUBLE_EQ(S::correctionState().MaxLatencyMs, 9.7);
    for (const auto& [typed, shown] : {std::pair{"50", 9.7}, {"0,5", 1.0}, {"3.456", 3.46}}) {
        SCOPED_TRACE(typed);
        engine().clearJournal();
        type(w.TextLatency, QString::fromLatin1(typed));
        EXPECT_EQ(w.TextLatency->text(), num(shown));
        EXPECT_EQ(handOvers(), std::vector<std::string>{"SetFirOptions"});
        const auto fir = last<platform::audio::FirOptionParams>("SetFirOptions");
        EXPECT_DOUBLE_EQ(fir.latencyMs, shown);
        EXPECT_FALSE(fir.autoLatency);
    }
    // Fewer taps pull a manual latency under their limit.
    type(w.TextLatency, QStringLiteral("9"));
    type(w.TextTaps, QStringLiteral("256"));
    EXPECT_EQ(w.TextLatency->text(), num(4.3));
    EXPECT_DOUBLE_EQ(set().firOptions.latencyMs, 4.3);
    // A latency box left empty: the taps still commit, the stored latency stands.
    w.TextLatency->clear();
    engine().clearJournal();
    type(w.TextTaps, QStringLiteral("300"));
    EXPECT_EQ(handOvers(), std::vector<std::string>{"SetFirOptions"});
    EXPECT_EQ(set().firOptions.taps, 300);
    EXPECT_DOUBLE_EQ(set().firOptions.latencyMs, 4.3);
    EXPECT_EQ(w.TextLatency->text(), num(4.3));

    engine().clearJournal();
    type(w.TextBoost, QStringLiteral("45"));
    EXPECT_EQ(w.TextBoost->text(), QStringLiteral("30"));
    EXPECT_EQ(w.UCUpDownBoost->UpDownVal, 30);
    type(w.TextBoost, QStringLiteral("07"));
    EXPECT_EQ(w.TextBoost->text(), QStringLiteral("7"));
    EXPECT_EQ(engine().MaxBoost(), 7.0);
    EXPECT_EQ(handOvers(), (std::vector<std::string>{"setMaxBoost", "setMaxBoost"}));
    press(w.UCUpDownBoost, 0, 9);
    EXPECT_EQ(w.UCUpDownBoost->UpDownVal, 0);
    EXPECT_EQ(set().maxBoost, 0.0);
    EXPECT_EQ(handOvers().size(), 2u + 7u);
}

// Fewer taps hold the latency kept under automatic latency too: the close writes it, the next
// start reads it back, and the box shows it once automatic latency goes off. A latency stored
// beyond what its taps allow (500 ms) is not taken at the start: the box never shows it and no
// design runs with it.
TEST_F(OptionsWindow, TheLatencyKeptForTheNextStartIsOneTheBoxTakes) {
    zaz::ZazMain::state().ZazKind = 3;  // 1024 taps
    {
        FrmWizZunfeld& w = open();
        type(w.TextTaps, QStringLiteral("1024"));
        type(w.TextLatency, QStringLiteral("15"));
        ASSERT_FALSE(set().firOptions.autoLatency);
        emit w.LabelAutoLatency->clicked();
        ASSERT_TRUE(set().firOptions.autoLatency);
        engine().clearJournal();
        type(w.TextTaps, QStringLiteral("256"));
        EXPECT_DOUBLE_EQ(set().firOptions.latencyMs, 4.3);
        EXPECT_DOUBLE_EQ(last<platform::audio::FirOptionParams>("SetFirOptions").latencyMs, 4.3);
        window->close();
        window.reset();
    }
    const QString firFile = path(QStringLiteral("Tmp/ZazFir.tmp"));
    QFile written(firFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    written.close();
    S::StateImages read;
    ASSERT_TRUE(S::decodeStateFile(S::StateFile::ZazFir, std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                                   size_t(bytes.size())),
                                   read));
    EXPECT_EQ(read.ZazFirState.Taps, 256);
    EXPECT_DOUBLE_EQ(read.ZazFirState.LatencyMs, 4.3);

    resetWindowState();
    {
        FrmWizZunfeld& w = open();
        EXPECT_FALSE(w.StateFileFailures.contains(QStringLiteral("ZazFir.tmp")));
        EXPECT_EQ(set().firOptions.taps, 256);
        EXPECT_DOUBLE_EQ(set().firOptions.latencyMs, 4.3);
        emit w.LabelAutoLatency->clicked();
        ASSERT_FALSE(set().firOptions.autoLatency);
        EXPECT_EQ(w.TextLatency->text(), num(4.3));
        window->close();
        window.reset();
    }

    // Stored by hand or by another program: 500 ms is no latency the box takes, and the file is
    // not taken; 5 ms with 256 taps is held to them.
    struct Case {
        const char* what;
        S::ZazFirStateRecord stored;
        bool taken;
        double latencyShown;
    };
    const Case cases[] = {
        {"500 ms", {512, 500.0, 0, 0, 0, -1, -1}, false, 5.0},
        {"5 ms with 256 taps", {256, 5.0, 0, 0, 0, -1, -1}, true, 4.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S::StateImages images;
        images.ZazFirState = c.stored;
        const std::vector<uint8_t> raw = S::encodeStateFile(S::StateFile::ZazFir, images);
        QFile out(firFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(reinterpret_cast<const char*>(raw.data()), qint64(raw.size()));
        out.close();
        resetWindowState();
        FrmWizZunfeld& w = open();
        EXPECT_EQ(w.StateFileFailures.contains(QStringLiteral("ZazFir.tmp")), !c.taken);
        EXPECT_DOUBLE_EQ(set().firOptions.latencyMs, c.latencyShown);
        EXPECT_LE(set().firOptions.latencyMs, S::correctionState().MaxLatencyMs);
        EXPECT_EQ(w.TextLatency->text(), num(c.latencyShown));
        window->close();
        window.reset();
    }
}

// The close writes no state file its next start would refuse: the one there stays, and the
// files it could not keep are named.
TEST_F(OptionsWindow, TheCloseWritesNoStateFileTheStartWouldRefuse) {
    zaz::ZazMain::makeZazFolders(root());
    S::StateImages stored;
    stored.Peq.Header.TargetLevel = 6.5;
    const std::vector<uint8_t> raw = S::encodeStateFile(S::StateFile::Peq, stored);
    const QString peqFile = path(QStringLiteral("Tmp/Peq.tmp"));
    {
        QFile out(peqFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(reinterpret_cast<const char*>(raw.data()), qint64(raw.size()));
    }
    open();
    ASSERT_DOUBLE_EQ(set().target.level, 6.5);
    set().target.level = 80;  // beyond the target level's box, as no control sets it
    boxes.clear();
    window->close();
    ASSERT_EQ(boxes.shown().size(), 1u) << boxes.texts().join('|').toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("Peq.tmp")));
    EXPECT_FALSE(boxes.shown()[0].text.contains(QStringLiteral("Param.tmp")));
    QFile kept(peqFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray bytes = kept.readAll();
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), raw);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Tmp/Param.tmp"))));
    window.reset();
}

// A page selected on a narrower channel brings the stored taps and filter count inside it.
TEST_F(OptionsWindow, ThePageSelectionAppliesTheChannelsLimits) {
    FrmWizZunfeld& w = open();
    w.LabelSelCorr_Click(2);
    type(w.TextTaps, QStringLiteral("1024"));
    type(w.TextnFilterIIR, QStringLiteral("20"));
    zaz::ZazMain::state().ZazKind = 2;  // 512 taps, 8 filters
    engine().clearJournal();
    w.UCBtnSelPage_ButtonClick(2);
    EXPECT_EQ(set().firOptions.taps, 512);
    EXPECT_EQ(w.TextTaps->text(), QStringLiteral("512"));
    EXPECT_EQ(set().iirOptions.count, 8);
    EXPECT_EQ(w.TextnFilterIIR->text(), QStringLiteral("8"));
    EXPECT_EQ(handOvers(), (std::vector<std::string>{"SetFirOptions", "SetIirOptions"}));
}

TEST_F(OptionsWindow, OptionClicksFollowThePhaseCorrection) {
    FrmWizZunfeld& w = open();
    if (set().corrRangePhase.on) w.ToggleCorrOption(1);
    // Auto Latency on: the goals apply; a click on the only one on moves the tick.
    ASSERT_TRUE(set().firOptions.autoLatency);
    set().firOptions.minimizeLatency = true, set().firOptions.minimizeError = false;
    w.ShowFirOptions();
    release(w.LabelCheckMinLatency);
    EXPECT_FALSE(set().firOptions.minimizeLatency);
    EXPECT_TRUE(set().firOptions.minimizeError);
    EXPECT_EQ(w.LabelCheckMinError->property("ForeColor").toUInt(), 0x1CA0FAu);

    // Minimum Phase switches Auto Latency off and greys the goals.
    engine().clearJournal();
    emit w.ImgCheckMinPhase->clicked();
    EXPECT_TRUE(set().firOptions.minimumPhase);
    EXPECT_FALSE(set().firOptions.autoLatency);
    EXPECT_FALSE(w.ImgCheckMinError->isEnabled());
    EXPECT_EQ(w.LabelCheckMinError->property("ForeColor").toUInt(), 0x808080u);
    EXPECT_EQ(w.ShapeAutoLatency->fillColor(), 0x646464u);
    EXPECT_EQ(handOvers(), std::vector<std::string>{"SetFirOptions"});
    engine().clearJournal();
    release(w.LabelCheckMinError);
    EXPECT_TRUE(handOvers().empty());

    // Phase correction on: the phase options are greyed and keep their values.
    w.ToggleCorrOption(1);
    w.ShowFirOptions();
    engine().clearJournal();
    release(w.LabelCheckMinPhase);
    emit w.ImgCheckLinearPhase->clicked();
    EXPECT_TRUE(handOvers().empty());
    EXPECT_TRUE(set().firOptions.minimumPhase);
    EXPECT_FALSE(w.ImgCheckMinPhase->isEnabled());
    emit w.LabelAutoLatency->clicked();
    EXPECT_TRUE(set().firOptions.autoLatency && set().firOptions.minimumPhase);
    // Off again: the stored Minimum Phase shows and wins over Auto Latency.
    w.ToggleCorrOption(1);
    w.ShowFirOptions();
    EXPECT_TRUE(set().firOptions.minimumPhase);
    EXPECT_FALSE(set().firOptions.autoLatency);
    EXPECT_EQ(w.LabelCheckMinPhase->property("ForeColor").toUInt(), 0x1CA0FAu);
}

// The FIR frame as the user sees it on the ZAZ page, in FIR and in FIR+IIR, in both languages: its
// heading a whole label over the frame's rows, nothing drawn over it, and the Auto Latency button
// a rounded face, the frame's ground in its corners, under its caption.
TEST_F(OptionsWindow, TheFirFrameShowsItsHeadingAndARoundedAutoLatencyButton) {
    const QString heading = QStringLiteral("----------------------- FIR -----------------------");
    for (const int16_t language : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(language == 1 ? "Chinese" : "English");
        if (language == 1) {
            newRun();
            L::state().ZazDeviceRecord.Kind = 5;
        }
        zaz::ZazMain::state().LanguageFlag = language;
        FrmWizZunfeld& w = open();
        w.resize(1400, 1000);
        QTest::mouseClick(w.UCBtnSelPage[2], Qt::LeftButton);
        ASSERT_EQ(w.CurrentPage, 2);
        const auto& panels = w.columns().calculate.ParamPanels;
        if (panels[4].PanelState == 0) w.ImageWinOpen_Click(4);
        ASSERT_NE(panels[4].PanelState, 0);
        for (const int16_t type : {int16_t(0), int16_t(2)}) {
            SCOPED_TRACE(testing::Message() << "type " << type);
            emit w.LabelSelCorr[size_t(type)]->clicked();
            ASSERT_EQ(set().correctionType, type);
            QCoreApplication::processEvents();
            QLabel* caption = w.FrameFirCaption;
            ASSERT_EQ(caption->parentWidget(), w.FrameFir);
            EXPECT_EQ(caption->text(), heading);
            ASSERT_TRUE(caption->isVisibleTo(&w));
            // Whole: the text fits its label, and the label lies in every frame around it.
            EXPECT_LE(caption->sizeHint().width(), caption->width());
            const QRect shown(caption->mapTo(&w, QPoint(0, 0)), caption->size());
            for (QWidget* p = caption->parentWidget(); p && p != &w; p = p->parentWidget())
                EXPECT_TRUE(QRect(p->mapTo(&w, QPoint(0, 0)), p->size()).contains(shown)) << p->objectName().toStdString();
            EXPECT_TRUE(w.rect().contains(shown));
            EXPECT_FALSE(testsupport::hiddenUnderAnother(caption, &w));
            for (const std::string& cut : testsupport::textsCut(&w))
                EXPECT_EQ(cut.find("FrameFir"), std::string::npos) << cut;
            // Above the first row, clear of every other control of the frame.
            for (QWidget* other : w.FrameFir->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other != caption && other->isVisibleTo(&w)) {
                    EXPECT_FALSE(other->geometry().intersects(caption->geometry())) << other->objectName().toStdString();
                }
            }
            EXPECT_LT(caption->geometry().bottom(), w.TextTaps->geometry().top());

            // The button's corners show the frame's ground; its edge and face the switch's look.
            ASSERT_EQ(w.ShapeAutoLatency->geometry(), w.LabelAutoLatency->geometry());
            const QImage frame = w.FrameFir->grab().toImage();
            const QRect button = w.AutoLatencySwitch->geometry();
            EXPECT_EQ(platform::toBgr(frame.pixelColor(button.topLeft())), 0x202020u);
            EXPECT_EQ(platform::toBgr(frame.pixelColor(button.bottomRight())), 0x202020u);
            EXPECT_EQ(platform::toBgr(frame.pixelColor(button.center().x(), button.top() + 3)),
                      w.ShapeAutoLatency->fillColor());
            EXPECT_EQ(w.LabelAutoLatency->text(), QStringLiteral("ENABLE"));
            EXPECT_FALSE(testsupport::hiddenUnderAnother(w.LabelAutoLatency, &w));
            const QString name = QStringLiteral("FirFrame_%1_type%2.png").arg(language == 1 ? "cn" : "en").arg(type);
            EXPECT_TRUE(w.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
        }
    }
}

// Waits until the engine has answered everything handed over, with a correction.
const roomeq_test::rq::ZazResult* settledResult(platform::audio::ZazEngine& engine) {
    if (!zaz::test::waitForEngineAtRest(engine, [] { return true; })) return nullptr;
    return engine.results().zaz.get();
}

void loadRoom(platform::audio::ZazEngine& engine, const std::vector<double>& capture) {
    std::vector<double> freq, magn, phase;
    platform::audio::ZazEngine::ComputeIrResponse(capture, freq, magn, phase);
    engine.LoadIrResponse(std::move(freq), std::move(magn), std::move(phase));
}

TEST_F(OptionsWindow, AMeasuredRoomDesignedFromThePanels) {
    zaz::ZazMain::state().ZazKind = 1;  // 512 taps
    FrmWizZunfeld& w = open();
    loadRoom(engine(), roomeq_test::MeasuredMixedRoom(2));
    if (set().corrRangePhase.on) w.ToggleCorrOption(1);
    type(w.TextIrCutWin[0], QStringLiteral("-20"));
    type(w.TextIrCutWin[1], QStringLiteral("100"));
    type(w.TextTaper, QStringLiteral("25"));
    type(w.TextFreqMinMax[0], QStringLiteral("300"));
    type(w.TextFreqMinMax[1], QStringLiteral("8000"));
    type(w.TextBoost, QStringLiteral("6"));
    type(w.TextTaps, QStringLiteral("512"));
    release(w.LabelCheckMinPhase);

    const auto window = last<platform::audio::IrWindowParams>("SetIrWindow");
    EXPECT_FALSE(window.automatic);
    EXPECT_EQ(window.start0, double(-0.02f));
    EXPECT_EQ(window.stop0, double(0.1f));
    EXPECT_EQ(window.taperPercent, 25);
    const auto magn = last<platform::audio::CorrRangeParams>("SetCorrRangeMagn");
    EXPECT_FALSE(magn.autoRange);
    EXPECT_EQ(magn.userMin, 300);
    EXPECT_EQ(magn.userMax, 8000);
    EXPECT_EQ(engine().MaxBoost(), 6.0);
    const auto fir = last<platform::audio::FirOptionParams>("SetFirOptions");
    EXPECT_EQ(fir.taps, 512);
    EXPECT_TRUE(fir.minimumPhase);
    EXPECT_FALSE(fir.linearPhase);
    EXPECT_FALSE(fir.autoLatency);
    EXPECT_FALSE(set().corrRangePhase.on);

    const auto* result = settledResult(engine());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->firTaps.size(), 512u);
    EXPECT_LE(result->latencySamples, 2);
}

TEST_F(OptionsWindow, TheBandsOfARoomOfDeviceBellsAreListed) {
    FrmWizZunfeld& w = open();
    loadRoom(engine(), roomeq_test::SharedCapture(roomeq_test::rq::RoomKind::Speaker, 4));
    w.LabelSelCorr_Click(1);
    type(w.TextnFilterIIR, QStringLiteral("10"));
    EXPECT_EQ(last<platform::audio::IirOptionParams>("SetIirOptions").count, 10);
    const auto* result = settledResult(engine());
    ASSERT_NE(result, nullptr);
    ASSERT_FALSE(result->iirFreq.empty());
    EXPECT_LE(result->iirFreq.size(), 10u);
    // The result handler keeps the codes; the grid lists them.
    auto& device = zaz::state::calcResults();
    device.IirBandFreq = result->iirFreq;
    device.IirBandGain = result->iirGainCode;
    device.IirBandQ = result->iirQCode;
    w.FillIirResultGrid();
    const auto& table = S::gridTables().TabIIRZaz;
    ASSERT_EQ(table.LastRow, int16_t(result->iirFreq.size() - 1));
    for (size_t i = 0; i < result->iirFreq.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(QString::fromStdString(table.Rows[i].Col1), num(result->iirFreq[i]));
        EXPECT_EQ(QString::fromStdString(table.Rows[i].Col2), num(result->iirGainCode[i] * 0.5 - 15));
        EXPECT_EQ(QString::fromStdString(table.Rows[i].Col3),
                  num(zaz::ModZAZPlotCalcolate::QValueTable[size_t(result->iirQCode[i])]));
    }
}

// The engine's answer comes back by the window's own result events, as in the program: the IIR
// list, the latency the engine chose and the automatic bounds stand in the real boxes.
TEST_F(OptionsWindow, AResultFillsTheIirListAndTheBoxesThroughTheEvents) {
    FrmWizZunfeld& w = open();
    loadRoom(engine(), roomeq_test::SharedCapture(roomeq_test::rq::RoomKind::Speaker, 4));
    w.LabelSelCorr_Click(2);
    type(w.TextnFilterIIR, QStringLiteral("10"));
    ASSERT_TRUE(set().firOptions.autoLatency);
    ASSERT_TRUE(set().corrRangeMagn.autoRange);
    const auto* result = settledResult(engine());
    ASSERT_NE(result, nullptr);
    ASSERT_FALSE(result->iirFreq.empty());
    const auto& table = S::gridTables().TabIIRZaz;
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    ASSERT_EQ(table.LastRow, int16_t(result->iirFreq.size() - 1));
    const zaz::GridTab& grid = *w.calculateGrids[zaz::ModZAZHook::GridIir];
    for (size_t i = 0; i < result->iirFreq.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(grid.row(int16_t(i)).RowAdded);
        EXPECT_EQ(grid.row(int16_t(i)).strCol1, num(result->iirFreq[i]));
        EXPECT_EQ(grid.row(int16_t(i)).strCol2, num(result->iirGainCode[i] * 0.5 - 15));
        EXPECT_EQ(grid.row(int16_t(i)).strCol3, num(zaz::ModZAZPlotCalcolate::QValueTable[size_t(result->iirQCode[i])]));
    }
    EXPECT_FALSE(grid.row(int16_t(result->iirFreq.size())).RowAdded);
    const std::optional<double> latency = platform::Locale::numberOf(w.TextLatency->text());
    ASSERT_TRUE(latency) << w.TextLatency->text().toStdString();
    EXPECT_NEAR(*latency, result->latencyMs, 0.005);
    const auto& range = engine().results().rangeMagn;
    EXPECT_EQ(w.TextFreqMinMax[0]->text(), QString::number(platform::roundHalfEven(range.autoMin), 'f', 0));
    EXPECT_EQ(w.TextFreqMinMax[1]->text(), QString::number(platform::roundHalfEven(range.autoMax), 'f', 0));
}

}  // namespace

namespace {

// A number as a cut box shows it: seconds to milliseconds in single precision.
QString cutText(double seconds) {
    QString text = QString::number(double(float(seconds) * 1000.0f), 'g', 7);
    return text.replace(QLatin1Char('.'), platform::Locale::decimalSeparator());
}

}  // namespace

// The automatic window the engine cut a response to is what the close keeps, and what the cut and
// taper boxes show at the next start of the same response until the engine has cut it again.
TEST_F(OptionsWindow, TheAutomaticWindowComesBackAsTheEngineCutIt) {
    zaz::ZazMain::makeZazFolders(root());
    zaz::IrResponse room;
    platform::audio::ZazEngine::ComputeIrResponse(roomeq_test::SharedCapture(roomeq_test::rq::RoomKind::Speaker, 4),
                                                  room.freq, room.magnDb, room.phaseDeg);
    room.name = "Room";
    ASSERT_TRUE(zaz::CurrentIr::writeIrFile(zaz::CurrentIr::irTmpPath(root()), room));
    platform::roomeq::IrWindowSettings cut;
    {
        FrmWizZunfeld& w = start();
        ASSERT_TRUE(set().irWindow.automatic);
        ASSERT_NE(settledResult(engine()), nullptr);
        ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
        cut = engine().results().window;
        // The room's own cut, not the one the engine starts with.
        ASSERT_NE(cut.autoStop0, S::CalcResultArrays::kEngineStartWindow.autoStop0);
        EXPECT_EQ(w.TextIrCutWin[1]->text(), cutText(cut.autoStop0));
        window->close();
        window.reset();
        resetWindowState();
    }
    QFile file(QDir(root()).filePath("Tmp/IrCutParam.tmp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    S::StateImages kept;
    ASSERT_TRUE(S::decodeStateFile(S::StateFile::IrCutParam,
                                   std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), kept));
    EXPECT_EQ(kept.IrCutState.AutoWindowStart0, cut.autoStart0);
    EXPECT_EQ(kept.IrCutState.AutoWindowStop0, cut.autoStop0);
    EXPECT_EQ(kept.IrCutState.AutoWindowStop1, cut.autoStop1);
    EXPECT_EQ(kept.IrCutState.AutoTaperPercent, cut.autoTaperPercent);

    // Started again, before the engine has answered.
    FrmWizZunfeld& w = start();
    EXPECT_EQ(w.UCLabelAutotIrCutWin->myStatus, 1);
    EXPECT_EQ(w.TextIrCutWin[0]->text(), cutText(cut.autoStart0));
    EXPECT_EQ(w.TextIrCutWin[1]->text(), cutText(cut.autoStop0));
    EXPECT_EQ(w.TextTaper->text(), num(cut.autoTaperPercent));
}
