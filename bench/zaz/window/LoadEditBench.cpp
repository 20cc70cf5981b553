// Loading a stored correction for editing, from the click to its results drawn on the plots,
// against one full recompute of the same response drawn the same way, in turns in one run: what
// reading the file and rebuilding the set, grids and controls add to the engine's own work.
#include "platform/audio/ZazEngine.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ModZAZSession.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include "bench/support/ThreadCpu.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>

namespace {

using benchsupport::median;
using zaz::FrmWizZunfeld;
namespace S = zaz::state;

// Waits until the engine finished a computation after `before` and its results were drawn;
// the wall time in ms, or a negative number when nothing came within two minutes.
double untilDrawn(FrmWizZunfeld& window, uint64_t before, const QElapsedTimer& clock) {
    platform::audio::ZazEngine& engine = *window.gAudio().gZaz();
    while (!(engine.computationCount() > before && !window.processingActive() && window.ResultsDrawn &&
             !window.plotTimerActive())) {
        if (clock.elapsed() > 120000) return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

void BM_LoadEditVsRecompute(benchmark::State& state) {
    QTemporaryDir dir;
    zaz::ZazLink::reset();
    zaz::ZazMain::reset();
    zaz::resetWindowHooks();
    zaz::ModZAZPlotCalcolate::reset();
    S::resetCalcResults();
    auto& m = zaz::ZazMain::state();
    m.ProgramFolder = dir.path();
    m.ZazRootPath = QDir(dir.path()).filePath("ZAZ");
    m.ZazKind = 3;
    zaz::ZazMain::makeZazFolders(m.ZazRootPath);
    auto& h = zaz::windowHooks();
    h.CreateAsioDriverHost = [](FrmWizZunfeld&) {};
    h.FillAsioDriverList = [](FrmWizZunfeld&) {};
    h.EndProgram = [] {};
    zaz::CurrentIr::SaveMyIr(m.ZazRootPath, QStringLiteral("room"),
                             platform::roomeq::makeRoom(platform::roomeq::RoomKind::RoomMixed, 1));
    auto window = std::make_unique<FrmWizZunfeld>();
    window->show();
    window->SelectPage(2);
    QElapsedTimer clock;
    clock.start();
    if (untilDrawn(*window, 0, clock) < 0) {
        state.SkipWithError("the engine gave no correction");
        return;
    }
    platform::audio::ZazEngine& engine = *window->gAudio().gZaz();
    const platform::roomeq::EngineResults results = engine.results();
    const QString file = QDir(dir.path()).filePath("stored");
    if (zaz::ModZAZSession::SaveSessionFile(file, &results).result != zaz::ModZAZSession::SaveResult::Saved) {
        state.SkipWithError("the correction could not be saved");
        return;
    }
    const std::optional<zaz::IrResponse> response = zaz::CurrentIr::readIrFile(zaz::CurrentIr::irTmpPath(m.ZazRootPath));
    if (!response) {
        state.SkipWithError("no current response");
        return;
    }
    const int16_t device = m.ZazDeviceIndex, kind = m.ZazKind;

    std::vector<double> loaded, recomputed;
    for (auto _ : state) {
        window->ResultsDrawn = 0;
        uint64_t before = engine.computationCount();
        clock.restart();
        zaz::ModZAZSession::LoadZAZFromPrj(device, kind, file + QStringLiteral(".zaz"), 2);
        window->LoadEdit(device, kind);
        const double loadMs = untilDrawn(*window, before, clock);

        window->ResultsDrawn = 0;
        before = engine.computationCount();
        clock.restart();
        engine.LoadIrResponse(response->freq, response->magnDb, response->phaseDeg);
        const double recomputeMs = untilDrawn(*window, before, clock);
        if (loadMs < 0 || recomputeMs < 0) {
            state.SkipWithError("a computation did not end");
            break;
        }
        loaded.push_back(loadMs);
        recomputed.push_back(recomputeMs);
    }
    const double loadMs = median(loaded), recomputeMs = median(recomputed);
    state.counters["load_edit_ms"] = loadMs;
    state.counters["recompute_ms"] = recomputeMs;
    state.counters["load_over_recompute"] = recomputeMs > 0 ? loadMs / recomputeMs : 0;
    window->abandon();
    window.release();
}

}  // namespace

BENCHMARK(BM_LoadEditVsRecompute)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
