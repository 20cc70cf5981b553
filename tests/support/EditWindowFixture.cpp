#include "tests/support/EditWindowFixture.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/editwindow/EditState.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/transport/ModBlockTransfer.h"

#include <QCoreApplication>
#include <QEvent>

namespace testsupport {

using namespace editor;

void EditWindowFixture::SetUp() {
    SimFixture::SetUp();
    resetAll();
    installHooks();
}

void EditWindowFixture::TearDown() {
    EditState::reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SimFixture::TearDown();
    resetAll();
}

devicesim::SimDevice& EditWindowFixture::addUnit(int16_t slot, uint8_t kind) {
    devicesim::SimDevice& device = addNetworkDevice(slot, kind, "127.0.0." + std::to_string(slot + 1));
    const uint8_t clear[] = {0};
    for (uint32_t address : {218u, 219u, 261u}) device.write(address, clear);
    EXPECT_EQ(ModBlockTransfer::ReadInfoBlock(slot, DeviceImages::Live), -1);
    EXPECT_EQ(ModBlockTransfer::ReadParams(slot, DeviceImages::Live), -1);
    QString name;
    for (int i = 5; i <= 20; ++i) name += QChar(device.read(uint32_t(i), 1)[0]);
    Devices::record(slot).Name = name;
    device.clearReceived();
    m_units[size_t(slot)] = &device;
    return device;
}

devicesim::SimDevice& EditWindowFixture::unit(int16_t slot) { return *m_units[size_t(slot)]; }

QWidget* EditWindowFixture::openWindow(int16_t slot) {
    EditWindows::OpenEditWindow(slot);
    return EditState::windowOf(slot);
}

}  // namespace testsupport
