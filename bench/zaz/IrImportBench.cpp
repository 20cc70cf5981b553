// Importing an analyser's impulse-response text of 65536 lines (read, rate, peak, transform,
// delay taken out of the phase), against the response calculator alone on the same samples at
// the same transform length, in one run. Goal: the import within 100 ms.
#include "bench/support/BenchStats.h"
#include "platform/dsp/ResponseCalculator.h"
#include "zaz/measure/IrImport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kLines = 65536;

// A decaying, ringing impulse response at 48 kHz as an analyser writes it: "ms,value" lines.
std::string impulseText(std::vector<double>& samples) {
    std::string text = "Frequency,Values\r\n";
    char line[64];
    for (int i = 0; i < kLines; ++i) {
        const double t = double(i - 480);
        const double v = i < 480 ? 0.0 : std::exp(-t / 4000.0) * std::cos(0.07 * t);
        samples.push_back(v);
        std::snprintf(line, sizeof line, "%.6f,%.9f\r\n", double(i) / 48.0, v);
        text += line;
    }
    return text;
}

}  // namespace

static void BM_ImportImpulseTextVsCalculator(benchmark::State& bench) {
    std::vector<double> samples;
    const std::string text = impulseText(samples);
    platform::dsp::ResponseCalculator calculator;
    using Clock = std::chrono::steady_clock;
    std::vector<double> import, bare;
    for (auto _ : bench) {
        const auto t0 = Clock::now();
        const std::optional<zaz::IrResponse> r = zaz::IrImport::ReadIrTextFile(text, calculator);
        benchmark::DoNotOptimize(r);
        const auto t1 = Clock::now();
        calculator.compute(samples, kLines, 48000.0);
        benchmark::DoNotOptimize(calculator.phase().data());
        const auto t2 = Clock::now();
        if (!r) bench.SkipWithError("the text was refused");
        import.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        bare.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const double a = benchsupport::median(import), b = benchsupport::median(bare);
    bench.counters["import_ms"] = a;
    bench.counters["calculator_ms"] = b;
    bench.counters["import_over_calculator"] = b > 0 ? a / b : 0;
}
BENCHMARK(BM_ImportImpulseTextVsCalculator)->Unit(benchmark::kMillisecond)->Iterations(20);
