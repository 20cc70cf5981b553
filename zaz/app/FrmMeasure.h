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

    // Every way the dialog goes (its title bar, Escape, its own end) ends the run at once: the
    // measuring object stops before anything else happens, and nothing of the run is kept after.
    void done(int result) override;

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
    bool m_closed = false;   // the dialog went; a tick still under way keeps nothing
};

}  // namespace zaz
