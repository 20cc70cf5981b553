// The wizard's measurements: the microphone test with its level bar, the impulse-response
// measurement and the time-out of both, the IR window display, IR files and the IR opener.
#include "editor/firwizard/FrmWizardFIR.h"

#include "common/IrwFile.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/devicemodel/EditState.h"
#include "editor/firwizard/IrTextFile.h"
#include "editor/firwizard/MeasurementBypass.h"
#include "editor/firwizard/UCWizard.h"
#include "editor/firwizard/WizardObjects.h"
#include "editor/firwizard/WizardMessages.h"
#include "editor/firwizard/WizardPictures.h"
#include "editor/firwizard/WizardState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "platform/dsp/ResponseCalculator.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Units.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace editor::firwizard {

namespace {
WizardState& ws() { return WizardModule::state(); }
WizardGlobals& wg() { return WizardModule::globals(); }

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kOrange = 0x277FFF;  // RGB(255,127,39)
const char* const kComputing = "Computing IR ...";

// An entry of -1 means nothing is chosen, and one such entry is enough for false.
// prepareMeasurement then warns, while the measure button opens an IR file instead.
bool asioChoiceComplete() {
    const auto& sel = wg().WizardAsioSelection;
    return sel[0] != -1 && sel[1] != -1 && sel[2] != -1;
}

void communicationProblem(const char* titleEnglish, const char* titleChinese) {
    warn("Communication Problem", "通讯故障", titleEnglish, titleChinese);
}

// The samples of an open IR file, nothing when it cannot be read. No more than the largest file
// of the longest IR is read.
std::optional<std::vector<double>> readIrw(QFile& file, qint64* bytesRead = nullptr) {
    const QByteArray bytes = file.read(4 + 8 * (qint64(common::kIrwMaxSamples) + 1));
    // The count is reported before decoding, so OpenIrFile can tell a file that is too short from
    // one of plausible size that does not decode.
    if (bytesRead) *bytesRead = bytes.size();
    return common::decodeIrw(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
}

// A segment of the level bar: its picture as it is, also while the window is disabled around a
// running test (a label would draw it greyed out, and the meter would look dead).
class MeterSegment final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // The picture is stretched over the whole rectangle, and the label's own alignment and margins
    // play no part.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(rect(), pixmap());
    }
};

// The level bar's pictures: index 0 dark, 1 lit.
QPixmap segmentPicture(uint32_t rgb, bool lit) {
    QPixmap picture(platform::twipsRect(0, 0, 600, 90).size());
    const QColor colour = QColor::fromRgb(rgb);
    // darker(400) divides the brightness by four, so a red of 224 becomes about 56 and an unlit
    // segment keeps its hue.
    picture.fill(lit ? colour : colour.darker(400));
    return picture;
}

}  // namespace

// ---------------------------------------------------------------- shared pieces

namespace {
// Below this the input heard nothing but its own floor (the measurement refuses such a capture).
constexpr float kSilentTestDb = -90.0f;
}  // namespace

// Turns a linear peak into whole decibels: 8.686 is 20 / ln 10, so 1.0 gives 0 and 0.5 gives -6.
// The negated comparison also catches NaN. Zero, negative, NaN and infinite peaks give no value,
// which the polls treat as an error and answer with armTimeOutAfterError.
std::optional<float> FrmWizardFIR::levelOf(float peak) {
    if (!(peak > 0.0f) || !std::isfinite(peak)) return std::nullopt;
    return float(std::nearbyint(std::log(double(peak)) * 8.686));
}

// The lowest level in dB that lights a segment, counted from the bottom. Segments 0 to 6 run from
// -30 to -18 in steps of 2, segment 7 is -17, 8 to 13 run from -15.5 to -8 in steps of 1.5, and 14
// to 17 from -6 to 0 in steps of 2. The values must keep rising with the segment number, or the
// bar would show gaps.
double FrmWizardFIR::levelBarThreshold(int segment) {
    if (segment >= 14) return 2.0 * (segment - 17);
    if (segment >= 8) return -8.0 + 1.5 * (segment - 13);
    if (segment == 7) return -17.0;
    return -18.0 + 2.0 * (segment - 6);
}

