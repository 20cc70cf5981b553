// Block reads (info blocks, parameter images, program names and programs) and tap reads over a
// link that answers from the input: every read ends with -1 or 0, a failed one leaves the
// editor's copies of the device as they were, and taps read are 24-bit patterns.
#include "common/ProtocolConstants.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/FirTaps.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModFirTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "tests/fuzz/FuzzSupport.h"

#include <memory>

using namespace editor;
namespace DI = DeviceImages;

namespace {
constexpr int16_t kSlot = 1;

// The copies a read may change only when it succeeds.
struct Copies {
    DI::DeviceInfoBlock satInfo, satInfoReadback, satInfoAtConnect, satInfoSpare;
    DI::SatParamImage satParams, satReadback, satAtConnect, satSpare;
    DI::DeviceInfoBlock subInfo, subInfoReadback, subInfoAtConnect;
    DI::SubParamImage subParams, subReadback, subAtConnect;
    FirTaps::InputTaps inputTaps;
    FirTaps::OutputTaps outputTaps;
    std::array<std::array<int32_t, 1024>, 2> programInputTaps;
    std::array<std::array<int32_t, 512>, 2> programOutputTaps;
    // A member added here must be added to take() too: otherwise it keeps its initial value in
    // both copies and the comparison can't see a change.
    bool operator==(const Copies&) const = default;
};

void take(Copies& c) {
    const DI::State& s = DI::state();
    c.satInfo = s.SatInfoBlocks[kSlot];
    c.satInfoReadback = s.SatInfoReadback;
    c.satInfoAtConnect = s.SatInfoAtConnect[kSlot];
    c.satInfoSpare = s.SatInfoSpare[kSlot];
    c.satParams = s.SatParams[kSlot];
    c.satReadback = s.SatReadback[kSlot];
    c.satAtConnect = s.SatParamsAtConnect[kSlot];
    c.satSpare = s.SatParamsSpare[kSlot];
    c.subInfo = s.SubInfoBlocks[kSlot];
    c.subInfoReadback = s.SubInfoReadback;
    c.subInfoAtConnect = s.SubInfoAtConnect[kSlot];
    c.subParams = s.SubParams[kSlot];
    c.subReadback = s.SubReadback[kSlot];
    c.subAtConnect = s.SubParamsAtConnect[kSlot];
    c.inputTaps = FirTaps::state().InputFirTaps[kSlot];
    c.outputTaps = FirTaps::state().OutputFirTaps[kSlot];
    c.programInputTaps = ModFirTransfer::state().ProgramInputFirTaps;
    c.programOutputTaps = ModFirTransfer::state().ProgramOutputFirTaps;
}

// Taps are kept as unsigned patterns: minus one in 24 bits is 0xFFFFFF and passes, while a
// sign-extended -1 fails.
bool tapsInRange(const Copies& c) {
    for (const auto& slot : c.inputTaps)
        for (int32_t t : slot)
            if (t < 0 || t > 0xFFFFFF) return false;
    for (const auto& out : c.outputTaps)
        for (int32_t t : out)
            if (t < 0 || t > 0xFFFFFF) return false;
    for (const auto& slot : c.programInputTaps)
        for (int32_t t : slot)
            if (t < 0 || t > 0xFFFFFF) return false;
    for (const auto& out : c.programOutputTaps)
        for (int32_t t : out)
            if (t < 0 || t > 0xFFFFFF) return false;
    return true;
}

}  // namespace

