/*
 * Answers the FIR wizard's questions about sound cards from the audio layer's card list, which is
 * fetched again on each call and not kept. A card is known by its position in that list, so an
 * index taken from cardNames() holds as long as the order stays the same. An index outside the
 * list gives false, no names or 0.
 */
#include "editor/firwizard/AsioEnumerator.h"

#include "editor/firwizard/CardPanel.h"
#include "platform/audio/AudioIo.h"

#include <QApplication>

#include <utility>

namespace editor::firwizard {

AsioEnumerator::AsioEnumerator(std::shared_ptr<platform::audio::AudioIo> cards) : m_cards(std::move(cards)) {}

QStringList AsioEnumerator::cardNames() {
    QStringList names;
    for (const platform::audio::AudioCard& card : m_cards->cards()) names << QString::fromStdString(card.name);
    return names;
}

bool AsioEnumerator::selectCard(int32_t card) {
    const std::vector<platform::audio::AudioCard> cards = m_cards->cards();
    return card >= 0 && size_t(card) < cards.size();
}

// Blocks until the panel is closed. A bad index gives 0 as well, so the result does not tell
// whether a panel was shown.
int32_t AsioEnumerator::openControlPanel(int32_t card) {
    const std::vector<platform::audio::AudioCard> cards = m_cards->cards();
    if (card < 0 || size_t(card) >= cards.size()) return 0;
    // In front of the window that asked, the wizard being modal.
    QWidget* owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    CardPanel panel(cards[size_t(card)], owner);
    panel.exec();
    return 0;
}

QStringList AsioEnumerator::channels(int32_t card, bool outputs) {
    const std::vector<platform::audio::AudioCard> cards = m_cards->cards();
    QStringList names;
    if (card < 0 || size_t(card) >= cards.size()) return names;
    for (const std::string& name : outputs ? cards[size_t(card)].outputs : cards[size_t(card)].inputs)
        names << QString::fromStdString(name);
    return names;
}

}  // namespace editor::firwizard
