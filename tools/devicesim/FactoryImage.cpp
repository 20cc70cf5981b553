#include "tools/devicesim/FactoryImage.h"

#include "tools/devicesim/UnitMap.h"

#include <cstring>

namespace devicesim {
namespace {

namespace I = unitmap::Info;

void putText(std::vector<uint8_t>& m, uint32_t at, const char* text, size_t length) {
    const size_t n = std::strlen(text);
    for (size_t i = 0; i < length; ++i) m[at + i] = i < n ? uint8_t(text[i]) : uint8_t(' ');
}

void putOctets(std::vector<uint8_t>& m, uint32_t at, std::array<uint8_t, 4> octets) {
    for (size_t i = 0; i < 4; ++i) m[at + i] = octets[i];
}

void putFrequency(std::vector<uint8_t>& m, uint32_t hi, uint32_t lo, unsigned hz) {
    m[hi] = uint8_t(hz >> 8);
    m[lo] = uint8_t(hz & 0xFF);
}

// The group EQ both kinds ship with: five bell bands an octave apart, bypassed.
void putGroupEq(std::vector<uint8_t>& m) {
    m[I::GroupGain] = 131;  // 0 dB
    m[I::GroupEqBypass] = 1;
    const unsigned hz[I::GroupEqBands] = {250, 500, 1000, 2000, 4000};
    for (uint32_t b = 0; b < I::GroupEqBands; ++b) {
        putFrequency(m, I::GroupEqFreqHi + b, I::GroupEqFreqLo + b, hz[b]);
        m[I::GroupEqQ + b] = 16;
        m[I::GroupEqGain + b] = 30;  // 0 dB
    }
}

// The start of a factory program: its name, the sources with `sourceBits`, every input gain at
// 0 dB, the gate off.
std::vector<uint8_t> programStart(uint32_t size, uint8_t sourceBits) {
    namespace In = unitmap::Input;
    std::vector<uint8_t> m(size, 0);
    putText(m, In::ProgramName, kFactoryProgramName, 16);
    m[In::Source] = sourceBits;
    m[In::Source + 1] = 131;
    m[In::Source + 2] = 131;
    m[In::Gain] = 131;
    m[In::GateThreshold] = 5;
    m[In::GateRelease] = 10;
    m[In::GateAttack] = 138;  // off
    return m;
}

// The six bytes of a compressor as shipped: off, 0 dB threshold, attack 100 ms, release 300 ms,
// ratio 32:1, hard knee, no makeup.
constexpr uint8_t kCompressor[6] = {200, 31, 132, 30, 0, 0};

std::vector<uint8_t> satProgram(uint8_t kind, uint8_t outputMode) {
    namespace S = unitmap::Sat;
    // The first source, and the second one's LEFT channel ready.
    std::vector<uint8_t> m = programStart(unitmap::kSatProgramSize, 17);
    m[S::LoudnessHigh] = 100;
    m[S::LoudnessLow] = 228;  // off
    putFrequency(m, S::InputFilterType + 1, S::InputFilterType + 2, 20);
    m[S::InputEqBypass] = 7;
    const unsigned octaves[10] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    const unsigned thirds[31] = {20,   25,   31,   40,   50,   63,   80,   100,  125,  160,  200,
                                 250,  315,  400,  500,  630,  800,  1000, 1250, 1600, 2000, 2500,
                                 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    for (uint32_t b = 0; b < S::InputBands; ++b) {
        const bool room = b >= 10 && b < 41;
        const unsigned hz = room ? thirds[b - 10] : octaves[b < 10 ? b : b - 41];
        putFrequency(m, S::InputPeqFreqHi + b, S::InputPeqFreqLo + b, hz);
        m[S::InputPeqQ + b] = room ? 44 : 23;
        m[S::InputPeqGain + b] = 30;
    }
    m[S::InputFirEnable] = 3;
    putText(m, S::InputFirNames, "FLAT", 16);
    putText(m, S::InputFirNames + 16, "FLAT", 16);
    m[S::InputFirTapsLo] = 1;  // one tap each
    m[S::InputFirTapsLo + 1] = 1;
    for (uint32_t i = 0; i < 6; ++i) m[S::InputCompThreshold + i] = kCompressor[i];
    const bool bridged = outputMode != 0;
    const uint8_t slope = bridged ? 0 : 7;  // -24 dB/oct LR between the ways
    for (uint32_t o = 0; o < 2; ++o) {
        m[S::OutputGain + o] = 131;
        if (kind == 7) {
            putFrequency(m, S::HighPassFreqHi + o, S::HighPassFreqLo + o, 50);
            m[S::LowPassType + o] = 7;
            putFrequency(m, S::LowPassFreqHi + o, S::LowPassFreqLo + o, 200);
            m[S::MirLowPassType + o] = 7;
        } else if (o == 0) {
            putFrequency(m, S::HighPassFreqHi, S::HighPassFreqLo, 50);
            m[S::LowPassType] = slope;
            putFrequency(m, S::LowPassFreqHi, S::LowPassFreqLo, 1500);
            m[S::MirLowPassType] = slope;
        } else {
            m[S::HighPassType + 1] = slope;
            putFrequency(m, S::HighPassFreqHi + 1, S::HighPassFreqLo + 1, 1500);
            putFrequency(m, S::LowPassFreqHi + 1, S::LowPassFreqLo + 1, 20000);
            m[S::MirHighPassType + 1] = slope;
        }
        const unsigned bands[8] = {63, 125, 250, 500, 1000, 2000, 4000, 8000};
        for (uint32_t b = 0; b < S::OutputBands; ++b) {
            const uint32_t k = S::OutputBands * o + b;
            putFrequency(m, S::OutputPeqFreqHi + k, S::OutputPeqFreqLo + k, bands[b]);
            m[S::OutputPeqQ + k] = 28;
            m[S::OutputPeqGain + k] = 30;
        }
        putText(m, S::OutputFirNames + 16 * o, "FLAT", 16);
        m[S::OutputFirTapsHi + o] = 2;  // 512 taps
        for (uint32_t i = 0; i < 6; ++i) m[S::OutputCompThreshold + o + 2 * i] = kCompressor[i];
        m[S::LimiterThreshold + o] = 200;
        m[S::LimiterAttack + o] = 9;
        m[S::LimiterRelease + o] = 130;  // off
        m[S::FirDesign + o] = 4;
        putFrequency(m, S::FirLowPassHi + o, S::FirLowPassLo + o, 20000);
        putFrequency(m, S::FirHighPassHi + o, S::FirHighPassLo + o, 250);
        m[S::FirWindowAttenuation + o] = 59;
        m[S::FirWindowType + o] = 1;
    }
    m[S::OutputEqBypass] = 3;
    m[S::OutputFirEnable] = 3;
    m[S::RoomCorrection] = 100;
    m[S::ProgramOutputMode] = outputMode;
    return m;
}

std::vector<uint8_t> subProgram() {
    namespace S = unitmap::Sub;
    std::vector<uint8_t> m = programStart(unitmap::kSubProgramSize, 23);  // the first source, both channels
    m[S::Loudness] = 228;    // off
    m[S::InputHighPass + 2] = 20;
    m[S::InputEqBypass] = 1;
    const unsigned input[S::InputBands] = {31, 40, 50, 63, 125};
    for (uint32_t b = 0; b < S::InputBands; ++b) {
        putFrequency(m, S::InputPeqFreqHi + b, S::InputPeqFreqLo + b, input[b]);
        m[S::InputPeqQ + b] = 44;
        m[S::InputPeqGain + b] = 30;
    }
    for (uint32_t i = 0; i < 6; ++i) {
        m[S::InputCompThreshold + i] = kCompressor[i];
        m[S::OutputCompThreshold + i] = kCompressor[i];
    }
    m[S::OutputGain] = 131;
    m[S::OutputHighPass + 2] = 20;
    m[S::OutputLowPass] = 6;  // 100 Hz low pass
    m[S::OutputLowPass + 2] = 100;
    m[S::OutputEqBypass] = 1;
    const unsigned output[S::OutputBands] = {20, 25, 31, 40, 50, 55, 63, 125};
    for (uint32_t b = 0; b < S::OutputBands; ++b) {
        putFrequency(m, S::OutputPeqFreqHi + b, S::OutputPeqFreqLo + b, output[b]);
        m[S::OutputPeqQ + b] = 44;
        m[S::OutputPeqGain + b] = 30;
    }
    m[S::LimiterThreshold] = 200;
    m[S::LimiterAttack] = 9;
    m[S::LimiterRelease] = 130;  // off
    return m;
}

}  // namespace

std::vector<uint8_t> factoryInfoBlock(uint8_t kind, const std::array<uint8_t, 3>& firmware, const std::string& name) {
    std::vector<uint8_t> m(unitmap::kInfoSize, 0);
    const bool sub = kind == 1;
    for (uint32_t i = 0; i < 3; ++i) m[I::Firmware + i] = firmware[i];
    m[I::ModelCode] = uint8_t(kind << 4);
    putText(m, I::Name, name.c_str(), I::NameLength);
    m[I::LanMode] = 1;  // DHCP
    putOctets(m, I::LanAddress, {192, 168, 0, 100});
    putOctets(m, I::LanAddress + 4, {255, 255, 255, 0});
    putOctets(m, I::LanAddress + 8, {192, 168, 0, 1});
    m[I::WlanMode] = 1;
    putOctets(m, I::WlanAddress, {192, 168, 0, 110});
    putOctets(m, I::WlanAddress + 4, {255, 255, 255, 0});
    putOctets(m, I::WlanAddress + 8, {192, 168, 0, 1});
    m[I::WlanSsidLength] = 7;
    putText(m, I::WlanSsid, "NAXOLAN", 7);
    m[I::WlanKeyLength] = 8;
    putText(m, I::WlanKey, "naxo1234", 8);
    m[I::ApEnable] = 1;
    putOctets(m, I::ApAddress, {192, 168, 0, 1});
    putOctets(m, I::ApAddress + 4, {255, 255, 255, 0});
    putOctets(m, I::ApAddress + 8, {192, 168, 0, 1});
    m[I::ApSsidLength] = sub ? 6 : 7;
    putText(m, I::ApSsid, sub ? "NAXOSB" : "NAXOSAT", m[I::ApSsidLength]);
    m[I::ApKeyLength] = 8;
    putText(m, I::ApKey, "naxo5678", 8);
    m[I::ApChannel] = 6;
    putText(m, I::AdminPassword, "000000", 6);
    putText(m, I::UserPassword, "111111", 6);
    m[I::RecallMode] = 7;     // keep mutes, sources and input gain
    m[I::NoiseOn + 1] = 1;    // pink, when switched on
    m[I::StandbyEnable + 1] = 1;  // 30 minutes, when enabled
    putGroupEq(m);
    if (kind == 3 || kind == 7 || kind == 8) {
        m[I::LoadLow] = 2;  // 8 Ohm on both ways
        m[I::LoadHigh] = 2;
    }
    return m;
}

std::vector<uint8_t> factoryProgram(uint8_t kind, uint8_t outputMode) {
    return kind == 1 ? subProgram() : satProgram(kind, outputMode);
}

}  // namespace devicesim
