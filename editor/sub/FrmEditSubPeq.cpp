// PEQ bands of the SUB edit window: bands 1-5 of the input on the INPUT page, 1-8 of the output on
// the OUTPUT page, their handles on the graph, the EQ switch and FLAT of each page.
//
// Code that puts a value on a band control never runs that control's handler, and each handler
// applies the band exactly once: one command 5 to the unit, plus one to each linked SUB per
// shared link bit.
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/SubHelpers.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SubResponses.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/transport/ModLinkCopy.h"
#include "editor/editwindow/PeqStrip.h"
#include "editor/sub/ModEditSub.h"
#include "editor/sub/SubEntryKeys.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Locale.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCUpDown.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>

namespace editor {

namespace MES = ModEditSub;
namespace Strips = PeqStrips;
using FamilyControls::NumericEntryFilter;
using platform::indexed;

namespace {

// Fader position of 0 dB. Position 1 is the +15 dB top, so 30 positions cover those 15 dB, and
// larger positions mean less gain.
constexpr int16_t kSliderZeroDb = 31;

using SubHelpers::validDevice;
bool validBand(int16_t b) { return b >= 0 && b <= MES::kLastPeqBand; }
int16_t channelOf(int16_t b) { return MES::peqChannel_SUB(b); }

// Returns a reference into the device image, so assigning to it changes the stored band at once.
// Nothing is checked here: the caller must have validated device and band. Field 0 is the shape, 1
// and 2 the frequency, 3 the Q code, and 4 the gain with the bypass flag in bit 0x80.
uint8_t& bandByte(int16_t device, int16_t b, int field) {
    return DeviceImages::state().SubParams[size_t(device)][size_t(MES::peqByte(b, channelOf(b), field))];
}

// The frequency is stored high byte first: bytes 3 and 232 give 3 * 256 + 232 = 1000. The same
// precondition holds as for bandByte.
int storedFrequency(int16_t device, int16_t b) {
    const auto& p = DeviceImages::state().SubParams[size_t(device)];
    return p[size_t(MES::peqByte(b, channelOf(b), 1))] * 256 + p[size_t(MES::peqByte(b, channelOf(b), 2))];
}

}  // namespace

// ---- Layout ------------------------------------------------------------------------------------

void FrmEditSub::createPeqControls() {
    // One row per page, in twips. The input's 5 bands at a step of 960 put the switch column at
    // 120 + 5 * 960 = 4920 in a frame 6000 wide; the output's 8 bands at 660 put it at 5400 in a
    // frame 6480 wide. eqIndex is the page's slot in FrameEq, 0 or 3.
    struct Page { QWidget* frame; int eqIndex, left, step, width, first, last; };
    const std::array<Page, 2> pages{{{FrameInp, 0, 10860, 960, 720, 0, MES::kFirstOutputPeqBand - 1},
                                     {FrameOut, 3, 12180, 660, 600, MES::kFirstOutputPeqBand, MES::kLastPeqBand}}};
    LblFreqGain = platform::makeLabel(Graph->Picture1, "LblFreqGain", QString(), 120, 60, 3000, 270);
    LblFreqGain->setStyleSheet(QStringLiteral("color: rgb(230,230,230); background: transparent;"));
    // The readout lies on the same picture as the band handles. Letting the mouse through keeps it
    // from swallowing presses and drags meant for what is under it.
    LblFreqGain->setAttribute(Qt::WA_TransparentForMouseEvents);
    LblFreqGain->hide();
    for (size_t i = 0; i < pages.size(); ++i) {
        const Page& page = pages[i];
        const int count = page.last - page.first + 1;
        const int switchesLeft = 120 + page.step * count;
        QFrame* eq = platform::makeFrame(page.frame, indexed("FrameEq", page.eqIndex), page.left, 60, switchesLeft + 1080, 4140);
        FrameEq[size_t(page.eqIndex)] = eq;
        // Over the switch column: the bands' own switches take the row along the bottom.
        platform::makeLabel(eq, indexed("LabelPeqTitle", int(i)), QStringLiteral("PEQ"), switchesLeft, 60, 900, 240,
                            Qt::AlignCenter);
        for (int16_t b = int16_t(page.first); b <= page.last; ++b) {
            const int left = 120 + page.step * (b - page.first);
            QFrame* strip = platform::makeFrame(eq, indexed("Frame280", b), left, 0, page.width, 3300, false);
            // The last argument numbers the band within its page from 1, so output band 5 is
            // passed as 1 and band 12 as 8. The strip has to be in EqStrip before wirePeqStrip,
            // which reads it from there.
            EqStrip[size_t(b)] = Strips::makePeqStrip(strip, eq, Graph->Picture1, b, left, page.width, b - page.first + 1);
            wirePeqStrip(b);
        }
        FamilyControls::makeSwitch(eq, indexed("LabelEqByp", int(i)), indexed("ShapeEqByp", int(i)),
                                          QStringLiteral("ON"), switchesLeft, 600, 900, 300, LabelEqByp[i], ShapeEqByp[i]);
        FamilyControls::makeSwitch(eq, indexed("LabelEqFlat", int(i)), indexed("ShapeEqFlat", int(i)),
                                          QStringLiteral("FLAT"), switchesLeft, 1200, 900, 300, LabelEqFlat[i], ShapeEqFlat[i]);
        const auto index = int16_t(i);
        connect(LabelEqByp[i], &platform::ClickableLabel::clicked, this, [this, index] { LabelEqByp_Click(index); });
        connect(LabelEqFlat[i], &platform::ClickableLabel::clicked, this, [this, index] { LabelEqFlat_Click(index); });
    }
}

// The handlers capture the band number, not the strip, and look the strip up in EqStrip when they
// run. The local reference is used only while connecting.
void FrmEditSub::wirePeqStrip(int16_t b) {
    const Strips::PeqStrip& s = EqStrip[size_t(b)];
    connect(s.type, &platform::ClickableLabel::clicked, this, [this, b] { LblEQType_Click(b); });
    SubEntryKeys::attach(s.gain, SubEntryKeys::Field::Value, true, [this, b] { TxtEqGain_Enter(b); });
    SubEntryKeys::attach(s.frequency, SubEntryKeys::Field::Frequency, true, [this, b] { TxtEqFreq_Enter(b); });
    SubEntryKeys::attach(s.q, SubEntryKeys::Field::Q, true, [this, b] { TxtEqQ_Enter(b); });
    connect(s.qArrows, &platform::UCUpDown::UpDownClick, this, [this, b] { UDEqQ_Change(b); });
    connect(s.bypass, &platform::ClickableLabel::clicked, this, [this, b] { LblEQsByp_Click(b); });
    // Position 1 is the top (+15 dB): the Up key goes there.
    s.fader->Slider->setInvertedControls(true);
    s.fader->Slider->setPageStep(2);
    // actionTriggered comes from slider actions such as keys and page steps, not from setValue, so
    // code that moves the fader does not start Slider2_Change.
    connect(s.fader->Slider, &QSlider::actionTriggered, this, [this, b](int) { Slider2_Change(b); });
    wireKnob(s.fader, [this, b] { ImgEQGain_MouseMove(b); });
    connect(s.fader, &platform::KnobFader::knobPressed, this, [this, b] { ImgEQGain_MouseDown(b); });
    // The look is worked out each time it is asked for, so it follows a shape that has changed
    // since the strip was wired.
    s.fader->setFocusOutLook([this, b] { return Strips::restingLook(MES::peqShape_SUB(m_device, b, channelOf(b))); });
    connect(s.fader->Knob, &platform::ClickableLabel::doubleClicked, this, [this, b] { ImgEQGain_DblClick(b); });
    connect(s.handle, &platform::ClickableLabel::pressed, this, [this, b](Qt::MouseButton, QPoint p) {
        // The place where the handle was gripped is kept for the whole drag; Label5_MouseMove
        // passes it on to dragHandle with every move.
        m_handlePressX = Strips::handlePressX(EqStrip[size_t(b)], p);
        Label5_MouseDown(b);
    });
    connect(s.handle, &platform::ClickableLabel::moved, this,
            [this, b](Qt::MouseButtons, QPoint p) { Label5_MouseMove(b, p.x(), p.y()); });
    connect(s.handle, &platform::ClickableLabel::released, this, [this, b](Qt::MouseButton, QPoint) { Label5_MouseUp(b); });
}

// ---- What the band procedures read and show ------------------------------------------------------

std::optional<PeqBands::PeqControls> FrmEditSub::peqControls(int16_t b) const {
    // An invalid band yields no value instead of reading past the strips; the three setters below
    // ignore one in the same way.
    return validBand(b) ? Strips::controlsOf(EqStrip[size_t(b)]) : std::nullopt;
}

void FrmEditSub::setPeqControls(int16_t b, const PeqBands::PeqControls& controls) {
    if (validBand(b)) Strips::setControls(EqStrip[size_t(b)], controls);
}

void FrmEditSub::paintPeqBand(int16_t b, const PeqBands::PeqLook& look) {
    if (validBand(b)) Strips::paint(EqStrip[size_t(b)], look);
}

void FrmEditSub::paintPeqBandBypass(int16_t b, bool bypassed) {
    if (validBand(b)) Strips::paintBypass(EqStrip[size_t(b)], bypassed);
}

// The handles stand on the magnitude scale of this window's graph, in the phase view too.
graphs::GraphScale FrmEditSub::handleScale() const {
    const auto& view = graphs::subGraphView();
    // m_device is held to 0..kMaxDevices before it indexes the zoom and shift tables, so a window
    // without a valid device still gets a scale.
    const size_t d = size_t(std::clamp<int16_t>(m_device, 0, kMaxDevices));
    return graphs::ResponseGraphScale(0, view.SubZoomIndex[d], view.SubShiftSteps[d], Graph->Picture1->width(),
                                      Graph->Picture1->height());
}

// ---- Applying a band -------------------------------------------------------------------------------

void FrmEditSub::LoadPEQ_SUB(int16_t device, int16_t b, int16_t page) {
    MES::SendPeqBand_SUB(device, b, page);
    graphs::ComputeSubPeqBandResponse(device, b, page);
    graphs::RefreshGraph(device, page);
    MES::LinkPeqBand_SUB(device, b, page);
}

// Common start of the handlers for clicks and typed values: makes this window's device the current
// one, then returns it only if both device and band are valid. Calling it switches CurrentDevice
// even when it returns no value.
std::optional<int16_t> FrmEditSub::editedBand(int16_t b) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || !validBand(b)) return std::nullopt;
    return device;
}

