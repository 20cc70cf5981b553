#pragma once
#include "editor/graphs/SatGraphModel.h"
#include "editor/editwindow/EditWindowLevels.h"
#include "editor/sat/ModEditSatPeq.h"
#include "editor/editwindow/PeqStrip.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPixmap;
class QRadioButton;
class QSlider;
class QTimer;

namespace platform {
class ClickableImage;
class ClickableLabel;
class KnobFader;
class LampSwitch;
class Shape;
class UCButton;
class UCCombo;
class UCTextUpDown;
class UCUpDown;
}  // namespace platform

namespace editor::graphs {
class SatGraph;
}

namespace editor {

// The edit window of one SAT device (kinds 0 and 3..8): a title bar of its own, the button bar,
// five pages of parameter controls, the response graph with its view controls, meters and lamps.
// One instance per device lives in EditState::state().EditWindows; at most five edit
// windows (SAT and SUB) are open at a time.
//
// Controls keep the names the rest of the editor uses for them, as object names too: a single
// control is "ImgMuteG", an element of a control array "Label5(3)". They are public so that the
// parameter modules and their tests reach them. Arrays are sized to the highest index used;
// indices nobody uses stay nullptr.
//
// The class is split by control family, each file a part of this one class: FrmEditSat.cpp
// (frame, load, title, close), FrmEditSatLayout.cpp (creation and placement in twips),
// FrmEditSatGraph.cpp (pages, graph view and read-out). A family adds its handlers in a file
// of its own (FrmEditSatDynamics.cpp, FrmEditSatPeq.cpp, ...), declares them below in a group
// with its name, creates any further controls of its frames from its own
// create<Family>Controls() called at the end of the layout, and wires its signals there. Every
// handler calls SetCurrentDeviceFromWindow() first and then works on CurrentDevice.
class FrmEditSat : public EditWindowLevels {
    Q_OBJECT
public:
    explicit FrmEditSat(QWidget* parent = nullptr);
    ~FrmEditSat() override;

    // ---- title bar ----
    QLabel* ImageTitlebar = nullptr;
    platform::ClickableImage* ImageButtonIdentify = nullptr;
    std::array<QLabel*, 5> ImageIcon{};                  // 4
    QLabel* ImageWIcon = nullptr;
    QLabel* ImageStandBy = nullptr;
    platform::Shape* Shape3 = nullptr;

    // ---- button bar (ImageBtn 6 About sits in the title bar, 7 and 8 on the ROOM EQ page) ----
    QFrame* FrameBtnIcon = nullptr;
    std::array<platform::ClickableImage*, 19> ImageBtn{};  // 0-8, 12-15, 17-18
    std::array<platform::ClickableLabel*, 19> LblBtn{};    // 0-5, 12-15, 17-18

    // ---- frames named by number (FrameParam(n)) ----
    std::array<QFrame*, 125> FrameParam{};  // 0-12, 14, 21, 24, 25, 61, 124

    // ---- page tabs (FrameParam(25)) ----
    std::array<platform::ClickableLabel*, 5> Label_nPage{};
    std::array<QLabel*, 5> Label_nPagefix{};
    std::array<platform::Shape*, 5> Shape_nPage{};

    // ---- graph (Frame10(0)): the plot Picture1(0) with read-out line, read-out and handles ----
    graphs::SatGraph* Graph = nullptr;       // is Frame10(0)
    QWidget* Picture1 = nullptr;             // Picture1(0), the plot area of Graph
    QFrame* LinePlot = nullptr;
    QLabel* LblFreqGain = nullptr;
    std::array<platform::ClickableLabel*, 59> Label5{};  // band handles 0-58
    std::array<platform::LampSwitch*, 7> CurveButtons{}; // each holds LabelView(i) over ShapeView(i)
    std::array<platform::ClickableLabel*, 7> LabelView{};
    std::array<platform::Shape*, 7> ShapeView{};

