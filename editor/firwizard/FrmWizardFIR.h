#pragma once
#include <QDialog>
#include <QPixmap>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QTimer;

namespace platform {
class RepeatTimer;
class ClickableLabel;
class ClickableImage;
struct FileChoice;
namespace dsp {
class ResponseCalculator;
}
}

namespace editor::firwizard {

class UCWizard;
class FrmWizardFIR;
enum class BypassKind;
class MeasurementPreparation;

// The intervals of the measurements' timers, ms: the poll, the time-out, and the time-out armed
// by a failing poll. Tests shorten them.
struct MeasureTimings {
    int pollMs = 150;
    int timeOutMs = 50000;
    int errorMs = 10;
};

// Entries of the wizard's page flow that a test may replace; unset, the window's own run.
namespace WizardPages {
struct Hooks {
    std::function<bool(FrmWizardFIR&)> OpenIrFile;
    std::function<bool(FrmWizardFIR&)> OpenWizardFile;  // none: the window's own
    std::function<void(FrmWizardFIR&)> SaveWizardFile;
    std::function<void(FrmWizardFIR&)> CalculateFir;  // none: the window's own
    std::function<void(FrmWizardFIR&)> ProcessVerifyIr;  // none: the window's own
    MeasureTimings timings;
};
Hooks& hooks();
void resetHooks();
}  // namespace WizardPages

// The FIR wizard: six pages that lead the user from a check list through the measurement
// geometry, the sound card and its channels, the impulse response and the FIR calculation to
// the verification. It works on CurrentDevice and the FIR slot chosen in the SAT edit window;
// its state outlives the window (WizardModule).
class FrmWizardFIR : public QDialog {
    Q_OBJECT
public:
    explicit FrmWizardFIR(QWidget* parent = nullptr);
    ~FrmWizardFIR() override;

    // Shows the wizard modally for CurrentDevice; false when it could not be loaded.
    static bool showModal(QWidget* parent = nullptr);

    QLabel* LabelTitle = nullptr;
    std::array<QWidget*, 7> PageFrame{};  // 0..4 and 6; there is no page 5
    std::array<platform::ClickableImage*, 5> BtnNavigateImg{};  // 0..2 along the bottom, 4 "Recall from PC"
    std::array<platform::ClickableLabel*, 3> BtnNavigateLbl{};
    QLabel* LblWait = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QLabel* PeakValueLbl = nullptr;
    QLabel* MeasureStatusLbl = nullptr;
    QLabel* LblPeakMis = nullptr;
    // The level bar of the wiring page (0 lowest) and its pictures, index 0 dark, 1 lit.
    std::array<QLabel*, 18> ImgVuM{};
    std::array<QPixmap, 2> ImgGreenVm, ImgYellowVm, ImgRedVm;
    QTimer* MicTestProgressTimer = nullptr;
    QTimer* MeasureProgressTimer = nullptr;
    QTimer* TimerTimeOut = nullptr;