// Builds the level bar, creates the three timers without starting them, and connects the buttons.
// The pictures have to be made before the segments, which take their dark one from
// levelBarPictures.
void FrmWizardFIR::buildMeasureControls() {
    for (int lit = 0; lit < 2; ++lit) {
        ImgGreenVm[size_t(lit)] = segmentPicture(0x00C000, lit == 1);
        ImgYellowVm[size_t(lit)] = segmentPicture(0xE0E000, lit == 1);
        ImgRedVm[size_t(lit)] = segmentPicture(0xE00000, lit == 1);
    }
    for (int n = 0; n < 18; ++n) {
        auto* segment = new MeterSegment(PageFrame[2]);
        segment->setObjectName(indexedName("ImgVuM", n));
        // Segment 0 is the lowest, at 6600 twips. Each next one sits 120 higher and is 90 tall,
        // which leaves a gap of 30; segment 17 ends up at 4560.
        segment->setGeometry(platform::twipsRect(12000, 6600 - 120 * n, 600, 90));
        segment->setPixmap(levelBarPictures(n)[0]);
        ImgVuM[size_t(n)] = segment;
    }
    auto timer = [this](const char* name, int intervalMs) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(intervalMs);
        return t;
    };
    // These intervals are starting values. StartMicTest, StartIrMeasure and armTimeOutAfterError
    // set the interval from the timings in the page hooks before they start a timer.
    MicTestProgressTimer = timer("MicTestProgressTimer", 150);
    MeasureProgressTimer = timer("MeasureProgressTimer", 150);
    TimerTimeOut = timer("TimerTimeOut", 1000);
    connect(MicTestProgressTimer, &QTimer::timeout, this, &FrmWizardFIR::MicTestProgressTimer_Timer);
    connect(MeasureProgressTimer, &QTimer::timeout, this, &FrmWizardFIR::MeasureProgressTimer_Timer);
    connect(TimerTimeOut, &QTimer::timeout, this, &FrmWizardFIR::TimerTimeOut_Timer);
    connect(BtnTestImg, &platform::ClickableLabel::clicked, this, &FrmWizardFIR::StartMicTest);
    connect(BtnTestLbl, &platform::ClickableLabel::clicked, this, [this] {
        HideAsioLists();
        StartMicTest();
    });
    connect(BtnImgMeasure, &platform::ClickableLabel::clicked, this, &FrmWizardFIR::BtnImgMeasure_Click);
    connect(BtnLblMeasure, &platform::ClickableLabel::clicked, this, &FrmWizardFIR::BtnImgMeasure_Click);
    connect(ImgSaveIR, &platform::ClickableLabel::clicked, this, &FrmWizardFIR::SaveIrFile);
    connect(ImageSaveIRVerify, &platform::ClickableLabel::clicked, this, &FrmWizardFIR::SaveVerifyIrFile);
}

// The colour borders at 8 and 14 match the steps in levelBarThreshold; move them together. The
// reference leads to the member pictures, and ShowLevelBar relies on that when it compares cache
// keys.
const std::array<QPixmap, 2>& FrmWizardFIR::levelBarPictures(int segment) const {
    if (segment >= 14) return ImgRedVm;
    if (segment >= 8) return ImgYellowVm;
    return ImgGreenVm;
}

// False prepares the unit for a measurement and true puts it back. Each successful call with false
// needs a later one with true.
bool FrmWizardFIR::SetMeasureBypass(bool restore) { return bypassUnit(restore, BypassKind::Measure); }

// m_preparation exists exactly while the unit is prepared. Restoring without one counts as
// success, so a clean-up path may restore a second time. The object is dropped even when restore()
// fails, and a further call then returns true without trying again.
bool FrmWizardFIR::bypassUnit(bool restore, BypassKind kind) {
    if (restore) {
        if (!m_preparation) return true;
        const bool restored = m_preparation->restore();
        m_preparation.reset();
        return restored;
    }
    // Any earlier preparation is destroyed before the next is constructed. Assigning alone would
    // build the new one while the old still existed.
    m_preparation.reset();
    m_preparation = std::make_unique<MeasurementPreparation>(EditState::state().CurrentDevice,
                                                             ServiceWindows::state().FirInputSet, kind);
    if (m_preparation->prepare()) return true;
    m_preparation.reset();
    return false;
}

// Just tells the user. Unlocking the page is left to the time-out that the caller arms afterwards.
void FrmWizardFIR::measurementFailed(const QString& reason) {
    const QString text = reason.isEmpty()
                             ? QString::fromUtf8(tr2("The measurement gave no impulse response.", "测量没有得到脉冲响应。"))
                             : QString::fromUtf8(tr2("The measurement gave no impulse response: %1", "测量没有得到脉冲响应：%1"))
                                   .arg(reason);
    platform::showMessage(text, QString::fromUtf8(tr2("Measure IR", "测量 IR")), platform::Buttons::Ok,
                          platform::Icon::Warning);
}

// Gives the running time-out the error interval, so a failed poll is cleaned up by
// TimerTimeOut_Timer in the same way as a measurement that does not finish.
void FrmWizardFIR::armTimeOutAfterError() {
    TimerTimeOut->setInterval(WizardPages::hooks().timings.errorMs);
    TimerTimeOut->start();
}

