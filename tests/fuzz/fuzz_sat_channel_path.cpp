// A SAT channel read from a unit's memory (the simulated room plays through it), the way the
// room-EQ program reads it through the editor: each read comes in blocks, each block the reply of
// a tunnelled block read, well formed around bytes of the input or raw bytes of the input. A
// reply is taken only when it is whole, from an on-line unit and framed, and then gives exactly
// its data bytes; a refused block, or a short read of the parameters or of a switched-on FIR,
// refuses the whole. An accepted one asks only for the parameters, the taps of the two input FIRs
// (no more than a slot holds) and, for an output, that output's filter buffer (as many taps as its
// crossover mode runs), and holds for each switched-on filter as many taps as it asked for, each a
// value the unit's tap format can hold.
//
// The response played through the channel takes tens of milliseconds per record (65536 samples
// of up to 59 sections), so it is not made for every input: it is made once at start for records
// that ask the most of it (every band at extreme bytes, every FIR full), and must be finite and no
// longer than the FIRs and the sections' tails.
#include "common/DeviceImageLayout.h"
#include "common/LinkFrame.h"
#include "common/ProtocolConstants.h"
#include "common/SatChannelPath.h"
#include "common/SatParamMap.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cmath>

namespace SCP = common::SatChannelPath;
namespace SP = common::SatParam;
namespace LF = common::LinkFrame;
namespace P = common::Protocol;

