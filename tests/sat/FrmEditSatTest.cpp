/*
 * Drives the SAT edit window against simulated devices and checks what it shows, which shared
 * state it changes and what it sends. Each test adds devices by slot number, opens windows, then
 * works them by real mouse events or by calling the handlers directly. The shared records (edit
 * state, graph settings, view states, device images) are indexed by that same slot, so a test can
 * read or alter them behind the window's back. A changed user level needs either a fresh open or a
 * call to ApplyUserLevel_SAT before the window reflects it. Flags taken over as integers use -1
 * for true and 0 for false.
 */
#include "tests/sat/SatWindowFixture.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/FrequencyGrid.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SatResponses.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sat/EditSatDisplay.h"
#include "editor/sat/EditSatTables.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FrmMaxWinOpen.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/Units.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace editor;
using platform::twips;

namespace {

// Turns a fixed-width, space-padded device field into text, one character per byte. Only spaces at
// the two ends go, so "  A B " becomes "A B" and a field of nothing but spaces becomes an empty
// string.
QString trimmed(const std::vector<uint8_t>& bytes) {
    QString s;
    for (uint8_t b : bytes) s += QChar(b);
    while (s.endsWith(' ')) s.chop(1);
    while (s.startsWith(' ')) s.remove(0, 1);
    return s;
}

// Asks whether the widget would be visible once its window is, so the answer does not depend on
// the window being on screen. A hidden frame between the widget and its window still makes it
// false.
bool shown(const QWidget* w) { return w->isVisibleTo(w->window()); }

// Sends a real press and release to the middle of the widget, so the link from control to handler
// is exercised too. The tests that call a _Click method directly skip that link.
void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

}  // namespace

// Every SAT kind: title from the device's own name and running program, the model panel, the
// output captions of the kind, page INPUT with the device's curves, and not one frame sent.
TEST_F(SatWindows, EachKindOpensWithItsTitleModelAndCaptions) {
    struct Case { uint8_t kind; const char* model; const char* out1; const char* out2; bool wideLimiter; };
    // Kinds 6 and 7 expect the wide limiter cover, and kind 7 alone names its outputs OUT-1 and
    // OUT-2 instead of LOW and HIGH.
    const Case cases[] = {{0, "NAXO XII", "LOW", "HIGH", false},    {3, "LUMET XII", "LOW", "HIGH", false},
                          {4, "KEV210RQ", "LOW", "HIGH", false},    {5, "KEV970RQ", "LOW", "HIGH", false},
                          {6, "KEV340RQ", "LOW", "HIGH", true},     {7, "KEV6k1RQS", "OUT-1", "OUT-2", true},
                          {8, "KEV860RQn", "LOW", "HIGH", false}};
    int16_t slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        devicesim::SimDevice& device = addSat(slot, c.kind);
        // Set before the open because the five page tabs checked below are all shown at level 1
        // only; the starting level shows just INPUT and ROOM.
        ViewStates::SetUserLevel(slot, 1);
        FrmEditSat* w = open(slot);
        ASSERT_NE(w, nullptr);
        const QString name = trimmed(device.read(5, 16));
        // The program number is stored from zero in the low seven bits, and the title counts from
        // one: a byte of 0x84 gives 4, shown as P5.
        const int program = (device.read(202, 1)[0] & 0x7F) + 1;
        const QString programName = trimmed(device.read(384, 16));
        EXPECT_EQ(w->LabelTitleBar->text(), QString("%1 - IP:127.0.0.%2 - P%3: %4")
                                                .arg(name).arg(slot + 1).arg(program).arg(programName));
        EXPECT_EQ(w->Label7[2]->text(), c.model);
        EXPECT_EQ(w->Label_nPagefix[1]->text(), c.out1);
        EXPECT_EQ(w->Label_nPagefix[2]->text(), c.out2);
        EXPECT_EQ(w->LabelView[0]->text(), c.out1);
        EXPECT_EQ(w->LabelView[1]->text(), c.out2);
        for (int page = 0; page < 5; ++page) EXPECT_TRUE(shown(w->Label_nPage[size_t(page)])) << page;
        EXPECT_EQ(w->FrameParamCover[0]->width(), twips(c.wideLimiter ? 2010 : 975));
        // Asked relative to FrameOut rather than through shown(): the window opens on INPUT, where
        // FrameOut is hidden, so shown() would be false for every kind and the check would prove
        // nothing.
        EXPECT_EQ(w->FrameParamCover[1]->isVisibleTo(w->FrameOut), !c.wideLimiter);
        EXPECT_EQ(EditState::editPage(slot), 0);
        EXPECT_TRUE(shown(w->FrameInp));
        EXPECT_FALSE(shown(w->FrameOut));
        EXPECT_FALSE(w->Graph->plot().curves.empty());
        EXPECT_EQ(Devices::record(slot).EditWindowOpen, -1);
        EXPECT_EQ(Devices::record(slot).EditWindow, w->handle());
        w->ImgWinClose_Click();
        EXPECT_EQ(Devices::record(slot).EditWindowOpen, 0);
        EXPECT_EQ(Devices::record(slot).EditWindow, kNoWindow);
        EXPECT_TRUE(device.received().empty());
        // Each kind gets its own slot, so no case inherits the records left by the one before.
        ++slot;
    }
}