    // Welcome page.
    std::array<platform::ClickableLabel*, 3> LblCheckSetting{};
    std::array<platform::ClickableImage*, 3> ImgCheckSetting{};
    // Geometry page.
    std::array<platform::ClickableImage*, 3> BtnImgPage1{};
    std::array<platform::ClickableLabel*, 3> BtnLblPage1{};
    std::array<QLabel*, 3> ImgSpeaker{};
    std::array<QLabel*, 2> ImgSpeaker1{};
    platform::ClickableLabel* LblGeometry = nullptr;
    platform::ClickableImage* ImgCheckGeometry = nullptr;
    // Wiring page and its card choosers.
    std::array<platform::ClickableLabel*, 3> LblASIO{};
    std::array<platform::ClickableImage*, 3> ImgComboAsio{};
    QListWidget* DevListAsio = nullptr;
    QListWidget* OutChList = nullptr;
    QListWidget* InpChList = nullptr;
    platform::ClickableLabel* BtnASIOControlPanelLbl = nullptr;
    platform::ClickableImage* BtnASIOControlPanelImg = nullptr;
    platform::ClickableLabel* BtnTestLbl = nullptr;
    platform::ClickableImage* BtnTestImg = nullptr;
    QLabel* LblDemoNote = nullptr;
    platform::ClickableLabel* WiringText = nullptr;  // Label2(3)
    // The hidden mirrors of the three lists.
    QListWidget* DevCombo = nullptr;
    QListWidget* OutChCombo = nullptr;
    QListWidget* InpChCombo = nullptr;
    // Impulse-response page.
    platform::ClickableImage* BtnImgMeasure = nullptr;
    platform::ClickableLabel* BtnLblMeasure = nullptr;
    platform::ClickableImage* ImgSaveIR = nullptr;
    platform::ClickableLabel* LblSaveIR = nullptr;
    QWidget* FrameWinLenght = nullptr;
    QLabel* LblWinLen = nullptr;
    // The window length on the impulse-response page: its box, the handle on its track, and the
    // box that takes the arrow keys while the handle is lit.
    QLineEdit* TextWinLen = nullptr;
    platform::ClickableImage* ImageWinLenght = nullptr;
    QLineEdit* TextForFocus = nullptr;
    // The track's two lines: the window, from the track's start to the handle, and the rest.
    QWidget* Line1 = nullptr;
    QWidget* Line2 = nullptr;
    std::array<platform::ClickableLabel*, 2> LblUpdownWinLen{};  // the spare pair, hidden
    // Calculate page.
    platform::ClickableImage* BtnImgCalc = nullptr;
    platform::ClickableLabel* BtnLblCalc = nullptr;
    platform::ClickableImage* ImgSaveFIR = nullptr;
    QLabel* LblUpdownNewTaps = nullptr;
    std::array<platform::ClickableLabel*, 2> LblUpdownTaps{};
    std::array<platform::ClickableImage*, 2> ImgModeFir{};
    std::array<platform::ClickableLabel*, 2> LblModeFir{};
    std::array<platform::ClickableImage*, 3> ImgSmoothType{};
    std::array<platform::ClickableLabel*, 3> LblSmoothType{};
    QLabel* LabelThr = nullptr;  // Label8(8), "Thr [dB]"
    QLineEdit* TextSmoothWidth = nullptr;
    QLineEdit* TextSmoothThr = nullptr;
    QLineEdit* MinFreqText = nullptr;
    QLineEdit* MaxFreqText = nullptr;
    QLineEdit* TextLatency = nullptr;
    QLineEdit* TextUpdownPrec = nullptr;
    QLineEdit* TextMaxBoost = nullptr;
    std::array<platform::ClickableLabel*, 2> LblUpDLatency{}, LblUpdownPrecision{}, LblUpdownSmoothWidth{},
        LblUpdownSmoothThr{}, LblUpdownMaxBoost{};
    platform::ClickableImage* ImgStoreFIR = nullptr;
    platform::ClickableLabel* LblStoreFIR = nullptr;
    platform::ClickableImage* ImgEqTarget = nullptr;
    platform::ClickableLabel* LblEqTarget = nullptr;
    QLineEdit* Text1 = nullptr;  // takes the focus away from the parameter boxes
    // Verify page.
    std::array<platform::ClickableLabel*, 3> LblASIOVerify{};
    std::array<platform::ClickableImage*, 3> ImgComboAsioVerify{};
    QListWidget* DevListAsioVerify = nullptr;
    QListWidget* OutChListVerify = nullptr;
    QListWidget* InpChListVerify = nullptr;
    platform::ClickableLabel* BtnASIOControlPanelLblVerify = nullptr;
    platform::ClickableImage* BtnASIOControlPanelImgVerify = nullptr;
    QLabel* LabelMsg = nullptr;
    QLabel* LabelPeakMis = nullptr;
    std::array<QLabel*, 2> LabelSel{};
    std::array<platform::ClickableImage*, 2> ImgCheckSel{};
    platform::ClickableImage* ImageSaveIRVerify = nullptr;
    platform::ClickableLabel* LabelSaveIRVerify = nullptr;
    platform::ClickableImage* ImgNewMeasure = nullptr;
    platform::ClickableLabel* LblNewMeasure = nullptr;
    QTimer* MeasureTimer = nullptr;

    // The six graphs: time and frequency of the measure, calculate and verify pages.
    UCWizard* UC_GraphIRFIRTime = nullptr;
    UCWizard* UC_GraphIRFIRFreq = nullptr;
    UCWizard* UC_GraphIRFIRTimeCalc = nullptr;
    UCWizard* UC_GraphIRFIRFreqCalc = nullptr;
    UCWizard* UC_GraphIRFIRTimeVerify = nullptr;
    UCWizard* UC_GraphIRFIRFreqVerify = nullptr;

