/*
 * Turns the parameter bytes held for a SAT device into magnitude and phase curves on the shared
 * frequency grid. The Compute functions for bands and filters follow one path: map the arguments
 * to a table slot, read and decode the bytes, design the sections, evaluate them and overwrite
 * that slot alone. The tables hang off one global state and are created per device on first use.
 * The group-EQ sum adds curves that are already stored, so its bands must be evaluated before it.
 * The decoder and the evaluators work only on their arguments and scratch buffers, which lets the
 * SUB responses share them.
 */
#include "editor/graphs/SatResponses.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "platform/numeric/PhaseWrap.h"

#include <algorithm>

namespace editor::graphs {
namespace {

// One instance for the whole program. Each device's curves sit behind a pointer that stays null
// until first use, so an untouched device costs no curve memory.
SatResponsesState g_state;

namespace DI = editor::DeviceImages;
namespace VT = editor::ValueTables;
namespace SatParam = common::SatParam;
namespace Info = common::Info;

// Working curves of one evaluation, kept between calls: a fresh one each time costs more than
// the arithmetic on a drag.
std::vector<float>& phaseScratch() {
    // One buffer per thread, still holding the previous evaluation's values. A user has to
    // overwrite every point before reading, and must be done with it before another evaluation
    // starts on the same thread.
    thread_local std::vector<float> v(kGridPoints);
    return v;
}
std::vector<double>& sumScratch() {
    // Kept apart from the float scratch because a cascade evaluation uses both at once: this one
    // gathers the phase in double, the other takes the result.
    thread_local std::vector<double> v(kGridPoints);
    return v;
}

// Neither accessor checks the index; callers first pass the device through validDevice or a
// non-null deviceResponses.
const uint8_t* satParams(int16_t device) { return DI::state().SatParams[size_t(device)].data(); }
const uint8_t* satInfo(int16_t device) { return DI::state().SatInfoBlocks[size_t(device)].data(); }

int16_t testBit(int16_t n, uint8_t byte) { return editor::ParamBytes::TestBit(n, 0, 0, 0, byte); }

// Big-endian byte pair to Hz: hi 3, lo 232 gives 3 * 256 + 232 = 1000.
double freqOf(uint8_t hi, uint8_t lo) { return hi * 256.0 + lo; }

void clear(Curve& out) {
    std::fill(out.magnitude.begin(), out.magnitude.end(), 0.0);
    std::fill(out.phase.begin(), out.phase.end(), 0.0);
}

// The float phase of a grid evaluation into the curve in the unit its kind keeps.
void storePhase(Curve& out, std::vector<float>& phase, PhaseForm form) {
    // Unwrapping works in radians and in place, so it has to come before the scaling and leaves
    // the caller's scratch changed.
    if (form == PhaseForm::RadiansUnwrapped) platform::numeric::UnwrapPhaseSingle(phase);
    const double scale = form == PhaseForm::Degrees ? kDegreesPerRadianBiquad : 1.0;
    for (int i = 0; i < kGridPoints; ++i) out.phase[i] = phase[i] * scale;
}

}  // namespace

PeqBand DecodePeqBand(uint8_t type, uint8_t hi, uint8_t lo, uint8_t qCode, uint8_t gainCode) {
    PeqBand b;
    b.type = type;
    b.frequency = freqOf(hi, lo);
    // The low seven bits count half-dB steps from -15 dB, and bit 7 is the bypass flag. Code 30 is
    // 0 dB; code 164 is 128 + 36, so 36 / 2 - 15 = 3 dB, bypassed.
    b.gain = (gainCode & 127) / 2.0 - 15;
    b.bypass = testBit(7, gainCode);
    // The Q code is read according to the band type, so the type has to be set before this.
    b.q = PeqQFromCode(b.type, qCode);
    return b;
}

void EvaluateBandResponse(Curve& out, const PeqBand& band, PhaseForm form) {
    const auto& grid = frequencyGrid();
    BiquadCoefficients section;
    // Bypass is tested first, so a bypassed band is never designed and its other bytes do not
    // matter.
    if (band.bypass == 1 || !DesignPeqSection(band, section)) {
        // An unknown type contributes nothing rather than whatever the last section held.
        clear(out);
        return;
    }
    // An all-pass changes phase only. Its magnitude is set to exactly 0 dB below instead of being
    // evaluated, which also clears whatever curve the slot held before.
    const bool allPass = band.type == 15 || band.type == 16;
    std::vector<float>& phase = phaseScratch();
    // The grid's 0 Hz point reads 0 dB and 0 rad, as every band shows there.
    if (allPass) {
        grid.sections.phaseRadians(section, phase);
        std::fill(out.magnitude.begin(), out.magnitude.end(), 0.0);
    } else {
        grid.sections.response(section, out.magnitude, phase);
    }
    storePhase(out, phase, form);
}

// Each entry is {order, Q}, and the orders add up to the filter's order: code 5 is 1 + 2 = 3, code
// 9 is three second-order sections, so 6. Codes 15..22 are empty here as well, because
// ComputeSatXoverResponse builds those from all-pass sections.
std::vector<XoverStage> XoverCascade(int16_t type) {
    switch (type) {
    case 1: return {{1, 1.0}};
    case 2: return {{2, 0.707}};
    case 3: return {{1, 1.0}, {1, 1.0}};
    case 4: return {{2, 0.48}};
    case 5: return {{1, 1.0}, {2, 1.0}};
    case 6: return {{2, 0.54}, {2, 1.3}};
    case 7: return {{2, 0.707}, {2, 0.707}};
    case 8: return {{2, 0.54}, {2, 0.806}};
    case 9: return {{2, 0.518}, {2, 0.7}, {2, 1.932}};
    case 10: return {{2, 0.54}, {2, 0.707}, {2, 1.3}};
    case 11: return {{2, 0.51}, {2, 0.6}, {2, 0.9}, {2, 2.583}};
    case 12: return {{2, 0.54}, {2, 0.54}, {2, 1.3}, {2, 1.3}};
    default: return {};
    }
}

void EvaluateXoverCascade(Curve& out, const std::vector<XoverStage>& stages, int16_t pass, double frequency,
                          PhaseForm form) {
    if (stages.empty()) {
        clear(out);
        return;
    }
    const auto& grid = frequencyGrid();
    // Both totals start from zero because accumulate adds each section's dB and phase to what is
    // there. Adding dB multiplies the gains, which is how sections in series combine.
    std::fill(out.magnitude.begin(), out.magnitude.end(), 0.0);
    std::vector<double>& sum = sumScratch();
    std::fill(sum.begin(), sum.end(), 0.0);
    for (const XoverStage& stage : stages)
        grid.sections.accumulate(DesignPassBiquad(stage.order, pass, frequency, stage.q), out.magnitude, sum);
    std::vector<float>& phase = phaseScratch();
    for (int i = 0; i < kGridPoints; ++i) phase[i] = float(sum[i]);
    // The 0 Hz point shows 0 dB and 0 degrees whatever the slope.
    for (int i = 0; i < kGridPoints; ++i)
        if (grid.frequency[i] == 0) {
            // Done before storePhase, so that unwrapping already sees the zeroed point.
            out.magnitude[i] = 0;
            phase[i] = 0;
        }
    storePhase(out, phase, form);
}

SatResponsesState& satResponses() { return g_state; }

// Destroys the curve tables, so pointers obtained earlier from deviceResponses are dangling
// afterwards and must be fetched again. View settings return to their defaults, not to zero.
void resetSatResponses() {
    for (auto& d : g_state.devices) d.reset();
    g_state.settings.fill(SatGraphSettings{});
    g_state.SatXoverSections.fill(BiquadCoefficients{});
}

// Creates the tables on the first request, so even a call that only wants to read allocates them.
// The pointer stays good until resetSatResponses.
SatDeviceResponses* deviceResponses(int16_t device) {
    if (!validDevice(device)) return nullptr;
    auto& slot = g_state.devices[size_t(device)];
    if (!slot) slot = std::make_unique<SatDeviceResponses>();
    return slot.get();
}

SatGraphSettings* graphSettings(int16_t device) {
    return validDevice(device) ? &g_state.settings[size_t(device)] : nullptr;
}

// Output bands keep their numbers 51..58 on both outputs, and the channel's start entry separates
// them. Band 53 on channel 2 is the start of output 2 plus 2, slot 61 in the header's layout.
int bandSlot(int16_t band, int16_t channel) {
    if (channel == 0) return band >= 0 && band <= 50 ? VT::SatPeqChannelStart[0] + band : -1;
    if (channel == 1 || channel == 2)
        return band >= 51 && band <= 58 ? VT::SatPeqChannelStart[size_t(channel)] + (band - 51) : -1;
    return -1;
}

// The input has a single filter, so channel 0 gives slot 4 for any selector. For outputs the slots
// run in pairs: selector 1 on channel 2 gives 2 * 1 + 1 = 3.
int xoverSlot(int16_t selector, int16_t channel) {
    if (channel == 0) return 4;
    // An output has a high-pass (0) and a low-pass (1) only: selector 2 there would land on the
    // other output's or the input's slot and wipe a filter that was never asked about.
    if ((channel == 1 || channel == 2) && (selector == 0 || selector == 1)) return 2 * (channel - 1) + selector;
    return -1;
}

PeqBand ReadPeqBand(int16_t device, int16_t band, int16_t channel) {
    PeqBand none;
    none.bypass = 1;
    if (!validDevice(device) || bandSlot(band, channel) < 0) return none;
    const uint8_t* p = satParams(device);
    if (channel == 0)
        return DecodePeqBand(p[SatParam::InputPeqType + band], p[SatParam::InputPeqFreqHigh + band],
                          p[SatParam::InputPeqFreqLow + band], p[SatParam::InputPeqQ + band],
                          p[SatParam::InputPeqGain + band]);
    // The output bytes are interleaved by channel, unlike the response slots: band 53 on channel 2
    // reads offset 2 * 2 + 1 = 5, and channel 1's byte for the same band is just before it at 4.
    const int k = (band - 51) * 2 + (channel - 1);
    return DecodePeqBand(p[SatParam::OutputPeqType + k], p[SatParam::OutputPeqFreqHigh + k],
                      p[SatParam::OutputPeqFreqLow + k], p[SatParam::OutputPeqQ + k], p[SatParam::OutputPeqGain + k]);
}

XoverParams ReadXoverParams(int16_t device, int16_t selector, int16_t channel) {
    XoverParams x;
    if (!validDevice(device)) return x;
    const uint8_t* p = satParams(device);
    if ((channel == 1 || channel == 2) && (selector == 0 || selector == 1)) {
        const int o = channel - 1;
        // From mode 2 up the slope type comes from a separate pair of bytes, while the corner
        // frequency is read from the same place in both cases.
        const bool mir = p[SatParam::XoverMode] >= 2;
        if (selector == 0) {
            x.frequency = freqOf(p[SatParam::OutputHighPassFreqHigh + o], p[SatParam::OutputHighPassFreqLow + o]);
            x.type = mir ? p[SatParam::MirHighPassType + o] : p[SatParam::OutputHighPassType + o];
        } else {
            x.frequency = freqOf(p[SatParam::OutputLowPassFreqHigh + o], p[SatParam::OutputLowPassFreqLow + o]);
            x.type = mir ? p[SatParam::MirLowPassType + o] : p[SatParam::OutputLowPassType + o];
        }
    } else if (channel == 0 && selector == 2) {
        x.type = p[SatParam::InputFilterType];
        x.frequency = freqOf(p[SatParam::InputFilterFreqHigh], p[SatParam::InputFilterFreqLow]);
    }
    return x;
}

// Group-EQ bytes live in the info block, not in the parameter block the PEQ bands use, but have
// the same five-byte coding.
PeqBand ReadGroupEqBand(int16_t device, int16_t band) {
    PeqBand none;
    none.bypass = 1;
    if (!validDevice(device) || band < 0 || band >= kGroupBands) return none;
    const uint8_t* i = satInfo(device);
    return DecodePeqBand(i[Info::GroupEqType + band], i[Info::GroupEqFreqHigh + band], i[Info::GroupEqFreqLow + band],
                      i[Info::GroupEqQ + band], i[Info::GroupEqGain + band]);
}

bool DesignPeqSection(const PeqBand& b, BiquadCoefficients& s) {
    // 17 "Ext" and anything above design no section.
    return platform::dsp::DesignPeqBand(b.type, b.frequency, b.q, b.gain, s);
}

// Stores the band's own curve and nothing else; sums that include it are not refreshed here.
void ComputeSatPeqBandResponse(int16_t device, int16_t band, int16_t channel) {
    const int slot = bandSlot(band, channel);
    SatDeviceResponses* r = deviceResponses(device);
    if (slot < 0 || !r) return;
    EvaluateBandResponse(r->SatBandResponses[size_t(slot)], ReadPeqBand(device, band, channel),
                         PhaseForm::RadiansUnwrapped);
}

void ComputeSatXoverResponse(int16_t device, int16_t selector, int16_t channel) {
    const int slot = xoverSlot(selector, channel);
    SatDeviceResponses* r = deviceResponses(device);
    if (slot < 0 || !r) return;
    const XoverParams x = ReadXoverParams(device, selector, channel);
    Curve& out = r->SatXoverResponses[size_t(slot)];
    const int16_t pass = int16_t(selector % 2);  // 1 low-pass; 0 high-pass (selector 2 too)
    // Types 15..22 are the ones built from a pair of all-pass sections; the remaining types go
    // through the cascade table.
    if (x.type < 15 || x.type > 22) {
        // Bypass, and the hidden or unknown codes, contribute 0 dB and 0 rad.
        EvaluateXoverCascade(out, XoverCascade(x.type), pass, x.frequency, PhaseForm::RadiansUnwrapped);
        return;
    }
    auto& sections = g_state.SatXoverSections;
    // Entries 1 and 2 are working space shared by all devices and filters, so they hold the design
    // of the last such filter evaluated. The range test above keeps the factor index within 0..7:
    // type 18 uses factor 3.
    sections[1] = DesignAllPassBiquad(1, x.frequency, 1.0);
    sections[2] = DesignAllPassBiquad(2, x.frequency, VT::FirStopbandFactors[size_t(x.type - 15)]);
    const auto& grid = frequencyGrid();
    std::vector<float>& phase = phaseScratch();
    grid.sections.nxfPair(pass, sections[1], sections[2], out.magnitude, phase);
    // The 0 Hz point shows 0 dB and 0 rad whatever the slope.
    for (int i = 0; i < kGridPoints; ++i)
        if (grid.frequency[i] == 0) {
            out.magnitude[i] = 0;
            phase[i] = 0;
        }
    storePhase(out, phase, PhaseForm::RadiansUnwrapped);
}

void ComputeSatGroupEqBandResponse(int16_t device, int16_t band) {
    SatDeviceResponses* r = deviceResponses(device);
    if (!r || band < 0 || band >= kGroupBands) return;
    EvaluateBandResponse(r->SatGroupEqBandResponses[size_t(band)], ReadGroupEqBand(device, band), PhaseForm::Radians);
}

void SumSatGroupEqResponse(int16_t device) {
    SatDeviceResponses* r = deviceResponses(device);
    if (!r) return;
    const uint8_t* info = satInfo(device);
    Curve& sum = r->SatGroupEqResponse;
    std::fill(sum.magnitude.begin(), sum.magnitude.end(), 0.0);
    std::fill(sum.phase.begin(), sum.phase.end(), 0.0);
    // The sum is cleared before this test, so a bypassed group EQ leaves a flat curve and not the
    // previous total.
    if (testBit(0, info[Info::GroupEqBypass]) == 1) return;
    for (int b = 0; b < kGroupBands; ++b) {
        // Reads the bypass bit from the current byte, so a band bypassed since its last evaluation
        // is left out even though its stored curve still has a shape.
        if (info[Info::GroupEqGain + b] & 128) continue;
        const Curve& band = r->SatGroupEqBandResponses[size_t(b)];
        for (int i = 0; i < kGridPoints; ++i) {
            sum.magnitude[i] += band.magnitude[i];
            sum.phase[i] += band.phase[i];
        }
    }
}

void WrapSlotPhaseDegrees(int16_t device, int16_t slot) {
    SatDeviceResponses* r = deviceResponses(device);
    if (!r || slot < 0 || slot >= kExtIrSlots) return;
    ExternalIrSlot& s = r->ExternalIrSlots[size_t(slot)];
    // Wrapping happens on a copy, so the slot's radian curve keeps its values. The resize cuts a
    // longer curve or pads a shorter one with zeros, giving the loop below exactly kGridPoints
    // values.
    std::vector<float> work = s.phase;
    work.resize(kGridPoints, 0.0f);
    platform::numeric::WrapPhaseSingle(work);
    s.phaseDegrees.resize(kGridPoints);
    // The factor is 180 / pi: a wrapped phase of pi / 2 is stored as 90.
    for (int i = 0; i < kGridPoints; ++i) s.phaseDegrees[i] = float(work[i] * 57.2957795130823);
}

void ResetExternalIrSlots(int16_t device) {
    SatDeviceResponses* r = deviceResponses(device);
    if (!r) return;
    for (int16_t slot = 0; slot < kExtIrSlots; ++slot) {
        r->ExternalIrSlots[size_t(slot)] = ExternalIrSlot{};
        WrapSlotPhaseDegrees(device, slot);
    }
}

// Evaluates 51 input bands, 8 bands on each of two outputs (67 in all), then the five pass
// filters. The group bands come before their sum, which would otherwise add old curves. The
// channel totals are not computed here.
void ComputeAllSatResponses(int16_t device) {
    if (!deviceResponses(device)) return;
    for (int16_t b = 0; b <= 50; ++b) ComputeSatPeqBandResponse(device, b, 0);
    for (int16_t c = 1; c <= 2; ++c)
        for (int16_t b = 51; b <= 58; ++b) ComputeSatPeqBandResponse(device, b, c);
    ComputeSatXoverResponse(device, 2, 0);
    for (int16_t c = 1; c <= 2; ++c) {
        ComputeSatXoverResponse(device, 0, c);
        ComputeSatXoverResponse(device, 1, c);
    }
    for (int16_t b = 0; b < kGroupBands; ++b) ComputeSatGroupEqBandResponse(device, b);
    SumSatGroupEqResponse(device);
}

}  // namespace editor::graphs
