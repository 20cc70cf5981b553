// Input source and noise generator controls of the SUB edit window, shown on both pages.
#include "editor/sub/FrmEditSub.h"
#include "editor/sub/SubHelpers.h"

#include "common/DeviceImageLayout.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/sub/ModEditSub.h"
#include "editor/sub/SubEntryKeys.h"
#include "editor/sub/ModEditSubView.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UCUpDown.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace editor {

using namespace FamilyControls;
using platform::indexed;
using platform::makeCaption;
using platform::makeEntry;
namespace MES = ModEditSub;

namespace {
namespace Info = common::Info;
using SubHelpers::validDevice;
}  // namespace

// Builds the input source and noise generator controls and carries each change from the window to
// the device. A handler takes the device from the window, then sends the setting and after that
// calls the matching Link function. Clicks and typed values are written to the device's image
// before the send; the up-down handlers go straight to it. Typed values are also parsed, clamped
// and copied to the up-down. The frames used as parents come from createPages, which has to run
// first.
void FrmEditSub::createInputControls() {
    QFrame* source = FrameParam[9];
    static const std::array<const char*, 2> sourceCaptions{"ANALOG", "DANTE"};
    for (int k = 0; k < 2; ++k) {
        // Row tops: ANALOG at 300 and DANTE at 630, each with its LEFT and RIGHT switch to the
        // right of it.
        const int top = 300 + k * 330;
        // The switch gets an empty text because its caption is a label of its own, made next.
        makeSwitch(source, indexed("LabelInpSource", k), indexed("ShapeInpSource", k), QString(), 60, top, 1020, 270,
                   LabelInpSource[size_t(k)], ShapeInpSource[size_t(k)]);
        LabelInpSourceFix[size_t(k)] = platform::makeLabel(source, indexed("LabelInpSourceFix", k),
                                                           QString::fromLatin1(sourceCaptions[size_t(k)]), 60, top, 1020,
                                                           270, Qt::AlignCenter);
        // The caption covers the whole switch, so without this it would swallow the clicks meant
        // for the label beneath.
        LabelInpSourceFix[size_t(k)]->setAttribute(Qt::WA_TransparentForMouseEvents);
        ShapeInpSource[size_t(k)]->addCaption(LabelInpSourceFix[size_t(k)]);
        // The caption was made later and would lie on top; raising puts the click label back in
        // front.
        LabelInpSource[size_t(k)]->raise();
        connect(LabelInpSource[size_t(k)], &platform::ClickableLabel::clicked, this, [this, k] { LabelInpSource_Click(int16_t(k)); });
        // References to the member arrays, not copies: makeSwitch puts the new widgets into them,
        // and the rest of the class finds them there.
        auto& labels = k == 0 ? LabelAnalogLR : LabelDanteLR;
        auto& shapes = k == 0 ? ShapeAnalogLR : ShapeDanteLR;
        for (int c = 0; c < 2; ++c) {
            // LEFT starts at 1140 and RIGHT at 1800, leaving 60 twips between the two 600 wide
            // switches.
            makeSwitch(source, indexed(k == 0 ? "LabelAnalogLR" : "LabelDanteLR", c),
                       indexed(k == 0 ? "ShapeAnalogLR" : "ShapeDanteLR", c),
                       c == 0 ? QStringLiteral("LEFT") : QStringLiteral("RIGHT"), 1140 + c * 660, top, 600, 270,
                       labels[size_t(c)], shapes[size_t(c)]);
            if (k == 0)
                connect(labels[size_t(c)], &platform::ClickableLabel::clicked, this, [this, c] { LabelAnalogLR_Click(int16_t(c)); });
            else
                connect(labels[size_t(c)], &platform::ClickableLabel::clicked, this, [this, c] { LabelDanteLR_Click(int16_t(c)); });
        }
        // Unlike the switches, the gains of both sources share one line: entries at 60 and 1260,
        // each with its up-down 690 further on. The second up-down ends at 2190, just before the
        // caption at 2250.
        const int left = 60 + k * 1200;
        TextGainSrc[size_t(k)] = makeEntry(source, indexed("TextGainSrc", k), left, 990, 660, 255);
        TextGainSrc[size_t(k)]->setToolTip(QStringLiteral("Gain [dB]"));
        SubEntryKeys::attach(TextGainSrc[size_t(k)], SubEntryKeys::Field::Value, false,
                             [this, k] { TextGainSrc_Enter(int16_t(k)); });
        UpDownGainSrc[size_t(k)] = makeUpDown(source, indexed("UpDownGainSrc", k), left + 690, 990, 240, 255, MES::kSourceGainMax);
        connect(UpDownGainSrc[size_t(k)], &platform::UCUpDown::UpDownClick, this, [this, k] { UpDownGainSrc_Change(int16_t(k)); });
    }
    // One line beside the entries: the frame has no room for a second.
    Label1[13] = platform::makeLabel(source, indexed("Label1", 13), QStringLiteral("Gain [dB]"), 2250, 990, 870, 255);

    QFrame* noise = FrameParam[14];
    makeSwitch(noise, "LabelNoiseGenEnable", "ShapeNoiseGenEnable", QStringLiteral("OFF"), 60, 300, 660, 270,
               LabelNoiseGenEnable, ShapeNoiseGenEnable);
    connect(LabelNoiseGenEnable, &platform::ClickableLabel::clicked, this, [this] { LabelNoiseGenEnable_Click(); });
    for (int k = 0; k < 2; ++k) {
        // k is also the stored noise type: 0 for WHITE and 1 for PINK.
        makeSwitch(noise, indexed("LabelOptionNoiseGenType", k), indexed("ShapeOptionNoiseGenType", k),
                   k == 0 ? QStringLiteral("WHITE") : QStringLiteral("PINK"), 840 + k * 720, 300, 660, 270,
                   LabelOptionNoiseGenType[size_t(k)], ShapeOptionNoiseGenType[size_t(k)]);
        connect(LabelOptionNoiseGenType[size_t(k)], &platform::ClickableLabel::clicked, this,
                [this, k] { LabelOptionNoiseGenType_Click(int16_t(k)); });
    }
    TextNoiseLev = makeEntry(noise, "TextNoiseLev", 60, 690, 810, 255);
    SubEntryKeys::attach(TextNoiseLev, SubEntryKeys::Field::Value, false, [this] { TextNoiseLev_Enter(); });
    UpDownNoiseLev = makeUpDown(noise, "UpDownNoiseLev", 900, 690, 240, 255, 40);
    connect(UpDownNoiseLev, &platform::UCUpDown::UpDownClick, this, [this] { UpDownNoiseLev_Change(); });
    makeCaption(noise, "LabelNoiseLev", QStringLiteral("Level [dBfs]"), 1200, 690, 1200, 255);
}

