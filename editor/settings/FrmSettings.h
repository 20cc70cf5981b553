/*
 * Declares one settings dialog for both device kinds, with thin subclasses that only choose the
 * kind. The kind decides which pages and controls exist. The public handlers are the targets of
 * the connections made in connectHandlers, while the private part creates controls, shows values
 * and sends pages. Controls are held as plain pointers in arrays whose index is also the handler's
 * argument, so array positions and handler indices must change together.
 */
#pragma once
#include "common/DeviceImageLayout.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

// Forward declarations are enough, as the class holds only pointers to these types.
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTimer;

namespace platform {
class ClickableLabel;
class Shape;
}

namespace editor {

// Selects the info block array, the object name, whether page 6 exists and whether the bridge page
// is wired and loaded.
enum class SettingsKind { Sat, Sub };

// The settings window of a device: its network interfaces, name, power saving, recall mode,
// passwords, on SAT units bridge mode and loads, and the reset of its group offsets. One design
// for both kinds; FrmSettingsSAT and FrmSettingsSUB below fix the kind. The window edits the
// device that is EditState's CurrentDevice when it is created, page by page: each page is
// applied or cancelled on its own. Handlers keep their names and may be called by tests.
class FrmSettings : public QDialog {
    Q_OBJECT
public:
    // EditState's CurrentDevice must be set before construction, because the constructor reads it
    // and loads the pages right away.
    FrmSettings(SettingsKind kind, QWidget* parent = nullptr);
    ~FrmSettings() override;

    SettingsKind kind() const { return m_kind; }

    // ---- Window state.
    int16_t CurrentPage = 255;
    // Has the same type as the block deviceBlock() returns, but is separate storage: changing it
    // leaves the shared image alone.
    common::InfoBlockBytes SettingsWorkCopy{};
    // Taken once in the constructor. A later change of CurrentDevice does not redirect an open
    // window.
    int16_t SettingsDevice = 0;
    std::array<int16_t, 21> PageModified{};
    int16_t ApplyBlinkPhase = 0;
    int16_t APParModified = 0;
    int16_t WLANParModified = 0;
    int16_t LANParModified = 0;
    QString LoadedDeviceName;
    // The two load texts are filled only in a SAT window, before InitSettings runs; in a SUB
    // window they stay empty.
    QString LoadText4Ohm;
    QString LoadText8Ohm;
    uint8_t BridgeSwitch = 0;                                // 0 two outputs, 1 bridged
    // Each bridge state has its own row, so both sets are held side by side: LoadChoices[0][1]
    // belongs to the second way with two outputs, LoadChoices[1][1] to the same way when bridged.
    std::array<std::array<uint8_t, 2>, 2> LoadChoices{};     // [bridge state][way]

    // ---- Controls, named as the design names them.
    std::array<platform::Shape*, 23> ShapeSetup{};
    std::array<QLabel*, 23> LblSetupFix{};
    std::array<platform::ClickableLabel*, 23> LblSetup{};
    // Indexed by page number. Entries can be null, so test them unless hasPage has accepted the
    // index.
    std::array<QFrame*, 11> FramePage{};
    std::array<QLabel*, 12> Label1{};
    std::array<QLabel*, 31> Label2{};
    std::array<QLabel*, 40> Label4{};
    std::array<QLabel*, 3> Label5{};
    // connectHandlers skips null entries in this array and the next, so an index may lack either
    // button.
    std::array<platform::ClickableLabel*, 11> LabelApply{};
    std::array<platform::ClickableLabel*, 11> LabelCancel{};
    std::array<platform::Shape*, 11> ShapeApply{};
    std::array<platform::Shape*, 11> ShapeCancel{};
    std::array<QLabel*, 11> LabelApplyFix{};
    std::array<QLabel*, 11> LabelCancelFix{};

    // Connected without a null test, so createControls has to create it for both kinds.
    platform::ClickableLabel* LabelAPEnable = nullptr;
    platform::Shape* ShapeAPEnable = nullptr;
    std::array<platform::ClickableLabel*, 4> LabelAPSecurity{};  // no element 1
    std::array<platform::Shape*, 4> ShapeAPSecurity{};
    // connectHandlers attaches nothing to the SSID and key fields, so typing there calls no
    // handler through it.
    QLineEdit* TextAPSSID = nullptr;
    QLineEdit* TextAPKey = nullptr;
    QLabel* LabelAPKey = nullptr;
    platform::Shape* ShapeAPKey = nullptr;
    // valueChanged also fires when code sets a different value, so UpDownAPChannel_Change runs for
    // more than user input.
    QSpinBox* UpDownAPChannel = nullptr;
    QLabel* LabelAPChannel = nullptr;
    std::array<QLineEdit*, 4> TextAPIP{};
    std::array<QLineEdit*, 4> TextAPNet{};
    std::array<QLineEdit*, 4> TextAPGateway{};

