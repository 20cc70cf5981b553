/*
 * Converts a room correction between numbers and the bytes a SAT unit takes, and tells where each
 * section's bands lie in the parameter image. Coefficients pass checkFirUpload and then
 * encodeFirUpload, which scales the set into the tap range before coding it; the check has to come
 * first because the scaling counts on finite values. Bands are tested for byte fit by
 * correctionBand, alone or through checkBands, while firstBandBeyondUnit finds each band's image
 * byte with bandByte and applies the unit's own ranges there.
 */
#include "common/ZazPayload.h"

#include "common/SatParamMap.h"

#include <algorithm>
#include <cmath>

namespace common::ZazPayload {
namespace {

namespace SP = SatParam;

// The rows stand in the order of Kind, because section() uses the kind as the index. The three
// input sections share one run of 51 bands, split into 0 to 9, 10 to 40 and 41 to 50, so a changed
// firstBand or maxBands can make one section write over another.
constexpr std::array<Section, kKinds> kSections{{
    {SP::InputEqBypass, 0, -1, 0, 0, 0, 10, -1, 0, 512},
    {SP::OutputEqBypass, 0, SP::OutputFirEnable, 0, 1, 0, 8, -1, 512, 512},
    {SP::OutputEqBypass, 1, SP::OutputFirEnable, 1, 2, 0, 8, -1, 512, 512},
    {SP::InputEqBypass, 1, SP::InputFirEnable, 0, 0, 10, 31, 0, 1024, 1024},
    {SP::InputEqBypass, 2, SP::InputFirEnable, 1, 0, 41, 10, 1, 1024, 1024},
}};

// The entries follow the order of BandField, which bandByte uses as the index; the output table
// below keeps the same order.
constexpr std::array<int, kBandBytes> kInputField{SP::InputPeqType, SP::InputPeqFreqHigh, SP::InputPeqFreqLow,
                                                SP::InputPeqQ, SP::InputPeqGain};
constexpr std::array<int, kBandBytes> kOutputField{SP::OutputPeqType, SP::OutputPeqFreqHigh, SP::OutputPeqFreqLow,
                                                 SP::OutputPeqQ, SP::OutputPeqGain};

constexpr double kTapPeak = 4.0;

}  // namespace

double TapToValue(int32_t raw) {
    const int32_t pattern = raw & 0xFFFFFF;
    // Patterns from 0x800000 up are negative and have 2^24 taken off: 0xC00000 becomes -4194304,
    // which reads as -2.0.
    const int32_t signedValue = pattern >= 0x800000 ? pattern - 0x1000000 : pattern;
    return double(signedValue) / double(kTapOne);
}

int32_t ValueToTap(double value) {
    // NaN would fail both range comparisons below and reach the integer cast, whose result is
    // undefined for it.
    if (std::isnan(value)) return 0;
    const double scaled = std::nearbyint(value * double(kTapOne));
    if (scaled >= double(kTapMaxRaw)) return kTapMaxRaw;
    if (scaled <= -double(0x800000)) return kTapMinRaw;
    const int32_t v = int32_t(scaled);
    // The mask leaves the 24-bit two's complement: -1.0 scales to -2097152 and comes out as
    // 0xE00000.
    return v & 0xFFFFFF;
}

void TapToBytes(int32_t raw, uint8_t* out) {
    out[0] = uint8_t((raw >> 16) & 0xFF);
    out[1] = uint8_t((raw >> 8) & 0xFF);
    out[2] = uint8_t(raw & 0xFF);
}

int32_t TapFromBytes(const uint8_t* in) {
    return (int32_t(in[0]) << 16) | (int32_t(in[1]) << 8) | int32_t(in[2]);
}

std::vector<double> decodeTaps(std::span<const uint8_t> payload, size_t count) {
    std::vector<double> taps(count, 0.0);
    const size_t whole = std::min(count, payload.size() / kTapBytes);
    for (size_t j = 0; j < whole; ++j) taps[j] = TapToValue(TapFromBytes(payload.data() + kTapBytes * j));
    // A tap cut short by the end of the payload reads as if its missing bytes were zero.
    if (whole < count && payload.size() % kTapBytes != 0) {
        uint8_t last[kTapBytes] = {};
        // Here whole equals payload.size() / 3, so just one or two bytes are left and they fit in
        // last. With 7 bytes and a count of 4, the third tap gets byte 6 as its high byte and the
        // fourth stays 0.
        std::copy(payload.begin() + ptrdiff_t(kTapBytes * whole), payload.end(), last);
        taps[whole] = TapToValue(TapFromBytes(last));
    }
    return taps;
}

std::vector<uint8_t> encodeTaps(std::span<const double> taps) {
    std::vector<uint8_t> bytes(kTapBytes * taps.size());
    for (size_t j = 0; j < taps.size(); ++j) TapToBytes(ValueToTap(taps[j]), bytes.data() + kTapBytes * j);
    return bytes;
}

size_t bandCount(std::span<const uint8_t> payload) { return payload.size() / kBandBytes; }

Band band(std::span<const uint8_t> payload, size_t k) {
    Band b{};
    std::copy_n(payload.begin() + ptrdiff_t(kBandBytes * k), kBandBytes, b.begin());
    return b;
}

std::vector<uint8_t> encodeBands(std::span<const Band> bands) {
    std::vector<uint8_t> bytes;
    bytes.reserve(kBandBytes * bands.size());
    for (const Band& b : bands) bytes.insert(bytes.end(), b.begin(), b.end());
    return bytes;
}

const Section* section(int16_t kind) {
    if (kind < 0 || kind >= kKinds) return nullptr;
    return &kSections[size_t(kind)];
}

int bandByte(const Section& s, int k, BandField field) {
    if (s.output == 0) return kInputField[size_t(field)] + s.firstBand + k;
    // The two outputs alternate within each field's run: band 3 of output 2 lies at 1 + 2 x 3,
    // seven bytes past the field's first byte.
    return kOutputField[size_t(field)] + (s.output - 1) + 2 * (s.firstBand + k);
}

double peakScale(std::span<const double> coefficients) {
    // The extremes start from 0, so a set of one sign still measures its peak against silence.
    double lowest = 0.0, highest = 0.0;
    for (double c : coefficients) {
        lowest = std::min(lowest, c);
        highest = std::max(highest, c);
    }
    const double peak = std::max(-lowest, highest);
    // A set is lowered but never raised: a peak of 8 gives 0.5, a peak of 2 gives 1.
    return peak > kTapPeak ? kTapPeak / peak : 1.0;
}

Unfit checkFirUpload(std::span<const double> coefficients, size_t taps) {
    if (coefficients.size() > taps) return Unfit::TooManyTaps;
    // An infinite coefficient would bring peakScale to 0 and flatten the whole set, and a NaN
    // would be coded as a zero tap, so either one refuses the upload.
    for (double c : coefficients)
        if (!std::isfinite(c)) return Unfit::NonFinite;
    return Unfit::None;
}

std::vector<uint8_t> encodeFirUpload(std::span<const double> coefficients, size_t taps) {
    // One factor for the whole set keeps the proportions between the taps, which clipping single
    // taps would not.
    const double t = peakScale(coefficients);
    std::vector<uint8_t> bytes(kTapBytes * taps, 0);
    // A positive peak brought to exactly 4.0 lands one step above the largest tap; ValueToTap
    // saturates it to 7F FF FF rather than letting it wrap to -4.0.
    for (size_t j = 0; j < coefficients.size() && j < taps; ++j)
        TapToBytes(ValueToTap(t * coefficients[j]), bytes.data() + kTapBytes * j);
    return bytes;
}

std::optional<std::vector<double>> storedTapsToValues(std::span<const int32_t> stored) {
    std::vector<double> values;
    values.reserve(stored.size());
    for (int32_t v : stored) {
        // TapToValue looks at the low 24 bits alone, so without this test 0x1000000 would pass as
        // 0.0. One bad entry refuses the whole set.
        if (v < 0 || v > 0xFFFFFF) return std::nullopt;
        values.push_back(TapToValue(v));
    }
    return values;
}

std::optional<Band> correctionBand(int32_t frequency, int32_t gainCode, int32_t qCode, Unfit* why) {
    Unfit unfit = Unfit::None;
    if (frequency < 0 || frequency > 0xFFFF) unfit = Unfit::Frequency;
    else if (gainCode < 0 || gainCode > 0x7F) unfit = Unfit::GainCode;
    else if (qCode < 0 || qCode > 0xFF) unfit = Unfit::QCode;
    // The reason is written on success too, as None. When several values do not fit, the first in
    // the order frequency, gain, Q is the one named.
    if (why) *why = unfit;
    if (unfit != Unfit::None) return std::nullopt;
    return Band{0, uint8_t(frequency >> 8), uint8_t(frequency & 0xFF), uint8_t(qCode), uint8_t(gainCode)};
}

Unfit checkBands(std::span<const int32_t> freq, std::span<const int32_t> gainCode, std::span<const int32_t> qCode,
                 size_t count) {
    // The lengths are tested before the loop indexes the arrays. Entries past count are not looked
    // at.
    if (freq.size() < count || gainCode.size() < count || qCode.size() < count) return Unfit::BandArrays;
    Unfit why = Unfit::None;
    for (size_t k = 0; k < count; ++k)
        if (!correctionBand(freq[k], gainCode[k], qCode[k], &why)) return why;
    return Unfit::None;
}

Band bypassed(Band b) {
    // The low seven bits keep the gain code: 30 becomes 158, and a band already bypassed comes
    // back unchanged.
    b[GainCode] = uint8_t((b[GainCode] & 0x7F) | 0x80);
    return b;
}

std::optional<BandBeyondUnit> firstBandBeyondUnit(const Section& s, int unitKind, std::span<const int32_t> freq,
                                                  std::span<const int32_t> gainCode, std::span<const int32_t> qCode) {
    const std::vector<UnitValues::Field>& fields = UnitValues::satFields(unitKind);
    // The shortest array and the section's slots both limit k, so no array is read past its end
    // and bandByte stays within the section's own bands.
    const size_t bands = std::min({freq.size(), gainCode.size(), qCode.size(), size_t(std::max<int16_t>(s.maxBands, 0))});
    for (size_t k = 0; k < bands; ++k) {
        // A correction's band is a bell: its shape is always one a unit holds.
        const std::array<std::pair<BandField, int32_t>, 3> values{
            {{FreqHigh, freq[k]}, {QCode, qCode[k]}, {GainCode, gainCode[k]}}};
        for (const auto& [field, value] : values) {
            // FreqHigh stands for the whole frequency: a two-byte field is listed under its high
            // byte, so judge gets the value in Hz, unsplit.
            const int at = bandByte(s, int(k), field);
            const auto f = std::find_if(fields.begin(), fields.end(), [at](const UnitValues::Field& x) { return x.at == at; });
            // A byte without a ranged field is passed over.
            if (f != fields.end() && UnitValues::judge(*f, value)) return BandBeyondUnit{k, *f, value};
        }
    }
    return std::nullopt;
}

}  // namespace common::ZazPayload
