// The wizard file: the impulse response, the unit's EQ target and the calculation parameters
// saved on closing and read back by "Recall from PC".
#include "editor/firwizard/FrmWizardFIR.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/CalcParams.h"
#include "editor/firwizard/UCWizard.h"
#include "editor/firwizard/WizardFile.h"
#include "editor/firwizard/WizardMessages.h"
#include "editor/firwizard/WizardState.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/WholeFile.h"

#include <algorithm>

namespace editor::firwizard {

namespace {

WizardState& ws() { return WizardModule::state(); }

// Saved and opened under one extension; the open dialog also lists the other one files of this
// kind have carried.
platform::FileRequest wizardRequest(bool save) {
    platform::FileRequest request;
    request.save = save;
    request.filter = save ? QStringLiteral("file program (*.Wzn)|*.wzn")
                          : QStringLiteral("file program (*.Wzn)|*.wzn|file program (*.Wiz)|*.wiz");
    request.filterIndex = 0;
    request.folder = programFile("Project");
    return request;
}

// Both entry points test this before indexing FirEqTargets with the device number: 0 and negative
// numbers are refused, and the highest number accepted is kDeviceSlots - 1.
bool deviceValid(int16_t device) { return device >= 1 && device < int16_t(kDeviceSlots); }

}  // namespace

// Returns without a word when there is no usable device, when nothing has been measured or opened
// yet, or when the dialog is cancelled; a failed write is reported.
void FrmWizardFIR::SaveWizardFile() {
    const WizardState& s = ws();
    const int16_t device = EditState::state().CurrentDevice;
    if (!deviceValid(device) || s.MeasuredIr.empty()) return;
    const std::optional<platform::FileChoice> choice = platform::fileDialogs().show(wizardRequest(true));
    if (!choice) return;
    WizardFile::Contents c;
    // The response goes in as measured, before windowing. WinLenStep is saved beside it, so
    // opening the file can window the same samples again.
    c.ir = s.MeasuredIr;
    c.target = DeviceImages::state().FirEqTargets[size_t(device)];
    c.Precision = s.Precision;
    c.MaxFreq = s.MaxFreq;
    c.SmoothCode = s.SmoothCode;
    c.LatencyMs = s.LatencyMs;
    c.FirMode = s.FirMode;
    c.TapsChoice = s.TapsChoice;
    c.MinFreq = s.MinFreq;
    c.WinLenStep = s.WinLenStep;
    c.MaxBoostCode = s.MaxBoostCode;
    c.ZeroAdjustDb = s.ZeroAdjustDb;
    if (!platform::writeFileWhole(choice->path, WizardFile::encode(c)))
        warn("The file could not be written.", "无法写入文件.", "Wizard Exit", "退出向导");
}

// True means the response was drawn and the state now holds the file's values. False covers no
// usable device, a cancelled dialog, an unreadable file and a response that could not be shown.
bool FrmWizardFIR::OpenWizardFile() {
    const int16_t device = EditState::state().CurrentDevice;
    if (!deviceValid(device)) return false;
    const std::optional<platform::FileChoice> choice = platform::fileDialogs().show(wizardRequest(false));
    if (!choice) return false;
    // A failed read and bytes that do not decode both leave `read` empty, so one message serves
    // for both.
    const std::optional<QByteArray> bytes = platform::readFileWhole(choice->path, WizardFile::largestFileBytes());
    const std::optional<WizardFile::Contents> read =
        bytes ? WizardFile::decode(std::span(reinterpret_cast<const uint8_t*>(bytes->constData()), size_t(bytes->size())))
              : std::nullopt;
    if (!read) {
        wrongFile();
        return false;
    }
    const WizardFile::Contents& c = *read;
    WizardState& s = ws();
    DeviceImages::FirEqTarget& target = DeviceImages::state().FirEqTargets[size_t(device)];
    // Kept to put back should the response not show: a file is taken whole or not at all.
    const WizardState before = s;
    const DeviceImages::FirEqTarget targetBefore = target;

    // Values beyond the page's ranges are brought into them.
    s.Precision = std::clamp<int16_t>(c.Precision, 1, 10);
    s.MaxFreq = std::clamp<int16_t>(c.MaxFreq, 1, 20000);
    // Limited against the MaxFreq already brought into range above, which is at least 1, so the
    // clamp's bounds cannot cross. A file with MaxFreq 25000 and MinFreq 22000 ends with 20000 for
    // both.
    s.MinFreq = std::clamp<int16_t>(c.MinFreq, 1, s.MaxFreq);
    s.SmoothCode = c.SmoothCode;
    // The file gives just the combined SmoothCode. This call has to come before the three clamps
    // below, because they work on the type, width and threshold in the state, not on values from
    // the file.
    CalcParams::DeriveSmoothing(s);
    CalcParams::SetSmoothType(s, std::clamp<int16_t>(s.SmoothType, 0, 2));
    CalcParams::SetSmoothWidth(s, std::clamp<int16_t>(s.SmoothWidthIndex, 0, 4));
    CalcParams::SetSmoothThr(s, std::clamp<int16_t>(s.SmoothThr, 0, 10));
    // The lower limit comes from the current state, not from the file. The upper one follows
    // further down, once MaxLatencyMs has been worked out.
    s.LatencyMs = std::max(c.LatencyMs, s.LatencyMinMs);
    s.FirMode = std::clamp<int16_t>(c.FirMode, 0, 1);
    s.WinLenStep = std::clamp<int16_t>(c.WinLenStep, 0, CalcParams::kWinLenStepLast);
    s.MaxBoostCode = std::clamp<int16_t>(c.MaxBoostCode, 0, 58);
    s.ZeroAdjustDb = std::clamp(c.ZeroAdjustDb, -30.0, 30.0);
    s.TapsChoice = s.LastCalcTapsChoice = 1;
    CalcParams::ApplyWindowFloor(s);
    s.LastCalcFirMode = s.FirMode;
    // The ceiling is computed anew from the present FirTaps before the latency is compared with
    // it; comparing first would use the limit of the previous settings.
    WizardModule::globals().MaxLatencyMs = WizardModule::maxLatencyFor(s.FirTaps);
    if (s.LatencyMs > WizardModule::globals().MaxLatencyMs)
        s.LatencyMs = s.LastCalcLatencyMs = WizardModule::globals().MaxLatencyMs;
    target = c.target;
    makeDesigner();
    s.MeasuredIr = c.ir;
    s.MeasuredIrLast = int32_t(c.ir.size()) - 1;
    UC_GraphIRFIRFreqCalc->wzZeroAdjust(-1, s.ZeroAdjustDb);
    if (!ShowOpenedIr(s.MeasuredIr)) {
        // When showIr fails it has not replaced the IR fields, but the parameters, MeasuredIr and
        // the target were already overwritten above. They go back first, then the designer is made
        // again from them.
        s = before;
        target = targetBefore;
        makeDesigner();
        wrongFile();
        return false;
    }
    ShowCalcParams();
    s.CalcAllowed = -1;
    return true;
}

}  // namespace editor::firwizard
