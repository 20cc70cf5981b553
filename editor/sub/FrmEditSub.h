#pragma once
#include "editor/graphs/SatGraphModel.h"
#include "editor/editwindow/EditWindowLevels.h"
#include "editor/editwindow/PeqBands.h"
#include "editor/editwindow/PeqStrip.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSlider;

namespace platform {
class ClickableImage;
class ClickableLabel;
class KnobFader;
class Shape;
class UCUpDown;
}  // namespace platform

namespace editor {

namespace graphs {
class SatGraph;
}

// The edit window of one SUB device (kind 1): a title bar of its own, the button bar, the INPUT
// and OUTPUT pages of level and dynamics controls, meters and lamps. One instance per device
// lives in EditState::state().EditWindows; at most five edit windows (SAT and SUB) are open at a
// time.
//
// Controls keep the names the rest of the editor uses for them, as object names too: a single
// control is "ImgMuteG", an element of a control array "TextDly(1)". They are public so that the
// SUB procedures (through ModEditSubView) and the tests reach them.
//
// The class is split by control family, each file a part of this one class: FrmEditSub.cpp
// (frame, load, title, pages, close), FrmEditSubLayout.cpp (frames and placement in twips),
// FrmEditSubLevels.cpp (gain, mute, polarity, delays), FrmEditSubInput.cpp (input source, noise
// generator), FrmEditSubDynamics.cpp (gate, loudness, compressors, limiters). Every handler makes the window's device
// the current one first and then works on CurrentDevice.
class FrmEditSub : public EditWindowLevels {
    Q_OBJECT
public:
    explicit FrmEditSub(QWidget* parent = nullptr);
    ~FrmEditSub() override;

    // ---- title bar ----

    // ---- frames named by number (FrameParam(n)) ----
    std::array<QFrame*, 25> FrameParam{};  // 3, 4, 5, 7, 9, 12, 14, 21, 24
    std::array<QFrame*, 1> Frame10{};      // the response graph
    graphs::SatGraph* Graph = nullptr;     // in Frame10(0): Picture1(0), its labels and notes

    // ---- page tabs ----
    std::array<platform::ClickableLabel*, 2> Label_nPage{};
    std::array<QLabel*, 2> Label_nPagefix{};  // "INPUT", "OUTPUT"
    std::array<platform::Shape*, 2> Shape_nPage{};
    QFrame* FrameInp = nullptr;               // page 0
    QFrame* FrameOut = nullptr;               // page 1

    // ---- status ----
    QLabel* LabelAutoSleep = nullptr;
    QLabel* LabelAutoStandby = nullptr;

    // ---- hidden holder (FrameParam(24)) ----
    std::array<QLineEdit*, 5> TextFocus{};    // focus sinks of the pages

    // ---- gain (EditWindowLevels', both pages), mute (FrameParam(4)), polarity (INPUT page) ----
    std::array<platform::ClickableLabel*, 1> LabelCheckPhase{};  // "INV"
    std::array<platform::Shape*, 1> ShapeCheckPhase{};
    void ImgMuteG_Click();
    void LabelCheckPhase_Click(int16_t index);
    void LoadGAIN_SUB(int16_t device, int16_t channel, int16_t fader);

    // ---- delays: 0 the input (INPUT page), 1 the output (OUTPUT page); input whole ms 0..200,
    // output 0..40 ----
    void UpDownDly_Change();                                     // either up-down of either frame
    void TextDly_Enter(int16_t index);                           // Enter after the key filter
    void LabelUnitDelay_Click(int16_t index);
    // The unit menu's choice for CurrentDevice: 0 milliseconds, 1 metres.
    void DelayItemSelected(int16_t item);
    void LoadDELAY_SUB(int16_t device, int16_t channel);