// Five open windows are the limit. The sixth open must return null after a modal notice and leave
// both its own record and the five open ones as they were.
TEST_F(SatWindows, ASixthEditWindowIsRefusedWithTheNotice) {
    for (int16_t d = 1; d <= 6; ++d) addSat(d, 0);
    for (int16_t d = 1; d <= 5; ++d) ASSERT_NE(open(d), nullptr);
    QStringList notice;
    // Must be queued before open(6), which blocks in the notice's own event loop; the timer fires
    // inside that loop, reads the texts and closes the box. If no notice appears, the list stays
    // empty and the comparison below fails.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<platform::FrmMaxWinOpen*>(QApplication::activeModalWidget())) {
            notice << box->Label1[0]->text() << box->Label1[1]->text();
            box->close();
        }
    });
    EXPECT_EQ(open(6), nullptr);
    EXPECT_EQ(notice, (QStringList{"Out of Memory", "Please close some windows to continue"}));
    EXPECT_EQ(Devices::record(6).EditWindowOpen, 0);
    for (int16_t d = 1; d <= 5; ++d) EXPECT_EQ(Devices::record(d).EditWindowOpen, -1);
    // Opening an open window only raises it: nothing is loaded again.
    FrmEditSat* first = EditSatTables::windowOf(1);
    // Page 3 serves as a marker: a load sets the page to 0, so finding 3 after the second open
    // shows that the window was only raised.
    EditState::state().EditPage[1] = 3;
    EXPECT_EQ(open(1), first);
    EXPECT_EQ(EditState::editPage(1), 3);
}

