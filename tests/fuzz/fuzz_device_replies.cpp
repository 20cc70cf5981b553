// Device replies to every kind of command, read by the command exit (TxCommand) over a link that
// answers from the input: whatever a device sends, the exit ends with 0 or -1, puts the busy flag
// back, takes only a framed reply as good, and warns the user only when an exchange failed.
#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/transport/ModTxRx.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace editor;
namespace P = common::Protocol;

namespace {
fuzz::FakeLink* g_link = nullptr;
constexpr int16_t kSlot = 1;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpQt();
    g_link = new fuzz::FakeLink;
    return 0;
}

static int runInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    fuzz::resetEditor(*g_link);
    g_link->feed(&in);
    const uint8_t setup = in.byte();
    DeviceRecord& rec = Devices::record(kSlot);
    rec.InUse = -1;
    rec.Interface = InterfaceLan;
    rec.Address = QStringLiteral("192.168.1.20");
    rec.Kind = uint8_t(setup % 9);
    rec.EditWindowOpen = (setup & 0x10) ? -1 : 0;
    auto& tx = ModTxRx::state();
    tx.DeviceAddressBytes[kSlot] = 0x21;
    const size_t sender = isSubKind(rec.Kind) ? 1 : 0;

    for (int call = 0; call < 8 && !in.empty(); ++call) {
        rec.IsOnline = -1;
        g_link->feed(&in);
        const uint8_t op = in.byte();
        uint8_t command = 0;
        ModTxRx::Params params{};
        switch (op % 6) {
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
        default:
            command = in.byte();
            for (uint8_t& p : params) p = in.byte();
            break;
        }
        const int length = ModTxRx::ReplyLength(int(sender), command, params);
        const bool sendable = !ModTxRx::DeviceFrame(0, command, params).empty() && length > 0 &&
                              length <= ModTxRx::kBufferSize && (isSatKind(rec.Kind) || isSubKind(rec.Kind));
        const int16_t busy = tx.CommBusy[0];
        const int shownBefore = fuzz::messages().shown;

        const int16_t result = ModTxRx::TxCommand(kSlot, command, params);

        FUZZ_CHECK(result == 0 || result == -1);
        FUZZ_CHECK(tx.CommBusy[0] == busy);
        if (fuzz::messages().shown != shownBefore) FUZZ_CHECK(result == -1 && rec.IsOnline == 0);
        if (!sendable) continue;
        if (result == -1 && rec.IsOnline == -1) {
            // Only an identify reply without the marker fails with the device left on-line.
            FUZZ_CHECK(command == P::kCmdIdentify && tx.RxBuffer[4] != P::kFrameMarker);
        }
        if (result == 0 && tx.BadReplyFlags[sender] == 0) {
            // A reply taken as good is framed; a block read is never good unless it is.
            FUZZ_CHECK(tx.RxBuffer[0] == P::kFrameStart && tx.RxBuffer[size_t(length - 1)] == P::kFrameEnd);
            if (command == P::kCmdIdentify) FUZZ_CHECK(tx.DeviceAddressBytes[kSlot] == tx.RxBuffer[2]);
        }
        if (command == P::kCmdBlockRead && result == 0) FUZZ_CHECK(tx.BadReplyFlags[sender] == 0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runInput(data, size);
    // Put back at the end too, so that what an input leaves in the modules is freed within it
    // (the leak check counts allocations per input).
    g_link->feed(nullptr);
    fuzz::resetEditor(*g_link);
    fuzz::settle();
    return 0;
}
