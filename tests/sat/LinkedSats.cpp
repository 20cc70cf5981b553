#include "tests/sat/LinkedSats.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModAutoUpdate.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"

#include <string>

namespace sattest {

using namespace editor;

void LinkedSats::SetUp() {
    timings.readTimeoutMs = 500;
    SimFixture::SetUp();
    ModEditSat::reset();
    EditSatTables::reset();
    ModAutoUpdate::reset();
    ModVuMeter::reset();
}

void LinkedSats::TearDown() {
    ModAutoUpdate::reset();
    ModVuMeter::reset();
    SimFixture::TearDown();
    m_sims.clear();
}

devicesim::SimDevice& LinkedSats::add(int16_t slot, uint8_t kind, uint8_t linkBits, uint8_t outputMode,
                                      int16_t modelVariant) {
    devicesim::SimDevice& d = addNetworkDevice(slot, kind, "127.0.0." + std::to_string(slot + 1));
    ModTxRx::state().DeviceAddressBytes[size_t(slot)] = d.config().addressByte;
    auto& info = kind == 1 ? DeviceImages::state().SubInfoBlocks[size_t(slot)]
                           : DeviceImages::state().SatInfoBlocks[size_t(slot)];
    info[260] = linkBits;
    info[261] = outputMode;
    // A SUB keeps its bits where a SAT would, so a walk that read them would find it linked.
    DeviceImages::state().SatInfoBlocks[size_t(slot)][260] = linkBits;
    Devices::record(slot).ModelVariant = modelVariant;
    d.clearReceived();
    m_sims.emplace_back(slot, &d);
    return d;
}

devicesim::SimDevice& LinkedSats::sim(int16_t slot) {
    for (auto& [s, d] : m_sims)
        if (s == slot) return *d;
    throw std::out_of_range("no simulated device in that slot");
}

void LinkedSats::readImages(int16_t slot) {
    ModBlockTransfer::state().ConnectHandshakeByte[size_t(slot)] =
        uint8_t(ModBlockTransfer::SendConnectHandshake(slot));
    ASSERT_EQ(ModBlockTransfer::ReadInfoBlock(slot, DeviceImages::Live), -1);
    ASSERT_EQ(ModBlockTransfer::ReadParams(slot, DeviceImages::Live), -1);
    sim(slot).clearReceived();
}

std::vector<std::vector<uint8_t>> LinkedSats::frames(int16_t slot) {
    std::vector<std::vector<uint8_t>> out;
    for (const devicesim::Frame& f : sim(slot).received()) out.push_back(f.raw);
    return out;
}

std::vector<int> LinkedSats::commands(int16_t slot) {
    std::vector<int> out;
    for (const devicesim::Frame& f : sim(slot).received()) out.push_back(f.command);
    return out;
}

void LinkedSats::clearAll() {
    for (auto& [s, d] : m_sims) d->clearReceived();
}

std::vector<uint8_t> LinkedSats::frame(int16_t slot, uint8_t command, std::initializer_list<uint8_t> params) {
    std::vector<uint8_t> f{0xF0, 0x78, uint8_t(0x20 + slot), command};
    f.insert(f.end(), params.begin(), params.end());
    f.resize(12, 0);
    f.push_back(0xF7);
    return f;
}

std::vector<uint8_t> LinkedSats::frame7(int16_t slot, std::initializer_list<uint8_t> data) {
    std::vector<uint8_t> f{0xF0, 0x78, uint8_t(0x20 + slot), 0x07};
    f.insert(f.end(), data.begin(), data.end());
    f.resize(13, 0);
    f.push_back(0xF7);
    return f;
}

uint32_t LinkedSats::paramAddress(int recordPosition) {
    return uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(recordPosition));
}

}  // namespace sattest