    // ---- input source (FrameParam(9)) and noise generator (FrameParam(14)), both pages ----
    std::array<platform::ClickableLabel*, 2> LabelInpSource{};   // 0 ANALOG, 1 the second source
    std::array<QLabel*, 2> LabelInpSourceFix{};
    std::array<platform::Shape*, 2> ShapeInpSource{};
    std::array<platform::ClickableLabel*, 2> LabelAnalogLR{};    // "LEFT", "RIGHT"
    std::array<platform::Shape*, 2> ShapeAnalogLR{};
    std::array<platform::ClickableLabel*, 2> LabelDanteLR{};     // "LEFT", "RIGHT"
    std::array<platform::Shape*, 2> ShapeDanteLR{};
    std::array<QLineEdit*, 2> TextGainSrc{};
    std::array<platform::UCUpDown*, 2> UpDownGainSrc{};          // source gain codes 0..131
    std::array<QLabel*, 14> Label1{};                            // 13: the second source's "Gain [dB]"
    platform::ClickableLabel* LabelNoiseGenEnable = nullptr;
    platform::Shape* ShapeNoiseGenEnable = nullptr;
    std::array<platform::ClickableLabel*, 2> LabelOptionNoiseGenType{};  // "WHITE", "PINK"
    std::array<platform::Shape*, 2> ShapeOptionNoiseGenType{};
    QLineEdit* TextNoiseLev = nullptr;
    platform::UCUpDown* UpDownNoiseLev = nullptr;                // level code 0..40
    void LabelInpSource_Click(int16_t index);
    void LabelAnalogLR_Click(int16_t index);
    void LabelDanteLR_Click(int16_t index);
    void UpDownGainSrc_Change(int16_t source);
    void TextGainSrc_Enter(int16_t source);
    void LabelNoiseGenEnable_Click();
    void LabelOptionNoiseGenType_Click(int16_t index);
    void UpDownNoiseLev_Change();
    void TextNoiseLev_Enter();

    // ---- gate, loudness and input compressor (INPUT page); output compressor, peak limiter,
    //      hard limiter and makeup (OUTPUT page) ----
    QFrame* FrameNG = nullptr;
    platform::ClickableLabel* LabelGateEn = nullptr;
    platform::Shape* ShapeGateEn = nullptr;
    std::array<platform::KnobFader*, 3> FaderNG{};               // holds SliderNG(i) and NGSl(i)
    std::array<QSlider*, 3> SliderNG{};                          // threshold, attack, release
    std::array<platform::ClickableImage*, 3> NGSl{};
    std::array<QLineEdit*, 3> NGText{};
    std::array<QFrame*, 2> FrameCmp{};                           // 0 input, 1 output
    std::array<platform::KnobFader*, 12> FaderCmp{};             // 0-5 input, 6-11 output
    std::array<QSlider*, 12> SliderCmp{};
    std::array<platform::ClickableImage*, 12> CmpSl{};
    std::array<QLineEdit*, 12> CmpText{};
    std::array<platform::ClickableLabel*, 2> LabelCmpEn{};
    std::array<platform::Shape*, 2> ShapeCmpEn{};
    std::array<platform::ClickableLabel*, 3> LabelAutoCmp{};     // AUTO CMP, AUTO KNEE, AUTO MAKEUP
    std::array<platform::Shape*, 3> ShapeAutoCmp{};
    std::array<QLabel*, 1> LabelCmpPar{};                        // the input makeup's caption
    QFrame* FrameLim = nullptr;
    std::array<platform::KnobFader*, 3> FaderLim{};              // threshold, release, attack
    std::array<QSlider*, 3> SliderLim{};
    std::array<platform::ClickableImage*, 3> LimSl{};
    std::array<QLineEdit*, 3> LimText{};
    platform::ClickableLabel* LabelLimEn = nullptr;
    platform::Shape* ShapeLimEn = nullptr;
    QFrame* FrameHLim = nullptr;
    std::array<platform::KnobFader*, 2> FaderHLim{};             // 0 hard limiter, 1 makeup
    std::array<QSlider*, 2> SliderHLim{};
    std::array<platform::ClickableImage*, 2> HLimSl{};
    std::array<QLineEdit*, 2> HLimText{};
    QFrame* Frame4 = nullptr;                                    // loudness
    std::array<platform::KnobFader*, 1> FaderDLF{};
    std::array<QSlider*, 1> SliderDLF{};                         // Lo-Boost: 101 - position %
    std::array<platform::ClickableImage*, 1> DLFSl{};
    std::array<QLineEdit*, 1> TextDLF{};
    platform::ClickableLabel* LabelDLFEn = nullptr;
    platform::Shape* ShapeDLFEn = nullptr;
    void LabelGateEn_Click();
    void LabelCmpEn_Click(int16_t index);
    void LabelAutoCmp_Click(int16_t index);
    void LabelLimEn_Click();
    void LabelDLFEn_Click();
    // The user moved a slider by the keyboard; knob drags apply through the same Loads.
    void SliderNG_Change(int16_t index);
    void SliderCmp_Change(int16_t index);
    void SliderLim_Change(int16_t index);
    void SliderHLim_Change(int16_t index);
    void SliderDLF_Change(int16_t index);
    // Enter after the key filter.
    void NGText_Enter(int16_t index);
    void CmpText_Enter(int16_t index);
    void LimText_Enter(int16_t index);
    void HLimText_Enter(int16_t index);
    void TextDLF_Enter(int16_t index);
    void LoadNG_SUB(int16_t device, int16_t channel);
    void LoadCMP_SUB(int16_t device, int16_t channel);
    void LoadLIM_SUB(int16_t device, int16_t channel);
    void LoadHLIM_SUB(int16_t device, int16_t channel, int16_t field);
    void LoadDLF_SUB(int16_t device);

