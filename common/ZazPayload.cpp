#include "common/ZazPayload.h"

#include "common/SatParamMap.h"

#include <algorithm>
#include <cmath>

namespace common::ZazPayload {
namespace {

namespace SP = SatParam;

constexpr std::array<Section, kKinds> kSections{{
    {SP::InputEqBypass, 0, -1, 0, 0, 0, 10, -1, 0},
    {SP::OutputEqBypass, 0, SP::OutputFirEnable, 0, 1, 0, 8, -1, 512},
    {SP::OutputEqBypass, 1, SP::OutputFirEnable, 1, 2, 0, 8, -1, 512},
    {SP::InputEqBypass, 1, SP::InputFirEnable, 0, 0, 10, 31, 0, 1024},
    {SP::InputEqBypass, 2, SP::InputFirEnable, 1, 0, 41, 10, 1, 1024},
}};

}  // namespace

double TapToValue(int32_t raw) {
    const int32_t pattern = raw & 0xFFFFFF;
    const int32_t signedValue = pattern >= 0x800000 ? pattern - 0x1000000 : pattern;
    return double(signedValue) / double(kTapOne);
}

int32_t ValueToTap(double value) {
    if (std::isnan(value)) return 0;
    const double scaled = std::nearbyint(value * double(kTapOne));
    if (scaled >= double(kTapMaxRaw)) return kTapMaxRaw;
    if (scaled <= -double(0x800000)) return kTapMinRaw;
    const int32_t v = int32_t(scaled);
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

}  // namespace common::ZazPayload
