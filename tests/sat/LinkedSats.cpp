/*
 * Sets up simulated units for the SAT tests and gives direct access to the editor's images of
 * them. A test adds devices, which fills their info bytes and empties their journals, then acts
 * through the editor and reads back raw frames or command numbers by slot. Reading a journal does
 * not empty it, so a test with several phases calls clearAll between them.
 */
#include "tests/sat/LinkedSats.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/graphs/GraphRefresh.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/ModEditSat.h"
#include "editor/transport/ModAutoUpdate.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "tests/support/LinkedUnits.h"

#include <string>

namespace sattest {

using namespace editor;

DeviceImages::SatParamImage& params(int16_t device) { return DeviceImages::state().SatParams[size_t(device)]; }
DeviceImages::SatParamImage& readback(int16_t device) { return DeviceImages::state().SatReadback[size_t(device)]; }
DeviceImages::DeviceInfoBlock& info(int16_t device) { return DeviceImages::state().SatInfoBlocks[size_t(device)]; }

// Splits the value big-endian: 1000 is 0x03E8, so `hi` gets 3 and `lo` gets 232. Only 16 bits fit;
// anything above 65535 loses its upper part.
void setFrequency(int16_t device, int hi, int lo, int hz) {
    params(device)[size_t(hi)] = uint8_t(hz >> 8);
    params(device)[size_t(lo)] = uint8_t(hz & 0xFF);
}

void LinkedSats::SetUp() {
    timings.readTimeoutMs = 500;
    SimFixture::SetUp();
}

void LinkedSats::TearDown() {
    SimFixture::TearDown();
    // The list only borrows its pointers, so clearing it frees no simulator.
    m_sims.clear();
}

devicesim::SimDevice& LinkedSats::add(int16_t slot, uint8_t kind, uint8_t linkBits, uint8_t outputMode,
                                      int16_t modelVariant) {
    devicesim::SimDevice& d = addNetworkDevice(slot, kind, "127.0.0." + std::to_string(slot + 1));
    ModTxRx::state().DeviceAddressBytes[size_t(slot)] = d.config().addressByte;
    // Kind 1 takes its bytes from the SUB blocks, any other kind from the SAT blocks; the output
    // mode at 261 goes to that one block only.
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

void LinkedSats::addNeighbours(uint8_t bridgedBits) {
    add(1, 0, 0b101, 0);
    add(2, 0, 0b101, 0);
    add(3, 0, bridgedBits, 1);
    add(4, 1, 0b111, 0);
    add(5, 3, 0b111, 0);
}

void LinkedSats::addLinkedUnits() {
    testsupport::addLinkedUnits([this](int16_t slot, uint8_t kind) -> devicesim::SimDevice& { return add(slot, kind, 0); });
}

void LinkedSats::addConnectedPair() {
    installHooks();
    add(1, 0, 0b001);
    add(2, 0, 0b001);
    readImages(1);
    readImages(2);
}

// A slot that was never added throws, which gtest reports as a failure of the running test.
devicesim::SimDevice& LinkedSats::sim(int16_t slot) {
    for (auto& [s, d] : m_sims)
        if (s == slot) return *d;
    throw std::out_of_range("no simulated device in that slot");
}

void LinkedSats::readImages(int16_t slot) {
    ModBlockTransfer::state().ConnectHandshakeByte[size_t(slot)] =
        uint8_t(ModBlockTransfer::SendConnectHandshake(slot));
    // -1 is the result expected of a successful read. ASSERT leaves only this helper, so after a
    // failed read the caller still carries on, and the journal is not cleared.
    ASSERT_EQ(ModBlockTransfer::ReadInfoBlock(slot, DeviceImages::Live), -1);
    ASSERT_EQ(ModBlockTransfer::ReadParams(slot, DeviceImages::Live), -1);
    sim(slot).clearReceived();
}

void LinkedSats::settle() {
    // The result is ignored because this is a pause, not a check: no test is expected to reach 100
    // frames.
    for (auto& [s, d] : m_sims) d->waitForFrames(100, 20);
}

void LinkedSats::settle(std::initializer_list<int16_t> devices) {
    for (int16_t s : devices) sim(s).waitForFrames(100, 20);
}

void LinkedSats::openWindow(int16_t device, int16_t page) {
    Devices::record(device).EditWindowOpen = -1;
    EditState::state().EditPage[size_t(device)] = page;
    // Only pages 1 and 2 select an output channel, page 2 giving channel 2; any other page selects
    // channel 0.
    EditState::state().EditChannel[size_t(device)] = page == 1 || page == 2 ? page : 0;
}

void LinkedSats::recordRedraws() {
    graphs::graphRefreshHooks().redrawSat = [this](int16_t d, int16_t c) { redraws.emplace_back(d, c); };
}

Frames LinkedSats::frames(int16_t slot) {
    Frames out;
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

uint32_t paramAddress(int recordPosition) {
    // The record position is mapped to the device's own position before the base is added, so the
    // two must not be added directly.
    return uint32_t(common::kSatParamsAddress + common::satParamDevicePosition(recordPosition));
}

}  // namespace sattest
