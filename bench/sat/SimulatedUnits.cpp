/*
 * Runs simulated units on loopback addresses and fills the editor's device records and info images
 * to match. One TCP transport, made with the first unit, serves every later one, so connect can be
 * called again to add units of another kind. Frame counts are summed over the units kept.
 */
#include "bench/sat/SimulatedUnits.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModTxRx.h"
#include "platform/transport/TcpTransport.h"
#include "tools/devicesim/SimDevice.h"

#include <string>

namespace satbench {

using namespace editor;

SimulatedUnits::SimulatedUnits() = default;

SimulatedUnits::~SimulatedUnits() {
    // The editor holds a raw pointer to m_tcp, so it is withdrawn before the transport is
    // destroyed.
    ModTxRx::installTransport(nullptr);
    m_tcp.reset();
    for (auto& s : m_sims) s->stop();
}

bool SimulatedUnits::start(int units) {
    resetModules();
    return connect(units);
}

void SimulatedUnits::resetModules() { resetAll(); }

bool SimulatedUnits::connect(int units, uint8_t kind, int16_t first) {
    for (int16_t d = first; d < first + units; ++d) {
        devicesim::Config config;
        config.kind = kind;
        config.address = "127.0.0." + std::to_string(d + 1);
        config.port = m_port;
        config.addressByte = uint8_t(0x20 + d);
        auto sim = std::make_unique<devicesim::SimDevice>(config);
        if (!sim->start()) return false;
        m_port = sim->port();
        if (!m_tcp) {
            m_tcp = std::make_unique<platform::TcpTransport>(platform::TcpTransport::Settings{.devicePort = m_port});
            ModTxRx::installTransport(m_tcp.get());
        }
        DeviceRecord& rec = Devices::record(d);
        rec.InUse = -1;
        rec.IsOnline = -1;
        rec.Kind = kind;
        rec.Interface = InterfaceLan;
        rec.Address = QString::fromStdString(config.address);
        if (m_tcp->open(d, config.address, m_port, 2000) != 0 || ModTxRx::TxCommand(d, 0) != 0) return false;
        auto& info = isSubKind(kind) ? DeviceImages::state().SubInfoBlocks : DeviceImages::state().SatInfoBlocks;
        // Bit 0 set in each unit's image puts them all in one link group.
        info[size_t(d)][260] = 0x01;
        m_sims.push_back(std::move(sim));
    }
    return true;
}

size_t SimulatedUnits::framesReceived() const {
    size_t n = 0;
    for (const auto& s : m_sims) n += s->received().size();
    return n;
}

void SimulatedUnits::clear() {
    for (auto& s : m_sims) s->clearReceived();
}

}  // namespace satbench
