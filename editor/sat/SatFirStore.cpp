/*
 * Puts a FIR into a SAT unit and into the editor's images of it, and repeats it on linked units.
 * The order is name and tap count, then taps, then the load command, and a failed send stops the
 * steps that follow. The Store functions take a new FIR from the caller; the Link functions copy
 * what the source's images hold, so they belong after a successful store. Images change along the
 * way as the sends go, so a false result does not mean that nothing changed.
 */
#include "editor/sat/SatFirStore.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace editor::SatFirStore {

namespace {

namespace SP = common::SatParam;
namespace P = common::Protocol;
namespace ZP = common::ZazPayload;

constexpr int kNameBytes = 16;
// The device keeps the two names one after the other: slot 0 at 675, slot 1 at 691, and the counts
// at 707 = 675 + 32. sendInputNames depends on this to send all three as one block.
constexpr int32_t kInputNameAddress = 675;   // + 16 x slot; the counts follow both names
constexpr int32_t kInputCountAddress = 707;
constexpr int32_t kOutputNameAddress = 822;  // + 16 x (output - 1)
constexpr uint8_t kZazMarked = 1;

DeviceImages::SatParamImage& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }
bool online(int16_t device) { return Devices::record(device).IsOnline == -1; }
// Device numbers start at 1 and index the image arrays directly, so this check has to come before
// any use of params.
bool usable(int16_t device) { return device >= 1 && device < int16_t(FirTaps::kDeviceSlots); }

// WriteSatBlocks reports success as -1 and TxCommand as 0; this helper and sendLoad turn both into
// a plain bool.
bool writeBlock(int16_t device, int32_t address, const std::vector<uint8_t>& bytes) {
    return ModBlockTransfer::WriteSatBlocks(device, address, int32_t(bytes.size()), bytes.data()) == -1;
}

bool sendLoad(int16_t device, uint8_t p1, uint8_t p2, uint8_t high, uint8_t low, uint8_t flag) {
    return ModTxRx::TxCommand(device, P::kCmdLoadFir, {p1, p2, high, low, flag, 0, 0, 0}) == 0;
}

// Characters the 16 name bytes cannot carry in one byte are stored as '?'.
void setName(int16_t device, int base, const QString& name) {
    // The image interleaves the two names of a pair, which is why base already includes the slot
    // and the step is 2: character 3 of slot 0 lies at offset 6, that of slot 1 at offset 7. A
    // short name is padded with blanks and a long one cut at 16, so no characters of an earlier
    // name remain.
    auto& p = params(device);
    for (int i = 0; i < kNameBytes; ++i) {
        uint8_t byte = ' ';
        if (i < name.size()) byte = name[i].unicode() > 0xFF ? uint8_t('?') : uint8_t(name[i].unicode());
        p[size_t(base + 2 * i)] = byte;
    }
}

// Undoes the interleaving of the image: every second byte from base, gathered into the 16 adjacent
// bytes the device block takes.
std::vector<uint8_t> nameBytes(int16_t device, int base) {
    std::vector<uint8_t> bytes(kNameBytes);
    for (int i = 0; i < kNameBytes; ++i) bytes[size_t(i)] = params(device)[size_t(base + 2 * i)];
    return bytes;
}

// Both high bytes come first, then both low bytes, and both slots are sent even when one changed.
// Counts of 512 and 300 give 2, 1, 0, 44.
std::vector<uint8_t> countBytes(int16_t device) {
    const auto& p = params(device);
    return {p[SP::InputFirTapsHigh], p[SP::InputFirTapsHigh + 1], p[SP::InputFirTapsLow], p[SP::InputFirTapsLow + 1]};
}

// NameThenCounts sends the 16 bytes of one slot. Otherwise both names and the counts go as a
// single block of 16 + 16 + 4 = 36 bytes, so the new counts must be in the image before this is
// called.
bool sendInputNames(int16_t device, int16_t slot, NameBlock block) {
    if (block == NameBlock::NameThenCounts)
        return writeBlock(device, kInputNameAddress + 16 * slot, nameBytes(device, SP::InputFirNames + slot));
    std::vector<uint8_t> bytes = nameBytes(device, SP::InputFirNames);
    const std::vector<uint8_t> second = nameBytes(device, SP::InputFirNames + 1);
    const std::vector<uint8_t> counts = countBytes(device);
    bytes.insert(bytes.end(), second.begin(), second.end());
    bytes.insert(bytes.end(), counts.begin(), counts.end());
    return writeBlock(device, kInputNameAddress, bytes);
}