    // ---- graph view (FrameParam(7)) ----
    std::array<platform::ClickableLabel*, 2> LabelExtIr{};  // 0 ON/OFF switch, 1 slot name
    std::array<platform::Shape*, 2> ShapeExtIR{};
    QLabel* LabelExtIrFix = nullptr;                        // in FrameParam(124)
    std::array<QRadioButton*, 2> OptionGraph{};             // "Magn", "Phase"
    std::array<QFrame*, 3> Frame19{};                       // 2: zoom and shift
    std::array<platform::ClickableLabel*, 4> LabelZoomY{};  // "x4", "x3", "x2", "x1"
    std::array<platform::Shape*, 4> ShapeZoomY{};
    std::array<platform::ClickableImage*, 2> ImageShift{};  // 0 up (higher levels), 1 down
    std::array<QLabel*, 4> LabelShiftY{};                   // 2-3
    platform::ClickableLabel* LabelCursor = nullptr;
    platform::Shape* ShapeCursor = nullptr;

    // ---- status: meters (Frame2), temperature, sleep, on-line, model ----
    QFrame* Frame2 = nullptr;
    QLabel* Image1 = nullptr;                 // the meters' scale picture
    std::array<QLabel*, 7> LabelMeter{};      // covers over the scale
    std::array<QLabel*, 7> ImageLedUp{};
    std::array<QLabel*, 3> Label8{};          // "IN", "L", "H"
    QLabel* LabelTemp = nullptr;              // "PROTECT"
    QLabel* LabelTempC = nullptr;
    QLabel* LabelAutoSleep = nullptr;
    QLabel* LabelAutoStandby = nullptr;
    QLabel* LabelStatusEdit = nullptr;
    std::array<QLabel*, 3> Label7{};          // 1 maker line, 2 model name

    // ---- ZAZ (FrameParam(11)) ----
    platform::UCButton* UCBtnZAZ = nullptr;
    std::array<QLabel*, 23> Label10{};        // 0 name of the page shown, 22 "AUTO EQ"

    // The gain fader FrameInput(0) and the mute picture FrameParam(4) are EditWindowLevels'.

    // ---- MIR low pass (FrameHpLp(4)) and the crossover filter frames ----
    std::array<QFrame*, 6> FrameHpLp{};       // 0 HP, 1 LP, 3 FIR, 5 cover of the outputs; 2 input HP; 4 MIR
    QLineEdit* TextMirFreq = nullptr;
    std::array<platform::UCTextUpDown*, 2> UCTextHardman{};

    // ---- hidden holder (FrameParam(24)) ----
    std::array<QLineEdit*, 5> TextFocus{};    // focus sinks of the pages
    QFrame* FrameThrPhase = nullptr;          // shown in the phase view
    QLineEdit* TextThrPhase = nullptr;
    QFrame* FrameAutoCompRelAtk = nullptr;

    // ---- page frames ----
    QFrame* FrameInp = nullptr;               // page 0
    QFrame* FrameInpGeq = nullptr;            // page 3
    QFrame* FramePreXover = nullptr;          // page 4
    QFrame* FrameOut = nullptr;               // pages 1 and 2

    // ---- EQ sections: 0 input, 1 ROOM EQ, 2 PRE X-OVER, 3 the output shown ----
    std::array<QFrame*, 4> FrameEq{};
    std::array<platform::ClickableLabel*, 4> LabelEqByp{};
    std::array<platform::Shape*, 4> ShapeEqByp{};
    std::array<platform::ClickableLabel*, 4> LabelEqFlat{};
    std::array<platform::Shape*, 4> ShapeEqFlat{};

