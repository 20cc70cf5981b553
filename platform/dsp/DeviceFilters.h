#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The devices' own filters at their fixed 48000 Hz: second-order section designs, their response at
// one frequency, and the codes a PEQ band is stored and sent as. The editor's graphs and the room-EQ
// fit both evaluate these, so a fitted band sounds on the device as it was fitted. No state is kept
// between calls.
namespace platform::dsp {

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
double Log10OrFloor(double x);     // -200 where the logarithm is undefined

// dB; 0 for f <= 0; a vanishing numerator reads -2000 dB, a vanishing denominator +2000 dB, and a
// result that is not a number reads -200. Above 20 kHz the response is taken in a form mirrored
// about 24 kHz, which stays exact up to 24 kHz where the usual sin^2 form cancels.
double BiquadMagnitudeDb(const BiquadCoefficients& s, double frequency);
double BiquadPhaseDegrees(const BiquadCoefficients& s, double frequency);  // 0 for f <= 0
float BiquadPhaseRadians(const BiquadCoefficients& s, double frequency);   // 0 for f <= 0

// Order 0 identity, 1 first-order (Q unused), 2 second-order; lowPassFlag 1 low-pass, else high-pass.
BiquadCoefficients DesignPassBiquad(int16_t order, int16_t lowPassFlag, double frequency, double q);

// Runs x through the sections in turn, each from rest, in place: a cascade as the device plays it.
void RunSections(std::span<const BiquadCoefficients> sections, std::vector<double>& x);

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

// A fixed set of frequencies with their trigonometric terms computed once: a section's response
// there then costs one logarithm and one arctangent per point, with the results of
// BiquadMagnitudeDb, BiquadPhaseRadians and the NXF pair at each frequency. Outputs are written up
// to the shorter of the grid and the span.
class BiquadGrid {
public:
    BiquadGrid() = default;
    explicit BiquadGrid(std::span<const double> frequencies);
    std::size_t size() const { return m_frequency.size(); }

    void response(const BiquadCoefficients& s, std::span<double> magnitudeDb, std::span<float> phase) const;
    void phaseRadians(const BiquadCoefficients& s, std::span<float> phase) const;
    // A cascade: adds the section's dB and its single-precision phase at every point.
    void accumulate(const BiquadCoefficients& s, std::span<double> magnitudeDb, std::span<double> phase) const;
    // NxfPairMagnitudeDb and NxfPairPhase at every point, 0 Hz included.
    void nxfPair(int16_t passFlag, const BiquadCoefficients& first, const BiquadCoefficients& second,
                 std::span<double> magnitudeDb, std::span<float> phase) const;

private:
    void evaluate(const BiquadCoefficients& s, std::size_t begin, std::size_t end, double* magnitudeDb,
                  float* phase) const;
    // Per point: the magnitude term and the sign it takes p1 with, cos and sin of w and 2w, and of
    // the NXF pair's own rounding of w.
    std::vector<double> m_frequency, m_t, m_sign, m_cw, m_sw, m_c2w, m_s2w, m_pairCw, m_pairSw;
};

// The section a PEQ band of type 0..16 runs (0 Bell, 1..6 shelves, 7..12 passes, 13 band-pass, 14
// notch, 15 and 16 all-pass); false for 17 "Ext" and anything above, which design none.
bool DesignPeqBand(int16_t type, double frequency, double q, double gain, BiquadCoefficients& section);

// ---- A PEQ band as the device stores it ----------------------------------------------------------
// Frequency: whole Hz as high byte * 256 + low byte. Gain byte: bit 7 bypass, bits 0..6 the code,
// dB = code / 2 - 15. Q code 0..100, read through a table by band type.
inline constexpr int kPeqFrequencyMinHz = 20;
inline constexpr int kPeqFrequencyMaxHz = 20000;
inline constexpr double kPeqGainMinDb = -15.0;
inline constexpr double kPeqGainMaxDb = 15.0;
inline constexpr uint8_t kPeqGainCodeMax = 60;  // +15 dB; code 30 is 0 dB
inline constexpr uint8_t kPeqBypassBit = 128;
inline constexpr uint8_t kPeqQCodeMax = 100;

extern const std::array<double, 101> BellQTable;     // Q of Q code c, Bell bands (0.4 .. 128)
extern const std::array<double, 101> AllPassQTable;  // Q of Q code c, all-pass types 15, 16 (0.27 .. 96)

// Q of a Q code by band type: 0 BellQTable, 13 and 14 code + 4, 15 and 16 AllPassQTable, any other
// code * 0.05 + 0.1. The tables end at code 100: a code above reads as 100 there.
double PeqQFromCode(int16_t type, uint8_t code);

double PeqGainDbFromCode(uint8_t gainByte);         // the bypass bit is ignored
bool PeqBandBypassed(uint8_t gainByte);
// Nearest code, half-way to the even code, limited to 0 .. kPeqGainCodeMax; not a number gives 0 dB.
uint8_t PeqGainCodeFromDb(double db);
// Whole Hz, half-way to even, limited to 20 .. 20000; not a number gives 20.
int PeqFrequencyHz(double hz);
int PeqFrequencyFromBytes(uint8_t high, uint8_t low);
std::array<uint8_t, 2> PeqFrequencyBytes(int hz);    // {high, low} of hz limited to 20 .. 20000
// The Bell Q code whose Q is nearest on a log scale (a tie takes the lower code); Q at or below 0,
// or not a number, gives 0.
uint8_t BellQCodeNearest(double q);

}  // namespace platform::dsp
