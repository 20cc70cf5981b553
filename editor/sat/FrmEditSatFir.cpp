// The FIR buttons of the SAT edit window: on/off of each FIR, and the FIR menu that opens the FIR
// wizard, the FIR import windows or saves a FIR to a *.saf file.
#include "editor/sat/FrmEditSat.h"

#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ModEditSatXover.h"
#include "editor/sat/SafFile.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/FrmMaxWinOpen.h"
#include "platform/ui/UCButton.h"

#include <QTimer>

namespace editor {

namespace SatParam = common::SatParam;
// Flips one enable bit in the parameter image, then sends it, redraws the graph and passes it to
// linked devices. Buttons 0 and 1 are the input FIRs, with target 0 and the index as FIR number.
void FrmEditSat::UCBtnFirEn_Click(int16_t index) {
    if (index < 0 || index > 2) return;
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (device < 1 || device > kMaxDevices) return;
    const int16_t channel = EditState::editChannel(device);
    // A set bit is a FIR switched off. The output button toggles the output of the page shown.
    int byte = SatParam::InputFirEnable, bit = index, target = 0, fir = index;
    // For button 2 the channel decides: on output 2 it is bit 1 of the output byte, target 2 and
    // FIR 0. On any other page than the two outputs the click is dropped.
    if (index == 2) {
        if (channel != 1 && channel != 2) return;
        byte = SatParam::OutputFirEnable;
        bit = channel - 1;
        target = channel;
        fir = 0;
    }
    // A reference into the image, so the assignment below is what stores the new state.
    uint8_t& value = DeviceImages::state().SatParams[size_t(device)][size_t(byte)];
    ParamBytes::SetBitInBytes(int16_t(bit), int16_t(1 - ParamBytes::TestBit(int16_t(bit), 0, 0, 0, value)), 0, 0, 0,
                              value);
    // SetBitInBytes() leaves its result in the shared buffer. The value went in as the last of
    // four bytes, so it is fetched from place 3, before another call can reuse the buffer.
    value = ParamBytes::state().CmdParamBuffer[3];
    ModEditSat::SendFirEnable_SAT(device, int16_t(target), int16_t(fir));
    graphs::RefreshGraph(device, channel);
    ModEditSat::LinkFirEnable_SAT(device, int16_t(target), int16_t(fir));
}

// Notes which button opened the menu, because the later choice carries just the menu entry.
// FirMenuItemSelected() and the timer read these notes.
void FrmEditSat::UCBtnFirMenu_Click(int16_t index) {
    if (index < 0 || index > 2) return;
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    auto& s = ServiceWindows::state();
    s.FirMenuSelector = index;
    if (index < 2) {
        s.FirInputSet = index;
        s.FirOutputChannel = 0;
    } else {
        // FirInputSet keeps its former value here, as the output button has no input set to name.
        s.FirOutputChannel = EditState::editChannel(device);
    }
    platform::UCButton* button = UCBtnFirMenu[size_t(index)];
    // Opens at the lower left corner of the button; the last argument tells an input menu from the
    // output one.
    ServiceWindows::hooks().popupFirMenu(button->mapToGlobal(QPoint(0, button->height())), index < 2);
}

void FrmEditSat::FirMenuItemSelected(int16_t index) {
    auto& s = ServiceWindows::state();
    const int16_t device = EditState::state().CurrentDevice;
    switch (index) {
    case 0:
        // The wizard opens once the popup menu has closed.
        s.FirWizardPending = 1;
        // The wait of 50 ms lets the popup go first; TimerMenuFir_Timer() then opens the wizard if
        // the pending mark is still set.
        TimerMenuFir->setInterval(50);
        TimerMenuFir->start();
        break;
    case 1: {
        bool shown;
        {
            // The busy flag covers the import window and is back before a message or the graph
            // follows.
            platform::FlagScope busy(ModTxRx::state().CommBusy[0], -1);
            shown = s.FirMenuSelector == 2 ? ServiceWindows::show(ServiceWindows::Window::FirImportOutput) : ServiceWindows::show(ServiceWindows::Window::FirImportInput);
        }
        if (!shown) {
            platform::showMaxWinOpen(globals().LanguageFlag, this);
            return;
        }
        // Redraws with the channel noted when the menu was opened, which is 0 for the input FIRs.
        graphs::RefreshGraph(device, s.FirOutputChannel);
        break;
    }
    case 2:
        SaveFIRToPC_SAT(device, EditState::editChannel(device), s.FirInputSet);
        break;
    default:
        break;
    }
}

void FrmEditSat::TimerMenuFir_Timer() {
    // A QTimer repeats unless told otherwise, so it is stopped first to make this a single run.
    TimerMenuFir->stop();
    auto& s = ServiceWindows::state();
    if (s.FirWizardPending != 1) return;
    // Cleared before the wizard is shown, so a further timeout returns at the check above and does
    // not open it twice.
    s.FirWizardPending = 0;
    bool shown;
    {
        platform::FlagScope busy(ModTxRx::state().CommBusy[0], -1);
        shown = ServiceWindows::show(ServiceWindows::Window::FirWizard);
    }
    if (!shown) {
        platform::showMaxWinOpen(globals().LanguageFlag, this);
        return;
    }
    graphs::RefreshGraph(EditState::state().CurrentDevice, s.FirOutputChannel);
}

void FrmEditSat::SaveFIRToPC_SAT(int16_t device, int16_t channel, int16_t inputSet) {
    SafFile::SaveFIRToPC_SAT(device, channel, inputSet);
}

}  // namespace editor