    // ---- PEQ bands: one index per band slot, 0-9 input, 10-40 ROOM EQ, 41-50 PRE X-OVER,
    //      51-58 the output shown ----
    std::array<QFrame*, 59> Frame280{};
    std::array<platform::KnobFader*, 59> FaderEq{};       // holds Slider2(b) and ImgEQGain(b)
    std::array<QSlider*, 59> Slider2{};                   // positions 1..61, hidden
    std::array<platform::ClickableImage*, 59> ImgEQGain{};
    std::array<QLineEdit*, 59> TxtEqGain{};
    std::array<QLineEdit*, 59> TxtEqFreq{};
    std::array<QLineEdit*, 59> TxtEqQ{};
    std::array<platform::UCUpDown*, 59> UDEqQ{};      // Q code 0..100
    std::array<platform::ClickableLabel*, 59> LblEQType{};
    std::array<platform::ClickableLabel*, 59> LblEQsByp{};
    std::array<platform::Shape*, 59> ShapeEQSByps{};

    // ---- page 0 INPUT frames ----
    QFrame* FrameNG = nullptr;                // gate
    QFrame* Frame4 = nullptr;                 // loudness
    std::array<QFrame*, 2> FrameCmp{};        // 0 input, 1 output compressor

    // ---- page 3 ROOM EQ: room correction, GEQ import/export (ImageBtn 7, 8), input FIRs ----
    QFrame* Frame1 = nullptr;
    std::array<platform::UCButton*, 3> UCBtnFirEn{};    // 0, 1 input FIRs, 2 output FIR
    std::array<platform::UCButton*, 3> UCBtnFirMenu{};

    // ---- pages 1, 2 outputs ----
    std::array<QFrame*, 2> FrameParamCover{}; // 0 hard limiter, 1 makeup and L/H link
    std::array<QLabel*, 16> Label2{};         // 15 hard-limiter title
    std::array<QFrame*, 16> FrameCmpPar{};    // 15 hard-limiter fader frame
    std::array<QLabel*, 16> LabelCmpPar{};    // 15
    QCheckBox* CheckLHLink = nullptr;
    QLabel* LabelLHLink = nullptr;
    QFrame* FrameLim = nullptr;               // peak limiter
    std::array<platform::UCCombo*, 3> UCComboHpLp{};
    platform::UCButton* UCBtnEditMode = nullptr;
    platform::UCButton* UCBtnMirMinLatency = nullptr;
    platform::UCCombo* UCComboWinType = nullptr;
    platform::UCCombo* UCComboNtaps = nullptr;
    platform::UCTextUpDown* UCWinAtt = nullptr;

    // ---- gain reduction: 0 input compressor, 1 output compressor, 2 peak limiter, 3 hard limiter ----
    std::array<QLabel*, 3> LabelCmpMeter{};
    std::array<QLabel*, 3> LabelActivity{};
    std::array<QLabel*, 4> ImageLedLim{};

    QTimer* TimerMenuFir = nullptr;           // 1000 ms

    // ---- the window as a whole ----
    int16_t device() const { return m_device; }
    // Loads the window for OpeningDevice: the view state of a fresh load, then InitGUI.
    void Form_Load();
    // Rebuilds the window for the device: captions, panels by model, every control from the
    // images, page INPUT, locks, title, user level. Sends nothing.
    void InitGUI(int16_t device);
    // The title from the device's caption parts; the tile and group code call it too.
    void ShowTitle(int16_t device);
    // The title from the caption parts as they stand, after a caller set one of them (a loaded
    // program file names its file there).
    void ShowTitleFromParts(int16_t device);

    // ---- button bar, identify and factory recall (FrmEditSatButtons.cpp) ----
    // The bar's services for the device of the window; an index without a service does nothing.
    void ImageBtn_Click(int16_t index);
    // Asks, then puts the factory program into the device (or, off-line, into its images) and
    // refreshes the window; offers the same to the linked devices.
    void RecallFactory_SAT(int16_t device);
    void LinkRecallFactory_SAT(int16_t device);
    void ImageButtonIdentify_MouseDown();  // command 44 once
    void ImageButtonIdentify_MouseUp();

