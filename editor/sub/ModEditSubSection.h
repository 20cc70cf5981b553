#pragma once
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/editwindow/ParamSections.h"

// What the SUB sections share on the section skeleton: their link rule and the images they live in.
namespace editor::ModEditSub {

using ParamSections::Section;
using ParamSections::SectionBytes;
using ParamSections::ShownOn;

// Every SUB that shares a link bit with the source, once per shared bit.
inline constexpr ModLinkCopy::LinkRule kSubLink{.subUnits = true};

inline auto& subParams(int16_t device) { return DeviceImages::state().SubParams[size_t(device)]; }
inline auto& subInfo(int16_t device) { return DeviceImages::state().SubInfoBlocks[size_t(device)]; }
inline bool validSubDevice(int16_t device) { return device >= 1 && device <= kMaxDevices; }
inline bool validSubChannel(int16_t channel) { return channel == 0 || channel == 1; }

}  // namespace editor::ModEditSub
