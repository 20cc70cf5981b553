#pragma once
#include <cstdint>

// Second-order sections at the devices' fixed 48000 Hz: their design and their response at one
// frequency. No state is kept between calls.
namespace editor::graphs {

// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - a1 z^-1 - a2 z^-2): the feedback terms carry the sign they
// have in the difference equation. The identity section is {0, 0, 1, 0, 0}; a design returns the
// all-zero record for a type or order it does not handle.
struct BiquadCoefficients {
    double a1 = 0, a2 = 0, b0 = 0, b1 = 0, b2 = 0;
    bool operator==(const BiquadCoefficients&) const = default;
};

inline constexpr BiquadCoefficients kIdentitySection{0, 0, 1, 0, 0};
// The constants carry these digits, not the full-precision values, so curves match the devices'.
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kTwoPi = 6.28318530717958;
inline constexpr double kFourPi = 12.56637061435916;
inline constexpr double kDegreesPerRadianBiquad = 57.2957877855694;

double GetSampleRate();  // 48000
double Atan2(double y, double x);  // (-pi, pi]; the negative real axis reads +pi

// dB; 0 for f <= 0; a vanishing numerator reads -2000 dB, a vanishing denominator +2000 dB, and a
// result that is not a number reads -200.
double BiquadMagnitudeDb(const BiquadCoefficients& s, double frequency);
double BiquadPhaseDegrees(const BiquadCoefficients& s, double frequency);  // 0 for f <= 0
float BiquadPhaseRadians(const BiquadCoefficients& s, double frequency);   // 0 for f <= 0

// Order 0 identity, 1 first-order (Q unused), 2 second-order; lowPassFlag 1 low-pass, else high-pass.
BiquadCoefficients DesignPassBiquad(int16_t order, int16_t lowPassFlag, double frequency, double q);

// Bell: exactly `gain` dB at f, with the gain-dependent Q of PeakQFactor.
BiquadCoefficients DesignPeakingBiquad(double frequency, double q, double gain);
double PeakQFactor(double q, double gainMagnitudeDb);
// Shelves, types 1..6: hi-shelf 1st, 2nd, Q; lo-shelf 1st, 2nd, Q.
BiquadCoefficients DesignShelvingBiquad(int16_t type, double frequency, double q, double gain);
// Effective sample rate of the first- and second-order shelves beyond +/-6 dB; kind 0..3 are
// types 1, 2, 4, 5. An unknown kind reads 48000.
double ShelfWarpRate(int16_t kind, double gain, double frequency);

// Type 13 band-pass (exactly `gain` dB and 0 degrees at f), 14 notch (gain unused).
BiquadCoefficients DesignBandPassNotchBiquad(int16_t type, double frequency, double q, double gain);
// Order 1 (-90 degrees at f) or 2 (+/-180 degrees at f), unit magnitude.
BiquadCoefficients DesignAllPassBiquad(int16_t order, double frequency, double q);

// The all-pass pair of the steep crossover slopes: passFlag 1 the low-pass output (sum), any other
// value the high-pass output (difference); the pair is squared. The phase is that of whichever
// output dominates at f, the same for both.
float NxfPairMagnitudeDb(int16_t passFlag, const BiquadCoefficients& first, const BiquadCoefficients& second,
                         double frequency);
float NxfPairPhase(int16_t passFlag, const BiquadCoefficients& first, const BiquadCoefficients& second,
                   double frequency);

}  // namespace editor::graphs
