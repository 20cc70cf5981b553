#include "editor/firwizard/WizardObjects.h"

#include "editor/firwizard/AsioEnumerator.h"
#include "editor/firwizard/AudioIrMeasurer.h"
#include "platform/audio/RtAudioIo.h"

namespace editor::firwizard::WizardObjects {

namespace {

// A stand-in until the design code is installed: every call is accepted and changes nothing, so
// the page flow can be used without it.
class IdleFirDesigner final : public FirDesigner {
public:
    int32_t initialise(int32_t, int32_t&, int32_t&) override { return 0; }
    void setMode(int32_t) override {}
    int32_t setWizardBand(int32_t, int32_t, double, double, double) override { return 0; }
    int32_t setBand(int32_t, int32_t, double, double, double) override { return 0; }
    int32_t setBandType(int32_t, int32_t) override { return 0; }
    int32_t setBandGain(int32_t, double) override { return 0; }
    int32_t setBandFreq(int32_t, double) override { return 0; }
    int32_t setBandQ(int32_t, double) override { return 0; }
    int32_t setSmoothType(int32_t) override { return 0; }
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

void resetHooks() {
    g().hooks = Hooks{};
    g().ownLister.reset();
    g().ownCards.reset();
}

std::shared_ptr<platform::audio::AudioIo> audio() {
    if (auto& installed = g().hooks.audio) {
        if (auto cards = installed()) return cards;
    }
    if (!g().ownCards) g().ownCards = std::make_shared<platform::audio::RtAudioIo>();
    return g().ownCards;
}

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
    return std::make_unique<IdleFirDesigner>();
}

CardLister& cardLister() {
    if (auto& lister = g().hooks.cardLister) {
        if (CardLister* installed = lister()) return *installed;
    }
    if (!g().ownLister) g().ownLister = std::make_unique<AsioEnumerator>(audio());
    return *g().ownLister;
}

}  // namespace editor::firwizard::WizardObjects
