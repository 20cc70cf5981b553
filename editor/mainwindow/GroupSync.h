#pragma once
#include <cstdint>

// Bringing a connected device in line with the groups it belongs to, always from the group to
// the device: the group's gain, delay, mute and EQ overwrite the device's copies in the editor
// and each value that differed is sent with its command.
namespace editor::GroupSync {

// -1 when the device's group values (gain, delay, and the EQ where it applies) differ from
// group g's record, 0 when all are equal. Bytes are compared whole, bypass bits included.
int16_t CompareDeviceWithGroup_SUB(int16_t group, int16_t device);
int16_t CompareDeviceWithGroup_SAT(int16_t group, int16_t device);

// After a read: for each group that holds the device and differs from it, ask first.
void CheckandUpdateParameterOftheGroup_SUB(int16_t device);
void CheckandUpdateParameterOftheGroup_SAT(int16_t device);
// After a load: synchronise with every group that holds the on-line device, without asking.
void StoreParameterOfTheGroup_SUB(int16_t device);
void StoreParameterOfTheGroup_SAT(int16_t device);

}  // namespace editor::GroupSync
