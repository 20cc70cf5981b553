#pragma once
#include <cstddef>
#include <vector>

// How a correction filter does on the room it corrects, judged the same way for every filter
// (the engine's or another tool's) with code of its own (plain FFTW, not the engine's): the true
// room convolved with the filter, cut -20 / +100 ms around its peak with 25 % tapers, as the
// engine cuts a room response. For the engine's tests and bench/compare_drc.sh.
namespace correctionfigures {

struct Figures {
    // Deviation of the 1/6-octave level from its own mean, read on a 1/48-octave grid (dB).
    double flat300to8kMax = 0.0, flat300to8kRms = 0.0, flat40to16kMax = 0.0, flat40to16kRms = 0.0;
    // The same over 40..300 Hz, the room cut -20 / +500 ms: the modes ring far beyond 100 ms, and
    // a correction of the bass is heard (and judged) on what they ring.
    double flat40to300Max = 0.0, flat40to300Rms = 0.0;
    // Largest minus smallest 1/6-octave level over 10..20 kHz, cut at 100 ms (dB): a comb the
    // taps leave at the top shows here.
    double ripple10to20k = 0.0;
    // Largest minus smallest level over 300..8000 Hz on that grid, the level smoothed by the
    // given width but never less than 1/48 octave (dB).
    double spread = 0.0;
    // Energy of the cut over 300..8000 Hz from 5 ms after its peak to its end, re the cut's (dB):
    // an echo of the filter shows here, the low end's own decay does not.
    double lateDb = 0.0;
    // Largest |tap| over the filter's last 48 taps (1 ms) re its largest (dB).
    double tailDb = 0.0;
    // Energy from 100 ms to 1 ms before the corrected peak re the whole (dB); below -290: none.
    double preRingDb = -300.0;
    double latencyMs = 0.0;
    // Largest gain over 20 Hz..20 kHz, as such and over the filter's own mean level in 300..8000 Hz.
    double peakGainDb = 0.0, boostDb = 0.0;
    size_t taps = 0;
};

// `spreadOctaves`: the smoothing the spread is read at (the settings' width; 0 for none).
// `bands`: the impulse of IIR bands played with the taps (empty: none); the figures of the
// correction's gain and effect take both, those of the taps' end the taps alone.
Figures Judge(const std::vector<double>& room, const std::vector<double>& filter, double spreadOctaves = 1.0 / 6.0,
              const std::vector<double>& bands = {});

// The filter as the unit plays it: scaled into +-4 where larger, then 24 bits over that range.
std::vector<double> DeviceTaps(const std::vector<double>& taps);

// The 1/6-octave level of the room played through `filter` (and `bands`, as Judge plays them),
// read at 20 Hz x 2^(i/48) from 20 Hz to 8 kHz: up to 300 Hz on the cut of 500 ms (the bass as
// its modes ring), above on the cut of 100 ms. One grid for every range, so corrections over
// ranges a few Hz apart are compared point by point over the stretch they share.
struct Level {
    std::vector<double> hz, db;
};
Level CorrectedLevel(const std::vector<double>& room, const std::vector<double>& filter,
                     const std::vector<double>& bands = {});

// Largest and rms deviation of `level` from its own mean over the points in lo..hi Hz.
struct Spread {
    double max = 0.0, rms = 0.0;
};
Spread SpreadOver(const Level& level, double lo, double hi);

}  // namespace correctionfigures
