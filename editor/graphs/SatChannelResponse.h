#pragma once
#include <cstdint>

namespace editor::graphs {

// Sums the stored element responses of one channel (0 input, 1 LOW, 2 HIGH) of a SAT device into
// its total: magnitude in dB, phase in degrees folded into -180..180. Evaluates no filter; the
// elements must have been computed. Any other channel changes nothing.
void ComputeSatChannelResponse(int16_t device, int16_t channel);

}  // namespace editor::graphs
