/*
 * Turns a windowed loudspeaker IR and a set of target bands into FIR taps and the curves that show
 * their effect. The setters only store values; compute clamps the parameters, analyses the IR,
 * shapes the target, runs the engine and derives the curves from the taps it gets back. A refused
 * compute empties the results, so the getters do not show an older design. targetMagnDb follows
 * band edits at once, but takes its level from the last compute.
 */
#include "platform/audio/FirDesigner.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/audio/IrView.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/roomeq/RoomEqEngine.h"
#include "platform/roomeq/Stages.h"

namespace platform::audio {

namespace rq = platform::roomeq;
namespace st = platform::roomeq::stages;

namespace {

constexpr std::array<double, 5> kSmoothOctaves{1.0 / 6, 1.0 / 5, 1.0 / 4, 1.0 / 3, 1.0 / 2};
constexpr std::array<double, 3> kTargetSmoothOctaves{0.0, 1.0 / 6, 1.0 / 3};
// The shelves with a Q of the device's filter set.
constexpr int16_t kHighShelfQ = 3, kLowShelfQ = 6;
// The largest tap the device's 24 bits over +-4 hold.
constexpr double kLargestTap = FirDesigner::kTapLimit * (8388607.0 / 8388608.0);

// Needed before std::clamp, which lets a NaN through. An infinite value also becomes the fallback,
// not the nearer limit.
double Finite(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// A single row up to half the 48 kHz rate gives the same width at every frequency.
rq::SmoothingSettings Octaves(double width) {
    rq::SmoothingSettings s;
    s.rows = {{0.0, 24000.0, width}};
    return s;
}

// Compares absolute values, and the earliest of equal peaks wins. An empty vector gives 0, which
// is no valid index there.
size_t PeakIndex(const std::vector<double>& x) {
    size_t best = 0;
    for (size_t i = 1; i < x.size(); ++i)
        if (std::fabs(x[i]) > std::fabs(x[best])) best = i;
    return best;
}

}  // namespace

struct FirDesigner::Impl {
    std::array<Band, kBandCount> bands{};
    int32_t firMode = 0;
    int32_t targetSmoothing = 0;
    double zeroAdjustDb = 0.0;

    std::vector<double> freqC = st::AxisFrequencies(rq::kBinsB);
    // Built from freqC, so it must stay declared after it: members are initialised in declaration
    // order.
    dsp::BiquadGrid gridC{freqC};
    std::vector<double> logGrid =
        st::LogGrid(IrView::kGridLowHz, IrView::kGridHighHz, IrView::kGridPerOctave);

    // The engine keeps what the last compute handed it: a second compute with nothing changed
    // finds nothing to do.
    rq::StagedComputation engine;
    // loadedIr, response and irLevelDb describe the same IR and are replaced together, only after
    // the analysis succeeded.
    std::vector<double> loadedIr;
    std::shared_ptr<const rq::ResponseInput> response;
    double irLevelDb = 0.0;  // what the engine's normalisation added to the IR's level
    std::shared_ptr<const std::vector<double>> targetCurve;

    std::vector<double> taps, firTime, irFir, irFirTime, firMagn, irFirMagn, firDelay, irFirDelay, grid;
    int32_t latency = 0;

    // Empties only what the getters return. The loaded IR, its response and the target curve stay
    // for the next compute to reuse.
    void ClearResults() {
        for (auto* v : {&taps, &firTime, &irFir, &irFirTime, &firMagn, &irFirMagn, &firDelay, &irFirDelay, &grid})
            v->clear();
        latency = 0;
    }

    // The EQ target's shape on axis C (dB about 0), smoothed as chosen.
    std::vector<double> TargetShape() const {
        // Filters in series multiply their gains, so the bands add up in dB. The phase is
        // collected alongside but not used for the target.
        std::vector<double> db(freqC.size(), 0.0), phase(freqC.size(), 0.0);
        for (const Band& b : bands) {
            if (b.gainDb == 0.0) continue;
            const int16_t shelf = b.type == 1 ? kHighShelfQ : kLowShelfQ;
            gridC.accumulate(b.type == 0 ? dsp::DesignPeakingBiquad(b.freqHz, b.q, b.gainDb)
                                         : dsp::DesignShelvingBiquad(shelf, b.freqHz, b.q, b.gainDb),
                             db, phase);
        }
        const double octaves = kTargetSmoothOctaves[size_t(std::clamp(targetSmoothing, 0, 2))];
        return octaves > 0.0 ? st::SmoothDb(db, octaves) : db;
    }

