#include "editor/firwizard/MeasurementBypass.h"

#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/transport/ModTxRx.h"

#include <algorithm>

namespace editor::firwizard {

namespace {

namespace SP = common::SatParam;

constexpr uint8_t kOff = 0x80;  // bit 7 of the byte that carries a block's off bit

// One block as the two directions send it.
struct Block {
    uint8_t command = 0;
    ModTxRx::Params prepare{}, restore{};
    bool withData = false;  // the compressor: nine data bytes take the parameters' place
    std::array<uint8_t, 9> prepareData{}, restoreData{};
};

bool blockOff(uint8_t b) { return (b & kOff) != 0; }

// The blocks to handle, in the order preparing sends them; blocks already off are left out.
std::vector<Block> blocksOf(int16_t device, int16_t firIndex, BypassKind kind, Block* fir) {
    const auto& p = DeviceImages::state().SatParams[size_t(device)];
    std::vector<Block> out;
    if (kind == BypassKind::Measure && fir && firIndex >= 0 && firIndex < 8 &&
        (p[SP::InputFirEnable] & (1u << firIndex)) == 0) {
        fir->command = common::Protocol::kCmdFirEnable;
        fir->prepare = {0, uint8_t(firIndex), 1, 0, 0, 0, 0, 0};
        fir->restore = {0, uint8_t(firIndex), 0, 0, 0, 0, 0, 0};
    }
    if (!blockOff(p[SP::LoudnessLow])) {
        Block b{common::Protocol::kCmdLoudness};
        b.restore = {0, p[SP::LoudnessLow], p[SP::LoudnessHigh], 0, 0, 0, 0, 0};
        b.prepare = b.restore;
        b.prepare[1] |= kOff;
        out.push_back(b);
    }
    if (!blockOff(p[SP::GateAttack])) {
        Block b{common::Protocol::kCmdGate};
        b.restore = {0, p[SP::GateRelease], p[SP::GateAttack], p[SP::GateThreshold], 0, 0, 0, 0};
        b.prepare = b.restore;
        b.prepare[2] |= kOff;
        out.push_back(b);
    }
    if (!blockOff(p[SP::InputCompRelease])) {
        Block b{common::Protocol::kCmdCompressor};
        b.withData = true;
        b.restoreData = {0,
                         0,
                         p[SP::InputCompAttack],
                         p[SP::InputCompRelease],
                         p[SP::InputCompThreshold],
                         p[SP::InputCompRatio],
                         p[SP::InputCompKnee],
                         p[SP::InputCompMakeup],
                         p[SP::InputAutoCompressor]};
        b.prepareData = b.restoreData;
        b.prepareData[3] |= kOff;
        out.push_back(b);
    }
    for (uint8_t o = 0; o < 2; ++o) {
        if (blockOff(p[size_t(SP::OutputCompRelease + o)])) continue;
        Block b{common::Protocol::kCmdCompressor};
        b.withData = true;
        b.restoreData = {1,
                         o,
                         p[size_t(SP::OutputCompAttack + o)],
                         p[size_t(SP::OutputCompRelease + o)],
                         p[size_t(SP::OutputCompThreshold + o)],
                         p[size_t(SP::OutputCompRatio + o)],
                         p[size_t(SP::OutputCompKnee + o)],
                         p[size_t(SP::OutputCompMakeup + o)],
                         p[size_t(SP::OutputAutoCompressor + o)]};
        b.prepareData = b.restoreData;
        b.prepareData[3] |= kOff;
        out.push_back(b);
    }
    for (uint8_t o = 0; o < 2; ++o) {
        if (blockOff(p[size_t(SP::LimiterRelease + o)])) continue;
        Block b{common::Protocol::kCmdLimiter};
        b.restore = {o, p[size_t(SP::LimiterAttack + o)], p[size_t(SP::LimiterRelease + o)],
                     p[size_t(SP::LimiterThreshold + o)], 0, 0, 0, 0};
        b.prepare = b.restore;
        b.prepare[2] |= kOff;
        out.push_back(b);
    }
    return out;
}

// `once`: through the path that still reaches a unit the failure has just marked off-line.
bool send(int16_t device, const Block& b, bool preparing, bool once = false) {
    const auto tx = [once](int16_t d, uint8_t command, const ModTxRx::Params& p) {
        return once ? ModTxRx::TxCommandOnce(d, command, p) : ModTxRx::TxCommand(d, command, p);
    };
    if (b.withData) {
        const auto& data = preparing ? b.prepareData : b.restoreData;
        std::copy(data.begin(), data.end(), ModTxRx::state().TxDataBuffer.begin());
        return tx(device, b.command, ModTxRx::Params{}) == 0;
    }
    return tx(device, b.command, preparing ? b.prepare : b.restore) == 0;
}

bool handled(int16_t device) {
    return device >= 1 && device < int16_t(kDeviceSlots) && isSatKind(Devices::record(device).Kind);
}

}  // namespace

MeasurementPreparation::MeasurementPreparation(int16_t device, int16_t firIndex, BypassKind kind)
    : m_device(device), m_firIndex(firIndex), m_kind(kind) {}

MeasurementPreparation::~MeasurementPreparation() {
    if (m_prepared) restore();
}

bool MeasurementPreparation::prepare() {
    if (m_prepared) return true;
    if (!handled(m_device)) {
        m_prepared = true;
        return true;
    }
    Block fir;
    const std::vector<Block> blocks = blocksOf(m_device, m_firIndex, m_kind, &fir);
    std::vector<const Block*> order;
    if (fir.command != 0) order.push_back(&fir);
    for (const Block& b : blocks) order.push_back(&b);
    for (size_t k = 0; k < order.size(); ++k) {
        if (send(m_device, *order[k], true)) continue;
        // Leave no block off behind a failed preparation: what was switched off goes back on,
        // last first, the failed block too (the unit may have taken it before its reply was
        // lost). The failure has marked the unit off-line, so each goes out once regardless; a
        // unit that does not answer that either is gone, and the rest would only wait.
        for (size_t back = k + 1; back-- > 0;)
            if (!send(m_device, *order[back], false, true)) break;
        return false;
    }
    m_prepared = true;
    return true;
}

bool MeasurementPreparation::restore() {
    if (!m_prepared) return true;
    m_prepared = false;
    if (!handled(m_device)) return true;
    Block fir;
    const std::vector<Block> blocks = blocksOf(m_device, m_firIndex, m_kind, &fir);
    for (const Block& b : blocks)
        if (!send(m_device, b, false)) return false;
    // The FIR the wizard works on comes back last, after every block of the dynamics.
    if (fir.command != 0 && !send(m_device, fir, false)) return false;
    return true;
}

}  // namespace editor::firwizard
