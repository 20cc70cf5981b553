/*
 * Carries the dynamics settings of a SUB between three places: the parameter image from subParams,
 * the controls in the editor window, and the commands sent to the unit. A Section record describes
 * one block, and the public Send, Sync, Link and Refresh functions choose a record and channel and
 * hand them to ParamSections. Within a record, take moves window values into the image, frame or
 * transmit builds the command from the image, and place moves the image back onto the controls.
 * The image is the shared state, so a moved fader must be taken before its command is built. The
 * two Entry functions at the end turn typed text into fader entries.
 */
#include "editor/sub/ModEditSub.h"

#include "common/ProtocolConstants.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/sub/ModEditSubSection.h"
#include "editor/sub/ModEditSubView.h"
#include "editor/transport/ModTxRx.h"

#include <algorithm>
#include <cmath>

// The dynamics of a SUB: gate (command 9), the two RMS compressors and the input's AUTO switches
// (command 7 with its data bytes), the peak limiter (8), the hard limiter (19), the output makeup
// (1 with p1 3) and the loudness filter (16). The faders hold the values; each Send takes them.
namespace editor::ModEditSub {

namespace {
namespace SubParam = common::SubParam;
namespace Protocol = common::Protocol;

// ---- Gate ----------------------------------------------------------------------------------------

// Fader order: threshold, attack (with the OFF bit), release.
SectionBytes gateBytes(int16_t, int16_t) {
    // The order here is the fader order, and kGateOff is an index into it. Channel and element are
    // ignored, which is why the callers below pass zeros.
    return {{SubParam::GateThreshold, SubParam::GateAttack, SubParam::GateRelease}, 3};
}
// Index into the order of gateBytes, so 1 is the attack. If those bytes are reordered, this has to
// move with them.
constexpr int kGateOff = 1;

// Works from the image alone and never asks the window, so it serves both to place the faders and
// as the fallback in takeGate.
std::array<int16_t, 3> gatePositions(int16_t device) {
    return ParamSections::faderPositions(subParams(device).data(), gateBytes(0, 0), FamilyValues::kGateSliderMax, kGateOff);
}

void takeGate(int16_t device, int16_t, int16_t) {
    // The window's sliders win. Where the view reports none, the positions derived from the image
    // are used instead, so the Send does not depend on having controls to read.
    const auto positions = View::gateSliders(device).value_or(gatePositions(device));
    ParamSections::storeFaderPositions(subParams(device).data(), gateBytes(0, 0), FamilyValues::kGateSliderMax, kGateOff,
                                    positions);
    // Comes after the store because paintGate is given the device and no positions.
    View::paintGate(device);
}

const Section kGate{.image = &ParamSections::kSubParamImage,
                    .bytes = gateBytes,
                    .syncWhileOpen = true,
                    .shownOn = ShownOn::AnyPage,
                    .link = kSubLink,
                    .command = Protocol::kCmdGate,
                    .frame = [](int16_t d, int16_t, int16_t) -> std::array<uint8_t, 8> {
                        const auto& p = subParams(d);
                        // After a leading 0 the command lists the fields in the reverse of the
                        // fader order: release, attack, threshold.
                        return {0, p[SubParam::GateRelease], p[SubParam::GateAttack], p[SubParam::GateThreshold], 0, 0, 0, 0};
                    },
                    .take = takeGate,
                    .place = [](int16_t d, int16_t, int16_t) { View::setGateSliders(d, gatePositions(d)); }};

// ---- Compressors ---------------------------------------------------------------------------------

constexpr int kCompOff = 3;  // the release field keeps the OFF bit

SectionBytes compressorBytes(int16_t channel, int16_t) {
    // A channel that is neither input nor output yields an empty byte set, so compByte is not
    // asked for offsets of a channel that does not exist.
    if (!validSubChannel(channel)) return {};
    SectionBytes b{.count = 6};
    for (int f = 0; f < 6; ++f) b.at[size_t(f)] = int16_t(compByte(channel, f));
    return b;
}

// The six positions follow the field numbers of compByte, so index 3 is the release, the one
// kCompOff names.
std::array<int16_t, 6> compressorPositions(int16_t device, int16_t channel) {
    return ParamSections::faderPositions(subParams(device).data(), compressorBytes(channel, 0), FamilyValues::kCompSliderMax,
                                      kCompOff);
}

// The compressor block travels in TxDataBuffer; the parameter bytes stay 0. The output carries
// no AUTO switches.
std::array<uint8_t, 8> compressorFrame(int16_t device, int16_t channel, int16_t) {
    // The eight zeros returned here look the same as those of the normal path; the difference is
    // that the transmit buffer keeps its earlier content.
    if (!validSubChannel(channel)) return {};
    const auto& p = subParams(device);
    // This buffer is shared by the transport, and a later call for the other channel overwrites
    // the same nine bytes. The block therefore has to be filled for the very command that carries
    // it.
    auto& data = ModTxRx::state().TxDataBuffer;
    data[0] = uint8_t(channel);
    data[1] = 0;
    // The fields go out in the order 4, 3, 0, 1, 2, 5, not in fader order. A change to the
    // numbering of compByte has to be matched here.
    data[2] = p[size_t(compByte(channel, 4))];
    data[3] = p[size_t(compByte(channel, 3))];
    data[4] = p[size_t(compByte(channel, 0))];
    data[5] = p[size_t(compByte(channel, 1))];
    data[6] = p[size_t(compByte(channel, 2))];
    data[7] = p[size_t(compByte(channel, 5))];
    data[8] = channel == 0 ? p[SubParam::InputAutoCompressor] : 0;
    return {};
}

void takeCompressor(int16_t device, int16_t channel, int16_t) {
    // As with the gate, slider values are preferred and the image is the fallback, here for the
    // given channel.
    const auto positions = View::compressorSliders(device, channel).value_or(compressorPositions(device, channel));
    ParamSections::storeFaderPositions(subParams(device).data(), compressorBytes(channel, 0), FamilyValues::kCompSliderMax,
                                    kCompOff, positions);
    View::paintCompressor(device, channel);
}

// The input's compressor is shown whatever page is; the output's on its own page.
const Section kCompressor{.image = &ParamSections::kSubParamImage,
                          .bytes = compressorBytes,
                          .syncWhileOpen = true,
                          .shownOn = ShownOn::InputAlways,
                          .link = kSubLink,
                          .command = Protocol::kCmdCompressor,
                          .frame = compressorFrame,
                          .take = takeCompressor,
                          .place = [](int16_t d, int16_t c, int16_t) {
                              View::setCompressorSliders(d, c, compressorPositions(d, c));
                          }};

// Returns the whole switch byte by value; the display helpers receive it together with k, the
// number of the switch concerned.
uint8_t switchesOf(int16_t device) { return subParams(device)[SubParam::InputAutoCompressor]; }

// A switch byte taken or linked shows every switch, each with its own command, as a click would.
void showAllSwitches(int16_t device, int16_t, int16_t);
// Shares compressorFrame, so a change of one switch resends the whole input compressor block with
// the switch byte in last place. The element k reaches take but has no part in the frame.
const Section kAutoSwitches{.image = &ParamSections::kSubParamImage,
                            .bytes = [](int16_t channel, int16_t) -> SectionBytes {
                                if (channel != 0) return {};
                                return {{SubParam::InputAutoCompressor}, 1};
                            },
                            .syncWhileOpen = true,
                            .shownOn = ShownOn::AnyPage,
                            .link = kSubLink,
                            .command = Protocol::kCmdCompressor,
                            .frame = compressorFrame,
                            .take = [](int16_t d, int16_t, int16_t k) {
                                // Nothing is read from the window here, unlike the faders. The
                                // byte in the image must already hold the new state when Send is
                                // called.
                                FamilyValues::showAutoSwitches(View::autoSwitchDisplay(d), switchesOf(d), k);
                            },
                            .syncShow = showAllSwitches,
                            .linkShow = showAllSwitches};
// Declared ahead of kAutoSwitches because the record and this function refer to each other.
void showAllSwitches(int16_t device, int16_t, int16_t) {
    // Three Sends go out, for switches 1, 2 and 0. The frame does not depend on k, so what differs
    // between them is the switch shown.
    for (int16_t k : {1, 2, 0}) ParamSections::SendSection(kAutoSwitches, device, 0, k);
}

// ---- Peak limiter --------------------------------------------------------------------------------

// Fader order: threshold, release (with the OFF bit), attack. The limiter lives on the output.
SectionBytes limiterBytes(int16_t channel, int16_t) {
    // The input has no limiter, so its byte set is empty; limiterPositions and takeLimiter pass
    // channel 1 to get the three fields.
    if (channel != 1) return {};
    return {{SubParam::LimiterThreshold, SubParam::LimiterRelease, SubParam::LimiterAttack}, 3};
}
// Also 1, but in this fader order it means the release, where the gate's 1 means the attack.
constexpr int kLimOff = 1;

std::array<int16_t, 3> limiterPositions(int16_t device) {
    return ParamSections::faderPositions(subParams(device).data(), limiterBytes(1, 0), FamilyValues::kLimSliderMax, kLimOff);
}

void takeLimiter(int16_t device, int16_t, int16_t) {
    // Falls back to the image when the view has no sliders to give, as takeGate does.
    const auto positions = View::limiterSliders(device).value_or(limiterPositions(device));
    ParamSections::storeFaderPositions(subParams(device).data(), limiterBytes(1, 0), FamilyValues::kLimSliderMax, kLimOff,
                                    positions);
    View::paintLimiter(device);
}

const Section kLimiter{.image = &ParamSections::kSubParamImage,
                       .bytes = limiterBytes,
                       .syncWhileOpen = true,
                       .link = kSubLink,
                       .command = Protocol::kCmdLimiter,
                       .frame = [](int16_t d, int16_t, int16_t) -> std::array<uint8_t, 8> {
                           const auto& p = subParams(d);
                           // Again the reverse of the fader order: attack, release, threshold.
                           return {0, p[SubParam::LimiterAttack], p[SubParam::LimiterRelease],
                                   p[SubParam::LimiterThreshold], 0, 0, 0, 0};
                       },
                       .take = takeLimiter,
                       .place = [](int16_t d, int16_t, int16_t) { View::setLimiterSliders(d, limiterPositions(d)); }};

// ---- Hard limiter (element 0) and makeup (element 1) of the output ---------------------------------

int hardLimiterByte(int16_t field) { return field == 0 ? SubParam::HardLimiter : SubParam::HardLimiterMakeup; }

// The hard limiter's fader stands at its step + 1 (the top is 0 dBfs); the makeup's at 121 - code.
int16_t hardLimiterPosition(int16_t device, int16_t field) {
    const int code = subParams(device)[size_t(hardLimiterByte(field))];
    // Step 0 stands at position 1 and step 5 at position 6. The clamp keeps a larger stored code
    // at the end of the fader.
    if (field == 0) return int16_t(std::clamp(code + 1, 1, int(kHardLimiterSliderMax[0])));
    // The makeup runs the other way: code 35 stands at 121 - 35 = 86.
    return FamilyValues::positionOfIndex(code, kHardLimiterSliderMax[1]);
}

void takeHardLimiter(int16_t device, int16_t, int16_t field) {
    // The position the stored byte would give, computed before the window is read, so that a moved
    // fader can be told from an untouched one.
    const int16_t placed = hardLimiterPosition(device, field);
    const int16_t position = View::hardLimiterFader(device, field).value_or(placed);
    // The inverse of hardLimiterPosition: position 6 gives step 5, and makeup position 86 gives
    // code 35.
    const int code = field == 0 ? position - 1 : kHardLimiterSliderMax[1] - position;
    // A code the unit holds beyond the fader shows at its end and stays until the fader moves.
    uint8_t& byte = subParams(device)[size_t(hardLimiterByte(field))];
    byte = uint8_t(FamilyValues::keptUnlessMoved(byte, placed, position, code));
    // The text comes from the fader's code and not from the byte, so for a kept value beyond the
    // range it describes the fader's end. Makeup code 35 reads as 3.5.
    View::paintHardLimiter(device, field, position,
                           field == 0 ? hardLimiterText(code) : FamilyValues::decimalText(code / 10.0));
}

// The two elements use different commands, so this section has its own transmit instead of one
// command and frame. Both branches read the image, which take must have updated first.
void transmitHardLimiter(int16_t device, int16_t, int16_t field) {
    const auto& p = subParams(device);
    if (field == 0) ModTxRx::TxCommand(device, Protocol::kCmdHardLimiter, {0, p[SubParam::HardLimiter], 0, 0, 0, 0, 0, 0});
    else ModTxRx::TxCommand(device, Protocol::kCmdGain, {3, 0, p[SubParam::HardLimiterMakeup], 0, 0, 0, 0, 0});
}

// No page test: a taken or linked value goes through any open window.
const Section kHardLimiter{.image = &ParamSections::kSubParamImage,
                           .bytes = [](int16_t channel, int16_t field) -> SectionBytes {
                               // Both valid channels give the same byte, since the field alone
                               // selects it. Any other channel or field gives an empty set.
                               if (!validSubChannel(channel) || field < 0 || field > 1) return {};
                               return {{int16_t(hardLimiterByte(field))}, 1};
                           },
                           .syncWhileOpen = true,
                           .shownOn = ShownOn::AnyPage,
                           .link = kSubLink,
                           .take = takeHardLimiter,
                           .place = [](int16_t d, int16_t, int16_t field) {
                               View::setHardLimiterFader(d, field, hardLimiterPosition(d, field));
                           },
                           .transmit = transmitHardLimiter};

// ---- Loudness ------------------------------------------------------------------------------------

SectionBytes loudnessBytes(int16_t, int16_t) { return {{SubParam::Loudness}, 1}; }
// An array of one, so that the single fader can go through the same position helpers as the larger
// groups.
const std::array<int16_t, 1> kLoudnessMax{kLoudnessSliderMax};

int16_t loudnessPosition(int16_t device) {
    // The 0 before the index takes the place of kGateOff or kLimOff: the only fader is the one
    // with the OFF bit.
    return ParamSections::faderPositions(subParams(device).data(), loudnessBytes(0, 0), kLoudnessMax, 0)[0];
}

void takeLoudness(int16_t device, int16_t, int16_t) {
    // The single slider value is wrapped in an array because storeFaderPositions takes a group of
    // positions.
    const std::array<int16_t, 1> position{View::loudnessSlider(device).value_or(loudnessPosition(device))};
    ParamSections::storeFaderPositions(subParams(device).data(), loudnessBytes(0, 0), kLoudnessMax, 0, position);
    View::paintLoudness(device);
}

const Section kLoudness{.image = &ParamSections::kSubParamImage,
                        .bytes = loudnessBytes,
                        .shownOn = ShownOn::AnyPage,
                        .link = kSubLink,
                        .command = Protocol::kCmdLoudness,
                        .frame = [](int16_t d, int16_t,
                                    int16_t) -> std::array<uint8_t, 8> { return {0, subParams(d)[SubParam::Loudness], 0, 0, 0, 0, 0, 0}; },
                        .take = takeLoudness,
                        .place = [](int16_t d, int16_t, int16_t) { View::setLoudnessSlider(d, loudnessPosition(d)); }};

}  // namespace

// The channel argument is ignored; the gate is always addressed as channel 0.
void SendNoiseGate_SUB(int16_t device, int16_t) { ParamSections::SendSection(kGate, device, 0); }
void SyncNoiseGate_SUB(int16_t device, int16_t) { ParamSections::SyncSection(kGate, device, 0); }
void LinkNoiseGate_SUB(int16_t device) { ParamSections::LinkSection(kGate, device, 0); }

void SendCompressor_SUB(int16_t device, int16_t channel) { ParamSections::SendSection(kCompressor, device, channel); }
void SyncCompressor_SUB(int16_t device, int16_t channel) { ParamSections::SyncSection(kCompressor, device, channel); }
void LinkCompressor_SUB(int16_t device, int16_t channel) { ParamSections::LinkSection(kCompressor, device, channel); }

void ShowAutoCompressorSwitch_SUB(int16_t device, int16_t k) {
    // The device is checked here because switchesOf indexes the image directly, without passing
    // through a section.
    if (validSubDevice(device)) FamilyValues::showAutoSwitchLamp(View::autoSwitchDisplay(device), switchesOf(device), k);
}
void ShowCompressorMakeupCaption_SUB(int16_t device, int16_t k) {
    if (validSubDevice(device)) FamilyValues::showAutoSwitchEffect(View::autoSwitchDisplay(device), switchesOf(device), k);
}
void SendAutoCompressor_SUB(int16_t device, int16_t k) { ParamSections::SendSection(kAutoSwitches, device, 0, k); }
void SyncAutoCompressor_SUB(int16_t device) { ParamSections::SyncSection(kAutoSwitches, device, 0); }
void LinkAutoCompressor_SUB(int16_t device, int16_t channel) {
    // The AUTO switches belong to the input, so a Link for the output does nothing.
    if (channel == 0) ParamSections::LinkSection(kAutoSwitches, device, 0);
}

// The limiter lives on the output whatever channel its Send is given.
void SendPeakLimiter_SUB(int16_t device, int16_t) { ParamSections::SendSection(kLimiter, device, 1); }
// Unlike Send, this passes the channel on, and limiterBytes has no bytes for channel 0.
void SyncPeakLimiter_SUB(int16_t device, int16_t channel) { ParamSections::SyncSection(kLimiter, device, channel); }
void LinkPeakLimiter_SUB(int16_t device, int16_t channel) { ParamSections::LinkSection(kLimiter, device, channel); }

// Any field but the hard limiter's is the makeup.
void SendHardLimiter_SUB(int16_t device, int16_t, int16_t field) {
    // A field of 2, for example, is sent as element 1. Sync and Link below ignore such a field
    // instead.
    ParamSections::SendSection(kHardLimiter, device, 1, field == 0 ? 0 : 1);
}
void SyncHardLimiter_SUB(int16_t device, int16_t channel, int16_t field) {
    if (field == 0 || field == 1) ParamSections::SyncSection(kHardLimiter, device, channel, field);
}
void LinkHardLimiter_SUB(int16_t device, int16_t channel, int16_t field) {
    // The channel has to be tested here, since the section's byte set accepts the input as well.
    if (channel == 1 && (field == 0 || field == 1)) ParamSections::LinkSection(kHardLimiter, device, channel, field);
}

// Step 5 gives -2.5. The integer is negated before the division, so step 0 yields plain zero and
// not a negative zero.
QString hardLimiterText(int code) { return FamilyValues::decimalText(-std::clamp(code, 0, 18) / 2.0); }

void SendLoudnessFilter_SUB(int16_t device) { ParamSections::SendSection(kLoudness, device, 0); }
void SyncLoudnessFilter_SUB(int16_t device) { ParamSections::SyncSection(kLoudness, device, 0); }
void LinkLoudnessFilter_SUB(int16_t device) { ParamSections::LinkSection(kLoudness, device, 0); }

// A section's controls from the image, then its Send.
static void present(const Section& s, int16_t device, int16_t channel, int16_t element = 0) {
    // Checked before place, which reads the device's image.
    if (!validSubDevice(device)) return;
    // Must come before the Send, which takes its values from the controls; the other way round,
    // old fader positions would overwrite the image. The section needs a place function, which
    // kAutoSwitches does not have.
    s.place(device, channel, element);
    ParamSections::SendSection(s, device, channel, element);
}

void RefreshNoiseGate_SUB(int16_t device) { present(kGate, device, 0); }
void RefreshLoudnessFilter_SUB(int16_t device) { present(kLoudness, device, 0); }
void RefreshCompressor_SUB(int16_t device, int16_t channel) {
    // Without this check, place would be called with an empty byte set for an unknown channel.
    if (validSubChannel(channel)) present(kCompressor, device, channel);
}
void RefreshPeakLimiter_SUB(int16_t device) { present(kLimiter, device, 1); }
void RefreshHardLimiter_SUB(int16_t device, int16_t field) {
    if (field == 0 || field == 1) present(kHardLimiter, device, 1, field);
}

// Typed dB become a half-dB step from 0 to 18: -2.2 gives floor(4.4 + 0.5) = 4, which is -2 dB,
// while the halfway -2.25 gives 5, which is -2.5 dB. Text that is no number gives no entry.
std::optional<Entry> HardLimiterEntry_SUB(const QString& text) {
    std::optional<double> x = FamilyValues::parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry;
    // A value outside -9 to 0 is pulled to the nearer limit, and clampedText is set in just these
    // cases.
    if (*x > 0) {
        x = 0.0;
        entry.clampedText = QStringLiteral("0");
    } else if (*x < -9) {
        x = -9.0;
        entry.clampedText = QStringLiteral("-9");
    }
    // The nearest half-dB step; a value halfway takes the lower level, the larger step.
    const int step = std::clamp(int(std::floor(-2.0 * *x + 0.5)), 0, 18);
    // The index counts from the opposite end of the fader: the maximum less this index is step +
    // 1, the position hardLimiterPosition gives for that step.
    entry.index = int16_t(kHardLimiterSliderMax[0] - 1 - step);
    return entry;
}

std::optional<Entry> RatioEntry_SUB(const QString& text) {
    // Keeps what stands before the first colon, so "4:1" and "4" both give "4". With ":1" nothing
    // is left and there is no entry.
    const QString head = text.section(QLatin1Char(':'), 0, 0);
    if (head.trimmed().isEmpty()) return std::nullopt;
    return FamilyValues::CompressorEntry(1, head);
}

}  // namespace editor::ModEditSub
