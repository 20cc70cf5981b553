// The calculate page's calculation, from the click to both graphs painted, against one design of
// the engine's FIR designer set up as the page sets it up (mode, ten target bands, the page's
// parameters), in turns in one run. The goal: the whole page within three designs.
//
// Both sides make a new designer each time and keep it until the next, as the page does. A design
// works in some 20 MB; freed, the allocator hands most of it back to the system, and the next
// design is given fresh pages, which on a busy machine cost more than the design itself and fall
// on whichever side allocates last. The run keeps freed memory in the process instead, so both
// sides are timed on their computation; the first turn of each, which also makes the transform
// plans, is untimed, and the two sides swap places every turn.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/FrmWizardFIR.h"
#include "editor/firwizard/UCWizard.h"
#include "editor/firwizard/WizardObjects.h"
#include "editor/firwizard/WizardState.h"
#include "platform/audio/FirDesigner.h"
#include "platform/audio/IrView.h"
#include "platform/audio/SimAudioIo.h"
#include "platform/roomeq/SyntheticRooms.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace editor::firwizard;

static void BM_CalculateFirVsOneDesign(benchmark::State& state) {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    auto card = std::make_shared<platform::audio::SimAudioIo>(platform::audio::SimAudioSettings{});
    WizardObjects::hooks().audio = [card] { return card; };
    // The wizard's unit with a -2 dB bell at 1 kHz in its EQ target.
    constexpr int16_t kDevice = 1;
    editor::EditState::state().CurrentDevice = kDevice;
    editor::DeviceImages::SetDefaultFirEqTarget(kDevice);
    editor::DeviceImages::FirEqTarget& target = editor::DeviceImages::state().FirEqTargets[kDevice];
    target.EqBypass = 0;
    target.BandGain[3] = -2.0;
    FrmWizardFIR w;
    WizardState& s = WizardModule::state();
    // A loudspeaker as the measure page leaves it: its IR, the 5 ms cut and what is shown of it.
    std::vector<double> ir(52800, 0.0);
    const std::vector<double> room = platform::roomeq::makeRoom(platform::roomeq::RoomKind::Lr4Speaker, 1);
    std::copy(room.begin(), room.begin() + 48000, ir.begin() + 4800);
    s.MeasuredIr = ir;
    s.WindowedIr = platform::audio::IrView::window(ir, 1, 5000);
    platform::audio::IrView view;
    view.setIr(s.WindowedIr);
    s.IrTimeSamples = view.timeSamples();
    s.IrTimeAxis = view.timeAxisMs();
    s.IrMagn = view.magnitudeDb();
    s.IrGDly = view.groupDelayMs();
    s.IrMagnFreq = s.IrGDlyFreq = view.gridHz();
    s.IrPhaseDeg.assign(6827, 0.0);
    s.SmoothCode = 0x218;
    s.SmoothType = 2;

    // The page's own parameters and target bands on the engine's designer.
    platform::audio::FirDesigner::Params p;
    p.windowedIr = s.WindowedIr;
    p.sampleRate = s.SampleRate;
    p.precision = s.Precision;
    p.minFreq = s.MinFreq;
    p.maxFreq = s.MaxFreq;
    p.latencyMs = s.LatencyMs;
    p.smoothType = s.SmoothType;
    p.smoothWidthIndex = s.SmoothWidthIndex;
    p.smoothThr = s.SmoothThr;
    p.maxBoostDb = (s.MaxBoostCode + 2) * 0.5;
    p.zeroAdjustDb = s.ZeroAdjustDb;
    std::unique_ptr<platform::audio::FirDesigner> designer;
    auto design = [&p, &designer, &target, &s] {
        // Made new and kept until the next, as the page keeps its own.
        auto d = std::make_unique<platform::audio::FirDesigner>();
        int32_t bands = 0, taps = 0;
        d->initialise(1, bands, taps);
        d->setMode(s.FirMode);
        for (int32_t i = 0; i < bands; ++i)
            d->setBand(i, {target.BandType[size_t(i)], target.BandGain[size_t(i)], target.BandFreq[size_t(i)],
                           target.BandQ[size_t(i)]});
        d->setTargetSmoothing(target.EqSmoothType);
        benchmark::DoNotOptimize(d->compute(p));
        designer = std::move(d);
    };
    // Painted into images: the window is never shown, so a repaint would draw nothing.
    QImage time(w.UC_GraphIRFIRTimeCalc->size(), QImage::Format_RGB32);
    QImage frequency(w.UC_GraphIRFIRFreqCalc->size(), QImage::Format_RGB32);
    auto calculate = [&w, &time, &frequency] {
        w.CalculateFir();
        w.UC_GraphIRFIRTimeCalc->render(&time);
        w.UC_GraphIRFIRFreqCalc->render(&frequency);
    };
    calculate();
    design();
    if (designer->taps() != s.CalculatedFir) {
        state.SkipWithError("the page and the engine designed different FIRs: the settings differ");
        WizardObjects::resetHooks();
        return;
    }

    using Clock = std::chrono::steady_clock;
    auto timed = [](const auto& f) {
        const auto t0 = Clock::now();
        f();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    double page = 0, one = 0;
    bool pageFirst = true;
    for (auto _ : state) {
        if (pageFirst) {
            page += timed(calculate);
            one += timed(design);
        } else {
            one += timed(design);
            page += timed(calculate);
        }
        pageFirst = !pageFirst;
    }
    const double n = double(state.iterations());
    state.counters["calculate_ms"] = page / n;
    state.counters["one_design_ms"] = one / n;
    state.counters["calculate_over_design"] = one > 0 ? page / one : 0;
    WizardObjects::resetHooks();
}
BENCHMARK(BM_CalculateFirVsOneDesign)->Unit(benchmark::kMillisecond)->Iterations(10);
