// How long a LAN firmware update of a 1 MiB image takes against the simulator's bootloader, with
// the loader's file check, packets, CRCs and progress callbacks. Beside it, in the same run and
// against the same unit, a bare loop sends the very same packets (made beforehand) and waits for
// each answer: `ratio` is the loader's time over the bare loop's.
#include "bench/support/BenchStats.h"
#include "platform/firmware/FirmwareFile.h"
#include "platform/firmware/FirmwareLoader.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/WholeFile.h"
#include "tools/devicesim/SimDevice.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <zlib.h>

#include <chrono>

namespace {

constexpr int kPayload = 1 << 20;
constexpr uint16_t kBlock = 4096;

std::vector<uint8_t> packet(uint8_t type, uint32_t sequence, const char* data, size_t length) {
    std::vector<uint8_t> out{'B', 'L', type, uint8_t(sequence >> 24), uint8_t(sequence >> 16), uint8_t(sequence >> 8),
                             uint8_t(sequence), uint8_t(length >> 8), uint8_t(length)};
    for (size_t i = 0; i < length; ++i) out.push_back(uint8_t(data[i]));
    const uint32_t crc = uint32_t(crc32(crc32(0L, Z_NULL, 0), out.data() + 2, uInt(out.size() - 2)));
    for (int shift : {24, 16, 8, 0}) out.push_back(uint8_t(crc >> shift));
    return out;
}

void BM_LanFirmwareUpdate(benchmark::State& state) {
    devicesim::Config config;
    config.address = "127.0.0.2";
    config.journalLimit = 0;
    devicesim::SimDevice sim(config);
    if (!sim.start()) {
        state.SkipWithError("the simulated unit did not start");
        return;
    }
    QTemporaryDir dir;
    QByteArray payload(kPayload, '\0');
    for (int i = 0; i < kPayload; ++i) payload[i] = char((i * 31 + 7) & 0xFF);
    const QByteArray file = platform::makeFirmwareFile(payload, 1, {0, 4, 0}, kBlock);
    QString path = dir.filePath("bench.sfu");
    platform::writeFileWhole(path, {reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size())});

    // The bare loop's packets: the same requests the loader sends, made once.
    std::vector<std::vector<uint8_t>> script;
    script.push_back({0xF0, 0x78, 0x00, 0xB0, 0x5A, 0xA5, 0, 0, 0, 0, 0, 0, 0xF7});
    QByteArray hello(1, char(2));
    hello += file.left(platform::FirmwareFile::kHeaderSize);
    script.push_back(packet(1, 0, hello.constData(), size_t(hello.size())));
    script.push_back(packet(2, 0, nullptr, 0));
    const int blocks = kPayload / kBlock;
    for (int k = 0; k < blocks; ++k) script.push_back(packet(3, uint32_t(k), payload.constData() + k * kBlock, kBlock));
    script.push_back(packet(4, uint32_t(blocks), nullptr, 0));

    platform::FirmwareLoader::Settings settings;
    settings.lanPort = sim.port();
    platform::FirmwareLoader loader(settings, [](int32_t, const QString&, int32_t) {});
    loader.Initialise(platform::FirmwareLoader::kInitialisationCode);
    loader.SetFrameStart(0xF0);
    platform::TcpTransport bare;
    QString host = QStringLiteral("127.0.0.2");
    double loaderSeconds = 0, bareSeconds = 0;
    std::vector<double> loaderRuns, bareRuns;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto loaderStart = Clock::now();
        if (loader.UpdateOverLan(host, path) != 0) {
            state.SkipWithError("the update failed");
            break;
        }
        loaderRuns.push_back(std::chrono::duration<double>(Clock::now() - loaderStart).count());
        loaderSeconds += loaderRuns.back();
        const auto bareStart = Clock::now();
        bool ok = bare.open(1, "127.0.0.2", sim.port(), 2000) == 0;
        for (size_t i = 0; ok && i < script.size(); ++i) {
            std::array<uint8_t, 12> answer{};
            ok = bare.write(1, script[i]) == 0 && bare.read(1, std::span(answer).first(i == 0 ? 5 : 12), 2000) == 0;
        }
        bare.close(1);
        if (!ok) {
            state.SkipWithError("the bare exchange failed");
            break;
        }
        bareRuns.push_back(std::chrono::duration<double>(Clock::now() - bareStart).count());
        bareSeconds += bareRuns.back();
    }
    state.counters["loader_ms"] = benchmark::Counter(loaderSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = bareSeconds > 0 ? loaderSeconds / bareSeconds : 0;
    // On a loaded machine one stalled exchange moves a sum by more than the loader's own work.
    const double bareMedian = benchsupport::median(bareRuns);
    state.counters["median_ratio"] = bareMedian > 0 ? benchsupport::median(loaderRuns) / bareMedian : 0;
}
BENCHMARK(BM_LanFirmwareUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
