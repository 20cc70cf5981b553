// PEQ band controls of the SAT edit window: the shape menu, the typed gain, frequency and Q, the
// Q arrows, band and section bypass, FLAT, the fader knobs and the band handles on the graph.
//
// Code that puts a value on a band control never runs that control's handler (the slider and the
// Q arrows report only what the user does), and each handler applies the band exactly once: a
// shape pick, a typed value or one step of a drag is one command 5 to the unit, plus one to each
// linked unit per shared link bit.
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/SatHelpers.h"

#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SatResponses.h"
#include "editor/sat/EditSatDisplay.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatPeq.h"
#include "editor/editwindow/PeqStrip.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/dsp/DeviceFilters.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace editor {

namespace MES = ModEditSat;
using FamilyControls::NumericEntryFilter;

namespace {
namespace SatParam = common::SatParam;

using platform::setTextIfChanged;

using platform::setEnabledIfChanged;

constexpr int16_t kSliderZeroDb = 31;
constexpr std::array<int16_t, 4> kFirstBand{0, 10, 41, 51};
constexpr std::array<int16_t, 4> kLastBand{9, 40, 50, 58};

using SatHelpers::params;
using SatHelpers::validDevice;
bool validBand(int16_t b) { return b >= 0 && b <= MES::kLastPeqBand; }

// The channel a band's procedures take: 0 for the input bands whatever page is shown (they are on
// screen only on an input-side page), the output shown for the output bands; none for an output
// band while an input page is shown.
std::optional<int16_t> channelOfBand(int16_t device, int16_t b) {
    if (!validBand(b)) return std::nullopt;
    if (b < MES::kFirstOutputPeqBand) return int16_t(0);
    const int16_t channel = EditState::editChannel(device);
    if (channel == 1 || channel == 2) return channel;
    return std::nullopt;
}

using FamilyControls::setSliderQuietly;

int storedFrequency(int16_t device, int16_t b, int16_t channel) {
    const std::array<uint8_t, 5> bytes = MES::peqBandBytes(device, b, channel);
    return platform::dsp::PeqFrequencyFromBytes(bytes[1], bytes[2]);
}

using SatHelpers::toggleBit;

// The device and channel of band b for a handler, the window's device made current first; none
// while the band is not on screen.
struct EditedBand {
    int16_t device;
    int16_t channel;
};
std::optional<EditedBand> editedBand(FrmEditSat& window, int16_t b) {
    window.SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const std::optional<int16_t> channel = channelOfBand(device, b);
    if (!validDevice(device) || !channel) return std::nullopt;
    return EditedBand{device, *channel};
}

// The picture a knob rests on when it loses the focus, by its band's shape; none: a knob of the
// page not shown, or of a shape with no rule, keeps the one it has.
std::optional<platform::KnobFader::Look> restingLook(int16_t device, int16_t b) {
    if (!validBand(b) || !validDevice(device)) return std::nullopt;
    const int16_t channel = EditState::editChannel(device);
    const bool outputBand = b >= MES::kFirstOutputPeqBand;
    if (outputBand != (channel != 0)) return std::nullopt;
    return PeqStrips::restingLook(MES::peqShape(device, b, outputBand ? channel : int16_t(0)));
}

}  // namespace

void FrmEditSat::createPeqControls() {
    for (int16_t b = 0; b <= MES::kLastPeqBand; ++b) {
        const size_t i = size_t(b);
        connect(LblEQType[i], &platform::ClickableLabel::clicked, this, [this, b] { LblEQType_Click(b); });
        new NumericEntryFilter(TxtEqGain[i], 1, [this, b] { TxtEqGain_Enter(b); });
        new NumericEntryFilter(TxtEqFreq[i], 1, [this, b] { TxtEqFreq_Enter(b); });
        new NumericEntryFilter(TxtEqQ[i], 1, [this, b] { TxtEqQ_Enter(b); });
        connect(UDEqQ[i], &platform::UCUpDown::UpDownClick, this, [this, b] { UDEqQ_Change(b); });
        connect(LblEQsByp[i], &platform::ClickableLabel::clicked, this, [this, b] { LblEQsByp_Click(b); });

        // Position 1 is the top (+15 dB): the Up key goes there.
        Slider2[i]->setInvertedControls(true);
        Slider2[i]->setPageStep(2);
        connect(Slider2[i], &QSlider::actionTriggered, this, [this, b](int) { Slider2_Change(b); });
        platform::KnobFader* fader = FaderEq[i];
        wireKnob(fader, [this, b] { ImgEQGain_MouseMove(b); });
        connect(fader, &platform::KnobFader::knobPressed, this, [this, b] { ImgEQGain_MouseDown(b); });
        fader->setFocusOutLook([this, b] { return restingLook(m_device, b); });
        connect(ImgEQGain[i], &platform::ClickableLabel::doubleClicked, this, [this, b] { ImgEQGain_DblClick(b); });

        platform::ClickableLabel* handle = Label5[i];
        connect(handle, &platform::ClickableLabel::pressed, this, [this, b](Qt::MouseButton, QPoint p) {
            m_handlePressX = PeqStrips::handlePressX(peqStrip(b), p);
            Label5_MouseDown(b);
        });
        connect(handle, &platform::ClickableLabel::moved, this,
                [this, b](Qt::MouseButtons, QPoint p) { Label5_MouseMove(b, p.x(), p.y()); });
        connect(handle, &platform::ClickableLabel::released, this, [this, b](Qt::MouseButton, QPoint) { Label5_MouseUp(b); });
    }
    for (int16_t s = 0; s < 4; ++s) {
        connect(LabelEqByp[size_t(s)], &platform::ClickableLabel::clicked, this, [this, s] { LabelEqByp_Click(s); });
        connect(LabelEqFlat[size_t(s)], &platform::ClickableLabel::clicked, this, [this, s] { LabelEqFlat_Click(s); });
    }
}

