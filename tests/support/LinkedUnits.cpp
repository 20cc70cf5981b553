#include "tests/support/LinkedUnits.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "tools/devicesim/SimDevice.h"

namespace testsupport {

void addLinkedUnits(const std::function<devicesim::SimDevice&(int16_t slot, uint8_t kind)>& add) {
    auto& images = editor::DeviceImages::state();
    for (const LinkedUnit& u : kLinkedUnits) {
        devicesim::SimDevice& unit = add(u.slot, u.kind);
        const uint8_t bits[] = {u.linkBits};
        unit.write(uint32_t(common::Info::LinkGroups), bits);
        // Both images carry the bits: a walk that read a SUB's bits from the SAT image would
        // find it linked, and the tests would show it.
        images.SatInfoBlocks[size_t(u.slot)][common::Info::LinkGroups] = u.linkBits;
        images.SubInfoBlocks[size_t(u.slot)][common::Info::LinkGroups] = u.linkBits;
        if (editor::isSubKind(u.kind)) continue;
        const uint8_t mode[] = {u.xoverMode};
        unit.write(uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(common::SatParam::XoverMode)), mode);
        images.SatParams[size_t(u.slot)][common::SatParam::XoverMode] = u.xoverMode;
    }
}

}  // namespace testsupport
