// How long reading a whole SAT unit takes over loopback: info block, parameters, the 8 program
// names and all four FIR/MIR tap sets, with the product's time-outs.
#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/transport/TcpTransport.h"
#include "tools/devicesim/SimDevice.h"

#include <benchmark/benchmark.h>

namespace {

using namespace editor;

int replyLength(const devicesim::Frame& f) {
    switch (f.command) {
    case 0: return 30;
    case 22: return f.blockLength + 5;
    case 24: return 23;
    case 15: return 13;
    case 96: return 13;
    default: return 5;
    }
}

void BM_ReadWholeSatDevice(benchmark::State& state) {
    devicesim::Config config;
    config.address = "127.0.0.2";
    devicesim::SimDevice sim(config);
    if (!sim.start()) {
        state.SkipWithError("simulated device did not start");
        return;
    }
    platform::TcpTransport tcp(platform::TcpTransport::Settings{.devicePort = sim.port()});
    Devices::reset();
    DeviceImages::reset();
    ParamBytes::reset();
    FirTaps::reset();
    ModTxRx::reset();
    ModBlockTransfer::reset();
    ModFirTransfer::reset();
    ModTxRx::installTransport(&tcp);
    DeviceRecord& rec = Devices::record(1);
    rec.InUse = -1;
    rec.IsOnline = -1;
    rec.Kind = 0;
    rec.Interface = InterfaceLan;
    rec.Address = "127.0.0.2";
    if (tcp.open(1, "127.0.0.2", sim.port(), 2000) != 0 || ModTxRx::TxCommand(1, 0) != 0) {
        state.SkipWithError("could not reach the simulated device");
        return;
    }
    ModBlockTransfer::state().UniqueIdBytes[1] = config.uniqueId;
    ModBlockTransfer::state().ConnectHandshakeByte[1] = uint8_t(ModBlockTransfer::SendConnectHandshake(1));
    // Output mode 0 or 1 in the parameters, so both output filters are read with all 512 taps.
    const uint8_t twoWay[1] = {0};
    sim.write(384 + uint32_t(common::satParamDevicePosition(520)), twoWay);
    sim.waitForEvents(sim.events().size() + 1, 50);  // the handshake's acknowledgement
    sim.clearReceived();

    double frames = 0, bytesOut = 0, bytesIn = 0;
    for (auto _ : state) {
        int ok = 0;
        ok += ModBlockTransfer::ReadSatInfoBlock(1, 0);
        ok += ModBlockTransfer::ReadSatParams(1, 0);
        ok += ModBlockTransfer::ReadSatProgramNames(1);
        ok += ModFirTransfer::ReadSatFirBlock(1, 0, 0);
        ok += ModFirTransfer::ReadSatFirBlock(1, 0, 1);
        ok += ModFirTransfer::ReadSatFirBlock(1, 1, 2);
        ok += ModFirTransfer::ReadSatFirBlock(1, 2, 2);
        if (ok != -7) {
            state.SkipWithError("a read failed");
            break;
        }
        state.PauseTiming();
        for (const auto& f : sim.received()) {
            frames += 1;
            bytesOut += double(f.raw.size()) + 1;  // the frame and its acknowledgement
            bytesIn += replyLength(f);
        }
        sim.clearReceived();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["bytes_in"] = benchmark::Counter(bytesIn, benchmark::Counter::kAvgIterations);
    state.counters["bytes_out"] = benchmark::Counter(bytesOut, benchmark::Counter::kAvgIterations);
    ModTxRx::installTransport(nullptr);
    sim.stop();
}
BENCHMARK(BM_ReadWholeSatDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