    std::array<platform::ClickableLabel*, 2> LabelLANMode{};
    std::array<platform::Shape*, 2> ShapeLANMode{};
    std::array<QLineEdit*, 8> TextLANIP{};  // 0-3 NEW IP SETTINGS, 4-7 CURRENT IP SETTINGS
    std::array<QLineEdit*, 8> TextLANNet{};
    std::array<QLineEdit*, 8> TextLANGateway{};
    std::array<QFrame*, 4> FrameSubSetup{};

    platform::ClickableLabel* LabelWLANEnable = nullptr;
    platform::Shape* ShapeWLANEnable = nullptr;
    std::array<platform::ClickableLabel*, 2> LabelWLANMode{};
    std::array<platform::Shape*, 2> ShapeWLANMode{};
    std::array<platform::ClickableLabel*, 4> LabelWLANSecurity{};
    std::array<platform::Shape*, 4> ShapeWLANSecurity{};
    QLineEdit* TextWLANSSID = nullptr;
    QLineEdit* TextWLANKey = nullptr;
    QLabel* LabelWLANKey = nullptr;
    platform::Shape* ShapeWLANKey = nullptr;
    std::array<QLineEdit*, 4> TextWLANIP{};
    std::array<QLineEdit*, 4> TextWLANNet{};
    std::array<QLineEdit*, 4> TextWLANGateway{};

    QLineEdit* TextNameDev = nullptr;

    platform::ClickableLabel* LabelSleepModeEn = nullptr;
    platform::Shape* ShapeSleepModeEn = nullptr;
    // Elements 0 to 2 are all connected without a null test, and the element number is what the
    // click handler receives.
    std::array<platform::ClickableLabel*, 3> LabelSleepModeTime{};
    std::array<platform::Shape*, 3> ShapeSleepModeTime{};
    platform::ClickableLabel* LabelStandByModeEn = nullptr;
    platform::Shape* ShapeStandByModeEn = nullptr;
    std::array<platform::ClickableLabel*, 3> LabelStandByModeTime{};
    std::array<platform::Shape*, 3> ShapeStandByModeTime{};

    std::array<platform::ClickableLabel*, 3> LabelRecallMode{};
    std::array<platform::Shape*, 3> ShapeLabelRecallMode{};

    QLineEdit* TextUser = nullptr;
    QLineEdit* TextUserNew = nullptr;
    QLineEdit* textAdmin = nullptr;
    QLineEdit* textAdminNew = nullptr;

    // An array of one: element 0 is wired with the fixed index 0.
    std::array<platform::ClickableLabel*, 1> LabelReset{};
    std::array<QLabel*, 1> LabelResetFix{};

    // Bridge page (SAT window only).
    QLabel* LabelBridgeEnableFix = nullptr;
    // The bridge controls from here on are null until created, and a SUB window never connects
    // them. Code shared by both kinds should test the kind first.
    QFrame* FrameBtl = nullptr;
    platform::ClickableLabel* LabelBridgeEnable = nullptr;
    platform::Shape* ShapeBridgeEnable = nullptr;
    std::array<QFrame*, 3> FrameInpedence{};
    std::array<platform::ClickableLabel*, 3> LabelSpeakerLoadLow{};  // elements 1, 2
    std::array<platform::Shape*, 3> ShapeSpeakerLoadLow{};
    std::array<platform::ClickableLabel*, 3> LabelSpeakerLoadHigh{};
    std::array<platform::Shape*, 3> ShapeSpeakerLoadHigh{};
    // Counts from 0, unlike the load arrays above, which use elements 1 and 2.
    std::array<platform::ClickableLabel*, 2> LabelPowerLimiter{};
    std::array<platform::Shape*, 2> ShapePowerLimiter{};

    // Runs every 500 ms, so Timer1_Timer is called about twice a second from the event loop.
    QTimer* Timer1 = nullptr;

    // ---- Loaders.
    void InitSettings();
    void InitAPPar();
    void InitLANPar();
    void InitWLANPar();
    void InitLabels();
    void InitSafePower();
    void InitRecallMode();
    void InitUserPwd();
    void InitAdminPwd();
    void InitGroupReset();
    // InitSettings calls this last, and only for a SAT window.
    void InitBridgeLoad();

    // ---- Tabs.
    void LblSetup_Click(int16_t index);

