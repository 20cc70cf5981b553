#pragma once
#include <array>
#include <cstddef>

// Byte numbers of the 192-byte SUB parameter image. The record is byte for byte the device's
// memory from kSubParamsAddress: a device address is kSubParamsAddress + the byte number. Values
// are coded as in the SAT image (SatParamMap.h); the SUB has one input and one output channel.
namespace common::SubParam {

constexpr int ProgramName = 0;            // 16 characters, blank padded
constexpr int ProgramNameLength = 16;
constexpr int ProgramLock = 16;
constexpr int InputSource = 17;           // bit 0 first source on, 1 and 2 its LEFT, RIGHT; bits 3-5 second
constexpr int SourceGain = 18;            // + source 0 or 1
constexpr int InputGain = 20;
constexpr int InputMute = 21;
constexpr int InputPolarity = 22;
constexpr int InputDelay = 23;            // 23-24 whole ms (high first), 25 in 1/48 ms

constexpr int GateThreshold = 26;
constexpr int GateRelease = 27;
constexpr int GateAttack = 28;            // bit 7 off
constexpr int Loudness = 29;              // Lo-Boost %, bit 7 off

constexpr int InputHighPassType = 30;
constexpr int InputHighPassFreqHigh = 31;
constexpr int InputHighPassFreqLow = 32;
constexpr int InputEqBypass = 33;         // bit 0

// PEQ: band b at field + b.
constexpr int InputPeqBands = 5;
constexpr int InputPeqType = 34;
constexpr int InputPeqFreqHigh = 39;
constexpr int InputPeqFreqLow = 44;
constexpr int InputPeqQ = 49;
constexpr int InputPeqGain = 54;          // bit 7 band bypassed

// Compressors: six bytes in this order for each channel.
constexpr int CompressorFields = 6;
constexpr int InputAutoCompressor = 59;   // AUTO CMP, AUTO KNEE, AUTO MAKEUP bits
constexpr int InputCompThreshold = 60;
constexpr int InputCompAttack = 61;
constexpr int InputCompRelease = 62;      // bit 7 off
constexpr int InputCompRatio = 63;
constexpr int InputCompKnee = 64;
constexpr int InputCompMakeup = 65;       // tenths of a dB

constexpr int OutputGain = 66;
constexpr int OutputDelay = 67;           // as the input's
constexpr int OutputHighPassType = 70;
constexpr int OutputHighPassFreqHigh = 71;
constexpr int OutputHighPassFreqLow = 72;
constexpr int OutputLowPassType = 73;
constexpr int OutputLowPassFreqHigh = 74;
constexpr int OutputLowPassFreqLow = 75;
constexpr int OutputEqBypass = 76;        // bit 0

constexpr int OutputPeqBands = 8;
constexpr int OutputPeqType = 77;
constexpr int OutputPeqFreqHigh = 85;
constexpr int OutputPeqFreqLow = 93;
constexpr int OutputPeqQ = 101;
constexpr int OutputPeqGain = 109;

constexpr int OutputCompThreshold = 117;  // the six fields as the input's, one byte each
constexpr int OutputCompAttack = 118;
constexpr int OutputCompRelease = 119;
constexpr int OutputCompRatio = 120;
constexpr int OutputCompKnee = 121;
constexpr int OutputCompMakeup = 122;

constexpr int LimiterThreshold = 123;
constexpr int LimiterAttack = 124;
constexpr int LimiterRelease = 125;       // bit 7 off
constexpr int HardLimiter = 126;          // fader position, 0.5 dB steps
constexpr int HardLimiterMakeup = 127;    // tenths of a dB
constexpr int Reserved = 128;             // to the end

// ---- The fields the parameter families address by channel (0 input, 1 output) ----------------
// Each gives -1 where the channel, field or band names none.

constexpr int gainByte(int channel) {
    if (channel == 0) return InputGain;
    return channel == 1 ? OutputGain : -1;
}

// Whole milliseconds high and low, then fine steps.
constexpr std::array<int, 3> delayBytes(int channel) {
    if (channel != 0 && channel != 1) return {-1, -1, -1};
    const int b = channel == 0 ? InputDelay : OutputDelay;
    return {b, b + 1, b + 2};
}

// Fields in the order of the compressor's faders: threshold, ratio, knee, release, attack, makeup.
constexpr int compByte(int channel, int field) {
    constexpr std::array<int, 6> input{InputCompThreshold, InputCompRatio,  InputCompKnee,
                                       InputCompRelease,   InputCompAttack, InputCompMakeup};
    constexpr std::array<int, 6> output{OutputCompThreshold, OutputCompRatio,  OutputCompKnee,
                                        OutputCompRelease,   OutputCompAttack, OutputCompMakeup};
    if (field < 0 || field > 5) return -1;
    if (channel == 0) return input[size_t(field)];
    return channel == 1 ? output[size_t(field)] : -1;
}

// Bands 0..4 belong to the input, 5..12 to the output.
constexpr int kFirstOutputPeqBand = InputPeqBands;
constexpr int kLastPeqBand = InputPeqBands + OutputPeqBands - 1;

// Field 0..4 (shape, frequency high, frequency low, Q code, gain code) of a band on its channel.
constexpr int peqByte(int band, int channel, int field) {
    constexpr std::array<int, 5> input{InputPeqType, InputPeqFreqHigh, InputPeqFreqLow, InputPeqQ, InputPeqGain};
    constexpr std::array<int, 5> output{OutputPeqType, OutputPeqFreqHigh, OutputPeqFreqLow, OutputPeqQ, OutputPeqGain};
    if (field < 0 || field > 4) return -1;
    if (channel == 0 && band >= 0 && band < kFirstOutputPeqBand) return input[size_t(field)] + band;
    if (channel == 1 && band >= kFirstOutputPeqBand && band <= kLastPeqBand)
        return output[size_t(field)] + band - kFirstOutputPeqBand;
    return -1;
}

}  // namespace common::SubParam