void FrmEditSub::LblEQType_Click(int16_t b) {
    const std::optional<int16_t> device = editedBand(b);
    QMenu* menu = EditState::hooks().shapeMenu();
    const QList<QAction*> items = menu ? menu->actions() : QList<QAction*>{};
    // The loops below index up to 16, so a missing menu or one with fewer than 17 actions is left
    // alone.
    if (!device || items.size() < 17) return;
    // The menu object is not owned by this window and may carry visibility from an earlier popup,
    // so these entries are shown again each time.
    for (int n : {1, 2, 4, 5, 7, 8, 10, 11, 14, 15, 16}) items[n]->setVisible(true);
    // The pick arrives later in PeqTypeSelectedItem with only a shape number; this is how it finds
    // its band.
    MES::state().SelectedPeqBand = b;
    // A SUB band has no band pass.
    items[13]->setVisible(false);
    const int shape = MES::peqShape_SUB(*device, b, channelOf(b));
    // Exactly the current shape is ticked. A shape byte past the table reads as 17, which matches
    // no entry, so nothing is ticked then.
    for (int n = 0; n <= 16; ++n) {
        items[n]->setCheckable(true);
        items[n]->setChecked(n == shape);
    }
    QWidget* label = EqStrip[size_t(b)].type;
    menu->popup(label->mapToGlobal(QPoint(0, label->height())));
}

