// The ZAZ button of the SAT edit window: starts the room-EQ program for the window's device.
#include "editor/sat/FrmEditSat.h"

#include "common/DeviceImageLayout.h"
#include "common/ZazStartFile.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ZazStart.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/UCButton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace editor {

namespace Info = common::Info;
void FrmEditSat::UCBtnZAZ_Click() {
    SetCurrentDeviceFromWindow();
    const int16_t device = EditState::state().CurrentDevice;
    if (device < 1 || device > kMaxDevices) return;
    const auto& info = DeviceImages::state().SatInfoBlocks[size_t(device)];
    // The firmware stored for an off-line unit may be stale: only a unit on-line is refused.
    if (Devices::record(device).IsOnline == -1 &&
        info[Info::FirmwareDigits] * 100 + info[Info::FirmwareDigits + 1] * 10 + info[Info::FirmwareDigits + 2] < 29) {
        platform::showMessage(
            QStringLiteral("Detect an old version, please update the firmware with release >= v0.2.9 to use the ZUNFELD"),
            QStringLiteral("Can't open"), platform::Buttons::Ok, platform::Icon::Warning);
        return;
    }
    if (globals().LinkBusy == -1 || ZazStart::ProgramStarting()) return;
    UCBtnZAZ->setCursor(Qt::WaitCursor);
    UCBtnZAZ->eStatus(1, QStringLiteral("ZAZ"));
    setCursor(Qt::WaitCursor);
    if (StartZunfeld(device)) {
        // The link takes the program's device and section again when it connects.
        globals().LinkDeviceIndex = device;
        globals().ZazKind = EditState::editPage(device);
        return;
    }
    QFile::remove(ZazStart::ZazStartFilePath());
    ShowZazNotStarted();
}

void FrmEditSat::ShowZazNotStarted() {
    UCBtnZAZ->eStatus(0, UCBtnZAZ->MyCaption);
    UCBtnZAZ->MousePointer(99);
    unsetCursor();
}

void FrmEditSat::ShowZazConnected() {
    UCBtnZAZ->eStatus(1, QStringLiteral("ZAZ"));
    UCBtnZAZ->MousePointer(99);
    unsetCursor();
}

void FrmEditSat::ShowZazDisconnected() {
    // Only the look changes: the pointers are the running state's already.
    UCBtnZAZ->eStatus(0, QStringLiteral("ZAZ"));
}

bool FrmEditSat::StartZunfeld(int16_t device) {
    const QString program = ZazStart::ZazProgramPath();
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable()) {
        const bool chinese = globals().LanguageFlag == 1;
        platform::showMessage(chinese ? QStringLiteral("找不到 ZAZ 程序：") + QDir::toNativeSeparators(program)
                                      : QStringLiteral("The ZAZ program is missing: ") + QDir::toNativeSeparators(program),
                              QStringLiteral("Can't open"), platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }
    if (!ZazStart::WriteZazStartFile(device, EditState::editPage(device))) return false;
    // The program takes exactly two arguments, and the simulated room's option when the editor
    // offers that card, and is started without a shell.
    QStringList arguments{QString::number(device), QString::number(ServiceWindows::hooks().bridgePort())};
    if (ServiceWindows::hooks().simulatedRoomCard()) arguments << QString::fromLatin1(common::ZazStartFile::kSimulatedRoomOption);
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, ServiceWindows::programFolder(), &pid) || pid == 0) return false;
    ZazStart::ProgramStarted(device, pid);
    return true;
}

}  // namespace editor
