// The SUB level procedures without a window's user: typed delays, delay texts, and what a Sync
// takes from a read-back image.
#include "tests/sub/SubWindowFixture.h"

#include "common/DeviceImageLayout.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/ModEditSub.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/UCUpDown.h"

#include <QLineEdit>
#include <QSlider>

#include <memory>

namespace {

using namespace editor;
using namespace subtest;
namespace MES = editor::ModEditSub;

// Two table tests pin the conversion between delay text and whole steps with 48ths, one for typed
// and one for shown text. The SubSync tests between them put bytes into unit A's read-back image,
// call a Sync procedure and check the editor's own image and the window's controls. Their set-up
// makes both images equal first, so a difference is the test's own doing, and holds
// SuspendSend[0].
struct EntryCase {
    const char* text;
    int16_t channel;
    int16_t unit;
    int16_t whole, fine;
};

TEST(SubDelayEntry, TypedDelaysAreLimitedByTheChannelAndHeldBelowAWholeStep) {
    // A whole step is a millisecond. Unit 1 counts 0.34 to the millisecond, the metres sound
    // travels, so 1 gives 2.941 and 0.941 * 48 is cut to 45. Channel 0 ends at 200 + 47/48 and
    // channel 1 at 40 + 47/48: there 50 is limited, while 40.5 passes. Text after a blank is
    // dropped and a negative delay becomes zero.
    const EntryCase cases[] = {
        {"12.5", 0, 0, 12, 24},     {"12.5 7", 0, 0, 12, 24}, {"1", 0, 1, 2, 45},     {"0.999", 0, 0, 0, 47},
        {"250", 0, 0, 200, 47},     {"100", 0, 1, 200, 47},   {"50", 1, 0, 40, 47},   {"20", 1, 1, 40, 47},
        {"40.5", 1, 0, 40, 24},     {"0", 0, 0, 0, 0},        {"-3", 0, 0, 0, 0},     {"1,5", 0, 0, 1, 24},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " channel " << c.channel << " unit " << c.unit);
        const auto e = MES::DelayEntry_SUB(QString::fromLatin1(c.text), c.channel, c.unit);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(*e, (MES::DelaySteps{c.whole, c.fine}));
    }
    // Text that is no number gives no value at all, which a caller can tell from a typed 0.
    for (const char* bad : {"", "abc", "1..2"}) EXPECT_FALSE(MES::DelayEntry_SUB(bad, 0, 0)) << bad;
    EXPECT_FALSE(MES::DelayEntry_SUB("1", 2, 0));
}

class SubSync : public SubWindowA {
protected:
    // The read-back image as the unit holds it; the automatic update's suspension held.
    void SetUp() override {
        SubWindowA::SetUp();
        readback(A) = params(A);
        quiet = std::make_unique<platform::FlagScope>(ModTxRx::state().SuspendSend[0], -1);
    }
    void TearDown() override {
        quiet.reset();
        SubWindowA::TearDown();
    }
    std::unique_ptr<platform::FlagScope> quiet;
    void expectNothingSent() {
        for (int16_t slot = A; slot <= Sat; ++slot) EXPECT_TRUE(frames(slot).empty()) << slot;
    }
};

TEST_F(SubSync, AnInputGainIsTakenAndShownAnOutputGainWaitsForItsPage) {
    readback(A)[20] = 100;
    readback(A)[66] = 90;
    MES::SyncGain_SUB(A, 0, 0);
    MES::SyncGain_SUB(A, 1, 0);
    EXPECT_EQ(params(A)[20], 100);
    EXPECT_EQ(params(A)[66], 90);
    EXPECT_EQ(window->Slider1[0]->value(), 92);
    EXPECT_EQ(window->TextInGain[0]->text(), "-6.2");  // code 100 in the level-code table
    expectNothingSent();
}

