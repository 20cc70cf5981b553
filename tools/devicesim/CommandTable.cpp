#include "tools/devicesim/CommandTable.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"

namespace devicesim {
namespace {

namespace P = common::Protocol;
namespace I = common::Info;
namespace Sat = common::SatParam;
namespace Sub = common::SubParam;

// The start of the program is laid out alike on every kind, so one table serves both for it.
static_assert(Sat::InputGain == Sub::InputGain && Sat::InputMute == Sub::InputMute &&
              Sat::InputPolarity == Sub::InputPolarity && Sat::InputDelay == Sub::InputDelay &&
              Sat::InputSource == Sub::InputSource && Sat::SourceGain == Sub::SourceGain &&
              Sat::GateThreshold == Sub::GateThreshold && Sat::GateRelease == Sub::GateRelease &&
              Sat::GateAttack == Sub::GateAttack);
static_assert(common::kSatParamsAddress == common::kSubParamsAddress);

constexpr uint8_t kInput = 0;
constexpr uint8_t kOutput = 1;
constexpr int kSatOutputs = 2;
constexpr int kSatInputEqSections = 3;  // input bands, room EQ, pre-crossover
constexpr int kSatInputFirSlots = 2;
constexpr int kDelayBytes = 3;

// The unit's memory as the commands see it: the info block and the live program.
class Unit {
public:
    explicit Unit(std::span<uint8_t> memory) : m_memory(memory) {}
    void info(int at, uint8_t value) { m_memory[size_t(at)] = value; }
    void program(int at, uint8_t value) { m_memory[size_t(common::kSatParamsAddress + at)] = value; }
    void programBit(int at, int bit, uint8_t on) {
        uint8_t& b = m_memory[size_t(common::kSatParamsAddress + at)];
        b = on ? uint8_t(b | (1u << bit)) : uint8_t(b & ~(1u << bit));
    }

    // A PEQ band as command 5 carries it (type, frequency high and low, Q, gain in p4 to p8),
    // each value at `offset` into its own array.
    struct BandArrays {
        int type, freqHigh, freqLow, q, gain;
    };
    void band(const BandArrays& a, int offset, const Frame& f, bool inInfo) {
        auto put = [&](int at, uint8_t v) { inInfo ? info(at + offset, v) : program(at + offset, v); };
        put(a.type, f.params[3]);
        put(a.freqHigh, f.params[4]);
        put(a.freqLow, f.params[5]);
        put(a.q, f.params[6]);
        put(a.gain, f.params[7]);
    }