// Stops the timers before the measurer, so that neither a poll nor the time-out handler runs on a
// measurer already stopped. The unit is put back last. When nothing is running, stopping the
// timers and dropping an empty preparation have no effect.
void FrmWizardFIR::endMeasurements() {
    // A verification cut short leaves the FIR as stored, as its own ends do.
    if (MeasureTimer->isActive()) RestoreVerifyFir();
    MicTestProgressTimer->stop();
    MeasureProgressTimer->stop();
    TimerTimeOut->stop();
    if (ws().Measurer) ws().Measurer->stop();
    m_preparation.reset();  // puts the unit back when a measurement was still running
}

// ---------------------------------------------------------------- microphone test

bool FrmWizardFIR::prepareMeasurement(const char* choiceTitle, const char* prepareTitle, const char* titleChinese) {
    // Checked before the unit is touched, so an incomplete choice leaves nothing to undo.
    if (!asioChoiceComplete()) {
        warn("Please set all ASIO parameters", "请设置所有 ASIO 参数", choiceTitle, titleChinese);
        return false;
    }
    // After true the unit stays prepared, and the caller must call SetMeasureBypass(true) when its
    // measurement ends or fails to start.
    if (SetMeasureBypass(false)) return true;
    communicationProblem(prepareTitle, titleChinese);
    return false;
}

// Prepares the unit, starts the test sound, then locks the window and leaves the rest to the
// timers. MicTestProgressTimer_Timer ends a test that runs through; TimerTimeOut_Timer ends one
// that does not.
void FrmWizardFIR::StartMicTest() {
    WizardState& s = ws();
    if (!prepareMeasurement("Test Mic", "Test MIC", "测试麦克风")) return;
    PeakValueLbl->show();
    int32_t rate = s.SampleRate;
    const QString error = s.Measurer->startTest(DevCombo->currentRow(), InpChCombo->currentRow(),
                                                OutChCombo->currentRow(), rate, programFile("TS", "SW.wav"));
    // Taken back before the error is looked at, so the state follows the rate left by startTest on
    // failure too.
    s.SampleRate = rate;
    if (!error.isEmpty()) {
        platform::showMessage(error, QString());
        // Neither the window lock nor a timer is in place yet at this point, so the unit is what
        // has to be undone.
        if (!SetMeasureBypass(true)) communicationProblem("Test MIC", "测试麦克风");
        return;
    }
    MeasureStatusLbl->setText(QStringLiteral("Testing MIC ..."));
    MeasureStatusLbl->show();
    MeasureStatusLbl->repaint();
    MeasureStatusLbl->raise();
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    PageFrame[2]->setEnabled(false);
    // A disabled window takes no input, but its timers go on firing, and their handlers enable it
    // again.
    setEnabled(false);
    // Tells TimerTimeOut_Timer which clean-up to run: 0 for the microphone test, 1 for the IR
    // measurement, 2 for the verification.
    s.RunningMeasurement = 0;
    TimerTimeOut->setInterval(WizardPages::hooks().timings.timeOutMs);
    TimerTimeOut->start();
    MicTestProgressTimer->setInterval(WizardPages::hooks().timings.pollMs);
    // Below anything levelOf can return, as the smallest positive float gives about -897. The
    // first reading therefore replaces it.
    m_testLoudestDb = -1000.0f;
    MicTestProgressTimer->start();
}

// One poll of the running test: shows level and progress, and closes the test down once the
// measurer no longer reports it running.
void FrmWizardFIR::MicTestProgressTimer_Timer() {
    IrMeasurer& m = *ws().Measurer;
    std::optional<float> level = levelOf(m.peak());
    // Without a level the poll ends here, before progress and the end of the test are looked at.
    // The window stays locked until the time-out handler releases it.
    if (!level) {
        armTimeOutAfterError();
        return;
    }
    // The loudest reading of the whole test is kept because the last one may fall in a pause and
    // says little about the microphone.
    m_testLoudestDb = std::max(m_testLoudestDb, *level);
    const QString text = QString::number(int(*level));
    // The level is already in whole decibels, so the text serves as the record of what is shown,
    // and an unchanged reading leaves the bar untouched.
    if (PeakValueLbl->text() != text) {
        PeakValueLbl->setText(text);
        ShowLevelBar(*level);
    }
    ProgressBar1->setValue(m.progress());
    if (m.testRunning() != 0) return;
    // Stopped before any message can appear: a modal message box runs its own event loop, in which
    // a time-out still active could fire for a test that has ended.
    TimerTimeOut->stop();
    PeakValueLbl->hide();
    PageFrame[2]->setEnabled(true);
    setEnabled(true);
    MicTestProgressTimer->stop();
    MeasureStatusLbl->hide();
    ProgressBar1->hide();
    if (!SetMeasureBypass(true)) communicationProblem("Measure IR", "测量 IR");
    // A test that heard nothing would end on its floor reading alone: say what it means.
    if (m_testLoudestDb < kSilentTestDb)
        warn("No input signal: check the microphone and the input channel.", "没有输入信号：请检查麦克风和输入通道。",
             "Test", "测试");
}

