/*
 * Judges whether the bytes of a SAT record, a SUB image or an info block hold values their
 * controls can show. Tables of fields, built once per kind of image, say where each value lies,
 * its mask, its range and the page and setting to name. `valueOf` reads a value through its field
 * and `judge` turns a misfit into a `Fault`; the public checks test the size and then walk a
 * table, in whose order faults come out. `foldIntoRanges` uses the same tables to rewrite misfits,
 * and the group's values are checked by first laying them out as an info block.
 */
#include "common/UnitValues.h"

#include <algorithm>
#include <array>

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "platform/dsp/DeviceFilters.h"

namespace common::UnitValues {

namespace {

constexpr uint8_t kValueBits = 0x7F;  // bit 7 is the section's OFF switch or a band's bypass
// The limits of the DSP's own PEQ filters, used here for the bands, the SAT's input filter and its
// crossovers. The SUB's pass filters do not use them: they take the whole 16-bit range.
constexpr int kFrequencyMin = platform::dsp::kPeqFrequencyMinHz;
constexpr int kFrequencyMax = platform::dsp::kPeqFrequencyMaxHz;

// The units' lists and scales.
constexpr int kLevelCodeMax = 255;         // +24.8 dB; every fader stops lower, a unit may hold any code
constexpr int kPeqShapeLast = 17;          // "Ext"
constexpr int kPeqQCodeLast = 100;
constexpr int kPeqGainCodeLast = 60;       // +15 dB
constexpr int kSatFilterTypeLast = 22;     // "<-75dB NXF"
constexpr int kIirFilterTypeLast = 8;      // "-24dB/oct BS", the last slope a pass filter's list offers
constexpr int kSubFilterTypeLast = 8;      // "-24dB/oct BS"
// Crossover types an output's IIR filters take: every slope and the NXF types, not the two "---"
// entries; its MIR filters take the slopes the MIR list offers, without -6 and -18 dB/oct.
constexpr uint32_t kNoSlopeTypes = (1u << 13) | (1u << 14);
// Bit n refuses type n, so this mask turns down 1, 5, 13 and 14. The type lists end at 22, which
// fits the 32 bits.
constexpr uint32_t kNotMirTypes = kNoSlopeTypes | (1u << 1) | (1u << 5);
// 48 steps would make a whole millisecond, which the two millisecond bytes carry, so the fine byte
// stops at 47.
constexpr int kDelayStepsLast = 47;        // 47/48 ms
// An output's delay as a unit may report it beyond the 40 ms and 47 steps its controls take: the
// whole milliseconds a signed 16-bit count holds, any step count.
constexpr int kOutputDelayLastMs = 32767;
// The limit of a full byte, so an output's step count cannot fail. Its milliseconds still can:
// bytes 0x7F 0xFF give 32767 and pass, 0x80 0x00 give 32768 and do not.
constexpr int kOutputDelayStepsLast = 255;
constexpr int kGateThresholdLast = 6, kGateAttackLast = 25, kGateReleaseLast = 16;
constexpr int kCompThresholdLast = 200, kCompAttackLast = 48, kCompReleaseLast = 29;
constexpr int kCompRatioLast = 31;         // 33:1, what the ratio entry converts the largest ratios to
constexpr int kCompKneeLast = 100;
constexpr int kCompMakeupLast = 120;       // 12 dB in tenths
constexpr int kLimThresholdLast = 200, kLimAttackLast = 36, kLimReleaseLast = 20;
constexpr int kSatHardLimitLast = 22;
// 12.00 dB, counted in hundredths because a SAT splits this gain over a tenths byte and a
// hundredths byte: 120 and 0 make 1200.
constexpr int kSatMakeupHundredthsLast = 1200;
// The taps are a two-byte count with the limit included: bytes 4 and 0 give 1024 and pass, 4 and 1
// give 1025 and fail.
constexpr int kInputTapsLast = 1024;       // the taps an input set holds
constexpr int kOutputTapsLast = 512;       // the taps an output set holds
constexpr int kFirWindowLast = 10;
constexpr int kXoverModeLast = 2;

// A value in a single byte. The -1 for the low byte is what `valueOf` and `foldIntoRanges` go by
// to tell it from a two-byte value; the scale of 256 is then not used. `last` has to fit inside
// `mask`, since a folded value is put back into the masked bits.
Field one(std::string name, Setting setting, int at, int last, Shown shown = Shown::Number, uint8_t mask = 0xFF,
          int first = 0) {
    Field f{std::move(name), at, -1, 256, mask, first, last, shown};
    f.setting = setting;
    return f;
}
// A byte that holds any value its bits carry (a level code, a SUB's dynamics index).
Field anyCode(std::string name, Setting setting, int at, Shown shown, uint8_t mask = 0xFF) {
    // The last value is the mask itself, so whatever is read through the mask is in range and the
    // field cannot give a fault when an image is walked.
    return one(std::move(name), setting, at, mask, shown, mask);
}
Field typeField(std::string name, Setting setting, int at, int last, uint32_t refused = 0) {
    // `refused` marks holes inside the range 0 to `last`, one bit for each type; 0 leaves the list
    // without holes.
    Field f = one(std::move(name), setting, at, last, Shown::FilterType);
    f.refused = refused;
    return f;
}
// The value is high * 256 + low: bytes 0x03 and 0xE8 read as 1000. The two bytes need not be
// neighbours, because the PEQ keeps all high bytes of a section together and then all low ones.
Field pair(std::string name, Setting setting, int high, int low, int first, int last, Shown shown) {
    Field f{std::move(name), high, low, 256, 0xFF, first, last, shown};
    f.setting = setting;
    return f;
}
Field frequency(std::string name, Setting setting, int high, int low) {
    return pair(std::move(name), setting, high, low, kFrequencyMin, kFrequencyMax, Shown::Hz);
}

// Whole milliseconds (two bytes, high first) and 1/48 ms steps.
void delay(std::vector<Field>& f, const std::string& channel, const std::array<int, 3>& at, int lastMs,
           int lastSteps = kDelayStepsLast, bool group = false) {
    // `at` holds the high byte, the low byte and the step byte, in the order `delayBytes` returns
    // them. They become two fields, since the milliseconds and the steps have separate limits and
    // separate controls to name. `group` changes only the setting named.
    f.push_back(pair(channel + " delay", group ? Setting::GroupDelay : Setting::Delay, at[0], at[1], 0, lastMs, Shown::Ms));
    f.push_back(one(channel + " delay fine steps", group ? Setting::GroupDelayFine : Setting::DelayFine, at[2], lastSteps,
                    Shown::Steps));
}

// The dynamics of a SAT keep their lists' codes; a SUB may hold any code beyond them, as its
// device or a program file reports it (`wide`).
int lastCode(bool wide, int listLast, uint8_t mask = 0xFF) { return wide ? mask : listLast; }

void gate(std::vector<Field>& f, int threshold, int attack, int release, bool wide) {
    // With `wide` the last code becomes the mask, so a SUB's threshold may be 0 to 255 and its
    // attack 0 to 127 and neither can fail. For a SAT a threshold of 7 is a fault, the list ending
    // at 6.
    f.push_back(one("gate threshold", Setting::GateThreshold, threshold, lastCode(wide, kGateThresholdLast), Shown::Index));
    // The gate's OFF switch is bit 7 of the attack byte, while compressor and limiter have it on
    // the release. Without the mask, a gate switched off at code 5 would read as 133 and be
    // reported.
    f.push_back(one("gate attack", Setting::GateAttack, attack, lastCode(wide, kGateAttackLast, kValueBits), Shown::Index,
                    kValueBits));
    f.push_back(one("gate release", Setting::GateRelease, release, lastCode(wide, kGateReleaseLast), Shown::Index));
}

// Fields in the order threshold, ratio, knee, release, attack, makeup.
void compressor(std::vector<Field>& f, const std::string& channel, const std::array<int, 6>& at, bool wide) {
    const std::string c = channel + " compressor ";
    // The order of `at` is that of `compByte`, not of the image. In the SUB's input block the
    // ratio is byte 63, behind attack 61 and release 62, so positions counted up from the
    // threshold would pair names and limits with the wrong bytes.
    f.push_back(one(c + "threshold", Setting::CompThreshold, at[0], lastCode(wide, kCompThresholdLast), Shown::CompDb));
    f.push_back(one(c + "ratio", Setting::CompRatio, at[1], lastCode(wide, kCompRatioLast), Shown::Index));
    f.push_back(one(c + "knee", Setting::CompKnee, at[2], lastCode(wide, kCompKneeLast), Shown::Percent));
    // Bit 7 is the OFF switch and is masked away: 0x85 is release code 5, switched off.
    f.push_back(one(c + "release", Setting::CompRelease, at[3], lastCode(wide, kCompReleaseLast, kValueBits), Shown::Index,
                    kValueBits));
    f.push_back(one(c + "attack", Setting::CompAttack, at[4], lastCode(wide, kCompAttackLast), Shown::Index));
    f.push_back(one(c + "makeup", Setting::CompMakeup, at[5], lastCode(wide, kCompMakeupLast), Shown::TenthsDb));
}

// Threshold, release (with the OFF switch), attack.
void peakLimiter(std::vector<Field>& f, const std::string& channel, const std::array<int, 3>& at, bool wide) {
    const std::string c = channel + " peak limiter ";
    // `at` runs threshold, release, attack. The attack has no switch bit, so its whole byte is
    // judged.
    f.push_back(one(c + "threshold", Setting::LimThreshold, at[0], lastCode(wide, kLimThresholdLast), Shown::CompDb));
    f.push_back(one(c + "release", Setting::LimRelease, at[1], lastCode(wide, kLimReleaseLast, kValueBits), Shown::Index,
                    kValueBits));
    f.push_back(one(c + "attack", Setting::LimAttack, at[2], lastCode(wide, kLimAttackLast), Shown::Index));
}

// A band's shape, frequency, Q code and gain code (the bypass bit aside); `number` as its page
// numbers it.
void band(std::vector<Field>& f, const std::string& name, int number, const std::array<int, 5>& at, bool group = false) {
    // Marks where this band's fields begin, as an index because the vector may move its elements
    // while it grows.
    const size_t from = f.size();
    f.push_back(one(name + " shape", group ? Setting::GroupBandShape : Setting::BandShape, at[0], kPeqShapeLast, Shown::Shape));
    f.push_back(frequency(name + " frequency", group ? Setting::GroupBandFrequency : Setting::BandFrequency, at[1], at[2]));
    f.push_back(one(name + " Q", group ? Setting::GroupBandQ : Setting::BandQ, at[3], kPeqQCodeLast));
    // The bypass bit does not count towards the gain: 0xBC is code 60 with the band bypassed and
    // passes, 0xBD is code 61 and fails.
    f.push_back(one(name + " gain", group ? Setting::GroupBandGain : Setting::BandGain, at[4], kPeqGainCodeLast,
                    Shown::PeqGainDb, kValueBits));
    // Only the fields added since `from` get the number; those of earlier bands in the same vector
    // keep theirs.
    for (size_t i = from; i < f.size(); ++i) f[i].band = int8_t(number);
}

std::string satChannel(int channel) { return channel == 0 ? "input" : "output " + std::to_string(channel); }

// The fields appended to `f` from `from` on are set on `place`, on `channel`.
void setOn(std::vector<Field>& f, size_t from, Place place, int channel = -1) {
    // The callers note `f.size()` before they add a group of fields and pass it here afterwards.
    // Where nothing was added the loop does nothing, and a channel of -1 leaves channels that are
    // already set alone.
    for (size_t i = from; i < f.size(); ++i) {
        f[i].place = place;
        if (channel >= 0) f[i].channel = int8_t(channel);
    }
}

Place satPage(int channel) { return channel == 0 ? Place::InputPage : channel == 1 ? Place::LowPage : Place::HighPage; }
// Input bands 0 to 9 on INPUT, then the 31 of ROOM EQ and the 10 of PRE X-OVER, each page
// numbering its own from 1.
Place satBandPage(int band) { return band < 10 ? Place::InputPage : band < 41 ? Place::RoomEqPage : Place::PreXoverPage; }
// Turns the running band index into the page's own number: 9 is INPUT 10, 10 is ROOM EQ 1, 40 is
// ROOM EQ 31, 41 is PRE X-OVER 1. The limits 10 and 41 must stay the same as in `satBandPage`, or
// a fault would name a band on the wrong page.
int satBandNumber(int band) { return band < 10 ? band + 1 : band < 41 ? band - 9 : band - 40; }
std::string satBandName(int band) {
    const Place page = satBandPage(band);
    const std::string section = page == Place::InputPage ? "input" : page == Place::RoomEqPage ? "ROOM EQ" : "PRE X-OVER";
    return section + " band " + std::to_string(satBandNumber(band));
}

// Builds the SAT table from the source gains through the channels and input bands to the crossover
// outputs. The order matters: `firstFault` reports the earliest entry that fails, and folding goes
// through the entries in turn. `withMakeup` adds the two makeup gains and their link, for kinds
// that have them.
std::vector<Field> makeSatFields(bool withMakeup) {
    namespace S = SatParam;
    std::vector<Field> f;
    for (int s = 0; s < 2; ++s) {
        f.push_back(one("source gain " + std::to_string(s + 1), Setting::SourceGain, S::SourceGain + s, kLevelCodeMax,
                        Shown::Level));
        // The two sources share one setting, so `band` carries the source number, 1 or 2, to tell
        // them apart.
        f.back().band = int8_t(s + 1);
    }
    for (int channel = 0; channel <= 2; ++channel) {
        size_t from = f.size();
        f.push_back(anyCode(satChannel(channel) + " gain", Setting::Gain, S::gainByte(channel), Shown::Level));
        setOn(f, from, Place::EditWindow, channel);
        // A new mark, because the gain just added belongs to the edit window and the delay that
        // follows to the channel's own page.
        from = f.size();
        // The input's delay is held to the limit of its control. The outputs take the wider range
        // a unit may report, so a long output delay read from a device is no fault.
        if (channel == 0) delay(f, satChannel(channel), S::delayBytes(channel), satDelayLastMs(channel));
        else delay(f, satChannel(channel), S::delayBytes(channel), kOutputDelayLastMs, kOutputDelayStepsLast);
        setOn(f, from, satPage(channel), channel);
    }
    size_t from = f.size();
    gate(f, S::GateThreshold, S::GateAttack, S::GateRelease, false);
    f.push_back(one("loudness Hi-Boost", Setting::LoudnessHigh, S::LoudnessHigh, 255, Shown::Percent));
    f.push_back(one("loudness Lo-Boost", Setting::LoudnessLow, S::LoudnessLow, 127, Shown::Percent, kValueBits));
    f.push_back(typeField("input filter type", Setting::InputFilterType, S::InputFilterType, kIirFilterTypeLast));
    f.push_back(frequency("input filter frequency", Setting::InputFilterFrequency, S::InputFilterFreqHigh,
                          S::InputFilterFreqLow));
    setOn(f, from, Place::InputPage, 0);
    for (int b = 0; b < S::kFirstOutputPeqBand; ++b) {
        from = f.size();
        // The array is the band's shape, frequency high, frequency low, Q and gain byte, the order
        // `band` expects and `peqByte` numbers 0 to 4.
        band(f, satBandName(b), satBandNumber(b),
             {S::peqByte(b, 0, 0), S::peqByte(b, 0, 1), S::peqByte(b, 0, 2), S::peqByte(b, 0, 3), S::peqByte(b, 0, 4)});
        setOn(f, from, satBandPage(b), 0);
    }
    for (int k = 0; k < 2; ++k) {
        // The high bytes of the two tap counts lie side by side, and so do the low ones, so `k` is
        // added to both positions.
        f.push_back(pair(std::string(k == 0 ? "ROOM EQ" : "PRE X-OVER") + " FIR taps", Setting::FirTaps,
                         S::InputFirTapsHigh + k, S::InputFirTapsLow + k, 0, kInputTapsLast, Shown::Taps));
        f.back().place = k == 0 ? Place::RoomEqPage : Place::PreXoverPage;
        f.back().channel = 0;
    }
    for (int channel = 0; channel <= 2; ++channel) {
        std::array<int, 6> at{};
        for (int k = 0; k < 6; ++k) at[size_t(k)] = S::compByte(channel, k);
        from = f.size();
        compressor(f, satChannel(channel), at, false);
        setOn(f, from, satPage(channel), channel);
    }
    // `o` is the output counted from 0, as its byte offsets need it. Pages, names and the byte
    // functions count channels with the input as 0, hence `o + 1`.
    for (int o = 0; o < 2; ++o) {
        from = f.size();
        const std::string output = satChannel(o + 1);
        // The IIR types refuse only the two "---" entries, 13 and 14. The MIR types further down
        // refuse 1 and 5 as well, so the two pairs cannot share one mask.
        f.push_back(typeField(output + " high-pass type", Setting::HighPassType, S::OutputHighPassType + o,
                              kSatFilterTypeLast, kNoSlopeTypes));
        f.push_back(frequency(output + " high-pass frequency", Setting::HighPassFrequency, S::OutputHighPassFreqHigh + o,
                              S::OutputHighPassFreqLow + o));
        f.push_back(typeField(output + " low-pass type", Setting::LowPassType, S::OutputLowPassType + o, kSatFilterTypeLast,
                              kNoSlopeTypes));
        f.push_back(frequency(output + " low-pass frequency", Setting::LowPassFrequency, S::OutputLowPassFreqHigh + o,
                              S::OutputLowPassFreqLow + o));
        for (int b = S::kFirstOutputPeqBand; b <= S::kLastPeqBand; ++b)
            band(f, output + " band " + std::to_string(b - S::kFirstOutputPeqBand + 1), b - S::kFirstOutputPeqBand + 1,
                 {S::peqByte(b, o + 1, 0), S::peqByte(b, o + 1, 1), S::peqByte(b, o + 1, 2), S::peqByte(b, o + 1, 3),
                  S::peqByte(b, o + 1, 4)});
        f.push_back(pair(output + " FIR taps", Setting::FirTaps, S::OutputFirTapsHigh + o, S::OutputFirTapsLow + o, 0,
                         kOutputTapsLast, Shown::Taps));
        peakLimiter(f, output, {S::limByte(o + 1, 0), S::limByte(o + 1, 1), S::limByte(o + 1, 2)}, false);
        f.push_back(one(output + " hard limiter", Setting::HardLimiter, S::HardLimiter + o, kSatHardLimitLast, Shown::Index));
        if (withMakeup) {
            // The one field with a scale of 10: tenths * 10 + hundredths, so bytes 57 and 3 make
            // 573, or 5.73 dB.
            Field makeup{output + " makeup gain", S::MakeupTenths + o, S::MakeupHundredths + o, 10, 0xFF, 0,
                         kSatMakeupHundredthsLast, Shown::HundredthsDb};
            makeup.setting = Setting::MakeupGain;
            f.push_back(makeup);
            // The hundredths byte is judged again by itself, because the sum can hide it: tenths 5
            // and hundredths 12 make 62, which is in range, yet 12 is no single digit. It follows
            // the pair, so folding the pair first leaves a digit here that passes.
            f.push_back(one(output + " makeup gain hundredths", Setting::MakeupGainHundredths, S::MakeupHundredths + o, 9,
                            Shown::HundredthsDb));
        }
        // The FIR crossover's frequency: LOW's low pass, HIGH's high pass. The design block's other
        // frequency of each output no control sets and nothing reads: its bytes are carried as they are.
        if (o == 0)
            f.push_back(frequency(output + " FIR crossover low-pass frequency", Setting::FirLowPassFrequency,
                                  S::FirLowPassFreqHigh, S::FirLowPassFreqLow));
        else
            f.push_back(frequency(output + " FIR crossover high-pass frequency", Setting::FirHighPassFrequency,
                                  S::FirHighPassFreqHigh + 1, S::FirHighPassFreqLow + 1));
        // Lowers the limit of the frequency added last, in either branch, so this line must come
        // before the next field is added.
        f.back().first = 0;  // an empty design block, which a read repairs
        f.push_back(one(output + " FIR window", Setting::FirWindow, S::FirWindowType + o, kFirWindowLast, Shown::Index));
        f.push_back(typeField(output + " MIR high-pass type", Setting::MirHighPassType, S::MirHighPassType + o,
                              kSatFilterTypeLast, kNotMirTypes));
        f.push_back(typeField(output + " MIR low-pass type", Setting::MirLowPassType, S::MirLowPassType + o,
                              kSatFilterTypeLast, kNotMirTypes));
        setOn(f, from, satPage(o + 1), o + 1);
    }
    if (withMakeup) {
        // Named on HIGH: ticked there, the box keeps HIGH's makeup.
        f.push_back(one("L/H link of the makeup gains", Setting::MakeupLink, S::MakeupLink, 1));
        f.back().place = Place::HighPage;
        f.back().channel = 2;
    }
    f.push_back(one("room correction", Setting::RoomCorrection, S::RoomCorrection, 255, Shown::Percent));
    f.back().place = Place::RoomEqPage;
    f.back().channel = 0;
    f.push_back(one("crossover output mode", Setting::XoverMode, S::XoverMode, kXoverModeLast, Shown::Index));
    f.back().place = Place::LowPage;  // the output pages' crossover column
    f.back().channel = 1;
    return f;
}

// Builds the SUB table. Compressors, gate and limiter are added as `wide`, so their codes cannot
// fail; what can are the source-independent lists with fixed ends, such as filter types, band
// values and the delays.
std::vector<Field> makeSubFields() {
    namespace S = SubParam;
    std::vector<Field> f;
    for (int s = 0; s < 2; ++s) {
        f.push_back(one("source gain " + std::to_string(s + 1), Setting::SourceGain, S::SourceGain + s, kLevelCodeMax,
                        Shown::Level));
        f.back().band = int8_t(s + 1);
    }
    for (int channel = 0; channel <= 1; ++channel) {
        const std::string name = channel == 0 ? "input" : "output";
        const Place page = channel == 0 ? Place::InputPage : Place::OutputPage;
        size_t from = f.size();
        f.push_back(anyCode(name + " gain", Setting::Gain, S::gainByte(channel), Shown::Level));
        setOn(f, from, Place::EditWindow, channel);
        from = f.size();
        if (channel == 0) delay(f, name, S::delayBytes(channel), subDelayLastMs(channel));
        else delay(f, name, S::delayBytes(channel), kOutputDelayLastMs, kOutputDelayStepsLast);
        std::array<int, 6> at{};
        for (int k = 0; k < 6; ++k) at[size_t(k)] = S::compByte(channel, k);
        compressor(f, name, at, true);
        setOn(f, from, page, channel);
    }
    size_t from = f.size();
    gate(f, S::GateThreshold, S::GateAttack, S::GateRelease, true);
    f.push_back(one("loudness Lo-Boost", Setting::LoudnessLow, S::Loudness, 127, Shown::Percent, kValueBits));
    // A SUB's pass filters may report any frequency, below 20 Hz and above 20000 Hz included.
    f.push_back(typeField("input high-pass type", Setting::HighPassType, S::InputHighPassType, kSubFilterTypeLast));
    // From 0 to 65535 is all that two bytes can hold, so the frequency takes any value; only the
    // filter type beside it is limited.
    f.push_back(pair("input high-pass frequency", Setting::HighPassFrequency, S::InputHighPassFreqHigh,
                     S::InputHighPassFreqLow, 0, 65535, Shown::Hz));
    setOn(f, from, Place::InputPage, 0);
    from = f.size();
    f.push_back(typeField("output high-pass type", Setting::HighPassType, S::OutputHighPassType, kSubFilterTypeLast));
    f.push_back(pair("output high-pass frequency", Setting::HighPassFrequency, S::OutputHighPassFreqHigh,
                     S::OutputHighPassFreqLow, 0, 65535, Shown::Hz));
    f.push_back(typeField("output low-pass type", Setting::LowPassType, S::OutputLowPassType, kSubFilterTypeLast));
    f.push_back(pair("output low-pass frequency", Setting::LowPassFrequency, S::OutputLowPassFreqHigh,
                     S::OutputLowPassFreqLow, 0, 65535, Shown::Hz));
    setOn(f, from, Place::OutputPage, 1);
    // `b` runs through input and output bands in one count, as `peqByte` takes it. Band 5 is
    // output band 1 with its shape at byte 77; band 12 is output band 8 with its gain at 109 + 12
    // - 5 = 116, the last byte before the output compressor.
    for (int b = 0; b <= S::kLastPeqBand; ++b) {
        const int channel = b < S::kFirstOutputPeqBand ? 0 : 1;
        // Each page numbers its own bands from 1: input 1 to 5, output 1 to 8.
        const int number = channel == 0 ? b + 1 : b - S::kFirstOutputPeqBand + 1;
        from = f.size();
        band(f, std::string(channel == 0 ? "input" : "output") + " band " + std::to_string(number), number,
             {S::peqByte(b, channel, 0), S::peqByte(b, channel, 1), S::peqByte(b, channel, 2),
              S::peqByte(b, channel, 3), S::peqByte(b, channel, 4)});
        setOn(f, from, channel == 0 ? Place::InputPage : Place::OutputPage, channel);
    }
    from = f.size();
    // Release comes before attack here, as `peakLimiter` expects, though the image has attack at
    // 124 and release at 125. Swapped, the OFF bit would be masked from the attack and not from
    // the release.
    peakLimiter(f, "output", {S::LimiterThreshold, S::LimiterRelease, S::LimiterAttack}, true);
    f.push_back(anyCode("hard limiter", Setting::HardLimiter, S::HardLimiter, Shown::Index));
    f.push_back(anyCode("makeup gain", Setting::MakeupGain, S::HardLimiterMakeup, Shown::TenthsDb));
    setOn(f, from, Place::OutputPage, 1);
    return f;
}

// Builds the info block's table for a member of either kind. `sat` sets the limit of the group
// delay and adds the speaker loads and the power limiter, which a SUB's table does not have.
std::vector<Field> makeInfoFields(bool sat) {
    std::vector<Field> f;
    f.push_back(one("LAN address mode", Setting::LanMode, Info::LanMode, 1));
    f.push_back(one("WLAN", Setting::WlanOn, Info::WlanEnable, 1));
    f.push_back(one("WLAN address mode", Setting::WlanMode, Info::WlanMode, 1));
    // A length equal to the capacity is allowed: the text may fill its space completely.
    f.push_back(one("WLAN SSID length", Setting::WlanSsidLength, Info::WlanSsidLength, Info::TextCapacity));
    f.push_back(one("WLAN security", Setting::WlanSecurity, Info::WlanSecurity, 3));
    f.push_back(one("WLAN key length", Setting::WlanKeyLength, Info::WlanKeyLength, Info::TextCapacity));
    f.push_back(one("access point", Setting::ApOn, Info::ApEnable, 1));
    f.push_back(one("access point SSID length", Setting::ApSsidLength, Info::ApSsidLength, Info::TextCapacity));
    f.push_back(one("access point security", Setting::ApSecurity, Info::ApSecurity, 3));
    f.push_back(one("access point key length", Setting::ApKeyLength, Info::ApKeyLength, Info::TextCapacity));
    f.push_back(one("noise generator", Setting::NoiseOn, Info::NoiseOn, 1));
    f.push_back(one("noise generator type", Setting::NoiseType, Info::NoiseType, 1));
    // A level code, -50 dB + code.
    f.push_back(anyCode("noise generator level", Setting::NoiseLevel, Info::NoiseLevel, Shown::NoiseDb));
    // Puts everything so far on the settings page; the loop after it then moves the three noise
    // fields to the edit window. The other way round this call would undo the move.
    setOn(f, 0, Place::Settings);
    for (Field& field : f)
        if (field.at == Info::NoiseOn || field.at == Info::NoiseType || field.at == Info::NoiseLevel)
            field.place = Place::EditWindow;
    size_t from = f.size();
    f.push_back(one("auto sleep", Setting::SleepOn, Info::SleepEnable, 1));
    f.push_back(one("auto sleep time", Setting::SleepTime, Info::SleepTime, 2, Shown::Index));
    f.push_back(one("auto standby", Setting::StandbyOn, Info::StandbyEnable, 1));
    f.push_back(one("auto standby time", Setting::StandbyTime, Info::StandbyTime, 2, Shown::Index));
    setOn(f, from, Place::Settings);
    from = f.size();
    f.push_back(one("group gain offset", Setting::GroupGain, Info::GroupGain, kGroupGainCodeLast, Shown::Level));
    // The group's delay always has the 47-step limit, and its milliseconds depend on the kind of
    // member.
    delay(f, "group", {Info::GroupDelay, Info::GroupDelay + 1, Info::GroupDelay + 2},
          groupDelayLastMs(sat), kDelayStepsLast, true);
    for (int b = 0; b < Info::GroupEqBandCount; ++b)
        band(f, "group EQ band " + std::to_string(b + 1), b + 1,
             {Info::GroupEqType + b, Info::GroupEqFreqHigh + b, Info::GroupEqFreqLow + b, Info::GroupEqQ + b,
              Info::GroupEqGain + b},
             true);
    setOn(f, from, Place::Group);
    from = f.size();
    if (sat) {
        f.push_back(one("low way speaker load", Setting::SpeakerLoad, Info::SpeakerLoads, 2));
        f.back().channel = 1;
        f.push_back(one("high way speaker load", Setting::SpeakerLoad, Info::SpeakerLoads + 1, 2));
        f.back().channel = 2;
        f.push_back(one("power limiter", Setting::PowerLimiter, Info::PowerLimiter, 1));
    }
    // No channel is passed, so the channels 1 and 2 given to the speaker loads stay. For a SUB
    // nothing was added since `from` and the call has no effect.
    setOn(f, from, Place::Settings);
    return f;
}

}  // namespace

// The mask applies to the first byte only; a low byte counts in full. There is no bounds check, so
// the image must reach every byte its table names. The public checks compare the size before they
// come here.
int valueOf(const Field& field, std::span<const uint8_t> image) {
    const int first = image[size_t(field.at)] & field.mask;
    return field.low < 0 ? first : first * field.scale + image[size_t(field.low)];
}

namespace {
// The range test comes first because shifting a 32-bit value by 32 or more is undefined. Values
// from 32 up are left to the range check in `judge`.
bool refusedType(const Field& field, int value) { return value >= 0 && value < 32 && (field.refused >> value) & 1u; }
}  // namespace

// No result means the value is fine. A fault copies the field's name, place, setting, channel and
// band, so it can be reported without the table.
std::optional<Fault> judge(const Field& field, int value) {
    if (value >= field.first && value <= field.last && !refusedType(field, value)) return std::nullopt;
    return Fault{field.name, field.at, value, field.shown, field.place, field.setting, field.channel, field.band};
}

// Asks about a value for one byte before it is stored. Only single-byte fields are searched, and a
// byte without one is accepted, so half of a two-byte value passes whatever it is. The value is
// judged as given, without the mask: a band gain has to come without its bypass bit.
bool holds(std::span<const Field> fields, int at, int value) {
    const auto field = std::find_if(fields.begin(), fields.end(), [at](const Field& f) { return f.at == at && f.low < 0; });
    return field == fields.end() || !judge(*field, value);
}

std::optional<Fault> firstFault(std::span<const Field> fields, std::span<const uint8_t> image) {
    for (const Field& field : fields)
        if (auto fault = judge(field, valueOf(field, image))) return fault;
    return std::nullopt;
}

// One value can show up twice: SAT makeup bytes 120 and 10 fail as the sum 1210 and again as the
// digit 10.
std::vector<Fault> faults(std::span<const Field> fields, std::span<const uint8_t> image) {
    std::vector<Fault> found;
    for (const Field& field : fields)
        if (auto fault = judge(field, valueOf(field, image))) found.push_back(*fault);
    return found;
}

// Changes only the fields that fail and leaves the others byte for byte. Each field is read afresh
// from the image, so a later one sees what an earlier one wrote.
void foldIntoRanges(std::span<uint8_t> image, std::span<const Field> fields) {
    for (const Field& field : fields) {
        const int value = valueOf(field, image);
        if (!judge(field, value)) continue;
        const int width = field.last - field.first + 1;
        // The remainder brings the value into the range: shape 20 in a list of 0 to 17 becomes 20
        // % 18 = 2. Values read from bytes are not negative, so the remainder is not either.
        int folded = field.first + value % width;
        while (refusedType(field, folded)) folded = field.first + (folded - field.first + 1) % width;
        if (field.low < 0) {
            // Bits outside the mask survive. A band gain of 0xBF is the bypass bit with code 63;
            // 63 % 61 = 2, so 0x82 is written and the band stays bypassed.
            image[size_t(field.at)] = uint8_t((image[size_t(field.at)] & ~field.mask) | folded);
        } else {
            // Splits by the field's own scale, the reverse of `valueOf`. Makeup bytes 255 and 255
            // make 2805, which folds to 2805 % 1201 = 403 and is stored as 40 and 3.
            image[size_t(field.at)] = uint8_t(folded / field.scale);
            image[size_t(field.low)] = uint8_t(folded % field.scale);
        }
    }
}

const std::vector<Field>& satFields(int kind) {
    static const std::vector<Field> withMakeup = makeSatFields(true);
    static const std::vector<Field> without = makeSatFields(false);
    // Kinds 6 and 7 have no makeup fields, so whatever their records hold in those bytes is not
    // judged.
    return kind == 6 || kind == 7 ? without : withMakeup;
}

const std::vector<Field>& subFields() {
    static const std::vector<Field> fields = makeSubFields();
    return fields;
}

const std::vector<Field>& infoFields(bool sat) {
    // Built on the first call and kept until the program ends, so the returned reference, and
    // spans made from it, stay valid.
    static const std::vector<Field> satInfo = makeInfoFields(true);
    static const std::vector<Field> subInfo = makeInfoFields(false);
    return sat ? satInfo : subInfo;
}

std::optional<Fault> firstSatFault(std::span<const uint8_t> record, int kind) {
    // A short record is itself the fault, with its size as the value and -1 for the byte since no
    // single one is to blame. The check must come before the walk, which reads without testing
    // bounds. A longer record passes and its extra bytes are ignored.
    if (record.size() < size_t(kSatParamsSize)) return Fault{"parameter image", -1, int(record.size()), Shown::Number};
    return firstFault(satFields(kind), record);
}

std::optional<Fault> firstSubFault(std::span<const uint8_t> image) {
    if (image.size() < size_t(kSubParamsSize)) return Fault{"parameter image", -1, int(image.size()), Shown::Number};
    return firstFault(subFields(), image);
}

std::optional<Fault> firstInfoFault(std::span<const uint8_t> info, bool sat) {
    if (info.size() < size_t(kInfoBlockSize)) return Fault{"info block", -1, int(info.size()), Shown::Number};
    return firstFault(infoFields(sat), info);
}

std::vector<Fault> satFaults(std::span<const uint8_t> record, int kind) {
    if (record.size() < size_t(kSatParamsSize)) return {Fault{"parameter image", -1, int(record.size()), Shown::Number}};
    return faults(satFields(kind), record);
}

std::vector<Fault> subFaults(std::span<const uint8_t> image) {
    if (image.size() < size_t(kSubParamsSize)) return {Fault{"parameter image", -1, int(image.size()), Shown::Number}};
    return faults(subFields(), image);
}

std::vector<Fault> infoFaults(std::span<const uint8_t> info, bool sat) {
    if (info.size() < size_t(kInfoBlockSize)) return {Fault{"info block", -1, int(info.size()), Shown::Number}};
    return faults(infoFields(sat), info);
}

std::optional<Fault> firstInfoFaultAsSent(std::span<const uint8_t> info, bool sat) {
    if (info.size() < size_t(kInfoBlockSize)) return Fault{"info block", -1, int(info.size()), Shown::Number};
    InfoBlockBytes block{};
    std::copy_n(info.begin(), block.size(), block.begin());
    // Works on a copy, so the caller's bytes stay as they were. For a SAT the group delay is
    // judged as `ClampGroupDelay` leaves it; a SUB's is judged as it came.
    if (sat) ClampGroupDelay(block);
    return firstFault(infoFields(sat), block);
}

std::optional<Fault> firstParamsFaultAsSent(std::span<const uint8_t> params, int kind) {
    // Kind 1 is the SUB, whose image has the same byte order as the device and needs no
    // conversion.
    if (kind == 1) return firstSubFault(params);
    // The size is tested here because the copy below reads a fixed number of bytes; the test in
    // `firstSatFault` would come too late.
    if (params.size() < size_t(kSatParamsSize)) return Fault{"parameter image", -1, int(params.size()), Shown::Number};
    SatParamBytes device{};
    std::copy_n(params.begin(), device.size(), device.begin());
    // The SAT table's positions are those of the record, so bytes in the device's order have to be
    // converted before they are judged.
    const SatParamBytes record = satParamsDeviceToRecord(device);
    return firstSatFault(record, kind);
}

namespace {

// The group's values as the info block of a member of the kind (`sat`) holds them.
InfoBlockBytes asMemberInfo(const GroupValues& g, bool sat) {
    // Starts at zero, and only the group's gain, delay and EQ are filled in. The rest is no
    // member's data, so the caller must pick out the group's fields and not judge the whole block.
    InfoBlockBytes info{};
    info[size_t(Info::GroupGain)] = g.gainOffset;
    const uint8_t* d = sat ? g.satDelay : g.subDelay;
    for (int k = 0; k < 3; ++k) info[size_t(Info::GroupDelay + k)] = d[k];
    for (int b = 0; b < Info::GroupEqBandCount; ++b) {
        info[size_t(Info::GroupEqType + b)] = g.eqType[b];
        info[size_t(Info::GroupEqFreqHigh + b)] = g.eqFreqHigh[b];
        info[size_t(Info::GroupEqFreqLow + b)] = g.eqFreqLow[b];
        info[size_t(Info::GroupEqQ + b)] = g.eqQ[b];
        info[size_t(Info::GroupEqGain + b)] = g.eqGain[b];
    }
    return info;
}

// Takes in both delay fields: the milliseconds at `GroupDelay` and the steps two bytes on.
bool groupDelayField(const Field& field) { return field.at >= Info::GroupDelay && field.at < Info::GroupEqBypass; }

}  // namespace

std::vector<Fault> groupFaults(const GroupValues& g) {
    std::vector<Fault> found;
    // The mute is not among the values laid out in the info block, so no table covers it and it is
    // judged here by hand.
    if (g.mute > 1) {
        Fault mute{"group mute", -1, g.mute, Shown::Number, Place::Group};
        mute.setting = Setting::GroupMute;
        found.push_back(mute);
    }
    // Gain and EQ are the same for every member; the SAT pass judges them, the SUB pass its delay.
    for (const bool sat : {true, false}) {
        const InfoBlockBytes info = asMemberInfo(g, sat);
        for (const Field& field : infoFields(sat)) {
            const bool groupField = field.at >= Info::GroupGain && field.at < Info::LinkGroups;
            if (!groupField || (!sat && !groupDelayField(field))) continue;
            if (auto fault = judge(field, valueOf(field, info))) {
                // The position belongs to the temporary block and would mean nothing to the
                // caller.
                fault->at = -1;
                if (groupDelayField(field)) {
                    // Both passes name the delay alike, so the prefix and the channel, 0 for L/R
                    // and 1 for SUB, show which of the group's two delays is meant.
                    fault->field = (sat ? "L/R " : "SUB ") + fault->field;
                    fault->channel = sat ? 0 : 1;
                }
                found.push_back(*fault);
            }
        }
    }
    return found;
}

std::optional<Fault> firstGroupFault(const GroupValues& g) {
    // The first fault follows the order of the full list: the mute, then gain, L/R delay and EQ,
    // and the SUB's delay last.
    const std::vector<Fault> found = groupFaults(g);
    if (found.empty()) return std::nullopt;
    return found.front();
}

}  // namespace common::UnitValues
