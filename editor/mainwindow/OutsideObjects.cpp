#include "editor/mainwindow/OutsideObjects.h"

#include "editor/aeqlink/ZazLinkServer.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/firwizard/AsioEnumerator.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/audio/AudioIo.h"
#include "platform/bridge/BridgeServer.h"
#include "platform/dsp/FirCalculator.h"
#include "platform/dsp/MirCalculator.h"
#include "platform/dsp/ResponseCalculator.h"

#include <QCommandLineParser>

namespace editor::OutsideObjects {
namespace {
Settings g_settings;
State g_state;
}

Settings& settings() { return g_settings; }

void addOptions(QCommandLineParser& parser) {
    // Devices listen on TCP 1001 and announce to UDP 1002; a simulated device run by a user
    // without the right to bind ports below 1024 listens elsewhere, and the editor follows it.
    parser.addOption({"device-port", "TCP port of the devices (default 1001).", "port", "1001"});
    parser.addOption({"announce-port", "UDP port of the device announces (default 1002).", "port", "1002"});
    // The measurements of the FIR wizard can be tried with the device simulator and no sound card.
    parser.addOption({"simulated-room", "Offer a simulated room as a sound card."});
}

bool readOptions(const QCommandLineParser& parser) {
    bool ok = false;
    const uint port = parser.value("device-port").toUInt(&ok);
    if (!ok || port == 0 || port > 65535) return false;
    const uint announce = parser.value("announce-port").toUInt(&ok);
    if (!ok || announce == 0 || announce > 65535) return false;
    g_settings.transport.devicePort = uint16_t(port);
    g_settings.announce.port = uint16_t(announce);
    g_settings.simulatedRoomCard = parser.isSet("simulated-room");
    return true;
}
State& state() { return g_state; }

void reset() {
    ZazLinkServer::attach({});
    if (g_state.TransportObject) ModTxRx::installTransport(nullptr);
    if (g_state.UsbObject) ModTxRx::installUsbSerial(nullptr);
    g_state = State{};
}

int32_t startBridge() {
    g_state.BridgeClientCount = 25;
    g_state.LinkClientState.fill(0);
    g_state.LinkLastCounter.fill(0);
    g_state.BridgeServer = std::make_unique<platform::BridgeServer>(platform::BridgeServer::Settings{.port = g_settings.bridgePort});
    // A client's id is the device its program works on.
    ZazLinkServer::attach({g_state.BridgeServer.get(), &g_state.LinkClientState, &g_state.LinkLastCounter});
    return g_state.BridgeServer->start(g_state.BridgeClientCount);
}

void createCalculators() {
    auto& calculators = graphs::dspCalculators();
    g_state.MirCalculator = calculators.mir.get();
    g_state.ResponseCalculator = calculators.response.get();
    g_state.FirCalculator = calculators.fir.get();
}

int32_t createLinks() {
    if (!g_settings.createLinks) return 0;
    g_state.UsbObject = std::make_unique<platform::UsbSerial>(g_settings.usb);
    g_state.TransportObject = std::make_unique<platform::TcpTransport>(g_settings.transport);
    ModTxRx::installUsbSerial(g_state.UsbObject.get());
    ModTxRx::installTransport(g_state.TransportObject.get());
    return 0;
}

namespace {

std::vector<double> measuredUnitPath() {
    // The wizard measures the unit whose edit window is current, through its input stage: its
    // FIRs are the input's.
    const int16_t device = EditState::state().CurrentDevice;
    if (device < 0 || device >= kDeviceSlots || !isSatKind(Devices::record(device).Kind) ||
        Devices::record(device).IsOnline == 0)
        return {};
    return ModFirTransfer::ReadSatChannelPath(device, 0).value_or(std::vector<double>{});
}

}  // namespace

void createEnumerator() {
    g_state.Audio = platform::audio::makeCardSet({.simulatedRoom = g_settings.simulatedRoomCard, .unitPath = measuredUnitPath});
    g_state.Enumerator = std::make_unique<firwizard::AsioEnumerator>(g_state.Audio);
}

void createAnnounceListener() {
    g_state.AnnounceListener = std::make_unique<platform::AnnounceListener>(g_settings.announce);
}

int32_t startAnnounceListener() {
    return g_state.AnnounceListener ? g_state.AnnounceListener->start() : -1;
}

void stopAnnounceListener() {
    if (g_state.AnnounceListener) g_state.AnnounceListener->stop();
}

}  // namespace editor::OutsideObjects
