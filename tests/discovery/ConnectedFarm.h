#pragma once
#include "platform/transport/TcpTransport.h"
#include "tests/discovery/SimFarm.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace discoverytest {

// Simulators on 127.0.0.2, .3, ... listed as devices 1, 2, ... and connected as the connect
// sequence leaves them: channel open, on-line, handshake done, info block and parameters read
// into the live copies. Every module the discovery code touches starts from reset().
class ConnectedFarm : public ::testing::Test {
protected:
    void connect(int count, uint8_t kind = 0);
    // Every module back to its start, the farm started, the transport installed; nothing listed.
    void startFarm(int count, uint8_t kind = 0);
    // What the connect sequence leaves for a listed device whose simulator runs: channel open,
    // on-line, handshake done, info block and parameters read into the live copies.
    void bringOnline(int16_t device);
    void TearDown() override;
    // Device i of the farm is device number i + 1 of the editor.
    devicesim::SimDevice& sim(int device) { return farm.device(device - 1); }
    // Commands the simulator of `device` received since the last clearReceived().
    std::vector<int> commands(int device);
    std::set<int> distinctCommands(int device);
    void clearAll();
    // Device address of byte `recordPosition` of the parameter record.
    static uint32_t paramAddress(int recordPosition);

    SimFarm farm;
    std::unique_ptr<platform::TcpTransport> transport;
};

}  // namespace discoverytest