// Lights each segment whose threshold the level reaches. At -10 dB segments 0 to 11 are lit, since
// segment 11 needs -11 and segment 12 needs -9.5.
void FrmWizardFIR::ShowLevelBar(float& level) {
    for (int n = 17; n >= 0; --n) {
        const QPixmap& wanted = levelBarPictures(n)[level >= levelBarThreshold(n) ? 1 : 0];
        QLabel* segment = ImgVuM[size_t(n)];
        // Only a segment that shows another picture is touched: the bar is polled every 150 ms.
        if (segment->pixmap().cacheKey() != wanted.cacheKey()) segment->setPixmap(wanted);
    }
}

// ---------------------------------------------------------------- IR measurement

void FrmWizardFIR::BtnImgMeasure_Click() {
    // With all three ASIO entries chosen the button measures. Otherwise it offers an IR file, and
    // the page is then set up much as after a finished measurement.
    if (asioChoiceComplete()) {
        StartIrMeasure();
        return;
    }
    if (!OpenIrFile()) return;
    WizardState& s = ws();
    s.IrFromStartPage = 0;
    // The state's flags hold -1 for yes and 0 for no. Tests elsewhere, as in ApplyIrWindow,
    // compare with 0.
    s.MeasurePath = -1;
    s.CurrentPage = 3;
    s.IrAvailable = -1;
    BtnImgCalc->setEnabled(true);
    BtnLblCalc->setEnabled(true);
    s.CalcAllowed = -1;
    s.IrTaken = -1;
    ShowWizardPage(3);
    setButton(2, true);
    ImgSaveIR->show();
    LblSaveIR->show();
}

// Follows the same order as StartMicTest: prepare the unit, start the measurer, then lock the page
// and start the timers. An error from the measurer returns before anything is locked, with the
// unit put back.
void FrmWizardFIR::StartIrMeasure() {
    WizardState& s = ws();
    if (!prepareMeasurement("Measure IR", "Measure IR", "测量 IR")) return;
    s.MeasureLenFactor = 1;
    int32_t rate = s.SampleRate;
    const QString error = s.Measurer->startMeasurement(
        DevCombo->currentRow(), InpChCombo->currentRow(), OutChCombo->currentRow(), rate,
        1000 * s.MeasureLenFactor, programFile("TS", "SW.wav"), programFile("TS", "ISW.wav"));
    s.SampleRate = rate;
    if (!error.isEmpty()) {
        platform::showMessage(error, QString());
        if (!SetMeasureBypass(true)) communicationProblem("Measure IR", "测量 IR");
        return;
    }
    BtnLblMeasure->setText(QStringLiteral("Measuring IR...."));
    BtnLblMeasure->setStyleSheet(colourSheet(kOrange));
    BtnLblMeasure->repaint();
    ProgressBar2->setMaximum(100);
    ProgressBar2->setValue(0);
    ProgressBar2->show();
    LblPeakMis->setText(QStringLiteral("Peak Level = --"));
    LblPeakMis->show();
    // Set before the time-out starts, because its handler picks the clean-up by this number.
    s.RunningMeasurement = 1;
    TimerTimeOut->setInterval(WizardPages::hooks().timings.timeOutMs);
    TimerTimeOut->start();
    PageFrame[3]->setEnabled(false);
    setEnabled(false);
    MeasureProgressTimer->setInterval(WizardPages::hooks().timings.pollMs);
    MeasureProgressTimer->start();
}

// False means there was no usable peak and the time-out has been armed; the caller must then leave
// its poll. The label is written just when the text differs, which spares a repaint on each poll.
bool FrmWizardFIR::showPeakLevel(QLabel* label) {
    const std::optional<float> level = levelOf(ws().Measurer->peak());
    if (!level) {
        armTimeOutAfterError();
        return false;
    }
    const QString text = QStringLiteral("Peak Level = %1 dB").arg(int(*level));
    if (label->text() != text) label->setText(text);
    return true;
}

