/*
 * Shows the input source, noise generator, gate, compressor and peak limiter of a device in its
 * edit window. The painters that depend on device state read the parameter bytes or the info block
 * in DeviceImages::state() and turn them into lamps, texts and enabled controls. The slider and
 * up-down functions move only control positions and leave that image untouched, so a painted text
 * follows the image, not the fader. While the noise generator is on it takes over the source
 * controls, and its painter hands them back to the source painter when it is off.
 */
#include "editor/sat/ModEditSatView.h"
#include "editor/sat/SatHelpers.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/sat/EditSatDisplay.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCUpDown.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

namespace editor::ModEditSat::View {

namespace {
namespace SatParam = common::SatParam;
namespace Info = common::Info;

using FamilyControls::showOnOff;
using platform::setTextIfChanged;

using platform::setEnabledIfChanged;

using SatHelpers::windowOf;
// Binds to the shared image rather than a copy, and indexes it without a range check. The painters
// call it only after windowOf has returned a window for the same device.
const auto& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }
const auto& info(int16_t device) { return DeviceImages::state().SatInfoBlocks[size_t(device)]; }

// Bit 0 is the lowest: for byte 0x28 and n = 3 the shift gives 5, whose lowest bit is 1, so the
// result is true.
bool bit(uint8_t byte, int n) { return ((byte >> n) & 1) != 0; }


// Accepts a null shape, so callers can pass window members without testing them first.
void lamp(platform::Shape* shape, bool on) {
    if (shape) platform::showSwitchLook(shape, on);
}



}  // namespace

bool hasWindow(int16_t device) { return windowOf(device) != nullptr; }

// Bit 0 selects the first source and bit 3 the second; bits 4 and 5 count only while bit 3 is set.
// With 0x19 both sources and the first LR lamp light up and both gains are enabled. With 0x31 bit
// 3 is clear, so both LR lamps stay dark although bits 4 and 5 are set.
void paintInputSource(int16_t device) {
    FrmEditSat* w = windowOf(device);
    if (!w) return;
    const uint8_t source = params(device)[SatParam::InputSource];
    const bool second = bit(source, 3);
    lamp(w->ShapeInpSource[0], bit(source, 0));
    lamp(w->ShapeInpSource[1], second);
    lamp(w->ShapeDanteLR[0], second && bit(source, 4));
    lamp(w->ShapeDanteLR[1], second && bit(source, 5));
    setEnabledIfChanged(w->LabelDanteLR[0], second);
    setEnabledIfChanged(w->LabelDanteLR[1], second);
    for (size_t k = 0; k < 2; ++k) {
        // Gain row 1 follows bit 3, not bit 1, to match the lamp of the second source.
        const bool selected = bit(source, k == 0 ? 0 : 3);
        setEnabledIfChanged(w->TextGainSrc[k], selected);
        setEnabledIfChanged(w->UpDownGainSrc[k], selected);
    }
}

void showSecondSource(int16_t device, int16_t modelVariant) {
    FrmEditSat* w = windowOf(device);
    if (!w) return;
    const bool dante = modelVariant == 1 || modelVariant == 6;
    const bool shown = dante || modelVariant == 2;
    // The caption is left as it was when the controls are about to be hidden.
    if (shown) setTextIfChanged(w->LabelInpSourceFix[1], dante ? QStringLiteral("DANTE") : QStringLiteral("BLUETOOTH"));
    // isVisibleTo(parent) gives the control's own shown state even while its page is hidden. A
    // plain isVisible() would be false there, and a control that must be hidden would be skipped
    // and reappear with the page.
    for (QWidget* c : std::initializer_list<QWidget*>{w->LabelInpSource[1], w->ShapeInpSource[1], w->LabelInpSourceFix[1],
                                                      w->LabelDanteLR[0], w->LabelDanteLR[1], w->ShapeDanteLR[0],
                                                      w->ShapeDanteLR[1], w->Label1[13], w->TextGainSrc[1],
                                                      w->UpDownGainSrc[1]})
        if (c && c->isVisibleTo(c->parentWidget()) != shown) c->setVisible(shown);
}

