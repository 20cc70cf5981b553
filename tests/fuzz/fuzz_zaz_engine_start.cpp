// The room-EQ program's start as its files drive the engine: Tmp/Ir.tmp and the eleven state
// files of the correction, any bytes each (an empty one missing), for any channel. The start's
// set, held to the channel (its latency to its taps), goes to the engine with the response (the
// flat one for a file that is refused, as the start writes it); the engine's answer is taken
// into the result store and the IR window drawn as the window does; the close then writes files
// that read back whole.
//
// The engine's computation takes about a second an input in a sanitizer build: an input longer
// than every file a start reads needs is passed over, so that a short run still tries many.
#include "platform/audio/ZazEngine.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/ZazStateChecks.h"
#include "zaz/app/ModZAZDevice.h"
#include "zaz/measure/IrFile.h"
#include "zaz/state/CalcResultArrays.h"
#include "zaz/state/CorrectionOptions.h"
#include "zaz/state/CorrectionState.h"
#include "zaz/state/ResultDelivery.h"
#include "zaz/state/StateFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace zaz::state;

namespace {

constexpr size_t kMostInput = 8192;

// The correction's files in the order the start reads them.
constexpr std::array<StateFile, 11> kStartFiles{StateFile::Device,     StateFile::Peq,       StateFile::PostPeq,
                                                StateFile::SmoothMagn, StateFile::SmoothPhase, StateFile::IrCutParam,
                                                StateFile::MagnCorr,   StateFile::PhaseCorr,  StateFile::ZazFir,
                                                StateFile::ZazIir,     StateFile::Param};

bool& loadedFlag(LoadedStateFiles& loaded, StateFile file) {
    switch (file) {
    case StateFile::Device: return loaded.Device;
    case StateFile::Peq: return loaded.Peq;
    case StateFile::PostPeq: return loaded.PostPeq;
    case StateFile::SmoothMagn: return loaded.SmoothMagn;
    case StateFile::SmoothPhase: return loaded.SmoothPhase;
    case StateFile::IrCutParam: return loaded.IrCutParam;
    case StateFile::MagnCorr: return loaded.MagnCorr;
    case StateFile::PhaseCorr: return loaded.PhaseCorr;
    case StateFile::ZazFir: return loaded.ZazFir;
    case StateFile::ZazIir: return loaded.ZazIir;
    default: return loaded.Param;
    }
}

// The response the start writes when Tmp/Ir.tmp cannot be taken: flat, 6001 points to 24 kHz.
zaz::IrResponse flatResponse() {
    zaz::IrResponse flat;
    for (int i = 0; i <= 6000; ++i) flat.freq.push_back(double(i) * 4.0);
    flat.magnDb.assign(flat.freq.size(), 0.0);
    flat.phaseDeg.assign(flat.freq.size(), 0.0);
    return flat;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMostInput) return 0;
    fuzz::Input in(data, size);
    const auto kind = int16_t(in.byte() % 5);
    const std::vector<uint8_t> irBytes = in.bytes(in.u16());
    StateImages images;
    LoadedStateFiles loaded;
    for (StateFile file : kStartFiles) {
        const std::vector<uint8_t> bytes = in.bytes(in.u16());
        if (!bytes.empty()) loadedFlag(loaded, file) = decodeStateFile(file, bytes, images);
    }

    CorrectionState state;
    ZazSetupParams start = startCorrectionSets(images, loaded, 0, state);
    const int32_t taps = zaz::ModZAZDevice::MaxFirTaps(kind), bands = zaz::ModZAZDevice::MaxIirBands(kind);
    limitToChannel(state.ZazSetup, taps, bands);
    limitToChannel(start, taps, bands);
    FUZZ_CHECK(start.firOptions.taps >= kMinFirTaps && start.firOptions.taps <= taps);
    // The latency the box shows and the design takes, within what the taps allow.
    for (const ZazSetupParams* set : {&start, &state.ZazSetup})
        FUZZ_CHECK(set->firOptions.latencyMs >= 1.0 && set->firOptions.latencyMs <= maxLatencyMs(set->firOptions.taps));
    FUZZ_CHECK(start.iirOptions.count >= 1 && start.iirOptions.count <= bands);
    const auto& window = state.ZazSetup.irWindow;
    FUZZ_CHECK(window.taperPercent >= 0 && window.taperPercent <= 100);
    FUZZ_CHECK(window.autoTaperPercent >= 0 && window.autoTaperPercent <= 100);
    FUZZ_CHECK(std::fabs(window.start0) <= kMostCutSeconds && std::fabs(window.autoStop1) <= kMostCutSeconds);
    ZazGridTables tables;
    startGridTables(images, "OFF", state, tables);

    std::optional<zaz::IrResponse> response = zaz::decodeIrFile(irBytes);
    if (!response) response = flatResponse();

    int ended = 0;
    {
        platform::audio::ZazEngine engine;
        QObject::connect(&engine, &platform::audio::ZazEngine::EndProcessing, [&ended] { ++ended; });
        engine.SetZazSetup(start);
        engine.LoadIrResponse(response->freq, response->magnDb, response->phaseDeg);
        QElapsedTimer clock;
        clock.start();
        while (!(ended > 0 && engine.computationCount() > 0 && engine.results().zaz) && clock.elapsed() < 25000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        FUZZ_CHECK(engine.results().zaz);

        platform::roomeq::ResultFlags fresh;
        fresh.ir = engine.IrNew(), fresh.irC = engine.IrCNew(), fresh.irCs = engine.IrCsNew();
        fresh.target = engine.TargetNew(), fresh.postEq = engine.PostEqNew();
        fresh.targetPostEq = engine.TargetPostEqNew(), fresh.zaz = engine.ZazNew();
        fresh.corrCurveMagn = engine.ZazCorrCurveMagnNew(), fresh.corrCurvePhase = engine.ZazCorrCurvePhaseNew();
        CalcResultArrays store;
        takeDelivery(engine.results(), fresh, state.ZazSetup, tables, store, false);
        // The window as the panel draws it: the automatic cut and the manual one of each mode.
        for (const auto& [from, to] : {std::pair{window.autoStart0, window.autoStop0}, std::pair{window.start0, window.stop0},
                                          std::pair{window.start1, window.stop1}}) {
            std::vector<double> time, value;
            BuildIrWindowCurve(store.IrPeakIndex, from, to, window.taperPercent, time, value);
            FUZZ_CHECK(time.size() == value.size());
            for (double v : value) FUZZ_CHECK(v >= 0.0 && v <= 1.0);
        }
    }
    fuzz::settle();

    fuzz::checkClosedFilesReadBack(state, tables, images);
    return 0;
}
