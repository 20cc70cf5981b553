/*
 * Drives a firmware update as a strict run of requests and answers over one link, serial or TCP.
 * run() checks the file, opens the link, sends the boot frame, then Hello, Erase, the payload
 * blocks in order and Finish, each sent only after the one before was confirmed. There is no
 * retry: the first failure ends the update, goes through fail() to the progress callback and
 * becomes the return value. The link lives on the stack of the calling UpdateOver method, so its
 * destructor closes the connection on every return path.
 */
#include "platform/firmware/FirmwareLoader.h"

#include "platform/serial/UsbSerial.h"
#include "platform/transport/TcpTransport.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <vector>

namespace platform {

// One link to the unit for the length of an update; closed when the update ends.
class FirmwareLoader::Link {
public:
    // run() turns TimedOut into event code 6 and Broken into code 5.
    enum Read { Got, TimedOut, Broken };
    virtual ~Link() = default;
    virtual bool open() = 0;
    virtual bool write(const std::vector<uint8_t>& bytes) = 0;
    virtual Read read(std::span<uint8_t> buffer, int timeoutMs) = 0;
};

namespace {

constexpr uint8_t kBootCommand = 0xB0;
constexpr int kBootAnswerLength = 5;
constexpr int kAnswerLength = 12;
enum Type : uint8_t { Hello = 1, Erase = 2, Block = 3, Finish = 4 };
enum Route : uint8_t { RouteUsb = 0, RouteLan = 2 };

class TcpLink final : public FirmwareLoader::Link {
public:
    TcpLink(std::string host, const FirmwareLoader::Settings& s) : m_host(std::move(host)), m_settings(s) {}
    ~TcpLink() override { m_tcp.close(kChannel); }
    bool open() override {
        return m_tcp.open(kChannel, m_host, m_settings.lanPort, m_settings.openTimeoutMs) == TcpTransport::Ok;
    }
    bool write(const std::vector<uint8_t>& bytes) override { return m_tcp.write(kChannel, bytes) == TcpTransport::Ok; }
    Read read(std::span<uint8_t> buffer, int timeoutMs) override {
        const int32_t r = m_tcp.read(kChannel, buffer, timeoutMs);
        return r == TcpTransport::Ok ? Got : r == TcpTransport::TimedOut ? TimedOut : Broken;
    }

private:
    static constexpr int kChannel = 1;
    std::string m_host;
    // Refers to the loader's own settings, which outlive the link because it lasts for one update
    // call.
    const FirmwareLoader::Settings& m_settings;
    TcpTransport m_tcp;
};

class SerialLink final : public FirmwareLoader::Link {
public:
    SerialLink(QString port, int32_t baud, const FirmwareLoader::Settings& s)
        : m_port(std::move(port)), m_baud(baud), m_serial(UsbSerial::Settings{.ports = s.serialPorts}) {}
    ~SerialLink() override { m_serial.Disconnect(); }
    bool open() override { return m_serial.Connect(m_port, m_baud) == 0; }
    bool write(const std::vector<uint8_t>& bytes) override { return m_serial.WriteCommand(bytes) == 0; }
    // A serial link does not tell a unit that went away from one that is slow.
    Read read(std::span<uint8_t> buffer, int timeoutMs) override {
        return m_serial.ReadCommandResponse(buffer, timeoutMs) == 0 ? Got : TimedOut;
    }

private:
    QString m_port;
    int32_t m_baud;
    UsbSerial m_serial;
};

// Most significant byte first, the order in which exchange() reads the answers: 300 in two bytes
// goes out as 0x01 0x2C.
void putNumber(std::vector<uint8_t>& out, uint32_t value, int size) {
    for (int i = size - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}

uint32_t crcOf(const uint8_t* bytes, size_t length) {
    // The inner call with a null buffer yields zlib's starting value for the checksum.
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), bytes, uInt(length)));
}

// A packet is 13 bytes plus its data: the marker BL, the type, four bytes of sequence, two of
// length, the data and four of checksum. Two length bytes suffice because the longest data is a
// block of at most 4096 bytes.
std::vector<uint8_t> packet(uint8_t type, uint32_t sequence, const uint8_t* data, size_t length) {
    std::vector<uint8_t> out{'B', 'L', type};
    putNumber(out, sequence, 4);
    putNumber(out, uint32_t(length), 2);
    out.insert(out.end(), data, data + length);
    // The checksum skips the two marker bytes and covers type, sequence, length and data.
    putNumber(out, crcOf(out.data() + 2, out.size() - 2), 4);
    return out;
}

// The event code a unit's status stands for.
int32_t codeOfStatus(uint8_t status) {
    // Codes 5 and 6 describe the link and are raised on this side, so a unit status of 5 or 6,
    // like an unknown one, becomes 4.
    switch (status) {
    case 1: case 2: case 3: case 7: case 8: return status;
    default: return 4;
    }
}

QString textOfCode(int32_t code) {
    switch (code) {
    case 1: return QStringLiteral("wrong firmware file");
    case 2: return QStringLiteral("flash protected");
    case 3: return QStringLiteral("erase failed");
    case 4: return QStringLiteral("block refused");
    case 5: return QStringLiteral("no connection");
    case 6: return QStringLiteral("no answer");
    case 7: return QStringLiteral("checksum error");
    default: return QStringLiteral("wrong interface");
    }
}

}  // namespace

FirmwareLoader::FirmwareLoader(Settings settings, Progress progress)
    : m_settings(std::move(settings)), m_progress(std::move(progress)) {}

int32_t FirmwareLoader::Initialise(int32_t code) {
    // A wrong code also revokes an earlier success.
    m_initialised = code == kInitialisationCode;
    return m_initialised ? 0 : 1;
}