// The band comes from state shared by all SUB windows, so the pick is taken only when the current
// device is the one this window shows.
void FrmEditSub::PeqTypeSelectedItem(int16_t shape) {
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t b = MES::state().SelectedPeqBand;
    if (!validDevice(device) || device != m_device || !validBand(b) || shape < 0 || shape > 16) return;
    const Strips::PeqStrip& s = EqStrip[size_t(b)];
    // startShape gets the stored frequency and must run before LoadPEQ_SUB, which reads the band
    // back from the controls. The shape itself goes directly into the image on the next line,
    // because Send takes it from there.
    Strips::startShape(s, storedFrequency(device, b));
    bandByte(device, b, 0) = uint8_t(shape);
    platform::setTextIfChanged(s.type, PeqBands::peqShapeName(shape));
    LoadPEQ_SUB(device, b, channelOf(b));
    // The resting look of a knob depends on the band's shape, so the marks are redone after the
    // change.
    SetFaderMarkPeq(b);
}

// ---- Typed values and the Q arrows ---------------------------------------------------------------

void FrmEditSub::TxtEqGain_Enter(int16_t b) {
    const std::optional<int16_t> device = editedBand(b);
    if (!device) return;
    if (!PeqBands::PeqGainEntry(EqStrip[size_t(b)].gain->text()))
        return SubEntryKeys::refuseEnter(EqStrip[size_t(b)].gain, SubEntryKeys::Field::Value);
    // The band is applied only when enterGain reports true; it is given the stored gain byte along
    // with the strip. The frequency and Q entries follow the same pattern.
    if (Strips::enterGain(EqStrip[size_t(b)], bandByte(*device, b, 4))) LoadPEQ_SUB(*device, b, channelOf(b));
}