// Paging, zoom, shift, curve buttons, phase view, cursor, read-out and closing only show.
TEST_F(SatWindows, ViewingEverythingSendsNothing) {
    devicesim::SimDevice& device = addSat(1, 0);
    ViewStates::SetUserLevel(1, 1);
    FrmEditSat* w = open(1);
    ASSERT_NE(w, nullptr);
    w->show();
    // The channel is the output number on pages 1 and 2 and 0 on the others. INPUT comes last so
    // that the later steps, which use the input-side curve buttons, run on that page.
    struct Page { int index; int16_t channel; const char* name; QFrame* FrmEditSat::*frame; };
    const Page pages[] = {{1, 1, "LOW", &FrmEditSat::FrameOut},       {2, 2, "HIGH", &FrmEditSat::FrameOut},
                          {3, 0, "ROOM", &FrmEditSat::FrameInpGeq},   {4, 0, "PRE X-OVER", &FrmEditSat::FramePreXover},
                          {0, 0, "INPUT", &FrmEditSat::FrameInp}};
    for (const Page& p : pages) {
        click(w->Label_nPage[size_t(p.index)]);
        EXPECT_EQ(EditState::editPage(1), p.index);
        EXPECT_EQ(EditState::editChannel(1), p.channel);
        EXPECT_EQ(w->Label10[0]->text(), p.name);
        EXPECT_TRUE(shown(w->*p.frame));
        EXPECT_EQ(w->Shape_nPage[size_t(p.index)]->fillColor(), platform::kSwitchOnColor);
    }
    click(w->LabelZoomY[3]);
    // At "x1" the plot spans 120 dB in six steps of 20, from +60 to -60 when unshifted. Each press
    // lowers the scale by one step, so five presses bring the top label from +60 to -40 and the
    // bottom one to -160.
    for (int i = 0; i < 5; ++i) w->ImageShift_MouseDown(1), w->ImageShift_MouseUp(1);
    EXPECT_EQ(graphs::graphSettings(1)->SatGraphShift, 5);
    EXPECT_EQ(w->Graph->LblAmpGraph[0]->text(), "-40");
    EXPECT_EQ(w->Graph->LblAmpGraph[6]->text(), "-160");
    w->ImageShift_MouseDown(1);  // at the limit
    EXPECT_EQ(graphs::graphSettings(1)->SatGraphShift, 5);
    click(w->LabelZoomY[0]);  // "x4" keeps the shift
    // At "x4" a step is 5 dB and the unshifted top is +15. Three presses the other way take the
    // kept shift from 5 to 2, so the top label reads 15 - 2 * 5 = +5 and the bottom one, 30 dB
    // lower, -25.
    for (int i = 0; i < 3; ++i) w->ImageShift_MouseDown(0);
    EXPECT_EQ(w->Graph->LblAmpGraph[0]->text().trimmed(), "+5");
    EXPECT_EQ(w->Graph->LblAmpGraph[6]->text().trimmed(), "-25");
    for (int i = 3; i <= 6; ++i) click(w->LabelView[size_t(i)]);
    click(w->LabelCursor);
    click(w->OptionGraph[1]);
    EXPECT_FALSE(shown(w->Frame19[2]));
    EXPECT_TRUE(shown(w->FrameThrPhase));
    QTest::mousePress(w->Picture1, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_FALSE(shown(w->LblFreqGain));  // no read-out in the phase view
    QTest::mouseRelease(w->Picture1, Qt::LeftButton, {}, QPoint(100, 50));
    click(w->OptionGraph[0]);
    QTest::mousePress(w->Picture1, Qt::LeftButton, {}, QPoint(300, 50));
    EXPECT_TRUE(shown(w->LblFreqGain));
    QTest::mouseMove(w->Picture1, QPoint(320, 60));
    QTest::mouseRelease(w->Picture1, Qt::LeftButton, {}, QPoint(320, 60));
    EXPECT_FALSE(shown(w->LblFreqGain));
    click(w->LabelExtIr[0]);
    click(w->ImgWinClose);
    // The message operands are evaluated only when the expectation fails, and then the list holds
    // at least one frame, so reading element 0 is valid.
    EXPECT_TRUE(device.received().empty()) << device.received().size() << " frames, first command "
                                           << int(device.received()[0].command);
}

// A page switch inside a refresh that holds SuspendSend must leave it held; the load's own
// selection of "Magn" never runs the option handler.
TEST_F(SatWindows, FlagsSurviveNestedShowing) {
    addSat(1, 0);
    FrmEditSat* w = open(1);
    ASSERT_NE(w, nullptr);
    {
        platform::FlagScope outer(ModTxRx::state().SuspendSend[0], -1);
        // The page switch must put back the value it found, not plain 0. Otherwise the rest of the
        // outer refresh would run with sending enabled again.
        w->SetPageTab(1, 3);
        EXPECT_EQ(ModTxRx::state().SuspendSend[0], -1);
        platform::FlagScope quiet(globals().SuppressControlEvents, -1);
        // With control events suppressed the handler has to return early, so the phase setting
        // keeps its 0 although the phase option is asked for.
        w->OptionGraph_Click(1);
        EXPECT_EQ(graphs::graphSettings(1)->SatGraphPhase, 0);
    }
    // Both scopes have ended by here, and each has restored the value that its flag had on entry.
    EXPECT_EQ(ModTxRx::state().SuspendSend[0], 0);
    EXPECT_EQ(globals().SuppressControlEvents, 0);
}

// Changes page, curve, zoom, shift and phase view, closes the window, and expects a new one to
// start from the load defaults rather than from what the last one left in the shared settings.
TEST_F(SatWindows, ClosingAndReopeningStartsFromTheLoadView) {
    devicesim::SimDevice& device = addSat(1, 0);
    ViewStates::SetUserLevel(1, 1);
    FrmEditSat* w = open(1);
    ASSERT_NE(w, nullptr);
    w->Label_nPage_Click(2);
    w->LabelView_Click(0);
    w->LabelZoomY_Click(3);
    w->ImageShift_MouseDown(1);
    w->OptionGraph[1]->setChecked(true);
    w->ImgWinClose_Click();
    // Deferred deletions normally wait for an event loop, which the test does not return to.
    // Running them here makes sure that the old window is gone and that the next open builds a new
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(EditSatTables::windowOf(1), nullptr);
    // Taken between close and reopen, so the comparison at the end shows that loading the view
    // leaves the device parameters unchanged.
    const auto params = DeviceImages::state().SatParams[1];
    w = open(1);
    ASSERT_NE(w, nullptr);
    const graphs::SatGraphSettings& view = *graphs::graphSettings(1);
    EXPECT_EQ(view.SatGraphPhase, 0);
    EXPECT_TRUE(w->OptionGraph[0]->isChecked());
    EXPECT_EQ(view.SatGraphZoom, 1);
    EXPECT_EQ(view.SatGraphShift, 0);
    EXPECT_EQ(EditState::editPage(1), 0);
    EXPECT_EQ(view.SatInputCurveFlags, (std::array<int16_t, 3>{1, 0, 0}));
    EXPECT_EQ(view.SatGroupCurveFlags, 0);
    EXPECT_EQ(view.SatOutputCurveFlags, (std::array<int16_t, 3>{1, 1, 1}));
    EXPECT_EQ(DeviceImages::state().SatParams[1], params);
    EXPECT_TRUE(device.received().empty());
}

// Plants known magnitudes at chosen grid points, then checks that the read-out picks the nearest
// point, rounds to one decimal, takes the line colour of the shown curve and goes blank at the
// plot's edges.
TEST_F(SatWindows, ReadoutShowsTheNearestGridPointOfTheShownCurve) {
    addSat(1, 0);
    ViewStates::SetUserLevel(1, 1);
    FrmEditSat* w = open(1);
    ASSERT_NE(w, nullptr);
    const auto& grid = graphs::frequencyGrid();
    const auto nearest = [&](double hz) {
        // The search starts at entry 1, so entry 0 is never a candidate. Distance is measured in
        // plain Hz, and on a tie the lower index stays.
        size_t best = 1;
        for (size_t i = 1; i < grid.frequency.size(); ++i)
            if (std::abs(grid.frequency[i] - hz) < std::abs(grid.frequency[best] - hz)) best = i;
        return best;
    };
    graphs::SatDeviceResponses& r = *graphs::deviceResponses(1);
    const size_t low = nearest(20.0), mid = nearest(1000.0);
    r.SatChannel[0].magnitude[low] = -3.54;
    r.SatChannel[0].magnitude[mid] = 2.25;
    // The picture handlers take positions in twips, so the pixel width is converted first. The
    // position 1 used next is just inside the left edge, where the scale begins at 20 Hz.
    const int width = w->Picture1->width() * platform::kTwipsPerPixel;
    w->Picture1_MouseDown(1, 100);
    // nearbyint rounds halves to the even digit in the default rounding mode: 2.25 becomes 22.5,
    // then 22, then "2.2", and -12.25 likewise gives "-12.2". The 'g' format drops a trailing
    // ".0".
    const auto oneDecimal = [](double v) { return QString::number(std::nearbyint(v * 10) / 10, 'g', 8); };
    EXPECT_EQ(w->LblFreqGain->text(), "-3.5dB; " + oneDecimal(grid.frequency[low]) + "Hz");
    EXPECT_EQ(w->LinePlot->property("readoutRgb").toUInt(), 0xFF0000u);
    // 1 kHz lies two of three decades along the plot.
    const int x1k = int(std::lround(width * std::log10(50.0) / 3.0));
    w->Picture1_MouseMove(x1k, 100);
    EXPECT_EQ(w->LblFreqGain->text(), "2.2dB; " + oneDecimal(grid.frequency[mid]) + "Hz");
    EXPECT_TRUE(shown(w->LinePlot));
    // Both borders count as outside, as do positions beyond them, which a drag can reach. The text
    // is emptied and the line hidden while the button is still down.
    for (int edge : {0, -50, width, width + 90}) {
        w->Picture1_MouseMove(edge, 100);
        EXPECT_EQ(w->LblFreqGain->text(), "");
        EXPECT_FALSE(shown(w->LinePlot));
    }
    w->Picture1_MouseUp();
    // Output 2 draws its read-out line magenta; an imported curve of the page shows in grey.
    w->SetPageTab(1, 2);
    w->Picture1_MouseDown(x1k, 10);
    EXPECT_EQ(w->LinePlot->property("readoutRgb").toUInt(), 0xFF00FFu);
    w->Picture1_MouseUp();
    // Switching the slot on makes the read-out follow the imported curve instead of the output's
    // own, which both the grey line and the -12.25 dB value confirm.
    r.ExternalIrSlots[2].On = 1;
    r.ExternalIrSlots[2].magnitude[mid] = -12.25f;
    w->Picture1_MouseDown(x1k, 10);
    EXPECT_EQ(w->LinePlot->property("readoutRgb").toUInt(), 0xA0A0A0u);
    EXPECT_TRUE(w->LblFreqGain->text().startsWith("-12.2dB; "));
}

// Each window keeps its own scale: another window's redraw at another zoom moves no handle here.
TEST_F(SatWindows, BandHandlesFollowTheirOwnGraphsScale) {
    addSat(1, 0);
    addSat(2, 0);
    // Written before the open, so that the load already places the handle at this gain.
    DeviceImages::state().SatParams[1][239] = 42;  // +6 dB
    FrmEditSat* a = open(1);
    FrmEditSat* b = open(2);
    ASSERT_TRUE(a && b);
    b->LabelZoomY_Click(3);
    b->ImageShift_MouseDown(1);
    a->AdaptCursor(1);
    const double h = a->Picture1->height();
    const double perDb = h / 60.0;  // "x3": six steps of 10 dB
    const auto middle = [a] { return a->Label5[0]->y() + a->Label5[0]->height() / 2.0; };
    // On its own scale +6 dB lies a tenth of the height above the middle, at 0.4 h, as y grows
    // downwards. On the other window's scale, +40 to -80 dB, it would land at 34 / 120, about 0.28
    // h. One pixel of tolerance covers whole-pixel positions.
    EXPECT_NEAR(middle(), h / 2 - perDb * 6, 1.0);
    // After a zoom change every handle sits at its gain on the new scale: "x1", shift 0.
    a->LabelZoomY_Click(3);
    EXPECT_NEAR(middle(), h / 2 - h / 120.0 * 6, 1.0);
}

// Level 1 shows all five tabs, other levels only INPUT and ROOM, moved to the two rightmost
// places. The lock set further down disables the controls for levels 0 and 2 but not for level 1.
TEST_F(SatWindows, UserLevelDecidesTabsAndTheGuiLockOnlyBindsUsers) {
    addSat(1, 0);
    FrmEditSat* w = open(1);
    ASSERT_NE(w, nullptr);
    const auto tabLeft = [w](int page) { return w->Label_nPage[size_t(page)]->x(); };
    EXPECT_TRUE(shown(w->Label_nPage[0]));
    EXPECT_TRUE(shown(w->Label_nPage[3]));
    for (int page : {1, 2, 4}) EXPECT_FALSE(shown(w->Label_nPage[size_t(page)]));
    EXPECT_EQ(tabLeft(0), twips(4020));
    EXPECT_EQ(tabLeft(3), twips(5340));
    EXPECT_EQ(w->Label_nPagefix[0]->x(), twips(4080));
    EXPECT_FALSE(shown(w->LabelView[6]));

    ViewStates::SetUserLevel(1, 1);
    EditSatDisplay::ApplyUserLevel_SAT(1);
    // Indexed by page, not by place: from left to right the tabs run 0, 3, 4, 1, 2, each 1320
    // twips after the last.
    const std::array<int, 5> admin{60, 4020, 5340, 1380, 2700};
    for (int page = 0; page < 5; ++page) EXPECT_EQ(tabLeft(page), twips(admin[size_t(page)])) << page;
    EXPECT_TRUE(shown(w->LabelView[6]));
    w->SetPageTab(1, 4);

    // An administrator's logout on PRE X-OVER lands on INPUT.
    auto& info = DeviceImages::state().SatInfoBlocks[1];
    info[218] = 1;
    // Level 1 goes first, while PRE X-OVER is still selected, to show that the lock leaves an
    // administrator alone. The step to level 0 is then the logout that forces the page back to
    // INPUT.
    for (int16_t level : {int16_t(1), int16_t(0), int16_t(2)}) {
        SCOPED_TRACE(level);
        ViewStates::SetUserLevel(1, level);
        EditSatDisplay::ApplyUserLevel_SAT(1);
        const bool locked = level != 1;
        EXPECT_EQ(w->FrameInp->isEnabled(), !locked);
        EXPECT_EQ(w->Graph->isEnabled(), !locked);
        EXPECT_EQ(w->ImageBtn[0]->isEnabled(), !locked);
        EXPECT_TRUE(w->ImageBtn[4]->isEnabled());
        EXPECT_TRUE(w->ImageBtn[5]->isEnabled());
        EXPECT_EQ(w->LblBtn[4]->text(), "GUI");
        if (level != 1) { EXPECT_EQ(EditState::editPage(1), 0); }
        // No box shown invites typing under the lock; the MIR low pass never does.
        for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
            if (locked && shown(box)) { EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString(); }
        }
        EXPECT_FALSE(w->TextMirFreq->isEnabled());
        EXPECT_EQ(w->FrameHpLp[4]->isEnabled(), !locked);
    }
}

