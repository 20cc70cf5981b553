// The wizard window: its opening from a simulated SAT's edit window, its pages and navigation,
// the check list and geometry gates, the card choice against scripted card listers and the kernel's
// own list, and the closing question.
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/AsioEnumerator.h"
#include "tests/support/FakeAudioIo.h"
#include "editor/firwizard/FrmWizardFIR.h"
#include "editor/firwizard/UCWizard.h"
#include "editor/firwizard/WizardObjects.h"
#include "editor/firwizard/WizardPictures.h"
#include "editor/firwizard/WizardState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/transport/ModTxRx.h"
#include "platform/ui/CaptionCheck.h"
#include "platform/ui/ClickableLabel.h"
#include "tests/support/EditWindowFixture.h"
#include "tests/support/FakeWizardObjects.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace editor;
using namespace editor::firwizard;

namespace {

// The editor as at start with one SAT listed as device 1 and chosen in its edit window.
class Wizard : public ::testing::Test {
protected:
    // The wizard keeps its choices and page state in module objects that outlive a window, so each
    // test starts by resetting them. The reset has to come before the device record and the fake
    // objects are set up, since it clears the state that the following lines build on.
    void SetUp() override {
        resetAll();
        installHooks();
        Devices::record(1).Kind = 0;
        // Many of the state flags in these tests use -1 for true and 0 for false. The tick marks
        // and the geometry confirmation use 1 instead, so compare each flag with the value its own
        // code writes.
        Devices::record(1).InUse = -1;
        EditState::state().CurrentDevice = 1;
        DeviceImages::SetDefaultFirEqTarget(1);
        objects.install();
    }
    // Resetting here as well keeps hooks that capture a test's local variables, such as the file
    // counters, from staying installed after those locals are gone.
    void TearDown() override { resetAll(); }

    // Ticks the two welcome-page items and the geometry confirmation.
    static void readyForMeasuring() {
        // Both of the first two flags must be 1 before Measure IR unlocks. With the geometry also
        // confirmed, a test can walk the measuring path without clicking through the gates.
        WizardModule::globals().WizardCheckFlags = {1, 1, 0};
        WizardModule::globals().WizardGeometryConfirmed = 1;
    }