void FrmEditSub::TxtEqFreq_Enter(int16_t b) {
    const std::optional<int16_t> device = editedBand(b);
    if (!device) return;
    if (!PeqBands::PeqFrequencyEntry(EqStrip[size_t(b)].frequency->text()))
        return SubEntryKeys::refuseEnter(EqStrip[size_t(b)].frequency, SubEntryKeys::Field::Frequency);
    if (Strips::enterFrequency(EqStrip[size_t(b)], storedFrequency(*device, b))) LoadPEQ_SUB(*device, b, channelOf(b));
}

void FrmEditSub::TxtEqQ_Enter(int16_t b) {
    const std::optional<int16_t> device = editedBand(b);
    // With "." as the separator the field is read to its fourth character; with "," it is read
    // whole.
    const int readChars = platform::Locale::decimalSeparator() == QLatin1Char('.') ? 4 : 0;
    if (!device) return;
    const QString typed = EqStrip[size_t(b)].q->text().trimmed();
    // The check has to see the same characters that enterQ will use. With "." a typed "0.707" is
    // cut to "0.70"; with "," the text "0,707" is read whole. The shape is passed too, since what
    // counts as a valid Q is judged per shape.
    if (!PeqBands::PeqQEntry(MES::peqShape_SUB(*device, b, channelOf(b)), readChars > 0 ? typed.left(readChars) : typed))
        return SubEntryKeys::refuseEnter(EqStrip[size_t(b)].q, SubEntryKeys::Field::Q);
    if (Strips::enterQ(EqStrip[size_t(b)], MES::peqShape_SUB(*device, b, channelOf(b)), bandByte(*device, b, 3), readChars))
        LoadPEQ_SUB(*device, b, channelOf(b));
}

void FrmEditSub::UDEqQ_Change(int16_t b) {
    // Steps made while code is setting controls are ignored, otherwise a half-updated band could
    // be stored and sent.
    if (globals().SuppressControlEvents == -1) return;
    if (const std::optional<int16_t> device = editedBand(b)) LoadPEQ_SUB(*device, b, channelOf(b));
}