// ---- What the band procedures read and show -------------------------------------------------

std::optional<MES::PeqControls> FrmEditSat::peqControls(int16_t b) const {
    return validBand(b) ? PeqStrips::controlsOf(peqStrip(b)) : std::nullopt;
}

void FrmEditSat::setPeqControls(int16_t b, const MES::PeqControls& controls) {
    if (validBand(b)) PeqStrips::setControls(peqStrip(b), controls);
}

PeqStrips::PeqStrip FrmEditSat::peqStrip(int16_t b) const {
    const size_t i = size_t(b);
    return {LblEQType[i], FaderEq[i], TxtEqGain[i], TxtEqFreq[i], TxtEqQ[i], UDEqQ[i], ShapeEQSByps[i], LblEQsByp[i], Label5[i]};
}

const graphs::GraphScale& FrmEditSat::handleScale() {
    const graphs::SatGraphSettings* view = graphs::graphSettings(m_device);
    const std::array<int, 5> key{view ? view->SatGraphZoom : -1, view ? view->SatGraphShift : -1, Picture1->width(),
                                 Picture1->height(), m_device};
    if (key != m_handleScaleKey) {
        m_handleScale = ownScale(0);
        m_handleScaleKey = key;
    }
    return m_handleScale;
}

void FrmEditSat::paintPeqBand(int16_t b, const MES::PeqLook& look) {
    if (validBand(b)) PeqStrips::paint(peqStrip(b), look);
}

void FrmEditSat::paintPeqBandBypass(int16_t b, bool bypassed) {
    if (validBand(b)) PeqStrips::paintBypass(peqStrip(b), bypassed);
}

void FrmEditSat::paintEqSection(int16_t s, int16_t channel, int16_t page, bool bypassed) {
    if (s < 0 || s > 3 || !validDevice(m_device)) return;
    (void)page;
    // Switch 3 serves both outputs: it shows only the output on screen, and the page change
    // shows the other one's state when it comes.
    const int16_t shownChannel = EditState::editChannel(m_device);
    if (s < 3 || channel == shownChannel) {
        setTextIfChanged(LabelEqByp[size_t(s)], bypassed ? QStringLiteral("OFF") : QStringLiteral("ON"));
        platform::showSwitchLook(ShapeEqByp[size_t(s)], !bypassed);
    }
    // The handles follow the section's bit; those of the page on screen stay the ones shown.
    EditSatDisplay::UpdateCursorView_SAT(m_device, shownChannel, EditState::editPage(m_device));
}

// ---- Applying a band -----------------------------------------------------------------------

void FrmEditSat::LoadPEQ_SAT(int16_t device, int16_t b, int16_t channel) {
    MES::SendPeqBand_SAT(device, b, channel);
    graphs::ComputeSatPeqBandResponse(device, b, channel);
    graphs::RefreshGraph(device, channel);
    MES::LinkPeqBand_SAT(device, b, channel);
}

