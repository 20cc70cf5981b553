#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QProgressBar;

namespace platform {
class ClickableLabel;
class FirmwareLoader;
}

namespace editor {

// Loads a new firmware file into the unit FwUpdateDevice, over USB or the LAN as the start-up
// chose for the run. The unit is left off-line after every attempt that got past the checks.
class FwUpdateDemo : public QDialog {
    Q_OBJECT
public:
    // `firmwareText` is the unit's version as its connect built it; `overUsb` the run's route.
    FwUpdateDemo(int16_t device, const QString& firmwareText, bool overUsb, QWidget* parent = nullptr);
    ~FwUpdateDemo() override;

    // How long the loader waits for the unit; tests shorten them.
    struct Timings {
        int answerTimeoutMs = 2000;
        int eraseTimeoutMs = 30000;
        int openTimeoutMs = 2000;
    };
    static Timings& timings();

    std::array<QLabel*, 5> Label11{};  // 1 firmware version, 3 name, 4 unique ID
    QLabel* LabelVersionFw = nullptr;
    QLabel* Labelnamedev = nullptr;
    QLabel* LabelUniqueID = nullptr;
    QLabel* Label2 = nullptr;      // "IP Device:", LAN only
    QLabel* LabelIPDev = nullptr;  // LAN only
    QLabel* LabelNameFile = nullptr;
    platform::ClickableLabel* ImageLoad = nullptr;
    platform::ClickableLabel* ImageSetDefault = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* LoadingProgress = nullptr;
    QLabel* Label1 = nullptr;      // status line

    QString FilePath;
    QString FileTitle;
    QString HostText;
    int16_t LanAllowed = 0;
    int32_t UsbBaud = 115200;
    std::unique_ptr<platform::FirmwareLoader> FwLoader;

    void ImageLoad_Click() { SelectFirmwareFile(); }
    void ImageSetDefault_Click();
    void SelectFirmwareFile();
    // The USB port a unit answers on, 0 when none of the machine's serial ports does.
    int16_t SearchUsbPort(int16_t device);
    void FwLoadProgress(int32_t code, const QString& status, int32_t progress);

    // Opens the window modally for FwUpdateDevice; returns once it is closed.
    static bool showModal(QWidget* parent, const QString& firmwareText, bool overUsb);

private:
    void resetProgress();
    bool fileFits(const QString& path) const;
    void release(bool usb);
    int16_t m_device;
    bool m_overUsb;
    bool m_loaderStarted = false;
};

}  // namespace editor
