#pragma once
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"

#include <cstdint>

// Small helpers the group files share.
namespace editor::GroupHelpers {

inline bool validDevice(int16_t device) { return device >= 1 && device <= kMaxDevices; }
inline GroupRecord& record(int16_t group) { return Groups::state().ZelvoGroups[size_t(group)]; }

}  // namespace editor::GroupHelpers