// In the Whole form the counts have already gone out with the names, so there is nothing left to
// send and the step counts as done.
bool sendInputCounts(int16_t device, NameBlock block) {
    return block == NameBlock::Whole || writeBlock(device, kInputCountAddress, countBytes(device));
}

// Slot 0 and a file's own peak position travel with the load; slot 1 otherwise loads without.
bool sendInputLoad(int16_t device, int16_t slot, bool withPeak) {
    const auto& p = params(device);
    if (!withPeak) return sendLoad(device, 0, uint8_t(slot), 0, 0, 0);
    return sendLoad(device, 0, uint8_t(slot), p[SP::InputFirValue], p[SP::InputFirValue + 1], p[SP::InputFirFlag]);
}

// The position is split into a high and a low byte, 600 becoming 2 and 88, so it must lie in
// 0..65535. These fields exist once for the device, not once for each slot.
void setPeak(int16_t device, int peak) {
    auto& p = params(device);
    p[SP::InputFirValue] = uint8_t(peak / 256);
    p[SP::InputFirValue + 1] = uint8_t(peak % 256);
    p[SP::InputFirFlag] = 1;
}

bool sendOutputName(int16_t device, int16_t output) {
    return writeBlock(device, kOutputNameAddress + 16 * (output - 1), nameBytes(device, SP::OutputFirNames + output - 1));
}

// The first parameter byte is 1 for outputs and 0 for inputs; the second counts from 0, so output
// 2 sends 1.
bool sendOutputLoad(int16_t device, int16_t output) { return sendLoad(device, 1, uint8_t(output - 1), 0, 0, 0); }

// A unit on line holds the FIR only when it took every command and is still on line; one off
// line from the start takes it into its images, as every change made while it is off line.
bool held(bool wasOnline, bool ok, int16_t device) { return !wasOnline || (ok && online(device)); }

}  // namespace

// Compares magnitudes, so a negative tap can be the peak. The strict comparison keeps the first of
// equal taps: 0.1, -0.9, 0.9 gives index 1. An empty set gives 0.
int PeakTapIndex(const double* taps, int count) {
    int best = 0;
    double largest = count > 0 ? std::fabs(taps[0]) : 0.0;
    for (int i = 1; i < count; ++i) {
        if (std::fabs(taps[i]) > largest) {
            largest = std::fabs(taps[i]);
            best = i;
        }
    }
    return best;
}

