// The main window's resize with three drawn calculate plots against resizing the three plots alone
// to the same places, and the switch from ZAZ to LISTEN with its automatic save against the same
// switch with the save left out, each pair in turns in one run.
#include "platform/roomeq/RoomEqEngine.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ModZAZSession.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/plots/UCPlotCalcolate.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include "bench/support/ThreadCpu.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

namespace {

using benchsupport::median;
using benchsupport::threadCpuMs;

using zaz::FrmWizZunfeld;
namespace plots = zaz::plots;



// The engine's sizes: the two magnitude traces a plot shows by default, 16385 points each.
void fillMagnitudes() {
    zaz::state::CalcResultArrays& s = zaz::state::calcResults();
    // All arrays get the same length because one index k addresses an axis point and its value in
    // each curve.
    s.IrCFreq.resize(16385), s.IrCFreqLog.resize(16385);
    platform::roomeq::BuildFrequencyAxes(s.IrCFreq, s.IrCFreqLog);
    s.ZazFreq = s.IrCFreq, s.ZazFreqLog = s.IrCFreqLog;
    s.IrCsMagn.resize(16385), s.IrCsEqMagn.resize(16385);
    for (size_t k = 0; k < 16385; ++k) {
        // A slow wave of 6 and a fast ripple of 2 around -4 keep the curve between -12 and 4,
        // inside the -15 to 15 set below, so the drawn line is dense but not cut off.
        s.IrCsMagn[k] = -4 + 6 * std::sin(double(k) * 0.0007) + 2 * std::sin(double(k) * 0.37);
        s.IrCsEqMagn[k] = 0.5 * std::sin(double(k) * 0.011);
    }
    for (size_t i = 0; i < 3; ++i) plots::plotRanges().PlotRangeMagnitude[i] = {10, 22000, -15, 15, -15, 15};
}

// Sets up a fresh program state, a temporary root folder and a shown window for one benchmark. The
// constructor clears the process-wide state first, because an earlier benchmark in the same run
// leaves its own behind, then sets the paths, and only then builds the window. The folder is
// declared before the window, so it is removed last.
struct Window {
    QTemporaryDir dir;
    std::unique_ptr<FrmWizZunfeld> window;
    Window() {
        zaz::ZazLink::reset();
        zaz::ZazMain::reset();
        zaz::resetWindowHooks();
        plots::resetCalcPlots();
        zaz::ModZAZPlotCalcolate::reset();
        auto& s = zaz::ZazMain::state();
        s.ProgramFolder = dir.path();
        s.ZazRootPath = QDir(dir.path()).filePath("ZAZ");
        zaz::ZazMain::makeZazFolders(s.ZazRootPath);
        window = std::make_unique<FrmWizZunfeld>();
        window->show();
    }
    // After release() the unique_ptr is empty, so the window's destructor does not run when the
    // members go.
    ~Window() { window->abandon(); window.release(); }
};

// Fills the shared results before any curve is added, since AddCurve is given only numbers and a
// colour and no data. Each plot is enabled last, when its type and both curves are set.
void drawCalculatePlots(FrmWizZunfeld& w) {
    fillMagnitudes();
    w.SelectPage(2);
    for (plots::UCPlotCalcolate* plot : w.UCPlot1) {
        plot->set_ucPlotType(1);
        plot->AddCurve(3, 1, 0x00E0C1E0);
        plot->AddCurve(9, 1, 0x0000FFFF);
        plot->set_ucPlotEnabled(true);
    }
}

// Each turn times the whole window's resize, then the three plots moved by hand between the same
// places, so the ratio shows what the rest of the window costs.
void BM_WindowResizeVsPlotsAlone(benchmark::State& state) {
    Window scene;
    FrmWizZunfeld& w = *scene.window;
    drawCalculatePlots(w);
    const std::array<QSize, 2> sizes{QSize(1500, 900), QSize(1700, 1000)};
    // The places the layout gives the plots at each size, for the peer.
    std::array<std::array<QRect, 3>, 2> places{};
    // A trial run through both sizes records where the layout puts the plots. It ends at the
    // second size, so the first timed resize, to the first size, is a real change.
    for (size_t k = 0; k < 2; ++k) {
        w.resize(sizes[k]);
        QApplication::processEvents();
        for (size_t i = 0; i < 3; ++i) places[k][i] = w.UCPlot1[i]->geometry();
    }
    std::vector<double> window, alone;
    size_t turn = 0;
    for (auto _ : state) {
        // Runs 0, 1, 0, 1, so each turn resizes to the size the window does not have.
        const size_t k = turn++ % 2;
        const double c0 = threadCpuMs();
        w.resize(sizes[k]);
        // Inside the timed span, so that layout and paint work queued by the resize is counted
        // with it.
        QApplication::processEvents();
        const double c1 = threadCpuMs();
        // The peer: the plots' own re-layout and redraw, to the other size and back.
        for (size_t i = 0; i < 3; ++i) w.UCPlot1[i]->setGeometry(places[1 - k][i]);
        const double c2 = threadCpuMs();
        // Puts the plots back where the layout had them, so the next resize starts from a matching
        // state. The clock was read before this, so only the move away counts.
        for (size_t i = 0; i < 3; ++i) w.UCPlot1[i]->setGeometry(places[k][i]);
        benchmark::DoNotOptimize(w.UCPlot1[0]->image().constBits());
        window.push_back(c1 - c0);
        alone.push_back(c2 - c1);
    }
    const double windowMs = median(window), aloneMs = median(alone);
    state.counters["resize_cpu_ms"] = windowMs;
    state.counters["plots_alone_cpu_ms"] = aloneMs;
    state.counters["resize_over_plots"] = aloneMs > 0 ? windowMs / aloneMs : 0;
}

// Times the change from page 2 to page 3 twice a turn, once with a save hook that writes a file
// and once with one that only reports success.
void BM_ZazToListenVsWithoutAutoSave(benchmark::State& state) {
    Window scene;
    FrmWizZunfeld& w = *scene.window;
    const QDir sessions(QDir(zaz::ZazMain::state().ZazRootPath).filePath("Sessions"));
    sessions.mkpath("Session1");
    zaz::windowHooks().FillSessionMenu = [](FrmWizZunfeld&) { return std::vector<QString>{"Session1"}; };
    // A real correction file, as the page reads the automatic save back when it is entered.
    const QString saved = sessions.filePath("Session1/0_AutoSavedZaz");
    // The response is saved first and the session file is tried only if that worked; either
    // failure ends the benchmark before its loop.
    if (zaz::CurrentIr::SaveMyIr(zaz::ZazMain::state().ZazRootPath, QStringLiteral("room"),
                                 platform::roomeq::makeRoom(platform::roomeq::RoomKind::RoomMixed, 1))
            .isEmpty() ||
        zaz::ModZAZSession::SaveSessionFile(saved, nullptr).result != zaz::ModZAZSession::SaveResult::Saved) {
        state.SkipWithError("no correction file");
        return;
    }
    QFile savedFile(saved + QStringLiteral(".zaz"));
    // Read once here, so the hook below times the writing of ready bytes and not the making of a
    // correction.
    const QByteArray correction = savedFile.open(QIODevice::ReadOnly) ? savedFile.readAll() : QByteArray();
    // Holds references to locals of this function. Each turn ends with the other hook installed,
    // so none that refers to them is left after the loop.
    const auto save = [&sessions, &correction](FrmWizZunfeld&) {
        QFile file(sessions.filePath("Session1/0_AutoSavedZaz.zaz"));
        return file.open(QIODevice::WriteOnly) && file.write(correction) == correction.size();
    };
    const auto none = [](FrmWizZunfeld&) { return true; };
    drawCalculatePlots(w);
    std::vector<double> withSave, without;
    for (auto _ : state) {
        zaz::windowHooks().AutoSaveZazInSession = save;
        // Going back to page 2 happens before the clock is read; only the step to page 3 is
        // measured.
        w.SelectPage(2);
        double c0 = threadCpuMs();
        w.SelectPage(3);
        withSave.push_back(threadCpuMs() - c0);
        zaz::windowHooks().AutoSaveZazInSession = none;
        w.SelectPage(2);
        c0 = threadCpuMs();
        w.SelectPage(3);
        without.push_back(threadCpuMs() - c0);
    }
    const double withMs = median(withSave), withoutMs = median(without);
    state.counters["switch_cpu_ms"] = withMs;
    state.counters["without_save_cpu_ms"] = withoutMs;
    // With 12 ms against 8 ms this gives 1.5; a zero denominator reports 0 instead of dividing.
    state.counters["switch_over_without"] = withoutMs > 0 ? withMs / withoutMs : 0;
}

}  // namespace

// Eight turns is an even number, so each of the two sizes is timed four times.
BENCHMARK(BM_WindowResizeVsPlotsAlone)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZazToListenVsWithoutAutoSave)->Unit(benchmark::kMillisecond)->UseRealTime();
