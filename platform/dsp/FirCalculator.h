#pragma once
#include <cstdint>
#include <vector>

namespace platform::dsp {

// Linear-phase windowed-sinc crossover design. Window types follow the editor's window list:
// 0 Rect, 1 Kaiser, 2 Sinc, 3 Hanning, 4 Hamming, 5 Blackman, 6 Blackman-Harris,
// 7 Blackman-Nuttall, 8 Nuttall, 9 Kaiser-Bessel, 10 Sine. Kaiser, Kaiser-Bessel, Sinc and Sine
// shape themselves to the attenuation given; the others have a fixed shape.
class FirCalculator {
public:
    enum Pass : int32_t { LowPass = 0, BandPass = 1 };

    // Pass 0: low-pass at `frequency`. Pass 1: band-pass from `frequency` up to `upperFrequency`
    // (an even tap count admits no linear-phase high-pass, a band-pass to just below Nyquist does).
    // Returns 0 when designed; 1 for arguments no design can meet (tap count outside 8..16384,
    // frequencies not inside (0, rate/2) or not rising, unknown pass or window, attenuation not
    // finite). A failed design leaves the last taps as they were.
    int32_t design(int32_t tapCount, int32_t pass, double frequency, double upperFrequency,
                   int32_t windowType, double attenuationDb, double sampleRate = 48000.0);

    // The last designed taps, nominally -4 .. +4.
    const std::vector<double>& taps() const { return m_taps; }

    // Width in Hz from the -6 dB point to where the stop band holds the attenuation: the window's
    // main-lobe half width over the tap count. Used by the design's checks and by callers that
    // want to show it.
    static double transitionWidthHz(int32_t windowType, double attenuationDb, int32_t tapCount,
                                    double sampleRate = 48000.0);

    // The window itself, `count` points, for the same types (empty for an unknown type).
    static std::vector<double> window(int32_t windowType, double attenuationDb, int32_t count);

private:
    std::vector<double> m_taps;
};

}  // namespace platform::dsp