void paintNoiseGenerator(int16_t device) {
    FrmEditSat* w = windowOf(device);
    if (!w) return;
    const bool on = noiseGeneratorOn(device);
    showOnOff(w->LabelNoiseGenEnable, w->ShapeNoiseGenEnable, on);
    for (int i = 0; i < 2; ++i) {
        setEnabledIfChanged(w->LabelInpSource[size_t(i)], !on);
        setEnabledIfChanged(w->LabelInpSourceFix[size_t(i)], !on);
        setEnabledIfChanged(w->LabelOptionNoiseGenType[size_t(i)], on);
    }
    // Only the controls go dark here; the source byte keeps its bits, which is what lets the other
    // branch restore the selection. paintInputSource does not look at the generator, so the
    // override has to be applied here.
    if (on) {
        lamp(w->ShapeInpSource[0], false);
        lamp(w->ShapeInpSource[1], false);
        lamp(w->ShapeDanteLR[0], false);
        lamp(w->ShapeDanteLR[1], false);
        setEnabledIfChanged(w->LabelDanteLR[0], false);
        setEnabledIfChanged(w->LabelDanteLR[1], false);
        for (size_t k = 0; k < 2; ++k) {
            setEnabledIfChanged(w->TextGainSrc[k], false);
            setEnabledIfChanged(w->UpDownGainSrc[k], false);
        }
        // Any nonzero type byte counts as pink, so exactly one of the two type lamps is lit while
        // the generator is on.
        const bool pink = info(device)[Info::NoiseType] != 0;
        lamp(w->ShapeOptionNoiseGenType[0], !pink);
        lamp(w->ShapeOptionNoiseGenType[1], pink);
    } else {
        lamp(w->ShapeOptionNoiseGenType[0], false);
        lamp(w->ShapeOptionNoiseGenType[1], false);
        // Brings back the lamps, LR labels and gain fields that the other branch turned off, in
        // the state the source byte gives them.
        paintInputSource(device);
    }
}

std::optional<int16_t> noiseLevelUpDown(int16_t device) {
    FrmEditSat* w = windowOf(device);
    if (!w || !w->UpDownNoiseLev) return std::nullopt;
    return w->UpDownNoiseLev->UpDownVal;
}

void setNoiseLevelUpDown(int16_t device, int16_t code) {
    FrmEditSat* w = windowOf(device);
    if (!w || !w->UpDownNoiseLev) return;
    // The flag is held at -1 while the value changes, so the change is not handled as a user's
    // edit.
    platform::FlagScope quiet(globals().SuppressControlEvents, -1);
    w->UpDownNoiseLev->SetValueClamped(code);
}

void paintNoiseLevelText(int16_t device, int16_t code) {
    // The shown level is the code less 50: code 0 reads "-50", 50 reads "0" and 62 reads "12".
    if (FrmEditSat* w = windowOf(device)) setTextIfChanged(w->TextNoiseLev, QString::number(code - 50));
}

std::optional<std::array<int16_t, 3>> gateSliders(int16_t device) {
    FrmEditSat* w = windowOf(device);
    return w ? FamilyControls::faderPositionsOf(w->FaderNG) : std::nullopt;
}

void setGateSliders(int16_t device, const std::array<int16_t, 3>& positions) {
    if (FrmEditSat* w = windowOf(device))
        for (size_t k = 0; k < 3; ++k) FamilyControls::setFaderQuietly(w->FaderNG[k], positions[k]);
}

void paintGate(int16_t device) {
    FrmEditSat* w = windowOf(device);
    if (!w) return;
    const auto& p = params(device);
    // Bit 7 of the attack byte is an off flag, hence the negation: a set bit shows OFF.
    showOnOff(w->LabelGateEn, w->ShapeGateEn, !bit(p[SatParam::GateAttack], 7));
    // The order threshold, attack, release must match the order of NGText and FaderNG and the k
    // that gateText takes. The attack byte loses its off flag first: 0x85 means off with index 5,
    // and unmasked it would be looked up as 133.
    const std::array<int, 3> index{p[SatParam::GateThreshold], p[SatParam::GateAttack] & 0x7F,
                                   p[SatParam::GateRelease]};
    for (size_t k = 0; k < 3; ++k) {
        setTextIfChanged(w->NGText[k], gateText(int16_t(k), index[k]));
        if (w->FaderNG[k]) w->FaderNG[k]->placeKnob();
    }
}

// FaderCmp holds both sections in one row, six faders each, so element 2 of section 1 is entry 8.
// One absent fader makes the whole result empty; a partly filled array is never returned.
std::optional<std::array<int16_t, 6>> compressorSliders(int16_t device, int16_t section) {
    FrmEditSat* w = windowOf(device);
    if (!w || section < 0 || section > 1) return std::nullopt;
    std::array<int16_t, 6> out{};
    for (size_t f = 0; f < 6; ++f) {
        platform::KnobFader* fader = w->FaderCmp[size_t(section) * 6 + f];
        if (!fader) return std::nullopt;
        out[f] = int16_t(fader->Slider->value());
    }
    return out;
}

void setCompressorSliders(int16_t device, int16_t section, const std::array<int16_t, 6>& positions) {
    FrmEditSat* w = windowOf(device);
    if (!w || section < 0 || section > 1) return;
    for (size_t f = 0; f < 6; ++f) FamilyControls::setFaderQuietly(w->FaderCmp[size_t(section) * 6 + f], positions[f]);
}