    testsupport::ScriptedMessageBoxes boxes;
    testsupport::FakeWizardObjects objects;
};

QString title(const FrmWizardFIR& w) { return w.LabelTitle->text(); }
QString caption(const FrmWizardFIR& w, int n) { return w.BtnNavigateLbl[size_t(n)]->text(); }
// Asks whether the widget would be visible if its window were. A plain isVisible() would be false
// throughout the tests that never call show(), so hidden and merely unshown controls could not be
// told apart.
bool shown(const QWidget* w) { return w->isVisibleTo(w->window()); }

// Every caption of every page fits its control in the faces this machine has: the one check over
// the wizard's labels and buttons, its graph controls' included.
TEST_F(Wizard, EveryCaptionOfEveryPageFitsItsControl) {
    FrmWizardFIR w;
    // The page numbers jump from 4 to 6 because no page 5 exists. Showing each page before the
    // check matters, since captions change from page to page.
    for (int16_t page : {0, 1, 2, 3, 4, 6}) {
        SCOPED_TRACE(page);
        w.ShowWizardPage(page);
        // Each caption that does not fit adds a failure without ending the test, so one run lists
        // them all, with the pixels needed and available.
        for (const platform::CutCaption& c : platform::cutCaptions(&w))
            ADD_FAILURE() << c.control.toStdString() << " \"" << c.text.toStdString() << "\" needs " << c.needed
                          << " px of " << c.available;
    }
}

// The buttons without a caption of their own show what they do: each a picture of its own,
// not the bare button face.
TEST_F(Wizard, CaptionlessButtonsCarryTheirOwnPictures) {
    FrmWizardFIR w;
    // Images of different sizes compare as unequal, so the plain face must be drawn at the size
    // the buttons use for the comparison further down to say anything.
    const QImage bare = editor::firwizard::buttonPicture(28, 28).toImage();
    const std::vector<std::pair<const char*, platform::ClickableImage*>> buttons = {
        {"Save IR", w.ImgSaveIR}, {"Save FIR", w.ImgSaveFIR}, {"Store FIR", w.ImgStoreFIR},
        {"EQ Target", w.ImgEqTarget}, {"Measure", w.ImgNewMeasure}, {"Recall from PC", w.BtnNavigateImg[4]}};
    // Filled in the order of the list above, which the index comparisons after the loop rely on: 0
    // is Save IR, 2 Store FIR, 3 EQ Target and 4 Measure.
    std::vector<QImage> seen;
    for (const auto& [name, button] : buttons) {
        SCOPED_TRACE(name);
        // The fatal form leaves the test at a missing button, before the pointer is used and
        // before a shortened list is indexed.
        ASSERT_NE(button, nullptr);
        const QImage picture = button->picture().toImage();
        EXPECT_FALSE(picture.isNull());
        EXPECT_NE(picture, bare);
        seen.push_back(picture);
    }
    EXPECT_NE(seen[2], seen[0]) << "Store is not Save";
    EXPECT_NE(seen[3], seen[4]) << "EQ Target is not Measure";
}

TEST_F(Wizard, FirstOpeningShowsTheWelcomePageWithMeasuringLocked) {
    FrmWizardFIR w;
    EXPECT_EQ(w.windowTitle(), "FIR Wizard");
    EXPECT_EQ(title(w), "Welcome to FIR Wizard");
    EXPECT_EQ(caption(w, 0), "Measure IR");
    EXPECT_EQ(caption(w, 1), "Open existing IR");
    EXPECT_EQ(caption(w, 2), "Exit");
    EXPECT_FALSE(w.navigationEnabled(0));
    EXPECT_TRUE(w.navigationEnabled(1));
    EXPECT_TRUE(shown(w.BtnNavigateImg[4]));
    EXPECT_FALSE(shown(w.LblCheckSetting[2])) << "the note shows only with both items ticked";
    EXPECT_FALSE(shown(w.ImgCheckSetting[2]));

    // Each check item can be toggled by its text or by its picture. The first is clicked on the
    // label and the second on the image, so both routes are covered, and one tick alone must not
    // unlock Measure IR.
    QTest::mouseClick(w.LblCheckSetting[0], Qt::LeftButton);
    EXPECT_FALSE(w.navigationEnabled(0));
    QTest::mouseClick(w.ImgCheckSetting[1], Qt::LeftButton);
    EXPECT_TRUE(w.navigationEnabled(0));
    EXPECT_TRUE(shown(w.LblCheckSetting[2]));
    w.ToggleCheckItem(0);
    EXPECT_FALSE(w.navigationEnabled(0));
    EXPECT_FALSE(shown(w.LblCheckSetting[2]));
    // Calling the method directly goes past the button widget, so this shows that NavigateWizard
    // itself checks whether the button is enabled.
    w.NavigateWizard(0);
    EXPECT_EQ(WizardModule::state().CurrentPage, 0) << "a disabled button does nothing";
}

TEST_F(Wizard, LoadSetsUpTheGraphsAndHandsTheBypassedTargetToTheDesigner) {
    FrmWizardFIR w;
    const WizardState& s = WizardModule::state();
    EXPECT_EQ(s.FirTaps, 1024);
    EXPECT_DOUBLE_EQ(WizardModule::globals().MaxLatencyMs, 20.3);
    EXPECT_EQ(s.LatencyMs, 4.0);
    EXPECT_EQ(s.MinFreq, 250);
    // Three set-up calls plus one call for each of the ten bands make 13. The log is compared by
    // position, so the order of the calls is part of what is checked.
    ASSERT_EQ(objects.log.calls.size(), 13u);
    EXPECT_EQ(objects.log.calls[0], "measurer init 1");
    EXPECT_EQ(objects.log.calls[1], "designer init 1 10 1024");
    EXPECT_EQ(objects.log.calls[2], "mode 0");
    // A target with the default values is bypassed: every band goes over with 0 dB.
    const double freqs[10] = {125, 250, 500, 1000, 2000, 4000, 8000, 10000, 16000, 20000};
    // Band i is found at log position 3 + i, behind the three set-up calls. For i = 3 that is
    // position 6, with the text "band 3 0 0 1000 1", where the second 0 is the gain and 1000 the
    // frequency.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(objects.log.calls[size_t(3 + i)], "band " + std::to_string(i) + " 0 0 " +
                                                        QString::number(freqs[i]).toStdString() + " 1");

    // The six graphs are three pairs of a time graph (type 0) and a frequency graph (type 1) for
    // the impulse response, calculation and verify pages. Only the calculation page's frequency
    // graph has zero adjustment on, and only the verify pair names its first curve "Before".
    const struct {
        UCWizard* graph;
        int32_t type;
        const char* first;
        bool zero;
    } graphs[] = {{w.UC_GraphIRFIRTime, 0, "IR", false},       {w.UC_GraphIRFIRFreq, 1, "IR", false},
                  {w.UC_GraphIRFIRTimeCalc, 0, "IR", false},   {w.UC_GraphIRFIRFreqCalc, 1, "IR", true},
                  {w.UC_GraphIRFIRTimeVerify, 0, "Before", false}, {w.UC_GraphIRFIRFreqVerify, 1, "Before", false}};
    for (const auto& g : graphs) {
        SCOPED_TRACE(g.graph->objectName().toStdString());
        EXPECT_EQ(g.graph->model().GraphType, g.type);
        EXPECT_EQ(g.graph->model().DotFreq, 200);
        EXPECT_EQ(g.graph->model().msWinLen, 5);
        EXPECT_EQ(g.graph->model().shown.FCheckCaption[0], g.first);
        EXPECT_EQ(g.graph->model().fZeroAdjust != 0, g.zero);
    }
    EXPECT_EQ(w.UC_GraphIRFIRFreqCalc->model().ZeroOffsetDb, 2.0);

