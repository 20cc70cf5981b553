#pragma once
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QListWidget;
class QProgressBar;

namespace platform {
class ClickableLabel;
class ClickableImage;
}

namespace editor::firwizard {

class UCWizard;
class FrmWizardFIR;

// The entries of the wizard's page flow that the measuring, file and design code fills. Until
// then the openers read nothing (false), closing with Yes writes nothing, and page 4 calculates
// nothing.
namespace WizardPages {
struct Hooks {
    std::function<bool(FrmWizardFIR&)> OpenIrFile = [](FrmWizardFIR&) { return false; };
    std::function<bool(FrmWizardFIR&)> OpenWizardFile = [](FrmWizardFIR&) { return false; };
    std::function<void(FrmWizardFIR&)> SaveWizardFile = [](FrmWizardFIR&) {};
    std::function<void(FrmWizardFIR&)> CalculateFir = [](FrmWizardFIR&) {};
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
    // Calculate page.
    platform::ClickableImage* BtnImgCalc = nullptr;
    platform::ClickableLabel* BtnLblCalc = nullptr;
    platform::ClickableImage* ImgSaveFIR = nullptr;
    QLabel* LblUpdownNewTaps = nullptr;
    QLabel* TextLatency = nullptr;
    QLabel* TextMinFreq = nullptr;
    QLabel* TextMaxFreq = nullptr;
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
    void refreshWindowLength();
    void refreshCalcParams();
    bool storedFirMatches() const;
    void setTestEnabled(bool enabled);
    void setMeasureEnabled(bool enabled);
    void setChannelChoosersEnabled(bool wiring, bool verify, bool enabled);
    void fillChannelLists(int32_t card, bool verifyOnly);
    void chooseChannel(int which, bool verifyPage);  // 1 output, 2 input
    void selectMirror(QListWidget* mirror, int row, void (FrmWizardFIR::*handler)());

    int16_t GuiFilling = 0;
};

}  // namespace editor::firwizard
