/*
 * Moves a delay between the stored bytes, the window's whole and fine up-downs, and the device. On
 * the way out takeDelay prefers the up-downs to the bytes, and delayFrame builds the command from
 * the bytes; on the way in placeDelay sets the up-downs from the bytes. Because the up-downs win,
 * they must be set before a send whenever the bytes were changed elsewhere, and RefreshDelay_SAT
 * keeps that order. Both outputs share one set of controls.
 */
#include "editor/sat/ModEditSat.h"
#include "editor/sat/SatHelpers.h"
#include "editor/sat/ModEditSatSection.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/ModEditSatView.h"
#include "platform/base/Rounding.h"

#include <algorithm>
#include <cmath>

// Delays: whole milliseconds in two bytes (b, c) and fine steps of 1/48 ms (d), command 2. The
// input keeps them in 23..25, the outputs interleaved in 338 + o, 340 + o, 342 + o.
namespace editor::ModEditSat {

namespace {

using SatHelpers::params;

int16_t controlIndex(int16_t channel) { return channel == 0 ? 0 : 1; }

// The up-downs' view of stored bytes: held within their ranges.
DelaySteps stepsFromBytes(int16_t device, int16_t channel) {
    return FamilyValues::shownDelay(params(device).data(), delayBytes(channel), delayWholeLimit(channel));
}

std::array<uint8_t, 8> delayFrame(int16_t device, int16_t channel, int16_t) {
    const auto b = delayBytes(channel);
    const auto& p = params(device);
    // The bytes go out as stored, not as the held steps the up-downs show. Channel 2 gives 1, 1,
    // then b, c and d.
    return {uint8_t(channel == 0 ? 0 : 1), uint8_t(channel == 0 ? 0 : channel - 1), p[size_t(b[0])], p[size_t(b[1])],
            p[size_t(b[2])], 0, 0, 0};
}

SectionBytes sectionBytes(int16_t channel, int16_t) {
    if (!validChannel(channel)) return {};
    const auto b = delayBytes(channel);
    // Whole part first, then the fine byte. For channel 2, offset 1 in the layout above, these are
    // 339, 341 and 343.
    return {{int16_t(b[0]), int16_t(b[1]), int16_t(b[2])}, 3};
}

// The up-downs hold the delay.
void takeDelay(int16_t device, int16_t channel, int16_t) {
    const int16_t index = controlIndex(channel);
    DelaySteps delay = stepsFromBytes(device, channel);
    if (const auto controls = View::delayUpDowns(device, index)) delay = {(*controls)[0], (*controls)[1]};
    View::paintDelayText(device, index, delayText(delay, delayUnit(device)));
    if (channel == 0) View::paintDelayGroupOffset(device, FormatGroupDelayOffset_SAT(device, 0));
    // The bytes are still unchanged here, so the second reading gives what they showed before the
    // up-downs replaced it in delay; takeShownDelay gets both the old and the new steps.
    FamilyValues::takeShownDelay(params(device).data(), delayBytes(channel), stepsFromBytes(device, channel), delay);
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


}  // namespace







QString FormatGroupDelayOffset_SAT(int16_t device, int16_t channel) {
    if (channel != 0 || !validDevice(device)) return {};
    const auto& info = DeviceImages::state().SatInfoBlocks[size_t(device)];
    return groupDelayOffsetText(&info[common::Info::GroupDelay], delayUnit(device));
}


std::optional<DelaySteps> DelayEntry(const QString& text, int16_t channel, int16_t unit) {
    if (!validChannel(channel)) return std::nullopt;
    // The top is the whole limit plus 47 fine steps: 47/48 is 0.979, hence 300.979 and 40.979 ms.
    // The metre limits are the same times at 340 m/s, cut to three decimals: 40.979 * 0.34 =
    // 13.932.
    const DelayLimits limits{.milliseconds = channel == 0 ? 300.979 : 40.979,
                             .metres = channel == 0 ? 102.332 : 13.932,
                             .whole = delayWholeLimit(channel),
                             .carryFine = true};
    // The DelayLimits argument selects the other overload, so this is not a recursive call.
    return DelayEntry(text, limits, unit);
}

// Paints from the bytes alone; it neither moves the up-downs nor sends.
void ShowDelay_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !validChannel(channel)) return;
    View::paintDelayText(device, controlIndex(channel), delayText(stepsFromBytes(device, channel), delayUnit(device)));
    if (channel == 0) View::paintDelayGroupOffset(device, FormatGroupDelayOffset_SAT(device, 0));
}

void SendDelay_SAT(int16_t device, int16_t channel) { SendSection(kDelay, device, channel); }
void SyncDelay_SAT(int16_t device, int16_t channel) { SyncSection(kDelay, device, channel); }
void LinkDelay_SAT(int16_t device, int16_t channel) { LinkSection(kDelay, device, channel); }

void RefreshDelay_SAT(int16_t device, int16_t channel) {
    if (!validDevice(device) || !validChannel(channel)) return;
    // Has to come before the send, since takeDelay would otherwise read the old up-down values and
    // hand them on to be stored over the new bytes.
    placeDelay(device, channel, 0);
    SendDelay_SAT(device, channel);
    View::paintDelayUnitCaptions(device, delayUnitCaption(device));
}

}  // namespace editor::ModEditSat
