#pragma once
#include "tests/support/SimFixture.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace sattest {

// Simulated devices on their own loopback addresses (slot n on 127.0.0.(n + 1)), listed in use,
// on-line and identified, with the SAT parameter modules and the automatic update reset.
class LinkedSats : public testsupport::SimFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A device of `kind` in `slot` with link bits and output mode in its live info block.
    devicesim::SimDevice& add(int16_t slot, uint8_t kind, uint8_t linkBits, uint8_t outputMode = 0,
                              int16_t modelVariant = 1);
    devicesim::SimDevice& sim(int16_t slot);
    // What the connect sequence leaves: handshake done, info block and parameters read into the
    // live copies.
    void readImages(int16_t slot);

    // The raw frames each device received since the last clear.
    std::vector<std::vector<uint8_t>> frames(int16_t slot);
    std::vector<int> commands(int16_t slot);
    void clearAll();

    // The frame a device of `slot` expects for a command with eight parameter bytes, and for
    // command 7 with its nine data bytes.
    static std::vector<uint8_t> frame(int16_t slot, uint8_t command, std::initializer_list<uint8_t> params);
    static std::vector<uint8_t> frame7(int16_t slot, std::initializer_list<uint8_t> data);

    // Device address of byte `recordPosition` of the parameter record.
    static uint32_t paramAddress(int recordPosition);

private:
    std::vector<std::pair<int16_t, devicesim::SimDevice*>> m_sims;
};

}  // namespace sattest
