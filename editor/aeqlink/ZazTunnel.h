#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Device commands the room-EQ program has the editor send to its unit (link command 13).
namespace editor::ZazTunnel {

// Sends the device command carried in a tunnel frame to the unit `clientId`, through the
// editor's own device link with the unit's own address byte. Only what the program sends around
// a measurement is relayed (dynamics 7, 8, 9, 16; 0 and 17), and block reads of what the unit
// plays (its parameter image and its live FIR taps, each read within one of them and no longer
// than one answer holds), only to the unit the program was started for and only while that unit
// is in use: anything else, or a frame too short for its command, gives nothing and nothing is
// sent. Otherwise gives the unit's answer, all zeros when the unit did not answer (off-line, or
// the exchange failed), never an earlier answer; tap data comes unscrambled, as the editor's own
// reads take it (the program has no key). Blocks as long as the device exchange does.
std::optional<std::vector<uint8_t>> RelayTunnelCommand(int16_t clientId, std::span<const uint8_t> frame);

}  // namespace editor::ZazTunnel
