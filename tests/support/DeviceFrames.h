#pragma once
#include "tools/devicesim/SimDevice.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// What a simulated unit received, written the way the tests compare it.
namespace testsupport {

using Frames = std::vector<std::vector<uint8_t>>;

// The frame a unit of `slot` (address byte 0x20 + slot, as SimFixture lists it) expects for a
// command with eight parameter bytes, and for command 7 with its nine data bytes.
std::vector<uint8_t> frame(int16_t slot, uint8_t command, std::initializer_list<uint8_t> params);
std::vector<uint8_t> frame7(int16_t slot, std::initializer_list<uint8_t> data);

// One line a frame: "23@address+length" for a block write, "command:p1,...,p8" for any other.
using Journal = std::vector<std::string>;
Journal journalOf(const std::vector<devicesim::Frame>& frames);
std::string block(uint32_t address, int length);
std::string cmd(int command, std::initializer_list<int> params);  // missing parameters are 0
// An output's crossover taps as the LAN link writes them: 192-byte blocks from 0x3000.
Journal taps(int16_t output, int count);
Journal operator+(Journal a, const Journal& b);
Journal operator+(Journal a, const std::string& b);

}  // namespace testsupport
