#pragma once
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/sat/EditSatTables.h"

#include <cstdint>

// Small helpers the SAT window's files share.
namespace editor::SatHelpers {

inline bool validDevice(int16_t device) { return device >= 1 && device <= kMaxDevices; }
inline auto& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }
inline auto& info(int16_t device) { return DeviceImages::state().SatInfoBlocks[size_t(device)]; }
inline bool outputChannel(int16_t channel) { return channel == 1 || channel == 2; }
inline FrmEditSat* windowOf(int16_t device) { return EditSatTables::windowOf(device); }
inline void toggleBit(uint8_t& byte, int16_t bit) {
    ParamBytes::SetBitInBytes(bit, int16_t(1 - ParamBytes::TestBit(bit, 0, 0, 0, byte)), 0, 0, 0, byte);
    byte = ParamBytes::state().CmdParamBuffer[3];
}

}  // namespace editor::SatHelpers
