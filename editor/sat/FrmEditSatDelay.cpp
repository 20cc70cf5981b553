// Delay frames of the SAT edit window: whole and fine up-downs, the typed delay, the unit menu.
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/SatHelpers.h"

#include "common/SatParamMap.h"
#include "editor/editwindow/FamilyValues.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/FamilyControls.h"
#include "editor/sat/EditSatTables.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatView.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UCUpDown.h"
#include "platform/ui/Units.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace editor {

using namespace FamilyControls;
using platform::indexed;
using platform::makeCaption;
using platform::makeEntry;
namespace MES = ModEditSat;

namespace {
using SatHelpers::validDevice;
// Channel 0 has frame 0 and every other channel frame 1, so outputs 1 and 2 share one set of delay
// controls.
int16_t frameOf(int16_t channel) { return channel == 0 ? 0 : 1; }
}  // namespace

// Builds the same set of parts twice, index 0 for the input and 1 for the output; the index is
// also the one the handlers receive. The frames in FrameDly must exist before this runs.
void FrmEditSat::createDelayControls() {
    using platform::twipsRect;
    // The input frame stacks its parts; the output frame is one row under the compressor.
    struct Place { int textLeft, textTop, adjLeft, fineLeft, arrowsTop; };
    // Positions are in twips. In the input frame the arrows move a further 630 to the right to
    // leave room for captions: whole at 60 + 630 = 690, fine at 1020 + 630 = 1650. The output
    // arrows stand at 2160 and 2580 as listed.
    const std::array<Place, 2> places{Place{60, 330, 60, 1020, 930}, Place{1080, 360, 2160, 2580, 360}};
    for (int i = 0; i < 2; ++i) {
        QFrame* frame = FrameDly[size_t(i)];
        const Place& at = places[size_t(i)];
        auto* unit = new platform::ClickableLabel(frame);
        unit->setObjectName(indexed("LabelUnitDelay", i));
        unit->setText(QStringLiteral("DELAY [ms]"));
        unit->setGeometry(twipsRect(60, 30, 1300, 240));
        unit->setHandCursor(true);
        LabelUnitDelay[size_t(i)] = unit;
        connect(unit, &platform::ClickableLabel::clicked, this, [this, i] { LabelUnitDelay_Click(int16_t(i)); });

        TextDly[size_t(i)] = makeEntry(frame, indexed("TextDly", i), at.textLeft, at.textTop, 900, 270);
        TextDly[size_t(i)]->setText(QStringLiteral("0.000"));
        new NumericEntryFilter(TextDly[size_t(i)], 1, [this, i] { TextDly_Enter(int16_t(i)); });

        auto* whole = new platform::UCUpDown(frame, platform::UCUpDown::Look::Vertical);
        whole->setObjectName(indexed("UpDownDlyA", i));
        whole->setGeometry(twipsRect(at.adjLeft + (i == 0 ? 630 : 0), at.arrowsTop, 270, 330));
        // Both outputs use these one pair of arrows, so the limit asked for channel 1 serves
        // channel 2 as well.
        whole->SetRange(0, MES::delayWholeLimit(i == 0 ? 0 : 1), 0);
        auto* fine = new platform::UCUpDown(frame, platform::UCUpDown::Look::Vertical);
        fine->setObjectName(indexed("UpDownDlyF", i));
        fine->setGeometry(twipsRect(at.fineLeft + (i == 0 ? 630 : 0), at.arrowsTop, 270, 330));
        // The fine part has 48 positions, 0 to 47.
        fine->SetRange(0, 47, 0);
        UpDownDlyA[size_t(i)] = whole;
        UpDownDlyF[size_t(i)] = fine;
        // Input: each caption left of its arrows; output: above them.
        const int captionTop = at.arrowsTop + (i == 0 ? 45 : -300);
        // The input caption ends at 60 + 600 = 660, just short of its arrows at 690. On the output
        // a width of 420 is exactly the distance from 2160 to 2580, so the two captions meet
        // without overlapping.
        const int captionWidth = i == 0 ? 600 : 420;
        makeCaption(frame, indexed("LabelDlyAdj", i), QStringLiteral("Adj"), at.adjLeft, captionTop, captionWidth, 240);
        makeCaption(frame, indexed("LabelDlyFine", i), QStringLiteral("Fine"), at.fineLeft, captionTop, captionWidth, 240);
        // The arrows report only the user's steps; code sets them with SetValueClamped().
        connect(whole, &platform::UCUpDown::UpDownClick, this, [this] { UpDownDly_Change(); });
        // Whole and fine steps share one handler and pass no index, because the delay of the
        // channel is sent as a whole.
        connect(fine, &platform::UCUpDown::UpDownClick, this, [this] { UpDownDly_Change(); });
    }
    // Exists in the input frame alone and starts out empty.
    LabelDelayGroup = makeCaption(FrameDly[0], "LabelDelayGroup", QString(), 60, 1380, 1880, 240);
    LabelDelayGroup->setToolTip(QStringLiteral("Group delay"));
}

