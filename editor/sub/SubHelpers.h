#pragma once
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"

#include <cstdint>

// Small helpers the SUB window's files share.
namespace editor::SubHelpers {

inline bool validDevice(int16_t device) { return device >= 1 && device <= kMaxDevices; }
inline auto& params(int16_t device) { return DeviceImages::state().SubParams[size_t(device)]; }

}  // namespace editor::SubHelpers
