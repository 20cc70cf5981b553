// The sound card and channel choices of the measure and LISTEN pages: the six combos filled from
// the audio layer's cards, the choice of the last run kept where it still fits, on a scripted
// layer, on the simulated room and on this computer's own cards.
#include "platform/audio/SimAudioIo.h"
#include "platform/ui/UCCombo.h"
#include "tests/support/FakeAudioIo.h"
#include "zaz/app/ModZAZAsio.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

namespace A = zaz::ModZAZAsio;
using platform::audio::AudioCard;

// The tests hand this text to the fill functions and also expect it back as a caption, so it only
// has to differ from every card and channel name used below.
const QString kPlaceholder = QStringLiteral("Select ...");

// Combos 0 to 2 are the card, input and output rows of one page, 3 to 5 the same rows of the
// other. Each test sets the enumerator and AsioSelection first, then fills, because a fill reads
// the selection and writes back what still fits.
class CardCombos : public ::testing::Test {
protected:
    void SetUp() override {
        A::reset();
        for (size_t i = 0; i < combos.size(); ++i) {
            // The host widget is the parent and deletes the combos, so the array holds plain
            // pointers and TearDown frees nothing.
            combos[i] = new platform::UCCombo(&host);
            combos[i]->setObjectName(QStringLiteral("UCComboAsio(%1)").arg(i));
            // As the window lays them out: the card combos usable, the channel combos not yet.
            const bool card = i == 0 || i == 3;
            combos[i]->Initialize(QStringLiteral("ASIO %1").arg(i), 10, QString(), 0x181818, 0xC0C0C0, card, 345, 3285);
        }
    }
    void TearDown() override { A::reset(); }

    // The enumerator shares the fake with the fixture, so a later change to it, such as listError,
    // shows at the next fill without a new enumerator.
    void useCards(std::vector<AudioCard> cards) {
        fake->cardList = std::move(cards);
        A::state().Enumerator = std::make_unique<A::AsioEnumerator>(fake);
    }

    // Captions and enabled states of combos 0..5, each row's pair checked alike.
    void expectRow(size_t row, const QString& caption, std::optional<bool> enabled = std::nullopt) {
        // Row 2, for example, covers combos 2 and 5. Without a value for enabled, only the
        // captions are compared.
        for (size_t i : {row, row + 3}) {
            SCOPED_TRACE(combos[i]->objectName().toStdString());
            EXPECT_EQ(combos[i]->MyCaption, caption);
            if (enabled) {
                EXPECT_EQ(combos[i]->myEnable, *enabled);
            }
        }
    }

    QWidget host;
    A::AsioCombos combos{};
    std::shared_ptr<testsupport::FakeAudioIo> fake = std::make_shared<testsupport::FakeAudioIo>();
};

// The channel counts differ by card and direction (2 and 2, 1 and 3), so a list taken from the
// wrong place changes a caption or the fit of an index.
const std::vector<AudioCard> kTwoCards{{"Card A", {"A in 1", "A in 2"}, {"A out 1", "A out 2"}},
                                       {"Card B", {"B mic"}, {"B line 1", "B line 2", "B line 3"}}};

