// The SAT input stage read from a unit's memory (the simulated room plays through it): each read
// takes its bytes from the input, fewer when the input runs out. A short read of the parameters
// or of a switched-on FIR refuses the whole; an accepted one asks only for the parameters and the
// taps of the two input FIRs (no more than a slot holds), and gives a finite response no longer
// than the FIRs and the sections' tail.
#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatInputPath.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cmath>

namespace SIP = common::SatInputPath;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    int reads = 0;
    bool shortRead = false;
    const SIP::ReadMemory read = [&](uint32_t address, uint32_t length) {
        ++reads;
        if (reads == 1) {
            FUZZ_CHECK(address == uint32_t(common::kSatParamsAddress) && length == uint32_t(common::kSatParamsSize));
        } else {
            FUZZ_CHECK(reads <= 3);
            FUZZ_CHECK(address == common::Protocol::kInputFirAddress[0] || address == common::Protocol::kInputFirAddress[1]);
            FUZZ_CHECK(length >= 3 && length % 3 == 0 && length <= uint32_t(3 * SIP::kMaxInputFirTaps));
        }
        std::vector<uint8_t> bytes = in.bytes(length);
        if (bytes.size() != length) shortRead = true;
        return bytes;
    };
    const std::optional<std::vector<double>> ir = SIP::ReadInputPathIr(read);
    FUZZ_CHECK(ir.has_value() == !shortRead);
    if (!ir) return 0;
    FUZZ_CHECK(!ir->empty());
    FUZZ_CHECK(ir->size() <= size_t(2 * SIP::kMaxInputFirTaps - 1 + SIP::kSectionTailSamples));
    for (double v : *ir) FUZZ_CHECK(std::isfinite(v));
    return 0;
}
