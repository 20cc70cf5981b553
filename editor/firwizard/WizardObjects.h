#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

// The three objects outside the wizard's own code that it calls: the sound-card lister of the
// main window, the impulse-response measurer and the FIR designer that each load of the wizard
// window makes. Each is an interface with the members the wizard calls, so tests hand in
// scripted ones and the measuring and design code plugs in through the factories.
namespace editor::firwizard {

class CardLister {
public:
    virtual ~CardLister() = default;
    virtual QStringList cardNames() = 0;                    // in card-number order
    virtual bool selectCard(int32_t card) = 0;              // false: the card cannot be used now
    virtual QStringList inputNames(int32_t card) = 0;
    virtual QStringList outputNames(int32_t card) = 0;
    virtual int32_t inputCount(int32_t card) = 0;
    virtual int32_t outputCount(int32_t card) = 0;
    virtual int32_t openControlPanel(int32_t card) = 0;     // result not used
};

class IrMeasurer {
public:
    virtual ~IrMeasurer() = default;
    virtual int32_t initialise(int32_t value) = 0;  // result not used
};

class FirDesigner {
public:
    virtual ~FirDesigner() = default;
    // bandCount and taps are handed by reference; the designer may read and write them.
    virtual int32_t initialise(int32_t value, int32_t& bandCount, int32_t& taps) = 0;
    virtual void setMode(int32_t firMode) = 0;
    // One band of the EQ target as the wizard hands it over (gain 0 while the target is bypassed).
    virtual int32_t setWizardBand(int32_t band, int32_t type, double gainDb, double freqHz, double q) = 0;
    // The same from the EQ-target window.
    virtual int32_t setBand(int32_t band, int32_t type, double gainDb, double freqHz, double q) = 0;
    virtual int32_t setBandType(int32_t band, int32_t type) = 0;
    virtual int32_t setBandGain(int32_t band, double gainDb) = 0;
    virtual int32_t setBandFreq(int32_t band, double freqHz) = 0;
    virtual int32_t setBandQ(int32_t band, double q) = 0;
    virtual int32_t setSmoothType(int32_t type) = 0;
};

// The fixed values each load hands the two objects at their initialisation.
constexpr int32_t kIrMeasurerInitValue = 1;
constexpr int32_t kFirDesignerInitValue = 1;

namespace WizardObjects {

// Until the measuring and design code installs its factories, the wizard gets objects that
// accept every call and do nothing; the card lister reads the kernel's card list.
struct Hooks {
    std::function<std::unique_ptr<IrMeasurer>()> makeIrMeasurer;
    std::function<std::unique_ptr<FirDesigner>()> makeFirDesigner;
    std::function<CardLister*()> cardLister;  // not owned; the main window's for the whole run
    std::function<double()> screenScale = [] { return 1.0; };
};
Hooks& hooks();
void resetHooks();

std::unique_ptr<IrMeasurer> makeIrMeasurer();
std::unique_ptr<FirDesigner> makeFirDesigner();
CardLister& cardLister();

}  // namespace WizardObjects

}  // namespace editor::firwizard
