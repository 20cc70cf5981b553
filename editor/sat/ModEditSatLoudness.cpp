#include "editor/sat/ModEditSat.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/sat/ModEditSatView.h"
#include "editor/transport/ModTxRx.h"

#include <algorithm>
#include <cmath>

// The loudness filter (command 16: Lo-Boost with its OFF bit in 30, Hi-Boost in 29) and the gains
// of the two input sources (command 11, which always carries the source bits of 17 and both
// gains). The switch lives in the image, the percentages and the source gains on the window's
// controls; Send joins them.
namespace editor::ModEditSat {

namespace {
namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;

constexpr uint8_t kLoudnessOff = 0x80;

auto& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }
const auto& readback(int16_t device) { return DeviceImages::state().SatReadback[size_t(device)]; }
bool validSource(int16_t source) { return source == 0 || source == 1; }

// Where the sliders stand for the stored bytes; only bits 0..6 of 30 place the Lo-Boost slider.
std::array<int16_t, 2> loudnessPositions(int16_t device) {
    const auto& p = params(device);
    return {positionOfIndex(p[SatParam::LoudnessLow] & 0x7F, kLoudnessSliderMax),
            positionOfIndex(p[SatParam::LoudnessHigh], kLoudnessSliderMax)};
}

void sendLoudness(int16_t device) {
    const auto& p = params(device);
    ModTxRx::TxCommand(device, Protocol::kCmdLoudness, 0, p[SatParam::LoudnessLow], p[SatParam::LoudnessHigh], 0, 0, 0,
                       0, 0);
}

void sendSources(int16_t device) {
    const auto& p = params(device);
    ModTxRx::TxCommand(device, Protocol::kCmdInputSource, 0, p[SatParam::InputSource], p[SatParam::SourceGain],
                       p[SatParam::SourceGain + 1], 0, 0, 0, 0);
}

}  // namespace

void SendLoudnessFilter_SAT(int16_t device) {
    if (!validDevice(device)) return;
    auto& p = params(device);
    const bool off = (p[SatParam::LoudnessLow] & kLoudnessOff) != 0;
    const std::array<int16_t, 2> positions = View::loudnessSliders(device).value_or(loudnessPositions(device));
    View::paintLoudness(device, off);
    p[SatParam::LoudnessLow] =
        uint8_t(std::clamp(kLoudnessSliderMax - positions[0], 0, 100) + (off ? kLoudnessOff : 0));
    p[SatParam::LoudnessHigh] = uint8_t(std::clamp(kLoudnessSliderMax - positions[1], 0, 100));
    sendLoudness(device);
}

void SyncLoudnessFilter_SAT(int16_t device) {
    // The automatic update calls it only while the window is open: no guard of its own.
    if (!validDevice(device)) return;
    auto& live = params(device);
    const auto& next = readback(device);
    if (live[SatParam::LoudnessHigh] == next[SatParam::LoudnessHigh] &&
        live[SatParam::LoudnessLow] == next[SatParam::LoudnessLow])
        return;
    live[SatParam::LoudnessHigh] = next[SatParam::LoudnessHigh];
    live[SatParam::LoudnessLow] = next[SatParam::LoudnessLow];
    View::setLoudnessSliders(device, loudnessPositions(device));
    SendLoudnessFilter_SAT(device);
}

void LinkLoudnessFilter_SAT(int16_t device) {
    ForEachLinkedDevice(device, {}, [device](int16_t t) {
        params(t)[SatParam::LoudnessHigh] = params(device)[SatParam::LoudnessHigh];
        params(t)[SatParam::LoudnessLow] = params(device)[SatParam::LoudnessLow];
        if (Devices::record(t).EditWindowOpen != 0) {
            View::setLoudnessSliders(t, loudnessPositions(t));
            SendLoudnessFilter_SAT(t);
        } else {
            sendLoudness(t);
        }
    });
}

void SendSourceGain_SAT(int16_t device, int16_t source) {
    if (!validDevice(device) || !validSource(source)) return;
    auto& p = params(device);
    const size_t byte = size_t(SatParam::SourceGain + source);
    const int16_t code = View::sourceGainUpDown(device, source).value_or(p[byte]);
    p[byte] = uint8_t(std::clamp<int>(code, 0, 255));
    View::paintSourceGainText(device, source, gainText(p[byte]));
    sendSources(device);
}

void SyncSourceGain_SAT(int16_t device, int16_t source) {
    if (!validDevice(device) || !validSource(source) || Devices::record(device).InUse != -1 || !windowOpen(device))
        return;
    const size_t byte = size_t(SatParam::SourceGain + source);
    if (params(device)[byte] == readback(device)[byte]) return;
    params(device)[byte] = readback(device)[byte];
    View::setSourceGainUpDown(device, source, params(device)[byte]);
    SendSourceGain_SAT(device, source);
}

void LinkSourceGain_SAT(int16_t device, int16_t source) {
    if (!validSource(source)) return;
    const size_t byte = size_t(SatParam::SourceGain + source);
    // The second source's gain only goes where that source is the same one (DANTE).
    ForEachLinkedDevice(device, {.secondSourceOnly = source == 1}, [device, source, byte](int16_t t) {
        params(t)[byte] = params(device)[byte];
        if (Devices::record(t).EditWindowOpen != 0) {
            View::setSourceGainUpDown(t, source, params(t)[byte]);
            SendSourceGain_SAT(t, source);
        } else {
            sendSources(t);
        }
    });
}

// ---- Typed entries ---------------------------------------------------------------------------

namespace {

// Holds x within lo..hi; the field shows the limit it was held at.
Entry held(double& x, double lo, double hi, const QString& loText, const QString& hiText) {
    Entry entry;
    if (x > hi) {
        x = hi;
        entry.clampedText = hiText;
    } else if (x < lo) {
        x = lo;
        entry.clampedText = loText;
    }
    return entry;
}

int16_t levelCodeOf(double db, int16_t top) {
    if (db <= -90.5) return 0;
    return int16_t(std::clamp<long>(std::lround(ParamBytes::DbToLevelCode(db, top)), 0, top));
}

}  // namespace

std::optional<Entry> InputGainEntry(const QString& text) {
    std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry = held(*x, -90.5, 12, decimalText(-90.5), QStringLiteral("12"));
    entry.index = levelCodeOf(*x, kGainFaderMax - 1);
    return entry;
}

std::optional<Entry> SourceGainEntry(const QString& text) {
    std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry = held(*x, -90.5, 0, decimalText(-90.5), QStringLiteral("0"));
    entry.index = levelCodeOf(*x, kSourceGainMax);
    return entry;
}

std::optional<Entry> LoudnessEntry(const QString& text) {
    std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry = held(*x, 0, 100, QStringLiteral("0"), QStringLiteral("100"));
    entry.index = int16_t(std::floor(*x));
    return entry;
}

}  // namespace editor::ModEditSat
