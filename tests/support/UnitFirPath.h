#pragma once
#include <vector>

namespace devicesim {
class SimDevice;
}
namespace platform::audio {
struct SimAudioSettings;
}

// The loudspeaker as the FIR wizard measures it through a simulated SAT: what the unit's input
// FIRs do to the signal lies before the simulated room.
namespace testsupport {

// The taps (1.0 unity) of the unit's input FIRs that are switched on, one after the other as the
// signal passes them; {1.0} when none is on.
std::vector<double> unitInputFirPath(const devicesim::SimDevice& unit);

// Makes the simulated card put the unit's input FIRs, as the unit holds them when a stream
// opens, before its room: a measurement hears the FIR the unit runs at that moment.
void measureThroughUnit(platform::audio::SimAudioSettings& card, const devicesim::SimDevice& unit);

}  // namespace testsupport
