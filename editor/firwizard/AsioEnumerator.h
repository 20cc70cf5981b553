#pragma once
#include "editor/firwizard/WizardObjects.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace editor::firwizard {

// Lists the sound cards of the measuring layer for the FIR wizard's card pages: the cards and
// their channels as the layer finds them at each call. A computer without cards gives empty
// lists, which is fine.
class AsioEnumerator : public CardLister {
public:
    explicit AsioEnumerator(std::shared_ptr<platform::audio::AudioIo> cards);

    QStringList cardNames() override;
    bool selectCard(int32_t card) override;
    QStringList inputNames(int32_t card) override { return channels(card, false); }
    QStringList outputNames(int32_t card) override { return channels(card, true); }
    int32_t inputCount(int32_t card) override { return int32_t(channels(card, false).size()); }
    int32_t outputCount(int32_t card) override { return int32_t(channels(card, true).size()); }
    // The layer's cards have no control panel of their own: ours shows what the measurements use
    // of the card, modal over the active window.
    int32_t openControlPanel(int32_t card) override;

private:
    QStringList channels(int32_t card, bool outputs);

    std::shared_ptr<platform::audio::AudioIo> m_cards;
};

}  // namespace editor::firwizard
