#pragma once
#include "editor/sat/FrmOutXoverModeGraph.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSlider;

namespace platform {
class ClickableImage;
class Shape;
class UCButton;
class UCCombo;
class UCTextUpDown;
}  // namespace platform

namespace editor {

class FrmOutXoverMode;

namespace XoverModeWindow {
struct State {
    int16_t XoverWindowOpen = 0;  // -1 while the window is loaded
    QPointer<FrmOutXoverMode> window;
};
State& state();
void reset();  // closes the window if one is open

// The edit window's EDIT button: shows the crossover-mode window modally for CurrentDevice
// (blocks until the user closes it), then refreshes the edit window's output side without
// sending anything.
void ShowXoverModeWindow();
// What the window needs of windows above it; the default does nothing.
struct Hooks {
    // Shows the import window of an external FIR for `output` modally; when the user stores one
    // it is in the device and its name in SatParams afterwards.
    std::function<void(int16_t output)> FormExternalFIRPhaseOut = [](int16_t) {};
};
Hooks& hooks();

// The automatic update re-read `device`'s crossover: the open window sets itself up again when it
// works on that device, keeping the output the user chose. Other devices leave it alone.
void RefreshForDevice(int16_t device);
bool isOpenFor(int16_t device);
}  // namespace XoverModeWindow

// The crossover-mode window of a SAT device: the output mode, the crossover of one output
// (CurrentOut) in the form the mode gives it, and a graph of the magnitude, phase or group delay
// of one or both outputs. One instance for the whole editor; it works on the device that was
// CurrentDevice when it loaded.
//
// Controls keep the names the rest of the editor uses ("UCBtnWay(1)" as object name). The class
// is split by family: FrmOutXoverMode.cpp (load, set-up, pages, mode change),
// FrmOutXoverModeLayout.cpp (creation and placement in twips), FrmOutXoverModeView.cpp (graph,
// view options, read-out, threshold), FrmOutXoverModeParams.cpp (filter, FIR and MIR editing).
class FrmOutXoverMode : public QDialog {
    Q_OBJECT
public:
    explicit FrmOutXoverMode(QWidget* parent = nullptr);
    ~FrmOutXoverMode() override;

    // ---- output selector and curve switches ----
    QFrame* Frame1 = nullptr;
    QFrame* Frame2 = nullptr;
    std::array<platform::UCButton*, 2> UCBtnWay{};
    std::array<platform::UCButton*, 2> UCBtnView{};
    std::array<QLabel*, 4> Label1NameFir{};  // 0 "MODE:", 1 "CHANNEL", 2 "FIR", 3 "FIR / MIR / IIR"

    // ---- crossover column ----
    QFrame* FrameOut = nullptr;
    std::array<QFrame*, 11> FrameParam{};   // 0 FIR bar, 8 mode bar, 10 MIR bar
    std::array<QFrame*, 6> FrameHpLp{};     // 0 high pass, 1 low pass, 3 FIR crossover, 5 cover
    platform::UCCombo* UCComboXoverMode = nullptr;
    QLabel* ImageArrow0 = nullptr;          // ImageArrow(0)
    std::array<platform::UCButton*, 3> UCBtnFirEn{};  // only 2 exists
    std::array<platform::ClickableImage*, 1> ImageBtn{};
    platform::UCButton* UCBtnMirMinLatency = nullptr;
    std::array<QLabel*, 21> Label1{};       // 0 "Thr [dBfs]", 17 FIR latency, 19 MIR latency, 20
    std::array<QLabel*, 13> Label13{};      // 7, 8, 12 frame titles
    std::array<platform::UCCombo*, 2> UCComboHpLp{};
    std::array<QLineEdit*, 2> TextHpLpF{};
    QLineEdit* TextFirFreq = nullptr;
    platform::UCCombo* UCComboWinType = nullptr;
    platform::UCCombo* UCComboNtaps = nullptr;
    platform::UCTextUpDown* UCWinAtt = nullptr;

    // ---- graph ----
    QFrame* Frame10 = nullptr;                      // Frame10(0)
    XoverGraph::XoverGraphPicture* Picture1 = nullptr;  // Picture1(0)
    QLabel* LblFreqGain = nullptr;
    std::array<QLabel*, 5> LblFreqGraph{};
    std::array<QLabel*, 17> LblAmpGraph{};          // 0-6 left, 10-16 right

    // ---- view options ----
    QFrame* FrameModeView = nullptr;
    std::array<QRadioButton*, 3> OptionGraph{};
    std::array<QLabel*, 3> LabelUnit{};
    QFrame* FrameScaleX = nullptr;
    QFrame* FrameZoomY = nullptr;
    QFrame* FrameModePhase = nullptr;
    QFrame* FrameModeLatency = nullptr;
    QFrame* FrameThrPhase = nullptr;
    std::array<QLabel*, 3> Label2{};                // 0 "Scale Y", 1 "Scale X", 2 "Phase"
    platform::UCCombo* UCComboScaleX = nullptr;
    platform::UCCombo* UCComboZoomY = nullptr;
    platform::UCCombo* UCComboModePhase = nullptr;
    QCheckBox* CheckModeLatency = nullptr;
    QLineEdit* TextThrPhase = nullptr;
    platform::Shape* ShapeThrPhase = nullptr;
    QSlider* SliderThrPhase = nullptr;              // 0..40 stands for -40..-80 dBfs