    // ---- pass filters (FrmEditSubFilters.cpp): 0 output high-pass, 1 output low-pass (OUTPUT
    //      page), 2 input high-pass (INPUT page) ----
    std::array<QFrame*, 3> FrameHpLp{};
    std::array<QComboBox*, 3> ComboHpLp{};     // the slope; its index is the type code
    std::array<QLineEdit*, 3> TextHpLpF{};     // Hz
    void ComboHpLp_Click(int16_t index);       // the user picked a slope
    void TextHpLpF_Enter(int16_t index);       // Enter after the key rule

    // ---- PEQ (FrmEditSubPeq.cpp): bands 0-4 in FrameEq(0) on INPUT, 5-12 in FrameEq(3) on
    //      OUTPUT; switch and FLAT 0 input, 1 output ----
    std::array<QFrame*, 4> FrameEq{};
    std::array<PeqStrips::PeqStrip, 13> EqStrip{};  // LblEQType(b), Slider2(b), ..., Label5(b)
    QLabel* LblFreqGain = nullptr;                   // read-out over the graph during a handle drag
    std::array<platform::ClickableLabel*, 2> LabelEqByp{};
    std::array<platform::Shape*, 2> ShapeEqByp{};
    std::array<platform::ClickableLabel*, 2> LabelEqFlat{};
    std::array<platform::Shape*, 2> ShapeEqFlat{};
    // Send, response, graph, linked SUBs: every band change goes this one way.
    void LoadPEQ_SUB(int16_t device, int16_t band, int16_t page);
    void LblEQType_Click(int16_t band);          // pops the main window's shape menu up for the band
    void PeqTypeSelectedItem(int16_t shape);     // the menu's pick for SelectedPeqBand of CurrentDevice
    void TxtEqGain_Enter(int16_t band);
    void TxtEqFreq_Enter(int16_t band);
    void TxtEqQ_Enter(int16_t band);
    void UDEqQ_Change(int16_t band);
    void LblEQsByp_Click(int16_t band);
    void SetFaderMarkPeq(int16_t band);          // the resting knob pictures of the band's page
    void ImgEQGain_MouseDown(int16_t band);
    void ImgEQGain_MouseMove(int16_t band);      // one step of a knob drag
    void ImgEQGain_DblClick(int16_t band);       // 0 dB
    void Slider2_Change(int16_t band);           // the user moved the fader by the keyboard
    void Label5_MouseDown(int16_t band);
    void Label5_MouseMove(int16_t band, double x, double y);  // pixels inside the handle
    void Label5_MouseUp(int16_t band);
    void LabelEqByp_Click(int16_t index);
    void LabelEqFlat_Click(int16_t index);       // asks first
    void FlatPeq_SUB(int16_t device, int16_t index, int16_t channel);
    // What the band procedures read and show.
    std::optional<PeqBands::PeqControls> peqControls(int16_t band) const;
    void setPeqControls(int16_t band, const PeqBands::PeqControls& controls);
    void paintPeqBand(int16_t band, const PeqBands::PeqLook& look);
    void paintPeqBandBypass(int16_t band, bool bypassed);
    // The magnitude scale of this window's graph in its zoom and shift, in either view.
    graphs::GraphScale handleScale() const;

    // ---- graph view (FrameParam(7), FrmEditSubGraphView.cpp) ----
    std::array<platform::ClickableLabel*, 2> OptionGraph{};  // "Magn", "Phase"
    std::array<QFrame*, 3> Frame19{};                        // 2: zoom and shift
    std::array<QLabel*, 4> LabelShiftY{};                    // 2 "Zoom dB", 3 "Shift dB"
    std::array<platform::ClickableLabel*, 4> LabelZoomY{};   // "x4", "x3", "x2", "x1"
    std::array<platform::Shape*, 4> ShapeZoomY{};
    std::array<platform::ClickableImage*, 2> ImageShift{};   // 1 lowers the window a step, 0 raises it
    platform::ClickableLabel* LabelCursor = nullptr;
    platform::Shape* ShapeCursor = nullptr;
    std::array<platform::ClickableLabel*, 4> LabelView{};    // 3 "GROUP"
    std::array<platform::Shape*, 4> ShapeView{};
    void OptionGraph_Click(int16_t index);
    void LabelZoomY_Click(int16_t index);
    void ImageShift_MouseDown(int16_t index);
    void ImageShift_MouseUp(int16_t index);
    void LabelView_Click(int16_t index);
    void LabelCursor_Click();
    // The view controls of the page from the device's view state and cursor flag.
    void ShowGraphView_SUB(int16_t device, int16_t page);
    void ShowGroupPlotButton_SUB(int16_t device, int16_t page);
    void RefreshCursor_SUB(int16_t device, int16_t page, int16_t flag);
    void UpdateCursorView_SUB(int16_t device, int16_t page);
    void AdaptCursorSUB(int16_t device);          // the handle tops of the page on the scale

