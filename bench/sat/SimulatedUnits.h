#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace devicesim {
class SimDevice;
}
namespace platform {
class TcpTransport;
}

namespace satbench {

// Simulated units on 127.0.0.(device + 1), connected over loopback, identified and all in link
// group 0, with the editor reset first: SATs, or SUBs, or both in one run. Stopping them and
// taking the transport back happen on destruction.
class SimulatedUnits {
public:
    SimulatedUnits();
    ~SimulatedUnits();
    // resetModules, then connect.
    bool start(int units);
    // The editor as at start-up (resetAll).
    static void resetModules();
    // Starts and connects `units` units of `kind` as devices first.. . False when one did not
    // start or did not answer; what started is still stopped on destruction.
    bool connect(int units, uint8_t kind = 0, int16_t first = 1);
    // Frames all units received since the last clear.
    size_t framesReceived() const;
    // The i-th unit started, in the order connect started them.
    devicesim::SimDevice& sim(size_t i) { return *m_sims[i]; }
    void clear();

private:
    std::vector<std::unique_ptr<devicesim::SimDevice>> m_sims;
    std::unique_ptr<platform::TcpTransport> m_tcp;
    uint16_t m_port = 0;
};

}  // namespace satbench