    // Page flow.
    void ShowWizardPage(int16_t page);
    void NavigateWizard(int16_t button);
    void ToggleCheckItem(int16_t n);
    void SelectGeometry(int16_t n);
    void ToggleGeometryConfirmed();
    void UpdateDemoNote();
    // Closing: false when the user keeps the window (Cancel).
    bool Form_QueryUnload();

    // Card choice (both pages share WizardAsioSelection).
    void FillAsioLists();
    void ShowWiringState();
    void ShowVerifyAsioState();
    void ToggleAsioList(int16_t n);
    void ToggleVerifyAsioList(int16_t n);
    void HideAsioLists();
    void DevListAsio_Click();
    void OutChList_Click();
    void InpChList_Click();
    void DevListAsioVerify_Click();
    void OutChListVerify_Click();
    void InpChListVerify_Click();
    void DevCombo_Click();
    void OutChCombo_Click();
    void InpChCombo_Click();
    void ResetChannelChoice();
    void ResetVerifyChannelChoice();
    void OpenAsioControlPanel();

    // Measurements and the IR.
    void StartMicTest();
    void MicTestProgressTimer_Timer();
    void ShowLevelBar(float& level);
    void BtnImgMeasure_Click();
    void StartIrMeasure();
    void MeasureProgressTimer_Timer();
    void TimerTimeOut_Timer();
    void ApplyIrWindow();
    void EnableMeasureButtons();
    void ShowNavButtons();
    void SaveIrFile();
    void SaveVerifyIrFile();
    bool OpenIrFile();
    // True when a verification IR was read and handed on; false leaves the verification as it was.
    bool OpenVerifyIrFile();
    // False (and nothing changed) when the measurer could not window or describe the IR.
    bool ShowOpenedIr(const std::vector<double>& ir);
    static double FindPeakLatency(const double* samples, int16_t count);
    // Prepares (false) or restores (true) the unit around a measurement; false when a command failed.
    bool SetMeasureBypass(bool restore);
    // The level shown for an input peak: ln(peak) x 8.686 to the nearest integer; none when the
    // peak has no logarithm.
    static std::optional<float> levelOf(float peak);
    // The level (dB) from which level-bar segment n is lit.
    static double levelBarThreshold(int segment);
    // The graphs' dot frequency for a window length: its whole part after a measurement, rounded
    // for an opened IR.
    static double windowFreqStep(double windowMs, bool rounded);

    // Calculation parameters (the boxes, steps, choices and the blink check).
    enum class CalcBox { SmoothWidth, SmoothThr, MinFreq, MaxFreq, Latency, Precision, MaxBoost, WinLen };
    // A key typed into a parameter box (its character code, Enter 13); false when the key was
    // refused and must not reach the box.
    bool CalcBox_KeyPress(CalcBox box, int16_t& keyAscii);
    void CalcBox_LostFocus(CalcBox box);
    // Held up/down labels: one step at once, another after 500 ms, then every 150 ms.
    void UpDown_MouseDown(int stepper, int16_t label);  // a CalcParams::Stepper
    void UpDown_MouseUp();
    void TimerVal_Timer();
    void TimerBlink_Timer();
    void StartBlinkCheck();
    void ImgModeFir_Click(int16_t mode);
    void ImgSmoothType_Click(int16_t type);
    void LblUpdownTaps_Click();
    void ImageWinLenght_MouseDown(int xTwips);
    void ImageWinLenght_MouseMove(int xTwips);
    void ImageWinLenght_MouseUp();
    void TextForFocus_KeyDown(int key);  // a Qt::Key
    void TextForFocus_GotFocus();
    void TextForFocus_LostFocus();
    void UC_GraphIRFIRFreqCalc_SendZeroAdjust(double newdB);
    void ShowCalcParams();
    void ShowWinLen();
    // The calculation (steps of the designer, the result arrays, both graphs of the page).
    void CalculateFir();
    // The EQ-target window, modal; the FIR is calculated again once it has closed.
    void ImgEqTarget_Click();
    void ImgSaveFIR_Click();
    void SaveFirText();
    // Storing the FIR into the unit and its linked units.
    void ImgStoreFIR_Click();
    void ConfirmStoreFir();
    // True when the unit took the FIR whole (or, off-line, its image did); false after a command
    // it did not acknowledge: StoredFir then keeps the FIR stored before.
    bool StoreWizardFir();
    void CopyFirToLinkedDevices(int16_t source);
    static int PeakTapIndex(const double* taps, int count);
    // The wizard file: saved on closing, read by "Recall from PC" (true when read and shown).
    void SaveWizardFile();
    bool OpenWizardFile();