    // ---- FIR on/off buttons and the FIR menu (FrmEditSatFir.cpp) ----
    void UCBtnFirEn_Click(int16_t index);    // 0, 1 input sets, 2 the output shown
    void UCBtnFirMenu_Click(int16_t index);
    // The main window's FIR menu: 0 "Wizard", 1 "Import/View", 2 "Save".
    void FirMenuItemSelected(int16_t index);
    void TimerMenuFir_Timer();
    void SaveFIRToPC_SAT(int16_t device, int16_t channel, int16_t inputSet);

    // ---- ZAZ button (FrmEditSatZaz.cpp) ----
    void UCBtnZAZ_Click();
    // The link's side of the button: the room-EQ program of this window's device connected
    // (running: the hourglass ends) or went away (the button shows it is no longer active).
    void ShowZazConnected();
    void ShowZazDisconnected();
    // The program did not start, or ended before it connected: not active, no hourglass.
    void ShowZazNotStarted();

    // ---- pages, graph view and read-out ----
    void SetPageTab(int16_t device, int16_t page);
    void AdaptCursor(int16_t device);
    // Gives the knobs of the band's EQ section the look of their shapes: faders of shapes
    // without a gain are greyed.
    void SetFaderMarkPeq(int16_t band);
    void Label_nPage_Click(int16_t index);
    void LabelView_Click(int16_t index);
    void OptionGraph_Click(int16_t index);
    void LabelZoomY_Click(int16_t index);
    void ImageShift_MouseDown(int16_t index);
    void ImageShift_MouseUp(int16_t index);
    // Pointer positions in twips inside Picture1.
    void Picture1_MouseDown(int x, int y);
    void Picture1_MouseMove(int x, int y);
    void Picture1_MouseUp();
    void LabelExtIr_Click(int16_t index);
    void LabelCursor_Click();
    // The read-out for a pointer position in twips inside the plot; places the read-out line.
    QString ComposeReadout_SAT(int x, int y);
    int16_t ReadoutActive = 0;

    // ---- input source, noise generator and gate (FrmEditSatInput.cpp) ----
    std::array<platform::ClickableLabel*, 2> LabelInpSource{};   // 0 ANALOG, 1 second source
    std::array<QLabel*, 2> LabelInpSourceFix{};
    std::array<platform::Shape*, 2> ShapeInpSource{};
    std::array<platform::ClickableLabel*, 2> LabelDanteLR{};     // "LEFT", "RIGHT"
    std::array<platform::Shape*, 2> ShapeDanteLR{};
    platform::ClickableLabel* LabelNoiseGenEnable = nullptr;
    platform::Shape* ShapeNoiseGenEnable = nullptr;
    std::array<platform::ClickableLabel*, 2> LabelOptionNoiseGenType{};  // "WHITE", "PINK"
    std::array<platform::Shape*, 2> ShapeOptionNoiseGenType{};
    QLineEdit* TextNoiseLev = nullptr;
    platform::UCUpDown* UpDownNoiseLev = nullptr;            // level code 0..40
    platform::ClickableLabel* LabelGateEn = nullptr;
    platform::Shape* ShapeGateEn = nullptr;
    std::array<platform::KnobFader*, 3> FaderNG{};               // holds SliderNG(i) and NGSl(i)
    std::array<QSlider*, 3> SliderNG{};                          // threshold, attack, release
    std::array<platform::ClickableImage*, 3> NGSl{};
    std::array<QLineEdit*, 3> NGText{};
    void LabelInpSource_Click(int16_t index);
    void LabelDanteLR_Click(int16_t index);
    void LabelNoiseGenEnable_Click();
    void LabelOptionNoiseGenType_Click(int16_t index);
    void UpDownNoiseLev_Change();
    void TextNoiseLev_Enter();                                   // Enter after the key filter
    void LabelGateEn_Click();
    void SliderNG_Change(int16_t index);                         // the user moved the slider
    void NGText_Enter(int16_t index);

