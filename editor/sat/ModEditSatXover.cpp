/*
 * Keeps the crossover settings of a SAT device in step between the stored parameter bytes, the
 * edit window, the unit and its linked units. The stored bytes are the centre: Send procedures
 * paint controls and transmit from them, Sync procedures take over differences from the readback
 * image, and Link procedures copy bytes to linked units before sending there. Changing the output
 * mode also recomputes curves, designs FIR or MIR taps and writes them to the unit. Bytes and box
 * texts must be in place before a Send, and the mode must be stored before taps are reset. The
 * transmit buffer and the SuspendSend flag are shared by these steps.
 */
#include "editor/sat/ModEditSatXover.h"
#include "editor/sat/SatHelpers.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/ZazPayload.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/graphs/FirMirDesign.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/EditSatRefresh.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmInfoModal.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatView.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/base/Rounding.h"
#include "platform/ui/Locale.h"

#include <algorithm>
#include <cmath>

namespace editor::ModEditSat {

namespace {
namespace SatParam = common::SatParam;
namespace Info = common::Info;
namespace Protocol = common::Protocol;


using SatHelpers::params;
const auto& info(int16_t device) { return DeviceImages::state().SatInfoBlocks[size_t(device)]; }
int16_t page(int16_t device) { return EditState::editPage(device); }
// Pages 1 and 2 carry the number of the output they edit, so a page can be compared directly with
// an output or channel argument.
bool outputPage(int16_t device) { return page(device) == 1 || page(device) == 2; }
bool inputPage(int16_t device) { return page(device) == 0 || page(device) == 3 || page(device) == 4; }
bool validOutput(int16_t output) { return output == 1 || output == 2; }

// Joins two stored bytes, high byte first: 3 and 232 give 3 * 256 + 232 = 1000. It also serves for
// the tap count, which is stored the same way.
int frequency(int16_t device, int hi, int lo) { return params(device)[size_t(hi)] * 256 + params(device)[size_t(lo)]; }

// A type code outside the table gives dashes instead of reading past its end, because the code
// comes straight from a device byte.
QString slopeName(int type) {
    return type >= 0 && size_t(type) < ValueTables::XoverSlopeNames.size()
               ? QString::fromLatin1(ValueTables::XoverSlopeNames[size_t(type)])
               : QStringLiteral("---");
}

// Type, frequency high and low byte of a crossover filter; none for codes the window has not.
struct FilterBytes {
    int type, hi, lo;
};
// Filter 0 is an output's high pass, 1 its low pass and 2 the input filter, for which the channel
// is not looked at. The two outputs' bytes lie side by side, so output 2 uses each position plus
// one. The empty result is what lets callers drop bad arguments before indexing.
std::optional<FilterBytes> filterBytes(int16_t filter, int16_t channel) {
    if (filter == 2)
        return FilterBytes{SatParam::InputFilterType, SatParam::InputFilterFreqHigh, SatParam::InputFilterFreqLow};
    if ((filter != 0 && filter != 1) || !validOutput(channel)) return std::nullopt;
    const int o = channel - 1;
    return filter == 0 ? FilterBytes{SatParam::OutputHighPassType + o, SatParam::OutputHighPassFreqHigh + o,
                                     SatParam::OutputHighPassFreqLow + o}
                       : FilterBytes{SatParam::OutputLowPassType + o, SatParam::OutputLowPassFreqHigh + o,
                                     SatParam::OutputLowPassFreqLow + o};
}

// The helper works on several bytes at once; the byte goes in the last place and the others are
// zero, so bits count from 0 within this byte. Callers rely on a result of 0 or 1.
int16_t bitOf(uint8_t byte, int bit) { return ParamBytes::TestBit(int16_t(bit), 0, 0, 0, byte); }
// SetBitInBytes leaves its result in the shared CmdParamBuffer, so it has to be read back at once,
// from index 3, the place of the last byte. Nothing else may be kept in that buffer across this
// call.
void setBit(uint8_t& byte, int bit, int16_t value) {
    ParamBytes::SetBitInBytes(int16_t(bit), value, 0, 0, 0, byte);
    byte = ParamBytes::state().CmdParamBuffer[3];
}

// Transmits what is stored, so the bytes must be up to date before the call. Outputs are numbered
// from 0 on the wire and from 1 here. The input filter's code 2 becomes 0 under the mask, and the
// first argument, 0 or 1, tells input from output.
void sendFilter(int16_t device, int16_t filter, int16_t channel, FilterBytes b) {
    const auto& p = params(device);
    const bool input = filter == 2;
    ModTxRx::TxCommand(device, Protocol::kCmdXoverFilter, input ? 0 : 1, uint8_t(input ? channel : channel - 1),
                       uint8_t(filter & 1), p[size_t(b.hi)], p[size_t(b.lo)], p[size_t(b.type)], 0, 0);
}

// The inputs' switches are chosen by fir, the outputs' by the channel alone, sent counting from 0.
// The bit is the stored off bit: 1 means switched off.
void sendFirBit(int16_t device, int16_t channel, int16_t fir, int16_t bit) {
    if (channel == 0) ModTxRx::TxCommand(device, Protocol::kCmdFirEnable, 0, uint8_t(fir), uint8_t(bit), 0, 0, 0, 0, 0);
    else ModTxRx::TxCommand(device, Protocol::kCmdFirEnable, 1, uint8_t(channel - 1), uint8_t(bit), 0, 0, 0, 0, 0);
}

// One command-23 block write of `length` bytes of SatParams from `first` to device memory; only
// for bytes that lie alike in the record and in the device.
void writeParamBlock(int16_t device, int first, int length) {
    // The address is sent as three bytes and the length as two, high byte first in both cases.
    const int32_t address = common::kSatParamsAddress + first;
    auto& buffer = ModTxRx::state().TxDataBuffer;
    const auto& p = params(device);
    // The data must be in the shared transmit buffer before the command is issued, since the
    // command itself carries only address and length. The caller must keep first + length inside
    // the record.
    std::copy_n(p.begin() + first, length, buffer.begin());
    ModTxRx::TxCommand(device, Protocol::kCmdBlockWrite, uint8_t(address >> 16), uint8_t(address >> 8),
                       uint8_t(address), uint8_t(length >> 8), uint8_t(length), 0, 0, 0);
}

void sendLoad(int16_t device, int16_t output) {
    ModTxRx::TxCommand(device, Protocol::kCmdLoadFir, 1, uint8_t(output - 1), 0, 0, 0, 0, 0, 0);
}
void sendMode(int16_t device) {
    ModTxRx::TxCommand(device, Protocol::kCmdXoverMode, 0, params(device)[SatParam::XoverMode], 0, 0, 0, 0, 0, 0);
}

// Outputs 1 and 2 use name slots 2 and 3. The result is a reference, so assigning to it changes
// the stored name.
QString& outputFirName(int16_t device, int16_t output) {
    return FirTaps::state().FirNames[size_t(device)][size_t(1 + output)];
}

// The link walk of the crossover settings: an output setting further needs the same output
// mode (520) and bridge mode (info 261) as the source.
void forEachLinked(int16_t device, bool outputSetting, const std::function<void(int16_t)>& visit) {
    ForEachLinkedDevice(device, {.sameOutputMode = outputSetting}, [&](int16_t target) {
        // The source's mode is read at each visit, so a caller that changes the crossover mode
        // cannot use this walk: the targets would still hold the old mode and be passed over.
        if (outputSetting && params(target)[SatParam::XoverMode] != params(device)[SatParam::XoverMode]) return;
        visit(target);
    });
}

// What a load repeated on a linked window shows: the output side of the page when it is the
// output's, without sending, then the graph of an output page.
void refreshLinkedWindow(int16_t target, int16_t output) {
    if (!windowOpen(target)) return;
    if (page(target) == output) {
        // Refreshing the output side runs Send procedures to paint the controls. The flag holds
        // until the end of this block, so the linked unit does not get the same settings a second
        // time.
        platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
        EditSatRefresh::RefreshOutputSide_SAT(target);
    }
    if (outputPage(target)) graphs::RefreshGraph(target, output);
}

// ---- The column's frames by mode and output --------------------------------------------------

void placeColumnFrames(int16_t device, int16_t output, int mode) {
    // The layout depends on two particular types, the low pass of output 1 and the high pass of
    // output 2, because an NXF type there takes the place of the opposite filter's frame. Frames
    // not marked as moved are only shown or hidden and keep their position.
    const auto& p = params(device);
    for (const XoverColumn::Place& f :
         XoverColumn::framesOf(mode, output, p[SatParam::OutputLowPassType], p[SatParam::OutputHighPassType + 1])) {
        if (f.moved) View::placeXoverFrame(device, f.frame, f.shown, XoverColumn::heightOf(f.frame), f.top);
        else View::showXoverFrame(device, f.frame, f.shown);
    }
}

// Steps 2 to 4 of a mode change on one device: the output's column for the mode, both outputs'
// curves and taps (flat in mode 0, designed in 1 and 2) written with their names, the graph.
void applyOutMode(int16_t device, int16_t output, int16_t mode) {
    // Swaps the outputs: 3 - 1 = 2 and 3 - 2 = 1. The mode belongs to the whole device, so curves
    // and taps are renewed for both outputs, while controls are painted only for the one given.
    const int16_t other = int16_t(3 - output);
    const int o = output - 1;
    View::paintXoverModeCaption(device, outputModeCaption(mode, output));
    // Stored before anything is computed: ResetFirToFlat_SAT does nothing unless the stored mode
    // is 0, so a later store would leave the old taps in place.
    params(device)[SatParam::XoverMode] = uint8_t(mode);
    const auto freqText = [device](int hi, int lo) { return QString::number(frequency(device, hi, lo)); };
    if (mode == 0) {
        View::paintXoverTitle(device, 7, QStringLiteral("IIR - HIGH PASS"));
        View::paintXoverSlope(device, 0, slopeName(params(device)[size_t(SatParam::OutputHighPassType + o)]));
        View::setXoverFrequencyText(
            device, 0, freqText(SatParam::OutputHighPassFreqHigh + o, SatParam::OutputHighPassFreqLow + o));
        graphs::ComputeSatXoverResponse(device, 0, output);
        graphs::ComputeSatXoverResponse(device, 0, other);
        View::paintXoverTitle(device, 8, QStringLiteral("IIR - LOW PASS"));
        View::paintXoverSlope(device, 1, slopeName(params(device)[size_t(SatParam::OutputLowPassType + o)]));
        View::setXoverFrequencyText(device, 1,
                                    freqText(SatParam::OutputLowPassFreqHigh + o, SatParam::OutputLowPassFreqLow + o));
        graphs::ComputeSatXoverResponse(device, 1, output);
        graphs::ComputeSatXoverResponse(device, 1, other);
        placeColumnFrames(device, output, 0);
        // The order matters: the taps are set flat, then the FIR step runs on them, and only then
        // are the taps and the name "FLAT" sent.
        for (int16_t t : {output, other}) {
            ResetFirToFlat_SAT(device, t);
            graphs::DesignFirXover(device, t);
            ModFirTransfer::WriteSatFirBlock(device, t, 2);
            SendFirName_SAT(device, t, outputFirName(device, t));
        }
        SmallHelpers::SetFirNameToolTip(device, 2, output);
        // The stored bit means off, so 0 paints the button as on. Bit 0 belongs to output 1 and
        // bit 1 to output 2.
        View::paintFirEnable(device, 2, bitOf(params(device)[SatParam::OutputFirEnable], o) == 0);
    } else if (mode == 1) {
        // In mode 1 each output has one IIR and one FIR filter: output 1 an IIR high pass with a
        // FIR low pass, output 2 an IIR low pass with a FIR high pass. Only the IIR half is
        // painted here; ShowFirParams_SAT paints the other.
        if (output == 1) {
            View::paintXoverTitle(device, 7, QStringLiteral("IIR - HIGH PASS"));
            View::paintXoverSlope(device, 0, slopeName(params(device)[SatParam::OutputHighPassType]));
            View::setXoverFrequencyText(device, 0,
                                        freqText(SatParam::OutputHighPassFreqHigh, SatParam::OutputHighPassFreqLow));
        } else {
            View::paintXoverTitle(device, 8, QStringLiteral("IIR - LOW PASS"));
            View::paintXoverSlope(device, 1, slopeName(params(device)[SatParam::OutputLowPassType + 1]));
            View::setXoverFrequencyText(
                device, 1, freqText(SatParam::OutputLowPassFreqHigh + 1, SatParam::OutputLowPassFreqLow + 1));
        }
        graphs::ComputeSatXoverResponse(device, 0, output);
        graphs::ComputeSatXoverResponse(device, 0, other);
        graphs::ComputeSatXoverResponse(device, 1, output);
        graphs::ComputeSatXoverResponse(device, 1, other);
        placeColumnFrames(device, output, 1);
        View::paintXoverTitle(device, 12, output == 1 ? QStringLiteral("FIR - LOW PASS") : QStringLiteral("FIR - HIGH PASS"));
        ShowFirParams_SAT(device, output);
        for (int16_t t : {output, other}) {
            graphs::DesignFirXover(device, t);
            ModFirTransfer::WriteSatFirBlock(device, t, 2);
            SendFirName_SAT(device, t, outputFirName(device, t));
        }
    } else if (mode == 2) {
        // Mode 2 uses the same frequency bytes as the IIR filters but has its own type bytes, so a
        // frequency carries over from mode 0 while the slope does not.
        View::paintXoverTitle(device, 7, QStringLiteral("MIR - HIGH PASS"));
        View::setXoverFrequencyText(
            device, 0, freqText(SatParam::OutputHighPassFreqHigh + o, SatParam::OutputHighPassFreqLow + o));
        View::paintXoverSlope(device, 0, slopeName(params(device)[size_t(SatParam::MirHighPassType + o)]));
        View::paintXoverTitle(device, 8, QStringLiteral("MIR - LOW PASS"));
        View::setXoverFrequencyText(device, 1,
                                    freqText(SatParam::OutputLowPassFreqHigh + o, SatParam::OutputLowPassFreqLow + o));
        View::paintXoverSlope(device, 1, slopeName(params(device)[size_t(SatParam::MirLowPassType + o)]));
        placeColumnFrames(device, output, 2);
        ShowMirMinLatency_SAT(device, output);
        // Unlike the other two modes, only the taps are written here; no name goes with them.
        for (int16_t t : {output, other}) {
            graphs::DesignMirXover(device, t);
            ModFirTransfer::WriteSatFirBlock(device, t, 2);
        }
    }
    // Drawn last, when the curves and taps of both outputs have been renewed.
    graphs::RefreshGraph(device, output);
}

}  // namespace

// ---- IIR crossover filters and FIR switches ----------------------------------------------------

void SendXoverHpLp_SAT(int16_t device, int16_t filter, int16_t channel) {
    // Paints one filter's frequency and slope and sends the filter. With a window open the
    // frequency is taken from the text box, so code that has changed the stored bytes must set the
    // box first.
    if (!validDevice(device)) return;
    const auto b = filterBytes(filter, channel);
    if (!b) return;
    auto& p = params(device);
    // Without a window the stored frequency is the text. A frequency the unit holds beyond the
    // box's range shows at its end and stays until another is typed (a typed one is stored before
    // this).
    const QString text =
        View::xoverFrequencyText(device, filter).value_or(QString::number(frequency(device, b->hi, b->lo)));
    const int whole = FamilyControls::takeFrequencyText(text, p[size_t(b->hi)], p[size_t(b->lo)],
                                                        kXoverFrequencyMinHz, kXoverFrequencyMaxHz);
    View::setXoverFrequencyText(device, filter, QString::number(whole));
    const int type = p[size_t(b->type)];
    View::paintXoverSlope(device, filter, slopeName(type));
    // These are the two filters that meet at the crossover point between the ways: the low pass of
    // output 1 and the high pass of output 2. Only they can change which frames are shown.
    const bool wayFilter = (filter == 1 && channel == 1) || (filter == 0 && channel == 2);
    if (wayFilter) {
        const bool low = channel == 1;
        // The label goes with type 15 alone; other types of the same filter hide it.
        View::showLobeAttLabel(device, low ? 16 : 29, type == 15);
        const bool nxf = type >= XoverColumn::kFirstNxfType;
        const int top = low ? 900 : 1965;
        using XoverColumn::Frame;
        // Cover and the opposite filter's frame share one position, and exactly one of them is
        // shown. With an NXF low pass on output 1, Cover appears at top 900 and the high pass
        // frame is hidden; on output 2 Cover stands at 1965 in place of the low pass frame.
        View::placeXoverFrame(device, Frame::Cover, nxf, 1020, top);
        View::placeXoverFrame(device, low ? Frame::HighPass : Frame::LowPass, !nxf, 1020, top);
    }
    sendFilter(device, filter, channel, *b);
}

// Takes one filter from the readback image into the live bytes. It acts only for a device in use
// with an open window and stops when type and both frequency bytes already agree, so an unchanged
// filter causes no repaint.
void SyncXoverHpLp_SAT(int16_t device, int16_t filter, int16_t channel) {
    if (!validDevice(device) || Devices::record(device).InUse != -1 || !windowOpen(device)) return;
    const auto b = filterBytes(filter, channel);
    if (!b) return;
    auto& live = params(device);
    const auto& next = DeviceImages::state().SatReadback[size_t(device)];
    if (live[size_t(b->type)] == next[size_t(b->type)] && live[size_t(b->hi)] == next[size_t(b->hi)] &&
        live[size_t(b->lo)] == next[size_t(b->lo)])
        return;
    for (int byte : {b->type, b->hi, b->lo}) live[size_t(byte)] = next[size_t(byte)];
    graphs::ComputeSatXoverResponse(device, filter, channel);
    // The frequency boxes show one output at a time. For an output not on screen the bytes and
    // curve are updated, but painting would overwrite the other output's controls. The input
    // filter is not held back by the page.
    if (filter != 2 && page(device) != channel) return;
    // SendXoverHpLp_SAT reads this box, so the new frequency has to be in it before the call;
    // otherwise the Send would work from the old text.
    View::setXoverFrequencyText(device, filter, QString::number(frequency(device, b->hi, b->lo)));
    SendXoverHpLp_SAT(device, filter, channel);
}

// Copies the filter to the linked units and sends it there. An output filter reaches only units in
// the same output and crossover modes; the input filter is not bound by these.
void LinkXoverHpLp_SAT(int16_t device, int16_t filter, int16_t channel) {
    const auto b = filterBytes(filter, channel);
    if (!b) return;
    forEachLinked(device, filter != 2, [device, filter, channel, b](int16_t t) {
        for (int byte : {b->hi, b->lo, b->type}) params(t)[size_t(byte)] = params(device)[size_t(byte)];
        const bool open = windowOpen(t);
        const QString text = QString::number(frequency(t, b->hi, b->lo));
        if (filter == 2) {
            // With no window there are no controls to paint, so the command goes out directly from
            // the bytes just copied.
            if (!open) {
                sendFilter(t, filter, channel, *b);
                return;
            }
            graphs::ComputeSatXoverResponse(t, 2, channel);
            View::setXoverFrequencyText(t, 2, text);
            SendXoverHpLp_SAT(t, 2, channel);
            if (inputPage(t)) graphs::RefreshGraph(t, channel);
            return;
        }
        graphs::ComputeSatXoverResponse(t, filter, channel);
        // Only a window on this output's page has controls for the filter, so only there does the
        // text go in and the full Send run. Otherwise the stored bytes are sent directly and the
        // controls of the page on screen stay untouched.
        if (open && page(t) == channel) {
            View::setXoverFrequencyText(t, filter, text);
            SendXoverHpLp_SAT(t, filter, channel);
            graphs::RefreshGraph(t, channel);
        } else {
            sendFilter(t, filter, channel, *b);
        }
        // A window on either output page has its graph redrawn for this channel, including one
        // whose page shows the other output's controls.
        if (open && outputPage(t)) graphs::RefreshGraph(t, channel);
    });
}

namespace {
// The off bit of a FIR switch and the button that shows it; none for other arguments.
struct FirBit {
    // Buttons 0 and 1 belong to the two input switches; button 2 serves whichever output the page
    // shows.
    int byte;
    int bit;
    int16_t button;
};
// Both outputs share one byte, output 1 in bit 0 and output 2 in bit 1. An output has a single
// switch, so fir is ignored for it; for channel 0 it must be 0 or 1.
std::optional<FirBit> firBit(int16_t channel, int16_t fir) {
    if (channel == 0) {
        if (fir != 0 && fir != 1) return std::nullopt;
        return FirBit{SatParam::InputFirEnable, fir, fir};
    }
    if (validOutput(channel)) return FirBit{SatParam::OutputFirEnable, channel - 1, 2};
    return std::nullopt;
}
}  // namespace

void SendFirEnable_SAT(int16_t device, int16_t channel, int16_t fir) {
    if (!validDevice(device)) return;
    const auto b = firBit(channel, fir);
    if (!b) return;
    // The value is an off bit: it is sent as stored but inverted for the button, so 0 lights it.
    const int16_t off = bitOf(params(device)[size_t(b->byte)], b->bit);
    View::paintFirEnable(device, b->button, off == 0);
    sendFirBit(device, channel, fir, off);
}

// Compares and copies one bit, not the whole byte, because the neighbouring switch shares the byte
// and has its own call. It paints the button but sends nothing.
void SyncFirEnable_SAT(int16_t device, int16_t channel, int16_t fir) {
    if (!validDevice(device) || Devices::record(device).InUse != -1 || !windowOpen(device)) return;
    const auto b = firBit(channel, fir);
    if (!b) return;
    uint8_t& live = params(device)[size_t(b->byte)];
    const int16_t next = bitOf(DeviceImages::state().SatReadback[size_t(device)][size_t(b->byte)], b->bit);
    if (bitOf(live, b->bit) == next) return;
    setBit(live, b->bit, next);
    // Button 2 belongs to the output on screen, so a change on the other output is stored without
    // painting. The input buttons are painted on any page.
    if (channel != 0 && page(device) != channel) return;
    View::paintFirEnable(device, b->button, next == 0);
}

void LinkFirEnable_SAT(int16_t device, int16_t channel, int16_t fir) {
    const auto b = firBit(channel, fir);
    if (!b) return;
    forEachLinked(device, channel != 0, [device, channel, fir, b](int16_t t) {
        uint8_t& byte = params(t)[size_t(b->byte)];
        // Only this switch's bit is copied; the linked unit keeps its own setting for the other
        // switch in the byte.
        setBit(byte, b->bit, bitOf(params(device)[size_t(b->byte)], b->bit));
        const bool open = windowOpen(t);
        if (channel == 0) {
            if (open) {
                SendFirEnable_SAT(t, 0, fir);
                if (inputPage(t)) graphs::RefreshGraph(t, 0);
            } else {
                sendFirBit(t, 0, fir, bitOf(byte, b->bit));
            }
            return;
        }
        // SendFirEnable_SAT would repaint button 2, which is right only when the window shows this
        // output. In the other cases the bit alone is sent.
        if (open && page(t) == channel) {
            SendFirEnable_SAT(t, channel, fir);
            graphs::RefreshGraph(t, channel);
        } else {
            sendFirBit(t, channel, fir, bitOf(byte, b->bit));
        }
        if (open && outputPage(t)) graphs::RefreshGraph(t, channel);
    });
}

// ---- FIR and MIR crossover parameters, names and loads ----------------------------------------

int16_t GetFirTapsIndex_SAT(int16_t device, int16_t output) {
    if (!validDevice(device) || !validOutput(output)) return 8;
    const int o = output - 1;
    const int n = frequency(device, SatParam::OutputFirTapsHigh + o, SatParam::OutputFirTapsLow + o);
    for (int16_t i = 0; i <= 8; ++i)
        if (n == 256 + 32 * i) return i;
    return 8;
}

void ShowMirMinLatency_SAT(int16_t device, int16_t output) {
    if (!validDevice(device) || !validOutput(output)) return;
    // One byte holds the setting for both outputs, bit 0 for output 1 and bit 1 for output 2. Here
    // 1 means on, unlike the FIR switches.
    View::paintMirMinLatency(device, bitOf(params(device)[SatParam::MirMinLatency], output - 1) == 1);
}

void ShowFirParams_SAT(int16_t device, int16_t output) {
    if (!validDevice(device) || !validOutput(output)) return;
    const auto& p = params(device);
    const int o = output - 1;
    View::paintFirTaps(device, QString::fromLatin1(ValueTables::FirTapsList[size_t(GetFirTapsIndex_SAT(device, output))]));
    const int window = p[size_t(SatParam::FirWindowType + o)];
    // The window type is a raw device byte, so a code beyond the name list shows an empty text
    // instead of indexing past the end.
    View::paintFirWindow(device, window < int(ValueTables::FirWindowNames.size())
                                     ? QString::fromLatin1(ValueTables::FirWindowNames[size_t(window)])
                                     : QString());
    // Each output shows the frequency of its own FIR half: the low pass for output 1 and the high
    // pass, in the second byte of each pair, for output 2.
    View::setFirFrequencyText(
        device,
        QString::number(output == 1
                            ? frequency(device, SatParam::FirLowPassFreqHigh, SatParam::FirLowPassFreqLow)
                            : frequency(device, SatParam::FirHighPassFreqHigh + 1, SatParam::FirHighPassFreqLow + 1)));
    // The attenuation index of the fixed windows; the user sets it for Kaiser, Sinc and Sine.
    int t = 0;
    switch (window) {
    case 0: t = 0; break;
    case 1:
    case 2:
    case 10: t = p[size_t(SatParam::FirWindowAttenuation + o)]; break;
    case 3: t = 22; break;
    case 4: t = 32; break;
    case 5: t = 54; break;
    case 6: t = 87; break;
    case 7: t = 51; break;
    case 8: t = 91; break;
    case 9: t = 43; break;
    default: t = 0; break;
    }
    // The attenuation control is open only for types 1, 2 and 10, whose value comes from the
    // stored byte. Types 0 and 3 to 9 lock it; a code above 10 leaves it as it was.
    if (window == 1 || window == 2 || window == 10) {
        if (View::winAttEnabled(device) == false) View::setWinAttEnabled(device, true);
    } else if (window <= 10) {
        View::setWinAttEnabled(device, false);
    }
    // The index is turned into a text and a control position that runs the other way. Index 22
    // gives "-43" and position 77; index 0 gives "-21" and 99.
    View::setWinAttValues(device, QString::number(-(t + 21)), int16_t(99 - t));
}

// Makes the output's FIR filter neutral in the editor: one in the first tap and zero in the rest
// passes the signal unchanged. Works only while the stored mode is 0. Nothing is sent, so the
// caller must write the taps and the name afterwards.
void ResetFirToFlat_SAT(int16_t device, int16_t output) {
    if (!validDevice(device) || !validOutput(output) || params(device)[SatParam::XoverMode] != 0) return;
    const int o = output - 1;
    auto& taps = FirTaps::state().OutputFirTaps[size_t(device)][size_t(o)];
    taps.fill(0);
    taps[0] = common::ZazPayload::kTapOne;
    outputFirName(device, output) = QStringLiteral("FLAT");
    static constexpr char kFlat[] = "FLAT";
    // The two outputs' names are interleaved, character i of an output lying at 2 * i + o. For
    // output 2 the "L" of "FLAT" (i = 1) is at offset 3. The rest of the 16 characters are spaces.
    for (int i = 0; i < 16; ++i)
        params(device)[size_t(SatParam::OutputFirNames + 2 * i + o)] = i < 4 ? uint8_t(kFlat[i]) : uint8_t(' ');
}

void SendFirName_SAT(int16_t device, int16_t output, const QString& name) {
    if (!validDevice(device) || !validOutput(output)) return;
    const int o = output - 1;
    // The device keeps 16 characters: a longer name is cut so the editor keeps what the unit has.
    const QString kept = name.left(16);
    // Callers pass the stored name itself by reference, so the shortened copy must be taken before
    // this assignment.
    outputFirName(device, output) = kept;
    const QByteArray codes = kept.toLatin1();
    auto& p = params(device);
    // Writes the full 16 characters, padding with spaces, so a shorter name leaves no tail of the
    // previous one.
    for (int i = 0; i < 16; ++i)
        p[size_t(SatParam::OutputFirNames + 2 * i + o)] = i < codes.size() ? uint8_t(codes[i]) : uint8_t(' ');
    auto& buffer = ModTxRx::state().TxDataBuffer;
    // The record interleaves the two names, but the device gets each as 16 characters in a row.
    // They are therefore gathered here and the position is translated, which writeParamBlock does
    // not do.
    for (int i = 0; i < 16; ++i) buffer[size_t(i)] = p[size_t(SatParam::OutputFirNames + 2 * i + o)];
    const int32_t address = common::kSatParamsAddress + common::satParamDevicePosition(SatParam::OutputFirNames + o);
    ModTxRx::TxCommand(device, Protocol::kCmdBlockWrite, uint8_t(address >> 16), uint8_t(address >> 8),
                       uint8_t(address), 0, 16, 0, 0, 0);
}

// The output argument is unused: both blocks hold the bytes of the two outputs together. Each
// length runs up to the field named after it or covers the design area, so the order of fields in
// the record must stay as these differences expect.
void SendFirParams_SAT(int16_t device, int16_t) {
    if (!validDevice(device)) return;
    writeParamBlock(device, SatParam::OutputFirTapsHigh, SatParam::OutputCompThreshold - SatParam::OutputFirTapsHigh);
    writeParamBlock(device, SatParam::FirDesign, SatParam::FirDesignBytes);
}

// Writes the crossover frequencies and the MIR settings for both outputs at once, whichever output
// is passed. The end fields, OutputEqBypass and InputFirSource, are not included.
void SendMirParams_SAT(int16_t device, int16_t) {
    if (!validDevice(device)) return;
    writeParamBlock(device, SatParam::OutputHighPassFreqHigh,
                    SatParam::OutputEqBypass - SatParam::OutputHighPassFreqHigh);
    writeParamBlock(device, SatParam::MirHighPassType, SatParam::InputFirSource - SatParam::MirHighPassType);
}

namespace {
// A FIR or MIR crossover load of one output repeated on the linked units in the same crossover
// mode: the parameters copied (`copy`), sent (`send`) and designed (`design`) there, then the
// taps written and loaded. The HIGH crossover goes where the LOW one goes, except to a unit whose
// outputs are bridged and so has no second way.
void repeatLoadOnLinked(int16_t device, int16_t output, uint8_t mode,
                        const std::function<void(int16_t target, int o)>& copy,
                        const std::function<void(int16_t, int16_t)>& send,
                        const std::function<void(int16_t, int16_t)>& design) {
    if (!validDevice(device) || !validOutput(output)) return;
    const int o = output - 1;
    // The walk is made without the output-setting conditions, because this load has its own: the
    // bridge test for output 2 and the crossover mode test below.
    forEachLinked(device, false, [&](int16_t t) {
        if (output == 2 && info(t)[Info::OutputMode] != 0) return;
        // Source and target must both be in the mode the load belongs to. A FIR load (1) on a
        // source in mode 2 therefore changes no linked unit.
        if (params(t)[SatParam::XoverMode] != params(device)[SatParam::XoverMode] ||
            params(device)[SatParam::XoverMode] != mode)
            return;
        // Each step needs the one before: sending and designing read the target's copied bytes,
        // the taps written are those just designed, and the load command follows once they have
        // been written.
        copy(t, o);
        send(t, output);
        design(t, output);
        ModFirTransfer::WriteSatFirBlock(t, output, 2);
        sendLoad(t, output);
        refreshLinkedWindow(t, output);
    });
}

// The positions listed are those of output 1; o, 0 or 1, moves each one to the chosen output.
void copyBytes(int16_t from, int16_t to, std::initializer_list<int> bytes, int o) {
    for (int byte : bytes) params(to)[size_t(byte + o)] = params(from)[size_t(byte + o)];
}
}  // namespace

void LoadFirToDevice_SAT(int16_t device, int16_t output) {
    // Only one output's bytes are copied to the target, while SendFirParams_SAT then writes the
    // blocks of both, so the other output is sent with the values the target already had.
    repeatLoadOnLinked(
        device, output, 1,
        [device](int16_t t, int o) {
            copyBytes(device, t,
                      {SatParam::OutputFirTapsHigh, SatParam::OutputFirTapsLow, SatParam::FirDesign,
                       SatParam::FirLowPassFreqHigh, SatParam::FirLowPassFreqLow, SatParam::FirHighPassFreqHigh,
                       SatParam::FirHighPassFreqLow, SatParam::FirWindowAttenuation, SatParam::FirWindowType},
                      o);
        },
        SendFirParams_SAT, graphs::DesignFirXover);
}

void LoadMirToDevice_SAT(int16_t device, int16_t output) {
    repeatLoadOnLinked(
        device, output, 2,
        [device](int16_t t, int o) {
            copyBytes(device, t,
                      {SatParam::OutputHighPassFreqHigh, SatParam::OutputHighPassFreqLow, SatParam::MirHighPassType,
                       SatParam::OutputLowPassFreqHigh, SatParam::OutputLowPassFreqLow, SatParam::MirLowPassType},
                      o);
            // The two outputs share this byte, so it is copied bit by bit; copying it whole would
            // also change the other output's setting on the linked unit.
            setBit(params(t)[SatParam::MirMinLatency], o, bitOf(params(device)[SatParam::MirMinLatency], o));
        },
        SendMirParams_SAT, graphs::DesignMirXover);
}

// ---- Output mode --------------------------------------------------------------------------------

QString outputModeCaption(int16_t mode, int16_t output) {
    if (mode < 0 || mode > 2) return {};
    // The table holds one name for mode 0, then modes 1 and 2 for output 1, then the same for
    // output 2. Mode 1 on output 2 gives index 3 and mode 2 gives 4; mode 0 is 0 for both.
    const int k = mode == 0 ? 0 : (output == 2 ? mode + 2 : mode);
    return QString::fromLatin1(ValueTables::OutputModeNames[size_t(k)]);
}

QString latencyCaption(double ms) {
    const char separator = platform::Locale::decimalSeparator().toLatin1();
    return QStringLiteral("Latency = ") + QString::fromStdString(platform::decimalText(ms, 2, separator)) +
           QStringLiteral(" ms");
}

double firLatencyMs(int16_t device, int16_t output) {
    if (!validDevice(device) || !validOutput(output)) return 0;
    return FirTaps::state().OutputFirLatency[size_t(device)][size_t(output - 1)];
}

double mirLatencyMs(int16_t device, int16_t output) {
    if (!validDevice(device) || !validOutput(output)) return 0;
    const graphs::SatDeviceResponses* r = graphs::deviceResponses(device);
    // A device without computed responses reports 0 instead of following a null pointer.
    return r ? r->MirLatencyMs[size_t(output - 1)] : 0;
}

// Tells whether a mode change may go ahead. Choosing the current mode gives false, so the caller
// has nothing to do. Kind 7, a nonzero output mode or an earlier "don't ask" lets the change
// through without a question.
bool ConfirmXoverOutModeChange(int16_t device, int16_t mode) {
    if (!validDevice(device) || params(device)[SatParam::XoverMode] == mode) return false;
    auto& s = state();
    if (Devices::record(device).Kind == 7 || info(device)[Info::OutputMode] != 0 || s.InfoModalDontAsk == -1)
        return true;
    // Cleared first, because the answer is kept in shared state and a yes from an earlier question
    // would otherwise count again. Yes is stored as -1.
    s.InfoModalConfirmed = 0;
    FrmInfoModal::ask();
    return s.InfoModalConfirmed == -1;
}

void SendXoverOutMode_SAT(int16_t device, int16_t output, int16_t mode) {
    if (!validDevice(device) || !validOutput(output) || mode < 0 || mode > 2) return;
    // The new mode is compared with the stored one, so the caller must leave storing it to
    // applyOutMode; storing it earlier would end the change here.
    if (params(device)[SatParam::XoverMode] == mode) return;
    applyOutMode(device, output, mode);
    // Sent after the taps have been written, and read from the byte that applyOutMode stored.
    sendMode(device);
}

// Repeats the mode change in a linked unit's window. There is no test for an unchanged mode,
// because the linking code has already stored it, and no mode command follows, because that code
// sends it.
void ApplyXoverOutModeToLinked_SAT(int16_t device, int16_t output, int16_t mode) {
    if (!validDevice(device) || !validOutput(output) || mode < 0 || mode > 2) return;
    applyOutMode(device, output, mode);
}

void LinkXoverOutMode_SAT(int16_t device, int16_t output, int16_t mode) {
    if (!validOutput(output) || mode < 0 || mode > 2) return;
    // Crossover modes are not compared here, as the targets usually still hold the old one. The
    // source must already be fully changed, since its bytes, and in mode 1 its taps and names, are
    // copied from it.
    ForEachLinkedDevice(device, {.sameOutputMode = true}, [device, mode](int16_t t) {
        auto& src = params(device);
        auto& dst = params(t);
        auto copy = [&](int first, int last) {
            // The last position is included. The + 1 in the calls below brings in output 2's byte
            // of the final pair.
            for (int i = first; i <= last; ++i) dst[size_t(i)] = src[size_t(i)];
        };
        if (mode == 0) {
            copy(SatParam::OutputHighPassType, SatParam::OutputHighPassFreqLow + 1);
            graphs::ComputeSatXoverResponse(t, 0, 1);
            graphs::ComputeSatXoverResponse(t, 0, 2);
            copy(SatParam::OutputLowPassType, SatParam::OutputLowPassFreqLow + 1);
            graphs::ComputeSatXoverResponse(t, 1, 1);
            graphs::ComputeSatXoverResponse(t, 1, 2);
            // Must be stored before ResetFirToFlat_SAT, which leaves the taps alone in other
            // modes.
            dst[SatParam::XoverMode] = 0;
            writeParamBlock(t, SatParam::OutputHighPassType, SatParam::OutputEqBypass - SatParam::OutputHighPassType);
            for (int16_t out : {1, 2}) {
                ResetFirToFlat_SAT(t, out);
                graphs::DesignFirXover(t, out);
                ModFirTransfer::WriteSatFirBlock(t, out, 2);
                SendFirName_SAT(t, out, outputFirName(t, out));
            }
            // The byte holds both outputs' off bits, so one byte sets both switches as on the
            // source.
            copy(SatParam::OutputFirEnable, SatParam::OutputFirEnable);
            writeParamBlock(t, SatParam::OutputFirEnable, 1);
        } else if (mode == 1) {
            dst[SatParam::XoverMode] = 1;
            // Only the IIR halves used in mode 1 are taken over: the high pass of output 1 here
            // and the low pass of output 2 below. The unused halves keep the target's own values.
            for (int i :
                 {SatParam::OutputHighPassType, SatParam::OutputHighPassFreqHigh, SatParam::OutputHighPassFreqLow})
                dst[size_t(i)] = src[size_t(i)];
            graphs::ComputeSatXoverResponse(t, 0, 1);
            graphs::ComputeSatXoverResponse(t, 1, 1);
            for (int i : {SatParam::OutputLowPassType + 1, SatParam::OutputLowPassFreqHigh + 1,
                          SatParam::OutputLowPassFreqLow + 1})
                dst[size_t(i)] = src[size_t(i)];
            graphs::ComputeSatXoverResponse(t, 0, 2);
            graphs::ComputeSatXoverResponse(t, 1, 2);
            writeParamBlock(t, SatParam::OutputHighPassType, SatParam::OutputEqBypass - SatParam::OutputHighPassType);
            copy(SatParam::OutputFirTapsHigh, SatParam::OutputFirTapsLow + 1);
            copy(SatParam::FirDesign, SatParam::FirWindowType + 1);
            SendFirParams_SAT(t, 1);
            SendFirParams_SAT(t, 2);
            auto& taps = FirTaps::state();
            // The source's finished taps are copied, both outputs at once, so no design runs on
            // the target. They are transmitted in the loop below.
            taps.OutputFirTaps[size_t(t)] = taps.OutputFirTaps[size_t(device)];
            // The 32 bytes are 16 characters for each of the two outputs, interleaved. The name
            // strings are kept separately and have to be copied as well.
            copy(SatParam::OutputFirNames, SatParam::OutputFirNames + 31);
            for (int16_t out : {1, 2}) outputFirName(t, out) = outputFirName(device, out);
            for (int16_t out : {1, 2}) {
                ModFirTransfer::WriteSatFirBlock(t, out, 2);
                SendFirName_SAT(t, out, outputFirName(t, out));
            }
        } else {
            dst[SatParam::XoverMode] = 2;
            // Takes the MIR types and the shared minimum latency byte for both outputs. Here the
            // taps are designed on the target, so these bytes and the frequencies must be copied
            // first.
            copy(SatParam::MirHighPassType, SatParam::MirMinLatency);
            copy(SatParam::OutputHighPassFreqHigh, SatParam::OutputHighPassFreqLow + 1);
            copy(SatParam::OutputLowPassFreqHigh, SatParam::OutputLowPassFreqLow + 1);
            SendMirParams_SAT(t, 1);
            for (int16_t out : {1, 2}) {
                graphs::DesignMirXover(t, out);
                ModFirTransfer::WriteSatFirBlock(t, out, 2);
            }
        }
        sendMode(t);
        if (windowOpen(t) && outputPage(t)) {
            // The repaint goes through the full mode change, which also writes taps and names.
            // Sending is suspended because the unit has just received them. The page is 1 or 2
            // here and so is a valid output.
            platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
            ApplyXoverOutModeToLinked_SAT(t, page(t), mode);
        }
    });
}

// ---- The crossover column of the output page ---------------------------------------------------

void ShowXoverOutMode_SAT(int16_t device, int16_t output) {
    if (!validDevice(device)) return;
    const int mode = params(device)[SatParam::XoverMode];
    const QString caption = outputModeCaption(int16_t(mode), output);
    // A stored mode above 2 has no caption, and the one on screen then stays.
    if (!caption.isEmpty()) View::paintXoverModeCaption(device, caption);
    if (!validOutput(output)) return;
    if (mode == 0) {
        LayoutXoverFrames_SAT(device, output);
        graphs::ComputeSatXoverResponse(device, 0, output);
        graphs::ComputeSatXoverResponse(device, 1, output);
        graphs::DesignFirXover(device, output);
        SmallHelpers::SetFirNameToolTip(device, 2, output);
    } else if (mode == 1) {
        LayoutXoverFrames_SAT(device, output);
        // Only the IIR half in use needs a curve: the high pass for output 1, the low pass for
        // output 2. The other half comes from the FIR design.
        graphs::ComputeSatXoverResponse(device, output == 1 ? 0 : 1, output);
        graphs::DesignFirXover(device, output);
    } else if (mode == 2) {
        LayoutXoverFrames_SAT(device, output);
        graphs::DesignMirXover(device, output);
    }
}

void LayoutXoverFrames_SAT(int16_t device, int16_t output) {
    if (!validDevice(device) || !validOutput(output)) return;
    const auto& p = params(device);
    const int mode = p[SatParam::XoverMode];
    // The mode is a raw device byte; without this test a value above 2 would be laid out as MIR by
    // the last branch.
    if (mode > 2) return;
    const int o = output - 1;
    const auto freqText = [device](int hi, int lo) { return QString::number(frequency(device, hi, lo)); };
    if (mode == 0) {
        // The box is filled before the Send, which reads it; otherwise the text left by the other
        // output would be taken for this one.
        View::setXoverFrequencyText(
            device, 0, freqText(SatParam::OutputHighPassFreqHigh + o, SatParam::OutputHighPassFreqLow + o));
        SendXoverHpLp_SAT(device, 0, output);
        View::setXoverFrequencyText(device, 1,
                                    freqText(SatParam::OutputLowPassFreqHigh + o, SatParam::OutputLowPassFreqLow + o));
        SendXoverHpLp_SAT(device, 1, output);
        if (output == 2 || p[SatParam::OutputLowPassType] < 15)
            View::paintXoverSlope(device, 0, slopeName(p[size_t(SatParam::OutputHighPassType + o)]));
        if (output == 1 || p[SatParam::OutputHighPassType + 1] < 15)
            View::paintXoverSlope(device, 1, slopeName(p[size_t(SatParam::OutputLowPassType + o)]));
        View::paintXoverTitle(device, 7, QStringLiteral("IIR - HIGH PASS"));
        View::paintXoverTitle(device, 8, QStringLiteral("IIR - LOW PASS"));
        SendFirEnable_SAT(device, output, 0);
        SmallHelpers::SetFirNameToolTip(device, 2, output);
    } else if (mode == 1) {
        if (output == 1) {
            View::setXoverFrequencyText(device, 0,
                                        freqText(SatParam::OutputHighPassFreqHigh, SatParam::OutputHighPassFreqLow));
            SendXoverHpLp_SAT(device, 0, 1);
            View::paintXoverSlope(device, 0, slopeName(p[SatParam::OutputHighPassType]));
            View::paintXoverTitle(device, 7, QStringLiteral("IIR - HIGH PASS"));
            View::paintXoverTitle(device, 12, QStringLiteral("FIR - LOW PASS"));
        } else {
            View::setXoverFrequencyText(
                device, 1, freqText(SatParam::OutputLowPassFreqHigh + 1, SatParam::OutputLowPassFreqLow + 1));
            SendXoverHpLp_SAT(device, 1, 2);
            View::paintXoverSlope(device, 1, slopeName(p[SatParam::OutputLowPassType + 1]));
            View::paintXoverTitle(device, 8, QStringLiteral("IIR - LOW PASS"));
            View::paintXoverTitle(device, 12, QStringLiteral("FIR - HIGH PASS"));
        }
        ShowFirParams_SAT(device, output);
    } else {
        // Painted directly without SendXoverHpLp_SAT, which would show and send the IIR type
        // instead of the MIR type.
        View::setXoverFrequencyText(
            device, 0, freqText(SatParam::OutputHighPassFreqHigh + o, SatParam::OutputHighPassFreqLow + o));
        View::setXoverFrequencyText(device, 1,
                                    freqText(SatParam::OutputLowPassFreqHigh + o, SatParam::OutputLowPassFreqLow + o));
        View::paintXoverSlope(device, 0, slopeName(p[size_t(SatParam::MirHighPassType + o)]));
        View::paintXoverSlope(device, 1, slopeName(p[size_t(SatParam::MirLowPassType + o)]));
        View::paintXoverTitle(device, 7, QStringLiteral("MIR - HIGH PASS"));
        View::paintXoverTitle(device, 8, QStringLiteral("MIR - LOW PASS"));
        ShowMirMinLatency_SAT(device, output);
    }
    // Placed last, because the filter Sends above also move frames and the layout for the mode has
    // to prevail.
    placeColumnFrames(device, output, mode);
}

void RefreshInputXover_SAT(int16_t device) {
    if (!validDevice(device)) return;
    // As on the output page, the stored frequency goes into the box before the Send reads it. The
    // input filter uses channel 0.
    View::setXoverFrequencyText(
        device, 2, QString::number(frequency(device, SatParam::InputFilterFreqHigh, SatParam::InputFilterFreqLow)));
    SendXoverHpLp_SAT(device, 2, 0);
    SendFirEnable_SAT(device, 0, 0);
    SendFirEnable_SAT(device, 0, 1);
}

void RefreshOutputXover_SAT(int16_t device) {
    if (!validDevice(device)) return;
    const int16_t output = EditState::editChannel(device);
    if (!validOutput(output)) return;
    // Each way's lobe label sits in the frame of its crossover filter; the other way's stays off.
    View::showLobeAttLabel(device, output == 1 ? 29 : 16, false);
    ShowXoverOutMode_SAT(device, output);
    // Read after the column has been shown, since that step runs the FIR or MIR design for the
    // current mode. A missing value appears as 0.
    View::paintXoverLatencies(device, latencyCaption(mirLatencyMs(device, output)),
                              latencyCaption(firLatencyMs(device, output)));
}

// Brings the input filter, both outputs' filters and then the switches in line with the readback.
// Each call checks for itself whether anything differs, so unchanged parts cost only a comparison.
void SyncXover_SAT(int16_t device) {
    SyncXoverHpLp_SAT(device, 2, 0);
    for (int16_t channel = 1; channel <= 2; ++channel) {
        SyncXoverHpLp_SAT(device, 0, channel);
        SyncXoverHpLp_SAT(device, 1, channel);
    }
    SyncFirEnable_SAT(device, 0, 0);
    SyncFirEnable_SAT(device, 0, 1);
    SyncFirEnable_SAT(device, 1, 0);
    SyncFirEnable_SAT(device, 2, 0);
}

}  // namespace editor::ModEditSat
