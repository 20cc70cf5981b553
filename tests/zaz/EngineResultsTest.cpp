// The engine's answers in the running room-EQ window, offscreen against the real engine: the
// current response at start and after a measurement through the simulated room's card, the
// deliveries taken into the store, the one drawing per tick and its marks, the processing mark,
// the trace colours and the trace files.
#include "MeasurePageFixture.h"

#include "platform/audio/ZazEngine.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "tests/support/SteppedTicks.h"
#include "zaz/app/FrmMeasure.h"
#include "zaz/app/ModZAZProject.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/plots/ResultRanges.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionState.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <set>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

using namespace zaztest;
namespace S = zaz::state;
using platform::audio::SimAudioIo;
using platform::audio::ZazEngine;

constexpr double kDeg = 57.2957795130823;

class EngineResults : public MeasurePage {
protected:
    QString root() const { return zaz::ZazMain::state().ZazRootPath; }
    // A room's response as the measuring dialog keeps it, written where the next start reads it.
    void keepRoomResponse(const char* name) {
        ASSERT_FALSE(CI::SaveMyIr(root(), QString::fromLatin1(name),
                                  platform::roomeq::makeRoom(platform::roomeq::RoomKind::Speaker, 1))
                         .isEmpty());
    }
    // Until the engine answered the response with a correction and has nothing under way.
    static bool settled(FrmWizZunfeld& w) {
        return S::calcResults().IrCEqMagn.size() > 1 && !w.processingActive();
    }
    static std::vector<zaz::plots::UCPlotCalcolate*> sixPlots(FrmWizZunfeld& w) {
        return {w.UCPlot1[0], w.UCPlot1[1], w.UCPlot1[2], w.UCPlotMis[0], w.UCPlotMis[1], w.UCPlotMis[2]};
    }
    // The (type, curve) pairs a plot holds as handed over.
    static std::set<std::pair<int, int>> marked(const zaz::plots::UCPlotCalcolate& plot) {
        std::set<std::pair<int, int>> out;
        for (int t = 0; t < 5; ++t)
            for (size_t c = 0; c < plot.model().CurveStores[size_t(t)].size(); ++c)
                if (plot.model().CurveStores[size_t(t)][c].present) out.insert({t, int(c)});
        return out;
    }
    static void unmarkAll(FrmWizZunfeld& w) {
        for (zaz::plots::UCPlotCalcolate* plot : sixPlots(w))
            for (auto& type : plot->model().CurveStores)
                for (auto& slot : type) slot.present = 0;
    }
};

TEST_F(EngineResults, FirstStartWritesTheFlatResponseAndTheNextStartShowsItsName) {
    FrmWizZunfeld& w = open();
    const auto& journal = engine(w).journal();
    const auto loaded = std::find_if(journal.begin(), journal.end(), [](const auto& e) { return e.member == "LoadIrResponse"; });
    ASSERT_NE(loaded, journal.end());
    const auto& response = *std::get<std::shared_ptr<const platform::roomeq::ResponseInput>>(loaded->argument);
    ASSERT_EQ(response.freq.size(), 6001u);
    EXPECT_EQ(response.freq.front(), 0);
    EXPECT_EQ(response.freq[1], 4);
    EXPECT_EQ(response.freq.back(), 24000);
    EXPECT_EQ(response.magnDb, std::vector<double>(6001, 0.0));
    EXPECT_EQ(response.phaseDeg, std::vector<double>(6001, 0.0));
    EXPECT_EQ(QFileInfo(CI::irTmpPath(root())).size(), 144046);
    EXPECT_EQ(CI::readIrFile(CI::irTmpPath(root()))->name, "Default");
    EXPECT_EQ(CI::state().CurrentIrName, "");
    EXPECT_EQ(w.LabelImportExportIR->text(), "");
    window->close();
    window.reset();
    CI::reset();
    FrmWizZunfeld& again = open();
    EXPECT_EQ(CI::state().CurrentIrName, "Default");
    EXPECT_EQ(again.LabelImportExportIR->text(), "Default");
    EXPECT_EQ(again.LabelImportExportIR->toolTip(), "Default");
}

