/*
 * Runs the editor's transport code against fake TCP and serial links whose replies come from the
 * fuzz input. Both links draw from one shared Input, so the order of opens and reads decides what
 * each byte means. A target calls setUpLinks() once; after that runOnLinks() resets the editor,
 * feeds the links, runs the body and resets again. resetEditor() is what installs the two links
 * into ModTxRx. The links and the Alt key hold bare pointers to the Input, which feed(nullptr)
 * must clear once it is gone.
 */
#include "tests/fuzz/FuzzSupport.h"

#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/devicemodel/ParamBytes.h"
#include "editor/transport/DeviceListHooks.h"
#include "editor/transport/ModAnnounce.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/ui/KeyState.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "\n%s:%d: promise broken: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

std::vector<uint8_t> Input::bytes(size_t n) {
    // Clamping keeps m_pos from passing m_size, so left() can't wrap around. A caller sees a
    // used-up input by the shorter vector: asking for 26 with 10 left gives 10.
    const size_t take = std::min(n, left());
    std::vector<uint8_t> out(m_data + m_pos, m_data + m_pos + take);
    m_pos += take;
    return out;
}

namespace {

class AnsweringBoxes : public platform::MessageBoxes {
public:
    platform::Answer show(const platform::Message& message) override {
        ++messages().shown;
        return messages().answer(message);
    }
};

Input* g_altInput = nullptr;

// The user gives up (holds Alt) once the input has nothing more to say: the retries end there
// instead of running through every reconnection with nothing to feed them.
class AltWhenUsedUp : public platform::KeyState {
public:
    bool altDown() override { return g_altInput && g_altInput->empty(); }
};

}  // namespace

Messages& messages() {
    static Messages m;
    return m;
}

void setUpQt() {
    // The offscreen platform warns on every raise of the retry window; the log would drown.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(text));
            std::abort();
        }
    });
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Must come before the QApplication is built, which is when Qt picks its platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    static AnsweringBoxes boxes;
    static AltWhenUsedUp keys;
    platform::installMessageBoxes(&boxes);
    platform::installKeyState(&keys);
}

void settle() {
    QCoreApplication::sendPostedEvents();
    // Without a running event loop, deleteLater() objects are freed only when this event type is
    // asked for by name. It comes second to catch deletes requested by the events just delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QTemporaryDir* scratchDir() {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isDir() && shm.isWritable()) {
        auto* dir = new QTemporaryDir(QStringLiteral("/dev/shm/naxo-fuzz-XXXXXX"));
        // The folder can still fail to be made; then the system's temporary folder serves. The
        // caller owns the result.
        if (dir->isValid()) return dir;
        delete dir;
    }
    return new QTemporaryDir;
}

FakeLink::FakeLink() : platform::TcpTransport(Settings{}) {}

void FakeLink::feed(Input* in) {
    m_in = in;
    g_altInput = in;
    // The Input's position isn't touched, so feeding again in mid-input goes on with the next
    // byte.
    m_open.fill(true);
    written.clear();
    reads = 0;
}

int32_t FakeLink::open(int channel, const std::string&, uint16_t, int) {
    if (channel <= 0 || channel >= kChannels) return BadChannel;
    // Closed first, so a refused open leaves the channel closed even if it was open before.
    m_open[size_t(channel)] = false;
    // One byte decides: 0x1F refuses and 0x20 connects, so 32 of the 256 values refuse.
    if (!m_in || m_in->empty() || m_in->byte() < 0x20) return Refused;
    m_open[size_t(channel)] = true;
    return Ok;
}

int32_t FakeLink::write(int channel, std::span<const uint8_t> bytes) {
    if (channel <= 0 || channel >= kChannels) return BadChannel;
    if (!m_open[size_t(channel)]) return Closed;
    written.emplace_back(bytes.begin(), bytes.end());
    return Ok;
}

namespace {

enum class Reply { Whole, TimedOut, Gone };

// One reply as the input gives it: a mode byte, then the bytes (see kReplyFramed ...).
Reply replyFromInput(Input* in, std::span<uint8_t> buffer) {
    std::fill(buffer.begin(), buffer.end(), uint8_t(0));
    // The empty-buffer test also protects the modulo and the end-byte index below.
    if (!in || in->empty() || buffer.empty()) return Reply::Gone;
    const uint8_t mode = in->byte();
    size_t want = buffer.size();
    size_t at = 0;
    // Tested from the top down, as a hang-up mode is also above kReplyShort: 0xF5 hangs up, 0xC5
    // is short, 0x65 raw, 0x05 framed.
    if (mode >= kReplyHangUp) return Reply::Gone;
    if (mode >= kReplyShort) {
        // The remainder is below the buffer size, so a short reply never fills it: length byte 20
        // with a buffer of 8 gives 4.
        want = in->byte() % buffer.size();
    } else if (mode < kReplyRaw) {
        buffer[0] = common::Protocol::kFrameStart;
        buffer[buffer.size() - 1] = common::Protocol::kFrameEnd;
        at = 1;
        // For a buffer of 10, 8 bytes come from the input, between the two markers. For a buffer
        // of 1, want equals at and nothing is taken, so the subtraction below can't wrap.
        want = buffer.size() >= 2 ? buffer.size() - 1 : 1;
    }
    const std::vector<uint8_t> got = in->bytes(want - at);
    std::copy(got.begin(), got.end(), buffer.begin() + long(at));
    if (mode < kReplyRaw && got.size() == want - at) return Reply::Whole;
    // A short reply times out even when all its bytes came; a framed or raw one only when the
    // input ran dry, with the bytes it did get left in the buffer.
    if (mode >= kReplyShort || got.size() < want - at) return Reply::TimedOut;
    return Reply::Whole;
}

}  // namespace