    // ---- compressors and peak limiter (FrmEditSatDynamics.cpp) ----
    std::array<platform::KnobFader*, 12> FaderCmp{};             // 0-5 input, 6-11 output
    std::array<QSlider*, 12> SliderCmp{};
    std::array<platform::ClickableImage*, 12> CmpSl{};
    std::array<QLineEdit*, 12> CmpText{};
    std::array<platform::ClickableLabel*, 2> LabelCmpEn{};       // 0 input, 1 output
    std::array<platform::Shape*, 2> ShapeCmpEn{};
    std::array<platform::ClickableLabel*, 3> LabelAutoCmp{};
    std::array<platform::Shape*, 3> ShapeAutoCmp{};
    std::array<platform::ClickableLabel*, 3> LabelAutoCmpOut{};
    std::array<platform::Shape*, 3> ShapeAutoCmpOut{};
    std::array<platform::KnobFader*, 3> FaderLim{};              // threshold, release, attack
    std::array<QSlider*, 3> SliderLim{};
    std::array<platform::ClickableImage*, 3> LimSl{};
    std::array<QLineEdit*, 3> LimText{};
    platform::ClickableLabel* LabelLimEn = nullptr;
    platform::Shape* ShapeLimEn = nullptr;
    void LabelAutoCmp_Click(int16_t index);
    void LabelAutoCmpOut_Click(int16_t index);
    void LabelCmpEn_Click(int16_t index);
    void LabelLimEn_Click();
    void SliderCmp_Change(int16_t index);
    void SliderLim_Change(int16_t index);
    void CmpText_Enter(int16_t index);
    void LimText_Enter(int16_t index);
    void LoadCMP_SAT(int16_t device, int16_t channel);
    void LoadLIM_SAT(int16_t device, int16_t channel);

    // ---- hard limiter, makeup and L/H link of the output pages (FrmEditSatHardLimiter.cpp) ----
    // Element 0 the hard limiter (positions 1..23, step = position - 1), 1 the makeup (positions
    // 1..1201, hundredths of a dB = 1201 - position).
    std::array<platform::KnobFader*, 2> FaderHLim{};             // holds SliderHLim(i) and HLimSl(i)
    std::array<QSlider*, 2> SliderHLim{};
    std::array<platform::ClickableImage*, 2> HLimSl{};
    std::array<QLineEdit*, 2> HLimText{};
    // Holds the kind-6 fader above its floor and stores the hard-limiter step (control 0).
    void configHLimFader(int16_t device, int16_t channel, int16_t control);
    void LoadHLIM_SAT(int16_t device, int16_t channel, int16_t control);
    void CheckLHLink_Click();
    void SliderHLim_Change(int16_t index);                       // the user moved the slider
    void HLimText_Enter(int16_t index);
    // A drag step of knob HLimSl(index): the fader already holds the position under the knob.
    void HLimSl_MouseMove(int16_t index);

