#pragma once
#include "editor/devicemodel/DeviceImages.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {
class ByteReader;
}

// The 264 bytes of an EQ target of the FIR wizard, as EQ-target files, wizard files and SAT
// program files hold it: smoothing type, ten band types, frequencies, Qs, gains, bypass flag,
// little-endian, nothing between them.
namespace editor::DeviceImages {

constexpr size_t kFirEqTargetBytes = 264;

std::vector<uint8_t> EncodeFirEqTarget(const FirEqTarget& target);
// The next 264 bytes of a file being read; nothing when they run short or a frequency, Q or gain
// is not a finite number. Every file that carries the record reads it through here.
std::optional<FirEqTarget> readFirEqTarget(platform::ByteReader& reader);
// A whole EQ-target file: exactly 264 bytes read as above; nothing otherwise.
std::optional<FirEqTarget> DecodeFirEqTargetFile(std::span<const uint8_t> file);

}  // namespace editor::DeviceImages
