/*
 * Compares each settings page with the unit's information block, blinks its apply button while
 * they differ, and sends or discards what was entered. Timer1_Timer runs pageDiffers on the
 * current page and stores the result in PageModified, where -1 means changed; LabelApply_Click and
 * LabelCancel_Click do nothing without that -1. Applying ends in the page's own send method, while
 * cancelling reloads the page through its init method. The group reset stands apart: it has no
 * working copy and writes its defaults to the unit and the block step by step.
 */
#include "editor/settings/FrmSettings.h"

#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/settings/AddressEntry.h"
#include "editor/settings/SettingsWrites.h"
#include "platform/base/FlagScope.h"
#include "platform/base/Rounding.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"

#include <QLabel>
#include <QLineEdit>

namespace editor {

namespace I = common::Info;
namespace P = common::Protocol;

namespace {

// The octet fields of an address against the four bytes each of address, mask and gateway.
bool addressDiffers(const QLineEdit* const* ip, const QLineEdit* const* net, const QLineEdit* const* gateway,
                    const common::InfoBlockBytes& bytes, int ipAt, int netAt, int gatewayAt) {
    for (int i = 0; i < 4; ++i) {
        const std::pair<const QLineEdit*, int> fields[3] = {{ip[i], ipAt}, {net[i], netAt}, {gateway[i], gatewayAt}};
        for (const auto& [field, at] : fields) {
            // An octet without a value counts as a change, so a half-typed address keeps the page
            // marked instead of passing for the stored one.
            const auto value = AddressEntry::octetValue(field->text());
            if (!value || platform::roundHalfEven(*value) != bytes[size_t(at + i)]) return true;
        }
    }
    return false;
}

// An SSID field against what the unit holds: a text of another length, or with another
// character, is a change; so is a character the unit cannot store.
bool textDiffers(const QString& text, const common::InfoBlockBytes& bytes, int lengthAt, int at) {
    const auto typed = AddressEntry::singleByteText(text);
    if (!typed || typed->size() != bytes[size_t(lengthAt)]) return true;
    // The lengths are equal by now, so the loop stays within the stored text. The cast matters
    // where char is signed: the byte 0xE9 would read as -23 there and never equal the stored 233.
    for (int j = 0; j < typed->size(); ++j)
        if (uint8_t((*typed)[j]) != bytes[size_t(at + j)]) return true;
    return false;
}

// The page name of the off-line message.
const char* pageName(int16_t page) {
    static const char* const names[11] = {"ACCESS POINT", "LAN",  "WLAN", "DEVICE NAME", "POWER SAVE", "RECALL MODE",
                                          "BRIDGE MODE",  "USER SETTINGS", "ADMIN SETTINGS", "",     "GROUP RESET"};
    return page >= 0 && page <= 10 ? names[page] : "";
}

}  // namespace

// Clicked options are read from SettingsWorkCopy and typed text straight from the fields, so
// nothing has to be copied before the comparison. A page number without a case counts as
// unchanged.
bool FrmSettings::pageDiffers(int16_t page) const {
    const auto& d = deviceBlock();
    const auto& w = SettingsWorkCopy;
    switch (page) {
    case 0:
        // The key field shows no stored key, so whatever it holds is a change: comparing it with
        // the unit's key would tell whether a guess was right.
        return w[I::ApChannel] != d[I::ApChannel] || w[I::ApEnable] != d[I::ApEnable] ||
               addressDiffers(TextAPIP.data(), TextAPNet.data(), TextAPGateway.data(), d, I::ApAddress, I::ApMask,
                              I::ApGateway) ||
               !TextAPKey->text().isEmpty() || textDiffers(TextAPSSID->text(), d, I::ApSsidLength, I::ApSsid) ||
               w[I::ApSecurity] != d[I::ApSecurity];
    // addressDiffers reads entries 0 to 3, which on this page are the new settings; the current
    // ones sit in entries 4 to 7 and play no part.
    case 1:
        return w[I::LanMode] != d[I::LanMode] ||
               addressDiffers(TextLANIP.data(), TextLANNet.data(), TextLANGateway.data(), d, I::LanAddress, I::LanMask,
                              I::LanGateway);
    case 2:
        return w[I::WlanEnable] != d[I::WlanEnable] ||
               addressDiffers(TextWLANIP.data(), TextWLANNet.data(), TextWLANGateway.data(), d, I::WlanAddress,
                              I::WlanMask, I::WlanGateway) ||
               !TextWLANKey->text().isEmpty() || textDiffers(TextWLANSSID->text(), d, I::WlanSsidLength, I::WlanSsid) ||
               w[I::WlanSecurity] != d[I::WlanSecurity] || w[I::WlanMode] != d[I::WlanMode];
    case 3: return SmallHelpers::TrimBoth(TextNameDev->text()) != LoadedDeviceName;
    case 4:
        // The loop takes in both ends and relies on the sleep and standby bytes lying next to each
        // other in the block.
        for (int b = I::SleepEnable; b <= I::StandbyTime; ++b)
            if (w[size_t(b)] != d[size_t(b)]) return true;
        return false;
    case 5: return w[I::RecallMode] != d[I::RecallMode];
    case 6: return bridgePageDiffers();
    case 7: return !TextUser->text().isEmpty() || !TextUserNew->text().isEmpty();
    case 8: return !textAdmin->text().isEmpty() || !textAdminNew->text().isEmpty();
    default: return false;
    }
}

void FrmSettings::Timer1_Timer() {
    const int16_t page = CurrentPage;
    if (page < 0 || page > 8 || !hasPage(page)) return;
    int16_t* network[3] = {&APParModified, &LANParModified, &WLANParModified};
    const int16_t modified = pageDiffers(page) ? -1 : 0;
    PageModified[size_t(page)] = modified;
    // The three network pages keep a second copy of the flag, which LabelApply_Click reads before
    // asking its question.
    if (page <= 2) *network[page] = modified;
    platform::Shape* shape = ShapeApply[size_t(page)];
    if (modified == -1) {
        // The phase swaps between 0 and 1 on each tick of a changed page. With phase 0 the button
        // is drawn off and the phase becomes 1; the next tick draws it on and returns to 0, which
        // makes it blink.
        const int16_t old = ApplyBlinkPhase;
        ApplyBlinkPhase = int16_t(1 - old);
        platform::showSwitchLook(shape, old == 1);
    } else {
        platform::showSwitchLook(shape, false);
    }
}

void FrmSettings::LabelApply_Click(int16_t index) {
    // The flag is the one from the latest timer tick; no fresh comparison is made here.
    if (index < 0 || index > 8 || !hasPage(index) || PageModified[size_t(index)] != -1) return;
    // Nothing is shown as applied that the unit did not take: every page needs it on-line.
    if (!deviceOnline()) {
        showOfflineMessage(index == 6 ? LblSetupFix[6]->text() : QString::fromLatin1(pageName(index)));
        return;
    }
    switch (index) {
    case 0:
    case 1:
    case 2: {
        // A reference rather than a copy: Timer1_Timer may write the flag while the question is
        // open, and the test after it has to see the new value.
        int16_t& network = index == 0 ? APParModified : index == 1 ? LANParModified : WLANParModified;
        if (network == -1) {
            const QString text = QString::fromUtf8(tr2("The settings will be applied after reboot the device,",
                                                       "设置改动将在设备重启后才会被应用,")) +
                                 QStringLiteral("\r\n") + QString::fromUtf8(tr2("do you want to continue?", "您想继续吗?"));
            if (platform::showMessage(text, QString::fromUtf8(tr2("Apply", "应用")), platform::Buttons::YesNo) !=
                platform::Answer::Yes)
                return;
            if (network == -1) {
                const int16_t verdict = index == 0 ? VerifyAPPar() : index == 1 ? VerifyLANPar() : VerifyWLANPar();
                if (verdict == -1) return;
            }
        }
        if (index == 0) SendAPPar();
        else if (index == 1) SendLANPar();
        else SendWLANPar();
        break;
    }
    case 3: SendDeviceName(); break;
    case 4: SendSafePower(); break;
    case 5: SendRecallMode(); break;
    case 6: {
        const QString text = QStringLiteral(
            "Changing the Bridge mode will mute the device.\r\nPlease check your current preset and the speakers "
            "connection before unmuting.\r\nDo you want to continue?");
        if (platform::showMessage(text, QStringLiteral("Apply"), platform::Buttons::YesNo) != platform::Answer::Yes)
            return;
        EditWindowPort& window = editWindowPort(SettingsDevice);
        // The limiter step needs the whole exchange to have succeeded. The layout is redone in
        // either case, because SendBridgePar may have stored a new output mode before a later step
        // failed.
        if (SendBridgePar()) window.ApplyHardLimiterMinimum(SettingsDevice);
        window.LayoutByOutputMode(SettingsDevice);
        break;
    }
    case 7: ApplyPasswordPage(false); break;
    case 8: ApplyPasswordPage(true); break;
    default: break;
    }
}

void FrmSettings::LabelCancel_Click(int16_t index) {
    if (index < 0 || index > 8 || !hasPage(index) || PageModified[size_t(index)] != -1) return;
    switch (index) {
    case 0: InitAPPar(); break;
    case 1: InitLANPar(); break;
    case 2: InitWLANPar(); break;
    case 3: InitLabels(); break;
    case 4: InitSafePower(); break;
    case 5: InitRecallMode(); break;
    case 6: InitBridgeLoad(); break;
    case 7: InitUserPwd(); break;
    case 8: InitAdminPwd(); break;
    default: break;
    }
    // Pages 0 to 6 drop their flag at once, without waiting for the next tick. For pages 7 and 8
    // it is left to pageDiffers, which goes by their text fields.
    if (index <= 6) PageModified[size_t(index)] = 0;
}

// ---- GROUP RESET --------------------------------------------------------------------------------

void FrmSettings::LabelReset_Click(int16_t index) {
    if (index != 0 || !EditState::validDevice(SettingsDevice)) return;
    const int16_t device = SettingsDevice;
    for (const GroupRecord& group : Groups::state().ZelvoGroups) {
        // Membership blocks the reset only when the group is in use, which is stored as -1; a
        // member of an idle group can be reset.
        if (group.Member[size_t(device)] != 0 && group.InUse == -1) {
            platform::showMessage(QStringLiteral("Can't reset Group parameters\r\nDevice used in a group"),
                                  QStringLiteral("Reset"), platform::Buttons::Ok, platform::Icon::Warning);
            return;
        }
    }
    if (!deviceOnline()) {
        showOfflineMessage(QString::fromLatin1(pageName(10)));
        return;
    }
    if (platform::showMessage(QString::fromUtf8(tr2("Reset Group parameter(s), are you sure?", "复位编组参数, 您确定吗?")),
                              QString::fromUtf8(tr2("Reset", "复位")), platform::Buttons::YesNo) != platform::Answer::Yes)
        return;
    // The exchanges run inside a lambda so that a refused one leaves only the lambda. The curve
    // sum, the redraw and the return of this saved cursor then still follow.
    const QCursor pointer = LabelReset[0]->cursor();
    LabelReset[0]->setCursor(Qt::BusyCursor);
    auto& block = deviceBlock();
    EditWindowPort& port = editWindowPort(device);
    // Each value reaches the image once the unit took it; a failed exchange ends the reset.
    [&] {
        if (!SettingsWrites::send(device, P::kCmdDelay, {P::kSectionGroup, 0, 0, 0, 0, 0, 0, 0})) return;
        for (int b = 0; b < 3; ++b) block[size_t(I::GroupDelay + b)] = 0;
        port.ShowGroupDelayOffset(device);
        if (!SettingsWrites::send(device, P::kCmdGain, {P::kGainSectionGroup, 0, 131, 0, 0, 0, 0, 0})) return;
        block[I::GroupGain] = 131;
        port.ShowGroupGainOffset(device);
        if (!SettingsWrites::send(device, P::kCmdEqBypass, {P::kSectionGroup, 0, 1, 0, 0, 0, 0, 0})) return;
        block[I::GroupEqBypass] = 1;
        // High and low byte of each band's frequency, sent and stored as a pair. Both tables have
        // five entries, so I::GroupEqBandCount must not exceed five.
        static constexpr uint8_t kFreqHigh[5] = {0, 1, 3, 7, 15};
        static constexpr uint8_t kFreqLow[5] = {250, 244, 232, 208, 160};
        for (int b = 0; b < I::GroupEqBandCount; ++b) {
            if (!SettingsWrites::send(device, P::kCmdPeqBand,
                                      {P::kSectionGroup, 0, uint8_t(b), 0, kFreqHigh[b], kFreqLow[b], 16, 30}))
                return;
            // A band is stored only after the unit took it. If band 2 is refused, bands 0 and 1
            // hold the defaults in unit and block alike, and bands 2 to 4 keep their old values in
            // the block.
            block[size_t(I::GroupEqType + b)] = 0;
            block[size_t(I::GroupEqFreqHigh + b)] = kFreqHigh[b];
            block[size_t(I::GroupEqFreqLow + b)] = kFreqLow[b];
            block[size_t(I::GroupEqQ + b)] = 16;
            block[size_t(I::GroupEqGain + b)] = 30;
            port.ComputeGroupEqBandResponse(device, int16_t(b));
        }
    }();
    port.SumGroupEqResponse(device);
    const int16_t page = EditState::editPage(device);
    // The graph is redrawn only when the device's edit window is open on a page listed here; Sat
    // windows have three such pages, the others one.
    const bool groupEqShown = m_kind == SettingsKind::Sat ? page == 0 || page == 3 || page == 4 : page == 0;
    if (EditState::windowOpen(device) && groupEqShown) port.RefreshGraph(device, 0);
    LabelReset[0]->setCursor(pointer);
}

}  // namespace editor
