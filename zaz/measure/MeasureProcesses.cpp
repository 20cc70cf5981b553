/*
 * Works out, from the stored parameter image, which commands take processing out before a
 * measurement and put it back afterwards; it only builds the list and sends nothing. The list
 * starts with the device commands for the dynamic blocks, followed by the editor's IIR and then
 * FIR bypass. The same options, kind, mode and params should go into the off call and the on call,
 * since the on list is computed afresh and not derived from the off list.
 */
#include "zaz/measure/MeasureProcesses.h"

#include "common/LinkFrame.h"
#include "common/ProtocolConstants.h"

namespace zaz::MeasureProcesses {
namespace {

namespace P = common::Protocol;
namespace LF = common::LinkFrame;

constexpr uint8_t kBypassBit = 0x80;
constexpr size_t kOutputMode = 520;

bool bit(uint8_t byte, int n) { return (byte >> n) & 1; }

}  // namespace

bool firSwitchable(int16_t zazKind, const common::SatParamBytes& params) {
    if (zazKind < 1 || zazKind > 4) return false;
    return !(zazKind <= 2 && params[kOutputMode] != 0);
}

Options defaultOptions(int16_t zazKind, int16_t measureMode, const common::SatParamBytes& params) {
    const int16_t forMeasurement = measureMode == 0 ? -1 : 0;
    return {-1, forMeasurement, firSwitchable(zazKind, params) ? forMeasurement : int16_t(0)};
}

std::vector<Step> steps(const Options& options, int16_t zazKind, int16_t measureMode,
                        const common::SatParamBytes& params, bool on) {
    const auto b = [&params](size_t at) { return params[at]; };
    std::vector<Step> out;
    if (options[Dynamics] != 0) {
        // Each block: its command, the byte whose bit 7 bypasses it, and its bytes with that byte
        // in place. Off bypasses only what is not bypassed already; on sends every block as stored.
        struct Block {
            uint8_t command;
            size_t tested;
            std::array<int, 9> bytes;  // -1: the tested byte, -2: 0, -3 - k: the constant k
        };
        // Constants share the int table with byte offsets, so they are stored below -2: lit(1) is
        // -4, and the fill loop gets it back as -3 - (-4) = 1.
        const auto lit = [](int k) { return -3 - k; };
        std::vector<Block> blocks{
            {P::kCmdLoudness, 30, {lit(0), -1, 29, -2, -2, -2, -2, -2, -2}},
            {P::kCmdGate, 28, {lit(0), 27, -1, 26, -2, -2, -2, -2, -2}},
            {P::kCmdCompressor, 330, {lit(0), lit(0), 329, -1, 328, 331, 332, 333, 327}},
        };
        for (int k = 0; k < 2; ++k)
            blocks.push_back({P::kCmdCompressor, size_t(478 + k),
                              {lit(1), lit(k), 476 + k, -1, 474 + k, 480 + k, 482 + k, 484 + k, 501 + k}});
        for (int k = 0; k < 2; ++k)
            blocks.push_back({P::kCmdLimiter, size_t(490 + k), {lit(k), 488 + k, -1, 486 + k, -2, -2, -2, -2, -2}});
        // The index n becomes Step::block, so the order of the table is part of the contract: 0
        // loudness, 1 gate, 2 to 4 compressors, 5 and 6 limiters. A skipped block keeps its number
        // and leaves a gap.
        for (size_t n = 0; n < blocks.size(); ++n) {
            const Block& block = blocks[n];
            const uint8_t tested = b(block.tested);
            if (!on && (tested & kBypassBit)) continue;
            Step step;
            step.command = block.command;
            step.block = int(n);
            for (size_t i = 0; i < 9; ++i) {
                const int at = block.bytes[i];
                // Off sets bit 7 and keeps the other seven, so 0x05 goes out as 0x85; on sends
                // 0x05 again.
                if (at == -1) step.data[i] = on ? tested : uint8_t(tested | kBypassBit);
                else if (at == -2) step.data[i] = 0;
                else if (at <= -3) step.data[i] = uint8_t(-3 - at);
                else step.data[i] = b(size_t(at));
            }
            // Only the compressor carries a ninth byte.
            if (block.command != P::kCmdCompressor) step.data[8] = 0;
            out.push_back(step);
        }
    }
    // In mode 0 off means bypass (1); in any other mode it sends 0, which enables the filter.
    const uint8_t offValue = measureMode == 0 ? 1 : 0;
    if (options[Iir] != 0 && zazKind >= 0 && zazKind <= 4) {
        Step step;
        step.target = Step::Target::Editor;
        step.command = LF::IirBypass;
        step.block = 7;
        if (!on) step.value = offValue;
        else if (zazKind == 0) step.value = bit(b(34), 0);
        else if (zazKind <= 2) step.value = bit(b(356), zazKind - 1);
        else step.value = bit(b(34), zazKind - 2);
        out.push_back(step);
    }
    if (options[Fir] != 0 && firSwitchable(zazKind, params)) {
        Step step;
        step.target = Step::Target::Editor;
        step.command = LF::FirBypass;
        step.block = 8;
        if (!on) step.value = offValue;
        else if (zazKind <= 2) step.value = bit(b(437), zazKind - 1);
        else step.value = bit(b(290), zazKind - 3);
        out.push_back(step);
    }
    return out;
}

}  // namespace zaz::MeasureProcesses
