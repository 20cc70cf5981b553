/*
 * Builds the stage for the group window tests: simulated units, a main window and group records
 * written directly. SetUp must run before the helpers, since formGroup only fills a record and
 * does not create units. The journal and byte readers then look at the units themselves, so tests
 * see what arrived and not what the editor believes.
 */
#include "tests/groups/GroupFixture.h"

#include "common/DeviceImageLayout.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/mainwindow/MDIFrmMain.h"


using namespace editor;

void GroupUnits::SetUp() {
    EditWindowFixture::SetUp();
    main = std::make_unique<MDIFrmMain>();
    for (int16_t n = 0; n <= 24; ++n) main->InitDeviceListMenuItem(n);  // as the main window's load does
    addUnit(kLeft, 0);
    addUnit(kRight, 0);
    addUnit(kSub, 1);
}

void GroupUnits::TearDown() {
    // The main window was built on top of the base fixture and goes first.
    main.reset();
    EditWindowFixture::TearDown();
}

void GroupUnits::addSecondSet() {
    addUnit(4, 0);
    addUnit(5, 0);
    addUnit(6, 1);
}

GroupRecord& GroupUnits::formGroup(int16_t group, int16_t left, int16_t right, int16_t sub, const char* name) {
    GroupRecord& g = Groups::state().ZelvoGroups[size_t(group)];
    g.InUse = -1;
    g.Name = QString::fromLatin1(name);
    g.Layout = sub > 0 ? 1 : 0;
    // Old members are wiped, so a record can be formed anew; EQ, gain and links stay untouched.
    g.Member.fill(0);
    g.Role = {left, right, sub};
    for (int16_t d : {left, right, sub})
        if (d > 0) g.Member[size_t(d)] = -1;
    return g;
}

testsupport::Journal GroupUnits::journal(int16_t slot) {
    // Every command is answered before TxCommand returns: nothing is still on its way.
    return testsupport::journalOf(unit(slot).received());
}

void GroupUnits::clearAll() {
    // Slots 4 to 6 are skipped until addSecondSet has filled them.
    for (int16_t d = 1; d <= 6; ++d)
        if (Devices::record(d).InUse == -1) unit(d).clearReceived();
}

uint8_t GroupUnits::infoByte(int16_t slot, int offset) {
    return unit(slot).read(uint32_t(common::kInfoBlockAddress + offset), 1)[0];
}

uint8_t GroupUnits::paramByte(int16_t slot, int offset) {
    return unit(slot).read(uint32_t(common::kSatParamsAddress + offset), 1)[0];
}
