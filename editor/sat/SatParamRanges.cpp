#include "editor/sat/SatParamRanges.h"

#include "common/SatParamMap.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatPeq.h"
#include "editor/sat/ModEditSatXover.h"
#include "platform/dsp/DeviceFilters.h"

namespace editor::SatParamRanges {

namespace {

namespace MES = ModEditSat;
using Image = DeviceImages::SatParamImage;
namespace SatParam = common::SatParam;

constexpr uint8_t kSwitchBit = 0x80;

QString channelName(int16_t channel) {
    return channel == 0 ? QStringLiteral("input") : QStringLiteral("output %1").arg(channel);
}

class Checker {
public:
    Checker(const Image& p) : m_p(p) {}

    // Byte `at` (bits of `mask`) from 0 to `last`.
    void byte(int at, int last, const QString& what, uint8_t mask = 0xFF) {
        if (m_fault) return;
        const int v = m_p[size_t(at)] & mask;
        if (v > last) m_fault = Fault{at, v, what};
    }
    // The value high * 256 + low of bytes `high` and `high + step`, from `first` to `last`.
    void pair(int high, int low, int first, int last, const QString& what) {
        if (m_fault) return;
        const int v = m_p[size_t(high)] * 256 + m_p[size_t(low)];
        if (v < first || v > last) m_fault = Fault{high, v, what};
    }
    void fault(int at, int value, const QString& what) {
        if (!m_fault) m_fault = Fault{at, value, what};
    }
    const Image& image() const { return m_p; }
    std::optional<Fault> result() const { return m_fault; }

private:
    const Image& m_p;
    std::optional<Fault> m_fault;
};

void checkGainsAndDelays(Checker& c) {
    for (int16_t channel = 0; channel <= 2; ++channel) {
        c.byte(MES::gainByte(channel), MES::kGainFaderMax - 1, channelName(channel) + " gain");
        const auto d = MES::delayBytes(channel);
        c.pair(d[0], d[1], 0, MES::delayWholeLimit(channel), channelName(channel) + " delay");
        c.byte(d[2], MES::kDelayFineMax, channelName(channel) + " delay fine steps");
    }
    for (int s = 0; s < 2; ++s)
        c.byte(SatParam::SourceGain + s, MES::kSourceGainMax, QStringLiteral("source gain %1").arg(s));
}

void checkDynamics(Checker& c) {
    c.byte(SatParam::GateThreshold, MES::kGateSliderMax[0] - 1, "gate threshold");
    c.byte(SatParam::GateAttack, MES::kGateSliderMax[1] - 1, "gate attack", uint8_t(~kSwitchBit));
    c.byte(SatParam::GateRelease, MES::kGateSliderMax[2] - 1, "gate release");
    c.byte(SatParam::LoudnessLow, MES::kLoudnessSliderMax - 1, "loudness Lo-Boost", uint8_t(~kSwitchBit));
    c.byte(SatParam::LoudnessHigh, MES::kLoudnessSliderMax - 1, "loudness Hi-Boost");
    static const char* const compField[6] = {"threshold", "ratio", "knee", "release", "attack", "makeup"};
    for (int16_t channel = 0; channel <= 2; ++channel)
        for (int f = 0; f < 6; ++f)  // the release byte carries the OFF switch
            c.byte(MES::compByte(channel, f), MES::kCompSliderMax[size_t(f)] - 1,
                   channelName(channel) + " compressor " + compField[f], f == 3 ? uint8_t(~kSwitchBit) : uint8_t(0xFF));
    static const char* const limField[3] = {"threshold", "release", "attack"};
    for (int16_t channel = 1; channel <= 2; ++channel)
        for (int f = 0; f < 3; ++f)  // the release byte carries the OFF switch
            c.byte(MES::limByte(channel, f), MES::kLimSliderMax[size_t(f)] - 1,
                   channelName(channel) + " peak limiter " + limField[f], f == 1 ? uint8_t(~kSwitchBit) : uint8_t(0xFF));
}

int makeupHundredths(const Image& p, int o) {
    return 10 * p[size_t(SatParam::MakeupTenths + o)] + p[size_t(SatParam::MakeupHundredths + o)];
}

void checkHardLimiter(Checker& c, int kind) {
    for (int o = 0; o < 2; ++o) {
        c.byte(SatParam::HardLimiter + o, MES::kHardLimiterFaderMax - 1, channelName(int16_t(o + 1)) + " hard limiter");
        // Kinds 6 and 7 have no makeup fader and no L/H link: the window leaves those bytes alone.
        if (kind == 6 || kind == 7) continue;
        if (o == 0) c.byte(SatParam::MakeupLink, 1, "L/H link of the makeup gains");
        const QString makeup = channelName(int16_t(o + 1)) + " makeup gain";
        c.byte(SatParam::MakeupHundredths + o, 9, makeup);
        const int hundredths = makeupHundredths(c.image(), o);
        if (hundredths > MES::kMakeupFaderMax - 1) c.fault(SatParam::MakeupTenths + o, hundredths, makeup);
    }
    // Linked, the makeups are one value: the window would give one output's to the other.
    const Image& p = c.image();
    if (kind != 6 && kind != 7 && p[SatParam::MakeupLink] == 1 &&
        (p[size_t(SatParam::MakeupTenths)] != p[size_t(SatParam::MakeupTenths + 1)] ||
         p[size_t(SatParam::MakeupHundredths)] != p[size_t(SatParam::MakeupHundredths + 1)]))
        c.fault(SatParam::MakeupLink, p[SatParam::MakeupLink], "L/H link of unequal makeup gains");
}

void checkFilters(Checker& c) {
    namespace dsp = platform::dsp;
    c.pair(SatParam::InputFilterFreqHigh, SatParam::InputFilterFreqLow, MES::kXoverFrequencyMinHz,
           MES::kXoverFrequencyMaxHz, "input high-pass frequency");
    for (int o = 0; o < 2; ++o) {
        const QString output = channelName(int16_t(o + 1));
        c.pair(SatParam::OutputHighPassFreqHigh + o, SatParam::OutputHighPassFreqLow + o, MES::kXoverFrequencyMinHz,
               MES::kXoverFrequencyMaxHz, output + " high-pass frequency");
        c.pair(SatParam::OutputLowPassFreqHigh + o, SatParam::OutputLowPassFreqLow + o, MES::kXoverFrequencyMinHz,
               MES::kXoverFrequencyMaxHz, output + " low-pass frequency");
    }
    auto band = [&c](int16_t b, int16_t channel) {
        const QString name = QStringLiteral("PEQ band %1 of the %2").arg(b).arg(channelName(channel));
        c.pair(MES::peqByte(b, channel, 1), MES::peqByte(b, channel, 2), dsp::kPeqFrequencyMinHz,
               dsp::kPeqFrequencyMaxHz, name + " frequency");
        c.byte(MES::peqByte(b, channel, 3), MES::kPeqQCodeLast, name + " Q");
        c.byte(MES::peqByte(b, channel, 4), MES::kPeqSliderMax - 1, name + " gain", uint8_t(~dsp::kPeqBypassBit));
    };
    for (int16_t b = 0; b < MES::kFirstOutputPeqBand; ++b) band(b, 0);
    for (int16_t channel = 1; channel <= 2; ++channel)
        for (int16_t b = MES::kFirstOutputPeqBand; b <= MES::kLastPeqBand; ++b) band(b, channel);
}

// In FIR mode the window designs each output's crossover from its tap count whenever it shows the
// page, and puts a count its designer does not take to the largest.
void checkFirXover(Checker& c) {
    if (c.image()[SatParam::XoverMode] != 1) return;
    for (int o = 0; o < 2; ++o)
        c.pair(SatParam::OutputFirTapsHigh + o, SatParam::OutputFirTapsLow + o, graphs::kFirXoverTapsMin,
               graphs::kFirXoverTapsMax, channelName(int16_t(o + 1)) + " FIR crossover taps");
}

}  // namespace

std::optional<Fault> FirstOutOfRange(const Image& params, int kind) {
    Checker c(params);
    checkGainsAndDelays(c);
    checkDynamics(c);
    checkHardLimiter(c, kind);
    checkFilters(c);
    checkFirXover(c);
    return c.result();
}

}  // namespace editor::SatParamRanges
