/*
 * Evaluates a SUB device's bands and pass filters into stored curves and adds them up into an
 * input and an output total. Decoding and evaluation are those of the SAT responses, here with
 * phase kept in degrees. Element curves change only when their Compute function is called, and the
 * sums read whatever is stored, so after a parameter change the element comes first, then the
 * group-EQ sum if it is affected, then the channel total. Device tables and view switches are
 * file-level state shared by all callers.
 */
#include "editor/graphs/SubResponses.h"

#include "common/DeviceImageLayout.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"

#include <algorithm>

namespace editor::graphs {
namespace {

namespace SubParam = common::SubParam;
namespace Info = common::Info;

// Null until subResponses first asks for the device.
std::array<std::unique_ptr<SubDeviceResponses>, kDevices> g_devices;
SubGraphViewState g_view;

// Unchecked indexing, like the info accessor below: callers have validated the device beforehand.
const uint8_t* params(int16_t device) { return DeviceImages::state().SubParams[size_t(device)].data(); }
const uint8_t* info(int16_t device) { return DeviceImages::state().SubInfoBlocks[size_t(device)].data(); }

// The band's slot, -1 when the channel has no such band.
int subBandSlot(int16_t band, int16_t channel) {
    // Band numbers double as slot numbers, because the single output's bands 5..12 follow the
    // input's 0..4 directly.
    if (channel == 0) return band >= 0 && band < kSubFirstOutputBand ? band : -1;
    return band >= kSubFirstOutputBand && band < kSubBandSlots ? band : -1;
}

// Adds to what the total already holds, so the caller has to clear or assign it first. Phases are
// summed without folding and may leave +/-180.
void addInto(Curve& total, const Curve& element) {
    for (int i = 0; i < kGridPoints; ++i) {
        total.magnitude[size_t(i)] += element.magnitude[size_t(i)];
        total.phase[size_t(i)] += element.phase[size_t(i)];
    }
}

}  // namespace

SubGraphViewState& subGraphView() { return g_view; }

SubDeviceResponses* subResponses(int16_t device) {
    if (!validDevice(device)) return nullptr;
    auto& slot = g_devices[size_t(device)];
    if (!slot) slot = std::make_unique<SubDeviceResponses>();
    return slot.get();
}

// Frees the tables, so pointers from subResponses must not be kept across this call.
void resetSubResponses() {
    for (auto& d : g_devices) d.reset();
    g_view = SubGraphViewState{};
}

PeqBand ReadSubPeqBand(int16_t device, int16_t band, int16_t channel) {
    PeqBand none;
    none.bypass = 1;
    if (!validDevice(device) || subBandSlot(band, channel) < 0) return none;
    const uint8_t* p = params(device);
    if (channel == 0)
        return DecodePeqBand(p[SubParam::InputPeqType + band], p[SubParam::InputPeqFreqHigh + band],
                             p[SubParam::InputPeqFreqLow + band], p[SubParam::InputPeqQ + band],
                             p[SubParam::InputPeqGain + band]);
    // Output bytes start at their own base and are not interleaved, as there is one output: band 7
    // reads offset 2.
    const int k = band - kSubFirstOutputBand;
    return DecodePeqBand(p[SubParam::OutputPeqType + k], p[SubParam::OutputPeqFreqHigh + k],
                         p[SubParam::OutputPeqFreqLow + k], p[SubParam::OutputPeqQ + k], p[SubParam::OutputPeqGain + k]);
}

XoverParams ReadSubXoverParams(int16_t device, int16_t filter, int16_t channel) {
    XoverParams x;
    if (!validDevice(device)) return x;
    // Holds the position of the type byte, with -1 for a filter and channel pair that does not
    // exist.
    int type = -1;
    if (channel == 0 && filter == 2) type = SubParam::InputHighPassType;
    else if (channel == 1 && filter == 0) type = SubParam::OutputHighPassType;
    else if (channel == 1 && filter == 1) type = SubParam::OutputLowPassType;
    if (type < 0) return x;
    const uint8_t* p = params(device);
    x.type = p[type];
    // The frequency's high and low bytes directly follow the type byte: 1 and 44 give 256 + 44 =
    // 300 Hz.
    x.frequency = p[type + 1] * 256.0 + p[type + 2];
    return x;
}

PeqBand ReadSubGroupEqBand(int16_t device, int16_t band) {
    PeqBand none;
    none.bypass = 1;
    if (!validDevice(device) || band < 0 || band >= kGroupBands) return none;
    const uint8_t* i = info(device);
    return DecodePeqBand(i[Info::GroupEqType + band], i[Info::GroupEqFreqHigh + band], i[Info::GroupEqFreqLow + band],
                         i[Info::GroupEqQ + band], i[Info::GroupEqGain + band]);
}

void ComputeSubPeqBandResponse(int16_t device, int16_t band, int16_t channel) {
    const int slot = subBandSlot(band, channel);
    SubDeviceResponses* r = slot < 0 ? nullptr : subResponses(device);
    if (!r) return;
    EvaluateBandResponse(r->SubBandResponses[size_t(slot)], ReadSubPeqBand(device, band, channel), PhaseForm::Degrees);
}

void ComputeSubXoverResponse(int16_t device, int16_t filter, int16_t channel) {
    // An output has filters 0 and 1 only: a 2 there would wipe the input's high-pass.
    if (channel != 0 && !(channel == 1 && (filter == 0 || filter == 1))) return;
    SubDeviceResponses* r = subResponses(device);
    if (!r) return;
    const XoverParams x = ReadSubXoverParams(device, filter, channel);
    // A SUB knows the slopes up to 8; a code past them is flat, not a SAT's steeper slope.
    const std::vector<XoverStage> stages = x.type <= 8 ? XoverCascade(x.type) : std::vector<XoverStage>{};
    // Channel 0 goes to slot 2, an output filter to the slot of its own number. The remainder
    // picks the pass kind: 1 is low-pass, while 0 and 2 are both high-pass.
    EvaluateXoverCascade(r->SubXoverResponses[size_t(channel == 0 ? 2 : filter)], stages, int16_t(filter % 2),
                         x.frequency, PhaseForm::Degrees);
}

// Rebuilds the total from stored curves without evaluating any element. Both branches begin by
// assigning every point, which discards the previous total and any folding the graph did in it.
void ComputeSubChannelResponse(int16_t device, int16_t channel) {
    SubDeviceResponses* r = channel == 0 || channel == 1 ? subResponses(device) : nullptr;
    if (!r) return;
    const uint8_t* p = params(device);
    Curve& total = r->SubChannelResponses[size_t(channel)];
    if (channel == 1) {
        for (int i = 0; i < kGridPoints; ++i) {
            total.magnitude[size_t(i)] = r->SubXoverResponses[1].magnitude[size_t(i)] + r->SubXoverResponses[0].magnitude[size_t(i)];
            total.phase[size_t(i)] = r->SubXoverResponses[1].phase[size_t(i)] + r->SubXoverResponses[0].phase[size_t(i)];
        }
        // Bit 0 bypasses the whole output EQ; the pass filters stay in the total.
        if ((p[SubParam::OutputEqBypass] & 1) == 0)
            for (int b = kSubFirstOutputBand; b < kSubBandSlots; ++b) addInto(total, r->SubBandResponses[size_t(b)]);
        return;
    }
    total.magnitude = r->SubXoverResponses[2].magnitude;
    total.phase = r->SubXoverResponses[2].phase;
    // Inverted polarity is a constant half turn at every frequency, so only the phase shifts and
    // the magnitude stays as it is.
    if (p[SubParam::InputPolarity] == 1)
        for (double& v : total.phase) v -= 180;
    if ((p[SubParam::InputEqBypass] & 1) == 0)
        for (int b = 0; b < kSubFirstOutputBand; ++b) addInto(total, r->SubBandResponses[size_t(b)]);
    // The group EQ enters only when its view switch is on, so this total depends on what the graph
    // shows as well as on the device's parameters. It uses the stored sum, which
    // SumSubGroupEqResponse must have refreshed.
    if (g_view.SubGroupCurveFlags[size_t(device)] != 0 && (info(device)[Info::GroupEqBypass] & 1) == 0)
        addInto(total, r->SubGroupEqResponse);
}

void ComputeSubGroupEqBandResponse(int16_t device, int16_t band) {
    SubDeviceResponses* r = band >= 0 && band < kGroupBands ? subResponses(device) : nullptr;
    if (!r) return;
    EvaluateBandResponse(r->SubGroupEqBandResponses[size_t(band)], ReadSubGroupEqBand(device, band), PhaseForm::Degrees);
}

// Clears the sum before testing the bypass bit, so a bypassed group EQ leaves a flat curve. Bands
// with bit 7 set in their gain byte are skipped, whatever their stored curve holds.
void SumSubGroupEqResponse(int16_t device) {
    SubDeviceResponses* r = subResponses(device);
    if (!r) return;
    Curve& sum = r->SubGroupEqResponse;
    std::fill(sum.magnitude.begin(), sum.magnitude.end(), 0.0);
    std::fill(sum.phase.begin(), sum.phase.end(), 0.0);
    const uint8_t* i = info(device);
    if (i[Info::GroupEqBypass] & 1) return;
    for (int b = 0; b < kGroupBands; ++b)
        if ((i[Info::GroupEqGain + b] & 128) == 0) addInto(sum, r->SubGroupEqBandResponses[size_t(b)]);
}

// The group bands have to precede their sum. Channel totals are left out, since BuildSubGraphPlot
// recomputes the one it draws.
void ComputeAllSubResponses(int16_t device) {
    if (!subResponses(device)) return;
    for (int16_t b = 0; b < kSubFirstOutputBand; ++b) ComputeSubPeqBandResponse(device, b, 0);
    ComputeSubXoverResponse(device, 2, 0);
    for (int16_t b = kSubFirstOutputBand; b < kSubBandSlots; ++b) ComputeSubPeqBandResponse(device, b, 1);
    ComputeSubXoverResponse(device, 0, 1);
    ComputeSubXoverResponse(device, 1, 1);
    for (int16_t b = 0; b < kGroupBands; ++b) ComputeSubGroupEqBandResponse(device, b);
    SumSubGroupEqResponse(device);
}

}  // namespace editor::graphs
