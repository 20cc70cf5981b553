#pragma once
#include "tools/devicesim/SimDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace discoverytest {

// Several simulated devices, each on its own loopback address, all on one port (as real units
// all listen on the device port), so that a range scan of 127.0.0.x reaches every one of them.
class SimFarm {
public:
    // Addresses 127.0.0.<first>, <first + 1>, ...; unique IDs differ in their last byte.
    bool start(int count, int first = 2, uint8_t kind = 0);
    devicesim::SimDevice& device(int i) { return *m_devices.at(size_t(i)); }
    size_t size() const { return m_devices.size(); }
    uint16_t port() const { return m_port; }
    std::string address(int i) const { return m_devices.at(size_t(i))->config().address; }
    void stopAll();

private:
    std::vector<std::unique_ptr<devicesim::SimDevice>> m_devices;
    uint16_t m_port = 0;
};

// The 12-digit unique-ID text of farm device i.
std::string farmUniqueId(int i);

}  // namespace discoverytest