    // Command 7's data bytes: section, channel, attack, release, threshold, ratio, knee, makeup,
    // auto switches. The unit keeps threshold first; the fields lie `stride` apart.
    void compressor(int threshold, int stride, const std::vector<uint8_t>& d) {
        const uint8_t fields[common::SatParam::CompressorFields] = {d[4], d[2], d[3], d[5], d[6], d[7]};
        for (int i = 0; i < common::SatParam::CompressorFields; ++i) program(threshold + i * stride, fields[i]);
    }
    // Command 8: p2 attack, p3 release, p4 threshold.
    void limiter(int threshold, int attack, int release, const Frame& f) {
        program(threshold, f.params[3]);
        program(attack, f.params[1]);
        program(release, f.params[2]);
    }
    // Command 10: p4, p5 frequency high and low, p6 the type.
    void filter(int type, int freqHigh, int freqLow, const Frame& f) {
        program(freqHigh, f.params[3]);
        program(freqLow, f.params[4]);
        program(type, f.params[5]);
    }

private:
    std::span<uint8_t> m_memory;
};

constexpr Unit::BandArrays kGroupEq{I::GroupEqType, I::GroupEqFreqHigh, I::GroupEqFreqLow, I::GroupEqQ, I::GroupEqGain};

// Commands both kinds answer alike: the start of the program, and the group values, the noise
// generator, the power saving and the panel lock, which live in the info block. False when the
// kind's own table decides.
bool applyShared(Unit& u, const Frame& f) {
    const auto& p = f.params;
    switch (f.command) {
    case P::kCmdGain:
        if (p[0] == kInput) u.program(Sat::InputGain, p[2]);
        else if (p[0] == P::kGainSectionGroup) u.info(I::GroupGain, p[2]);
        else return false;
        return true;
    case P::kCmdDelay:
        if (p[0] != kInput && p[0] != P::kSectionGroup) return false;
        for (int i = 0; i < kDelayBytes; ++i) {
            if (p[0] == kInput) u.program(Sat::InputDelay + i, p[2 + i]);
            else u.info(I::GroupDelay + i, p[2 + i]);
        }
        return true;
    case P::kCmdMute:
        if (p[0] != kInput) return false;
        u.program(Sat::InputMute, p[2]);
        return true;
    case P::kCmdPolarity:
        if (p[0] != kInput) return false;
        u.program(Sat::InputPolarity, p[2]);
        return true;
    case P::kCmdGate:
        u.program(Sat::GateRelease, p[1]);
        u.program(Sat::GateAttack, p[2]);
        u.program(Sat::GateThreshold, p[3]);
        return true;
    case P::kCmdInputSource:
        u.program(Sat::InputSource, p[1]);
        u.program(Sat::SourceGain, p[2]);
        u.program(Sat::SourceGain + 1, p[3]);
        return true;
    case P::kCmdPeqBand:
        if (p[0] != P::kSectionGroup) return false;
        if (p[2] < I::GroupEqBandCount) u.band(kGroupEq, p[2], f, true);
        return true;
    case P::kCmdEqBypass:
        if (p[0] != P::kSectionGroup) return false;
        u.info(I::GroupEqBypass, p[2]);
        return true;
    case P::kCmdNoiseGenerator:
        u.info(I::NoiseOn, p[0]);
        u.info(I::NoiseType, p[1]);
        u.info(I::NoiseLevel, p[2]);
        return true;
    case P::kCmdPanelLock: u.info(I::PanelLock, p[0]); return true;
    case P::kCmdAutoStandby:
        u.info(I::StandbyEnable, p[0]);
        u.info(I::StandbyTime, p[1]);
        return true;
    case P::kCmdAutoSleep:
        u.info(I::SleepEnable, p[0]);
        u.info(I::SleepTime, p[1]);
        return true;
    default: return false;
    }
}

constexpr Unit::BandArrays kSatInputPeq{Sat::InputPeqType, Sat::InputPeqFreqHigh, Sat::InputPeqFreqLow, Sat::InputPeqQ,
                                       Sat::InputPeqGain};
// The unit keeps each output's eight bands together (output o, band b at array + 8 o + b),
// where the editor's records interleave the two outputs.
constexpr Unit::BandArrays kSatOutputPeq{Sat::OutputPeqType, Sat::OutputPeqFreqHigh, Sat::OutputPeqFreqLow,
                                        Sat::OutputPeqQ, Sat::OutputPeqGain};

// The power limiter travels as the third speaker-load byte on the one model that has it.
constexpr uint8_t kPowerLimiterKind = 6;

void applySat(Unit& u, uint8_t kind, const Frame& f) {
    const auto& p = f.params;
    const int o = p[1];  // the output of an output-side command
    const bool output = p[0] == kOutput && o < kSatOutputs;
    switch (f.command) {
    case P::kCmdGain:
        if (output) u.program(Sat::OutputGain + o, p[2]);
        else if (p[0] == P::kGainSectionMakeup && o < kSatOutputs) {
            u.program(Sat::MakeupTenths + o, p[2]);
            u.program(Sat::MakeupHundredths + o, p[3]);
        }
        break;
    case P::kCmdDelay:
        // Byte k of output o at + 2 k + o.
        if (output)
            for (int k = 0; k < kDelayBytes; ++k) u.program(Sat::OutputDelay + 2 * k + o, p[2 + k]);
        break;
    case P::kCmdMute:
        if (output) u.programBit(Sat::OutputMutes, o, p[2]);
        break;
    case P::kCmdPolarity:
        if (output) u.programBit(Sat::OutputPolarities, o, p[2]);
        break;
    case P::kCmdPeqBand: {
        const int b = p[2];
        if (p[0] == kInput && b < Sat::InputPeqBands) u.band(kSatInputPeq, b, f, false);
        else if (output && b < Sat::OutputPeqBands) u.band(kSatOutputPeq, Sat::OutputPeqBands * o + b, f, false);
        break;
    }
    case P::kCmdEqBypass:
        if (p[0] == kInput && p[1] < kSatInputEqSections) u.programBit(Sat::InputEqBypass, p[1], p[2]);
        else if (output) u.programBit(Sat::OutputEqBypass, o, p[2]);
        break;
    case P::kCmdCompressor: {
        if (f.data.size() != 9) break;
        const auto& d = f.data;
        if (d[0] == kInput) {
            u.compressor(Sat::InputCompThreshold, 1, d);
            u.program(Sat::InputAutoCompressor, d[8]);
        } else if (d[0] == kOutput && d[1] < kSatOutputs) {
            u.compressor(Sat::OutputCompThreshold + d[1], 2, d);  // the two outputs' bytes alternate
            u.program(Sat::OutputAutoCompressor + d[1], d[8]);
        }
        break;
    }
    case P::kCmdLimiter:
        if (p[0] < kSatOutputs)
            u.limiter(Sat::LimiterThreshold + p[0], Sat::LimiterAttack + p[0], Sat::LimiterRelease + p[0], f);
        break;
    case P::kCmdXoverFilter:
        // The input has one filter (sub-code 0); each output a high pass (0) and a low pass (1).
        if (p[0] == kInput && p[2] == 0) {
            u.filter(Sat::InputFilterType, Sat::InputFilterFreqHigh, Sat::InputFilterFreqLow, f);
        } else if (output && p[2] == 0) {
            u.filter(Sat::OutputHighPassType + o, Sat::OutputHighPassFreqHigh + o, Sat::OutputHighPassFreqLow + o, f);
        } else if (output && p[2] == 1) {
            u.filter(Sat::OutputLowPassType + o, Sat::OutputLowPassFreqHigh + o, Sat::OutputLowPassFreqLow + o, f);
        }
        break;
    case P::kCmdFirEnable:
        if (p[0] == kInput && p[1] < kSatInputFirSlots) u.programBit(Sat::InputFirEnable, p[1], p[2]);
        else if (output) u.programBit(Sat::OutputFirEnable, o, p[2]);
        break;
    case P::kCmdLoudness:
        u.program(Sat::LoudnessLow, p[1]);
        u.program(Sat::LoudnessHigh, p[2]);
        break;
    case P::kCmdLoadFir:
        // The taps came by block writes; this makes the unit run them. An input FIR load that
        // carries a peak position (its flag byte set) keeps it; one without leaves the last one.
        if (p[0] == kInput && p[1] < kSatInputFirSlots && p[4] != 0) {
            u.program(Sat::InputFirValue, p[2]);
            u.program(Sat::InputFirValue + 1, p[3]);
            u.program(Sat::InputFirFlag, p[4]);
        }
        break;
    case P::kCmdHardLimiter:
        if (p[0] < kSatOutputs) u.program(Sat::HardLimiter + p[0], p[1]);
        break;
    case P::kCmdRoomCorrection: u.program(Sat::RoomCorrection, p[0]); break;
    case P::kCmdBridgeMode:
        // The live program carries the output mode it runs with, so a program stored from it
        // knows whether it was made for a bridged unit.
        u.info(I::OutputMode, p[0]);
        u.program(Sat::ProgramOutputMode, p[0]);
        break;
    case P::kCmdXoverMode: u.program(Sat::XoverMode, p[1]); break;
    case P::kCmdSpeakerLoad:
        u.info(I::SpeakerLoads, p[0]);
        u.info(I::SpeakerLoads + 1, p[1]);
        if (kind == kPowerLimiterKind) u.info(I::PowerLimiter, p[2]);
        break;
    default: break;
    }
}

constexpr Unit::BandArrays kSubInputPeq{Sub::InputPeqType, Sub::InputPeqFreqHigh, Sub::InputPeqFreqLow, Sub::InputPeqQ,
                                       Sub::InputPeqGain};
constexpr Unit::BandArrays kSubOutputPeq{Sub::OutputPeqType, Sub::OutputPeqFreqHigh, Sub::OutputPeqFreqLow,
                                        Sub::OutputPeqQ, Sub::OutputPeqGain};

// A SUB has one input and one output channel: every output-side command addresses channel 0.
void applySub(Unit& u, const Frame& f) {
    const auto& p = f.params;
    switch (f.command) {
    case P::kCmdGain:
        if (p[0] == kOutput) u.program(Sub::OutputGain, p[2]);
        else if (p[0] == P::kGainSectionMakeup) u.program(Sub::HardLimiterMakeup, p[2]);
        break;
    case P::kCmdDelay:
        if (p[0] == kOutput)
            for (int i = 0; i < kDelayBytes; ++i) u.program(Sub::OutputDelay + i, p[2 + i]);
        break;
    case P::kCmdPeqBand: {
        const int b = p[2];
        if (p[0] == kInput && b < Sub::InputPeqBands) u.band(kSubInputPeq, b, f, false);
        else if (p[0] == kOutput && b < Sub::OutputPeqBands) u.band(kSubOutputPeq, b, f, false);
        break;
    }
    case P::kCmdEqBypass:
        if (p[1] != 0) break;
        if (p[0] == kInput) u.programBit(Sub::InputEqBypass, 0, p[2]);
        else if (p[0] == kOutput) u.programBit(Sub::OutputEqBypass, 0, p[2]);
        break;
    case P::kCmdCompressor: {
        if (f.data.size() != 9) break;
        const auto& d = f.data;
        if (d[1] != 0 || d[0] > kOutput) break;
        u.compressor(d[0] == kInput ? Sub::InputCompThreshold : Sub::OutputCompThreshold, 1, d);
        if (d[0] == kInput) u.program(Sub::InputAutoCompressor, d[8]);  // the output has no auto switches
        break;
    }
    case P::kCmdLimiter:
        if (p[0] == 0) u.limiter(Sub::LimiterThreshold, Sub::LimiterAttack, Sub::LimiterRelease, f);
        break;
    case P::kCmdXoverFilter:
        // The input has a high pass only; the output both.
        if (p[1] != 0) break;
        if (p[0] == kInput && p[2] == 0)
            u.filter(Sub::InputHighPassType, Sub::InputHighPassFreqHigh, Sub::InputHighPassFreqLow, f);
        else if (p[0] == kOutput && p[2] == 0)
            u.filter(Sub::OutputHighPassType, Sub::OutputHighPassFreqHigh, Sub::OutputHighPassFreqLow, f);
        else if (p[0] == kOutput && p[2] == 1)
            u.filter(Sub::OutputLowPassType, Sub::OutputLowPassFreqHigh, Sub::OutputLowPassFreqLow, f);
        break;
    case P::kCmdLoudness: u.program(Sub::Loudness, p[1]); break;
    case P::kCmdHardLimiter:
        if (p[0] == 0) u.program(Sub::HardLimiter, p[1]);
        break;
    default: break;
    }
}

}  // namespace

void applyCommand(uint8_t kind, const Frame& frame, std::span<uint8_t> memory) {
    if (memory.size() < size_t(common::kSatParamsAddress + common::kSatParamsSize)) return;
    Unit unit(memory);
    if (applyShared(unit, frame)) return;
    if (kind == kSubKind) applySub(unit, frame);
    else applySat(unit, kind, frame);
}

}  // namespace devicesim
