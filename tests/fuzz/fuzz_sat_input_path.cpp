// The SAT input stage read from a unit's memory (the simulated room plays through it): each read
// takes its bytes from the input, fewer when the input runs out. A short read of the parameters
// or of a switched-on FIR refuses the whole; an accepted one asks only for the parameters and the
// taps of the two input FIRs (no more than a slot holds), and holds for each switched-on slot as
// many taps as its count says, each a value the unit's tap format can hold.
//
// The response played through the stage takes tens of milliseconds per record (65536 samples of
// up to 51 sections), so it is not made for every input: it is made once at start for records
// that ask the most of it (every band at extreme bytes, both FIRs full), and must be finite and
// no longer than the FIRs and the sections' tail.
#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatInputPath.h"
#include "common/SatParamMap.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cmath>

namespace SIP = common::SatInputPath;
namespace SP = common::SatParam;

namespace {

void checkResponse(const common::SatParamBytes& record, const std::array<std::vector<double>, 2>& taps) {
    const std::vector<double> ir = SIP::InputPathIr(record, taps);
    FUZZ_CHECK(!ir.empty());
    FUZZ_CHECK(ir.size() <= size_t(2 * SIP::kMaxInputFirTaps - 1 + SIP::kSectionTailSamples));
    for (double v : ir) FUZZ_CHECK(std::isfinite(v));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every band of every section on, the shapes in turn, at the largest gain code and the bytes'
    // lowest and highest frequencies and Q codes; then both FIRs full at the tap format's ends
    // (the first in the room-EQ stage, the second in series). The unit tests take each shape at
    // more frequencies.
    common::SatParamBytes record{};
    record[SP::InputEqBypass] = 0;
    record[SP::RoomCorrection] = 100;
    record[SP::InputFirFlag] = 1;
    for (int b = 0; b < SP::InputPeqBands; ++b) {
        record[size_t(SP::InputPeqType + b)] = uint8_t(b % 17);
        record[size_t(SP::InputPeqFreqHigh + b)] = b % 2 ? 0xFF : 0x00;
        record[size_t(SP::InputPeqFreqLow + b)] = b % 2 ? 0xFF : 0x00;
        record[size_t(SP::InputPeqQ + b)] = (b / 2) % 2 ? 0xFF : 0x00;
        record[size_t(SP::InputPeqGain + b)] = 0x7F;
    }
    record[SP::InputFirEnable] = 3;
    checkResponse(record, {});
    // The FIRs without the sections: with them, the convolution of the sections' tail alone took
    // seconds.
    record[SP::InputEqBypass] = 7;
    record[SP::InputFirEnable] = 0;
    checkResponse(record, {std::vector<double>(SIP::kMaxInputFirTaps, -4.0), std::vector<double>(SIP::kMaxInputFirTaps, 3.9999)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    int reads = 0;
    bool shortRead = false;
    std::array<uint32_t, 2> asked{};  // taps asked for, by slot
    const SIP::ReadMemory read = [&](uint32_t address, uint32_t length) {
        ++reads;
        if (reads == 1) {
            FUZZ_CHECK(address == uint32_t(common::kSatParamsAddress) && length == uint32_t(common::kSatParamsSize));
        } else {
            FUZZ_CHECK(reads <= 3);
            const size_t slot = address == common::Protocol::kInputFirAddress[0] ? 0 : 1;
            FUZZ_CHECK(address == common::Protocol::kInputFirAddress[slot]);
            FUZZ_CHECK(asked[slot] == 0);
            FUZZ_CHECK(length >= 3 && length % 3 == 0 && length <= uint32_t(3 * SIP::kMaxInputFirTaps));
            asked[slot] = length / 3;
        }
        std::vector<uint8_t> bytes = in.bytes(length);
        if (bytes.size() != length) shortRead = true;
        return bytes;
    };
    const std::optional<SIP::InputPathBytes> path = SIP::ReadInputPath(read);
    FUZZ_CHECK(path.has_value() == !shortRead);
    if (!path) return 0;
    for (size_t slot = 0; slot < 2; ++slot) {
        const bool on = ((path->record[SP::InputFirEnable] >> slot) & 1) == 0;
        FUZZ_CHECK(path->taps[slot].size() == (on ? size_t(asked[slot]) : 0));
        for (double v : path->taps[slot]) FUZZ_CHECK(std::isfinite(v) && v >= -4.0 && v < 4.0);
    }
    return 0;
}
