// The settings window against a unit on the device port a real installation uses (1001), through
// a link with the product's own settings and time-outs. Binding that port takes privileges a
// plain user lacks on Linux (ports below net.ipv4.ip_unprivileged_port_start, 1024 by default):
// there the test says so and is skipped.
#include "tests/settings/SettingsFixture.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/transport/TcpTransport.h"

#include <QLineEdit>

using namespace editor;

namespace {

TEST_F(SettingsUnits, TheNamePageReachesAUnitOnTheDefaultDevicePort) {
    devicesim::Config config;
    config.kind = 0;
    config.address = "127.0.0.93";
    config.port = platform::TcpTransport::Settings{}.devicePort;
    ASSERT_EQ(config.port, 1001);
    devicesim::SimDevice sim(config);
    std::string error;
    if (!sim.start(&error)) GTEST_SKIP() << "no unit can listen on port 1001 here: " << error;

    platform::TcpTransport link;  // the product's settings: port 1001, its own time-outs
    ModTxRx::installTransport(&link);
    DeviceRecord& r = Devices::record(3);
    r.InUse = -1;
    r.IsOnline = -1;
    r.Kind = 0;
    r.Interface = InterfaceLan;
    r.Address = "127.0.0.93";
    ASSERT_EQ(link.open(3, "127.0.0.93", link.devicePort(), 2000), 0);
    ASSERT_EQ(ModTxRx::TxCommand(3, 0), 0);
    ASSERT_EQ(ModBlockTransfer::ReadInfoBlock(3, DeviceImages::Live), -1);
    ASSERT_EQ(ModBlockTransfer::ReadParams(3, DeviceImages::Live), -1);

    FrmSettings& w = openSettings(3);
    w.LblSetup_Click(3);
    w.TextNameDev->setText("STAGE LEFT");
    tick(w);
    w.LabelApply_Click(3);
    const std::string stored = "STAGE LEFT      ";
    EXPECT_EQ(sim.read(5, 16), std::vector<uint8_t>(stored.begin(), stored.end()));
    EXPECT_EQ(Devices::record(3).Name, "STAGE LEFT");
    link.closeAll();
    ModTxRx::installTransport(nullptr);
}

}  // namespace
