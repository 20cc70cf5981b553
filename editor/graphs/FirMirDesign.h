#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform::dsp {
class ResponseCalculator;
class FirCalculator;
class MirCalculator;
}

// FIR and MIR crossover design of SAT outputs, the response of any tap block on the frequency grid,
// tap quantisation into the devices' 24-bit format, and latency. Taps and their responses live in
// editor::FirTaps; the MIR latency in SatResponses.
namespace editor::graphs {

// The three calculators the editor shares: made on first use (or by InitDspCalculators).
struct DspCalculatorsState {
    std::unique_ptr<platform::dsp::MirCalculator> mir;
    std::unique_ptr<platform::dsp::ResponseCalculator> response;
    std::unique_ptr<platform::dsp::FirCalculator> fir;
};
DspCalculatorsState& dspCalculators();
void resetDspCalculators();
// Creates the calculators and builds the FrequencyGrid from the response calculator's bins.
void InitDspCalculators();

inline constexpr double kMsPerTap = 0.0208;  // one tap of latency, as the devices report it

// Index of the main peak: the largest positive value, unless a negative one is strictly larger in
// size, then the earlier of the two. 0 for an empty or all-zero array.
int32_t FindPeakTap(std::span<const double> x);

// Design tap -> 24-bit device pattern. Out-of-range taps saturate at -4 / just under +4.
int32_t QuantiseTap(double value);

// Magnitude (dB) and the phase with a delay of `latencySamples` removed, then unwrapped, on the
// grid, from the taps' response. False (outputs untouched) when the taps cannot be analysed.
bool ComputeDelayFreeResponse(std::span<const double> taps, double latencySamples,
                              std::vector<double>& magnitude, std::vector<double>& phase);

// Response of stored taps: output 0 with kind 0/1 an input FIR, output 1/2 with kind 2 the output
// block. In output mode 2 both MIRs are designed again instead; above 2 nothing happens.
void ComputeFirResponse(int16_t device, int16_t output, int16_t kind, std::span<const int32_t> taps);

// Tap counts the FIR crossover designer takes; DesignFirXover puts any other count to the last.
inline constexpr int32_t kFirXoverTapsMin = 256, kFirXoverTapsMax = 512;
// Lowest crossover frequency its taps resolve; DesignFirXover designs a lower one at this one.
inline constexpr int32_t kFirXoverFrequencyMinHz = 250;

// Output mode 1 or 2: designs the output's FIR crossover from its parameter bytes into its block
// (a refused design shows "Wrong XOver paramaters" and keeps taps, response and latency). Mode 0:
// recomputes the response and latency of the stored block. False when the design was refused or
// the arguments name no output.
bool DesignFirXover(int16_t device, int16_t output);
// Designs the output's MIR beside its IIR crossover (a unit impulse when there is nothing to
// design), its response including both crossover filters, and MirLatencyMs. Returns the latency
// in samples: 0 when the unit impulse stands in, whatever the designer reported.
int32_t DesignMirXover(int16_t device, int16_t output);
// The response of an output's block after a FIR was stored into it, as the unit runs it. In output
// mode 2 the unit runs the block's first 256 taps in the MIR's place, beside the MIR high and low
// pass: the curve joins those two filters and MirLatencyMs is the taps' peak; no MIR is designed
// over the stored taps. Any other mode as ComputeFirResponse.
void ComputeStoredOutputFirResponse(int16_t device, int16_t output);
// Unit impulse into input FIR `fir` (output 0) or into an output's block, then its response.
void SetFirFlat(int16_t device, int16_t output, int16_t fir);

}  // namespace editor::graphs
