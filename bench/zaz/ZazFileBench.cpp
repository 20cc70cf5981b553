// Saving a correction into a session: the device block built, packed and the file coded and
// written, against writing the same bytes raw. Goal: the save well under 100 ms, whatever the
// ratio to the raw write the disk gives.
#include "platform/roomeq/RoomEqEngine.h"
#include "zaz/sessions/ZazFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace Z = zaz::sessions;

// Fixed input shared by the three benchmarks. The constructor leaves content.deviceBlock unset, so
// a caller must fill it from buildDeviceBlock(input()) before encoding.
struct Correction {
    std::vector<double> taps = std::vector<double>(1024);
    std::vector<int32_t> freq, q, gain;
    Z::ZazFileContent content;
    Correction() {
        // A sine whose envelope falls by a factor of e every 200 taps, to about 0.006 at tap 1023.
        for (size_t i = 0; i < taps.size(); ++i) taps[i] = std::sin(double(i) * 0.37) * std::exp(-double(i) / 200.0);
        // The commas keep all three pushes in the loop body, so the lists stay equally long: j =
        // 30 gives frequency 18030, Q code 30 and gain code 50.
        for (int j = 0; j < 31; ++j) freq.push_back(30 + 600 * j), q.push_back(j), gain.push_back(20 + j);
        content.response.freq.resize(platform::roomeq::kBinsA);
        for (size_t i = 0; i < content.response.freq.size(); ++i) content.response.freq[i] = double(i) * 0.366;
        // Sized from freq so that magnitude and phase have one value per frequency.
        content.response.magnDb.assign(content.response.freq.size(), -3.0);
        content.response.phaseDeg.assign(content.response.freq.size(), 10.0);
        content.response.name = "Measured IR";
        for (auto& a : content.curves.arrays) a.assign(platform::roomeq::kBinsB, 0.25);
    }
    Z::DeviceBlockInput input() const {
        Z::DeviceBlockInput in;
        in.correctionType = 2, in.firTaps = taps, in.iirFreq = freq, in.iirQCode = q, in.iirGainCode = gain;
        return in;
    }
};

std::filesystem::path target() { return std::filesystem::temp_directory_path() / "naxo_zaz_bench.zaz"; }

// Truncating makes each call replace the previous file, and the stream closes on return, so a
// timed call includes the final flush to the system.
void writeRaw(const std::vector<uint8_t>& bytes) {
    std::ofstream out(target(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The block is rebuilt in every pass, so the time covers building, encoding and writing, but not
// the making of the input.
void BM_SaveSessionFile(benchmark::State& state) {
    Correction c;
    for (auto _ : state) {
        c.content.deviceBlock = Z::buildDeviceBlock(c.input()).bytes;
        const std::optional<std::vector<uint8_t>> bytes = Z::encodeZazFile(c.content);
        writeRaw(*bytes);
        benchmark::DoNotOptimize(bytes->data());
    }
}
BENCHMARK(BM_SaveSessionFile)->Unit(benchmark::kMillisecond);

// Building and encoding happen once before the loop, which leaves only the write to be timed.
void BM_WriteSameBytesRaw(benchmark::State& state) {
    Correction c;
    c.content.deviceBlock = Z::buildDeviceBlock(c.input()).bytes;
    const std::vector<uint8_t> bytes = *Z::encodeZazFile(c.content);
    for (auto _ : state) writeRaw(bytes);
}
BENCHMARK(BM_WriteSameBytesRaw)->Unit(benchmark::kMillisecond);

// Decodes from memory, so no disk read is in the time.
void BM_ReadCorrectionFile(benchmark::State& state) {
    Correction c;
    c.content.deviceBlock = Z::buildDeviceBlock(c.input()).bytes;
    const std::vector<uint8_t> bytes = *Z::encodeZazFile(c.content);
    for (auto _ : state) benchmark::DoNotOptimize(Z::decodeZazFile(bytes));
}
BENCHMARK(BM_ReadCorrectionFile)->Unit(benchmark::kMillisecond);

}  // namespace
