/*
 * Builds what the correction tests compare: a capture's verify result through a fixed manual
 * window, and a bell's dB curve on a linear 0 to 24000 Hz grid.
 */
#include "WizardView.h"

#include "platform/audio/IrView.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/roomeq/Stages.h"

namespace roomeq_test {

rq::VerifyResult WizardView(const std::vector<double>& capture, double octaves) {
    const std::vector<double> cut = platform::audio::IrView::window(capture, 1, 5000);
    rq::IrWindowSettings window;
    window.automatic = false;
    window.taperPercent = 0;
    // Samples over the rate give seconds: about -1.04 ms to 5.04 ms.
    window.start1 = -50.0 / 48000;
    window.stop1 = 242.0 / 48000;
    rq::VerifyResult v;
    rq::ComputeVerifyResult(cut, 1, window, Octaves(octaves), Octaves(octaves), 48000, v);
    return v;
}

std::vector<double> BellOnAxisC(double hz, double gainDb, double q) {
    const auto s = platform::dsp::DesignPeakingBiquad(hz, q, gainDb);
    std::vector<double> db(rq::kBinsB);
    // Dividing by kBinsB - 1 puts the last bin exactly on 24000 Hz.
    for (size_t k = 0; k < db.size(); ++k)
        db[k] = platform::dsp::BiquadMagnitudeDb(s, 24000.0 * double(k) / (rq::kBinsB - 1));
    return db;
}

}  // namespace roomeq_test
