#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/roomeq/RoomEqEngine.h"

namespace roomeqsweep {

// The true room a name gives (kind:seed, kinds mixed, lowmodes, dips, lowdip, peaks, peaksdips,
// modesdips, dip300, dip400); false for a name it does not know.
bool MakeRoom(const std::string& name, std::vector<double>& truth, uint64_t& seed);

// The ranges a sweep designs from beside the automatic one: every Hz of start to 5 either way and
// the end 2 and 5; the moves the tests make (start 1, 3, 5 Hz either way, end 5); or none.
enum class Moves { Every, Quick, None };
// Prints the room's sweep (Sweep.cpp), of one correction type when `only` names it (else taps
// alone and FIR+IIR). Returns the exit code.
int Run(const std::string& name, Moves moves, std::optional<platform::roomeq::CorrectionType> only);

}  // namespace roomeqsweep
