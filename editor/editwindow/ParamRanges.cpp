/*
 * Tests stored parameter bytes against the limits of the controls that show them and keeps the
 * first value found outside. Every range test ends in value, reached directly or through byte,
 * which masks one byte, and pair, which joins two; the family checks supply only offsets, limits
 * and names. The order of calls therefore decides which fault is reported when several values are
 * out of range.
 */
#include "editor/editwindow/ParamRanges.h"

#include "common/DeviceImageLayout.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/editwindow/PeqBands.h"
#include "platform/dsp/DeviceFilters.h"

namespace editor::ParamRanges {

void Checker::value(int value, int first, int last, int at, const QString& what) {
    if (!m_fault && (value < first || value > last)) m_fault = Fault{at, value, what};
}

void Checker::byte(int at, int last, const QString& what, uint8_t mask) {
    // The offset is used as it stands, so it must lie inside the image the checker was built on.
    value(m_image[size_t(at)] & mask, 0, last, at, what);
}

void Checker::pair(int high, int low, int first, int last, const QString& what) {
    // Bytes 1 and 44 are tested as 1 * 256 + 44 = 300, and a fault is placed at the high byte.
    value(m_image[size_t(high)] * 256 + m_image[size_t(low)], first, last, high, what);
}

void Checker::fault(int at, int value, const QString& what) {
    if (!m_fault) m_fault = Fault{at, value, what};
}

void Checker::peqBand(Band band, std::array<int, 3> at, const QString& what) {
    namespace dsp = platform::dsp;
    value(band.frequencyHigh * 256 + band.frequencyLow, dsp::kPeqFrequencyMinHz, dsp::kPeqFrequencyMaxHz, at[0],
          what + " frequency");
    value(band.qCode, 0, PeqBands::kPeqQCodeLast, at[1], what + " Q");
    // A slider position is kPeqSliderMax less the code and starts at 1, so the largest code is one
    // below the maximum.
    value(band.gainCode & ~dsp::kPeqBypassBit, 0, PeqBands::kPeqSliderMax - 1, at[2], what + " gain");
}

void Checker::peqBand(int frequencyHigh, int frequencyLow, int qCode, int gainCode, const QString& what) {
    const Band band{(*this)[frequencyHigh], (*this)[frequencyLow], (*this)[qCode], (*this)[gainCode]};
    peqBand(band, {frequencyHigh, qCode, gainCode}, what);
}

namespace {
// Bit 7 holds a switch in some value bytes and must be masked before the range test: 0x85 is
// tested as 5, where the whole byte, 133, could fail.
constexpr uint8_t kSwitchBit = 0x80;
constexpr uint8_t kValueBits = uint8_t(~kSwitchBit);
}  // namespace

void Checker::gainAndDelay(int gain, const std::array<int, 3>& delay, int wholeLimitMs, const QString& channel) {
    byte(gain, FamilyValues::kGainFaderMax - 1, channel + " gain");
    pair(delay[0], delay[1], 0, wholeLimitMs, channel + " delay");
    byte(delay[2], FamilyValues::kDelayFineMax, channel + " delay fine steps");
}

void Checker::sourceGains(int first) {
    for (int s = 0; s < 2; ++s) byte(first + s, FamilyValues::kSourceGainMax, QStringLiteral("source gain %1").arg(s));
}

void Checker::gate(int threshold, int attack, int release) {
    byte(threshold, FamilyValues::kGateSliderMax[0] - 1, QStringLiteral("gate threshold"));
    byte(attack, FamilyValues::kGateSliderMax[1] - 1, QStringLiteral("gate attack"), kValueBits);
    byte(release, FamilyValues::kGateSliderMax[2] - 1, QStringLiteral("gate release"));
}

void Checker::loudness(int boost, const QString& what, bool withSwitch) {
    byte(boost, FamilyValues::kLoudnessSliderMax - 1, what, withSwitch ? kValueBits : uint8_t(0xFF));
}

void Checker::compressor(const std::array<int, 6>& fields, const QString& channel) {
    static const char* const names[6] = {"threshold", "ratio", "knee", "release", "attack", "makeup"};
    // names, kCompSliderMax and the caller's offsets share one index, so their order must agree;
    // index 3 is the release.
    for (size_t f = 0; f < 6; ++f)
        byte(fields[f], FamilyValues::kCompSliderMax[f] - 1, channel + " compressor " + names[f],
             f == 3 ? kValueBits : uint8_t(0xFF));
}

void Checker::peakLimiter(const std::array<int, 3>& fields, const QString& channel) {
    static const char* const names[3] = {"threshold", "release", "attack"};
    for (size_t f = 0; f < 3; ++f)
        byte(fields[f], FamilyValues::kLimSliderMax[f] - 1, channel + " peak limiter " + names[f],
             f == 1 ? kValueBits : uint8_t(0xFF));
}

std::optional<Fault> FirstInfoOutOfRange(const DeviceImages::DeviceInfoBlock& info) {
    Checker c(info);
    c.byte(common::Info::NoiseLevel, FamilyValues::kNoiseLevelMax, QStringLiteral("noise generator level"));
    return c.result();
}

}  // namespace editor::ParamRanges
