/*
 * Opens settings windows for simulated units and fetches what a unit received, what it holds and
 * what the editor has as its image. The windows belong to the fixture until teardown, so the
 * reference a test gets stays valid when it opens further ones.
 */
#include "tests/settings/SettingsFixture.h"

#include "editor/devicemodel/DeviceImages.h"
#include "editor/devicemodel/DeviceTable.h"
#include "editor/devicemodel/EditState.h"

#include <QLineEdit>
#include <QTest>

using namespace editor;

void SettingsUnits::TearDown() {
    // The windows go first, while the units and state set up by the base fixture still exist.
    m_windows.clear();
    EditWindowFixture::TearDown();
}

FrmSettings& SettingsUnits::openSettings(int16_t slot) {
    // Set before the window is created, since the constructor is given no slot.
    EditState::state().CurrentDevice = slot;
    std::unique_ptr<FrmSettings> window;
    if (isSubKind(Devices::record(slot).Kind)) window = std::make_unique<FrmSettingsSUB>();
    else window = std::make_unique<FrmSettingsSAT>();
    window->Timer1->stop();  // the tests tick it themselves
    window->show();
    m_windows.push_back(std::move(window));
    return *m_windows.back();
}

testsupport::Journal SettingsUnits::journal(int16_t slot) { return testsupport::journalOf(unit(slot).received()); }

std::vector<uint8_t> SettingsUnits::memory(int16_t slot, uint32_t address, size_t length) {
    return unit(slot).read(address, length);
}

std::vector<uint8_t> SettingsUnits::image(int16_t slot, int address, int length) {
    auto& images = DeviceImages::state();
    // SAT and SUB images are separate arrays, both indexed by slot.
    const auto& block = isSubKind(Devices::record(slot).Kind) ? images.SubInfoBlocks[size_t(slot)]
                                                              : images.SatInfoBlocks[size_t(slot)];
    return std::vector<uint8_t>(block.begin() + address, block.begin() + address + length);
}

void SettingsUnits::typeText(QLineEdit* box, const QString& text) {
    box->setFocus();
    // With the whole text selected, one Backspace empties the box.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}
