/*
 * Builds the byte images a simulated unit starts from: the info block and the factory program,
 * each returned as a fresh vector. Both begin filled with zeros, so a field that is not written
 * reads as 0. factoryProgram picks the SAT or SUB builder by kind, and both builders let
 * programStart write the common opening bytes before adding their own sections. The offsets come
 * from the same layout maps the command handling writes through, so a later command lands on the
 * byte preset here.
 */
#include "tools/devicesim/FactoryImage.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "tools/devicesim/SimDevice.h"


namespace devicesim {
namespace {

namespace I = common::Info;
namespace Sat = common::SatParam;
namespace Sub = common::SubParam;

void putOctets(std::vector<uint8_t>& m, int at, std::array<uint8_t, 4> octets) {
    for (size_t i = 0; i < 4; ++i) m[size_t(at) + i] = octets[i];
}

// The high and low bytes of a frequency sit in separate arrays, hence two offsets. 1500 Hz is
// 0x05DC, stored as 5 and 220.
void putFrequency(std::vector<uint8_t>& m, int hi, int lo, unsigned hz) {
    m[size_t(hi)] = uint8_t(hz >> 8);
    m[size_t(lo)] = uint8_t(hz & 0xFF);
}

// The group EQ both kinds ship with: five bell bands an octave apart, bypassed.
void putGroupEq(std::vector<uint8_t>& m) {
    m[I::GroupGain] = 131;  // 0 dB
    m[I::GroupEqBypass] = 1;
    // Band b has one byte in each parallel array: 500 Hz at b = 1 becomes 1 in the high array and
    // 244 in the low one. The type bytes are not written and stay 0.
    const unsigned hz[I::GroupEqBandCount] = {250, 500, 1000, 2000, 4000};
    for (int b = 0; b < I::GroupEqBandCount; ++b) {
        putFrequency(m, I::GroupEqFreqHigh + b, I::GroupEqFreqLow + b, hz[b]);
        m[I::GroupEqQ + b] = 16;
        m[I::GroupEqGain + b] = 30;  // 0 dB
    }
}

// The start of a factory program: its name, the sources with `sourceBits`, every input gain at
// 0 dB, the gate off.
std::vector<uint8_t> programStart(uint32_t size, uint8_t sourceBits) {
    // The Sat offsets serve the SUB too, because both layouts start alike, so each byte written
    // here must also lie inside the smaller SUB program.
    std::vector<uint8_t> m(size, 0);
    putText(m, Sat::ProgramName, kFactoryProgramName, 16);
    m[Sat::InputSource] = sourceBits;
    m[Sat::SourceGain] = 131;
    m[Sat::SourceGain + 1] = 131;
    m[Sat::InputGain] = 131;
    m[Sat::GateThreshold] = 5;
    m[Sat::GateRelease] = 10;
    m[Sat::GateAttack] = 138;  // off
    return m;
}

// The six bytes of a compressor as shipped: off, 0 dB threshold, attack 100 ms, release 300 ms,
// ratio 32:1, hard knee, no makeup.
constexpr uint8_t kCompressor[6] = {200, 31, 132, 30, 0, 0};

std::vector<uint8_t> satProgram(uint8_t kind, uint8_t outputMode) {
    // The first source, and the second one's LEFT channel ready.
    std::vector<uint8_t> m = programStart(common::kSatParamsSize, 17);
    m[Sat::LoudnessHigh] = 100;
    m[Sat::LoudnessLow] = 228;  // off
    putFrequency(m, Sat::InputFilterFreqHigh, Sat::InputFilterFreqLow, 20);
    // One bypass bit per section: 7 is binary 111 and switches out the input bands, the room EQ
    // and the pre-crossover EQ, so the band values below are only presets until a bit is cleared.
    m[Sat::InputEqBypass] = 7;
    const unsigned octaves[10] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    const unsigned thirds[31] = {20,   25,   31,   40,   50,   63,   80,   100,  125,  160,  200,
                                 250,  315,  400,  500,  630,  800,  1000, 1250, 1600, 2000, 2500,
                                 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    // Three runs share the one band array: 0 to 9 take the octaves, 10 to 40 the thirds, 41 to 50
    // the octaves again. Band 40 reads thirds[30], 20000 Hz, and band 41 reads octaves[0], 31 Hz.
    // A band count above 51 would read past the end of octaves.
    for (int b = 0; b < Sat::InputPeqBands; ++b) {
        const bool room = b >= 10 && b < 41;
        const unsigned hz = room ? thirds[b - 10] : octaves[b < 10 ? b : b - 41];
        putFrequency(m, Sat::InputPeqFreqHigh + b, Sat::InputPeqFreqLow + b, hz);
        m[Sat::InputPeqQ + b] = room ? 44 : 23;
        m[Sat::InputPeqGain + b] = 30;
    }
    m[Sat::InputFirEnable] = 3;
    putText(m, Sat::InputFirNames, "FLAT", 16);
    putText(m, Sat::InputFirNames + 16, "FLAT", 16);
    m[Sat::InputFirTapsLow] = 1;  // one tap each
    m[Sat::InputFirTapsLow + 1] = 1;
    for (int i = 0; i < Sat::CompressorFields; ++i) m[Sat::InputCompThreshold + i] = kCompressor[i];
    const bool bridged = outputMode != 0;
    // A bridged unit gets filter type 0 instead of 7 where the two outputs meet; the corner
    // frequencies are written either way.
    const uint8_t slope = bridged ? 0 : 7;  // -24 dB/oct LR between the ways
    for (int o = 0; o < 2; ++o) {
        m[Sat::OutputGain + o] = 131;
        // Kind 7 gives both outputs the same corners, 50 and 200 Hz, whatever the output mode. On
        // the other SAT kinds output 0 ends and output 1 begins at 1500 Hz, so those two values
        // have to change together.
        if (kind == 7) {
            putFrequency(m, Sat::OutputHighPassFreqHigh + o, Sat::OutputHighPassFreqLow + o, 50);
            m[Sat::OutputLowPassType + o] = 7;
            putFrequency(m, Sat::OutputLowPassFreqHigh + o, Sat::OutputLowPassFreqLow + o, 200);
            m[Sat::MirLowPassType + o] = 7;
        } else if (o == 0) {
            putFrequency(m, Sat::OutputHighPassFreqHigh, Sat::OutputHighPassFreqLow, 50);
            m[Sat::OutputLowPassType] = slope;
            putFrequency(m, Sat::OutputLowPassFreqHigh, Sat::OutputLowPassFreqLow, 1500);
            m[Sat::MirLowPassType] = slope;
        } else {
            m[Sat::OutputHighPassType + 1] = slope;
            putFrequency(m, Sat::OutputHighPassFreqHigh + 1, Sat::OutputHighPassFreqLow + 1, 1500);
            putFrequency(m, Sat::OutputLowPassFreqHigh + 1, Sat::OutputLowPassFreqLow + 1, 20000);
            m[Sat::MirHighPassType + 1] = slope;
        }
        const unsigned bands[8] = {63, 125, 250, 500, 1000, 2000, 4000, 8000};
        for (int b = 0; b < Sat::OutputPeqBands; ++b) {
            // Each output's bands lie together: with eight bands, band 2 of output 1 is index 8 *
            // 1 + 2 = 10.
            const int k = Sat::OutputPeqBands * o + b;
            putFrequency(m, Sat::OutputPeqFreqHigh + k, Sat::OutputPeqFreqLow + k, bands[b]);
            m[Sat::OutputPeqQ + k] = 28;
            m[Sat::OutputPeqGain + k] = 30;
        }
        putText(m, Sat::OutputFirNames + 16 * o, "FLAT", 16);
        m[Sat::OutputFirTapsHigh + o] = 2;  // 512 taps
        // The two outputs' compressor bytes alternate: output 1's attack (o = 1, i = 1) lands 3
        // bytes after the first threshold.
        for (int i = 0; i < Sat::CompressorFields; ++i) m[Sat::OutputCompThreshold + o + 2 * i] = kCompressor[i];
        m[Sat::LimiterThreshold + o] = 200;
        m[Sat::LimiterAttack + o] = 9;
        m[Sat::LimiterRelease + o] = 130;  // off
        m[Sat::FirDesign + o] = 4;
        putFrequency(m, Sat::FirLowPassFreqHigh + o, Sat::FirLowPassFreqLow + o, 20000);
        putFrequency(m, Sat::FirHighPassFreqHigh + o, Sat::FirHighPassFreqLow + o, 250);
        m[Sat::FirWindowAttenuation + o] = 59;
        m[Sat::FirWindowType + o] = 1;
    }
    m[Sat::OutputEqBypass] = 3;
    m[Sat::OutputFirEnable] = 3;
    m[Sat::RoomCorrection] = 100;
    // Records in the program which crossover it was built with, as the same argument chose the
    // slope above.
    m[Sat::ProgramOutputMode] = outputMode;
    return m;
}

std::vector<uint8_t> subProgram() {
    std::vector<uint8_t> m = programStart(common::kSubParamsSize, 23);  // the first source, both channels
    m[Sub::Loudness] = 228;    // off
    // 20 fits in the low byte and the high byte is still 0 from programStart. A corner above 255
    // Hz would need putFrequency.
    m[Sub::InputHighPassFreqLow] = 20;
    m[Sub::InputEqBypass] = 1;
    const unsigned input[Sub::InputPeqBands] = {31, 40, 50, 63, 125};
    for (int b = 0; b < Sub::InputPeqBands; ++b) {
        putFrequency(m, Sub::InputPeqFreqHigh + b, Sub::InputPeqFreqLow + b, input[b]);
        m[Sub::InputPeqQ + b] = 44;
        m[Sub::InputPeqGain + b] = 30;
    }
    for (int i = 0; i < Sub::CompressorFields; ++i) {
        m[Sub::InputCompThreshold + i] = kCompressor[i];
        m[Sub::OutputCompThreshold + i] = kCompressor[i];
    }
    m[Sub::OutputGain] = 131;
    m[Sub::OutputHighPassFreqLow] = 20;
    m[Sub::OutputLowPassType] = 6;  // 100 Hz low pass
    m[Sub::OutputLowPassFreqLow] = 100;
    m[Sub::OutputEqBypass] = 1;
    const unsigned output[Sub::OutputPeqBands] = {20, 25, 31, 40, 50, 55, 63, 125};
    for (int b = 0; b < Sub::OutputPeqBands; ++b) {
        putFrequency(m, Sub::OutputPeqFreqHigh + b, Sub::OutputPeqFreqLow + b, output[b]);
        m[Sub::OutputPeqQ + b] = 44;
        m[Sub::OutputPeqGain + b] = 30;
    }
    m[Sub::LimiterThreshold] = 200;
    m[Sub::LimiterAttack] = 9;
    m[Sub::LimiterRelease] = 130;  // off
    return m;
}

}  // namespace

// No terminator is written and `memory` is not grown, so it must already reach at + length. "FLAT"
// with length 16 becomes four letters and twelve blanks.
void putText(std::vector<uint8_t>& memory, int at, std::string_view text, size_t length) {
    for (size_t i = 0; i < length; ++i) memory[size_t(at) + i] = i < text.size() ? uint8_t(text[i]) : uint8_t(' ');
}

std::vector<uint8_t> factoryInfoBlock(uint8_t kind, const std::array<uint8_t, 3>& firmware, const std::string& name) {
    std::vector<uint8_t> m(common::kInfoBlockSize, 0);
    const bool sub = kind == kSubKind;
    for (uint32_t i = 0; i < 3; ++i) m[I::FirmwareDigits + i] = firmware[i];
    // The kind goes in the upper four bits: kind 7 gives 0x70. A kind above 15 would lose its top
    // bits in the cast.
    m[I::ModelCode] = uint8_t(kind << 4);
    putText(m, I::Name, name, I::NameLength);
    m[I::LanMode] = 1;  // DHCP
    putOctets(m, I::LanAddress, {192, 168, 0, 100});
    putOctets(m, I::LanMask, {255, 255, 255, 0});
    putOctets(m, I::LanGateway, {192, 168, 0, 1});
    m[I::WlanMode] = 1;
    putOctets(m, I::WlanAddress, {192, 168, 0, 110});
    putOctets(m, I::WlanMask, {255, 255, 255, 0});
    putOctets(m, I::WlanGateway, {192, 168, 0, 1});
    m[I::WlanSsidLength] = 7;
    putText(m, I::WlanSsid, "NAXOLAN", 7);
    m[I::WlanKeyLength] = 8;
    putText(m, I::WlanKey, "naxo1234", 8);
    m[I::ApEnable] = 1;
    putOctets(m, I::ApAddress, {192, 168, 0, 1});
    putOctets(m, I::ApMask, {255, 255, 255, 0});
    putOctets(m, I::ApGateway, {192, 168, 0, 1});
    // The length has to be set first, because the next line reads it back to know how many
    // characters to write.
    m[I::ApSsidLength] = sub ? 6 : 7;
    putText(m, I::ApSsid, sub ? "NAXOSB" : "NAXOSAT", m[I::ApSsidLength]);
    m[I::ApKeyLength] = 8;
    putText(m, I::ApKey, "naxo5678", 8);
    m[I::ApChannel] = 6;
    putText(m, I::AdminPassword, "000000", 6);
    putText(m, I::UserPassword, "111111", 6);
    m[I::RecallMode] = 7;     // keep mutes, sources and input gain
    m[I::NoiseType] = 1;    // pink, when switched on
    m[I::StandbyTime] = 1;  // 30 minutes, when enabled
    putGroupEq(m);
    if (kind == 3 || kind == 7 || kind == 8) {
        m[I::SpeakerLoads] = 2;  // 8 Ohm on both ways
        m[I::SpeakerLoads + 1] = 2;
    }
    return m;
}

std::vector<uint8_t> factoryProgram(uint8_t kind, uint8_t outputMode) {
    return kind == kSubKind ? subProgram() : satProgram(kind, outputMode);
}

}  // namespace devicesim
