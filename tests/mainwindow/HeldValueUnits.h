#pragma once
#include "common/DeviceImageLayout.h"
#include "common/SatParamMap.h"
#include "common/SubParamMap.h"
#include "tests/mainwindow/MainWindowHarness.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace editor {
class FrmEditZelvoGroup;
}

namespace mainwindowtest {

// Where the cases find the bytes a unit holds.
namespace Sat = common::SatParam;
namespace Sub = common::SubParam;
namespace Info = common::Info;

constexpr int16_t kSatSlot = 1, kSubSlot = 2, kRightSlot = 3;

// Where a held byte lives: the unit's info block, or its parameters (the SAT record or the SUB image).
enum class Block { Info, Params };

// A case's test name: the letters and digits of what it is.
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

// A SAT and a SUB unit connected in read mode, with nothing locked, to be given values beyond their
// controls on their own panels; the program folder a temporary one.
class HeldValueUnits : public MainWindowSim {
protected:
    void SetUp() override;
    void TearDown() override;

    devicesim::SimDevice& unit(int16_t slot) { return *units[size_t(slot)]; }
    // Clears the unit's panel lock and connects it in read mode.
    void connectUnlocked(int16_t slot);
    // A second SAT as RIGHT beside the SAT as LEFT, both listed in the device menu.
    void addRight();

    // The bytes (info byte, or position in the SAT record or the SUB image) set on the unit's own
    // panel, as a change the next status reply reports.
    void setOnThePanel(int16_t slot, Block block, const std::vector<std::pair<int, uint8_t>>& bytes);
    common::SatParamBytes satRecordOn(int16_t slot);
    // What the unit and what the editor hold of such a byte.
    uint8_t onTheUnit(int16_t slot, Block block, int at);
    static uint8_t inTheEditor(int16_t slot, Block block, int at);

    // The exit's save, then the next start's load with every device, image and group as at start,
    // the tiles and group windows shown again as the start shows them: every unit off line.
    void exitAndStart();

    // Group "Front": LEFT the SAT, RIGHT the second SAT (added first) and, with the SUB, the SUB,
    // formed in the group creation window as a user forms one; its window, opened by the forming.
    editor::FrmEditZelvoGroup* formGroup(bool withSub = false);

    QTemporaryDir folder;
    std::array<devicesim::SimDevice*, kRightSlot + 1> units{};
};

}  // namespace mainwindowtest
