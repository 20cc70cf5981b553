#pragma once
#include <cstdint>
#include <vector>

namespace platform::audio {

// The impulse response the FIR wizard works on, as its measuring object shows it: cut with the
// IR window, as time-plot samples about the peak, and as magnitude and group delay on a log
// grid. Also turns a measured frequency response into an impulse response. 48 kHz throughout.
class IrView {
public:
    // The time plot starts this many samples before the peak (the wizard graph's fixed delay)
    // and holds this many samples.
    static constexpr int kTimeLeadSamples = 4096;
    static constexpr int kTimeSamples = 16384;
    // The response's log grid: 48 points per octave from 10 Hz to 24 kHz.
    static constexpr double kGridLowHz = 10.0;
    static constexpr double kGridHighHz = 24000.0;
    static constexpr int kGridPerOctave = 48;
    // Where an IR made from a response has its peak, and its length.
    static constexpr int kResponsePeakIndex = 48;
    static constexpr int kResponseIrLength = 16384;

    // Makes ir the current IR and computes what is shown of it.
    void setIr(const std::vector<double>& ir);
    // Cuts ir about its largest sample: from min(1 ms, W / 5) before it to W after it, with
    // half-Hann tapers of 0.25 ms at the start and 20 % of W at the end, zero outside; the same
    // length as ir. shape 1 is this window (the only one). Empty for an empty ir or W <= 0.
    static std::vector<double> window(const std::vector<double>& ir, int32_t shape, int32_t windowUs);

    // Samples normalised to a peak of 1 and their times in ms (0 at the peak).
    const std::vector<double>& timeSamples() const { return m_timeSamples; }
    const std::vector<double>& timeAxisMs() const { return m_timeAxisMs; }
    // Magnitude in dB and group delay in ms about the peak, on the log grid; computed when first
    // asked for after setIr (the wizard asks only of the windowed IR).
    const std::vector<double>& magnitudeDb();
    const std::vector<double>& groupDelayMs();
    const std::vector<double>& gridHz();

    // An impulse response of kResponseIrLength samples, peak at kResponsePeakIndex, from a
    // response on any grid (Hz, dB, degrees; the engine's reading of an imported response).
    // Empty when the arrays differ in length, are empty or hold a value that is not finite.
    static std::vector<double> irFromResponse(const std::vector<double>& hz, const std::vector<double>& db,
                                              const std::vector<double>& degrees);

private:
    void computeResponse();

    std::vector<double> m_ir;
    bool m_responseDone = false;
    std::vector<double> m_timeSamples, m_timeAxisMs;
    std::vector<double> m_magnitudeDb, m_groupDelayMs, m_gridHz;
};

}  // namespace platform::audio
