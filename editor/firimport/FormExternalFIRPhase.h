#pragma once
#include "editor/firimport/FirGraphModel.h"
#include "editor/firimport/FirImportModel.h"

#include <QDialog>
#include <QPixmap>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSlider;
class QTimer;

namespace platform {
class ClickableImage;
class ClickableLabel;
class Shape;
}  // namespace platform

namespace editor::XoverGraph {
class XoverGraphPicture;
}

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

    // The graph and the controls of its view.
    QFrame* Frame10 = nullptr;                       // Frame10(0)
    XoverGraph::XoverGraphPicture* Picture1 = nullptr;  // Picture1(0)
    std::array<QLabel*, 5> LblFreqGraph{};
    std::array<QLabel*, 17> LblAmpGraph{};           // 0..6 left of the graph, 10..16 right
    QLabel* LblFreqGain = nullptr;
    QFrame* FrameModeView = nullptr;
    std::array<QRadioButton*, 3> OptionGraph{};
    std::array<QLabel*, 3> LabelUnit{};
    QFrame* FrameModePhase = nullptr;
    QFrame* FrameScaleX = nullptr;
    QFrame* FrameZoomY = nullptr;
    QFrame* FrameModeLatency = nullptr;
    QFrame* FrameThrPhase = nullptr;
    QComboBox* ComboModePhase = nullptr;
    QComboBox* ComboScaleX = nullptr;
    QComboBox* ComboZoomY = nullptr;  // editable; a typed text changes nothing
    QCheckBox* CheckModeLatency = nullptr;
    QLineEdit* TextThrPhase = nullptr;
    platform::Shape* ShapeThrPhase = nullptr;
    QSlider* SliderThrPhase = nullptr;  // 0..40 stands for -40..-80 dB; beyond the window's edge

    FirGraphSelections view;
    double PhaseThreshold = -80;  // dB: phase and group delay drawn where the magnitude reaches it
    int16_t CursorActive = 0;     // -1 while a button is held on the graph
    int16_t ThrDragActive = 0;    // the output window's threshold drag
    float DragLastY = 0;          // twips

    void OptionGraph_Click(int16_t index);
    void ComboModePhase_Click();
    void ComboZoomY_Click();
    void ComboScaleX_Click();
    void CheckModeLatency_Click();
    void SliderThrPhase_Change();
    void UpdatePhaseThreshold();
    void TextThrPhase_MouseDown(float y);
    void TextThrPhase_MouseMove(float y);
    void TextThrPhase_MouseUp();
    // keyAscii comes back as the character the text receives, 0 for none.
    void TextThrPhase_KeyPress(int16_t& keyAscii);
    void Picture1_MouseDown(int x, int y);
    void Picture1_MouseMove(int x, int y);
    void Picture1_MouseUp();
    // Grid and curve of the current view, with the scale labels the grid changed.
    void RedrawGraph();
    FirGraphModel& graph() { return m_graph; }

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
    void buildGraph();
    void wireGraph();
    void setGraphSelectionsAtLoad();
    void showViewFrames();
    void repaintWithWaitPointer();
    int16_t& thresholdDragFlag();
    bool m_storeBlinkOn = false;
    FirImportModel m_model;
    FirGraphModel m_graph;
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
