// One step of a gate fader on a SAT unit linked to two others, over loopback: the edited unit
// gets its command 9 and each linked unit its own, every one waiting for its reply. The bare
// exchange of one command 9, measured in the same run, is the peer: the step should cost about
// three of them and nothing more.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/transport/TcpTransport.h"
#include "tools/devicesim/SimDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace editor;

// Three simulated SAT units on 127.0.0.2..4 as devices 1..3, all in link group 0.
class LinkedUnits {
public:
    bool start() {
        Devices::reset();
        DeviceImages::reset();
        ParamBytes::reset();
        resetGlobals();
        ModTxRx::reset();
        ModBlockTransfer::reset();
        ModEditSat::reset();
        for (int16_t d = 1; d <= 3; ++d) {
            devicesim::Config config;
            config.address = "127.0.0." + std::to_string(d + 1);
            config.port = m_port;
            config.addressByte = uint8_t(0x20 + d);
            auto sim = std::make_unique<devicesim::SimDevice>(config);
            if (!sim->start()) return false;
            m_port = sim->port();
            if (!m_tcp) {
                m_tcp = std::make_unique<platform::TcpTransport>(platform::TcpTransport::Settings{.devicePort = m_port});
                ModTxRx::installTransport(m_tcp.get());
            }
            DeviceRecord& rec = Devices::record(d);
            rec.InUse = -1;
            rec.IsOnline = -1;
            rec.Kind = 0;
            rec.Interface = InterfaceLan;
            rec.Address = QString::fromStdString(config.address);
            if (m_tcp->open(d, config.address, m_port, 2000) != 0 || ModTxRx::TxCommand(d, 0) != 0) return false;
            DeviceImages::state().SatInfoBlocks[size_t(d)][260] = 0x01;
            m_sims.push_back(std::move(sim));
        }
        return true;
    }
    ~LinkedUnits() {
        ModTxRx::installTransport(nullptr);
        m_tcp.reset();
        for (auto& s : m_sims) s->stop();
    }
    size_t framesReceived() const {
        size_t n = 0;
        for (const auto& s : m_sims) n += s->received().size();
        return n;
    }
    void clear() {
        for (auto& s : m_sims) s->clearReceived();
    }

private:
    std::vector<std::unique_ptr<devicesim::SimDevice>> m_sims;
    std::unique_ptr<platform::TcpTransport> m_tcp;
    uint16_t m_port = 0;
};

void BM_GateFaderStepTwoLinked(benchmark::State& state) {
    LinkedUnits units;
    if (!units.start()) {
        state.SkipWithError("simulated devices did not start");
        return;
    }
    units.clear();
    auto& params = DeviceImages::state().SatParams[1];
    int step = 0;
    const auto loopStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // What a drag does per mouse move: the gate's threshold moves one step, then Send and Link.
        params[26] = uint8_t(step++ % 7);
        ModEditSat::SendNoiseGate_SAT(1, 0);
        ModEditSat::LinkNoiseGate_SAT(1);
    }
    const double steps = double(state.iterations());
    if (steps == 0) return;
    const double stepUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - loopStart).count() / steps;
    state.counters["frames_per_step"] = double(units.framesReceived()) / steps;
    // The bare exchange in the same run, so the ratio holds whatever the machine's load.
    constexpr int kBare = 300;
    const auto bareStart = std::chrono::steady_clock::now();
    for (int i = 0; i < kBare; ++i) ModTxRx::TxCommand(1, 9, 0, 3, 4, 5, 0, 0, 0, 0);
    const double bareUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - bareStart).count() / kBare;
    state.counters["bare_command_us"] = bareUs;
    state.counters["step_over_bare"] = stepUs / bareUs;
}
BENCHMARK(BM_GateFaderStepTwoLinked)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
