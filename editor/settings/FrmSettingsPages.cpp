/*
 * Handles the device name, power save, recall mode and password pages of the settings window.
 * Power save and recall mode edit SettingsWorkCopy on each click and redraw their lamps from it.
 * The name and the passwords stay in their text fields until they are sent. Each send changes the
 * device's block only for what the unit has accepted, so the block keeps matching the unit when a
 * write fails. Passwords go through ApplyPasswordPage, which checks the current and the new one
 * before SendPassword writes.
 */
#include "editor/settings/FrmSettings.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/devicemodel/EditTitle.h"
#include "editor/settings/AddressEntry.h"
#include "editor/settings/SettingsWrites.h"
#include "common/ProtocolConstants.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SwitchLook.h"

#include <QLineEdit>

namespace editor {

namespace I = common::Info;
namespace P = common::Protocol;

namespace {

void warn(const char* english, const char* chinese) {
    platform::showMessage(QString::fromUtf8(tr2(english, chinese)), QString::fromUtf8(tr2("Apply", "应用")),
                          platform::Buttons::Ok, platform::Icon::Warning);
}

// Shows one frame of the POWER SAVE page: the enable lamp, and the time options only while on.
void showPowerFrame(bool enabled, uint8_t time, platform::Shape* enableLamp,
                    const std::array<platform::ClickableLabel*, 3>& labels, const std::array<platform::Shape*, 3>& lamps) {
    platform::showSwitchLook(enableLamp, enabled);
    for (size_t i = 0; i < 3; ++i) {
        labels[i]->setEnabled(enabled);
        platform::showSwitchLook(lamps[i], enabled && time == i);
    }
}

}  // namespace

// ---- DEVICE NAME --------------------------------------------------------------------------------

void FrmSettings::InitLabels() {
    const auto& block = deviceBlock();
    TextNameDev->setText(SmallHelpers::TrimBoth(AddressEntry::textOfBytes(block.data() + I::Name, I::NameLength)));
    LoadedDeviceName = TextNameDev->text();
}

void FrmSettings::SendDeviceName() {
    const QString typed = TextNameDev->text();
    // The whole typed text is tested before it is trimmed and cut, so whatever part of it remains
    // is sure to convert and can be dereferenced below.
    if (refusedText(typed)) return;
    const QString name = SmallHelpers::TrimBoth(typed).left(I::NameLength);
    const QByteArray bytes = *AddressEntry::singleByteText(name);
    auto& block = deviceBlock();
    // The new name is built in a full copy of the block, leaving the real one untouched if the
    // write fails. Blanks fill the rest of the field, so no end of a longer old name remains.
    common::InfoBlockBytes next = block;
    for (int j = 0; j < I::NameLength; ++j) next[size_t(I::Name + j)] = j < bytes.size() ? uint8_t(bytes[j]) : uint8_t(' ');
    if (!SettingsWrites::writeInfoRange(SettingsDevice, block, next, I::Name, I::NameLength)) return;
    // Reached only after a successful write. UpdateDeviceName and ShowEditTitle get just the
    // device index, so the block must already hold the new name when they run.
    LoadedDeviceName = name;
    Devices::UpdateDeviceName(SettingsDevice);
    ShowEditTitle(SettingsDevice);
}

// ---- POWER SAVE ---------------------------------------------------------------------------------

void FrmSettings::InitSafePower() {
    const auto& block = deviceBlock();
    // Takes everything from SleepEnable up to and including StandbyTime; the + 1 is needed because
    // the end is exclusive.
    std::copy(block.begin() + I::SleepEnable, block.begin() + I::StandbyTime + 1, SettingsWorkCopy.begin() + I::SleepEnable);
    ShowSleepMode();
    ShowStandByMode();
}

// Any value but 0 reads as on, so a click always gives a plain 0 or 1.
void FrmSettings::LabelSleepModeEn_Click() {
    SettingsWorkCopy[I::SleepEnable] = SettingsWorkCopy[I::SleepEnable] != 0 ? 0 : 1;
    ShowSleepMode();
}

void FrmSettings::LabelStandByModeEn_Click() {
    SettingsWorkCopy[I::StandbyEnable] = SettingsWorkCopy[I::StandbyEnable] != 0 ? 0 : 1;
    ShowStandByMode();
}

void FrmSettings::LabelSleepModeTime_Click(int16_t index) {
    SettingsWorkCopy[I::SleepTime] = uint8_t(index);
    ShowSleepMode();
}

void FrmSettings::LabelStandByModeTime_Click(int16_t index) {
    SettingsWorkCopy[I::StandbyTime] = uint8_t(index);
    ShowStandByMode();
}

void FrmSettings::ShowSleepMode() {
    showPowerFrame(SettingsWorkCopy[I::SleepEnable] != 0, SettingsWorkCopy[I::SleepTime], ShapeSleepModeEn,
                   LabelSleepModeTime, ShapeSleepModeTime);
}

void FrmSettings::ShowStandByMode() {
    showPowerFrame(SettingsWorkCopy[I::StandbyEnable] != 0, SettingsWorkCopy[I::StandbyTime], ShapeStandByModeEn,
                   LabelStandByModeTime, ShapeStandByModeTime);
}

// Unlike the other pages, this one sends commands instead of writing a range of the block, so the
// accepted values are entered in the block by hand. Each command carries enable, time and six
// zeros. If the sleep command fails, the standby values already taken stay in the block.
void FrmSettings::SendSafePower() {
    auto& block = deviceBlock();
    const auto& w = SettingsWorkCopy;
    if (!SettingsWrites::send(SettingsDevice, P::kCmdAutoStandby, {w[I::StandbyEnable], w[I::StandbyTime], 0, 0, 0, 0, 0, 0}))
        return;
    block[I::StandbyEnable] = w[I::StandbyEnable];
    block[I::StandbyTime] = w[I::StandbyTime];
    if (!SettingsWrites::send(SettingsDevice, P::kCmdAutoSleep, {w[I::SleepEnable], w[I::SleepTime], 0, 0, 0, 0, 0, 0}))
        return;
    block[I::SleepEnable] = w[I::SleepEnable];
    block[I::SleepTime] = w[I::SleepTime];
}

// ---- RECALL MODE --------------------------------------------------------------------------------

void FrmSettings::InitRecallMode() {
    SettingsWorkCopy[I::RecallMode] = deviceBlock()[I::RecallMode];
    for (int16_t i = 0; i < 3; ++i) ShowRecallMode(i);
}

// The recall mode byte holds one independent switch per bit, and a click flips only its own: 5
// with index 1 becomes 7, and 5 with index 0 becomes 4. Bits above 2 are kept as the unit had
// them.
void FrmSettings::LabelRecallMode_Click(int16_t index) {
    if (index < 0 || index > 2) return;
    SettingsWorkCopy[I::RecallMode] ^= uint8_t(1u << index);
    ShowRecallMode(index);
}

// Does not check the index itself, so callers must pass 0 to 2, as the loop in InitRecallMode and
// the guard in LabelRecallMode_Click do.
void FrmSettings::ShowRecallMode(int16_t index) {
    platform::showSwitchLook(ShapeLabelRecallMode[size_t(index)], (SettingsWorkCopy[I::RecallMode] >> index) & 1);
}

void FrmSettings::SendRecallMode() {
    SettingsWrites::writeInfoRange(SettingsDevice, deviceBlock(), SettingsWorkCopy, I::RecallMode, 1);
}

// ---- USER and ADMIN -----------------------------------------------------------------------------

void FrmSettings::InitUserPwd() {
    TextUser->clear();
    TextUserNew->clear();
}

void FrmSettings::InitAdminPwd() {
    textAdmin->clear();
    textAdminNew->clear();
}

// Returns -1 when the password is good and 0 when it is refused, the reverse of the Verify methods
// of the network pages. The password is changed in place: trailing blanks go, then it is padded to
// full length, so "ab " becomes "ab" and four blanks. Blanks alone count as empty and are refused,
// while leading blanks are kept.
int16_t FrmSettings::VerifyNewUserPassword(int16_t, QString& password) {
    while (password.endsWith(QLatin1Char(' '))) password.chop(1);
    if (password.isEmpty() || password.size() > I::PasswordLength) {
        warn("Wrong password lenght, max 6 characters", "错误的密码长度, 最大6个字符");
        return 0;
    }
    password = password.leftJustified(I::PasswordLength, QLatin1Char(' '));
    for (const QChar c : password) {
        if (c.unicode() < 32 || c.unicode() > 127) {
            warn("Wrong password", "错误的密码");
            return 0;
        }
    }
    return -1;
}

// Only the field that failed is cleared: a wrong current password leaves the new one in place, and
// a refused new password leaves the current one.
void FrmSettings::ApplyPasswordPage(bool admin) {
    QLineEdit* current = admin ? textAdmin : TextUser;
    QLineEdit* fresh = admin ? textAdminNew : TextUserNew;
    const int at = admin ? I::AdminPassword : I::UserPassword;
    // The unit keeps a short password padded with blanks; the user types it without them.
    if (!SmallHelpers::PasswordMatches(deviceBlock().data() + at, current->text())) {
        if (admin) warn("Wrong Admin password", "错误的管理员密码");
        else warn("Wrong User password", "错误的用户密码");
        current->clear();
        return;
    }
    // Verification works on a local copy, so its trimmed and padded result is not passed on;
    // SendPassword reads the field again and repeats both steps.
    QString password = fresh->text();
    if (VerifyNewUserPassword(SettingsDevice, password) != -1) {
        fresh->clear();
        return;
    }
    SendPassword(admin);
}

// Expects a password that VerifyNewUserPassword has accepted. Its characters then lie between 32
// and 127, so each fits in one byte, and padding guarantees a character for each index of the
// loop.
void FrmSettings::SendPassword(bool admin) {
    QLineEdit* current = admin ? textAdmin : TextUser;
    QLineEdit* fresh = admin ? textAdminNew : TextUserNew;
    const int at = admin ? I::AdminPassword : I::UserPassword;
    QString password = fresh->text();
    while (password.endsWith(QLatin1Char(' '))) password.chop(1);
    password = password.leftJustified(I::PasswordLength, QLatin1Char(' '));
    auto& block = deviceBlock();
    common::InfoBlockBytes next = block;
    for (int j = 0; j < I::PasswordLength; ++j) next[size_t(at + j)] = uint8_t(password[j].unicode());
    // After a failed write both fields keep their text, so the user can try again without
    // retyping.
    if (!SettingsWrites::writeInfoRange(SettingsDevice, block, next, at, I::PasswordLength)) return;
    current->clear();
    fresh->clear();
}

}  // namespace editor
