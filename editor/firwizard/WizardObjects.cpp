#include "editor/firwizard/WizardObjects.h"

#include "editor/firwizard/AsioEnumerator.h"

namespace editor::firwizard::WizardObjects {

namespace {

// Stand-ins until the measuring and design code is installed: every call is accepted and
// changes nothing, so the page flow can be used without them.
class IdleIrMeasurer final : public IrMeasurer {
public:
    int32_t initialise(int32_t) override { return 0; }
};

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
    std::unique_ptr<AsioEnumerator> kernelCards;  // made on first use when no lister is installed
};

State g_state;
State& g() { return g_state; }

}  // namespace

Hooks& hooks() { return g().hooks; }

void resetHooks() {
    g().hooks = Hooks{};
    g().kernelCards.reset();
}

std::unique_ptr<IrMeasurer> makeIrMeasurer() {
    if (auto& make = g().hooks.makeIrMeasurer) {
        if (auto made = make()) return made;
    }
    return std::make_unique<IdleIrMeasurer>();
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
    if (!g().kernelCards) g().kernelCards = std::make_unique<AsioEnumerator>();
    return *g().kernelCards;
}

}  // namespace editor::firwizard::WizardObjects