TEST_F(EngineResults, AnOldOrDamagedResponseFileGivesWayToTheFlatOne) {
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray version1("\x01\x00\x00\x00\x00\x00", 6);
    QByteArray huge("\x02\x00\xff\xff\xff\x7f", 6);  // more points than the file holds
    for (const Case& c : {Case{"version 1", version1}, Case{"count", huge}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(QDir(root()).filePath("Tmp")));
        QFile f(CI::irTmpPath(root()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        FrmWizZunfeld& w = open();
        EXPECT_EQ(QFileInfo(CI::irTmpPath(root())).size(), 144046);
        EXPECT_EQ(CI::state().CurrentIrName, "");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        EXPECT_FALSE(w.LoadLastIr());
        EXPECT_EQ(CI::readIrFile(CI::irTmpPath(root()))->name, "Default");
        window->close();
        window.reset();
    }
}

// A user measures the simulated room: the response lands in the store exactly as the engine
// returned it, the measure plots draw it and the calculate plots mark every result.
TEST_F(EngineResults, AMeasuredRoomReachesTheStoreAndEveryPlot) {
    zaz::windowHooks().CreateAsioDriverHost = [](FrmWizZunfeld&) {
        Asio::settings().simulatedRoomCard = true;
        Asio::createEnumerator();
    };
    zaz::MeasureLink::settings().pollMs = 20;
    FrmWizZunfeld& w = open();
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));  // the flat response's answer
    ASSERT_TRUE(settled(w));
    const int simulated = int(Asio::state().AsioDriverNames.lastIndexOf(QString::fromLatin1(SimAudioIo::kCardName)));
    ASSERT_GE(simulated, 0);
    choose(w, 0, simulated);
    choose(w, 1, 0);
    choose(w, 2, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.plotTimerActive(); }, 60000));
    std::array<uint64_t, 3> drawn{};
    for (size_t i = 0; i < 3; ++i) drawn[i] = w.UCPlotMis[i]->model().drawCount;
    ASSERT_TRUE(measureWithNothingSwitched(w.UCBtnAsio[0]));
    ASSERT_EQ(CI::state().MeasureDone, -1);
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    ASSERT_TRUE(settled(w) && w.ResultsDrawn);
    // The new measurement is drawn once on each measure plot.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(w.UCPlotMis[i]->model().drawCount, drawn[i] + 1) << i;

    const S::CalcResultArrays& s = S::calcResults();
    const platform::roomeq::EngineResults& r = engine(w).results();
    ASSERT_TRUE(r.ir && r.irC && r.irCs && r.zaz);
    EXPECT_EQ(s.IrTime, r.ir->time);
    EXPECT_EQ(s.IrTimeLin, r.ir->timeLin);
    EXPECT_EQ(s.IrFreq, r.ir->freq);
    EXPECT_EQ(s.IrMagn, r.ir->magn);
    EXPECT_EQ(s.IrGroupDelay, r.ir->groupDelay);
    ASSERT_EQ(s.IrPhase.size(), r.ir->phase.size());
    for (size_t i = 0; i < s.IrPhase.size(); ++i) ASSERT_EQ(s.IrPhase[i], r.ir->phase[i] * kDeg) << i;
    EXPECT_EQ(s.IrCMagn, r.irC->magn);
    EXPECT_EQ(s.IrCPhaseRad, r.irC->phase);
    EXPECT_EQ(s.IrCsPhaseRad, r.irCs->phase);
    EXPECT_EQ(s.ZazPhaseRad, r.zaz->correction.phase);
    ASSERT_EQ(s.ZazPhase.size(), r.zaz->correction.phase.size());
    for (size_t i = 0; i < s.ZazPhase.size(); ++i) ASSERT_EQ(s.ZazPhase[i], r.zaz->correction.phase[i] * kDeg) << i;
    EXPECT_EQ(s.IrCEqMagn, r.zaz->irCEq.magn);
    EXPECT_EQ(s.ZazFirTaps, r.zaz->firTaps);  // the start's correction is an FIR
    EXPECT_EQ(s.ZazLatencyMs, r.zaz->latencyMs);
    // The extremes of the measured response over 10..22000 Hz.
    double largest = -20, smallest = 20;
    for (size_t i = 0; i < s.IrMagn.size(); ++i)
        if (s.IrFreq[i] >= 10 && s.IrFreq[i] <= 22000) largest = std::max(largest, s.IrMagn[i]), smallest = std::min(smallest, s.IrMagn[i]);
    EXPECT_EQ(s.MagnMaxCurve[0], largest);
    EXPECT_EQ(s.MagnMinCurve[0], smallest);
    // The automatic window of the start's mode, its button lit.
    EXPECT_EQ(s.IrWindowStart, r.window.autoStart0);
    EXPECT_EQ(s.IrWindowStop, r.window.autoStop0);
    EXPECT_EQ(w.UCLabelAutotIrCutWin->myStatus, 1);

    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const zaz::plots::UCPlotCalcolate& mis = *w.UCPlotMis[i];
        EXPECT_TRUE(mis.ucPlotEnabled());
        EXPECT_EQ(marked(mis), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
        EXPECT_FALSE(mis.model().picture.curves.empty());  // the measured response is drawn
        const auto calc = marked(*w.UCPlot1[i]);
        for (std::pair<int, int> m : {std::pair{0, 0}, {0, 1}, {0, 3}, {0, 4}, {1, 0}, {1, 1}, {1, 3}, {1, 4}, {1, 5},
                                      {1, 6}, {1, 9}, {3, 6}, {4, 5}})
            EXPECT_TRUE(calc.count(m)) << m.first << "," << m.second;
        EXPECT_FALSE(calc.count({1, 2}));  // "IR-S" has no data
        const auto& time = zaz::plots::rangeTableOf(zaz::plots::PlotFamily::Calculate, 0)[i];
        EXPECT_EQ(time.XMin, s.IrTimeFirst);
        EXPECT_EQ(time.XMax, s.IrTimeLast);
        const auto& delay = zaz::plots::rangeTableOf(zaz::plots::PlotFamily::Measure, 3)[i];
        EXPECT_EQ(std::pair(delay.YMin, delay.YMaxOriginal), std::pair(-10.0, 10.0));
    }
    EXPECT_EQ(s.IrTimeFirst, r.ir->time.front());
    EXPECT_EQ(w.LabelImportExportIR->text(), "tmpIRMis *");
}

