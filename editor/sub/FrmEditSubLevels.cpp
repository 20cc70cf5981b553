// Gain fader, mute, polarity and delay controls of the SUB edit window. The gain fader and the
// delay entries act on the channel of the page shown.
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/SubHelpers.h"

#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/editwindow/EditWindowLevels.h"
#include "editor/sub/ModEditSub.h"
#include "editor/sub/SubEntryKeys.h"
#include "editor/sub/ModEditSubView.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Locale.h"
#include "platform/ui/Shape.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

namespace editor {

using namespace FamilyControls;
using platform::indexed;
using platform::makeCaption;
using platform::makeEntry;
namespace MES = ModEditSub;

namespace {
namespace SubParam = common::SubParam;

using SubHelpers::params;
using SubHelpers::validDevice;

// A flag byte holds 0 or 1; anything else the unit reported counts as set.
void toggleFlag(uint8_t& byte) { byte = byte == 1 ? 0 : 1; }

}  // namespace

// The frames in FrameParam and FrameDly must already exist when this runs, because the mute
// picture, the INV switch and the delay controls are created inside them.
void FrmEditSub::createLevelControls() {
    createGainFader(270, -210);
    // The text is parsed once here just to decide whether it is a gain at all. Text that gives no
    // value is refused and TextInGain_Enter does not run, so neither the image nor the unit sees
    // it.
    SubEntryKeys::attach(TextInGain[0], SubEntryKeys::Field::Value, false, [this] {
        if (!FamilyValues::InputGainEntry(TextInGain[0]->text()))
            return SubEntryKeys::refuseEnter(TextInGain[0], SubEntryKeys::Field::Value);
        TextInGain_Enter();
    });

    ImgMuteG = platform::makeImage(FrameParam[4], "ImgMuteG", EditWindowLevels::ImgMuteOFF(), 375, 390, 450, 450);
    connect(ImgMuteG, &platform::ClickableLabel::clicked, this, [this] { ImgMuteG_Click(); });

    makeSwitch(FrameParam[21], indexed("LabelCheckPhase", 0), indexed("ShapeCheckPhase", 0), QStringLiteral("INV"), 780,
               420, 660, 285, LabelCheckPhase[0], ShapeCheckPhase[0]);
    connect(LabelCheckPhase[0], &platform::ClickableLabel::clicked, this, [this] { LabelCheckPhase_Click(0); });

    for (int i = 0; i < 2; ++i) {
        QFrame* frame = FrameDly[size_t(i)];
        auto* unit = new platform::ClickableLabel(frame);
        unit->setObjectName(indexed("LabelUnitDelay", i));
        unit->setText(QStringLiteral("DELAY [ms]"));
        unit->setGeometry(platform::twipsRect(60, 30, 1300, 240));
        unit->setHandCursor(true);
        LabelUnitDelay[size_t(i)] = unit;
        connect(unit, &platform::ClickableLabel::clicked, this, [this, i] { LabelUnitDelay_Click(int16_t(i)); });
        TextDly[size_t(i)] = makeEntry(frame, indexed("TextDly", i), 60, 330, 900, 270);
        TextDly[size_t(i)]->setText(QStringLiteral("0"));
        // While SuppressControlEvents is -1 the key passes through unchanged. Otherwise
        // delayEntryKey decides, with the decimal separator read at each key press, so a changed
        // locale takes effect without rebuilding the window.
        new platform::KeyFilter(
            TextDly[size_t(i)],
            [](int16_t key) {
                if (globals().SuppressControlEvents == -1) return key;
                return platform::delayEntryKey(key, platform::Locale::decimalSeparator());
            },
            [this, i] { TextDly_Enter(int16_t(i)); });
        // The loop index doubles as the channel: frame 0 is the input's and frame 1 the output's,
        // and each whole-step stepper gets its own channel's limit. The fine stepper has one limit
        // for both.
        UpDownDlyA[size_t(i)] = makeUpDown(frame, indexed("UpDownDlyA", i), 690, 930, 270, 330, MES::delayWholeLimit(int16_t(i)));
        UpDownDlyF[size_t(i)] = makeUpDown(frame, indexed("UpDownDlyF", i), 1650, 930, 270, 330, FamilyValues::kDelayFineMax);
        makeCaption(frame, indexed("LabelDlyAdj", i), QStringLiteral("Adj"), 60, 975, 600, 240);
        makeCaption(frame, indexed("LabelDlyFine", i), QStringLiteral("Fine"), 1020, 975, 600, 240);
        // The steppers report only the user's steps; code sets them quietly.
        connect(UpDownDlyA[size_t(i)], &platform::UCUpDown::UpDownClick, this, [this] { UpDownDly_Change(); });
        connect(UpDownDlyF[size_t(i)], &platform::UCUpDown::UpDownClick, this, [this] { UpDownDly_Change(); });
    }
    // Only the input's frame gets this label, since the group delay offset text is empty for the
    // output.
    LabelDelayGroup = makeCaption(FrameDly[0], "LabelDelayGroup", QString(), 60, 1380, 2100, 240);
    LabelDelayGroup->setToolTip(QStringLiteral("Group delay"));
}

// Puts the typed code straight into the image byte of the channel's gain. A negative gainByte
// means the channel has no gain byte, and the call then does nothing, as it does for an invalid
// device.
void FrmEditSub::storeTypedGain(int16_t device, int16_t channel, int code) {
    const int at = common::SubParam::gainByte(channel);
    if (validDevice(device) && at >= 0) FamilyValues::storeTyped(params(device)[size_t(at)], code);
}

// Send comes first because it stores the value in this device's image; Link then repeats a change
// that is already in place on the SUBs sharing a link bit.
void FrmEditSub::LoadGAIN_SUB(int16_t device, int16_t channel, int16_t fader) {
    MES::SendGain_SUB(device, channel, fader);
    MES::LinkGain_SUB(device, channel);
}

void FrmEditSub::ImgMuteG_Click() {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    // The image byte is the only record of the new state, so it has to flip before the Send and
    // Link calls below, which are given no value of their own.
    toggleFlag(params(device)[SubParam::InputMute]);
    MES::SendMute_SUB(device, 0);
    MES::LinkMute_SUB(device, 0);
}

void FrmEditSub::LabelCheckPhase_Click(int16_t) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    // The device is tested first so that editPage is asked only about a valid one. The switch
    // belongs to the input, so a click does nothing while the OUTPUT page (1) is current.
    if (!validDevice(device) || EditState::editPage(device) != 0) return;
    toggleFlag(params(device)[SubParam::InputPolarity]);
    MES::SendPolarity_SUB(device, 0);
    // The input's graph is redrawn from the flipped polarity before the linked SUBs are served.
    graphs::RefreshGraph(device, 0);
    MES::LinkPolarity_SUB(device, 0);
}