namespace {

void checkResponse(const SCP::PathBytes& bytes, int channel) {
    const std::vector<double> ir = SCP::ChannelPathIr(bytes, channel);
    FUZZ_CHECK(!ir.empty());
    FUZZ_CHECK(ir.size() <= size_t(2 * SCP::kMaxInputFirTaps - 1 + SCP::kMaxOutputFirTaps - 1 + 2 * SCP::kSectionTailSamples));
    for (double v : ir) FUZZ_CHECK(std::isfinite(v));
}

// The editor's reply to a tunnelled block read of `data`, as it sends it for an on-line unit.
std::vector<uint8_t> wellFormedReply(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> reply{1, 120, LF::Tunnel, 0, 0, 1, 0, 0, P::kFrameStart, P::kFrameMarker, 0, P::kCmdBlockRead};
    reply.insert(reply.end(), data.begin(), data.end());
    reply.push_back(P::kFrameEnd);
    return reply;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every band of every section on, the shapes in turn, at the largest gain code and the bytes'
    // lowest and highest frequencies and Q codes; then every FIR full at the tap format's ends
    // (the first input FIR in the room-EQ stage, the second in series, then the output's). The
    // unit tests take each shape at more frequencies.
    SCP::PathBytes bytes;
    common::SatParamBytes& record = bytes.record;
    record[SP::InputEqBypass] = 0;
    record[SP::OutputEqBypass] = 0;
    record[SP::RoomCorrection] = 100;
    record[SP::InputFirFlag] = 1;
    for (int b = 0; b < SP::InputPeqBands; ++b) {
        record[size_t(SP::InputPeqType + b)] = uint8_t(b % 17);
        record[size_t(SP::InputPeqFreqHigh + b)] = b % 2 ? 0xFF : 0x00;
        record[size_t(SP::InputPeqFreqLow + b)] = b % 2 ? 0xFF : 0x00;
        record[size_t(SP::InputPeqQ + b)] = (b / 2) % 2 ? 0xFF : 0x00;
        record[size_t(SP::InputPeqGain + b)] = 0x7F;
    }
    for (int k = 0; k < 2 * SP::OutputPeqBands; ++k) {
        record[size_t(SP::OutputPeqType + k)] = uint8_t((k * 5) % 17);
        record[size_t(SP::OutputPeqFreqHigh + k)] = k % 2 ? 0xFF : 0x00;
        record[size_t(SP::OutputPeqFreqLow + k)] = k % 2 ? 0xFF : 0x00;
        record[size_t(SP::OutputPeqQ + k)] = (k / 2) % 2 ? 0xFF : 0x00;
        record[size_t(SP::OutputPeqGain + k)] = 0x7F;
    }
    record[SP::InputFirEnable] = 3;
    record[SP::OutputFirEnable] = 3;
    checkResponse(bytes, 1);
    // The FIRs without the sections: with them, the convolution of the sections' tail alone took
    // seconds.
    record[SP::InputEqBypass] = 7;
    record[SP::OutputEqBypass] = 3;
    record[SP::InputFirEnable] = 0;
    record[SP::OutputFirEnable] = 0;
    bytes.taps = {std::vector<double>(SCP::kMaxInputFirTaps, -4.0), std::vector<double>(SCP::kMaxInputFirTaps, 3.9999)};
    bytes.outputTaps.assign(SCP::kMaxOutputFirTaps, -4.0);
    checkResponse(bytes, 2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int channel = in.byte() % SCP::kChannels;
    int reads = 0;
    bool refused = false;
    std::array<uint32_t, 2> asked{};  // taps asked for, by input slot
    uint32_t askedOutput = 0;
    const SCP::ReadMemory read = [&](uint32_t address, uint32_t length) {
        ++reads;
        if (reads == 1) {
            FUZZ_CHECK(address == uint32_t(common::kSatParamsAddress) && length == uint32_t(common::kSatParamsSize));
        } else if (address == P::kInputFirAddress[0] || address == P::kInputFirAddress[1]) {
            const size_t slot = address == P::kInputFirAddress[0] ? 0 : 1;
            FUZZ_CHECK(asked[slot] == 0 && askedOutput == 0);
            FUZZ_CHECK(length >= 3 && length % 3 == 0 && length <= uint32_t(3 * SCP::kMaxInputFirTaps));
            asked[slot] = length / 3;
        } else {
            FUZZ_CHECK(channel > 0 && address == P::kOutputFirAddress[channel - 1] && askedOutput == 0);
            FUZZ_CHECK(length == uint32_t(3 * SCP::kMaxOutputFirTaps) || length == uint32_t(3 * SCP::kMaxOutputFirTaps / 2));
            askedOutput = length / 3;
        }
        std::vector<uint8_t> bytes;
        while (bytes.size() < length) {
            const size_t n = std::min(LF::kMaxTunnelBlockRead, size_t(length) - bytes.size());
            const std::vector<uint8_t> reply =
                in.byte() & 1 ? in.bytes(in.u16() % (LF::kMaxTunnelReply + 2)) : wellFormedReply(in.bytes(n));
            const std::optional<std::vector<uint8_t>> got = LF::blockReadData(reply, n);
            if (!got) {
                refused = true;
                return std::vector<uint8_t>{};
            }
            FUZZ_CHECK(reply.size() == LF::kTunnelHeadBytes + n + LF::kBlockAnswerBytes && reply[5] == 1);
            FUZZ_CHECK(std::equal(got->begin(), got->end(), reply.begin() + ptrdiff_t(LF::kTunnelHeadBytes + LF::kBlockAnswerHead)));
            FUZZ_CHECK(got->size() == n);
            bytes.insert(bytes.end(), got->begin(), got->end());
        }
        return bytes;
    };
    const std::optional<SCP::PathBytes> path = SCP::ReadChannelPath(read, channel);
    FUZZ_CHECK(path.has_value() == !refused);
    if (!path) return 0;
    for (size_t slot = 0; slot < 2; ++slot) {
        const bool on = ((path->record[SP::InputFirEnable] >> slot) & 1) == 0;
        FUZZ_CHECK(path->taps[slot].size() == (on ? size_t(asked[slot]) : 0));
        for (double v : path->taps[slot]) FUZZ_CHECK(std::isfinite(v) && v >= -4.0 && v < 4.0);
    }
    const bool outputOn = channel > 0 && ((path->record[SP::OutputFirEnable] >> (channel - 1)) & 1) == 0;
    FUZZ_CHECK(path->outputTaps.size() == (outputOn ? size_t(askedOutput) : 0));
    if (outputOn) FUZZ_CHECK(int(askedOutput) == SCP::OutputFirTaps(path->record[SP::XoverMode]));
    for (double v : path->outputTaps) FUZZ_CHECK(std::isfinite(v) && v >= -4.0 && v < 4.0);
    return 0;
}
