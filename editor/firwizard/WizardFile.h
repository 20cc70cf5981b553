#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "editor/devicemodel/DeviceImages.h"

// A wizard configuration on the PC: the impulse response, the unit's EQ target and the ten
// calculation parameters, little-endian, one after the other (8 N + 308 bytes for N + 1 samples).
namespace editor::firwizard::WizardFile {

struct Contents {
    std::vector<double> ir;
    DeviceImages::FirEqTarget target;
    int16_t Precision = 10, MaxFreq = 10000, SmoothCode = 24;
    double LatencyMs = 4.0;
    int16_t FirMode = 0, TapsChoice = 1, MinFreq = 250, WinLenStep = 30, MaxBoostCode = 38;
    double ZeroAdjustDb = 0.0;
};

std::vector<uint8_t> encode(const Contents& contents);
// A whole file: at least one sample and no more than an IR file holds, exactly as long as its
// count says, every number finite. Nothing otherwise.
std::optional<Contents> decode(std::span<const uint8_t> file);
// The longest file decode takes.
int64_t largestFileBytes();

}  // namespace editor::firwizard::WizardFile
