#include "editor/editwindow/SatParamRanges.h"

#include "common/SatParamMap.h"
#include "editor/graphs/FirMirDesign.h"

namespace editor::SatParamRanges {

namespace {

namespace SatParam = common::SatParam;
using ParamRanges::Checker;
using Image = DeviceImages::SatParamImage;

QString channelName(int16_t channel) {
    return channel == 0 ? QStringLiteral("input") : QStringLiteral("output %1").arg(channel);
}

void checkLevels(Checker& c) {
    for (int16_t channel = 0; channel <= 2; ++channel)
        c.gainAndDelay(SatParam::gainByte(channel), SatParam::delayBytes(channel), delayWholeLimit(channel),
                       channelName(channel));
    c.sourceGains(SatParam::SourceGain);
}

void checkDynamics(Checker& c) {
    c.gate(SatParam::GateThreshold, SatParam::GateAttack, SatParam::GateRelease);
    c.loudness(SatParam::LoudnessLow, "loudness Lo-Boost", true);
    c.loudness(SatParam::LoudnessHigh, "loudness Hi-Boost", false);
    for (int16_t channel = 0; channel <= 2; ++channel) {
        std::array<int, 6> fields{};
        for (int f = 0; f < 6; ++f) fields[size_t(f)] = SatParam::compByte(channel, f);
        c.compressor(fields, channelName(channel));
    }
    for (int16_t channel = 1; channel <= 2; ++channel)
        c.peakLimiter({SatParam::limByte(channel, 0), SatParam::limByte(channel, 1), SatParam::limByte(channel, 2)},
                      channelName(channel));
}

int makeupHundredths(const Image& p, int o) {
    return 10 * p[size_t(SatParam::MakeupTenths + o)] + p[size_t(SatParam::MakeupHundredths + o)];
}

void checkHardLimiter(Checker& c, const Image& p, int kind) {
    for (int o = 0; o < 2; ++o) {
        c.byte(SatParam::HardLimiter + o, kHardLimiterFaderMax - 1, channelName(int16_t(o + 1)) + " hard limiter");
        // Kinds 6 and 7 have no makeup fader and no L/H link: the window leaves those bytes alone.
        if (kind == 6 || kind == 7) continue;
        if (o == 0) c.byte(SatParam::MakeupLink, 1, "L/H link of the makeup gains");
        const QString makeup = channelName(int16_t(o + 1)) + " makeup gain";
        c.byte(SatParam::MakeupHundredths + o, 9, makeup);
        const int hundredths = makeupHundredths(p, o);
        if (hundredths > kMakeupFaderMax - 1) c.fault(SatParam::MakeupTenths + o, hundredths, makeup);
    }
    // Linked, the makeups are one value: the window would give one output's to the other.
    if (kind != 6 && kind != 7 && p[SatParam::MakeupLink] == 1 &&
        (p[size_t(SatParam::MakeupTenths)] != p[size_t(SatParam::MakeupTenths + 1)] ||
         p[size_t(SatParam::MakeupHundredths)] != p[size_t(SatParam::MakeupHundredths + 1)]))
        c.fault(SatParam::MakeupLink, p[SatParam::MakeupLink], "L/H link of unequal makeup gains");
}

void checkFilters(Checker& c) {
    c.pair(SatParam::InputFilterFreqHigh, SatParam::InputFilterFreqLow, kXoverFrequencyMinHz,
           kXoverFrequencyMaxHz, "input high-pass frequency");
    for (int o = 0; o < 2; ++o) {
        const QString output = channelName(int16_t(o + 1));
        c.pair(SatParam::OutputHighPassFreqHigh + o, SatParam::OutputHighPassFreqLow + o, kXoverFrequencyMinHz,
               kXoverFrequencyMaxHz, output + " high-pass frequency");
        c.pair(SatParam::OutputLowPassFreqHigh + o, SatParam::OutputLowPassFreqLow + o, kXoverFrequencyMinHz,
               kXoverFrequencyMaxHz, output + " low-pass frequency");
    }
    auto band = [&c](int16_t b, int16_t channel) {
        c.peqBand(SatParam::peqByte(b, channel, 1), SatParam::peqByte(b, channel, 2), SatParam::peqByte(b, channel, 3),
                  SatParam::peqByte(b, channel, 4),
                  QStringLiteral("PEQ band %1 of the %2").arg(b).arg(channelName(channel)));
    };
    for (int16_t b = 0; b < SatParam::kFirstOutputPeqBand; ++b) band(b, 0);
    for (int16_t channel = 1; channel <= 2; ++channel)
        for (int16_t b = SatParam::kFirstOutputPeqBand; b <= SatParam::kLastPeqBand; ++b) band(b, channel);
}

// In FIR mode the window designs each output's crossover from its tap count whenever it shows the
// page, and puts a count its designer does not take to the largest.
void checkFirXover(Checker& c) {
    if (c[SatParam::XoverMode] != 1) return;
    for (int o = 0; o < 2; ++o)
        c.pair(SatParam::OutputFirTapsHigh + o, SatParam::OutputFirTapsLow + o, graphs::kFirXoverTapsMin,
               graphs::kFirXoverTapsMax, channelName(int16_t(o + 1)) + " FIR crossover taps");
}

}  // namespace

std::optional<Fault> FirstOutOfRange(const Image& params, int kind) {
    Checker c(params);
    checkLevels(c);
    checkDynamics(c);
    checkHardLimiter(c, params, kind);
    checkFilters(c);
    checkFirXover(c);
    return c.result();
}

}  // namespace editor::SatParamRanges
