#pragma once
#include "editor/firwizard/WizardObjects.h"

#include <QString>
#include <QStringList>

namespace editor::firwizard {

// Lists the sound cards of this computer for the FIR wizard's card page. Cards come from the
// kernel's sound-card list, their outputs and inputs from its list of playback and capture
// devices; a computer without them gives empty lists, which is fine.
class AsioEnumerator : public CardLister {
public:
    // cardsFile, pcmFile: where the two lists are read (a test may hand other files).
    explicit AsioEnumerator(QString cardsFile = QStringLiteral("/proc/asound/cards"),
                            QString pcmFile = QStringLiteral("/proc/asound/pcm"));
    QStringList cards() const;

    QStringList cardNames() override { return cards(); }
    bool selectCard(int32_t card) override;
    QStringList inputNames(int32_t card) override { return devices(card, false); }
    QStringList outputNames(int32_t card) override { return devices(card, true); }
    int32_t inputCount(int32_t card) override { return int32_t(devices(card, false).size()); }
    int32_t outputCount(int32_t card) override { return int32_t(devices(card, true).size()); }
    // The kernel's cards have no control panel of their own: nothing opens.
    int32_t openControlPanel(int32_t) override { return 0; }

private:
    QStringList devices(int32_t card, bool playback) const;

    QString m_cardsFile;
    QString m_pcmFile;
};

}  // namespace editor::firwizard
