/*
 * Builds the settings dialog, wires its controls to their handlers and switches between its pages.
 * The constructor fixes the order: controls, connections, the device number, the loaders, page 0,
 * and finally the status timer. After that, clicks and edits arrive through connectHandlers, and
 * tab clicks go through SelectSetupPage. deviceBlock and deviceOnline look up the device
 * remembered at creation.
 */
#include "editor/settings/FrmSettings.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/ViewStates.h"
#include "editor/transport/ModTxRx.h"
#include "platform/base/FlagScope.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

namespace editor {

FrmSettings::FrmSettings(SettingsKind kind, QWidget* parent) : QDialog(parent), m_kind(kind) {
    setObjectName(kind == SettingsKind::Sat ? "FrmSettingsSAT" : "FrmSettingsSUB");
    // The controls must exist before connectHandlers, which takes their pointers. The connections
    // are in place before InitSettings, so a loader that changes a line edit or the spin box also
    // triggers its change handler.
    createControls();
    connectHandlers();
    const int16_t device = EditState::state().CurrentDevice;
    if (m_kind == SettingsKind::Sat) {
        setCaptions();
        LoadText4Ohm = QStringLiteral("4 Ohm");
        LoadText8Ohm = QStringLiteral("8 Ohm");
        // User level 1 counts as administrator here. Tab 6 consists of three widgets that are
        // hidden together; without a valid device it is hidden too.
        const bool administrator = EditState::validDevice(device) && ViewStates::UserLevel(device) == 1;
        for (QWidget* w : {static_cast<QWidget*>(LblSetup[6]), static_cast<QWidget*>(LblSetupFix[6]),
                           static_cast<QWidget*>(ShapeSetup[6])})
            w->setVisible(administrator);
    }
    // Set before the loaders run, since deviceBlock finds the device's info block through it.
    SettingsDevice = device;
    InitSettings();
    // 255 matches no page, so until SelectSetupPage(0) succeeds no tab counts as the current one.
    CurrentPage = 255;
    SelectSetupPage(0);
    const int16_t variant = EditState::validDevice(device) ? Devices::record(device).ModelVariant : 0;
    // Tab 1 shows only for variants 1, 3 and 6. An invalid device counts as variant 0 and so hides
    // it. Only the tab is hidden: hasPage(1) remains true.
    if (variant != 1 && variant != 3 && variant != 6) {
        for (QWidget* w : {static_cast<QWidget*>(LblSetup[1]), static_cast<QWidget*>(LblSetupFix[1]),
                           static_cast<QWidget*>(ShapeSetup[1])})
            w->setVisible(false);
    }
    Timer1->setInterval(500);
    Timer1->start();
    if (m_kind == SettingsKind::Sub) setCaptions();
}

FrmSettings::~FrmSettings() = default;

// Valid pages are 0 to 8 and 10, less 6 on a SUB window. SelectSetupPage relies on this before it
// uses the page's frame without a null test.
bool FrmSettings::hasPage(int16_t index) const {
    if (index < 0 || index > 10 || index == 9) return false;
    return !(index == 6 && m_kind == SettingsKind::Sub);
}

void FrmSettings::connectHandlers() {
    using platform::ClickableLabel;
    // Tab labels may be missing, hence the null test. The lambdas capture the index by value,
    // because the loop variable is gone when a click arrives.
    for (int16_t i = 0; i < 23; ++i)
        if (LblSetup[size_t(i)]) connect(LblSetup[size_t(i)], &ClickableLabel::clicked, this, [this, i] { LblSetup_Click(i); });
    for (int16_t i = 0; i < 11; ++i) {
        if (LabelApply[size_t(i)])
            connect(LabelApply[size_t(i)], &ClickableLabel::clicked, this, [this, i] { LabelApply_Click(i); });
        if (LabelCancel[size_t(i)])
            connect(LabelCancel[size_t(i)], &ClickableLabel::clicked, this, [this, i] { LabelCancel_Click(i); });
    }
    connect(LabelAPEnable, &ClickableLabel::clicked, this, &FrmSettings::LabelAPEnable_Click);
    // LabelAPSecurity has no element 1, so the list skips it; these connections make no null test.
    for (int16_t i : {0, 2, 3})
        connect(LabelAPSecurity[size_t(i)], &ClickableLabel::clicked, this, [this, i] { LabelAPSecurity_Click(i); });
    connect(UpDownAPChannel, &QSpinBox::valueChanged, this, [this](int) { UpDownAPChannel_Change(); });
    for (int16_t i = 0; i < 2; ++i) {
        connect(LabelLANMode[size_t(i)], &ClickableLabel::clicked, this, [this, i] { LabelLANMode_Click(i); });
        connect(LabelWLANMode[size_t(i)], &ClickableLabel::clicked, this, [this, i] { LabelWLANMode_Click(i); });
    }
    connect(LabelWLANEnable, &ClickableLabel::clicked, this, &FrmSettings::LabelWLANEnable_Click);
    for (int16_t i = 0; i < 4; ++i) {
        connect(LabelWLANSecurity[size_t(i)], &ClickableLabel::clicked, this, [this, i] { LabelWLANSecurity_Click(i); });
        connect(TextAPIP[size_t(i)], &QLineEdit::textChanged, this, [this, i] { TextAPIP_Change(i); });
        connect(TextAPNet[size_t(i)], &QLineEdit::textChanged, this, [this, i] { TextAPNet_Change(i); });
        connect(TextAPGateway[size_t(i)], &QLineEdit::textChanged, this, [this, i] { TextAPGateway_Change(i); });
        connect(TextWLANIP[size_t(i)], &QLineEdit::textChanged, this, [this, i] { TextWLANIP_Change(i); });
        connect(TextWLANNet[size_t(i)], &QLineEdit::textChanged, this, [this, i] { TextWLANNet_Change(i); });
        connect(TextWLANGateway[size_t(i)], &QLineEdit::textChanged, this, [this, i] { TextWLANGateway_Change(i); });
    }
    // All eight LAN boxes are wired, the current settings (4 to 7) as well as the new ones (0 to
    // 3).
    for (int16_t i = 0; i < 8; ++i) {
        connect(TextLANIP[size_t(i)], &QLineEdit::textChanged, this, [this, i] { TextLANIP_Change(i); });
        connect(TextLANNet[size_t(i)], &QLineEdit::textChanged, this, [this, i] { TextLANNet_Change(i); });
        connect(TextLANGateway[size_t(i)], &QLineEdit::textChanged, this, [this, i] { TextLANGateway_Change(i); });
    }
    connect(LabelSleepModeEn, &ClickableLabel::clicked, this, &FrmSettings::LabelSleepModeEn_Click);
    connect(LabelStandByModeEn, &ClickableLabel::clicked, this, &FrmSettings::LabelStandByModeEn_Click);
    for (int16_t i = 0; i < 3; ++i) {
        connect(LabelSleepModeTime[size_t(i)], &ClickableLabel::clicked, this, [this, i] { LabelSleepModeTime_Click(i); });
        connect(LabelStandByModeTime[size_t(i)], &ClickableLabel::clicked, this,
                [this, i] { LabelStandByModeTime_Click(i); });
        connect(LabelRecallMode[size_t(i)], &ClickableLabel::clicked, this, [this, i] { LabelRecallMode_Click(i); });
    }
    connect(LabelReset[0], &ClickableLabel::clicked, this, [this] { LabelReset_Click(0); });
    // The bridge controls belong to the SAT window alone, so their pointers may be used only under
    // this test.
    if (m_kind == SettingsKind::Sat) {
        connect(LabelBridgeEnable, &ClickableLabel::clicked, this, &FrmSettings::LabelBridgeEnable_Click);
        // The load labels use elements 1 and 2, and the handlers receive those numbers unchanged.
        // The power limiter labels below count from 0.
        for (int16_t n = 1; n <= 2; ++n) {
            connect(LabelSpeakerLoadLow[size_t(n)], &ClickableLabel::clicked, this,
                    [this, n] { LabelSpeakerLoadLow_Click(n); });
            connect(LabelSpeakerLoadHigh[size_t(n)], &ClickableLabel::clicked, this,
                    [this, n] { LabelSpeakerLoadHigh_Click(n); });
        }
        for (int16_t n = 0; n < 2; ++n)
            connect(LabelPowerLimiter[size_t(n)], &ClickableLabel::clicked, this,
                    [this, n] { LabelPowerLimiter_Click(n); });
    }
    connect(Timer1, &QTimer::timeout, this, &FrmSettings::Timer1_Timer);
}

void FrmSettings::InitSettings() {
    InitAPPar();
    InitLANPar();
    InitWLANPar();
    InitLabels();
    InitSafePower();
    InitRecallMode();
    InitUserPwd();
    InitAdminPwd();
    InitGroupReset();
    // The bridge loader is limited to SAT for the same reason as the bridge connections.
    if (m_kind == SettingsKind::Sat) InitBridgeLoad();
}

void FrmSettings::InitGroupReset() {}

void FrmSettings::LblSetup_Click(int16_t index) {
    // A click on the tab already shown does nothing; SelectSetupPage itself has no such test.
    if (index != CurrentPage) SelectSetupPage(index);
}

void FrmSettings::SelectSetupPage(int16_t index) {
    // Tabs 12 to 22 close the window. Tab 11 passes this test but is turned away by hasPage, as is
    // 9, leaving the current page unchanged.
    if (index > 11) {
        close();
        return;
    }
    if (!hasPage(index)) return;
    CurrentPage = index;
    for (int16_t k = 0; k <= 10; ++k)
        if (hasPage(k) && ShapeSetup[size_t(k)]) platform::showSwitchLook(ShapeSetup[size_t(k)], k == index);
    // Every existing frame is set, so exactly one stays visible whichever page was shown before.
    for (int16_t k = 0; k <= 10; ++k)
        if (FramePage[size_t(k)]) FramePage[size_t(k)]->setVisible(k == index);
    FramePage[size_t(index)]->raise();
}

common::InfoBlockBytes& FrmSettings::deviceBlock() const {
    auto& images = DeviceImages::state();
    // Without a valid device the reference falls back to slot 0, so the caller still gets an
    // existing block.
    const size_t slot = EditState::validDevice(SettingsDevice) ? size_t(SettingsDevice) : 0;
    return m_kind == SettingsKind::Sat ? images.SatInfoBlocks[slot] : images.SubInfoBlocks[slot];
}

bool FrmSettings::deviceOnline() const {
    // The validity test comes first so that the record is not looked up for an invalid number.
    // Only -1 counts as online here.
    return EditState::validDevice(SettingsDevice) && Devices::record(SettingsDevice).IsOnline == -1;
}

void FrmSettings::showOfflineMessage(const QString& page) {
    // Announces wait while the box is up; what the flag held before comes back after it.
    platform::FlagScope busy(ModTxRx::state().CommBusy[0], -1);
    const bool cn = globals().LanguageFlag == 1;
    // `page` is put into the sentence as given, so it needs to be in the language chosen by
    // LanguageFlag already.
    const QString text = cn ? QString::fromUtf8("无法更新 %1, 设备离线").arg(page)
                            : QStringLiteral("Can't update %1, device off-line").arg(page);
    platform::showMessage(text, QString::fromUtf8(tr2("Apply", "应用")), platform::Buttons::Ok,
                          platform::Icon::Warning);
}

}  // namespace editor
