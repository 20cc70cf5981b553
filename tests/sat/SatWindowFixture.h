#pragma once
#include "tests/support/SimFixture.h"

#include <cstdint>

namespace editor {
class FrmEditSat;
}

// Simulated SAT devices on 127.0.0.(slot + 1), their images read as a connect reads them, the
// editor's window hooks installed as the main window installs them.
class SatWindows : public testsupport::SimFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    devicesim::SimDevice& addSat(int16_t slot, uint8_t kind);
    devicesim::SimDevice& sim(int16_t slot);
    // Opens the device's window as its tile's edit button does; nullptr when none opened.
    editor::FrmEditSat* open(int16_t slot);

private:
    std::array<devicesim::SimDevice*, 25> m_sims{};
};
