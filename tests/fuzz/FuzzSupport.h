#pragma once
#include "platform/serial/UsbSerial.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/MessageBoxes.h"

class QTemporaryDir;

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// What the fuzz targets share: the input cursor, a Qt application without a display, message
// boxes that answer at once, and a device link whose replies come from the input.
namespace fuzz {

// A broken promise of a reader is a finding just as a crash is: report it and stop the run.
[[noreturn]] void fail(const char* what, const char* file, int line);
#define FUZZ_CHECK(cond)                                       \
    do {                                                       \
        if (!(cond)) ::fuzz::fail(#cond, __FILE__, __LINE__); \
    } while (0)

// The bytes of one input, taken from the front. Once used up, every take gives zeros or nothing.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    size_t left() const { return m_size - m_pos; }
    uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }
    uint16_t u16() { return uint16_t(byte() | (byte() << 8)); }
    // Up to n bytes (fewer when the input runs out).
    std::vector<uint8_t> bytes(size_t n);
    std::vector<uint8_t> rest() { return bytes(left()); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// A QApplication on the offscreen platform (the retry window and message boxes are widgets),
// message boxes answered by `answer` and counted, and the Alt key held (the retries given up)
// once the input fed to a FakeLink is used up. Call once, from
// LLVMFuzzerInitialize.
void setUpQt();
struct Messages {
    int shown = 0;
    std::function<platform::Answer(const platform::Message&)> answer = [](const platform::Message&) {
        return platform::Answer::Ok;
    };
};
Messages& messages();
// Delivers what the windows posted during an input (no event loop runs beneath the readers), so
// that nothing an input made waits for a later one.
void settle();

// A folder for the files of one run, in memory where the system has such a place: the writers
// flush every file to the disk, which would otherwise set the pace.
QTemporaryDir* scratchDir();

// The editor's TCP link with the sockets replaced by the input: every read takes one mode byte
// and then the reply bytes, so a device can answer anything at any length, go silent or hang up.
// Writes always go out; every channel starts open, as after a connect.
class FakeLink : public platform::TcpTransport {
public:
    FakeLink();
    void feed(Input* in);  // also opens every channel again, and holds Alt once `in` is used up
    int32_t open(int channel, const std::string& address, uint16_t port, int timeoutMs) override;
    int32_t write(int channel, std::span<const uint8_t> bytes) override;
    int32_t read(int channel, std::span<uint8_t> buffer, int timeoutMs) override;
    void close(int channel) override;
    bool isOpen(int channel) const override;

    std::vector<std::vector<uint8_t>> written;  // every frame written since feed()
    int reads = 0;

private:
    Input* m_in = nullptr;
    std::array<bool, kChannels> m_open{};
};

// The editor's USB serial link with the port replaced by the input, read as FakeLink reads: a
// connect takes one byte, a read a mode byte and then the reply bytes (a hang-up is a read
// error, as when the adapter is pulled). The port starts connected.
class FakeSerial : public platform::UsbSerial {
public:
    void feed(Input* in);  // also connects the port again
    bool IsConnected() const override { return m_connected; }
    int32_t Connect(const QString& name, int32_t baud) override;
    void Disconnect() override { m_connected = false; }
    int32_t WriteCommand(std::span<const uint8_t> bytes) override;
    int32_t ReadCommandResponse(std::span<uint8_t> buffer, int timeoutMs) override;

    std::vector<std::vector<uint8_t>> written;  // every frame written since feed()
    int reads = 0;
    int connects = 0;  // ports opened since feed()

private:
    Input* m_in = nullptr;
    bool m_connected = false;
};

// Mode bytes of FakeLink::read and FakeSerial::ReadCommandResponse, for seeds.
constexpr uint8_t kReplyFramed = 0x00;  // start and end bytes set, the rest from the input
constexpr uint8_t kReplyRaw = 0x60;     // every byte from the input
constexpr uint8_t kReplyShort = 0xC0;   // then a length byte: that many bytes, then a time-out
constexpr uint8_t kReplyHangUp = 0xF0;  // the peer closed the connection

// Puts every editor module a target touches back as at start (device table, images, taps,
// transfers, exit state) and points the exit at link() and serial() with time-outs and pauses
// of zero.
void resetEditor();

// What the device-link targets share. The links are made once, by setUpLinks() (with Qt) from
// LLVMFuzzerInitialize.
void setUpLinks();
FakeLink& link();
FakeSerial& serial();
// One input of a device-link target: the modules put back, both links fed from the input, then
// `body`; afterwards the modules are put back again and what the windows posted delivered, so
// that what an input leaves is freed within it (the leak check counts allocations per input).
void runOnLinks(const uint8_t* data, size_t size, const std::function<void(Input&)>& body);
// Before each further call: every channel open and the port connected again.
void feedLinks(Input& in);
// `slot` holding a device of `kind` on the fake links: in use, with the address byte 0x21.
void addDevice(int16_t slot, uint8_t kind, bool usb = false);

}  // namespace fuzz