// Sends the delay of the channel, then carries it to linked devices. No value is passed in, so
// callers must have brought the controls or the stored bytes up to date first.
void FrmEditSat::LoadDLY_SAT(int16_t device, int16_t channel) {
    MES::SendDelay_SAT(device, channel);
    MES::LinkDelay_SAT(device, channel);
}

void FrmEditSat::UpDownDly_Change() {
    // Checked before the current device is changed, so steps during a suppressed phase leave no
    // trace.
    if (globals().SuppressControlEvents == -1) return;
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device)) return;
    LoadDLY_SAT(device, EditState::editChannel(device));
}

// Turns typed text into whole and fine steps, stores them, moves the arrows and sends. The index
// picks the text box, while the delay itself belongs to the channel being edited.
void FrmEditSat::TextDly_Enter(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    const int16_t channel = EditState::editChannel(device);
    if (!validDevice(device) || index < 0 || index > 1 || !MES::validChannel(channel)) return;
    // The text is read in the unit the device is shown in, so the same digits give another delay
    // after the unit was switched. An empty result means the text was refused.
    const std::optional<MES::DelaySteps> delay =
        MES::DelayEntry(TextDly[size_t(index)]->text(), channel, MES::delayUnit(device));
    if (!delay) {
        MES::ShowWrongValue();
        // Painting the delay again replaces the refused text, and nothing is stored or sent.
        MES::ShowDelay_SAT(device, channel);
        return;
    }
    // What is typed replaces a delay beyond the up-downs even where they already stand at its end.
    FamilyValues::storeDelay(SatHelpers::params(device).data(), common::SatParam::delayBytes(channel), *delay);
    // The arrows follow the stored delay before the send. Being set by code they report no step,
    // so LoadDLY_SAT() runs once, from the line below.
    MES::View::setDelayUpDowns(device, frameOf(channel), delay->whole, delay->fine);
    LoadDLY_SAT(device, channel);
}

// Opens the unit menu with the present unit; the choice arrives later in DelayItemSelected().
void FrmEditSat::LabelUnitDelay_Click(int16_t index) {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (!validDevice(device) || index < 0 || index > 1) return;
    // The popup needs screen coordinates, so a point 60 twips in and 400 down in the frame is
    // mapped to the screen.
    const QPoint at = FrameDly[size_t(index)]->mapToGlobal(QPoint(platform::twips(60), platform::twips(400)));
    EditState::hooks().popupDelayUnitMenu(device, MES::delayUnit(device), at);
}

// Works on the CurrentDevice that the click on the unit label has set. The unit is a matter of the
// view, so neither the stored delay nor the unit's settings are changed here.
void FrmEditSat::DelayItemSelected(int16_t index) {
    const int16_t device = EditState::state().CurrentDevice;
    ViewStates::EditViewState* view = ViewStates::record(device);
    if (!view || index < 0 || index > 1) return;
    // Written before the two calls below: they are given no unit of their own and have to find the
    // new one through the device.
    view->ViewWords[ViewStates::kDelayUnitWord] = index;
    MES::View::paintDelayUnitCaptions(device, MES::delayUnitCaption(device));
    MES::ShowDelay_SAT(device, EditState::editChannel(device));
}

}  // namespace editor
