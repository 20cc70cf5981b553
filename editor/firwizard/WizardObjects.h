#pragma once
#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::audio {
class AudioIo;
}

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

// Measures through the chosen card and channels (indices of the wizard's card lists) and shows
// the IR the wizard hands it. Starts return at once: empty when started, else an error text
// shown as it comes; sampleRate receives the rate used. The wizard polls the rest.
class IrMeasurer {
public:
    virtual ~IrMeasurer() = default;
    virtual int32_t initialise(int32_t value) = 0;  // result not used
    // An IR measurement whose IR reaches lengthMs after its peak.
    virtual QString startMeasurement(int32_t card, int32_t input, int32_t output, int32_t& sampleRate,
                                     int32_t lengthMs, const QString& sweepPath, const QString& inversePath) = 0;
    // A microphone test: the sweep played once while the input is metered.
    virtual QString startTest(int32_t card, int32_t input, int32_t output, int32_t& sampleRate,
                              const QString& sweepPath) = 0;
    virtual int32_t state() = 0;        // 1 measuring, 2 computing, 3 the IR is ready; else nothing
    virtual int32_t testRunning() = 0;  // non-zero while a test runs
    virtual float peak() = 0;           // the input's peak, 1.0 full scale
    virtual int32_t progress() = 0;     // percent
    // After a measurement the measured IR, after windowIr the windowed one; false when there is
    // none (the measurement failed).
    virtual bool currentIr(std::vector<double>& ir) = 0;
    // Makes ir the IR the plot arrays below describe; results not used.
    virtual int32_t setIr(const std::vector<double>& ir, int32_t sampleRate) = 0;
    virtual int32_t windowIr(const std::vector<double>& ir, int32_t shape, int32_t windowUs, int32_t sampleRate) = 0;
    virtual std::vector<double> timeSamples() = 0;     // about the peak, normalised
    virtual std::vector<double> timeAxis() = 0;        // ms, 0 at the peak
    virtual std::vector<double> magnitude() = 0;       // dB
    virtual std::vector<double> magnitudeFreq() = 0;   // Hz
    virtual std::vector<double> groupDelay() = 0;      // ms
    virtual std::vector<double> groupDelayFreq() = 0;  // Hz
    // An IR from the three columns of a response text; false when they make none.
    virtual bool irFromResponse(const std::vector<double>& field1, const std::vector<double>& field2,
                                const std::vector<double>& field3, std::vector<double>& ir) = 0;
    // Ends a running measurement or test; blocks until the card has stopped.
    virtual void stop() = 0;
    // Why the last measurement gave no IR, as the user reads it; empty when nothing is known.
    virtual QString failure() { return {}; }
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
    // Designs the FIR from the windowed IR and the calculation parameters; the arguments by
    // reference may be read and written. 1: the filter gain was reduced to avoid clipping.
    virtual int32_t compute(std::vector<double>& windowedIr, int32_t& sampleRate, int32_t precision, int32_t minFreq,
                            int32_t maxFreq, double& latencyMs, int32_t smoothType, int32_t smoothWidthIndex,
                            double smoothThr, double maxBoostDb, double& zeroAdjustDb) = 0;
    // The arrays of the last compute, in the order a calculation reads them.
    enum class Result {
        CalculatedFir,     // the coefficients, 1.0 = unity
        FirTimeAxis,       // ms
        IrFirTimeSamples,  // the IR through the FIR
        IrFirTimeAxis,
        FirMagn,           // dB
        IrFirMagn,
        CalcMagnFreq,      // Hz, of the three magnitudes
        FirGDly,           // ms
        IrFirGDly,
        CalcGDlyFreq,
        CalcTargetMagn,    // the EQ target, live edits included
    };
    virtual std::vector<double> result(Result which) = 0;
};

// The fixed values each load hands the two objects at their initialisation.
constexpr int32_t kIrMeasurerInitValue = 1;
constexpr int32_t kFirDesignerInitValue = 1;

namespace WizardObjects {

// Unless a program or test installs others, the wizard measures with the sound-card layer (the
// computer's cards) and designs with the room-EQ engine.
struct Hooks {
    std::function<std::unique_ptr<IrMeasurer>()> makeIrMeasurer;
    std::function<std::unique_ptr<FirDesigner>()> makeFirDesigner;
    std::function<CardLister*()> cardLister;  // not owned; the main window's for the whole run
    // The cards the default measurer and card lister use; the computer's own when not set.
    std::function<std::shared_ptr<platform::audio::AudioIo>()> audio;
    std::function<double()> screenScale = [] { return 1.0; };
    // The main window's EQ-target shape popup (bell, high shelf, low shelf) at a global place with
    // the entry `checked` ticked; its pick comes back through the main window.
    std::function<void(int32_t checked, QPoint globalPos)> popupTargetShapeMenu = [](int32_t, QPoint) {};
};
Hooks& hooks();
void resetHooks();

// The installed cards, else the computer's own (made once).
std::shared_ptr<platform::audio::AudioIo> audio();
std::unique_ptr<IrMeasurer> makeIrMeasurer();
std::unique_ptr<FirDesigner> makeFirDesigner();
CardLister& cardLister();

}  // namespace WizardObjects

}  // namespace editor::firwizard
