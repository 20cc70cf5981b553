#pragma once
#include "editor/firimport/FirImportModel.h"

#include <QDialog>
#include <QPixmap>
#include <array>
#include <cstdint>

class QLabel;
class QProgressBar;
class QTimer;

namespace platform {
class ClickableImage;
class ClickableLabel;
}  // namespace platform

namespace editor::firimport {

// The modal window that shows the FIR the editor holds for an input-side FIR of CurrentDevice,
// loads a coefficient file in its place and stores it into the unit and its linked units.
class FormExternalFIRPhase : public QDialog {
    Q_OBJECT
public:
    // The input-side FIR `InputFirIndex` (0 ROOM EQ, 1 PRE X-OVER) of `device`.
    FormExternalFIRPhase(int16_t device, int16_t inputFirIndex, QWidget* parent = nullptr);
    ~FormExternalFIRPhase() override;

    // Shows the window modally for CurrentDevice and the FIR the SAT window's FIR menu chose;
    // false when it could not be loaded.
    static bool showModal(QWidget* parent = nullptr);

    std::array<platform::ClickableImage*, 1> ImageBtn{};  // "Load"
    std::array<platform::ClickableLabel*, 1> LblBtn{};
    platform::ClickableImage* ImageBtnStore = nullptr;
    platform::ClickableLabel* LabelBtnStore = nullptr;
    QLabel* LabelNameFir = nullptr;
    QLabel* LabelTaps = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    QPixmap ImgStoreON, ImgStoreOFF;

    void Form_Load();
    void ImageBtn_Click(int16_t index);
    void ImageBtnStore_Click();
    void Timer1_Timer();
    // True when the window may close: nothing pending, or the user answered Yes.
    bool Form_QueryUnload();

    FirImportModel& model() { return m_model; }
    bool storeBlinkOn() const { return m_storeBlinkOn; }

    // Escape and the close box come here: the question first while a FIR waits.
    void reject() override;

protected:
    FormExternalFIRPhase(int16_t device, int16_t inputFirIndex, int16_t output, QWidget* parent);

private:
    void buildWindow();
    bool m_storeBlinkOn = false;
    FirImportModel m_model;
};

// The same window for the FIR of output 1 (LOW) or 2 (HIGH): 512 taps, no FEQ files.
class FormExternalFIRPhaseOut : public FormExternalFIRPhase {
    Q_OBJECT
public:
    FormExternalFIRPhaseOut(int16_t device, int16_t output, QWidget* parent = nullptr);
    // Shows it modally for CurrentDevice and `output`; false when it could not be loaded.
    static bool showModal(int16_t output, QWidget* parent = nullptr);
};

}  // namespace editor::firimport