    // ---- delays: frame 0 the input, 1 the output shown (FrmEditSatDelay.cpp); input whole ms
    // 0..300, outputs 0..40 ----
    void UpDownDly_Change();                                     // either up-down of either frame
    void TextDly_Enter(int16_t index);                           // Enter after the key filter
    void LabelUnitDelay_Click(int16_t index);
    // The unit menu's choice for CurrentDevice: 0 milliseconds, 1 metres.
    void DelayItemSelected(int16_t index);
    void LoadDLY_SAT(int16_t device, int16_t channel);
    // ---- loudness, source gains, gain fader, mute, polarity, room correction (FrmEditSatGain.cpp) ----
    platform::ClickableLabel* LabelDLFEn = nullptr;              // loudness filter "ON"/"OFF"
    platform::Shape* ShapeDLFEn = nullptr;
    std::array<platform::KnobFader*, 2> FaderDLF{};              // holds SliderDLF(n) and DLFSl(n)
    std::array<QSlider*, 2> SliderDLF{};                         // 0 Lo-Boost, 1 Hi-Boost: 101 - position %
    std::array<platform::ClickableImage*, 2> DLFSl{};
    std::array<QLineEdit*, 2> TextDLF{};
    std::array<platform::UCUpDown*, 2> UpDownGainSrc{};      // source gain codes 0..131
    std::array<QLineEdit*, 2> TextGainSrc{};
    std::array<platform::ClickableLabel*, 2> LabelCheckPhase{};  // "INV": 0 input page, 1 output pages
    std::array<platform::Shape*, 2> ShapeCheckPhase{};
    platform::UCUpDown* UpDownRoomCorrection = nullptr;      // 0..20, fifths of the percentage
    QLineEdit* TextRoomCorrection = nullptr;
    // The pictures of ImgMuteG: muted and sounding.
    void LabelDLFEn_Click();
    void SliderDLF_Change(int16_t index);
    void TextDLF_Enter(int16_t index);
    void UpDownGainSrc_Change(int16_t source);
    void TextGainSrc_Enter(int16_t source);
    void ImgMuteG_Click();
    void LabelCheckPhase_Click(int16_t index);
    void UpDownRoomCorrection_Change();
    void TextRoomCorrection_Enter();
    void LoadDLF_SAT(int16_t device);
    void LoadGain_SAT(int16_t device, int16_t channel, int16_t k);
    // ---- PEQ bands, section switches, FLAT, fader knobs and band handles (FrmEditSatPeq.cpp) ----
    // b is the band slot 0..58, s the EQ section 0..3. Every edit ends in one LoadPEQ_SAT: one
    // command 5 per action or drag step, plus one per linked repetition.
    void LblEQType_Click(int16_t b);           // pops the main window's shape menu up for b
    void PeqTypeSelectedItem(int16_t shape);   // the shape menu's pick, for PopupControlIndex
    void TxtEqGain_Enter(int16_t b);           // Enter after the key filter
    void TxtEqFreq_Enter(int16_t b);
    void TxtEqQ_Enter(int16_t b);
    void UDEqQ_Change(int16_t b);              // the user clicked an arrow
    void LblEQsByp_Click(int16_t b);
    void LabelEqByp_Click(int16_t s);
    void LabelEqFlat_Click(int16_t s);
    // Stores, shows, sends, draws and links one band.
    void LoadPEQ_SAT(int16_t device, int16_t b, int16_t channel);
    // A press on knob b marks its band; each drag step (the fader holding the position under
    // the knob) applies it.
    void ImgEQGain_MouseDown(int16_t b);
    void ImgEQGain_MouseMove(int16_t b);
    void ImgEQGain_DblClick(int16_t b);
    void Slider2_Change(int16_t b);            // the user moved the fader by the keyboard
    void Slider2_GotFocus(int16_t b);
    void Slider2_LostFocus(int16_t b);
    // Handle drags; x and y in plot pixels from the handle's top-left corner.
    void Label5_MouseDown(int16_t b);
    void Label5_MouseMove(int16_t b, double x, double y);
    void Label5_MouseUp(int16_t b);
    // What the band procedures read from and put on a band's controls.
    std::optional<ModEditSat::PeqControls> peqControls(int16_t b) const;
    void setPeqControls(int16_t b, const ModEditSat::PeqControls& controls);
    void paintPeqBand(int16_t b, const ModEditSat::PeqLook& look);
    PeqStrips::PeqStrip peqStrip(int16_t b) const;
    void paintPeqBandBypass(int16_t b, bool bypassed);
    // Section switch s ON/OFF and the band handles of the section's page.
    void paintEqSection(int16_t s, int16_t channel, int16_t page, bool bypassed);
    // The graph's scale for the band handles, from this window's zoom, shift and plot size.
    const graphs::GraphScale& handleScale();

