/*
 * Opens a Linux serial device by a COM-style number and exchanges raw frames with it through a
 * blocking QSerialPort. Connect turns the name into a path, and the port becomes the link only
 * once it is fully configured. After that, callers pair WriteCommand, which empties the input
 * first, with ReadCommandResponse, which collects a reply of known length. Both fail at once while
 * no port is open.
 */
#include "platform/serial/UsbSerial.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSerialPort>

#include <algorithm>

namespace platform {

UsbSerial::UsbSerial() : UsbSerial(Settings{}) {}

UsbSerial::UsbSerial(Settings settings) : m_settings(std::move(settings)) {}

UsbSerial::~UsbSerial() { UsbSerial::Disconnect(); }

bool UsbSerial::IsConnected() const { return m_port && m_port->isOpen(); }

// The list is built afresh on each call, so the number a device answers to can change as others
// are plugged in or removed.
QStringList UsbSerial::devicePaths() const {
    if (!m_settings.ports.isEmpty()) return m_settings.ports;
    QStringList out;
    const QDir dev("/dev");
    for (const char* pattern : {"ttyUSB*", "ttyACM*"}) {
        QStringList names = dev.entryList({QString::fromLatin1(pattern)}, QDir::System | QDir::Files);
        // ttyUSB10 after ttyUSB9: order by the number, not the text.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            // Names from one pattern share their prefix, so the shorter name holds the smaller
            // number: ttyUSB9 has 7 characters and ttyUSB10 has 8.
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        for (const QString& n : names) out << dev.filePath(n);
    }
    return out;
}

QString UsbSerial::devicePathFor(const QString& name) const {
    if (!name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) return {};
    bool ok = false;
    const int n = name.mid(3).toInt(&ok);
    const QStringList paths = devicePaths();
    // The numbers count from 1 while the list counts from 0. With ttyUSB0 and ttyACM0 present,
    // COM2 gives index 1, ttyACM0, and COM3 gives an empty text.
    if (!ok || n < 1 || n > paths.size()) return {};
    return paths.at(n - 1);
}

int32_t UsbSerial::Connect(const QString& name, int32_t baud) {
    // The old link is dropped before the name is checked, so a failed Connect also leaves the
    // object disconnected.
    Disconnect();
    const QString path = devicePathFor(name);
    if (path.isEmpty()) return 1;
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(path);
    if (!port->open(QIODevice::ReadWrite)) return 2;
    if (!port->setBaudRate(baud) || !port->setDataBits(QSerialPort::Data8) ||
        !port->setParity(QSerialPort::NoParity) || !port->setStopBits(QSerialPort::OneStop) ||
        !port->setFlowControl(QSerialPort::NoFlowControl)) {
        port->close();
        return 3;
    }
    port->clear();
    // Ownership moves only after every setting was accepted; the early returns destroy the local
    // port and leave m_port null.
    m_port = std::move(port);
    return 0;
}

void UsbSerial::Disconnect() {
    if (m_port) m_port->close();
    m_port.reset();
}

int32_t UsbSerial::WriteCommand(std::span<const uint8_t> bytes) {
    if (!IsConnected()) return 1;
    // A late answer to an earlier frame must not be taken for the answer to this one.
    m_port->readAll();
    m_port->clear(QSerialPort::Input);
    const qint64 written = m_port->write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    if (written != qint64(bytes.size())) return 2;
    QElapsedTimer timer;
    timer.start();
    while (m_port->bytesToWrite() > 0) {
        // The time-out covers the whole frame: each pass waits only for what earlier passes left
        // of it.
        const int left = m_settings.writeTimeoutMs - int(timer.elapsed());
        if (left <= 0 || !m_port->waitForBytesWritten(left)) return 3;
    }
    return 0;
}

int32_t UsbSerial::ReadCommandResponse(std::span<uint8_t> buffer, int timeoutMs) {
    // Zeroed ahead of the connection check, so the bytes that never arrive read as zero on every
    // failure path.
    std::fill(buffer.begin(), buffer.end(), uint8_t(0));
    if (!IsConnected()) return 1;
    // A setting of 0 also overrides the caller; only a negative one lets timeoutMs through.
    const int limit = m_settings.readTimeoutMs >= 0 ? m_settings.readTimeoutMs : timeoutMs;
    QElapsedTimer timer;
    timer.start();
    size_t done = 0;
    while (done < buffer.size()) {
        // With nothing buffered this returns 0, and the loop goes on to wait for more.
        const qint64 got = m_port->read(reinterpret_cast<char*>(buffer.data() + done), qint64(buffer.size() - done));
        if (got < 0) return 2;
        done += size_t(got);
        if (done >= buffer.size()) break;
        const int left = limit - int(timer.elapsed());
        if (left <= 0 || !m_port->waitForReadyRead(left)) {
            // Whatever came in the last moment still counts.
            const qint64 last = m_port->read(reinterpret_cast<char*>(buffer.data() + done), qint64(buffer.size() - done));
            if (last > 0) done += size_t(last);
            return done >= buffer.size() ? 0 : 4;
        }
    }
    return 0;
}

}  // namespace platform
