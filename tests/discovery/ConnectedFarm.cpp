/*
 * Builds the state the discovery tests start from: simulators running, their devices listed and
 * on-line, and the live copies filled through the real transfer code. connect() runs startFarm(),
 * fills one record per simulator and passes each to bringOnline(), which needs the record's kind
 * and the installed transport. Device numbers start at 1 and farm positions at 0, so one is
 * subtracted on the way to the farm. The other methods report or clear what the simulators have
 * received.
 */
#include "tests/discovery/ConnectedFarm.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"

namespace discoverytest {

using namespace editor;

void ConnectedFarm::startFarm(int count, uint8_t kind) {
    resetAll();
    ASSERT_TRUE(farm.start(count, 2, kind));
    // The farm must be running first, because its port goes into the transport's settings. The
    // fixture keeps ownership and hands ModTxRx a plain pointer.
    transport = std::make_unique<platform::TcpTransport>(
        platform::TcpTransport::Settings{.devicePort = farm.port(), .openTimeoutMs = 300, .readTimeoutMs = 300});
    ModTxRx::installTransport(transport.get());
    auto& s = ModTxRx::settings();
    s.readTimeoutMs = 300;
    s.reopenTimeoutMs = 300;
    s.reconnectPauseMs = 1;
    s.probeOpenTimeoutMs = 300;
}

void ConnectedFarm::bringOnline(int16_t d) {
    const devicesim::Config& config = farm.device(d - 1).config();
    DeviceRecord& r = Devices::record(d);
    ASSERT_EQ(transport->open(d, config.address, farm.port(), 300), 0);
    r.IsOnline = -1;
    ModTxRx::state().DeviceAddressBytes[size_t(d)] = config.addressByte;
    for (size_t i = 0; i < 6; ++i) ModBlockTransfer::state().UniqueIdBytes[size_t(d)][i] = config.uniqueId[i];
    // The handshake is left out for kind 1, so the record's kind has to be set before this method
    // is called.
    if (r.Kind != 1)
        ModBlockTransfer::state().ConnectHandshakeByte[size_t(d)] = uint8_t(ModBlockTransfer::SendConnectHandshake(d));
    // These calls report success as -1, the same value that marks a record as in use or on-line.
    ASSERT_EQ(ModBlockTransfer::ReadInfoBlock(d, DeviceImages::Live), -1);
    ASSERT_EQ(ModBlockTransfer::ReadParams(d, DeviceImages::Live), -1);
    r.Name = Devices::GetDeviceName(d);
}

void ConnectedFarm::connect(int count, uint8_t kind) {
    startFarm(count, kind);
    for (int16_t d = 1; d <= count; ++d) {
        const devicesim::Config& config = farm.device(d - 1).config();
        DeviceRecord& r = Devices::record(d);
        r.SlotIndex = d;
        r.InUse = -1;
        r.Kind = kind;
        r.Interface = 2;
        r.Address = QString::fromStdString(config.address);
        r.UniqueId = QString::fromStdString(farmUniqueId(d - 1));
        bringOnline(d);
    }
    // Connecting has itself sent frames to each simulator; they are dropped so that a test sees
    // only the commands it causes.
    clearAll();
}

void ConnectedFarm::TearDown() {
    // The plain pointer is withdrawn while the transport still exists; the fixture destroys it
    // only after this method.
    ModTxRx::installTransport(nullptr);
    resetAll();
    farm.stopAll();
}

std::vector<int> ConnectedFarm::commands(int device) {
    std::vector<int> out;
    for (const devicesim::Frame& f : sim(device).received()) out.push_back(f.command);
    return out;
}

std::set<int> ConnectedFarm::distinctCommands(int device) {
    const std::vector<int> all = commands(device);
    return std::set<int>(all.begin(), all.end());
}

void ConnectedFarm::clearAll() {
    for (size_t i = 0; i < farm.size(); ++i) farm.device(int(i)).clearReceived();
}

// A byte's place in the record is first translated to its place in the device, then added to the
// start of the parameter area; the two places need not be the same.
uint32_t ConnectedFarm::paramAddress(int recordPosition) {
    return uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(recordPosition));
}

}  // namespace discoverytest