void FrmEditSub::LabelInpSource_Click(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    // Passes the bit clicked and its counterpart: 0 and 3 for ANALOG, 3 and 0 for DANTE. The index
    // test comes first, so a wrong index never reaches ClickSourceBit. When that returns false the
    // click ends here, with nothing sent or linked.
    if (index < 0 || index > 1 || !MES::ClickSourceBit(device, index == 0 ? 0 : 3, index == 0 ? 3 : 0)) return;
    MES::SendInputSource_SUB(device);
    MES::LinkInputSource_SUB(device);
}

void FrmEditSub::LabelAnalogLR_Click(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    // The analog channels are bits 1 and 2. LEFT (index 0) gives 1 and 2, RIGHT (index 1) gives 2
    // and 1.
    if (index < 0 || index > 1 || !MES::ClickSourceBit(device, int16_t(1 + index), int16_t(2 - index))) return;
    MES::SendInputSource_SUB(device);
    MES::LinkInputSource_SUB(device);
}

void FrmEditSub::LabelDanteLR_Click(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    // The same pairing three bits higher: LEFT gives 4 and 5, RIGHT gives 5 and 4.
    if (index < 0 || index > 1 || !MES::ClickSourceBit(device, int16_t(4 + index), int16_t(5 - index))) return;
    MES::SendInputSource_SUB(device);
    MES::LinkInputSource_SUB(device);
}