// Shared by the finished measurement and the time-out. It leaves CalcAllowed alone, as its callers
// differ there: -1 after an IR was shown, 0 after a time-out. Hiding the progress bar is also left
// to them.
void FrmWizardFIR::unlockMeasurePage() {
    setEnabled(true);
    PageFrame[3]->setEnabled(true);
    BtnLblMeasure->setText(QStringLiteral("Measure IR"));
    BtnLblMeasure->setStyleSheet(colourSheet(kWhite));
    BtnLblMeasure->repaint();
    LblPeakMis->hide();
    ProgressBar2->setValue(100);
    BtnImgCalc->setEnabled(true);
    BtnLblCalc->setEnabled(true);
}

// Follows the measurer's state: 1 while measuring, 2 while computing, 3 when finished. In other
// states the poll just waits. The time-out keeps running through 1 and 2, so it limits both
// together.
void FrmWizardFIR::MeasureProgressTimer_Timer() {
    WizardState& s = ws();
    IrMeasurer& m = *s.Measurer;
    switch (m.state()) {
    case 1: {
        if (!showPeakLevel(LblPeakMis)) return;
        const int16_t progress = int16_t(m.progress());
        // A full bar is held back while still measuring, since the computing stage reuses the same
        // bar.
        if (progress < 100) ProgressBar2->setValue(progress);
        break;
    }
    case 2:
        // The button's text doubles as the mark that this stage has been entered, so the label is
        // changed on its first poll and not again.
        if (BtnLblMeasure->text() != QLatin1String(kComputing)) {
            LblPeakMis->hide();
            BtnLblMeasure->setText(QLatin1String(kComputing));
        }
        ProgressBar2->setValue(m.progress());
        break;
    case 3: {
        // Both timers stop before the unit is restored and before any message, so this branch runs
        // once for each measurement.
        TimerTimeOut->stop();
        MeasureProgressTimer->stop();
        // If the unit cannot be put back, the IR is not fetched, and the curves and flags stay as
        // they were before.
        if (!SetMeasureBypass(true)) {
            communicationProblem("Measure IR", "测量 IR");
            PageFrame[3]->setEnabled(true);
            setEnabled(true);
            return;
        }
        unlockMeasurePage();
        std::vector<double> ir;
        // A measurement that gave no IR fails here, as a poll that fails: its time-out unlocks.
        // The user is told why first, or the page would just fall quiet without a curve.
        if (!m.currentIr(ir) || !showIr(ir, false)) {
            measurementFailed(m.failure());
            // The time-out handler then takes its branch for 1. The preparation is already gone by
            // then, so restoring counts as success; the page is unlocked and CalcAllowed goes to
            // 0.
            armTimeOutAfterError();
            return;
        }
        s.CalcAllowed = s.IrTaken = s.IrAvailable = -1;
        FrameWinLenght->show();
        setButton(2, true);
        ImgSaveIR->show();
        LblSaveIR->show();
        ProgressBar2->hide();
        break;
    }
    default:
        break;
    }
}

// The common end for a measurement that hangs and for a poll that failed. QTimer repeats by
// default, so it is stopped first to make this run once.
void FrmWizardFIR::TimerTimeOut_Timer() {
    TimerTimeOut->stop();
    WizardState& s = ws();
    // Whatever still runs ends with the time-out: a card that stopped calling back included.
    if (s.Measurer) s.Measurer->stop();
    switch (s.RunningMeasurement) {
    case 0:
        warn("Can't complete the measurement, please check your ASIO card settings", "无法完成测量, 请检查 ASIO 声卡设置",
             "Test", "测试", platform::Icon::Critical);
        PageFrame[2]->setEnabled(true);
        setEnabled(true);
        PeakValueLbl->setText(QString());
        MicTestProgressTimer->stop();
        MeasureStatusLbl->hide();
        ProgressBar1->hide();
        if (!SetMeasureBypass(true)) communicationProblem("Test", "测试");
        break;
    case 1:
        MeasureProgressTimer->stop();
        // Calculation is withdrawn here although unlockMeasurePage has just enabled its buttons,
        // because no new IR came out of this measurement. The order matters for the progress bar
        // as well: it is filled there and hidden afterwards.
        if (SetMeasureBypass(true)) {
            unlockMeasurePage();
            s.CalcAllowed = 0;
            ProgressBar2->hide();
        } else {
            communicationProblem("Measure IR", "测量 IR");
            setEnabled(true);
            PageFrame[3]->setEnabled(true);
        }
        break;
    case 2:
        verificationTimedOut();
        break;
    // For an unknown number the window is at least enabled again, so the user is not locked out.
    default:
        setEnabled(true);
        break;
    }
}

