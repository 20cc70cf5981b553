#include "tests/support/FakeWizardObjects.h"

#include <QString>

namespace testsupport {

namespace {
std::string number(double v) { return QString::number(v, 'g', 17).toStdString(); }
}  // namespace

const FakeCard* FakeCardLister::card(int32_t index) const {
    return index >= 0 && size_t(index) < cards.size() ? &cards[size_t(index)] : nullptr;
}

QStringList FakeCardLister::cardNames() {
    calls.push_back("names");
    QStringList names;
    for (const FakeCard& c : cards) names << c.name;
    return names;
}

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

FakeWizardObjects::FakeWizardObjects() { install(); }

void FakeWizardObjects::install() {
    auto& hooks = editor::firwizard::WizardObjects::hooks();
    hooks.cardLister = [this] { return &lister; };
    hooks.makeIrMeasurer = [this] { return std::make_unique<FakeIrMeasurer>(log); };
    hooks.makeFirDesigner = [this] { return std::make_unique<FakeFirDesigner>(log); };
}

FakeWizardObjects::~FakeWizardObjects() {
    auto& hooks = editor::firwizard::WizardObjects::hooks();
    hooks.cardLister = nullptr;
    hooks.makeIrMeasurer = nullptr;
    hooks.makeFirDesigner = nullptr;
}

}  // namespace testsupport