    // A target in use hands its gains over.
    auto& target = DeviceImages::state().FirEqTargets[1];
    target.EqBypass = 0;
    target.BandGain[3] = -4.5;
    // Emptying the log lets the second window's calls count from 0 again, so band 3 is once more
    // at position 6, now with -4.5 dB at 1000 Hz. The target is read while a window is being
    // constructed, so it has to be changed before that.
    objects.log.calls.clear();
    FrmWizardFIR again;
    EXPECT_EQ(objects.log.calls[6], "band 3 0 -4.5 1000 1");
}

TEST_F(Wizard, EveryNavigationRow) {
    readyForMeasuring();
    int openIr = 0, openWizard = 0;
    // The hooks below capture this by reference, so a row can switch between a file that was
    // opened and one that was not. The value stays for the rows that follow until another row sets
    // it.
    bool opened = true;
    // These hooks stand in for opening a file. Their result decides the move: true leads to page
    // 3, false leaves the wizard on the welcome page.
    WizardPages::hooks().OpenIrFile = [&](FrmWizardFIR&) { ++openIr; return opened; };
    WizardPages::hooks().OpenWizardFile = [&](FrmWizardFIR&) { ++openWizard; return opened; };
    FrmWizardFIR w;
    w.show();
    WizardState& s = WizardModule::state();
    // One step of navigation: the page to start from, the button pressed, the page reached, and
    // the title and first three captions expected there. An empty "before" is skipped.
    struct Row {
        const char* name;
        std::function<void()> before;
        int16_t from, button, to;
        const char* title;
        std::array<const char*, 3> captions;
    };
    // The rows depend on their order, because state carries over. "measuring page back" sets
    // MeasurePath to -1, and "calculate back" still needs it to find the title "Measure Impulse
    // Response". After an existing IR is opened, the same page 3 is titled "View Impulse Response"
    // and its Back leads to page 0 instead of 2.
    const Row rows[] = {
        {"measure from welcome", {}, 0, 0, 1, "Measurement geometry", {"Back", "Exit", "Next"}},
        {"back to welcome", {}, 1, 0, 0, "Welcome to FIR Wizard", {"Measure IR", "Open existing IR", "Exit"}},
        {"geometry next", {}, 1, 2, 2, "Wiring and levels", {"Back", "Exit", "Next"}},
        {"wiring back", {}, 2, 0, 1, "Measurement geometry", {"Back", "Exit", "Next"}},
        {"wiring next in demo mode", {}, 2, 2, 3, "Measure Impulse Response", {"Back", "Exit", "Next"}},
        {"measuring page back", [&] { s.MeasurePath = -1; }, 3, 0, 2, "Wiring and levels", {"Back", "Exit", "Next"}},
        {"ir page next", [&] { s.IrAvailable = -1; }, 3, 2, 4, "Calculate FIR", {"Back", "Exit", "Verify"}},
        {"calculate back", {}, 4, 0, 3, "Measure Impulse Response", {"Back", "Exit", "Next"}},
        {"verify back", {}, 6, 0, 4, "Calculate FIR", {"Back", "Exit", "Verify"}},
        {"open existing ir", [&] { opened = true; }, 0, 1, 3, "View Impulse Response", {"Back", "Exit", "Next"}},
        {"viewing page back", {}, 3, 0, 0, "Welcome to FIR Wizard", {"Measure IR", "Open existing IR", "Exit"}},
        {"recall from pc", {}, 0, 4, 3, "View Impulse Response", {"Back", "Exit", "Next"}},
        {"nothing opened", [&] { opened = false; }, 0, 1, 0, "Welcome to FIR Wizard", {"Measure IR", "Open existing IR", "Exit"}},
        {"no wizard file", [&] { opened = false; }, 0, 4, 0, "Welcome to FIR Wizard", {"Measure IR", "Open existing IR", "Exit"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.before) row.before();
        // The stored page number and the displayed page are set together, so a row starts from its
        // own page wherever the previous row ended. This also lets "verify back" begin on page 6
        // without passing the question about an unstored FIR.
        s.CurrentPage = row.from;
        w.ShowWizardPage(row.from);
        w.NavigateWizard(row.button);
        EXPECT_EQ(s.CurrentPage, row.to);
        EXPECT_EQ(title(w), row.title);
        for (int n = 0; n < 3; ++n) EXPECT_EQ(caption(w, n), row.captions[size_t(n)]) << n;
        EXPECT_TRUE(shown(w.PageFrame[size_t(row.to)]));
        // The recall button belongs to the welcome page alone, so it must appear on arrival there
        // and vanish on every other page reached.
        EXPECT_EQ(shown(w.BtnNavigateImg[4]), row.to == 0);
    }
    // Two calls each: one row where the file opens and one where it does not. A failed opening
    // still calls the hook.
    EXPECT_EQ(openIr, 2);
    EXPECT_EQ(openWizard, 2);
    // An earlier row set MeasurePath to -1, so the 0 here shows that a later row cleared it.
    // IrFromStartPage stays set even though the last two rows opened nothing.
    EXPECT_EQ(s.MeasurePath, 0);
    EXPECT_EQ(s.IrFromStartPage, -1);

    // The measuring path: the wiring page's Next clears the calculation unless an IR was taken.
    s.CalcAllowed = s.FirCalculated = -1;
    s.IrTaken = 0;
    // With no impulse response available, Next must be locked on the measuring page, which the
    // last check of this step looks at.
    s.IrAvailable = 0;
    s.CurrentPage = 2;
    w.ShowWizardPage(2);
    EXPECT_TRUE(shown(w.LblDemoNote));
    w.NavigateWizard(2);
    EXPECT_EQ(s.CalcAllowed, 0);
    EXPECT_EQ(s.FirCalculated, 0);
    EXPECT_EQ(s.MeasurePath, -1);
    EXPECT_FALSE(w.navigationEnabled(2)) << "Next waits for an impulse response";
    // Pages 1 to 4 and 6 close through Exit.
    for (int16_t page : {1, 2, 3, 4, 6}) {
        SCOPED_TRACE(page);
        // Exit closed the window on the previous round, so it has to be shown again or the
        // visibility check would pass without testing anything.
        w.show();
        s.CurrentPage = page;
        w.ShowWizardPage(page);
        // This must come after ShowWizardPage, because showing page 4 sets the flag to -1. Left
        // set, it would bring up the closing question in place of a plain exit.
        s.ConfigWorthSaving = 0;
        w.NavigateWizard(1);
        EXPECT_FALSE(w.isVisible());
    }
    w.ShowWizardPage(5);
    EXPECT_EQ(title(w), "Verify") << "there is no page 5";
}

TEST_F(Wizard, VerifyAsksUnlessTheStoredFirIsTheCalculatedOne) {
    FrmWizardFIR w;
    WizardState& s = WizardModule::state();
    s.CurrentPage = 4;
    w.ShowWizardPage(4);
    // Nothing calculated yet counts as not stored.
    boxes.answerNext(platform::Answer::No);
    w.NavigateWizard(2);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The actual FIR has not been stored.\nDo you want to proceed anyway ?");
    EXPECT_EQ(boxes.shown()[0].title, "Verify FIR");
    EXPECT_EQ(s.CurrentPage, 4);

    // With both lists equal, Verify goes straight to page 6. The count of shown boxes is
    // cumulative, so a count that stays at 1 means no new question came up.
    s.CalculatedFir = {1.0, 0.5, 0.25};
    s.StoredFir = {1.0, 0.5, 0.25};
    w.NavigateWizard(2);
    EXPECT_EQ(boxes.shown().size(), 1u) << "the stored FIR matches: no question";
    EXPECT_EQ(s.CurrentPage, 6);
    EXPECT_EQ(s.FirStoredMatches, -1);
    EXPECT_FALSE(shown(w.BtnNavigateLbl[2]));

    // A difference of 1e-11 in one coefficient already counts as not stored. The comparison
    // therefore needs double precision and no wider tolerance: in single precision 0.25000000001
    // rounds back to 0.25 and the change would be missed.
    s.StoredFir[2] = 0.25000000001;
    // Back leads from page 6 to page 4, so the next press of button 2 is Verify again. A Yes moves
    // on to page 6, but FirStoredMatches still records the mismatch as 0.
    w.NavigateWizard(0);
    boxes.answerNext(platform::Answer::Yes);
    w.NavigateWizard(2);
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(s.CurrentPage, 6);
    EXPECT_EQ(s.FirStoredMatches, 0);
}

// Each geometry picture is drawn with its distances: the microphone's on every set-up, the
// obstacles' on both plans, as the note beneath asks the user to respect them.
TEST_F(Wizard, TheGeometryPicturesCarryTheirDistances) {
    FrmWizardFIR w;
    w.NavigateWizard(0);
    // Counts the pixels in exactly the orange of the dimension lines, RGB 255, 127, 39, which is
    // ff7f27 in hexadecimal. Blended edge pixels do not match, so the limit further down only asks
    // for clearly more than stray dots.
    const auto measured = [](const QLabel* label) {
        const QImage image = label->pixmap().toImage();
        int orange = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) orange += image.pixelColor(x, y) == QColor(255, 127, 39);
        return orange;
    };
    for (QLabel* picture : {w.ImgSpeaker[0], w.ImgSpeaker[1], w.ImgSpeaker[2], w.ImgSpeaker1[0], w.ImgSpeaker1[1]}) {
        SCOPED_TRACE(picture->objectName().toStdString());
        ASSERT_FALSE(picture->pixmap().isNull());
        // The picture has to be as large as the area inside the label's frame; otherwise it would
        // be cut off or leave a margin.
        EXPECT_EQ(picture->pixmap().size(), picture->contentsRect().size());
        EXPECT_GT(measured(picture), 50) << "dimension lines drawn";
    }
    for (int n = 0; n < 3; ++n) EXPECT_TRUE(w.ImgSpeaker[size_t(n)]->toolTip().contains("1 m")) << n;
    for (int n = 0; n < 2; ++n) EXPECT_TRUE(w.ImgSpeaker1[size_t(n)]->toolTip().contains(QString::fromUtf8("\u2265 3 m"))) << n;
}

