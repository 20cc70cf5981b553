// The wizard's verify page: the loudspeaker measured again with the stored FIR switched on, or a
// saved verification IR opened in demo mode, shown beside the measurement before the correction.
#include "editor/firwizard/FrmWizardFIR.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/MeasurementBypass.h"
#include "editor/firwizard/UCWizard.h"
#include "editor/firwizard/WizardMessages.h"
#include "editor/firwizard/WizardObjects.h"
#include "editor/firwizard/WizardPictures.h"
#include "editor/firwizard/WizardState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/transport/ModTxRx.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/TickSource.h"
#include "platform/ui/Units.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>

namespace editor::firwizard {

namespace {

using platform::twipsRect;
constexpr uint32_t kGrey = 0xC0C0C0;
constexpr uint32_t kWhite = 0xFFFFFF;

WizardState& ws() { return WizardModule::state(); }
WizardGlobals& wg() { return WizardModule::globals(); }

// The range is tested first, so the record is not looked up for a device number outside 1 to
// kMaxDevices.
bool satDevice(int16_t device) {
    return device >= 1 && device <= kMaxDevices && isSatKind(Devices::record(device).Kind);
}

int16_t selectedFir() { return ServiceWindows::state().FirInputSet; }

// The wizard's FIR on (p3 0) or off (p3 1) in the unit; the unit's image is not changed.
void sendFirState(int16_t device, uint8_t off) {
    const int16_t fir = selectedFir();
    // The enable byte in the unit's image has one bit per FIR, hence the range 0 to 7; outside it,
    // or for another kind of unit, nothing is sent.
    if (!satDevice(device) || fir < 0 || fir > 7) return;
    ModTxRx::TxCommand(device, common::Protocol::kCmdFirEnable, {0, uint8_t(fir), off, 0, 0, 0, 0, 0});
}

// Off (1) when the unit's image holds the FIR off.
uint8_t storedFirOff(int16_t device) {
    const int16_t fir = selectedFir();
    if (!satDevice(device) || fir < 0 || fir > 7) return 0;
    const uint8_t enable = DeviceImages::state().SatParams[size_t(device)][common::SatParam::InputFirEnable];
    // A set bit means off: with an enable byte of 0x04, FIR 2 gives 1 (off) and FIR 0 gives 0
    // (on).
    return uint8_t((enable >> fir) & 1u);
}

void verifyProblem() { warn("Communication Problem", "通讯故障", "Verify", "验证"); }

}  // namespace

void FrmWizardFIR::buildVerifyControls() {
    QWidget* p6 = PageFrame[6];
    ImgNewMeasure = makeImage(p6, QStringLiteral("ImgNewMeasure"), twipsRect(14700, 60, 420, 420));
    ImgNewMeasure->setPicture(glyphButtonPicture(28, Glyph::Measure));
    LblNewMeasure = makeLink(p6, QStringLiteral("LblNewMeasure"), QStringLiteral("Measure"), twipsRect(15200, 120, 1400, 300), kWhite);
    // The picture and its caption share one handler, so a click on either starts the same
    // measurement.
    for (platform::ClickableLabel* c : {static_cast<platform::ClickableLabel*>(ImgNewMeasure), LblNewMeasure})
        connect(c, &platform::ClickableLabel::clicked, this, &FrmWizardFIR::ImgNewMeasure_Click);
    MeasureTimer = new QTimer(this);
    MeasureTimer->setObjectName(QStringLiteral("MeasureTimer"));
    // Only a starting value: ImgNewMeasure_Click sets the interval from the page timings before
    // each start.
    MeasureTimer->setInterval(150);
    connect(MeasureTimer, &QTimer::timeout, this, &FrmWizardFIR::MeasureTimer_Timer);
}

// Called with false before a verification and with true after it. The FIR is switched separately
// through sendFirState, since it has to be on while the loudspeaker is measured.
bool FrmWizardFIR::SetVerifyBypass(bool restore) { return bypassUnit(restore, BypassKind::Verify); }

// Works because sendFirState leaves the unit's image alone: the image still holds the setting from
// before the measurement, on or off, and that is sent back.
void FrmWizardFIR::RestoreVerifyFir() {
    const int16_t device = EditState::state().CurrentDevice;
    sendFirState(device, storedFirOff(device));
}

void FrmWizardFIR::ImgNewMeasure_Click() {
    WizardState& s = ws();
    const auto& sel = wg().WizardAsioSelection;
    // One selection left at -1 is enough to take the file route, which sends nothing to the unit
    // and starts no timer.
    if (sel[0] == -1 || sel[1] == -1 || sel[2] == -1) {
        if (OpenVerifyIrFile()) {
            s.VerifyIrAvailable = -1;
            ImageSaveIRVerify->show();
            LabelSaveIRVerify->show();
        } else {
            warn("Can't open IR verify file", "无法打开验证 IR 文件", "Measure Verify", "测量验证");
        }
        return;
    }
    const int16_t device = EditState::state().CurrentDevice;
    // The FIR is switched on first, whatever its stored state, so each failure exit below has to
    // call RestoreVerifyFir.
    sendFirState(device, 0);
    if (!SetVerifyBypass(false)) {
        // Nothing was measured: the FIR goes back as stored.
        RestoreVerifyFir();
        verifyProblem();
        return;
    }
    s.MeasureLenFactor = 1;
    int32_t rate = s.SampleRate;
    const QString error = s.Measurer->startMeasurement(
        DevCombo->currentRow(), InpChCombo->currentRow(), OutChCombo->currentRow(), rate, 1000 * s.MeasureLenFactor,
        programFile("TS", "SW.wav"), programFile("TS", "ISW.wav"));
    // Written back before the error is tested, so the rate held after the call is kept even when
    // the start failed.
    s.SampleRate = rate;
    if (!error.isEmpty()) {
        platform::showMessage(error, QString());
        // The start failed after the unit was already prepared, so both changes are undone here:
        // the FIR and the bypass.
        RestoreVerifyFir();
        if (!SetVerifyBypass(true)) verifyProblem();
        return;
    }
    s.VerifyDone = -1;
    m_timerBlink->stop();
    LblNewMeasure->setStyleSheet(colourSheet(kGrey));
    LblWait->show();
    LabelMsg->setText(QStringLiteral("Measuring IR...."));
    LabelMsg->show();
    ProgressBar2->setMaximum(100);
    ProgressBar2->setValue(0);
    ProgressBar2->show();
    LabelPeakMis->setText(QStringLiteral("Peak Level = --"));
    LabelPeakMis->show();
    s.RunningMeasurement = 2;
    TimerTimeOut->setInterval(WizardPages::hooks().timings.timeOutMs);
    // Runs beside the poll timer as the limit for a measurement that does not reach state 3, where
    // it is stopped.
    TimerTimeOut->start();
    // The form stays disabled while the timers run; state 3 in MeasureTimer_Timer or
    // verificationTimedOut enables it again.
    setEnabled(false);
    MeasureTimer->setInterval(WizardPages::hooks().timings.pollMs);
    MeasureTimer->start();
}

// Polls the measurer on each tick. States 1 and 2 only update the display; state 3 ends the
// measurement, puts the unit back and takes over the result. In other states the tick does nothing
// and polling goes on.
void FrmWizardFIR::MeasureTimer_Timer() {
    WizardState& s = ws();
    IrMeasurer& m = *s.Measurer;
    switch (m.state()) {
    case 1: {
        if (!showPeakLevel(LabelPeakMis)) return;
        ProgressBar2->setValue(m.progress());
        break;
    }
    case 2:
        // Compared first so that the label is set once and not on each tick.
        if (LabelMsg->text() != QLatin1String("Computing IR ...")) LabelMsg->setText(QStringLiteral("Computing IR ..."));
        ProgressBar2->setValue(m.progress());
        break;
    case 3: {
        // Both timers stop before the unit is written to and before a message box can open, so a
        // late tick can neither run this case twice nor report a timeout for a finished
        // measurement.
        TimerTimeOut->stop();
        MeasureTimer->stop();
        RestoreVerifyFir();
        setEnabled(true);
        LabelMsg->hide();
        LabelPeakMis->hide();
        ProgressBar2->setValue(100);
        if (!SetVerifyBypass(true)) {
            verifyProblem();
            return;
        }
        std::vector<double> ir;
        if (!m.currentIr(ir) || ir.empty()) {
            // A measurement that gave no IR keeps the verification there was.
            LblWait->hide();
            ProgressBar2->hide();
            return;
        }
        // ProcessVerifyIr reads its input from s.VerifyIr, so the new IR has to be put there
        // before it is known to be usable; this copy allows the step back.
        const std::vector<double> previous = s.VerifyIr;
        s.VerifyIr = ir;
        if (const auto& process = WizardPages::hooks().ProcessVerifyIr) {
            process(*this);
        } else if (!ProcessVerifyIr()) {
            // An IR the measurer cannot describe keeps the verification there was.
            s.VerifyIr = previous;
            LblWait->hide();
            ProgressBar2->hide();
            return;
        }
        // Index of the last sample, not the count: 48000 samples give 47999.
        s.VerifyIrLast = int32_t(s.VerifyIr.size()) - 1;
        s.VerifyIrAvailable = -1;
        ImageSaveIRVerify->show();
        LabelSaveIRVerify->show();
        LblWait->hide();
        ProgressBar2->hide();
        break;
    }
    default:
        break;
    }
}

// Does the same clean-up of the unit and the form as state 3, but takes no result, so an earlier
// verification IR stays in place.
void FrmWizardFIR::verificationTimedOut() {
    MeasureTimer->stop();
    // A verification that timed out left the FIR off; it goes back as stored, as every other way out.
    RestoreVerifyFir();
    setEnabled(true);
    LabelMsg->hide();
    LabelPeakMis->hide();
    ProgressBar2->hide();
    LblWait->hide();
    if (!SetVerifyBypass(true)) verifyProblem();
}

// Uses the measurer as a calculator: the raw IR goes in and is windowed, then the windowed IR is
// set as the new input, so that the curves read afterwards describe it and not the raw one.
bool FrmWizardFIR::ProcessVerifyIr() {
    WizardState& s = ws();
    IrMeasurer& m = *s.Measurer;
    std::vector<double> windowed;
    m.setIr(s.VerifyIr, 48000);
    // The window length grows by 100 per step: a WinLenStep of 5 gives 2000 + 500 = 2500.
    m.windowIr(s.VerifyIr, 1, 2000 + 100 * s.WinLenStep, 48000);
    if (!m.currentIr(windowed) || windowed.empty()) return false;
    m.setIr(windowed, 48000);
    std::vector<double> samples = m.timeSamples(), axis = m.timeAxis(), magn = m.magnitude(), magnFreq = m.magnitudeFreq(),
                        gdly = m.groupDelay(), gdlyFreq = m.groupDelayFreq();
    // The time curve must have samples, and each curve must be as long as its axis. The results
    // are still in local variables, so returning false leaves the stored curves untouched.
    if (samples.empty() || samples.size() != axis.size() || magn.size() != magnFreq.size() ||
        gdly.size() != gdlyFreq.size())
        return false;
    s.VerifyWindowedIr = windowed;
    s.VerifyTimeSamples = std::move(samples);
    s.VerifyTimeAxis = std::move(axis);
    s.VerifyMagn = std::move(magn);
    s.VerifyMagnFreq = std::move(magnFreq);
    s.VerifyGDly = std::move(gdly);
    s.VerifyGDlyFreq = std::move(gdlyFreq);
    s.FirCalculated = -1;
    // A live measurement has already set VerifyDone in ImgNewMeasure_Click; this covers an IR that
    // arrives without one, and stops the blinking in the same way.
    if (s.VerifyDone == 0) {
        s.VerifyDone = -1;
        m_timerBlink->stop();
        LblNewMeasure->setStyleSheet(colourSheet(kGrey));
    }
    s.VerifyLoaded = 1;
    ShowVerifyCurves();
    return true;
}

// Loads the response before the correction first and the verified one on top, then plots. If the
// first cannot be computed, the graphs are left as they are.
void FrmWizardFIR::ShowVerifyCurves() {
    WizardState& s = ws();
    UCWizard* time = UC_GraphIRFIRTimeVerify;
    UCWizard* freq = UC_GraphIRFIRFreqVerify;
    GridResponse before;
    if (!gridResponse(s.IrTimeSamples, before)) return;
    time->load(&UCWizardModel::LoadSamplesIRTime, int16_t(0), s.IrTimeSamples, s.IrTimeAxis, int16_t(0));
    s.IrPhaseDeg = before.phaseDeg;
    freq->load(&UCWizardModel::LoadSamplesIR, int16_t(0), s.IrMagn, s.IrMagnFreq, s.IrGDly, s.IrGDlyFreq, s.IrPhaseDeg,
               before.magn, before.freq, s.LatencyMs);
    GridResponse after;
    // The verified curves are added only if a verification was made and its response can be
    // computed; otherwise just the first curve is ticked.
    if (s.VerifyDone != 0 && gridResponse(s.VerifyTimeSamples, after)) {
        time->load(&UCWizardModel::LoadSamplesFIRTime, int16_t(0), s.VerifyTimeSamples, s.VerifyTimeAxis);
        freq->load(&UCWizardModel::LoadSamplesFIR, int16_t(0), s.VerifyMagn, s.VerifyMagnFreq, s.VerifyGDly,
                   s.VerifyGDlyFreq, after.phaseDeg, after.magn, after.freq, s.LatencyMs);
        freq->ShowPhaseOption(0, 0);
        for (UCWizard* graph : {time, freq}) {
            for (int16_t k = 0; k < 2; ++k) {
                graph->SetCheckBox(k, -1);
                graph->ShowCheckBox(k, -1);
            }
        }
    } else {
        freq->ShowPhaseOption(0, 0);
        time->SetCheckBox(0, -1);
        freq->SetCheckBox(0, -1);
    }
    // Plotted once at the end, after the loads and check boxes of either branch.
    time->PlotAllGraph();
    freq->PlotAllGraph();
}

void FrmWizardFIR::SetVerifyNavButtons() {
    for (int n = 0; n < 3; ++n) setButton(n, true);
    // The loop above sets button 2 as well, so hiding it has to come afterwards.
    BtnNavigateImg[2]->hide();
    BtnNavigateLbl[2]->hide();
}

}  // namespace editor::firwizard
