// A click on a row of the LISTEN page's session grid, against reading that correction file's
// bytes alone, in turns in one run: what rebuilding the curves with the engine's helpers, the
// INFO box and marking the six plots add to the disk read. The user clicks through the rows
// while music plays, so a row should show within 150 ms.
#include "bench/zaz/window/BenchWindow.h"
#include "platform/roomeq/SyntheticRooms.h"
#include "platform/ui/WholeFile.h"
#include "zaz/app/FrmWizZunfeld.h"
#include "zaz/app/ModZAZSession.h"
#include "zaz/sessions/Sessions.h"
#include "zaz/sessions/ZazFile.h"
#include "zaz/state/CalcResultArrays.h"

#include "bench/support/ThreadCpu.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

using benchsupport::median;
using benchsupport::threadCpuMs;
using zaz::FrmWizZunfeld;

void BM_ListenRowSelectVsFileRead(benchmark::State& state) {
    QTemporaryDir dir;
    auto window = benchwindow::openOnRoom(dir.path(), platform::roomeq::makeRoom(platform::roomeq::RoomKind::RoomMixed, 1));
    if (!window) {
        state.SkipWithError("the engine gave no correction");
        return;
    }
    QDir().mkpath(zaz::ModZAZSession::sessionFolder(QStringLiteral("S")));
    window->FillSessionMenu();
    const QString folder = zaz::ModZAZSession::sessionFolder(QStringLiteral("S"));
    for (const char* name : {"A", "B"})
        if (window->saveCorrection(QDir(folder).filePath(QString::fromLatin1(name))) !=
            zaz::ModZAZSession::SaveResult::Saved) {
            state.SkipWithError("the correction was not saved");
            return;
        }
    window->SelectPage(3);  // lists 0_AutoSavedZaz, A, B
    if (zaz::sessions::listenSelection().SessionZazLastRow != 2) {
        state.SkipWithError("the session was not listed");
        return;
    }
    const QString file = QDir(folder).filePath(QStringLiteral("A.zaz"));
    std::vector<double> selected, read;
    int16_t row = 1;
    for (auto _ : state) {
        double c0 = threadCpuMs();
        window->GridTabSession_ItemSelected(row);
        selected.push_back(threadCpuMs() - c0);
        row = row == 1 ? 2 : 1;
        c0 = threadCpuMs();
        auto bytes = platform::readFileWhole(file, zaz::sessions::kMaxZazFileBytes);
        benchmark::DoNotOptimize(bytes);
        read.push_back(threadCpuMs() - c0);
    }
    const double select = median(selected), bytes = median(read);
    state.counters["select_ms"] = select;
    state.counters["read_ms"] = bytes;
    state.counters["ratio"] = bytes > 0 ? select / bytes : 0;
    state.counters["goal_ms"] = 150;
    window->abandon();
    window.release();
}

}  // namespace

BENCHMARK(BM_ListenRowSelectVsFileRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