TEST_F(Wizard, GeometryNextWaitsForTheConfirmation) {
    // Only the check items are ticked here. The geometry stays unconfirmed so that page 1 can be
    // reached with its Next still locked.
    WizardModule::globals().WizardCheckFlags = {1, 1, 0};
    FrmWizardFIR w;
    w.NavigateWizard(0);
    ASSERT_EQ(WizardModule::state().CurrentPage, 1);
    EXPECT_FALSE(w.navigationEnabled(2));
    EXPECT_TRUE(shown(w.ImgSpeaker[0]));
    EXPECT_TRUE(shown(w.ImgSpeaker1[0]));
    // There are three speaker pictures but only two plans, so the plan's index is not the choice's
    // index: choice 0 shows plan 0, and choice 2 shows plan 1.
    w.SelectGeometry(2);
    EXPECT_TRUE(shown(w.ImgSpeaker[2]));
    EXPECT_FALSE(shown(w.ImgSpeaker[0]));
    EXPECT_TRUE(shown(w.ImgSpeaker1[1]));
    EXPECT_TRUE(w.BtnLblPage1[2]->styleSheet().contains("ff7f27"));
    const QString before = w.BtnLblPage1[2]->styleSheet();
    // Choosing the same set-up twice must leave it highlighted. The selection is not a toggle,
    // unlike the confirmation tested next.
    w.SelectGeometry(2);
    EXPECT_EQ(w.BtnLblPage1[2]->styleSheet(), before);
    QTest::mouseClick(w.LblGeometry, Qt::LeftButton);
    EXPECT_TRUE(w.navigationEnabled(2));
    EXPECT_EQ(WizardModule::globals().WizardGeometryConfirmed, 1);
    w.ToggleGeometryConfirmed();
    EXPECT_FALSE(w.navigationEnabled(2));
}

