// How long reading a whole SAT unit takes over loopback: info block, parameters, the 8 program
// names and all four FIR/MIR tap sets, with the product's time-outs. Beside it, in the same run
// and against the same simulated unit, a bare blocking ping-pong of exactly the same frames
// (frame, reply, acknowledgement) gives the floor the link is measured against: `ratio` is the
// link's time over the bare loop's.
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

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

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

// The plainest client there is: a blocking socket, one send per frame, one waiting receive per
// reply, one send per acknowledgement.
class BarePingPong {
public:
    bool connect(const std::string& address, uint16_t port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        inet_pton(AF_INET, address.c_str(), &a.sin_addr);
        return ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~BarePingPong() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool exchange(const std::vector<uint8_t>& frame, size_t replyLength) {
        if (::send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL) != ssize_t(frame.size())) return false;
        if (::recv(m_fd, m_reply, replyLength, MSG_WAITALL) != ssize_t(replyLength)) return false;
        const uint8_t ack = 0;
        return ::send(m_fd, &ack, 1, MSG_NOSIGNAL) == 1;
    }

private:
    int m_fd = -1;
    uint8_t m_reply[1024] = {};
};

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

    BarePingPong bare;
    if (!bare.connect("127.0.0.2", sim.port())) {
        state.SkipWithError("the bare client could not connect");
        return;
    }
    std::vector<std::pair<std::vector<uint8_t>, size_t>> script;  // the link's frames and reply lengths
    double frames = 0, bytesOut = 0, bytesIn = 0;
    double linkSeconds = 0, bareSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto linkStart = Clock::now();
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
        linkSeconds += std::chrono::duration<double>(Clock::now() - linkStart).count();
        state.PauseTiming();
        const bool record = script.empty();
        for (const auto& f : sim.received()) {
            frames += 1;
            bytesOut += double(f.raw.size()) + 1;  // the frame and its acknowledgement
            bytesIn += replyLength(f);
            if (record) script.emplace_back(f.raw, size_t(replyLength(f)));
        }
        sim.clearReceived();
        // The same frames again, bare, between the link's rounds so both see the same machine.
        const auto bareStart = Clock::now();
        for (const auto& [frame, length] : script) {
            if (!bare.exchange(frame, length)) {
                state.SkipWithError("the bare exchange failed");
                break;
            }
        }
        bareSeconds += std::chrono::duration<double>(Clock::now() - bareStart).count();
        sim.clearReceived();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["bytes_in"] = benchmark::Counter(bytesIn, benchmark::Counter::kAvgIterations);
    state.counters["bytes_out"] = benchmark::Counter(bytesOut, benchmark::Counter::kAvgIterations);
    state.counters["link_ms"] = benchmark::Counter(linkSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = bareSeconds > 0 ? linkSeconds / bareSeconds : 0;
    ModTxRx::installTransport(nullptr);
    sim.stop();
}
BENCHMARK(BM_ReadWholeSatDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
