/*
 * Loads a firmware file into one unit over USB or LAN, the route being fixed at construction. A
 * chosen file is kept only if it fits the unit's kind; starting the update checks it again, takes
 * the unit off line so that its port or connection is free, and hands the path to the
 * FirmwareLoader. The loader reports back through FwLoadProgress, which moves the bar for code 0
 * and shows a message for codes 1 to 8. Success closes the window, while a failed load leaves it
 * open for another try.
 */
#include "editor/services/FwUpdateDemo.h"

#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/editwindow/ServiceWindows.h"
#include "editor/services/BackupControls.h"
#include "editor/transport/ModTxRx.h"
#include "platform/firmware/FirmwareLoader.h"
#include "platform/serial/UsbSerial.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Units.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>

namespace editor {
namespace {

namespace Protocol = common::Protocol;

QString text(const char* english, const char* chinese) { return QString::fromUtf8(tr2(english, chinese)); }

void tell(const QString& message, const QString& title) {
    platform::showMessage(message, title, platform::Buttons::Ok, platform::Icon::Warning);
}

void tellSuccess(const QString& message, const QString& title) {
    platform::showMessage(message, title, platform::Buttons::Ok, platform::Icon::Information);
}

QString updateTitle() { return text("Firmware Update", "固件升级"); }

// The two image buttons' pictures, drawn here: an open folder (choose the file) and an arrow
// into a chip (load it into the unit).
QPixmap buttonPicture(QSize size, bool update) {
    QPixmap picture(size);
    picture.fill(QColor(236, 236, 236));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are fractions of the size, so the drawing scales with the button.
    const double w = size.width(), h = size.height();
    if (!update) {
        painter.setPen(QPen(QColor(150, 110, 20), 1.5));
        painter.setBrush(QColor(240, 190, 70));
        painter.drawRect(QRectF(w * 0.2, h * 0.3, w * 0.6, h * 0.5));
        // The folder's tab reaches from 0.22 to 0.32 of the height and so overlaps the body, which
        // starts at 0.3, leaving no gap.
        painter.drawRect(QRectF(w * 0.2, h * 0.22, w * 0.22, h * 0.1));
        painter.setBrush(QColor(250, 215, 110));
        const QPointF flap[4] = {{w * 0.28, h * 0.45}, {w * 0.88, h * 0.45}, {w * 0.8, h * 0.8}, {w * 0.2, h * 0.8}};
        painter.drawPolygon(flap, 4);
    } else {
        painter.setPen(QPen(QColor(40, 40, 40), 1.5));
        painter.setBrush(QColor(70, 70, 80));
        const QRectF chip(w * 0.3, h * 0.5, w * 0.4, h * 0.38);
        painter.drawRect(chip);
        for (int pin = 0; pin < 3; ++pin) {
            // The three pins stand at 0.2, 0.5 and 0.8 of the chip's width.
            const double x = chip.left() + chip.width() * (0.2 + 0.3 * pin);
            painter.drawLine(QPointF(x, chip.bottom()), QPointF(x, chip.bottom() + h * 0.07));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 140, 60));
        // The first point is the tip, at 0.48 of the height, just above the chip's top edge at
        // 0.5.
        const QPointF arrow[7] = {{w * 0.5, h * 0.48}, {w * 0.3, h * 0.3}, {w * 0.42, h * 0.3}, {w * 0.42, h * 0.08},
                                  {w * 0.58, h * 0.08}, {w * 0.58, h * 0.3}, {w * 0.7, h * 0.3}};
        painter.drawPolygon(arrow, 7);
    }
    return picture;
}

}  // namespace

// One set of values shared by all windows. The constructor copies them into the loader's settings,
// so a change reaches only windows built after it.
FwUpdateDemo::Timings& FwUpdateDemo::timings() {
    static Timings values;
    return values;
}

