#pragma once
#include "tests/support/SimFixture.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace testsupport {

// Simulated units on 127.0.0.(slot + 1), their images read as a connect reads them, the
// editor's modules as at start with every hook the main window installs, and the units' edit
// windows opened as their tiles' edit buttons open them. For a unit of any kind with a window.
class EditWindowFixture : public SimFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A unit as delivered (two outputs, no GUI or panel lock), identified, its info block and
    // parameters read into the live images and its name into the device table; a unit of no
    // model (kind 2) is only listed.
    devicesim::SimDevice& addUnit(int16_t slot, uint8_t kind);
    // The same unit on the simulator's pty, listed as the USB device.
    devicesim::SimDevice& addUsbUnit(int16_t slot, uint8_t kind);
    devicesim::SimDevice& unit(int16_t slot);
    // Opens the unit's edit window; nullptr when none opened.
    QWidget* openWindow(int16_t slot);
    // The unit answered status polls and block reads only: nothing else was sent to it.
    void expectOnlyPollsAndReads(int16_t slot);
    // Stored program p of the unit: its running parameters under `name` (blank padded to 16),
    // with `change` made; returns the bytes stored.
    std::vector<uint8_t> storeProgramOnUnit(int16_t slot, int p, const char* name,
                                            const std::function<void(std::vector<uint8_t>&)>& change = {});

private:
    devicesim::SimDevice& adopt(int16_t slot, devicesim::SimDevice& device);
    std::array<devicesim::SimDevice*, 25> m_units{};
};

}  // namespace testsupport
