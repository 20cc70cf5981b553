// Hard-limiter and makeup faders of the output pages with their entries, and the L/H link box.
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/SatHelpers.h"

#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/SectionControls.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/ModEditSat.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/KnobFader.h"
#include "platform/ui/Layout.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Units.h"

#include <QCheckBox>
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
namespace MES = ModEditSat;

namespace {
namespace SatParam = common::SatParam;
namespace Info = common::Info;

constexpr std::array<int16_t, 2> kHLimMax{MES::kHardLimiterFaderMax, MES::kMakeupFaderMax};

using SatHelpers::validDevice;
using SatHelpers::outputChannel;

// What the box shows for a fader position: the level of the step, or the makeup in dB.
QString hLimTextOf(int16_t control, int position) {
    if (control == 0) return MES::hardLimiterText(position - 1);
    return MES::decimalText((MES::kMakeupFaderMax - position) / 100.0);
}

}  // namespace

void FrmEditSat::createHardLimiterControls() {
    // The hard limiter's fader in its own frame, the makeup's straight in its section.
    const std::array<QWidget*, 2> parents{FrameCmpPar[15], FrameParamCover[1]};
    const std::array<int, 2> lefts{37, 217};
    // Both knobs travel from 750 to 2710 twips of their section, over the entry and the lamp. The
    // hard limiter's frame starts 600 down the section: its fader starts at the frame's top with a
    // shorter lead above the travel, so no part of it lies above the frame.
    const std::array<int, 2> tops{0, 350};
    const std::array<int, 2> leads{150, 400};
    for (int i = 0; i < 2; ++i) {
        platform::KnobFader* fader = makeFader(parents[size_t(i)], indexed("SliderHLim", i), indexed("HLimSl", i),
                                               lefts[size_t(i)], kHLimMax[size_t(i)]);
        const int lead = leads[size_t(i)];
        fader->setGeometry(platform::twipsRect(lefts[size_t(i)], tops[size_t(i)], 540, 2600 - 400 + lead));
        fader->setTravel(lead, 1960, kHLimMax[size_t(i)]);
        FaderHLim[size_t(i)] = fader;
        SliderHLim[size_t(i)] = fader->Slider;
        HLimSl[size_t(i)] = fader->Knob;
        HLimText[size_t(i)] = makeEntry(FrameParamCover[size_t(i)], indexed("HLimText", i), 180, 2900, 615, 255);
        new NumericEntryFilter(HLimText[size_t(i)], 1, [this, i] { HLimText_Enter(int16_t(i)); });
        wireKnob(fader, [this, i] { HLimSl_MouseMove(int16_t(i)); });
        // actionTriggered comes from the user's keys and clicks only, never from setValue().
        connect(SliderHLim[size_t(i)], &QSlider::actionTriggered, this,
                [this, i](int) { SliderHLim_Change(int16_t(i)); });
    }
    HLimText[0]->setToolTip(QStringLiteral("Thr [dBfs]"));
    HLimText[1]->setToolTip(QStringLiteral("Gain [dB]"));
    // The limiting lamp sits between the entry and its caption.
    ImageLedLim[3]->move(ImageLedLim[3]->x(), platform::twips(3210));
    // clicked comes from the user only; code sets the box with SuppressControlEvents held.
    connect(CheckLHLink, &QCheckBox::clicked, this, [this](bool) { CheckLHLink_Click(); });
}

void FrmEditSat::configHLimFader(int16_t device, int16_t channel, int16_t control) {
    if (control != 0 || !validDevice(device) || !outputChannel(channel)) return;
    if (Devices::record(device).Kind != 6) return;
    const uint8_t mode = DeviceImages::state().SatInfoBlocks[size_t(device)][Info::OutputMode];
    const MES::HardLimiterFloor floor = MES::hardLimiterFloor(device);
    const int least = mode == 1 || channel == 1 ? floor.low : floor.high;
    QSlider* slider = SliderHLim[0];
    // An output mode without a floor still stores the step: this model's Send leaves it here.
    if (least >= 0 && slider->value() < least + 1) {
        const QSignalBlocker block(slider);
        slider->setValue(least + 1);
    }
    DeviceImages::state().SatParams[size_t(device)][size_t(SatParam::HardLimiter + channel - 1)] =
        uint8_t(slider->value() - 1);
}

void FrmEditSat::LoadHLIM_SAT(int16_t device, int16_t channel, int16_t control) {
    MES::SendHardLimiter_SAT(device, channel, control);
    MES::LinkHardLimiter_SAT(device, channel, control);
}

void FrmEditSat::CheckLHLink_Click() {
    if (globals().SuppressControlEvents == -1) return;
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || !outputChannel(channel)) return;
    if (CheckLHLink->isChecked()) {
        const platform::Answer answer = platform::showMessage(
            QStringLiteral("Link function will copy the low output Makeup Gain to high output, do you want to continue?"),
            QStringLiteral("L/H Link"), platform::Buttons::YesNo);
        if (answer != platform::Answer::Yes) {
            platform::FlagScope quiet(globals().SuppressControlEvents, -1);
            CheckLHLink->setChecked(false);
            return;
        }
    }
    LoadHLIM_SAT(device, channel, 1);
}

void FrmEditSat::SliderHLim_Change(int16_t index) {
    if (index < 0 || index > 1) return;
    SetCurrentDeviceFromWindow();
    QSlider* slider = SliderHLim[size_t(index)];
    {
        const QSignalBlocker block(slider);
        slider->setValue(slider->sliderPosition());
    }
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || !outputChannel(channel)) return;
    configHLimFader(device, channel, index);
    LoadHLIM_SAT(device, channel, index);
}

void FrmEditSat::HLimText_Enter(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || index < 0 || index > 1 || !outputChannel(channel)) return;
    QLineEdit* box = HLimText[size_t(index)];
    QSlider* slider = SliderHLim[size_t(index)];
    const std::optional<MES::Entry> entry =
        index == 0 ? MES::HardLimiterEntry(box->text()) : MES::MakeupEntry(box->text());
    if (!entry) {
        MES::ShowWrongValue();
        box->setText(hLimTextOf(index, slider->value()));
        return;
    }
    if (entry->clampedText) box->setText(*entry->clampedText);
    {
        const QSignalBlocker block(slider);
        slider->setValue(index == 0 ? entry->index + 1 : MES::kMakeupFaderMax - entry->index);
    }
    // What is typed replaces a step or makeup beyond the fader even where the fader does not move.
    auto& p = SatHelpers::params(device);
    const int o = channel - 1;
    if (index == 1) {
        p[size_t(SatParam::MakeupTenths + o)] = uint8_t(entry->index / 10);
        p[size_t(SatParam::MakeupHundredths + o)] = uint8_t(entry->index % 10);
    } else if (Devices::record(device).Kind != 6) {
        p[size_t(SatParam::HardLimiter + o)] = uint8_t(entry->index);
    }
    configHLimFader(device, channel, index);
    LoadHLIM_SAT(device, channel, index);
}

void FrmEditSat::HLimSl_MouseMove(int16_t index) {
    if (index < 0 || index > 1) return;
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || !outputChannel(channel)) return;
    configHLimFader(device, channel, index);
    LoadHLIM_SAT(device, channel, index);
}

}  // namespace editor
