#include "tools/devicesim/CommandTable.h"

#include "tools/devicesim/UnitMap.h"

#include <vector>

namespace devicesim {
namespace {

namespace I = unitmap::Info;

// The unit's command codes, as its firmware numbers them.
enum Command : uint8_t {
    Gain = 1,
    Delay = 2,
    Mute = 3,
    Polarity = 4,
    PeqBand = 5,
    EqBypass = 6,
    Compressor = 7,
    PeakLimiter = 8,
    NoiseGate = 9,
    HighLowPass = 10,
    InputSource = 11,
    NoiseGenerator = 12,
    FirEnable = 13,
    Loudness = 16,
    FirLoad = 17,
    PanelLock = 18,
    HardLimiter = 19,
    AutoStandby = 20,
    AutoSleep = 21,
    RoomCorrection = 29,
    OutputMode = 30,
    CrossoverMode = 31,
    SpeakerLoad = 32,
};

// The first parameter byte of gain, delay, PEQ and bypass commands says what they address.
enum Section : uint8_t { InputSide = 0, OutputSide = 1, GroupSide = 2, MakeupSide = 3, GroupGainSide = 4 };

// The unit's memory as the commands see it: the info block and the live program.
class Unit {
public:
    explicit Unit(std::span<uint8_t> memory) : m_memory(memory) {}
    void info(uint32_t at, uint8_t value) { m_memory[at] = value; }
    void program(uint32_t at, uint8_t value) { m_memory[unitmap::kProgramAddress + at] = value; }
    void programBit(uint32_t at, unsigned bit, uint8_t on) {
        uint8_t& b = m_memory[unitmap::kProgramAddress + at];
        b = on ? uint8_t(b | (1u << bit)) : uint8_t(b & ~(1u << bit));
    }
    // A PEQ band: type, frequency high and low, Q, gain, each array `stride` apart from the next.
    void band(uint32_t type, uint32_t hi, uint32_t lo, uint32_t q, uint32_t gain, const Frame& f, bool inInfo) {
        auto put = [&](uint32_t at, uint8_t v) { inInfo ? info(at, v) : program(at, v); };
        put(type, f.params[3]);
        put(hi, f.params[4]);
        put(lo, f.params[5]);
        put(q, f.params[6]);
        put(gain, f.params[7]);
    }

