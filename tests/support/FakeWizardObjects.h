#pragma once
#include "editor/firwizard/WizardObjects.h"

#include <string>
#include <vector>

// Scripted stand-ins of the wizard's card lister, IR measurer and FIR designer that record
// every call, so a test states what the wizard asked of them and in which order.
namespace testsupport {

struct FakeCard {
    QString name;
    bool selectable = true;
    QStringList inputs;
    QStringList outputs;
};

class FakeCardLister final : public editor::firwizard::CardLister {
public:
    std::vector<FakeCard> cards;
    std::vector<std::string> calls;  // "select 1", "panel 0", ...

    QStringList cardNames() override;
    bool selectCard(int32_t card) override;
    QStringList inputNames(int32_t card) override;
    QStringList outputNames(int32_t card) override;
    int32_t inputCount(int32_t card) override;
    int32_t outputCount(int32_t card) override;
    int32_t openControlPanel(int32_t card) override;

private:
    const FakeCard* card(int32_t index) const;
};

// One log shared by the objects the wizard makes, in call order.
struct WizardCallLog {
    std::vector<std::string> calls;
};

class FakeIrMeasurer final : public editor::firwizard::IrMeasurer {
public:
    explicit FakeIrMeasurer(WizardCallLog& log) : m_log(log) {}
    int32_t initialise(int32_t value) override;

private:
    WizardCallLog& m_log;
};

class FakeFirDesigner final : public editor::firwizard::FirDesigner {
public:
    explicit FakeFirDesigner(WizardCallLog& log) : m_log(log) {}
    int32_t initialise(int32_t value, int32_t& bandCount, int32_t& taps) override;
    void setMode(int32_t firMode) override;
    int32_t setWizardBand(int32_t band, int32_t type, double gainDb, double freqHz, double q) override;
    int32_t setBand(int32_t band, int32_t type, double gainDb, double freqHz, double q) override;
    int32_t setBandType(int32_t band, int32_t type) override;
    int32_t setBandGain(int32_t band, double gainDb) override;
    int32_t setBandFreq(int32_t band, double freqHz) override;
    int32_t setBandQ(int32_t band, double q) override;
    int32_t setSmoothType(int32_t type) override;

private:
    WizardCallLog& m_log;
};

// Installs the three fakes as the wizard's objects for the life of the object.
class FakeWizardObjects {
public:
    FakeWizardObjects();
    ~FakeWizardObjects();
    void install();  // again, after something reset the wizard's hooks
    FakeCardLister lister;
    WizardCallLog log;
};

}  // namespace testsupport
