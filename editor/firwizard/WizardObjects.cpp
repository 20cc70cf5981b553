/*
 * Supplies the wizard with its card lister, IR measurer and FIR designer, and wraps the room-EQ
 * engine's designer in the interface the wizard calls. Each maker asks the installed hook first
 * and falls back to a default when the hook is unset or returns null. The default measurer and
 * lister both get their cards from audio(), so one audio hook redirects the two of them. Hooks and
 * the lazily made defaults share one global state, which resetHooks clears; nothing here locks it.
 */
#include "editor/firwizard/WizardObjects.h"

#include "editor/firwizard/AsioEnumerator.h"
#include "editor/firwizard/AudioIrMeasurer.h"
#include "platform/audio/FirDesigner.h"
#include "platform/audio/IrView.h"
#include "platform/roomeq/Stages.h"
#include "platform/audio/RtAudioIo.h"

namespace editor::firwizard::WizardObjects {

namespace {

// The wizard's calls on the room-EQ engine's designer.
class EngineFirDesigner final : public FirDesigner {
public:
    using Core = platform::audio::FirDesigner;
    int32_t initialise(int32_t value, int32_t& bandCount, int32_t& taps) override {
        return m_core.initialise(value, bandCount, taps);
    }
    void setMode(int32_t firMode) override { m_core.setMode(firMode); }
    int32_t setWizardBand(int32_t band, int32_t type, double gainDb, double freqHz, double q) override {
        return m_core.setBand(band, Core::Band{type, gainDb, freqHz, q});
    }
    int32_t setBand(int32_t band, int32_t type, double gainDb, double freqHz, double q) override {
        return m_core.setBand(band, Core::Band{type, gainDb, freqHz, q});
    }
    int32_t setBandType(int32_t band, int32_t type) override { return m_core.setBandType(band, type); }
    int32_t setBandGain(int32_t band, double gainDb) override { return m_core.setBandGain(band, gainDb); }
    int32_t setBandFreq(int32_t band, double freqHz) override { return m_core.setBandFreq(band, freqHz); }
    int32_t setBandQ(int32_t band, double q) override { return m_core.setBandQ(band, q); }
    int32_t setSmoothType(int32_t type) override { return m_core.setTargetSmoothing(type); }
    // The arguments go into a local Params and nothing is copied back, so the caller's sample
    // rate, latency, zero adjustment and IR keep their values even though the interface lets a
    // designer change them. The return value is the engine's own.
    int32_t compute(std::vector<double>& windowedIr, int32_t& sampleRate, int32_t precision, int32_t minFreq,
                    int32_t maxFreq, double& latencyMs, int32_t smoothType, int32_t smoothWidthIndex, double smoothThr,
                    double maxBoostDb, double& zeroAdjustDb) override {
        Core::Params p;
        p.windowedIr = windowedIr;
        p.sampleRate = sampleRate;
        p.precision = precision;
        p.minFreq = minFreq;
        p.maxFreq = maxFreq;
        p.latencyMs = latencyMs;
        p.smoothType = smoothType;
        p.smoothWidthIndex = smoothWidthIndex;
        p.smoothThr = smoothThr;
        p.maxBoostDb = maxBoostDb;
        p.zeroAdjustDb = zeroAdjustDb;
        return m_core.compute(p);
    }
    std::vector<double> result(Result which) override {
        switch (which) {
        case Result::CalculatedFir: return m_core.taps();
        case Result::FirTimeAxis: return m_core.firTimeMs();
        case Result::IrFirTimeSamples: return m_core.irFirSamples();
        case Result::IrFirTimeAxis: return m_core.irFirTimeMs();
        case Result::FirMagn: return m_core.firMagnDb();
        case Result::IrFirMagn: return m_core.irFirMagnDb();
        case Result::CalcMagnFreq: {
            // Before a design the EQ-target window still draws the target, on the grid it will have.
            if (m_core.magnFreqHz().empty() && m_core.taps().empty())
                return platform::roomeq::stages::LogGrid(platform::audio::IrView::kGridLowHz,
                                                         platform::audio::IrView::kGridHighHz,
                                                         platform::audio::IrView::kGridPerOctave);
            return m_core.magnFreqHz();
        }
        case Result::FirGDly: return m_core.firGroupDelayMs();
        case Result::IrFirGDly: return m_core.irFirGroupDelayMs();
        case Result::CalcGDlyFreq: return m_core.groupDelayFreqHz();
        case Result::CalcTargetMagn: return m_core.targetMagnDb();
        }
        // Reached only by a value outside the enumeration; each named result returns inside the
        // switch.
        return {};
    }

private:
    Core m_core;
};

struct State {
    Hooks hooks;
    std::shared_ptr<platform::audio::AudioIo> ownCards;  // made on first use when none is installed
    std::unique_ptr<AsioEnumerator> ownLister;
};

State g_state;
State& g() { return g_state; }

}  // namespace

Hooks& hooks() { return g().hooks; }

// Assigning a fresh Hooks also brings back the default screen scale and popup functions. A
// reference obtained earlier from cardLister() to the default lister is dead after this call.
void resetHooks() {
    g().hooks = Hooks{};
    g().ownLister.reset();
    g().ownCards.reset();
}

// An installed hook is asked on each call, so it may hand out different cards over time; the
// default object is made once and shared by its users.
std::shared_ptr<platform::audio::AudioIo> audio() {
    if (auto& installed = g().hooks.audio) {
        if (auto cards = installed()) return cards;
    }
    if (!g().ownCards) g().ownCards = std::make_shared<platform::audio::RtAudioIo>();
    return g().ownCards;
}

// Each call gives a new measurer owned by the caller, while the cards behind it are shared.
std::unique_ptr<IrMeasurer> makeIrMeasurer() {
    if (auto& make = g().hooks.makeIrMeasurer) {
        if (auto made = make()) return made;
    }
    return std::make_unique<AudioIrMeasurer>(audio());
}

std::unique_ptr<FirDesigner> makeFirDesigner() {
    if (auto& make = g().hooks.makeFirDesigner) {
        if (auto made = make()) return made;
    }
    return std::make_unique<EngineFirDesigner>();
}

CardLister& cardLister() {
    if (auto& lister = g().hooks.cardLister) {
        if (CardLister* installed = lister()) return *installed;
    }
    // The default lister keeps the audio object it was built with: an audio hook installed later
    // does not reach it until resetHooks drops the lister. Install audio hooks before the first
    // call.
    if (!g().ownLister) g().ownLister = std::make_unique<AsioEnumerator>(audio());
    return *g().ownLister;
}

}  // namespace editor::firwizard::WizardObjects