// On success stepDone runs three times with NameThenCounts (name, counts, load) and twice with the
// Whole block (names with counts, load). A caller showing progress has to allow for both totals;
// an empty function is accepted.
bool StoreInputFir(int16_t device, const InputFir& fir, const std::function<void()>& stepDone) {
    if (!usable(device) || (fir.slot != 0 && fir.slot != 1)) return false;
    const int16_t c = fir.slot;
    const auto advance = [&stepDone] {
        if (stepDone) stepDone();
    };
    // Taken before the first send, because held needs to tell a unit that dropped off line during
    // the transfer from one that was off line all along.
    const bool wasOnline = online(device);
    auto& p = params(device);
    setName(device, SP::InputFirNames + c, fir.name);
    // The count comes from tapCount, not from the size of taps, and is limited to what its two
    // bytes can hold. It goes into the image before the send because the senders read their bytes
    // from there.
    const int count = std::clamp(fir.tapCount, 0, 0xFFFF);
    p[size_t(SP::InputFirTapsHigh + c)] = uint8_t(count / 256);
    p[size_t(SP::InputFirTapsLow + c)] = uint8_t(count % 256);
    bool ok = sendInputNames(device, c, fir.nameBlock);
    SmallHelpers::SetFirNameToolTip(device, c, 0);
    if (ok) {
        advance();
        ok = sendInputCounts(device, fir.nameBlock);
        if (ok && fir.nameBlock == NameBlock::NameThenCounts) advance();
    }
    if (ok) {
        // The block write is given only device, channel and slot, so the taps must be in FirTaps
        // before it runs.
        FirTaps::state().InputFirTaps[size_t(device)][size_t(c)] = fir.taps;
        ModFirTransfer::hooks().ComputeFirResponse(device, 0, c);
        ok = ModFirTransfer::WriteSatFirBlock(device, 0, c) == -1;
    }
    // Slot 0 always loads with a peak position, slot 1 only when the caller supplies one. A
    // supplied peak is used as it is; otherwise the stored tap words are converted to values
    // first, since PeakTapIndex compares real magnitudes.
    const bool withPeak = fir.peak.has_value() || c == 0;
    if (ok && withPeak) {
        if (fir.peak) {
            setPeak(device, *fir.peak);
        } else {
            std::vector<double> values(fir.taps.size());
            for (size_t i = 0; i < values.size(); ++i) values[i] = ZP::TapToValue(fir.taps[i]);
            setPeak(device, PeakTapIndex(values.data(), int(values.size())));
        }
    }
    if (ok) ok = sendInputLoad(device, c, withPeak);
    if (ok) advance();
    if (!held(wasOnline, ok, device)) return false;
    // Marks the image only, and only once the FIR is held; sending the mark to the unit is the
    // work of WriteZazMark.
    if (fir.zazMark) p[SP::InputFirSource] = kZazMarked;
    return true;
}

// Unlike the input path, this neither changes nor sends a tap count. Outputs are numbered from 1
// but stored from 0, so output 2 uses the second name, the second tap set and load number 1.
bool StoreOutputFir(int16_t device, const OutputFir& fir) {
    if (!usable(device) || (fir.output != 1 && fir.output != 2)) return false;
    const int16_t o = fir.output;
    const bool wasOnline = online(device);
    setName(device, SP::OutputFirNames + o - 1, fir.name);
    bool ok = sendOutputName(device, o);
    if (ok) {
        FirTaps::state().OutputFirTaps[size_t(device)][size_t(o - 1)] = fir.taps;
        ok = ModFirTransfer::WriteSatFirBlock(device, o, 2) == -1;
    }
    if (ok) ok = sendOutputLoad(device, o);
    // A FIR that was not held leaves here, before the tooltip, the response curve and the mark are
    // brought up to date.
    if (!held(wasOnline, ok, device)) return false;
    SmallHelpers::SetFirNameToolTip(device, 0, o);
    // The image holds what the unit was sent, and the curve is of what the unit runs. The path of
    // a read or a load would design the MIR again over these taps in output mode 2.
    graphs::ComputeStoredOutputFirResponse(device, o);
    if (fir.zazMark) params(device)[SP::InputFirSource] = kZazMarked;
    return true;
}

// Copies the source's name, counts, response and taps to each linked unit visited and sends them
// in the order StoreInputFir uses. The callback returns false to end the walk.
void LinkInputFir(int16_t source, int16_t slot, NameBlock nameBlock, bool zazMark) {
    if (!usable(source) || (slot != 0 && slot != 1)) return;
    const int16_t c = slot;
    ModEditSat::ForEachLinkedDeviceUntil(source, ModEditSat::LinkRule{}, [source, c, nameBlock, zazMark](int16_t t) {
        const bool wasOnline = online(t);
        auto& from = params(source);
        auto& to = params(t);
        auto& taps = FirTaps::state();
        for (int i = 0; i < kNameBytes; ++i)
            to[size_t(SP::InputFirNames + c + 2 * i)] = from[size_t(SP::InputFirNames + c + 2 * i)];
        taps.FirNames[size_t(t)][size_t(c)] = taps.FirNames[size_t(source)][size_t(c)];
        to[size_t(SP::InputFirTapsHigh + c)] = from[size_t(SP::InputFirTapsHigh + c)];
        to[size_t(SP::InputFirTapsLow + c)] = from[size_t(SP::InputFirTapsLow + c)];
        // Names and counts are both in the target's image by now, as the Whole block sends them
        // together.
        if (!sendInputNames(t, c, nameBlock) || !sendInputCounts(t, nameBlock)) return false;
        const bool window = ModEditSat::windowOpen(t);
        if (window) SmallHelpers::SetFirNameToolTip(t, c, 0);
        // The same taps have the same response: it is copied, not computed again for each unit.
        taps.InputFirResponse[size_t(t)][size_t(c)] = taps.InputFirResponse[size_t(source)][size_t(c)];
        taps.InputFirTaps[size_t(t)][size_t(c)] = taps.InputFirTaps[size_t(source)][size_t(c)];
        if (ModFirTransfer::WriteSatFirBlock(t, 0, c) != -1) return false;
        // The peak fields must be copied before the load, which reads them from the target's own
        // image.
        if (c == 0)
            for (int b : {SP::InputFirValue, SP::InputFirValue + 1, SP::InputFirFlag}) to[size_t(b)] = from[size_t(b)];
        if (!sendInputLoad(t, c, c == 0)) return false;
        if (zazMark && !WriteZazMark(t)) return false;
        if (window) graphs::RefreshGraph(t, 0);
        // A unit that dropped off line on the way ends this group too.
        return !wasOnline || online(t);
    });
}

