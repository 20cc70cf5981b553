#pragma once
#include "editor/devicemodel/DeviceImages.h"
#include "tests/support/DeviceFrames.h"
#include "tests/support/EditWindowFixture.h"
#include "tests/support/Gestures.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace editor {
class FrmEditSub;
}

namespace subtest {

using testsupport::frame;
using testsupport::frame7;
using testsupport::Frames;

// The editor's images of a device.
editor::DeviceImages::SubParamImage& params(int16_t device);
editor::DeviceImages::SubParamImage& readback(int16_t device);
editor::DeviceImages::DeviceInfoBlock& info(int16_t device);

// Simulated SUB units on 127.0.0.(slot + 1), connected as the editor connects them: A in slot 1
// (link bits 0 and 2, model variant 1), B in 2 (bit 0, variant 2), C in 3 (bit 2, variant 6), D in
// 4 (no bit, variant 0), and a SAT in 5 with bit 0. Link bits live in the editor's info blocks and
// in the units.
class SubWindows : public testsupport::EditWindowFixture {
protected:
    static constexpr int16_t A = 1, B = 2, C = 3, D = 4, Sat = 5;
    void SetUp() override;
    // The device's window as its tile's edit button opens it; nullptr when none opened.
    editor::FrmEditSub* open(int16_t slot);
    // Gives a unit link bits in the editor's image and in its memory.
    void setLinkBits(int16_t slot, uint8_t bits);
    // What each unit received since the last clear, once its link has been quiet for 30 ms.
    Frames frames(int16_t slot);
    void clearAll();
    // Parameter byte `byte` of the unit's memory.
    uint8_t unitParam(int16_t slot, int byte);
    // Logs an administrator in on the device, as the Login button does, and shows it.
    void logInAdmin(int16_t slot);
};

// Unit A's window open on the INPUT page, every unit's received frames cleared.
class SubWindowA : public SubWindows {
protected:
    void SetUp() override;
    // The frames of a change of A reached A itself, B through bit 0 and C through bit 2, exactly
    // one each; D and the SAT nothing.
    void expectReached(uint8_t command, std::initializer_list<uint8_t> p);
    // A, B and C hold the byte, in their memory and in the editor's image.
    void expectHeld(int byte, uint8_t value);
    // The OUTPUT page, as an administrator sees it; frames cleared.
    void goToOutput();
    editor::FrmEditSub* window = nullptr;
};

}  // namespace subtest