// The drawing waits for its tick: deliveries before it are drawn together, once per plot, with
// the marks of every flag raised.
TEST_F(EngineResults, OneDrawingPerTickWithTheMarksOfEachFlag) {
    testsupport::SteppedTicks ticks;
    keepRoomResponse("room");
    int deliveries = 0;
    FrmWizZunfeld& w = open();
    QObject::connect(&w.gAudio(), &zaz::ZazAudio::DataAvailable, [&] { ++deliveries; });
    // The ticks are the test's: the drawing waits for them, the engine does not.
    ASSERT_TRUE(zaz::test::waitForEngineAtRest(engine(w), [&] { return !w.processingActive(); }));
    ASSERT_TRUE(settled(w));
    ASSERT_TRUE(w.plotTimerActive());
    EXPECT_EQ(w.ResultsDrawn, 0);
    ASSERT_GE(deliveries, 1);
    emit w.gAudio().DataAvailable();  // one more before the tick
    std::vector<uint64_t> draws;
    for (auto* plot : sixPlots(w)) draws.push_back(plot->model().drawCount);
    ticks.advance(1);
    EXPECT_TRUE(w.plotTimerActive());
    ticks.advance(1);
    EXPECT_FALSE(w.plotTimerActive());
    EXPECT_EQ(w.ResultsDrawn, -1);
    for (size_t p = 0; p < 6; ++p) EXPECT_EQ(sixPlots(w)[p]->model().drawCount, draws[p] + 1) << p;
    // The marks of every delivery: the response's, the cut one's and the correction's.
    for (std::pair<int, int> m : {std::pair{0, 0}, {1, 1}, {3, 3}, {4, 6}})
        EXPECT_TRUE(marked(*w.UCPlot1[2]).count(m)) << m.first << "," << m.second;

    // Each flag alone, raised as a delivery raises it, and the tick's marks read back.
    using Marks = std::set<std::pair<int, int>>;
    struct Case {
        int16_t S::CalcResultArrays::NewResultFlags::*flag;
        Marks calculate, measure;
    };
    const Marks irMarks{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    const Case cases[] = {
        {&S::CalcResultArrays::NewResultFlags::NewIr, irMarks, irMarks},
        {&S::CalcResultArrays::NewResultFlags::NewIrC, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, {}},
        {&S::CalcResultArrays::NewResultFlags::NewIrCWin, {{0, 2}}, {}},
        {&S::CalcResultArrays::NewResultFlags::NewIrCs, {{1, 3}, {2, 3}, {3, 3}, {4, 3}}, {}},
        {&S::CalcResultArrays::NewResultFlags::NewTarget, {{1, 4}}, {}},
        {&S::CalcResultArrays::NewResultFlags::NewPostEq, {{1, 7}}, {}},
        {&S::CalcResultArrays::NewResultFlags::NewTargetPostEq, {{1, 8}}, {}},
        {&S::CalcResultArrays::NewResultFlags::NewZaz,
         {{0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 9}, {2, 4}, {2, 5}, {2, 6}, {3, 4}, {3, 5}, {3, 6}, {4, 4}, {4, 5}, {4, 6}},
         {}},
        {&S::CalcResultArrays::NewResultFlags::NewIirBands, {}, {}},
    };
    int iirLists = 0;
    zaz::windowHooks().FillIirResultGrid = [&](FrmWizZunfeld&) { ++iirLists; };
    for (const Case& c : cases) {
        unmarkAll(w);
        S::calcResults().NewFlags.*c.flag = -1;
        emit w.gAudio().DataAvailable();
        ticks.advance(2);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(marked(*w.UCPlot1[i]), c.calculate);
            EXPECT_EQ(marked(*w.UCPlotMis[i]), c.measure);
        }
        EXPECT_EQ(S::calcResults().NewFlags.*c.flag, 0);
    }
    EXPECT_EQ(iirLists, 0);  // bands without a new correction are not listed
    S::calcResults().NewFlags.NewZaz = S::calcResults().NewFlags.NewIirBands = -1;
    emit w.gAudio().DataAvailable();
    ticks.advance(2);
    EXPECT_EQ(iirLists, 3);

    // A tick with no flag still redraws every plot once, switches on one that was off and
    // clears the upload mark.
    w.UCPlotMis[1]->set_ucPlotEnabled(false);
    w.ZazUploaded = -1;
    draws.clear();
    for (auto* plot : sixPlots(w)) draws.push_back(plot->model().drawCount);
    emit w.gAudio().DataAvailable();
    ticks.advance(2);
    for (size_t p = 0; p < 6; ++p) {
        EXPECT_EQ(sixPlots(w)[p]->model().drawCount, draws[p] + 1) << p;
        EXPECT_TRUE(sixPlots(w)[p]->ucPlotEnabled()) << p;
    }
    EXPECT_EQ(w.ZazUploaded, 0);
}

