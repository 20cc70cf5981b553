#include "editor/transport/ModTxRx.h"

#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditTitle.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/transport/FrmshowInfo.h"
#include "platform/base/FlagScope.h"
#include "platform/serial/UsbSerial.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/MessageBoxes.h"

#include <QLabel>

#include <chrono>
#include <memory>
#include <thread>

namespace editor::ModTxRx {
namespace P = common::Protocol;

namespace {

State g_state;
Settings g_settings;
Hooks g_hooks;
platform::TcpTransport* g_transport = nullptr;
platform::UsbSerial* g_usb = nullptr;
std::unique_ptr<platform::TcpTransport> g_defaultTransport;
std::unique_ptr<platform::UsbSerial> g_defaultUsb;

constexpr int kMaxReconnects = 12;   // the count at which the retries give up
constexpr int kMaxBadBlockReads = 3;
constexpr int kMaxBadBlockWrites = 2;
constexpr int32_t kUsbBaud = 57600;

bool editWindowOpen(int16_t index) {
    if (g_hooks.IsEditWindowOpen) return g_hooks.IsEditWindowOpen(index);
    return Devices::record(index).EditWindowOpen == -1;
}

void hideRetryWindow() {
    if (showInfoWindowExists()) showInfoWindow().hide();
}

// The unit as its tile names it, with its link: "Stage left (IP:192.168.1.30)"; the link alone
// while the unit has no name.
QString lostUnitText(int16_t index) {
    const QString link = ComposeEditCaptionLink(index);
    const QString name = Devices::record(index).Name.trimmed();
    return name.isEmpty() ? link : name + QStringLiteral(" (") + link + QStringLiteral(")");
}

QString usbPortName(int16_t port) { return QStringLiteral("COM%1").arg(port); }

enum class Outcome { Resend, Fail };

void closeLink(int16_t index, bool usb) {
    if (!usb) {
        if (transport().isOpen(index)) transport().close(index);
    } else if (usbSerial().IsConnected()) {
        usbSerial().Disconnect();
    }
}

// One call of the exit: everything that lives only as long as the call.
class Exchange {
public:
    Exchange(int sender, int16_t index, uint8_t command, const Params& params)
        : m_sender(sender), m_index(index), m_command(command), m_params(params) {}

    int16_t run();

private:
    int16_t attempt();
    int16_t failure();
    Outcome reconnect(int& count, bool markBusy);
    bool retryState();  // false when the user holds Alt