// The switch is made on the device's side and reaches the window only through PollDevices, which
// updates the info block and lays the open window out again, first to one output and then back to
// two.
TEST_F(SatWindows, BridgeModeLaysOutOneOutputAlsoWhenTheDeviceChangesIt) {
    devicesim::SimDevice& device = addSat(1, 0);
    ViewStates::SetUserLevel(1, 1);
    FrmEditSat* w = open(1);
    ASSERT_NE(w, nullptr);
    w->SetPageTab(1, 2);
    const uint8_t bridged[] = {1};
    device.frontPanelWrite(261, bridged, 0x02);
    ModVuMeter::PollDevices();
    EXPECT_EQ(DeviceImages::state().SatInfoBlocks[1][261], 1);
    EXPECT_EQ(EditState::editPage(1), 0);  // the HIGH page went away
    EXPECT_FALSE(shown(w->Label_nPage[2]));
    EXPECT_EQ(w->Label_nPagefix[1]->text(), "OUTPUT");
    // With the HIGH tab gone the other four close up against the right edge, each in a place of
    // the five-tab layout. The -1 stands for the hidden page 2, which the loop skips.
    const std::array<int, 5> lefts{1380, 5340, -1, 2700, 4020};
    for (int page : {0, 1, 3, 4}) EXPECT_EQ(w->Label_nPage[size_t(page)]->x(), twips(lefts[size_t(page)]));
    EXPECT_FALSE(shown(w->LabelMeter[5]));
    EXPECT_FALSE(shown(w->ImageLedUp[6]));
    EXPECT_EQ(w->LabelMeter[3]->x(), twips(1035));
    EXPECT_EQ(w->ImageLedUp[4]->x(), twips(1140));
    EXPECT_FALSE(shown(w->Label8[1]));
    EXPECT_EQ(w->Label8[2]->text(), "OUT");
    EXPECT_FALSE(shown(w->CheckLHLink));
    w->Label_nPage_Click(1);
    EXPECT_EQ(w->Label10[0]->text(), "OUTPUT");
    EXPECT_FALSE(shown(w->LabelView[0]));
    EXPECT_FALSE(shown(w->LabelView[1]));

    const uint8_t two[] = {0};
    device.frontPanelWrite(261, two, 0x02);
    ModVuMeter::PollDevices();
    // Page 1 exists in both layouts, so it stays selected on the way back and only its caption
    // changes from OUTPUT to LOW.
    EXPECT_EQ(EditState::editPage(1), 1);
    EXPECT_EQ(w->Label_nPagefix[1]->text(), "LOW");
    EXPECT_EQ(w->Label10[0]->text(), "LOW");
    EXPECT_TRUE(shown(w->Label_nPage[2]));
    EXPECT_EQ(w->Label8[2]->text(), "H");
    EXPECT_TRUE(shown(w->LabelMeter[5]));
    EXPECT_EQ(w->LabelMeter[3]->x(), twips(735));
    EXPECT_TRUE(shown(w->CheckLHLink));
    EXPECT_TRUE(shown(w->LabelView[0]));
    // Only status polls and reads went out: the window wrote nothing to the device.
    for (const auto& frame : device.received()) EXPECT_TRUE(frame.command == 24 || frame.command == 22);
}

