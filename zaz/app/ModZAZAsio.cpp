/*
 * Fills the driver, input and output combos from the audio cards and keeps the chosen indexes in
 * the module's one State. createEnumerator has to run before a list can be filled.
 * FillAsioDriverList then leads: when the stored driver opens, it goes on to both channel lists,
 * otherwise it drops all three choices. UnitPath is handed to the card set, which can ask it for
 * the linked unit's channel path.
 */
#include "zaz/app/ModZAZAsio.h"

#include "common/SatChannelPath.h"
#include "common/ZazPayload.h"
#include "platform/audio/AudioIo.h"
#include "platform/ui/UCCombo.h"
#include "zaz/app/ZazLink.h"
#include "zaz/app/ZazMain.h"

#include <utility>

namespace zaz::ModZAZAsio {
namespace {

namespace audio = platform::audio;

Settings g_settings;
State g_state;

// The values index AsioSelection and the combos alike. The second page's combos follow three
// places later, so Output stands for combos 2 and 5.
enum Slot : size_t { Driver = 0, Input = 1, Output = 2 };

// A direction's two combos (one per page) and its list in State.
struct Direction {
    Slot slot;
    bool outputs;
    // Refers to the list inside State, so an assignment through it is what the rest of the program
    // sees.
    QStringList& names;
};

void bothCombos(const AsioCombos& combos, Slot slot, const QString& caption) {
    combos[slot]->cCaption(caption);
    combos[slot + 3]->cCaption(caption);
}

void enableBoth(const AsioCombos& combos, Slot slot, bool enable) {
    combos[slot]->eEnabled(enable);
    combos[slot + 3]->eEnabled(enable);
}

void fillChannels(const AsioCombos& combos, const QString& placeholder, const Direction& d) {
    // A reference as well: setting it to -1 below clears the stored choice.
    int16_t& chosen = g_state.AsioSelection[d.slot];
    AsioEnumerator* e = g_state.Enumerator.get();
    const int32_t driver = g_state.AsioSelection[Driver];
    // A listing error reads like a card without channels: nothing of that direction can be chosen.
    const std::optional<QStringList> names = e ? (d.outputs ? e->outputNames(driver) : e->inputNames(driver))
                                               : std::nullopt;
    if (!names || names->isEmpty()) {
        enableBoth(combos, d.slot, false);
        bothCombos(combos, d.slot, QString());
        chosen = -1;
        return;
    }
    d.names = *names;
    enableBoth(combos, d.slot, true);
    // The stored index may come from another card. With 5 stored and two channels listed, the
    // placeholder is shown and the choice becomes -1; with 1 stored, the second channel's name is
    // shown and the choice stays.
    if (chosen >= 0 && chosen < d.names.size()) {
        bothCombos(combos, d.slot, d.names[chosen]);
    } else {
        bothCombos(combos, d.slot, placeholder);
        chosen = -1;
    }
}

}  // namespace

AsioEnumerator::AsioEnumerator(std::shared_ptr<audio::AudioIo> cards) : m_cards(std::move(cards)) {}

QStringList AsioEnumerator::driverNames() {
    QStringList names;
    for (const audio::AudioCard& card : m_cards->cards()) names << QString::fromStdString(card.name);
    return names;
}

// A driver counts as open when its inputs can be listed, even if that list is empty.
bool AsioEnumerator::openDriver(int32_t driver) { return inputNames(driver).has_value(); }

std::optional<QStringList> AsioEnumerator::channels(int32_t driver, bool outputs) {
    std::string error;
    const std::vector<audio::AudioCard> cards = m_cards->cards(&error);
    // No value means that the cards could not be listed or that the index fits none of them; an
    // empty list means a card without channels in that direction.
    if (!error.empty() || driver < 0 || size_t(driver) >= cards.size()) return std::nullopt;
    QStringList names;
    for (const std::string& name : outputs ? cards[size_t(driver)].outputs : cards[size_t(driver)].inputs)
        names << QString::fromStdString(name);
    return names;
}

std::optional<int32_t> AsioEnumerator::count(const std::optional<QStringList>& names) {
    if (!names) return std::nullopt;
    return int32_t(names->size());
}

Settings& settings() { return g_settings; }
State& state() { return g_state; }

// Also drops the enumerator, so the lists stay empty until createEnumerator is called again.
void reset() {
    g_state = State{};
    g_settings = Settings{};
}

void createEnumerator() {
    // The settings are read at this point, so they have to be set before the call.
    g_state.Enumerator = std::make_unique<AsioEnumerator>(audio::makeCardSet(
        {.simulatedRoom = g_settings.simulatedRoomCard, .paced = g_settings.simulatedRoomPaced, .unitPath = UnitPath}));
}

std::vector<double> UnitPath() {
    // Only the editor reaches the unit, and only while the program is linked to it.
    if (ZazLink::state().LinkConnected != 1) return {};
    const common::ZazPayload::Section* section = common::ZazPayload::section(ZazMain::state().ZazKind);
    const int channel = section ? section->output : 0;
    // An empty result stands for no path: the link is down or the unit's memory could not be read.
    return common::SatChannelPath::ReadChannelPathIr(ZazLink::ReadUnitMemory, channel).value_or(std::vector<double>{});
}

void FillAsioDriverList(const AsioCombos& combos, const QString& placeholder) {
    auto& sel = g_state.AsioSelection;
    g_state.AsioDriverNames = g_state.Enumerator ? g_state.Enumerator->driverNames() : QStringList{};
    const int16_t driver = sel[Driver];
    // The order of the tests matters: without an enumerator the name list is empty, so the range
    // test fails before Enumerator is used.
    if (driver >= 0 && driver < g_state.AsioDriverNames.size() && g_state.Enumerator->openDriver(driver)) {
        bothCombos(combos, Driver, g_state.AsioDriverNames[driver]);
        // Enabled before the channel lists are filled, because filling disables a direction again
        // when it has no channels.
        for (Slot slot : {Input, Output}) enableBoth(combos, slot, true);
        FillAsioInputList(combos, placeholder);
        FillAsioOutputList(combos, placeholder);
        return;
    }
    // Input and output choices are indexes into the driver's own lists, so they mean nothing once
    // the driver is gone.
    sel = {-1, -1, -1};
    bothCombos(combos, Driver, placeholder);
    bothCombos(combos, Input, QString());
    bothCombos(combos, Output, QString());
}

void FillAsioInputList(const AsioCombos& combos, const QString& placeholder) {
    fillChannels(combos, placeholder, Direction{Input, false, g_state.AsioInputNames});
}

void FillAsioOutputList(const AsioCombos& combos, const QString& placeholder) {
    fillChannels(combos, placeholder, Direction{Output, true, g_state.AsioOutputNames});
}

}  // namespace zaz::ModZAZAsio
