/*
 * Turns a tap set into the bytes of a .saf file and back, and saves a FIR of a device under a name
 * the user picks. BuildSafBytes and ReadSafFile mirror each other, so a change of layout has to be
 * made in both. SaveFIRToPC_SAT joins the tap count from the parameter image with the taps held in
 * FirTaps and writes what BuildSafBytes returns.
 */
#include "editor/sat/SafFile.h"

#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "platform/base/ByteStream.h"
#include "platform/packer/BlockPacker.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <limits>

namespace editor::SafFile {

namespace {
namespace SatParam = common::SatParam;

void warn(const char* text) {
    platform::showMessage(QString::fromUtf8(text), QStringLiteral("Save FIR"), platform::Buttons::Ok,
                          platform::Icon::Warning);
}

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

}  // namespace

// Both bounds in the header are the highest index of their array, not its size. Two taps give a
// bound of 6 and 7 raw bytes: the marker at 0, the taps at 1..3 and 4..6.
std::optional<std::vector<uint8_t>> BuildSafBytes(char marker, std::span<const int32_t> taps) {
    const size_t rawBound = 3 * taps.size();
    // The bound is stored as a signed 16-bit number: 10922 taps give 32766 and fit, 10923 give
    // 32769 and are refused.
    if (rawBound > size_t(std::numeric_limits<int16_t>::max())) return std::nullopt;
    std::vector<uint8_t> raw(rawBound + 1);
    raw[0] = uint8_t(marker);
    for (size_t k = 0; k < taps.size(); ++k) common::ZazPayload::TapToBytes(taps[k], raw.data() + 3 * k + 1);
    const std::vector<uint8_t> packed = platform::BlockPacker::pack(raw);
    // An empty result from the packer is refused here too, since 0 - 1 wraps to the largest
    // size_t.
    if (packed.size() - 1 > size_t(std::numeric_limits<int16_t>::max())) return std::nullopt;
    platform::ByteWriter w;
    w.i16(int16_t(rawBound));
    w.i16(int16_t(packed.size() - 1));
    w.bytes(packed.data(), packed.size());
    return std::move(w.data());
}

std::optional<Contents> ReadSafBytes(std::span<const uint8_t> file) { return ReadSafFile(file, kMaxTaps).contents; }

SafRead ReadSafFile(std::span<const uint8_t> file, int maxTaps) {
    maxTaps = std::clamp(maxTaps, 0, kMaxTaps);
    platform::ByteReader r(file);
    const int16_t rawBound = r.i16();
    const int16_t packedBound = r.i16();
    // A damaged header is ruled out before the tap limit is applied. With a limit of 1024, a bound
    // of 3075 means 1025 taps and reports too many, while 3076 is no multiple of 3 and counts as
    // damage.
    if (r.failed() || rawBound < 0 || packedBound < 0 || rawBound % 3 != 0) return {};
    if (rawBound / 3 > maxTaps) return {std::nullopt, true};
    // The length must match exactly, so trailing bytes are refused as well as missing ones.
    if (r.remaining() != size_t(packedBound) + 1) return {};
    const auto raw = platform::BlockPacker::unpack(file.subspan(r.position()), size_t(rawBound) + 1);
    // The exact size lets the marker and the tap loop below index raw without further checks.
    if (!raw || raw->size() != size_t(rawBound) + 1) return {};
    Contents c;
    c.marker = char((*raw)[0]);
    if (c.marker != 'A' && c.marker != 'S') return {};
    c.taps.resize(size_t(rawBound / 3));
    for (size_t k = 0; k < c.taps.size(); ++k) c.taps[k] = common::ZazPayload::TapFromBytes(raw->data() + 3 * k + 1);
    return {std::move(c), false};
}

// Arguments out of range return Cancelled before any dialog or message appears.
SaveResult SaveFIRToPC_SAT(int16_t device, int16_t channel, int16_t inputSet) {
    if (device < 1 || device > kMaxDevices || channel < 0 || channel > 2) return SaveResult::Cancelled;
    if (channel == 0 && inputSet != 0 && inputSet != 1) return SaveResult::Cancelled;

    platform::FileRequest request;
    request.save = true;
    request.filter = QStringLiteral("FIR (*.Saf)|*.saf");
    request.folder = QDir(programFolder()).filePath(QStringLiteral("FIR"));
    const auto choice = platform::fileDialogs().show(request);
    if (!choice || choice->path.isEmpty()) return SaveResult::Cancelled;

    const uint8_t* p = DeviceImages::state().SatParams[size_t(device)].data();
    const int hi =
        channel == 0 ? p[SatParam::InputFirTapsHigh + inputSet] : p[SatParam::OutputFirTapsHigh + channel - 1];
    const int lo = channel == 0 ? p[SatParam::InputFirTapsLow + inputSet] : p[SatParam::OutputFirTapsLow + channel - 1];
    // From 128 on, the high byte would make the count 32768 or more, beyond a signed 16-bit
    // number.
    if (hi >= 128) {
        warn("Can't save file, wrong number of Taps");
        return SaveResult::WrongTapCount;
    }
    const size_t count = size_t(hi * 256 + lo);
    auto& taps = FirTaps::state();
    std::span<const int32_t> set;
    if (channel == 0) set = taps.InputFirTaps[size_t(device)][size_t(inputSet)];
    else set = taps.OutputFirTaps[size_t(device)][size_t(channel - 1)];
    // The count is compared with the set first because first(count) is undefined beyond the span's
    // end. A count of 0 passes and gives a file holding just the marker.
    const auto bytes = count <= set.size()
                           ? BuildSafBytes(p[SatParam::InputFirSource] == 1 ? 'A' : 'S', set.first(count))
                           : std::nullopt;
    if (!bytes) {
        warn("Can't save file, wrong FIR Coefficients");
        return SaveResult::WrongCoefficients;
    }
    // Written whole under a temporary name: a failure leaves any earlier file as it was.
    QSaveFile out(choice->path);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(bytes->data()), qint64(bytes->size())) != qint64(bytes->size()) ||
        !out.commit()) {
        warn("Can't save file");
        return SaveResult::FileFailed;
    }
    return SaveResult::Saved;
}

}  // namespace editor::SafFile
