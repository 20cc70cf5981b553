/*
 * Runs a microphone level test from a dialog with a meter. Button 1 switches off the unit's
 * processing, hands the sweep file to the audio measurer and starts a poll timer and a time-out;
 * each poll updates the held peak, the bar and the progress. When the measurer reports the test
 * over, the unit is restored and the buttons come back for another test, while a refused start or
 * a time-out closes the dialog. No samples are saved: MeasureDone becomes -1 after a test that
 * ends without an error text, and 0 after one with such a text or a time-out. m_switchedOff and
 * m_started carry what endRun must undo.
 */
#include "zaz/app/FrmTestMic.h"

#include "platform/base/Rounding.h"
#include "platform/ui/BackColor.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SetupPictures.h"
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

#include <algorithm>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <cmath>

namespace zaz {
namespace {

namespace MP = MeasureProcesses;
// The track, the bar, the scale and the labels around them are placed from this corner, in twips,
// so the meter moves as a whole.
constexpr double kMeterLeft = 6900;
constexpr double kMeterTop = 4200;

QString levelText(double level) {
    return QString::fromStdString(platform::decimalText(level, 1, '.')) + QStringLiteral(" dBfs");
}

}  // namespace

FrmTestMic::FrmTestMic(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmTestMic"));
    setFixedSize(platform::twips(13380), platform::twips(6015));
    platform::setBackColor(this, MeasureLink::kDialogBack);
    setWindowTitle(langText("strMicWin_1"));
    // Opening the dialog sets the mode shared with the measurement dialog to 0, and nothing here
    // puts the earlier value back; the calls below that take a mode pass 0 to match.
    CurrentIr::state().MeasureMode = 0;

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    platform::setTwipsGeometry(Image1, QRectF(120, 120, 6300, 5760));
    Image1->setPixmap(platform::SetupPictures::micTestPicture(Image1->size()));
    Label2[6] = MeasureLink::dialogLabel(this, QStringLiteral("Label2(6)"), QRectF(6780, 240, 6480, 660), 0xC0C0C0, 12);
    Label2[6]->setWordWrap(true);
    Label2[6]->setText(langText("strMicWin_4"));
    Label2[4] = MeasureLink::dialogLabel(this, QStringLiteral("Label2(4)"), QRectF(6780, 960, 6480, 330), 0xC0C0C0, 12);
    Label2[4]->setText(QStringLiteral("- ") + langText("strMicWin_5"));
    Label2[3] = MeasureLink::dialogLabel(this, QStringLiteral("Label2(3)"), QRectF(6780, 1320, 6480, 330), 0xC0C0C0, 12);
    Label2[3]->setText(QStringLiteral("- ") + langText("strMicWin_6"));

    const auto& main = ZazMain::state();
    ProcessOptions = MP::defaultOptions(main.ZazKind, 0, main.ZazSatParams);
    Labelinfo = MeasureLink::dialogLabel(this, QStringLiteral("Labelinfo"), QRectF(6780, 1860, 6480, 285), 0xC0C0C0, 0);
    Labelinfo->setText(langText("strMisWin_2"));
    const MeasureLink::OptionControls options =
        MeasureLink::buildOptions(this, 6900, 2250, ProcessOptions, MP::firSwitchable(main.ZazKind, main.ZazSatParams));
    LabelOptionCorr = options.LabelOptionCorr;
    ImgOptions = options.ImgOptions;

    Image3 = new QLabel(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setAutoFillBackground(true);
    platform::setBackColor(Image3, 0x404040);
    platform::setTwipsGeometry(Image3, QRectF(kMeterLeft, kMeterTop, 6015, 240));
    ImageMeter = new QLabel(this);
    ImageMeter->setObjectName(QStringLiteral("ImageMeter"));
    ImageMeter->setAutoFillBackground(true);
    platform::setBackColor(ImageMeter, 0x00C000);
    // Created after Image3, so it lies on top of it; it starts with no width, and ShowMicPeak sets
    // the width.
    platform::setTwipsGeometry(ImageMeter, QRectF(kMeterLeft, kMeterTop, 0, 240));
    ImageMeter->hide();
    const std::array<const char*, 7> scale{"-40", "-30", "-20", "-10", "-5", "-2", "0"};
    // Must keep the order and length of scale. At 150 twips per dB, -10 lies (-10 + 40) * 150 =
    // 4500 from the left edge, where the bar ends at that level; each label starts 150 further
    // left to sit about its mark.
    const std::array<double, 7> scaleDb{-40, -30, -20, -10, -5, -2, 0};
    for (size_t i = 0; i < 7; ++i) {
        Label1[i] = MeasureLink::dialogLabel(this, QStringLiteral("Label1(%1)").arg(i),
                              QRectF(kMeterLeft + (scaleDb[i] + 40) * 150 - 150, kMeterTop + 270, 400, 240), 0xC0C0C0, 0);
        Label1[i]->setText(QString::fromLatin1(scale[i]));
    }
    PeakValueLbl = MeasureLink::dialogLabel(this, QStringLiteral("PeakValueLbl"),
                                           QRectF(kMeterLeft, kMeterTop - 390, 2400, 330), MeasureLink::kDialogOrange, 0);
    PeakValueLbl->hide();
    MeasureStatusLbl = MeasureLink::dialogLabel(this, QStringLiteral("MeasureStatusLbl"),
                                               QRectF(9600, kMeterTop - 390, 3600, 330), MeasureLink::kDialogOrange, 0);
    MeasureStatusLbl->setText(langText("strMicWin_2"));
    MeasureStatusLbl->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    platform::setTwipsGeometry(ProgressBar1, QRectF(kMeterLeft, kMeterTop + 660, 6015, 180));
    ProgressBar1->hide();

    const std::array<QString, 2> captions{langText("strMicWin_0"), langText("StrSTART")};
    const std::array<double, 2> lefts{12000, 10680};
    for (size_t b = 0; b < 2; ++b) {
        UCBtn[b] = new platform::UCButton(this);
        UCBtn[b]->setObjectName(QStringLiteral("UCBtn(%1)").arg(b));
        UCBtn[b]->Initialize(captions[b], 10, QString(), 0, MeasureLink::kDialogBack, 0x000000, true, 345, 1155);
        platform::setTwipsLeft(UCBtn[b], lefts[b]);
        platform::setTwipsTop(UCBtn[b], 5520);
        // b is captured by value, so each button reports its own index: 0 closes, 1 starts.
        connect(UCBtn[b], &platform::UCButton::Click, this, [this, b] { UCBtn_ButtonClick(int16_t(b)); });
    }
    m_measureTimer = platform::tickSource().makeTimer([this] { MeasureTimer_Timer(); });
    m_timeOut = platform::tickSource().makeTimer([this] { TimerTimeOut_Timer(); });
}

FrmTestMic::~FrmTestMic() { endRun(); }

bool FrmTestMic::running() const { return m_measureTimer->isActive() || m_timeOut->isActive(); }

void FrmTestMic::UCBtn_ButtonClick(int16_t index) {
    if (index == 0) {
        close();
        return;
    }
    if (index != 1 || running()) return;
    const QString stop = langText("strMicWin_3");
    // The test's own failures are titled with its name, as its time-out is; the button's
    // caption titles only the card's refusal.
    const QString failed = langText("StrIRBtn_1");
    UCBtn[1]->eStatus(1, stop);
    if (!MeasureLink::UnitOnLine(failed)) {
        UCBtn[1]->eStatus(0, stop);
        done(QDialog::Rejected);
        return;
    }
    if (!MeasureLink::SetMeasureProcesses(ProcessOptions, 0, false)) {
        platform::showMessage(MeasureLink::switchOffFailedText(), failed, platform::Buttons::Ok, platform::Icon::Warning);
        UCBtn[1]->eStatus(0, stop);
        done(QDialog::Rejected);
        return;
    }
    m_switchedOff = true;
    const auto& sel = ModZAZAsio::state().AsioSelection;
    int32_t rate = 48000;
    AudioMeasurer* measurer = audioMeasurer();
    const QString sweep = QDir(ZazMain::state().ProgramFolder).filePath(QStringLiteral("TS/SW.wav"));
    // No measurer gives a text of its own, so it is handled as a refusal; an empty text means the
    // test runs.
    const QString refused = measurer ? measurer->StartMicTest(sel[0], sel[1], sel[2], rate, sweep)
                                     : QStringLiteral("No sound card layer");
    if (!refused.isEmpty()) {
        platform::showMessage(refused, stop, platform::Buttons::Ok, platform::Icon::Warning);
        UCBtn[1]->eStatus(0, stop);
        restoreProcesses();
        done(QDialog::Rejected);
        return;
    }
    m_started = true;
    // Lies below the levels the meter shows, so the first real reading replaces it, and the label
    // begins at "<-40 dBfs".
    m_highest = -1000.0f;
    ShowMicPeak(m_highest);
    PeakValueLbl->show();
    UCBtn[0]->eEnabled(false);
    UCBtn[1]->eEnabled(false);
    MeasureStatusLbl->show();
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    m_timeOut->start(MeasureLink::settings().timeOutMs);
    m_measureTimer->start(MeasureLink::settings().pollMs);
}

void FrmTestMic::MeasureTimer_Timer() {
    AudioMeasurer* m = audioMeasurer();
    if (!m) return;
    // Silence reads as the bottom of the meter: the logarithm of nothing is not a level.
    const float peak = m->Peak();
    // 8.686 is 20 / ln 10: a peak of 0.1 gives -2.303 * 8.686 = -20.0, so level is -20. It is
    // rounded to whole dB.
    const float level = peak > 0.0f && std::isfinite(peak)
                            ? float(platform::roundHalfEven(std::log(double(peak)) * 8.686))
                            : -1000.0f;
    // The reading holds the highest level of the test: the silence after the sweep would
    // otherwise leave the bottom of the meter as the test's result.
    m_highest = std::max(m_highest, level);
    // Redraws when the text would change. At the bottom of the meter the label holds "<-40 dBfs",
    // which levelText does not produce, so there it is set on each tick.
    if (levelText(m_highest) != PeakValueLbl->text()) ShowMicPeak(m_highest);
    ProgressBar1->setValue(m->Progress());
    if (m->TestRunning() != 0) return;
    // The test ended by itself, so a later endRun must not stop the measurer on behalf of this
    // dialog.
    m_started = false;
    m_timeOut->stop();
    m_measureTimer->stop();
    // The last level stays, number and bar, so the user reads what the test reached.
    MeasureStatusLbl->hide();
    ProgressBar1->hide();
    restoreProcesses();
    readyForAnother();
    // A test the card ended early says why; the dialog stays for another.
    const QString why = m->ErrorText();
    CurrentIr::state().MeasureDone = why.isEmpty() ? -1 : 0;
    if (!why.isEmpty())
        platform::showMessage(why, langText("StrIRBtn_1"), platform::Buttons::Ok, platform::Icon::Warning);
}

// Fills the bar at 150 twips per dB from -40: -20 gives (-200 + 400) * 15 = 3000, half of the
// scale's 6000. At -40 the width would be 0, so from there down the bar is hidden and the label
// gives a bound instead of a number.
void FrmTestMic::ShowMicPeak(float level) {
    const double v = platform::roundHalfEvenTo(double(level), 1);
    if (v <= -40) {
        if (!ImageMeter->isHidden()) ImageMeter->hide();
        PeakValueLbl->setText(QStringLiteral("<-40 dBfs"));
        return;
    }
    platform::setTwipsWidth(ImageMeter, (v * 10 + 400) * 15);
    if (ImageMeter->isHidden()) ImageMeter->show();
    ImageMeter->update();
    PeakValueLbl->setText(levelText(v));
}

// The run ends before the box opens, so neither timer fires behind it. Unlike an error reported at
// the end of a test, a time-out closes the dialog.
void FrmTestMic::TimerTimeOut_Timer() {
    endRun();
    CurrentIr::state().MeasureDone = 0;
    readyForAnother();
    platform::showMessage(QStringLiteral("timeout"), langText("StrIRBtn_1"), platform::Buttons::Ok,
                          platform::Icon::Warning);
    done(QDialog::Rejected);
}

// Leaves the meter and the reading alone, so the last result stays on screen until the next start
// resets it.
void FrmTestMic::readyForAnother() {
    UCBtn[0]->eEnabled(true);
    UCBtn[1]->eEnabled(true);
    UCBtn[1]->eStatus(0, langText("strMicWin_3"));
}

// The timers stop first so that no tick runs during the rest, and the measurer stops before the
// processing returns to the unit. It runs again on destruction, so it must bear being repeated.
void FrmTestMic::endRun() {
    m_measureTimer->stop();
    m_timeOut->stop();
    MeasureLink::StopMeasurer(m_started);
    restoreProcesses();
}

// Mode 0 and the options must be those given to SetMeasureProcesses.
void FrmTestMic::restoreProcesses() {
    MeasureLink::RestoreProcesses(m_switchedOff, ProcessOptions, 0, langText("StrIRBtn_1"));
}

// Button 0 comes through here too, by way of close().
void FrmTestMic::closeEvent(QCloseEvent* event) {
    // Closed by its title bar during a test: the test ends and the unit gets its processing back.
    endRun();
    QDialog::closeEvent(event);
}

}  // namespace zaz