TEST_F(Wizard, SecondOpeningKeepsChoicesAndResetsParameters) {
    objects.lister.cards = {{"Card A", true, {"In 1", "In 2"}, {"Out 1", "Out 2"}}};
    {
        FrmWizardFIR w;
        w.ToggleCheckItem(0);
        w.ToggleCheckItem(1);
        w.ToggleGeometryConfirmed();
        w.SelectGeometry(1);
        w.DevListAsio->setCurrentRow(0);
        w.DevListAsio_Click();
        w.OutChList->setCurrentRow(1);
        w.OutChList_Click();
        w.InpChList->setCurrentRow(0);
        w.InpChList_Click();
        WizardState& s = WizardModule::state();
        // These values all differ from the defaults, so the checks after reopening can tell a
        // reset from a value that was never changed.
        s.LatencyMs = 9.5;
        s.MinFreq = 400;
        s.FirMode = 1;
        s.CurrentPage = 4;
        s.IrAvailable = -1;
        s.ZeroAdjustDb = 6;
    }
    FrmWizardFIR w;
    const WizardState& s = WizardModule::state();
    EXPECT_EQ(s.CurrentPage, 0);
    EXPECT_EQ(s.LatencyMs, 4.0);
    EXPECT_EQ(s.MinFreq, 250);
    EXPECT_EQ(s.FirMode, 0);
    EXPECT_EQ(s.IrAvailable, 0);
    EXPECT_EQ(s.ZeroAdjustDb, 0);
    EXPECT_EQ(s.GeometryChoice, 0);
    EXPECT_TRUE(w.navigationEnabled(0)) << "the check items are kept";
    EXPECT_EQ(WizardModule::globals().WizardGeometryConfirmed, 1);
    // The three entries are card, output and input, each an index from 0 or -1 for none. {0, 1, 0}
    // therefore means "Card A", its second output "Out 2" and its first input "In 1", as the
    // labels of both pages must show.
    EXPECT_EQ(WizardModule::globals().WizardAsioSelection, (std::array<int16_t, 3>{0, 1, 0}));
    for (const auto& labels : {w.LblASIO, w.LblASIOVerify}) {
        EXPECT_EQ(labels[0]->text(), "Card A");
        EXPECT_EQ(labels[1]->text(), "Out 2");
        EXPECT_EQ(labels[2]->text(), "In 1");
    }
}

