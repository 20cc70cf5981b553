#pragma once
#include "editor/settings/FrmSettings.h"
#include "tests/support/DeviceFrames.h"
#include "tests/support/EditWindowFixture.h"

#include <memory>
#include <vector>

class QLineEdit;

// Simulated units with their info blocks read as a connect reads them, and their settings windows
// created as the edit window's settings button creates them, but shown without a modal loop so a
// test can click, type and tick the status timer itself.
class SettingsUnits : public testsupport::EditWindowFixture {
protected:
    void TearDown() override;

    // The settings window of the unit's kind for the unit in `slot`.
    editor::FrmSettings& openSettings(int16_t slot);
    // One tick of the status timer, as the 500 ms timer gives it.
    static void tick(editor::FrmSettings& window) { window.Timer1_Timer(); }
    // What the unit received since the last clear, one line a frame.
    testsupport::Journal journal(int16_t slot);
    std::vector<uint8_t> memory(int16_t slot, uint32_t address, size_t length);
    // The editor's image of the unit's info block.
    std::vector<uint8_t> image(int16_t slot, int address, int length);
    // Types into a field key by key, as a user does.
    static void typeText(QLineEdit* box, const QString& text);

private:
    std::vector<std::unique_ptr<editor::FrmSettings>> m_windows;
};
