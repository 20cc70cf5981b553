/*
 * Answers the wizard from scripts and logs what it asks, with no sound hardware or filter
 * calculation behind it. FakeWizardObjects puts hooks in place through which the wizard gets the
 * one lister and newly made measurers and designers. Those made objects write to one shared log,
 * which keeps the order of calls between them, while the lister has a list of its own. They hold
 * references to the log and the scripts, so they must not outlive the FakeWizardObjects that owns
 * both.
 */
#include "tests/support/FakeWizardObjects.h"

#include <QString>

namespace testsupport {

namespace {
std::string number(double v) { return QString::number(v, 'g', 17).toStdString(); }
}  // namespace

// Gives nullptr for a negative or too large index, which the callers turn into a refusal or an
// empty list. The pointer goes into the vector and is good only until cards changes.
const FakeCard* FakeCardLister::card(int32_t index) const {
    return index >= 0 && size_t(index) < cards.size() ? &cards[size_t(index)] : nullptr;
}

// Cards that refuse selection are listed too, so a name's position stays the index the other
// methods take.
QStringList FakeCardLister::cardNames() {
    calls.push_back("names");
    QStringList names;
    for (const FakeCard& c : cards) names << c.name;
    return names;
}

// Logged before the index is checked, so a refused or out-of-range selection still shows in calls.
bool FakeCardLister::selectCard(int32_t index) {
    calls.push_back("select " + std::to_string(index));
    const FakeCard* c = card(index);
    return c && c->selectable;
}

QStringList FakeCardLister::inputNames(int32_t index) {
    const FakeCard* c = card(index);
    return c ? c->inputs : QStringList();
}

QStringList FakeCardLister::outputNames(int32_t index) {
    const FakeCard* c = card(index);
    return c ? c->outputs : QStringList();
}

// Derived from the names, so count and list cannot disagree; an unknown card has 0. Neither these
// counts nor the name queries are logged.
int32_t FakeCardLister::inputCount(int32_t index) { return int32_t(inputNames(index).size()); }
int32_t FakeCardLister::outputCount(int32_t index) { return int32_t(outputNames(index).size()); }

int32_t FakeCardLister::openControlPanel(int32_t index) {
    calls.push_back("panel " + std::to_string(index));
    return 0;
}

int32_t FakeIrMeasurer::initialise(int32_t value) {
    m_log.calls.push_back("measurer init " + std::to_string(value));
    return 0;
}

QString FakeIrMeasurer::startMeasurement(int32_t card, int32_t input, int32_t output, int32_t& sampleRate,
                                         int32_t lengthMs, const QString& sweepPath, const QString& inversePath) {
    // Logged first, so the entry shows the sample rate the caller passed in and not the 48000
    // written back below. The two paths go in through one arg() call, so a "%1" inside the first
    // is not taken for a placeholder.
    m_log.calls.push_back(QStringLiteral("measure %1 %2 %3 %4 %5 %6 %7")
                              .arg(card)
                              .arg(input)
                              .arg(output)
                              .arg(sampleRate)
                              .arg(lengthMs)
                              .arg(sweepPath, inversePath)
                              .toStdString());
    sampleRate = 48000;
    // A new measurement makes currentIr() return the scripted IR again instead of the last
    // windowed one. This happens even when startError refuses the start.
    m_hasWindowed = false;
    return m_script.startError;
}

QString FakeIrMeasurer::startTest(int32_t card, int32_t input, int32_t output, int32_t& sampleRate,
                                  const QString& sweepPath) {
    m_log.calls.push_back(
        QStringLiteral("test %1 %2 %3 %4 %5").arg(card).arg(input).arg(output).arg(sampleRate).arg(sweepPath).toStdString());
    sampleRate = 48000;
    return m_script.startError;
}

// The windowed IR takes over once windowIr() has run, even if it is empty; false tells the caller
// there is no IR.
bool FakeIrMeasurer::currentIr(std::vector<double>& ir) {
    ir = m_hasWindowed ? m_windowed : m_script.ir;
    return !ir.empty();
}

int32_t FakeIrMeasurer::setIr(const std::vector<double>& ir, int32_t sampleRate) {
    m_log.calls.push_back(QStringLiteral("set %1 %2").arg(ir.size()).arg(sampleRate).toStdString());
    // Feeds timeSamples() and timeAxis() only: currentIr() does not read it, and windowIr() does
    // not change it. A windowed IR thus reaches the time plot only when it is passed to setIr().
    m_current = ir;
    return 0;
}

int32_t FakeIrMeasurer::windowIr(const std::vector<double>& ir, int32_t shape, int32_t windowUs, int32_t sampleRate) {
    m_log.calls.push_back(QStringLiteral("window %1 %2 %3").arg(shape).arg(windowUs).arg(sampleRate).toStdString());
    m_windowed = ir;
    m_hasWindowed = true;
    return 0;
}

std::vector<double> FakeIrMeasurer::timeSamples() {
    std::vector<double> samples(m_current.begin(), m_current.begin() + long(std::min<size_t>(m_current.size(), 16384)));
    return samples;
}

std::vector<double> FakeIrMeasurer::timeAxis() {
    // Same cap as timeSamples(), so both columns of the plot have equal length.
    std::vector<double> axis(std::min<size_t>(m_current.size(), 16384));
    // Milliseconds at 48000 samples per second, whatever rate setIr() was given: sample 48 lies at
    // 1.0.
    for (size_t i = 0; i < axis.size(); ++i) axis[i] = double(i) / 48.0;
    return axis;
}

bool FakeIrMeasurer::irFromResponse(const std::vector<double>& field1, const std::vector<double>& field2,
                                    const std::vector<double>& field3, std::vector<double>& ir) {
    QStringList parts{QStringLiteral("response")};
    // A bar goes before each column, even an empty one, so the log shows where each begins: {100},
    // {} and {5} give "response | 100 | | 5".
    for (const auto* column : {&field1, &field2, &field3}) {
        parts << QStringLiteral("|");
        for (double v : *column) parts << QString::number(v, 'g', 17);
    }
    m_log.calls.push_back(parts.join(' ').toStdString());
    ir = m_script.responseIr;
    return !ir.empty();
}

// Logs bandCount and taps as they came in and leaves them unchanged, so the caller goes on with
// its own values.
int32_t FakeFirDesigner::initialise(int32_t value, int32_t& bandCount, int32_t& taps) {
    m_log.calls.push_back("designer init " + std::to_string(value) + " " + std::to_string(bandCount) + " " +
                          std::to_string(taps));
    return 0;
}

void FakeFirDesigner::setMode(int32_t firMode) { m_log.calls.push_back("mode " + std::to_string(firMode)); }

int32_t FakeFirDesigner::setWizardBand(int32_t band, int32_t type, double gainDb, double freqHz, double q) {
    m_log.calls.push_back("band " + std::to_string(band) + " " + std::to_string(type) + " " + number(gainDb) + " " +
                          number(freqHz) + " " + number(q));
    return 0;
}

// The "edit band" prefix keeps these entries apart from the "band" ones of setWizardBand(), which
// takes the same arguments.
int32_t FakeFirDesigner::setBand(int32_t band, int32_t type, double gainDb, double freqHz, double q) {
    m_log.calls.push_back("edit band " + std::to_string(band) + " " + std::to_string(type) + " " + number(gainDb) +
                          " " + number(freqHz) + " " + number(q));
    return 0;
}

int32_t FakeFirDesigner::setBandType(int32_t band, int32_t type) {
    m_log.calls.push_back("type " + std::to_string(band) + " " + std::to_string(type));
    return 0;
}

int32_t FakeFirDesigner::setBandGain(int32_t band, double gainDb) {
    m_log.calls.push_back("gain " + std::to_string(band) + " " + number(gainDb));
    return 0;
}

int32_t FakeFirDesigner::setBandFreq(int32_t band, double freqHz) {
    m_log.calls.push_back("freq " + std::to_string(band) + " " + number(freqHz));
    return 0;
}

int32_t FakeFirDesigner::setBandQ(int32_t band, double q) {
    m_log.calls.push_back("q " + std::to_string(band) + " " + number(q));
    return 0;
}

int32_t FakeFirDesigner::setSmoothType(int32_t type) {
    m_log.calls.push_back("smooth " + std::to_string(type));
    return 0;
}

int32_t FakeFirDesigner::compute(std::vector<double>& windowedIr, int32_t& sampleRate, int32_t precision,
                                 int32_t minFreq, int32_t maxFreq, double& latencyMs, int32_t smoothType,
                                 int32_t smoothWidthIndex, double smoothThr, double maxBoostDb, double& zeroAdjustDb) {
    // Only the length of the IR is logged, not its samples. The arguments passed by reference are
    // left as they are, so the caller reads back its own latency and zero adjustment.
    m_log.calls.push_back("compute " + std::to_string(windowedIr.size()) + " " + std::to_string(sampleRate) + " " +
                          std::to_string(precision) + " " + std::to_string(minFreq) + " " + std::to_string(maxFreq) +
                          " " + number(latencyMs) + " " + std::to_string(smoothType) + " " +
                          std::to_string(smoothWidthIndex) + " " + number(smoothThr) + " " + number(maxBoostDb) + " " +
                          number(zeroAdjustDb));
    return m_script ? m_script->computeResult : 0;
}

std::vector<double> FakeFirDesigner::result(Result which) {
    m_log.calls.push_back("read " + std::to_string(int(which)));
    // A designer made without a script has no arrays; an array the script does not set comes back
    // empty as well.
    if (!m_script) return {};
    const auto found = m_script->arrays.find(which);
    return found == m_script->arrays.end() ? std::vector<double>() : found->second;
}

FakeWizardObjects::FakeWizardObjects() { install(); }

// Plain assignment, so calling it again is harmless. Each measurer made here starts at the first
// answer of the script's lists, because the positions are kept in the measurer and not in the
// script.
void FakeWizardObjects::install() {
    auto& hooks = editor::firwizard::WizardObjects::hooks();
    hooks.cardLister = [this] { return &lister; };
    hooks.makeIrMeasurer = [this] { return std::make_unique<FakeIrMeasurer>(log, measurer); };
    hooks.makeFirDesigner = [this] { return std::make_unique<FakeFirDesigner>(log, &designer); };
}

// The hooks captured this object and must not be called after it is gone. They are cleared, not
// put back to what they were before, so of two overlapping instances the first to end also removes
// the other's hooks.
FakeWizardObjects::~FakeWizardObjects() {
    auto& hooks = editor::firwizard::WizardObjects::hooks();
    hooks.cardLister = nullptr;
    hooks.makeIrMeasurer = nullptr;
    hooks.makeFirDesigner = nullptr;
}

}  // namespace testsupport
