#pragma once
#include "tests/support/DeviceFrames.h"
#include "tests/support/EditWindowFixture.h"

#include <memory>

namespace editor {
class MDIFrmMain;
struct GroupRecord;
}

// Simulated units on 127.0.0.(slot + 1): two SATs of one kind and a SUB (slots 1, 2, 3), and on
// demand a second set (4, 5, 6) for a second group; the main window (not loaded) with its
// popup menus; every hook the main window installs.
class GroupUnits : public testsupport::EditWindowFixture {
protected:
    static constexpr int16_t kLeft = 1, kRight = 2, kSub = 3;
    void SetUp() override;
    void TearDown() override;
    void addSecondSet();

    // Group g formed directly from the units' values (no frames sent), as a window's tests need it.
    editor::GroupRecord& formGroup(int16_t group, int16_t left, int16_t right, int16_t sub, const char* name);
    // What the unit received since the last clearAll, once its link has been quiet.
    testsupport::Journal journal(int16_t slot);
    void clearAll();
    // Info byte or live parameter byte as the unit holds it.
    uint8_t infoByte(int16_t slot, int offset);
    uint8_t paramByte(int16_t slot, int offset);

    std::unique_ptr<editor::MDIFrmMain> main;
};
