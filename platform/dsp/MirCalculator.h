#pragma once
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::dsp {

// Phase-straightening FIR that runs beside an output's IIR high-pass and low-pass: unit magnitude,
// phase the negative of the two filters' phases, delayed by G samples so it can be causal.
// Crossover types are the editor's slope codes: 0 bypass, 1..12 Butterworth, Linkwitz-Riley and
// Bessel cascades, 15 the all-pass pair whose second section takes `factor` as its Q.
class MirCalculator {
public:
    MirCalculator();
    ~MirCalculator();
    MirCalculator(const MirCalculator&) = delete;
    MirCalculator& operator=(const MirCalculator&) = delete;

    // Returns G, the delay in samples (1 .. tapCount - 1), or 0 when there is nothing to design:
    // both types bypass, an unknown type, a frequency of a used filter outside (0, rate/2), a tap
    // count outside 16..4096 or a bad rate. With `minimizeLatency` set the delay is held to at most
    // a quarter of the taps, a partial, causal correction of the phase. taps() holds the design.
    int32_t design(int32_t tapCount, int32_t hpType, double hpFrequency, double hpFactor,
                   int32_t lpType, double lpFrequency, double lpFactor, int32_t minimizeLatency,
                   double sampleRate = 48000.0);

    const std::vector<double>& taps() const { return m_taps; }

    // Complex response of one crossover filter of the given type at f (Hz); 1 for bypass and for
    // f <= 0. Exposed so the design can be checked against the same filters it corrects.
    static std::complex<double> crossoverResponse(int32_t type, bool lowPass, double frequency,
                                                  double factor, double f, double sampleRate = 48000.0);
    static bool knownType(int32_t type) { return (type >= 0 && type <= 12) || type == 15; }

private:
    struct Transform;
    std::unique_ptr<Transform> m_transform;
    std::vector<double> m_taps;
};

}  // namespace platform::dsp