void FrmEditSub::LblEQsByp_Click(int16_t b) {
    const std::optional<int16_t> device = editedBand(b);
    if (!device) return;
    uint8_t& gain = DeviceImages::state().SubParams[size_t(*device)][size_t(MES::peqByte(b, channelOf(b), 4))];
    // Only the top bit flips, so the gain in the lower seven bits survives: 31 becomes 159 and the
    // next click gives 31 again. It must happen before LoadPEQ_SUB, as Send takes the bypass from
    // the image.
    gain ^= 0x80;
    MES::ShowPeqBandBypass_SUB(*device, b, channelOf(b));
    LoadPEQ_SUB(*device, b, channelOf(b));
}

// ---- Fader knobs ---------------------------------------------------------------------------------

void FrmEditSub::SetFaderMarkPeq(int16_t b) {
    if (!validBand(b) || !validDevice(m_device)) return;
    const int16_t channel = channelOf(b);
    const int16_t first = channel == 0 ? 0 : MES::kFirstOutputPeqBand;
    const int16_t last = channel == 0 ? MES::kFirstOutputPeqBand - 1 : MES::kLastPeqBand;
    for (int16_t i = first; i <= last; ++i)
        if (const auto look = Strips::restingLook(MES::peqShape_SUB(m_device, i, channel)))
            EqStrip[size_t(i)].fader->setLook(*look);
}

void FrmEditSub::ImgEQGain_MouseDown(int16_t b) {
    if (!validBand(b)) return;
    // The whole page is reset first; the other way round, the reset would wipe out the selection
    // made on the next line.
    SetFaderMarkPeq(b);
    EqStrip[size_t(b)].fader->setLook(platform::KnobFader::Look::Selected);
}

void FrmEditSub::ImgEQGain_MouseMove(int16_t b) {
    const int16_t device = EditState::state().CurrentDevice;
    if (!validBand(b) || !validDevice(device)) return;
    const Strips::PeqStrip& s = EqStrip[size_t(b)];
    // The text is brought into line with the knob's position before the band is applied, so field
    // and fader show the same gain.
    s.gain->setText(PeqBands::peqGainText(int16_t(s.fader->Slider->value())));
    LoadPEQ_SUB(device, b, channelOf(b));
}

void FrmEditSub::ImgEQGain_DblClick(int16_t b) {
    const std::optional<int16_t> device = editedBand(b);
    if (!device) return;
    // Setting the fader does not run its handler, so the band has to be applied explicitly
    // afterwards.
    Strips::setFader(EqStrip[size_t(b)], kSliderZeroDb);
    LoadPEQ_SUB(*device, b, channelOf(b));
}

void FrmEditSub::Slider2_Change(int16_t b) {
    if (globals().SuppressControlEvents == -1 || !validBand(b)) return;
    const Strips::PeqStrip& s = EqStrip[size_t(b)];
    // When actionTriggered fires, Qt has already moved sliderPosition but not yet value. Reading
    // value here would apply the previous position.
    Strips::setFader(s, s.fader->Slider->sliderPosition());
    const int16_t device = EditState::state().CurrentDevice;
    if (validDevice(device)) LoadPEQ_SUB(device, b, channelOf(b));
}

// ---- Band handles on the graph ---------------------------------------------------------------------

void FrmEditSub::Label5_MouseDown(int16_t b) {
    SetCurrentDeviceFromWindow_SUB();
    if (!validBand(b)) return;
    // Arms the drag: Label5_MouseMove ignores moves unless this is -1, and Label5_MouseUp puts it
    // back to 0.
    EditState::state().DragActive = -1;
    const Strips::PeqStrip& s = EqStrip[size_t(b)];
    Strips::showReadout(LblFreqGain, s.frequency->text(), s.gain->text());
    SetFaderMarkPeq(b);
    s.fader->setLook(platform::KnobFader::Look::Selected);
}

