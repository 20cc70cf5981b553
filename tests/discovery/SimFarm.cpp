/*
 * Starts simulated devices on consecutive loopback addresses, letting the first choose the port
 * that the rest then reuse.
 */
#include "tests/discovery/SimFarm.h"

#include <cstdio>

namespace discoverytest {

// Twelve digits and the terminator fill the 13 bytes; i = 1 gives 00A1B2C3D411, matching the ID
// that start() assigns.
std::string farmUniqueId(int i) {
    char text[13];
    std::snprintf(text, sizeof text, "00A1B2C3D4%02X", unsigned(0x10 + i));
    return text;
}

bool SimFarm::start(int count, int first, uint8_t kind) {
    for (int i = 0; i < count; ++i) {
        devicesim::Config config;
        config.kind = kind;
        config.address = "127.0.0." + std::to_string(first + i);
        config.port = m_port;  // 0 for the first: it picks the port the others share
        config.uniqueId = {0x00, 0xA1, 0xB2, 0xC3, 0xD4, uint8_t(0x10 + i)};
        config.name = "SIM " + std::to_string(i);
        auto device = std::make_unique<devicesim::SimDevice>(config);
        if (!device->start()) return false;
        if (m_port == 0) m_port = device->port();
        m_devices.push_back(std::move(device));
    }
    return true;
}

void SimFarm::stopAll() {
    // Stopped devices stay in the list, so a test can start them again.
    for (auto& device : m_devices) device->stop();
}

}  // namespace discoverytest
