/*
 * Connects the editor's network and USB links to simulated devices for one test. SetUp resets the
 * editor and leaves both links uninstalled; adding a device starts it, creates the link it needs,
 * fills its device record and, when asked, identifies it with command 0. TearDown uninstalls the
 * links before destroying them and stopping the devices.
 */
#include "tests/support/SimFixture.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/serial/UsbSerial.h"
#include "platform/transport/TcpTransport.h"

namespace testsupport {

using namespace editor;

SimFixture::SimFixture() = default;
SimFixture::~SimFixture() = default;

void SimFixture::SetUp() {
    resetAll();
    ModBlockTransfer::installDeviceModelHooks();
    // Read once here, so a derived fixture must change this timing before calling SetUp; the
    // time-outs are read when a device is added.
    ModTxRx::settings().reconnectPauseMs = timings.reconnectPauseMs;
    ModTxRx::installTransport(nullptr);
    ModTxRx::installUsbSerial(nullptr);
}

void SimFixture::TearDown() {
    // The editor holds plain pointers to links this fixture owns, so they are withdrawn before the
    // objects go.
    ModTxRx::installTransport(nullptr);
    ModTxRx::installUsbSerial(nullptr);
    m_tcp.reset();
    m_usb.reset();
    for (auto& d : m_devices) d->stop();
    m_devices.clear();
    resetAll();
}

devicesim::SimDevice& SimFixture::addNetworkDevice(int16_t slot, uint8_t kind, const std::string& address,
                                                   bool identify) {
    devicesim::Config config;
    config.kind = kind;
    config.image = deviceImage;
    config.address = address;
    config.port = m_port;
    config.uniqueId = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, uint8_t(0x50 + slot)};
    config.addressByte = uint8_t(0x20 + slot);
    // Runs after the defaults and before the start, so its changes reach the device as well as the
    // interface and unique ID given to the editor below.
    if (configureUnits) configureUnits(config);
    auto device = std::make_unique<devicesim::SimDevice>(config);
    std::string error;
    if (!device->start(&error)) {
        ADD_FAILURE() << "simulated device did not start: " << error;
    }
    // The first device starts with port 0 and reports the one it got; later devices are configured
    // with that port, which the single shared TCP link also uses.
    m_port = device->port();
    if (!m_tcp) {
        m_tcp = std::make_unique<platform::TcpTransport>(platform::TcpTransport::Settings{
            .devicePort = m_port, .openTimeoutMs = timings.openTimeoutMs, .readTimeoutMs = timings.readTimeoutMs});
        ModTxRx::installTransport(m_tcp.get());
    }
    DeviceRecord& rec = Devices::record(slot);
    rec.InUse = -1;
    rec.IsOnline = -1;
    rec.Kind = kind;
    rec.Interface = config.networkInterface == 1 ? InterfaceWlan : InterfaceLan;
    rec.Address = QString::fromStdString(address);
    EXPECT_EQ(m_tcp->open(slot, address, m_port, timings.openTimeoutMs), 0);
    // The editor sends nothing to a unit of no model, so there is no answer to wait for.
    if (identify && (isSatKind(kind) || isSubKind(kind))) {
        EXPECT_EQ(ModTxRx::TxCommand(slot, 0), 0);
        device->waitForEvents(3, 1000);  // connected, frame, acknowledgement
        ModBlockTransfer::state().UniqueIdBytes[size_t(slot)] = config.uniqueId;
    }
    // The vector holds pointers, so references returned earlier stay valid as it grows, until
    // TearDown clears it.
    m_devices.push_back(std::move(device));
    return *m_devices.back();
}

devicesim::SimDevice& SimFixture::addUsbDevice(int16_t slot, uint8_t kind, bool identify) {
    devicesim::Config config;
    config.kind = kind;
    config.image = deviceImage;
    config.tcp = false;
    config.serial = true;
    config.uniqueId = {0x0A, 0x00, 0xFF, 0x10, 0x01, uint8_t(slot)};
    config.addressByte = uint8_t(0x40 + slot);
    if (configureUnits) configureUnits(config);
    auto device = std::make_unique<devicesim::SimDevice>(config);
    std::string error;
    if (!device->start(&error)) {
        ADD_FAILURE() << "simulated USB device did not start: " << error;
    }
    // Each call builds a new link whose only port is this device's pty, so the editor reaches the
    // USB device added last.
    m_usb = std::make_unique<platform::UsbSerial>(platform::UsbSerial::Settings{
        .ports = {QString::fromStdString(device->ptyPath())}, .readTimeoutMs = timings.readTimeoutMs});
    ModTxRx::installUsbSerial(m_usb.get());
    ModTxRx::state().UsbComPort = 1;
    DeviceRecord& rec = Devices::record(slot);
    rec.InUse = -1;
    rec.IsOnline = -1;
    rec.Kind = kind;
    rec.Interface = InterfaceUsb;
    rec.Address = "USB";
    if (identify) {
        EXPECT_EQ(ModTxRx::TxCommand(slot, 0), 0);
        device->waitForFrames(1, 1000);
        ModBlockTransfer::state().UniqueIdBytes[size_t(slot)] = config.uniqueId;
    }
    m_devices.push_back(std::move(device));
    return *m_devices.back();
}

void ConnectedSat::SetUp() {
    // Must come first: the base SetUp resets the editor and uninstalls the transport, which would
    // undo a device added before it.
    SimFixture::SetUp();
    m_device = &addNetworkDevice(kSlot, 0, "127.0.0.2");
}

void ConnectedSub::SetUp() {
    SimFixture::SetUp();
    m_device = &addNetworkDevice(kSlot, 1, "127.0.0.3");
}

}  // namespace testsupport
