// A 1024-tap room-EQ FIR from the room-EQ program applied to a SAT unit and the two units linked
// with it, over loopback, unit 1's edit window open on ROOM EQ: decoding, naming, the response
// and the redraw on top of what goes to the units. The peer, alternating with it in the same run:
// the very block writes and load commands it sends, sent alone (name block, taps, load and mark
// to each unit). `apply_over_bare` is what the editor's own work adds.
#include "bench/sat/SatHandleDrag.h"
#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "editor/aeqlink/ZazResults.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using namespace editor;
namespace ZP = common::ZazPayload;
namespace SP = common::SatParam;

constexpr int kUnits = 3;

// A decaying, sign-changing correction with its peak early, as the room-EQ engine's are.
std::vector<uint8_t> roomEqPayload() {
    std::vector<double> taps(1024);
    for (size_t j = 0; j < taps.size(); ++j) taps[j] = std::exp(-double(j) / 120.0) * std::cos(0.37 * double(j)) * 0.9;
    return ZP::encodeTaps(taps);
}

// What the applier sends, sent alone: per unit the 36-byte name block, the 3072 bytes of taps,
// the load and the one-byte mark.
int32_t deviceAddress(int recordByte) { return common::kSatParamsAddress + common::satParamDevicePosition(recordByte); }

bool sendBare(const std::vector<uint8_t>& nameBlock) {
    bool ok = true;
    const uint8_t mark = 1;
    for (int16_t d = 1; d <= kUnits; ++d) {
        const auto& p = DeviceImages::state().SatParams[size_t(d)];
        const int32_t names = deviceAddress(SP::InputFirNames);
        ok = ok && ModBlockTransfer::WriteSatBlocks(d, names, int32_t(nameBlock.size()), nameBlock.data()) == -1;
        ok = ok && ModFirTransfer::WriteSatFirBlock(d, 0, 0) == -1;
        ok = ok && ModTxRx::TxCommand(d, common::Protocol::kCmdLoadFir, {0, 0, p[SP::InputFirValue], p[SP::InputFirValue + 1],
                                                                        p[SP::InputFirFlag], 0, 0, 0}) == 0;
        ok = ok && ModBlockTransfer::WriteSatBlocks(d, deviceAddress(SP::InputFirSource), 1, &mark) == -1;
    }
    return ok;
}

void BM_ZazRoomEqFirTwoLinked(benchmark::State& state) {
    satbench::SatWindowOnUnits sats;
    if (!sats.start(kUnits)) {
        state.SkipWithError("simulated devices or the edit window did not start");
        return;
    }
    globals().LinkDeviceIndex = 1;
    globals().ZazKind = ZP::RoomEq;
    sats.window->SetPageTab(1, ZP::RoomEq);
    QApplication::processEvents();
    const std::vector<uint8_t> payload = roomEqPayload();
    const std::vector<uint8_t> nameBlock(36, ' ');
    sats.clear();
    double applyUs = 0;
    double bareUs = 0;
    size_t applyFrames = 0;
    size_t bareFrames = 0;
    for (auto _ : state) {
        const auto applyStart = std::chrono::steady_clock::now();
        if (ZazResults::ApplyZazFirTaps(1, ZP::RoomEq, payload) != ZazResults::Taken::Whole) {
            state.SkipWithError("the FIR was not applied");
            return;
        }
        QApplication::processEvents();
        const auto bareStart = std::chrono::steady_clock::now();
        applyFrames += sats.framesReceived();
        sats.clear();
        if (!sendBare(nameBlock)) {
            state.SkipWithError("the bare writes failed");
            return;
        }
        const auto end = std::chrono::steady_clock::now();
        bareFrames += sats.framesReceived();
        sats.clear();
        applyUs += std::chrono::duration<double, std::micro>(bareStart - applyStart).count();
        bareUs += std::chrono::duration<double, std::micro>(end - bareStart).count();
    }
    const double runs = double(state.iterations());
    if (runs == 0) return;
    state.counters["apply_ms"] = applyUs / runs / 1000.0;
    state.counters["bare_ms"] = bareUs / runs / 1000.0;
    state.counters["apply_frames"] = double(applyFrames) / runs;
    state.counters["bare_frames"] = double(bareFrames) / runs;
    state.counters["apply_over_bare"] = applyUs / bareUs;
}
BENCHMARK(BM_ZazRoomEqFirTwoLinked)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
