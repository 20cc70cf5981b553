/*
 * Runs one IR measurement from a modal dialog. The start button switches off the unit's
 * processing, starts the audio measurer and then two timers: one polls the measurer's state and
 * shows level and progress, the other ends a run that takes too long. When the poll finds the
 * measurement finished, it restores the unit and saves the samples as the current response or as
 * the verify capture, depending on CurrentIr's MeasureMode. MeasureDone is left at -1 after a save
 * and at 0 after a time-out or a failed save. m_switchedOff and m_started record what endRun has
 * to undo.
 */
#include "zaz/app/FrmMeasure.h"

#include "platform/base/Rounding.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TickSource.h"
#include "platform/ui/TwipsGeometry.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/Units.h"
#include "zaz/app/MeasureLink.h"
#include "zaz/app/ModZAZAsio.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/AudioMeasurer.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/widgets/LanguageTexts.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <cmath>

namespace zaz {
namespace {

namespace MP = MeasureProcesses;
constexpr int32_t kIrLengthMs = 1000;
// Each name is both what the samples are saved under and what the save must return; a different
// return value counts as a failed save.
const QString kMeasuredName = QStringLiteral("tmpIRMis");
const QString kVerifyName = QStringLiteral("tmpIRVerify");

}  // namespace

FrmMeasure::FrmMeasure(QWidget* parent, QLabel* irName)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_irName(irName) {
    setObjectName(QStringLiteral("FrmMeasure"));
    setFixedSize(platform::twips(5670), platform::twips(2760));
    platform::setBackColor(this, MeasureLink::kDialogBack);
    setWindowTitle(langText("strMisWin_1"));

    const auto& main = ZazMain::state();
    const int16_t mode = CurrentIr::state().MeasureMode;
    ProcessOptions = MP::defaultOptions(main.ZazKind, mode, main.ZazSatParams);
    // The notice takes two lines where the dialog is too narrow for it; the options follow it.
    Labelinfo = MeasureLink::dialogLabel(this, QStringLiteral("Labelinfo"), QRectF(120, 90, 5430, 450), 0xC0C0C0, 0);
    Labelinfo->setWordWrap(true);
    Labelinfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Labelinfo->setText(langText("strMisWin_2"));
    const MeasureLink::OptionControls options =
        MeasureLink::buildOptions(this, 240, 630, ProcessOptions, MP::firSwitchable(main.ZazKind, main.ZazSatParams));
    LabelOptionCorr = options.LabelOptionCorr;
    ImgOptions = options.ImgOptions;

    LabelMsg = MeasureLink::dialogLabel(this, QStringLiteral("LabelMsg"), QRectF(120, 1620, 3600, 330), 0xC0C0C0, 12);
    LabelMsg->setText(langText("strMisWin_4"));
    LabelMsg->hide();
    LblPeakMis = MeasureLink::dialogLabel(this, QStringLiteral("LblPeakMis"), QRectF(3000, 1620, 2550, 330),
                                         MeasureLink::kDialogOrange, 12);
    LblPeakMis->hide();
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setRange(0, 100);
    ProgressBar2->setTextVisible(false);
    platform::setTwipsGeometry(ProgressBar2, QRectF(120, 2010, 3750, 240));
    ProgressBar2->hide();
    UCBtnStart = new platform::UCButton(this);
    UCBtnStart->setObjectName(QStringLiteral("UCBtnStart"));
    UCBtnStart->Initialize(langText("StrSTART"), 10, langText("strMisWin_0"), 0, MeasureLink::kDialogBack, 0x000000, true,
                           315, 1455);
    platform::setTwipsLeft(UCBtnStart, 4080);
    platform::setTwipsTop(UCBtnStart, 1980);
    // The handler itself does not test for a run in progress, so this check of myEnable is what
    // drops a click on a disabled button.
    connect(UCBtnStart, &platform::UCButton::Click, this, [this] {
        if (UCBtnStart->myEnable) UCBtnStart_ButtonClick();
    });

    m_measureTimer = platform::tickSource().makeTimer([this] { MeasureTimer_Timer(); });
    m_timeOut = platform::tickSource().makeTimer([this] { TimerTimeOut_Timer(); });
}

// Covers a dialog destroyed without done(). The timers and widgets still exist while this body
// runs.
FrmMeasure::~FrmMeasure() { endRun(); }

bool FrmMeasure::running() const { return m_measureTimer->isActive() || m_timeOut->isActive(); }

// The order matters: the unit must be on line, then its processing goes off, then the measurer
// starts. The timers start last, so no tick sees a half-started run, and a failure on the way
// undoes what was done before it.
void FrmMeasure::UCBtnStart_ButtonClick() {
    const QString title = langText("StrIRTitleFrame_1");
    const int16_t mode = CurrentIr::state().MeasureMode;
    if (!MeasureLink::UnitOnLine(title)) {
        unload();
        return;
    }
    if (!MeasureLink::SetMeasureProcesses(ProcessOptions, mode, false)) {
        platform::showMessage(MeasureLink::switchOffFailedText(), title, platform::Buttons::Ok, platform::Icon::Warning);
        unload();
        return;
    }
    m_switchedOff = true;
    const auto& sel = ModZAZAsio::state().AsioSelection;
    const QString ts = QDir(ZazMain::state().ProgramFolder).filePath(QStringLiteral("TS"));
    int32_t rate = 48000;
    AudioMeasurer* measurer = audioMeasurer();
    // A missing measurer is turned into a refusal text, so both cases take the same way out; an
    // empty text means the run has started.
    const QString refused = measurer ? measurer->StartIrMeasurement(sel[0], sel[1], sel[2], rate, kIrLengthMs,
                                                                    QDir(ts).filePath(QStringLiteral("SW.wav")),
                                                                    QDir(ts).filePath(QStringLiteral("ISW.wav")))
                                     : QStringLiteral("No sound card layer");
    if (!refused.isEmpty()) {
        platform::showMessage(refused, title, platform::Buttons::Ok, platform::Icon::Warning);
        restoreProcesses();
        unload();
        return;
    }
    m_started = true;
    UCBtnStart->eStatus(1, langText("StrSTART"));
    LabelMsg->setText(langText("strMisWin_5"));
    LabelMsg->show();
    ProgressBar2->setValue(0);
    ProgressBar2->show();
    LblPeakMis->setText(langText("strMisWin_3") + QStringLiteral(" = --"));
    LblPeakMis->show();
    // Both timers start together: the first bounds the whole run, the second sets how often the
    // state is read.
    m_timeOut->start(MeasureLink::settings().timeOutMs);
    m_measureTimer->start(MeasureLink::settings().pollMs);
    UCBtnStart->eEnabled(false);
}

// Acts on the measurer's state: 1 shows level and progress, 2 hides the level and shows progress
// under another message, 3 stores the result. Any other state, or no measurer, changes nothing,
// and the time-out ends the run.
void FrmMeasure::MeasureTimer_Timer() {
    AudioMeasurer* m = audioMeasurer();
    if (!m) return;
    const int32_t state = m->State();
    if (state == 1) {
        // Silence reads as no level yet: the logarithm of nothing is not a level.
        const float peak = m->Peak();
        // 8.686 is 20 / ln 10, so this is 20 * log10(peak): a peak of 0.5 gives -0.693 * 8.686 =
        // -6.02, shown as -6 dB.
        const QString level = peak > 0.0f && std::isfinite(peak)
                                  ? QString::number(int(platform::roundHalfEven(std::log(double(peak)) * 8.686))) +
                                        QStringLiteral(" dB")
                                  : QStringLiteral("--");
        const QString text = langText("strMisWin_3") + QStringLiteral(" = ") + level;
        if (LblPeakMis->text() != text) LblPeakMis->setText(text);
        ProgressBar2->setValue(m->Progress());
    } else if (state == 2) {
        if (LblPeakMis->isVisible()) LblPeakMis->hide();
        if (LabelMsg->text() != langText("strMisWin_6")) LabelMsg->setText(langText("strMisWin_6"));
        ProgressBar2->setValue(m->Progress());
    } else if (state == 3) {
        // Both timers stop before the unit is restored: restoring may open a box, whose event loop
        // would let another tick enter this branch.
        m_timeOut->stop();
        m_measureTimer->stop();
        LblPeakMis->hide();
        LabelMsg->hide();
        restoreProcesses();
        // Putting the unit back may have waited on a box, in which the user closed the dialog.
        if (m_closed) return;
        // No samples, or none in the array, fail the tick: the box names the step it reached,
        // 3 once the processing is back on.
        const std::optional<std::vector<double>> samples = m->Samples();
        if (!samples || samples->empty()) {
            fail(QStringLiteral("timeout, error:3"), langText("StrIRTitleFrame_1"));
            return;
        }
        const QString root = ZazMain::state().ZazRootPath;
        auto& ir = CurrentIr::state();
        if (ir.MeasureMode == 0) {
            if (CurrentIr::SaveMyIr(root, kMeasuredName, *samples) != kMeasuredName) {
                fail(QStringLiteral("Error"), langText("StrIRTitleFrame_1"));
                return;
            }
            ir.CurrentIrName = kMeasuredName;
            if (m_irName) {
                m_irName->setText(kMeasuredName + QStringLiteral(" *"));
                m_irName->setToolTip(kMeasuredName + QStringLiteral(" *"));
            }
        } else {
            if (CurrentIr::SaveMyIrVerify(root, kVerifyName, *samples) != kVerifyName) {
                fail(QStringLiteral("Error"), langText("StrMainBtn_1"));
                return;
            }
            // A verify run keeps its samples in memory besides the saved file and leaves
            // CurrentIrName as it was.
            ir.VerifyCapture = *samples;
        }
        UCBtnStart->eEnabled(true);
        UCBtnStart->eStatus(0, langText("StrSTART"));
        ir.MeasureDone = -1;
        unload();
    }
}

// The run is ended before the box opens, so no further tick or time-out fires while it waits for
// the user.
void FrmMeasure::TimerTimeOut_Timer() {
    endRun();
    CurrentIr::state().MeasureDone = 0;
    UCBtnStart->eEnabled(true);
    UCBtnStart->eStatus(0, langText("StrSTART"));
    platform::showMessage(QStringLiteral("timeout"), langText("StrIRTitleFrame_1"), platform::Buttons::Ok,
                          platform::Icon::Warning);
    unload();
}

void FrmMeasure::fail(const QString& text, const QString& title) {
    endRun();
    UCBtnStart->eEnabled(true);
    UCBtnStart->eStatus(0, langText("StrSTART"));
    CurrentIr::state().MeasureDone = 0;
    platform::showMessage(text, title, platform::Buttons::Ok, platform::Icon::Warning);
    unload();
}

void FrmMeasure::endRun() {
    MeasureLink::StopMeasurer(m_started);
    m_measureTimer->stop();
    m_timeOut->stop();
    restoreProcesses();
}

// Passes the same options and mode that SetMeasureProcesses was given, so neither ProcessOptions
// nor MeasureMode may change while the processing is off.
void FrmMeasure::restoreProcesses() {
    MeasureLink::RestoreProcesses(m_switchedOff, ProcessOptions, CurrentIr::state().MeasureMode, langText("StrIRTitleFrame_1"));
}

void FrmMeasure::unload() {
    m_measureTimer->stop();
    m_timeOut->stop();
    // The result is Rejected after a saved measurement too, so a caller learns the outcome from
    // MeasureDone and not from the dialog's result.
    done(QDialog::Rejected);
}

void FrmMeasure::done(int result) {
    // Closed while it runs: the run ends and the unit gets its processing back.
    m_closed = true;
    // Runs after m_closed is set, so a tick waiting further down the stack finds the flag and
    // stores nothing. After a time-out this is the second endRun, so endRun must bear being
    // repeated.
    endRun();
    QDialog::done(result);
}

}  // namespace zaz
