/*
 * Moves parameter sections between the edit controls, the live and read-back images and the units,
 * steered by a Section descriptor. Send takes the controls into the image and transmits; Sync
 * copies read-back bytes into the live image; Link copies one device's live bytes into each linked
 * device. The last two go through present when the window shows the section, which normally places
 * the value on the controls and then runs Send. The images are shared state indexed by device
 * number.
 */
#include "editor/editwindow/ParamSections.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/transport/ModTxRx.h"

namespace editor::ParamSections {
namespace {

using FamilyValues::positionOfIndex;

bool validDevice(int16_t device) { return device >= 1 && device <= kMaxDevices; }
bool validChannel(int16_t channel) { return channel >= 0 && channel <= 2; }
bool windowOpen(int16_t device) { return validDevice(device) && Devices::record(device).EditWindowOpen == -1; }
// Pages 1 and 2 belong to the outputs; pages 0, 3 and 4 show the input.
bool windowShowsInput(int16_t device) {
    if (!validDevice(device)) return false;
    const int16_t page = EditState::editPage(device);
    return page == 0 || page == 3 || page == 4;
}

// The device number indexes the arrays directly, so it has to be in range before one of these
// accessors is called.
uint8_t* satParams(int16_t device) { return DeviceImages::state().SatParams[size_t(device)].data(); }
const uint8_t* satReadback(int16_t device) { return DeviceImages::state().SatReadback[size_t(device)].data(); }
uint8_t* satInfo(int16_t device) { return DeviceImages::state().SatInfoBlocks[size_t(device)].data(); }
// One block serves all devices, hence the unused device number; a Sync must run while the block
// still holds that device's reply.
const uint8_t* satInfoReadback(int16_t) { return DeviceImages::state().SatInfoReadback.data(); }
uint8_t* subParams(int16_t device) { return DeviceImages::state().SubParams[size_t(device)].data(); }
const uint8_t* subReadback(int16_t device) { return DeviceImages::state().SubReadback[size_t(device)].data(); }
uint8_t* subInfo(int16_t device) { return DeviceImages::state().SubInfoBlocks[size_t(device)].data(); }
const uint8_t* subInfoReadback(int16_t) { return DeviceImages::state().SubInfoReadback.data(); }

int16_t bitOf(uint8_t byte, int16_t bit) { return ParamBytes::TestBit(bit, 0, 0, 0, byte); }
// The changed byte comes back in the fourth place of the shared CmdParamBuffer, so a call disturbs
// whatever a caller had put there.
void setBit(uint8_t& byte, int16_t bit, int16_t value) {
    ParamBytes::SetBitInBytes(bit, value, 0, 0, 0, byte);
    byte = ParamBytes::state().CmdParamBuffer[3];
}

// Copies the section's bytes (or its bit of them) from one image to another; true when any differed.
bool copyBytes(const SectionBytes& b, const uint8_t* from, uint8_t* to) {
    bool differed = false;
    for (int16_t i = 0; i < b.count; ++i) {
        const size_t at = size_t(b.at[size_t(i)]);
        if (b.bit >= 0) {
            const int16_t bit = bitOf(from[at], b.bit);
            // Only the named bit is compared and written, so neighbouring switches in the same
            // byte neither count as a difference nor get overwritten.
            if (bitOf(to[at], b.bit) == bit) continue;
            setBit(to[at], b.bit, bit);
        } else {
            if (to[at] == from[at]) continue;
            to[at] = from[at];
        }
        differed = true;
    }
    return differed;
}

// A family's own step replaces the whole default path, the graph redraw included.
void present(const Section& s, SectionStep own, int16_t device, int16_t channel, int16_t element) {
    if (own) {
        own(device, channel, element);
        return;
    }
    // The controls must hold the new value before SendSection runs, because its take step reads
    // them back into the image and would otherwise overwrite the copied bytes with the old
    // setting.
    if (s.place) s.place(device, channel, element);
    SendSection(s, device, channel, element);
    if (s.redrawsGraph && (channel != 0 || windowShowsInput(device))) graphs::RefreshGraph(device, channel);
}


}  // namespace

const SectionImage kSatParamImage{satParams, satReadback};
const SectionImage kSatInfoImage{satInfo, satInfoReadback};
const SectionImage kSubParamImage{subParams, subReadback};
const SectionImage kSubInfoImage{subInfo, subInfoReadback};

bool windowOnOutputPage(int16_t device) {
    const int16_t page = EditState::editPage(device);
    return Devices::record(device).EditWindowOpen != 0 && (page == 1 || page == 2);
}

// Looks at the page only, so callers test for an open window themselves. Output 2 is shown on page
// 2 alone unless the section is AnyPage.
bool SectionShown(const Section& s, int16_t device, int16_t channel) {
    if (!validDevice(device)) return false;
    const int16_t page = EditState::editPage(device);
    if (channel != 0 && s.shownOn != ShownOn::AnyPage) return page == channel;
    if (s.shownOn == ShownOn::ChannelPage) return page == 0 || page == 3 || page == 4;
    return true;
}

void faderPositions(const uint8_t* image, const SectionBytes& b, std::span<const int16_t> maxima, int offField,
                    std::span<int16_t> positions) {
    for (int f = 0; f < b.count; ++f) {
        int index = image[size_t(b.at[size_t(f)])];
        // Without the mask a set OFF switch would add 128 to the index and misplace the fader.
        if (f == offField) index &= 0x7F;
        positions[size_t(f)] = positionOfIndex(index, maxima[size_t(f)]);
    }
}

void storeFaderPositions(uint8_t* image, const SectionBytes& b, std::span<const int16_t> maxima, int offField,
                         std::span<const int16_t> positions) {
    // The switch bit is read before the loop rewrites its byte. With a maximum of 40 and a stored
    // 0x85, the index is 5 and the fader stands at 35; moved to 30 it gives index 10, and the byte
    // becomes 0x8A.
    const int off = offField >= 0 ? image[size_t(b.at[size_t(offField)])] & 0x80 : 0;
    for (int f = 0; f < b.count; ++f) {
        const int at = b.at[size_t(f)];
        const int16_t maximum = maxima[size_t(f)];
        const int stored = image[size_t(at)] & (f == offField ? 0x7F : 0xFF);
        const int index = FamilyValues::keptUnlessMoved(stored, positionOfIndex(stored, maximum), positions[size_t(f)],
                                                        (maximum - positions[size_t(f)]) & 0xFF);
        image[size_t(at)] = uint8_t(index + (f == offField ? off : 0));
    }
}

void TransmitSection(const Section& s, int16_t device, int16_t channel, int16_t element) {
    // A section with its own transmit step never has its frame function called here, so that may
    // stay null.
    if (s.transmit) s.transmit(device, channel, element);
    else ModTxRx::TxCommand(device, s.command, s.frame(device, channel, element));
}

void SendSection(const Section& s, int16_t device, int16_t channel, int16_t element) {
    if (!validDevice(device) || !validChannel(channel) || s.bytes(channel, element).count == 0) return;
    // take runs before the holdsBack test, so a change reaches the image and the window even when
    // the command is held back.
    if (s.take) s.take(device, channel, element);
    if (s.holdsBack && s.holdsBack(device)) return;
    TransmitSection(s, device, channel, element);
}

bool SyncSection(const Section& s, int16_t device, int16_t channel, int16_t element) {
    if (!validDevice(device) || !validChannel(channel)) return false;
    const SectionBytes b = s.bytes(channel, element);
    if (b.count == 0) return false;
    const bool open = Devices::record(device).InUse == -1 && windowOpen(device);
    // Leaves the live image untouched while the window is closed, so the difference is still there
    // to be found by a later Sync.
    if (s.syncWhileOpen && !open) return false;
    // Equal bytes end the call here, which spares the window a repaint on every unchanged
    // read-back.
    if (!copyBytes(b, s.image->readback(device), s.image->live(device))) return false;
    if (open && (s.syncOnAnyPage || SectionShown(s, device, channel))) present(s, s.syncShow, device, channel, element);
    return true;
}

// Works from the source's live image, so the source's own change must be stored there first.
void LinkSection(const Section& s, int16_t device, int16_t channel, int16_t element) {
    if (!validChannel(channel)) return;
    const SectionBytes b = s.bytes(channel, element);
    if (b.count == 0) return;
    // A copy, because the output mode condition is added for this call only and the descriptor is
    // shared.
    ModLinkCopy::LinkRule rule = s.link;
    if (channel != 0 && !rule.subUnits) rule.sameOutputMode = true;
    ModLinkCopy::ForEachLinkedDevice(device, rule, [&](int16_t t) {
        copyBytes(b, s.image->live(device), s.image->live(t));
        // Runs after the copy and before anything is shown or sent, so that the target gets the
        // held value and not the source's.
        if (s.hold) s.hold(t, channel, element);
        const bool shown = Devices::record(t).EditWindowOpen != 0 && SectionShown(s, t, channel);
        if (shown) present(s, s.linkShow, t, channel, element);
        else if (s.linkTransmit) s.linkTransmit(t, channel, element);
        else TransmitSection(s, t, channel, element);
        // Also covers a window standing on the other output's page, where the section itself is
        // not shown.
        if (s.redrawsGraph && channel != 0 && !rule.subUnits && windowOnOutputPage(t)) graphs::RefreshGraph(t, channel);
        if (s.afterLink) s.afterLink(device, t, channel, element, shown);
    });
}

SectionBytes noiseBytes(int16_t channel, int16_t element) {
    namespace Info = common::Info;
    // The generator belongs to no output; the empty result has a count of 0, on which Send, Sync
    // and Link return without doing anything.
    if (channel != 0) return {};
    switch (element) {
    case kNoiseSwitch: return {{Info::NoiseOn, Info::NoiseType}, 2};
    case kNoiseLevel: return {{Info::NoiseLevel}, 1};
    case kNoiseAll: return {{Info::NoiseOn, Info::NoiseType, Info::NoiseLevel}, 3};
    default: return {};
    }
}

}  // namespace editor::ParamSections