    // ---- button bar, identify, meters and status (FrmEditSubButtons.cpp) ----
    QFrame* FrameBtnIcon = nullptr;
    std::array<platform::ClickableImage*, 19> ImageBtn{};  // 0-6, 12-15, 17-18; 6 About in the title bar
    std::array<platform::ClickableLabel*, 19> LblBtn{};    // 0-5, 12-15, 17-18
    platform::ClickableImage* ImageButtonIdentify = nullptr;
    QFrame* Frame2 = nullptr;                              // the meters
    std::array<QLabel*, 5> LabelMeter{};
    std::array<QLabel*, 5> ImageLedUp{};
    std::array<QLabel*, 3> LabelCmpMeter{};                // 0 input compressor, 1 output, 2 peak limiter
    std::array<QLabel*, 3> LabelActivity{};
    std::array<QLabel*, 4> ImageLedLim{};                  // 3 the hard limiter
    QLabel* LabelTemp = nullptr;                           // "PROTECT"
    QLabel* LabelTempC = nullptr;
    QLabel* LabelStatusEdit = nullptr;
    // The bar's services for the device of the window; an index without a service does nothing.
    void ImageBtn_Click(int16_t index);
    // Asks, then puts the factory program into the unit (or, off-line, into its image) and shows
    // it; offers the same to the linked SUBs.
    void RecallFactory_SUB(int16_t device);
    void LinkRecallFactory_SUB(int16_t device);
    void ImageButtonIdentify_MouseDown();  // command 44 once
    void ImageButtonIdentify_MouseUp();
    // The panel-lock, login and GUI-lock captions of the bar.
    void ShowLocks_SUB(int16_t device);

    // ---- the window as a whole ----
    int16_t device() const { return m_device; }
    // Loads the window for OpeningDevice: the view state of a fresh load, then InitGUI.
    void Form_Load();
    // Rebuilds the window for the device: every control from the images, page INPUT, locks,
    // title, user level. Sends nothing.
    void InitGUI(int16_t device);
    void SetPageTab(int16_t device, int16_t page);
    void Label_nPage_Click(int16_t index);
    void ShowTitle(int16_t device);
    // What the GUI lock disables: the sections and the service buttons of the bar.
    std::vector<QWidget*> lockedSections() const;
    void SetCurrentDeviceFromWindow_SUB() { SetCurrentDeviceFromWindow(); }

protected:
    void loadGain(int16_t device, int16_t channel) override { LoadGAIN_SUB(device, channel, 0); }
    void storeTypedGain(int16_t device, int16_t channel, int code) override;

private:
    // Twips. The graph frame ends before the meters at 15600; the plot leaves room in it for the
    // level captions on its right.
    static constexpr int kGraphFrameWidth = 11100, kGraphPlotWidth = 9750;
    static constexpr int kStatusWidth = 1260;

    void createControls();
    void createTitleBar();
    void createTabs();
    void createPages();
    void createHiddenHolder();
    void createLevelControls();     // FrmEditSubLevels.cpp
    void createInputControls();     // FrmEditSubInput.cpp
    void createDynamicsControls();  // FrmEditSubDynamics.cpp
    void createButtonBar();         // FrmEditSubButtons.cpp
    void createStatus();
    void createGainReductionDisplays();
    void createFilterControls();    // FrmEditSubFilters.cpp
    void createPeqControls();       // FrmEditSubPeq.cpp
    void wirePeqStrip(int16_t band);
    void createGraphView();         // FrmEditSubGraphView.cpp
    // The window's device made current; none for a band out of range or a device out of range.
    std::optional<int16_t> editedBand(int16_t band);

    int16_t m_device = 0;
    int m_handlePressX = -1;  // where a band handle was pressed, in plot pixels
};

}  // namespace editor
