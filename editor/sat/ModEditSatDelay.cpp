#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatSection.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/sat/EditViewState.h"
#include "editor/sat/ModEditSatView.h"
#include "platform/base/Rounding.h"

#include <algorithm>
#include <cmath>

// Delays: whole milliseconds in two bytes (b, c) and fine steps of 1/48 ms (d), command 2. The
// input keeps them in 23..25, the outputs interleaved in 338 + o, 340 + o, 342 + o.
namespace editor::ModEditSat {

namespace {

// One sample at 48 kHz as the devices and the stored texts have always counted it.
constexpr double kStepMs = 0.02083334;
constexpr int16_t kFineMax = kDelayFineMax;

auto& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }

int16_t controlIndex(int16_t channel) { return channel == 0 ? 0 : 1; }

// The up-downs' view of stored bytes: held within their ranges.
DelaySteps stepsFromBytes(int16_t device, int16_t channel) {
    const auto b = delayBytes(channel);
    const auto& p = params(device);
    return {int16_t(std::min<int>(p[size_t(b[0])] * 256 + p[size_t(b[1])], delayWholeLimit(channel))),
            int16_t(std::min<int>(p[size_t(b[2])], kFineMax))};
}

std::array<uint8_t, 8> delayFrame(int16_t device, int16_t channel, int16_t) {
    const auto b = delayBytes(channel);
    const auto& p = params(device);
    return {uint8_t(channel == 0 ? 0 : 1), uint8_t(channel == 0 ? 0 : channel - 1), p[size_t(b[0])], p[size_t(b[1])],
            p[size_t(b[2])], 0, 0, 0};
}

SectionBytes sectionBytes(int16_t channel, int16_t) {
    if (!validChannel(channel)) return {};
    const auto b = delayBytes(channel);
    return {{int16_t(b[0]), int16_t(b[1]), int16_t(b[2])}, 3};
}

// The up-downs hold the delay.
void takeDelay(int16_t device, int16_t channel, int16_t) {
    const int16_t index = controlIndex(channel);
    DelaySteps delay = stepsFromBytes(device, channel);
    if (const auto controls = View::delayUpDowns(device, index)) delay = {(*controls)[0], (*controls)[1]};
    View::paintDelayText(device, index, delayText(delay, delayUnit(device)));
    if (channel == 0) View::paintDelayGroupOffset(device, FormatGroupDelayOffset_SAT(device, 0));
    const auto b = delayBytes(channel);
    auto& p = params(device);
    p[size_t(b[0])] = uint8_t((delay.whole >> 8) & 0xFF);
    p[size_t(b[1])] = uint8_t(delay.whole & 0xFF);
    p[size_t(b[2])] = uint8_t(delay.fine);
}

void placeDelay(int16_t device, int16_t channel, int16_t) {
    const DelaySteps shown = stepsFromBytes(device, channel);
    View::setDelayUpDowns(device, controlIndex(channel), shown.whole, shown.fine);
}

const Section kDelay{.bytes = sectionBytes,
                     .syncWhileOpen = true,
                     .shownOn = ShownOn::InputAlways,
                     .command = common::Protocol::kCmdDelay,
                     .frame = delayFrame,
                     .take = takeDelay,
                     .place = placeDelay,
                     .syncShow = [](int16_t d, int16_t c, int16_t) { RefreshDelay_SAT(d, c); }};

QString cutText(double value, int16_t unit) {
    const double k = unit == 1 ? 340.0 : 1000.0;
    return decimalText(0.001 * std::floor(k * value));
}

}  // namespace

std::array<int, 3> delayBytes(int16_t channel) {
    namespace SatParam = common::SatParam;
    if (channel == 0) return {SatParam::InputDelay, SatParam::InputDelay + 1, SatParam::InputDelay + 2};
    const int o = channel - 1;
    return {SatParam::OutputDelay + o, SatParam::OutputDelay + 2 + o, SatParam::OutputDelay + 4 + o};
}

int16_t delayWholeLimit(int16_t channel) { return channel == 0 ? 300 : 40; }