TEST_F(Wizard, ClosingAsksOnlyOnceTheCalculatePageWasShown) {
    int saves = 0;
    WizardPages::hooks().SaveWizardFile = [&](FrmWizardFIR&) { ++saves; };
    FrmWizardFIR w;
    w.show();
    w.NavigateWizard(2);  // Exit on the welcome page
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(boxes.shown().empty());

    WizardState& s = WizardModule::state();
    // The save counts are running totals over the loop: Cancel and No add nothing, and Yes, which
    // comes last, brings the total to 1. Reordering the answers means changing these numbers.
    const struct {
        platform::Answer answer;
        bool staysOpen;
        int saves;
    } answers[] = {{platform::Answer::Cancel, true, 0}, {platform::Answer::No, false, 0}, {platform::Answer::Yes, false, 1}};
    for (const auto& a : answers) {
        w.show();
        s.CurrentPage = 4;
        w.ShowWizardPage(4);
        // Showing the calculate page is what makes the configuration worth saving, and this flag
        // is what makes closing ask.
        EXPECT_EQ(s.ConfigWorthSaving, -1);
        // Dropping the boxes recorded so far lets the check below expect exactly one for each
        // answer.
        boxes.clear();
        boxes.answerNext(a.answer);
        w.close();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Do you want to store all wizard configurations to PC?");
        EXPECT_EQ(boxes.shown()[0].title, "Wizard Exit");
        EXPECT_EQ(w.isVisible(), a.staysOpen);
        EXPECT_EQ(s.CurrentPage, 4);
        EXPECT_EQ(saves, a.saves);
    }
}

TEST_F(Wizard, CardChoiceAgainstScriptedListers) {
    // A reference to the global choice, so it follows every click made through either window in
    // this test.
    auto& sel = WizardModule::globals().WizardAsioSelection;
    {
        SCOPED_TRACE("no card");
        FrmWizardFIR w;
        EXPECT_EQ(w.DevListAsio->count(), 0);
        EXPECT_EQ(w.DevListAsioVerify->count(), 0);
        w.NavigateWizard(0);
        EXPECT_EQ(sel, (std::array<int16_t, 3>{-1, -1, -1}));
    }
    // Each entry gives the name, whether the card can be selected, its inputs and its outputs. The
    // three cover a usable card, one that refuses selection and one without inputs.
    objects.lister.cards = {{"Card A", true, {"Mic 1"}, {"Line 1", "Line 2"}},
                            {"Locked", false, {"x"}, {"y"}},
                            {"Output only", true, {}, {"Line 1"}}};
    // The card lists are filled while the window is constructed, so the scripted cards have to be
    // in place first.
    FrmWizardFIR w;
    WizardModule::globals().WizardGeometryConfirmed = 1;
    WizardModule::state().CurrentPage = 2;
    w.ShowWizardPage(2);
    EXPECT_EQ(w.DevListAsio->count(), 3);
    EXPECT_EQ(w.LblASIO[0]->text(), "Select ASIO Card");
    EXPECT_FALSE(w.LblASIO[1]->isEnabled());
    EXPECT_FALSE(w.BtnTestLbl->isEnabled());
    EXPECT_TRUE(shown(w.LblDemoNote));

    // Opening and closing the lists.
    w.ToggleAsioList(0);
    EXPECT_TRUE(shown(w.DevListAsio));
    w.ToggleAsioList(0);
    EXPECT_FALSE(shown(w.DevListAsio));
    w.ToggleAsioList(1);
    EXPECT_FALSE(shown(w.OutChList)) << "a disabled chooser does not open";

    // A card that cannot be selected stays chosen but offers no channels.
    w.DevListAsio->setCurrentRow(1);
    w.DevListAsio_Click();
    EXPECT_EQ(sel[0], 1);
    EXPECT_EQ(w.LblASIO[0]->text(), "Locked");
    EXPECT_EQ(w.LblASIOVerify[0]->text(), "Locked");
    EXPECT_FALSE(w.LblASIO[1]->isEnabled());
    EXPECT_FALSE(w.BtnASIOControlPanelLbl->isEnabled());
    EXPECT_EQ(w.OutChList->count(), 0);

    // A usable card: choosing only the output keeps Test off and the demo note up.
    w.DevListAsio->setCurrentRow(0);
    w.DevListAsio_Click();
    EXPECT_EQ(w.OutChList->count(), 2);
    EXPECT_EQ(w.OutChListVerify->count(), 2);
    EXPECT_EQ(w.InpChList->count(), 1);
    w.ToggleAsioList(1);
    w.OutChList->setCurrentRow(1);
    w.OutChList_Click();
    // Test needs an output and an input, so it stays off with the output alone. Next does not wait
    // for either, because the wizard can go on in demo mode.
    EXPECT_EQ(sel[1], 1);
    EXPECT_FALSE(shown(w.OutChList));
    EXPECT_FALSE(w.BtnTestLbl->isEnabled());
    EXPECT_TRUE(w.navigationEnabled(2));
    EXPECT_TRUE(shown(w.LblDemoNote));
    w.InpChList->setCurrentRow(0);
    w.InpChList_Click();
    EXPECT_TRUE(w.BtnTestLbl->isEnabled());
    EXPECT_FALSE(shown(w.LblDemoNote));
    // The same card again keeps the channels; another card clears both.
    w.DevListAsio->setCurrentRow(0);
    w.DevListAsio_Click();
    EXPECT_EQ(sel, (std::array<int16_t, 3>{0, 1, 0}));
    // The verify page's list changes the same global choice as the wiring page's list. Moving from
    // card 0 to card 2 resets both channels to -1, since their indexes meant channels of the old
    // card.
    w.DevListAsioVerify->setCurrentRow(2);
    w.DevListAsioVerify_Click();
    EXPECT_EQ(sel, (std::array<int16_t, 3>{2, -1, -1}));
    EXPECT_EQ(w.LblASIO[0]->text(), "Output only");
    EXPECT_EQ(w.InpChList->count(), 0) << "a card without inputs offers none";
    EXPECT_EQ(w.InpChListVerify->count(), 0);
    EXPECT_EQ(w.OutChListVerify->count(), 1);
    w.OutChListVerify->setCurrentRow(0);
    w.OutChListVerify_Click();
    EXPECT_EQ(w.LblASIO[1]->text(), "Line 1") << "a choice on the verify page shows on the wiring page";
    EXPECT_FALSE(w.BtnTestLbl->isEnabled());
    // The control panel: the stored card is selected first.
    objects.lister.calls.clear();
    w.OpenAsioControlPanel();
    EXPECT_EQ(objects.lister.calls, (std::vector<std::string>{"select 2", "panel 2"}));
}