void FrmEditSub::Label5_MouseMove(int16_t b, double x, double y) {
    const int16_t device = EditState::state().CurrentDevice;
    if (EditState::state().DragActive != -1 || !validBand(b) || !validDevice(device)) return;
    // dragHandle is given the strip, the readout and the graph's scale, and its result decides
    // whether the band is applied, so a move that it reports as false sends nothing.
    if (Strips::dragHandle(EqStrip[size_t(b)], LblFreqGain, handleScale(), MES::peqShape_SUB(device, b, channelOf(b)), x, y,
                           m_handlePressX))
        LoadPEQ_SUB(device, b, channelOf(b));
}

// Ends the drag without looking at the band, so the flag is cleared and the readout hidden
// whichever handle was released.
void FrmEditSub::Label5_MouseUp(int16_t) {
    EditState::state().DragActive = 0;
    LblFreqGain->hide();
}

// ---- EQ switch and FLAT -----------------------------------------------------------------------------

void FrmEditSub::LabelEqByp_Click(int16_t index) {
    if (globals().SuppressControlEvents == -1 || index < 0 || index > 1) return;
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    const int16_t page = EditState::editPage(device);
    platform::ClickableLabel* label = LabelEqByp[size_t(index)];
    // Sending and serving the linked SUBs happens inside this handler, so the busy cursor stays
    // until setHandCursor at the end.
    label->setCursor(Qt::BusyCursor);
    // The stored bit has to flip before Send and Link run. The band responses themselves do not
    // change, so a graph refresh is enough and none is recomputed.
    MES::ToggleEqBypass_SUB(device, index);
    MES::SendEqBypass_SUB(device, index, page);
    graphs::RefreshGraph(device, page);
    MES::LinkEqBypass_SUB(device, index, page);
    label->setHandCursor(true);
}

void FrmEditSub::LabelEqFlat_Click(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 1) return;
    // The switch is lit while the question is open and the work runs, and goes dark again
    // whichever answer is given; FLAT is an action, not a lasting state.
    platform::showSwitchLook(ShapeEqFlat[size_t(index)], true);
    if (Strips::askFlat()) FlatPeq_SUB(device, index, EditState::editPage(device));
    platform::showSwitchLook(ShapeEqFlat[size_t(index)], false);
}

// Sets each band of a page to 0 dB and applies it. Channel 0 means input bands 0 to 4, any other
// value output bands 5 to 12; the second parameter is unused. The steps are those of LoadPEQ_SUB,
// except that the graph is drawn once after the loop instead of once per band.
void FrmEditSub::FlatPeq_SUB(int16_t device, int16_t, int16_t channel) {
    if (!validDevice(device)) return;
    const int16_t first = channel == 0 ? 0 : MES::kFirstOutputPeqBand;
    const int16_t last = channel == 0 ? MES::kFirstOutputPeqBand - 1 : MES::kLastPeqBand;
    const int16_t bandChannel = channel == 0 ? 0 : 1;
    auto& p = DeviceImages::state().SubParams[size_t(device)];
    for (int16_t b = first; b <= last; ++b) {
        {
            // Events are suppressed only while the band is being changed. The scope closes before
            // SendPeqBand_SUB, so sending runs with the flag back at its former value.
            platform::FlagScope quiet(globals().SuppressControlEvents, -1);
            // A filter without a gain cannot be flattened: it is bypassed instead.
            const int shape = p[size_t(MES::peqByte(b, bandChannel, 0))];
            // Setting the bit with |= keeps a band that is already bypassed in bypass, where a
            // toggle would switch it on. Shapes 0 to 6 keep the bypass state they had.
            if (shape >= 7 && shape <= 16) p[size_t(MES::peqByte(b, bandChannel, 4))] |= 0x80;
            Strips::setFader(EqStrip[size_t(b)], kSliderZeroDb);
        }
        MES::SendPeqBand_SUB(device, b, bandChannel);
        graphs::ComputeSubPeqBandResponse(device, b, bandChannel);
        MES::LinkPeqBand_SUB(device, b, bandChannel);
    }
    // Passing any band of the page resets all its knobs; the first one is as good as another.
    SetFaderMarkPeq(first);
    graphs::RefreshGraph(device, channel);
}

}  // namespace editor
