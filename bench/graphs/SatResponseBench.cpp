#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/graphs/SatChannelResponse.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SatResponses.h"
#include "platform/dsp/ResponseCalculator.h"
#include "platform/dsp/VectorMath.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

// The same evaluations as computeOutput, written as one plain loop: the output's twelve sections
// (eight bands, two sections in each crossover filter) and its FIR, on the same points, with the
// points' sines and cosines computed beforehand; one logarithm and one arc tangent per section and
// point, summed. No unwrapping, folding or stored tables: the floor under the full path.
struct BareLoop {
    std::vector<BiquadCoefficients> sections;
    std::vector<bool> phaseOnly;
    std::vector<double> sq, cw, sw, c2w, s2w, taps;
    std::vector<double> magnitude, phase;
    double* fftIn = nullptr;
    fftw_complex* fftOut = nullptr;
    fftw_plan plan = nullptr;

    BareLoop() {
        for (int16_t b = 51; b <= 58; ++b) {
            BiquadCoefficients s;
            const PeqBand band = ReadPeqBand(kDevice, b, 1);
            if (!DesignPeqSection(band, s)) continue;
            sections.push_back(s);
            phaseOnly.push_back(band.type == 15 || band.type == 16);
        }
        for (int16_t selector = 0; selector <= 1; ++selector) {
            const XoverParams x = ReadXoverParams(kDevice, selector, 1);
            for (int k = 0; k < 2; ++k) {  // type 7: two second-order sections, Q 0.707
                sections.push_back(DesignPassBiquad(2, selector, x.frequency, 0.707));
                phaseOnly.push_back(false);
            }
        }
        const auto& f = frequencyGrid().frequency;
        for (int i = 0; i < kGridPoints; ++i) {
            const double sn = std::sin(f[i] * kPi / 48000.0);
            sq.push_back(sn * sn);
            cw.push_back(std::cos(f[i] * kTwoPi / 48000.0));
            sw.push_back(std::sin(f[i] * kTwoPi / 48000.0));
            c2w.push_back(std::cos(f[i] * kFourPi / 48000.0));
            s2w.push_back(std::sin(f[i] * kFourPi / 48000.0));
        }
        for (int32_t t : editor::FirTaps::state().OutputFirTaps[kDevice][0]) taps.push_back(common::ZazPayload::TapToValue(t));
        magnitude.assign(kGridPoints, 0.0);
        phase.assign(kGridPoints, 0.0);
        fftIn = fftw_alloc_real(16384);
        fftOut = fftw_alloc_complex(8193);
        plan = fftw_plan_dft_r2c_1d(16384, fftIn, fftOut, FFTW_ESTIMATE);
    }
    ~BareLoop() {
        fftw_destroy_plan(plan);
        fftw_free(fftIn);
        fftw_free(fftOut);
    }

    // The same loop with the logarithms and arc tangents of each section taken four at a time by
    // the vector routines the grid uses (where the machine has them).
    std::vector<double> ratio = std::vector<double>(kGridPoints, 1.0), slope = std::vector<double>(kGridPoints, 0.0);
    std::vector<double> re = std::vector<double>(kGridPoints, 0.0);
    void runVector() {
        fir();
        for (size_t k = 0; k < sections.size(); ++k) {
            const BiquadCoefficients& s = sections[k];
            for (int i = 1; i < kGridPoints; ++i) {
                const double t = sq[i];
                const double hn = (s.b0 + s.b1 + s.b2) / 2, hd = (1 - s.a1 - s.a2) / 2;
                const double n = hn * hn - t * (4 * s.b0 * s.b2 * (1 - t) + s.b1 * (s.b0 + s.b2));
                const double d = hd * hd - t * (-4 * s.a2 * (1 - t) - s.a1 * (1 - s.a2));
                ratio[i] = n / d;
                const double nr = s.b0 + s.b1 * cw[i] + s.b2 * c2w[i], ni = s.b1 * sw[i] + s.b2 * s2w[i];
                const double dr = 1 - s.a1 * cw[i] - s.a2 * c2w[i], dq = s.a1 * sw[i] + s.a2 * s2w[i];
                re[i] = nr * dr - ni * dq;
                slope[i] = -(nr * dq + ni * dr) / re[i];
            }
            if (!phaseOnly[k]) platform::dsp::LogInPlace(ratio.data() + 1, kGridPoints - 1);
            platform::dsp::AtanInPlace(slope.data() + 1, kGridPoints - 1);
            for (int i = 1; i < kGridPoints; ++i) {
                if (!phaseOnly[k]) magnitude[i] += 4.3429448190325182765 * ratio[i];
                phase[i] += slope[i] + (re[i] < 0 ? kPi : 0.0);
            }
        }
    }

