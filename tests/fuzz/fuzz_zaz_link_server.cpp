// The editor's end of the room-EQ link: the program's frames (bypass bits, queries, PEQ bands,
// FIR taps, tunnelled device commands) applied to a SAT unit on a link that answers from the
// input. Whatever a frame holds, the editor answers only a frame of its program (with the
// request's head, as long as the request asks), a refused frame changes no parameter and reaches
// no unit (but for FIR taps taken in part, and a switch whose sending lost the unit), and a tunnel
// passes on only the commands it relays, as their own frames: a block read only within what the
// unit plays, with nothing but its address and length.
#include "common/DeviceImageLayout.h"
#include "common/LinkFrame.h"
#include "common/ProtocolConstants.h"
#include "common/ZazStartFile.h"
#include "editor/aeqlink/ZazLinkServer.h"
#include "editor/aeqlink/ZazResults.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace editor;
namespace LF = common::LinkFrame;
namespace P = common::Protocol;

namespace {

constexpr int16_t kSlot = 3;
constexpr uint8_t kSatKinds[] = {0, 3, 4, 5, 6, 7, 8};
// A unit that answers every frame well: a read of these zeros takes mode "framed" and zeros.
const std::vector<uint8_t> g_goodReplies(1 << 20, 0);

bool relayed(uint8_t command) {
    return command == P::kCmdIdentify || command == P::kCmdCompressor || command == P::kCmdLimiter ||
           command == P::kCmdGate || command == P::kCmdLoudness || command == P::kCmdLoadFir ||
           command == P::kCmdBlockRead;
}

// A block read the tunnel may pass on: within the parameter image or one live FIR, one answer long.
bool readableBlock(const std::vector<uint8_t>& sent) {
    const uint32_t address = uint32_t(sent[4]) << 16 | uint32_t(sent[5]) << 8 | sent[6];
    const uint32_t length = uint32_t(sent[7]) << 8 | sent[8];
    if (length == 0 || length > LF::kMaxTunnelBlockRead || sent[9] != 0 || sent[10] != 0 || sent[11] != 0) return false;
    const uint32_t regions[][2] = {{uint32_t(common::kSatParamsAddress), uint32_t(common::kSatParamsSize)},
                                   {P::kInputFirAddress[0], 3072}, {P::kInputFirAddress[1], 3072},
                                   {P::kOutputFirAddress[0], 1536}, {P::kOutputFirAddress[1], 1536}};
    for (const auto& r : regions)
        if (address >= r[0] && address + length <= r[0] + r[1]) return true;
    return false;
}

// The unit's answers come from `replies`: the input itself, or a unit that answers well.
void oneFrame(fuzz::Input& in, fuzz::Input& replies) {
    fuzz::feedLinks(replies);
    const uint8_t op = in.byte();
    std::vector<uint8_t> frame = in.bytes(in.u16() % 1100);
    // Most frames come from the program the link was opened for, so the fuzzer gets past the head.
    if ((op & 0x01) && frame.size() >= 2) {
        frame[0] = uint8_t(kSlot);
        frame[1] = common::ZazStartFile::kLinkMarker;
    }
    if ((op & 0x02) && frame.size() >= 5) {
        const size_t payload = frame.size() >= LF::kHeadBytes ? frame.size() - LF::kHeadBytes : 0;
        frame[3] = uint8_t(payload >> 8);
        frame[4] = uint8_t(payload);
    }
    const auto paramsBefore = DeviceImages::state().SatParams[kSlot];
    const size_t writtenBefore = fuzz::link().written.size();
    const bool onlineBefore = Devices::record(kSlot).IsOnline == -1;

    const std::optional<std::vector<uint8_t>> reply = ZazLinkServer::replyFor(kSlot, frame);

    const bool ours = frame.size() >= 3 && frame[0] == kSlot && frame[1] == common::ZazStartFile::kLinkMarker;
    if (!ours) FUZZ_CHECK(!reply.has_value());
    const bool refused = !reply || reply->empty();
    if (refused) {
        const bool bypass = frame.size() >= 3 && (frame[2] == LF::IirBypass || frame[2] == LF::FirBypass);
        const bool lostWhileSent = onlineBefore && Devices::record(kSlot).IsOnline != -1;
        // Nothing of a refused result reached the unit or its image; only a switch whose sending
        // lost the unit went out before it was refused.
        if (!(bypass && lostWhileSent)) {
            FUZZ_CHECK(DeviceImages::state().SatParams[kSlot] == paramsBefore);
            FUZZ_CHECK(fuzz::link().written.size() == writtenBefore);
        }
        return;
    }
    FUZZ_CHECK(std::equal(reply->begin(), reply->begin() + 5, frame.begin()));
    // Bands or taps are answered as taken on line only for a unit that is on line.
    if (frame[2] == LF::PeqBands || frame[2] == LF::FirTaps)
        FUZZ_CHECK(reply->size() < LF::kHeadBytes || (*reply)[5] == 0 || Devices::record(kSlot).IsOnline == -1);
    if (frame[2] == LF::Tunnel) {
        FUZZ_CHECK(reply->size() == (size_t(frame[6]) << 8 | frame[7]));
        for (size_t w = writtenBefore; w < fuzz::link().written.size(); ++w) {
            const std::vector<uint8_t>& sent = fuzz::link().written[w];
            if (sent.size() == 1) continue;  // an acknowledgement
            FUZZ_CHECK(sent.size() >= 5 && sent.front() == P::kFrameStart && sent.back() == P::kFrameEnd);
            FUZZ_CHECK(relayed(sent[3]) && sent[3] == frame[11]);
            if (sent[3] == P::kCmdBlockRead) FUZZ_CHECK(sent.size() == 13 && readableBlock(sent));
        }
    } else {
        FUZZ_CHECK(reply->size() == LF::kHeadBytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpLinks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::runOnLinks(data, size, [](fuzz::Input& in) {
        const uint8_t setup = in.byte();
        ZazLinkServer::reset();
        ZazResults::resetHooks();
        fuzz::addDevice(kSlot, kSatKinds[setup % 7]);
        DeviceImages::SetSatFactoryProgram(kSlot, DeviceImages::Live);
        globals().LinkDeviceIndex = (setup & 0x80) ? int16_t(kSlot + 1) : kSlot;
        globals().ZazKind = int16_t((setup >> 3) % 5);
        Devices::record(kSlot).EditWindowOpen = (setup & 0x40) ? -1 : 0;
        fuzz::Input good(g_goodReplies.data(), g_goodReplies.size());
        fuzz::Input& replies = (setup & 0x20) ? in : good;
        for (int n = 0; n < 6 && !in.empty(); ++n) oneFrame(in, replies);
    });
    return 0;
}
