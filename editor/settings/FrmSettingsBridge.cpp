/*
 * Shows, edits and writes the bridge switch, the speaker loads and the power limiter, with the
 * device kind deciding which of them apply. LoadChoices is the state in the middle: its first
 * index is BridgeSwitch, so separate and bridged outputs keep their own choices, and its second is
 * the low or high way. InitLoadLabels fills it from the block, the click handlers change it, the
 * show methods draw it and bridgePageDiffers compares it with the block. SendBridgePar then sends
 * it, starting with a mute.
 */
#include "editor/settings/FrmSettings.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditWindowPort.h"
#include "editor/editwindow/FamilyValues.h"
#include "editor/settings/SettingsWrites.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"

#include <QFrame>
#include <QLabel>

namespace editor {

namespace I = common::Info;
namespace P = common::Protocol;

namespace {

constexpr int kLow = I::SpeakerLoads;
constexpr int kHigh = I::SpeakerLoads + 1;

// An invalid device gives -1, which matches no kind, so the kind tests below all fail for it.
int kindOf(int16_t device) { return EditState::validDevice(device) ? Devices::record(device).Kind : -1; }

bool bridgeKind(int kind) { return kind == 0 || kind == 3 || kind == 4 || kind == 6 || kind == 8; }

}  // namespace

void FrmSettings::InitLoadLabels() {
    // createBridgePage makes this label for the Sat window only; null means the window has no
    // bridge page.
    if (!LabelBridgeEnableFix) return;
    auto& b = deviceBlock();
    const int kind = kindOf(SettingsDevice);
    LabelBridgeEnableFix->setText(QStringLiteral("BRIDGE ENABLE"));
    // Option n stores load code n; on kind 0 code 1 is 8 Ohm, so its options trade places and
    // 4 Ohm stands left on every model.
    const bool swapped = kind == 0;
    for (const auto* row : {&LabelSpeakerLoadLow, &LabelSpeakerLoadHigh}) {
        (*row)[1]->setText(swapped ? LoadText8Ohm : LoadText4Ohm);
        (*row)[2]->setText(swapped ? LoadText4Ohm : LoadText8Ohm);
    }
    for (int n = 1; n <= 2; ++n) {
        // On kind 0, n = 1 gives true != true, so code 1 goes right to 2670 and code 2 left to
        // 1620. On other kinds code 1 stays left.
        const int left = (n == 1) != swapped ? 1620 : 2670;
        for (platform::Shape* lamp : {ShapeSpeakerLoadLow[size_t(n)], ShapeSpeakerLoadHigh[size_t(n)]})
            platform::moveIfChanged(lamp, left, 105);
        for (QLabel* label : {static_cast<QLabel*>(LabelSpeakerLoadLow[size_t(n)]),
                              static_cast<QLabel*>(LabelSpeakerLoadHigh[size_t(n)])})
            platform::moveIfChanged(label, left + 255, 60);
    }
    if (kind != 0 && kind != 3 && kind != 4 && kind != 6 && kind != 7 && kind != 8) return;
    // A load the unit has never been given reads as the model's 8 Ohm code.
    const uint8_t eightOhm = kind == 0 ? 1 : 2;
    // The default goes into the block itself, so LoadChoices and the block agree and
    // bridgePageDiffers does not report a change nobody made.
    for (int at : {kLow, kHigh})
        if (b[size_t(at)] == 0) b[size_t(at)] = eightOhm;
    LoadChoices[0][0] = b[kLow];
    LoadChoices[0][1] = b[kHigh];
    if (kind == 0) {
        // On kind 0 the output mode is itself the bridged load code: 0 means separate outputs,
        // while 2 means bridged with load code 2. When not bridged, the bridged choice starts from
        // the low way's load.
        BridgeSwitch = b[I::OutputMode] != 0 ? 1 : 0;
        LoadChoices[1][0] = BridgeSwitch ? b[I::OutputMode] : b[kLow];
    } else if (kind == 7) {
        BridgeSwitch = 0;
    } else {
        BridgeSwitch = b[I::OutputMode] != 0 ? 1 : 0;
        // Kinds 3, 6 and 8 keep the bridged load in the high way's byte. Kind 4 has nothing to
        // load here because its bridged load is fixed.
        if (kind != 4) LoadChoices[1][0] = LoadChoices[0][1];
    }
    const QString caption = kind == 7 ? QStringLiteral("LOAD") : QStringLiteral("BRIDGE / LOAD");
    LblSetupFix[6]->setText(caption);
    Label1[9]->setText(caption);
}

void FrmSettings::InitBridgeLoad() {
    if (!LabelBridgeEnableFix) return;
    // Must come first: ShowSpeakerLoad and ShowPowerLimiterRow draw from the BridgeSwitch and
    // LoadChoices it sets.
    InitLoadLabels();
    const int kind = kindOf(SettingsDevice);
    if (bridgeKind(kind)) {
        platform::moveIfChanged(LabelBridgeEnableFix, 1140, 1830);
        platform::moveIfChanged(FrameBtl, 1140, 2130);
        LabelBridgeEnableFix->setVisible(true);
        FrameBtl->setVisible(true);
        ShowSpeakerLoad();
    } else if (kind == 7) {
        LabelBridgeEnableFix->setVisible(false);
        FrameBtl->setVisible(false);
        ShowSpeakerLoad();
    }
    if (kind == 6) SettingsWorkCopy[I::PowerLimiter] = deviceBlock()[I::PowerLimiter];
    ShowPowerLimiterRow();
}

void FrmSettings::ShowBridgeEnable() {
    platform::showSwitchLook(ShapeBridgeEnable, BridgeSwitch != 0);
    LabelBridgeEnable->setText(BridgeSwitch != 0 ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

void FrmSettings::ShowSpeakerLoadLow() {
    for (size_t n = 1; n <= 2; ++n)
        platform::showSwitchLook(ShapeSpeakerLoadLow[n], LoadChoices[BridgeSwitch][0] == n);
}

void FrmSettings::ShowSpeakerLoadHigh() {
    for (size_t n = 1; n <= 2; ++n)
        platform::showSwitchLook(ShapeSpeakerLoadHigh[n], LoadChoices[BridgeSwitch][1] == n);
}

void FrmSettings::ShowSpeakerLoad() {
    const int kind = kindOf(SettingsDevice);
    const bool bridged = BridgeSwitch != 0;
    if (kind == 7) {
        BridgeSwitch = 0;
        Label5[0]->setText(QStringLiteral("LOAD OUT-1"));
        Label5[1]->setText(QStringLiteral("LOAD OUT-2"));
        Label5[1]->setVisible(true);
        FrameInpedence[1]->setVisible(true);
        ShowSpeakerLoadLow();
        ShowSpeakerLoadHigh();
        return;
    }
    if (!bridgeKind(kind)) return;
    ShowBridgeEnable();
    Label5[1]->setVisible(!bridged);
    FrameInpedence[1]->setVisible(!bridged);
    FrameInpedence[0]->setEnabled(!(kind == 4 && bridged));
    if (bridged) {
        Label5[0]->setText(QStringLiteral("LOAD OUTPUT"));
        // Only the lamps are set; LoadChoices stays as it was, so the separate loads show again
        // once the bridge is switched off.
        if (kind == 4) {
            // The bridged output of this model drives 8 Ohm only.
            platform::showSwitchLook(ShapeSpeakerLoadLow[1], false);
            platform::showSwitchLook(ShapeSpeakerLoadLow[2], true);
        } else {
            ShowSpeakerLoadLow();
        }
        return;
    }
    Label5[0]->setText(QStringLiteral("LOAD LOW WAY"));
    Label5[1]->setText(QStringLiteral("LOAD HIGH WAY"));
    ShowSpeakerLoadLow();
    ShowSpeakerLoadHigh();
}

void FrmSettings::ShowPowerLimiter() {
    for (size_t n = 0; n < 2; ++n)
        platform::showSwitchLook(ShapePowerLimiter[n], SettingsWorkCopy[I::PowerLimiter] == n);
}

void FrmSettings::ShowPowerLimiterRow() {
    bool shown = false;
    if (kindOf(SettingsDevice) == 6) {
        ShowPowerLimiter();
        // Both loads at code 1 mean 4 Ohm on this kind; the limiter row appears only then and only
        // without the bridge.
        shown = BridgeSwitch == 0 && LoadChoices[0][0] == 1 && LoadChoices[0][1] == 1;
    }
    Label5[2]->setVisible(shown);
    FrameInpedence[2]->setVisible(shown);
}

void FrmSettings::LabelBridgeEnable_Click() {
    BridgeSwitch = uint8_t(1 - BridgeSwitch);
    const int kind = kindOf(SettingsDevice);
    // The bridged load shares a byte with the high way on these kinds, so switching on takes over
    // the high way's choice: high way 2 gives bridged 2. Row 0 is untouched and returns when
    // switching off.
    if ((kind == 3 || kind == 6 || kind == 8) && BridgeSwitch == 1) LoadChoices[1][0] = LoadChoices[0][1];
    ShowSpeakerLoad();
    ShowPowerLimiterRow();
}

void FrmSettings::LabelSpeakerLoadLow_Click(int16_t index) {
    if (index < 1 || index > 2 || LoadChoices[BridgeSwitch][0] == index) return;
    const int kind = kindOf(SettingsDevice);
    // On kind 7 a click in either row sets both outputs, so the two match afterwards. On kind 4 a
    // click while bridged changes nothing.
    if (kind == 0 || kind == 3 || kind == 6 || kind == 8) LoadChoices[BridgeSwitch][0] = uint8_t(index);
    else if (kind == 4 && BridgeSwitch == 0) LoadChoices[0][0] = uint8_t(index);
    else if (kind == 7) LoadChoices[0][0] = LoadChoices[0][1] = uint8_t(index);
    ShowSpeakerLoad();
    ShowPowerLimiterRow();
}

void FrmSettings::LabelSpeakerLoadHigh_Click(int16_t index) {
    if (index < 1 || index > 2 || LoadChoices[BridgeSwitch][1] == index) return;
    const int kind = kindOf(SettingsDevice);
    if ((kind == 3 || kind == 4 || kind == 6 || kind == 8) && BridgeSwitch == 0) LoadChoices[0][1] = uint8_t(index);
    else if (kind == 0) LoadChoices[BridgeSwitch][1] = uint8_t(index);
    else if (kind == 7) LoadChoices[0][0] = LoadChoices[0][1] = uint8_t(index);
    ShowSpeakerLoad();
    ShowPowerLimiterRow();
}

void FrmSettings::LabelPowerLimiter_Click(int16_t index) {
    if (index < 0 || index > 1) return;
    SettingsWorkCopy[I::PowerLimiter] = uint8_t(index);
    ShowPowerLimiter();
}

bool FrmSettings::bridgePageDiffers() const {
    const auto& d = deviceBlock();
    const int kind = kindOf(SettingsDevice);
    // The mode must be 0 as well: leaving the bridge is a change even when both loads stay the
    // same.
    const bool bothEqual = LoadChoices[0][0] == d[kLow] && d[I::OutputMode] == 0 && LoadChoices[0][1] == d[kHigh];
    const bool bridged = BridgeSwitch != 0;
    switch (kind) {
    case 0: return bridged ? LoadChoices[1][0] != d[I::OutputMode] : !bothEqual;
    case 4: return bridged ? d[I::OutputMode] != 1 : !bothEqual;
    case 6:
        if (bridged) return LoadChoices[1][0] != d[kHigh] || d[I::OutputMode] != 1;
        // The limiter counts only under the conditions that make its row visible, so a hidden
        // value cannot mark the page.
        return !bothEqual || (LoadChoices[0][0] == 1 && LoadChoices[0][1] == 1 &&
                              SettingsWorkCopy[I::PowerLimiter] != d[I::PowerLimiter]);
    case 3:
    case 8: return bridged ? LoadChoices[1][0] != d[kHigh] || d[I::OutputMode] != 1 : !bothEqual;
    case 7: return LoadChoices[0][0] != d[kLow] || LoadChoices[0][1] != d[kHigh];
    default: return false;
    }
}

bool FrmSettings::WriteSpeakerLoad() {
    common::InfoBlockBytes next = deviceBlock();
    next[kLow] = LoadChoices[0][0];
    next[kHigh] = LoadChoices[0][1];
    return SettingsWrites::writeInfoRange(SettingsDevice, deviceBlock(), next, kLow, 2);
}

// Every step reaches the images once the unit took it; a failed exchange ends the write there.
bool FrmSettings::SendBridgePar() {
    const int16_t device = SettingsDevice;
    if (!EditState::validDevice(device)) return false;
    auto& b = deviceBlock();
    auto& params = DeviceImages::state().SatParams[size_t(device)];
    const int kind = kindOf(device);
    // The mute comes before any change of mode or load, and nothing here lifts it again. If this
    // exchange fails, nothing else is sent.
    if (!SettingsWrites::send(device, P::kCmdMute, {0, 0, 1, 0, 0, 0, 0, 0})) return false;
    params[common::SatParam::InputMute] = 1;
    editWindowPort(device).ShowMute(device, 0, 1);

    auto sendMode = [&](uint8_t mode, bool copyToParams) {
        if (!SettingsWrites::send(device, P::kCmdBridgeMode, {mode, 0, 0, 0, 0, 0, 0, 0})) return false;
        b[I::OutputMode] = mode;
        // On bridged kind 0 the mode is a load code, so that call passes false and
        // ProgramOutputMode keeps its value.
        if (copyToParams) params[common::SatParam::ProgramOutputMode] = mode;
        return true;
    };
    // The loads of the state shown, into the block's copy `next`; true when they differ.
    auto loadsOfState = [&](common::InfoBlockBytes& next) {
        // While bridged only the high way's byte changes; the low way's keeps the block's value,
        // so its setting survives the bridge.
        if (BridgeSwitch == 1) {
            next[kHigh] = LoadChoices[1][0];
            return b[kHigh] != LoadChoices[1][0];
        }
        next[kLow] = LoadChoices[0][0];
        next[kHigh] = LoadChoices[0][1];
        return b[kLow] != LoadChoices[0][0] || b[kHigh] != LoadChoices[0][1];
    };
    switch (kind) {
    case 0:
        // The && keeps the order: loads are written only after the unit took the mode. Bridged, a
        // single message carries both, as option 2 is sent as mode 2.
        if (BridgeSwitch == 0) return sendMode(0, true) && WriteSpeakerLoad();
        return sendMode(LoadChoices[1][0], false);
    case 4: return sendMode(BridgeSwitch, true) && WriteSpeakerLoad();
    case 3:
    case 6:
    case 7:
    case 8: {
        // The mode is sent only when it differs from the block, and kind 7 never gets one.
        if (kind != 7 && b[I::OutputMode] != BridgeSwitch && !sendMode(BridgeSwitch, true)) return false;
        common::InfoBlockBytes next = b;
        bool changed = loadsOfState(next);
        if (kind == 6) {
            changed = changed || b[I::PowerLimiter] != SettingsWorkCopy[I::PowerLimiter];
            next[I::PowerLimiter] = SettingsWorkCopy[I::PowerLimiter];
        }
        if (!changed) return true;
        const uint8_t limiter = kind == 6 ? next[I::PowerLimiter] : 0;
        if (!SettingsWrites::send(device, P::kCmdSpeakerLoad, {next[kLow], next[kHigh], limiter, 0, 0, 0, 0, 0}))
            return false;
        b[kLow] = next[kLow];
        b[kHigh] = next[kHigh];
        if (kind != 6) return true;
        // Below version 36 the limiter byte needs a write of its own; from 36 on, the value from
        // the message above is just copied into the block. The loads are stored already, so at
        // version 35 the limiter is the sole byte left to write.
        if (FamilyValues::hooks().firmwareVersion(device) < 36)
            return SettingsWrites::writeInfoRange(device, b, next, I::PowerLimiter, 1);
        b[I::PowerLimiter] = next[I::PowerLimiter];
        return true;
    }
    default: return true;
    }
}

}  // namespace editor
