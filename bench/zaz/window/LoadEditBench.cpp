// Loading a stored correction for editing, from the click to its results drawn on the plots,
// against one full recompute of the same response drawn the same way, in turns in one run: what
// reading the file and rebuilding the set, grids and controls add to the engine's own work.
#include "bench/zaz/window/BenchWindow.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "zaz/app/ModZAZSession.h"

#include "bench/support/ThreadCpu.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace {

using benchsupport::median;
using zaz::FrmWizZunfeld;

void BM_LoadEditVsRecompute(benchmark::State& state) {
    QTemporaryDir dir;
    // The room-EQ section, which takes every kind of correction.
    auto window =
        benchwindow::openOnRoom(dir.path(), platform::roomeq::makeRoom(platform::roomeq::RoomKind::RoomMixed, 1), 3);
    if (!window) {
        state.SkipWithError("the engine gave no correction");
        return;
    }
    auto& m = zaz::ZazMain::state();
    QElapsedTimer clock;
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
        const double loadMs = benchwindow::waitUntilDrawn(*window, before, clock) ? double(clock.nsecsElapsed()) / 1e6 : -1;

        window->ResultsDrawn = 0;
        before = engine.computationCount();
        clock.restart();
        engine.LoadIrResponse(response->freq, response->magnDb, response->phaseDeg);
        const double recomputeMs =
            benchwindow::waitUntilDrawn(*window, before, clock) ? double(clock.nsecsElapsed()) / 1e6 : -1;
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
