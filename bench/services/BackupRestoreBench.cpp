// A SAT unit backed up and restored over loopback, each against the same block reads or writes
// issued bare through the block-transfer layer in the same run: `ratio` is the procedure's time
// over the bare transfers' (goal: at most 1.2). The bare side writes no file; a backup must write
// its file whole (synced, then renamed), so the backup also reports `file_ms`, the same bytes
// written whole beside it, and `ratio_with_file`, its time over the bare transfers and that write.
#include "bench/support/BenchStats.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/services/BackupFile.h"
#include "editor/services/ModBackup.h"
#include "editor/services/ModProject.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/WholeFile.h"
#include "tools/devicesim/SimDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <numeric>
#include <vector>

namespace {

using namespace editor;
using Clock = std::chrono::steady_clock;

// One simulated SAT on loopback as device 1, its images and taps read as after a connect.
struct Unit {
    devicesim::SimDevice sim{[] {
        devicesim::Config c;
        c.address = "127.0.0.2";
        return c;
    }()};
    std::unique_ptr<platform::TcpTransport> tcp;
    QTemporaryDir folder;

    bool start() {
        resetAll();
        if (!sim.start()) return false;
        tcp = std::make_unique<platform::TcpTransport>(platform::TcpTransport::Settings{.devicePort = sim.port()});
        ModTxRx::installTransport(tcp.get());
        DeviceRecord& r = Devices::record(1);
        r.InUse = -1;
        r.IsOnline = -1;
        r.Kind = 0;
        r.Interface = InterfaceLan;
        r.Address = "127.0.0.2";
        if (tcp->open(1, "127.0.0.2", sim.port(), 2000) != 0 || ModTxRx::TxCommand(1, 0) != 0) return false;
        ModBlockTransfer::state().UniqueIdBytes[1] = sim.config().uniqueId;
        ModBlockTransfer::state().ConnectHandshakeByte[1] = uint8_t(ModBlockTransfer::SendConnectHandshake(1));
        ModProject::settings().programFolder = folder.path();
        ModBackup::state().BackupPath = QDir(folder.path()).filePath("bench.bck");
        return ModBlockTransfer::ReadInfoBlock(1, 0) == -1 && ModBlockTransfer::ReadParams(1, 0) == -1 &&
               ModBlockTransfer::ReadProgramNames(1) == -1;
    }
    ~Unit() {
        ModTxRx::installTransport(nullptr);
        sim.stop();
    }
    std::vector<devicesim::Frame> frames() {
        sim.waitForEvents(sim.events().size() + 1, 20);
        auto received = sim.received();
        sim.clearReceived();
        return received;
    }
};

BackupFile::Trailer everything() {
    BackupFile::Trailer t;
    t.selected.fill(1);
    return t;
}

// Seconds per iteration of the procedure and of its bare transfers.
void report(benchmark::State& state, const std::vector<double>& procedure, const std::vector<double>& bare,
            const std::vector<double>& file = {}) {
    const double procedureSum = std::accumulate(procedure.begin(), procedure.end(), 0.0);
    const double bareSum = std::accumulate(bare.begin(), bare.end(), 0.0);
    if (!file.empty()) {
        const double fileSum = std::accumulate(file.begin(), file.end(), 0.0);
        state.counters["file_ms"] = benchmark::Counter(fileSum * 1000, benchmark::Counter::kAvgIterations);
        state.counters["ratio_with_file"] = procedureSum / (bareSum + fileSum);
    }
    state.counters["procedure_ms"] = benchmark::Counter(procedureSum * 1000, benchmark::Counter::kAvgIterations);
    state.counters["bare_ms"] = benchmark::Counter(bareSum * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = bareSum > 0 ? procedureSum / bareSum : 0;
    // A loopback exchange that stalls on a loaded machine moves a sum of a few iterations by
    // more than the procedure's own work: the medians' ratio beside it.
    const double bareMedian = benchsupport::median(bare);
    state.counters["median_ratio"] = bareMedian > 0 ? benchsupport::median(procedure) / bareMedian : 0;
    if (!file.empty())
        state.counters["median_ratio_with_file"] = benchsupport::median(procedure) / (bareMedian + benchsupport::median(file));
}

void BM_SatBackup(benchmark::State& state) {
    Unit unit;
    if (!unit.start()) {
        state.SkipWithError("the simulated unit could not be read");
        return;
    }
    unit.frames();
    std::vector<double> procedure, bare, file;
    std::vector<uint8_t> buffer(1024);
    for (auto _ : state) {
        const auto start = Clock::now();
        if (ModBackup::WriteBackupFile(1, everything()) != -1) {
            state.SkipWithError("the backup failed");
            break;
        }
        procedure.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        const auto reads = unit.frames();
        const auto bareStart = Clock::now();
        for (const devicesim::Frame& f : reads)
            ModBlockTransfer::ReadBlock(1, int32_t(f.blockAddress), f.blockLength, buffer.data());
        bare.push_back(std::chrono::duration<double>(Clock::now() - bareStart).count());
        unit.frames();
        // The written bytes once more, whole, under a name of their own (removed again at once).
        const auto written = platform::readFileWhole(ModBackup::state().BackupPath, 1 << 22);
        const QString beside = QDir(unit.folder.path()).filePath(QStringLiteral("beside%1.bck").arg(file.size()));
        const auto fileStart = Clock::now();
        if (!written || !platform::writeFileWhole(beside, {reinterpret_cast<const uint8_t*>(written->constData()),
                                                           size_t(written->size())})) {
            state.SkipWithError("the file could not be written beside");
            break;
        }
        file.push_back(std::chrono::duration<double>(Clock::now() - fileStart).count());
        QFile::remove(beside);
        state.ResumeTiming();
    }
    report(state, procedure, bare, file);
}
BENCHMARK(BM_SatBackup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SatRestore(benchmark::State& state) {
    Unit unit;
    if (!unit.start() || ModBackup::WriteBackupFile(1, everything()) != -1) {
        state.SkipWithError("the simulated unit could not be backed up");
        return;
    }
    const auto backup = ModBackup::ScanBackupFile(1);
    if (!backup) {
        state.SkipWithError("the backup could not be read");
        return;
    }
    unit.frames();
    std::vector<double> procedure, bare;
    for (auto _ : state) {
        QString failed;
        const auto start = Clock::now();
        if (ModBackup::RestoreBackup(1, *backup, backup->trailer, failed) != -1) {
            state.SkipWithError("the restore failed");
            break;
        }
        procedure.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        const auto writes = unit.frames();
        const auto bareStart = Clock::now();
        for (const devicesim::Frame& f : writes) {
            if (f.command == 23)
                ModBlockTransfer::WriteSatBlocks(1, int32_t(f.blockAddress), int32_t(f.data.size()), f.data.data());
            else
                ModTxRx::TxCommand(1, f.command, f.params);
        }
        bare.push_back(std::chrono::duration<double>(Clock::now() - bareStart).count());
        unit.frames();
        state.ResumeTiming();
    }
    report(state, procedure, bare);
}
BENCHMARK(BM_SatRestore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
