#include "tests/sat/SatWindowFixture.h"

#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/SmallHelpers.h"
#include "editor/graphs/SatGraph.h"
#include "editor/graphs/SatResponses.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/LowerLayerHooks.h"
#include "editor/mainwindow/MainWindowState.h"
#include "editor/mainwindow/ModVuMeter.h"
#include "editor/sat/EditSatDisplay.h"
#include "editor/sat/EditSatServices.h"
#include "editor/sat/EditSatTables.h"
#include "editor/sat/EditViewState.h"
#include "editor/sat/FrmEditSat.h"
#include "editor/sat/ModEditSat.h"
#include "editor/sat/ZazStart.h"
#include "editor/transport/ModAutoUpdate.h"
#include "editor/transport/ModBlockTransfer.h"
#include "editor/transport/ModLinkCopy.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

using namespace editor;

void SatWindows::SetUp() {
    SimFixture::SetUp();
    EditWindows::reset();
    EditSatTables::resetHooks();
    ModEditSat::reset();
    EditSatDisplay::resetHooks();
    ViewStates::reset();
    graphs::resetSatResponses();
    graphs::resetSatGraphHooks();
    ModVuMeter::reset();
    ModAutoUpdate::reset();
    ModLinkCopy::resetHooks();
    SmallHelpers::resetHooks();
    EditSatServices::reset();
    EditSatServices::resetHooks();
    ZazStart::reset();
    LowerLayerHooks::install();
}

void SatWindows::TearDown() {
    EditWindows::reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SimFixture::TearDown();
}

devicesim::SimDevice& SatWindows::addSat(int16_t slot, uint8_t kind) {
    devicesim::SimDevice& device = addNetworkDevice(slot, kind, "127.0.0." + std::to_string(slot + 1));
    // A unit as delivered: two outputs, no GUI or panel lock.
    const uint8_t clear[] = {0};
    for (uint32_t address : {218u, 219u, 261u}) device.write(address, clear);
    EXPECT_EQ(ModBlockTransfer::ReadSatInfoBlock(slot, 0), -1);
    EXPECT_EQ(ModBlockTransfer::ReadSatParams(slot, 0), -1);
    QString name;
    for (int i = 5; i <= 20; ++i) name += QChar(device.read(uint32_t(i), 1)[0]);
    Devices::record(slot).Name = name;
    device.clearReceived();
    m_sims[size_t(slot)] = &device;
    return device;
}

devicesim::SimDevice& SatWindows::sim(int16_t slot) { return *m_sims[size_t(slot)]; }

FrmEditSat* SatWindows::open(int16_t slot) {
    EditWindows::OpenEditWindow(slot);
    return EditSatTables::windowOf(slot);
}

void LinkedSatWindows::addPair(uint8_t kind) {
    addSat(1, kind);
    addSat(2, kind);
    for (int16_t d : {1, 2}) sattest::info(d)[260] = 0x01;
}

void LinkedSatWindows::openFirst() {
    window = open(1);
    ASSERT_NE(window, nullptr);
    clear();
}

void LinkedSatWindows::clear() {
    sim(1).clearReceived();
    sim(2).clearReceived();
}

sattest::Frames LinkedSatWindows::frames(int16_t slot) {
    sim(slot).waitForFrames(1000, 30);
    sattest::Frames out;
    for (const auto& f : sim(slot).received()) out.push_back(f.raw);
    return out;
}
