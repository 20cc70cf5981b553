#include "editor/sat/ModEditSat.h"
#include "editor/sat/SatHelpers.h"
#include "editor/sat/ModEditSatSection.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/sat/ModEditSatView.h"

#include <algorithm>
#include <cmath>

// Room correction (percent in 500, command 29) and the bypass of whole EQ sections (bits 0..2 of
// 34 for the input side, bit o of 356 for the output PEQs; command 6).
namespace editor::ModEditSat {

namespace {
namespace SatParam = common::SatParam;
namespace Protocol = common::Protocol;

using SatHelpers::params;

// The up-down shows fifths of the percentage; a byte read back off the grid shows the nearest.
int16_t upDownOf(uint8_t percent) { return int16_t(std::lround(percent * 0.2)); }

int16_t bitOf(uint8_t byte, int16_t bit) { return ParamBytes::TestBit(bit, 0, 0, 0, byte); }

void showRoomCorrection(int16_t device, uint8_t percent) {
    View::setRoomCorrectionUpDown(device, upDownOf(percent));
    View::paintRoomCorrectionText(device, QString::number(5 * upDownOf(percent)));
}

// Without a window the stored value stands; from the window it is five times the up-down, once
// the up-down has moved from where the stored value placed it.
void takeRoomCorrection(int16_t device, int16_t, int16_t) {
    auto& p = params(device);
    const uint8_t stored = p[SatParam::RoomCorrection];
    if (const auto v = View::roomCorrectionUpDown(device))
        p[SatParam::RoomCorrection] =
            uint8_t(FamilyValues::keptUnlessMoved(stored, std::min<int>(upDownOf(stored), 20), *v, 5 * std::clamp<int>(*v, 0, 20)));
    View::paintRoomCorrectionText(device, QString::number(5 * upDownOf(p[SatParam::RoomCorrection])));
}

std::array<uint8_t, 8> roomCorrectionFrame(int16_t device, int16_t, int16_t) {
    return {params(device)[SatParam::RoomCorrection], 0, 0, 0, 0, 0, 0, 0};
}

// The window shows the nearest step of a byte read back or linked off the five-percent grid, but
// the image and the device keep the byte itself: showing it must not round it.
const Section kRoomCorrection{
    .bytes = [](int16_t channel, int16_t) -> SectionBytes {
        if (channel != 0) return {};
        return {{SatParam::RoomCorrection}, 1};
    },
    .syncWhileOpen = true,
    .shownOn = ShownOn::AnyPage,
    .command = Protocol::kCmdRoomCorrection,
    .frame = roomCorrectionFrame,
    .take = takeRoomCorrection,
    .syncShow = [](int16_t d, int16_t, int16_t) { showRoomCorrection(d, params(d)[SatParam::RoomCorrection]); },
    .linkShow =
        [](int16_t t, int16_t, int16_t) {
            showRoomCorrection(t, params(t)[SatParam::RoomCorrection]);
            TransmitSection(kRoomCorrection, t, 0);
            graphs::RefreshGraph(t, 0);
        }};

// A section's bypass switch: bits 0..2 of 34 for the input PEQ, ROOM EQ and PRE X-OVER, bit o
// of 356 for an output's PEQ. Elements are the sections 0..3.
SectionBytes bypassBytes(int16_t channel, int16_t section) {
    if (section >= 0 && section <= 2 && channel == 0) return {{SatParam::InputEqBypass}, 1, section};
    if (section == 3 && (channel == 1 || channel == 2)) return {{SatParam::OutputEqBypass}, 1, int16_t(channel - 1)};
    return {};
}

std::array<uint8_t, 8> bypassFrame(int16_t device, int16_t channel, int16_t section) {
    const SectionBytes b = bypassBytes(channel, section);
    const uint8_t v = uint8_t(bitOf(params(device)[size_t(b.at[0])], b.bit));
    if (channel == 0) return {0, uint8_t(section), v, 0, 0, 0, 0, 0};
    return {1, uint8_t(channel - 1), v, 0, 0, 0, 0, 0};
}

void showBypass(int16_t device, int16_t channel, int16_t section) { ShowEqBypass_SAT(device, section, channel); }

// A taken switch is only shown (its Show moves the cursor handles of any page); the automatic
// update redraws the graph afterwards.
const Section kEqBypass{.bytes = bypassBytes,
                        .syncWhileOpen = true,
                        .shownOn = ShownOn::InputAlways,
                        .syncOnAnyPage = true,
                        .command = Protocol::kCmdEqBypass,
                        .frame = bypassFrame,
                        .take = showBypass,
                        .syncShow = showBypass,
                        .redrawsGraph = true};

}  // namespace

void SendRoomCorrection_SAT(int16_t device) { SendSection(kRoomCorrection, device, 0); }

void RefreshRoomCorrection_SAT(int16_t device) {
    if (!validDevice(device)) return;
    View::setRoomCorrectionUpDown(device, upDownOf(params(device)[SatParam::RoomCorrection]));
    SendRoomCorrection_SAT(device);
}

void SyncRoomCorrection_SAT(int16_t device) { SyncSection(kRoomCorrection, device, 0); }
void LinkRoomCorrection_SAT(int16_t device) { LinkSection(kRoomCorrection, device, 0); }

std::optional<Entry> RoomCorrectionEntry(const QString& text) {
    const std::optional<double> x = parseEntryNumber(text);
    if (!x) return std::nullopt;
    Entry entry;
    double value = *x;
    if (value > 100) {
        value = 100;
        entry.clampedText = QStringLiteral("100");
    } else if (value < 0) {
        value = 0;
        entry.clampedText = QStringLiteral("0");
    }
    entry.index = int16_t(std::floor(value * 0.2));
    return entry;
}

// ---- EQ bypass -------------------------------------------------------------------------------

void ShowEqBypass_SAT(int16_t device, int16_t section, int16_t channel) {
    if (!validDevice(device)) return;
    const SectionBytes b = bypassBytes(channel, section);
    if (b.count == 0) return;
    static constexpr int16_t kPageOfSection[3] = {0, 3, 4};
    const int16_t page = section == 3 ? channel : kPageOfSection[section];
    View::paintEqBypass(device, section, channel, page, bitOf(params(device)[size_t(b.at[0])], b.bit) == 1);
}

void SendEqBypass_SAT(int16_t device, int16_t section, int16_t channel) {
    SendSection(kEqBypass, device, channel, section);
}
// An output has one section: whatever section the caller names, its switch is the output's.
void SyncEqBypass_SAT(int16_t device, int16_t section, int16_t channel) {
    SyncSection(kEqBypass, device, channel, channel == 1 || channel == 2 ? 3 : section);
}
void LinkEqBypass_SAT(int16_t device, int16_t section, int16_t channel) {
    LinkSection(kEqBypass, device, channel, section);
}

}  // namespace editor::ModEditSat
