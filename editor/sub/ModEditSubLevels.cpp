/*
 * Moves a SUB's gain, mute, polarity and delay between the window's controls, the stored parameter
 * bytes and the command frames. Each of the four is described once as a Section, which the Send,
 * Sync and Link functions hand to ParamSections with a channel, 0 for the input and 1 for the
 * output. The section's hooks do the local work: take brings control values into the image and
 * paints them, place puts the image back into the controls. All of them share the image behind
 * subParams, so code that changes a stored gain or delay must place the open controls before
 * sending, or their old values are taken instead.
 */
#include "editor/sub/ModEditSub.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/sub/ModEditSubSection.h"
#include "editor/sub/ModEditSubView.h"

#include <algorithm>

// Gain (command 1), mute (command 3), polarity (command 4) and delays (command 2) of a SUB. One
// gain fader serves both pages; mute and polarity are whole bytes of the input.
namespace editor::ModEditSub {

namespace {

namespace SubParam = common::SubParam;
namespace Protocol = common::Protocol;

constexpr int16_t kFineMax = FamilyValues::kDelayFineMax;

// Fills the first three of the eight frame bytes and leaves the rest zero; the delay needs five
// and builds its own frame.
std::array<uint8_t, 8> frameOf(uint8_t p1, uint8_t p2, uint8_t p3) { return {p1, p2, p3, 0, 0, 0, 0, 0}; }

// ---- Gain ----------------------------------------------------------------------------------------

SectionBytes gainBytes(int16_t channel, int16_t) {
    // An empty result tells the section that there is no byte for this channel, and the check
    // keeps a bad channel away from gainByte.
    if (!validSubChannel(channel)) return {};
    return {{int16_t(gainByte(channel))}, 1};
}

// The fader holds the gain; an input gain also moves the group windows' faders.
void takeGain(int16_t device, int16_t channel, int16_t) {
    auto& p = subParams(device);
    const int byte = gainByte(channel);
    const int stored = p[size_t(byte)];
    const int16_t placed = FamilyValues::positionOfIndex(stored, kGainFaderMax);
    // Without a window the position comes from the stored gain itself, so the section also works
    // from the image alone.
    const int16_t position = View::gainFader(device).value_or(placed);
    // The scale runs backwards: the top position kGainFaderMax gives code 0, and five steps lower
    // gives code 5. Positions 1 and 0 both give kGainFaderMax - 1, because the clamp stops there.
    const int code = std::clamp(kGainFaderMax - position, 0, kGainFaderMax - 1);
    // A gain the unit holds above the fader's top shows there and stays until the fader moves.
    p[size_t(byte)] = uint8_t(FamilyValues::keptUnlessMoved(stored, placed, position, code));
    View::paintGain(device, position, FamilyValues::gainText(code));
    // Has to follow the store above, because ShowGain_SUB reads the input gain back from the
    // image.
    if (channel == 0) ShowGain_SUB(device);
}

// Moves the fader to the stored gain with its signals blocked. Both pages share the one fader, so
// this is right only while channel is the page being edited.
void placeGain(int16_t device, int16_t channel, int16_t) {
    View::setGainFader(device, FamilyValues::positionOfIndex(subParams(device)[size_t(gainByte(channel))], kGainFaderMax));
}

// Here t is the device that took the linked gain. An input gain goes on to the group display
// whether or not it is shown, while an output gain only redraws the graph, and only when shown is
// set.
void afterGainLink(int16_t, int16_t t, int16_t channel, int16_t, bool shown) {
    if (channel == 0) ShowGain_SUB(t);
    else if (shown) graphs::RefreshGraph(t, channel);
}

// The frame carries the channel, a zero and the gain code, so an output gain of code 12 goes out
// as 1, 0, 12 and five zeros. No shownOn is set, unlike for mute, polarity and delay: the single
// fader holds one page's gain at a time.
const Section kGain{.image = &ParamSections::kSubParamImage,
                    .bytes = gainBytes,
                    .syncWhileOpen = true,
                    .link = kSubLink,
                    .command = Protocol::kCmdGain,
                    .frame = [](int16_t d, int16_t c,
                                int16_t) { return frameOf(uint8_t(c), 0, subParams(d)[size_t(gainByte(c))]); },
                    .take = takeGain,
                    .place = placeGain,
                    .afterLink = afterGainLink};

// ---- Mute and polarity ---------------------------------------------------------------------------

int16_t muteOf(int16_t device) { return subParams(device)[SubParam::InputMute]; }
int16_t polarityOf(int16_t device) { return subParams(device)[SubParam::InputPolarity]; }

// One mute byte answers for both pages.
const Section kMute{.image = &ParamSections::kSubParamImage,
                    .bytes = [](int16_t c, int16_t) -> SectionBytes {
                        // Both channels name the same byte and produce the same frame, so muting
                        // from the output page changes the input's mute.
                        if (!validSubChannel(c)) return {};
                        return {{SubParam::InputMute}, 1};
                    },
                    .syncWhileOpen = true,
                    .shownOn = ShownOn::AnyPage,
                    .link = kSubLink,
                    .command = Protocol::kCmdMute,
                    .frame = [](int16_t d, int16_t, int16_t) { return frameOf(0, 0, uint8_t(muteOf(d))); },
                    .take = [](int16_t d, int16_t c, int16_t) { ShowMute_SUB(d, c, muteOf(d)); },
                    // A mute taken from the unit is shown; sending it back would be pointless.
                    .syncShow = [](int16_t d, int16_t c, int16_t) { ShowMute_SUB(d, c, muteOf(d)); }};

// The input alone has a polarity; a taken or linked one goes through any open window, and the
// graph follows while the INPUT page shows it.
const Section kPolarity{.image = &ParamSections::kSubParamImage,
                        .bytes = [](int16_t c, int16_t) -> SectionBytes {
                            if (c != 0) return {};
                            return {{SubParam::InputPolarity}, 1};
                        },
                        .syncWhileOpen = true,
                        .shownOn = ShownOn::AnyPage,
                        .link = kSubLink,
                        .command = Protocol::kCmdPolarity,
                        .frame = [](int16_t d, int16_t c,
                                    int16_t) { return frameOf(0, uint8_t(c), uint8_t(polarityOf(d))); },
                        .take = [](int16_t d, int16_t c, int16_t) { ShowPolarity_SUB(d, c, polarityOf(d), 0); },
                        .redrawsGraph = true};

// ---- Delay ---------------------------------------------------------------------------------------

int delayFirstByte(int16_t channel) { return channel == 0 ? SubParam::InputDelay : SubParam::OutputDelay; }

// A delay is three bytes in a row starting at delayFirstByte; the frame, placedDelay and takeDelay
// rely on the same layout.
SectionBytes delayBytes(int16_t channel, int16_t) {
    if (!validSubChannel(channel)) return {};
    const auto b = int16_t(delayFirstByte(channel));
    return {{b, int16_t(b + 1), int16_t(b + 2)}, 3};
}

// The up-downs' view of stored bytes: held within what the channel's controls can take.
DelaySteps placedDelay(int16_t device, int16_t channel) {
    const int b = delayFirstByte(channel);
    return FamilyValues::shownDelay(subParams(device).data(), {b, b + 1, b + 2}, delayWholeLimit(channel));
}

// Both ends count as valid: whole from 0 to the channel's limit, fine from 0 to kFineMax.
bool delayFits(DelaySteps delay, int16_t channel) {
    return delay.whole >= 0 && delay.whole <= delayWholeLimit(channel) && delay.fine >= 0 && delay.fine <= kFineMax;
}

// The up-downs of an open window win over the image; without a window the stored delay stands in
// for them.
DelaySteps controlDelay(int16_t device, int16_t channel) {
    if (const auto controls = View::delayUpDowns(device, channel)) return {(*controls)[0], (*controls)[1]};
    return placedDelay(device, channel);
}

// Paints from the controls first and stores last. placedDelay is worked out before the bytes
// change, so takeShownDelay receives both what the old bytes showed and what the controls hold
// now.
void takeDelay(int16_t device, int16_t channel, int16_t) {
    const DelaySteps delay = controlDelay(device, channel);
    View::paintDelayText(device, channel, FamilyValues::delayText(delay, FamilyValues::delayUnit(device)));
    if (channel == 0) View::paintDelayGroupOffset(device, FormatGroupDelayOffset_SUB(device, 0));
    const int b = delayFirstByte(channel);
    FamilyValues::takeShownDelay(subParams(device).data(), {b, b + 1, b + 2}, placedDelay(device, channel), delay);
}

void placeDelay(int16_t device, int16_t channel, int16_t) {
    const DelaySteps shown = placedDelay(device, channel);
    View::setDelayUpDowns(device, channel, shown.whole, shown.fine);
}

// A taken output delay waits for its page; the input's frame is shown whichever page is.
void syncShowDelay(int16_t device, int16_t channel, int16_t) {
    if (channel == 1 && EditState::editPage(device) != 1) return;
    // This ends in a send as well as placing the controls, so for a delay that came from the unit
    // the caller has to hold sending back.
    RefreshDelay_SUB(device, channel);
}

const Section kDelay{.image = &ParamSections::kSubParamImage,
                     .bytes = delayBytes,
                     .syncWhileOpen = true,
                     .shownOn = ShownOn::AnyPage,
                     .link = kSubLink,
                     .command = Protocol::kCmdDelay,
                     .frame =
                         [](int16_t d, int16_t c, int16_t) {
                             // The stored bytes go out raw rather than through DelaySteps, so a
                             // value beyond the controls' range that the image kept is sent
                             // unchanged.
                             const auto& p = subParams(d);
                             const int b = delayFirstByte(c);
                             return std::array<uint8_t, 8>{uint8_t(c), 0, p[size_t(b)], p[size_t(b + 1)],
                                                           p[size_t(b + 2)], 0, 0, 0};
                         },
                     .take = takeDelay,
                     .place = placeDelay,
                     .syncShow = syncShowDelay};

}  // namespace

// One callback is enough to prove a link. A SUB that shares two link bits calls back twice, which
// just sets the flag again.
bool IsSubLinked(int16_t device) {
    bool linked = false;
    ModLinkCopy::ForEachLinkedDevice(device, kSubLink, [&](int16_t) { linked = true; });
    return linked;
}


void ShowGroupGainOffset_SUB(int16_t device) {
    if (!validSubDevice(device)) return;
    // Only page 0, the input's, shows a group gain offset; on the other page nullopt hides the
    // label.
    if (EditState::editPage(device) != 0) {
        View::paintGroupGainOffset(device, std::nullopt);
        return;
    }
    View::paintGroupGainOffset(
        device, FamilyValues::groupGainOffsetText(DeviceImages::state().SubInfoBlocks[size_t(device)][common::Info::GroupGain]));
}

// Takes the gain from the image and not from the fader, which may be holding the output's gain.
void ShowGain_SUB(int16_t device) {
    if (validSubDevice(device)) FamilyValues::paintGroupMemberGain(device, subParams(device)[SubParam::InputGain]);
}

void SendGain_SUB(int16_t device, int16_t channel, int16_t) { ParamSections::SendSection(kGain, device, channel); }
void SyncGain_SUB(int16_t device, int16_t channel, int16_t) { ParamSections::SyncSection(kGain, device, channel); }
void SendStoredGain_SUB(int16_t device, int16_t channel) {
    if (!validSubDevice(device) || !validSubChannel(channel)) return;
    if (View::windowOf(device) && EditState::editPage(device) == channel) {
        // The fader is placed before the send because takeGain reads it; otherwise its old
        // position would be stored over the gain that is meant to go out.
        placeGain(device, channel, 0);
        SendGain_SUB(device, channel, 0);
        return;
    }
    // Here the fader is absent or holds the other page's gain, so it is not placed. An input gain
    // still has to reach the group display, hence the separate call.
    ParamSections::TransmitSection(kGain, device, channel);
    if (channel == 0) ShowGain_SUB(device);
}

void LinkGain_SUB(int16_t device, int16_t channel) { ParamSections::LinkSection(kGain, device, channel); }

// Paints this window alone, without the group refresh that ShowMute_SUB adds. Only the value 1
// counts as muted.
void ShowGroupMute_SUB(int16_t device, int16_t, int16_t muted) {
    if (validSubDevice(device)) View::paintMute(device, muted == 1);
}

void ShowMute_SUB(int16_t device, int16_t channel, int16_t muted) {
    if (!validSubDevice(device)) return;
    ShowGroupMute_SUB(device, channel, muted);
    FamilyValues::hooks().refreshGroupMuteState();
}

void SendMute_SUB(int16_t device, int16_t channel) { ParamSections::SendSection(kMute, device, channel); }
void SyncMute_SUB(int16_t device, int16_t channel) { ParamSections::SyncSection(kMute, device, channel); }
void LinkMute_SUB(int16_t device, int16_t channel) { ParamSections::LinkSection(kMute, device, channel); }

// Only paints: the image stays as it is, and redrawing the graph is left to the section's
// redrawsGraph. Only the value 1 shows as inverted.
void ShowPolarity_SUB(int16_t device, int16_t, int16_t inverted, int16_t) {
    if (validSubDevice(device)) View::paintPolarity(device, inverted == 1);
}

void SendPolarity_SUB(int16_t device, int16_t channel) { ParamSections::SendSection(kPolarity, device, channel); }
void SyncPolarity_SUB(int16_t device, int16_t channel) { ParamSections::SyncSection(kPolarity, device, channel); }
void LinkPolarity_SUB(int16_t device, int16_t channel) { ParamSections::LinkSection(kPolarity, device, channel); }


// The millisecond limits are 200 or 40 whole milliseconds plus 47 of 48 fine steps: 47 / 48 is
// 0.979, which gives 200.979 and 40.979. The metre limits are the same delays at about 0.34 m per
// millisecond, so 200.979 ms becomes 68.332 m. A channel other than 0 or 1 gives nullopt.
std::optional<DelaySteps> DelayEntry_SUB(const QString& text, int16_t channel, int16_t unit) {
    if (!validSubChannel(channel)) return std::nullopt;
    // Fine steps that round to 48 stay at 47: the entry never moves the whole milliseconds.
    const FamilyValues::DelayLimits limits{.milliseconds = channel == 0 ? 200.979 : 40.979,
                                         .metres = channel == 0 ? 68.332 : 13.932,
                                         .whole = delayWholeLimit(channel),
                                         .carryFine = false};
    return FamilyValues::DelayEntry(text, limits, unit);
}

// The offset comes from the SUB's info block, not from its parameter bytes. The output has none,
// so channel 1 gets an empty text, as does a device out of range.
QString FormatGroupDelayOffset_SUB(int16_t device, int16_t channel) {
    if (channel != 0 || !validSubDevice(device)) return {};
    const auto& info = DeviceImages::state().SubInfoBlocks[size_t(device)];
    return FamilyValues::groupDelayOffsetText(&info[common::Info::GroupDelay], FamilyValues::delayUnit(device));
}

// Repaints the text from the image alone; the up-downs are neither read nor moved, and nothing is
// stored or sent.
void ShowDelay_SUB(int16_t device, int16_t channel) {
    if (!validSubDevice(device) || !validSubChannel(channel)) return;
    View::paintDelayText(device, channel,
                         FamilyValues::delayText(placedDelay(device, channel), FamilyValues::delayUnit(device)));
    if (channel == 0) View::paintDelayGroupOffset(device, FormatGroupDelayOffset_SUB(device, 0));
}

void SendDelay_SUB(int16_t device, int16_t channel) {
    if (!validSubDevice(device) || !validSubChannel(channel)) return;
    // What the controls hold is checked before anything is shown, stored or sent.
    if (!delayFits(controlDelay(device, channel), channel)) return;
    ParamSections::SendSection(kDelay, device, channel);
}

void SyncDelay_SUB(int16_t device, int16_t channel) { ParamSections::SyncSection(kDelay, device, channel); }
void LinkDelay_SUB(int16_t device, int16_t channel) { ParamSections::LinkSection(kDelay, device, channel); }

void RefreshDelay_SUB(int16_t device, int16_t channel) {
    if (!validSubDevice(device) || !validSubChannel(channel)) return;
    // Placing comes first because SendDelay_SUB reads the up-downs; the other way round, their old
    // values would be taken over the stored delay.
    placeDelay(device, channel, 0);
    SendDelay_SUB(device, channel);
    View::paintDelayUnitCaptions(device, FamilyValues::delayUnitCaption(device));
}

}  // namespace editor::ModEditSub