FwUpdateDemo::FwUpdateDemo(int16_t device, const QString& firmwareText, bool overUsb, QWidget* parent)
    : QDialog(parent), m_device(device), m_overUsb(overUsb) {
    setObjectName(QStringLiteral("FwUpdateDemo"));
    setFixedSize(platform::twips(6600), platform::twips(4200));
    const Timings& t = timings();
    platform::FirmwareLoader::Settings settings{.lanPort = ModTxRx::transport().devicePort(),
                                                .openTimeoutMs = t.openTimeoutMs,
                                                .answerTimeoutMs = t.answerTimeoutMs,
                                                .eraseTimeoutMs = t.eraseTimeoutMs,
                                                .serialPorts = ModTxRx::usbSerial().settings().ports};
    // The callback captures this window, which also owns the loader, so the loader must not report
    // after the window is gone.
    FwLoader = std::make_unique<platform::FirmwareLoader>(
        settings, [this](int32_t code, const QString& status, int32_t progress) { FwLoadProgress(code, status, progress); });
    // SetFrameStart is tried only if Initialise returned 0. A failure is just remembered here; the
    // user is told when starting an update.
    m_loaderStarted = FwLoader->Initialise(platform::FirmwareLoader::kInitialisationCode) == 0 &&
                      FwLoader->SetFrameStart(Protocol::kFrameStart) == 0;
    UsbBaud = 115200;

    const DeviceRecord& r = Devices::record(device);
    const char* english[5] = {"", "Firmware Version:", "", "Name:", "Unique ID:"};
    const char* chinese[5] = {"", "设备当前固件版本:", "", "设备名称:", "设备唯一识别码:"};
    for (int i : {1, 3, 4}) {
        // Label 1 takes the first row, and labels 3 and 4 follow without a gap: tops of 240, 240 +
        // 1 * 360 = 600 and 240 + 2 * 360 = 960. These match the value labels placed below.
        const int top = 240 + (i == 1 ? 0 : i - 2) * 360;
        Label11[size_t(i)] = BackupControls::makeLabel(this, QStringLiteral("Label11(%1)").arg(i), 240, top, 2400);
        Label11[size_t(i)]->setText(text(english[i], chinese[i]));
    }
    LabelVersionFw = BackupControls::makeLabel(this, QStringLiteral("LabelVersionFw"), 2760, 240, 3600);
    Labelnamedev = BackupControls::makeLabel(this, QStringLiteral("Labelnamedev"), 2760, 600, 3600);
    LabelUniqueID = BackupControls::makeLabel(this, QStringLiteral("LabelUniqueID"), 2760, 960, 3600);
    Label2 = BackupControls::makeLabel(this, QStringLiteral("Label2"), 240, 1320, 2400);
    LabelIPDev = BackupControls::makeLabel(this, QStringLiteral("LabelIPDev"), 2760, 1320, 3600);
    LabelNameFile = BackupControls::makeLabel(this, QStringLiteral("LabelNameFile"), 1200, 1920, 5160);
    ImageLoad = new platform::ClickableLabel(this);
    ImageLoad->setObjectName(QStringLiteral("ImageLoad"));
    ImageLoad->setGeometry(platform::twipsRect(240, 1800, 720, 540));
    ImageLoad->setFrameShape(QFrame::Box);
    ImageLoad->setToolTip(QStringLiteral("Load new firmware"));
    ImageSetDefault = new platform::ClickableLabel(this);
    ImageSetDefault->setObjectName(QStringLiteral("ImageSetDefault"));
    ImageSetDefault->setGeometry(platform::twipsRect(240, 2520, 720, 540));
    ImageSetDefault->setFrameShape(QFrame::Box);
    ImageSetDefault->setToolTip(QStringLiteral("Update firmware"));
    // The pictures are drawn only after geometry and frame are set, because contentsRect depends
    // on both.
    ImageLoad->setPixmap(buttonPicture(ImageLoad->contentsRect().size(), false));
    ImageSetDefault->setPixmap(buttonPicture(ImageSetDefault->contentsRect().size(), true));
    for (platform::ClickableLabel* button : {ImageLoad, ImageSetDefault}) button->setHandCursor(true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(platform::twipsRect(1200, 2640, 4200, 300));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    LoadingProgress = BackupControls::makeLabel(this, QStringLiteral("LoadingProgress"), 5520, 2640, 840);
    Label1 = BackupControls::makeLabel(this, QStringLiteral("Label1"), 240, 3360, 6120);
    connect(ImageLoad, &platform::ClickableLabel::clicked, this, [this] { ImageLoad_Click(); });
    connect(ImageSetDefault, &platform::ClickableLabel::clicked, this, [this] { ImageSetDefault_Click(); });

    LabelVersionFw->setText(firmwareText);
    Labelnamedev->setText(r.Name);
    LabelUniqueID->setText(r.UniqueId);
    LabelNameFile->setText(text("Search .sfu file", "查找 .sfu 文件"));
    resetProgress();
    Label2->setText(text("IP Device:", "设备 IP 地址:"));
    // A unit that is neither kind gets no window title, no address and no LanAllowed value from
    // this constructor.
    const bool known = isSatKind(r.Kind) || isSubKind(r.Kind);
    if (known && m_overUsb) {
        Label2->hide();
        LabelIPDev->hide();
        setWindowTitle(text("Firmware Update - Only USB Mode", "固件升级 - 只工作在 USB 模式"));
    } else if (known) {
        // This label is more than display: ImageSetDefault_Click reads the host for the LAN update
        // from it.
        LabelIPDev->setText(r.Address);
        setWindowTitle(text("Firmware Update - Only LAN Mode", "固件升级 - 只工作在 LAN 模式"));
        // Any value but 0 lets the LAN update through.
        LanAllowed = -1;
    }
}

// Defined here, where FirmwareLoader is a complete type, as the owning pointer needs that to
// delete the loader.
FwUpdateDemo::~FwUpdateDemo() = default;

// Puts the display back to its idle state, both before a first try and after a finished or failed
// one.
void FwUpdateDemo::resetProgress() {
    Label1->setText(text("Status:", "状态:"));
    ProgressBar1->setValue(0);
    LoadingProgress->setText(QStringLiteral(" "));
}

// Reads the file from disk on each call, so the answer holds for its present content. A file that
// cannot be read counts as not fitting.
bool FwUpdateDemo::fileFits(const QString& path) const {
    const auto file = platform::readFirmwareFile(path);
    return file && file->fitsKind(Devices::record(m_device).Kind);
}

void FwUpdateDemo::SelectFirmwareFile() {
    platform::FileRequest request;
    request.filter = text("Fw Update(*.Sfu)|*.sfu", "固件升级(*.Sfu)|*.sfu");
    request.filterIndex = 0;
    const auto choice = platform::fileDialogs().show(request);
    // Cancelling keeps the file chosen before, if there was one.
    if (!choice) return;
    // A file the unit could not take is refused here, before anything reaches the unit.
    if (!fileFits(choice->path)) {
        // Code 1 is borrowed from the loader's reports to show the same message. FilePath is not
        // touched, so an earlier good choice stays valid.
        FwLoadProgress(1, QString(), 0);
        return;
    }
    FilePath = choice->path;
    FileTitle = choice->title;
    LabelNameFile->setText(FileTitle);
}

// -1 from FindUsbDevice means found, and the port number is then read from the shared transport
// state. 0 stands for no port.
int16_t FwUpdateDemo::SearchUsbPort(int16_t device) {
    return ModTxRx::FindUsbDevice(device) == -1 ? ModTxRx::state().UsbComPort : int16_t(0);
}

// Does nothing for a unit already off line. Otherwise the release command has to go out before the
// link is closed, and IsOnline is cleared before the status hook runs so that the hook finds the
// new state.
void FwUpdateDemo::release(bool usb) {
    DeviceRecord& r = Devices::record(m_device);
    if (r.IsOnline == 0) return;
    ModTxRx::TxCommand(m_device, Protocol::kCmdRelease, 0, 0, 0, 0, 0, 0, 0, 0);
    r.IsOnline = 0;
    ModTxRx::hooks().PrintDeviceStatus(m_device);
    if (usb) ModTxRx::usbSerial().Disconnect();
    else ModTxRx::transport().close(m_device);
}

void FwUpdateDemo::ImageSetDefault_Click() {
    if (FilePath.isEmpty()) {
        tell(text("please insert a .sfu file", "请调入一个后缀为 .sfu 的文件"), text("Search File", "查找文件"));
        return;
    }
    if (!m_loaderStarted) {
        tell(text("The firmware loader could not start.", "固件升级程序无法启动."), updateTitle());
        return;
    }
    // The file may have changed since it was chosen: the unit is released only for a good one.
    if (!fileFits(FilePath)) {
        FwLoadProgress(1, QString(), 0);
        return;
    }
    DeviceRecord& r = Devices::record(m_device);
    const QString refusal = text("Can't update firmware", "无法更新固件") + QStringLiteral("\r\n");
    if (m_overUsb) {
        if (r.Interface != InterfaceUsb) {
            tell(refusal + text("Update available only in USB mode", "更新只在 USB 模式有效"), text("Fw Update", "固件升级"));
            reject();
            // The window closes here because its route is fixed: it could not update this unit
            // over another interface.
            return;
        }
        int16_t port;
        if (r.IsOnline != 0) {
            // The loader opens the serial port itself, so the editor's own connection has to let
            // go of it first. The port number stays in the shared state and is read after the
            // release.
            release(true);
            port = ModTxRx::state().UsbComPort;
        } else {
            // A unit that is off line may sit on another port than before, so it is searched for,
            // and the shared port number changes only when one is found.
            port = SearchUsbPort(m_device);
            if (port != 0) ModTxRx::state().UsbComPort = port;
            r.IsOnline = 0;
            ModTxRx::hooks().PrintDeviceStatus(m_device);
        }
        // No port answered: the loader is not sent to a port that does not exist.
        if (port == 0) {
            FwLoadProgress(5, QString(), 0);
            return;
        }
        // The port is passed by name, so 3 becomes "COM3". On a result other than 0 this method
        // shows nothing itself; error texts belong to FwLoadProgress.
        if (FwLoader->UpdateOverUsb(UsbBaud, QStringLiteral("COM%1").arg(port), FilePath) != 0) return;
        resetProgress();
        tellSuccess(text("Firmware successfully loaded!", "固件升级成功!"), updateTitle());
        accept();
        return;
    }
    if (LanAllowed == 0) {
        tell(refusal + text("Update available only in LAN mode", "更新只在 LAN 模式有效"), text("Fw Update", "固件升级"));
        return;
    }
    const QString host = LabelIPDev->text();
    // For a unit already off line this does nothing, and the update still goes ahead to the
    // address shown.
    release(false);
    // Must be set before the load starts, since the message for code 5 names this host.
    HostText = host;
    if (FwLoader->UpdateOverLan(HostText, FilePath) != 0) return;
    resetProgress();
    tellSuccess(text("Firmware successfully loaded!", "固件被成功调入!"), updateTitle());
    accept();
}

// Receives the loader's reports and is also called directly by this window for codes 1 and 5, so
// each text exists in one place. Only code 0 is progress; the others end in a message box.
void FwUpdateDemo::FwLoadProgress(int32_t code, const QString& status, int32_t progress) {
    QString message;
    switch (code) {
    case 0:
        Label1->setText(text("Status:", "状态:") + status);
        // The report may arrive while the update call still holds the event loop, so the label is
        // drawn at once.
        Label1->repaint();
        // Repeated reports of the same percentage change just the status text and spare the
        // redrawing of the bar.
        if (ProgressBar1->value() != progress) {
            ProgressBar1->setValue(progress);
            LoadingProgress->setText(QString::number(progress) + QStringLiteral("%"));
            ProgressBar1->repaint();
            LoadingProgress->repaint();
        }
        return;
    case 1: message = text("Wrong firmware file!", "错误的固件!"); break;
    case 2: message = text("Device FLASH is protected!", "设备 FLASH 写保护!"); break;
    case 3: message = text("Device FLASH erase failed!", "设备 FLASH 擦除失败!"); break;
    case 4: message = text("Device FLASH write failed!", "设备 FLASH 写入失败!"); break;
    case 5:
        message = m_overUsb ? text("Can't connect device", "无法连接到设备")
                            : text("Can't connect host ", "无法连接到主机 ") + HostText;
        break;
    case 6: message = text("Command timeout expired. Please try again.", "命令超时. 请再次尝试."); break;
    case 7: message = text("Command checksum error. Please try again.", "命令校验和出错. 请再次尝试."); break;
    case 8:
        message = m_overUsb ? text("Firmware update not available in WLAN mode.", "WLAN 模式，固件升级功能不可用.")
                            : text("Firmware update not available in USB mode.", "USB 模式，固件升级功能不可用.");
        break;
    // An unknown code is ignored and leaves the status and the bar as they are.
    default: return;
    }
    tell(message, updateTitle());
    // Resetting after the box is closed keeps the last status and percentage visible while the
    // user reads the message.
    resetProgress();
}

// The device comes from FwUpdateDevice in the service windows' state, which must be set before
// this call. The result is true whether or not an update took place.
bool FwUpdateDemo::showModal(QWidget* parent, const QString& firmwareText, bool overUsb) {
    FwUpdateDemo window(ServiceWindows::state().FwUpdateDevice, firmwareText, overUsb,
                        parent ? parent : QApplication::activeWindow());
    window.exec();
    return true;
}

}  // namespace editor