// What is enabled here are the three navigation buttons, picture and text. Whether they are
// visible stays as it was, unlike in ShowNavButtons.
void FrmWizardFIR::EnableMeasureButtons() {
    for (int n = 0; n < 3; ++n) {
        BtnNavigateImg[size_t(n)]->setEnabled(true);
        BtnNavigateLbl[size_t(n)]->setEnabled(true);
    }
}

void FrmWizardFIR::ShowNavButtons() {
    for (int n = 0; n < 3; ++n) {
        BtnNavigateImg[size_t(n)]->setEnabled(true);
        BtnNavigateLbl[size_t(n)]->setEnabled(true);
        BtnNavigateImg[size_t(n)]->show();
        BtnNavigateLbl[size_t(n)]->show();
    }
}

// ---------------------------------------------------------------- the IR display

double FrmWizardFIR::windowFreqStep(double windowMs, bool rounded) {
    // The frequency step in Hz is the reciprocal of the window length: 2.3 ms gives 434.78, which
    // becomes 435 rounded and 434 otherwise. The length must not be zero.
    const double step = 1000.0 / windowMs;
    return rounded ? std::nearbyint(step) : std::floor(step);
}

// Windows an IR, derives its responses and draws them. The measurer serves as the workspace and
// holds the windowed IR afterwards, not the one passed in. `opened` marks an IR from a file: it
// rounds the frequency step and also fills the graphs of the calculation page. On false the
// wizard's state and graphs are unchanged.
bool FrmWizardFIR::showIr(const std::vector<double>& ir, bool opened) {
    WizardState& s = ws();
    IrMeasurer& m = *s.Measurer;
    const double windowMs = WizardModule::windowLengthMs(s.WinLenStep);
    // The same window in microseconds: step 0 gives 2000 and step 5 gives 2500.
    const int32_t windowUs = 2000 + 100 * s.WinLenStep;

    // Everything is computed before anything is replaced: a failing step changes nothing.
    IrDisplay d;
    // A copy is needed because callers may pass the state's own MeasuredIr, and windowing must not
    // alter the samples that are kept.
    d.measured = ir;
    m.setIr(d.measured, s.SampleRate);
    // Fetched now, because the second setIr below replaces the samples the measurer describes.
    d.asRead = m.timeSamples();
    d.asReadAxis = m.timeAxis();
    m.windowIr(d.measured, 1, windowUs, s.SampleRate);
    if (!m.currentIr(d.windowed) || d.windowed.empty()) return false;
    m.setIr(d.windowed, s.SampleRate);
    // The phase is that of the windowed IR, whichever way the IR came.
    d.timeSamples = m.timeSamples();
    d.timeAxis = m.timeAxis();
    d.magn = m.magnitude();
    d.magnFreq = m.magnitudeFreq();
    d.gdly = m.groupDelay();
    d.gdlyFreq = m.groupDelayFreq();
    // Each curve must have as many values as its frequency axis, as the two are loaded in pairs.
    // The magnitude is not empty once this test is passed.
    if (d.timeSamples.empty() || d.magn.empty() || d.magn.size() != d.magnFreq.size() ||
        d.gdly.size() != d.gdlyFreq.size())
        return false;
    GridResponse grid;
    // The phase comes from a separate calculation on the fixed frequency grid, so it brings its
    // own magnitude and axis, which are handed to the graph with it.
    if (!gridResponse(d.timeSamples, grid)) return false;
    d.phaseDeg = std::move(grid.phaseDeg);
    d.phaseMagn = std::move(grid.magn);
    d.phaseFreq = std::move(grid.freq);

    // From here on nothing returns false. The "Last" fields hold the index of the last sample, so
    // they must be set together with their vectors.
    s.MeasuredIr = d.measured;
    s.MeasuredIrLast = int32_t(d.measured.size()) - 1;
    s.WindowedIr = d.windowed;
    s.WindowedIrLast = int32_t(d.windowed.size()) - 1;
    s.IrTimeSamples = d.timeSamples;
    s.IrTimeAxis = d.timeAxis;
    s.IrMagn = d.magn;
    s.IrMagnFreq = d.magnFreq;
    s.IrGDly = d.gdly;
    s.IrGDlyFreq = d.gdlyFreq;
    s.IrPhaseDeg = d.phaseDeg;
    s.FreqStep = windowFreqStep(windowMs, opened);

    auto setUp = [&](UCWizard* graph) {
        graph->SarnixWzGraph_SetDotFreq(s.FreqStep);
        graph->SarnixWzGraph_SetWinLen(windowMs);
        graph->SarnixWzGraph_SetNameCheck(QStringLiteral("IR"), QStringLiteral("FIR"), QStringLiteral("IRxFIR"),
                                          QStringLiteral("Target"));
    };
    auto time = [&](UCWizard* graph, const std::vector<double>& samples, const std::vector<double>& axis,
                    bool twoColours) {
        setUp(graph);
        graph->load(&UCWizardModel::LoadSamplesIRTime, int16_t(0), samples, axis, int16_t(twoColours ? -1 : 0));
        graph->SetCheckBox(0, -1);
        graph->PlotAllGraph();
    };
    auto frequency = [&](UCWizard* graph, bool phaseOptions) {
        setUp(graph);
        graph->load(&UCWizardModel::LoadSamplesIR, int16_t(0), s.IrMagn, s.IrMagnFreq, s.IrGDly, s.IrGDlyFreq,
                    s.IrPhaseDeg, d.phaseMagn, d.phaseFreq, 1.0);
        graph->ShowPhaseOption(phaseOptions ? -1 : 0, phaseOptions ? -1 : 0);
        graph->SetCheckBox(0, -1);
        graph->PlotAllGraph();
    };
    // The measuring page shows the IR as read, before windowing, next to the frequency response of
    // the windowed one.
    time(UC_GraphIRFIRTime, d.asRead, d.asReadAxis, true);
    frequency(UC_GraphIRFIRFreq, false);
    // The calculation page gets the windowed samples, and its frequency graph offers the phase
    // options.
    if (opened) {
        time(UC_GraphIRFIRTimeCalc, s.IrTimeSamples, s.IrTimeAxis, false);
        frequency(UC_GraphIRFIRFreqCalc, true);
    }
    return true;
}

