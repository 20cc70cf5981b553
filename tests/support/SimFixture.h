#pragma once
#include "tests/support/ScriptedMessageBoxes.h"
#include "tools/devicesim/SimDevice.h"

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class TcpTransport;
class UsbSerial;
}

namespace testsupport {

// Short time-outs so failure paths run in well under a second per attempt.
struct SimTimings {
    int readTimeoutMs = 250;
    int openTimeoutMs = 250;
    int reconnectPauseMs = 5;
};

// The editor as at start (resetAll, the device model's block writes through the link), message
// boxes and the Alt key scripted, and the editor's links pointed at simulated devices on loopback
// addresses. Each test adds the devices it needs.
class SimFixture : public ::testing::Test {
protected:
    SimFixture();
    ~SimFixture() override;
    void SetUp() override;
    void TearDown() override;

    // Starts a simulated device on `address` (all devices share one port: the first takes one
    // free on every address, and the editor's link is told it) and lists it in
    // `slot` as a network device, in use and on-line with its channel open. With identify, a SAT
    // or SUB is identified with command 0 so later frames carry its address byte.
    devicesim::SimDevice& addNetworkDevice(int16_t slot, uint8_t kind, const std::string& address,
                                           bool identify = true);
    // Starts a simulated device on a pty and lists it in `slot` as the USB device; the USB
    // object's COM1 is the pty.
    devicesim::SimDevice& addUsbDevice(int16_t slot, uint8_t kind, bool identify = true);

    platform::TcpTransport& tcp() { return *m_tcp; }
    platform::UsbSerial& usb() { return *m_usb; }
    uint16_t port() const { return m_port; }

    ScriptedMessageBoxes boxes;
    ScriptedKeyState keys;
    SimTimings timings;
    // What the devices added from now on hold at start: their factory image, or a pattern in
    // which nearby bytes differ for tests that check a transfer byte for byte.
    devicesim::Image deviceImage = devicesim::Image::Factory;
    // Called with the configuration of each device added from now on, after the fixture's own
    // settings: its firmware, variant, interface (1 lists it as a WLAN device), passwords, keys.
    std::function<void(devicesim::Config&)> configureUnits;

private:
    std::vector<std::unique_ptr<devicesim::SimDevice>> m_devices;
    std::unique_ptr<platform::TcpTransport> m_tcp;
    std::unique_ptr<platform::UsbSerial> m_usb;
    uint16_t m_port = 0;
};

// A simulated SAT unit (kind 0) on 127.0.0.2 as device 1, identified.
class ConnectedSat : public SimFixture {
protected:
    void SetUp() override;
    devicesim::SimDevice& device() { return *m_device; }
    static constexpr int16_t kSlot = 1;

private:
    devicesim::SimDevice* m_device = nullptr;
};

// A simulated SUB unit (kind 1) on 127.0.0.3 as device 2, identified.
class ConnectedSub : public SimFixture {
protected:
    void SetUp() override;
    devicesim::SimDevice& device() { return *m_device; }
    static constexpr int16_t kSlot = 2;

private:
    devicesim::SimDevice* m_device = nullptr;
};

}  // namespace testsupport