    bool Load(const std::vector<double>& ir) {
        // Compares every sample, so an IR edited in place is analysed again while an identical
        // copy costs nothing more.
        if (response && ir == loadedIr) return true;
        auto input = std::make_shared<rq::ResponseInput>();
        if (rq::ComputeIrResponse(ir, kSampleRate, input->freq, input->magnDb, input->phaseDeg) != rq::InputStatus::Ok)
            return false;
        std::vector<rq::Complex> spectrum;
        st::CaptureAlignment alignment;
        st::CaptureSpectrum(ir, spectrum, &alignment);
        // A gain of 2 is kept as about 6.02 dB; targetMagnDb subtracts it to return to the IR's
        // own scale.
        irLevelDb = 20.0 * std::log10(alignment.gain);
        response = std::move(input);
        loadedIr = ir;
        return true;
    }

    // Convolves the IR with the taps over the time graph's span: the IR's peak at kTimeLeadSamples.
    void IrTimesFir(const std::vector<double>& ir) {
        const long peak = long(PeakIndex(ir));
        // The index of the full convolution that lands on output sample 0. With the peak at 5000
        // it is 904, so the peak times the first tap lands on 4096; with an early peak it is
        // negative and the output starts with zeros.
        const long origin = peak - kTimeLeadSamples;
        std::vector<double> y(size_t(kTimeSamples), 0.0);
        for (long i = 0; i < long(ir.size()); ++i) {
            // A windowed IR can be mostly zeros, and each one skipped saves a pass over all the
            // taps.
            if (ir[size_t(i)] == 0.0) continue;
            for (long k = 0; k < long(taps.size()); ++k) {
                const long n = i + k - origin;
                // n rises with k: before the span a later tap may still fall inside, past its end
                // none can. Hence continue here and break below.
                if (n < 0) continue;
                if (n >= kTimeSamples) break;
                y[size_t(n)] += ir[size_t(i)] * taps[size_t(k)];
            }
        }
        // Scaled by the peak of the IR before correction, so a FIR that raises the level shows as
        // a taller curve instead of being normalised away.
        const double scale = ir[size_t(peak)] != 0.0 ? 1.0 / std::fabs(ir[size_t(peak)]) : 1.0;
        irFir.resize(y.size());
        irFirTime.resize(y.size());
        for (size_t n = 0; n < y.size(); ++n) {
            irFir[n] = y[n] * scale;
            irFirTime[n] = (double(n) - kTimeLeadSamples) * 1000.0 / kSampleRate;
        }
        IrView corrected;
        // Takes the unscaled samples, which keeps the magnitude on the IR's own level scale.
        corrected.setIr(y);
        irFirMagn = corrected.magnitudeDb();
        irFirDelay = corrected.groupDelayMs();
    }
};

FirDesigner::FirDesigner() : m_impl(std::make_unique<Impl>()) {}
FirDesigner::~FirDesigner() = default;

int32_t FirDesigner::initialise(int32_t, int32_t& bandCount, int32_t& taps) {
    bandCount = kBandCount;
    taps = kTaps;
    return kDone;
}

// Any value other than 1 selects magnitude and phase.
void FirDesigner::setMode(int32_t firMode) { m_impl->firMode = firMode == 1 ? 1 : 0; }

int32_t FirDesigner::setBand(int32_t band, const Band& value) {
    // All checks come before the store, so a refused call leaves the band as it was.
    if (band < 0 || band >= kBandCount || value.type < 0 || value.type > 2) return kRefused;
    if (!std::isfinite(value.gainDb) || !std::isfinite(value.freqHz) || !std::isfinite(value.q) || value.freqHz <= 0.0 ||
        value.q <= 0.0)
        return kRefused;
    m_impl->bands[size_t(band)] = value;
    return kDone;
}

namespace {
// One value of a band changed: the whole band is checked again as setBand checks it.
template <typename Change>
int32_t EditBand(FirDesigner& designer, const std::array<FirDesigner::Band, FirDesigner::kBandCount>& bands,
                 int32_t band, Change change) {
    // setBand checks the index too, but the copy below reads the array before that.
    if (band < 0 || band >= FirDesigner::kBandCount) return FirDesigner::kRefused;
    FirDesigner::Band b = bands[size_t(band)];
    change(b);
    return designer.setBand(band, b);
}
}  // namespace

int32_t FirDesigner::setBandType(int32_t band, int32_t type) {
    return EditBand(*this, m_impl->bands, band, [type](Band& b) { b.type = type; });
}
int32_t FirDesigner::setBandGain(int32_t band, double gainDb) {
    return EditBand(*this, m_impl->bands, band, [gainDb](Band& b) { b.gainDb = gainDb; });
}
int32_t FirDesigner::setBandFreq(int32_t band, double freqHz) {
    return EditBand(*this, m_impl->bands, band, [freqHz](Band& b) { b.freqHz = freqHz; });
}
int32_t FirDesigner::setBandQ(int32_t band, double q) {
    return EditBand(*this, m_impl->bands, band, [q](Band& b) { b.q = q; });
}

int32_t FirDesigner::setTargetSmoothing(int32_t type) {
    // Refused instead of clamped. An accepted value shows in targetMagnDb at once and reaches the
    // taps with the next compute.
    if (type < 0 || type > 2) return kRefused;
    m_impl->targetSmoothing = type;
    return kDone;
}

int32_t FirDesigner::compute(const Params& p) {
    Impl& d = *m_impl;
    // An empty IR passes this test, so refusing it is left to Load.
    const bool finite = std::all_of(p.windowedIr.begin(), p.windowedIr.end(), [](double v) { return std::isfinite(v); });
    if (p.sampleRate != kSampleRate || !finite || !d.Load(p.windowedIr)) {
        d.ClearResults();
        return kRefused;
    }
    const std::vector<double>& ir = d.loadedIr;

    const int precision = std::clamp(p.precision, 1, 10);
    // The upper limit is settled first because it bounds the lower one: a maximum of 5000 with a
    // minimum of 8000 gives 5000 for both.
    const double maxFreq = std::clamp(double(p.maxFreq), 20.0, 20000.0);
    const double minFreq = std::clamp(double(p.minFreq), 10.0, maxFreq);
    // 1024 / 48 - 1 is 20.33 ms, rounded to 20.3.
    const double maxLatencyMs = std::round((kTaps / 48.0 - 1.0) * 10.0) / 10.0;
    const double latencyMs = std::clamp(Finite(p.latencyMs, 4.0), 1.0, maxLatencyMs);
    const int smoothType = std::clamp(p.smoothType, 0, 2);
    const double width = kSmoothOctaves[size_t(std::clamp(p.smoothWidthIndex, 0, 4))];
    const double threshold = std::clamp(Finite(p.smoothThr, 8.0), 0.0, 10.0);
    const double maxBoost = std::clamp(Finite(p.maxBoostDb, 20.0), 0.0, 30.0);
    d.zeroAdjustDb = std::clamp(Finite(p.zeroAdjustDb, 0.0), -30.0, 30.0);
    const bool magnitude = d.firMode == 0;

    rq::EngineSettings s;
    s.mode = 1;  // a loudspeaker close up: its own phase is undone in full
    s.correctionType = rq::CorrectionType::Fir;
    s.maxBoost = maxBoost;
    s.response = d.response;
    // The wizard has cut the IR already. The engine cuts it once more, the same way, because it
    // judges its design on the corrected response cut so, as the wizard will show a measurement of
    // it: the wizard's tapers are a fifth of each side.
    {
        const size_t peak = PeakIndex(ir);
        const auto nonZero = [](double v) { return v != 0.0; };
        const size_t first = size_t(std::find_if(ir.begin(), ir.end(), nonZero) - ir.begin());
        // The search from the back yields the count of trailing zeros: ten samples ending in two
        // zeros give 10 - 1 - 2 = 7.
        const size_t last = ir.size() - 1 - size_t(std::find_if(ir.rbegin(), ir.rend(), nonZero) - ir.rbegin());
        s.irWindow.automatic = false;
        s.irWindow.taperPercent = 20;
        // Seconds relative to the peak, one sample wider than the non-zero part on each side. A
        // peak at 1000 with the first non-zero sample at 952 gives -49 / 48000, about -1.02 ms.
        // The peak lies between first and last, so the unsigned differences cannot wrap.
        s.irWindow.start1 = -double(peak - first + 1) / kSampleRate;
        s.irWindow.stop1 = double(last - peak + 1) / kSampleRate;
    }
    if (smoothType >= 1) s.smoothMagn = Octaves(width);
    if (smoothType == 2) s.smoothPhase = Octaves(width);
    // Both corrections share one range, so the limits also hold for the phase in phase-only mode.
    for (rq::CorrRangeSettings* c : {&s.corrMagn, &s.corrPhase}) {
        c->autoRange = false;
        c->userMin = minFreq;
        c->userMax = maxFreq;
    }
    s.corrMagn.on = magnitude;
    s.corrPhase.on = true;
    s.fir.taps = kTaps;
    // Automatic latency is off so that the caller's latencyMs is the one in force.
    s.fir.autoLatency = false;
    s.fir.minimumPhase = false;
    s.fir.linearPhase = false;
    s.fir.latencyMs = latencyMs;

    // The target about the response's own level, which the engine brings to 0 dB.
    std::vector<double> target = d.TargetShape();
    for (double& t : target) t += d.zeroAdjustDb;
    // Dips are judged on the smoothed magnitude, so without smoothing there is no limit. With
    // precision 10 as well, the block below would change nothing and is skipped.
    const bool limitDips = magnitude && smoothType >= 1;
    if (magnitude && (limitDips || precision < 10)) {
        // Both are asked of the correction, so both are told the engine as a target that
        // already gives up what the correction may not make up.
        rq::VerifyResult cut;
        // Uses the window and smoothing given to the engine, so the dips are measured on a
        // response prepared with the same settings.
        rq::ComputeVerifyResult(ir, s.mode, s.irWindow, s.smoothMagn, s.smoothPhase, kSampleRate, cut);
        const std::vector<double>& smoothed = cut.smoothMagn;
        // If the lengths differ the target stays as it is, with neither the dip limit nor the
        // precision applied.
        if (smoothed.size() == target.size()) {
            const std::vector<double> envelope = limitDips ? st::SmoothDb(smoothed, 1.0) : std::vector<double>();
            for (size_t k = 0; k < target.size(); ++k) {
                // With the envelope at 0 dB, a threshold of 8 and the response at -12, the excess
                // is 4 dB: a target of 0 drops to -4 and the dip is filled by 8 dB, not 12.
                if (limitDips) target[k] -= std::max(0.0, envelope[k] - threshold - smoothed[k]);
                // Comes after the dip limit, so it scales the correction already limited. In that
                // example precision 5 moves the target to -8, halving the correction to 4 dB.
                target[k] = smoothed[k] + (target[k] - smoothed[k]) * precision / 10.0;
            }
        }
    }
    // Equal values keep the same shared curve, so an unchanged design hands the engine the very
    // same object.
    if (!d.targetCurve || *d.targetCurve != target)
        d.targetCurve = std::make_shared<const std::vector<double>>(std::move(target));
    s.target.curve = d.targetCurve;

    if (!d.engine.Run(s)) {
        d.ClearResults();
        return kRefused;
    }
    const rq::EngineResults results = d.engine.TakeResults();
    // A design without exactly kTaps coefficients counts as a failure, since the getters promise
    // that length.
    if (!results.zaz || results.zaz->firTaps.size() != size_t(kTaps)) {
        d.ClearResults();
        return kRefused;
    }
    d.taps = results.zaz->firTaps;
    d.latency = results.zaz->latencySamples;
    bool reduced = results.zaz->gainReduced;
    double largest = 0.0;
    for (double t : d.taps) largest = std::max(largest, std::fabs(t));
    if (largest > kLargestTap) {
        // One factor for all taps lowers the level but keeps the shape of the response. A largest
        // tap of 5 costs about 1.9 dB. This must precede the curves below, which are to show the
        // taps as returned.
        for (double& t : d.taps) t *= kLargestTap / largest;
        reduced = true;
    }

    d.firTime.resize(d.taps.size());
    for (size_t i = 0; i < d.taps.size(); ++i) d.firTime[i] = double(i) * 1000.0 / kSampleRate;
    IrView fir;
    fir.setIr(d.taps);
    d.firMagn = fir.magnitudeDb();
    d.firDelay = fir.groupDelayMs();
    // The view inside IrTimesFir uses the same grid constants, so this one axis serves the curves
    // of both the FIR and the corrected IR.
    d.grid = fir.gridHz();
    d.IrTimesFir(ir);
    return reduced ? kGainReduced : kDone;
}

// The getters return references into the stored results, so the next compute changes what a held
// reference shows.
const std::vector<double>& FirDesigner::taps() const { return m_impl->taps; }
const std::vector<double>& FirDesigner::firTimeMs() const { return m_impl->firTime; }
const std::vector<double>& FirDesigner::irFirSamples() const { return m_impl->irFir; }
const std::vector<double>& FirDesigner::irFirTimeMs() const { return m_impl->irFirTime; }
const std::vector<double>& FirDesigner::firMagnDb() const { return m_impl->firMagn; }
const std::vector<double>& FirDesigner::irFirMagnDb() const { return m_impl->irFirMagn; }
const std::vector<double>& FirDesigner::magnFreqHz() const { return m_impl->grid; }
const std::vector<double>& FirDesigner::firGroupDelayMs() const { return m_impl->firDelay; }
const std::vector<double>& FirDesigner::irFirGroupDelayMs() const { return m_impl->irFirDelay; }
const std::vector<double>& FirDesigner::groupDelayFreqHz() const { return m_impl->grid; }
int32_t FirDesigner::latencySamples() const { return m_impl->latency; }

std::vector<double> FirDesigner::targetMagnDb() const {
    // Drawn on the IR's own scale, where the corrected response will lie.
    std::vector<double> shape = m_impl->TargetShape();
    // With a zero adjust of 3 dB and 6 dB added by the normalisation, a flat target is drawn at -3
    // dB. Before the first compute both are 0.
    for (double& t : shape) t += m_impl->zeroAdjustDb - m_impl->irLevelDb;
    return st::InterpolateAxisC(shape, m_impl->logGrid);
}

}  // namespace platform::audio
