#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <span>

class QSerialPort;

namespace platform {

// The serial link of a USB-connected device. Port names "COM1", "COM2", ... map to the
// machine's serial devices in order (/dev/ttyUSB*, then /dev/ttyACM*) unless the settings give
// another list (a pty in tests). Calls block for at most their time-out and run no event loop.
// Results are 0 for success and non-zero for failure.
class UsbSerial {
public:
    struct Settings {
        QStringList ports;       // replaces the scanned device list when not empty
        int readTimeoutMs = -1;  // when >= 0 replaces the time-out the caller asks for
        int writeTimeoutMs = 1000;
    };

    UsbSerial();
    explicit UsbSerial(Settings settings);
    // The link calls are virtual so that a stand-in link can feed the parsers above it bytes no
    // real device would send (the fuzz targets); the editor itself only ever uses this class.
    virtual ~UsbSerial();
    UsbSerial(const UsbSerial&) = delete;
    UsbSerial& operator=(const UsbSerial&) = delete;

    virtual bool IsConnected() const;
    // name is "COM" followed by a number from 1; baud is normally 57600.
    virtual int32_t Connect(const QString& name, int32_t baud);
    virtual void Disconnect();
    virtual int32_t WriteCommand(std::span<const uint8_t> bytes);
    // Fills buffer completely; on time-out returns non-zero, the missing bytes zero.
    virtual int32_t ReadCommandResponse(std::span<uint8_t> buffer, int timeoutMs);

    // The device path "COMn" stands for, or an empty text when there is none.
    QString devicePathFor(const QString& name) const;
    QStringList devicePaths() const;
    const Settings& settings() const { return m_settings; }

private:
    Settings m_settings;
    std::unique_ptr<QSerialPort> m_port;
};

}  // namespace platform
