/*
 * Converts a FIR EQ target to and from its flat byte record. Writer and reader must list the
 * fields in the same order and widths, since the record carries no tags: smoothing type, band
 * types, frequencies, Qs, gains, bypass.
 */
#include "editor/devicemodel/FirEqTargetCodec.h"

#include "platform/base/ByteStream.h"

#include <cmath>

namespace editor::DeviceImages {

std::vector<uint8_t> EncodeFirEqTarget(const FirEqTarget& t) {
    platform::ByteWriter w;
    w.i16(t.EqSmoothType);
    for (int16_t v : t.BandType) w.i16(v);
    for (double v : t.BandFreq) w.f64(v);
    for (double v : t.BandQ) w.f64(v);
    for (double v : t.BandGain) w.f64(v);
    w.i16(t.EqBypass);
    return std::move(w.data());
}

std::optional<FirEqTarget> readFirEqTarget(platform::ByteReader& r) {
    FirEqTarget t;
    t.EqSmoothType = r.i16();
    for (auto& v : t.BandType) v = r.i16();
    for (auto& v : t.BandFreq) v = r.f64();
    for (auto& v : t.BandQ) v = r.f64();
    for (auto& v : t.BandGain) v = r.f64();
    t.EqBypass = r.i16();
    // Checked before the values are used, so a record that ends early is rejected whole.
    if (r.failed()) return std::nullopt;
    // A number that is no number would reach the designer and every graph of the target, from
    // whichever file the record came.
    for (const auto* values : {&t.BandFreq, &t.BandQ, &t.BandGain})
        for (double v : *values)
            if (!std::isfinite(v)) return std::nullopt;
    return t;
}

std::optional<FirEqTarget> DecodeFirEqTargetFile(std::span<const uint8_t> file) {
    // A file must be exactly one record; readFirEqTarget itself does not look at bytes that
    // follow.
    if (file.size() != kFirEqTargetBytes) return std::nullopt;
    platform::ByteReader r(file);
    return readFirEqTarget(r);
}

}  // namespace editor::DeviceImages
