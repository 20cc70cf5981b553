#pragma once
#include <cstdint>
#include <utility>
#include <vector>

// What a FIR's response must be, worked out tap by tap, to check the tables the editor keeps.
namespace testsupport {

// The taps' response at `hz` (48 kHz): magnitude in dB, and the phase in radians with `delay`
// taps removed, within (-pi, pi].
std::pair<double, double> tapResponseAt(const std::vector<double>& taps, double hz, int delay);

// The output's response table of `device` against `runs`, the taps its unit runs in the output's
// block, `delay` taps taken off the phase, at points spread over the grid. In output mode 2 the
// taps run beside the output's MIR high and low pass, whose curves join theirs.
void expectOutputFirResponse(int16_t device, int output, const std::vector<double>& runs, int delay);

}  // namespace testsupport