TEST_F(EngineResults, TheProcessingMarkRunsFromStartToEnd) {
    testsupport::SteppedTicks ticks;
    FrmWizZunfeld& w = open();
    ASSERT_TRUE(zaz::test::waitForEngineAtRest(engine(w), [&] { return !w.processingActive(); }));
    ASSERT_TRUE(settled(w));
    const qint64 idle = w.ImageProcessing->pixmap().cacheKey();
    emit w.gAudio().StartProcessing();
    emit w.gAudio().StartProcessing();
    EXPECT_TRUE(w.processingActive());
    ticks.advance(150);
    EXPECT_NE(w.ImageProcessing->pixmap().cacheKey(), idle);
    emit w.gAudio().EndProcessing();
    EXPECT_FALSE(w.processingActive());
    EXPECT_EQ(w.ImageProcessing->pixmap().cacheKey(), idle);
}

TEST_F(EngineResults, TraceColoursSurviveARestartAndAWrongMarkerKeepsTheDefaults) {
    namespace PC = zaz::ModZAZPlotCalcolate;
    PC::CurvePaletteColours mine{};
    for (size_t i = 0; i < mine.size(); ++i) mine[i] = 0x00010203u * uint32_t(i + 1);
    const QString file = QDir(root()).filePath("Tmp/TraceColor.tmp");
    ASSERT_TRUE(zaz::ModZAZProject::SaveColorSettings(file, mine));
    EXPECT_EQ(QFileInfo(file).size(), 46);
    open();
    EXPECT_EQ(PC::state().CurvePalette, mine);
    window->close();
    window.reset();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(QByteArray("\x0c", 1));
    f.close();
    PC::reset();
    PC::state().CurvePalette = mine;
    open();
    EXPECT_EQ(PC::state().CurvePalette, PC::kDefaultCurvePalette);
    PC::CurvePaletteColours untouched = mine;
    EXPECT_FALSE(zaz::ModZAZProject::LoadColorSettings(file, untouched));
    EXPECT_EQ(untouched, mine);
    EXPECT_FALSE(zaz::ModZAZProject::LoadColorSettings(QDir(root()).filePath("Tmp/none.tmp"), untouched));
}