// Draws the stored IR again with the present window length. It starts from the unwindowed samples
// each time, so changing the length repeatedly does not put one window on top of another. With no
// IR stored, or one that cannot be shown, the page stays as it is.
void FrmWizardFIR::ApplyIrWindow() {
    WizardState& s = ws();
    if (s.MeasuredIr.empty() || !showIr(s.MeasuredIr, false)) return;
    setButton(2, true);
    ImgSaveIR->setVisible(s.MeasurePath != 0);
    LblSaveIR->setVisible(s.MeasurePath != 0);
    ProgressBar2->hide();
}

// Computes magnitude and phase for the points of the frequency grid. The calculator is created on
// first use and kept for later calls. On false `out` has not been touched.
bool FrmWizardFIR::gridResponse(const std::vector<double>& samples, GridResponse& out) {
    if (!m_calculator) m_calculator = std::make_unique<platform::dsp::ResponseCalculator>();
    const int bins = ParamBytes::kFrequencyGridLast + 1;
    // The phase must cover every grid point, since the loop below indexes it up to bins - 1.
    if (!m_calculator->compute(samples, 16384, 48000.0, bins) || m_calculator->phase().size() < size_t(bins))
        return false;
    out.phaseDeg.resize(size_t(bins));
    out.magn = m_calculator->magnitudeDb();
    out.freq.resize(size_t(bins));
    for (int i = 0; i < bins; ++i) {
        // The calculator's phase is in radians, while the state and the graph take degrees.
        out.phaseDeg[size_t(i)] = m_calculator->phase()[size_t(i)] * kDegreesPerRadian;
        out.freq[size_t(i)] = ParamBytes::frequencyGridHz(i);
    }
    return true;
}

// The way in for responses from files, both IR files and wizard files, so the graphs of the
// calculation page are filled too.
bool FrmWizardFIR::ShowOpenedIr(const std::vector<double>& ir) { return showIr(ir, true); }

// Converts the index of the peak tap into a latency at 0.0208 per tap: a peak at index 100 gives
// 2.08.
double FrmWizardFIR::FindPeakLatency(const double* samples, int16_t count) {
    return PeakTapIndex(samples, count) * 0.0208;
}

// ---------------------------------------------------------------- IR files

std::optional<platform::FileChoice> FrmWizardFIR::chooseIrFile(bool save, const QString& filter) {
    platform::FileRequest request;
    request.save = save;
    request.filter = filter;
    request.folder = programFile("IR");
    // Opening and saving share one remembered name, for measured and verified IRs alike. A
    // cancelled dialog leaves it as it was.
    request.fileName = QString::fromStdString(wg().LastIrFileName);
    std::optional<platform::FileChoice> choice = platform::fileDialogs().show(request);
    if (choice) wg().LastIrFileName = choice->title.toStdString();
    return choice;
}

void FrmWizardFIR::SaveIrFile() { saveIr(ws().MeasuredIr); }

void FrmWizardFIR::SaveVerifyIrFile() { saveIr(ws().VerifyIr); }

