/*
 * Redraws a SUB edit window from its device's images and applies the view state and user-level
 * limits that go with it. ShowImages_SUB is the full pass: sections first, then what depends on
 * the page, and the graph last, because the section refresh is what computes the responses. The
 * refreshes go through Send procedures to show values, so code that calls them directly has to
 * hold SuspendSend itself. The view state lives in the graph code, and state() hands out that same
 * object.
 */
#include "editor/sub/EditSubRefresh.h"
#include "editor/sub/SubHelpers.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SubResponses.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "editor/editwindow/BarCaptions.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/ModEditSub.h"
#include "editor/sub/ModEditSubView.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Shape.h"

#include <QFrame>
#include <QLabel>

namespace editor::EditSubRefresh {
namespace {


using SubHelpers::validDevice;

}  // namespace

State& state() { return graphs::subGraphView(); }

void reset() {
    state() = State{};
}

void ResetSubView(int16_t device) {
    if (!validDevice(device)) return;
    const size_t d = size_t(device);
    State& view = state();
    view.SubGraphView[d] = 0;
    view.SubGroupCurveFlags[d] = 0;
    view.SubShiftSteps[d] = 0;
    view.SubZoomIndex[d] = 1;
}

void RefreshEditWindow_SUB(int16_t device) {
    // Without a window the function returns before ComputeAllSubResponses too, so the device's
    // responses are not brought up to date here.
    if (!validDevice(device) || !ModEditSub::View::windowOf(device)) return;
    using namespace ModEditSub;
    ShowInputSourceOptions_SUB(device);
    SendInputSource_SUB(device);
    // The generator is shown after the sources: while it plays it greys them.
    RefreshNoiseLevel_SUB(device);
    SendNoiseGenerator_SUB(device);
    RefreshSourceGain_SUB(device, 0);
    RefreshSourceGain_SUB(device, 1);
    RefreshNoiseGate_SUB(device);
    RefreshDelay_SUB(device, 0);
    SendPolarity_SUB(device, 0);
    RefreshLoudnessFilter_SUB(device);
    RefreshCompressor_SUB(device, 0);
    for (int16_t k : {1, 2, 0}) SendAutoCompressor_SUB(device, k);
    SendMute_SUB(device, 0);
    RefreshDelay_SUB(device, 1);
    RefreshCompressor_SUB(device, 1);
    RefreshPeakLimiter_SUB(device);
    RefreshHardLimiter_SUB(device, 0);
    RefreshHardLimiter_SUB(device, 1);
    RefreshFilterSections_SUB(device);
    // Every response from the images just shown; the callers redraw the graph.
    graphs::ComputeAllSubResponses(device);
}

void RefreshGroupInfo_SUB(int16_t device) {
    if (!validDevice(device) || !ModEditSub::View::windowOf(device)) return;
    const int16_t page = EditState::editPage(device);
    // Any other page value leaves the fader and the group offset alone, but the graph view
    // controls below are still updated with it.
    if (page == 0 || page == 1) {
        const uint8_t code = DeviceImages::state().SubParams[size_t(device)][size_t(ModEditSub::gainByte(page))];
        ModEditSub::View::setGainFader(device, FamilyValues::positionOfIndex(code, ModEditSub::kGainFaderMax));
        ModEditSub::SendGain_SUB(device, page, 0);
        ModEditSub::ShowGroupGainOffset_SUB(device);
    }
    if (FrmEditSub* w = ModEditSub::View::windowOf(device)) w->ShowGraphView_SUB(device, page);
}

void ShowImages_SUB(int16_t device) {
    // Held to the end of the function, graph redraw included. If the caller had already suspended
    // sending, it is still suspended afterwards.
    platform::FlagScope quiet(ModTxRx::state().SuspendSend[0], -1);
    RefreshEditWindow_SUB(device);
    RefreshGroupInfo_SUB(device);
    graphs::RefreshGraph(device, EditState::editPage(device));
}

void ApplyUserLevel_SUB(int16_t device) {
    FrmEditSub* w = ModEditSub::View::windowOf(device);
    if (!w) return;
    // Only an administrator's login shows the tabs and lifts the lock; any other word is a user.
    const bool admin = ViewStates::UserLevel(device) == 1;
    for (size_t i = 0; i < 2; ++i) {
        platform::setVisibleIfChanged(w->Label_nPage[i], admin);
        platform::setVisibleIfChanged(w->Label_nPagefix[i], admin);
        platform::setVisibleIfChanged(w->Shape_nPage[i], admin);
    }
    // With the tabs hidden a user could not leave the OUTPUT page, so the window goes back to
    // INPUT. This comes before the lock is applied, because SetPageTab redraws the sections.
    if (!admin && EditState::editPage(device) == 1) w->SetPageTab(device, 0);
    // Any nonzero lock byte counts, but an administrator overrides it: byte 1 gives locked = true
    // at user level 0 and false at level 1.
    const bool locked = DeviceImages::state().SubInfoBlocks[size_t(device)][common::Info::GuiLock] != 0 && !admin;
    for (QWidget* section : w->lockedSections()) platform::setEnabledIfChanged(section, !locked);
    // Takes the effective lock and not the stored byte, so for an administrator the button is
    // coloured as unlocked even while the unit's lock is set.
    BarCaptions::showGuiLockColour(w->LblBtn[4], locked);
}

}  // namespace editor::EditSubRefresh
