/*
 * Puts simulated units on the editor's device list and lets tests open edit windows on them. Both
 * ways of adding a unit end in adopt, which has the editor read the unit's blocks, drops the
 * traffic this caused and remembers the unit by slot. The other helpers reach it through
 * unit(slot), so a slot must be added before it is used.
 */
#include "tests/support/EditWindowFixture.h"

#include "common/DeviceImageLayout.h"
#include "common/ProtocolConstants.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/mainwindow/EditWindows.h"
#include "editor/mainwindow/ProgramHooks.h"
#include "editor/transport/ModBlockTransfer.h"

#include <QCoreApplication>
#include <QEvent>

#include <string>

namespace testsupport {

using namespace editor;

void EditWindowFixture::SetUp() {
    SimFixture::SetUp();
    resetAll();
    // The hooks go in after resetAll, so the reset cannot undo them.
    installHooks();
}

void EditWindowFixture::TearDown() {
    EditState::reset();
    // Objects given to deleteLater wait for an event loop; this deletes them now, while the
    // simulated units still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SimFixture::TearDown();
    resetAll();
}

devicesim::SimDevice& EditWindowFixture::addUnit(int16_t slot, uint8_t kind) {
    return adopt(slot, addNetworkDevice(slot, kind, "127.0.0." + std::to_string(slot + 1)));
}

devicesim::SimDevice& EditWindowFixture::addUsbUnit(int16_t slot, uint8_t kind) { return adopt(slot, addUsbDevice(slot, kind)); }

devicesim::SimDevice& EditWindowFixture::adopt(int16_t slot, devicesim::SimDevice& device) {
    const uint8_t clear[] = {0};
    // Written before the reads below, so the editor's images come from the final memory.
    for (uint32_t address : {218u, 219u, 261u}) device.write(address, clear);
    // A unit of no model is listed, but the editor never reads it.
    const uint8_t kind = device.config().kind;
    if (isSatKind(kind) || isSubKind(kind)) {
        // -1 is the value expected of a read that worked.
        EXPECT_EQ(ModBlockTransfer::ReadInfoBlock(slot, DeviceImages::Live), -1);
        EXPECT_EQ(ModBlockTransfer::ReadParams(slot, DeviceImages::Live), -1);
    }
    QString name;
    // Addresses 5 to 20 hold 16 characters, one a byte; trailing spaces are kept.
    for (int i = 5; i <= 20; ++i) name += QChar(device.read(uint32_t(i), 1)[0]);
    Devices::record(slot).Name = name;
    // The reads above left frames of their own; a test starts counting from none.
    device.clearReceived();
    m_units[size_t(slot)] = &device;
    return device;
}

devicesim::SimDevice& EditWindowFixture::unit(int16_t slot) { return *m_units[size_t(slot)]; }

std::vector<uint8_t> EditWindowFixture::storeProgramOnUnit(int16_t slot, int p, const char* name,
                                                           const std::function<void(std::vector<uint8_t>&)>& change) {
    // Both kinds keep their parameters at one address and the name in their first 16 bytes.
    static_assert(common::kSatParamsAddress == common::kSubParamsAddress);
    static_assert(common::SatParam::ProgramName == 0 && common::SubParam::ProgramName == 0);
    // A kind that is not a SUB is sized as a SAT here.
    const size_t size = isSubKind(Devices::record(slot).Kind) ? common::kSubParamsSize : common::kSatParamsSize;
    std::vector<uint8_t> bytes = unit(slot).read(common::kSatParamsAddress, size);
    // Exactly 16 characters result: Bar gets 13 spaces, and a longer name is cut.
    const std::string padded = (std::string(name) + std::string(16, ' ')).substr(0, 16);
    std::copy(padded.begin(), padded.end(), bytes.begin());
    // Runs after the name is in, so change can override that too.
    if (change) change(bytes);
    // A stored program repeats the unit's address layout within its own stride, so the parameter
    // address is added on top; p counts from 0.
    unit(slot).write(common::Protocol::kProgramBase + uint32_t(p) * common::Protocol::kProgramStride +
                         common::kSatParamsAddress,
                     bytes);
    return bytes;
}

// Looks at what has arrived so far and does not wait, so let the link go quiet first.
void EditWindowFixture::expectOnlyPollsAndReads(int16_t slot) {
    for (const auto& f : unit(slot).received())
        EXPECT_TRUE(f.command == common::Protocol::kCmdStatus || f.command == common::Protocol::kCmdBlockRead)
            << "unit " << slot << " got command " << int(f.command);
}

QWidget* EditWindowFixture::openWindow(int16_t slot) {
    EditWindows::OpenEditWindow(slot);
    return EditState::windowOf(slot);
}

}  // namespace testsupport
