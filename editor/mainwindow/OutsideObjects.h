#pragma once
#include "platform/serial/UsbSerial.h"
#include "platform/transport/AnnounceListener.h"
#include "platform/transport/TcpTransport.h"

#include <array>
#include <cstdint>
#include <memory>

class QCommandLineParser;

namespace editor::firwizard {
class AsioEnumerator;
}

namespace platform {
class BridgeServer;
namespace audio {
class AudioIo;
}
namespace dsp {
class FirCalculator;
class MirCalculator;
class ResponseCalculator;
}
}

// The objects outside the editor's own code that the main window's load creates and that live
// for the whole run: the link server for the room-EQ program, the DSP calculators, the device
// links, the sound-card enumerator and the announce listener.
namespace editor::OutsideObjects {

struct Settings {
    uint16_t bridgePort = 0;  // 0: any free loopback port
    platform::TcpTransport::Settings transport{};
    platform::UsbSerial::Settings usb{};
    platform::AnnounceListener::Settings announce{};
    // When false the load keeps the device links a test installed in the exit beforehand.
    bool createLinks = true;
    // Offers a simulated room as one more sound card, to try the measurements without one.
    bool simulatedRoomCard = false;
};
Settings& settings();
// The editor's command line: the devices' ports and the simulated room. readOptions puts what
// the parser read into the settings; false when a port is not one.
void addOptions(QCommandLineParser& parser);
bool readOptions(const QCommandLineParser& parser);

struct State {
    std::unique_ptr<platform::BridgeServer> BridgeServer;
    // The editor's one set of calculators, owned by the response code that uses them.
    platform::dsp::MirCalculator* MirCalculator = nullptr;
    platform::dsp::ResponseCalculator* ResponseCalculator = nullptr;
    platform::dsp::FirCalculator* FirCalculator = nullptr;
    std::unique_ptr<platform::UsbSerial> UsbObject;
    std::unique_ptr<platform::TcpTransport> TransportObject;
    std::shared_ptr<platform::audio::AudioIo> Audio;  // the sound cards the measurements use
    std::unique_ptr<firwizard::AsioEnumerator> Enumerator;
    std::unique_ptr<platform::AnnounceListener> AnnounceListener;
    // Link tables of the room-EQ program's clients, by client id 0..24.
    std::array<int16_t, 25> LinkClientState{};
    std::array<double, 25> LinkLastCounter{};
    uint8_t BridgeClientCount = 25;
};
State& state();
void reset();  // releases every object; the exit falls back to its default links

// Each step of the load that creates objects; the port, or 0 when the server cannot start.
int32_t startBridge();
void createCalculators();
// 0 when the device links are ready.
int32_t createLinks();
void createEnumerator();
void createAnnounceListener();
int32_t startAnnounceListener();
void stopAnnounceListener();

}  // namespace editor::OutsideObjects
