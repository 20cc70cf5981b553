/*
 * Converts the wizard's impulse response, target and parameters to and from one binary image.
 * encode writes the fields back to back without tags, so decode must read them in the same order
 * and widths. decode yields a complete Contents or nothing.
 */
#include "editor/firwizard/WizardFile.h"

#include <algorithm>
#include <cmath>

#include "common/IrwFile.h"
#include "editor/devicemodel/FirEqTargetCodec.h"
#include "platform/base/ByteStream.h"

namespace editor::firwizard::WizardFile {

namespace {
// The count, the target, eight Integer and two Double parameters.
constexpr size_t kFixedBytes = 4 + DeviceImages::kFirEqTargetBytes + 8 * 2 + 2 * 8;
}

// Matches the highest last index decode accepts, kIrwMaxSamples - 1, at 8 bytes a sample.
int64_t largestFileBytes() { return 8 * int64_t(common::kIrwMaxSamples) + int64_t(kFixedBytes); }

std::vector<uint8_t> encode(const Contents& c) {
    platform::ByteWriter w;
    // Stored as the last index: 3 samples write 2, and an empty response writes -1, which decode
    // refuses.
    w.i32(int32_t(c.ir.size()) - 1);
    for (double v : c.ir) w.f64(v);
    const std::vector<uint8_t> target = DeviceImages::EncodeFirEqTarget(c.target);
    w.bytes(target.data(), target.size());
    w.i16(c.Precision);
    w.i16(c.MaxFreq);
    w.i16(c.SmoothCode);
    w.f64(c.LatencyMs);
    w.i16(c.FirMode);
    w.i16(c.TapsChoice);
    w.i16(c.MinFreq);
    w.i16(c.WinLenStep);
    w.i16(c.MaxBoostCode);
    w.f64(c.ZeroAdjustDb);
    return w.data();
}

std::optional<Contents> decode(std::span<const uint8_t> file) {
    platform::ByteReader r(file);
    const int32_t last = r.i32();
    if (r.failed() || last < 0 || last >= common::kIrwMaxSamples) return std::nullopt;
    // The count fixes the exact length, so last = 2 needs 24 bytes plus kFixedBytes; checking
    // first keeps a damaged count from sizing ir.
    if (file.size() != 8 * (size_t(last) + 1) + kFixedBytes) return std::nullopt;
    Contents c;
    c.ir.resize(size_t(last) + 1);
    for (double& v : c.ir) v = r.f64();
    const std::optional<DeviceImages::FirEqTarget> target = DeviceImages::readFirEqTarget(r);
    if (!target) return std::nullopt;
    c.target = *target;
    c.Precision = r.i16();
    c.MaxFreq = r.i16();
    c.SmoothCode = r.i16();
    c.LatencyMs = r.f64();
    c.FirMode = r.i16();
    c.TapsChoice = r.i16();
    c.MinFreq = r.i16();
    c.WinLenStep = r.i16();
    c.MaxBoostCode = r.i16();
    c.ZeroAdjustDb = r.f64();
    if (r.failed() || r.remaining() != 0) return std::nullopt;
    const auto finite = [](double v) { return std::isfinite(v); };
    // One NaN or infinity refuses the whole file; Integer parameters are returned as stored.
    if (!std::all_of(c.ir.begin(), c.ir.end(), finite) || !finite(c.LatencyMs) || !finite(c.ZeroAdjustDb))
        return std::nullopt;
    return c;
}

}  // namespace editor::firwizard::WizardFile