int16_t storedDelayUnit(int16_t device) {
    const ViewStates::EditViewState* view = ViewStates::record(device);
    return view && view->ViewWords[ViewStates::kDelayUnitWord] == 1 ? 1 : 0;
}

int16_t delayUnit(int16_t device) { return hooks().delayUnit(device) == 1 ? 1 : 0; }

QString delayUnitCaption(int16_t device) {
    const bool chinese = globals().LanguageFlag == 1;
    const bool metres = delayUnit(device) == 1;
    return (chinese ? QStringLiteral("延时 ") : QStringLiteral("DELAY ")) +
           (metres ? QStringLiteral("[m]") : QStringLiteral("[ms]"));
}

QString delayText(DelaySteps delay, int16_t unit) {
    // Single precision as the text was always made, so a value cut at 1 us cuts the same way.
    const float t = float(delay.whole) + float(kStepMs) * float(delay.fine);
    const float k = unit == 1 ? 340.0f : 1000.0f;
    return decimalText(0.001 * std::floor(double(k * t)));
}

QString groupDelayOffsetText(const uint8_t* offset, int16_t unit) {
    const double ms = (offset[0] * 12288.0 + offset[1] * 48.0 + offset[2]) * kStepMs;
    if (ms == 0) return {};
    return QStringLiteral("+") + cutText(ms, unit);
}

QString FormatGroupDelayOffset_SAT(int16_t device, int16_t channel) {
    if (channel != 0 || !validDevice(device)) return {};
    const auto& info = DeviceImages::state().SatInfoBlocks[size_t(device)];
    return groupDelayOffsetText(&info[common::Info::GroupDelay], delayUnit(device));
}

std::optional<DelaySteps> DelayEntry(const QString& text, const DelayLimits& limits, int16_t unit) {
    const QString first = text.trimmed().section(QLatin1Char(' '), 0, 0);
    const std::optional<double> typed = parseEntryNumber(first);
    if (!typed) return std::nullopt;
    double v = *typed;
    if (unit == 1) v = std::min(v, limits.metres) / 0.34;
    v = std::min(v, limits.milliseconds);
    // A negative delay cannot be set: it is taken as none rather than as its fraction.
    if (v <= 0) return DelaySteps{};
    int whole = int(std::floor(v));
    int fine = int(platform::roundHalfEven((v - whole) / kStepMs));
    // Steps that round to a whole millisecond carry into it where the unit takes them so.
    if (fine >= 48 && limits.carryFine) {
        whole += 1;
        fine = 0;
    }
    if (whole > limits.whole) {
        whole = limits.whole;
        fine = kFineMax;
    }
    return DelaySteps{int16_t(whole), int16_t(std::clamp(fine, 0, int(kFineMax)))};
}

std::optional<DelaySteps> DelayEntry(const QString& text, int16_t channel, int16_t unit) {
    if (!validChannel(channel)) return std::nullopt;
    const DelayLimits limits{.milliseconds = channel == 0 ? 300.979 : 40.979,
                             .metres = channel == 0 ? 102.332 : 13.932,
                             .whole = delayWholeLimit(channel),
                             .carryFine = true};
    return DelayEntry(text, limits, unit);
}

void ShowDelay_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !validChannel(channel)) return;
    const auto b = delayBytes(channel);
    const auto& p = params(device);
    const DelaySteps stored{int16_t(p[size_t(b[0])] * 256 + p[size_t(b[1])]), int16_t(p[size_t(b[2])])};
    View::paintDelayText(device, controlIndex(channel), delayText(stored, delayUnit(device)));
    if (channel == 0) View::paintDelayGroupOffset(device, FormatGroupDelayOffset_SAT(device, 0));
}

void SendDelay_SAT(int16_t device, int16_t channel) { SendSection(kDelay, device, channel); }
void SyncDelay_SAT(int16_t device, int16_t channel) { SyncSection(kDelay, device, channel); }
void LinkDelay_SAT(int16_t device, int16_t channel) { LinkSection(kDelay, device, channel); }

void RefreshDelay_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !validChannel(channel)) return;
    placeDelay(device, channel, 0);
    SendDelay_SAT(device, channel);
    View::paintDelayUnitCaptions(device, delayUnitCaption(device));
}

}  // namespace editor::ModEditSat