// The kernel reports the files as they are put in place, in order: the calculate plots'
// visibility, their positions, then the same two of the listen plots.
TEST_F(EngineResults, SavingThePlotTracesWritesTwelveFilesInTheirOrder) {
    FrmWizZunfeld& w = open();
    const QDir tmp(QDir(root()).filePath("Tmp"));
    for (const QString& name : tmp.entryList({"Plot*"}, QDir::Files)) QFile::remove(tmp.filePath(name));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(tmp.path()).constData(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    zaz::windowHooks().SaveAllPlotTraces(w);
    EXPECT_EQ(tmp.entryList({"Plot*"}, QDir::Files).size(), 12);

    QStringList placed;
    alignas(inotify_event) char buffer[16384];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            // A file arrives by its creation, its rename or its close, whichever way it was written.
            if (name.startsWith("Plot") && name.endsWith(".tmp") && !placed.contains(name)) placed << name;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    close(watch);
    QStringList expected;
    for (const char* family : {"", "Listen"})
        for (const char* stem : {"PlotTraces", "PlotPosTraces"})
            for (int n = 0; n < 3; ++n) expected << QStringLiteral("%1%2%3.tmp").arg(stem, family).arg(n);
    EXPECT_EQ(placed, expected);
}

// A drag hands the window over every 10 ms; the drawing ends with the last one's window.
TEST_F(EngineResults, ABurstOfWindowHandOversEndsWithTheLastOnesResults) {
    keepRoomResponse("room");
    FrmWizZunfeld& w = open();
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    ASSERT_TRUE(settled(w));
    auto& setup = S::correctionState().ZazSetup;
    setup.irWindow.automatic = false;
    double start = 0;
    for (int k = 0; k < 100; ++k) {
        start = -0.02 - 0.0001 * k;
        setup.irWindow.start0 = start;
        engine(w).SetIrWindow(setup.irWindow);
        QTest::qWait(10);
    }
    ASSERT_TRUE(zaz::test::waitForWindowAtRest(w));
    ASSERT_EQ(engine(w).results().window.start0, start);
    ASSERT_TRUE(settled(w));
    const S::CalcResultArrays& s = S::calcResults();
    EXPECT_EQ(s.IrWindowStart, start);
    EXPECT_EQ(s.IrCTime, engine(w).results().irC->time);
    EXPECT_DOUBLE_EQ(s.IrCWinTime.front(), start - 1.0 / 48000);
    EXPECT_TRUE(marked(*w.UCPlot1[0]).count({0, 2}));
    EXPECT_LT(engine(w).computationCount(), 100u + 10u);
}

}  // namespace
