/*
 * Adds up the total response of one SAT channel from curves that were computed beforehand:
 * crossover filters, EQ bands, FIR taps and measurements. Magnitudes add in dB and phases in
 * radians, with parameter bytes and view settings deciding which stages join. The finished phase
 * is then wrapped and folded into degrees in place. The stage curves must be up to date before the
 * call, because nothing here recomputes them.
 */
#include "editor/graphs/SatChannelResponse.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/ValueTables.h"
#include "editor/graphs/PhaseFolding.h"
#include "editor/graphs/SatResponses.h"
#include "platform/numeric/PhaseWrap.h"

#include <cmath>

namespace editor::graphs {
namespace {

namespace PB = editor::ParamBytes;
namespace SatParam = common::SatParam;
namespace Info = common::Info;
constexpr double kPiSum = 3.14159265358979;

int16_t bit(int16_t n, uint8_t byte) { return PB::TestBit(n, 0, 0, 0, byte); }

const std::vector<double> kZeros(kGridPoints, 0.0);

// A switched-on measurement joins the sum only when it has a value at every grid point; a slot
// filled from a short or damaged source is left out rather than read past its end.
bool slotShown(const ExternalIrSlot& slot) {
    return slot.On == 1 && slot.magnitude.size() >= size_t(kGridPoints) && slot.phase.size() >= size_t(kGridPoints);
}

// A response table that was never filled reads as 0 dB and 0 rad.
const std::vector<double>& orZeros(const std::vector<double>* v) {
    return v && v->size() >= size_t(kGridPoints) ? *v : kZeros;
}

// Builds the curve of output 1 or 2. The output mode decides how each point starts, and each
// branch assigns before anything is added, so the degrees left by the previous call never mix with
// the new radians. Measurement, polarity, bands and gain then apply in every mode.
void outputChannel(int16_t device, int16_t c, SatDeviceResponses& r, const uint8_t* p) {
    const int o = c;
    std::vector<double>& mag = r.SatChannel[size_t(c)].magnitude;
    std::vector<double>& ph = r.SatChannel[size_t(c)].phase;
    auto& taps = editor::FirTaps::state();
    const bool haveFir = size_t(device) < taps.OutputFirResponse.size();
    // FIR responses and switch bits count outputs from 0, whereas channels and measurement slots
    // count them from 1, hence the o - 1.
    const auto* fir = haveFir ? &taps.OutputFirResponse[size_t(device)][size_t(o - 1)] : nullptr;
    const std::vector<double>& firMag = orZeros(fir ? &fir->magnitude : nullptr);
    const std::vector<double>& firPh = orZeros(fir ? &fir->phase : nullptr);
    const uint8_t mode = p[SatParam::XoverMode];
    const auto& xo = r.SatXoverResponses;
    const ExternalIrSlot& ext = r.ExternalIrSlots[size_t(o)];
    const bool extShown = slotShown(ext);
    const SatGraphSettings& view = *graphSettings(device);
    const int base = editor::ValueTables::SatPeqChannelStart[size_t(c)];
    // The switches and the gain hold for the whole curve: read once, not per point.
    const bool firInIir = bit(int16_t(o - 1), p[SatParam::OutputFirEnable]) == 0;
    const bool inverted = bit(int16_t(o - 1), p[SatParam::OutputPolarities]) == 1;
    const bool bandsOn = bit(int16_t(o - 1), p[SatParam::OutputEqBypass]) == 0;
    // From type 15 up, on the low pass of output 1 or the high pass of output 2, a single curve
    // replaces the sum of both filters in mode 0.
    const bool nxfAlone =
        (c == 1 && p[SatParam::OutputLowPassType] >= 15) || (c == 2 && p[SatParam::OutputHighPassType + 1] >= 15);
    const Curve& nxfCurve = xo[c == 1 ? 1 : 2];
    // Crossover slots go in pairs per output, high pass first: 0 and 1 for output 1, 2 and 3 for
    // output 2. Slot 4 belongs to the input.
    const Curve& hp = xo[size_t(2 * (o - 1))];
    const Curve& lp = xo[size_t(2 * (o - 1) + 1)];
    // In mode 1 just one filter joins the FIR: the high pass in slot 0 for output 1, but the low
    // pass in slot 3 for output 2.
    const Curve& firHp = xo[c == 1 ? 0 : 3];
    const double gain = view.SatInputViewFlag == 1 ? PB::LevelCodeToDbFloor(p[SatParam::OutputGain + o - 1]) : 0.0;
    const bool addGain = view.SatInputViewFlag == 1;
    auto addFir = [&](int i) {
        mag[i] += firMag[i];
        // Where the FIR is below -60 dB its level still counts but its phase is dropped. Point 0
        // keeps its phase whatever its level.
        if (i == 0 || firMag[i] >= -60) ph[i] += firPh[i];
    };
    for (int i = 0; i < kGridPoints; ++i) {
        if (mode == 0) {
            if (nxfAlone) { mag[i] = nxfCurve.magnitude[i]; ph[i] = nxfCurve.phase[i]; }
            else {
                mag[i] = hp.magnitude[i] + lp.magnitude[i];
                ph[i] = hp.phase[i] + lp.phase[i];
            }
            if (firInIir) addFir(i);
        } else if (mode == 1) {
            mag[i] = firHp.magnitude[i];
            ph[i] = firHp.phase[i];
            addFir(i);
        } else if (mode == 2) {
            // The stored response already contains the crossover filters in this mode, so adding
            // the crossover slots here would count them twice.
            mag[i] = firMag[i];
            ph[i] = firPh[i];
        } else {
            // An output mode the menu does not offer starts from nothing, not from the last redraw.
            mag[i] = 0;
            ph[i] = 0;
        }
        if (extShown) { mag[i] += ext.magnitude[i]; ph[i] += ext.phase[i]; }
        if (inverted) ph[i] -= kPiSum;
        if (bandsOn)
            for (int b = 0; b < 8; ++b) {
                const Curve& band = r.SatBandResponses[size_t(base + b)];
                mag[i] += band.magnitude[i];
                ph[i] += band.phase[i];
            }
        if (addGain) mag[i] += gain;
    }
}

// Builds the input curve, starting from the input gain and adding three stages that the view flags
// switch separately. Their bands are 0 to 9, 10 to 40 and 41 to 50, bypassed by bits 0, 1 and 2 of
// one byte. The group EQ comes last and needs both its view flag and a clear bypass bit.
void inputChannel(int16_t device, SatDeviceResponses& r, const uint8_t* p, const uint8_t* info) {
    std::vector<double>& mag = r.SatChannel[0].magnitude;
    std::vector<double>& ph = r.SatChannel[0].phase;
    auto& taps = editor::FirTaps::state();
    const bool haveFir = size_t(device) < taps.InputFirResponse.size();
    const auto* fir0 = haveFir ? &taps.InputFirResponse[size_t(device)][0] : nullptr;
    const auto* fir1 = haveFir ? &taps.InputFirResponse[size_t(device)][1] : nullptr;
    const auto& fir0Mag = orZeros(fir0 ? &fir0->magnitude : nullptr);
    const auto& fir0Ph = orZeros(fir0 ? &fir0->phase : nullptr);
    const auto& fir1Mag = orZeros(fir1 ? &fir1->magnitude : nullptr);
    const auto& fir1Ph = orZeros(fir1 ? &fir1->phase : nullptr);
    const SatGraphSettings& view = *graphSettings(device);
    const auto& ext = r.ExternalIrSlots;
    const bool ext0 = slotShown(ext[0]), ext3 = slotShown(ext[3]), ext4 = slotShown(ext[4]);
    const double k = p[SatParam::RoomCorrection] * 0.01;
    const double inputGain = PB::LevelCodeToDbFloor(p[SatParam::InputGain]);
    for (int i = 0; i < kGridPoints; ++i) {
        mag[i] = inputGain;
        ph[i] = 0;
        if (view.SatInputCurveFlags[0] != 0) {
            mag[i] += r.SatXoverResponses[4].magnitude[i];
            ph[i] += r.SatXoverResponses[4].phase[i];
            if (p[SatParam::InputPolarity] == 1) ph[i] -= kPiSum;
            if (bit(0, p[SatParam::InputEqBypass]) == 0)
                for (int b = 0; b <= 9; ++b) {
                    mag[i] += r.SatBandResponses[size_t(b)].magnitude[i];
                    ph[i] += r.SatBandResponses[size_t(b)].phase[i];
                }
            if (ext0) { mag[i] += ext[0].magnitude[i]; ph[i] += ext[0].phase[i]; }
        }
        if (view.SatInputCurveFlags[1] != 0) {
            // The second stage is summed apart from the running total because the room correction
            // share k must scale it as a whole.
            double stageMag = 0, stagePh = 0;
            if (bit(1, p[SatParam::InputEqBypass]) == 0)
                for (int b = 10; b <= 40; ++b) {
                    stageMag += r.SatBandResponses[size_t(b)].magnitude[i];
                    stagePh += r.SatBandResponses[size_t(b)].phase[i];
                }
            if (ext3) { stageMag += ext[3].magnitude[i]; stagePh += ext[3].phase[i]; }
            if (bit(0, p[SatParam::InputFirEnable]) == 0) {
                // With the flag at 1 the first FIR is part of the stage and is scaled by k;
                // otherwise it goes straight into the total at full strength.
                if (p[SatParam::InputFirFlag] == 1) { stageMag += fir0Mag[i]; stagePh += fir0Ph[i]; }
                else { mag[i] += fir0Mag[i]; ph[i] += fir0Ph[i]; }
            }
            // The stage is mixed with the unchanged signal as linear gain, not in dB. A stage of
            // +6.02 dB is a factor of 2; with k = 0.5 the mix is 1.5, or +3.52 dB. k = 0 adds
            // nothing and k = 1 adds the full stage. The phase is simply scaled by k.
            mag[i] += 20 * PB::Log10OrFloor(std::pow(10.0, stageMag / 20) * k + (1 - k));
            ph[i] += k * stagePh;
        }
        if (view.SatInputCurveFlags[2] != 0) {
            if (bit(2, p[SatParam::InputEqBypass]) == 0)
                for (int b = 41; b <= 50; ++b) {
                    mag[i] += r.SatBandResponses[size_t(b)].magnitude[i];
                    ph[i] += r.SatBandResponses[size_t(b)].phase[i];
                }
            if (ext4) { mag[i] += ext[4].magnitude[i]; ph[i] += ext[4].phase[i]; }
            if (bit(1, p[SatParam::InputFirEnable]) == 0) { mag[i] += fir1Mag[i]; ph[i] += fir1Ph[i]; }
        }
        if (view.SatGroupCurveFlags != 0 && bit(0, info[Info::GroupEqBypass]) == 0) {
            mag[i] += r.SatGroupEqResponse.magnitude[i];
            ph[i] += r.SatGroupEqResponse.phase[i];
        }
    }
}

}  // namespace

void ComputeSatChannelResponse(int16_t device, int16_t channel) {
    if (channel < 0 || channel > 2) return;
    SatDeviceResponses* r = deviceResponses(device);
    // This exit comes before the device number is used to index the parameter images.
    if (!r) return;
    auto& images = editor::DeviceImages::state();
    const uint8_t* p = images.SatParams[size_t(device)].data();
    const uint8_t* info = images.SatInfoBlocks[size_t(device)].data();
    if (channel == 0) inputChannel(device, *r, p, info);
    else outputChannel(device, channel, *r, p);

    std::vector<double>& ph = r->SatChannel[size_t(channel)].phase;
    thread_local std::vector<float> work;  // kept between calls: a redraw runs this per channel
    work.assign(ph.begin(), ph.end());
    platform::numeric::WrapPhaseSingle(work);
    for (int i = 0; i < kGridPoints; ++i) {
        double d = work[i] * 57.2957795130823;
        // Pi rounded to single precision converts to slightly more than 180 degrees, so the limits
        // bring such points back into range before folding.
        if (d > 180) d = 180;
        if (d < -180) d = -180;
        // The point index doubles as the continue flag: 0 starts a new curve and later points
        // continue it. The folding state is the shared one, so no other curve may be folded
        // through it during this loop.
        ph[i] = FoldPhasePoint(d, i);
    }
}

}  // namespace editor::graphs