void FrmEditSat::LblEQType_Click(int16_t b) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    QMenu* menu = EditState::hooks().shapeMenu();
    const QList<QAction*> items = menu ? menu->actions() : QList<QAction*>{};
    if (items.size() >= 17)
        for (int n : {1, 2, 4, 5, 7, 8, 10, 11, 14, 15, 16}) items[n]->setVisible(true);
    MES::state().PopupControlIndex = b;
    const std::optional<int16_t> channel = channelOfBand(device, b);
    if (!validDevice(device) || !channel || items.size() < 17) return;
    items[13]->setVisible(false);
    // A band holding "Ext" (or a byte past the table) has no item: the menu opens unmarked.
    const int shape = MES::peqShape(device, b, *channel);
    for (int n = 0; n <= 16; ++n) {
        items[n]->setCheckable(true);
        items[n]->setChecked(n == shape);
    }
    menu->popup(LblEQType[size_t(b)]->mapToGlobal(QPoint(0, LblEQType[size_t(b)]->height())));
}

void FrmEditSat::PeqTypeSelectedItem(int16_t shape) {
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t b = MES::state().PopupControlIndex;
    const std::optional<int16_t> channel = channelOfBand(device, b);
    if (!validDevice(device) || device != m_device || !channel || shape < 0 || shape > 16) return;
    PeqStrips::startShape(peqStrip(b), storedFrequency(device, b, *channel));
    params(device)[size_t(MES::peqByte(b, *channel, 0))] = uint8_t(shape);
    setTextIfChanged(LblEQType[size_t(b)], MES::peqShapeName(shape));
    LoadPEQ_SAT(device, b, *channel);
    SetFaderMarkPeq(b);
}

// ---- Typed values and the Q arrows ------------------------------------------------------------

void FrmEditSat::TxtEqGain_Enter(int16_t b) {
    const std::optional<EditedBand> edited = editedBand(*this, b);
    if (edited && PeqStrips::enterGain(peqStrip(b), params(edited->device)[size_t(MES::peqByte(b, edited->channel, 4))]))
        LoadPEQ_SAT(edited->device, b, edited->channel);
}

void FrmEditSat::TxtEqFreq_Enter(int16_t b) {
    const std::optional<EditedBand> edited = editedBand(*this, b);
    if (edited && PeqStrips::enterFrequency(peqStrip(b), storedFrequency(edited->device, b, edited->channel)))
        LoadPEQ_SAT(edited->device, b, edited->channel);
}

void FrmEditSat::TxtEqQ_Enter(int16_t b) {
    const std::optional<EditedBand> edited = editedBand(*this, b);
    if (edited && PeqStrips::enterQ(peqStrip(b), MES::peqShape(edited->device, b, edited->channel),
                                    params(edited->device)[size_t(MES::peqByte(b, edited->channel, 3))]))
        LoadPEQ_SAT(edited->device, b, edited->channel);
}

void FrmEditSat::UDEqQ_Change(int16_t b) {
    if (globals().SuppressControlEvents == -1) return;
    const std::optional<EditedBand> edited = editedBand(*this, b);
    if (!edited) return;
    const auto [device, channel] = *edited;
    LoadPEQ_SAT(device, b, channel);
}

// ---- Band and section bypass, FLAT --------------------------------------------------------------

void FrmEditSat::LblEQsByp_Click(int16_t b) {
    const std::optional<EditedBand> edited = editedBand(*this, b);
    if (!edited) return;
    const auto [device, channel] = *edited;
    toggleBit(params(device)[size_t(MES::peqByte(b, channel, 4))], 7);
    MES::ShowPeqBandBypass_SAT(device, b, channel);
    LoadPEQ_SAT(device, b, channel);
}

void FrmEditSat::LabelEqByp_Click(int16_t s) {
    if (globals().SuppressControlEvents == -1) return;
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    // Switches 0..2 belong to the input-side pages, switch 3 to the output shown.
    if (!validDevice(device) || s < 0 || s > 3 || (s == 3) != (channel == 1 || channel == 2)) return;
    platform::ClickableLabel* label = LabelEqByp[size_t(s)];
    label->setCursor(Qt::BusyCursor);
    auto& p = params(device);
    if (s < 3) toggleBit(p[SatParam::InputEqBypass], s);
    else toggleBit(p[SatParam::OutputEqBypass], int16_t(channel - 1));
    MES::SendEqBypass_SAT(device, s, channel);
    graphs::RefreshGraph(device, channel);
    MES::LinkEqBypass_SAT(device, s, channel);
    label->setHandCursor(true);
}

void FrmEditSat::LabelEqFlat_Click(int16_t s) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || s < 0 || s > 3) return;
    platform::showSwitchLook(ShapeEqFlat[size_t(s)], true);
    if (PeqStrips::askFlat()) SetPeqFlat_SAT(device, s, EditState::editChannel(device));
    platform::showSwitchLook(ShapeEqFlat[size_t(s)], false);
}

