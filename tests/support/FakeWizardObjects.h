#pragma once
#include "editor/firwizard/WizardObjects.h"

#include <algorithm>
#include <map>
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

// What the scripted measurer answers. Each list gives one answer per call in turn and then
// repeats its last one.
struct MeasurerScript {
    QString startError;                  // what both starts return
    std::vector<int32_t> states{0};      // state()
    std::vector<float> peaks{0.5f};      // peak()
    std::vector<int32_t> progress{0};    // progress()
    std::vector<int32_t> testRunning{1}; // testRunning()
    std::vector<double> ir;              // the measured IR; empty: the measurement gave none
    std::vector<double> responseIr;      // what a response text turns into; empty: none
};

// Records starts, stop and the IR calls ("window 1 5000 48000"); windowing keeps the IR as it
// is, the time plot is the current IR's first 16384 samples and the response a fixed curve.
class FakeIrMeasurer final : public editor::firwizard::IrMeasurer {
public:
    FakeIrMeasurer(WizardCallLog& log, MeasurerScript& script) : m_log(log), m_script(script) {}
    int32_t initialise(int32_t value) override;
    QString startMeasurement(int32_t card, int32_t input, int32_t output, int32_t& sampleRate, int32_t lengthMs,
                             const QString& sweepPath, const QString& inversePath) override;
    QString startTest(int32_t card, int32_t input, int32_t output, int32_t& sampleRate,
                      const QString& sweepPath) override;
    int32_t state() override { return next(m_script.states, m_states); }
    int32_t testRunning() override { return next(m_script.testRunning, m_tests); }
    float peak() override { return next(m_script.peaks, m_peaks); }
    int32_t progress() override { return next(m_script.progress, m_progress); }
    bool currentIr(std::vector<double>& ir) override;
    int32_t setIr(const std::vector<double>& ir, int32_t sampleRate) override;
    int32_t windowIr(const std::vector<double>& ir, int32_t shape, int32_t windowUs, int32_t sampleRate) override;
    std::vector<double> timeSamples() override;
    std::vector<double> timeAxis() override;
    std::vector<double> magnitude() override { return {-3.0, 0.0, -6.0}; }
    std::vector<double> magnitudeFreq() override { return {100.0, 1000.0, 10000.0}; }
    std::vector<double> groupDelay() override { return {1.0, 0.5, 0.1}; }
    std::vector<double> groupDelayFreq() override { return {100.0, 1000.0, 10000.0}; }
    bool irFromResponse(const std::vector<double>& field1, const std::vector<double>& field2,
                        const std::vector<double>& field3, std::vector<double>& ir) override;
    void stop() override { m_log.calls.push_back("stop"); }

private:
    template <class T>
    static T next(const std::vector<T>& answers, size_t& at) {
        if (answers.empty()) return T{};
        return answers[std::min(at++, answers.size() - 1)];
    }
    WizardCallLog& m_log;
    MeasurerScript& m_script;
    size_t m_states = 0, m_tests = 0, m_peaks = 0, m_progress = 0;
    std::vector<double> m_current, m_windowed;
    bool m_hasWindowed = false;
};

// What the scripted designer answers: the second compute's result and the arrays it delivers
// (empty unless set). Logged as "compute <the eleven arguments>" and "read <n>", n the array's
// place in FirDesigner::Result.
struct DesignerScript {
    int32_t computeResult = 0;
    std::map<editor::firwizard::FirDesigner::Result, std::vector<double>> arrays;
};

class FakeFirDesigner final : public editor::firwizard::FirDesigner {
public:
    explicit FakeFirDesigner(WizardCallLog& log, const DesignerScript* script = nullptr) : m_log(log), m_script(script) {}
    int32_t initialise(int32_t value, int32_t& bandCount, int32_t& taps) override;
    void setMode(int32_t firMode) override;
    int32_t setWizardBand(int32_t band, int32_t type, double gainDb, double freqHz, double q) override;
    int32_t setBand(int32_t band, int32_t type, double gainDb, double freqHz, double q) override;
    int32_t setBandType(int32_t band, int32_t type) override;
    int32_t setBandGain(int32_t band, double gainDb) override;
    int32_t setBandFreq(int32_t band, double freqHz) override;
    int32_t setBandQ(int32_t band, double q) override;
    int32_t setSmoothType(int32_t type) override;
    int32_t compute(std::vector<double>& windowedIr, int32_t& sampleRate, int32_t precision, int32_t minFreq,
                    int32_t maxFreq, double& latencyMs, int32_t smoothType, int32_t smoothWidthIndex, double smoothThr,
                    double maxBoostDb, double& zeroAdjustDb) override;
    std::vector<double> result(Result which) override;

private:
    WizardCallLog& m_log;
    const DesignerScript* m_script;
};

// Installs the three fakes as the wizard's objects for the life of the object.
class FakeWizardObjects {
public:
    FakeWizardObjects();
    ~FakeWizardObjects();
    void install();  // again, after something reset the wizard's hooks
    FakeCardLister lister;
    WizardCallLog log;
    MeasurerScript measurer;
    DesignerScript designer;
};

}  // namespace testsupport