    void fir() {
        std::fill(fftIn, fftIn + 16384, 0.0);
        std::copy(taps.begin(), taps.end(), fftIn);
        fftw_execute(plan);
        for (int i = 1; i < kGridPoints; ++i) {
            const double re = fftOut[i][0], im = fftOut[i][1];
            magnitude[i] = 10 * std::log10(re * re + im * im);
            phase[i] = std::atan2(im, re);
        }
    }

    void run() {
        fir();
        for (size_t k = 0; k < sections.size(); ++k) {
            const BiquadCoefficients& s = sections[k];
            for (int i = 1; i < kGridPoints; ++i) {
                const double t = sq[i];
                const double hn = (s.b0 + s.b1 + s.b2) / 2, hd = (1 - s.a1 - s.a2) / 2;
                const double n = hn * hn - t * (4 * s.b0 * s.b2 * (1 - t) + s.b1 * (s.b0 + s.b2));
                const double d = hd * hd - t * (-4 * s.a2 * (1 - t) - s.a1 * (1 - s.a2));
                if (!phaseOnly[k]) magnitude[i] += 4.3429448190325182765 * std::log(n / d);
                const double nr = s.b0 + s.b1 * cw[i] + s.b2 * c2w[i], ni = s.b1 * sw[i] + s.b2 * s2w[i];
                const double dr = 1 - s.a1 * cw[i] - s.a2 * c2w[i], dq = s.a1 * sw[i] + s.a2 * s2w[i];
                const double re = nr * dr - ni * dq, im = -(nr * dq + ni * dr);
                phase[i] += std::atan(im / re) + (re < 0 ? (im >= 0 ? kPi : -kPi) : 0.0);
            }
        }
    }
};

// For bench/scipy_sosfreqz.py: the output's sections as rows b0 b1 b2 1 -a1 -a2 (the usual sign
// of the feedback terms), then the FIR taps, one value a line.
void writeSections(const BareLoop& bare, const char* path) {
    std::FILE* file = std::fopen(path, "w");
    if (!file) return;
    std::fprintf(file, "%zu %zu\n", bare.sections.size(), bare.taps.size());
    for (const BiquadCoefficients& s : bare.sections)
        std::fprintf(file, "%.17g %.17g %.17g 1 %.17g %.17g\n", s.b0, s.b1, s.b2, -s.a1, -s.a2);
    for (double t : bare.taps) std::fprintf(file, "%.17g\n", t);
    std::fclose(file);
}

}  // namespace

// The full path and the bare loop in turns, in one run, so both see the same machine: the ratio
// is the cost of the editor's structure over the evaluations themselves.
static void BM_OutputResponseVsBareLoop(benchmark::State& state) {
    prepareDevice();
    computeOutput();
    BareLoop bare;
    if (const char* path = std::getenv("NAXO_BENCH_SECTIONS")) writeSections(bare, path);
    using Clock = std::chrono::steady_clock;
    double full = 0, floor = 0, vectorFloor = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        computeOutput();
        const auto t1 = Clock::now();
        bare.run();
        const auto t2 = Clock::now();
        bare.runVector();
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(deviceResponses(kDevice)->SatChannel[1].magnitude[1000]);
        benchmark::DoNotOptimize(bare.magnitude[1000]);
        full += std::chrono::duration<double, std::milli>(t1 - t0).count();
        floor += std::chrono::duration<double, std::milli>(t2 - t1).count();
        vectorFloor += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    const double n = double(state.iterations());
    state.counters["full_ms"] = full / n;
    state.counters["bare_ms"] = floor / n;
    state.counters["bare_vector_ms"] = vectorFloor / n;
    state.counters["full_over_bare"] = floor > 0 ? full / floor : 0;
    state.counters["full_over_bare_vector"] = vectorFloor > 0 ? full / vectorFloor : 0;
}
BENCHMARK(BM_OutputResponseVsBareLoop)->Unit(benchmark::kMillisecond);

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
