// The calculate page's calculation, from the click to both graphs drawn, against one design of
// the engine's FIR designer with the same IR and settings, in turns in one run. The goal: the
// whole page within three designs.
#include "editor/firwizard/FrmWizardFIR.h"
#include "editor/firwizard/WizardObjects.h"
#include "editor/firwizard/WizardState.h"
#include "platform/audio/FirDesigner.h"
#include "platform/audio/IrView.h"
#include "platform/audio/SimAudioIo.h"
#include "platform/roomeq/SyntheticRooms.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace editor::firwizard;

static void BM_CalculateFirVsOneDesign(benchmark::State& state) {
    auto card = std::make_shared<platform::audio::SimAudioIo>(platform::audio::SimAudioSettings{});
    WizardObjects::hooks().audio = [card] { return card; };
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

    platform::audio::FirDesigner::Params p;
    p.windowedIr = s.WindowedIr;
    p.smoothType = 2;
    using Clock = std::chrono::steady_clock;
    double page = 0, design = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.CalculateFir();
        const auto t1 = Clock::now();
        platform::audio::FirDesigner d;
        benchmark::DoNotOptimize(d.compute(p));
        const auto t2 = Clock::now();
        page += std::chrono::duration<double, std::milli>(t1 - t0).count();
        design += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["calculate_ms"] = page / n;
    state.counters["one_design_ms"] = design / n;
    state.counters["calculate_over_design"] = design > 0 ? page / design : 0;
    WizardObjects::resetHooks();
}
BENCHMARK(BM_CalculateFirVsOneDesign)->Unit(benchmark::kMillisecond)->Iterations(5);
