#pragma once
#include <QString>
#include <cstdint>
#include <vector>

namespace platform {
class AnnounceListener;
}

// Devices found by their UDP announces: the message is checked, the sender confirmed by a TCP
// probe, and then the device is reported unreachable (once), refreshed quietly, offered for
// connection, taken into a new or a reused slot, or ignored.
namespace editor::ModAnnounce {

constexpr int kAnnounceLength = 26;
constexpr uint8_t kAnnounceMarker = 0x78;

struct State {
    // -1 while one announce is being handled. Its probe and message boxes let window events run,
    // and an announce arriving then is dropped rather than opening a second question.
    int16_t Handling = 0;
};
State& state();
void reset();

// Twelve upper-case hex digits of the six unique-ID bytes.
QString UniqueIdText(const uint8_t* bytes);
// The model kind of a model byte by its high four bits; 0x90..0xFF give 0.
uint8_t KindOfModelByte(uint8_t modelByte);

// Handles one announce. Blocks for the probe (its open and read time-outs) and while a message
// box is answered; no result, every rejection is silent.
void UDP_DeviceAnnounce(const QString& hostAddress, const std::vector<uint8_t>& msg, bool isReachable);

// Routes the listener's announces to UDP_DeviceAnnounce.
void attachListener(platform::AnnounceListener& listener);

}  // namespace editor::ModAnnounce
