#include "editor/editwindow/SubParamRanges.h"

#include "common/SubParamMap.h"
#include "platform/dsp/DeviceFilters.h"

namespace editor::SubParamRanges {

namespace {

namespace SubParam = common::SubParam;
using ParamRanges::Checker;

QString channelName(int16_t channel) { return channel == 0 ? QStringLiteral("input") : QStringLiteral("output"); }

void checkLevels(Checker& c) {
    for (int16_t channel = 0; channel <= 1; ++channel)
        c.gainAndDelay(SubParam::gainByte(channel), SubParam::delayBytes(channel), delayWholeLimit(channel),
                       channelName(channel));
    c.sourceGains(SubParam::SourceGain);
}

void checkDynamics(Checker& c) {
    c.gate(SubParam::GateThreshold, SubParam::GateAttack, SubParam::GateRelease);
    c.loudness(SubParam::Loudness, "loudness Lo-Boost", true);
    for (int16_t channel = 0; channel <= 1; ++channel) {
        std::array<int, 6> fields{};
        for (int f = 0; f < 6; ++f) fields[size_t(f)] = SubParam::compByte(channel, f);
        c.compressor(fields, channelName(channel));
    }
    c.peakLimiter({SubParam::LimiterThreshold, SubParam::LimiterRelease, SubParam::LimiterAttack}, "output");
    c.byte(SubParam::HardLimiter, kHardLimiterSliderMax[0] - 1, "hard limiter");
    c.byte(SubParam::HardLimiterMakeup, kHardLimiterSliderMax[1] - 1, "makeup gain");
}

void checkFilters(Checker& c) {
    namespace dsp = platform::dsp;
    c.pair(SubParam::InputHighPassFreqHigh, SubParam::InputHighPassFreqLow, dsp::kPeqFrequencyMinHz,
           dsp::kPeqFrequencyMaxHz, "input high-pass frequency");
    c.pair(SubParam::OutputHighPassFreqHigh, SubParam::OutputHighPassFreqLow, dsp::kPeqFrequencyMinHz,
           dsp::kPeqFrequencyMaxHz, "output high-pass frequency");
    c.pair(SubParam::OutputLowPassFreqHigh, SubParam::OutputLowPassFreqLow, dsp::kPeqFrequencyMinHz,
           dsp::kPeqFrequencyMaxHz, "output low-pass frequency");
    for (int16_t b = 0; b <= SubParam::kLastPeqBand; ++b) {
        const int16_t channel = b < SubParam::kFirstOutputPeqBand ? 0 : 1;
        c.peqBand(SubParam::peqByte(b, channel, 1), SubParam::peqByte(b, channel, 2), SubParam::peqByte(b, channel, 3),
                  SubParam::peqByte(b, channel, 4), QStringLiteral("PEQ band %1 of the %2").arg(b).arg(channelName(channel)));
    }
}

}  // namespace

std::optional<Fault> FirstOutOfRange(const DeviceImages::SubParamImage& params) {
    Checker c(params);
    checkLevels(c);
    checkDynamics(c);
    checkFilters(c);
    return c.result();
}

}  // namespace editor::SubParamRanges
