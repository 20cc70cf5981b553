#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class UCCombo;
}
namespace platform::audio {
class AudioIo;
}

// The sound card and channel choices of the measure and LISTEN pages: the cards and channels the
// audio layer lists, the choice kept from the last run, and the six card combos that show it.
// Window thread only.
namespace zaz::ModZAZAsio {

// The room-EQ program's view of the audio layer's cards, asked as the measurements ask: by card
// index, each call listing the cards anew. Opens no stream.
class AsioEnumerator {
public:
    explicit AsioEnumerator(std::shared_ptr<platform::audio::AudioIo> cards);

    QStringList driverNames();                              // the cards that listed
    bool openDriver(int32_t driver);                        // still listed, its channels readable
    // The card's own settings panel: the card layers have none to open, so nothing opens.
    int32_t controlPanel(int32_t driver) { return driver; }
    // Nothing when the layer reported a listing error or the card is not listed.
    std::optional<QStringList> inputNames(int32_t driver) { return channels(driver, false); }
    std::optional<QStringList> outputNames(int32_t driver) { return channels(driver, true); }
    std::optional<int32_t> inputCount(int32_t driver) { return count(channels(driver, false)); }
    std::optional<int32_t> outputCount(int32_t driver) { return count(channels(driver, true)); }

    const std::shared_ptr<platform::audio::AudioIo>& cards() const { return m_cards; }

private:
    std::optional<QStringList> channels(int32_t driver, bool outputs);
    static std::optional<int32_t> count(const std::optional<QStringList>& names);

    std::shared_ptr<platform::audio::AudioIo> m_cards;
};

struct Settings {
    bool simulatedRoomCard = false;  // the simulated room is listed after the computer's cards
    // The simulated room plays at a real card's pace; tests have it run as fast as it computes.
    bool simulatedRoomPaced = true;
};
Settings& settings();

struct State {
    std::array<int16_t, 3> AsioSelection{-1, -1, -1};  // card, input channel, output channel; -1 none
    QStringList AsioDriverNames, AsioInputNames, AsioOutputNames;
    std::unique_ptr<AsioEnumerator> Enumerator;  // none: no cards
};
State& state();
void reset();  // state and settings as at start

// The computer's cards, and the simulated room when the settings ask for it. The simulated
// loudspeaker plays through the channel of the unit the program corrects (UnitPath) as the unit
// holds it each time a measurement opens the card.
void createEnumerator();

// What the unit does to the signal of the program's section now (impulse response at 48 kHz,
// 1.0 unity): the input stage, and an output's stage after it for LOW and HIGH, read from the
// unit through the editor. Empty when the unit cannot be read. Blocks for the reads.
std::vector<double> UnitPath();

// The six combos: 0 to 2 the measure page's card, input and output, 3 to 5 the LISTEN page's.
using AsioCombos = std::array<platform::UCCombo*, 6>;

// Lists the cards; a saved card still listed is shown and its channels listed, otherwise the
// choice is cleared and the card combos show `placeholder`.
void FillAsioDriverList(const AsioCombos& combos, const QString& placeholder);
// The channels of the chosen card: a saved channel still listed is shown, otherwise the
// placeholder and no channel; a card without channels or a listing error disables the direction.
void FillAsioInputList(const AsioCombos& combos, const QString& placeholder);
void FillAsioOutputList(const AsioCombos& combos, const QString& placeholder);

}  // namespace zaz::ModZAZAsio
