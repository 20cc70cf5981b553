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

// Simulated SAT units on 127.0.0.2.. as devices 1.., connected over loopback, identified and all
// in link group 0, with the editor reset first. Stopping them and
// taking the transport back happen on destruction.
class SimulatedUnits {
public:
    SimulatedUnits();
    ~SimulatedUnits();
    // resetModules, then connect.
    bool start(int units);
    // The editor as at start-up (resetAll).
    static void resetModules();
    // Starts and connects the units. False when one did not start or did not answer; what started
    // is still stopped on destruction.
    bool connect(int units);
    // Frames all units received since the last clear.
    size_t framesReceived() const;
    void clear();

private:
    std::vector<std::unique_ptr<devicesim::SimDevice>> m_sims;
    std::unique_ptr<platform::TcpTransport> m_tcp;
    uint16_t m_port = 0;
};

}  // namespace satbench
