#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// The FIR wizard's designer: a correction FIR for one measured loudspeaker, made by the room-EQ
// engine (near-field mode, magnitude and phase) from the wizard's windowed IR, parameters and EQ
// target. What the wizard's values mean to the design:
//  - The EQ target: ten bands, type 0 the device's bell, 1 its high shelf, 2 its low shelf (the
//    Q-controlled shelves), added on 0 dB. Target smoothing 0 leaves that shape as it is; 1
//    smooths it over 1/6 octave and 2 ("minimise ripple") over 1/3 octave, so a narrow target
//    band is asked for broader and shallower.
//  - Zero adjust (dB) lifts the target above the response's own level (its octave-smoothed mean
//    over 200 Hz..2 kHz): at 0 the correction keeps that level, at x dB it raises it by x dB.
//  - Smoothing 0 none, 1 magnitude, 2 magnitude and phase, over 1/6, 1/5, 1/4, 1/3 or 1/2 octave.
//  - Smoothing threshold (dB, with smoothing on): a dip of the smoothed response deeper than this
//    below its 1/1-octave envelope is filled only to that depth: dips at one spot are not heard
//    alike elsewhere and cost headroom. 10 fills most, 0 fills none.
//  - Precision 1..10: how far the correction takes the response towards the target: p/10 of the
//    way at every frequency (10 all the way).
//  - Mode 0 corrects magnitude and phase within [min, max] Hz (half-octave roll-offs outside);
//    mode 1 "Phase Only" corrects the excess phase alone and keeps the magnitude at unity.
//  - Latency (ms) is the FIR's modelling delay, 1 .. taps / 48 - 1.
//  - Maximum boost (dB): no gain above it anywhere in 20 Hz..20 kHz.
// A design whose gain had to be lowered, by the boost guard or to fit the device's 24-bit tap
// range (|tap| < 4), reports it: compute returns kGainReduced.
namespace platform::audio {

class FirDesigner {
public:
    static constexpr int32_t kBandCount = 10;
    static constexpr int32_t kTaps = 1024;
    static constexpr int32_t kSampleRate = 48000;
    // Curves of the time graph: IR x FIR holds the IR's peak at this sample, at most kTimeSamples.
    static constexpr int kTimeLeadSamples = 4096;
    static constexpr int kTimeSamples = 16384;
    // The device's tap range: 24 bits over +-4.
    static constexpr double kTapLimit = 4.0;

    enum Result : int32_t { kDone = 0, kGainReduced = 1, kRefused = -1 };

    struct Band {
        int32_t type = 0;  // 0 bell, 1 high shelf, 2 low shelf
        double gainDb = 0.0, freqHz = 1000.0, q = 1.0;
    };

    // The compute call's arguments.
    struct Params {
        std::vector<double> windowedIr;
        int32_t sampleRate = kSampleRate;
        int32_t precision = 10;
        int32_t minFreq = 250, maxFreq = 10000;
        double latencyMs = 4.0;
        int32_t smoothType = 0, smoothWidthIndex = 1;
        double smoothThr = 8.0;
        double maxBoostDb = 20.0;
        double zeroAdjustDb = 0.0;
    };

    FirDesigner();
    ~FirDesigner();
    FirDesigner(const FirDesigner&) = delete;
    FirDesigner& operator=(const FirDesigner&) = delete;

    // The band count and taps are fixed: both are written back.
    int32_t initialise(int32_t code, int32_t& bandCount, int32_t& taps);
    void setMode(int32_t firMode);  // 0 magnitude and phase, 1 phase only
    // A band out of 0..9, an unknown type or a value that is not finite is refused (-1).
    int32_t setBand(int32_t band, const Band& value);
    int32_t setBandType(int32_t band, int32_t type);
    int32_t setBandGain(int32_t band, double gainDb);
    int32_t setBandFreq(int32_t band, double freqHz);
    int32_t setBandQ(int32_t band, double q);
    int32_t setTargetSmoothing(int32_t type);  // 0 none, 1 1/6 octave, 2 1/3 octave
    // Designs the FIR. Values beyond their ranges are clamped; an IR that is empty, silent or not
    // finite, or a rate other than 48000, is refused and leaves the results empty. A second call
    // with nothing changed costs no second design.
    int32_t compute(const Params& params);

    // Results of the last compute (empty before one).
    const std::vector<double>& taps() const;          // 1.0 = unity, kTaps coefficients
    const std::vector<double>& firTimeMs() const;     // from 0
    const std::vector<double>& irFirSamples() const;  // IR x FIR, in units of the IR's peak
    const std::vector<double>& irFirTimeMs() const;   // 0 at the IR's peak
    const std::vector<double>& firMagnDb() const;
    const std::vector<double>& irFirMagnDb() const;
    const std::vector<double>& magnFreqHz() const;    // log grid, below 20 Hz to above 20 kHz
    const std::vector<double>& firGroupDelayMs() const;
    const std::vector<double>& irFirGroupDelayMs() const;
    const std::vector<double>& groupDelayFreqHz() const;
    // The target with the current bands and target smoothing (live edits show at once), lifted by
    // the last compute's zero adjust, on the IR's own level scale (that of irFirMagnDb) and the
    // grid of magnFreqHz.
    std::vector<double> targetMagnDb() const;
    int32_t latencySamples() const;  // the modelling delay of the last design

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform::audio