void FrmEditSat::SetPeqFlat_SAT(int16_t device, int16_t s, int16_t channel) {
    int16_t first, last;
    if (channel == 1 || channel == 2) {
        if (s != 3) return;
        first = kFirstBand[3];
        last = kLastBand[3];
    } else if (channel == 0 && s >= 0 && s <= 2) {
        first = kFirstBand[size_t(s)];
        last = kLastBand[size_t(s)];
    } else {
        return;
    }
    for (int16_t b = first; b <= last; ++b) {
        {
            platform::FlagScope quiet(globals().SuppressControlEvents, -1);
            // A filter without a gain cannot be flattened: it is bypassed instead.
            const int shape = MES::peqShape(device, b, channel);
            if (shape >= 7 && shape <= 16) params(device)[size_t(MES::peqByte(b, channel, 4))] |= 0x80;
            setSliderQuietly(Slider2[size_t(b)], kSliderZeroDb);
        }
        MES::SendPeqBand_SAT(device, b, channel);
        graphs::ComputeSatPeqBandResponse(device, b, channel);
        MES::LinkPeqBand_SAT(device, b, channel);
    }
    SetFaderMarkPeq(first);
    graphs::RefreshGraph(device, channel);
}

// ---- Fader knobs --------------------------------------------------------------------------------

void FrmEditSat::ImgEQGain_MouseDown(int16_t b) {
    if (!validBand(b)) return;
    SetFaderMarkPeq(b);
    FaderEq[size_t(b)]->setLook(platform::KnobFader::Look::Selected);
}

void FrmEditSat::ImgEQGain_MouseMove(int16_t b) {
    if (!validBand(b)) return;
    const int16_t device = EditState::state().CurrentDevice;
    const std::optional<int16_t> channel = channelOfBand(device, b);
    if (!validDevice(device) || !channel) return;
    TxtEqGain[size_t(b)]->setText(MES::peqGainText(int16_t(Slider2[size_t(b)]->value())));
    LoadPEQ_SAT(device, b, *channel);
}

void FrmEditSat::ImgEQGain_DblClick(int16_t b) {
    const std::optional<EditedBand> edited = editedBand(*this, b);
    if (!edited) return;
    const auto [device, channel] = *edited;
    setSliderQuietly(Slider2[size_t(b)], kSliderZeroDb);
    LoadPEQ_SAT(device, b, channel);
}

void FrmEditSat::Slider2_Change(int16_t b) {
    if (globals().SuppressControlEvents == -1 || !validBand(b)) return;
    QSlider* slider = Slider2[size_t(b)];
    setSliderQuietly(slider, slider->sliderPosition());
    const int16_t device = EditState::state().CurrentDevice;
    const std::optional<int16_t> channel = channelOfBand(device, b);
    if (!validDevice(device) || !channel) return;
    LoadPEQ_SAT(device, b, *channel);
}

void FrmEditSat::Slider2_GotFocus(int16_t b) {
    if (validBand(b)) FaderEq[size_t(b)]->setLook(platform::KnobFader::Look::Selected);
}

void FrmEditSat::Slider2_LostFocus(int16_t b) {
    if (const std::optional<platform::KnobFader::Look> look = restingLook(m_device, b)) FaderEq[size_t(b)]->setLook(*look);
}

// ---- Band handles on the graph --------------------------------------------------------------------

void FrmEditSat::Label5_MouseDown(int16_t b) {
    SetCurrentDeviceFromWindow();
    if (!validBand(b)) return;
    EditState::state().DragActive = -1;
    PeqStrips::showReadout(LblFreqGain, TxtEqFreq[size_t(b)]->text(), TxtEqGain[size_t(b)]->text());
    SetFaderMarkPeq(b);
    FaderEq[size_t(b)]->setLook(platform::KnobFader::Look::Selected);
}

void FrmEditSat::Label5_MouseMove(int16_t b, double x, double y) {
    if (EditState::state().DragActive != -1 || !validBand(b)) return;
    const int16_t device = EditState::state().CurrentDevice;
    const std::optional<int16_t> channel = channelOfBand(device, b);
    if (!validDevice(device) || !channel) return;
    if (PeqStrips::dragHandle(peqStrip(b), LblFreqGain, handleScale(), MES::peqShape(device, b, *channel), x, y,
                             m_handlePressX))
        LoadPEQ_SAT(device, b, *channel);
}

void FrmEditSat::Label5_MouseUp(int16_t) {
    EditState::state().DragActive = 0;
    LblFreqGain->hide();
}

}  // namespace editor
