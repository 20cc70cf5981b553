/*
 * Hands a device over to the separately started room-EQ program and follows that program until it
 * is connected or gone. WriteZazStartFile comes first, then ProgramStarted sets up a watch on the
 * process. The watch ends either in LinkConnected or in programEnded, which undoes the start.
 * There is one watch at a time, held in g_watch, and the outcome is shown in the device's edit
 * window if that is open.
 */
#include "editor/sat/ZazStart.h"

#include "common/ZazStartFile.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/EditState.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/FrmEditSat.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

namespace editor::ZazStart {
namespace {

// Characters outside Latin-1 do not survive this conversion.
std::string eightBit(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace

QString ZazProgramPath() { return QDir(ServiceWindows::programFolder()).filePath("Bin/Vordal"); }
QString ZazStartFilePath() {
    return QDir(ServiceWindows::programFolder()).filePath(QStringLiteral("Bin/") + common::ZazStartFile::kFileName);
}

bool WriteZazStartFile(int16_t device, int16_t kind) {
    if (device < 1 || device > kMaxDevices) return false;
    const auto& services = ServiceWindows::hooks();
    common::ZazStartFile::Contents c;
    c.Device = device;
    c.ZazKind = kind;
    c.Port = services.bridgePort();
    c.WindowHandle = services.mainWindowHandle();
    c.LanguageFlag = globals().LanguageFlag;
    const DeviceRecord& r = Devices::record(device);
    // Filled by position, so the order here must follow the member order of the record in the
    // start file's Contents.
    c.Record = {r.IsOnline, r.EditWindowOpen, r.SlotIndex, eightBit(r.Address), r.Interface, r.ModelVariant,
                r.InUse,    r.Kind,           eightBit(r.Name), eightBit(r.UniqueId), r.GridPosition,
                r.TileWindow, r.EditWindow};
    const auto& images = DeviceImages::state();
    c.Image = common::makeDeviceImage(images.SatInfoBlocks[size_t(device)], images.SatParams[size_t(device)]);
    const QByteArray token = services.bridgeToken();
    c.Token.assign(token.begin(), token.end());
    const std::vector<uint8_t> bytes = common::ZazStartFile::encode(c);

    // The file carries the link token: no other user may read it, not even while it is written.
    QSaveFile file(ZazStartFilePath());
    if (!file.open(QIODevice::WriteOnly)) return false;
    // QSaveFile writes to a temporary file, and the rights are narrowed on it before the first
    // byte goes in.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    // Only this puts the new file in place of an older one; each return above leaves the older one
    // alone.
    return file.commit();
}

namespace {
// Null when the device is out of range, not in use or has no open window. The flags use -1 for
// true.
FrmEditSat* openWindow(int16_t device) {
    if (device < 1 || device > kMaxDevices) return nullptr;
    const DeviceRecord& r = Devices::record(device);
    return r.InUse == -1 && r.EditWindowOpen == -1 ? EditSatTables::windowOf(device) : nullptr;
}

// The started program's process, watched through a descriptor that becomes readable when it
// ends (a detached program is not our child, and its id alone could be reused).
struct Watch {
    // Device 0 means nothing is being watched, which is what ProgramStarting tests. The descriptor
    // is owned here and closed in stopWatch.
    int16_t device = 0;
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
};
Watch g_watch;

// The notifier is switched off before its descriptor is closed. It is deleted later, not at once,
// because programEnded gets here from the notifier's own signal. A second call finds nothing to
// do.
void stopWatch() {
    if (g_watch.notifier) {
        g_watch.notifier->setEnabled(false);
        g_watch.notifier->deleteLater();
    }
    if (g_watch.fd >= 0) ::close(g_watch.fd);
    g_watch = Watch{};
}

void programEnded(int16_t device) {
    stopWatch();
    // Cleared only if the link still waits for this device; another device's entry is kept.
    if (globals().LinkDeviceIndex == device) globals().LinkDeviceIndex = 0;
    QFile::remove(ZazStartFilePath());
    if (FrmEditSat* window = openWindow(device)) window->ShowZazNotStarted();
}

}  // namespace

void ProgramStarted(int16_t device, qint64 pid) {
    stopWatch();
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    // Without a descriptor nothing is watched. Only ESRCH counts as an ended program, and it is
    // handled from the event loop, after the caller has returned; on other errors the start goes
    // on unwatched.
    if (fd < 0) {
        // Already gone: it ended before it could connect.
        if (errno == ESRCH) QTimer::singleShot(0, [device] { programEnded(device); });
        return;
    }
    g_watch.device = device;
    g_watch.fd = fd;
    g_watch.notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read);
    QObject::connect(g_watch.notifier, &QSocketNotifier::activated, [device] { programEnded(device); });
}

bool ProgramStarting() { return g_watch.device != 0; }

void reset() { stopWatch(); }

void LinkConnected(int16_t device) {
    // Ends the watch first, so that the program's later exit is not taken for a failed start.
    stopWatch();
    globals().ZazKind = EditState::editPage(device);
    globals().LinkDeviceIndex = device;
    globals().LinkBusy = -1;
    if (FrmEditSat* window = openWindow(device)) window->ShowZazConnected();
}

// The link values are cleared whatever the device; the argument only picks the window to update.
void LinkDisconnected(int16_t device) {
    globals().LinkBusy = 0;
    globals().LinkDeviceIndex = 0;
    if (FrmEditSat* window = openWindow(device)) window->ShowZazDisconnected();
}

}  // namespace editor::ZazStart
