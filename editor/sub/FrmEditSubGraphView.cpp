// The view controls beside the SUB graph: "Magn" / "Phase", zoom "x4".."x1", the shift buttons,
// CURSOR (the band handles of the page) and GROUP (the group EQ in the input curve).
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/SubHelpers.h"

#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SubResponses.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/editwindow/PeqStrip.h"
#include "editor/sub/ModEditSub.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"

#include <QFrame>
#include <QLabel>

namespace editor {

namespace MES = ModEditSub;
using FamilyControls::arrowPicture;
using FamilyControls::makeSwitch;
using platform::indexed;

namespace {

using SubHelpers::validDevice;
// Holds what the graph's view controls choose and keeps the band handles in step with it. Curve
// kind, zoom, shift and group flag are stored per device in the shared graphs::subGraphView(), the
// cursor flag per device and page in the ViewStates record. The zoom, shift and view handlers
// resolve the window's device, write the stored value, refresh the graph and end in
// AdaptCursorSUB, which sets the handles to the new scale. The CURSOR switch leaves the graph
// alone and goes through RefreshCursor_SUB and UpdateCursorView_SUB to the same end.
graphs::SubGraphViewState& view() { return graphs::subGraphView(); }
// Returns a reference into the device's record, so an assignment by the caller is stored at once.
// Page 0 has the first cursor word and any other page the one after it. The record is dereferenced
// directly: check the device before calling.
int16_t& cursorWord(int16_t device, int16_t page) {
    return ViewStates::record(device)->ViewWords[size_t(ViewStates::kCursorWordFirst + (page == 0 ? 0 : 1))];
}

}  // namespace

// Needs FrameParam[7], which createPages makes, so it has to run after it. The loop lambdas take i
// by value because they run long after the loop has ended.
void FrmEditSub::createGraphView() {
    QFrame* frame = FrameParam[7];
    for (int i = 0; i < 2; ++i) {
        OptionGraph[size_t(i)] = platform::makeClickLabel(frame, indexed("OptionGraph", i),
                                                          i == 0 ? QStringLiteral("Magn") : QStringLiteral("Phase"), 60,
                                                          60 + 300 * i, 1020, 270);
        connect(OptionGraph[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { OptionGraph_Click(int16_t(i)); });
    }
    // Zoom and shift share this borderless frame so that ShowGraphView_SUB can hide or show both
    // with one call.
    Frame19[2] = platform::makeFrame(frame, indexed("Frame19", 2), 0, 720, 1140, 1560, false);
    LabelShiftY[2] = platform::makeLabel(Frame19[2], indexed("LabelShiftY", 2), QStringLiteral("Zoom dB"), 60, 0, 1020, 240);
    static const std::array<const char*, 4> zooms{"x4", "x3", "x2", "x1"};
    for (int i = 0; i < 4; ++i) {
        // Two switches to a row: i % 2 picks the column and i / 2 the row, so "x1" (i = 3) lands
        // at 600, 600. The same i is what SubZoomIndex stores, hence 0 means "x4" and 3 means
        // "x1".
        makeSwitch(Frame19[2], indexed("LabelZoomY", i), indexed("ShapeZoomY", i), QString::fromLatin1(zooms[size_t(i)]),
                   60 + 540 * (i % 2), 270 + 330 * (i / 2), 480, 270, LabelZoomY[size_t(i)], ShapeZoomY[size_t(i)]);
        connect(LabelZoomY[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { LabelZoomY_Click(int16_t(i)); });
    }
    LabelShiftY[3] = platform::makeLabel(Frame19[2], indexed("LabelShiftY", 3), QStringLiteral("Shift dB"), 60, 960, 1020, 240);
    // Button 1 lowers the shown window by a step (its arrow points down), button 0 raises it.
    for (int i = 0; i < 2; ++i) {
        ImageShift[size_t(i)] = platform::makeImage(Frame19[2], indexed("ImageShift", i), arrowPicture(i == 0, false),
                                                    60 + 540 * i, 1200, 450, 330);
        // The step is taken on the press and the release only restores the arrow, so the picture
        // stays pressed for as long as the button is held.
        connect(ImageShift[size_t(i)], &platform::ClickableLabel::pressed, this,
                [this, i](Qt::MouseButton, QPoint) { ImageShift_MouseDown(int16_t(i)); });
        connect(ImageShift[size_t(i)], &platform::ClickableLabel::released, this,
                [this, i](Qt::MouseButton, QPoint) { ImageShift_MouseUp(int16_t(i)); });
    }
    makeSwitch(frame, "LabelCursor", "ShapeCursor", QStringLiteral("CURSOR"), 60, 2520, 1020, 300, LabelCursor, ShapeCursor);
    connect(LabelCursor, &platform::ClickableLabel::clicked, this, [this] { LabelCursor_Click(); });
    makeSwitch(frame, indexed("LabelView", 3), indexed("ShapeView", 3), QStringLiteral("GROUP"), 60, 2940, 1020, 300,
               LabelView[3], ShapeView[3]);
    connect(LabelView[3], &platform::ClickableLabel::clicked, this, [this] { LabelView_Click(3); });
}

// The view controls as a fresh load leaves them: "Magn", "x3", the page's cursor and group state.
void FrmEditSub::ShowGraphView_SUB(int16_t device, int16_t page) {
    if (!validDevice(device)) return;
    const size_t d = size_t(device);
    // Any stored value but 0 counts as "Phase", so exactly one of the two captions is orange.
    for (int i = 0; i < 2; ++i)
        OptionGraph[size_t(i)]->setStyleSheet(i == (view().SubGraphView[d] != 0 ? 1 : 0)
                                                  ? QStringLiteral("color: rgb(255,128,0);")
                                                  : QStringLiteral("color: rgb(192,192,192);"));
    // The dB zoom and shift belong to the magnitude curve and disappear while the phase is shown.
    platform::setVisibleIfChanged(Frame19[2], view().SubGraphView[d] == 0);
    for (int i = 0; i < 4; ++i) platform::showSwitchLook(ShapeZoomY[size_t(i)], i == view().SubZoomIndex[d]);
    ShowGroupPlotButton_SUB(device, page);
    // This also shows, hides and places the handles, so a page change needs no separate call for
    // them.
    RefreshCursor_SUB(device, page, cursorWord(device, page));
}

// Indexes the flags by device without a check of its own; ShowGraphView_SUB and LabelView_Click
// test the device first.
void FrmEditSub::ShowGroupPlotButton_SUB(int16_t device, int16_t page) {
    // The group EQ enters the input curve only: the OUTPUT page has no GROUP button.
    const bool input = page == 0;
    platform::setVisibleIfChanged(LabelView[3], input);
    platform::setVisibleIfChanged(ShapeView[3], input);
    // The flag is kept per device, not per page: it survives a visit to the OUTPUT page, where
    // only the button is hidden.
    const bool on = view().SubGroupCurveFlags[size_t(device)] != 0;
    LabelView[3]->setToolTip(on ? QStringLiteral("Hide Group plot") : QStringLiteral("Show Group plot"));
    platform::showSwitchLook(ShapeView[3], on);
}

void FrmEditSub::OptionGraph_Click(int16_t index) {
    if (globals().SuppressControlEvents == -1 || index < 0 || index > 1) return;
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    // Stored before ShowGraphView_SUB is called, since that reads the value back to colour the
    // captions and to decide on the zoom and shift frame.
    view().SubGraphView[size_t(device)] = index;
    ShowGraphView_SUB(device, EditState::editPage(device));
    graphs::RefreshGraph(device, EditState::editPage(device));
    // The handles were already placed inside ShowGraphView_SUB; this places them again once the
    // graph has been refreshed.
    AdaptCursorSUB(device);
}

void FrmEditSub::LabelZoomY_Click(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 3) return;
    view().SubZoomIndex[size_t(device)] = index;
    // Only the four lamps depend on the zoom, so they are set here directly instead of through
    // ShowGraphView_SUB.
    for (int i = 0; i < 4; ++i) platform::showSwitchLook(ShapeZoomY[size_t(i)], i == index);
    graphs::RefreshGraph(device, EditState::editPage(device));
    AdaptCursorSUB(device);
}

// Keeps the shift within 0 to 5 steps. From 4, button 1 goes to 5 and redraws; the next press of
// it finds the limit and returns before the picture changes, so an arrow that can do nothing does
// not look pressed.
void FrmEditSub::ImageShift_MouseDown(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    int16_t& shift = view().SubShiftSteps[size_t(device)];
    if (index == 1 && shift < 5) ++shift;
    else if (index == 0 && shift > 0) --shift;
    else return;
    ImageShift[size_t(index)]->setPicture(arrowPicture(index == 0, true));
    graphs::RefreshGraph(device, EditState::editPage(device));
    AdaptCursorSUB(device);
}

// Restores the arrow whether or not the press took a step. No device is needed, as only the
// picture changes.
void FrmEditSub::ImageShift_MouseUp(int16_t index) {
    if (index == 0 || index == 1) ImageShift[size_t(index)]->setPicture(arrowPicture(index == 0, false));
}

void FrmEditSub::LabelView_Click(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    const int16_t page = EditState::editPage(device);
    if (index == 3 && page == 0) {
        int16_t& flag = view().SubGroupCurveFlags[size_t(device)];
        // The flag has to be 0 or 1 for this to toggle it: 1 - 0 gives 1 and 1 - 1 gives 0.
        flag = int16_t(1 - flag);
        ShowGroupPlotButton_SUB(device, page);
        graphs::RefreshGraph(device, page);
    }
    // Reached on the OUTPUT page too, where the click changes no flag and the graph is not
    // refreshed.
    AdaptCursorSUB(device);
}

void FrmEditSub::LabelCursor_Click() {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    const int16_t page = EditState::editPage(device);
    int16_t& word = cursorWord(device, page);
    // word refers to the stored flag, so the new value is in place when UpdateCursorView_SUB looks
    // it up again.
    word = int16_t(1 - word);
    RefreshCursor_SUB(device, page, word);
}

// The flag passed in drives the lamp alone, while the handles follow the stored cursor word. Pass
// the stored value, or lamp and handles will disagree.
void FrmEditSub::RefreshCursor_SUB(int16_t device, int16_t page, int16_t flag) {
    platform::showSwitchLook(ShapeCursor, flag != 0);
    UpdateCursorView_SUB(device, page);
}

// The handles show only while the page's cursor is on and its EQ is not bypassed.
void FrmEditSub::UpdateCursorView_SUB(int16_t device, int16_t page) {
    if (!validDevice(device) || (page != 0 && page != 1)) return;
    const auto& p = DeviceImages::state().SubParams[size_t(device)];
    // Only bit 0 of the bypass byte counts, and it is inverted: a clear bit means the EQ is
    // working.
    const bool eqOn = (p[size_t(page == 0 ? common::SubParam::InputEqBypass : common::SubParam::OutputEqBypass)] & 1) == 0;
    const bool shown = cursorWord(device, page) != 0 && eqOn;
    // Runs over the bands of both pages, because the handles of the page just left have to be
    // hidden as well.
    for (int16_t b = 0; b <= MES::kLastPeqBand; ++b) {
        platform::ClickableLabel* handle = EqStrip[size_t(b)].handle;
        const bool onPage = MES::peqChannel_SUB(b) == page;
        handle->setEnabled(true);
        platform::setVisibleIfChanged(handle, onPage && shown);
        // Brings a shown handle in front of its sibling widgets, so that none of them covers it.
        if (onPage && shown) handle->raise();
    }
    AdaptCursorSUB(device);
}

// Zoom and shift move the handles up and down only; their left edges stay.
void FrmEditSub::AdaptCursorSUB(int16_t device) {
    if (!validDevice(device)) return;
    // The page comes from EditState, not from the caller. UpdateCursorView_SUB may be given
    // another page, so the edit page has to be stored before the handles of a new page are placed.
    const int16_t page = EditState::editPage(device);
    if (page != 0 && page != 1) return;
    const graphs::GraphScale scale = handleScale();
    const auto& p = DeviceImages::state().SubParams[size_t(device)];
    for (int16_t b = 0; b <= MES::kLastPeqBand; ++b) {
        // Hidden handles of this page are moved too, so they stand at the right height when the
        // cursor is switched on.
        if (MES::peqChannel_SUB(b) != page) continue;
        // Offset 4 within the band's bytes is its gain code; it becomes dB first because the scale
        // works in dB.
        const double db = platform::dsp::PeqGainDbFromCode(p[size_t(MES::peqByte(b, page, 4))]);
        platform::ClickableLabel* handle = EqStrip[size_t(b)].handle;
        // Rounded to the nearest pixel; a plain cast would cut the fraction off and shift handles
        // by up to a pixel.
        handle->move(handle->x(), int(std::lround(scale.handleTop(db))));
    }
}

}  // namespace editor
