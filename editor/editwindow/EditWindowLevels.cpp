/*
 * Runs the gain fader that both kinds of edit window share, from knob, slider keys, double click
 * and typed dB value to the kind's own gain procedure. Each path first makes the window's device
 * current, then brings the slider to its new position, and last calls loadGain(), which takes the
 * gain from the fader. The slider is set with its signals blocked, so a handler does not set off
 * another. The drag state is held in EditState and handed to the knobs wired here.
 */
#include "editor/editwindow/EditWindowLevels.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/editwindow/FamilyValues.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Units.h"

#include <QPainter>

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace editor {

namespace {

// Positions count down from the loudest gain: gain code 131 is 0 dB and lies at 192 - 131 = 61.
constexpr int16_t kZeroDbPosition = FamilyValues::kGainFaderMax - 131;  // position 61

// Device numbers start at 1; 0 is what a failed lookup leaves, so it must not reach the tables.
bool validDevice(int16_t device) { return device >= 1 && device <= kMaxDevices; }

QPixmap mutePicture(bool muted) {
    QPixmap p(platform::twips(450), platform::twips(450));
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(131, 99, 82));
    painter.setBrush(muted ? QColor(220, 40, 40) : QColor(60, 60, 60));
    // The half-pixel inset keeps the one-pixel outline wholly inside the picture.
    painter.drawRoundedRect(QRectF(p.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setPen(muted ? QColor(255, 255, 255) : QColor(160, 160, 160));
    painter.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("M"));
    return p;
}

}  // namespace

EditWindowLevels::EditWindowLevels(QWidget* parent) : EditWindowFrame(parent) {}

void EditWindowLevels::createGainFader(int left, int top) {
    using platform::indexed;
    QFrame* frame = FrameInput[0];
    auto* fader = new platform::KnobFader(frame);
    fader->setObjectName(indexed("Slider1", 0) + QStringLiteral(" fader"));
    fader->setGeometry(platform::twipsRect(left, top, 540, 3810));
    fader->Slider->setObjectName(indexed("Slider1", 0));
    // Position 0 is the highest gain, so the keys are inverted: Page Up lowers the position and
    // thereby raises the gain.
    fader->Slider->setInvertedControls(true);
    fader->Knob->setObjectName(indexed("ImgSlInGain", 0));
    fader->setTravel(1060, 2460, FamilyValues::kGainFaderMax);
    fader->lower();
    FaderInGain[0] = fader;
    Slider1[0] = fader->Slider;
    ImgSlInGain[0] = fader->Knob;

    TextInGain[0] = platform::makeEntry(frame, indexed("TextInGain", 0), left - 90, 330, 720, 270);
    new FamilyControls::NumericEntryFilter(TextInGain[0], 1, [this] { TextInGain_Enter(); });
    QLabel* offset = platform::makeCaption(frame, indexed("LabelGainGroup", 0), QString(), left - 180, 660, 900, 240);
    offset->setStyleSheet(QStringLiteral("color: rgb(250,160,28);"));
    offset->setToolTip(QStringLiteral("Group gain"));
    offset->hide();
    LabelGainGroup[0] = offset;

    // The device is read at the drag step, not captured here, because the knob's press has by then
    // made this window's device current.
    wireKnob(fader, [this] {
        const int16_t device = EditState::state().CurrentDevice;
        loadGain(device, EditState::editChannel(device));
    });
    connect(ImgSlInGain[0], &platform::ClickableLabel::doubleClicked, this, [this] { ImgSlInGain_DblClick(); });
    // actionTriggered comes from the user's keys and clicks only, never from setValue().
    connect(Slider1[0], &QSlider::actionTriggered, this, [this](int) { Slider1_Change(); });
}

void EditWindowLevels::wireKnob(platform::KnobFader* fader, std::function<void()> applyStep) {
    // The same two EditState fields go to each knob wired here, so they share one drag state.
    fader->shareDrag(EditState::state().DragActive, EditState::state().DragStartY);
    connect(fader, &platform::KnobFader::knobPressed, this, [this] { SetCurrentDeviceFromWindow(); });
    connect(fader, &platform::KnobFader::knobDragged, this, [applyStep = std::move(applyStep)](int) { applyStep(); });
}

void EditWindowLevels::Slider1_Change() {
    // The action is reported before the slider takes it: the position is taken now.
    FamilyControls::setSliderQuietly(Slider1[0], Slider1[0]->sliderPosition());
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (validDevice(device)) loadGain(device, EditState::editChannel(device));
}

void EditWindowLevels::ImgSlInGain_DblClick() {
    // The flag uses -1 for true; while it is set, a double click changes nothing.
    if (globals().SuppressControlEvents == -1) return;
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    // Must come before loadGain(), which sends whatever gain the fader stands at.
    FamilyControls::setSliderQuietly(Slider1[0], kZeroDbPosition);
    loadGain(device, EditState::editChannel(device));
}

void EditWindowLevels::TextInGain_Enter() {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    // The restore text is worked out before the call moves the slider, so a refused entry brings
    // back the gain of the old position: at position 61, the text of code 131.
    if (!FamilyControls::takeFaderEntry(TextInGain[0], Slider1[0], FamilyValues::InputGainEntry(TextInGain[0]->text()),
                                               FamilyValues::kGainFaderMax,
                                               FamilyValues::gainText(FamilyValues::kGainFaderMax - Slider1[0]->value())))
        return;
    // The slider now holds the accepted entry, and position 61 turns back into code 131. The byte
    // has to be written before loadGain() sends it.
    storeTypedGain(device, EditState::editChannel(device), FamilyValues::kGainFaderMax - Slider1[0]->value());
    loadGain(device, EditState::editChannel(device));
}

QPixmap EditWindowLevels::ImgMuteON() {
    // Drawn on the first call and kept, since a QPixmap cannot be made before the application
    // object exists.
    static const QPixmap picture = mutePicture(true);
    return picture;
}

QPixmap EditWindowLevels::ImgMuteOFF() {
    static const QPixmap picture = mutePicture(false);
    return picture;
}

}  // namespace editor
