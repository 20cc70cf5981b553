/*
 * Sets up a SAT and a SUB unit whose values are changed on the units themselves, so tests can
 * follow such a value into the editor, through a save and restart, and into a group. A position
 * means the same in setOnThePanel, onTheUnit and inTheEditor, which hide where and in what order
 * unit and editor keep the byte. SetUp connects both units; addRight adds the second SAT and must
 * run before formGroup, which picks it as RIGHT.
 */
#include "tests/mainwindow/HeldValueUnits.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"
#include "editor/devicemodel/EditorGlobals.h"
#include "editor/devicemodel/GroupTable.h"
#include "editor/groups/FrmEditZelvoGroup.h"
#include "editor/groups/FrmSelGroup.h"
#include "editor/groups/GroupView.h"
#include "editor/groups/ModGroups.h"
#include "editor/groups/ModSelGroup.h"
#include "editor/mainwindow/MDIFrmMain.h"
#include "editor/mainwindow/TileProcedures.h"
#include "editor/services/ModProject.h"
#include "platform/transport/TcpTransport.h"
#include "platform/ui/ClickableLabel.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

namespace mainwindowtest {

void HeldValueUnits::SetUp() {
    // The base class creates the main window and empties the device table, both needed before a
    // device can be added.
    MainWindowSim::SetUp();
    editor::ModProject::settings().programFolder = folder.path();
    units[kSatSlot] = &addOfflineDevice(kSatSlot, 4, "127.0.0.2");
    units[kSubSlot] = &addOfflineDevice(kSubSlot, 1, "127.0.0.3");
    for (int16_t slot : {kSatSlot, kSubSlot}) connectUnlocked(slot);
    // Forgets the boxes shown while connecting, so a test sees just its own.
    boxes.clear();
}

void HeldValueUnits::TearDown() {
    editor::globals().LanguageFlag = 0;
    editor::EditState::reset();
    // Destroys the widgets handed to deleteLater now, while the main window still exists; the base
    // TearDown deletes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainWindowSim::TearDown();
}

void HeldValueUnits::connectUnlocked(int16_t slot) {
    // No panel lock: the window takes the values from the update.
    const uint8_t clear[] = {0};
    // Must be written before the connect, which in read mode takes over what the unit holds.
    for (uint32_t at : {218u, 219u}) unit(slot).write(at, clear);
    // A failed ASSERT leaves just this helper. The caller goes on, with the failure recorded.
    ASSERT_EQ(connect(slot, true), -1) << slot;
}

void HeldValueUnits::addRight() {
    units[kRightSlot] = &addOfflineDevice(kRightSlot, 4, "127.0.0.4");
    connectUnlocked(kRightSlot);
    for (int16_t n = 0; n <= 24; ++n) main->InitDeviceListMenuItem(n);  // as the main window's load does
}

void HeldValueUnits::setOnThePanel(int16_t slot, Block block, const std::vector<std::pair<int, uint8_t>>& bytes) {
    // Info positions are the unit's own addresses, so no base is added.
    if (block == Block::Info) {
        for (auto [at, value] : bytes) unit(slot).frontPanelWrite(uint32_t(at), std::vector<uint8_t>{value}, 0x02);
        return;
    }
    // The SUB's positions are the same on the unit and in the editor; they need just the start
    // address of its parameters.
    if (slot == kSubSlot) {
        for (auto [at, value] : bytes)
            unit(slot).frontPanelWrite(uint32_t(common::kSubParamsAddress + at), std::vector<uint8_t>{value}, 0x02);
        return;
    }
    // A SAT's record is ordered differently from the unit's memory. The current record is read,
    // changed at record positions, converted back and written as one block, so the bytes not named
    // keep their values.
    common::SatParamBytes record = satRecordOn(slot);
    for (auto [at, value] : bytes) record[size_t(at)] = value;
    unit(slot).frontPanelWrite(common::kSatParamsAddress, common::satParamsRecordToDevice(record), 0x02);
}

common::SatParamBytes HeldValueUnits::satRecordOn(int16_t slot) {
    // The copy below fills a fixed array, so the unit must return exactly kSatParamsSize bytes.
    const std::vector<uint8_t> bytes = unit(slot).read(common::kSatParamsAddress, common::kSatParamsSize);
    common::SatParamBytes device{};
    std::copy(bytes.begin(), bytes.end(), device.begin());
    return common::satParamsDeviceToRecord(device);
}

// Uses the same three cases as setOnThePanel, so a byte set there is read back under the same
// position.
uint8_t HeldValueUnits::onTheUnit(int16_t slot, Block block, int at) {
    if (block == Block::Info) return unit(slot).read(uint32_t(at), 1)[0];
    if (slot == kSubSlot) return unit(slot).read(uint32_t(common::kSubParamsAddress + at), 1)[0];
    return satRecordOn(slot)[size_t(at)];
}

uint8_t HeldValueUnits::inTheEditor(int16_t slot, Block block, int at) {
    const auto& images = editor::DeviceImages::state();
    const bool sub = slot == kSubSlot;
    if (block == Block::Info)
        return sub ? images.SubInfoBlocks[size_t(slot)][size_t(at)] : images.SatInfoBlocks[size_t(slot)][size_t(at)];
    return sub ? images.SubParams[size_t(slot)][size_t(at)] : images.SatParams[size_t(slot)][size_t(at)];
}

void HeldValueUnits::exitAndStart() {
    using namespace editor;
    // Has to come before the clearing below, which wipes what is to be saved.
    ASSERT_TRUE(ModProject::SaveTempProject());
    for (int16_t slot = 1; slot < int16_t(units.size()); ++slot) {
        // A slot without a unit has a null pointer, such as RIGHT when addRight was not called.
        if (!units[size_t(slot)]) continue;
        // Record and images are emptied so that whatever is found after the load came from the
        // saved project.
        Devices::record(slot) = DeviceRecord{};
        DeviceImages::state().SatParams[size_t(slot)] = {};
        DeviceImages::state().SubParams[size_t(slot)] = {};
        DeviceImages::state().SatInfoBlocks[size_t(slot)] = {};
        DeviceImages::state().SubInfoBlocks[size_t(slot)] = {};
    }
    // Deleting a null pointer does nothing, so groups without a window need no test.
    for (auto& window : ModGroups::state().EditGroupWindows) delete window.data();
    for (GroupRecord& g : Groups::state().ZelvoGroups) g = GroupRecord{};
    EXPECT_EQ(ModProject::LoadTempProject(), -1);
    // As the start shows them: each tile off line, no channel open.
    for (int16_t slot = 1; slot < int16_t(units.size()); ++slot) {
        if (!units[size_t(slot)] || Devices::record(slot).InUse != -1) continue;
        Tiles::ShowDeviceWindow(slot);
        // Closes the channel left from before the restart; otherwise the slot would read off line
        // with an open connection.
        tcp().close(slot);
    }
    ModProject::reopenGroupWindows();
    EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join("|").toStdString();
}

editor::FrmEditZelvoGroup* HeldValueUnits::formGroup(bool withSub) {
    editor::ModSelGroup::state().SelGroupIsNew = -1;
    {
        // The inner block destroys the dialog before the group and its window are looked at.
        editor::FrmSelGroup dialog;
        dialog.show();
        // Option 1 offers the SUB field as well, option 0 the LEFT and RIGHT fields alone.
        QTest::mouseClick(dialog.OptionDev[withSub ? 1 : 0], Qt::LeftButton);
        dialog.TextGroupName->clear();
        QTest::keyClicks(dialog.TextGroupName, "Front");
        // Fields 0, 1 and 2 are LEFT, RIGHT and SUB.
        std::vector<std::pair<int, int16_t>> fields{{0, kSatSlot}, {1, kRightSlot}};
        if (withSub) fields.emplace_back(2, kSubSlot);
        for (auto [field, slot] : fields) {
            QTest::mouseClick(dialog.LabelDeviceSel[size_t(field)], Qt::LeftButton);
            // The menu is put away and the item triggered directly. Items are indexed by slot, so
            // the slot number picks the device.
            main->DeviceListMenu->hide();
            main->DeviceListMenuItem[size_t(slot)]->trigger();
        }
        // Queued first because the box is shown and answered inside the click.
        boxes.answerNext(platform::Answer::Yes);
        QTest::mouseClick(dialog.LabelButton[0], Qt::LeftButton);
    }
    // The new group is expected in the first place, so no group may exist before this call.
    EXPECT_EQ(editor::Groups::state().ZelvoGroups[0].InUse, -1) << boxes.texts().join("|").toStdString();
    boxes.clear();
    return editor::ModGroups::View::windowOf(0);
}

}  // namespace mainwindowtest