TEST_F(Wizard, ReopeningChecksTheStoredChoiceAgainstTheCard) {
    auto& sel = WizardModule::globals().WizardAsioSelection;
    objects.lister.cards = {{"Card A", true, {"Mic 1"}, {"Line 1", "Line 2"}}};
    // Each case gives the stored choice and what is left after reopening. With one card of two
    // outputs and one input, {0, 5, 3} keeps card 0 but drops both channels as out of range. A
    // card index of 4, or a card that refuses selection, clears all three. The output label
    // differs too: "Select an Output" with a card chosen, "Select output channel" without one.
    struct Case {
        const char* name;
        std::array<int16_t, 3> stored, after;
        bool selectable;
        const char* output;
    } cases[] = {
        {"whole choice", {0, 1, 0}, {0, 1, 0}, true, "Line 2"},
        {"no output yet", {0, -1, 0}, {0, -1, 0}, true, "Select an Output"},
        {"channel gone", {0, 5, 3}, {0, -1, -1}, true, "Select an Output"},
        {"card cannot be selected", {0, 1, 0}, {-1, -1, -1}, false, "Select output channel"},
        {"card gone", {4, 0, 0}, {-1, -1, -1}, true, "Select output channel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The card and the stored choice are both set before the window is constructed, because
        // the comparison takes place during construction. A refused card is cleared here, whereas
        // one clicked in an open window stays chosen.
        objects.lister.cards[0].selectable = c.selectable;
        sel = c.stored;
        FrmWizardFIR w;
        EXPECT_EQ(sel, c.after);
        EXPECT_EQ(w.LblASIO[1]->text(), c.output);
        EXPECT_EQ(w.LblASIOVerify[1]->text(), c.output);
    }
}

TEST_F(Wizard, KernelCardListOfThisMachine) {
    // With no scripted lister installed, the wizard uses its real one, so the result depends on
    // the machine and has to be worked out separately below.
    WizardObjects::hooks().cardLister = nullptr;
    // Worked out here from the kernel's own list: the name after " - " on each card line.
    QStringList expected;
    QFile cards(QStringLiteral("/proc/asound/cards"));
    // Where the file cannot be opened the expected list stays empty, and the wizard must then list
    // no cards either.
    if (cards.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // A line such as "0 [PCH]: HDA-Intel - HDA Intel PCH" yields "HDA Intel PCH". The indented
        // second line of each card has no leading number and bracket, so it does not match. If " -
        // " occurs more than once, the text after the last one is taken.
        const QRegularExpression line(R"(^\s*\d+\s+\[.*\]:.* - (.+)$)");
        for (const QByteArray& raw : cards.readAll().split('\n')) {
            const auto m = line.match(QString::fromUtf8(raw).trimmed());
            if (m.hasMatch()) expected << m.captured(1).trimmed();
        }
    }
    FrmWizardFIR w;
    QStringList listed;
    for (int i = 0; i < w.DevListAsio->count(); ++i) listed << w.DevListAsio->item(i)->text();
    EXPECT_EQ(listed, expected);
    WizardModule::state().CurrentPage = 2;
    w.ShowWizardPage(2);
    EXPECT_TRUE(shown(w.LblDemoNote)) << "nothing is chosen yet";
}

TEST(AsioEnumerator, ListsTheCardsAndChannelsOfTheSoundCardLayer) {
    // The test keeps its own share of the fake so that it can change the cards after the
    // enumerator has been made.
    auto cards = std::make_shared<testsupport::FakeAudioIo>();
    cards->cardList = {{"JACK", {"system:capture_1", "system:capture_2"}, {"system:playback_1"}},
                       {"Studio Box", {"Input 1"}, {"Output 1", "Output 2"}}};
    AsioEnumerator e(cards);
    EXPECT_EQ(e.cardNames(), (QStringList{"JACK", "Studio Box"}));
    EXPECT_EQ(e.inputNames(0), (QStringList{"system:capture_1", "system:capture_2"}));
    EXPECT_EQ(e.outputNames(0), (QStringList{"system:playback_1"}));
    EXPECT_EQ(e.outputNames(1), (QStringList{"Output 1", "Output 2"}));
    EXPECT_EQ(e.inputCount(1), 1);
    EXPECT_EQ(e.outputCount(1), 2);
    EXPECT_TRUE(e.selectCard(1));
    // Two cards give the valid indexes 0 and 1. An index past the end or below zero is refused,
    // and asking for the channels of such a card gives an empty list.
    EXPECT_FALSE(e.selectCard(2));
    EXPECT_FALSE(e.selectCard(-1));
    EXPECT_TRUE(e.outputNames(7).isEmpty());
    // A card that went away since the list was shown has no channels; a failed listing none.
    cards->cardList.pop_back();
    EXPECT_TRUE(e.inputNames(1).isEmpty());
    EXPECT_FALSE(e.selectCard(1));
    cards->cardList.clear();
    cards->listError = "no server";
    EXPECT_TRUE(e.cardNames().isEmpty());
}

// On this computer as it is: whatever cards it has, each listed with its channels.
TEST(AsioEnumerator, ListsThisComputersCards) {
    AsioEnumerator e(WizardObjects::audio());
    const QStringList names = e.cardNames();
    // On a computer without cards the loop does not run, and the check after it then requires card
    // 0 to be refused.
    for (int card = 0; card < names.size(); ++card) {
        SCOPED_TRACE(names[card].toStdString());
        EXPECT_FALSE(names[card].isEmpty());
        EXPECT_TRUE(e.selectCard(card));
        EXPECT_EQ(e.inputCount(card), e.inputNames(card).size());
    }
    EXPECT_FALSE(e.selectCard(int32_t(names.size())));
}

// The edit window of a simulated SAT opens the wizard through its menu timer.
class WizardFromEditWindow : public testsupport::EditWindowFixture {};

TEST_F(WizardFromEditWindow, OpensThroughTheMenuTimerWithAnnouncesHeld) {
    testsupport::FakeWizardObjects objects;
    addUnit(1, 0);
    auto* window = qobject_cast<FrmEditSat*>(openWindow(1));
    ASSERT_NE(window, nullptr);
    objects.install();
    // Opening the edit window may already have sent something to the unit. Emptying the record
    // here limits the final check to traffic from the wizard.
    unit(1).clearReceived();
    std::vector<std::pair<int16_t, int16_t>> redraws;
    graphs::graphRefreshHooks().redrawSat = [&](int16_t device, int16_t selector) { redraws.emplace_back(device, selector); };
    auto& services = ServiceWindows::state();
    services.FirOutputChannel = 0;

    int16_t busyWhileOpen = 0;
    QString titleWhileOpen;
    bool seen = false;
    // The wizard runs as a modal window, so the test cannot simply go on to the next line and
    // operate it. This function is run by timers inside the event loop, tries again every 5 ms
    // until the wizard is the active modal window, then notes the state and leaves through Exit.
    std::function<void()> poll = [&] {
        auto* wizard = qobject_cast<FrmWizardFIR*>(QApplication::activeModalWidget());
        if (!wizard) {
            QTimer::singleShot(5, poll);
            return;
        }
        seen = true;
        // Read before Exit is pressed, because the hold is released again when the wizard closes:
        // -1 while it is open, 0 afterwards.
        busyWhileOpen = ModTxRx::state().CommBusy[0];
        titleWhileOpen = wizard->LabelTitle->text();
        wizard->NavigateWizard(2);  // Exit
    };
    // The poll is queued before the menu item is chosen, so it is already waiting when the event
    // loop starts and can close the wizard once it appears.
    QTimer::singleShot(0, poll);
    window->FirMenuItemSelected(0);
    // Choosing the menu item only marks the wizard as pending. It opens later from a timer, once
    // the waiting macro below lets events run.
    EXPECT_EQ(services.FirWizardPending, 1);
    QTRY_VERIFY_WITH_TIMEOUT(seen, 3000);
    // Going back to 0 shows that the request was completed. This has to be awaited before the busy
    // state is checked for its release.
    QTRY_COMPARE_WITH_TIMEOUT(services.FirWizardPending, int16_t(0), 3000);
    EXPECT_EQ(busyWhileOpen, -1);
    EXPECT_EQ(titleWhileOpen, "Welcome to FIR Wizard");
    EXPECT_EQ(ModTxRx::state().CommBusy[0], 0);
    // Leaving the wizard causes one redraw, for device 1 with selector 0. It may arrive after the
    // window has closed, so the test waits for it before reading the first entry.
    QTRY_COMPARE_WITH_TIMEOUT(redraws.size(), size_t(1), 3000);
    EXPECT_EQ(redraws[0], (std::pair<int16_t, int16_t>{1, 0}));
    EXPECT_TRUE(unit(1).received().empty()) << "opening and leaving the wizard sends nothing";
}

}  // namespace
