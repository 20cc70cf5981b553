#pragma once
#include "zaz/measure/MeasureProcesses.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QProgressBar;
namespace platform {
class ClickableLabel;
class RepeatTimer;
class UCButton;
}  // namespace platform

namespace zaz {

// The IR measurement dialog: which processing of the unit the measurement switches off, the
// start, the level and progress while it runs, and the saved response at its end. Shown modally
// by the measure page after it set MeasureMode and cleared MeasureDone; `irName` is the page's
// label of the current response's name.
class FrmMeasure : public QDialog {
    Q_OBJECT
public:
    explicit FrmMeasure(QWidget* parent = nullptr, QLabel* irName = nullptr);
    ~FrmMeasure() override;

    void UCBtnStart_ButtonClick();
    void MeasureTimer_Timer();
    void TimerTimeOut_Timer();
    bool running() const;

    MeasureProcesses::Options ProcessOptions{};
    QLabel* Labelinfo = nullptr;
    std::array<platform::ClickableLabel*, 3> LabelOptionCorr{};
    std::array<platform::ClickableLabel*, 3> ImgOptions{};
    QLabel* LabelMsg = nullptr;
    QLabel* LblPeakMis = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    platform::UCButton* UCBtnStart = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Stops the measuring object and both timers, and puts the unit's processing back.
    void endRun();
    void restoreProcesses();
    void fail(const QString& text, const QString& title);
    void unload();

    QLabel* m_irName = nullptr;
    std::unique_ptr<platform::RepeatTimer> m_measureTimer, m_timeOut;
    bool m_switchedOff = false;
    bool m_started = false;  // the measuring object runs for this dialog
};

}  // namespace zaz
