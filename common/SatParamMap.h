#pragma once
#include <array>
#include <cstddef>

// Byte numbers of the 576-byte SAT parameter image in record layout (the editor's copies; the
// device holds seven arrays per channel instead, see DeviceImageLayout.h). A device address is
// kSatParamsAddress + the byte number wherever record and device layout agree.
//
// Outputs are o = 0 (output 1, LOW) and o = 1 (output 2, HIGH): a field marked "+ o" holds
// output 1 at its number and output 2 one byte further. Frequencies are two bytes, high x 256 +
// low. Delays are three bytes b, c, d (b x 12288 + c x 48 + d samples at 48 kHz). A bit 7 marked
// "off" switches the section off and leaves its value in bits 0-6.
namespace common::SatParam {

constexpr int ProgramName = 0;            // 16 characters, blank padded
constexpr int ProgramNameLength = 16;
constexpr int ProgramLock = 16;
constexpr int InputSource = 17;           // source bits 0, 3, 4, 5
constexpr int SourceGain = 18;            // + source 0 or 1, level codes
constexpr int InputGain = 20;
constexpr int InputMute = 21;
constexpr int InputPolarity = 22;
constexpr int InputDelay = 23;            // b, c, d

constexpr int GateThreshold = 26;
constexpr int GateRelease = 27;
constexpr int GateAttack = 28;            // bit 7 off
constexpr int LoudnessHigh = 29;          // Hi-Boost %
constexpr int LoudnessLow = 30;           // Lo-Boost %, bit 7 off

constexpr int InputFilterType = 31;       // the input's one high or low pass
constexpr int InputFilterFreqHigh = 32;
constexpr int InputFilterFreqLow = 33;
constexpr int InputEqBypass = 34;         // bit 0 bands 0-9, bit 1 room EQ, bit 2 pre-crossover

// Input PEQ, 51 bands: 0-9 input, 10-40 room EQ, 41-50 pre-crossover; band b at field + b.
constexpr int InputPeqBands = 51;
constexpr int InputPeqType = 35;
constexpr int InputPeqFreqHigh = 86;
constexpr int InputPeqFreqLow = 137;
constexpr int InputPeqQ = 188;
constexpr int InputPeqGain = 239;         // bit 7 band bypassed, bits 0-6 code

constexpr int InputFirEnable = 290;       // bit k input FIR slot k
constexpr int InputFirNames = 291;        // slot k character i at + k + 2 x i
constexpr int InputFirTapsHigh = 323;     // + slot
constexpr int InputFirTapsLow = 325;      // + slot

// Compressors: six fields in this order for the input (one byte each) and for each output (+ o,
// fields two bytes apart).
constexpr int CompressorFields = 6;
constexpr int InputAutoCompressor = 327;  // AUTO CMP, AUTO KNEE, AUTO MAKEUP bits
constexpr int InputCompThreshold = 328;
constexpr int InputCompAttack = 329;
constexpr int InputCompRelease = 330;     // bit 7 off
constexpr int InputCompRatio = 331;
constexpr int InputCompKnee = 332;
constexpr int InputCompMakeup = 333;      // tenths of a dB

constexpr int OutputGain = 334;           // + o
constexpr int OutputMutes = 336;          // bit o
constexpr int OutputPolarities = 337;     // bit o
constexpr int OutputDelay = 338;          // byte k (b, c, d) of output o at + 2 x k + o

constexpr int OutputHighPassType = 344;   // + o
constexpr int OutputHighPassFreqHigh = 346;
constexpr int OutputHighPassFreqLow = 348;
constexpr int OutputLowPassType = 350;
constexpr int OutputLowPassFreqHigh = 352;
constexpr int OutputLowPassFreqLow = 354;
constexpr int OutputEqBypass = 356;       // bit o

// Output PEQ, 8 bands per output: band b of output o at field + o + 2 x b.
constexpr int OutputPeqBands = 8;
constexpr int OutputPeqType = 357;
constexpr int OutputPeqFreqHigh = 373;
constexpr int OutputPeqFreqLow = 389;
constexpr int OutputPeqQ = 405;
constexpr int OutputPeqGain = 421;

constexpr int OutputFirEnable = 437;      // bit o
constexpr int OutputFirNames = 438;       // character i of output o at + o + 2 x i
constexpr int OutputFirTapsHigh = 470;    // + o
constexpr int OutputFirTapsLow = 472;     // + o

constexpr int OutputCompThreshold = 474;  // + o, the fields as the input's
constexpr int OutputCompAttack = 476;
constexpr int OutputCompRelease = 478;
constexpr int OutputCompRatio = 480;
constexpr int OutputCompKnee = 482;
constexpr int OutputCompMakeup = 484;

constexpr int LimiterThreshold = 486;     // + o
constexpr int LimiterAttack = 488;
constexpr int LimiterRelease = 490;       // bit 7 off
constexpr int HardLimiter = 492;          // + o, step of SatHardLimitLevels
constexpr int MakeupTenths = 494;         // + o: makeup = 10 x tenths + hundredths, in hundredths
constexpr int MakeupLink = 496;           // 1: one makeup for both outputs
constexpr int InputFirValue = 497;        // 2 bytes, high first
constexpr int InputFirFlag = 499;
constexpr int RoomCorrection = 500;       // %
constexpr int OutputAutoCompressor = 501; // + o

// The FIR design block of both outputs, 14 bytes, written to the device in one piece.
constexpr int FirDesign = 503;            // + o
constexpr int FirLowPassFreqHigh = 505;
constexpr int FirLowPassFreqLow = 507;
constexpr int FirHighPassFreqHigh = 509;
constexpr int FirHighPassFreqLow = 511;
constexpr int FirWindowAttenuation = 513; // dB - 21
constexpr int FirWindowType = 515;
constexpr int FirDesignBytes = 14;

constexpr int MakeupHundredths = 517;     // + o
constexpr int ProgramOutputMode = 519;    // copy of the info block's output mode
constexpr int XoverMode = 520;            // 0 IIR crossover with FIR, 1 FIR, 2 MIR
constexpr int MirHighPassType = 521;      // + o
constexpr int MirLowPassType = 523;       // + o
constexpr int MirMinLatency = 525;        // bit o
constexpr int InputFirSource = 526;       // 1: "A", else "S"
constexpr int Reserved = 527;             // to the end, carried unchanged

// ---- The fields the parameter families address by channel (0 input, 1 and 2 the outputs) -----
// Each gives -1 where the channel, field or band names none.

constexpr int gainByte(int channel) {
    if (channel == 0) return InputGain;
    return channel == 1 || channel == 2 ? OutputGain + channel - 1 : -1;
}

// Whole milliseconds high and low, then fine steps.
constexpr std::array<int, 3> delayBytes(int channel) {
    if (channel == 0) return {InputDelay, InputDelay + 1, InputDelay + 2};
    if (channel != 1 && channel != 2) return {-1, -1, -1};
    const int o = channel - 1;
    return {OutputDelay + o, OutputDelay + 2 + o, OutputDelay + 4 + o};
}

// Fields in the order of the compressor's faders: threshold, ratio, knee, release, attack, makeup.
constexpr int compByte(int channel, int field) {
    constexpr std::array<int, 6> input{InputCompThreshold, InputCompRatio,   InputCompKnee,
                                       InputCompRelease,   InputCompAttack,  InputCompMakeup};
    constexpr std::array<int, 6> output{OutputCompThreshold, OutputCompRatio,  OutputCompKnee,
                                        OutputCompRelease,   OutputCompAttack, OutputCompMakeup};
    if (field < 0 || field > 5) return -1;
    if (channel == 0) return input[size_t(field)];
    return channel == 1 || channel == 2 ? output[size_t(field)] + channel - 1 : -1;
}

// The outputs' peak limiters, fields threshold, release, attack.
constexpr int limByte(int channel, int field) {
    constexpr std::array<int, 3> base{LimiterThreshold, LimiterRelease, LimiterAttack};
    if ((channel != 1 && channel != 2) || field < 0 || field > 2) return -1;
    return base[size_t(field)] + channel - 1;
}

// Bands 0..50 belong to the input, 51..58 to each output.
constexpr int kFirstOutputPeqBand = InputPeqBands;
constexpr int kLastPeqBand = InputPeqBands + OutputPeqBands - 1;

// Field 0..4 (shape, frequency high, frequency low, Q code, gain code) of a band: an input band
// whatever the channel, an output band of channel 1 or 2.
constexpr int peqByte(int band, int channel, int field) {
    constexpr std::array<int, 5> input{InputPeqType, InputPeqFreqHigh, InputPeqFreqLow, InputPeqQ, InputPeqGain};
    constexpr std::array<int, 5> output{OutputPeqType, OutputPeqFreqHigh, OutputPeqFreqLow, OutputPeqQ, OutputPeqGain};
    if (field < 0 || field > 4) return -1;
    if (band >= 0 && band < kFirstOutputPeqBand) return input[size_t(field)] + band;
    if (band >= kFirstOutputPeqBand && band <= kLastPeqBand && (channel == 1 || channel == 2))
        return output[size_t(field)] + 2 * (band - kFirstOutputPeqBand) + channel - 1;
    return -1;
}

}  // namespace common::SatParam
