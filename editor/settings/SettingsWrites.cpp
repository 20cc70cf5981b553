/*
 * Carries a settings page's edits to the unit, as a block write or a single command, and turns the
 * two result codes into a bool: -1 is success for a block write, 0 for a command.
 */
#include "editor/settings/SettingsWrites.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"

#include <algorithm>

namespace editor::SettingsWrites {

bool writeInfoRange(int16_t device, common::InfoBlockBytes& block, const common::InfoBlockBytes& next, int address,
                    int length) {
    // The whole range must fit before anything is sent: at address kInfoBlockSize - 1 a length of
    // 1 passes and 2 is refused.
    if (address < 0 || length <= 0 || address + length > common::kInfoBlockSize) return false;
    const uint8_t* data = next.data() + address;
    const bool sub = device >= 1 && device <= kMaxDevices && isSubKind(Devices::record(device).Kind);
    const int16_t result = sub ? ModBlockTransfer::WriteSubBlocks(device, address, length, data)
                               : ModBlockTransfer::WriteSatBlocks(device, address, length, data);
    if (result != -1) return false;
    // Copies the written range only, so other differences between next and block stay pending.
    std::copy_n(data, length, block.begin() + address);
    return true;
}

bool send(int16_t device, uint8_t command, const std::array<uint8_t, 8>& params) {
    return ModTxRx::TxCommand(device, command, params) == 0;
}

}  // namespace editor::SettingsWrites