    // A compressor's threshold, attack, release, ratio, knee and makeup, `stride` apart from
    // `threshold` on: on the wire attack, release and threshold come first (data bytes 2 to 7).
    void compressor(uint32_t threshold, uint32_t stride, const std::vector<uint8_t>& d) {
        const uint8_t order[6] = {d[4], d[2], d[3], d[5], d[6], d[7]};
        for (uint32_t i = 0; i < 6; ++i) program(threshold + i * stride, order[i]);
    }
    // A peak limiter's threshold, attack and release, `stride` apart: on the wire attack,
    // release, threshold (parameter bytes 2 to 4).
    void limiter(uint32_t threshold, uint32_t stride, const Frame& f) {
        program(threshold, f.params[3]);
        program(threshold + stride, f.params[1]);
        program(threshold + 2 * stride, f.params[2]);
    }

private:
    std::span<uint8_t> m_memory;
};

// Commands both kinds answer alike: the start of the program is laid out alike on every kind,
// and the group values, the noise generator, the power saving and the panel lock live in the info
// block, which is the same on every kind. False when the kind's own table decides.
bool applyShared(Unit& u, const Frame& f) {
    namespace In = unitmap::Input;
    const auto& p = f.params;
    switch (f.command) {
    case Gain:
        if (p[0] == InputSide) u.program(In::Gain, p[2]);
        else if (p[0] == GroupGainSide) u.info(I::GroupGain, p[2]);
        else return false;
        return true;
    case Delay:
        if (p[0] != InputSide && p[0] != GroupSide) return false;
        for (uint32_t i = 0; i < 3; ++i) {
            if (p[0] == InputSide) u.program(In::Delay + i, p[2 + i]);
            else u.info(I::GroupDelay + i, p[2 + i]);
        }
        return true;
    case Mute:
        if (p[0] != InputSide) return false;
        u.program(In::Mute, p[2]);
        return true;
    case Polarity:
        if (p[0] != InputSide) return false;
        u.program(In::Polarity, p[2]);
        return true;
    case NoiseGate:
        u.program(In::GateRelease, p[1]);
        u.program(In::GateAttack, p[2]);
        u.program(In::GateThreshold, p[3]);
        return true;
    case InputSource:
        for (uint32_t i = 0; i < 3; ++i) u.program(In::Source + i, p[1 + i]);
        return true;
    case PeqBand:
        if (p[0] != GroupSide) return false;
        if (p[2] < I::GroupEqBands)
            u.band(I::GroupEqType + p[2], I::GroupEqFreqHi + p[2], I::GroupEqFreqLo + p[2], I::GroupEqQ + p[2],
                   I::GroupEqGain + p[2], f, true);
        return true;
    case EqBypass:
        if (p[0] != GroupSide) return false;
        u.info(I::GroupEqBypass, p[2]);
        return true;
    case NoiseGenerator:
        for (uint32_t i = 0; i < 3; ++i) u.info(I::NoiseOn + i, p[i]);
        return true;
    case PanelLock: u.info(I::PanelLock, p[0]); return true;
    case AutoStandby:
        u.info(I::StandbyEnable, p[0]);
        u.info(I::StandbyEnable + 1, p[1]);
        return true;
    case AutoSleep:
        u.info(I::SleepEnable, p[0]);
        u.info(I::SleepEnable + 1, p[1]);
        return true;
    default: return false;
    }
}

void applySat(Unit& u, uint8_t kind, const Frame& f) {
    namespace S = unitmap::Sat;
    const auto& p = f.params;
    const uint8_t o = p[1];  // the output of an output-side command
    const bool output = p[0] == OutputSide && o < 2;
    switch (f.command) {
    case Gain:
        if (output) u.program(S::OutputGain + o, p[2]);
        else if (p[0] == MakeupSide && o < 2) {
            u.program(S::MakeupTenths + o, p[2]);
            u.program(S::MakeupHundredths + o, p[3]);
        }
        break;
    case Delay:
        if (output) {
            u.program(S::OutputDelayB + o, p[2]);
            u.program(S::OutputDelayC + o, p[3]);
            u.program(S::OutputDelayD + o, p[4]);
        }
        break;
    case Mute:
        if (output) u.programBit(S::OutputMutes, o, p[2]);
        break;
    case Polarity:
        if (output) u.programBit(S::OutputPolarities, o, p[2]);
        break;
    case PeqBand: {
        const uint32_t b = p[2];
        if (p[0] == InputSide && b < S::InputBands)
            u.band(S::InputPeqType + b, S::InputPeqFreqHi + b, S::InputPeqFreqLo + b, S::InputPeqQ + b,
                   S::InputPeqGain + b, f, false);
        else if (output && b < S::OutputBands) {
            const uint32_t k = S::OutputBands * o + b;
            u.band(S::OutputPeqType + k, S::OutputPeqFreqHi + k, S::OutputPeqFreqLo + k, S::OutputPeqQ + k,
                   S::OutputPeqGain + k, f, false);
        }
        break;
    }
    case EqBypass:
        if (p[0] == InputSide && p[1] < 3) u.programBit(S::InputEqBypass, p[1], p[2]);
        else if (output) u.programBit(S::OutputEqBypass, o, p[2]);
        break;
    case Compressor: {
        if (f.data.size() != 9) break;
        const auto& d = f.data;
        if (d[0] == InputSide) {
            u.compressor(S::InputCompThreshold, 1, d);
            u.program(S::InputCompAuto, d[8]);
        } else if (d[0] == OutputSide && d[1] < 2) {
            u.compressor(S::OutputCompThreshold + d[1], 2, d);  // the two outputs' bytes alternate
            u.program(S::OutputCompAuto + d[1], d[8]);
        }
        break;
    }
    case PeakLimiter:
        if (p[0] < 2) u.limiter(S::LimiterThreshold + p[0], 2, f);
        break;
    case HighLowPass:
        // Frequency high and low byte, then the type.
        if (p[0] == InputSide && p[2] == 0) {
            u.program(S::InputFilterType + 1, p[3]);
            u.program(S::InputFilterType + 2, p[4]);
            u.program(S::InputFilterType, p[5]);
        } else if (output && p[2] < 2) {
            const bool low = p[2] == 1;
            u.program((low ? S::LowPassFreqHi : S::HighPassFreqHi) + o, p[3]);
            u.program((low ? S::LowPassFreqLo : S::HighPassFreqLo) + o, p[4]);
            u.program((low ? S::LowPassType : S::HighPassType) + o, p[5]);
        }
        break;
    case FirEnable:
        if (p[0] == InputSide && p[1] < 2) u.programBit(S::InputFirEnable, p[1], p[2]);
        else if (output) u.programBit(S::OutputFirEnable, o, p[2]);
        break;
    case Loudness:
        u.program(S::LoudnessLow, p[1]);
        u.program(S::LoudnessHigh, p[2]);
        break;
    case FirLoad:
        // The taps came by block writes; this makes the unit run them. An input FIR load that
        // carries a peak position (its flag byte set) keeps it; one without leaves the last one.
        if (p[0] == InputSide && p[1] < 2 && p[4] != 0) {
            u.program(S::InputFirPeak, p[2]);
            u.program(S::InputFirPeak + 1, p[3]);
            u.program(S::InputFirPeakFlag, p[4]);
        }
        break;
    case HardLimiter:
        if (p[0] < 2) u.program(S::HardLimiter + p[0], p[1]);
        break;
    case RoomCorrection: u.program(S::RoomCorrection, p[0]); break;
    case OutputMode:
        // The live program carries the output mode it runs with, so a program stored from it
        // knows whether it was made for a bridged unit.
        u.info(I::OutputMode, p[0]);
        u.program(S::ProgramOutputMode, p[0]);
        break;
    case CrossoverMode: u.program(S::CrossoverMode, p[1]); break;
    case SpeakerLoad:
        u.info(I::LoadLow, p[0]);
        u.info(I::LoadHigh, p[1]);
        if (kind == 6) u.info(I::PowerLimiter, p[2]);  // the one model with a power limiter
        break;
    default: break;
    }
}

void applySub(Unit& u, const Frame& f) {
    namespace S = unitmap::Sub;
    const auto& p = f.params;
    switch (f.command) {
    case Gain:
        if (p[0] == OutputSide) u.program(S::OutputGain, p[2]);
        else if (p[0] == MakeupSide) u.program(S::Makeup, p[2]);
        break;
    case Delay:
        if (p[0] == OutputSide)
            for (uint32_t i = 0; i < 3; ++i) u.program(S::OutputDelay + i, p[2 + i]);
        break;
    case PeqBand: {
        const uint32_t b = p[2];
        if (p[0] == InputSide && b < S::InputBands)
            u.band(S::InputPeqType + b, S::InputPeqFreqHi + b, S::InputPeqFreqLo + b, S::InputPeqQ + b,
                   S::InputPeqGain + b, f, false);
        else if (p[0] == OutputSide && b < S::OutputBands)
            u.band(S::OutputPeqType + b, S::OutputPeqFreqHi + b, S::OutputPeqFreqLo + b, S::OutputPeqQ + b,
                   S::OutputPeqGain + b, f, false);
        break;
    }
    case EqBypass:
        // One section per side: bit 0.
        if (p[0] == InputSide && p[1] == 0) u.programBit(S::InputEqBypass, 0, p[2]);
        else if (p[0] == OutputSide && p[1] == 0) u.programBit(S::OutputEqBypass, 0, p[2]);
        break;
    case Compressor: {
        if (f.data.size() != 9) break;
        const auto& d = f.data;
        if (d[1] != 0 || d[0] > OutputSide) break;
        u.compressor(d[0] == InputSide ? S::InputCompThreshold : S::OutputCompThreshold, 1, d);
        if (d[0] == InputSide) u.program(S::InputCompAuto, d[8]);  // the output has no auto switches
        break;
    }
    case PeakLimiter:
        if (p[0] == 0) u.limiter(S::LimiterThreshold, 1, f);
        break;
    case HighLowPass: {
        // The input has a high pass only; the output both.
        uint32_t at = 0;
        if (p[0] == InputSide && p[2] == 0) at = S::InputHighPass;
        else if (p[0] == OutputSide && p[2] < 2) at = p[2] == 0 ? S::OutputHighPass : S::OutputLowPass;
        if (at == 0 || p[1] != 0) break;
        u.program(at + 1, p[3]);
        u.program(at + 2, p[4]);
        u.program(at, p[5]);
        break;
    }
    case Loudness: u.program(S::Loudness, p[1]); break;
    case HardLimiter:
        if (p[0] == 0) u.program(S::HardLimiter, p[1]);
        break;
    default: break;
    }
}

}  // namespace

void applyCommand(uint8_t kind, const Frame& frame, std::span<uint8_t> memory) {
    if (memory.size() < unitmap::kProgramAddress + unitmap::kSatProgramSize) return;
    Unit unit(memory);
    if (applyShared(unit, frame)) return;
    if (kind == 1) applySub(unit, frame);
    else applySat(unit, kind, frame);
}

}  // namespace devicesim
