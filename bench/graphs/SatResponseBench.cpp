#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/graphs/SatChannelResponse.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SatResponses.h"
#include "platform/dsp/ResponseCalculator.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace editor::graphs;

namespace {

constexpr int16_t kDevice = 1;

// Output 1 of a device with eight active bands of mixed types, a 24 dB/oct high-pass and
// low-pass, and a 512-tap FIR in its block.
void prepareDevice() {
    editor::DeviceImages::reset();
    editor::FirTaps::reset();
    resetSatResponses();
    resetPhaseFolding();
    uint8_t* p = editor::DeviceImages::state().SatParams[kDevice].data();
    const uint8_t types[8] = {0, 1, 4, 0, 13, 9, 16, 0};
    for (int b = 0; b < 8; ++b) {
        const int k = b * 2;
        const int hz = 60 + b * 1500;
        p[357 + k] = types[b];
        p[373 + k] = uint8_t(hz >> 8);
        p[389 + k] = uint8_t(hz & 255);
        p[405 + k] = 20;
        p[421 + k] = uint8_t(30 + (b % 2 ? 10 : -8));
    }
    p[344] = 7; p[346] = 0; p[348] = 80;
    p[350] = 7; p[352] = 3000 >> 8; p[354] = 3000 & 255;
    p[334] = 131;
    auto& block = editor::FirTaps::state().OutputFirTaps[kDevice][0];
    for (int i = 0; i < 512; ++i) block[size_t(i)] = QuantiseTap(std::exp(-i / 40.0) * std::cos(i * 0.3) * 0.5);
}

void computeOutput() {
    for (int16_t b = 51; b <= 58; ++b) ComputeSatPeqBandResponse(kDevice, b, 1);
    ComputeSatXoverResponse(kDevice, 0, 1);
    ComputeSatXoverResponse(kDevice, 1, 1);
    DesignFirXover(kDevice, 1);  // output mode 0: the response of the stored 512 taps
    ComputeSatChannelResponse(kDevice, 1);
}

}  // namespace

// Every element of one output evaluated on the 6827-point grid, then summed.
static void BM_FullSatOutputResponse(benchmark::State& state) {
    prepareDevice();
    for (auto _ : state) {
        computeOutput();
        benchmark::DoNotOptimize(deviceResponses(kDevice)->SatChannel[1].magnitude[1000]);
    }
}
BENCHMARK(BM_FullSatOutputResponse)->Unit(benchmark::kMillisecond);

// One 512-tap FIR through the 16384-point transform, with its delay-free phase.
static void BM_FirResponse16384(benchmark::State& state) {
    std::vector<double> taps(512);
    for (int i = 0; i < 512; ++i) taps[size_t(i)] = std::exp(-i / 40.0) * std::cos(i * 0.3);
    std::vector<double> magnitude, phase;
    for (auto _ : state) {
        ComputeDelayFreeResponse(taps, 0, magnitude, phase);
        benchmark::DoNotOptimize(phase[100]);
    }
}
BENCHMARK(BM_FirResponse16384)->Unit(benchmark::kMicrosecond);

// A band handle drag: one band re-evaluated, the channel summed and the plot built and painted.
static void BM_BandDragRedraw(benchmark::State& state) {
    prepareDevice();
    computeOutput();
    QImage image(823, 214, QImage::Format_RGB32);
    uint8_t* p = editor::DeviceImages::state().SatParams[kDevice].data();
    int step = 0;
    for (auto _ : state) {
        p[389] = uint8_t(100 + (step++ % 100));  // the first band's frequency moves
        ComputeSatPeqBandResponse(kDevice, 51, 1);
        const SatGraphPlot plot = BuildSatGraphPlot(kDevice, 1, 823, 214);
        image.fill(Qt::black);
        QPainter painter(&image);
        paintSatPlot(painter, plot);
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_BandDragRedraw)->Unit(benchmark::kMillisecond);

// The redraw alone: channel sums of both outputs, plot built and painted.
static void BM_ChannelRedraw(benchmark::State& state) {
    prepareDevice();
    computeOutput();
    QImage image(823, 214, QImage::Format_RGB32);
    for (auto _ : state) {
        const SatGraphPlot plot = BuildSatGraphPlot(kDevice, 1, 823, 214);
        image.fill(Qt::black);
        QPainter painter(&image);
        paintSatPlot(painter, plot);
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_ChannelRedraw)->Unit(benchmark::kMillisecond);
