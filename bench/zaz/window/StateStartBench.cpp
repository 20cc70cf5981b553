// The correction set's start with all thirteen state files of a worked-on correction in the Tmp
// folder against the same start with none (the defaults), in turns in one run: what reading,
// checking and taking over the files adds to the window's InitZazParameters.
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/StateFiles.h"
#include "zaz/widgets/ModZAZPlotCalcolate.h"

#include "bench/support/ThreadCpu.h"
#include "bench/zaz/window/BenchWindow.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using benchsupport::median;
using benchsupport::threadCpuMs;
using zaz::FrmWizZunfeld;
namespace S = zaz::state;

// Every file full: forty segments, ten filters each, thirty-one smoothing ranges each.
S::StateImages fullImages() {
    S::StateImages s;
    // The values from here on only have to fill the files; the two timed halves never compare them
    // with anything.
    s.ParamState = {1, 2, 12.0};
    for (size_t i = 0; i < 10; ++i) {
        s.Peq.Filters[i] = {-1, 0, 50.0 * double(i + 1), 1.5, 1.0};
        s.Peq.EqRows.Rows[i] = {std::to_string(50 * (i + 1)), "1.5", "1", -1, -1, 0};
        s.PostPeq.Filters[i] = s.Peq.Filters[i];
        s.PostPeq.PostRows.Rows[i] = s.Peq.EqRows.Rows[i];
        s.MagnCorr.BandRows.Rows[i] = {std::to_string(100 * (i + 1)), "1/3", "80", -1, -1, 0};
    }
    // LastRow holds the highest filled index, not a count: ten rows give 9 here, forty give 39 and
    // thirty-one give 30 below.
    s.Peq.EqRows.LastRow = s.PostPeq.PostRows.LastRow = s.MagnCorr.BandRows.LastRow = 9;
    s.Peq.PresetName = "FLAT";
    // Emptied first because the loop appends: the curve must end with forty points, the same
    // number as the segment rows.
    s.Peq.StoredTargetCurve = {};
    for (size_t i = 0; i < 40; ++i) {
        // Each segment starts where the one before it ended: i = 0 runs from 20 to 520 and i = 39
        // from 19520 to 20020. The row holds as text what the curve holds as numbers.
        s.Peq.SegRows.Rows[i] = {std::to_string(20 + 500 * i), std::to_string(520 + 500 * i), "-0.5", -1, -1, 0};
        s.Peq.StoredTargetCurve.a.push_back(20.0 + 500.0 * double(i));
        s.Peq.StoredTargetCurve.b.push_back(520.0 + 500.0 * double(i));
        s.Peq.StoredTargetCurve.c.push_back(-0.5);
    }
    s.Peq.SegRows.LastRow = 39;
    for (auto* smoothing : {&s.SmoothMagn, &s.SmoothPhase}) {
        // Emptied before the appends for the same reason. The ranges join end to end in steps of
        // 700, so the last one, i = 30, runs from 21000 to 21700.
        smoothing->Ranges = {};
        for (size_t i = 0; i < 31; ++i) {
            smoothing->Ranges.a.push_back(700.0 * double(i));
            smoothing->Ranges.b.push_back(700.0 * double(i + 1));
            smoothing->Ranges.c.push_back(0.166);
            smoothing->Rows.Rows[i] = {std::to_string(700 * i), std::to_string(700 * (i + 1)), "1/6", -1, -1, 0};
        }
        smoothing->Rows.LastRow = 30;
    }
    s.SavedSessionName = "Session 1";
    s.AsioSelection = {0, 0, 0};
    return s;
}

void BM_StartWithAllStateFilesVsNone(benchmark::State& state) {
    QTemporaryDir dir;
    benchwindow::prepare(dir.path());
    auto& m = zaz::ZazMain::state();
    // Both roots get a Tmp folder, so the halves differ in the files inside it and not in whether
    // the folder exists.
    const QDir full(QDir(dir.path()).filePath("full")), empty(QDir(dir.path()).filePath("empty"));
    full.mkpath("Tmp"), empty.mkpath("Tmp");
    const S::StateImages images = fullImages();
    for (S::StateFile file : S::kSaveOrder) {
        const std::vector<uint8_t> bytes = S::encodeStateFile(file, images);
        QFile f(full.filePath(QStringLiteral("Tmp/") + S::stateFileName(file)));
        if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write the state files");
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    // One window serves all turns, so building it stays out of both measurements.
    auto window = std::make_unique<FrmWizZunfeld>();
    std::vector<double> withFiles, without;
    for (auto _ : state) {
        m.ZazRootPath = full.path();
        // Drops what the previous half left in the shared images, so each start begins alike. It
        // comes before the clock is read and is therefore not counted.
        S::resetStateImages();
        double c0 = threadCpuMs();
        window->LoadAsioTmp();
        window->InitZazParameters();
        window->LoadExtraTmp();
        withFiles.push_back(threadCpuMs() - c0);
        m.ZazRootPath = empty.path();
        S::resetStateImages();
        // The same three calls in the same order as above; the root path set before them is all
        // that differs.
        c0 = threadCpuMs();
        window->LoadAsioTmp();
        window->InitZazParameters();
        window->LoadExtraTmp();
        without.push_back(threadCpuMs() - c0);
    }
    // The median keeps a single slow turn, such as the first one, from shifting the result.
    const double withMs = median(withFiles), withoutMs = median(without);
    state.counters["files_cpu_ms"] = withMs;
    state.counters["defaults_cpu_ms"] = withoutMs;
    state.counters["files_over_defaults"] = withoutMs > 0 ? withMs / withoutMs : 0;
    // The unique_ptr gives the window up without deleting it, so its destructor does not run at
    // the end of the function.
    window->abandon();
    window.release();
}

}  // namespace

// The time the library reports spans both halves of a turn; the comparison is in the counters.
BENCHMARK(BM_StartWithAllStateFilesVsNone)->Unit(benchmark::kMillisecond)->UseRealTime();
