#pragma once
#include "tests/sat/LinkedSats.h"
#include "tests/support/EditWindowFixture.h"
#include "tests/support/Gestures.h"

#include <cstdint>
#include <initializer_list>

class QLineEdit;
class QString;
class QWidget;

namespace editor {
class FrmEditSat;
}

// Simulated SAT devices on 127.0.0.(slot + 1), their images read as a connect reads them, the
// editor's hooks installed as the main window installs them.
class SatWindows : public testsupport::EditWindowFixture {
protected:
    devicesim::SimDevice& addSat(int16_t slot, uint8_t kind) { return addUnit(slot, kind); }
    devicesim::SimDevice& sim(int16_t slot) { return unit(slot); }
    // Opens the device's window as its tile's edit button does; nullptr when none opened.
    editor::FrmEditSat* open(int16_t slot);
};

// Units 1 and 2, SATs of one model sharing link bit 0; the test's set-up puts its bytes in, then
// opens unit 1's window.
class LinkedSatWindows : public SatWindows {
protected:
    void addPair(uint8_t kind = 0);
    // Opens unit 1's window as `window` and clears what the units received so far; a failure when
    // none opened.
    void openFirst();
    virtual void clear();
    // What the unit received since the last clear, once its link has been quiet for 30 ms.
    sattest::Frames frames(int16_t slot);

    editor::FrmEditSat* window = nullptr;
};