TEST_F(SubSync, MuteAndPolarityAreShownWithoutSending) {
    readback(A)[21] = 1;
    readback(A)[22] = 1;
    MES::SyncMute_SUB(A, 0);
    MES::SyncPolarity_SUB(A, 0);
    EXPECT_EQ(params(A)[21], 1);
    EXPECT_EQ(params(A)[22], 1);
    // Copies of a Qt picture share their cache key, so equal keys mean the button holds the
    // ImgMuteON picture itself.
    EXPECT_EQ(window->ImgMuteG->picture().cacheKey(), FrmEditSat::ImgMuteON().cacheKey());
    expectNothingSent();
}

// A delay past the up-downs' travel shows at their end on its page, and the image keeps what the
// unit holds until the user changes it.
TEST_F(SubSync, AnOutputDelayShowsAtTheEndOfItsControlsOnItsPageAndIsKept) {
    readback(A)[67] = 0; readback(A)[68] = 45; readback(A)[69] = 47;
    MES::SyncDelay_SUB(A, 1);
    EXPECT_EQ(params(A)[68], 45);  // copied; the INPUT page shows nothing of it
    EXPECT_EQ(window->UpDownDlyA[1]->UpDownVal, 0);

    // Cleared so that the second Sync has to copy the 45 again and not merely leave it there.
    params(A)[68] = 0;
    logInAdmin(A);
    window->SetPageTab(A, 1);
    MES::SyncDelay_SUB(A, 1);
    EXPECT_EQ(window->UpDownDlyA[1]->UpDownVal, 40);
    EXPECT_EQ(window->UpDownDlyF[1]->UpDownVal, 47);
    EXPECT_EQ(params(A)[68], 45);
    EXPECT_EQ(params(A)[69], 47);
    // The text follows the controls, not the image: 40 + 47/48 is 40.9791, cut to three decimals,
    // although byte 68 holds 45.
    EXPECT_EQ(window->TextDly[1]->text(), "40.979");

    readback(A)[23] = 0; readback(A)[24] = 7; readback(A)[25] = 0;
    MES::SyncDelay_SUB(A, 0);  // the input's frame follows whatever page is shown
    EXPECT_EQ(window->UpDownDlyA[0]->UpDownVal, 7);
    expectNothingSent();
}

TEST_F(SubSync, AClosedWindowTakesNothing) {
    window->ImgWinClose_Click();
    const uint8_t before = params(A)[21];
    // Flips the 0 or 1, so that a copy would be noticed.
    readback(A)[21] = uint8_t(1 - before);
    MES::SyncMute_SUB(A, 0);
    EXPECT_EQ(params(A)[21], before);
}

TEST_F(SubSync, AFullRefreshSendsNothing) {
    // SetUp already holds this flag at -1; clearing it leaves the inner scope alone to keep
    // InitGUI from sending.
    ModTxRx::state().SuspendSend[0] = 0;
    {
        platform::FlagScope refresh(ModTxRx::state().SuspendSend[0], -1);
        window->InitGUI(A);
    }
    expectNothingSent();
}

TEST(SubDelayText, ShownNumbersAreCutInTheChosenUnit) {
    struct Case { int16_t whole, fine, unit; const char* text; };
    // Three decimals are kept without rounding and trailing zeros dropped: 1/48 is 0.0208 and
    // shows as 0.02, and 40.9791 * 0.34 is 13.9329 and shows as 13.932.
    const Case cases[] = {{10, 24, 0, "10.5"}, {10, 24, 1, "3.57"}, {0, 1, 0, "0.02"}, {0, 1, 1, "0.007"},
                          {40, 47, 0, "40.979"}, {40, 47, 1, "13.932"}, {200, 47, 0, "200.979"}, {200, 47, 1, "68.332"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.whole << "+" << c.fine << "/48 unit " << c.unit);
        EXPECT_EQ(ModEditSat::delayText({c.whole, c.fine}, c.unit), c.text);
    }
}

}  // namespace
