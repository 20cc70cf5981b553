/*
 * Turns impulse responses into file bytes and back, checking the stored index before any samples
 * are allocated.
 */
#include "common/IrwFile.h"

#include "platform/base/ByteStream.h"

namespace common {

std::vector<uint8_t> encodeIrw(const std::vector<double>& ir) {
    platform::ByteWriter w;
    // An empty response stores -1, which decodeIrw rejects.
    w.i32(int32_t(ir.size()) - 1);
    for (double v : ir) w.f64(v);
    return std::move(w.data());
}

std::optional<std::vector<double>> decodeIrw(std::span<const uint8_t> bytes) {
    if (bytes.size() < 10) return std::nullopt;
    platform::ByteReader r(bytes);
    const int32_t last = r.i32();
    if (last < 0 || last >= kIrwMaxSamples) return std::nullopt;
    const size_t count = size_t(last) + 1;
    // Ten bytes pass the first check but leave 6 here, too few for one sample.
    if (r.remaining() < 8 * count) return std::nullopt;
    std::vector<double> ir(count);
    for (double& v : ir) v = r.f64();
    return ir;
}

}  // namespace common