int32_t FirmwareLoader::SetFrameStart(uint8_t startByte) {
    // Stored even when it is wrong, which keeps started() false until the right byte is set.
    m_frameStart = startByte;
    return startByte == 0xF0 ? 0 : 1;
}

// Hands the code back so that a caller can report and return in one statement. A failure is
// reported with 0 percent, however much was written before it.
int32_t FirmwareLoader::fail(int32_t code, const QString& status) {
    if (m_progress) m_progress(code, status, 0);
    return code;
}

int32_t FirmwareLoader::UpdateOverUsb(int32_t& baud, const QString& port, QString& filePath) {
    SerialLink link(port, baud, m_settings);
    return run(link, RouteUsb, filePath);
}

int32_t FirmwareLoader::UpdateOverLan(QString& host, QString& filePath) {
    TcpLink link(host.toStdString(), m_settings);
    return run(link, RouteLan, filePath);
}

int32_t FirmwareLoader::run(Link& link, uint8_t route, const QString& filePath) {
    if (!started()) return fail(5, QStringLiteral("loader not started"));
    // The whole file is checked before the unit hears of it: nothing is erased for a bad one.
    QString why;
    const auto file = readFirmwareFile(filePath, &why);
    if (!file) return fail(1, textOfCode(1) + QStringLiteral(": ") + why);
    if (!link.open()) return fail(5, textOfCode(5));

    const std::vector<uint8_t> boot{m_frameStart, 0x78, 0x00, kBootCommand, 0x5A, 0xA5, 0, 0, 0, 0, 0, 0, 0xF7};
    std::array<uint8_t, kBootAnswerLength> bootAnswer{};
    if (!link.write(boot)) return fail(5, textOfCode(5));
    switch (link.read(bootAnswer, m_settings.answerTimeoutMs)) {
    case Link::Got: break;
    case Link::TimedOut: return fail(6, textOfCode(6));
    case Link::Broken: return fail(5, textOfCode(5));
    }
    if (bootAnswer[0] != m_frameStart || bootAnswer[3] != kBootCommand || bootAnswer[4] != 0xF7)
        return fail(7, textOfCode(7));

    // One request and its answer: the status, or minus the event code of a failed exchange.
    auto exchange = [&](uint8_t type, uint32_t sequence, const uint8_t* data, size_t length, int timeoutMs) -> int32_t {
        // Failures are negative so that they cannot be mistaken for a status byte, which is 0 to
        // 255.
        if (!link.write(packet(type, sequence, data, length))) return -5;
        std::array<uint8_t, kAnswerLength> a{};
        switch (link.read(a, timeoutMs)) {
        case Link::Got: break;
        case Link::TimedOut: return -6;
        case Link::Broken: return -5;
        }
        const uint32_t crc = (uint32_t(a[8]) << 24) | (uint32_t(a[9]) << 16) | (uint32_t(a[10]) << 8) | a[11];
        const uint32_t seq = (uint32_t(a[3]) << 24) | (uint32_t(a[4]) << 16) | (uint32_t(a[5]) << 8) | a[6];
        // The answer must echo both type and sequence, so a late answer to another block is not
        // taken for this one. Its checksum covers the six bytes from type to status.
        if (a[0] != 'b' || a[1] != 'l' || a[2] != type || seq != sequence || crc != crcOf(a.data() + 2, 6)) return -7;
        return a[7];
    };
    auto failed = [&](int32_t result) {
        // Status 2 stays code 2, status 9 becomes 4, and a timeout, held as -6, becomes 6.
        const int32_t code = result < 0 ? -result : codeOfStatus(uint8_t(result));
        return fail(code, textOfCode(code));
    };
    auto report = [&](const QString& status, int32_t percent) {
        if (m_progress) m_progress(0, status, percent);
    };

    // Hello carries 65 bytes, the route and the file header unchanged, so the unit can turn the
    // image down before Erase is sent.
    std::vector<uint8_t> hello{route};
    hello.insert(hello.end(), file->header.begin(), file->header.end());
    if (const int32_t r = exchange(Hello, 0, hello.data(), hello.size(), m_settings.answerTimeoutMs); r != 0)
        return failed(r);
    report(QStringLiteral("erasing"), 0);
    if (const int32_t r = exchange(Erase, 0, nullptr, 0, m_settings.eraseTimeoutMs); r != 0) return failed(r);
    const auto* payload = reinterpret_cast<const uint8_t*>(file->payload.constData());
    const size_t total = size_t(file->payload.size());
    const int blocks = file->blockCount();
    for (int k = 0; k < blocks; ++k) {
        const size_t at = size_t(k) * file->blockSize;
        // The last block may be short: 10000 bytes in blocks of 4096 make three blocks, the last
        // of 1808 bytes.
        const size_t length = std::min<size_t>(file->blockSize, total - at);
        if (const int32_t r = exchange(Block, uint32_t(k), payload + at, length, m_settings.answerTimeoutMs); r != 0)
            return failed(r);
        // Counts confirmed bytes and rounds down, so the same 10000 bytes report 40, 81 and 100.
        report(QStringLiteral("writing"), int32_t((at + length) * 100 / total));
    }
    // Having every block confirmed is not yet success: 0 is returned only once the unit answers
    // Finish with status 0. The sequence sent here is the block count, one past the last block's
    // number.
    if (const int32_t r = exchange(Finish, uint32_t(blocks), nullptr, 0, m_settings.answerTimeoutMs); r != 0)
        return failed(r);
    report(QStringLiteral("firmware loaded"), 100);
    return 0;
}

}  // namespace platform