void FrmEditSub::UpDownGainSrc_Change(int16_t source) {
    // While the program suppresses control events, a change of the up-down is neither sent nor
    // linked.
    if (globals().SuppressControlEvents == -1) return;
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    MES::SendSourceGain_SUB(device, source);
    MES::LinkSourceGain_SUB(device, source);
}

void FrmEditSub::TextGainSrc_Enter(int16_t source) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || source < 0 || source > 1) return;
    QLineEdit* box = TextGainSrc[size_t(source)];
    const std::optional<MES::Entry> entry = FamilyValues::SourceGainEntry(box->text());
    // Text that gives no value is refused before anything is stored, so the device image and the
    // up-down keep the old gain.
    if (!entry) {
        SubEntryKeys::refuseEnter(box, SubEntryKeys::Field::Value);
        return;
    }
    // Filled only when the typed text has to be replaced; the box then shows the value that is
    // really used.
    if (entry->clampedText) box->setText(*entry->clampedText);
    MES::View::setSourceGainUpDown(device, source, entry->index);
    // The gains of the two sources are neighbouring parameters, so the source number is added to
    // the first. Stored before the send and the link.
    FamilyValues::storeTyped(SubHelpers::params(device)[size_t(common::SubParam::SourceGain + source)], entry->index);
    MES::SendSourceGain_SUB(device, source);
    MES::LinkSourceGain_SUB(device, source);
}

void FrmEditSub::LabelNoiseGenEnable_Click() {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    uint8_t& on = DeviceImages::state().SubInfoBlocks[size_t(device)][Info::NoiseOn];
    // Only 1 counts as on, so any other stored value is switched to 1 by the click. The reference
    // writes straight into the info block.
    on = on == 1 ? 0 : 1;
    MES::SendNoiseGenerator_SUB(device);
    MES::LinkNoiseGenerator_SUB(device);
}

// Compares what is shown, not the raw byte. With 2 stored, a click on PINK returns and leaves the
// 2, while a click on WHITE stores 0.
void FrmEditSub::LabelOptionNoiseGenType_Click(int16_t index) {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 1) return;
    uint8_t& type = DeviceImages::state().SubInfoBlocks[size_t(device)][Info::NoiseType];
    // A click on the type shown does nothing; any type but 0 shows as PINK, so WHITE replaces a 2.
    if ((type != 0) == (index == 1)) return;
    type = uint8_t(index);
    MES::SendNoiseGenerator_SUB(device);
    MES::LinkNoiseGenerator_SUB(device);
}

void FrmEditSub::UpDownNoiseLev_Change() {
    if (globals().SuppressControlEvents == -1) return;
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    MES::SendNoiseLevel_SUB(device);
    // The level has its own send but no link of its own: it shares the one used for on/off and
    // type.
    MES::LinkNoiseGenerator_SUB(device);
}

void FrmEditSub::TextNoiseLev_Enter() {
    SetCurrentDeviceFromWindow_SUB();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    const std::optional<MES::Entry> entry = FamilyValues::NoiseLevelEntry(TextNoiseLev->text());
    // As with the gains, a refused text leaves the stored level, the up-down and the device as
    // they were.
    if (!entry) {
        SubEntryKeys::refuseEnter(TextNoiseLev, SubEntryKeys::Field::Value);
        return;
    }
    if (entry->clampedText) TextNoiseLev->setText(*entry->clampedText);
    // What is typed replaces a level beyond the up-down even where it already stands at its end.
    FamilyValues::storeTyped(DeviceImages::state().SubInfoBlocks[size_t(device)][Info::NoiseLevel], entry->index);
    // Follows the store here, whereas TextGainSrc_Enter sets its up-down first; both are done
    // before the level is sent.
    MES::View::setNoiseLevelUpDown(device, entry->index);
    MES::SendNoiseLevel_SUB(device);
    MES::LinkNoiseGenerator_SUB(device);
}

}  // namespace editor