int32_t FakeLink::read(int channel, std::span<uint8_t> buffer, int) {
    std::fill(buffer.begin(), buffer.end(), uint8_t(0));
    if (channel <= 0 || channel >= kChannels) return BadChannel;
    if (!m_open[size_t(channel)]) return Closed;
    ++reads;
    switch (replyFromInput(m_in, buffer)) {
    case Reply::Whole: return Ok;
    case Reply::TimedOut: return TimedOut;
    // The hang-up is only reported here; the channel stays marked open until close() or a new
    // open().
    case Reply::Gone: break;
    }
    return Closed;
}

void FakeLink::close(int channel) {
    if (channel > 0 && channel < kChannels) m_open[size_t(channel)] = false;
}

bool FakeLink::isOpen(int channel) const { return channel > 0 && channel < kChannels && m_open[size_t(channel)]; }

void FakeSerial::feed(Input* in) {
    m_in = in;
    g_altInput = in;
    m_connected = true;
    written.clear();
    reads = 0;
    connects = 0;
}

int32_t FakeSerial::Connect(const QString& name, int32_t) {
    m_connected = false;
    // The tests run left to right, so a name without COM costs no input byte.
    if (!name.startsWith(QLatin1String("COM")) || !m_in || m_in->empty() || m_in->byte() < 0x20) return 1;
    m_connected = true;
    ++connects;
    return 0;
}

int32_t FakeSerial::WriteCommand(std::span<const uint8_t> bytes) {
    if (!m_connected) return 1;
    written.emplace_back(bytes.begin(), bytes.end());
    return 0;
}

int32_t FakeSerial::ReadCommandResponse(std::span<uint8_t> buffer, int) {
    std::fill(buffer.begin(), buffer.end(), uint8_t(0));
    if (!m_connected) return 1;
    ++reads;
    switch (replyFromInput(m_in, buffer)) {
    case Reply::Whole: return 0;
    case Reply::TimedOut: return 4;
    case Reply::Gone: break;
    }
    return 2;
}

namespace {
FakeLink* g_link = nullptr;
FakeSerial* g_serial = nullptr;
}  // namespace

void setUpLinks() {
    setUpQt();
    link();
    serial();
}

FakeLink& link() {
    if (!g_link) g_link = new FakeLink;
    return *g_link;
}

FakeSerial& serial() {
    if (!g_serial) g_serial = new FakeSerial;
    return *g_serial;
}

void feedLinks(Input& in) {
    link().feed(&in);
    serial().feed(&in);
}

void runOnLinks(const uint8_t* data, size_t size, const std::function<void(Input&)>& body) {
    {
        Input in(data, size);
        resetEditor();
        feedLinks(in);
        body(in);
    }
    // The Input has just gone out of scope; its pointers are dropped before the reset and the
    // posted events can reach the links or the Alt key.
    link().feed(nullptr);
    serial().feed(nullptr);
    resetEditor();
    settle();
}

void addDevice(int16_t slot, uint8_t kind, bool usb) {
    using namespace editor;
    DeviceRecord& rec = Devices::record(slot);
    // Minus one is yes in these flags. Call this after resetEditor(), which puts the device table
    // back.
    rec.InUse = -1;
    rec.IsOnline = -1;
    rec.Interface = usb ? InterfaceUsb : InterfaceLan;
    rec.Address = usb ? QStringLiteral("USB") : QStringLiteral("192.168.1.20");
    rec.Kind = kind;
    ModTxRx::state().DeviceAddressBytes[size_t(slot)] = 0x21;
}

void resetEditor() {
    using namespace editor;
    Devices::reset();
    Devices::resetHooks();
    DeviceImages::reset();
    DeviceImages::resetHooks();
    // The tap store's reset also builds every response anew, which would cost more than the
    // input itself: after the first time only the taps, the one thing the readers write, go back.
    static bool tapsBuilt = false;
    if (!tapsBuilt) {
        FirTaps::reset();
        tapsBuilt = true;
    }
    // Cleared as bytes: a fill walks element by element through the comparison tracing, which
    // made this the largest part of a short input.
    for (auto& device : FirTaps::state().InputFirTaps)
        for (auto& slot : device) std::memset(slot.data(), 0, sizeof slot);
    for (auto& device : FirTaps::state().OutputFirTaps)
        for (auto& output : device) std::memset(output.data(), 0, sizeof output);
    ParamBytes::reset();
    resetGlobals();
    DeviceListHooks::resetHooks();
    ModTxRx::reset();
    ModBlockTransfer::reset();
    ModFirTransfer::reset();
    ModAnnounce::reset();
    // Installed after ModTxRx::reset(), so the reset can't undo it.
    ModTxRx::installTransport(&link());
    ModTxRx::installUsbSerial(&serial());
    auto& s = ModTxRx::settings();
    s.readTimeoutMs = 0;
    s.reopenTimeoutMs = 0;
    s.reconnectPauseMs = 0;
    s.probeOpenTimeoutMs = 0;
    // Brings back the Ok answer and a count of zero, so a target sets its own answer inside the
    // body, after this reset.
    messages() = Messages{};
}

}  // namespace fuzz