static void runInput(fuzz::Input& in) {
    const uint8_t setup = in.byte();
    // An odd setup gives kind 1. An even one gives a kind from 0 to 6, except that 1 turns into 0:
    // setup 0x0A gives 5, setup 0x02 gives 0.
    fuzz::addDevice(kSlot, (setup & 1) ? 1 : uint8_t((setup >> 1) % 7 == 1 ? 0 : (setup >> 1) % 7));
    auto& bt = ModBlockTransfer::state();
    for (uint8_t& b : bt.UniqueIdBytes[kSlot]) b = in.byte();
    bt.ConnectHandshakeByte[kSlot] = in.byte();
    DI::state().SatParams[kSlot][520] = in.byte();  // the live output filters' tap count

    // On the heap because of the size: the program taps alone take 12,288 bytes. Both are reused
    // for every call.
    auto before = std::make_unique<Copies>();
    auto after = std::make_unique<Copies>();
    for (int call = 0; call < 6 && !in.empty(); ++call) {
        // Put back for each call, in case the one before left the device offline.
        Devices::record(kSlot).IsOnline = -1;
        fuzz::feedLinks(in);
        const uint8_t op = in.byte();
        const uint8_t arg = in.byte();
        // Taken after the links are fed and just before the call, so a difference found later can
        // only come from this call.
        take(*before);
        // For the reads, -1 is success and 0 failure, as the check after the switch relies on.
        int16_t result = 0;
        bool promisesNoChange = true;
        switch (op % 8) {
        case 0: result = ModBlockTransfer::ReadInfoBlock(kSlot, int16_t(arg % 4)); break;
        case 1: result = ModBlockTransfer::ReadParams(kSlot, int16_t(arg % 4)); break;
        case 2: result = ModBlockTransfer::ReadProgramNames(kSlot); break;
        case 3: result = ModBlockTransfer::ReadProgram(kSlot, int16_t(arg % 9)); break;
        case 4:
            bt.HandshakeFailed[kSlot] = int16_t((arg & 0x80) ? -1 : 0);
            // One arg serves several choices: 0x86 marks the handshake failed and passes 2 and 1.
            result = ModFirTransfer::ReadSatFirBlock(kSlot, int16_t(arg % 3), int16_t((arg >> 2) % 4));
            // A kind outside 0..2 is a no-op that answers -1.
            if ((arg >> 2) % 4 == 3) promisesNoChange = false;
            break;
        case 5:
            bt.HandshakeFailed[kSlot] = int16_t((arg & 0x80) ? -1 : 0);
            // Here 0x95 marks the handshake failed and passes 5, 0 and 2.
            result = ModFirTransfer::ReadSatProgramFir(kSlot, int16_t(arg % 9), int16_t((arg >> 4) % 3),
                                                       int16_t((arg >> 6) % 3));
            break;
        case 6: {
            // The handshake reports the other way round: -1 is failure and goes together with
            // HandshakeFailed, and success is a value from 0 to 255. The continue skips the checks
            // after the switch.
            const int16_t r = ModBlockTransfer::SendConnectHandshake(kSlot);
            FUZZ_CHECK(r == -1 || (r >= 0 && r <= 255));
            FUZZ_CHECK((r == -1) == (bt.HandshakeFailed[kSlot] == -1));
            continue;
        }
        default: {
            const int32_t length = int32_t(in.u16() % 800);
            // Sixteen guard bytes follow the asked length. With length 100, a good read must leave
            // bytes 100 to 115 at 0xA5 and a failed one all 116.
            std::vector<uint8_t> out(size_t(length) + 16, 0xA5);
            result = ModBlockTransfer::ReadBlock(kSlot, int32_t(arg) << 8, length, out.data());
            // Nothing is written past the asked length, and nothing at all by a failed read.
            for (size_t i = result == -1 ? size_t(length) : 0; i < out.size(); ++i) FUZZ_CHECK(out[i] == 0xA5);
            continue;
        }
        }
        FUZZ_CHECK(result == 0 || result == -1);
        take(*after);
        // Checked for failed and successful reads alike; only a failed one must also leave Copies
        // equal.
        FUZZ_CHECK(tapsInRange(*after));
        if (result == 0 && promisesNoChange) FUZZ_CHECK(*before == *after);
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpLinks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // runOnLinks() resets the editor on both sides of runInput, so that no input depends on the
    // one before.
    fuzz::runOnLinks(data, size, runInput);
    return 0;
}