// Gives no message of its own: a cancelled dialog, an unreadable file and an IR that cannot be
// processed all just return false.
bool FrmWizardFIR::OpenVerifyIrFile() {
    const std::optional<platform::FileChoice> choice = chooseIrFile(false, QStringLiteral("file program (*.Irw)|*.irw"));
    if (!choice) return false;
    QFile file(choice->path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const std::optional<std::vector<double>> samples = readIrw(file);
    if (!samples) return false;
    WizardState& s = ws();
    // Both vectors are kept because both are overwritten before processing can tell whether the IR
    // is usable.
    const std::vector<double> previous = s.VerifyIr, previousWindowed = s.VerifyWindowedIr;
    s.VerifyIr = *samples;
    s.VerifyWindowedIr = *samples;
    // A hook, when set, takes the place of ProcessVerifyIr. It reports no result, so the IR then
    // counts as accepted.
    if (const auto& process = WizardPages::hooks().ProcessVerifyIr) {
        process(*this);
    } else if (!ProcessVerifyIr()) {
        // An IR the measurer cannot describe replaces nothing.
        s.VerifyIr = previous;
        s.VerifyWindowedIr = previousWindowed;
        return false;
    }
    // Set after success only, so a rejected file leaves it matching the restored vector. It is
    // taken from the state because processing may have changed the length.
    s.VerifyIrLast = int32_t(s.VerifyIr.size()) - 1;
    return true;
}

void FrmWizardFIR::saveIr(const std::vector<double>& ir) {
    const std::optional<platform::FileChoice> choice =
        chooseIrFile(true, QStringLiteral("file program (*.Irw)|*.irw"));
    if (!choice) return;
    const std::vector<uint8_t> bytes = common::encodeIrw(ir);
    // QSaveFile writes to a temporary file and replaces the target on commit. As commit runs only
    // after a complete write, a failure leaves an existing file as it was.
    QSaveFile file(choice->path);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
                             qint64(bytes.size()) &&
                         file.commit();
    if (!written) warn("The file could not be written.", "无法写入文件.", "Save IR", "保存 IR");
}

// Takes either a stored IR or a text with a response, which the measurer turns into an IR. Both
// end in ShowOpenedIr, and an IR already shown stays until that succeeds.
bool FrmWizardFIR::OpenIrFile() {
    const std::optional<platform::FileChoice> choice =
        chooseIrFile(false, QStringLiteral("IR (*.Irw)|*.irw|IR (*.Txt)|*.txt"));
    if (!choice || choice->title.size() < 3) return false;
    // The kind is read from the last three characters of the chosen title in either case, not from
    // the dialog's filter. The length test above treats anything shorter like a cancelled dialog.
    const QString kind = choice->title.right(3).toUpper();
    if (kind != QLatin1String("TXT") && kind != QLatin1String("IRW")) {
        wrongFile();
        return false;
    }
    QFile file(choice->path);
    if (!file.open(QIODevice::ReadOnly)) {
        warn("The file could not be opened.", "无法打开文件。", "Open existing IR", "打开已有的 IR");
        return false;
    }
    std::vector<double> ir;
    if (kind == QLatin1String("IRW")) {
        qint64 size = 0;
        const std::optional<std::vector<double>> samples = readIrw(file, &size);
        // Fewer than 10 bytes read is taken as a file of the wrong kind. This has to come before
        // the decoding result is looked at, or such a file would be reported as damaged.
        if (size < 10) {
            wrongFile();
            return false;
        }
        // A damaged file must not just close the dialog with nothing shown.
        if (!samples) {
            warn("The IR file is damaged and could not be read.", "IR 文件已损坏，无法读取。", "Open existing IR",
                 "打开已有的 IR");
            return false;
        }
        ir = *samples;
    } else {
        if (file.size() < 2) {
            wrongFile();
            return false;
        }
        // A response text of the longest accepted length stays far below this.
        constexpr qint64 kLongestText = 64 << 20;
        // One byte more than the limit is requested, so a text of exactly 64 MiB can be told from
        // a longer one, which is refused without being parsed.
        const QByteArray text = file.read(kLongestText + 1);
        const std::optional<IrTextColumns> columns =
            text.size() > kLongestText ? std::nullopt : ReadIrTextFile(text);
        // The test for missing columns stands first, so the measurer is not called when the text
        // could not be parsed.
        if (!columns || !ws().Measurer->irFromResponse(columns->field1, columns->field2, columns->field3, ir)) {
            wrongFile();
            return false;
        }
    }
    file.close();
    if (!ShowOpenedIr(ir)) {
        wrongFile();
        return false;
    }
    // Set after the IR is shown, so a file that fails leaves the earlier permission to calculate
    // as it was.
    ws().CalcAllowed = -1;
    return true;
}

}  // namespace editor::firwizard
