/*
 * Works out a filter's response straight from its taps and holds the editor's stored output table
 * against it at four grid points. A mismatch becomes a gtest failure labelled with the grid index.
 */
#include "tests/support/TapResponse.h"

#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/SatResponses.h"

#include <gtest/gtest.h>

#include <cmath>

namespace testsupport {

std::pair<double, double> tapResponseAt(const std::vector<double>& taps, double hz, int delay) {
    const double w = 2 * M_PI * hz / 48000.0;
    double re = 0, im = 0;
    // Taking `delay` off the index turns the phase only: a single tap of 1.0 at n = delay gives re
    // 1 and im 0, so 0 dB and phase 0.
    for (size_t n = 0; n < taps.size(); ++n) {
        re += taps[n] * std::cos(w * (double(n) - delay));
        im -= taps[n] * std::sin(w * (double(n) - delay));
    }
    return {20 * std::log10(std::hypot(re, im)), std::atan2(im, re)};
}

void expectOutputFirResponse(int16_t device, int output, const std::vector<double>& runs, int delay) {
    const auto& stored = editor::FirTaps::state().OutputFirResponse[size_t(device)][size_t(output - 1)];
    ASSERT_EQ(stored.magnitude.size(), size_t(editor::graphs::kGridPoints));
    ASSERT_EQ(stored.phase.size(), size_t(editor::graphs::kGridPoints));
    const bool mir = editor::DeviceImages::state().SatParams[size_t(device)][common::SatParam::XoverMode] == 2;
    const auto& crossover = editor::graphs::deviceResponses(device)->SatXoverResponses;
    for (int k : {40, 700, 2500, 6000}) {
        SCOPED_TRACE(k);
        auto [db, phase] = tapResponseAt(runs, editor::graphs::frequencyGrid().frequency[size_t(k)], delay);
        if (mir) {
            // Outputs count from 1, so output 2 uses slots 2 and 3. Adding dB and phase multiplies
            // the responses.
            for (size_t slot : {size_t(2 * (output - 1)), size_t(2 * (output - 1) + 1)}) {
                db += crossover[slot].magnitude[size_t(k)];
                phase += crossover[slot].phase[size_t(k)];
            }
        }
        EXPECT_NEAR(stored.magnitude[size_t(k)], db, 0.01);
        // Phases are compared modulo a full turn: 3.1415 and -3.1415 are about 0.0002 apart, not
        // 6.283.
        EXPECT_NEAR(std::remainder(stored.phase[size_t(k)] - phase, 2 * M_PI), 0.0, 1e-3) << "radians";
    }
}

}  // namespace testsupport