TEST_F(CardCombos, ASavedChoiceIsShownWhereItStillFitsAndClearedWhereNot) {
    struct Case {
        const char* what;
        std::vector<AudioCard> cards;
        // Indices from 0 in the order card, input, output; -1 means no choice.
        std::array<int16_t, 3> saved;
        std::array<int16_t, 3> selection;
        std::array<QString, 3> captions;               // card, input, output row
        std::array<std::optional<bool>, 3> enabled;    // nothing: left as it was
    };
    const QString none;
    // Card index 2 is past the last of two, so both channels are cleared with it. Input 3 on card
    // A is cleared alone, and output 1 stays "A out 2". A choice that does not fit leaves its row
    // enabled with the placeholder, while a direction without channels is blank and disabled.
    const Case cases[] = {
        {"first run", kTwoCards, {-1, -1, -1}, {-1, -1, -1}, {kPlaceholder, none, none}, {true, false, false}},
        {"saved card 2 of two", kTwoCards, {2, 1, 0}, {-1, -1, -1}, {kPlaceholder, none, none}, {true, false, false}},
        {"whole choice", kTwoCards, {1, 0, 2}, {1, 0, 2}, {"Card B", "B mic", "B line 3"}, {true, true, true}},
        {"saved input 3 of two", kTwoCards, {0, 3, 1}, {0, -1, 1}, {"Card A", kPlaceholder, "A out 2"}, {true, true, true}},
        {"inputs but no outputs", {{"In only", {"x", "y"}, {}}}, {0, 1, 0}, {0, 1, -1}, {"In only", "y", none},
         {true, true, false}},
        {"no cards at all", {}, {0, 0, 0}, {-1, -1, -1}, {kPlaceholder, none, none}, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh combos and state for each case, or captions of the previous one could satisfy the
        // checks. The earlier combos live on under the host until it goes.
        SetUp();
        useCards(c.cards);
        A::state().AsioSelection = c.saved;
        A::FillAsioDriverList(combos, kPlaceholder);
        EXPECT_EQ(A::state().AsioSelection, c.selection);
        for (size_t row = 0; row < 3; ++row) expectRow(row, c.captions[row], c.enabled[row]);
        QStringList names;
        for (const AudioCard& card : c.cards) names << QString::fromStdString(card.name);
        EXPECT_EQ(A::state().AsioDriverNames, names);
    }
}

TEST_F(CardCombos, AListingErrorDisablesThatDirectionOnly) {
    useCards(kTwoCards);
    A::state().AsioSelection = {0, 1, 1};
    A::FillAsioDriverList(combos, kPlaceholder);
    // Proves output 1 was accepted first, so the -1 further down can only come from the listing
    // error.
    ASSERT_EQ(A::state().AsioSelection, (std::array<int16_t, 3>{0, 1, 1}));

    fake->listError = "the card went away";
    A::FillAsioOutputList(combos, kPlaceholder);
    expectRow(2, QString(), false);
    expectRow(1, "A in 2", true);
    EXPECT_EQ(A::state().AsioSelection, (std::array<int16_t, 3>{0, 1, -1}));
    // The names listed before stay: the layer reported no channels, not other ones.
    EXPECT_EQ(A::state().AsioOutputNames, (QStringList{"A out 1", "A out 2"}));
}

TEST_F(CardCombos, AnotherCardPickedShowsThePlaceholderForBothChannels) {
    useCards(kTwoCards);
    A::state().AsioSelection = {0, 0, 0};
    A::FillAsioDriverList(combos, kPlaceholder);
    // What the card menu does when the user picks card B.
    A::state().AsioSelection = {1, -1, -1};
    // The channel lists are filled directly, not through the card list. With a card chosen, -1
    // gives an enabled placeholder rather than a blank row.
    A::FillAsioInputList(combos, kPlaceholder);
    A::FillAsioOutputList(combos, kPlaceholder);
    expectRow(1, kPlaceholder, true);
    expectRow(2, kPlaceholder, true);
    EXPECT_EQ(A::state().AsioInputNames, (QStringList{"B mic"}));
    EXPECT_EQ(A::state().AsioOutputNames, (QStringList{"B line 1", "B line 2", "B line 3"}));
}

TEST_F(CardCombos, TheSimulatedRoomAndItsChannelsReachTheCombos) {
    auto room = std::make_shared<platform::audio::SimAudioIo>();
    // The expected names are read from the layer itself, so the test does not depend on how the
    // room names its channels.
    const AudioCard card = room->cards().at(0);
    A::state().Enumerator = std::make_unique<A::AsioEnumerator>(room);
    A::state().AsioSelection = {0, 0, 0};
    A::FillAsioDriverList(combos, kPlaceholder);
    expectRow(0, platform::audio::SimAudioIo::kCardName);
    expectRow(1, QString::fromStdString(card.inputs.at(0)), true);
    expectRow(2, QString::fromStdString(card.outputs.at(0)), true);
    EXPECT_EQ(A::state().AsioSelection, (std::array<int16_t, 3>{0, 0, 0}));
}

TEST_F(CardCombos, ThisComputersCardsWithTheSimulatedRoomLast) {
    A::settings().simulatedRoomCard = true;
    A::createEnumerator();
    ASSERT_NE(A::state().Enumerator, nullptr);
    const QStringList names = A::state().Enumerator->driverNames();
    // Stops here on an empty list, since last() needs an element.
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.last(), platform::audio::SimAudioIo::kCardName);
    // The number of real cards varies by computer, so the room is addressed as the last index:
    // with three names, 2.
    A::state().AsioSelection = {int16_t(names.size() - 1), 0, 0};
    A::FillAsioDriverList(combos, kPlaceholder);
    expectRow(0, platform::audio::SimAudioIo::kCardName);
    EXPECT_EQ(A::state().AsioSelection[0], names.size() - 1);
    EXPECT_TRUE(combos[1]->myEnable);
    EXPECT_TRUE(combos[2]->myEnable);

    // Without the option the computer's cards alone are listed.
    A::settings().simulatedRoomCard = false;
    // The option is set before the enumerator is created anew. The count must drop by exactly one,
    // to 0 on a computer without cards, provided no card comes or goes between the two listings.
    A::createEnumerator();
    EXPECT_EQ(A::state().Enumerator->driverNames().size(), names.size() - 1);
}

}  // namespace