    // ---- the window's popup menus ----
    QMenu* XoverOutModeMenu = nullptr;
    QMenu* XoverHpLpMenu = nullptr;
    QMenu* FIRParMenu = nullptr;
    std::vector<QAction*> XoverOutModeMenuItem, XoverHpLpMenuItem, FIRParMenuItem;
    // Which control popped the shared menus up: 10 mode / high pass / window type, 11 low pass /
    // tap count, 31 unwrapped range, 32 phase view, 33 frequency axis.
    int16_t PopupOwnerCode = 0;

    // ---- state ----
    int16_t CurrentOut = 1;
    XoverGraph::View view;          // GraphView, PhaseUnwrapped, ScaleXLog, PhaseRangeIndex
    int16_t LatencyRemoved = 0;
    double PhaseThreshold = -80;    // dBfs
    int16_t GraphMouseDown = 0;
    int16_t ThrMouseDown = 0;
    float LastDragY = 0;
    XoverGraph::Grid grid;          // the last grid drawn, with its mapping

    int16_t device() const { return m_device; }

    // ---- load, set-up, pages and mode change (FrmOutXoverMode.cpp) ----
    void Form_Load();
    void Form_QueryUnload();
    void initFrmOutXoverMode();
    void SetXovermodePageFrm(int16_t device, int16_t output);
    void SetInterfaceXoverModeFrm(int16_t device, int16_t output);
    void UCBtnWay_ButtonClick(int16_t index);
    void UCBtnView_ButtonClick(int16_t index);
    void UCComboXoverMode_Click();
    void XoverOutModeMenuItemSelected(int16_t index);
    // Switches the device to the mode (the module sends the taps, names and command 31), then
    // shows the page of the new mode without sending it again.
    void UpdateXoverOutModeFrm(int16_t device, int16_t output, int16_t mode);
    void LinkUpdateXoverOutModeFrm(int16_t device, int16_t output, int16_t mode);

    // ---- graph, view options, read-out and threshold (FrmOutXoverModeView.cpp) ----
    void RedrawXoverGraph();
    void DrawXoverGraphGrid();
    void Picture1_MouseDown(int x, int y);
    void Picture1_MouseMove(int x, int y);
    void Picture1_MouseUp();
    void OptionGraph_Click(int16_t index);
    void CheckModeLatency_Click();
    void UCComboZoomY_Click();
    void UCComboModePhase_Click();
    void UCComboScaleX_Click();
    // Picks in FIRParMenu by PopupOwnerCode: 10, 11 FIR parameters, 31-33 view options.
    void FIRParMenuItemSelected(int16_t index);
    void SliderThrPhase_Change();
    void TextThrPhase_MouseDown(float y);
    void TextThrPhase_MouseMove(float y);
    void TextThrPhase_MouseUp();
    // A key typed into the threshold box; keyAscii comes back 0 when the key is dropped.
    void TextThrPhase_KeyPress(int16_t& keyAscii);
    void ShowThresholdControls(bool visible);
    void ShowScaleXCombo(bool visible);
    void ShowScaleYCombo(bool visible);
    void ShowPhaseViewCombo(bool visible);
    void ShowLatencyCheck(bool visible);
    void SyncThresholdFromSlider();

    // ---- filter, FIR and MIR parameters (FrmOutXoverModeParams.cpp) ----
    void UCComboHpLp_Click(int16_t filter);
    void XoverHpLpMenuItemSelected(int16_t index);
    // Enter in a frequency box (after the numeric key filter).
    void TextHpLpF_Enter(int16_t filter);
    void TextFirFreq_Enter();
    void LoadHPLPFrm(int16_t device, int16_t filter, int16_t output);
    void LoadButterworthFilterFrm(int16_t device, int16_t filter, int16_t output);
    void UCBtnMirMinLatency_ButtonClick();
    void LoadMIRFrm(int16_t device, int16_t output);
    void UCBtnFirEn_ButtonClick(int16_t index);
    void LoadFIREnableFrm(int16_t device, int16_t output, int16_t button);
    void ImageBtn_Click(int16_t index);  // 0: import an external FIR for CurrentOut
    void UCComboWinType_Click();
    void UCComboNtaps_Click();
    void UCWinAtt_KeyPress(const QString& text);
    void UCWinAtt_KeyUpDown(int16_t value);
    void UCWinAtt_KeyPressError();
    void LoadFIRFrm(int16_t device, int16_t output);
    void UpdateFIRFrm(int16_t device, int16_t output);
    void UpdateMIRFrm(int16_t device, int16_t output);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createMenus();
    void wireControls();
    void initCustomControls();
    void showLatencyTexts(int16_t output);
    void showFirNameToolTip(int16_t output);
    void setViewOptionColours();
    void showViewOptionsFor(int16_t graphView);
    void popUp(QMenu* menu, int xTwips, int yTwips);
    // A pick in menu 0 XoverOutModeMenu, 1 XoverHpLpMenu, 2 FIRParMenu.
    void menuItemPicked(int menu, int16_t index);
    void wireParameterControls();
    bool parameterEvent(QObject* watched, QEvent* event);  // true when handled
    void firParameterPicked(int16_t index);  // FIRParMenu with PopupOwnerCode 10 or 11
    QString outputCaption(int16_t output) const;

    int16_t m_device = 0;
    bool m_outputChosen = false;  // after the first set-up CurrentOut is the user's
};

}  // namespace editor