void paintCompressor(int16_t device, int16_t channel) {
    FrmEditSat* w = windowOf(device);
    if (!w || !validChannel(channel)) return;
    // Channel 0 uses the input section and every other valid channel the output section. Output
    // channels therefore share one set of controls, which shows the channel painted last.
    const size_t section = channel == 0 ? 0 : 1;
    const auto& p = params(device);
    showOnOff(w->LabelCmpEn[section], w->ShapeCmpEn[section], !bit(p[size_t(compByte(channel, 3))], 7));
    for (int f = 0; f < 6; ++f) {
        int index = p[size_t(compByte(channel, f))];
        // Element 3 shares its byte with the off flag read above, so 0x8A stands for off with
        // index 10. The other elements use their full byte.
        if (f == 3) index &= 0x7F;
        setTextIfChanged(w->CmpText[section * 6 + size_t(f)], compText(f, index));
        if (w->FaderCmp[section * 6 + size_t(f)]) w->FaderCmp[section * 6 + size_t(f)]->placeKnob();
    }
}

// Section 0 is the input; any other value goes to the output lamps.
void paintAutoSwitch(int16_t device, int16_t section, int16_t k, bool lit) {
    FrmEditSat* w = windowOf(device);
    if (!w || k < 0 || k > 2) return;
    lamp(section == 0 ? w->ShapeAutoCmp[size_t(k)] : w->ShapeAutoCmpOut[size_t(k)], lit);
}

void setAutoSubSwitchesVisible(int16_t device, int16_t section, bool visible) {
    FrmEditSat* w = windowOf(device);
    if (!w) return;
    // Starts at 1 because switch 0 stays visible whatever is asked for here.
    for (size_t k = 1; k <= 2; ++k) {
        QWidget* label = section == 0 ? static_cast<QWidget*>(w->LabelAutoCmp[k]) : w->LabelAutoCmpOut[k];
        QWidget* shape = section == 0 ? static_cast<QWidget*>(w->ShapeAutoCmp[k]) : w->ShapeAutoCmpOut[k];
        for (QWidget* c : {label, shape})
            if (c && c->isVisibleTo(c->parentWidget()) != visible) c->setVisible(visible);
    }
}

void setKneeEnabled(int16_t device, int16_t section, bool enabled) {
    FrmEditSat* w = windowOf(device);
    if (!w) return;
    // The knee is element 2 of a section: entry 2 for the input and 6 + 2 = 8 for the output.
    const size_t knee = section == 0 ? 2 : 8;
    setEnabledIfChanged(w->CmpText[knee], enabled);
    setEnabledIfChanged(w->FaderCmp[knee], enabled);
}

void setMakeupCaption(int16_t device, int16_t section, const QString& caption) {
    // These label entries do not follow the six-per-section step of the faders: the output caption
    // is entry 10.
    if (FrmEditSat* w = windowOf(device)) setTextIfChanged(w->LabelCmpPar[section == 0 ? 0 : 10], caption);
}

std::optional<std::array<int16_t, 3>> limiterSliders(int16_t device) {
    FrmEditSat* w = windowOf(device);
    return w ? FamilyControls::faderPositionsOf(w->FaderLim) : std::nullopt;
}

void setLimiterSliders(int16_t device, const std::array<int16_t, 3>& positions) {
    if (FrmEditSat* w = windowOf(device))
        for (size_t f = 0; f < 3; ++f) FamilyControls::setFaderQuietly(w->FaderLim[f], positions[f]);
}

void paintLimiter(int16_t device, int16_t channel) {
    FrmEditSat* w = windowOf(device);
    // Channel 0 has no peak limiter controls. Channels 1 and 2 share one set, so the bytes come
    // from the channel while the controls stay the same.
    if (!w || (channel != 1 && channel != 2)) return;
    const auto& p = params(device);
    showOnOff(w->LabelLimEn, w->ShapeLimEn, !bit(p[size_t(limByte(channel, 1))], 7));
    for (int f = 0; f < 3; ++f) {
        int index = p[size_t(limByte(channel, f))];
        // In the limiter the off flag sits in element 1, not in element 3 as in the compressor,
        // and is removed before the text lookup.
        if (f == 1) index &= 0x7F;
        setTextIfChanged(w->LimText[size_t(f)], limText(f, index));
        if (w->FaderLim[size_t(f)]) w->FaderLim[size_t(f)]->placeKnob();
    }
}

void paintExtIr(int16_t device, int16_t slot) { EditSatDisplay::ShowExtIrSwitch(device, slot); }

}  // namespace editor::ModEditSat::View
