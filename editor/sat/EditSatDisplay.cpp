/*
 * Brings the SAT edit window in line with the device's state: page tabs, curve switches, band
 * handles, meter strip and lock captions. The functions read the shared device images, view words,
 * user level and graph settings, then touch only the widgets of that device's window, and most of
 * them do nothing when no window is open. ApplyUserLevel_SAT and LayoutEditSatByMode both arrange
 * the tabs, one starting from the user level and the other from the output mode, and each takes
 * the other's condition into account. Many setters compare before writing, so frequent refreshes
 * do not disturb widgets that are already right.
 */
#include "editor/sat/EditSatDisplay.h"
#include "editor/sat/SatHelpers.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SatResponses.h"
#include "editor/editwindow/BarCaptions.h"
#include "editor/editwindow/Meters.h"
#include "editor/sat/EditSatTables.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/LampSwitch.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/Units.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

namespace editor::EditSatDisplay {
namespace {
namespace SatParam = common::SatParam;
namespace Info = common::Info;

using platform::setVisibleIfChanged;

using platform::setTextIfChanged;


// Both colours are written blue, green, red, as bgrColor takes them: the locked one is red 255,
// green 127, blue 39, an orange.
constexpr uint32_t kLockedColor = 0x277FFF;
constexpr uint32_t kUnlockedColor = 0xC0C0C0;

using SatHelpers::windowOf;

// Moves sideways only and keeps the height. The comparison is made in pixels, after conversion, so
// a move that would change nothing is left out.
void setLeftTwips(QWidget* w, int left) {
    if (!w) return;
    const int x = platform::twips(left);
    if (w->x() != x) w->move(x, w->y());
}

void placeTwips(QWidget* w, int left, int top) {
    if (!w) return;
    const QPoint p(platform::twips(left), platform::twips(top));
    if (w->pos() != p) w->move(p);
}

// Replaces the label's whole style sheet, so any other rule set on the label itself is lost. The
// comparison spares Qt from restyling a label that already has the colour.
void setTextColor(QLabel* label, uint32_t bgr) {
    if (!label) return;
    const QString sheet = QStringLiteral("color: %1;").arg(platform::bgrColor(bgr).name());
    if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
}

// A tab is three widgets that share one index; they must be shown and hidden together or part of
// the tab stays behind.
void setTab(FrmEditSat* w, int page, bool visible) {
    setVisibleIfChanged(w->Label_nPage[size_t(page)], visible);
    setVisibleIfChanged(w->Label_nPagefix[size_t(page)], visible);
    setVisibleIfChanged(w->Shape_nPage[size_t(page)], visible);
}

// The fixed caption stands 60 twips inside the left edge of its tab.
void placeTab(FrmEditSat* w, int page, int left) {
    setLeftTwips(w->Label_nPage[size_t(page)], left);
    setLeftTwips(w->Shape_nPage[size_t(page)], left);
    setLeftTwips(w->Label_nPagefix[size_t(page)], left + 60);
}

// The page tabs in a row: all five for the administrator (without HIGH on bridged outputs, whose
// one output is the OUTPUT tab), only INPUT and ROOM EQ for a user.
void placeTabs(FrmEditSat* w, bool admin, bool bridgedOutputs) {
    // Tabs stand 1320 twips apart and every arrangement ends at 5340, so fewer tabs leave the gap
    // at the left. For a user the bridged argument makes no difference. The order on screen is
    // pages 0, 3, 4, 1, 2, not the numeric order.
    if (!admin) {
        placeTab(w, 0, 4020);
        placeTab(w, 3, 5340);
    } else if (bridgedOutputs) {
        placeTab(w, 0, 1380);
        placeTab(w, 3, 2700);
        placeTab(w, 4, 4020);
        placeTab(w, 1, 5340);
    } else {
        placeTab(w, 0, 60);
        placeTab(w, 3, 1380);
        placeTab(w, 4, 2700);
        placeTab(w, 1, 4020);
        placeTab(w, 2, 5340);
    }
}

// The switch's own frame goes with its lamp and caption: the input and output switches share
// places, and a frame left up over another's place takes its clicks.
void setCurveButton(FrmEditSat* w, int index, bool visible) {
    setVisibleIfChanged(w->CurveButtons[size_t(index)], visible);
    setVisibleIfChanged(w->LabelView[size_t(index)], visible);
    setVisibleIfChanged(w->ShapeView[size_t(index)], visible);
}

// The caption takes the ink that reads on the lamp's look (the lamp keeps it so).
void showCurveFlag(FrmEditSat* w, int index, bool on, const char* hideTip, const char* showTip) {
    // The tip names what a click will do, so a curve that is on gets the hide text.
    const QString tip = QString::fromLatin1(on ? hideTip : showTip);
    if (w->LabelView[size_t(index)]->toolTip() != tip) w->LabelView[size_t(index)]->setToolTip(tip);
    platform::showSwitchLook(w->ShapeView[size_t(index)], on);
}

// The device must already have graph settings, as the pointer is followed without a test.
// ResetInputViewButton_SAT looks them up itself because it accepts a device that has none.
graphs::SatGraphSettings& settingsOf(int16_t device) { return *graphs::graphSettings(device); }

// Any mode other than 0 counts as bridged.
bool bridged(int16_t device) { return DeviceImages::state().SatInfoBlocks[size_t(device)][Info::OutputMode] != 0; }

// A missing view record or a word outside 0 to 4 reads as 0, which the callers take as cursor off.
int16_t cursorWord(int16_t device, int word) {
    const ViewStates::EditViewState* r = ViewStates::record(device);
    return r && word >= 0 && word < 5 ? r->ViewWords[size_t(word)] : 0;
}

}  // namespace


// One array of five words serves both sides: words 1 and 2 belong to the output channels, and 0, 3
// and 4 to the input-side pages of the same number. Channel 2 thus flips word 2, whatever the
// page, and channel 0 on page 3 flips word 3. Channel 0 on page 1 or 2 has no word and changes
// nothing.
void ToggleCursor_SAT(int16_t device, int16_t channel, int16_t page) {
    ViewStates::EditViewState* r = ViewStates::record(device);
    if (!r) return;
    int word = -1;
    if (channel != 0) word = channel;
    else if (page == 0 || page == 3 || page == 4) word = page;
    if (word < 0 || word > 4) return;
    // The flip relies on the word being 0 or 1.
    r->ViewWords[size_t(word)] = int16_t(1 - r->ViewWords[size_t(word)]);
    ShowCursorButton_SAT(device, channel, page, r->ViewWords[size_t(word)]);
}

// The flag sets only the switch's look. The handles follow the stored view word, so a caller has
// to store the new value before calling, as ToggleCursor_SAT does.
void ShowCursorButton_SAT(int16_t device, int16_t channel, int16_t page, int16_t flag) {
    FrmEditSat* w = windowOf(device);
    if (!w) return;
    platform::showSwitchLook(w->ShapeCursor, flag != 0);
    UpdateCursorView_SAT(device, channel, page);
}

// Shows the band handles of the page in view and hides all others. Label5 holds them in one run: 0
// to 9 for INPUT, 10 to 40 for ROOM EQ, 41 to 50 for PRE X-OVER, and 51 to 58 shared by both
// outputs. Handles appear only when the page's cursor word is set and its EQ is not bypassed.
void UpdateCursorView_SAT(int16_t device, int16_t channel, int16_t page) {
    FrmEditSat* w = windowOf(device);
    if (!w) return;
    const auto& params = DeviceImages::state().SatParams[size_t(device)];
    const auto show = [](QWidget* h) {
        h->setEnabled(true);
        h->setVisible(true);
        h->raise();
    };
    const auto hide = [](QWidget* h) { setVisibleIfChanged(h, false); };
    if (channel == 0) {
        int first, last, bypassBit;
        // Each input-side page has its range of handles and its bit in the bypass word. Any other
        // page gets an empty range, 1 to 0, so the next loop hides all 51 and the bit of -1 skips
        // the showing.
        if (page == 0) { first = 0; last = 9; bypassBit = 0; }
        else if (page == 3) { first = 10; last = 40; bypassBit = 1; }
        else if (page == 4) { first = 41; last = 50; bypassBit = 2; }
        else { first = 1; last = 0; bypassBit = -1; }
        for (int b = 0; b <= 50; ++b)
            if (b < first || b > last) hide(w->Label5[size_t(b)]);
        if (bypassBit >= 0) {
            // A set bit means bypassed. With a bypass word of 4 only bit 2 is set, so page 4 loses
            // its handles while pages 0 and 3 keep theirs.
            const bool on = cursorWord(device, page) != 0 && ((params[SatParam::InputEqBypass] >> bypassBit) & 1) == 0;
            // Shown from the highest band down, so the lowest band lies on top where they overlap.
            for (int b = last; b >= first; --b) on ? show(w->Label5[size_t(b)]) : hide(w->Label5[size_t(b)]);
        }
        for (int b = 51; b <= 58; ++b) hide(w->Label5[size_t(b)]);
    } else if (channel == 1 || channel == 2) {
        // Channel 1 reads bit 0 and channel 2 reads bit 1 of the output bypass word.
        const bool on =
            cursorWord(device, channel) != 0 && ((params[SatParam::OutputEqBypass] >> (channel - 1)) & 1) == 0;
        // Counts down for the same stacking as on the input side: each handle shown is raised, so
        // the last one, band 51, ends on top.
        for (int b = 58; b >= 51; --b) on ? show(w->Label5[size_t(b)]) : hide(w->Label5[size_t(b)]);
        for (int b = 0; b <= 50; ++b) hide(w->Label5[size_t(b)]);
    } else {
        return;
    }
    w->AdaptCursor(device);
}

// Switches 0 and 1 belong to the outputs and 4 to 6 to the input side. Since the two sets share
// places, one is hidden whenever the other is shown.
void ShowHidePlots_SAT(int16_t device, int16_t channel) {
    FrmEditSat* w = windowOf(device);
    if (!w) return;
    const graphs::SatGraphSettings& s = settingsOf(device);
    if (channel != 0) {
        // Bridged outputs have a single curve, so there is nothing to choose between and both
        // switches go.
        const bool two = !bridged(device);
        setCurveButton(w, 0, two);
        setCurveButton(w, 1, two);
        for (int i = 4; i <= 6; ++i) setCurveButton(w, i, false);
        // The output flags are indexed by channel, from 1, while the input flags further down
        // start at 0. Switch 0 therefore reads flag 1, and switch 4 reads flag 0.
        showCurveFlag(w, 0, s.SatOutputCurveFlags[1] == 1, "Hide plot", "Show plot");
        showCurveFlag(w, 1, s.SatOutputCurveFlags[2] == 1, "Hide plot", "Show HIGH plot");
        return;
    }
    setCurveButton(w, 0, false);
    setCurveButton(w, 1, false);
    setCurveButton(w, 4, true);
    setCurveButton(w, 5, true);
    setCurveButton(w, 6, ViewStates::UserLevel(device) == 1);
    showCurveFlag(w, 4, s.SatInputCurveFlags[0] == 1, "Hide INPUT", "Show INPUT");
    showCurveFlag(w, 5, s.SatInputCurveFlags[1] == 1, "Hide ROOM EQ", "Show ROOM EQ");
    showCurveFlag(w, 6, s.SatInputCurveFlags[2] == 1, "Hide PRE X-OVER", "Show PRE X-OVER");
}

// The view flag is set back to 1 even when no window is open, so a window opened later finds it
// so. The channel is not used.
void ResetInputViewButton_SAT(int16_t device, int16_t) {
    if (graphs::SatGraphSettings* s = graphs::graphSettings(device)) s->SatInputViewFlag = 1;
    if (FrmEditSat* w = windowOf(device)) setCurveButton(w, 2, false);
}

// The group plot switch belongs to the input side; on an output channel it is hidden and its look
// is left for the next time it is shown.
void ShowGroupPlotButton_SAT(int16_t device, int16_t channel) {
    FrmEditSat* w = windowOf(device);
    if (!w) return;
    if (channel > 0) {
        setCurveButton(w, 3, false);
        return;
    }
    setCurveButton(w, 3, true);
    showCurveFlag(w, 3, settingsOf(device).SatGroupCurveFlags == 1, "Hide Group plot", "Show Group plot");
}

void ApplyUserLevel_SAT(int16_t device) {
    FrmEditSat* w = windowOf(device);
    if (!w) return;
    const int16_t level = ViewStates::UserLevel(device);
    const auto& info = DeviceImages::state().SatInfoBlocks[size_t(device)];
    if (level == 1) {
        setTab(w, 1, true);
        setTab(w, 4, true);
        const bool bridgedOutputs = info[Info::OutputMode] != 0;
        // The second output's tab exists only while the outputs are separate.
        setTab(w, 2, !bridgedOutputs);
        setTextIfChanged(w->Label_nPagefix[1], bridgedOutputs ? QStringLiteral("OUTPUT")
                                                     : EditSatTables::state().SatOutputNames[size_t(device)][0]);
        placeTabs(w, true, bridgedOutputs);
    } else {
        setTab(w, 1, false);
        setTab(w, 2, false);
        setTab(w, 4, false);
        const int16_t page = EditState::editPage(device);
        // These pages have just lost their tabs, so a user standing on one is taken to INPUT;
        // otherwise the window would show a page with no tab of its own.
        if (page == 4 || page == 2 || page == 1) w->SetPageTab(device, 0);
        placeTabs(w, false, false);
    }
    // The PRE X-OVER button is the administrator's on an input-side page only: on an output page
    // it would stand over HIGH's place.
    ShowHidePlots_SAT(device, EditState::editChannel(device));
    // Any level but the administrator's is a user, and the lock holds for a user.
    const bool locked = info[Info::GuiLock] != 0 && level != 1;
    // The frames are disabled, not hidden: Qt disables their children with them, so a locked user
    // still sees the values but cannot change them.
    for (QWidget* f : std::initializer_list<QWidget*>{w->Graph, w->FrameInput[0], w->FrameParam[9], w->FrameParam[14],
                                                      w->FrameParam[7], w->FrameParam[4], w->FrameOut, w->FramePreXover,
                                                      w->FrameInp, w->FrameInpGeq, w->FrameHpLp[4]})
        f->setEnabled(!locked);
    // Buttons 4 and 5, the GUI lock and the login, are not in the list, so this lock does not take
    // away the way to log in.
    for (int i : {0, 1, 2, 3, 12, 13, 14, 15, 17, 18}) w->ImageBtn[size_t(i)]->setEnabled(!locked);
    setTextIfChanged(w->LblBtn[4], QString::fromUtf8(tr2("GUI", "界面")));
    setTextColor(w->LblBtn[4], locked ? kLockedColor : kUnlockedColor);
}

// Rearranges the window for separate outputs (mode 0) or bridged ones (modes 1 and 2). Another
// mode leaves the arrangement as it stands, and only the refresh at the end runs.
void LayoutEditSatByMode(int16_t device) {
    FrmEditSat* w = windowOf(device);
    if (!w) return;
    const uint8_t mode = DeviceImages::state().SatInfoBlocks[size_t(device)][Info::OutputMode];
    const QString first = EditSatTables::state().SatOutputNames[size_t(device)][0];
    const bool admin = ViewStates::UserLevel(device) == 1;
    const auto layoutImage = [w](Meters::StripLayout layout) {
        const int wanted = int(layout);
        // The property remembers which picture is in place, so it is drawn again only on a change.
        // An unset property also converts to 0, which could pass for a layout of that number,
        // hence the test for validity.
        if (w->Image1->property("stripLayout").toInt() != wanted || !w->Image1->property("stripLayout").isValid()) {
            w->Image1->setProperty("stripLayout", wanted);
            w->Image1->setPixmap(Meters::MeterScalePicture(layout));
        }
    };
    if (mode == 0) {
        setTab(w, 2, admin);
        w->Label_nPagefix[1]->setText(first);
        // Label10 carries the name of the page in view, so it is touched only while page 1 is
        // open.
        if (EditState::editPage(device) == 1) w->Label10[0]->setText(first);
        layoutImage(Meters::StripLayout::TwoOutputs);
        for (int n : {5, 6}) {
            w->LabelMeter[size_t(n)]->setVisible(true);
            w->ImageLedUp[size_t(n)]->setVisible(true);
        }
        placeTwips(w->LabelMeter[3], 735, 240);
        placeTwips(w->LabelMeter[4], 870, 240);
        placeTwips(w->ImageLedUp[3], 700, 60);
        placeTwips(w->ImageLedUp[4], 840, 60);
        w->Label8[1]->setVisible(true);
        w->Label8[2]->setText(QStringLiteral("H"));
        w->CheckLHLink->setVisible(true);
        w->LabelLHLink->setVisible(true);
        // The output curve switches share places with the input ones, so they are brought back
        // only on an output page.
        const int16_t page = EditState::editPage(device);
        if (page == 1 || page == 2) {
            setCurveButton(w, 0, true);
            setCurveButton(w, 1, true);
        }
        placeTabs(w, admin, false);
    } else if (mode == 1 || mode == 2) {
        setTab(w, 2, false);
        w->Label_nPagefix[1]->setText(QStringLiteral("OUTPUT"));
        if (EditState::editPage(device) == 1) w->Label10[0]->setText(QStringLiteral("OUTPUT"));
        layoutImage(Meters::StripLayout::Bridged);
        for (int n : {5, 6}) {
            w->LabelMeter[size_t(n)]->setVisible(false);
            w->ImageLedUp[size_t(n)]->setVisible(false);
        }
        // With the second output's meters hidden, the remaining pair moves 300 twips right, from
        // 735 and 870 to 1035 and 1170, to suit the bridged scale picture.
        placeTwips(w->LabelMeter[3], 1035, 240);
        placeTwips(w->LabelMeter[4], 1170, 240);
        placeTwips(w->ImageLedUp[3], 1010, 60);
        placeTwips(w->ImageLedUp[4], 1140, 60);
        w->Label8[1]->setVisible(false);
        w->Label8[2]->setText(QStringLiteral("OUT"));
        for (int i : {0, 1}) {
            w->LabelView[size_t(i)]->setVisible(false);
            w->ShapeView[size_t(i)]->setVisible(false);
        }
        w->CheckLHLink->setVisible(false);
        w->LabelLHLink->setVisible(false);
        // The HIGH page has no tab when bridged, so a window showing it goes back to INPUT.
        if (EditState::editPage(device) == 2) w->SetPageTab(device, 0);
        placeTabs(w, admin, true);
    }
    // Read afresh, because the bridged branch may have just moved the window from page 2 to page
    // 0, which needs no output refresh.
    const int16_t page = EditState::editPage(device);
    if (page == 1 || page == 2) {
        ModEditSat::ShowHardLimiter_SAT(device, page);
        graphs::RefreshGraph(device, page);
    }
}

// The window has one set of external IR widgets, so the slot chooses only whose state and name
// they show. A slot out of range, or a device without responses, leaves them as they were.
void ShowExtIrSwitch(int16_t device, int16_t slot) {
    FrmEditSat* w = windowOf(device);
    graphs::SatDeviceResponses* r = graphs::deviceResponses(device);
    if (!w || !r || slot < 0 || slot >= graphs::kExtIrSlots) return;
    const graphs::ExternalIrSlot& s = r->ExternalIrSlots[size_t(slot)];
    setTextIfChanged(w->LabelExtIr[0], s.On == 1 ? QStringLiteral("ON") : QStringLiteral("OFF"));
    platform::showSwitchLook(w->ShapeExtIR[0], s.On == 1);
    const QString name = QString::fromStdString(s.Name);
    // Qt may take a tip that looks like markup for rich text, so the name goes through
    // plainToolTip first.
    const QString tip = platform::plainToolTip(name);
    if (w->LabelExtIrFix->toolTip() != tip) w->LabelExtIrFix->setToolTip(tip);
    setTextIfChanged(w->LabelExtIr[1], name);
}

void ShowPanelLock_SAT(int16_t device) {
    if (FrmEditSat* w = windowOf(device))
        BarCaptions::showPanelLockCaption(w->LblBtn[15], w->ImageBtn[15],
                             DeviceImages::state().SatInfoBlocks[size_t(device)][Info::PanelLock] != 0);
}

void ShowLogin_SAT(int16_t device) {
    if (FrmEditSat* w = windowOf(device)) BarCaptions::showLoginCaption(w->LblBtn[5], w->ImageBtn[5], ViewStates::UserLevel(device) == 1);
}

// Shows the device's own lock flag, whatever the user level. ApplyUserLevel_SAT colours the same
// caption by whether the lock holds for the present user, so for an administrator on a locked
// device the two can differ.
void ShowGuiLock_SAT(int16_t device) {
    if (FrmEditSat* w = windowOf(device))
        BarCaptions::showGuiLockCaption(w->LblBtn[4], w->ImageBtn[4], DeviceImages::state().SatInfoBlocks[size_t(device)][Info::GuiLock] != 0);
}


}  // namespace editor::EditSatDisplay