    // The verification: the FIR switched on around a new measurement (or, in demo mode, a saved
    // verification IR), shown beside the measurement before the correction.
    void ImgNewMeasure_Click();
    void MeasureTimer_Timer();
    // Windows and describes VerifyIr and shows both graphs; false (nothing kept) when the
    // measurer could not.
    bool ProcessVerifyIr();
    void ShowVerifyCurves();
    void SetVerifyNavButtons();
    // Prepares (false) or restores (true) the unit's dynamics around a verification.
    bool SetVerifyBypass(bool restore);
    // The wizard's FIR as the unit's image holds it, on or off.
    void RestoreVerifyFir();

    // The caption of navigation button n, and whether it can be clicked.
    bool navigationEnabled(int n) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildWindow();
    void buildPages();
    void buildAsioChoosers();
    void Form_Load();
    void setNavigation(const char* b0, const char* b1, const char* b2);
    void setButton(int n, bool enabled);
    void ShowCheckItem(int16_t n);
    void UpdateStartButton();
    void ShowGeometry();
    void ShowGeometryCheck();
    void UpdateGeometryNext();
    bool storedFirMatches() const;
    void setTestEnabled(bool enabled);
    void setMeasureEnabled(bool enabled);
    void setChannelChoosersEnabled(bool wiring, bool verify, bool enabled);
    void fillChannelLists(int32_t card, bool verifyOnly);
    void chooseChannel(int which, bool verifyPage);  // 1 output, 2 input
    void selectMirror(QListWidget* mirror, int row, void (FrmWizardFIR::*handler)());
    void buildMeasureControls();
    const std::array<QPixmap, 2>& levelBarPictures(int segment) const;
    // A complete card choice and the unit prepared; false (and said why) otherwise.
    bool prepareMeasurement(const char* choiceTitle, const char* prepareTitle, const char* titleChinese);
    void armTimeOutAfterError();
    // Tells the user that a measurement ended without an IR, and why when the measurer knows.
    void measurementFailed(const QString& reason);
    void unlockMeasurePage();
    // Ends whatever measurement runs and puts the unit back: the window closes.
    void endMeasurements();
    bool showIr(const std::vector<double>& ir, bool opened);
    std::optional<platform::FileChoice> chooseIrFile(bool save, const QString& filter);
    void saveIr(const std::vector<double>& ir);

    // What showIr computes before it replaces anything.
    struct IrDisplay {
        std::vector<double> measured, windowed, asRead, asReadAxis, timeSamples, timeAxis;
        std::vector<double> magn, magnFreq, gdly, gdlyFreq, phaseDeg, phaseMagn, phaseFreq;
    };
    // The phase (degrees), magnitude and frequencies of samples on the frequency grid, as the
    // response calculator gives them over 16384 points; false when it gives none.
    struct GridResponse {
        std::vector<double> phaseDeg, magn, freq;
    };
    bool gridResponse(const std::vector<double>& samples, GridResponse& out);
    void buildCalcControls();
    void buildVerifyControls();
    void verificationTimedOut();
    // The measurements' preparation of the unit, kept in m_preparation until restored.
    bool bypassUnit(bool restore, BypassKind kind);
    // The input's peak on `label` while a measurement runs; false (time-out armed) when it has none.
    bool showPeakLevel(QLabel* label);
    void makeDesigner();
    void windowLengthChanged();
    void setCalcCaption(uint32_t bgr);
    std::unique_ptr<MeasurementPreparation> m_preparation;
    float m_testLoudestDb = -1000.0f;  // the loudest input level of the running microphone test
    std::unique_ptr<platform::RepeatTimer> m_timerVal, m_timerBlink;
    int m_heldStepper = -1;
    int16_t m_heldLabel = 0;
    bool m_winLenDragging = false;
    int m_winLenGrabX = 0;
    uint32_t m_calcCaption = 0xC0C0C0;
    std::unique_ptr<platform::dsp::ResponseCalculator> m_calculator;

    int16_t GuiFilling = 0;
};

}  // namespace editor::firwizard