// The cursor switch is kept per page in ViewWords, while the curve buttons act only on pages of
// their own side, input or output.
TEST_F(SatWindows, CursorAndCurveButtonsShowThePagesOwnState) {
    deviceImage = devicesim::Image::Distinct;  // its ROOM EQ in use, unlike a factory unit's
    addSat(1, 0);
    ViewStates::SetUserLevel(1, 1);
    FrmEditSat* w = open(1);
    ASSERT_NE(w, nullptr);
    w->SetPageTab(1, 3);
    w->LabelCursor_Click();
    EXPECT_EQ(ViewStates::record(1)->ViewWords[3], 1);
    EXPECT_EQ(ViewStates::record(1)->ViewWords[0], 0);
    for (int b = 10; b <= 40; ++b) EXPECT_TRUE(shown(w->Label5[size_t(b)])) << b;
    EXPECT_FALSE(shown(w->Label5[0]));
    EXPECT_EQ(w->ShapeCursor->fillColor(), platform::kSwitchOnColor);
    // A bypassed ROOM EQ hides its handles; the lamp stays on.
    DeviceImages::state().SatParams[1][34] |= 0x02;
    EditSatDisplay::UpdateCursorView_SAT(1, 0, 3);
    for (int b = 10; b <= 40; ++b) EXPECT_FALSE(shown(w->Label5[size_t(b)]));
    EXPECT_EQ(w->ShapeCursor->fillColor(), platform::kSwitchOnColor);
    w->SetPageTab(1, 0);
    EXPECT_NE(w->ShapeCursor->fillColor(), platform::kSwitchOnColor);
    EXPECT_EQ(graphs::graphSettings(1)->SatInputCurveFlags, (std::array<int16_t, 3>{1, 0, 0}));
    // Output buttons do nothing on an input-side page, input buttons nothing on an output page.
    w->LabelView_Click(0);
    EXPECT_EQ(graphs::graphSettings(1)->SatOutputCurveFlags[1], 1);
    w->SetPageTab(1, 1);
    w->LabelView_Click(4);
    EXPECT_EQ(graphs::graphSettings(1)->SatInputCurveFlags[0], 1);
    // Output button b switches flag b + 1, so button 1 clears entry 2. Its tooltip then offers to
    // show the curve again.
    w->LabelView_Click(1);
    EXPECT_EQ(graphs::graphSettings(1)->SatOutputCurveFlags[2], 0);
    EXPECT_EQ(w->LabelView[1]->toolTip(), "Show HIGH plot");
    EXPECT_FALSE(shown(w->LabelView[3]));
    EXPECT_FALSE(shown(w->LabelView[2]));
}