// Works like LinkInputFir, but the rule limits it to units whose output mode equals the source's.
// No tap count is copied.
void LinkOutputFir(int16_t source, int16_t output) {
    if (!usable(source) || (output != 1 && output != 2)) return;
    const int16_t o = output;
    ModEditSat::LinkRule rule;
    rule.sameXoverMode = true;
    ModEditSat::ForEachLinkedDeviceUntil(source, rule, [source, o](int16_t k) {
        const bool wasOnline = online(k);
        auto& taps = FirTaps::state();
        const int base = SP::OutputFirNames + o - 1;
        for (int i = 0; i < kNameBytes; ++i) params(k)[size_t(base + 2 * i)] = params(source)[size_t(base + 2 * i)];
        // FirNames holds the input slots at 0 and 1 and the outputs after them, so output 1 is
        // entry 2 and output 2 is entry 3.
        taps.FirNames[size_t(k)][size_t(1 + o)] = taps.FirNames[size_t(source)][size_t(1 + o)];
        if (!sendOutputName(k, o)) return false;
        const bool window = ModEditSat::windowOpen(k);
        if (window) SmallHelpers::SetFirNameToolTip(k, 0, o);
        // The unit's image holds exactly the taps sent to it, so their response is the source's;
        // redesigning the crossover here would leave image and unit apart. In output mode 2 the
        // curve joins the unit's own MIR high and low pass, which may differ from the source's.
        taps.OutputFirTaps[size_t(k)][size_t(o - 1)] = taps.OutputFirTaps[size_t(source)][size_t(o - 1)];
        if (params(k)[SP::XoverMode] == 2) {
            graphs::ComputeStoredOutputFirResponse(k, o);
        } else {
            // Response and latency are copied as a pair, so that both describe the taps just taken
            // over.
            taps.OutputFirResponse[size_t(k)][size_t(o - 1)] = taps.OutputFirResponse[size_t(source)][size_t(o - 1)];
            taps.OutputFirLatency[size_t(k)][size_t(o - 1)] = taps.OutputFirLatency[size_t(source)][size_t(o - 1)];
        }
        if (ModFirTransfer::WriteSatFirBlock(k, o, 2) != -1) return false;
        if (!sendOutputLoad(k, o)) return false;
        // The redraw comes last, when the response is up to date and the unit has accepted the
        // load.
        if (window) graphs::RefreshGraph(k, o);
        return !wasOnline || online(k);
    });
}

// Sets the mark in the image and writes that single byte to the unit. The image index is converted
// to a device position before the base address is added, since the two orders need not agree. For
// a unit that was off line at the start the result is true whatever the write returned.
bool WriteZazMark(int16_t device) {
    if (!usable(device)) return false;
    const bool wasOnline = online(device);
    params(device)[SP::InputFirSource] = kZazMarked;
    const int32_t address = common::kSatParamsAddress + common::satParamDevicePosition(SP::InputFirSource);
    return held(wasOnline, writeBlock(device, address, {kZazMarked}), device);
}

}  // namespace editor::SatFirStore
