#pragma once
#include "editor/editwindow/ParamSections.h"

#include <array>
#include <cstdint>

// The SAT families run on the parameter-section skeleton every kind shares.
namespace editor::ModEditSat {

using namespace ParamSections;

// Command 11 from the image: the source bits and both source gains, whichever of them changed.
std::array<uint8_t, 8> inputSourceFrame(int16_t device, int16_t channel, int16_t element);

}  // namespace editor::ModEditSat
