#pragma once
#include <array>
#include <string>
#include <vector>

// The IIR bands of a correction as bench/compare_drc.sh hands them to a judge: a JSON list of
// [frequency Hz, gain code, Q code] (gain dB = code * 0.5 - 15, Q = the device's bell Q table at
// the code), exactly what the unit runs.
namespace bandsfile {

using Band = std::array<int, 3>;  // frequency Hz, gain code, Q code

std::string Format(const std::vector<Band>& bands);
// Anything but such a list, or a value no unit takes (frequency 20..20000, gain code 0..60, Q
// code 0..100), is refused: false, and `bands` is left as it was.
bool Parse(const std::string& text, std::vector<Band>& bands);

}  // namespace bandsfile
