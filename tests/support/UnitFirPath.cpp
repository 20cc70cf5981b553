/*
 * Hands a simulated card the unit's input response through a callback that reads the unit at each
 * call; it holds `unit` by reference, so the unit must outlive the callback's use.
 */
#include "tests/support/UnitFirPath.h"

#include "common/SatChannelPath.h"
#include "platform/audio/SimAudioIo.h"
#include "tools/devicesim/SimDevice.h"

namespace testsupport {

std::vector<double> unitInputPath(const devicesim::SimDevice& unit) {
    const auto read = [&unit](uint32_t address, uint32_t length) { return unit.read(address, length); };
    return common::SatChannelPath::ReadChannelPathIr(read, 0).value_or(std::vector<double>{1.0});
}

void measureThroughUnit(platform::audio::SimAudioSettings& card, const devicesim::SimDevice& unit) {
    card.pathBeforeRoom = [&unit] { return unitInputPath(unit); };
}

}  // namespace testsupport