    State& st = g_state;
    int m_sender;
    int16_t m_index;
    uint8_t m_command;
    Params m_params;
    int m_shown = 0;       // n: the retry number shown
    int m_writeFails = 0;  // w
    int m_replyFails = 0;  // r
    int m_badWrites = 0;   // garbled replies to a block write
    bool m_usb = false;
};

int16_t Exchange::run() {
    // Every exit puts CommBusy(0) back as it found it, so a failed or bad exchange never clears
    // the flag of an operation around it, and a repeated one never leaves it stuck at -1.
    platform::FlagScope keepBusy(st.CommBusy[0], st.CommBusy[0]);
    if (st.RetryWindowArmed) hideRetryWindow();
    st.RetryWindowShown = 0;
    st.RetryWindowArmed = 0;
    st.BadReplyFlags[size_t(m_sender)] = 0;
    try {
        return attempt();
    } catch (...) {
        return failure();
    }
}

int16_t Exchange::attempt() {
    for (;;) {
        if (st.SuspendSend[0] == -1) return 0;
        DeviceRecord& rec = Devices::record(m_index);
        if (rec.IsOnline == 0) return 0;
        const uint8_t addressByte = m_command == P::kCmdIdentify ? 0 : st.DeviceAddressBytes[size_t(m_index)];
        const std::vector<uint8_t> frame = DeviceFrame(addressByte, m_command, m_params);
        const int length = ReplyLength(m_sender, m_command, m_params);
        if (frame.empty() || length <= 0 || length > kBufferSize) return -1;  // a caller's error: nothing sent
        m_usb = rec.Interface == InterfaceUsb;

        if (!m_usb) {
            if (transport().write(m_index, frame) != 0) {
                if (reconnect(m_writeFails, false) == Outcome::Resend) continue;
                return failure();
            }
        } else {
            platform::UsbSerial& usb = usbSerial();
            if (!usb.IsConnected() && usb.Connect(usbPortName(st.UsbComPort), kUsbBaud) != 0) return -1;
            usb.WriteCommand(frame);
        }

        std::vector<uint8_t> reply(size_t(length), 0);
        int32_t readResult = m_usb ? usbSerial().ReadCommandResponse(reply, g_settings.readTimeoutMs)
                                   : transport().read(m_index, reply, g_settings.readTimeoutMs);
        // A network read that runs out of time is done with what came, the rest left 0: the
        // framing check below then tells a short reply (a bad reply, sent again only for a block
        // read) from silence (reconnect). Only a broken connection counts as a failed read.
        if (!m_usb && readResult == platform::TcpTransport::TimedOut) readResult = 0;
        if (readResult != 0) {
            if (m_usb) return failure();
            if (reconnect(m_replyFails, true) == Outcome::Resend) continue;
            return failure();
        }
        std::copy(reply.begin(), reply.end(), st.RxBuffer.begin());

        const bool framed = reply[size_t(length - 1)] == P::kFrameEnd && reply[0] == P::kFrameStart;
        if (!framed) {
            unsigned sum = 0;
            for (uint8_t b : reply) sum += b;
            // Something came that is not a frame (over the serial link a complete read always
            // brought something). A block transfer is sent again on the same connection: a read
            // up to three times in all, a write once more. A write that still gets no framed
            // reply fails like a lost exchange, so no caller takes a block for written that the
            // device may not hold.
            if (m_usb || sum != 0) {
                if (m_command == P::kCmdBlockRead) {
                    if (++m_replyFails >= kMaxBadBlockReads) return failure();
                    st.CommBusy[0] = -1;
                    continue;
                }
                if (m_command == P::kCmdBlockWrite) {
                    if (++m_badWrites >= kMaxBadBlockWrites) return failure();
                    st.CommBusy[0] = -1;
                    continue;
                }
                st.BadReplyFlags[size_t(m_sender)] = -1;
                // The serial link takes any other reply as it came, flagged so the meter poll
                // drops it as it does a bad network reply.
                if (!m_usb) return 0;
            } else {
                if (reconnect(m_replyFails, true) == Outcome::Resend) continue;
                return failure();
            }
        }

        int16_t result = 0;
        if (m_command == P::kCmdIdentify) {
            if (st.RxBuffer[4] == P::kFrameMarker) st.DeviceAddressBytes[size_t(m_index)] = st.RxBuffer[2];
            else result = -1;
        }
        if (m_usb) return result;
        const uint8_t ack[1] = {P::kAcknowledge};
        if (transport().write(m_index, ack) == 0) return result;
        return failure();
    }
}

Outcome Exchange::reconnect(int& count, bool markBusy) {
    for (;;) {
        if (++count >= kMaxReconnects) return Outcome::Fail;
        platform::TcpTransport& tcp = transport();
        tcp.close(m_index);
        std::this_thread::sleep_for(std::chrono::milliseconds(g_settings.reconnectPauseMs));
        const int32_t opened = tcp.open(m_index, Devices::record(m_index).Address.toStdString(), tcp.devicePort(),
                                        g_settings.reopenTimeoutMs);
        if (markBusy) st.CommBusy[0] = -1;
        if (opened == 0) return Outcome::Resend;
        if (!retryState()) return Outcome::Fail;
    }
}

bool Exchange::retryState() {
    FrmshowInfo& window = showInfoWindow();
    if (st.RetryWindowArmed) {
        if (!st.RetryWindowShown) {
            window.showAndPaintNow();
            st.RetryWindowShown = -1;
        }
        ++m_shown;
        window.paintRetry(QStringLiteral("Reconnection retry %1 of 10").arg(m_shown));
        if (platform::keyState().altDown()) return false;
    }
    window.raise();
    st.RetryWindowArmed = -1;
    return true;
}

int16_t Exchange::failure() {
    DeviceRecord& rec = Devices::record(m_index);
    rec.IsOnline = 0;
    if (st.RetryWindowArmed) {
        hideRetryWindow();
        st.RetryWindowShown = 0;
        st.RetryWindowArmed = 0;
    }
    closeLink(m_index, m_usb);
    // The tile reads off-line while the message is up, not only once it has been answered.
    if (rec.InUse != 0) g_hooks.PrintDeviceStatus(m_index);
    if (st.SuspendSend[2] == 0 && editWindowOpen(m_index) && st.FwUpdateActive == 0) {
        // With several units on site the user must learn which one was lost.
        platform::Message box{QString::fromUtf8(tr2("Communication problem", "通信错误")),
                              lostUnitText(m_index) + QStringLiteral("\r\n") +
                                  QString::fromUtf8(tr2(" The system will close the communication with this device",
                                                        " 系统将会关闭这个设备的连接")),
                              platform::Buttons::Ok, platform::Icon::Warning};
        // A room-EQ program waiting on the unit covers the editor: the box must not hide behind it.
        box.inFront = globals().LinkBusy == -1;
        platform::messageBoxes().show(box);
    }
    return -1;
}

int16_t send(int sender, int16_t index, uint8_t command, const Params& params) {
    if (index < 0 || index >= kDeviceSlots) return -1;
    Exchange exchange(sender, index, command, params);
    return exchange.run();
}

}  // namespace

State& state() { return g_state; }

void reset() {
    g_state = State{};
    g_settings = Settings{};
    g_hooks = Hooks{};
    hideRetryWindow();
}

Settings& settings() { return g_settings; }
Hooks& hooks() { return g_hooks; }

void installTransport(platform::TcpTransport* t) { g_transport = t; }
void installUsbSerial(platform::UsbSerial* usb) { g_usb = usb; }

platform::TcpTransport& transport() {
    if (g_transport) return *g_transport;
    if (!g_defaultTransport) g_defaultTransport = std::make_unique<platform::TcpTransport>();
    return *g_defaultTransport;
}

platform::UsbSerial& usbSerial() {
    if (g_usb) return *g_usb;
    if (!g_defaultUsb) g_defaultUsb = std::make_unique<platform::UsbSerial>();
    return *g_defaultUsb;
}

std::vector<uint8_t> DeviceFrame(uint8_t addressByte, uint8_t command, const Params& p) {
    const State& st = g_state;
    std::vector<uint8_t> f{P::kFrameStart, P::kFrameMarker, addressByte, command};
    if (command == P::kCmdCompressor) {
        f.insert(f.end(), st.TxDataBuffer.begin(), st.TxDataBuffer.begin() + 9);
    } else if (command == P::kCmdBlockWrite) {
        const size_t n = (size_t(p[3]) << 8) | p[4];
        if (n > st.TxDataBuffer.size()) return {};
        f.insert(f.end(), {p[0], p[1], p[2], p[3], p[4]});
        f.insert(f.end(), st.TxDataBuffer.begin(), st.TxDataBuffer.begin() + long(n));
    } else {
        f.insert(f.end(), p.begin(), p.end());
    }
    f.push_back(P::kFrameEnd);
    return f;
}

int ReplyLength(int sender, uint8_t command, const Params& p) {
    switch (command) {
    case P::kCmdIdentify: return P::kIdentifyReplyLength;
    case P::kCmdBlockRead: {
        const int n = (int(p[3]) << 8) | p[4];
        return n + 5 <= kBufferSize ? n + 5 : 0;
    }
    case P::kCmdStatus: return 23;
    case P::kCmdRelease: return 13;
    case P::kCmdHandshake: return sender == 0 ? 13 : 5;
    default: return 5;
    }
}

int16_t TxCommand(int16_t index, uint8_t command, const Params& params) {
    if (index < 0 || index >= kDeviceSlots) return -1;
    const uint8_t kind = Devices::record(index).Kind;
    if (isSubKind(kind)) return TxCommand_SUB(index, command, params);
    if (isSatKind(kind)) return TxCommand_SAT(index, command, params);
    return 0;
}

int16_t TxCommand(int16_t index, uint8_t command, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5,
                  uint8_t p6, uint8_t p7, uint8_t p8) {
    return TxCommand(index, command, Params{p1, p2, p3, p4, p5, p6, p7, p8});
}

int16_t TxCommand_SAT(int16_t index, uint8_t command, const Params& params) { return send(0, index, command, params); }
int16_t TxCommand_SUB(int16_t index, uint8_t command, const Params& params) { return send(1, index, command, params); }

int16_t TxCommandOnce(int16_t index, uint8_t command, const Params& params) {
    if (index < 0 || index >= kDeviceSlots) return -1;
    DeviceRecord& rec = Devices::record(index);
    const bool wasOffline = rec.IsOnline == 0;
    int16_t result = 0;
    {
        platform::FlagScope online(rec.IsOnline, -1);
        platform::FlagScope quiet(g_state.SuspendSend[2], -1);
        result = TxCommand(index, command, params);
    }
    if (wasOffline) closeLink(index, rec.Interface == InterfaceUsb);
    return result;
}

int16_t ProbeDeviceIp(const QString& address) {
    platform::TcpTransport& tcp = transport();
    const Params zero{};
    const std::vector<uint8_t> frame = DeviceFrame(0, P::kCmdProbe, zero);
    if (tcp.open(kProbeChannel, address.toStdString(), tcp.devicePort(), g_settings.probeOpenTimeoutMs) != 0) {
        tcp.close(kProbeChannel);  // nothing half-open is left on the probe channel
        return 0;
    }
    tcp.write(kProbeChannel, frame);
    std::array<uint8_t, P::kProbeReplyLength> reply{};
    if (tcp.read(kProbeChannel, reply, g_settings.readTimeoutMs) != 0) {
        tcp.close(kProbeChannel);
        return 0;
    }
    std::copy(reply.begin(), reply.end(), g_state.RxBuffer.begin());
    tcp.close(kProbeChannel);
    return -1;
}

int16_t FindUsbDevice(int16_t index) {
    if (index < 0 || index >= kDeviceSlots) return 0;
    State& st = g_state;
    platform::UsbSerial& usb = usbSerial();
    for (int16_t k = 1; k <= kMaxUsbPort; ++k) {
        if (usb.IsConnected()) usb.Disconnect();
        st.UsbComPort = k;
        // No failure messages while ports are tried; the flag goes back to what it was.
        platform::FlagScope quiet(st.SuspendSend[2], -1);
        if (usb.Connect(usbPortName(k), kUsbBaud) == 0) {
            DeviceRecord& rec = Devices::record(index);
            rec.IsOnline = -1;
            // A refused call also answers 0: only an identify reply in the buffer counts.
            st.RxBuffer[0] = 0;
            st.RxBuffer[4] = 0;
            if (TxCommand(index, P::kCmdIdentify) == 0 && st.RxBuffer[0] == P::kFrameStart &&
                st.RxBuffer[4] == P::kFrameMarker) {
                TxCommand(index, P::kCmdRelease);
                if (usb.IsConnected()) usb.Disconnect();
                rec.IsOnline = 0;
                return -1;
            }
            // A port that gave no identify (a garbled reply is taken by the exit without the
            // failure handling) leaves the slot off-line and the port closed.
            rec.IsOnline = 0;
        }
    }
    if (usb.IsConnected()) usb.Disconnect();
    return 0;
}

void AddAnnouncedDevice(std::vector<AnnouncedPair>& list, const QString& uniqueId, const QString& interfaceName) {
    if (list.empty()) list.resize(1);  // index 0 is never used
    for (size_t i = 1; i < list.size(); ++i) {
        if (list[i].UniqueId.isEmpty()) {
            list[i] = {uniqueId, interfaceName};
            return;
        }
    }
    list.push_back({uniqueId, interfaceName});
}

}  // namespace editor::ModTxRx
