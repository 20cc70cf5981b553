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

// The microphone test: the sweep plays while the input's peak shows as a number and a bar, so
// the user can set the input gain; tests may follow one another until the dialog is closed.
class FrmTestMic : public QDialog {
    Q_OBJECT
public:
    explicit FrmTestMic(QWidget* parent = nullptr);
    ~FrmTestMic() override;

    void UCBtn_ButtonClick(int16_t index);  // 0 close, 1 start
    void MeasureTimer_Timer();
    void TimerTimeOut_Timer();
    void ShowMicPeak(float level);
    bool running() const;

    MeasureProcesses::Options ProcessOptions{};
    QLabel* Image1 = nullptr;
    std::array<QLabel*, 7> Label2{};  // 3, 4 and 6 used
    QLabel* Labelinfo = nullptr;
    std::array<platform::ClickableLabel*, 3> LabelOptionCorr{};
    std::array<platform::ClickableLabel*, 3> ImgOptions{};
    std::array<QLabel*, 7> Label1{};  // the meter's scale
    QLabel* Image3 = nullptr;
    QLabel* ImageMeter = nullptr;
    QLabel* PeakValueLbl = nullptr;
    QLabel* MeasureStatusLbl = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    std::array<platform::UCButton*, 2> UCBtn{};

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void endRun();
    void restoreProcesses();
    void readyForAnother();

    std::unique_ptr<platform::RepeatTimer> m_measureTimer, m_timeOut;
    bool m_switchedOff = false;
    bool m_started = false;
    float m_highest = -1000.0f;  // dBfs, the highest level of the running or last test
};

}  // namespace zaz
