/*
 * Converts a response to the bytes of its file and back, and defines which values count as a
 * usable response. encodeIrFile checks only lengths, while decodeIrFile also applies
 * responseSound, so a response can encode and still be refused on reading. Writer and reader walk
 * the fields in the same order, and a change to one needs the same change in the other.
 */
#include "zaz/measure/IrFile.h"

#include "platform/base/ByteStream.h"

#include <algorithm>
#include <cmath>

namespace zaz {

// isfinite is needed beside the bound on frequencies, since infinity would pass f >= 0. Lengths
// are not compared, and empty arrays pass.
bool responseSound(const IrResponse& r) {
    const auto frequency = [](double f) { return std::isfinite(f) && f >= 0.0; };
    const auto magnitude = [](double m) { return std::isfinite(m) && std::fabs(m) <= kMostResponseDb; };
    const auto phase = [](double p) { return std::isfinite(p); };
    return std::all_of(r.freq.begin(), r.freq.end(), frequency) &&
           std::all_of(r.magnDb.begin(), r.magnDb.end(), magnitude) &&
           std::all_of(r.phaseDeg.begin(), r.phaseDeg.end(), phase);
}

// Compares exactly, without tolerance; a response holding a NaN does not even equal itself.
bool sameResponse(const IrResponse& a, const IrResponse& b) {
    return a.freq == b.freq && a.magnDb == b.magnDb && a.phaseDeg == b.phaseDeg;
}

std::optional<std::vector<uint8_t>> encodeIrFile(const IrResponse& response) {
    const size_t n = response.freq.size();
    // Refusing n == 0 also keeps n - 1 below from wrapping around.
    if (n == 0 || n > size_t(kIrFileMaxPoints) || response.magnDb.size() != n || response.phaseDeg.size() != n ||
        response.name.size() > 0xFFFF)
        return std::nullopt;
    platform::ByteWriter w;
    w.i16(kIrFileVersion);
    // The upper index, not the count: 3 points are stored as 2. With a name of 5 characters that
    // file takes 2 + 4 + 72 + 2 + 10 = 90 bytes.
    w.i32(int32_t(n - 1));
    for (const std::vector<double>* array : {&response.freq, &response.magnDb, &response.phaseDeg})
        for (double v : *array) w.f64(v);
    w.u16(uint16_t(response.name.size()));
    // Through uint8_t, so that 0xE9 is stored as 0x00E9; a sign-extended 0xFFE9 would be read back
    // as "?".
    for (char c : response.name) w.u16(uint8_t(c));
    return std::move(w.data());
}

std::optional<IrResponse> decodeIrFile(std::span<const uint8_t> bytes, IrFileError* error) {
    const auto fail = [error](IrFileError why) {
        if (error) *error = why;
        return std::optional<IrResponse>{};
    };
    if (error) *error = IrFileError::None;
    platform::ByteReader r(bytes);
    const int16_t version = r.i16();
    if (r.failed()) return fail(IrFileError::Short);
    if (version != kIrFileVersion) return fail(IrFileError::Version);
    const int32_t upper = r.i32();
    if (r.failed()) return fail(IrFileError::Short);
    // This bound also keeps the size computed from n small. An upper index of 2 gives n = 3 and
    // asks for 3 * 24 + 2 = 74 more bytes, the 2 being the name's count.
    if (upper < 0 || upper >= kIrFileMaxPoints) return fail(IrFileError::Count);
    const size_t n = size_t(upper) + 1;
    // The count is checked against the bytes before anything is allocated.
    if (r.remaining() < n * 24 + 2) return fail(IrFileError::Short);
    IrResponse out;
    for (std::vector<double>* array : {&out.freq, &out.magnDb, &out.phaseDeg}) {
        array->resize(n);
        for (double& v : *array) v = r.f64();
    }
    const uint16_t count = r.u16();
    // Checked before the name is read, so a count larger than the rest of the file is reported as
    // Name and not as Short.
    if (r.remaining() < size_t(count) * 2) return fail(IrFileError::Name);
    out.name.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t code = r.u16();
        out.name.push_back(code > 255 ? '?' : char(code));
    }
    if (r.failed()) return fail(IrFileError::Short);
    // Judged last, on complete arrays, so Values means the layout was right and only the numbers
    // were refused.
    if (!responseSound(out)) return fail(IrFileError::Values);
    return out;
}

}  // namespace zaz
