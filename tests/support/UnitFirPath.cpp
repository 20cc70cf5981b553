#include "tests/support/UnitFirPath.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "editor/devicemodel/FirTaps.h"
#include "platform/audio/SimAudioIo.h"
#include "platform/roomeq/SimulatedRoomDevice.h"
#include "tools/devicesim/SimDevice.h"

#include <algorithm>

namespace testsupport {

std::vector<double> unitInputFirPath(const devicesim::SimDevice& unit) {
    namespace SP = common::SatParam;
    common::SatParamBytes device{};
    const std::vector<uint8_t> bytes = unit.read(common::kSatParamsAddress, device.size());
    std::copy(bytes.begin(), bytes.end(), device.begin());
    const common::SatParamBytes params = common::satParamsDeviceToRecord(device);
    std::vector<double> path{1.0};
    for (int slot = 0; slot < 2; ++slot) {
        if (params[SP::InputFirEnable] & (1 << slot)) continue;  // a set bit bypasses the slot
        const int count = std::clamp(params[size_t(SP::InputFirTapsHigh + slot)] * 256 +
                                         params[size_t(SP::InputFirTapsLow + slot)],
                                     1, editor::FirTaps::kInputFirTaps);
        const std::vector<uint8_t> raw = unit.read(common::Protocol::kInputFirAddress[slot], size_t(3 * count));
        std::vector<double> taps(static_cast<size_t>(count));
        for (int t = 0; t < count; ++t)
            taps[size_t(t)] = common::ZazPayload::TapToValue(common::ZazPayload::TapFromBytes(&raw[size_t(3 * t)]));
        path = platform::roomeq::convolveSignals(path, taps);
    }
    return path;
}

void measureThroughUnit(platform::audio::SimAudioSettings& card, const devicesim::SimDevice& unit) {
    card.pathBeforeRoom = [&unit] { return unitInputFirPath(unit); };
}

}  // namespace testsupport