// Puts device 1 into a group as LEFT, refreshes the captions of the open windows, and expects only
// that title to change; releasing the group must take the prefix away again.
TEST_F(SatWindows, GroupRolesPrefixTheOpenWindowsTitles) {
    addSat(1, 0);
    addSat(2, 0);
    FrmEditSat* left = open(1);
    FrmEditSat* alone = open(2);
    ASSERT_TRUE(left && alone);
    GroupRecord& g = Groups::state().ZelvoGroups[0];
    g.InUse = -1;
    g.Member[1] = -1;
    g.Role = {1, 0, 0};
    const QString aloneTitle = alone->LabelTitleBar->text();
    EditWindows::UpdateGroupCaptions();
    EXPECT_EQ(left->LabelTitleBar->text(), "LEFT - " + Devices::record(1).Name.trimmed() + " - IP:127.0.0.2" +
                                               Devices::state().EditCaptionProgram[1]);
    EXPECT_EQ(alone->LabelTitleBar->text(), aloneTitle);
    g.InUse = 0;
    EditWindows::UpdateGroupCaptions();
    EXPECT_FALSE(left->LabelTitleBar->text().startsWith("LEFT"));
    // Groups are shared state that outlives this test's windows, so they are cleared to keep the
    // record from reaching later tests.
    Groups::reset();
}

// Each page of a connected kind-0 device, for a reader to look at.
TEST_F(SatWindows, GrabsEveryPageToAPicture) {
    addSat(1, 0);
    ViewStates::SetUserLevel(1, 1);
    // Switched on before the open so that the INPUT picture includes the band handles.
    ViewStates::record(1)->ViewWords[0] = 1;
    FrmEditSat* w = open(1);
    ASSERT_NE(w, nullptr);
    // The pictures go beside the test program under fixed names, so each run replaces the last
    // set. grab() renders the widget itself and does not need the window on screen.
    const QDir folder(QCoreApplication::applicationDirPath());
    for (int page : {0, 1, 2, 3, 4}) {
        w->SetPageTab(1, int16_t(page));
        const QImage image = w->grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(folder.filePath(QString("FrmEditSat_page%1.png").arg(page))));
    }
}
