/*
 * Keeps a compressor's parameter bytes, its window controls and the device in step through two
 * section records, which SendSection, SyncSection and LinkSection work from. Both records share
 * one frame builder, so a slider move also sends the switch byte and a switch click also sends the
 * six values. The six values are read from the sliders on their way out, while the switches have
 * their state in the byte alone. The frame builder fills the shared transmit buffer, which must
 * stay untouched until the command has gone out. Channel 0 is the input; 1 and 2 are the outputs,
 * which share one set of controls.
 */
#include "editor/sat/ModEditSat.h"
#include "editor/sat/SatHelpers.h"
#include "editor/sat/ModEditSatSection.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/sat/ModEditSatView.h"
#include "editor/transport/ModTxRx.h"

#include <algorithm>

// The RMS compressors of the input and of each output and their AUTO switches. Command 7 carries
// one whole compressor with its switch byte in TxDataBuffer; its eight parameter bytes are 0.
// The compressor's Send takes the six values from the section's sliders.
namespace editor::ModEditSat {

namespace {

namespace Protocol = common::Protocol;

// Slot 3 of the fader order. faderPositions and storeFaderPositions must be given the same slot,
// so that a position is written back the way it was read.
constexpr int kRelease = 3;

using SatHelpers::params;
// The output's number is lost here: channels 1 and 2 both give 1, so the controls show whichever
// output was painted last.
int16_t sectionOf(int16_t channel) { return channel == 0 ? 0 : 1; }

SectionBytes compressorBytes(int16_t channel, int16_t) {
    if (!validChannel(channel)) return {};
    SectionBytes b{.count = 6};
    for (int f = 0; f < 6; ++f) b.at[size_t(f)] = int16_t(compByte(channel, f));
    return b;
}

std::array<int16_t, 6> positionsFromBytes(int16_t device, int16_t channel) {
    return faderPositions(params(device).data(), compressorBytes(channel, 0), kCompSliderMax, kRelease);
}

// The compressor block travels in TxDataBuffer; the parameter bytes stay 0.
std::array<uint8_t, 8> compressorFrame(int16_t device, int16_t channel, int16_t) {
    const auto& p = params(device);
    auto& data = ModTxRx::state().TxDataBuffer;
    // The input goes out as 0, 0 and an output as 1 and its number from zero, so channel 2 gives
    // 1, 1. The values follow in the command's own order, fields 4, 3, 0, 1, 2, 5, which is not
    // the fader order.
    data[0] = channel == 0 ? 0 : 1;
    data[1] = channel == 0 ? 0 : uint8_t(channel - 1);
    data[2] = p[size_t(compByte(channel, 4))];
    data[3] = p[size_t(compByte(channel, 3))];
    data[4] = p[size_t(compByte(channel, 0))];
    data[5] = p[size_t(compByte(channel, 1))];
    data[6] = p[size_t(compByte(channel, 2))];
    data[7] = p[size_t(compByte(channel, 5))];
    data[8] = p[size_t(autoSwitchByte(channel))];
    return {};
}

// The callbacks capture device and section by value, so they stay usable after this function has
// returned.
AutoSwitchDisplay displayOf(int16_t device, int16_t channel) {
    const int16_t section = sectionOf(channel);
    return {.paintSwitch = [=](int16_t k, bool lit) { View::paintAutoSwitch(device, section, k, lit); },
            .showSubSwitches = [=](bool visible) { View::setAutoSubSwitchesVisible(device, section, visible); },
            .enableKnee = [=](bool enabled) { View::setKneeEnabled(device, section, enabled); },
            .setMakeupCaption = [=](const QString& caption) { View::setMakeupCaption(device, section, caption); }};
}

uint8_t switchesOf(int16_t device, int16_t channel) { return params(device)[size_t(autoSwitchByte(channel))]; }

// Stores nothing itself: showAutoSwitches gets a copy of the byte, so the new switch state has to
// be in the parameters before the send.
void takeSwitch(int16_t device, int16_t channel, int16_t k) {
    showAutoSwitches(displayOf(device, channel), switchesOf(device, channel), k);
}

SectionBytes switchBytes(int16_t channel, int16_t) {
    if (!validChannel(channel)) return {};
    return {{int16_t(autoSwitchByte(channel))}, 1};
}

// The sliders hold the six values.
void takeCompressor(int16_t device, int16_t channel, int16_t) {
    // With no sliders to read, the positions come from the stored bytes, so there are six values
    // to store either way.
    const std::array<int16_t, 6> positions =
        View::compressorSliders(device, sectionOf(channel)).value_or(positionsFromBytes(device, channel));
    storeFaderPositions(params(device).data(), compressorBytes(channel, 0), kCompSliderMax, kRelease, positions);
    View::paintCompressor(device, channel);
}

// The reverse of takeCompressor. Bytes changed by anything but the sliders have to be placed
// before a send, or takeCompressor stores the old slider positions over them.
void placeCompressor(int16_t device, int16_t channel, int16_t) {
    View::setCompressorSliders(device, sectionOf(channel), positionsFromBytes(device, channel));
}

const Section kCompressor{.bytes = compressorBytes,
                          .shownOn = ShownOn::InputAlways,
                          .command = Protocol::kCmdCompressor,
                          .frame = compressorFrame,
                          .take = takeCompressor,
                          .place = placeCompressor};

// A switch byte taken or linked shows every switch, each with its own command, as a click would.
void showAllSwitches(int16_t device, int16_t channel, int16_t);
const Section kAutoSwitches{.bytes = switchBytes,
                            .shownOn = ShownOn::InputAlways,
                            .command = Protocol::kCmdCompressor,
                            .frame = compressorFrame,
                            .take = takeSwitch,
                            .syncShow = showAllSwitches,
                            .linkShow = showAllSwitches};
void showAllSwitches(int16_t device, int16_t channel, int16_t) {
    // Each pass sends the whole compressor block; k selects the switch to show. Switch 0 comes
    // last, so its effect stands wherever the switches touch the same control.
    for (int16_t k : {1, 2, 0}) SendSection(kAutoSwitches, device, channel, k);
}

}  // namespace

// The outputs' switch bytes are adjacent: channel 1 is at OutputAutoCompressor, channel 2 one
// further. Rule out the -1 of an invalid channel before using the result as an index.
int autoSwitchByte(int16_t channel) {
    if (!validChannel(channel)) return -1;
    return channel == 0 ? common::SatParam::InputAutoCompressor : common::SatParam::OutputAutoCompressor + channel - 1;
}





void SendCompressor_SAT(int16_t device, int16_t channel) { SendSection(kCompressor, device, channel); }
void SyncCompressor_SAT(int16_t device, int16_t channel) { SyncSection(kCompressor, device, channel); }
void LinkCompressor_SAT(int16_t device, int16_t channel) { LinkSection(kCompressor, device, channel); }

void ShowAutoCompressorSwitch_SAT(int16_t device, int16_t k) {
    if (validDevice(device)) showAutoSwitchLamp(displayOf(device, 0), switchesOf(device, 0), k);
}
void ShowAutoCompressorOptions_SAT(int16_t device, int16_t k) {
    if (validDevice(device)) showAutoSwitchEffect(displayOf(device, 0), switchesOf(device, 0), k);
}
void SendAutoCompressor_SAT(int16_t device, int16_t k) { SendSection(kAutoSwitches, device, 0, k); }
void SyncAutoCompressor_SAT(int16_t device) { SyncSection(kAutoSwitches, device, 0); }
void LinkAutoCompressor_SAT(int16_t device, int16_t channel) {
    // Other channels are ignored, as LinkAutoCompressorOut_SAT ignores the input, so for a valid
    // channel exactly one of the two acts.
    if (channel == 0) LinkSection(kAutoSwitches, device, 0);
}

void ShowAutoCompressorOutSwitch_SAT(int16_t device, int16_t k, int16_t channel) {
    if (validDevice(device) && (channel == 1 || channel == 2))
        showAutoSwitchLamp(displayOf(device, channel), switchesOf(device, channel), k);
}
void ShowAutoCompressorOutOptions_SAT(int16_t device, int16_t k, int16_t channel) {
    if (validDevice(device) && (channel == 1 || channel == 2))
        showAutoSwitchEffect(displayOf(device, channel), switchesOf(device, channel), k);
}
// The switch k comes before the channel here, but after it in SendSection. Both are int16_t, so
// swapped arguments would compile unnoticed.
void SendAutoCompressorOut_SAT(int16_t device, int16_t k, int16_t channel) {
    if (channel == 1 || channel == 2) SendSection(kAutoSwitches, device, channel, k);
}
void SyncAutoCompressorOut_SAT(int16_t device, int16_t channel) {
    if (channel == 1 || channel == 2) SyncSection(kAutoSwitches, device, channel);
}
void LinkAutoCompressorOut_SAT(int16_t device, int16_t channel) {
    if (channel == 1 || channel == 2) LinkSection(kAutoSwitches, device, channel);
}

}  // namespace editor::ModEditSat
