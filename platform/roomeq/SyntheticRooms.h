#pragma once
#include <cstdint>
#include <vector>

namespace platform::roomeq {

// Rooms with a known impulse response, on which the engine is judged. Each is made from a seed
// (mode frequencies, gains, Qs, reflection delays and levels, the diffuse tail's noise) so a
// table of seeds gives different rooms. Responses are 48 kHz IRs of kRoomLength samples whose
// largest gain over 10 Hz..24 kHz is -1 dB, so a -6 dBFS sweep never clips the simulated input.
constexpr int kRoomLength = 1 << 16;

enum class RoomKind {
    Speaker,        // loudspeaker alone: band limits and bells, minimum phase
    RoomMinPhase,   // speaker, seven room modes and four early reflections: minimum phase
    RoomMixed,      // the same and a decaying diffuse tail from 15 ms: mixed phase
    Lr4Speaker,     // speaker, a 2 kHz crossover's all-pass and one reflection at 6 ms
    RoomDips,       // RoomMixed of the same seed with roomDips(seed) cut into it
    RoomLowDip,     // RoomMixed of the same seed with lowRoomDip(seed) cut into it
    RoomLowModes,   // RoomMixed of the same seed with lowRoomModes(seed) added to it
};

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;  // a0 = 1
};

std::vector<double> makeRoom(RoomKind kind, uint64_t seed);

// A deep, narrow dip of a RoomDips room: a cut bell over the whole response, tail included.
// Cancellations are not always minimum phase: a dip marked so has its zeros outside the unit
// circle (the same magnitude, an excess phase of its own).
struct RoomDip {
    double frequencyHz = 300.0;  // 150..600 Hz
    double gainDb = -9.0;        // -12..-6 dB
    double q = 4.0;              // 2.5..10: about a seventh to half an octave wide at half depth
    bool maximumPhase = false;
};
// One or two dips (two at least half an octave apart), drawn from the seed alone.
std::vector<RoomDip> roomDips(uint64_t seed);
// One dip 8..10 dB deep, 0.2..0.5 octave wide at half depth, at 300..450 Hz: where the resolution
// of 512 taps (94 Hz at 48 kHz) is about the dip's width. Drawn from the seed alone.
RoomDip lowRoomDip(uint64_t seed);
// Two or three strong modes (+10..+16 dB, Q 4..12) at 25..120 Hz, a third of an octave apart at
// least, in frequency order: the bass of a small, hard room. Drawn from the seed alone.
struct RoomMode {
    double frequencyHz = 50.0;
    double gainDb = 12.0;
    double q = 6.0;
};
std::vector<RoomMode> lowRoomModes(uint64_t seed);

// A room made of bells the device itself can realise, so a perfect correction exists: a flat
// speaker (2nd-order high-pass at 25 Hz) and one mode per code triple. The caller turns codes into
// the device's own biquads; `modes` are applied in order.
struct DeviceMode {
    int frequencyHz = 1000;  // integer Hz
    int gainCode = 30;       // dB = code * 0.5 - 15
    int qCode = 0;           // index into the device's Q table
};
// `peaks` resonances (+3..+13 dB) and `dips` cancellations (-5.5..-3 dB, never in neighbouring
// slots), Q 4..9 (codes 40..54), one per log-spaced slot between lowHz and highHz, in frequency
// order. No dip is deeper than a 6 dB boost limit fills, so the device inverts the room exactly
// within that limit.
std::vector<DeviceMode> makePeaksRoomModes(uint64_t seed, int peaks, int dips = 0, double lowHz = 40.0,
                                           double highHz = 280.0);
// The flat speaker with the modes as the device's own bells.
std::vector<double> makePeaksRoom(const std::vector<DeviceMode>& modes);
std::vector<double> makeRoomFromBiquads(const std::vector<Biquad>& sections);

// Filter design used by the rooms (bilinear transform, 48 kHz).
Biquad designBell(double hz, double q, double gainDb);
Biquad designHighPass(double hz, double q);
Biquad designLowPass(double hz, double q);

// Runs `x` through the sections in place.
void applyBiquads(const std::vector<Biquad>& sections, std::vector<double>& x);
// Scales `ir` so its largest gain over 10 Hz..24 kHz is `peakDb`.
void normalizeRoom(std::vector<double>& ir, double peakDb = -1.0);

}  // namespace platform::roomeq
