#pragma once
#include <vector>

namespace devicesim {
class SimDevice;
}
namespace platform::audio {
struct SimAudioSettings;
}

// The loudspeaker as the FIR wizard measures it through a simulated SAT: what the unit's input
// stage does to the signal lies before the simulated room.
namespace testsupport {

// The impulse response of the unit's input stage as it holds it now (its switched-on input FIRs
// and PEQ bands); {1.0} when nothing acts, and when the unit's memory cannot be read.
std::vector<double> unitInputPath(const devicesim::SimDevice& unit);

// Makes the simulated card put the unit's input stage, as the unit holds it when a stream
// opens, before its room: a measurement hears the correction the unit runs at that moment.
void measureThroughUnit(platform::audio::SimAudioSettings& card, const devicesim::SimDevice& unit);

}  // namespace testsupport
