#include "editor/mainwindow/OutsideObjects.h"

#include "editor/aeqlink/ZazLinkServer.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/firwizard/AsioEnumerator.h"
#include "editor/transport/ModTxRx.h"
#include "platform/audio/RtAudioIo.h"
#include "platform/audio/SimAudioIo.h"
#include "platform/bridge/BridgeServer.h"
#include "platform/dsp/FirCalculator.h"
#include "platform/dsp/MirCalculator.h"
#include "platform/dsp/ResponseCalculator.h"
#include "platform/roomeq/SyntheticRooms.h"

namespace editor::OutsideObjects {
namespace {
Settings g_settings;
State g_state;
}

Settings& settings() { return g_settings; }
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

void createEnumerator() {
    std::vector<std::shared_ptr<platform::audio::AudioIo>> layers{std::make_shared<platform::audio::RtAudioIo>()};
    if (g_settings.simulatedRoomCard) {
        // A loudspeaker behind the card's latency and a quiet room's noise, paced like a real card.
        platform::audio::SimAudioSettings room;
        room.room.roomIr = platform::roomeq::makeRoom(platform::roomeq::RoomKind::Speaker, 1);
        room.paced = true;
        layers.push_back(std::make_shared<platform::audio::SimAudioIo>(room));
    }
    g_state.Audio = std::make_shared<platform::audio::AudioIoSet>(std::move(layers));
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
