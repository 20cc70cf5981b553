#include "editor/sub/ModEditSub.h"

#include "common/ProtocolConstants.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SubResponses.h"
#include "editor/sub/ModEditSubSection.h"
#include "editor/sub/ModEditSubView.h"
#include "platform/base/FlagScope.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/ui/MessageBoxes.h"

#include <algorithm>
#include <cmath>

// The filter sections of a SUB: its three pass filters (command 10; the input high-pass is filter
// 2, the output high- and low-pass 0 and 1), its 13 PEQ bands (command 5) and the EQ switch of
// each channel (command 6). A change made in the window is stored, shown and sent, its response
// recomputed by the caller; Link repeats it on every SUB sharing a link bit, once per shared bit.
namespace editor::ModEditSub {

namespace {

namespace SubParam = common::SubParam;
namespace Protocol = common::Protocol;
namespace dsp = platform::dsp;

int16_t page(int16_t device) { return EditState::editPage(device); }

// Type byte of the filter on the channel; -1 for a pair that names none.
int hpLpTypeByte(int16_t channel, int16_t filter) {
    if (channel == 0 && filter == 2) return SubParam::InputHighPassType;
    if (channel == 1 && filter == 0) return SubParam::OutputHighPassType;
    if (channel == 1 && filter == 1) return SubParam::OutputLowPassType;
    return -1;
}

SectionBytes hpLpBytes(int16_t channel, int16_t filter) {
    const int type = hpLpTypeByte(channel, filter);
    if (type < 0) return {};
    return {{int16_t(type), int16_t(type + 1), int16_t(type + 2)}, 3};
}

int storedHz(int16_t device, int type) { return subParams(device)[size_t(type + 1)] * 256 + subParams(device)[size_t(type + 2)]; }

std::array<uint8_t, 8> hpLpFrame(int16_t device, int16_t channel, int16_t filter) {
    const int type = hpLpTypeByte(channel, filter);
    const auto& p = subParams(device);
    return {uint8_t(channel), 0, uint8_t(filter == 1 ? 1 : 0), p[size_t(type + 1)], p[size_t(type + 2)], p[size_t(type)], 0, 0};
}

// The window's type and frequency into the image. A text that is no number takes the stored
// frequency; every filter, the low-pass too, is held to 20..20000 Hz and cut to whole hertz. A
// frequency the unit holds beyond that shows at the nearer end and stays while the box still shows
// it (a typed one is stored before this).
void takeHpLp(int16_t device, int16_t channel, int16_t filter) {
    const int type = hpLpTypeByte(channel, filter);
    auto& p = subParams(device);
    const std::optional<View::HpLpControls> controls = View::hpLpControls(device, filter);
    const QString text = controls ? controls->frequencyText : QString::number(storedHz(device, type));
    const int whole = FamilyControls::takeFrequencyText(text, p[size_t(type + 1)], p[size_t(type + 2)],
                                                        dsp::kPeqFrequencyMinHz, dsp::kPeqFrequencyMaxHz);
    if (controls && controls->type >= 0) p[size_t(type)] = uint8_t(std::min<int>(controls->type, kHpLpLastType));
    View::paintHpLpFrequency(device, filter, QString::number(whole));
}

void placeHpLp(int16_t device, int16_t channel, int16_t filter) {
    const int type = hpLpTypeByte(channel, filter);
    platform::FlagScope quiet(globals().SuppressControlEvents, -1);
    View::setHpLpControls(device, filter, {subParams(device)[size_t(type)], QString::number(storedHz(device, type))});
}

// Through an open window whatever page it shows: its controls stay what the unit holds.
void linkShowHpLp(int16_t t, int16_t channel, int16_t filter) {
    graphs::ComputeSubXoverResponse(t, filter, channel);
    placeHpLp(t, channel, filter);
    SendXoverHpLp_SUB(t, filter, channel);
    if (page(t) == channel) graphs::RefreshGraph(t, channel);
}

// An output filter read back while the INPUT page shows reaches the image and the curve only.
void syncShowHpLp(int16_t device, int16_t channel, int16_t filter) {
    graphs::ComputeSubXoverResponse(device, filter, channel);
    if (filter != 2 && page(device) != channel) return;
    placeHpLp(device, channel, filter);
    SendXoverHpLp_SUB(device, filter, channel);
}

const Section kHpLp{.image = &ParamSections::kSubParamImage,
                    .bytes = hpLpBytes,
                    .syncWhileOpen = true,
                    .shownOn = ShownOn::AnyPage,
                    .link = kSubLink,
                    .command = Protocol::kCmdXoverFilter,
                    .frame = hpLpFrame,
                    .take = takeHpLp,
                    .place = placeHpLp,
                    .syncShow = syncShowHpLp,
                    .linkShow = linkShowHpLp};

State g_state;

}  // namespace

State& state() { return g_state; }
void reset() { g_state = State{}; }

QString hpLpTypeName(int type) {
    static constexpr std::array<const char*, kHpLpLastType + 1> names{
        "Bypass", "- 6 dB/oct BW", "-12dB/oct BW", "-12dB/oct LZ", "-12dB/oct BS",
        "-18dB/oct BW", "-24dB/oct BW", "-24dB/oct LZ", "-24dB/oct BS"};
    return type >= 0 && type <= kHpLpLastType ? QString::fromLatin1(names[size_t(type)]) : QString();
}

void SendXoverHpLp_SUB(int16_t device, int16_t filter, int16_t channel) { SendSection(kHpLp, device, channel, filter); }
void SyncXoverHpLp_SUB(int16_t device, int16_t filter, int16_t channel) { SyncSection(kHpLp, device, channel, filter); }
void LinkXoverHpLp_SUB(int16_t device, int16_t filter, int16_t channel) { LinkSection(kHpLp, device, channel, filter); }

void LoadHPLP_SUB(int16_t device, int16_t filter, int16_t channel) {
    SendXoverHpLp_SUB(device, filter, channel);
    graphs::ComputeSubXoverResponse(device, filter, channel);
    graphs::RefreshGraph(device, channel);
    LinkXoverHpLp_SUB(device, filter, channel);
}

void EnterHpLp_SUB(int16_t device, int16_t filter, int16_t channel) {
    const int type = hpLpTypeByte(channel, filter);
    const std::optional<View::HpLpControls> controls = View::hpLpControls(device, filter);
    if (!validSubDevice(device) || type < 0 || !controls) return;
    const std::optional<double> hz = FamilyValues::parseEntryNumber(controls->frequencyText);
    if (!hz) return;
    auto& p = subParams(device);
    FamilyControls::storeFrequency(p[size_t(type + 1)], p[size_t(type + 2)],
                                   std::trunc(std::clamp(*hz, double(dsp::kPeqFrequencyMinHz),
                                                         double(dsp::kPeqFrequencyMaxHz))));
    LoadHPLP_SUB(device, filter, channel);
}

void ShowWrongFrequency_SUB() {
    if (globals().LanguageFlag == 1)
        platform::showMessage(QStringLiteral("  不正确的频率值"), QStringLiteral("警告"));
    else
        platform::showMessage(QStringLiteral("  Incorrect f value"), QStringLiteral("Warning"));
}

// ---- PEQ bands (command 5) ---------------------------------------------------------------------

namespace {

// Band 0..4 on the input (channel 0), 5..12 on the output (channel 1).
uint8_t* subImage(int16_t device) { return subParams(device).data(); }

const PeqBands::PeqKind kSubPeq{View::peqView, peqByte, subImage};

SectionBytes peqBytes(int16_t channel, int16_t band) {
    if (peqByte(band, channel, 0) < 0) return {};
    SectionBytes b{.count = 5};
    for (int f = 0; f < 5; ++f) b.at[size_t(f)] = int16_t(peqByte(band, channel, f));
    return b;
}

std::array<uint8_t, 8> peqFrame(int16_t device, int16_t channel, int16_t band) {
    const std::array<uint8_t, 5> b = PeqBands::peqBandBytesOf(kSubPeq, device, band, channel);
    const uint8_t index = uint8_t(channel == 0 ? band : band - kFirstOutputPeqBand);
    return {uint8_t(channel), 0, index, b[0], b[1], b[2], b[3], b[4]};
}

void placePeq(int16_t device, int16_t channel, int16_t band) {
    PeqBands::putPeqBandOnControls(kSubPeq, device, band, channel);
    ShowPeqBandBypass_SUB(device, band, channel);
}

// Through an open window whatever page it shows: its controls stay what the unit holds.
void linkShowPeq(int16_t t, int16_t channel, int16_t band) {
    graphs::ComputeSubPeqBandResponse(t, band, channel);
    placePeq(t, channel, band);
    SendPeqBand_SUB(t, band, channel);
    if (page(t) == channel) graphs::RefreshGraph(t, channel);
}

// An output band read back while the INPUT page shows reaches the image and the curve only.
void syncShowPeq(int16_t device, int16_t channel, int16_t band) {
    graphs::ComputeSubPeqBandResponse(device, band, channel);
    if (channel == 1 && page(device) != 1) return;
    placePeq(device, channel, band);
    SendPeqBand_SUB(device, band, channel);
}

// A window rebuilt from the images shows its bands without sending them back.
const Section kPeqBand{.image = &ParamSections::kSubParamImage,
                       .bytes = peqBytes,
                       .syncWhileOpen = true,
                       .shownOn = ShownOn::AnyPage,
                       .link = kSubLink,
                       .command = Protocol::kCmdPeqBand,
                       .frame = peqFrame,
                       .take = [](int16_t d, int16_t c, int16_t b) { PeqBands::takePeqBand(kSubPeq, d, c, b); },
                       .place = placePeq,
                       .syncShow = syncShowPeq,
                       .linkShow = linkShowPeq,
                       .holdsBack = [](int16_t) { return globals().RecallRefresh == -1; }};

}  // namespace

int peqShape_SUB(int16_t device, int16_t band, int16_t channel) {
    return PeqBands::peqShapeOf(kSubPeq, device, band, channel);
}
int16_t peqChannel_SUB(int16_t band) { return band < kFirstOutputPeqBand ? 0 : 1; }

void SendPeqBand_SUB(int16_t device, int16_t band, int16_t channel) { SendSection(kPeqBand, device, channel, band); }
void SyncPeqBand_SUB(int16_t device, int16_t band, int16_t channel) { SyncSection(kPeqBand, device, channel, band); }
void LinkPeqBand_SUB(int16_t device, int16_t band, int16_t channel) { LinkSection(kPeqBand, device, channel, band); }
void ShowPeqBandBypass_SUB(int16_t device, int16_t band, int16_t channel) {
    PeqBands::showPeqBandBypass(kSubPeq, device, band, channel);
}


// ---- EQ switch of a channel (33 input, 76 output, bit 0; command 6) ------------------------------

namespace {

int eqBypassByte(int16_t channel) { return channel == 0 ? SubParam::InputEqBypass : SubParam::OutputEqBypass; }

SectionBytes eqBypassBytes(int16_t channel, int16_t) {
    if (!validSubChannel(channel)) return {};
    return {{int16_t(eqBypassByte(channel))}, 1, 0};
}

uint8_t eqBypassBit(int16_t device, int16_t channel) { return subParams(device)[size_t(eqBypassByte(channel))] & 1; }

const Section kEqBypass{.image = &ParamSections::kSubParamImage,
                        .bytes = eqBypassBytes,
                        .syncWhileOpen = true,
                        .shownOn = ShownOn::InputAlways,
                        .syncOnAnyPage = true,
                        .link = kSubLink,
                        .command = Protocol::kCmdEqBypass,
                        .frame = [](int16_t d, int16_t c, int16_t) -> std::array<uint8_t, 8> {
                            return {uint8_t(c), 0, eqBypassBit(d, c), 0, 0, 0, 0, 0};
                        },
                        .take = [](int16_t d, int16_t c, int16_t) { ShowEqBypass_SUB(d, c, c); },
                        .syncShow = [](int16_t d, int16_t c, int16_t) { ShowEqBypass_SUB(d, c, c); },
                        .redrawsGraph = true};

}  // namespace

void ShowEqBypass_SUB(int16_t device, int16_t index, int16_t channel) {
    if (!validSubDevice(device)) return;
    View::updateCursorView(device, channel);
    View::paintEqBypass(device, index >= 1 ? 1 : 0, eqBypassBit(device, index >= 1 ? 1 : 0) == 1);
}
void SendEqBypass_SUB(int16_t device, int16_t index, int16_t channel) {
    if (index == channel) SendSection(kEqBypass, device, channel);
}
void SyncEqBypass_SUB(int16_t device, int16_t, int16_t channel) { SyncSection(kEqBypass, device, channel); }
void LinkEqBypass_SUB(int16_t device, int16_t index, int16_t channel) {
    if (index == channel) LinkSection(kEqBypass, device, channel);
}
void ToggleEqBypass_SUB(int16_t device, int16_t channel) {
    if (validSubDevice(device) && validSubChannel(channel)) subParams(device)[size_t(eqBypassByte(channel))] ^= 1;
}

void RefreshFilterSections_SUB(int16_t device) {
    if (!validSubDevice(device)) return;
    for (const auto& [channel, filter] : {std::pair<int16_t, int16_t>{0, 2}, {1, 0}, {1, 1}}) {
        placeHpLp(device, channel, filter);
        SendXoverHpLp_SUB(device, filter, channel);
    }
    for (int16_t b = 0; b <= kLastPeqBand; ++b) {
        placePeq(device, peqChannel_SUB(b), b);
        SendPeqBand_SUB(device, b, peqChannel_SUB(b));
    }
    ShowEqBypass_SUB(device, 0, 0);
    ShowEqBypass_SUB(device, 1, 1);
}

void SyncFilterSections_SUB(int16_t device, int16_t side) {
    if (side == 0) {
        SyncXoverHpLp_SUB(device, 2, 0);
        for (int16_t b = 0; b < kFirstOutputPeqBand; ++b) SyncPeqBand_SUB(device, b, 0);
        SyncEqBypass_SUB(device, 0, 0);
    } else {
        SyncXoverHpLp_SUB(device, 0, 1);
        SyncXoverHpLp_SUB(device, 1, 1);
        for (int16_t b = kFirstOutputPeqBand; b <= kLastPeqBand; ++b) SyncPeqBand_SUB(device, b, 1);
        SyncEqBypass_SUB(device, 1, 1);
    }
}

}  // namespace editor::ModEditSub