// Takes no delay as an argument: SendDelay_SUB reads the up-downs, so a caller with a new delay
// must have set them before calling.
void FrmEditSub::LoadDELAY_SUB(int16_t device, int16_t channel) {
    MES::SendDelay_SUB(device, channel);
    MES::LinkDelay_SUB(device, channel);
}

void FrmEditSub::UpDownDly_Change() {
    if (globals().SuppressControlEvents == -1) return;
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    // The page number serves as the channel (0 input, 1 output), so a step in either frame goes to
    // the page shown.
    if (validDevice(device)) LoadDELAY_SUB(device, EditState::editPage(device));
}

// Two numbers are at work here: index picks the text field that was typed in, while the current
// page picks the channel whose limits and image bytes are used.
void FrmEditSub::TextDly_Enter(int16_t index) {
    if (globals().SuppressControlEvents == -1) return;
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editPage(device);
    if (!validDevice(device) || index < 0 || index > 1 || (channel != 0 && channel != 1)) return;
    const std::optional<MES::DelaySteps> delay =
        MES::DelayEntry_SUB(TextDly[size_t(index)]->text(), channel, FamilyValues::delayUnit(device));
    if (!delay) {
        // The text stays as typed, to be mended.
        SubEntryKeys::warn(SubEntryKeys::Warning::Value);
        return;
    }
    // What is typed replaces a delay beyond the up-downs even where they already stand at its end.
    FamilyValues::storeDelay(params(device).data(), common::SubParam::delayBytes(channel), *delay);
    // LoadDELAY_SUB stores and sends what the up-downs hold. Without this line it would take their
    // old steps and overwrite the typed delay just stored.
    MES::View::setDelayUpDowns(device, channel, delay->whole, delay->fine);
    LoadDELAY_SUB(device, channel);
}

// Opens the unit menu under the caption that was clicked. The choice comes back through
// DelayItemSelected, which works on CurrentDevice, so the window's device is made current first.
void FrmEditSub::LabelUnitDelay_Click(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 1) return;
    const QWidget* page = index == 0 ? FrameInp : FrameOut;
    // The frame's position is relative to its page, so the page's own y is added before mapping to
    // the screen. The caption starts at 30 twips and is 240 high, ending at 270; 300 puts the menu
    // just below it.
    const QPoint at = mapToGlobal(QPoint(FrameDly[size_t(index)]->x() + platform::twips(60),
                                         page->y() + FrameDly[size_t(index)]->y() + platform::twips(300)));
    EditState::hooks().popupDelayUnitMenu(device, FamilyValues::delayUnit(device), at);
}

// Changes only how delays are displayed. Item 0 is milliseconds and 1 metres; the choice is kept
// in the device's view record, then the captions and the delay of the current page are repainted.
// No Send is called, so the unit's delay stays as it is.
void FrmEditSub::DelayItemSelected(int16_t item) {
    const int16_t device = EditState::state().CurrentDevice;
    ViewStates::EditViewState* view = ViewStates::record(device);
    if (!view || item < 0 || item > 1) return;
    view->ViewWords[ViewStates::kDelayUnitWord] = item;
    MES::View::paintDelayUnitCaptions(device, FamilyValues::delayUnitCaption(device));
    MES::ShowDelay_SUB(device, EditState::editPage(device));
}

}  // namespace editor