    // ---- crossover column, input high pass and FIR crossover (FrmEditSatXover.cpp) ----
    QFrame* FrameXover = nullptr;                            // holds the column's seven frames
    std::array<QLineEdit*, 3> TextHpLpF{};                   // 0 HP, 1 LP, 2 input HP
    QLineEdit* TextFirFreq = nullptr;
    QLabel* LabelXoverModeFix = nullptr;
    platform::ClickableLabel* LabelXoverMode = nullptr;
    std::array<QLabel*, 13> Label13{};                       // 7, 8, 12 frame titles
    std::array<QLabel*, 30> Label1{};                        // 16, 29 lobe att., 17, 19 latency, 20
    std::array<QLabel*, 4> Label1NameFir{};                  // 0, 1 input FIRs, 2 "FIR", 3 "FIR / MIR / IIR"
    QLabel* ImageArrow0 = nullptr;                           // ImageArrow(0): the mode caption opens a menu
    // The slope menu of filter `index` (0 HP, 1 LP of the output shown, 2 the input HP).
    void UCComboHpLp_Click(int16_t index);
    // Picks of the main window's crossover menus for CurrentDevice, by PopupOwnerCode.
    void XoverHpLpMenuItemSelected(int16_t k);
    void XoverOutModeMenuItemSelected(int16_t k);
    void FIRParMenuItemSelected(int16_t k);
    void TextHpLpF_Enter(int16_t index);                     // Enter after the key filter
    // Applies an edited filter (0 HP, 1 LP, 2 input HP): IIR through command 10, MIR by a load.
    void LoadHPLP_SAT(int16_t device, int16_t filter, int16_t channel);
    void LabelXoverMode_Click();
    void UCBtnMirMinLatency_Click();
    // Redesigns, sends and loads the output's MIR (FIR) crossover, then on the linked units.
    void LoadMIR_SAT(int16_t device, int16_t channel);
    void LoadFIR_SAT(int16_t device, int16_t channel);
    void UCComboWinType_Click();
    void UCComboNtaps_Click();
    void UCWinAtt_KeyPress(const QString& text);
    void UCWinAtt_KeyUpDown(int16_t value);
    void UCWinAtt_KeyPressError();
    void TextFirFreq_Enter();                                // Enter after the key filter

    // ---- crossover-mode window (FrmOutXoverMode.cpp) ----
    // EDIT of the crossover column: the crossover-mode window for this device, modally.
    void UCBtnEditMode_ButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void loadGain(int16_t device, int16_t channel) override { LoadGain_SAT(device, channel, 0); }
    void storeTypedGain(int16_t device, int16_t channel, int code) override;

private:
    void createControls();
    void createButtonBarHandlers();
    void createTitleBar();
    void createButtonBar();
    void createTabs();
    void createGraph();
    void createGraphView();
    void createStatus();
    void createInputFrames();
    void createHiddenHolder();
    void createPages();
    void createBandStrip(QWidget* parent, int band, int left);
    void createOutputFrames();
    void createSectionCaptions();  // the sections' titles and heads, from EditSatCaptions
    void createInputSourceControls();  // FrmEditSatInput.cpp
    void createDynamicsControls();     // FrmEditSatDynamics.cpp
    void createXoverColumn();          // FrmEditSatXover.cpp
    void createHardLimiterControls();  // FrmEditSatHardLimiter.cpp
    void createDelayControls();        // FrmEditSatDelay.cpp
    void createGainControls();         // FrmEditSatGain.cpp
    void createPeqControls();          // FrmEditSatPeq.cpp
    void SetPeqFlat_SAT(int16_t device, int16_t s, int16_t channel);
    void initCustomControls();
    void wireFrameAndView();
    void placeHardLimiterPanel(uint8_t kind);
    bool StartZunfeld(int16_t device);  // FrmEditSatZaz.cpp
    graphs::GraphScale ownScale(int16_t view) const;

    int16_t m_device = 0;
    graphs::GraphScale m_readoutScale;
    graphs::GraphScale m_handleScale;
    std::array<int, 5> m_handleScaleKey{-1, -1, -1, -1, -1};
    int m_handlePressX = -1;  // where a band handle was pressed, in plot pixels
};

}  // namespace editor
