// Device replies to every kind of command, read by the command exit (TxCommand) over a network
// or serial link that answers from the input: whatever a device sends, the exit ends with 0 or
// -1, puts the busy flag back, sends only the command's frame, takes only a framed reply as good,
// and warns the user only when an exchange failed. The serial port search ends with every port
// closed.
#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/transport/ModTxRx.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace editor;
namespace P = common::Protocol;

namespace {

constexpr int16_t kSlot = 1;

// One call of the exit with the reply (or silence, or a hang-up) from the input.
void oneCall(fuzz::Input& in, bool usb) {
    DeviceRecord& rec = Devices::record(kSlot);
    auto& tx = ModTxRx::state();
    const size_t sender = isSubKind(rec.Kind) ? 1 : 0;
    rec.IsOnline = -1;
    fuzz::feedLinks(in);
    const uint8_t op = in.byte();
    uint8_t command = 0;
    ModTxRx::Params params{};
    switch (op % 7) {
    case 0: command = P::kCmdIdentify; break;
    case 1: command = P::kCmdStatus; break;
    case 2: command = P::kCmdHandshake; params = {in.byte(), in.byte(), 0, 0, 0, 0, 0, 0}; break;
    case 3: {
        const uint16_t length = uint16_t(in.u16() % 800);
        command = P::kCmdBlockRead;
        params = {0, 0x10, 0, uint8_t(length >> 8), uint8_t(length), 0, 0, 0};
        break;
    }
    case 4: command = P::kCmdRelease; break;
    case 6:
        if (usb) {
            // The search of the serial ports: every port it opens is closed again, the slot
            // left off-line and the failure messages as they were.
            const int16_t suspend = tx.SuspendSend[2];
            const int16_t found = ModTxRx::FindUsbDevice(kSlot);
            FUZZ_CHECK(found == 0 || found == -1);
            FUZZ_CHECK(!fuzz::serial().IsConnected());
            if (fuzz::serial().connects > 0) FUZZ_CHECK(rec.IsOnline == 0);
            FUZZ_CHECK(tx.SuspendSend[2] == suspend);
            FUZZ_CHECK(tx.UsbComPort >= 1 && tx.UsbComPort <= ModTxRx::kMaxUsbPort);
            if (found == -1) {
                // Found by an identify reply, then released.
                const auto& w = fuzz::serial().written;
                FUZZ_CHECK(w.size() >= 2 && w[w.size() - 2][3] == P::kCmdIdentify && w.back()[3] == P::kCmdRelease);
            }
            return;
        }
        [[fallthrough]];
    default:
        command = in.byte();
        for (uint8_t& p : params) p = in.byte();
        break;
    }
    const int length = ModTxRx::ReplyLength(int(sender), command, params);
    const uint8_t addressByte = command == P::kCmdIdentify ? 0 : tx.DeviceAddressBytes[kSlot];
    const std::vector<uint8_t> frame = ModTxRx::DeviceFrame(addressByte, command, params);
    const bool sendable = !frame.empty() && length > 0 && length <= ModTxRx::kBufferSize &&
                          (isSatKind(rec.Kind) || isSubKind(rec.Kind));
    const int16_t busy = tx.CommBusy[0];
    const int shownBefore = fuzz::messages().shown;

    const int16_t result = ModTxRx::TxCommand(kSlot, command, params);

    FUZZ_CHECK(result == 0 || result == -1);
    FUZZ_CHECK(tx.CommBusy[0] == busy);
    if (fuzz::messages().shown != shownBefore) FUZZ_CHECK(result == -1 && rec.IsOnline == 0);
    if (!sendable) return;
    // Whatever the link, only the frame of the command goes out, as often as it is sent again.
    for (const auto& w : usb ? fuzz::serial().written : fuzz::link().written)
        if (w.size() != 1) FUZZ_CHECK(w == frame);
    if (usb) {
        // The serial link takes no acknowledgement, and a failed exchange lets the port go.
        FUZZ_CHECK(fuzz::link().written.empty());
        if (result == -1 && rec.IsOnline == 0) FUZZ_CHECK(!fuzz::serial().IsConnected());
    }
    if (result == -1 && rec.IsOnline == -1) {
        // Only an identify reply without the marker fails with the device left on-line, or,
        // over the serial link, a port that would not open.
        FUZZ_CHECK((command == P::kCmdIdentify && tx.RxBuffer[4] != P::kFrameMarker) ||
                   (usb && !fuzz::serial().IsConnected()));
    }
    if (result == 0 && tx.BadReplyFlags[sender] == 0) {
        // A reply taken as good is framed; a block read is never good unless it is.
        FUZZ_CHECK(tx.RxBuffer[0] == P::kFrameStart && tx.RxBuffer[size_t(length - 1)] == P::kFrameEnd);
        if (command == P::kCmdIdentify) FUZZ_CHECK(tx.DeviceAddressBytes[kSlot] == tx.RxBuffer[2]);
    }
    if (command == P::kCmdBlockRead && result == 0) FUZZ_CHECK(tx.BadReplyFlags[sender] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpLinks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::runOnLinks(data, size, [](fuzz::Input& in) {
        const uint8_t setup = in.byte();
        const bool usb = (setup & 0x20) != 0;
        fuzz::addDevice(kSlot, uint8_t(setup % 9), usb);
        Devices::record(kSlot).EditWindowOpen = (setup & 0x10) ? -1 : 0;
        for (int call = 0; call < 8 && !in.empty(); ++call) oneCall(in, usb);
    });
    return 0;
}