    // ---- Access point, LAN, WLAN.
    void LabelAPEnable_Click();
    // Wired for 0, 2 and 3 only, matching the gap in LabelAPSecurity.
    void LabelAPSecurity_Click(int16_t index);
    void UpDownAPChannel_Change();
    void LabelLANMode_Click(int16_t index);
    void LabelWLANEnable_Click();
    void LabelWLANMode_Click(int16_t index);
    void LabelWLANSecurity_Click(int16_t index);
    // The entry filters of the octet fields.
    void TextAPIP_Change(int16_t index);
    // setText with a different text emits textChanged again, so a handler that replaces the text
    // is entered twice. A bound ends this: 300 in a First field becomes 223, which filteredOctet
    // leaves alone.
    void TextAPNet_Change(int16_t index);
    void TextAPGateway_Change(int16_t index);
    // The index runs from 0 to 7, while addressOctet knows 0 to 3. Passing 7 straight in gives
    // Middle; 7 - 4 = 3 gives Last.
    void TextLANIP_Change(int16_t index);
    void TextLANNet_Change(int16_t index);
    void TextLANGateway_Change(int16_t index);
    void TextWLANIP_Change(int16_t index);
    void TextWLANNet_Change(int16_t index);
    void TextWLANGateway_Change(int16_t index);
    // -1 refused (its message shown), 0 the page may be written.
    int16_t VerifyAPPar();
    // Here -1 means refused, the reverse of VerifyNewUserPassword, where -1 means accepted.
    // Compare with the exact value and do not treat the result as a bool.
    int16_t VerifyLANPar();
    int16_t VerifyWLANPar();

    // ---- Power save and recall mode.
    void LabelSleepModeEn_Click();
    void LabelSleepModeTime_Click(int16_t index);
    void LabelStandByModeEn_Click();
    void LabelStandByModeTime_Click(int16_t index);
    void LabelRecallMode_Click(int16_t index);

    // ---- Passwords. -1 accepted (the password comes back padded to 6), 0 refused.
    int16_t VerifyNewUserPassword(int16_t device, QString& password);

    // ---- Bridge page.
    void LabelBridgeEnable_Click();
    // `index` is 1 or 2 as wired, not 0-based.
    void LabelSpeakerLoadLow_Click(int16_t index);
    void LabelSpeakerLoadHigh_Click(int16_t index);
    void LabelPowerLimiter_Click(int16_t index);

    // ---- Group reset, APPLY, CANCEL and the status timer.
    void LabelReset_Click(int16_t index);
    void LabelApply_Click(int16_t index);
    void LabelCancel_Click(int16_t index);
    void Timer1_Timer();

private:
    // Must run before connectHandlers, which reads the pointers it sets.
    void createControls();
    void createNetworkPages();
    void createOtherPages();
    void createBridgePage();
    void connectHandlers();
    void setCaptions();
    // Switches even when the page is already current, which the constructor's first call needs no
    // exception for. An index above 11 closes the window.
    void SelectSetupPage(int16_t index);
    bool hasPage(int16_t index) const;

    // Although const, it returns a writable reference into the shared device images, so an
    // assignment through it is seen by the rest of the editor.
    common::InfoBlockBytes& deviceBlock() const;
    bool deviceOnline() const;
    // Holds the CommBusy flag for as long as the message box is open.
    void showOfflineMessage(const QString& page);
    bool refusedText(const QString& text);

    void ShowAPEnable();
    void ShowAPSecurity();
    void ShowAPChannel();
    void ShowAPAddress();
    void ShowLANMode();
    void ShowLANAddress();
    void ShowWLANEnable();
    void ShowWLANMode();
    void ShowWLANSecurity();
    void ShowWLANAddress();
    void ShowSleepMode();
    void ShowStandByMode();
    void ShowRecallMode(int16_t index);
    void ShowSpeakerLoad();
    void ShowBridgeEnable();
    void ShowSpeakerLoadLow();
    void ShowSpeakerLoadHigh();
    void ShowPowerLimiter();
    void ShowPowerLimiterRow();
    void InitLoadLabels();

    int16_t SendAPPar();
    int16_t SendLANPar();
    int16_t SendWLANPar();
    void SendDeviceName();
    void SendSafePower();
    void SendRecallMode();
    void ApplyPasswordPage(bool admin);
    void SendPassword(bool admin);
    bool SendBridgePar();  // true when the unit took every step
    bool WriteSpeakerLoad();

    bool pageDiffers(int16_t page) const;
    bool bridgePageDiffers() const;

    // Set in the initializer list because the constructor body already depends on it for the
    // object name and the connections.
    SettingsKind m_kind;
    int16_t m_timerBusy = 0;
};

// Has its own Q_OBJECT, so qobject_cast can tell the two windows apart although they share all
// their code.
class FrmSettingsSAT : public FrmSettings {
    Q_OBJECT
public:
    explicit FrmSettingsSAT(QWidget* parent = nullptr) : FrmSettings(SettingsKind::Sat, parent) {}
};

class FrmSettingsSUB : public FrmSettings {
    Q_OBJECT
public:
    explicit FrmSettingsSUB(QWidget* parent = nullptr) : FrmSettings(SettingsKind::Sub, parent) {}
};

}  // namespace editor
