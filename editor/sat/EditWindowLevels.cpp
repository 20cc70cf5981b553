/*
 * Creates the input gain fader with its entry box and turns each way of setting the gain into a
 * call of loadGain. Dragging the knob, using the slider, double-clicking the knob and pressing
 * Enter in the box all first make this window's device the current one. The slider is then brought
 * to its new position without signals, except in a drag, where the fader has moved already, and
 * loadGain runs for the channel being edited.
 */
#include "editor/sat/EditWindowLevels.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/editwindow/EditState.h"
#include "editor/sat/EditSatFamilyControls.h"
#include "editor/sat/ModEditSat.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Units.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace editor {

namespace {

namespace MES = ModEditSat;
// Slider position is kGainFaderMax minus the gain index, so index 131 stands for 0 dB: 192 - 131 =
// 61.
constexpr int16_t kZeroDbPosition = MES::kGainFaderMax - 131;  // position 61

bool validDevice(int16_t device) { return device >= 1 && device <= kMaxDevices; }

}  // namespace

EditWindowLevels::EditWindowLevels(QWidget* parent) : EditWindowFrame(parent) {}

void EditWindowLevels::createGainFader(int left, int top) {
    using platform::indexed;
    QFrame* frame = FrameInput[0];
    auto* fader = new platform::KnobFader(frame);
    fader->setObjectName(indexed("Slider1", 0) + QStringLiteral(" fader"));
    fader->setGeometry(platform::twipsRect(left, top, 540, 3810));
    fader->Slider->setObjectName(indexed("Slider1", 0));
    fader->Slider->setInvertedControls(true);
    fader->Knob->setObjectName(indexed("ImgSlInGain", 0));
    fader->setTravel(1060, 2460, MES::kGainFaderMax);
    fader->lower();
    FaderInGain[0] = fader;
    Slider1[0] = fader->Slider;
    ImgSlInGain[0] = fader->Knob;

    TextInGain[0] = platform::makeEntry(frame, indexed("TextInGain", 0), left - 90, 330, 720, 270);
    // The filter belongs to the entry box and goes with it, so the pointer is not kept.
    new EditSatFamilyControls::NumericEntryFilter(TextInGain[0], 1, [this] { TextInGain_Enter(); });
    QLabel* offset = platform::makeCaption(frame, indexed("LabelGainGroup", 0), QString(), left - 180, 660, 900, 240);
    offset->setStyleSheet(QStringLiteral("color: rgb(250,160,28);"));
    offset->setToolTip(QStringLiteral("Group gain"));
    // The group gain label starts empty and hidden; it takes no part in creating or moving the
    // fader.
    offset->hide();
    LabelGainGroup[0] = offset;

    wireKnob(fader, [this] {
        const int16_t device = EditState::state().CurrentDevice;
        loadGain(device, EditState::editChannel(device));
    });
    connect(ImgSlInGain[0], &platform::ClickableLabel::doubleClicked, this, [this] { ImgSlInGain_DblClick(); });
    // actionTriggered comes from the user's keys and clicks only, never from setValue().
    connect(Slider1[0], &QSlider::actionTriggered, this, [this](int) { Slider1_Change(); });
}

// The drag state lives in EditState and is shared between faders. A press makes this window's
// device current before any drag step arrives, which is why applyStep can read CurrentDevice.
void EditWindowLevels::wireKnob(platform::KnobFader* fader, std::function<void()> applyStep) {
    fader->shareDrag(EditState::state().DragActive, EditState::state().DragStartY);
    connect(fader, &platform::KnobFader::knobPressed, this, [this] { SetCurrentDeviceFromWindow(); });
    connect(fader, &platform::KnobFader::knobDragged, this, [applyStep = std::move(applyStep)](int) { applyStep(); });
}

// Handles the slider's keys and clicks. Writing the position back without signals means value() is
// already up to date when loadGain runs.
void EditWindowLevels::Slider1_Change() {
    // The action is reported before the slider takes it: the position is taken now.
    EditSatFamilyControls::setSliderQuietly(Slider1[0], Slider1[0]->sliderPosition());
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (validDevice(device)) loadGain(device, EditState::editChannel(device));
}

void EditWindowLevels::ImgSlInGain_DblClick() {
    // The flag is -1 while code is filling the controls, and a double-click is then ignored.
    if (globals().SuppressControlEvents == -1) return;
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    EditSatFamilyControls::setSliderQuietly(Slider1[0], kZeroDbPosition);
    loadGain(device, EditState::editChannel(device));
}

void EditWindowLevels::TextInGain_Enter() {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    // The restore text is worked out from the slider before the entry is taken. With the slider at
    // 61, a refused text is replaced by the gain text for index 131, and nothing is loaded.
    if (!EditSatFamilyControls::takeFaderEntry(TextInGain[0], Slider1[0], MES::InputGainEntry(TextInGain[0]->text()),
                                               MES::kGainFaderMax,
                                               MES::gainText(MES::kGainFaderMax - Slider1[0]->value())))
        return;
    loadGain(device, EditState::editChannel(device));
}

}  // namespace editor
